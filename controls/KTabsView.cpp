// controls/KTabsView.cpp - tab views, their tab area, the tab tracker and the grey border drawer.
#include "controls/KTabsView.h"

#include "controls/KScrollView.h"
#include "controls/SmallControls.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "framework/KMenuDef.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "platform/win32/base/SystemServices.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint16_t kTabCharacter = 9;
constexpr uint16_t kLeftArrowCharacter = 28;
constexpr uint16_t kRightArrowCharacter = 29;
constexpr uint8_t kBoldStyle = 1;
/// The look flags (bit values) that choose the strip with the other arrow look.
constexpr uint8_t kStripLookFlags = 2 | 4;
/// The rounded tab extends this far below the strip so that only its top corners show.
constexpr int16_t kRoundedTabExtension = 20;
/// A rounded tab that is not the current one stands this much lower than the current tab, so that
/// the current tab shows in front whatever the label's font looks like (the shell look's
/// emphasised font is not bold).
constexpr int16_t kRoundedTabDrop = 2;
// FIXME: the UI defaults record carries no tab metrics yet (tab height, flat and slanted tab
// flags, focus frames); these stand for the platform's values until it does.
constexpr int32_t kStandardTabHeight = 20;
constexpr bool kFlatTabsDefault = false;
constexpr bool kSlantedFramedTabsDefault = false;
constexpr bool kSlantedPlainTabsDefault = false;
constexpr bool kTabFocusFramesDefault = true;

// The pen stays set on the port after the call, so code that needs another pen afterwards must set
// it or call `SetPenNormal`.
void SetPenColor(KPort& port, const RGBColor16& c) {
    port.SetPen(kPenModeCopy, kPenSolid, 1, c.red, c.green, c.blue);
}
void FillRect(KPort& port, const Rect16& r, const RGBColor16& c) {
    port.FillRectRGB(r, c.red, c.green, c.blue);
}
/// A point of `from` in the coordinates of `to` (both in one window or one tree).
Point32 ConvertPoint(KView& from, KView& to, Point32 point) {
    return to.WindowToViewPoint(from.ViewToWindowPoint(point));
}
/// The colour of the view's nearest background drawer; the face colour when it has none.
RGBColor16 ViewBackground(KView& view) {
    RGBColor16 colour = GetUIDefaults().faceColor;
    if (view.FindBackgroundDrawer()) view.GetBackgroundColor(colour);
    return colour;
}
// Converts the top-left corner and carries the size over unchanged, so a rectangle 50 wide and 20
// high stays 50 by 20 in the other view. The conversion passes through window coordinates, as in
// `ConvertPoint`.
Rect32 ConvertRect(KView& from, KView& to, const Rect32& rect) {
    const Point32 topLeft = ConvertPoint(from, to, rect.Corner(0));
    return {topLeft.v, topLeft.h, topLeft.v + rect.bottom - rect.top, topLeft.h + rect.right - rect.left};
}

} // namespace

// KTabsView Definition -----------------------------------------------------------------------------

KTabsView::KTabsView() = default;

KTabsView::~KTabsView() {
    // The page lives in the host, which deletes it; the host may have gone first.
    SetCurrentPage(nullptr);
}

// Registers the address of `fCurrentPage` with the page, so the pointer must be withdrawn from the
// old page before it is overwritten. The early return keeps the same page from being registered
// twice. Nothing is deleted here: callers that want the old page gone keep their own pointer,
// clear this one, then delete.
void KTabsView::SetCurrentPage(KView* page) {
    if (page == fCurrentPage) return;
    if (fCurrentPage) fCurrentPage->RemoveWeakReference(&fCurrentPage);
    fCurrentPage = page;
    if (page) page->AddWeakReference(&fCurrentPage);
}

void KTabsView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kTabArrowEvent) {
        if (!fScrollArrows) return;
        // The id stays 0 when the source is not an event handler. Whatever is not 'LEFT' scrolls
        // to the right.
        OSType id = 0;
        if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(id);
        ScrollTabs(id == 'LEFT');
        UpdateScrollArrows();
        return;
    }
    KEventHandler::DoEvent(eventNumber, source, data);
}

bool KTabsView::DoKeyEvent(KEvent& event) {
    const int32_t count = GetTabCount();
    if (fKeyboardNavigation && count > 0) {
        int32_t step = 0;
        if (event.fCharacter == kTabCharacter && event.IsCtrlKeyDown()) step = event.IsShiftKeyDown() ? -1 : 1;
        else if (event.fCharacter == kLeftArrowCharacter) step = -1;
        else if (event.fCharacter == kRightArrowCharacter) step = 1;
        if (step != 0) {
            // A missing current tab is replaced so that the first key press lands on an end: 0
            // when stepping forward, 1 when stepping back. With 4 tabs, forward gives (0 - 1 + 1 +
            // 4) % 4 + 1 = 1 and back gives (1 - 1 - 1 + 4) % 4 + 1 = 4. Adding `count` keeps the
            // left operand of % from going negative, and the same formula wraps from tab 4 to 1
            // and from 1 to 4.
            const int32_t current = fCurrentTab >= 1 && fCurrentTab <= count ? fCurrentTab : (step > 0 ? 0 : 1);
            SelectTab((current - 1 + step + count) % count + 1);
            return true;
        }
    }
    return KView::DoKeyEvent(event);
}

OSType KTabsView::GetTypeKey() {
    return kTabsViewTypeKey;
}

