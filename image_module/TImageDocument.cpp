// image_module/TImageDocument.cpp
#include "image_module/TImageDocument.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "image_module/EnhanceEngine.h"
#include "image_module/ModuleProcesses.h"
#include "image_module/TCloseDocumentCommand.h"
#include "image_module/TCommonWindow.h"
#include "image_module/TImageCommands.h"
#include "image_module/TTessikApplication.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <algorithm>
#include <memory>

namespace {

// Compared with the character in `DoKeyEvent`, while the period below is compared in
// `DoCommandKey`; both go through `TakeStopKey`, so either key can only raise the stop request of
// a busy document.
constexpr uint16_t kEscapeCharacter = 27;
constexpr uint16_t kPeriodCharacter = '.';
constexpr size_t kSaveNameLength = 31;
// Used in two ways: as a command that puts a file among the recent files, and as the command for
// which the processes' own file specs are made.
constexpr int32_t kOpenCommand20 = 20;

// The end of the line for a failure raised inside a process, where no caller is left to catch it.
// Without an application the failure is dropped silently.
void ReportThroughApplication(const TFailure& failure) {
    if (KApplication* application = GetApplication()) application->ReportFailure(failure.Number(), failure.Message());
}

void InvalidateWindowMenu() {
    if (KApplication* application = GetApplication()) application->InvalidateWindowMenu();
}

/// The image document's file handler: the document's own writer replaces the old file only once
/// the whole new one is written, so the old file is not deleted before the write starts, nor
/// after a failed write (the writer deletes only a file it made).
class TImageFileHandler : public KFileHandler {
public:
    using KFileHandler::KFileHandler;
    // With asynchronous writing `WriteFile` comes back once the process is started, so `FileSaved`
    // runs before the data is on disk; that is why `WriteProcess` sets the change count again when
    // it fails. With synchronous writing a failure leaves through here, and `FileSaved` is
    // skipped.
    void SaveReplacing(int32_t, bool copy, bool, KFileSpec& file, OSType type) override {
        CloseFile();
        WriteFile(file, type, copy);
        file.Close();
        fDocument->FileSaved(file, type, copy);
    }
};

} // namespace

uint32_t ImageSizeInKB(int16_t depth, int32_t width, int32_t height) {
    // The product is in bits, and 8192 bits are one kilobyte; adding 8191 rounds a started
    // kilobyte up. For 100 x 100 pixels at depth 32: 320000 bits, plus 8191 is 328191, divided by
    // 8192 gives 40. The sum must stay below 2^32, so the largest answer is 524287.
    return (uint32_t(width) * uint32_t(height) * uint32_t(int32_t(depth)) + 8191u) / 8192u;
}

// TImageDocument Definition

TImageDocument::TImageDocument(KFileSpec* file, bool batch)
    : KFileDocument(file, kUnknownFileType), fBatch(batch ? 1 : 0) {
    // The base made its handler with its own `NewFileHandler`, which a constructor cannot
    // override: the image documents' handler (mode 2, the old file kept until the writer
    // replaces it) takes its place with a copy of the file spec.
    std::unique_ptr<KFileSpec> spec;
    // When the base handler has no file spec, `spec` stays null and the new handler is made
    // without one.
    if (KFileSpec* made = fFileHandler->GetFileSpec()) {
        spec.reset(FailIfNull(NewFileSpec(kSaveCommand)));
        spec->CopyFrom(*made);
    }
    // Inside a constructor this call reaches this class's `NewFileHandler`, even when a derived
    // class overrides it. The old handler stays in `fFileHandler` until the new one exists, and
    // `spec` frees the copy if making the handler fails.
    KFileHandler* handler = NewFileHandler(spec.get());
    spec.release(); // the handler holds it now
    delete fFileHandler;
    fFileHandler = handler;
}

TImageDocument::~TImageDocument() {
    // Kept image changes hand their images back to the document as they die: while it is an
    // image document still.
    FreeUndoList();
    FreeSaveTypeRecords();
}

// Overridden handler and document slots --------------------------------------------------------------

bool TImageDocument::DoKeyEvent(KEvent& event) {
    // The stop key is tried first and, when taken, never reaches the framework. On an idle
    // document Escape keeps its ordinary meaning.
    return TakeStopKey(event, kEscapeCharacter) || KFileDocument::DoKeyEvent(event);
}

bool TImageDocument::DoCommandKey(KEvent& event) {
    return TakeStopKey(event, kPeriodCharacter) || KFileDocument::DoCommandKey(event);
}

