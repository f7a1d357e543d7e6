// image_module/TPlugInImageDocument.cpp
#include "image_module/TPlugInImageDocument.h"

#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TFileStream.h"
#include "foundation/TPointerList.h"
#include "foundation/Threads.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/ModuleProcesses.h"
#include "image_module/TCloseDocumentCommand.h"
#include "image_module/TCommonWindow.h"
#include "image_module/TImageChangeCommand.h"
#include "image_module/TImageCommands.h"
#include "image_module/TImageSelection.h"
#include "image_module/TProgressView.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikView.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/TTileStore.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

std::atomic<int32_t> gLiveCommands{0};

constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr OSType kImageViewId = 0x5453534B;   // 'TSSK'
constexpr OSType kProgressViewId = 0x50524F47; // 'PROG'
constexpr OSType kWindowStatusViewId = 0x53544154; // 'STAT'
constexpr OSType kToolStatusViewId = 0x50537420; // 'PSt '
constexpr OSType kUnknownType = 0x3F3F3F3F;     // '????'
constexpr int32_t kCloseBoxCommand = 178;
constexpr int16_t kSelectionTextsList = 6005, kPlainTextsList = 6004;
constexpr int16_t kMinZoom = -4, kMaxZoom = 4;

bool IsSamePlugIn(const TPlugInRecord& a, const TPlugInRecord& b) {
    return a.GetPath().Equals(b.GetPath()) && a.GetEntryNumber() == b.GetEntryNumber();
}

TPointerList* FormatPlugIns() {
    TTessikApplication* application = GetTessikApplication();
    return application ? &application->GetFormatPlugIns() : nullptr;
}

// The first format plug-in of the application that can write and whose file type is `type`.
TPlugInRecord* FindWriterOfType(OSType type) {
    if (TPointerList* list = FormatPlugIns())
        for (int32_t i = 1; i <= list->Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(list->At(i));
            if (record->CanWrite() && record->GetFirstFileType() == type) return record;
        }
    return nullptr;
}

// What an acquire or export process works on.
struct TPlugInRequest {
    TPlugInRecord* plugIn = nullptr;
    TTileStore* store = nullptr;
    TPaletteImage* image = nullptr; // export: the document's
    TPlugInCallbacks callbacks;
    TPlugInImageDocument* document = nullptr;
    KFileSpec* file = nullptr;
    uint8_t hasFile = 0;
};

/// The alert of a plug-in's failure names the image it worked on.
void NameDocumentInFailure(KDocument& document) {
    TString255 name;
    document.GetName(name);
    NameInFailure(name);
}

PlugInBoolean AbortAndYield() {
    return ModuleAbortAndYield() ? 1 : 0;
}

PlugInBoolean AbortTest() {
    return ModuleAbortTest() ? 1 : 0;
}

TPlugInCallbacks ModuleCallbacks() {
    TPlugInCallbacks callbacks;
    callbacks.abortProc = &AbortAndYield;
    callbacks.progressProc = &ModuleProgressAndYield;
    if (TTessikApplication* application = GetTessikApplication())
        callbacks.maxData = int32_t(std::min<uint64_t>(application->GetAvailableTileMemory(), 0x7FFFFFFF));
    return callbacks;
}

// A process killed by the batch queue or the thread manager meets 1638 with the kill code as its
// message; code 1 is the plain kill. Neither is shown.
bool IsKill(const TFailure& failure) {
    return failure.Number() == 1 || failure.Number() == kAbortFailure;
}

// A request for the document with a given file closed and kept.
TPlugInRequest* NewPlugInRequest(TPlugInRecord* plugIn, TPlugInImageDocument* document, KFileSpec* file) {
    auto* request = new TPlugInRequest;
    request->plugIn = plugIn;
    request->callbacks = ModuleCallbacks();
    request->document = document;
    if (file) file->Close();
    request->file = file;
    request->hasFile = file ? 1 : 0;
    return request;
}

// The end of an acquire or export that failed: as a process the failure's alert (not for a kill)
// and the process's end; run at once the failure goes on to the caller (not a kill).
void EndFailedPlugInProcess(int32_t argument, const TFailure& failure) {
    if (argument != 0) {
        if (!IsKill(failure)) AlertByIDNoParams(int16_t(failure.Message()));
        EndModuleProcess();
    } else if (!IsKill(failure)) {
        Failure(failure.Number(), failure.Message());
    }
}