// Builds the strip before the tabs, because `LayoutTabs` and the drawing work through `fTabArea`.
// The look flags are set before `LoadTabs` because `fSlanted` changes the width and overlap of the
// tabs.
void KTabsView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // 1. The strip tree, its strip and its tab area.
    const int16_t stripId = !fScrollArrows                                 ? kTabStripViewNoArrows
                            : (GetUIDefaults().nativeLook & kStripLookFlags) ? kTabStripViewLook
                                                                           : kTabStripView;
    KView* tree = GetViewServer().MakeViewTree(document, this, stripId, {0, 0}, true);
    fStrip = tree->FindSubView('TABS');
    fTabArea = dynamic_cast<KTabArea*>(tree->FindSubView('TABA'));
    // The strip resource must contain both a 'TABS' view and a 'TABA' view that is a `KTabArea`;
    // otherwise creation fails here with -5.
    if (!fStrip || !fTabArea) Failure(-5, 0);
    // The tab area draws its tabs and finds them under the mouse through its owner; until this is
    // set it draws nothing and finds no tab.
    fTabArea->SetOwner(this);
    // 2. The platform's tab height, the bottom kept in place.
    if (GetVerticalDeterminer() == 2) {
        int32_t h = 0, v = kStandardTabHeight;
        if (UseDialogUnits()) ScaleToDialogFont(h, v);
        if (KView* strip = fTabArea->GetSuperView()) {
            strip->SetSize({v, strip->GetSize().h}, true);
            strip->SetLocation(strip->GetLocation() + Point32{GetSize().v - v, 0}, true);
        }
    }
    // 3. The strip as high as the tab view.
    tree->SetSize({GetSize().v, tree->GetSize().h}, true);
    fStrip->SetSize({GetSize().v, fStrip->GetSize().h}, true);
    // 4. The framed page and the looks.
    if (fPageFrame) {
        KView* host = GetHostView();
        if (!host) Failure(-5, 0);
        // `Point32` takes the vertical value first: the 3D look moves the host down 1 and right 2,
        // the other look moves it right 1 only.
        host->SetLocation(host->GetLocation() + (GetUIDefaults().look3D ? Point32{1, 2} : Point32{0, 1}), false);
        host->AddDrawer(new KTabContentDrawer, 95, false);
        fFlatLook = kFlatTabsDefault;
        fKeyboardNavigation = true;
        fSlanted = kSlantedFramedTabsDefault;
    } else {
        fSlanted = kSlantedPlainTabsDefault;
    }
    // 5. The tabs.
    LoadTabs(int16_t(GetReferenceValue()));
    // `AddTab` has already laid out after each loaded tab; this call also covers a resource that
    // gave no tabs, so that the area's size and the scroll limits are set in that case too.
    LayoutTabs();
}

// Lays the tabs out again because `LayoutTabs` counts every title as 0 wide while the tab area has
// no port. Widths worked out during creation may therefore be too small.
void KTabsView::Open() {
    KView::Open();
    LayoutTabs();
    UpdateScrollArrows();
}

void KTabsView::WindowChanged(KWindow* window) {
    KView::WindowChanged(window);
    // The window can change before `DoPostCreate` has made the strip; there is nothing to lay out
    // then.
    if (!fTabArea) return;
    LayoutTabs();
    if (window) {
        // Selecting the tab that is already current does not rebuild its page. It gives the new
        // window the page's help id and scrolls the tab into view.
        SelectTab(fCurrentTab);
        InvalidateAll();
    }
}

void KTabsView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    const Rect32 old = GetFrame();
    KView::SetFrame(frame, invalidate, propagate);
    // Compares the frame before and after the base call rather than trusting the argument, and
    // skips the work while the strip does not exist yet. A changed width can hide or uncover the
    // end tabs, so the arrows are worked out again.
    if (GetFrame() != old && fTabArea) {
        UpdateScrollArrows();
        InvalidateAll();
    }
}

void KTabsView::Draw(KPort&, const Rect32&) {}

// Draws the line between the strip and the page after the base class has done its drawing, then
// paints over the part of the line that lies under the current tab.
void KTabsView::HandleDraw(KPort* port, const Rect32& area) {
    KView::HandleDraw(port, area);
    if (!port || !Focus(true, port)) return;
    const KUIDefaults& defaults = GetUIDefaults();
    const Rect16 extent = GetPortExtent();
    const int16_t bottom = int16_t(extent.bottom - 1);
    // The base line along the bottom.
    if (fFlatLook || !defaults.look3D) {
        port->SetPenNormal();
        port->DrawLine(extent.left, bottom, extent.right, bottom);
    } else {
        SetPenColor(*port, defaults.highlight);
        port->DrawLine(int16_t(extent.left + 1), bottom, int16_t(extent.right + 3), bottom);
    }
    // Broken under the current tab, so that the tab joins its page.
    KTab* tab = GetTab(fCurrentTab);
    if (!tab || !fTabArea) return;
    const Rect32 r = ConvertRect(*fTabArea, *this, tab->rect);
    // The gap starts no further left than one pixel inside the view, even when the tab is partly
    // scrolled out. A tab from 10 to 60 in this view gives a gap from 10 up to but not including
    // 59, leaving the tab's right edge line unbroken.
    const int16_t left = ViewToPortPoint({0, std::max(r.left, GetExtent().left + 1)}).h;
    const int16_t right = ViewToPortPoint({0, r.right - 1}).h;
    if (right <= left) return;
    const Rect16 gap{bottom, left, int16_t(bottom + 1), right};
    if (tab->backgroundView) {
        tab->backgroundView->EraseRect(*port, gap);
        // Erasing through another view can leave the port focused on that view, so the focus is
        // brought back here before returning.
        Focus(true, port);
        return;
    }
    KView* host = GetHostView();
    const RGBColor16 colour = host ? ViewBackground(*host) : defaults.faceColor;
    // The colour is fetched before this focus because asking the host for it may move the focus;
    // the fill below needs this view's coordinates.
    Focus(true, port);
    FillRect(*port, gap, colour);
}

// Takes clicks beside the tabs without acting on them. Clicks on the tab area are handled by
// `KTabArea::DoMouseDown`.
bool KTabsView::DoMouseDown(Point32, KEvent&, void*) {
    return true;
}

