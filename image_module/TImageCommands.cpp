// image_module/TImageCommands.cpp
#include "image_module/TImageCommands.h"

#include "controls/KButton.h"
#include "controls/TFixedNumberText.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/TAADialog.h"
#include "image_module/TImageDocument.h"
#include "image_module/TPlugDialog.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikApplication.h"
#include "imaging/EnhanceTarget.h"
#include "imaging/PlugInSuites.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

/// `size` at `resolution` when the image is `own` dots per inch, truncated; the size itself for
/// a resolution that cannot be scaled from.
int16_t ScaledSize(int16_t size, float resolution, float own) {
    // This also keeps a zero resolution out of the division. Otherwise 601 pixels at 300 dots per
    // inch, scaled to 72, give 144.24 and so 144.
    if (own <= 0.0f) return size;
    return int16_t(std::trunc(double(size) * double(resolution) / double(own)));
}

} // namespace

// TAcquireChooserCommand Definition

TAcquireChooserCommand::TAcquireChooserCommand()
    : KCommand(kAcquireChooserCommand, GetApplication(), false, false, nullptr) {}

void TAcquireChooserCommand::DoIt() {
    TTessikApplication* application = GetTessikApplication();
    if (!application) return;
    TPlugInRecord* plugIn = ChoosePlugIn(kAcquireChooserTitle, application->GetAcquirePlugIns());
    // Leaving here, before a document is made, means that a chooser ended without a choice creates
    // no empty document.
    if (!plugIn) return;
    if (!fDocument) fDocument = application->NewAcquireDocument();
    fDocument->Acquire(plugIn, nullptr);
}

// TExportChooserCommand Definition

TExportChooserCommand::TExportChooserCommand(TPlugInImageDocument* document)
    : KCommand(kExportChooserCommand, document, false, false, nullptr), fDocument(document) {}

void TExportChooserCommand::DoIt() {
    TTessikApplication* application = GetTessikApplication();
    if (!application || !fDocument) return;
    // Without a chosen plug-in nothing is exported and the document is left as it was.
    if (TPlugInRecord* plugIn = ChoosePlugIn(kExportChooserTitle, application->GetExportPlugIns()))
        fDocument->Export(plugIn, nullptr);
}

// TFilterCommand Definition

TFilterCommand::TFilterCommand(int32_t number, TImageDocument* document)
    : KCommand(number, document, false, false, nullptr), fDocument(document) {}

// Runs a filter in two stages: first it settles the plug-in and its parameters, from the last run
// or from the chooser, then it marks the document and starts the run. A plug-in picked in the
// chooser starts with null parameters.
void TFilterCommand::DoIt() {
    TTessikApplication* application = GetTessikApplication();
    if (!application || !fDocument) return;
    TPlugInRecord* plugIn = nullptr;
    PlugInHandle parameters = nullptr;
    if (GetCommandNumber() == kFilterAgainCommand) {
        // The plug-in gets a copy: the application's parameters stay its own until the run
        // hands the copy back as the new last parameters.
        plugIn = application->GetLastFilter();
        parameters = application->GetLastFilterParameters();
        DuplicatePlugInHandle(parameters);
    } else {
        plugIn = ChoosePlugIn(kFilterChooserTitle, application->GetFilterPlugIns());
    }
    // Reached when the chooser gives nothing or there is no last filter to repeat. No request will
    // carry the parameters in that case, so the copy made above is disposed of here.
    if (!plugIn) {
        DisposePlugInHandle(parameters);
        return;
    }
    // The activity is set after the last early return, so a cancelled command does not leave the
    // document marked as filtering. The windows are updated before the run starts.
    fDocument->SetActivity(TImageDocument::kActivityFiltering);
    application->UpdateAllWindows(true);
    // The request takes the parameters along and is handed to the document; nothing here frees
    // either of them afterwards.
    fDocument->StartFilter(new TFilterRequest{fDocument, fDisposeFlag, plugIn, parameters});
}

// TConversionCommand Definition

TConversionCommand::TConversionCommand(int32_t number, TImageDocument* document)
    : KCommand(number, document, false, false, nullptr), fDocument(document) {}

