// image_module/TRuzSettingsDlg.cpp
#include "image_module/TRuzSettingsDlg.h"

#include "controls/KButton.h"
#include "controls/KPopupView.h"
#include "controls/TFixedNumberText.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TPointerList.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "image_module/TAAJob.h"
#include "image_module/TTessikApplication.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Carries settings between a dialog's controls and the caller's structures, and keeps the dialog's
// panels and dimming in step with them. The controls hold the state: getters look views up by id
// on each call, and a missing view is skipped or replaced by a default. `DoEvent` is the hub: it
// turns button, check box and popup messages into `ShowMode`, `UpdateEnabling` or
// `AskFormatOptions`. `SetOutputSettings` must come before the format options can be asked,
// because it supplies the two pointers that question works from.
constexpr uint16_t kRowUpKey = 30, kRowDownKey = 31;
/// The message of a radio button.
constexpr int32_t kRadioClick = 12;
/// The mode buttons, their panels and the field each gives the target to (none for easy).
constexpr OSType kModeButtons[] = {'EASB', 'ENHB', 'FILB'};
// The three arrays run in parallel, and their index is the mode number given to `ShowMode`, so
// entries must be added or moved in all of them together.
constexpr OSType kModePanels[] = {'EASV', 'ENHV', 'FILV'};
constexpr OSType kModeTargets[] = {0, 'TRSH', 'PLUG'};
/// The first item of the depth popup that is deeper than 8 bits.
constexpr int16_t kFirstDeepItem = 5;

} // namespace

// A null source, or one that is no event handler, fails the cast and leaves the id 0, which
// matches none of the ids tested in `DoEvent`.
OSType ViewIdOf(KObject* source) {
    OSType id = 0;
    if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(id);
    return id;
}

void EnableView(KView* view, bool enabled) {
    if (!view) return;
    view->SetEnabled(enabled, false);
    view->SetDimmed(!enabled, true, true);
}

// TFilterListView Definition

void TFilterListView::DoPostCreate(KContentHandler* document) {
    TPlugListView::DoPostCreate(document);
    // The filters are set after the inherited set-up has run. Without an application object the
    // list is left as that set-up made it.
    if (TTessikApplication* application = GetTessikApplication()) SetRecords(&application->GetFilterPlugIns());
}

bool TFilterListView::DoKeyEvent(KEvent& event) {
    if (event.fCharacter != kRowUpKey && event.fCharacter != kRowDownKey) return TPlugListView::DoKeyEvent(event);
    // An empty list swallows the key. It must leave here, since the clamp below would get an upper
    // limit of 0 under its lower limit of 1, which `std::clamp` does not allow.
    if (GetRowCount() < 1) return true;
    // The step is computed in 32 bits and clamped before narrowing. With 5 rows, moving down from
    // row 5 gives 6, which becomes 5 again; moving up from row 1 gives 0, which becomes 1.
    const int32_t row = GetFirstSelectedRow() + (event.fCharacter == kRowUpKey ? -1 : 1);
    SelectRow(int16_t(std::clamp<int32_t>(row, 1, GetRowCount())), false, true, true);
    return true;
}

// Records are matched by address, so a clone of a listed record is not found. Record i belongs to
// row i, both counted from 1, and the loop stops at the shorter of the two counts.
void TFilterListView::SelectRecord(const TPlugInRecord* record) {
    const TPointerList* records = GetRecords();
    if (!records || !record) return;
    for (int32_t i = 1; i <= records->Count() && i <= GetRowCount(); ++i)
        if (records->At(i) == record) return SelectRow(int16_t(i), false, true, true);
}

// TRuzSettingsDlg Definition

void TRuzSettingsDlg::DoPostCreate(KContentHandler* document) {
    KWindow::DoPostCreate(document);
    EnableView(FindSubView('PRDP'), false);
    // Item 6 is at or past `kFirstDeepItem` (5), so the `UpdateEnabling` call below starts with
    // the palette controls disabled. The item has to be set before that call, which reads it.
    if (auto* depth = dynamic_cast<KPopupView*>(FindSubView('PRDE'))) depth->SetCurrentItem(6, false);
    ShowMode(kEasyEnhanceMode);
    UpdateEnabling();
}

KCheckBox* TRuzSettingsDlg::CheckBox(OSType id) {
    return dynamic_cast<KCheckBox*>(FindSubView(id));
}