void KTabsView::DoContextMenu(Point32 point, KEvent&, void*) {
    if (fTabs.empty()) return;
    Focus(true, nullptr);
    KMenuDef menu(-1);
    // The menu gets one item per tab in list order, and the chosen item's position is used below
    // as the tab number. That holds as long as the tabs are numbered by position, which
    // `RenumberTabs` restores after changes.
    for (const KTab& tab : fTabs) menu.AppendItem(tab.title, 0, tab.number == fCurrentTab, true);
    const int32_t chosen = PopUpMenuFromDef(menu, GetWindow(), ViewToPortPoint(point));
    if (chosen >= 1 && chosen <= GetTabCount()) {
        SelectTab(chosen);
        SendTabChanged();
    }
}

KView* KTabsView::FindViewAt(OSType, Point32, void*) {
    return nullptr;
}

// Lets a drag open a tab by resting over it, so that something can be dropped on a page that was
// not showing. It answers true whether or not a tab was switched.
bool KTabsView::OfferPointerEvent(Point32 point, const TPointerList&) {
    // The drag must rest: the button held for the whole wait, the mouse inside the square of
    // +-3 pixels around where it started (right and bottom edges excluded).
    const bool rested = WatchRestingDrag() == TDragRest::Rested;
    if (rested && fTabArea) {
        if (KTab* tab = fTabArea->FindTabAt(ConvertPoint(*this, *fTabArea, point))) {
            SelectTab(tab->number);
            SendTabChanged();
            UpdateNow();
        }
    }
    return true;
}

void KTabsView::LoadTabs(int16_t id) {
    std::vector<TTabsResourceEntry> entries;
    if (!ReadTabsResource(id, entries)) return;
    for (const TTabsResourceEntry& entry : entries) {
        // Reset for each entry: -1 makes `AddTab` append, and `AddTab` writes back the number that
        // `SetTabDimmed` then needs.
        int32_t number = -1;
        AddTab(number, entry.pageViewId, entry.title, true, true, entry.iconId);
        SetTabDimmed(number, false);
    }
}

// Sends no event itself; the menu, the resting drag and the tracker send `kTabChangedEvent` after
// calling it.
void KTabsView::SelectTab(int32_t number) {
    // 1. A different tab: its look, its page and the view redrawn, the window's target kept.
    if (number != fCurrentTab) {
        KTargetViewSaver saver(GetWindow());
        const int32_t old = fCurrentTab;
        if (KTab* oldTab = GetTab(old)) SetTabHilite(*oldTab, false);
        // Set before `ShowPage`, because `ShowPage` reports failure by putting the old number
        // back. Assigning it afterwards would wipe out that answer and leave a tab current without
        // its page.
        fCurrentTab = number;
        if (KTab* tab = GetTab(number)) SetTabHilite(*tab, true);
        ShowPage(number, old);
        // A page that could not be made leaves the old tab current: it keeps the selected look.
        if (fCurrentTab != number) {
            if (KTab* tab = GetTab(number)) SetTabHilite(*tab, false);
            if (KTab* oldTab = GetTab(fCurrentTab)) SetTabHilite(*oldTab, true);
        }
        DrawNow();
    }
    // 2. The window's help context follows the page.
    if (fCurrentPage) {
        if (KWindow* window = GetWindow()) {
            KView* helpView = fCurrentPage->FindHelpView();
            window->SetHelpID(helpView ? helpView->GetHelpID() : -1);
        }
    }
    // 3. The tab in sight.
    RevealCurrentTab();
}

int32_t KTabsView::GetCurrentTab() {
    return fCurrentTab;
}

// An unknown number or an unchanged state does nothing. Otherwise only this tab's rectangle is
// invalidated, and `DrawTabLabel` picks the text colour from the flag at the next drawing.
void KTabsView::SetTabDimmed(int32_t number, bool dimmed) {
    KTab* tab = GetTab(number);
    if (!tab || tab->dimmed == dimmed) return;
    tab->dimmed = dimmed;
    if (fTabArea) fTabArea->InvalidateViewRect(tab->rect);
}

void KTabsView::SetCurrentTabDimmed(bool dimmed) {
    SetTabDimmed(fCurrentTab, dimmed);
}

// With `fPagesOn` false the tab changes without touching any page.
void KTabsView::ShowPage(int32_t newNumber, int32_t oldNumber) {
    if (!fPagesOn) return;
    KView* host = GetHostView();
    // The new page is made before the old one is let go, so if there is no host or no page can be
    // made, the old page and the old tab number stay in place.
    KView* page = host ? MakePageView(newNumber) : nullptr;
    if (!page) {
        fCurrentTab = oldNumber;
        return;
    }
    if (fCurrentPage) {
        PageHiding(oldNumber, fCurrentPage);
        KView* old = fCurrentPage;
        // The weak reference is withdrawn before the delete, while the page is still alive to take
        // the call.
        SetCurrentPage(nullptr);
        delete old;
    }
    page->SetFrame(host->GetExtent(), false, true);
    host->AddSubView(page);
    // During this hook `fCurrentPage` is still null; an override must use the page it is given.
    PageShown(newNumber, page);
    SetCurrentPage(page);
    host->InvalidateAll();
}

int32_t KTabsView::GetTabCount() {
    return int32_t(fTabs.size());
}

// Makes a new view tree on every call, without a superview; `ShowPage` and `DeleteTab` size it and
// add it to the host. A `pageViewId` of -1 means the tab has no page of its own, and the answer is
// null.
KView* KTabsView::MakePageView(int32_t number) {
    KTab* tab = GetTab(number);
    if (!tab || tab->pageViewId == -1) return nullptr;
    return GetViewServer().MakeViewTree(GetDocument(), nullptr, tab->pageViewId, {0, 0}, true);
}

// The search starts at the superview, so the host lies beside the tab view and not inside it. Null
// while the tab view has no superview.
KView* KTabsView::GetHostView() {
    return fSuperView ? fSuperView->FindSubView(fHostId) : nullptr;
}

void KTabsView::PageShown(int32_t, KView*) {}