// Only raises a flag and returns; the running operation ends when its own code next takes the
// request. The key is left to the caller both when it is another character and when nothing runs.
bool TImageDocument::TakeStopKey(const KEvent& event, uint16_t stopCharacter) {
    if (event.fCharacter != stopCharacter || !IsBusy()) return false;
    RequestStop();
    return true;
}

bool TImageDocument::DoMenuCommand(int32_t command) {
    TTessikApplication* application = GetTessikApplication();
    // The filter items are searched before the fixed commands, so a filter's number wins over an
    // equal one in the switch below. The list counts from 1.
    if (application && application->GetHierarchical()) {
        TPointerList& filters = application->GetFilterPlugIns();
        for (int32_t i = 1; i <= filters.Count(); ++i) {
            auto* filter = static_cast<TPlugInRecord*>(filters.At(i));
            if (filter->GetMenuCommand() != command) continue;
            // Runs without a posted command: dispose flag 0 and no parameters yet. `StartFilter`
            // takes the request over, so it must not be touched after this call.
            StartFilter(new TFilterRequest{this, 0, filter, nullptr});
            return true;
        }
    }
    switch (command) {
    case kConvertImageCommand:
    case kConvertAgainCommand:
    case kConvertPreviousCommand:
        PostCommand(new TConversionCommand(command, this));
        return true;
    case kFilterImageCommand:
    case kFilterAgainCommand:
        PostCommand(new TFilterCommand(command, this));
        return true;
    case kStopOperationCommand:
        // Done at once rather than posted, as it only sets a flag for the operation already
        // running.
        RequestStop();
        return true;
    default:
        return KFileDocument::DoMenuCommand(command);
    }
}

void TImageDocument::DoSetupMenus() {
    KFileDocument::DoSetupMenus();
    const bool busy = IsBusy();
    TTessikApplication* application = GetTessikApplication();
    // `filter` can be true only when there is an application. The filter-again line below relies
    // on this when it uses `application` without a test of its own.
    const bool filter = !busy && application && application->GetFilterPlugIns().Count() > 0;
    EnableCommand(kFilterImageCommand, filter);
    if (application && application->GetHierarchical()) {
        // The filter items of the hierarchical plug-in menus follow the filter command.
        TPointerList& filters = application->GetFilterPlugIns();
        for (int32_t i = 1; i <= filters.Count(); ++i)
            if (const int32_t command = static_cast<TPlugInRecord*>(filters.At(i))->GetMenuCommand())
                EnableCommand(command, filter);
    }
    EnableCommand(kFilterAgainCommand, filter && application->GetLastFilter());
    EnableCommand(kConvertImageCommand, !busy);
    EnableCommand(kConvertAgainCommand, !busy);
    EnableCommand(kConvertPreviousCommand, !busy && application && application->HasLastConversion());
    EnableCommand(kEnhanceBatchCommand, true);
    // Must come after the framework's set-up, which may have enabled both items. When idle, its
    // choice for them stands.
    if (busy) {
        EnableCommand(kSaveCommand, false);
        EnableCommand(kSaveAsCommand, false);
    }
    EnableCommand(kStopOperationCommand, busy);
    EnableCommand(kSaveAsOtherCommand, true);
}

bool TImageDocument::AddsToRecentFiles(int32_t command, OSType) {
    return command == kOpenCommand20 || command == kSaveCommand || command == kSaveAsCommand;
}

void TImageDocument::OpenDocument(bool reopening) {
    KFileDocument::OpenDocument(reopening);
    InvalidateWindowMenu();
}

void TImageDocument::SetName(const TString& name) {
    // The framework renames only titles with a marked range; the module's windows have none.
    TString63 oldTitle; // a title holds as much of the name as fits
    // Has to be taken before the base call, which replaces `fName`; the comparison in the loop
    // needs the old name.
    oldTitle.Append(fName);
    KFileDocument::SetName(name);
    for (int32_t i = 1; i <= fWindows.Count(); ++i) {
        auto* window = static_cast<KWindow*>(fWindows.At(i));
        TString255 title;
        window->GetTitle(title);
        // Only a window that still shows exactly the old name follows the renaming; one with a
        // title of its own keeps it.
        if (title.Equals(oldTitle)) window->SetTitle(fName);
    }
    InvalidateWindowMenu();
}

