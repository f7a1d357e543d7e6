// organizer/browser/TBrowserTabView.h - the browser window's tab view 'TABV': a show-hide tab view
// whose pages are the browser pages of its 'TABS' resource. Showing a page tells the browser
// module (its page-shown step); choosing a tab keeps its number in the preferences. Main thread
// only.
#pragma once

#include "controls/KTabsView.h"

#include <cstdint>
#include <vector>

class TBrowserPage;

/// Registered as "TBrowserTabView".
class TBrowserTabView : public KShowHideTabView {
public:
    /// The framework's post-create (every page of 'TABS' made and added), then tab currentTab is
    /// selected and each page's attach point 'ATCH' (required: -5) is kept with its tab.
    void DoPostCreate(KContentHandler* document) override;
    /// The framework's selection (which first validates the page being left), then the shown
    /// page's count text is rewritten and the tab number kept as currentTab.
    void SelectTab(int32_t number) override;

    /// The page of tab `number` (1-based); null outside the tabs or for a page of another kind.
    TBrowserPage* GetPage(int32_t number);
    /// The attach point of tab `number`'s page; null outside the tabs.
    KView* GetAttachView(int32_t number) const;

protected:
    /// The module's page-shown step, once the tabs are made.
    void PageShown(int32_t number, KView* page) override;

private:
    std::vector<KView*> fAttachViews; ///< per tab, in tab order; subviews of the pages
    bool fMakingPages = false;
};

/// Registers "TBrowserTabView" (repeatable).
void RegisterBrowserTabView();
