// render_windows/RenderSettingsPanes.cpp - the pane protocol and the panes of the render settings
// dialog but the output format pane.
#include "render_windows/RenderSettingsPanes.h"

#include "controls/KButton.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/SmallControls.h"
#include "extension_views/TComponentChooserView.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"
#include "rendering/TRendererComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace {

// The string is the name by which a view resource asks for the class, so it has to match the
// resources exactly; the same holds for the four below.
TRegisteredClass<TPaperView> gPaperViewClass("TPaperView");
TRegisteredClass<TOptionsView> gOptionsViewClass("TOptionsView");
TRegisteredClass<TOutputFileView> gOutputFileViewClass("TOutputFileView");
TRegisteredClass<TCameraView> gCameraViewClass("TCameraView");
TRegisteredClass<TColorView> gColorViewClass("TColorView");

/// The save dialog's command.
constexpr int32_t kSaveFileCommand = 32;

/// The number field's change events.
constexpr int32_t kNumberStepEvent = kStepFinishedEvent;
constexpr int32_t kNumberCommitEvent = kTextCommittedEvent;

void ShowNumber(KStaticText& text, int32_t value) {
    TString31 digits;
    digits.SetInteger(value);
    text.SetText(digits, true);
}

// Halves round away from zero, so 594.5 becomes 595 and -2.5 becomes -3. The clamp matters where
// long has 64 bits: it brings the value into range before the narrowing cast.
int32_t RoundToField(double value) {
    return int32_t(std::clamp(std::lround(value), long(INT32_MIN), long(INT32_MAX)));
}

} // namespace

// Each pane's answer is dropped, so a pane that could not store a value (an empty output file
// name, say) does not keep the later panes from storing theirs.
void SavePaneTable(const TRenderSettingsPaneTable& table, TRenderSettings& settings) {
    for (TRenderSettingsPane* pane : table)
        if (pane) pane->SaveToSettings(settings);
}

// The pane base ---------------------------------------------------------------------------------

int16_t TRenderSettingsPane::GetPaneIndex() {
    // Failure raises, so the return only satisfies the signature. A new pane that forgets to
    // override one of these three operations fails at its first use instead of quietly doing
    // nothing.
    Failure(-3, 0);
    return 0;
}

void TRenderSettingsPane::LoadFromSettings(TRenderSettings&) {
    Failure(-3, 0);
}

bool TRenderSettingsPane::SaveToSettings(TRenderSettings&) {
    Failure(-3, 0);
    return false;
}

// The index comes through the virtual call, so a pane gets its title just by answering its slot:
// the camera pane, slot 4, reads item 16.
void TRenderSettingsPane::GetPaneTitle(TString& title) {
    GetIndexedString(title, kRenderSettingsTextsList, int16_t(GetPaneIndex() + kFirstPaneTitleItem));
}

// Times and sizes ---------------------------------------------------------------------------------

void SplitRenderTime(int32_t sixtieths, int32_t& hours, int32_t& minutes) {
    // Every division truncates; the seconds are worked out separately and only decide the
    // rounding. 5400 sixtieths are 0 hours, 1 minute and 30 seconds, which shows as 0:02.
    hours = sixtieths / kSixtiethsPerHour;
    minutes = (sixtieths / kSixtiethsPerMinute) % 60;
    const int32_t seconds = (sixtieths / 60) % 60;
    // The second condition keeps a short render from showing as no time: 600 sixtieths (10
    // seconds) give 0:01, while 70 seconds also give 0:01 by plain rounding down. Less than one
    // full second still shows 0:00.
    if (seconds >= 30 || (hours == 0 && minutes == 0 && seconds != 0)) ++minutes;
    // Rounding up can reach 60: 214200 sixtieths are 59 minutes 30 seconds, which become 60
    // minutes and then 1:00.
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
}

// The pixel count grows with the square of the resolution, so a time ratio turns into a resolution
// ratio through its square root. At 72 dpi with 36000 wanted and 9000 estimated, q is 4, the
// factor 2 and the result 144. Times less than a factor of two apart give q = 1 and leave the
// resolution alone.
double FitResolution(double resolution, int32_t wanted, int32_t estimate) {
    // Zero means no wanted time or nothing measured; leaving here also keeps the division below
    // from dividing by zero.
    if (wanted == 0 || estimate == 0) return resolution;
    const int16_t q = int16_t(std::max(wanted, estimate) / std::min(wanted, estimate));
    const double factor = std::sqrt(double(q));
    return estimate < wanted ? resolution * factor : resolution / factor;
}