void TImageDocument::DoSaveCommand(int32_t command) {
    if (IsRenderOutput()) {
        // The path is set before the save starts, so that the save-as works from the render's name
        // instead of the handler's previous path.
        fFileHandler->SetPath(fRenderOutputName);
        command = kSaveAsCommand;
    }
    KFileDocument::DoSaveCommand(command);
    // Reached only when the save returns. A save that raises a failure, a cancelled one included
    // if it fails silently, leaves the scratch file in place for another try.
    if (IsRenderOutput()) DeleteRenderFile();
}

void TImageDocument::Close() {
    // 1., 2. The save question.
    if (GetChangeCount() != 0) {
        // The question comes before anything is torn down: cancelling leaves by a failure with the
        // windows still open. The save calls the base `DoSaveCommand` directly, past this class's
        // override, so the scratch file is left to step 5.
        const int16_t answer = AskSaveChanges();
        if (answer == kSaveChangesAnswer)
            KFileDocument::DoSaveCommand(IsRenderOutput() ? kSaveAsCommand : kSaveWhileClosingCommand);
        else if (answer == kDiscardChangesAnswer)
            Discard();
        else
            FailSilently();
    }
    // 3. The operation that runs on the document finishes first.
    while (IsBusy()) {
        // A save just started as a process counts here too, because `StartFileProcess` makes the
        // document busy before the process first runs. No stop is requested; the operation runs to
        // its end. When no thread is ready, yielding could not bring that end nearer, so the loop
        // gives up instead of spinning forever.
        TCoThreadManager* manager = GetCoThreadManager();
        if (!manager || !manager->HasReadyThreads()) break;
        CoYield(0);
    }
    // 4. The windows.
    CloseWindows();
    InvalidateWindowMenu();
    // 5. The render's partial file.
    if (IsRenderOutput()) {
        fFileHandler->SetPath(fRenderOutputName);
        DeleteRenderFile();
    }
}

// Takes the record over at once: it is freed if the first append fails. From then on
// `fSaveTypeRecords` owns it, so a failure of the second append does not lose it. `types` only
// borrows the pointer and must not be used after `FreeSaveTypeRecords`.
void TImageDocument::AppendSaveTypeRecord(TPointerList& types, KFileType* record) {
    std::unique_ptr<KFileType> owned(record);
    fSaveTypeRecords.Append(record);
    owned.release();
    types.Append(record);
}

void TImageDocument::FreeSaveTypeRecords() {
    for (int32_t i = fSaveTypeRecords.Count(); i >= 1; --i)
        delete static_cast<KFileType*>(fSaveTypeRecords.At(i));
    // Emptying the list makes a second call harmless, such as the destructor's after an earlier
    // one.
    fSaveTypeRecords.RemoveAll();
}

KFileHandler* TImageDocument::NewFileHandler(KFileSpec* file) {
    auto* handler = new TImageFileHandler(this, file);
    handler->SetSaveMode(2);
    return handler;
}

bool TImageDocument::ReadsFileItself(bool, OSType) {
    return true;
}

void TImageDocument::WriteFile(KFileSpec& file, OSType) {
    // `true` carries the access mode over to the copy, which reading does not do. When writing is
    // asynchronous, returning from here says nothing about success.
    StartFileProcess(file, true, kActivityWriting, IsSynchronousWriting(), kWritingProcessItem,
                     &TImageDocument::WriteProcess);
}

void TImageDocument::ReadFile(KFileSpec& file, OSType) {
    // The windows are made first, so that they exist when the read begins, even when it runs
    // synchronously inside the next call.
    MakeWindows();
    StartFileProcess(file, false, kActivityReading, IsSynchronousReading(), kReadingProcessItem,
                     &TImageDocument::ReadProcess);
}

void TImageDocument::StartFileProcess(KFileSpec& file, bool keepAccessMode, int16_t activity, bool synchronous,
                                      int16_t item, CoThreadCallback body) {
    auto request = std::make_unique<TImageFileRequest>();
    request->document = this;
    request->file = FailIfNull(NewFileSpec(kOpenCommand20));
    // The process may run after the caller has closed or freed its own spec, so it works on a
    // copy.
    request->file->CopyFrom(file);
    if (keepAccessMode) request->file->SetAccessMode(file.GetAccessMode());
    // Set here and not only in the body: the document is busy from this moment, so the menus and
    // `Close` see the operation before its thread has had a turn.
    SetActivity(activity);
    if (synchronous) {
        // Thread id 0 tells the read body that it runs inside the caller and has no process to
        // end. The body frees the request, and a failure of a synchronous write passes through
        // here to the save.
        body(0, request.release());
        return;
    }
    TString255 name;
    file.GetName(name);
    // The pointer is only lent until the start has succeeded; the request is given up on the next
    // line, so a start that fails does not leave it without an owner.
    StartNamedProcess(item, name, body, request.get());
    request.release(); // the process owns it now
}

