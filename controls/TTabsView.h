// controls/TTabsView.h - the tab view whose tabs are state buttons laid side by side in a strip.
//
// The tabs come from the 'TABS' resource named by the view's user value (its 'View' stream
// reference value); the strip is the 'TABS' subview of a standard strip tree ('View' 552, 553 with
// the new look flags, 554 without scroll arrows) made inside the tab view; the arrows 'LEFT' and
// 'RGHT' scroll it. With pages on, the page of the selected tab is made from its own 'View' and
// shown in the host view ('HOST', a sibling of the tab view); the previous page is deleted. A
// click on a tab and a resting drag are reported as event 45 with the tab view as source.
// 'View' stream key 'tabv'. Main thread only.
#pragma once

#include "controls/TStateButton.h"
#include "controls/TabViews.h"
#include "foundation/TString.h"
#include "framework/KView.h"

#include <cstdint>
#include <vector>

/// The current number before any tab was selected.
constexpr int32_t kNoCurrentTab = 'zzzz';
/// The standard strip trees: with arrows (plain and new look) and without.
constexpr int16_t kButtonTabStripView = 552, kButtonTabStripNewLookView = 553, kButtonTabStripNoArrowsView = 554;
/// Ids of the strip and its arrows in the strip tree, and of the host by default.
constexpr OSType kTabStripId = 'TABS', kTabLeftArrowId = 'LEFT', kTabRightArrowId = 'RGHT', kTabHostId = 'HOST';

/// One tab of a `TTabsView`.
struct TTabEntry {
    int32_t number = 0;       ///< 1-based position; the id of the tab's button
    int16_t pageViewId = -1;  ///< the page's 'View', -1 for none
    TString63 title;
};

/// A tab view over state buttons. Registered as "TTabsView".
class TTabsView : public KView {
public:
    TTabsView();
    ~TTabsView() override;

    // Overrides ----------------------------------------------------------------------------------

    /// 3 from one of the strip's buttons selects its tab; 3 from anywhere then sends 45 with the
    /// tab view as source. 7 from an arrow scrolls the strip (dropped without arrows).
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// With keyboard navigation: Ctrl+Tab the next tab, Ctrl+Shift+Tab the previous, 28 the
    /// previous and 29 the next (taken); everything else goes to the view.
    bool DoKeyEvent(KEvent& event) override;
    /// 'tabv'.
    OSType GetTypeKey() override;
    /// Makes the strip tree and the tabs; raises -5 without a 'TABS' strip (and, with keyboard
    /// navigation, without a host).
    void DoPostCreate(KContentHandler* document) override;
    void Open() override;
    void WindowChanged(KWindow* window) override;
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// Nothing: the buttons draw themselves.
    void Draw(KPort& port, const Rect32& area) override;
    /// The view, then the base line, opened under a fully visible current tab.
    void HandleDraw(KPort* port, const Rect32& area) override;
    /// A popup menu of the tab titles; a chosen one is selected (without event 45).
    void DoContextMenu(Point32 point, KEvent& event, void* data) override;
    /// While a drag passes (see the file comment): a drag resting on a tab for 30 ticks within 3
    /// pixels selects it as a click would; `data` is the previous answer.
    KView* FindViewAt(OSType kind, Point32 point, void* data) override;
    /// The drag left: with the hover-switch flag the last hovered view is forgotten. True.
    bool FindViewAtDone();

    // Operations added ---------------------------------------------------------------------------

