// controls/KTabsView.h - tab views: a strip of self-drawn tabs above a host view that shows the
// page of the selected tab.
//
// A `KTabsView` reads its tabs from the 'TABS' resource its stream reference value names
// (controls/TabViews.h) and its strip from a standard 'View' tree: 557 without scroll arrows,
// else 556 when the UI defaults' look flags have bit value 2 or 4, else 555. The tree holds the
// strip 'TABS' (a scroll view), inside it the tab area 'TABA', and the arrows 'LEFT' and 'RGHT'
// (icon controls, event 7). Pages live in the superview's subview 'HOST': a `KTabsView` makes the
// page of a selected tab from its 'View' resource and deletes the page it leaves; a
// `KShowHideTabView` makes every page at once and shows one. Tabs are numbered from 1. Event 45
// (source: the tab view) follows a choice by mouse, context menu or resting drag. Main thread only.
#pragma once

#include "foundation/TPointerList.h"
#include "controls/TabViews.h"
#include "foundation/TString.h"
#include "framework/KDrawers.h"
#include "framework/KTracker.h"
#include "framework/KView.h"

#include <cstdint>
#include <vector>

class KTabArea;
class KTabsView;

/// The standard strips.
constexpr int16_t kTabStripView = 555;
constexpr int16_t kTabStripViewLook = 556;
constexpr int16_t kTabStripViewNoArrows = 557;
/// The current tab number of a tab view that never selected one.
constexpr int32_t kNoTabSelected = '****';

/// One tab, kept by value in its tab view's list.
struct KTab {
    bool dimmed = false;      ///< the label is drawn in the shadow colour
    TString63 title;
    int32_t number = 0;       ///< its 1-based position after renumbering
    int16_t pageViewId = -1;  ///< the page's 'View' id; -1 none
    int16_t iconId = -1;      ///< a small icon left of the title; -1 none
    KView* backgroundView = nullptr; ///< its background drawer paints the tab (not owned)
    Rect32 rect;              ///< in the tab area's coordinates, set by the layout
    bool drawnSelected = false;
    KTabsView* owner = nullptr;
};

/// The tab view. Registered as "KTabsView", stream key 'tabv'.
class KTabsView : public KView {
public:
    KTabsView();
    /// The strip goes with the subviews and the page with the host.
    ~KTabsView() override;

    // Overridden slots ---------------------------------------------------------------------------

    /// Event 7 from an arrow scrolls the strip (left for 'LEFT') with the scroll-arrow flag, and is
    /// dropped without it; others go to the handler.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// With keyboard navigation: Ctrl+Tab the next tab, Ctrl+Shift+Tab the previous one, 28 (left)
    /// the previous, 29 (right) the next, wrapping; other keys go to the view.
    bool DoKeyEvent(KEvent& event) override;
    /// 'tabv'.
    OSType GetTypeKey() override;
    /// Builds the strip and the tabs (-5 when the strip tree lacks 'TABS' or 'TABA').
    void DoPostCreate(KContentHandler* document) override;
    void Open() override;
    /// Lays out; entering a window, reselects the current tab (help context, reveal) and redraws.
    void WindowChanged(KWindow* window) override;
    /// A changed frame updates the arrows and redraws.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// Nothing itself.
    void Draw(KPort& port, const Rect32& area) override;
    /// The views, then the base line under the tabs, broken under the current tab.
    void HandleDraw(KPort* port, const Rect32& area) override;
    /// True: the click is handled.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// A popup of every tab's title; a choice selects that tab and sends event 45.
    void DoContextMenu(Point32 point, KEvent& event, void* data) override;
    /// None: the tab view takes no part in that search.
    KView* FindViewAt(OSType kind, Point32 point, void* data) override;
    /// Switches to the tab under a drag that rests there (see `kTabHoverTicks`); always true.
    bool OfferPointerEvent(Point32 point, const TPointerList& flavors) override;

    // New operations, in slot order ----------------------------------------------------------------

    /// Appends a tab per entry of 'TABS' `id`, undimmed; nothing when it does not exist.
    virtual void LoadTabs(int16_t id);
    /// Selects tab `number`: the page changes when it differs from the current one; the window's
    /// help context follows the page; the tab is scrolled into sight.
    virtual void SelectTab(int32_t number);
    virtual int32_t GetCurrentTab();
    virtual void SetTabDimmed(int32_t number, bool dimmed);
    virtual void SetCurrentTabDimmed(bool dimmed);
    /// Replaces the page of tab `oldNumber` by that of `newNumber` (pages on only); a page that
    /// cannot be made, or no host, puts the old number back.
    virtual void ShowPage(int32_t newNumber, int32_t oldNumber);
    virtual int32_t GetTabCount();
    /// The page of tab `number` made from its 'View' (-5 when that resource is missing); null for
    /// id -1 or no such tab. The caller owns it.
    virtual KView* MakePageView(int32_t number);
    /// The superview's subview with the host id; null when none.
    virtual KView* GetHostView();
    /// Hooks: nothing here.
    virtual void PageShown(int32_t number, KView* page);
    virtual void PageHiding(int32_t number, KView* page);

    // Further operations ---------------------------------------------------------------------------