TString255 FileNameOf(KFileSpec* file) {
    TString255 name;
    if (file) file->GetName(name);
    return name;
}

} // namespace

// TPlugInImageDocument Definition

TPlugInImageDocument::TPlugInImageDocument(KFileSpec* file, TPlugInRecord* formatPlugIn, bool batch)
    : TImageDocument(file, batch), fSelection(new TImageSelection) {
    if (!formatPlugIn) return;
    fFormatPlugIn = formatPlugIn->Clone();
    // `file` went to the base, which keeps a copy of it: the creator is read from the copy.
    if (KFileSpec* kept = fFileHandler->GetFileSpec()) {
        fCreator = kept->GetCreator();
    } else if (KApplication* application = GetApplication()) {
        // The application stamps its creator on the file specs it makes.
        std::unique_ptr<KFileSpec> spec(application->NewFileSpec(0));
        fCreator = spec ? spec->GetCreator() : 0;
    }
}

TPlugInImageDocument::~TPlugInImageDocument() {
    // The kept image changes hand their images back to this document as they die: while it is
    // still whole.
    FreeUndoList();
    delete fSelection;
    delete fImage;
    ReleasePlugInCopy(fFormatPlugIn);
    delete fTileStore;
}

// Menus ------------------------------------------------------------------------------------------

bool TPlugInImageDocument::DoMenuCommand(int32_t command) {
    TTessikApplication* application = GetTessikApplication();
    if (application && application->GetPlugInMenuBase() >= 0) {
        const int32_t base = application->GetPlugInMenuBase();
        TPointerList& exports = application->GetExportPlugIns();
        // Items of the export submenu carry the plug-ins' own commands.
        for (int32_t i = 1; i <= exports.Count(); ++i) {
            auto* plugIn = static_cast<TPlugInRecord*>(exports.At(i));
            if (application->GetHierarchical() && plugIn->GetMenuCommand() == command && command != 0) {
                Export(plugIn, nullptr);
                return true;
            }
        }
        if (command == base + 3) {
            PostCommand(new TExportChooserCommand(this));
            return true;
        }
    }
    const int16_t channels = CountChannels();
    switch (command) {
    case kNextChannelCommand:
        fShownChannel = int16_t(fShownChannel + 1 >= channels ? 0 : fShownChannel + 1);
        RedrawImage();
        return true;
    case kPreviousChannelCommand:
        fShownChannel = int16_t(fShownChannel - 1 < 0 ? std::max(channels - 1, 0) : fShownChannel - 1);
        RedrawImage();
        return true;
    case kZoomInCommand:
        if (fImageView && fImageView->GetZoom() < kMaxZoom) fImageView->SetZoom(int16_t(fImageView->GetZoom() + 1));
        return true;
    case kZoomOutCommand:
        if (fImageView && fImageView->GetZoom() > kMinZoom) fImageView->SetZoom(int16_t(fImageView->GetZoom() - 1));
        return true;
    case kActualSizeCommand:
        if (fImageView) {
            if (fImageView->GetZoom() != 0) fImageView->SetZoom(0);
            fImageView->SetSize(fImageView->GetZoomedSize(), true);
        }
        return true;
    default:
        return TImageDocument::DoMenuCommand(command);
    }
}