// The limit is applied while the value is still a double, so a large page cannot overflow the
// 16-bit result. 595 points at 300 dpi are 2479.17, giving 2479.
int16_t PointsToPixels(double points, double resolution) {
    return int16_t(std::min(points * resolution / 72.0, double(kMaxRenderPixels)));
}

// The image size pane -----------------------------------------------------------------------------

void TPaperView::DoPostCreate(KContentHandler* document) {
    TRenderSettingsPane::DoPostCreate(document);
    fHeight = FindRequiredSubView<KEditNumber>(*this, 'HEIG');
    fWidth = FindRequiredSubView<KEditNumber>(*this, 'WIDT');
    fResolution = FindRequiredSubView<KEditNumber>(*this, 'DPI ');
    fKeepProportions = FindRequiredSubView<KCheckBox>(*this, 'KPRO');
    fLock = FindRequiredSubView<KView>(*this, 'LOCK');
    fPixelWidth = FindRequiredSubView<KStaticText>(*this, 'SIZH');
    fPixelHeight = FindRequiredSubView<KStaticText>(*this, 'SIZV');
    fKilobytes = FindRequiredSubView<KStaticText>(*this, 'SIZE');
    fHours = FindRequiredSubView<KEditNumber>(*this, 'HOUR');
    fMinutes = FindRequiredSubView<KEditNumber>(*this, 'MINU');
    // Looked up only to insist that the button exists; DoEvent recognises it by its identifier, so
    // no pointer is kept.
    FindRequiredSubView<KButton>(*this, 'ESTI');
    fFitResolution = FindRequiredSubView<KRadio>(*this, 'RRES');
    // This has to stay the last lookup: DoEvent takes a non-null fEstimateTime as the sign that
    // all the controls above have been found.
    fEstimateTime = FindRequiredSubView<KRadio>(*this, 'RTIM');
}

// The table is only pointed to, not copied, so it must outlive its use by this pane, and Estimate
// sees whatever panes it holds at that moment.
void TPaperView::SetLinks(const TRenderSettingsPaneTable* panes, TRenderTimeEstimator estimator) {
    fPanes = panes;
    fEstimator = std::move(estimator);
}

void TPaperView::LoadFromSettings(TRenderSettings& settings) {
    fWidth->SetNumber(RoundToField(settings.GetWidth()), true);
    fHeight->SetNumber(RoundToField(settings.GetHeight()), true);
    // The ratio comes from the record's own sizes, not from the rounded fields, so later
    // proportional edits do not inherit the rounding. A zero height falls back to 1 rather than
    // dividing by zero.
    fRatio = settings.GetHeight() != 0 ? settings.GetWidth() / settings.GetHeight() : 1.0f;
    fResolution->SetNumber(RoundToField(settings.GetResolution()), true);
    fKeepProportions->SetChecked(settings.GetKeepProportions(), true);
    fLock->SetShown(settings.GetKeepProportions(), true);
    fHours->SetNumber(settings.GetHours(), true);
    fMinutes->SetNumber(settings.GetMinutes(), true);
    UpdateSizeTexts();
}

// The fields hold whole numbers, so a fractional size or resolution in the record is replaced by
// its rounded value: a width of 595.28 comes back as 595.
bool TPaperView::SaveToSettings(TRenderSettings& settings) {
    settings.SetSize(float(fWidth->GetNumber()), float(fHeight->GetNumber()));
    settings.SetResolution(float(fResolution->GetNumber()));
    settings.SetKeepProportions(fKeepProportions->IsChecked());
    settings.SetTargetTime(fHours->GetNumber(), fMinutes->GetNumber());
    return true;
}

void TPaperView::UpdateSizeTexts() {
    const double resolution = fResolution->GetNumber();
    const int16_t width = PointsToPixels(fWidth->GetNumber(), resolution);
    const int16_t height = PointsToPixels(fHeight->GetNumber(), resolution);
    ShowNumber(*fPixelWidth, width);
    ShowNumber(*fPixelHeight, height);
    // Four bytes a pixel, truncated to whole kilobytes: 595 by 842 pixels are 2003960 bytes and
    // show as 1956.
    ShowNumber(*fKilobytes, int32_t(int64_t(width) * height * 4 / 1024));
}

void TPaperView::ShowTime(int32_t sixtieths) {
    int32_t hours = 0, minutes = 0;
    SplitRenderTime(sixtieths, hours, minutes);
    fHours->SetNumber(hours, true);
    fMinutes->SetNumber(minutes, true);
}

