// render_windows/RenderSettingsPanes.cpp - the pane protocol and the panes of the render settings
// dialog but the output format pane.
#include "render_windows/RenderSettingsPanes.h"

#include "controls/KButton.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "controls/SmallControls.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"

#include <algorithm>
#include <cmath>

namespace {

TRegisteredClass<TPaperView> gPaperViewClass("TPaperView");

/// The number field's change events.
constexpr int32_t kNumberStepEvent = kStepFinishedEvent;
constexpr int32_t kNumberCommitEvent = kTextCommittedEvent;

template <class T>
T* FindRequired(KView& view, OSType id) {
    auto* found = dynamic_cast<T*>(view.FindSubView(id));
    if (!found) Failure(-5, 0);
    return found;
}

void ShowNumber(KStaticText& text, int32_t value) {
    TString31 digits;
    digits.SetInteger(value);
    text.SetText(digits, true);
}

int32_t RoundToField(double value) {
    return int32_t(std::clamp(std::lround(value), long(INT32_MIN), long(INT32_MAX)));
}

} // namespace

void SavePaneTable(const TRenderSettingsPaneTable& table, TRenderSettings& settings) {
    for (TRenderSettingsPane* pane : table)
        if (pane) pane->SaveToSettings(settings);
}

// The pane base ---------------------------------------------------------------------------------

int16_t TRenderSettingsPane::GetPaneIndex() {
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

void TRenderSettingsPane::GetPaneTitle(TString& title) {
    GetIndexedString(title, kRenderSettingsTextsList, int16_t(GetPaneIndex() + kFirstPaneTitleItem));
}

// Times and sizes ---------------------------------------------------------------------------------

void SplitRenderTime(int32_t sixtieths, int32_t& hours, int32_t& minutes) {
    hours = sixtieths / kSixtiethsPerHour;
    minutes = (sixtieths / kSixtiethsPerMinute) % 60;
    const int32_t seconds = (sixtieths / 60) % 60;
    if (seconds >= 30 || (hours == 0 && minutes == 0 && seconds != 0)) ++minutes;
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
}

double FitResolution(double resolution, int32_t wanted, int32_t estimate) {
    if (wanted == 0 || estimate == 0) return resolution;
    const int16_t q = int16_t(std::max(wanted, estimate) / std::min(wanted, estimate));
    const double factor = std::sqrt(double(q));
    return estimate < wanted ? resolution * factor : resolution / factor;
}

int16_t PointsToPixels(double points, double resolution) {
    return int16_t(std::min(points * resolution / 72.0, double(kMaxRenderPixels)));
}

// The image size pane -----------------------------------------------------------------------------

void TPaperView::DoPostCreate(KContentHandler* document) {
    TRenderSettingsPane::DoPostCreate(document);
    fHeight = FindRequired<KEditNumber>(*this, 'HEIG');
    fWidth = FindRequired<KEditNumber>(*this, 'WIDT');
    fResolution = FindRequired<KEditNumber>(*this, 'DPI ');
    fKeepProportions = FindRequired<KCheckBox>(*this, 'KPRO');
    fLock = FindRequired<KView>(*this, 'LOCK');
    fPixelWidth = FindRequired<KStaticText>(*this, 'SIZH');
    fPixelHeight = FindRequired<KStaticText>(*this, 'SIZV');
    fKilobytes = FindRequired<KStaticText>(*this, 'SIZE');
    fHours = FindRequired<KEditNumber>(*this, 'HOUR');
    fMinutes = FindRequired<KEditNumber>(*this, 'MINU');
    FindRequired<KButton>(*this, 'ESTI');
    fFitResolution = FindRequired<KRadio>(*this, 'RRES');
    fEstimateTime = FindRequired<KRadio>(*this, 'RTIM');
}

void TPaperView::SetLinks(const TRenderSettingsPaneTable* panes, TRenderTimeEstimator estimator) {
    fPanes = panes;
    fEstimator = std::move(estimator);
}

void TPaperView::LoadFromSettings(TRenderSettings& settings) {
    fWidth->SetNumber(RoundToField(settings.GetWidth()), true);
    fHeight->SetNumber(RoundToField(settings.GetHeight()), true);
    fRatio = settings.GetHeight() != 0 ? settings.GetWidth() / settings.GetHeight() : 1.0f;
    fResolution->SetNumber(RoundToField(settings.GetResolution()), true);
    fKeepProportions->SetChecked(settings.GetKeepProportions(), true);
    fLock->SetShown(settings.GetKeepProportions(), true);
    fHours->SetNumber(settings.GetHours(), true);
    fMinutes->SetNumber(settings.GetMinutes(), true);
    UpdateSizeTexts();
}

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
    ShowNumber(*fKilobytes, int32_t(int64_t(width) * height * 4 / 1024));
}

void TPaperView::ShowTime(int32_t sixtieths) {
    int32_t hours = 0, minutes = 0;
    SplitRenderTime(sixtieths, hours, minutes);
    fHours->SetNumber(hours, true);
    fMinutes->SetNumber(minutes, true);
}

void TPaperView::Estimate() {
    const bool estimateTime = fEstimateTime->IsOn();
    if (!estimateTime && !fFitResolution->IsOn()) Failure(-5, 0);
    if (!fEstimator) return;
    TRenderSettings settings;
    if (fPanes)
        SavePaneTable(*fPanes, settings);
    else
        SaveToSettings(settings);
    if (estimateTime) {
        const int32_t estimate = fEstimator(settings);
        if (estimate != 0) ShowTime(estimate);
        return;
    }
    const int32_t wanted =
        fHours->GetNumber() * kSixtiethsPerHour + fMinutes->GetNumber() * kSixtiethsPerMinute;
    const int32_t estimate = fEstimator(settings);
    fResolution->SetNumber(int32_t(FitResolution(fResolution->GetNumber(), wanted, estimate)), true);
    UpdateSizeTexts();
    ShowTime(wanted);
}

void TPaperView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const OSType id = GetEventSourceId(source);
    if (eventNumber == kNumberStepEvent || eventNumber == kNumberCommitEvent) {
        if (!fKeepProportions->IsChecked()) {
            if (fHeight->GetNumber() != 0) fRatio = float(fWidth->GetNumber()) / float(fHeight->GetNumber());
        } else if (id == 'WIDT' && fRatio != 0) {
            fHeight->SetNumber(RoundToField(fWidth->GetNumber() / double(fRatio)), true);
        } else if (id == 'HEIG') {
            fWidth->SetNumber(RoundToField(fRatio * double(fHeight->GetNumber())), true);
        }
        UpdateSizeTexts();
    } else if (eventNumber == kCheckBoxMessage && id == 'KPRO') {
        fLock->SetShown(fKeepProportions->IsChecked(), true);
    } else if (eventNumber == kPushButtonMessage && id == 'ESTI') {
        Estimate();
        return;
    }
    TRenderSettingsPane::DoEvent(eventNumber, source, data);
}

void RegisterRenderSettingsPaneClasses() {
    // The classes register themselves with this file's static objects; calling this links them.
    (void)gPaperViewClass.GetPosition();
}