void TPlugInImageDocument::DoSetupMenus() {
    for (int16_t tool : {9402, 9420, 9421, 9422, 9426, 9427, 9401}) EnableTool(tool, true);
    for (int32_t command : {kActualSizeCommand, kZoomInCommand, kZoomOutCommand}) EnableCommand(command, true);
    const bool mask = HasSelectionMask();
    const int32_t texts[] = {kConvertAgainCommand, kFilterImageCommand, kFilterAgainCommand};
    for (int16_t i = 0; i < 3; ++i) {
        TString255 text;
        GetIndexedString(text, mask ? kSelectionTextsList : kPlainTextsList, int16_t(i + 1));
        if (text.GetByteLength() > 0) SetCommandText(texts[i], text);
    }
    TImageDocument::DoSetupMenus();
    if (mask) EnableCommand(kConvertImageCommand, false);
    const bool busy = IsBusy();
    if (busy) EnableCommand(kCloseBoxCommand, false);
    if (TTessikApplication* application = GetTessikApplication()) {
        if (!busy && application->GetExportPlugIns().Count() > 0 && application->GetPlugInMenuBase() >= 0) {
            EnableCommand(application->GetPlugInMenuBase() + 3, true);
            if (application->GetHierarchical()) {
                TPointerList& exports = application->GetExportPlugIns();
                for (int32_t i = 1; i <= exports.Count(); ++i)
                    if (int32_t item = static_cast<TPlugInRecord*>(exports.At(i))->GetMenuCommand())
                        EnableCommand(item, true);
            }
        }
        if (KMenu* menu = GetMenuBar()) application->EnableFilterCommands(*menu, true);
    }
    if (CountChannels() > 1) {
        EnableCommand(kNextChannelCommand, true);
        EnableCommand(kPreviousChannelCommand, true);
    }
}

OSType TPlugInImageDocument::GetTypeKey() {
    return kPlugInImageDocumentKey;
}

bool TPlugInImageDocument::AddsToRecentFiles(int32_t command, OSType type) {
    TTessikApplication* application = GetTessikApplication();
    return TImageDocument::AddsToRecentFiles(command, type) && application &&
           application->FindFormatPlugInByType(type);
}

// Windows ----------------------------------------------------------------------------------------

void TPlugInImageDocument::MakeWindows() {
    if (fImageView) return;
    KWindow* window = GetViewServer().MakeWindow(kImageWindowViewId, this);
    if (!window) return Failure(-5);
    if (auto* common = dynamic_cast<TCommonWindow*>(window)) common->SetBusyCloseHandler(fBusyCloseHandler, fBusyCloseData);
    // FIXME: a batch document's window is not placed automatically once the window offers that.
    fImageView = dynamic_cast<TTessikView*>(window->FindSubView(kImageViewId));
    if (!fImageView) Failure(-5);
}

void TPlugInImageDocument::ShowWithName(const TString& name) {
    if (name.GetByteLength() > 0) KDocument::SetName(name);
    MakeWindows();
    fImageView->SetZoom(0);
    if (KWindow* window = fImageView->GetWindow()) {
        TString255 title;
        GetName(title);
        window->SetTitle(title);
        window->Open();
    }
}

// Save types -------------------------------------------------------------------------------------

void TPlugInImageDocument::GetFileTypes(int32_t, TPointerList& types) {
    FreeSaveTypeRecords();
    TPointerList* list = FormatPlugIns();
    if (!list) return;
    const bool deep = GetDepth() >= 9;
    for (int32_t i = 1; i <= list->Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(list->At(i));
        if (!record->CanWrite() || (deep && !record->WritesRGB())) continue;
        const OSType first = record->GetFirstFileType();
        if (!first) continue;
        auto type = std::make_unique<KFileType>();
        type->SetKey(first);
        type->AddType(first);
        TString255 name;
        name.Assign(record->GetFormatName());
        type->SetName(name);
        AppendSaveTypeRecord(types, type.release());
    }
}

void TPlugInImageDocument::GetFileTypesAndDefault(int32_t command, TPointerList& types, OSType& type) {
    if (GetSaveType() != kUnknownType) SetLastSaveType(command, GetSaveType());
    KFileDocument::GetFileTypesAndDefault(command, types, type);
    TTessikApplication* application = GetTessikApplication();
    if (application) type = application->GetLastImageSaveType();
}

void TPlugInImageDocument::SetLastSaveType(int32_t, OSType type) {
    if (TTessikApplication* application = GetTessikApplication()) application->SetLastImageSaveType(type);
}

int16_t TPlugInImageDocument::SaveDialogHook(int16_t item, intptr_t a, intptr_t, intptr_t) {
    return SaveDialogCallback(item, OSType(a));
}