// Called while the old page is still complete and in its host, so an override can read its state
// before it is deleted or hidden.
void KTabsView::PageHiding(int32_t, KView*) {}

// `number` goes in and out. With `renumber` and a number from 1 to the count the tab is inserted
// there; in other cases it goes to the end and `number` comes back as its position. With 3 tabs,
// passing -1 returns 4. Adding can move the list in memory, so `KTab` pointers obtained earlier
// must not be used afterwards.
void KTabsView::AddTab(int32_t& number, int16_t pageViewId, const TString& title, bool relayout, bool renumber,
                       int16_t iconId) {
    KTab tab;
    tab.title.SetText(title.GetText());
    tab.pageViewId = pageViewId;
    tab.iconId = iconId;
    tab.owner = this;
    if (renumber && number >= 1 && number <= GetTabCount()) {
        tab.number = number;
        fTabs.insert(fTabs.begin() + (number - 1), tab);
        RenumberTabs();
    } else {
        tab.number = GetTabCount() + 1;
        fTabs.push_back(tab);
        number = tab.number;
    }
    if (relayout) LayoutTabs();
    UpdateScrollArrows();
}

void KTabsView::DeleteTab(int32_t number, bool relayout, bool renumber) {
    const auto at = std::find_if(fTabs.begin(), fTabs.end(), [number](const KTab& t) { return t.number == number; });
    if (at == fTabs.end()) return;
    if (number == fCurrentTab && fPagesOn) {
        if (fCurrentPage) {
            PageHiding(number, fCurrentPage);
            KView* old = fCurrentPage;
            SetCurrentPage(nullptr);
            delete old;
        }
        const size_t index = size_t(at - fTabs.begin());
        // The neighbour before takes over, or the second tab when the first one goes. Deleting tab
        // 1 of 3 chooses the tab numbered 2; after the erase `RenumberTabs` makes it 1 and moves
        // `fCurrentTab` along with it.
        KTab* next = index > 0 ? &fTabs[index - 1] : (fTabs.size() > 1 ? &fTabs[1] : nullptr);
        fCurrentTab = next ? next->number : 0;
        // The look is changed before the erase because `next` points into the list and erasing
        // shifts the elements under it.
        if (next) SetTabHilite(*next, true);
        KView* host = GetHostView();
        if (KView* page = next && host ? MakePageView(next->number) : nullptr) {
            page->SetFrame(host->GetExtent(), false, true);
            host->AddSubView(page);
            SetCurrentPage(page);
            PageShown(fCurrentTab, page);
            host->InvalidateAll();
        }
    }
    // Looked up again instead of reusing `at`, since the page hooks called above could have
    // changed the list and made that iterator invalid.
    fTabs.erase(std::find_if(fTabs.begin(), fTabs.end(), [number](const KTab& t) { return t.number == number; }));
    InvalidateAll();
    if (renumber) RenumberTabs();
    if (relayout) LayoutTabs();
    UpdateScrollArrows();
}

// Makes each number equal the tab's position and carries the current tab along. After tab 2 of 4
// is deleted the numbers are 1, 3, 4; with 4 current, the third element matches and `fCurrentTab`
// becomes 3. When no tab matches, `fCurrentTab` is left as it was.
void KTabsView::RenumberTabs() {
    int32_t current = 0;
    for (size_t i = 0; i < fTabs.size(); ++i) {
        if (fTabs[i].number == fCurrentTab && current == 0) current = int32_t(i) + 1;
        fTabs[i].number = int32_t(i) + 1;
    }
    if (current != 0) fCurrentTab = current;
}

void KTabsView::LayoutTabs() {
    if (!fTabArea) return;
    const int32_t height = GetSize().v;
    KPort* port = fTabArea->GetPort();
    KFontSpec bold = GetUIDefaults().defaultFont;
    // Titles are measured in bold whether or not the tab is selected, so a label still fits when
    // it turns bold and the tabs do not shift as the selection moves.
    bold.SetStyle(kBoldStyle);
    if (port) port->SetFont(bold);
    int32_t position = height / 2;
    for (KTab& tab : fTabs) {
        const bool icon = tab.iconId != -1;
        int32_t width = port ? port->TextWidth(tab.title) : 0;
        if (!fSlanted) width += 4;
        if (icon) width += 20;
        if (fSlanted) width += height;
        width = std::max<int32_t>(width, fMinTabWidth);
        // Slanted tabs reach back over the slanted end of the one before. With height 24 and a 40
        // wide title, a plain tab without icon runs from 12 to 56 and the next starts at 56.
        // Slanted, it is 40 + 24 = 64 wide and moved back by 12, so the first runs from 0 to 64
        // and the next starts at 52. An icon halves the overlap to 6, leaving it more room.
        // `fMinTabWidth` can widen these.
        const int32_t overlap = !fSlanted ? 0 : icon ? height / 4 : height / 2;
        tab.rect = {1, position - overlap, height - 3, position - overlap + width};
        position = tab.rect.right;
    }
    const int32_t end = fTabs.empty() ? 0 : fTabs.back().rect.right;
    fTabArea->SetSize({height - 4, end}, true);
    // The scroller's limits follow the end of the last tab, so scrolling covers exactly the tabs
    // there are.
    if (auto* scroller = dynamic_cast<KScrollView*>(fTabArea->GetSuperView()))
        scroller->SetScrollLimits({height - 4, end}, true);
}

// Moves by one tab, measured from the first one that is fully visible. With 6 tabs of which 3 and
// 4 are fully visible, left brings tab 2 to the left edge and right brings tab 4 there.
void KTabsView::ScrollTabs(bool left) {
    if (fTabs.empty() || !fStrip) return;
    int32_t first = 0, last = 0;
    for (const KTab& tab : fTabs)
        if (IsTabFullyVisible(tab)) {
            if (first == 0) first = tab.number;
            last = tab.number;
        }
    int32_t target = GetTabCount();
    if (left && first > 1) target = first - 1;
    else if (last < GetTabCount()) target = first + 1;
    const KTab* tab = GetTab(std::clamp(target, 1, GetTabCount()));
    // Leaves 2 pixels before the tab: a tab starting at 80 gives a translation of 78.
    fStrip->SetTranslation({fStrip->GetTranslation().v, std::max(tab->rect.left, 0) - 2}, false);
    fStrip->InvalidateAll();
}

