// shader_editor/EffectViews.h - the views of the render-effect settings and of map components:
// the render effects' tab view, the map component view, the chooser with a movie preview and the
// backdrop chooser. All are made from view resources by their registered names. Main thread only.
#pragma once

#include "controls/KTabsView.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TComponentView.h"

#include <array>

/// The text of the backdrop chooser's none item ('STR#' item 1) and the view shown for it.
constexpr int16_t kBackdropNoneTexts = 5112;
constexpr int16_t kBackdropNoneView = 5108;
/// The map panel of a map component's view.
constexpr OSType kMapComponentPanelId = 'MAPV';

/// The render effects' tab view: its five pages are given to it, and selecting a tab shows its
/// page and hides the others. Registered as "RenderEffectsTabView".
class RenderEffectsTabView : public KTabsView {
public:
    /// The pages.
    static constexpr int32_t kPageCount = 5;

    /// No pages; the strip is always view 557 (no scroll arrows) and the host gets the tab view's
    /// page frame and the look's colours.
    RenderEffectsTabView();

    /// The tab view's; then, once pages 1 to 4 are set, hides all five pages, shows page `number`
    /// (none outside 1 to 5) and redraws the page area at once.
    void SelectTab(int32_t number) override;

    /// Page `number` (1 to 5; not owned, null: none); other numbers are ignored.
    void SetPage(int32_t number, KView* page);
    /// Page `number`; null when not set or outside 1 to 5.
    KView* GetPage(int32_t number) const;

private:
    std::array<KView*, kPageCount> fPages{}; ///< not owned
};

/// The parameter view of a map component. Registered as "TMapComponentView".
class TMapComponentView : public TComponentView {
public:
    /// The map panel "MAPV", when there is one, redraws its preview of the component's map.
    void ComponentShown() override;
};

/// A chooser with a preview that stops its movie when it is hidden. Registered as
/// "TCoChViewWithMoviePrvw".
class TCoChViewWithMoviePrvw : public TCoChViewWithPrvw {
public:
    /// Hiding first sends the movie player "MOPL", when it holds a movie, event 3 from a handler
    /// "STOP"; then the view's.
    void SetShown(bool shown, bool redraw) override;
};

/// The chooser of the backdrop. Registered as "TBackdropChooserView".
class TBackdropChooserView : public TCoChViewWithPrvw {
public:
    /// Item 1 of 'STR#' 5112.
    void GetNoneText(TString& text) override;
    /// View 5108.
    int16_t GetNoneViewID() override;
};

/// Registers the spot light's views and the classes above (idempotent).
void RegisterEffectViewClasses();