int16_t TPlugInImageDocument::SaveDialogCallback(int16_t code, OSType type) {
    if (code == 1) {
        if (fFormatPlugIn && fImage) {
            TPlugInRecord* copy = fFormatPlugIn->Clone();
            TFailureFrame frame;
            try {
                AskFormatOptions(*copy, *fImage);
                frame.Remove();
            } catch (const TFailure&) {
                // the options stay as they were
            }
            if (copy->HasOptions()) ReplaceFormatPlugIn(*copy);
            ReleasePlugInCopy(copy);
        }
        if (!fFormatPlugIn || !fFormatPlugIn->HasOptions()) AlertByIDNoParams(kNoFormatOptionsAlert);
        return 0;
    }
    if (code != 2 || type == kAnyFileType) return 1;
    TPointerList* list = FormatPlugIns();
    for (int32_t i = 1; list && i <= list->Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(list->At(i));
        if (record->GetFirstFileType() != type) continue;
        const bool same = fFormatPlugIn && fFormatPlugIn->GetPath().Equals(record->GetPath()) &&
                          fFormatPlugIn->GetName().Equals(record->GetName()) &&
                          fFormatPlugIn->GetFormatName().Equals(record->GetFormatName());
        if (!same) ReplaceFormatPlugIn(*record);
        return 0;
    }
    return 1;
}

void TPlugInImageDocument::ReplaceFormatPlugIn(TPlugInRecord& plugIn) {
    TPlugInRecord* copy = plugIn.Clone();
    ReleasePlugInCopy(fFormatPlugIn);
    fFormatPlugIn = copy;
}

void TPlugInImageDocument::WriteFile(KFileSpec& file, OSType type) {
    if (!fFormatPlugIn || !fFormatPlugIn->CanWrite() || fFormatPlugIn->GetFirstFileType() != type)
        SetSaveFormat(type, 0, FindWriterOfType(type), false, false);
    if (fFormatPlugIn && fImage && !fFormatPlugIn->HasOptions() && !fFormatPlugIn->IsHostPlugIn())
        AskFormatOptions(*fFormatPlugIn, *fImage);
    TImageDocument::WriteFile(file, type);
}

int16_t TPlugInImageDocument::GetSaveFormatIndex() {
    TPointerList* list = FormatPlugIns();
    if (!fFormatPlugIn || !list) return 1;
    int16_t index = 0;
    for (int32_t i = 1; i <= list->Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(list->At(i));
        if (!record->CanWrite()) continue;
        ++index;
        if (IsSamePlugIn(*record, *fFormatPlugIn)) return index;
    }
    return 1;
}

void TPlugInImageDocument::SetSaveFormat(OSType type, int32_t optionsKind, TPlugInRecord* formatPlugIn, bool ask,
                                         bool quiet) {
    TImageDocument::SetSaveFormat(type, optionsKind, formatPlugIn, ask, quiet);
    if (!formatPlugIn) return;
    if (!fFormatPlugIn || !IsSamePlugIn(*fFormatPlugIn, *formatPlugIn)) ReplaceFormatPlugIn(*formatPlugIn);
    if (quiet || !fImage) return;
    if (ask || (!formatPlugIn->HasOptions() && !formatPlugIn->IsHostPlugIn())) {
        TFailureFrame frame;
        try {
            if (AskFormatOptions(*formatPlugIn, *fImage)) ReplaceFormatPlugIn(*formatPlugIn);
            frame.Remove();
        } catch (const TFailure&) {
            // the options stay as they were
        }
    }
}

// Image operations ---------------------------------------------------------------------------------

bool TPlugInImageDocument::HasSelectionMask() {
    return fSelection && fSelection->GetMask() != nullptr;
}

int16_t TPlugInImageDocument::GetWidth() {
    return fImage ? int16_t(fImage->GetWidth()) : 0;
}

int16_t TPlugInImageDocument::GetHeight() {
    return fImage ? int16_t(fImage->GetHeight()) : 0;
}

int16_t TPlugInImageDocument::GetDepth() {
    return fImage ? int16_t(fImage->GetDepth()) : 0;
}

float TPlugInImageDocument::GetResolution() {
    if (!fImage) return 72.0f;
    float h = 0, v = 0;
    fImage->GetDPI(h, v);
    return std::max(h, v);
}

TProgressView* TPlugInImageDocument::GetProgressView() {
    KWindow* window = fImageView ? fImageView->GetWindow() : nullptr;
    return window ? dynamic_cast<TProgressView*>(window->FindSubView(kProgressViewId)) : nullptr;
}

