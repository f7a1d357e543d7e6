// app/TRFeaturePrefsView.h - the preference page of the render features: which renderer renders
// by default and which components make shadows, reflections and refractions
// (rendering/RenderFeaturePrefs.h keeps the four choices).
//
// The page is the preference entry 'RFPn' of the document manager: its view is 'View' 9024 (a
// `TRFeaturePrefsView`), its parameter map 'pMAP' 9024 and defaults 'prfs' 9024 describe the
// block that holds the preferred renderer id, so that the id is kept with the preferences; its
// title is item 1 of 'STR#' 9033. The renderer popup shares the key 'Rend' with that id: the
// parameter exchange sees it as the id of the component at its current item, so that the
// preferences dialog's OK takes the choice (and Cancel leaves it). The shadow, reflection and
// refraction choices are taken as the popups change and last for the run only. Main thread only.
#pragma once

#include "app/PreferencesDialog.h"
#include "foundation/KEventHandler.h"
#include "framework/KView.h"

#include <cstdint>
#include <memory>

class KPopupView;
class TDocumentManager;
class TViewParamDialog;

/// The key, ids and title list of the render features' preference page.
constexpr OSType kRenderFeaturePrefsKey = 'RFPn';
constexpr int16_t kRenderFeaturePrefsId = 9024;
constexpr int16_t kRenderFeaturePrefsTitles = 9033;

/// The popups' subview ids, in the view's order: renderer, shadows, reflections, refractions.
constexpr OSType kRendererPopupId = 'Rend';
constexpr OSType kShadowPopupId = 'Shdw';
constexpr OSType kReflectionPopupId = 'Flec';
constexpr OSType kRefractionPopupId = 'Frac';

/// Registers the class "TRFeaturePrefsView" (the first time), then the preference entry 'RFPn'
/// in `manager` (`AddPreference`: once per key; a later call changes nothing). The title comes
/// from the current resource chain.
void RegisterRenderFeaturePreferences(TDocumentManager& manager);

/// The page's view: four popups listing the components of 'rend', 'shdF', 'fleF' and 'fraF'.
/// Registered as "TRFeaturePrefsView" by `RegisterRenderFeaturePreferences`.
class TRFeaturePrefsView : public KView, public TParamDialogOfView {
public:
    TRFeaturePrefsView();
    ~TRFeaturePrefsView() override;

    /// Finds the four popups (-5 when one is missing) and fills each: the family's visible
    /// components by name, the chosen id (its alias resolved) current; a feature without a
    /// choice shows 'RayT', which is made for it. A chosen id that is not listed becomes the
    /// first listed component's, which is then current; a family that lists none raises -1. -5
    /// without a component registry.
    void DoPostCreate(KContentHandler* document) override;
    /// Event 11 from the shadow, reflection or refraction popup chooses the component at its
    /// current item; from the renderer popup it is taken when the pane is read back. Every other
    /// event goes to the view.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The popups, in the order renderer, shadows, reflections, refractions; null before
    /// `DoPostCreate`.
    KPopupView* GetPopup(int32_t index) const { return fPopups[index]; }
    using KView::FindSubView;

protected:
    /// 'Rend': the renderer popup, whose value is a component id (set: the item of the component,
    /// its alias resolved, becomes current, an id not listed changes nothing; read: the id of
    /// the current item's component, the id last set while that component is still current).
    /// Any other key: the subview with that id as its kind of control.
    TParamControl* FindParamControl(OSType id) override;

private:
    class TRendererChoice;

    KPopupView* fPopups[4] = {};                      ///< subviews; not owned
    std::unique_ptr<TRendererChoice> fRendererChoice; ///< made on first use
    std::unique_ptr<TViewParamDialog> fControls;      ///< made on first use
};