// Operations added ------------------------------------------------------------------------------------

int16_t TImageDocument::GetShownChannel() {
    return 0;
}

bool TImageDocument::HasSelectionMask() {
    return false;
}

int16_t TImageDocument::GetWidth() {
    return 0;
}

int16_t TImageDocument::GetHeight() {
    return 0;
}

int16_t TImageDocument::GetDepth() {
    return 32;
}

float TImageDocument::GetResolution() {
    return 72.0f;
}

bool TImageDocument::IsBusy() {
    return fBusy != 0;
}

TProgressView* TImageDocument::GetProgressView() {
    return nullptr;
}

void TImageDocument::RedrawImage() {}

void TImageDocument::SetActivity(int16_t code) {
    // Keeps just busy or not, and drops which operation it is. Every code except 1 counts as busy,
    // 0 included.
    fBusy = code != kActivityIdle ? 1 : 0;
}

void TImageDocument::Enhance(TEnhanceParameters&) {}
void TImageDocument::RunFilter(TFilterRequest&) {}
void TImageDocument::ReadImageFile(KFileSpec&) {}
void TImageDocument::WriteImageFile(KFileSpec&) {}

void TImageDocument::SwapContents(TPaletteImage*&, int16_t&, TString& name, intptr_t&, intptr_t&) {
    // A true exchange, so a second call with the same cell restores everything. Document "A" and
    // cell "B" with the flag at 0 become document "B", cell "A" and flag 1; the next call gives
    // "A", "B" and 0 again. Equal names leave the flag alone, and an empty cell leaves both name
    // and flag alone.
    if (name.GetCharCount() != 0) {
        TString255 current;
        GetName(current);
        if (!current.Equals(name)) fPlainName = fPlainName ? 0 : 1;
        SetName(name);
        // The cell is emptied only after `SetName` has used it, and then takes the name read
        // beforehand.
        name.SetBytes(nullptr, 0);
        name.Append(current);
    }
    RedrawImage();
}

void TImageDocument::DisposeImage(TPaletteImage*) {}

int16_t TImageDocument::GetSaveFormatIndex() {
    return 1;
}

void TImageDocument::SetSaveFormat(OSType type, int32_t optionsKind, TPlugInRecord*, bool, bool) {
    fSaveType = type;
    fSaveOptionsKind = optionsKind;
}

void TImageDocument::DeleteRenderFile() {
    TString255 path;
    GetImageScratchFolder(path);
    // The name is joined on directly, so the folder's path must already end with its separator.
    path.Append(fRenderOutputName);
    std::unique_ptr<KFileSpec> file(FailIfNull(NewFileSpec(kSaveCommand)));
    file->SetPath(path.GetText(), false);
    file->Delete();
}

void TImageDocument::MakeWindows() {}

// Stopping ---------------------------------------------------------------------------------------------

bool TImageDocument::RequestStop() {
    const bool busy = IsBusy();
    // An idle document keeps no request, so a stop key pressed while nothing runs cannot stop the
    // next operation.
    if (busy) fStopRequest = 1;
    return busy;
}

bool TImageDocument::TakeStopRequest() {
    // Reading clears the flag: one request answers true once. The operation must act on that first
    // true, or use `HasStopRequest` to look without taking it.
    const bool requested = fStopRequest != 0;
    fStopRequest = 0;
    return requested;
}

void TImageDocument::SetBusyCloseHandler(BusyCloseHandler handler, void* data) {
    // The pointer is stored as given and nothing here frees it, so `data` must stay valid as long
    // as the handler can be called.
    fBusyCloseHandler = handler;
    fBusyCloseData = data;
    // Windows made before take it too.
    for (int32_t i = 1; i <= fWindows.Count(); ++i)
        if (auto* window = dynamic_cast<TCommonWindow*>(static_cast<KWindow*>(fWindows.At(i))))
            window->SetBusyCloseHandler(handler, data);
}

// Processes ---------------------------------------------------------------------------------------------