void KTabsView::UpdateScrollArrows() {
    if (!fScrollArrows || !fStrip) return;
    // Climbs from the tab area to the direct subview of this view, which is the strip's tree, and
    // looks for the arrows in there. If the climb finds nothing, the whole tab view is searched.
    KView* root = fTabArea ? fTabArea->GetSuperView() : nullptr;
    while (root && root != this && root->GetSuperView() != this) root = root->GetSuperView();
    KView* searched = root ? root : this;
    const struct {
        OSType id;
        const KTab* tab;
    } arrows[] = {{'LEFT', GetTab(1)}, {'RGHT', GetTab(GetTabCount())}};
    for (const auto& arrow : arrows) {
        KView* control = searched->FindSubView(arrow.id);
        if (!control) continue;
        // The left arrow works while the first tab is not fully visible, the right arrow while the
        // last is not. Without tabs both are off.
        const bool enable = arrow.tab && !IsTabFullyVisible(*arrow.tab);
        // Controls already in the right state are left alone, which avoids redrawing them each
        // time the tabs or the frame change.
        if (control->IsEnabled() != enable || control->IsDimmed() == enable) {
            control->SetEnabled(enable, false);
            control->SetDimmed(!enable, true, false);
        }
    }
}

void KTabsView::RevealCurrentTab() {
    KTab* tab = GetTab(fCurrentTab);
    if (!tab || !fStrip || IsTabFullyVisible(*tab)) return;
    // Puts the tab's right edge 2 pixels inside the strip's right edge. In a strip 150 wide, a tab
    // ending at 210 gives 62; one ending at 40 gives 0, the unscrolled position. A tab wider than
    // the strip shows its right end.
    const int32_t h = std::max(tab->rect.right + 2 - fStrip->GetSize().h, 0);
    fStrip->SetTranslation({fStrip->GetTranslation().v, h}, false);
    fStrip->InvalidateAll();
    UpdateScrollArrows();
}

// Compares in the scroller's coordinates; a tab that exactly touches the edges counts as visible.
// Without a scroller the answer is false.
bool KTabsView::IsTabFullyVisible(const KTab& tab) {
    KView* scroller = fTabArea ? fTabArea->GetScroller(false) : nullptr;
    if (!scroller) return false;
    const Rect32 r = ConvertRect(*fTabArea, *scroller, tab.rect);
    const Rect32 extent = scroller->GetExtent();
    return r.left >= extent.left && r.right <= extent.right && r.top >= extent.top && r.bottom <= extent.bottom;
}

// Records the look before drawing, because `RoundedTabDrop` and the label read `drawnSelected`,
// and `SetTabHilite` compares against it to skip needless drawing.
void KTabsView::DrawTab(KTab& tab, KPort& port, bool selected) {
    tab.drawnSelected = selected;
    DrawTabShape(tab, port);
}