void TPlugInImageDocument::RedrawImage() {
    if (KWindow* window = fImageView ? fImageView->GetWindow() : nullptr) window->InvalidateAll();
}

void TPlugInImageDocument::SetActivity(int16_t code) {
    TImageDocument::SetActivity(code);
    fActivity = code;
    // Render workers set the activity too: only the main OS thread redraws the status line.
    if (!fImageView || !IsMainOSThread()) return;
    KView* status = nullptr;
    if (KApplication* application = GetApplication())
        if (KWindow* tools = application->GetToolWindow()) status = tools->FindSubView(kToolStatusViewId);
    if (!status)
        if (KWindow* window = fImageView->GetWindow()) status = window->FindSubView(kWindowStatusViewId);
    if (status) {
        status->InvalidateFocus();
        status->InvalidateAll();
    }
}

TPaletteImage* TPlugInImageDocument::NewImage() {
    return new TPaletteImage;
}

void TPlugInImageDocument::DisposeImage(TPaletteImage* image) {
    delete image;
}

int16_t TPlugInImageDocument::GetZoom() const {
    return fImageView ? fImageView->GetZoom() : 0;
}

void TPlugInImageDocument::TakeImage(TPaletteImage* image) {
    // The selection compares the new image with the old one: the old one goes last.
    TPaletteImage* old = fImage;
    fImage = image;
    fSelection->SetImage(image);
    if (old != image) delete old;
}

void TPlugInImageDocument::ResetProgress() {
    if (TProgressView* view = GetModuleProgressView()) view->SetProgress(0, 0xFFFF);
}

void TPlugInImageDocument::SwapContents(TPaletteImage*& imageCell, int16_t& zoomCell, TString& name,
                                        intptr_t& peerCellA, intptr_t& peerCellB) {
    TPaletteImage* image = fImage;
    const int16_t zoom = GetZoom();
    TImageDocument::SwapContents(imageCell, zoomCell, name, peerCellA, peerCellB);
    fImage = imageCell;
    fSelection->SetImage(fImage);
    if (fImageView) {
        fImageView->SetZoom(zoomCell);
        int32_t a = int32_t(peerCellA), b = int32_t(peerCellB);
        fImageView->AdjustWindowPeer(a, b);
        peerCellA = a;
        peerCellB = b;
    }
    imageCell = image;
    zoomCell = zoom;
}

void TPlugInImageDocument::MakeTileStore(int32_t tileWidth, int32_t tileHeight, int16_t depth) {
    // The store deletes the images laid out on it: the document's image goes first.
    if (fImage && fTileStore && fImage->GetStore() == fTileStore) {
        TakeImage(nullptr);
        fImageReady = 0;
    }
    delete fTileStore;
    fTileStore = nullptr;
    TString255 folder;
    GetImageScratchFolder(folder);
    fTileStore = new TTileStore(GetTileMemoryManager(), folder, 16, 0x7FFF, tileWidth, tileHeight, depth);
}

void TPlugInImageDocument::MakeImage(int32_t width, int32_t height, int16_t channels, int16_t bitsPerChannel) {
    TTileStore* store = fTileStore;
    if (!store)
        if (TTessikApplication* application = GetTessikApplication()) store = application->GetSharedStore();
    TakeImage(nullptr);
    fImageReady = 0;
    std::unique_ptr<TPaletteImage> image(new TPaletteImage);
    image->Allocate(store, width, height, kWhite, int16_t(channels * bitsPerChannel), channels);
    TakeImage(image.release());
    fImageReady = 1;
}

void TPlugInImageDocument::SetChannelName(int32_t channel, const TString& name) {
    if (fImage) fImage->SetChannelName(channel, name);
}

void TPlugInImageDocument::DrawImageRect(const Rect16& imageRect) {
    if (!fImageView || !fImage) return;
    const Rect16 destination = fImageView->ImageToView(imageRect);
    fImageView->InvalidateFocus();
    if (fImageView->Focus(true, nullptr))
        if (KPort* port = fImageView->GetPort())
            fImage->Draw(*port, Rect32{imageRect.top, imageRect.left, imageRect.bottom, imageRect.right}, destination,
                         5, false);
}