void TImageDocument::StartNamedProcess(int16_t item, const TString& name, CoThreadCallback body, void* data) {
    // The lower case is made in a copy and touches only the name: item 3 with "Photo.TIF" gives
    // the text of string 3 followed by "photo.tif". The caller's string is unchanged.
    TString255 processName, lowerName;
    GetIndexedString(processName, kImageProcessNames, item);
    lowerName.Assign(name);
    lowerName.ToLower();
    processName.Append(lowerName);
    StartModuleProcess(processName.GetText(), kModuleProcessStackSize, body, data);
}

void TImageDocument::ReadProcess(int32_t threadId, void* data) {
    std::unique_ptr<TImageFileRequest> request(static_cast<TImageFileRequest*>(data));
    // The request holds its file by a plain pointer, so the body owns the two separately; both are
    // freed when it returns, on the failure path too.
    std::unique_ptr<KFileSpec> file(request->file);
    TImageDocument& document = *request->document;
    document.fBusy = 1;
    TFailureFrame frame;
    try {
        document.ReadImageFile(*file);
        file->Close();
        document.SetActivity(kActivityIdle);
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseAfterFailure(*file);
        document.SetActivity(kActivityIdle);
        // Posted, not done here: this body, and with synchronous reading its caller as well, is
        // still working inside the document, which must not be freed under them.
        PostApplicationCommand(new TCloseDocumentCommand(&document));
        ReportThroughApplication(failure);
    }
    // With id 0 this is the caller's own thread, which must go on.
    if (threadId != 0) EndModuleProcess();
}

void TImageDocument::WriteProcess(int32_t, void* data) {
    std::unique_ptr<TImageFileRequest> request(static_cast<TImageFileRequest*>(data));
    std::unique_ptr<KFileSpec> file(request->file);
    TImageDocument& document = *request->document;
    // Read once at the start, so that the failure path and the ending below agree even if the flag
    // is changed during the write.
    const bool synchronous = document.IsSynchronousWriting();
    document.fBusy = 1;
    // A file that was there before the write is the only good copy: the writer replaces it only
    // when the whole new file is written, so a failure deletes only a file this write made.
    const bool existed = file->Exists();
    TFailureFrame frame;
    try {
        document.WriteImageFile(*file);
        file->Close();
        document.SetActivity(kActivityIdle);
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseAfterFailure(*file);
        document.SetActivity(kActivityIdle);
        // Comes after the file has been closed, and relies on `existed` having been read before
        // the writer could create the file.
        if (!existed) DeleteAfterFailure(*file);
        if (synchronous) {
            // The save that called the write reports it: the document keeps its change count
            // and its file, and the alert names the path.
            document.fBusy = 0;
            // Leaves the function, so the last lines are not reached; that is why the busy flag is
            // cleared just above. The owned request and spec are still freed on the way out.
            Failure(failure.Number(), failure.Message());
        }
        // The save has already taken the document as saved: it stays changed.
        document.SetChangeCount(1);
        ReportThroughApplication(failure);
    }
    if (!synchronous) EndModuleProcess();
    // Still has to run after the process is ended, so the code counts on `EndModuleProcess`
    // returning.
    document.fBusy = 0;
}

