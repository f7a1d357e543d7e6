// image_module/TAAJob.cpp
#include "image_module/TAAJob.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/KViewServer.h"
#include "image_module/ModuleProcesses.h"
#include "image_module/TAAQueueBehavior.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TRuzSettingsDlg.h"
#include "image_module/TTessikApplication.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

/// The size of the blank image when picture 6000 is missing.
constexpr int16_t kBlankWidth = 128, kBlankHeight = 96;
constexpr RGBColor kWhiteColor = {0xFFFF, 0xFFFF, 0xFFFF};
/// The access mode of the output file (read and write).
constexpr int32_t kReadWriteAccess = 3;

// Wraps the module's abort test in the signature and the 1 or 0 result that the plug-in callbacks
// take.
PlugInBoolean JobAbortTest() {
    return ModuleAbortTest() ? 1 : 0;
}

// The options live in a copy of the writer's record, so comparing pointers would not recognise the
// same writer; path and entry number together do.
bool SameWriter(const TPlugInRecord& a, const TPlugInRecord& b) {
    return a.GetPath().Equals(b.GetPath()) && a.GetEntryNumber() == b.GetEntryNumber();
}

/// `size` at `resolution` when the image is `own` dots per inch, truncated; the size itself for
/// a resolution that cannot be scaled from.
int16_t SizeAtResolution(int16_t size, float resolution, float own) {
    if (own <= 0.0f) return size;
    // For example, 640 pixels at 72 dpi become 2666 at 300 dpi. A result too large for int16_t is
    // held at 32767.
    return int16_t(std::clamp(std::trunc(double(size) * double(resolution) / double(own)), 0.0, 32767.0));
}

} // namespace

TSharedPlugInHandle SharePlugInHandle(PlugInHandle handle) {
    // A shared_ptr with its own deleter calls it even for a null pointer, so null returns an empty
    // holder instead.
    if (!handle) return {};
    return TSharedPlugInHandle(handle, &DisposePlugInHandle);
}

void ApplyFormatItem(TOutputSettings& settings, int16_t item, const TPointerList& writable) {
    // With 4 writable formats, items 3 to 6 choose formats 1 to 4 of the list and item 9 sets the
    // picture type. A choice of format leaves the type alone, and a choice of type leaves the
    // format alone.
    const int32_t count = writable.Count();
    if (item == 1) {
        settings.type = kSameOutputType;
    } else if (item >= 3 && item <= count + 2) {
        settings.format = static_cast<TPlugInRecord*>(writable.At(item - 2));
    } else if (item == count + 5) {
        settings.type = kPictOutputType;
    }
    settings.formatItem = item;
    // Options asked of another writer do not travel to this one.
    if (settings.options && (!settings.format || !SameWriter(*settings.options, *settings.format)))
        settings.options.reset();
}

bool GetPictureSize(int16_t id, int16_t& width, int16_t& height) {
    KResourceRef picture = GetResource('PICT', id);
    // A picture starts with its 16-bit size and its frame (top, left, bottom, right).
    if (!picture || picture->GetSize() < 10) return false;
    const uint8_t* data = picture->GetData();
    // Joins two bytes, high byte first, into a signed value, so frame edges with negative
    // coordinates keep their sign.
    auto word = [data](int offset) { return int16_t(uint16_t(data[offset] << 8 | data[offset + 1])); };
    // The frame's top, left, bottom and right lie at offsets 2, 4, 6 and 8: a frame of 0, 0, 96,
    // 128 gives width 128 and height 96.
    width = int16_t(word(8) - word(4));
    height = int16_t(word(6) - word(2));
    // An empty or inverted frame returns false, but by then both outputs have been overwritten.
    return width > 0 && height > 0;
}

TPaletteImage* NewBlankPictureImage() {
    int16_t width = kBlankWidth, height = kBlankHeight;
    // The defaults are set again on failure because GetPictureSize may already have stored an
    // unusable size.
    if (!GetPictureSize(kBlankPictureId, width, height)) width = kBlankWidth, height = kBlankHeight;
    TTileStore* store = nullptr;
    if (TTessikApplication* application = GetTessikApplication()) store = application->GetSharedStore();
    // The unique_ptr frees the image if Allocate throws; release() then hands it to the caller.
    auto image = std::make_unique<TPaletteImage>();
    image->Allocate(store, width, height, kWhiteColor, 32, 4);
    return image.release();
}

