// modeler_windows/FreeFormDialogs.cpp - the small dialogs of the free-form modeler's commands.
#include "modeler_windows/FreeFormDialogs.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/TFixedNumberText.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KModalDialog.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TModelerGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Field access: a field the resource lacks leaves its value as it was.

void SetFlag(KModalDialog& dialog, OSType id, bool on) {
    if (auto* box = dialog.Find<KCheckBox>(id))
        box->SetChecked(on, false);
    else if (auto* radio = dialog.Find<KRadio>(id))
        radio->SetOn(on, false);
}

// Callers pass the value they filled in as `otherwise`, so a field missing from the resource reads
// back as unchanged and the answer stays complete.
bool GetFlag(KModalDialog& dialog, OSType id, bool otherwise) {
    if (auto* box = dialog.Find<KCheckBox>(id)) return box->IsChecked();
    if (auto* radio = dialog.Find<KRadio>(id)) return radio->IsOn();
    return otherwise;
}

void SetFloat(KModalDialog& dialog, OSType id, float value) {
    if (auto* field = dialog.Find<TFixedNumberText>(id)) field->SetValue(value, false);
}

float GetFloat(KModalDialog& dialog, OSType id, float otherwise) {
    auto* field = dialog.Find<TFixedNumberText>(id);
    return field ? field->GetValue() : otherwise;
}

/// An integer field's value, limited to its range (a dismissal that skipped validation
/// included).
int32_t GetInteger(KModalDialog& dialog, OSType id, int32_t otherwise) {
    auto* field = dialog.Find<KEditNumber>(id);
    if (!field) return otherwise;
    // The upper bound is raised to the minimum because std::clamp needs low <= high: with minimum
    // 5 and maximum 0 the range becomes 5..5 and the result is 5.
    return std::clamp(field->GetNumber(), field->GetMinimum(),
                      std::max(field->GetMinimum(), field->GetMaximum()));
}

/// `view` shown and enabled, or hidden, disabled and dimmed.
void Offer(KView* view, bool offered) {
    // Callers hand over the result of a lookup directly, so a window without the item arrives here
    // as null and is passed over.
    if (!view) return;
    view->SetShown(offered, false);
    view->SetEnabled(offered, false);
    view->SetDimmed(!offered, false, true);
}

/// Makes `target` the application's target when the scope ends, on every way out.
class TTargetRestorer {
public:
    explicit TTargetRestorer(KEventHandler* target) : fTarget(target) {}
    // Runs on a plain return and also while an exception unwinds the scope. With no application or
    // a null target nothing is set.
    ~TTargetRestorer() {
        if (KApplication* application = GetApplication(); application && fTarget)
            application->SetTarget(fTarget);
    }
    // Not copyable: a copy would set the target a second time when its own scope ended.
    TTargetRestorer(const TTargetRestorer&) = delete;
    TTargetRestorer& operator=(const TTargetRestorer&) = delete;

private:
    KEventHandler* fTarget;
};

} // namespace

std::optional<TSectionFlagsAnswer> AskSectionFlags(TExtrusionSection& section) {
    const bool matchAllowed = section.HasSameOutlineAsNext();
    // Without a matching outline smooth skinning is the only choice, so the section's own
    // fSkinSmooth counts only when matching is allowed.
    const bool smooth = !matchAllowed || section.fSkinSmooth != 0;
    KModalDialog dialog(kSectionFlagsView);
    SetFlag(dialog, kFilledItem, section.fFilled != 0);
    // The box has the opposite sense of the field: fSkinToNext == 0 turns 'skin' on. The answer's
    // noSkin keeps the box's sense, not the field's.
    SetFlag(dialog, kNoSkinItem, section.fSkinToNext == 0);
    SetFlag(dialog, kSkinSmoothItem, smooth);
    SetFlag(dialog, kSkinPointItem, !smooth);
    Offer(dialog.Find<KView>(kSkinPointItem), matchAllowed);
    if (dialog.Pose() != kOKItem) return std::nullopt;
    TSectionFlagsAnswer answer;
    answer.filled = GetFlag(dialog, kFilledItem, section.fFilled != 0);
    answer.noSkin = GetFlag(dialog, kNoSkinItem, section.fSkinToNext == 0);
    answer.outlineMatchAllowed = matchAllowed;
    // When matching is not allowed the test ends at its first operand and the answer is true,
    // whatever the radio button says.
    answer.skinSmooth = !matchAllowed || GetFlag(dialog, kSkinSmoothItem, smooth);
    return answer;
}

