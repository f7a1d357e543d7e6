// imaging/TPlugInImageDocument.h - the image module's working document: one tiled image, the
// file format plug-in that reads and writes its file, the activity that runs on it, and the
// command that closes and frees it later.
//
// The render session writes its pixels into such a document and saves it through the format
// plug-in. Main thread (the render process included); `GetImage` may be read from render
// workers, which write into the image's tiles.
//
// FIXME: least form until the image documents and their windows are built: the document is no
// framework document yet (its change count, name, saved file and scratch-copy flag are kept
// here), it has no windows (its image view and progress view are none, so it is never shown),
// its stop request is never pending, and plug-ins are called without abort test or progress.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/TString.h"
#include "foundation/TokenText.h"

#include <cstdint>

class TPaletteImage;
class TPlugInRecord;
class TProgressView;
class TTessikView;
class TTileStore;

/// Activity codes: idle, reading or acquiring, writing or exporting, rendering.
constexpr int16_t kActivityIdle = 1;
constexpr int16_t kActivityReading = 2;
constexpr int16_t kActivityWriting = 3;
constexpr int16_t kActivityRendering = 7;

/// Answers a close request that comes while the document is busy; `data` is the handler's.
using BusyCloseHandler = bool (*)(void* data);

class TPlugInImageDocument {
public:
    /// A document for the file at `file` (null: none) with a copy of `formatPlugIn` (null:
    /// none) as its format plug-in; `batch` marks a document that runs unattended (render
    /// queue). Activity 1, change count 0, no image.
    TPlugInImageDocument(const TString* file, TPlugInRecord* formatPlugIn, bool batch);
    /// Deletes the image, releases the format plug-in copy and deletes the own tile store.
    ~TPlugInImageDocument();
    TPlugInImageDocument(const TPlugInImageDocument&) = delete;
    TPlugInImageDocument& operator=(const TPlugInImageDocument&) = delete;

    // Image -------------------------------------------------------------------------------------

    /// Replaces the own tile store by a new one of `tileWidth` x `tileHeight` pixels of `depth`
    /// bits in the image scratch folder (pool 16, at most 0x7FFF buffers). The image, which
    /// lives on the old store, is deleted first.
    void MakeTileStore(int32_t tileWidth, int32_t tileHeight, int16_t depth);
    /// Replaces the image by a new one of `channels` channels of `bitsPerChannel` bits, filled
    /// white, on the own tile store (a private store without one); the image is ready.
    void MakeImage(int32_t width, int32_t height, int16_t channels, int16_t bitsPerChannel);
    /// Names channel `channel` (from 1) of the image; nothing without an image.
    void SetChannelName(int32_t channel, const TString& name);
    /// The image; null until one is made or read.
    TPaletteImage* GetImage() const { return fImage; }
    /// Whether the image may be drawn.
    bool IsImageReady() const { return fImageReady != 0; }
    /// None while documents have no windows.
    TTessikView* GetImageView() const { return nullptr; }
    TProgressView* GetProgressView() const { return nullptr; }

    // Activity and stopping ---------------------------------------------------------------------

    /// Keeps the code (1 idle, 2 reading, 3 writing, 7 rendering); busy while it is not 1.
    void SetActivity(int16_t code) { fActivity = code; }
    int16_t GetActivity() const { return fActivity; }
    bool IsBusy() const { return fActivity != kActivityIdle; }
    /// Whether a stop was asked for; never yet.
    bool HasStopRequest() const { return false; }
    /// Answers the stop request and clears it; never pending yet.
    bool TakeStopRequest() { return false; }
    /// Keeps the handler that answers a close request while the document is busy.
    void SetBusyCloseHandler(BusyCloseHandler handler, void* data) {
        fBusyCloseHandler = handler;
        fBusyCloseData = data;
    }
    /// The handler's answer while busy; true when idle or without a handler.
    bool CloseRequest();

    // Reading and writing -----------------------------------------------------------------------

    /// Keeps the save type and options kind; with a format plug-in that is not the document's
    /// (same library and entry), the document's copy is replaced by a copy of it. Options are not
    /// asked for here: `ask` and `quiet` are kept for the save.
    void SetSaveFormat(OSType type, int32_t optionsKind, TPlugInRecord* formatPlugIn, bool ask, bool quiet);
    OSType GetSaveType() const { return fSaveType; }
    /// The document's copy of its format plug-in; null without one.
    TPlugInRecord* GetFormatPlugIn() const { return fFormatPlugIn; }
    /// Writes the image to the file at `path` through the document's format plug-in (-5
    /// without one): the new file replaces the old one only when the whole write succeeded.
    /// Unless the document is a batch document, a format plug-in without options is asked for
    /// them first. Activity 1 afterwards, also after a failure, which is raised again.
    void WriteToFile(const char* path);
    /// Reads the file at `path` through the document's format plug-in (-5 without one) into a
    /// new image laid out on the own tile store. The new image replaces the old one (deleted)
    /// once it is made; a failure after that leaves the document without an image, one before it
    /// (a file that cannot be opened) leaves the old image. The file's name becomes the
    /// document's. Activity 1 afterwards; a failure is raised again.
    void ReadImageFile(const char* path);

    // Document face -----------------------------------------------------------------------------

    int32_t GetChangeCount() const { return fChangeCount; }
    void SetChangeCount(int32_t count) { fChangeCount = count; }
    const TString255& GetName() const { return fName; }
    void SetName(const TString& name) { fName.Assign(name); }
    /// The file the document was made for or was last saved to; empty for none.
    const TString255& GetFile() const { return fFile; }
    void SetFile(const TString& path) { fFile.Assign(path); }
    /// A scratch copy asks for a place when it is saved and then deletes the scratch file.
    void SetScratchCopy(bool scratch) { fScratchCopy = scratch ? 1 : 0; }
    bool IsScratchCopy() const { return fScratchCopy != 0; }
    bool IsBatch() const { return fBatch != 0; }

private:
    /// The image made while reading replaces the document's.
    static void ImageMade(TPaletteImage* image, void* document);

    TPaletteImage* fImage = nullptr;
    TPlugInRecord* fFormatPlugIn = nullptr;
    TTileStore* fTileStore = nullptr;
    int16_t fActivity = kActivityIdle;
    uint8_t fImageReady = 0;
    uint8_t fBatch;
    uint8_t fScratchCopy = 0;
    uint8_t fAskOptions = 0;
    uint8_t fQuiet = 0;
    OSType fSaveType = 0x3F3F3F3F; // '????'
    int32_t fOptionsKind = 0;
    int32_t fChangeCount = 0;
    TString255 fName;
    TString255 fFile;
    BusyCloseHandler fBusyCloseHandler = nullptr;
    void* fBusyCloseData = nullptr;
};

/// A command that closes and frees a document when it runs; counted while it exists.
class TTessikCommand : public KCommand {
public:
    /// Takes the document (null: nothing to close).
    explicit TTessikCommand(TPlugInImageDocument* document);
    ~TTessikCommand() override;

    /// Frees the document.
    void DoIt() override;

    /// Commands that exist now.
    static int32_t CountLive();

private:
    TPlugInImageDocument* fDocument;
};

/// Posts a command through the application; without an application it runs at once (there is
/// no event queue to run it later) and is freed.
void PostTessikCommand(TTessikCommand* command);
