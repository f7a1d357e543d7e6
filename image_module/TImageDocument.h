// image_module/TImageDocument.h - the base document of the image module: a file document on which one
// long operation at a time may run (reading, writing, acquiring, exporting, filtering, enhancing,
// rendering). The operation makes the document busy; Escape or Ctrl+period raise a stop request
// that the operation's abort test takes between its steps.
//
// The document reads and writes its file itself: the framework's file handler hands it the file
// spec (`KFileSpec`), and the document runs the read or the write as a module process (a cooperative
// thread of the main thread, see ModuleProcesses.h) unless it was told to run it at once. The
// plug-in image document fills in the image operations that are empty here.
//
// A render's output document keeps its partial file in the image scratch folder under the
// render-output name until it is saved or closed; then that scratch file is deleted.
//
// Main thread only, except `SetActivity`, which render workers may call (it touches no view here).
#pragma once

#include "foundation/CoThreads.h"
#include "foundation/Rect16.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KFileDocument.h"
#include "imaging/EnhanceTarget.h"

#include <cstdint>

class KEvent;
class KFileType;
class TImageDocument;
class TPaletteImage;
class TPlugInRecord;
class TProgressView;

/// Answers a close request that comes while the document is busy; `data` is the handler's. The
/// answer is not used by the windows.
using BusyCloseHandler = bool (*)(void* data);

/// 'STR#' 6170: the names of the module's processes, each followed by a document's name.
constexpr int16_t kImageProcessNames = 6170;
constexpr int16_t kReadingProcessItem = 1, kWritingProcessItem = 2, kFilteringProcessItem = 3,
                  kDrawingProcessItem = 4, kEnhancingProcessItem = 5;
/// Menu commands of image documents: convert (6006, 6010, 6011), filter (6007), filter again
/// (6012), stop the running operation (6019), the enhance batch (1700).
constexpr int32_t kConvertImageCommand = 6006, kFilterImageCommand = 6007, kConvertAgainCommand = 6010,
                  kConvertPreviousCommand = 6011, kFilterAgainCommand = 6012, kStopOperationCommand = 6019,
                  kEnhanceBatchCommand = 1700;

/// What a filter process runs: the filter plug-in (the application's record, not owned) over
/// the document, with its parameters (a plug-in handle, owned by the request until the process
/// hands it to the application's last filter). The flag is the command's dispose flag.
struct TFilterRequest {
    TImageDocument* document = nullptr;
    uint8_t disposeFlag = 0;
    TPlugInRecord* plugIn = nullptr;
    char** parameters = nullptr;
};

/// What a read or write process works on: the document and its own copy of the file
/// spec (owned by the request; the process deletes it at its end).
struct TImageFileRequest {
    TImageDocument* document = nullptr;
    KFileSpec* file = nullptr;
};

/// The memory of an image in kilobytes: (width x height x depth + 8191) / 8192 in unsigned
/// 32-bit arithmetic (depth in bits per pixel).
uint32_t ImageSizeInKB(int16_t depth, int32_t width, int32_t height);

class TImageDocument : public KFileDocument {
public:
    /// Activity codes (`SetActivity`): idle, reading or acquiring, writing or exporting,
    /// enhancing, filtering, reducing colours, rendering.
    static constexpr int16_t kActivityIdle = 1, kActivityReading = 2, kActivityWriting = 3,
                             kActivityEnhancing = 4, kActivityFiltering = 5, kActivityReducingColors = 6,
                             kActivityRendering = 7;

    /// A document for `file` (taken over; null: a new file spec from the application) of file
    /// type '????'; `batch` marks a document opened by the batch queue (command 1600). All flags
    /// clear, idle, save type '????', options kind 0, no render-output name, no close handler.
    explicit TImageDocument(KFileSpec* file, bool batch = false);
    ~TImageDocument() override;

    // Overridden handler and document slots ------------------------------------------------------

