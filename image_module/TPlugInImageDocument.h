// image_module/TPlugInImageDocument.h - the image module's working document: one tiled image shown in
// an image window, filled, changed and saved through image plug-ins. A file format plug-in reads
// and writes its file, an acquire plug-in makes a new image, an export plug-in hands the image
// out, a filter plug-in or the enhance engine replaces it by an undoable change.
//
// Reading, acquiring and exporting run as module processes (ModuleProcesses.h) unless the
// document was told to run them at once. While a read or an acquire runs, the process suspends
// once the image exists and lets the program thread open the window at its size
// (`TShowImageWindowCommand`), then fills the image; image ready stays clear until the end.
//
// The render session writes its pixels into such a document and saves it through the format
// plug-in. Main thread; `GetImage` may be read from render workers, which write into the
// image's tiles, and `SetActivity` may be called from them (it touches no view there).
#pragma once

#include "foundation/KCommand.h"
#include "image_module/TImageDocument.h"

#include <cstdint>

class KWindow;
class TPaletteImage;
class TPlugInRecord;
class TProgressView;
class TTessikView;
class TTileStore;
class TImageSelection;

/// The image window's 'View' resource and the document's type key.
constexpr int16_t kImageWindowViewId = 6000;
constexpr OSType kPlugInImageDocumentKey = 0x494D4443; // 'IMDC'
/// Alert: the chosen format offers no options.
constexpr int16_t kNoFormatOptionsAlert = 6009;
/// Menu commands: next and previous channel; zoom in, zoom out, actual size.
constexpr int32_t kNextChannelCommand = 6017, kPreviousChannelCommand = 6018, kZoomInCommand = 6711,
                  kZoomOutCommand = 9712, kActualSizeCommand = 9472;
/// The submenu that lists the export plug-ins with hierarchical plug-in menus.
constexpr int16_t kExportSubmenuId = 108;

class TPlugInImageDocument : public TImageDocument {
public:
    /// A document for `file` (taken over; null: none) with a copy of `formatPlugIn` (null: none)
    /// as its format plug-in; `batch` marks a document opened by the batch queue. Activity 1, a
    /// new selection, no image; with a format plug-in the creator is the file's, or the
    /// application's without a file.
    TPlugInImageDocument(KFileSpec* file, TPlugInRecord* formatPlugIn, bool batch);
    /// Deletes the selection and the image, releases the format plug-in copy and deletes the own
    /// tile store.
    ~TPlugInImageDocument() override;

    // Overrides, in slot order ---------------------------------------------------------------------

    /// Export items, channels (6017, 6018), zoom (6711, 9712, 9472); others: the base's.
    bool DoMenuCommand(int32_t command) override;
    void DoSetupMenus() override;
    /// 'IMDC'.
    OSType GetTypeKey() override;
    /// The base's answer, and only when the application has a format plug-in that reads `type`.
    bool AddsToRecentFiles(int32_t command, OSType type) override;
    /// Without an image view: window 6000 made with the document (none: -5), given the close
    /// handler; a batch document's window is not placed automatically; the image view is its
    /// subview 'TSSK' (none: -5).
    void MakeWindows() override;
    /// The first file type of every format plug-in of the application that can write (and write
    /// RGB when the document is 9 or more bits deep).
    void GetFileTypes(int32_t command, TPointerList& types) override;
    /// A known save type becomes the module's last one; the list; `type` = the last save type.
    void GetFileTypesAndDefault(int32_t command, TPointerList& types, OSType& type) override;
    /// The save dialog's callback: `item` is the code, `a` the chosen type (see
    /// `SaveDialogCallback`).
    int16_t SaveDialogHook(int16_t item, intptr_t a, intptr_t b, intptr_t c) override;
    /// Takes the format plug-in of `type` when the document's cannot write it, asks for missing
    /// options, then the base's write.
    void WriteFile(KFileSpec& file, OSType type) override;
    /// The module's last save type becomes `type`.
    virtual void SetLastSaveType(int32_t command, OSType type);

    int16_t GetShownChannel() override { return fShownChannel; }
    bool HasSelectionMask() override;
    int16_t GetWidth() override;
    int16_t GetHeight() override;
    int16_t GetDepth() override;
    /// The larger of the image's resolutions; 72 without an image.
    float GetResolution() override;
    /// The subview 'PROG' of the image view's window; none without an image view.
    TProgressView* GetProgressView() override;
    void RedrawImage() override;
    /// The base's, the activity kept; with an image view, on the main OS thread only, the status
    /// view is redrawn.
    void SetActivity(int16_t code) override;
    void Enhance(TEnhanceParameters& parameters) override;
    void RunFilter(TFilterRequest& request) override;
    /// Reads the image through a copy of the format plug-in (-5 without one); the file's name
    /// becomes the document's. A failure leaves no image.
    void ReadImageFile(KFileSpec& file) override;
    /// `WriteToFile`.
    void WriteImageFile(KFileSpec& file) override;
    void SwapContents(TPaletteImage*& imageCell, int16_t& zoomCell, TString& name, intptr_t& peerCellA,
                      intptr_t& peerCellB) override;
    void DisposeImage(TPaletteImage* image) override;
    /// The 1-based position of the format plug-in among the application's writing format plug-ins;
    /// 1 when there is none or it is not found.
    int16_t GetSaveFormatIndex() override;
    /// Keeps type and options kind; takes a copy of another format plug-in; asks for options
    /// unless quiet when asked or when the plug-in holds none (a failure there is swallowed).
    void SetSaveFormat(OSType type, int32_t optionsKind, TPlugInRecord* formatPlugIn, bool ask, bool quiet) override;

