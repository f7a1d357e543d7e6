// shader_editor/EffectViews.cpp - the render-effect and map component views.
#include "shader_editor/EffectViews.h"

#include "extension_views/TSingleCompChooserWithPreview.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/KEventHandler.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "image_module/TMoviePlayerView.h"
#include "shader_editor/TMapView.h"
#include "shader_editor/TSpotVisuView.h"

// RenderEffectsTabView Definition

RenderEffectsTabView::RenderEffectsTabView() {
    fScrollArrows = false;
    fPageFrame = true;
}

void RenderEffectsTabView::SelectTab(int32_t number) {
    KTabsView::SelectTab(number);
    // The pages are shown by hand only once the owner has handed them over.
    for (int32_t i = 0; i < 4; ++i)
        if (!fPages[i]) return;
    // Hiding all pages first leaves at most one shown, whichever was visible before. The null test
    // is for page 5, which the check above doesn't cover. No page redraws by itself here; the
    // DrawNow at the end does it once.
    for (KView* page : fPages)
        if (page) page->SetShown(false, false);
    // GetPage answers null for a number outside the range, and then all pages stay hidden.
    if (KView* page = GetPage(number)) page->SetShown(true, false);
    KView* area = GetHostView();
    (area ? area : this)->DrawNow();
}

// Page numbers start at 1 and the array at 0, so page 5 is kept in fPages[4]. Setting a page again
// only replaces the pointer; the earlier view is not released.
void RenderEffectsTabView::SetPage(int32_t number, KView* page) {
    if (number >= 1 && number <= kPageCount) fPages[number - 1] = page;
}

KView* RenderEffectsTabView::GetPage(int32_t number) const {
    return number >= 1 && number <= kPageCount ? fPages[number - 1] : nullptr;
}

// TMapComponentView Definition

void TMapComponentView::ComponentShown() {
    // Does nothing when the panel is missing or is not a TMapView.
    if (auto* panel = dynamic_cast<TMapView*>(FindSubView(kMapComponentPanelId))) panel->UpdatePreview(true);
}

// TCoChViewWithMoviePrvw Definition

void TCoChViewWithMoviePrvw::SetShown(bool shown, bool redraw) {
    // The movie is stopped before the base class hides the view. Showing the view does not touch
    // the player here.
    if (!shown) StopMoviePlayerIn(*this);
    TCoChViewWithPrvw::SetShown(shown, redraw);
}

// TBackdropChooserView Definition

void TBackdropChooserView::GetNoneText(TString& text) {
    GetIndexedString(text, kBackdropNoneTexts, 1);
}

int16_t TBackdropChooserView::GetNoneViewID() {
    return kBackdropNoneView;
}

// The strings are the names by which view resources find these classes, so changing one breaks the
// resources that use it. The statics are built on the first call only.
void RegisterEffectViewClasses() {
    static TRegisteredClass<TSpotVisuView> spotVisuClass("TSpotVisuView");
    static TRegisteredClass<TSpotComponentView> spotViewClass("TSpotComponentView");
    static TRegisteredClass<RenderEffectsTabView> tabsClass("RenderEffectsTabView");
    static TRegisteredClass<TMapComponentView> mapViewClass("TMapComponentView");
    static TRegisteredClass<TCoChViewWithMoviePrvw> movieChooserClass("TCoChViewWithMoviePrvw");
    static TRegisteredClass<TBackdropChooserView> backdropChooserClass("TBackdropChooserView");
}