std::optional<int32_t> AskInsertSectionsCount() {
    KModalDialog dialog(kInsertSectionsView);
    if (auto* count = dialog.Find<KEditNumber>(kSectionCountItem)) {
        // A larger minimum from the resource is kept; a smaller one is raised to 1, so that zero
        // or a negative count cannot be answered.
        count->SetMinimum(std::max(count->GetMinimum(), int32_t(1)));
        count->SetNumber(1, false);
    }
    if (dialog.Pose() != kOKItem) return std::nullopt;
    // GetInteger already limits the number to the field's range. The fallback of 1 serves a window
    // without the field.
    return std::max(GetInteger(dialog, kSectionCountItem, 1), int32_t(1));
}

int32_t GetManualSectionPlace(const TExtrusionObject& object, const TExtrusionSection* section) {
    if (!section) return 0;
    int32_t place = 1;
    // Walks the manual sections only, so automatic ones do not use up a place: if the second of
    // four sections is automatic, the third has place 2. Reaching the end without a match means
    // the section is automatic or belongs elsewhere.
    for (TExtrusionSection* manual = object.FirstSection(); manual;
         manual = object.NextSection(manual, true), ++place)
        if (manual == section) return place;
    return 0;
}

TExtrusionSection* AskGoToSection(const TExtrusionObject& object, const TExtrusionSection* current) {
    const int32_t count = object.CountManualSections();
    if (count <= 0) return nullptr;
    // Place 0, meaning no current section or an automatic one, becomes 1, because the field's
    // range starts there.
    const int32_t place = std::max(GetManualSectionPlace(object, current), int32_t(1));
    KModalDialog dialog(kGoToSectionView);
    if (auto* field = dialog.Find<KEditNumber>(kSectionCountItem)) {
        field->SetMinimum(1);
        field->SetMaximum(count);
        field->SetNumber(place, false);
    }
    if (dialog.Pose() != kOKItem) return nullptr;
    // Clamped again to 1..count, since the walk below relies on a number inside the list even if
    // the field's limits were not applied.
    const int32_t chosen = std::clamp(GetInteger(dialog, kSectionCountItem, place), int32_t(1), count);
    TExtrusionSection* section = object.FirstSection();
    // The walk starts on place 1 and takes chosen - 1 steps: for place 3 it calls NextSection
    // twice. It uses the same manual-only order as GetManualSectionPlace, so both count alike.
    for (int32_t i = 1; i < chosen && section; ++i) section = object.NextSection(section, true);
    return section;
}

std::optional<int32_t> AskShapeNumber(int32_t number) {
    KModalDialog dialog(kShapeNumberView);
    if (auto* field = dialog.Find<KEditNumber>(kShapeNumberItem)) {
        field->SetMinimum(0);
        field->SetMaximum(kMaxShapeNumber);
        // The starting value is brought into the field's range first: 70000 is shown as 65535 and
        // -1 as 0.
        field->SetNumber(std::clamp(number, int32_t(0), kMaxShapeNumber), false);
    }
    if (dialog.Pose() != kOKItem) return std::nullopt;
    // A missing field makes GetInteger hand back `number` unclamped, which is why the limits are
    // applied here once more.
    return std::clamp(GetInteger(dialog, kShapeNumberItem, number), int32_t(0), kMaxShapeNumber);
}

std::optional<bool> AskImportAsPath(bool envelopeOn, KEventHandler* target) {
    // Declared before the dialog and therefore destroyed after it: the target is set when the
    // dialog is already gone. Swapping the two lines would restore it while the window still
    // exists.
    TTargetRestorer restorer(target);
    KModalDialog dialog(kImportChoiceView);
    SetFlag(dialog, kImportAsPathItem, !envelopeOn);
    SetFlag(dialog, kImportAsEnvelopeItem, envelopeOn);
    if (auto* envelope = dialog.Find<KView>(kImportAsEnvelopeItem)) {
        envelope->SetEnabled(envelopeOn, false);
        envelope->SetDimmed(!envelopeOn, false, true);
    }
    // The restorer acts on this return too, so cancelling also gives the target back.
    if (dialog.Pose() != kOKItem) return std::nullopt;
    // Without the envelope there is no profile to take the path: it can only be the path.
    return !envelopeOn || GetFlag(dialog, kImportAsPathItem, !envelopeOn);
}