    /// Escape (27): when busy, sets the stop request and consumes the key; otherwise, and for
    /// every other key, the framework's.
    bool DoKeyEvent(KEvent& event) override;
    /// Ctrl+period ('.'): as Escape in `DoKeyEvent`.
    bool DoCommandKey(KEvent& event) override;
    /// A filter plug-in's item (hierarchical plug-in menus) runs the filter (`FilterProcess`, at
    /// once when filtering is synchronous, else as a module process named item 3 of 'STR#' 6170
    /// with the document's name in lower case); 6006, 6010, 6011 post a conversion command;
    /// 6007, 6012 a filter command; 6019 `RequestStop`. Others: the framework's.
    bool DoMenuCommand(int32_t command) override;
    /// The file document's set-up, then: 6007 and the filter items while idle with filter
    /// plug-ins, 6012 when 6007 is and there is a last filter, 6006 and 6010 while idle, 6011
    /// while idle after a conversion, 1700 and 37 always; 30 and 32 stay only while idle; 6019
    /// while busy.
    void DoSetupMenus() override;
    /// True for the commands 20, 30 and 32: a file the document opened or saved so goes to the
    /// recent files.
    bool AddsToRecentFiles(int32_t command, OSType type) override;
    /// The framework's opening, then the Window menu is marked for rebuilding.
    void OpenDocument(bool reopening) override;
    /// The framework's renaming; a window titled with the old name (the module's windows show
    /// the name as their whole title) takes the new one; then the Window menu is marked for
    /// rebuilding.
    void SetName(const TString& name) override;
    /// For a render output the handler's file takes the render-output name and the command
    /// becomes 32; the framework's save; then, for a render output, `DeleteRenderFile`.
    void DoSaveCommand(int32_t command) override;
    /// With changes asks to save (cancel raises the silent failure; save saves with 31, or 32 for
    /// a render output; discard discards); yields while busy and cooperative threads are ready;
    /// closes every window and marks the Window menu for rebuilding; for a render output the
    /// scratch file is deleted.
    void Close() override;
    /// A handler of save mode 2: the document's own writer replaces the old file only when the
    /// whole write succeeded, so the old file is not deleted before.
    KFileHandler* NewFileHandler(KFileSpec* file) override;
    /// True: the document reads and writes its file itself (`ReadFile`, `WriteFile`).
    bool ReadsFileItself(bool reading, OSType type) override;
    /// Writes the whole file: a copy of `file` with its access mode, activity 3, then
    /// `WriteProcess` at once when writing is synchronous, else as a module process named item 2
    /// of 'STR#' 6170 with the file's name in lower case.
    void WriteFile(KFileSpec& file, OSType type) override;
    /// Reads the whole file (the document's read-from-file step): makes the windows, a copy of
    /// `file`, activity 2, then `ReadProcess` at once when reading is synchronous, else as a
    /// module process (stack 0x8000) named item 1 of 'STR#' 6170 with the file's name in lower
    /// case.
    void ReadFile(KFileSpec& file, OSType type) override;

    // Operations added, in slot order ------------------------------------------------------------

    /// The channel the windows show; 0 here.
    virtual int16_t GetShownChannel();
    /// Whether the selection has a mask; false here.
    virtual bool HasSelectionMask();
    /// The image's size in pixels and depth in bits per pixel; 0, 0 and 32 here.
    virtual int16_t GetWidth();
    virtual int16_t GetHeight();
    virtual int16_t GetDepth();
    /// Dots per inch; 72 here.
    virtual float GetResolution();
    /// Whether an operation runs on the document.
    virtual bool IsBusy();
    /// The progress view of the document's window; none here.
    virtual TProgressView* GetProgressView();
    /// Redraws the document's image; nothing here.
    virtual void RedrawImage();
    /// Busy while `code` is not 1 (idle). May be called from render workers.
    virtual void SetActivity(int16_t code);
    /// Enhances the image as the parameters say; nothing here.
    virtual void Enhance(TEnhanceParameters& parameters);
    /// Runs the request's filter over the image; nothing here.
    virtual void RunFilter(TFilterRequest& request);
    /// Reads the image from the (closed) file; nothing here.
    virtual void ReadImageFile(KFileSpec& file);
    /// Writes the image to the file; nothing here. A writer that fails must leave a file that
    /// existed before as it was.
    virtual void WriteImageFile(KFileSpec& file);
    /// Exchanges the document's contents with the cells: here only the name, when `name` is not
    /// empty (through `SetName`; the plain-name flag toggles when the names differ), then
    /// `RedrawImage`. Derived documents also exchange the image (`imageCell`) and the view's
    /// zoom level (`zoomCell`) and hand the window-peer cells to their window.
    virtual void SwapContents(TPaletteImage*& imageCell, int16_t& zoomCell, TString& name, intptr_t& peerCellA,
                              intptr_t& peerCellB);
    /// Disposes of an image the document gave up; nothing here.
    virtual void DisposeImage(TPaletteImage* image);
    /// The item of the save dialog's format popup; 1 here.
    virtual int16_t GetSaveFormatIndex();
    /// Keeps the save type and options kind (the format plug-in, `ask` and `quiet` are the
    /// derived documents').
    virtual void SetSaveFormat(OSType type, int32_t optionsKind, TPlugInRecord* formatPlugIn, bool ask,
                               bool quiet);
    /// Deletes the file of the render-output name in the image scratch folder.
    virtual void DeleteRenderFile();