    /// A new, empty image: the result holder of reading, acquiring and filtering.
    virtual TPaletteImage* NewImage();

    // Image ------------------------------------------------------------------------------------------

    /// Replaces the own tile store by a new one of `tileWidth` x `tileHeight` pixels of `depth`
    /// bits in the image scratch folder (pool 16, at most 0x7FFF buffers). An image laid out on
    /// the old store goes with it.
    void MakeTileStore(int32_t tileWidth, int32_t tileHeight, int16_t depth);
    /// Replaces the image by a new one, filled white, on the own tile store (the module's shared
    /// store without one); the image is ready and the selection takes it.
    void MakeImage(int32_t width, int32_t height, int16_t channels, int16_t bitsPerChannel);
    /// Names channel `channel` (from 1) of the image; nothing without an image.
    void SetChannelName(int32_t channel, const TString& name);
    /// A non-empty name becomes the document's; the windows are made, zoom 0, the window titled
    /// and opened.
    void ShowWithName(const TString& name);
    /// Draws the image rectangle into the image view at once (a render's progress).
    void DrawImageRect(const Rect16& imageRect);
    /// 0 without an image; the channel count when above 1, else the components per pixel.
    int16_t CountChannels();
    /// The image's name of the shown channel; else item (shown channel) of 'STR#' 6103 below 4;
    /// else empty.
    void GetShownChannelName(TString& name);
    /// The image-made callback of acquiring and reading (argument: the document).
    static void ImageMadeCallback(TPaletteImage* image, void* document);

    TPaletteImage* GetImage() const { return fImage; }
    bool IsImageReady() const { return fImageReady != 0; }
    TTessikView* GetImageView() const { return fImageView; }
    TImageSelection* GetSelection() const { return fSelection; }
    int16_t GetActivity() const { return fActivity; }
    OSType GetCreator() const { return fCreator; }
    bool IsClosePending() const { return fClosePending != 0; }

    // Plug-ins -----------------------------------------------------------------------------------------

    /// Acquires a new image through the acquire plug-in (the application's record), as a module
    /// process unless reading is synchronous. A failure closes the document.
    void Acquire(TPlugInRecord* plugIn, KFileSpec* file);
    /// Hands the image to the export plug-in, as a module process unless writing is synchronous.
    void Export(TPlugInRecord* plugIn, KFileSpec* file);
    /// Writes the image through the document's format plug-in (-5 without one): the new file
    /// replaces the old one only when the whole write succeeded. Unless batch, a format plug-in
    /// without options is asked for them first. Image ready and activity 1 afterwards, also after
    /// a failure, which is raised again.
    void WriteToFile(KFileSpec& file);
    /// The save dialog's callback. Code 1 (options button): asks for options, alert 6009 when the
    /// format has none; 0. Code 2 (a type chosen): '****' 1; the first format plug-in of that type
    /// becomes the document's unless it is the same one (options kept); 0; no such plug-in 1.
    /// Other codes 1.
    int16_t SaveDialogCallback(int16_t code, OSType type);
    /// The document's copy of its format plug-in; null without one.
    TPlugInRecord* GetFormatPlugIn() const { return fFormatPlugIn; }

protected:
    /// An image view made by the document's owner instead of `MakeWindows` (a window built in
    /// code); the document does not own it.
    void SetImageView(TTessikView* view) { fImageView = view; }

private:
    static void AcquireProcess(int32_t argument, void* request);
    static void ExportProcess(int32_t argument, void* request);
    void ReplaceFormatPlugIn(TPlugInRecord& plugIn);
    /// The image becomes the document's (the old one deleted) and the selection takes it.
    void TakeImage(TPaletteImage* image);
    void ResetProgress();
    int16_t GetZoom() const;

    TTessikView* fImageView = nullptr;
    TPaletteImage* fImage = nullptr;
    TImageSelection* fSelection = nullptr;
    TPlugInRecord* fFormatPlugIn = nullptr;
    int16_t fActivity = kActivityIdle;
    OSType fCreator = 0;
    uint8_t fImageReady = 0;
    int16_t fShownChannel = 0;
    uint8_t fClosePending = 0;
    TTileStore* fTileStore = nullptr;
};

/// Opens the image window of a read or acquire at the image's zoomed size, then resumes the
/// process that waits for it.
class TShowImageWindowCommand : public KCommand {
public:
    TShowImageWindowCommand(TTessikView* view, int32_t threadId);
    void DoIt() override;

private:
    TTessikView* fView;
    int32_t fThreadId;
};

/// A command that closes and frees a document when it runs; counted while it exists (a render
/// waits until no such command is left before it opens its scene).
class TTessikCommand : public KCommand {
public:
    /// Takes the document (null: nothing to close).
    explicit TTessikCommand(KDocument* document);
    ~TTessikCommand() override;

    /// Closes and frees the document; a failure there (a cancelled save question too) is
    /// swallowed.
    void DoIt() override;

    /// Commands that exist now.
    static int32_t CountLive();

private:
    KDocument* fDocument;
};

/// Posts the command through the application (at once without one).
void PostTessikCommand(TTessikCommand* command);