std::optional<TModelerGridValues> AskModelerGrid(const TModelerGrid& grid) {
    KModalDialog dialog(kModelerGridView);
    SetFloat(dialog, kModelerGridStepItem, grid.fValue);
    if (auto* lines = dialog.Find<KEditNumber>(kModelerGridLinesItem))
        lines->SetNumber(grid.fIncrement, false);
    SetFlag(dialog, kModelerGridShowItem, grid.fShow != 0);
    SetFlag(dialog, kModelerGridSnapItem, grid.fSnap != 0);
    TModelerGridValues values;
    // The field's minimum refuses a step of 0 or less when the dialog validates; a dismissal that
    // passed it by finds the dialog still open, since the modeling box is divided by the step.
    for (;;) {
        // Posing again keeps what was typed, because the fields are filled only once, before the
        // loop. Cancelling leaves the loop without an answer.
        if (dialog.Pose() != kOKItem) return std::nullopt;
        values.step = GetFloat(dialog, kModelerGridStepItem, grid.fValue);
        // The comparison alone rejects zero, negatives and NaN; isfinite is needed for infinity.
        if (std::isfinite(values.step) && values.step > 0) break;
    }
    // At least 1 whatever the field's own range is, so the grid does not get a zero or negative
    // line interval.
    values.increment = std::max(GetInteger(dialog, kModelerGridLinesItem, grid.fIncrement), int32_t(1));
    values.show = GetFlag(dialog, kModelerGridShowItem, grid.fShow != 0);
    values.snap = GetFlag(dialog, kModelerGridSnapItem, grid.fSnap != 0);
    return values;
}

std::optional<TBoxSizeAnswer> AskBoxSize(float size) {
    KModalDialog dialog(kBoxSizeView);
    // `size` is half the box's width and the user sees the full width: size 50 shows 100, and
    // typing 120 answers 60.
    SetFloat(dialog, kBoxWidthItem, 2 * size);
    SetFlag(dialog, kBoxScaleItem, false);
    if (dialog.Pose() != kOKItem) return std::nullopt;
    return TBoxSizeAnswer{GetFloat(dialog, kBoxWidthItem, 2 * size) / 2,
                          GetFlag(dialog, kBoxScaleItem, false)};
}

std::optional<THelixAnswer> AskHelix(float size) {
    KModalDialog dialog(kHelixView);
    // One set of defaults serves both for filling the fields and as the fallback for missing ones.
    // For a box size of 50 the helix starts with 1 turn, length 50, radius 25 and both scales at
    // 100.
    const THelixAnswer start{1, size, size / 2, 100, 100};
    SetFloat(dialog, kHelixTurnsItem, start.turns);
    SetFloat(dialog, kHelixLengthItem, start.length);
    SetFloat(dialog, kHelixRadiusItem, start.radius);
    SetFloat(dialog, kHelixStartScaleItem, start.startScale);
    SetFloat(dialog, kHelixEndScaleItem, start.endScale);
    if (dialog.Pose() != kOKItem) return std::nullopt;
    return THelixAnswer{GetFloat(dialog, kHelixTurnsItem, start.turns),
                        GetFloat(dialog, kHelixLengthItem, start.length),
                        GetFloat(dialog, kHelixRadiusItem, start.radius),
                        GetFloat(dialog, kHelixStartScaleItem, start.startScale),
                        GetFloat(dialog, kHelixEndScaleItem, start.endScale)};
}

std::optional<float> AskCircleRadius(float size) {
    KModalDialog dialog(kCircleView);
    // Half the box size, so the circle offered first spans half the width of the box: size 50
    // gives radius 25, a diameter of 50 in a box 100 wide.
    SetFloat(dialog, kCircleRadiusItem, size / 2);
    if (dialog.Pose() != kOKItem) return std::nullopt;
    return GetFloat(dialog, kCircleRadiusItem, size / 2);
}