    /// Makes a tab for each entry of 'TABS' `id` (none when it does not exist).
    virtual void LoadTabs(int16_t id);
    /// A new state button with the tab view's tab look (keyboard navigation) and flat look.
    virtual TStateButton* MakeTabButton();
    /// Selects the tab: unhilites the old button, hilites the new one, shows its page and
    /// redraws; then the tab is scrolled into sight.
    virtual void SelectTab(int32_t number);
    virtual int32_t GetCurrentTab() const { return fCurrentTab; }
    /// Sets the dimmed-label flag of the tab's button (redrawing it) when it differs.
    virtual void SetTabDimmed(int32_t number, bool dimmed);
    virtual void SetCurrentTabDimmed(bool dimmed);
    /// Replaces the page in the host with that of `newNumber` (pages on only); a page that
    /// cannot be made, or no host, puts the current number back to `oldNumber`.
    virtual void ShowPage(int32_t newNumber, int32_t oldNumber);
    /// The page of the tab made from its 'View' (null for -1 or a number without an entry).
    virtual KView* MakePageView(int32_t number);
    /// The superview's subview with the host id; null without a superview.
    virtual KView* GetHostView();
    /// Hooks around a page change; nothing here.
    virtual void PageShown(int32_t number, KView* page);
    virtual void PageHiding(int32_t number, KView* page);

    /// Adds a tab (`number` -1: after the last); with `renumber` and a number, it is inserted at
    /// that position and the tabs renumbered. The button takes the host's background colour
    /// (or its own) and the flat look exactly when that colour is white.
    void AddTabButton(int32_t number, int16_t pageViewId, const TString& title, bool relayout, bool renumber);
    /// Every button's id and every entry's number becomes its position; the current number
    /// follows its button.
    void RenumberTabs();
    /// Buttons side by side from x 0, each its bold title's width + 8 (at least the minimum).
    void LayoutTabs();
    /// Scrolls the strip to show the button before the first fully visible one (`left`) or
    /// after the last one, with 2 pixels to spare.
    void ScrollTabs(bool left);
    /// Enables each arrow exactly when the first (last) button is not fully visible.
    void UpdateScrollArrows();
    /// Scrolls the strip so that the current tab's button shows wholly, 2 pixels from the right.
    void RevealCurrentTab();
    /// The previous or next tab, wrapping; with no current tab, next is tab 1.
    void SelectAdjacentTab(bool previous);

    /// The strip's subview with that id (a tab button); null when none.
    TStateButton* FindTabButton(int32_t number) const;
    KView* GetStrip() const { return fStrip; }
    KView* GetCurrentPage() const { return fCurrentPage; }
    const std::vector<TTabEntry>& GetEntries() const { return fEntries; }
    TStateButton* GetLastAddedTabButton() const { return fLastAddedButton; }

    // Flags, for owners and subclasses to set before the view is built ---------------------------

    void SetPagesOn(bool on) { fPagesOn = on; }
    void SetHoverSwitch(bool on) { fHoverSwitch = on; }
    void SetScrollArrows(bool on) { fScrollArrows = on; }
    void SetKeyboardNavigation(bool on) { fKeyboardNavigation = on; }
    void SetCapitalizeTitles(bool on) { fCapitalizeTitles = on; }
    void SetUseHostBackground(bool on) { fUseHostBackground = on; }
    void SetHostId(OSType id) { fHostId = id; }
    bool IsFlatLook() const { return fFlatLook; }
    KView* GetLastHoveredView() const { return fLastHovered; }

private:
    /// Scrolls the strip so that strip coordinate `h` shows at its left edge; invalidates it.
    void ScrollStripTo(int32_t h);
    void SetLastHovered(KView* view);
    void SetCurrentPage(KView* page);

    bool fHoverSwitch = true;
    int32_t fCurrentTab = kNoCurrentTab;
    OSType fHostId = kTabHostId;
    KView* fStrip = nullptr;       ///< a subview of the strip tree; not owned
    KView* fCurrentPage = nullptr; ///< owned by the host; weakly referenced
    std::vector<TTabEntry> fEntries;
    bool fPagesOn = false;
    bool fScrollArrows = true;
    bool fFlatLook = false;
    bool fKeyboardNavigation = false;
    bool fUseHostBackground = true;
    int16_t fMinimumTabWidth = 50;
    bool fCapitalizeTitles = false;
    KView* fLastHovered = nullptr;          ///< weakly referenced
    TStateButton* fLastAddedButton = nullptr; ///< owned by the strip
};