void TRuzSettingsDlg::ShowMode(int32_t mode) {
    // A mode outside the range is brought to the nearest valid one, for example 7 to 2, so exactly
    // one index matches in the loop and one panel stays shown.
    mode = std::clamp<int32_t>(mode, kEasyEnhanceMode, kFilterMode);
    for (int32_t i = 0; i < 3; ++i) {
        if (auto* button = dynamic_cast<KRadio*>(FindSubView(kModeButtons[i]))) button->SetOn(i == mode, true);
        if (KView* panel = FindSubView(kModePanels[i])) panel->SetShown(i == mode, true);
    }
}

// The mode is not stored anywhere but read back from the buttons. A missing button counts as off,
// so the easy mode is the answer when neither of the others is on.
int32_t TRuzSettingsDlg::GetMode() {
    auto on = [this](OSType id) {
        auto* button = dynamic_cast<KRadio*>(FindSubView(id));
        return button && button->IsOn();
    };
    if (on('ENHB')) return kEnhanceMode;
    if (on('FILB')) return kFilterMode;
    return kEasyEnhanceMode;
}

void TRuzSettingsDlg::SetEnhanceParameters(const TEnhanceParameters& parameters) {
    // 'ADPL' and 'SYPL' show one flag from its two sides, so exactly one of them is checked after
    // this.
    const struct {
        OSType id;
        bool on;
    } boxes[] = {{'IDPI', parameters.changeResolution != 0}, {'ADDC', parameters.deepenColors != 0},
                 {'RMLP', parameters.rmlp != 0},             {'DITH', parameters.dither != 0},
                 {'NTSC', parameters.ntsc != 0},             {'SYPL', parameters.systemPalette != 0},
                 {'ADPL', parameters.systemPalette == 0}};
    for (const auto& box : boxes)
        if (KCheckBox* check = CheckBox(box.id)) check->SetChecked(box.on, true);
    if (auto* threshold = dynamic_cast<KEditNumber*>(FindSubView('TRSH')))
        threshold->SetNumber(parameters.threshold, true);
    if (auto* resolution = dynamic_cast<TFixedNumberText*>(FindSubView('PRDP')))
        resolution->SetValue(parameters.resolution, true);
    if (auto* depth = dynamic_cast<KPopupView*>(FindSubView('PRDE')))
        depth->SetCurrentItem(DepthItemOfDepth(parameters.depth), true);
    // Runs last because it reads the check boxes and the depth item that were just set.
    UpdateEnabling();
}

// A missing check box writes 0 into its flag, while a missing threshold, resolution or depth
// control leaves the caller's value alone. 'ADPL' is not read, as 'SYPL' alone decides
// `systemPalette`.
void TRuzSettingsDlg::GetEnhanceParameters(TEnhanceParameters& parameters) {
    auto checked = [this](OSType id) -> uint8_t {
        KCheckBox* box = CheckBox(id);
        return box && box->IsChecked() ? 1 : 0;
    };
    parameters.changeResolution = checked('IDPI');
    parameters.deepenColors = checked('ADDC');
    parameters.rmlp = checked('RMLP');
    parameters.dither = checked('DITH');
    parameters.ntsc = checked('NTSC');
    parameters.systemPalette = checked('SYPL');
    // The clamp comes before the narrowing to 16 bits: 300 is stored as 255 and -5 as 0.
    if (auto* threshold = dynamic_cast<KEditNumber*>(FindSubView('TRSH')))
        parameters.threshold = int16_t(std::clamp<int32_t>(threshold->GetNumber(), 0, 255));
    // The fraction is dropped, not rounded: 72.9 becomes 72.
    if (auto* resolution = dynamic_cast<TFixedNumberText*>(FindSubView('PRDP')))
        parameters.resolution = std::trunc(resolution->GetValue());
    if (auto* depth = dynamic_cast<KPopupView*>(FindSubView('PRDE')))
        parameters.depth = DepthOfDepthItem(int16_t(depth->GetCurrentItem()));
}

// Works from the current state of the controls alone, so it can be called at any time and in
// repetition. With only 'ADDC' checked, 'PRDP' is disabled while 'RMLP', 'TRST' and 'TRSH' are
// enabled.
void TRuzSettingsDlg::UpdateEnabling() {
    KCheckBox* idpi = CheckBox('IDPI');
    KCheckBox* addc = CheckBox('ADDC');
    const bool resample = idpi && idpi->IsChecked();
    const bool deepen = addc && addc->IsChecked();
    EnableView(FindSubView('PRDP'), resample);
    for (OSType id : {'RMLP', 'TRST', 'TRSH'}) EnableView(FindSubView(id), resample || deepen);
    auto* depth = dynamic_cast<KPopupView*>(FindSubView('PRDE'));
    // Items 1 to 4 count as palette depths. A missing popup counts as deep and disables the three
    // palette controls.
    const bool palette = depth && depth->GetCurrentItem() < kFirstDeepItem;
    for (OSType id : {'ADPL', 'SYPL', 'DITH'}) EnableView(FindSubView(id), palette);
}