// Works in one of two directions: from the settings to a time, or from the wanted time to a
// resolution. Both measure a scratch record filled from the panes, so what the user has typed
// counts without the real settings being changed.
void TPaperView::Estimate() {
    const bool estimateTime = fEstimateTime->IsOn();
    // Tested before the estimator, so having neither radio on raises even when there is nothing to
    // estimate with.
    if (!estimateTime && !fFitResolution->IsOn()) Failure(-5, 0);
    if (!fEstimator) return;
    TRenderSettings settings;
    if (fPanes)
        SavePaneTable(*fPanes, settings);
    else
        SaveToSettings(settings);
    if (estimateTime) {
        const int32_t estimate = fEstimator(settings);
        // Zero means nothing was measured; the time fields then keep what they show.
        if (estimate != 0) ShowTime(estimate);
        return;
    }
    const int32_t wanted =
        fHours->GetNumber() * kSixtiethsPerHour + fMinutes->GetNumber() * kSixtiethsPerMinute;
    const int32_t estimate = fEstimator(settings);
    // The fitted resolution is truncated to a whole number: 300 dpi with q = 2 is 212.13 and shows
    // as 212.
    fResolution->SetNumber(int32_t(FitResolution(fResolution->GetNumber(), wanted, estimate)), true);
    UpdateSizeTexts();
    // Writes the wanted time back in normal form, so 0 hours 90 minutes becomes 1 hour 30 minutes.
    ShowTime(wanted);
}

void TPaperView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const OSType id = GetEventSourceId(source);
    // Controls report while the tree is still being made, before the pane has found them.
    if (!fEstimateTime) {
        TRenderSettingsPane::DoEvent(eventNumber, source, data);
        return;
    }
    if (eventNumber == kNumberStepEvent || eventNumber == kNumberCommitEvent) {
        // While proportions are free, each number change measures the ratio afresh, so checking
        // 'KPRO' later holds the proportions of that moment. A zero height keeps the previous
        // ratio.
        if (!fKeepProportions->IsChecked()) {
            if (fHeight->GetNumber() != 0) fRatio = float(fWidth->GetNumber()) / float(fHeight->GetNumber());
        } else if (id == 'WIDT' && fRatio != 0) {
            // With a ratio of 1.5, a width of 600 sets the height to 400; in the other branch a
            // height of 300 sets the width to 450.
            fHeight->SetNumber(RoundToField(fWidth->GetNumber() / double(fRatio)), true);
        } else if (id == 'HEIG') {
            fWidth->SetNumber(RoundToField(fRatio * double(fHeight->GetNumber())), true);
        }
        // Runs for a change in any number field, since the resolution alters the pixel sizes too,
        // and only after the partner field has been adjusted.
        UpdateSizeTexts();
    } else if (eventNumber == kCheckBoxMessage && id == 'KPRO') {
        fLock->SetShown(fKeepProportions->IsChecked(), true);
    } else if (eventNumber == kPushButtonMessage && id == 'ESTI') {
        // The button's event ends here and is not passed to the base, unlike the number and check
        // box events.
        Estimate();
        return;
    }
    TRenderSettingsPane::DoEvent(eventNumber, source, data);
}

// The renderer pane --------------------------------------------------------------------------------

TOptionsView::~TOptionsView() {
    // The pane, not the chooser, releases the component shown. The chooser is null if the pane
    // goes away before DoPostCreate found it.
    TExternalComponent* held = nullptr;
    if (fChooser) fChooser->GetComponent(held);
    if (held) held->Release();
}

void TOptionsView::DoPostCreate(KContentHandler* document) {
    TRenderSettingsPane::DoPostCreate(document);
    fChooser = FindRequiredSubView<TComponentChooserView>(*this, 'COCH');
}

void TOptionsView::LoadFromSettings(TRenderSettings& settings) {
    TExternalComponent* old = nullptr;
    // The old component must be fetched before SetFamily puts the copy in its place, or there
    // would be no pointer left to release it by.
    fChooser->GetComponent(old);
    TRendererComponent* renderer = settings.GetRenderer();
    // A clone is shown so that changes made in the chooser do not reach the settings' renderer
    // until SaveToSettings.
    auto* copy = renderer ? static_cast<TExternalComponent*>(renderer->Clone()) : nullptr;
    fChooser->SetFamily(kRendererFamily, 0, copy, false);
    TExternalComponent* shown = nullptr;
    fChooser->GetComponent(shown);
    // Released only once the chooser has moved on to another component; if it still shows the old
    // one, releasing would leave it with a dangling pointer.
    if (old && old != shown) old->Release();
}