// Each command number fills the same record in its own way: from the dialog, from computed
// defaults, or from the last conversion. All three then share the steps after the switch. A return
// inside the switch frees the record and leaves the document's activity and the application's last
// parameters unchanged.
void TConversionCommand::DoIt() {
    TTessikApplication* application = GetTessikApplication();
    if (!fDocument) return;
    TImageDocument& document = *fDocument;
    auto record = std::make_unique<TEnhanceParameters>();
    switch (GetCommandNumber()) {
    case kConvertImageCommand: {
        KWindow* window = GetViewServer().MakeWindow(kEnhanceDialogView, &document);
        auto* dialog = dynamic_cast<TAADialog*>(window);
        // The cast fails both for no window and for a window of another class. The latter must be
        // closed before the failure is raised, as control does not come back here.
        if (!dialog) {
            if (window) window->Close();
            Failure(-5, 0);
        }
        // A failure of the modal loop closes the window itself.
        const OSType item = dialog->PoseModally();
        if (item == kOKItem) {
            auto* shown = dynamic_cast<TFixedNumberText*>(dialog->FindSubView('PRDP'));
            const float resolution = shown ? shown->GetValue() : dialog->GetProcessedResolution();
            // A resolution in the field that differs from the dialog's own wins, and the size is
            // then worked out from the document: 1200 pixels at 300 with 150 entered give 600.
            // When they agree, the dialog's size is taken as it stands, without scaling again.
            if (resolution != dialog->GetProcessedResolution()) {
                const float own = document.GetResolution();
                record->resolution = resolution;
                record->width = ScaledSize(document.GetWidth(), resolution, own);
                record->height = ScaledSize(document.GetHeight(), resolution, own);
            } else {
                record->resolution = dialog->GetProcessedResolution();
                record->width = dialog->GetProcessedWidth();
                record->height = dialog->GetProcessedHeight();
            }
            record->depth = dialog->GetProcessedDepth();
            record->changeResolution = dialog->GetChangeResolution() ? 1 : 0;
            record->deepenColors = dialog->GetDeepenColors() ? 1 : 0;
            // Entries outside the range are pulled to its ends, so 300 becomes 255 and -5 becomes
            // 0. Without the field the record keeps its initial threshold.
            if (auto* threshold = dynamic_cast<KEditNumber*>(dialog->FindSubView('TRSH')))
                record->threshold = int16_t(std::clamp<int32_t>(threshold->GetNumber(), 0, 255));
            auto checked = [dialog](OSType id) -> uint8_t {
                auto* box = dynamic_cast<KCheckBox*>(dialog->FindSubView(id));
                // A check box that is absent from the dialog counts as off.
                return box && box->IsChecked() ? 1 : 0;
            };
            record->rmlp = checked('RMLP');
            record->ntsc = checked('NTSC');
            record->systemPalette = checked('SYPL');
            record->dither = checked('DITH');
        }
        // Closed after the last read from its subviews, and for every answer, so a cancelled
        // dialog goes away too before the return below.
        dialog->Close();
        if (item != kOKItem) return;
        break;
    }
    case kConvertAgainCommand: {
        // A selection mask makes the computation use depth 32 whatever the document's own depth
        // is.
        const int16_t depth = document.HasSelectionMask() ? 32 : document.GetDepth();
        ComputeEasyEnhance(document.GetWidth(), document.GetHeight(), depth, document.GetResolution(), *record);
        break;
    }
    case kConvertPreviousCommand: {
        if (!application || !application->HasLastConversion()) return;
        *record = application->GetLastEnhanceParameters();
        // The copied size belongs to the image converted last time, so it is worked out again from
        // this document at the remembered resolution. The other settings are kept as they were.
        const float own = document.GetResolution();
        record->width = ScaledSize(document.GetWidth(), record->resolution, own);
        record->height = ScaledSize(document.GetHeight(), record->resolution, own);
        break;
    }
    default:
        return;
    }
    // Set after the switch because repeating the last conversion overwrites the whole record,
    // including the document and command of that earlier run.
    record->document = &document;
    record->command = GetCommandNumber();
    document.SetActivity(TImageDocument::kActivityEnhancing);
    // The application gets its copy while the record is still held here; the next call gives the
    // record away.
    if (application) application->SetLastEnhanceParameters(*record);
    document.StartEnhance(record.release());
}