void KTabsView::DrawTabShape(KTab& tab, KPort& port) {
    const KUIDefaults& defaults = GetUIDefaults();
    const RGBColor16 background = BackgroundColor();
    port.SetPen(kPenModeCopy, kPenSolid, 1, 0, 0, 0);
    const Rect16 r = fTabArea->ViewToPortRect(tab.rect);
    const int16_t height = int16_t(r.bottom - r.top);
    const Rect32 visible = fTabArea->GetVisibleRect();
    const bool cutRight = tab.rect.right > visible.right;
    // True when the tab is scrolled so far that only its slanted end can still show. There is no
    // straight part left to cut then, so the left zigzag is dropped.
    const bool slantLeftOfVisible = fSlanted && tab.rect.right - height < visible.left;
    const bool cutLeft = tab.rect.left < visible.left && !slantLeftOfVisible;
    if (fSlanted) {
        const int16_t slantTop = int16_t(r.right - height);
        // The triangle above the last tab's slant is filled with the background, since no later
        // tab reaches over it. The test compares addresses, so `tab` must be the element in
        // `fTabs` and not a copy.
        if (&tab == &fTabs.back() && !cutRight && !slantLeftOfVisible) {
            KPolygon corner;
            corner.InitWithCapacity(4);
            corner.MoveTo(slantTop, r.top);
            corner.LineTo(r.right, r.top);
            corner.LineTo(r.right, r.bottom);
            corner.LineTo(slantTop, r.top);
            port.FillPolygon(corner, background.red, background.green, background.blue);
        }
        KPolygon shape;
        shape.InitWithCapacity(6);
        shape.MoveTo(r.left, r.bottom);
        shape.LineTo(r.left, r.top + 2);
        shape.LineTo(r.left + 2, r.top);
        shape.LineTo(slantTop, r.top);
        shape.LineTo(r.right, r.bottom);
        shape.LineTo(r.left, r.bottom);
        if (fFlatLook) {
            port.FillPolygon(shape, 0xFFFF, 0xFFFF, 0xFFFF);
            port.SetPenNormal();
            port.FramePolygon(shape);
        } else {
            const RGBColor16& face = defaults.faceColor;
            port.FillPolygon(shape, face.red, face.green, face.blue);
            SetPenColor(port, defaults.highlight);
            port.MoveTo(r.left, r.bottom);
            port.LineTo(r.left, int16_t(r.top + 2));
            port.LineTo(int16_t(r.left + 2), r.top);
            port.LineTo(slantTop, r.top);
            SetPenColor(port, defaults.shadow);
            port.DrawLine(slantTop, r.top, r.right, r.bottom);
        }
    } else {
        const int16_t drop = RoundedTabDrop(tab);
        // A tab that loses the selection becomes lower; the rows it no longer covers would keep
        // the top of the raised shape if they were not painted over.
        if (drop > 0) FillRect(port, {r.top, r.left, int16_t(r.top + drop), r.right}, background);
        const Rect16 rounded{int16_t(r.top + drop), r.left, int16_t(r.bottom + kRoundedTabExtension), r.right};
        if (fFlatLook) {
            port.FillRoundRect(rounded, 0xFFFF, 0xFFFF, 0xFFFF, 3);
            port.SetPenNormal();
            port.FrameRoundRect(rounded, 3);
        } else {
            if (tab.backgroundView) {
                tab.backgroundView->EraseRect(port, rounded);
                // Another view has just used the port; the lines that follow need the tab area's
                // focus again.
                fTabArea->Focus(true, &port);
            } else {
                port.FillRoundRect(rounded, background.red, background.green, background.blue, 3);
            }
            SetPenColor(port, defaults.highlight);
            port.FrameRoundRect(rounded, 3);
            SetPenColor(port, defaults.shadow);
            port.DrawLine(int16_t(r.right - 2), int16_t(rounded.top + 2), int16_t(r.right - 2), rounded.bottom);
            port.SetPenNormal();
            port.DrawLine(int16_t(r.right - 1), int16_t(rounded.top + 2), int16_t(r.right - 1), rounded.bottom);
        }
    }
    // A zigzag where the visible part of the strip cuts the tab.
    for (const bool right : {true, false}) {
        if (right ? !cutRight : !cutLeft) continue;
        const Rect16 v = fTabArea->ViewToPortRect(visible);
        const int16_t x = right ? int16_t(v.right - 2) : int16_t(v.left + 2);
        // Clears a band 4 pixels wide at the very edge of the visible strip, then draws the zigzag
        // down its middle. `d` mirrors it for the left side.
        FillRect(port, {v.top, int16_t(x - 2), v.bottom, int16_t(x + 2)}, background);
        SetPenColor(port, right ? defaults.shadow : defaults.highlight);
        const int16_t d = right ? 1 : -1;
        // The division drops the remainder: a tab 21 high gives 5, so the zigzag ends 20 pixels
        // below its start.
        const int16_t q = int16_t(height / 4);
        const int16_t top = int16_t(r.top + 1);
        port.MoveTo(x, top);
        port.LineTo(int16_t(x + d), int16_t(top + q));
        port.LineTo(int16_t(x - d), int16_t(top + 2 * q));
        port.LineTo(int16_t(x + d), int16_t(top + 3 * q));
        port.LineTo(x, int16_t(top + 4 * q));
    }
    // The face starts below the drop, so the icon and label sit lower together with a tab that is
    // not selected.
    const Rect32 face{tab.rect.top + RoundedTabDrop(tab), tab.rect.left, tab.rect.bottom, tab.rect.right};
    DrawTabIcon(tab, port, face);
    DrawTabLabel(tab, port, tab.title, face, tab.drawnSelected);
}

// Goes by the drawn look and not by the current tab, so a tab being pressed by the tracker stands
// up as well.
int16_t KTabsView::RoundedTabDrop(const KTab& tab) const {
    return fSlanted || fFlatLook || tab.drawnSelected ? int16_t(0) : kRoundedTabDrop;
}

void KTabsView::DrawTabLabel(KTab& tab, KPort& port, const TString& title, const Rect32& rect, bool selected) {
    const KUIDefaults& defaults = GetUIDefaults();
    Rect32 label = rect;
    // Keeps the text off the slanted end: a tab 20 high gives up 16 on the right. An icon then
    // takes 18 on the left, and the inset takes 2 on every side. A plain tab from 12 to 76 with an
    // icon has its label from 32 to 74.
    if (fSlanted) label.right -= (rect.bottom - rect.top) - 4;
    if (tab.iconId != -1) label.left += 18;
    label = {label.top + 2, label.left + 2, label.bottom - 2, label.right - 2};
    // A tab too narrow for any text is left as its shape was drawn, with no erasing and no focus
    // frame.
    if (label.right <= label.left) return;
    const Rect16 r = fTabArea->ViewToPortRect(label);
    // The background is painted first because `SetTabHilite` may draw only the label, over the old
    // text in its other style.
    if (fFlatLook) {
        FillRect(port, r, kWhiteRGB);
    } else if (tab.backgroundView) {
        tab.backgroundView->EraseRect(port, r);
        fTabArea->Focus(true, &port);
    } else {
        FillRect(port, r, BackgroundColor());
    }
    KFontSpec font = defaults.defaultFont;
    if (selected && fBoldSelected) font.SetStyle(kBoldStyle);
    port.SetFont(font);
    port.SetTextColor(tab.dimmed ? defaults.shadow : defaults.darkShadow);
    // Works on a copy, so capitalizing does not change the tab's stored title.
    TString63 text;
    text.SetText(title.GetText());
    if (fCapitalize) text.Capitalize();
    port.DrawText(r, text, 1, 2 | 4);
    if (selected && fKeyboardNavigation && kTabFocusFramesDefault) {
        port.SetPen(kPenModeCopy, kPenDotted, 1, 0, 0, 0);
        port.FrameRect(r);
        port.SetPenNormal();
    }
}

void KTabsView::DrawTabIcon(KTab& tab, KPort& port, const Rect32& rect) {
    if (tab.iconId == -1) return;
    // A square of 16 by 16 pixels, 2 in from the top and left; this is the room that the 18 in
    // `DrawTabLabel` leaves free.
    const Rect32 square{rect.top + 2, rect.left + 2, rect.top + 18, rect.left + 18};
    const int32_t key = GetIconCache().LoadIcon(static_cast<uint16_t>(tab.iconId), 56);
    if (key != 0 && key != -1) GetIconCache().DrawSmallIcon(port, fTabArea->ViewToPortRect(square), key);
}

