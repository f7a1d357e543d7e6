// extension_views/TweenerChooser.h - the tweener chooser: the dialog ('View' 2605) in which the
// user picks the tweener ('twee') a key-frame uses, its chooser view 'COCH' and the preview that
// draws the chosen tweener's curve. Registered at start-up when the key-frame engine can be
// made; the scene's tweeners then choose through it (`SetTweenerChooser`, scene/TTweener.h).
// Main thread only.
#pragma once

#include "extension_views/TComponentChooserView.h"

#include <cstdint>
#include <vector>

class TComponentInfo;
class TTweenerComponent;

/// The dialog, its chooser and the texts of the preview's graph.
constexpr int16_t kTweenerChooserView = 2605;
constexpr OSType kTweenerChooserId = 'COCH';
constexpr int16_t kTweenerPreviewTexts = 9342;

/// Whether a tweener component may be listed.
using TweenerFilter = bool (*)(TComponentInfo* descriptor);

/// The chooser of family 'twee'. Registered as "TweenerChooserView".
class TweenerChooserView : public TCoChViewWithPrvw {
public:
    /// With a filter, only the components it accepts.
    bool AcceptsComponent(TComponentInfo* descriptor) override;
    /// The base's; then the choice callback hears the tweener shown (with or without a view of
    /// its own).
    void ShowComponentView(int16_t viewID) override;
    /// The filter (null: every component).
    void SetFilter(TweenerFilter filter) { fFilter = filter; }
    /// The function called with each tweener the chooser comes to show, and its data.
    void SetChoiceCallback(ChooserViewCallback callback, void* data) {
        fChoiceCallback = callback;
        fChoiceData = data;
    }

private:
    TweenerFilter fFilter = nullptr;
    ChooserViewCallback fChoiceCallback = nullptr;
    void* fChoiceData = nullptr;
};

/// The preview of a tweener chooser: the curve the shown tweener draws from the value 80 at time
/// 20 to 20 at time 220, between the reference lines at 20 and 80, labelled with 'STR#' 9342
/// items 1 and 2. Registered as "TweenerPreview".
class TweenerPreview : public TCoChPreview {
public:
    /// White; with a tweener component, its curve.
    void Draw(KPort& port, const Rect32& area) override;
};

/// The values of the preview's curve at the times 20 to 220 (one per unit of time), as the
/// tweener computes them from the keys (10, 80), (20, 80), (220, 20), (240, 20).
std::vector<int16_t> TweenerPreviewCurve(TTweenerComponent& tweener);

/// Poses 'View' 2605 with `current` (taken over) in its chooser; every component the user picks
/// is handed `argument` (its plug-in object's interface {5C9601A4-...}, operation 4). Answers the
/// component shown when OK dismissed the dialog (the caller's reference), else null.
TTweenerComponent* ChooseTweenerComponent(TTweenerComponent* current, void* argument);

/// The classes "TweenerChooserView" and "TweenerPreview" (again: nothing changes).
void RegisterTweenerViewClasses();
/// The two view classes, and the chooser lent to the scene's tweeners, when the key-frame engine
/// can be made (`IsAnimationAvailable`); nothing otherwise.
void RegisterTweenerViews();
