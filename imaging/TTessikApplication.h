// imaging/TTessikApplication.h - the image module's application layer: its tile memory manager,
// its preference values ("IMPrefix=", "IMSuffix=", "IMSaveBatchQ=", "IMSaveBatchQTime=", the
// scratch folder), the module's last image save type and its count of running module processes.
//
// One exists per process at most; other parts of the program reach it through
// `GetTessikApplication` and the free functions below, which answer the defaults while there is
// none. Main thread only.
//
// FIXME: least form until the image module's application is built: it does not derive from the
// framework application yet, nobody but its owner makes it (tests do), the preference values
// keep their defaults until the preference lines are read and written, and the scratch folder is
// the system's temporary folder. The image plug-in lists live in `TImageOpenEvent.h` until then.
// The movie kinds and movie writers are whatever its owner adds until start-up lists the AVI and
// sequence kinds.
#pragma once

#include "foundation/TString.h"
#include "foundation/TokenText.h"

#include "foundation/TPointerList.h"

#include <cstdint>
#include <memory>

class TMovieRef;
class TMovieWriter;
class TTileMemoryManager;

/// The module's last image save type after start-up: 'BMP' followed by a zero byte.
constexpr OSType kDefaultImageSaveType = 0x424D5000;
/// The save batch interval after start-up (in units of 3600 ticks).
constexpr int16_t kDefaultSaveBatchInterval = 20;
/// The preferred movie type: 'AVI' followed by a zero byte.
constexpr OSType kPreferredMovieType = 0x41564900;

class TTessikApplication {
public:
    /// Becomes the process's image module application (-1 when there is one already) with a
    /// tile memory manager whose scratch files are named after `tileFileBaseName`; save batch
    /// queue on with interval 20, empty prefix and suffix, last save type 'BMP\0', no running
    /// module processes.
    explicit TTessikApplication(const char* tileFileBaseName);
    /// Deletes the movie kinds and writers and the tile memory manager (and with it every
    /// store) and stops being the process's application.
    ~TTessikApplication();
    TTessikApplication(const TTessikApplication&) = delete;
    TTessikApplication& operator=(const TTessikApplication&) = delete;

    TTileMemoryManager* GetTileMemoryManager() const { return fTileManager.get(); }

    // Preference values ---------------------------------------------------------------------------

    /// The scratch folder's path, ending in '/'.
    const TString255& GetScratchPath() const { return fScratchPath; }
    /// Sets the scratch path ('/' added when missing) and hands it to the tile memory manager.
    void SetScratchFolder(const TString& folder);
    /// The name prefix and suffix of queue output files.
    const TString255& GetPrefix() const { return fPrefix; }
    const TString255& GetSuffix() const { return fSuffix; }
    void SetPrefix(const TString& prefix) { fPrefix.Assign(prefix); }
    void SetSuffix(const TString& suffix) { fSuffix.Assign(suffix); }
    /// Whether render-queue jobs save their partial result periodically, and how often (in
    /// units of 3600 ticks of 16 ms).
    bool GetSaveBatchQueue() const { return fSaveBatchQueue != 0; }
    int16_t GetSaveBatchInterval() const { return fSaveBatchInterval; }
    void SetSaveBatchQueue(bool on, int16_t interval) {
        fSaveBatchQueue = on ? 1 : 0;
        fSaveBatchInterval = interval;
    }

    // Module-wide values --------------------------------------------------------------------------

    /// The last save type of images.
    OSType GetLastImageSaveType() const { return fLastSaveType; }
    void SetLastImageSaveType(OSType type) { fLastSaveType = type; }
    /// The count of running module processes.
    int16_t GetRunningProcessCount() const { return fRunningProcesses; }
    void AddRunningProcess() { ++fRunningProcesses; }
    void RemoveRunningProcess() { --fRunningProcesses; }

    // Movies ----------------------------------------------------------------------------------------

    /// Appends the prototype of a movie kind (a movie reader), owned from here on.
    void AddMovieKind(TMovieRef* prototype);
    /// Appends the prototype of a movie writer, owned from here on.
    void AddMovieWriter(TMovieWriter* prototype);
    /// The first movie kind, and the first movie writer, whose file-type key is `type`; null
    /// when none.
    TMovieRef* FindMovieKind(OSType type) const;
    TMovieWriter* FindMovieWriter(OSType type) const;
    /// The writer of the preferred movie type when it is among the writers, else the first one;
    /// without writers null, and the no-movie-writer flag is set.
    TMovieWriter* GetDefaultMovieWriter();
    bool HasNoMovieWriter() const { return fNoMovieWriter != 0; }

private:
    std::unique_ptr<TTileMemoryManager> fTileManager;
    TPointerList fMovieKinds;
    TPointerList fMovieWriters;
    uint8_t fNoMovieWriter = 0;
    TString255 fScratchPath;
    TString255 fPrefix;
    TString255 fSuffix;
    uint8_t fSaveBatchQueue = 1;
    int16_t fSaveBatchInterval = kDefaultSaveBatchInterval;
    OSType fLastSaveType = kDefaultImageSaveType;
    int16_t fRunningProcesses = 0;
};

/// The process's image module application; null when there is none.
TTessikApplication* GetTessikApplication();
/// The application's tile memory manager; null without an application.
TTileMemoryManager* GetTileMemoryManager();
/// The scratch folder (ending in '/'): the application's, else the system's temporary folder.
void GetImageScratchFolder(TString& path);