int16_t TPlugInImageDocument::CountChannels() {
    if (!fImage) return 0;
    if (fImage->GetChannelCount() > 1) return fImage->GetChannelCount();
    int16_t components = 0, bits = 0, channels = 0;
    fImage->GetChannelInfo(components, bits, channels);
    return components;
}

void TPlugInImageDocument::GetShownChannelName(TString& name) {
    name.SetText("");
    if (!fImage) return;
    if (fImage->GetChannelName(fShownChannel, name) && name.GetByteLength() > 0) return;
    name.SetText("");
    if (fShownChannel < 4) GetIndexedString(name, kChannelNamesListId, fShownChannel);
}

void TPlugInImageDocument::ImageMadeCallback(TPaletteImage* image, void* data) {
    auto* document = static_cast<TPlugInImageDocument*>(data);
    document->TakeImage(image);
    document->SetActivity(kActivityReading);
    TCoThreadManager* manager = GetCoThreadManager();
    TCoThread* current = manager ? manager->CurrentWorkThread() : nullptr;
    if (document->fImageView && current) {
        // The window opens on the program thread at the image's size; this process waits for it.
        document->PostCommand(new TShowImageWindowCommand(document->fImageView, current->Id()));
        SuspendCoThread(current->Id());
    }
    BindProgressView(document);
}

// Reading and writing ------------------------------------------------------------------------------

void TPlugInImageDocument::ReadImageFile(KFileSpec& file) {
    if (!fFormatPlugIn) return Failure(-5);
    // A per-use copy reads, so that the document's copy keeps its options whatever the read does.
    std::unique_ptr<TPlugInRecord, void (*)(TPlugInRecord*)> copy(fFormatPlugIn->Clone(), &ReleasePlugInCopy);
    TPlugInRecord& reader = *copy;
    TString1023 path;
    file.GetPathString(path);
    TPaletteImage* image = nullptr;
    TFailureFrame frame;
    try {
        // A file that cannot be opened leaves the document as it was.
        TFileStream stream(path.GetText(), 1, 0);
        BindProgressView(this);
        fImageReady = 0;
        image = NewImage();
        TPlugInCallbacks callbacks = ModuleCallbacks();
        TTileStore* store = fTileStore;
        if (!store)
            if (TTessikApplication* application = GetTessikApplication()) store = application->GetSharedStore();
        ReadImageWithFormatPlugIn(reader, *image, store, stream, path.GetText(), callbacks, &ImageMadeCallback, this);
        stream.Close();
        frame.Remove();
    } catch (const TFailure& failure) {
        ResetProgress();
        // Once made, the new image was the document's: the half-read image goes. A read that
        // failed before that leaves the document's image as it was.
        if (image && fImage == image)
            TakeImage(nullptr);
        else
            delete image;
        fImageReady = fImage ? 1 : 0;
        SetActivity(kActivityIdle);
        FailOpening(failure, file);
        return;
    }
    ResetProgress();
    TakeImage(image);
    TString255 name;
    file.GetName(name);
    SetName(name);
    fImageReady = 1;
    SetActivity(kActivityIdle);
    RedrawImage();
}

void TPlugInImageDocument::WriteImageFile(KFileSpec& file) {
    WriteToFile(file);
}

void TPlugInImageDocument::WriteToFile(KFileSpec& file) {
    if (!fFormatPlugIn) return Failure(-5);
    fImageReady = 0;
    TFailureFrame frame;
    try {
        BindProgressView(this);
        if (!fImage) Failure(-5);
        if (!IsBatch() && !fFormatPlugIn->HasOptions() && !fFormatPlugIn->IsHostPlugIn()) {
            // FIXME: an interactive document waits here, yielding, while the application is not
            // active and the plug-in holds no options, once the application tells its activity.
            // The options are asked on a per-use copy, which the document takes when they came.
            std::unique_ptr<TPlugInRecord, void (*)(TPlugInRecord*)> copy(fFormatPlugIn->Clone(), &ReleasePlugInCopy);
            if (AskFormatOptions(*copy, *fImage)) ReplaceFormatPlugIn(*copy);
        }
        TString1023 path;
        file.GetPathString(path);
        // The write reports into the progress view; it neither yields nor takes the stop request.
        TPlugInCallbacks callbacks;
        callbacks.progressProc = &ModuleProgress;
        callbacks.maxData = ModuleCallbacks().maxData;
        WriteImageWithFormatPlugIn(fFormatPlugIn, *fImage, path.GetText(), callbacks);
        frame.Remove();
    } catch (const TFailure& failure) {
        fImageReady = 1;
        SetActivity(kActivityIdle);
        if (fImageView && IsMainOSThread()) fImageView->InvalidateAll();
        TString255 name;
        file.GetName(name);
        NameInFailure(name);
        Failure(failure.Number(), failure.Message());
        return;
    }
    fImageReady = 1;
    SetActivity(kActivityIdle);
    if (fImageView && IsMainOSThread()) fImageView->InvalidateAll();
}