void KTabsView::SetTabHilite(KTab& tab, bool selected) {
    if (tab.drawnSelected == selected) return;
    // Recorded even when nothing can be drawn now; the next `KTabArea::Draw` then shows the right
    // look.
    tab.drawnSelected = selected;
    if (!fTabArea || !fTabArea->CanDrawNow()) return;
    KPort* port = fTabArea->GetPort();
    if (!port || !fTabArea->Focus(true, port)) return;
    // A rounded tab stands up when selected: the whole tab is drawn again.
    if (!fSlanted && !fFlatLook) DrawTabShape(tab, *port);
    else DrawTabLabel(tab, *port, tab.title, tab.rect, selected);
}

// Searches by number rather than indexing. The pointer leads into the vector, so it holds only
// until a tab is added or deleted; keep the number, as `KTabTracker` does, when it has to last
// longer.
KTab* KTabsView::GetTab(int32_t number) {
    for (KTab& tab : fTabs)
        if (tab.number == number) return &tab;
    return nullptr;
}

RGBColor16 KTabsView::BackgroundColor() {
    return ViewBackground(*this);
}

void KTabsView::SendTabChanged() {
    DoEvent(kTabChangedEvent, this, nullptr);
}

// KShowHideTabView Definition ----------------------------------------------------------------------

KShowHideTabView::KShowHideTabView() {
    fScrollArrows = true;
    fPageFrame = false;
}

KShowHideTabView::~KShowHideTabView() = default;

void KShowHideTabView::LoadTabs(int16_t id) {
    // ReadTabsResource frees its stream on failure and raises again.
    std::vector<TTabsResourceEntry> entries;
    if (!ReadTabsResource(id, entries)) return;
    for (const TTabsResourceEntry& entry : entries) {
        KView* page = GetViewServer().MakeViewTree(nullptr, nullptr, entry.pageViewId, {0, 0}, false);
        // An entry whose view cannot be made gets no tab either, which keeps positions in `fPages`
        // and tab numbers in step.
        if (!page) continue;
        // Every page is built here, at load time, and each one is selected as it is added, so a
        // later page takes over from the earlier ones.
        AddPage(page, entry.title, entry.iconId, true);
        SetTabDimmed(GetTabCount(), false);
    }
}

void KShowHideTabView::SelectTab(int32_t number) {
    KView* page = static_cast<KView*>(fPages.At(fCurrentPageIndex));
    // A page whose contents do not validate keeps the user on it: nothing changes, not even the
    // tab's look.
    if (page && !page->ValidateTree()) return;
    KTabsView::SelectTab(number);
}

// Pages are kept and only hidden and disabled, so what was entered on them survives switching.
// `fCurrentPageIndex` is 0 while no page shows. Unlike the base class, a number without a page
// does not restore the old tab.
void KShowHideTabView::ShowPage(int32_t newNumber, int32_t oldNumber) {
    if (auto* page = static_cast<KView*>(fPages.At(fCurrentPageIndex))) {
        PageHiding(oldNumber, page);
        page->SetShown(false, true);
        page->SetEnabled(false, false);
    }
    SetCurrentPage(nullptr);
    fCurrentPageIndex = 0;
    if (auto* page = static_cast<KView*>(fPages.At(newNumber))) {
        fCurrentPageIndex = newNumber;
        SetCurrentPage(page);
        page->SetShown(true, true);
        page->SetEnabled(true, false);
        PageShown(newNumber, page);
    }
    if (KView* host = GetHostView()) host->DrawNow();
}

int32_t KShowHideTabView::GetTabCount() {
    return KTabsView::GetTabCount();
}

KView* KShowHideTabView::MakePageView(int32_t number) {
    return static_cast<KView*>(fPages.At(number));
}

void KShowHideTabView::AddPage(KView* page, const TString& title, int16_t iconId, bool show) {
    if (!page) Failure(-5, 0);
    // Appended just before `AddTab` appends the tab, so both get the same position and the tab
    // number finds its page.
    fPages.Append(page);
    // A page that already has a superview stays there; only a loose one is put into the host.
    if (!page->GetSuperView()) {
        if (KView* host = GetHostView()) {
            host->AddSubView(page);
            page->AdjustFrames();
        }
    }
    page->SetClips(true);
    // Hidden until its tab is selected.
    page->SetShown(false, false);
    page->SetEnabled(false, false);
    int32_t number = -1;
    // The view id is -1 because the page comes from `fPages` and not from a resource.
    AddTab(number, -1, title, true, true, iconId);
    SetTabDimmed(number, false);
    if (show) SelectTab(number);
}

void KShowHideTabView::DeletePage(int32_t number, bool relayout, bool, bool deletePage) {
    if (!GetTab(number)) return;
    // The page leaves the list at the tab's position, so that positions keep naming the tabs
    // (the tabs are always renumbered for that) and no position answers a deleted page.
    auto* page = static_cast<KView*>(fPages.At(number));
    const bool current = number == fCurrentTab;
    if (current && page) PageHiding(number, page);
    if (current) {
        SetCurrentPage(nullptr);
        fCurrentPageIndex = 0;
        // Keeps `DeleteTab` from running its own change of page, which is made for pages created
        // on demand; the successor is chosen at the end of this method.
        fCurrentTab = kNoTabSelected;
    } else if (fCurrentPageIndex > number) {
        // Pages after the removed one move up a place. With page 4 showing, deleting page 2 makes
        // the index 3; `RenumberTabs` does the same for `fCurrentTab`.
        --fCurrentPageIndex;
    }
    if (page) {
        fPages.DeleteAt(number);
        if (deletePage) {
            if (KView* superview = page->GetSuperView()) superview->RemoveSubView(page);
            delete page;
        } else {
            // The page is only hidden; it stays in its superview but is no longer in `fPages`.
            page->SetShown(false, true);
        }
    }
    DeleteTab(number, relayout, true);
    // The current tab went: the one before it, or the one after the first, is shown.
    if (current) {
        // Numbers are already those after the deletion: removing 3 shows 2, removing 1 shows the
        // new 1, and removing the last remaining tab gives 0.
        const int32_t next = number > 1 ? number - 1 : GetTabCount() >= 1 ? 1 : 0;
        if (next == 0) fCurrentTab = 0;
        else KTabsView::SelectTab(next);
    }
}