    // Stopping ------------------------------------------------------------------------------------

    /// When busy, sets the stop request; answers the busy flag.
    bool RequestStop();
    /// Answers the stop request and clears it.
    bool TakeStopRequest();
    /// Whether a stop was asked for and not taken yet.
    bool HasStopRequest() const { return fStopRequest != 0; }

    // Processes ------------------------------------------------------------------------------------

    /// The read body: busy; `ReadImageFile` under a failure frame; the file closed; idle. A
    /// failure posts a command that closes and frees the document and is reported through the
    /// application. Then the module process ends (when it is one) and the request (a
    /// `TImageFileRequest`, owned) is deleted with its file.
    static void ReadProcess(int32_t threadId, void* request);
    /// The write body: busy; `WriteImageFile` under a failure frame; the file closed; idle. A
    /// failure deletes the file only when the write made it (a file that was there before stays
    /// as it was); with synchronous writing it then passes on to the caller (the save, which
    /// keeps the change count and the document's file), otherwise it leaves the change count at
    /// 1 and is reported. Unless writing is synchronous the module process ends; idle; the
    /// request is deleted with its file.
    static void WriteProcess(int32_t threadId, void* request);
    /// The filter body: busy; `RunFilter` under a failure frame; idle; the application's last
    /// filter becomes the request's plug-in with its parameters (given up by the request). A
    /// failure is reported. Then the module process ends (when it is one), idle, the remaining
    /// parameters are disposed of and the request (a `TFilterRequest`, owned) is deleted.
    static void FilterProcess(int32_t threadId, void* request);

    /// The enhance body (`record`: a `TEnhanceParameters`, owned): when it has a document, busy;
    /// `Enhance` under a failure frame (a failure is reported through the application); the
    /// module process ends (when it is one); busy off. The record is deleted in every case.
    static void EnhanceProcess(int32_t threadId, void* record);

    /// Runs the request (owned) through `FilterProcess`: at once when filtering is synchronous,
    /// else as a module process named item 3 of 'STR#' 6170 with the document's name in lower
    /// case.
    void StartFilter(TFilterRequest* request);
    /// Starts `EnhanceProcess` with the record (owned) as a module process named item 5 of
    /// 'STR#' 6170 with the document's name in lower case.
    void StartEnhance(TEnhanceParameters* record);

    /// Binds the document's progress view to the running module process; activity 7.
    void BeginRender();
    /// Ends the running module process; activity 1.
    void EndRender();

    /// The enhance engine call: deeper colours (ADDC) or a new resolution (IDPI) resample the
    /// image (activity 4); the result is taken when deep enough, else reduced to the parameters'
    /// depth (activity 6; the intermediate image deleted). Answers the new image (the caller
    /// owns it; `image` stays the caller's). An engine step that answers no image raises -5.
    TPaletteImage* ConvertImage(TPaletteImage* image, TEnhanceParameters& parameters, const Rect16& bounds,
                                TPaletteImage* mask);