// TAAJob Definition

TAAJob::TAAJob(const TString& name, KFileSpec* source, TQueueRunner* runner) : TBatchJob(name, source, runner) {
    // Width, height and document are not set here, because Process fills them in for the file
    // being run.
    fEnhance.depth = 32;
    fEnhance.threshold = 32;
    fEnhance.resolution = 300.0f;
    fEnhance.changeResolution = 0;
    fEnhance.deepenColors = 1;
    fEnhance.rmlp = 0;
    fEnhance.ntsc = 0;
    fEnhance.systemPalette = 0;
    fEnhance.dither = 1;
}

TAAJob::~TAAJob() = default;

void TAAJob::WaitWhileBusy() {
    while (fDocument && fDocument->IsBusy()) CoYield(0);
}

void TAAJob::Run(int32_t) {
    TTessikApplication* application = GetTessikApplication();
    KFileSpec* source = GetSourceSpec();
    // The file is tested before any document exists, so a refusal has nothing to close; it sets
    // the status and raises the failure.
    if (!application || !source || !application->CanOpenFile(kBatchOpenKind, *source) ||
        !application->FindFormatPlugIn(*source)) {
        SetStatus(TString255(kCannotOpenStatus));
        Failure(kCannotOpenFailure, 0);
    }
    FileSpecHolder file(application->NewFileSpec(kBatchOpenKind));
    file->CopyFrom(*source);
    KDocument* made = application->NewDocumentObject(kBatchOpenKind, file.release(), kAnyFileType);
    auto* document = dynamic_cast<TPlugInImageDocument*>(made);
    if (!document) {
        // An object of another class cannot be processed, so it goes to the same kind of posted
        // command that CloseDocument uses, and the job fails with -5.
        if (made) PostTessikCommand(new TTessikCommand(made));
        Failure(-5, 0);
    }
    // From here until CloseDocument, Abort and GetDocument can reach the document.
    fDocument = document;
    TFailureFrame frame;
    try {
        Process(*document);
        frame.Remove();
    } catch (const TFailure& failure) {
        // The document is closed before the failure is raised again, since Failure leaves this
        // method and the call at the end would not be reached.
        CloseDocument();
        Failure(failure.Number(), failure.Message());
    }
    CloseDocument();
}

void TAAJob::CloseDocument() {
    TPlugInImageDocument* document = fDocument;
    // The member is cleared before the command is posted, so Abort cannot reach a document that is
    // about to go, and a second call does nothing.
    fDocument = nullptr;
    if (!document) return;
    // The result is saved or given up: closing asks nothing.
    document->SetChangeCount(0);
    PostTessikCommand(new TTessikCommand(document));
}

