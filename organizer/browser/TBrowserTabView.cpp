// organizer/browser/TBrowserTabView.cpp - the browser's tab view.
#include "organizer/browser/TBrowserTabView.h"

#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/BrowserPrefs.h"
#include "organizer/browser/TBrowserPage.h"

namespace {

// Builds the browser's tabs and keeps the shown page's count text, the stored currentTab and the
// module in step with the selection. While the base class creates the pages, fMakingPages mutes
// these reactions. The stored tab is then selected with the flag down, so it gets the full
// treatment. Attach points are gathered last, one per tab, and later looked up by tab number.
TRegisteredClass<TBrowserTabView> gBrowserTabViewClass("TBrowserTabView");

} // namespace

void RegisterBrowserTabView() {
    RegisterClassCreator(&gBrowserTabViewClass);
}

void TBrowserTabView::DoPostCreate(KContentHandler* document) {
    {
        // Adding the pages shows each in turn: that is no page the user chose.
        fMakingPages = true;
        // Clears the flag even when the base call throws; left set, it would mute every later
        // selection.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{fMakingPages};
        KShowHideTabView::DoPostCreate(document);
    }
    BrowserModule* module = GetBrowserModule();
    SelectTab(module ? module->GetPrefs().currentTab : 1);
    fAttachViews.clear();
    for (int32_t number = 1; number <= GetTabCount(); ++number) {
        KView* page = MakePageView(number);
        KView* attach = page ? page->FindSubView(kPageAttachId) : nullptr;
        if (!attach) Failure(-5, 0);
        fAttachViews.push_back(attach);
    }
}

void TBrowserTabView::SelectTab(int32_t number) {
    KShowHideTabView::SelectTab(number);
    if (fMakingPages) return;
    // GetCurrentTab is asked again rather than trusting number, so the tab the base class ended on
    // is the one updated and stored.
    if (TBrowserPage* page = GetPage(GetCurrentTab())) page->UpdateCountText();
    if (BrowserModule* module = GetBrowserModule()) module->GetPrefs().currentTab = int16_t(GetCurrentTab());
}

void TBrowserTabView::PageShown(int32_t number, KView*) {
    if (fMakingPages) return;
    if (BrowserModule* module = GetBrowserModule()) module->PageShown(number);
}

TBrowserPage* TBrowserTabView::GetPage(int32_t number) {
    return dynamic_cast<TBrowserPage*>(MakePageView(number));
}

KView* TBrowserTabView::GetAttachView(int32_t number) const {
    // Tab 1 is element 0.
    return number >= 1 && size_t(number) <= fAttachViews.size() ? fAttachViews[size_t(number - 1)] : nullptr;
}