    /// Adds a tab: `number` -1 (answered back) appends; with `renumber` a given number inserts it
    /// there and renumbers.
    void AddTab(int32_t& number, int16_t pageViewId, const TString& title, bool relayout, bool renumber,
                int16_t iconId);
    /// Deletes the tab; when it is current (pages on) the tab before it (the second, when the
    /// first goes) becomes current and shows its page.
    void DeleteTab(int32_t number, bool relayout, bool renumber);
    void RenumberTabs();
    /// Widths from the bold title, positions side by side (slanted tabs overlap).
    void LayoutTabs();
    void ScrollTabs(bool left);
    /// 'LEFT' is enabled exactly when tab 1 is not fully visible, 'RGHT' when the last is not.
    void UpdateScrollArrows();
    void RevealCurrentTab();
    bool IsTabFullyVisible(const KTab& tab);
    void DrawTab(KTab& tab, KPort& port, bool selected);
    void DrawTabShape(KTab& tab, KPort& port);
    void DrawTabLabel(KTab& tab, KPort& port, const TString& title, const Rect32& rect, bool selected);
    void DrawTabIcon(KTab& tab, KPort& port, const Rect32& rect);
    /// How far a rounded tab stands below the current one: 0 for the tab drawn selected and in the
    /// slanted and flat looks.
    int16_t RoundedTabDrop(const KTab& tab) const;
    /// Redraws the label at once when the selected state changes.
    void SetTabHilite(KTab& tab, bool selected);

    /// Tab `number`; null when none.
    KTab* GetTab(int32_t number);
    KView* GetCurrentPage() const { return fCurrentPage; }
    KTabArea* GetTabArea() const { return fTabArea; }
    KView* GetStrip() const { return fStrip; }
    bool IsSlanted() const { return fSlanted; }
    bool IsFlatLook() const { return fFlatLook; }

protected:
    /// The tab view's background colour (the nearest background drawer's, else the face colour).
    RGBColor16 BackgroundColor();
    /// Sends event 45 (source: this view).
    void SendTabChanged();
    /// Keeps a weak reference to the page, so that a page deleted with its host is forgotten.
    void SetCurrentPage(KView* page);

    int32_t fCurrentTab = kNoTabSelected;
    KView* fCurrentPage = nullptr; ///< a subview of the host; not owned
    OSType fHostId = 'HOST';
    KView* fStrip = nullptr;       ///< the strip 'TABS' (a subview of this view's tree)
    std::vector<KTab> fTabs;
    bool fPagesOn = false;
    bool fScrollArrows = true;
    bool fFlatLook = false;
    bool fCapitalize = false;
    bool fKeyboardNavigation = false;
    bool fBoldSelected = true;
    bool fSlanted = false;
    bool fPageFrame = false;
    int16_t fMinTabWidth = 50;
    KTabArea* fTabArea = nullptr;  ///< the tab area 'TABA'

    friend class KTabsViewTestAccess;
};

/// A tab view that keeps every page alive and shows one; it stays on a page that does not
/// validate. Registered as "KShowHideTabView".
class KShowHideTabView : public KTabsView {
public:
    /// Scroll arrows on, page frame off.
    KShowHideTabView();
    /// Frees the page list (the pages are subviews of the host).
    ~KShowHideTabView() override;

    /// Makes every page at once (`AddPage`); the last page that could be made is current.
    void LoadTabs(int16_t id) override;
    /// Changes tabs only when there is no current page or it and its subviews validate.
    void SelectTab(int32_t number) override;
    /// Hides and disables the current page, shows and enables the new one.
    void ShowPage(int32_t newNumber, int32_t oldNumber) override;
    int32_t GetTabCount() override;
    /// The page at that position of the page list (not owned); null outside it.
    KView* MakePageView(int32_t number) override;

    /// Appends `page` (-5 for null) and its tab; a page without a superview joins the host.
    void AddPage(KView* page, const TString& title, int16_t iconId, bool show);
    /// Deletes tab `number` and drops its page from the page list (so that positions keep
    /// matching tabs); with `deletePage` the page leaves the host and is deleted.
    void DeletePage(int32_t number, bool relayout, bool renumber, bool deletePage);
    int32_t GetCurrentPageIndex() const { return fCurrentPageIndex; }

private:
    int32_t fCurrentPageIndex = 0;
    TPointerList fPages; ///< one page per tab, in tab order; not owned
};

/// The strip's drawing surface: draws the tabs and starts the tracker of a click on one.
/// Registered as "KTabArea".
class KTabArea : public KView {
public:
    ~KTabArea() override;
    /// Every tab's shape in list order, then the current one again on top.
    void Draw(KPort& port, const Rect32& area) override;
    /// Posts a `KTabTracker` through the application.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The tab whose rectangle (edges included) holds the point; null when none.
    KTab* FindTabAt(Point32 point);
    void SetOwner(KTabsView* owner) { fOwner = owner; }
    KTabsView* GetOwner() const { return fOwner; }

private:
    KTabsView* fOwner = nullptr;
};

/// The tracker of a click in the tab area: the pressed tab looks selected while the mouse is
/// over it, and released there it is selected (event 45); released elsewhere nothing happens.
class KTabTracker : public KTracker {
public:
    KTabTracker(KTabArea* area, Point32 start);
    ~KTabTracker() override;
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;
    /// The base's, then the tab view is drawn at once.
    void AutoScroll(Point32 delta) override;

private:
    int32_t fPressedTab = 0; ///< its number; 0 when the press was on no tab
    KTabArea* fArea;
    KTabsView* fTabsView;
};

/// Fills the view's extent outside its content with the face colour: the content is the host of
/// the tab view 'TABV' when it has one, else the union of the subviews' frames. Registered as
/// "KBorderGrayDrawer".
class KBorderGrayDrawer : public KEraseDrawerBase {
public:
    ~KBorderGrayDrawer() override;
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    /// The face colour.
    void GetColor(RGBColor16& color) override;
};