void TAAJob::Process(TPlugInImageDocument& document) {
    KFileSpec& source = *GetSourceSpec();
    TString1023 sourcePath;
    source.GetPathString(sourcePath);
    document.MakeWindows();

    // Reading runs here, in the queue's process, so that a failure reaches the queue (and the
    // job's status) instead of closing the document behind the job's back.
    SetStatus(TString255("Reading"));
    document.SetActivity(TImageDocument::kActivityReading);
    TFailureFrame readFrame;
    try {
        document.ReadImageFile(source);
        readFrame.Remove();
    } catch (const TFailure& failure) {
        // The activity is reset before the failure goes on to Run, so the document is not left
        // marked as reading.
        document.SetActivity(TImageDocument::kActivityIdle);
        Failure(failure.Number(), failure.Message());
    }
    document.SetActivity(TImageDocument::kActivityIdle);
    WaitWhileBusy();
    // Reading may end without a failure and still leave no image; the steps below need one.
    if (!document.GetImage()) Failure(-5, 0);

    switch (fMode) {
    case kEasyEnhanceMode: {
        SetStatus(TString255("Easy Enhancing"));
        // The easy way works its parameters out from the document just read and does not use
        // fEnhance.
        TEnhanceParameters parameters;
        ComputeEasyEnhance(document.GetWidth(), document.GetHeight(), document.GetDepth(), document.GetResolution(),
                           parameters);
        parameters.document = &document;
        document.SetActivity(TImageDocument::kActivityEnhancing);
        document.Enhance(parameters);
        break;
    }
    case kEnhanceMode: {
        SetStatus(TString255("Enhancing"));
        // Works on a copy, so that neither the document pointer nor this file's size remains in
        // the job's settings after the run.
        TEnhanceParameters parameters = fEnhance;
        parameters.document = &document;
        // The target size is worked out for each file from its own resolution, so one set of
        // settings serves images of different sizes.
        if (parameters.changeResolution) {
            const float own = document.GetResolution();
            parameters.width = SizeAtResolution(document.GetWidth(), parameters.resolution, own);
            parameters.height = SizeAtResolution(document.GetHeight(), parameters.resolution, own);
        } else {
            parameters.width = document.GetWidth();
            parameters.height = document.GetHeight();
        }
        document.SetActivity(TImageDocument::kActivityEnhancing);
        document.Enhance(parameters);
        break;
    }
    case kFilterMode: {
        SetStatus(TString255("Applying a filter"));
        // The filter works on its own copy of the shared parameters and gives back its own.
        PlugInHandle parameters = fFilter.parameters.get();
        DuplicatePlugInHandle(parameters);
        TFilterRequest request{&document, 1, fFilter.filter, parameters};
        document.SetActivity(TImageDocument::kActivityFiltering);
        TFailureFrame filterFrame;
        try {
            document.RunFilter(request);
            filterFrame.Remove();
        } catch (const TFailure& failure) {
            // The handle is freed through the request, on failure and on success alike, because
            // the request holds the current one after the run. The handle shared with other jobs
            // is not touched.
            DisposePlugInHandle(request.parameters);
            Failure(failure.Number(), failure.Message());
        }
        DisposePlugInHandle(request.parameters);
        break;
    }
    default:
        break;
    }
    // Saving must not start while the document is still busy with the change.
    WaitWhileBusy();

    // The result goes to the source's folder under the document's name; the new file replaces
    // an old one only once it is written whole.
    SetStatus(TString255("Saving"));
    document.SetActivity(TImageDocument::kActivityWriting);
    TString255 name;
    document.GetName(name);
    std::string path = sourcePath.GetText();
    // Keeps the source's path up to and including its last slash: "/scans/a.tif" gives "/scans/"
    // plus the document's name. Without a slash rfind gives npos, npos + 1 wraps to 0, and the
    // name stands alone.
    path = path.substr(0, path.rfind('/') + 1) + name.GetText();
    FileSpecHolder output(NewFileSpec());
    if (!output) Failure(-5, 0);
    output->SetPath(path.c_str(), false);
    output->SetAccessMode(kReadWriteAccess);
    output->SetCreator(source.GetCreator());
    if (fOutput.type != kSameOutputType) output->SetDocumentType(fOutput.type);
    OSType type = 0;
    output->GetDocumentType(type);
    // The copy with chosen options goes before the application's own record, because the options
    // are held in that copy. Without either, the writer is null.
    TPlugInRecord* writer = fOutput.options ? fOutput.options.get() : fOutput.format;
    document.SetSaveFormat(type, 0, writer, false, true);
    document.WriteToFile(*output);
    document.SetActivity(TImageDocument::kActivityIdle);
}

void TAAJob::Abort() {
    // This is just a request: the run ends when the document acts on it, and Run does the closing.
    if (fDocument) fDocument->RequestStop();
}

void TAAJob::CopySettingsFrom(TBatchJob& job) {
    auto* other = dynamic_cast<TAAJob*>(&job);
    // A job of another class has no such settings, and copying from itself would change nothing.
    if (!other || other == this) return;
    fMode = other->fMode;
    fEnhance = other->fEnhance;
    // The shared handle is safe to hold in several jobs because CollectFilterParameters puts a new
    // handle in its own job's holder and does not write into the old one.
    fFilter = other->fFilter;
    fOutput = other->fOutput;
}