// Acquire and export -------------------------------------------------------------------------------

void TPlugInImageDocument::Acquire(TPlugInRecord* plugIn, KFileSpec* file) {
    TPlugInRequest* request = NewPlugInRequest(plugIn, this, file);
    if (TTessikApplication* application = GetTessikApplication()) request->store = application->GetSharedStore();
    SetActivity(kActivityReading);
    if (IsSynchronousReading()) return AcquireProcess(0, request);
    StartNamedProcess(kReadingProcessItem, FileNameOf(file), &AcquireProcess, request);
}

void TPlugInImageDocument::AcquireProcess(int32_t argument, void* data) {
    std::unique_ptr<TPlugInRequest> request(static_cast<TPlugInRequest*>(data));
    TPlugInImageDocument* document = request->document;
    if (!document) return;
    TFailureFrame frame;
    try {
        TPaletteImage* image = nullptr;
        TFailureFrame body;
        try {
            BindProgressView(document);
            image = document->NewImage();
            TString255 name;
            bool dirty = true;
            AcquireImageWithPlugIn(*request->plugIn, *image, request->store, name, dirty, request->callbacks,
                                   &ImageMadeCallback, document);
            document->ResetProgress();
            document->TakeImage(image);
            if (name.GetByteLength() == 0) document->MakeUntitledName(name);
            document->SetName(name);
            document->fImageReady = 1;
            document->SetActivity(kActivityIdle);
            document->RedrawImage();
            body.Remove();
        } catch (const TFailure& failure) {
            if (image && document->fImage != image) delete image;
            document->TakeImage(nullptr);
            document->fImageReady = 0;
            document->SetActivity(kActivityIdle);
            document->fClosePending = 1;
            NameDocumentInFailure(*document);
            Failure(failure.Number(), failure.Message());
        }
        if (argument != 0) EndModuleProcess();
        frame.Remove();
    } catch (const TFailure& failure) {
        document->TakeStopRequest();
        request.reset();
        PostApplicationCommand(new TCloseDocumentCommand(document));
        EndFailedPlugInProcess(argument, failure);
    }
}

void TPlugInImageDocument::Export(TPlugInRecord* plugIn, KFileSpec* file) {
    SetActivity(kActivityWriting);
    TPlugInRequest* request = NewPlugInRequest(plugIn, this, file);
    request->image = fImage;
    if (IsSynchronousWriting()) return ExportProcess(0, request);
    StartNamedProcess(kWritingProcessItem, FileNameOf(file), &ExportProcess, request);
}

void TPlugInImageDocument::ExportProcess(int32_t argument, void* data) {
    std::unique_ptr<TPlugInRequest> request(static_cast<TPlugInRequest*>(data));
    TPlugInImageDocument* document = request->document;
    if (!document) return;
    TFailureFrame frame;
    try {
        TFailureFrame body;
        try {
            BindProgressView(document);
            if (!request->image) Failure(-5);
            TString255 name;
            document->GetName(name);
            bool dirty = true;
            ExportImageWithPlugIn(*request->plugIn, *request->image, name, dirty, request->callbacks);
            document->ResetProgress();
            document->SetActivity(kActivityIdle);
            body.Remove();
        } catch (const TFailure& failure) {
            document->SetActivity(kActivityIdle);
            document->ResetProgress();
            NameDocumentInFailure(*document);
            Failure(failure.Number(), failure.Message());
        }
        if (argument != 0) EndModuleProcess();
        frame.Remove();
    } catch (const TFailure& failure) {
        document->TakeStopRequest();
        request.reset();
        EndFailedPlugInProcess(argument, failure);
    }
}