bool TOptionsView::SaveToSettings(TRenderSettings& settings) {
    TExternalComponent* chosen = nullptr;
    fChooser->GetComponent(chosen);
    // The cast gives null for an empty chooser as well as for a component that is no renderer, and
    // the settings then keep the renderer they have.
    if (auto* renderer = dynamic_cast<TRendererComponent*>(chosen)) settings.SetRenderer(renderer);
    return true;
}

// The output file pane ------------------------------------------------------------------------------

void TOutputFileView::DoPostCreate(KContentHandler* document) {
    TRenderSettingsPane::DoPostCreate(document);
    fOptions = FindRequiredSubView<KView>(*this, 'OPTN');
    fNamedAfterDocument = FindRequiredSubView<KRadio>(*this, 'DEFT');
    fNamedFile = FindRequiredSubView<KRadio>(*this, 'SAVF');
    fNameGroup = FindRequiredSubView<KView>(*this, 'NNNN');
    fName = FindRequiredSubView<KEditText>(*this, 'NAME');
    FindRequiredSubView<KButton>(*this, 'SETN');
}

void TOutputFileView::LoadFromSettings(TRenderSettings& settings) {
    const bool named = settings.GetOutputOption() == kOutputToChosenFile;
    fNamedFile->SetOn(named, true);
    fNamedAfterDocument->SetOn(!named, true);
    fName->SetText(settings.GetOutputFile(), true);
    UpdateEnabling();
}

bool TOutputFileView::SaveToSettings(TRenderSettings& settings) {
    // Stored before the path is examined, so the option changes even when an empty name makes this
    // answer false.
    settings.SetOutputOption(fNamedFile->IsOn() ? kOutputToChosenFile : kOutputNamedAfterDocument);
    TString255 path;
    fName->GetText(path);
    if (path.GetByteLength() == 0) return false;
    settings.SetOutputFile(path);
    return true;
}

// The state is remembered because the radios call UpdateEnabling as well; without it, switching
// them would undim a disabled pane.
void TOutputFileView::SetPaneEnabled(bool enabled) {
    fEnabled = enabled;
    UpdateEnabling();
}

void TOutputFileView::UpdateEnabling() {
    if (!fEnabled) {
        fOptions->SetDimmed(true, true, true);
        return;
    }
    fOptions->SetDimmed(false, true, true);
    // Set after the cluster that contains the group, so the group's own state has the last word.
    fNameGroup->SetDimmed(!fNamedFile->IsOn(), true, true);
}

void TOutputFileView::ChooseFile() {
    KApplication* application = GetApplication();
    if (!application) return;
    std::unique_ptr<KFileSpec> file(FailIfNull(::NewFileSpec()));
    TString255 path;
    fName->GetText(path);
    // A name already in the field is where the dialog starts from.
    if (path.GetByteLength() > 0) file->SetPath(path.GetText(), false);
    // The cell's record alone, else the whole table.
    const OSType wanted = fOutputType ? *fOutputType : 0;
    TPointerList* table = GetFileTypeTable();
    TPointerList single;
    KFileType* record = FindFileTypeByKey(table, wanted);
    if (record) single.Append(record);
    TPointerList none;
    // Falls back from the one matching record to the whole table, then to an empty list. All three
    // are objects of one type, so the reference binds to the chosen one without a copy.
    const TPointerList& offered = record ? single : table ? *table : none;
    // The dialog works with a local value, so the cell shared with the format pane is not altered
    // from here.
    OSType type = wanted;
    // When the dialog is not completed, the name in the field stays as it was.
    if (!application->DoSaveDialog(kSaveFileCommand, *file, offered, type, nullptr, nullptr, 0, 0)) return;
    TString255 chosen;
    file->GetPathString(chosen);
    fName->SetText(chosen, true);
}

void TOutputFileView::FollowOutputType() {
    TString255 path;
    fName->GetText(path);
    // No type yet (no format chosen): the name stays as it is.
    if (path.GetByteLength() == 0 || !fOutputType || *fOutputType == 0) return;
    std::unique_ptr<KFileSpec> file(FailIfNull(::NewFileSpec()));
    file->SetPath(path.GetText(), false);
    file->SetDocumentType(*fOutputType);
    TString255 typed;
    file->GetPathString(typed);
    // The views compare the characters, where comparing the two GetText results would compare
    // addresses. The field is touched only when the type really changed the path.
    if (std::string_view(typed.GetText()) != std::string_view(path.GetText())) fName->SetText(typed, true);
}