void TRuzSettingsDlg::SetOutputSettings(TOutputSettings* settings, const TPointerList& writable) {
    // Both pointers are kept for `AskFormatOptions`, so the settings and the list must outlive the
    // dialog's use of them. They are stored even when the popup is missing.
    fOutput = settings;
    fWritable = &writable;
    auto* popup = dynamic_cast<KPopupView*>(FindSubView('FORM'));
    if (!popup) return;
    TString255 same;
    GetIndexedString(same, kRuzSettingsStrings, kSameFormatItem);
    popup->RemoveAllItems(false);
    popup->AppendItem(same, false);
    popup->AppendItem(TString63("-"), false);
    // The two items added above shift the formats: record i becomes popup item i + 2.
    // `AskFormatOptions` undoes this shift, so the two must change together.
    for (int32_t i = 1; i <= writable.Count(); ++i) {
        TString255 name;
        name.Assign(static_cast<TPlugInRecord*>(writable.At(i))->GetFormatName());
        popup->AppendItem(name, false);
    }
    // Without settings the popup falls back to item 1, the same-format entry.
    popup->SetCurrentItem(settings ? settings->formatItem : 1, true);
}

int16_t TRuzSettingsDlg::GetFormatItem() {
    auto* popup = dynamic_cast<KPopupView*>(FindSubView('FORM'));
    return popup ? int16_t(popup->GetCurrentItem()) : int16_t(1);
}

TFilterListView* TRuzSettingsDlg::GetFilterList() {
    return dynamic_cast<TFilterListView*>(FindSubView(kPlugInListId));
}

void TRuzSettingsDlg::AskFormatOptions() {
    if (!fOutput || !fWritable) return;
    // Item 3 gives index 1, the first writable format. Items 1 and 2 give -1 and 0, so the
    // same-format entry and the separator ask nothing.
    const int32_t index = GetFormatItem() - 2;
    if (index < 1 || index > fWritable->Count()) return;
    auto* format = static_cast<TPlugInRecord*>(fWritable->At(index));
    // The options are asked on a copy of the writer, which the output settings keep when the
    // plug-in gave some; the pipeline saves with that copy and never asks again.
    std::unique_ptr<TPaletteImage> image;
    // The shared pointer releases the copy through `ReleasePlugInCopy` when its last holder goes:
    // at the end of this method if the question gave nothing, otherwise when the output settings
    // let go of it.
    std::shared_ptr<TPlugInRecord> copy(format->Clone(), &ReleasePlugInCopy);
    TFailureFrame frame;
    try {
        image.reset(NewBlankPictureImage());
        if (::AskFormatOptions(*copy, *image)) fOutput->options = copy;
        frame.Remove();
    } catch (const TFailure&) {
        // a cancelled or failed question keeps the options as they were
    }
}

void TRuzSettingsDlg::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Returns before the inherited handling, so a double click in the list goes no further than
    // closing the dialog.
    if (eventNumber == TPlugListView::kDoubleClickEvent) return DismissDialog(kOKItem, false);
    KWindow::DoEvent(eventNumber, source, data);
    const OSType id = ViewIdOf(source);
    if (eventNumber == kRadioClick || eventNumber == kPushButtonMessage) {
        for (int32_t i = 0; i < 3; ++i) {
            if (id != kModeButtons[i]) continue;
            // The panel is shown before one of its fields becomes the target, so the target is not
            // in a hidden panel.
            ShowMode(i);
            if (kModeTargets[i] != 0)
                if (KView* first = FindSubView(kModeTargets[i])) SetTarget(first);
        }
        if (id == 'OPTI') AskFormatOptions();
    }
    // Only these three controls feed the conditions in `UpdateEnabling`; a new dependency there
    // needs its control added here too.
    if ((eventNumber == kCheckBoxMessage && (id == 'IDPI' || id == 'ADDC')) ||
        (eventNumber == kPopupMessage && id == 'PRDE'))
        UpdateEnabling();
}

void RegisterRuzSettingsClasses() {
    // The base dialog classes are registered first. The static objects below are constructed on
    // the first call only, so further calls register nothing twice.
    RegisterPlugDialogClasses();
    static TRegisteredClass<TRuzSettingsDlg> dialogClass("TRuzSettingsDlg");
    static TRegisteredClass<TFilterListView> listClass("TFilterListView");
}
