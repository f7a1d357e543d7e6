// image_module/TAAJob.h - a job of the image module's batch queue: one image file enhanced (the easy
// way or with the job's own parameters) or run through a filter plug-in, then written back under
// its own name in its folder.
//
// The pipeline runs in the queue's process: the file opens as a batch document of the image
// module, is read, changed and saved through a format plug-in, and the document is closed again
// whatever happened. The new file replaces the old one only once it is written whole, so a
// failure at any step leaves the source as it was.
//
// Jobs whose settings are copied from another share its filter parameters and format options
// (the last holder frees them). Main thread only.
#pragma once

#include "foundation/KEventHandler.h"
#include "image_module/TBatchJob.h"
#include "imaging/EnhanceTarget.h"
#include "imaging/PlugInSuites.h"

#include <cstdint>
#include <memory>

class TPaletteImage;
class TPlugInImageDocument;
class TPlugInRecord;
class TPointerList;

/// What a job does with its image.
constexpr int32_t kEasyEnhanceMode = 0, kEnhanceMode = 1, kFilterMode = 2;
/// The output type that keeps the source's own file type, and the picture type.
constexpr OSType kSameOutputType = 0x3F3F3F3F; // '????'
constexpr OSType kPictOutputType = 'PICS';
/// The status of a file the image module cannot open; the failure it raises.
constexpr const char* kCannotOpenStatus = "Cannot open this file format";
constexpr int16_t kCannotOpenFailure = -38;
/// The picture whose size the images made for asking a plug-in (filter parameters, format
/// options) have.
constexpr int16_t kBlankPictureId = 6000;

/// A plug-in handle that several jobs may hold; disposed of with its last holder.
using TSharedPlugInHandle = std::shared_ptr<char*>;
/// Takes `handle` (null: none) into a shared holder.
TSharedPlugInHandle SharePlugInHandle(PlugInHandle handle);

/// The filter of a job: the application's record (not owned) and its parameters.
struct TFilterSettings {
    TPlugInRecord* filter = nullptr;
    TSharedPlugInHandle parameters;
};

/// Where and how a job's result is written.
struct TOutputSettings {
    OSType type = kSameOutputType;           ///< '????': the source's own type
    TPlugInRecord* format = nullptr;         ///< the application's writer (not owned); null: the reader
    std::shared_ptr<TPlugInRecord> options;  ///< a copy of the writer holding chosen options; null: none
    int16_t formatItem = 1;                  ///< the item of the format popup last chosen
};

/// Applies item `item` of the format popup to `settings`, with `writable` the writable formats in
/// the application's order (n of them): item 1 sets the type '????'; items 3 to n + 2 set the
/// format to writable format item - 2; item n + 5 sets the type 'PICS'; other items change
/// neither. The item is stored in every case; options of another writer are dropped.
void ApplyFormatItem(TOutputSettings& settings, int16_t item, const TPointerList& writable);

/// The width and height of picture `id` from its frame; false when it is missing or too short.
bool GetPictureSize(int16_t id, int16_t& width, int16_t& height);
/// A new white 32-bit image of the size of picture 6000 (128 x 96 without it) on the
/// application's shared store. The caller owns it.
TPaletteImage* NewBlankPictureImage();

/// The job of the image module's batch queue.
class TAAJob : public TBatchJob {
public:
    /// Easy enhance; parameters: depth 32, threshold 32, 300 dpi, IDPI 0, ADDC 1, RMLP, NTSC and
    /// SYPL 0, DITH 1; no filter; output '????' with no format, no options and item 1.
    TAAJob(const TString& name, KFileSpec* source, TQueueRunner* runner);
    ~TAAJob() override;

    /// The pipeline: open (a file no format plug-in reads: status "Cannot open this file
    /// format", -38), read, enhance or filter, save over the source through write-then-replace,
    /// then the document is closed through a posted command whatever happened; a failure is
    /// raised again.
    void Run(int32_t process) override;
    /// Asks the document being processed to stop; nothing without one.
    void Abort() override;
    /// Poses the settings dialog (window 6007; -5 without it) with the job's settings and takes
    /// them on OK; in filter mode the filter then asks for its parameters once.
    void EditSettings() override;
    /// Mode, enhance parameters, filter and output of another queue job; handles are shared.
    void CopySettingsFrom(TBatchJob& job) override;

    /// Runs the filter over a white image of picture 6000's size, asking for its parameters;
    /// they become the job's. Any failure (the user's cancel too) is dropped.
    void CollectFilterParameters();

    int32_t GetMode() const { return fMode; }
    void SetMode(int32_t mode) { fMode = mode; }
    TEnhanceParameters& GetEnhanceParameters() { return fEnhance; }
    TFilterSettings& GetFilterSettings() { return fFilter; }
    TOutputSettings& GetOutputSettings() { return fOutput; }
    /// The document of the file being processed; null outside a run.
    TPlugInImageDocument* GetDocument() const { return fDocument; }

private:
    void Process(TPlugInImageDocument& document);
    void WaitWhileBusy();
    /// Posts the command that closes and frees the document (its changes given up); the job
    /// holds none afterwards.
    void CloseDocument();

    int32_t fMode = kEasyEnhanceMode;
    TEnhanceParameters fEnhance;
    TFilterSettings fFilter;
    TOutputSettings fOutput;
    TPlugInImageDocument* fDocument = nullptr;
};