    // Names ---------------------------------------------------------------------------------------

    /// The name a save proposes: the document's name when the plain-name flag is set; otherwise
    /// the module's prefix + name + suffix, cut to 31 characters.
    void GetSaveName(TString& name);
    bool IsPlainName() const { return fPlainName != 0; }
    void SetPlainName(bool plain) { fPlainName = plain ? 1 : 0; }

    // Flags and fields -------------------------------------------------------------------------------

    bool IsBatch() const { return fBatch != 0; }
    /// Operations that run at once in the caller instead of in a module process.
    void SetSynchronousReading(bool on) { fSynchronousReading = on ? 1 : 0; }
    void SetSynchronousWriting(bool on) { fSynchronousWriting = on ? 1 : 0; }
    void SetSynchronousFiltering(bool on) { fSynchronousFiltering = on ? 1 : 0; }
    bool IsSynchronousReading() const { return fSynchronousReading != 0; }
    bool IsSynchronousWriting() const { return fSynchronousWriting != 0; }
    bool IsSynchronousFiltering() const { return fSynchronousFiltering != 0; }
    /// The document's file is the partial output file of a render.
    void SetRenderOutput(bool on) { fRenderOutput = on ? 1 : 0; }
    bool IsRenderOutput() const { return fRenderOutput != 0; }
    /// The name of that file in the image scratch folder.
    void SetRenderOutputName(const TString& name) { fRenderOutputName.Assign(name); }
    const TString255& GetRenderOutputName() const { return fRenderOutputName; }
    /// Kept and given to every window the document makes (`TCommonWindow::SetBusyCloseHandler`);
    /// its common windows made already take it at once.
    void SetBusyCloseHandler(BusyCloseHandler handler, void* data);
    BusyCloseHandler GetBusyCloseHandler() const { return fBusyCloseHandler; }
    void* GetBusyCloseData() const { return fBusyCloseData; }
    /// Kept by `SetSaveFormat`.
    OSType GetSaveType() const { return fSaveType; }
    int32_t GetSaveOptionsKind() const { return fSaveOptionsKind; }

protected:
    /// Makes the document's windows before a read. Nothing here; the plug-in image document
    /// makes its image window.
    /// NOTE: the framework document has no window-making slot of its own yet; it is added here.
    virtual void MakeWindows();

    /// A request with a copy of `file` (keeping its access mode when asked), the activity, then
    /// `body` at once when synchronous, else as a module process named item `item` of 'STR#'
    /// 6170 followed by the file's name.
    void StartFileProcess(KFileSpec& file, bool keepAccessMode, int16_t activity, bool synchronous, int16_t item,
                          CoThreadCallback body);
    /// A busy document takes the stop key `stopCharacter`: the stop request is set; true.
    bool TakeStopKey(const KEvent& event, uint16_t stopCharacter);
    /// Starts `body` as a module process named item `item` of 'STR#' 6170 followed by `name` in
    /// lower case.
    static void StartNamedProcess(int16_t item, const TString& name, CoThreadCallback body, void* data);
    /// The save dialog's list of file types does not own its records: a record the document
    /// makes for it is kept here (owned) and appended to `types`. `FreeSaveTypeRecords` frees
    /// those kept so far (the list of an earlier save is gone by the next fill); the destructor
    /// frees the rest.
    void AppendSaveTypeRecord(TPointerList& types, KFileType* record);
    void FreeSaveTypeRecords();

    int32_t fSaveOptionsKind = 0;
    OSType fSaveType = kUnknownFileType;
    uint8_t fBusy = 0;
    uint8_t fStopRequest = 0;
    uint8_t fPlainName = 0;
    uint8_t fBatch = 0;
    uint8_t fSynchronousReading = 0;
    uint8_t fSynchronousWriting = 0;
    uint8_t fSynchronousFiltering = 0;
    uint8_t fRenderOutput = 0;
    TString255 fRenderOutputName;
    BusyCloseHandler fBusyCloseHandler = nullptr;
    void* fBusyCloseData = nullptr;
    TPointerList fSaveTypeRecords; ///< of `KFileType`, owned
};