void TAAJob::CollectFilterParameters() {
    if (!fFilter.filter) return;
    std::unique_ptr<TPaletteImage> source, destination;
    PlugInHandle parameters = fFilter.parameters.get();
    // The plug-in gets a duplicate to change, so a cancel loses nothing and other jobs sharing the
    // handle keep their values.
    DuplicatePlugInHandle(parameters);
    TFailureFrame frame;
    try {
        source.reset(NewBlankPictureImage());
        TPaletteImage* made = nullptr;
        TPlugInCallbacks callbacks;
        callbacks.abortProc = &JobAbortTest;
        callbacks.progressProc = &ModuleProgress;
        TTileStore* store = nullptr;
        if (TTessikApplication* application = GetTessikApplication()) {
            store = application->GetSharedStore();
            // maxData is 32 bits wide, so more than 2147483647 bytes of available memory are
            // reported as that number.
            callbacks.maxData = int32_t(std::min<uint64_t>(application->GetAvailableTileMemory(), 0x7FFFFFFF));
        }
        // The rectangle runs top, left, bottom, right, so height comes before width: the default
        // blank image gives 0, 0, 96, 128.
        const PlugInRect whole{0, 0, int16_t(source->GetHeight()), int16_t(source->GetWidth())};
        TFailureFrame runFrame;
        try {
            FilterImageWithPlugIn(*fFilter.filter, *source, made, nullptr, whole, store, parameters, callbacks, true,
                                  true);
            runFrame.Remove();
        } catch (const TFailure& failure) {
            // A failed run may already have made a result image, which no holder owns yet, so it
            // is deleted before the failure goes to the outer handler.
            delete made;
            Failure(failure.Number(), failure.Message());
        }
        // The filtered image is not used; it is held so that it is freed on return. The parameters
        // are what the run is for.
        destination.reset(made);
        fFilter.parameters = SharePlugInHandle(parameters);
        // The job's holder owns the handle now; clearing the local pointer keeps the handler below
        // from disposing of it too.
        parameters = nullptr;
        frame.Remove();
    } catch (const TFailure&) {
        // Asking never fails the settings: a cancel keeps the parameters as they were.
        DisposePlugInHandle(parameters);
    }
}

void TAAJob::EditSettings() {
    // The settings classes are registered before MakeWindow, whose result must be a
    // TRuzSettingsDlg. A window of another class is closed before the failure is raised.
    RegisterRuzSettingsClasses();
    KWindow* window = GetViewServer().MakeWindow(kRuzSettingsView, nullptr);
    auto* dialog = dynamic_cast<TRuzSettingsDlg*>(window);
    if (!dialog) {
        if (window) window->Close();
        Failure(-5, 0);
    }
    TPointerList noFormats;
    TAAQueueBehavior* behavior = GetAAQueueBehavior();
    // The list of writable formats is built on first need. Without a queue behaviour the local
    // empty list takes its place, and it outlives the dialog's use of it.
    if (behavior && behavior->GetWritableFormats().Count() == 0) behavior->UpdateWritableFormats();
    const TPointerList& writable = behavior ? behavior->GetWritableFormats() : noFormats;
    // A failure of the modal loop closes the window itself; any other closes it here.
    bool closedByLoop = false;
    TFailureFrame frame;
    try {
        dialog->SetOutputSettings(&fOutput, writable);
        if (TFilterListView* list = dialog->GetFilterList()) list->SelectRecord(fFilter.filter);
        dialog->SetEnhanceParameters(fEnhance);
        dialog->ShowMode(fMode);
        // The flag is true just while the modal loop runs, so the handler can tell a failure of
        // the loop from one before or after it and does not close the window twice.
        closedByLoop = true;
        const OSType item = dialog->PoseModally();
        closedByLoop = false;
        if (item == kOKItem) {
            fMode = dialog->GetMode();
            // The item is read against the same `writable` list the dialog was given, since its
            // number is a position in that list.
            ApplyFormatItem(fOutput, dialog->GetFormatItem(), writable);
            dialog->GetEnhanceParameters(fEnhance);
            TFilterListView* list = dialog->GetFilterList();
            fFilter.filter = list ? list->GetSelectedRecord() : nullptr;
            // The mode and the filter must be stored first, because CollectFilterParameters runs
            // fFilter.filter. Its failures stay inside it, so a cancel there keeps the other
            // settings just taken.
            if (fMode == kFilterMode) CollectFilterParameters();
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        if (!closedByLoop) dialog->Close();
        Failure(failure.Number(), failure.Message());
    }
    // OK and cancel both end here, with the window still open after the loop returned normally.
    dialog->Close();
}