// The output type may have been changed in the format pane while this one was hidden, so the name
// is brought up to date on showing. The test of fName covers calls made before DoPostCreate.
void TOutputFileView::SetShown(bool shown, bool redraw) {
    TRenderSettingsPane::SetShown(shown, redraw);
    if (shown && fName) FollowOutputType();
}

void TOutputFileView::Open() {
    TRenderSettingsPane::Open();
    if (fName) FollowOutputType();
}

void TOutputFileView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const OSType id = GetEventSourceId(source);
    // Controls report while the tree is still being made, before the pane has found them.
    if (!fName) {
        TRenderSettingsPane::DoEvent(eventNumber, source, data);
        return;
    }
    if (eventNumber == kPushButtonMessage && id == 'SETN') {
        // As with 'ESTI' in the size pane, the event is used up here and the base does not see it.
        ChooseFile();
        return;
    }
    if (eventNumber == kRadioButtonMessage && (id == 'SAVF' || id == 'DEFT')) {
        // The cluster's other radio goes off.
        fNamedAfterDocument->SetOn(id == 'DEFT', true);
        fNamedFile->SetOn(id == 'SAVF', true);
        UpdateEnabling();
        TString255 path;
        fName->GetText(path);
        // Asks for a file at once, since this choice needs a name. If the user cancels, 'SAVF'
        // stays on with an empty name, and SaveToSettings answers false.
        if (id == 'SAVF' && path.GetByteLength() == 0) ChooseFile();
    }
    TRenderSettingsPane::DoEvent(eventNumber, source, data);
}

// The camera pane ------------------------------------------------------------------------------------

void TCameraView::DoPostCreate(KContentHandler* document) {
    TRenderSettingsPane::DoPostCreate(document);
    fCameras = FindRequiredSubView<KPopupView>(*this, 'CAME');
}

void TCameraView::LoadFromSettings(TRenderSettings& settings) {
    fCameras->RemoveAllItems(false);
    TString255 wanted(settings.GetCameraName());
    if (fScene) {
        // Cameras count from 1, as the popup's items do. One that cannot be fetched still adds an
        // item with an empty name, which keeps item and camera numbers in step.
        for (int32_t i = 1; i <= fScene->GetCameraCount(); ++i) {
            TString255 name;
            if (TObjectNode* camera = fScene->GetCamera(i)) camera->GetName(name);
            fCameras->AppendItem(name, false);
        }
        if (wanted.GetByteLength() == 0)
            if (TObjectNode* camera = fScene->GetDefaultCamera()) camera->GetName(wanted);
    }
    int32_t selected = 1;
    for (int16_t item = 1; item <= fCameras->CountItems(); ++item) {
        TString255 text;
        fCameras->GetItemText(item, text);
        // The search does not stop at a match, so the last of several cameras with the same name
        // wins: with A, B, A and A wanted, item 3 is selected.
        if (std::string_view(text.GetText()) == std::string_view(wanted.GetText())) selected = item;
    }
    // Comes after the list is complete and before the selection, which refers to an item of the
    // finished list.
    fCameras->RebuildPeer();
    fCameras->SetCurrentItem(selected, true);
}

bool TCameraView::SaveToSettings(TRenderSettings& settings) {
    const int32_t item = fCameras->GetCurrentItem();
    // With no valid selection, as in an empty popup, the settings keep their camera name; that
    // does not count as a failure.
    if (item < 1 || item > fCameras->CountItems()) return true;
    TString255 text;
    fCameras->GetItemText(int16_t(item), text);
    settings.SetCameraName(text);
    return true;
}

// The colour view -------------------------------------------------------------------------------------

void TColorView::DoEvent(int32_t eventNumber, KObject*, void* data) {
    // The receiver sees this view as the sender instead of the slider inside it, so it can tell
    // one colour view from another.
    KView::DoEvent(eventNumber, this, data);
}

void RegisterRenderSettingsPaneClasses() {
    // The classes register themselves with this file's static objects; calling this links them.
    (void)gPaperViewClass.GetPosition();
    (void)gOptionsViewClass.GetPosition();
    (void)gOutputFileViewClass.GetPosition();
    (void)gCameraViewClass.GetPosition();
    (void)gColorViewClass.GetPosition();
}