// Enhance and filter -------------------------------------------------------------------------------

void TPlugInImageDocument::Enhance(TEnhanceParameters& parameters) {
    TFailureFrame frame;
    try {
        BindProgressView(this);
        const Rect16 bounds = fSelection->GetBounds();
        TPaletteImage* image = ConvertImage(fImage, parameters, bounds, fSelection->GetMask());
        ResetProgress();
        TString255 name;
        GetSaveName(name);
        PostCommand(new TImageChangeCommand(parameters.command, this, image, name, GetZoom(), true));
        frame.Remove();
    } catch (const TFailure& failure) {
        ResetProgress();
        SetActivity(kActivityIdle);
        Failure(failure.Number(), failure.Message());
    }
}

void TPlugInImageDocument::RunFilter(TFilterRequest& request) {
    TPaletteImage* result = nullptr;
    TFailureFrame frame;
    try {
        SetActivity(kActivityFiltering);
        BindProgressView(this);
        if (!fImage || !request.plugIn) Failure(-5);
        result = NewImage();
        const Rect16 bounds = fSelection->GetBounds();
        TPlugInCallbacks callbacks;
        callbacks.abortProc = &AbortTest;
        callbacks.progressProc = &ModuleProgress;
        callbacks.maxData = ModuleCallbacks().maxData;
        TTileStore* store = nullptr;
        if (TTessikApplication* application = GetTessikApplication()) store = application->GetSharedStore();
        PlugInHandle parameters = request.parameters;
        const bool ask = parameters == nullptr;
        FilterImageWithPlugIn(*request.plugIn, *fImage, result, fSelection->GetMask(),
                              PlugInRect{bounds.top, bounds.left, bounds.bottom, bounds.right}, store, parameters,
                              callbacks, ask, true);
        request.parameters = parameters;
        ResetProgress();
        TString255 name;
        GetSaveName(name);
        auto* command =
            new TImageChangeCommand(kFilterImageCommand, this, result, name, GetZoom(), request.disposeFlag != 0);
        result = nullptr;
        if (IsSynchronousFiltering())
            command->Process();
        else
            PostCommand(command);
        frame.Remove();
    } catch (const TFailure& failure) {
        delete result;
        ResetProgress();
        SetActivity(kActivityIdle);
        NameDocumentInFailure(*this);
        Failure(failure.Number(), failure.Message());
    }
}

// TShowImageWindowCommand Definition

TShowImageWindowCommand::TShowImageWindowCommand(TTessikView* view, int32_t threadId)
    : KCommand(0, nullptr, false, false, nullptr), fView(view), fThreadId(threadId) {}

void TShowImageWindowCommand::DoIt() {
    fView->SetSize(fView->GetZoomedSize(), true);
    if (KWindow* window = fView->GetWindow()) window->Open();
    ResumeCoThread(fThreadId);
}

// TTessikCommand Definition

TTessikCommand::TTessikCommand(KDocument* document)
    : KCommand(0, nullptr, false, false, nullptr), fDocument(document) {
    ++gLiveCommands;
}

TTessikCommand::~TTessikCommand() {
    // A command dropped before it ran still frees its document, and closes its windows, which
    // would otherwise stay on the screen showing nothing.
    if (fDocument) {
        TFailureFrame frame;
        try {
            const TPointerList& windows = fDocument->GetWindows();
            for (int32_t i = windows.Count(); i >= 1; i = std::min(i - 1, windows.Count()))
                static_cast<KWindow*>(windows.At(i))->Close();
            frame.Remove();
        } catch (const TFailure&) {
            // The document goes all the same.
        }
    }
    delete fDocument;
    --gLiveCommands;
}

void TTessikCommand::DoIt() {
    KDocument* document = fDocument;
    fDocument = nullptr;
    if (!document) return;
    TFailureFrame frame;
    try {
        document->Close();
        frame.Remove();
    } catch (const TFailure&) {
        // a cancelled save question or a failed close: the document goes all the same
    }
    document->Free();
}

int32_t TTessikCommand::CountLive() {
    return gLiveCommands.load();
}

void PostTessikCommand(TTessikCommand* command) {
    PostApplicationCommand(command);
}