// KTabArea Definition -------------------------------------------------------------------------------

KTabArea::~KTabArea() = default;

void KTabArea::Draw(KPort& port, const Rect32&) {
    if (!fOwner) return;
    int32_t count = fOwner->GetTabCount();
    for (int32_t i = 1; i <= count; ++i)
        if (KTab* tab = fOwner->GetTab(i)) fOwner->DrawTab(*tab, port, tab->drawnSelected);
    // Drawn a second time, after the others, so that the current tab lies over neighbours that
    // overlap it.
    if (KTab* current = fOwner->GetTab(fOwner->GetCurrentTab())) fOwner->DrawTab(*current, port, true);
}

bool KTabArea::DoMouseDown(Point32 point, KEvent&, void*) {
    // The click is followed by the tracker, which selects the tab on release; nothing is selected
    // here.
    if (KApplication* application = GetApplication()) application->PostCommand(new KTabTracker(this, point));
    return true;
}

KTab* KTabArea::FindTabAt(Point32 point) {
    if (!fOwner) return nullptr;
    const int32_t count = fOwner->GetTabCount();
    for (int32_t i = 1; i <= count; ++i) {
        KTab* tab = fOwner->GetTab(i);
        // All four edges belong to the tab, so on a shared edge the lower number wins: with tabs
        // from 12 to 76 and 76 to 140, a point at 76 finds the first. The same goes for the
        // overlap of slanted tabs.
        if (tab && point.v >= tab->rect.top && point.v <= tab->rect.bottom && point.h >= tab->rect.left &&
            point.h <= tab->rect.right)
            return tab;
    }
    return nullptr;
}

// KTabTracker Definition ----------------------------------------------------------------------------

KTabTracker::KTabTracker(KTabArea* area, Point32 start)
    : KTracker(0, area, false, false, nullptr, area, nullptr, start), fArea(area), fTabsView(area->GetOwner()) {}

KTabTracker::~KTabTracker() = default;

// Works like a button: the pressed tab is lit while the mouse is over it and is selected only if
// the button is released there. The tab is remembered by number, with 0 for a press beside the
// tabs, and looked up again in each phase. Answering null ends the command.
KCommand* KTabTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    if (!fTabsView) return nullptr;
    KTab* over = fArea->FindTabAt(current);
    if (phase == kTrackBegin) {
        fPressedTab = over ? over->number : 0;
        if (over) fTabsView->SetTabHilite(*over, true);
        return this;
    }
    KTab* pressed = fTabsView->GetTab(fPressedTab);
    if (!pressed) return phase == kTrackEnd ? nullptr : this;
    const bool isCurrent = pressed->number == fTabsView->GetCurrentTab();
    if (phase != kTrackEnd) {
        // The current tab keeps its look even when the mouse leaves it.
        fTabsView->SetTabHilite(*pressed, over == pressed || isCurrent);
        return this;
    }
    if (over == pressed) {
        fTabsView->SelectTab(pressed->number);
        // Sent also when the pressed tab was already the current one.
        fTabsView->DoEvent(kTabChangedEvent, fTabsView, nullptr);
    } else if (!isCurrent) {
        fTabsView->SetTabHilite(*pressed, false);
    }
    return nullptr;
}

void KTabTracker::AutoScroll(Point32 delta) {
    KTracker::AutoScroll(delta);
    // The strip has moved under the mouse, so it is drawn at once instead of waiting for the next
    // update.
    if (fTabsView) fTabsView->DrawNow();
}

// KBorderGrayDrawer Definition ----------------------------------------------------------------------

KBorderGrayDrawer::~KBorderGrayDrawer() = default;

// Paints only what lies around the content, which is the host of the tab view 'TABV' or, without
// one, the smallest rectangle around all subviews.
void KBorderGrayDrawer::Draw(KPort& port, KView& view, const Rect32&) {
    Rect32 content;
    bool found = false;
    if (auto* tabs = dynamic_cast<KTabsView*>(view.FindSubView('TABV'))) {
        if (KView* host = tabs->GetHostView()) {
            content = ConvertRect(*host, view, host->GetExtent());
            found = true;
        }
    }
    if (!found) {
        for (int32_t i = 1; i <= view.CountSubViews(); ++i) {
            const Rect32 frame = view.GetSubView(i)->GetFrame();
            content = found ? Rect32{std::min(content.top, frame.top), std::min(content.left, frame.left),
                                     std::max(content.bottom, frame.bottom), std::max(content.right, frame.right)}
                            : frame;
            found = true;
        }
    }
    const Rect32 extent = view.GetExtent();
    // An empty rectangle in the top-left corner makes the second strip below cover the whole view
    // and the other three empty.
    if (!found) content = {extent.top, extent.left, extent.top, extent.left};
    RGBColor16 colour;
    GetColor(colour);
    // Above, below, left and right of the content, without overlap. For a view 100 high and 200
    // wide with content {10, 20, 90, 180}, these are rows 0 to 10 and 90 to 100 at full width,
    // then columns 0 to 20 and 180 to 200 between rows 10 and 90.
    const Rect32 strips[] = {
        {extent.top, extent.left, content.top, extent.right},
        {content.bottom, extent.left, extent.bottom, extent.right},
        {content.top, extent.left, content.bottom, content.left},
        {content.top, content.right, content.bottom, extent.right},
    };
    for (const Rect32& strip : strips)
        if (strip.bottom > strip.top && strip.right > strip.left) FillRect(port, view.ViewToPortRect(strip), colour);
}

void KBorderGrayDrawer::GetColor(RGBColor16& color) {
    color = GetUIDefaults().faceColor;
}