void TImageDocument::FilterProcess(int32_t threadId, void* data) {
    std::unique_ptr<TFilterRequest> request(static_cast<TFilterRequest*>(data));
    TImageDocument& document = *request->document;
    document.fBusy = 1;
    TFailureFrame frame;
    try {
        document.RunFilter(*request);
        document.SetActivity(kActivityIdle);
        if (TTessikApplication* application = GetTessikApplication()) {
            // Only a filter that went through becomes the last one; after a failure or a stop
            // raised as one, filter-again keeps the earlier filter. The parameters are handed over
            // after the run, so they include whatever the run stored in the request.
            application->SetLastFilter(request->plugIn, request->parameters);
            request->parameters = nullptr; // the application holds them now
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        ReportThroughApplication(failure);
    }
    if (threadId != 0) EndModuleProcess();
    // On the failure path no idle activity is set, so this line is what ends the busy state there.
    document.fBusy = 0;
    // Still set after a failure, or when there was no application to take them. After a hand-over
    // the pointer is null, so the application's handle is not disposed of here.
    if (request->parameters) DisposePlugInHandle(request->parameters);
}

void TImageDocument::EnhanceProcess(int32_t threadId, void* data) {
    std::unique_ptr<TEnhanceParameters> record(static_cast<TEnhanceParameters*>(data));
    // Without a document there is nothing to mark busy or to enhance; the record is freed all the
    // same.
    if (!record->document) return;
    TImageDocument& document = *record->document;
    document.fBusy = 1;
    TFailureFrame frame;
    try {
        document.Enhance(*record);
        frame.Remove();
    } catch (const TFailure& failure) {
        ReportThroughApplication(failure);
    }
    if (threadId != 0) EndModuleProcess();
    // This body sets no idle activity itself, so the busy flag is cleared here for success and
    // failure alike.
    document.fBusy = 0;
}

void TImageDocument::StartFilter(TFilterRequest* request) {
    // The synchronous run has deleted the request by the time this returns. Neither way sets an
    // activity here: the document becomes busy when `FilterProcess` starts, unless the caller has
    // set one before.
    if (IsSynchronousFiltering()) return FilterProcess(0, request);
    TString255 name;
    GetName(name);
    StartNamedProcess(kFilteringProcessItem, name, &TImageDocument::FilterProcess, request);
}

// There is no synchronous form, so the record always goes to a process. Its `document` must be
// filled in beforehand, because the body does nothing without one.
void TImageDocument::StartEnhance(TEnhanceParameters* record) {
    TString255 name;
    GetName(name);
    StartNamedProcess(kEnhancingProcessItem, name, &TImageDocument::EnhanceProcess, record);
}

void TImageDocument::BeginRender() {
    // Must be called from within the running module process, and be matched by `EndRender`, which
    // ends that process and makes the document idle.
    BindProgressView(this);
    SetActivity(kActivityRendering);
}

void TImageDocument::EndRender() {
    EndModuleProcess();
    SetActivity(kActivityIdle);
}

TPaletteImage* TImageDocument::ConvertImage(TPaletteImage* image, TEnhanceParameters& parameters,
                                            const Rect16& bounds, TPaletteImage* mask) {
    std::unique_ptr<TPaletteImage> resampled;
    // With neither flag set the image goes straight to the colour reduction, whatever its size or
    // resolution.
    if (parameters.deepenColors || parameters.changeResolution) {
        // 1. Resampling to the new size, resolution and depth.
        SetActivity(kActivityEnhancing);
        int16_t depth = GetDepth();
        if (parameters.deepenColors) {
            const int16_t own = GetDepth();
            // Deepening takes 1 to 8, keeps 16, and takes all other depths to 32, so an 8-bit
            // image is resampled in 32 bits.
            depth = own == 1 ? 8 : own == 16 ? 16 : 32;
        }
        // The resampling depth is never below the one asked for. An 8-bit document with deepening
        // and a target of 8 is resampled at 32 and then reduced to 8; a 1-bit one with the same
        // target is resampled at 8 and needs no reduction.
        depth = std::max(depth, parameters.depth);
        resampled.reset(ResampleImage(image, bounds, mask, parameters.width, parameters.height, depth,
                                      parameters.resolution, parameters.resolution, parameters.rmlp != 0,
                                      parameters.ntsc != 0, parameters.threshold,
                                      parameters.deepenColors != 0));
        // The engine may answer no image: the document keeps the one it has.
        if (!resampled) Failure(-5, 0);
        // After the `max` above, `depth` cannot be the smaller, so this holds exactly when the two
        // are equal.
        if (parameters.depth >= depth) return resampled.release();
    }
    // 2. Reducing the colours to the parameters' depth.
    SetActivity(kActivityReducingColors);
    TPaletteImage* source = resampled ? resampled.get() : image;
    std::unique_ptr<TPaletteImage> reduced(
        ReduceImageColors(source, parameters.depth, parameters.systemPalette != 0, parameters.dither != 0));
    // The intermediate image is freed as soon as the reduction is done; `source` may point to it
    // and must not be used from here on.
    resampled.reset();
    // NOTE: the activity then takes the DITH byte as its code.
    SetActivity(int16_t(parameters.dither));
    if (!reduced) Failure(-5, 0);
    return reduced.release();
}

// Names ---------------------------------------------------------------------------------------------------

void TImageDocument::GetSaveName(TString& name) {
    TString255 own;
    GetName(own);
    if (IsPlainName()) {
        name.Assign(own);
        return;
    }
    TString255 proposed;
    if (TTessikApplication* application = GetTessikApplication()) proposed.Append(application->GetPrefix());
    proposed.Append(own);
    if (TTessikApplication* application = GetTessikApplication()) proposed.Append(application->GetSuffix());
    // The cut falls at the end: a prefix of 3, a name of 24 and a suffix of 6 characters make 33,
    // so the suffix loses its last 2. A plain name has returned above and is not cut here.
    name.SetBytes(proposed.GetText(), std::min<size_t>(proposed.GetCharCount(), kSaveNameLength));
}
