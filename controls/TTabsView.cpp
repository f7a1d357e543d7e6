// controls/TTabsView.cpp - the tab view over state buttons.
#include "controls/TTabsView.h"

#include "controls/KTabBehavior.h"
#include "controls/SmallControls.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "framework/KDrawers.h"
#include "framework/KMenu.h"
#include "framework/KMenuDef.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "platform/win32/base/SystemServices.h"

#include <algorithm>

namespace tabs_view {

constexpr int16_t kMissingSubView = -5;
/// The size determiner that asks for the platform's standard size.
constexpr int32_t kSizePlatformStandard = 2;
// The button's message arrives in DoEvent as an event number, with the button as source.
// FindViewAt sends the same event to switch tabs during a drag.
constexpr int32_t kTabPressedEvent = kStateButtonMessage;
constexpr uint8_t kBoldTitleStyle = 1;
/// Buttons are this much wider than their bold titles, and this much lower than the tab view.
constexpr int32_t kTitleMargin = 8;
constexpr int32_t kButtonInset = 4;
/// The width a new button starts with before the layout.
constexpr int32_t kNewButtonWidth = 60;
/// Room left beside a button scrolled into sight.
constexpr int32_t kScrollSpare = 2;
/// NOTE: the UI defaults record carries no tab height; this is the platform's standard one.
constexpr int32_t kStandardTabHeight = 21;
/// The UI defaults' look flags that select the new-look strip.
constexpr uint8_t kNewLookFlags = 2 | 4;
constexpr uint8_t kTabContentDrawerPriority = 95;
constexpr uint16_t kLeftArrowKey = 28, kRightArrowKey = 29;

/// The view's extent in the coordinates of `ancestor`, a view above it.
Rect32 ExtentIn(KView* view, KView* ancestor) {
    Rect32 extent = view->CalcExtent();
    for (KView* v = view; v && v != ancestor; v = v->GetSuperView()) extent = v->LocalToSuperRect(extent);
    return extent;
}

void DrawViewLine(KView& view, KPort& port, int32_t h1, int32_t h2, int32_t v) {
    // Points are given as {v, h}, while DrawLine takes h first.
    const Point16 from = view.ViewToPortPoint({v, h1}), to = view.ViewToPortPoint({v, h2});
    port.DrawLine(from.h, from.v, to.h, to.v);
}

/// The handler's id.
OSType IdOf(KEventHandler* handler) {
    OSType id = 0;
    handler->GetId(id);
    return id;
}

} // namespace tabs_view

using namespace tabs_view;

TTabsView::TTabsView() = default;

TTabsView::~TTabsView() {
    // The weak references hold the addresses of these two fields. They must be withdrawn before
    // the fields go away, or a view that dies later would write into freed memory. The current
    // page itself is not deleted here.
    SetLastHovered(nullptr);
    SetCurrentPage(nullptr);
}

void TTabsView::SetLastHovered(KView* view) {
    // The old view has to be released before the field is overwritten, because afterwards nothing
    // here knows where the reference was registered.
    if (fLastHovered) fLastHovered->RemoveWeakReference(&fLastHovered);
    fLastHovered = view;
    if (fLastHovered) fLastHovered->AddWeakReference(&fLastHovered);
}

// This changes the reference only. Deleting the old page is left to ShowPage.
void TTabsView::SetCurrentPage(KView* page) {
    if (fCurrentPage) fCurrentPage->RemoveWeakReference(&fCurrentPage);
    fCurrentPage = page;
    if (fCurrentPage) fCurrentPage->AddWeakReference(&fCurrentPage);
}

// Overrides ----------------------------------------------------------------------------------------

void TTabsView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kTabPressedEvent) {
        if (fStrip)
            for (int32_t i = 1; i <= fStrip->CountSubViews(); ++i)
                if (KView* button = fStrip->GetSubView(i); button == source) {
                    // The button is found by its address but selected by its id, which is the tab
                    // number.
                    SelectTab(static_cast<int32_t>(IdOf(button)));
                    break;
                }
        // The changed event goes out from here and not from SelectTab, so a press on the current
        // tab sends it too, while a choice by key or context menu does not pass this line. A
        // source that is not in the strip selects nothing, but the event is still sent.
        KEventHandler::DoEvent(kTabChangedEvent, this, data);
        return;
    }
    if (eventNumber == kTabArrowEvent) {
        if (!fScrollArrows) return;
        auto* arrow = dynamic_cast<KEventHandler*>(source);
        // Any source whose id is not that of the left arrow scrolls to the right.
        ScrollTabs(arrow && IdOf(arrow) == kTabLeftArrowId);
        UpdateScrollArrows();
        return;
    }
    KEventHandler::DoEvent(eventNumber, source, data);
}

bool TTabsView::DoKeyEvent(KEvent& event) {
    if (fKeyboardNavigation) {
        // Ctrl+Tab goes forward and Ctrl+Shift+Tab back. These keys and the arrows are used up
        // here, while the rest go on to the view.
        if (event.fCharacter == kTabKey && event.IsCtrlKeyDown()) {
            SelectAdjacentTab(event.IsShiftKeyDown());
            return true;
        }
        if (event.fCharacter == tabs_view::kLeftArrowKey || event.fCharacter == tabs_view::kRightArrowKey) {
            SelectAdjacentTab(event.fCharacter == tabs_view::kLeftArrowKey);
            return true;
        }
    }
    return KView::DoKeyEvent(event);
}

OSType TTabsView::GetTypeKey() {
    return kTabsViewTypeKey;
}

void TTabsView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    const KUIDefaults& defaults = GetUIDefaults();
    if (fVerticalDeterminer == kSizePlatformStandard) {
        int32_t h = 0, height = kStandardTabHeight;
        if (UseDialogUnits()) ScaleToDialogFont(h, height);
        // The bottom edge stays where it was and the top moves. At v = 10 with an old height of 30
        // and a new one of 21, the frame runs from 19 to 40.
        const int32_t oldHeight = fSize.v;
        SetFrame({fLocation.v + oldHeight - height, fLocation.h, fLocation.v + oldHeight, fLocation.h + fSize.h},
                 true, true);
    }
    const int16_t treeId = !fScrollArrows                          ? kButtonTabStripNoArrowsView
                           : (defaults.nativeLook & kNewLookFlags) ? kButtonTabStripNewLookView
                                                                   : kButtonTabStripView;
    KView* tree = GetViewServer().MakeViewTree(GetDocument(), this, treeId, {0, 0}, true);
    KView* strip = tree ? tree->FindSubView(kTabStripId) : nullptr;
    // The buttons live in the strip, so setup cannot go on without it. A tree that could not be
    // made ends here as well, before tree is used below.
    if (!strip) Failure(kMissingSubView);
    fStrip = strip;
    // The tree and the strip take over the tab view's height and keep their own widths.
    tree->SetSize({fSize.v, tree->GetSize().h}, true);
    fStrip->SetSize({fSize.v, fStrip->GetSize().h}, true);

    // The view's reference value is the id of the tabs resource. The tabs are added without a
    // layout for each, so the one pass after this measures them all.
    LoadTabs(static_cast<int16_t>(GetReferenceValue()));
    LayoutTabs();

    if (fKeyboardNavigation) {
        KView* host = GetHostView();
        if (!host) Failure(kMissingSubView);
        const Point32 shift = defaults.look3D ? Point32{1, 2} : Point32{0, 1};
        host->SetLocation(host->GetLocation() + shift, false);
        host->AddDrawer(new KTabContentDrawer, kTabContentDrawerPriority, false);
        // NOTE: the UI defaults record has no flat-tabs flag; the 3D tabs stay.
    }
}

void TTabsView::Open() {
    KView::Open();
    // The layout is repeated because LayoutTabs can measure with the window's port once there is
    // one. The arrows come second, since they depend on the button frames.
    LayoutTabs();
    UpdateScrollArrows();
}

void TTabsView::WindowChanged(KWindow* window) {
    KView::WindowChanged(window);
    LayoutTabs();
    if (window) {
        // The number is already the current one, so no page is made: the call amounts to bringing
        // the current tab into sight after the new layout.
        SelectTab(fCurrentTab);
        InvalidateAll();
    }
}

void TTabsView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    const Rect32 old = GetFrame();
    KView::SetFrame(frame, invalidate, propagate);
    // The frame is compared after the base has set it, so a call that changes nothing costs no
    // redraw.
    if (GetFrame() != old) {
        UpdateScrollArrows();
        InvalidateAll();
    }
}

// Nothing is drawn here because the bottom line has to lie over the buttons. HandleDraw adds it
// after the subviews are done.
void TTabsView::Draw(KPort&, const Rect32&) {}

void TTabsView::HandleDraw(KPort* port, const Rect32& area) {
    KView::HandleDraw(port, area);
    if (!port || !Focus(true, port)) return;
    const KUIDefaults& defaults = GetUIDefaults();
    // The line runs along the last pixel row, 20 in a view 21 high.
    const int32_t width = fSize.h, row = fSize.v - 1;
    port->SetPenNormal();
    if (fFlatLook || !defaults.look3D) {
        DrawViewLine(*this, *port, 0, width, row);
    } else {
        const RGBColor16& c = defaults.highlight;
        port->SetPen(kPenModeCopy, kPenSolid, 1, c.red, c.green, c.blue);
        DrawViewLine(*this, *port, 1, width + 3, row);
        port->SetPenNormal();
    }
    // Open the line under the current tab so that the tab joins its page.
    TStateButton* button = FindTabButton(fCurrentTab);
    // If the current tab is scrolled partly or wholly out of sight it is not drawn, so the line
    // stays closed.
    if (!button || !IsButtonFullyVisible(button)) return;
    const Rect32 extent = ExtentIn(button, this);
    // The gap leaves out the tab's side edges: a button from 0 to 70 opens the line from 1 to 69.
    const int32_t left = std::max(extent.left, 1), right = extent.right - 1;
    if (KView* background = button->GetBackgroundView()) {
        background->EraseRect(*port, ViewToPortRect({row, left, row + 1, right}));
        return;
    }
    // The default face colour stands when there is no host view. Otherwise the host is asked for
    // its own, so that the gap matches the page below.
    RGBColor16 colour = defaults.faceColor;
    if (KView* host = GetHostView()) host->GetBackgroundColor(colour);
    port->SetPen(kPenModeCopy, kPenSolid, 1, colour.red, colour.green, colour.blue);
    DrawViewLine(*this, *port, left, right, row);
    port->SetPenNormal();
}

void TTabsView::DoContextMenu(Point32 point, KEvent&, void*) {
    if (!fStrip) return;
    KMenuDef menu(-1);
    for (int32_t i = 1; i <= fStrip->CountSubViews(); ++i)
        if (auto* button = dynamic_cast<TStateButton*>(fStrip->GetSubView(i)))
            menu.AppendItem(button->GetTitle(), 0, false, true);
    const Point32 where = ViewToWindowPoint(point);
    // The chosen position is used directly as a tab number. This needs the ids to run 1, 2, 3 in
    // strip order, as RenumberTabs sets them, and a strip that holds nothing but state buttons.
    const int32_t chosen =
        PopUpMenuFromDef(menu, GetWindow(), {static_cast<int16_t>(where.h), static_cast<int16_t>(where.v)});
    if (chosen > 0) SelectTab(chosen);
}

KView* TTabsView::FindViewAt(OSType kind, Point32 point, void* data) {
    KView* found = KView::FindViewAt(kind, point, data);
    if (!fHoverSwitch || found == data) return found;
    // A drag still over the view handled last must not wait or switch again.
    if (found == fLastHovered) return this;
    // The drag must rest; a button that goes up before the time is over ends the watch early.
    if (WatchRestingDrag() == TDragRest::Moved) return nullptr;
    // The view is noted before the event goes out, so that a further search at the same spot ends
    // at the test above. When found is null this just clears the note.
    SetLastHovered(found);
    if (found) DoEvent(kTabPressedEvent, found, nullptr);
    UpdateNow();
    return this;
}

bool TTabsView::FindViewAtDone() {
    // Forgetting the view lets the next drag switch to the same tab again.
    if (fHoverSwitch) SetLastHovered(nullptr);
    return true;
}

// Tabs ---------------------------------------------------------------------------------------------

void TTabsView::LoadTabs(int16_t id) {
    std::vector<TTabsResourceEntry> entries;
    // A resource that cannot be read leaves the strip without tabs and is not treated as a
    // failure.
    if (!ReadTabsResource(id, entries)) return;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int32_t number = static_cast<int32_t>(i) + 1;
        AddTabButton(number, entries[i].pageViewId, entries[i].title, false, false);
        // Buttons are made with the dimmed label on, so it is taken off here. The lookup by number
        // works because AddTabButton has just given the button that id.
        SetTabDimmed(number, false);
    }
}

TStateButton* TTabsView::MakeTabButton() {
    // With keyboard navigation the buttons get the tab look, in which SetHilite stores the state
    // without drawing. SelectTab therefore draws the whole tab view itself.
    return new TStateButton(fKeyboardNavigation ? TabLook::Yes : TabLook::No,
                            fFlatLook ? FlatLook::Yes : FlatLook::No);
}

void TTabsView::AddTabButton(int32_t number, int16_t pageViewId, const TString& title, bool relayout, bool renumber) {
    TStateButton* button = MakeTabButton();
    fLastAddedButton = button;
    // The position and width are provisional until LayoutTabs sets them.
    button->InitWith(fStrip, {0, 0}, {fSize.v - kButtonInset, kNewButtonWidth}, kSizeStored, kSizeStored, title);
    button->SetCapitalize(fCapitalizeTitles);

    // The number passed in is kept, because -1 is replaced below by the next free position, 4
    // after three entries, and the insertion test still needs to know that it was -1.
    const int32_t given = number;
    if (number == -1) number = static_cast<int32_t>(fEntries.size()) + 1;
    button->SetId(number);
    TTabEntry entry{number, pageViewId, {}};
    entry.title = title;
    if (renumber && given != -1) {
        // Until RenumberTabs runs, the new button must not carry a real number. If it were
        // inserted at the current tab's number, it would be found first and taken for the current
        // tab.
        button->SetId(-1);
        // The 1-based number becomes an index within the list: with three entries, 2 gives 1, 0
        // gives 0 and 10 gives 3, the end.
        const size_t at = std::clamp<size_t>(static_cast<size_t>(std::max(given, 1) - 1), 0, fEntries.size());
        fEntries.insert(fEntries.begin() + static_cast<std::ptrdiff_t>(at), entry);
        // The new button (last in the strip) moves to the same position: the ones after it
        // rejoin the strip behind it.
        std::vector<KView*> after;
        // Positions count from 1 and the last one, the new button, is left out. With A, B, C and
        // the new N to go to 2, at is 1, so B and C are collected and rejoin behind N: A, N, B, C.
        // They are gathered first because removing a view shifts the positions after it.
        for (int32_t i = static_cast<int32_t>(at) + 1; i < fStrip->CountSubViews(); ++i)
            after.push_back(fStrip->GetSubView(i));
        for (KView* view : after) {
            fStrip->RemoveSubView(view);
            fStrip->AddSubView(view);
        }
    } else {
        fEntries.push_back(entry);
    }

    if (KView* host = GetHostView()) {
        RGBColor16 colour;
        (fUseHostBackground ? host : static_cast<KView*>(button))->GetBackgroundColor(colour);
        button->SetBackgroundColour(colour);
        // The flat look is decided again here, so with a host view the background colour overrides
        // what MakeTabButton chose.
        button->SetFlatLook(RGBEqual(colour, kWhiteRGB));
    }
    if (renumber) RenumberTabs();
    if (relayout) LayoutTabs();
    UpdateScrollArrows();
}

void TTabsView::RenumberTabs() {
    if (fStrip) {
        bool currentFound = false;
        for (int32_t i = 1; i <= fStrip->CountSubViews(); ++i) {
            KView* button = fStrip->GetSubView(i);
            // The old id is read before it is replaced, and the flag stops a second match. With
            // ids 1, -1, 2, 3 and tab 2 current, the third button makes fCurrentTab 3. The fourth
            // still has the old id 3 and would otherwise push it on to 4.
            if (!currentFound && static_cast<int32_t>(IdOf(button)) == fCurrentTab) {
                fCurrentTab = i;
                currentFound = true;
            }
            button->SetId(static_cast<OSType>(i));
        }
    }
    // The entries are numbered by position too, so they must be in the same order as the buttons
    // in the strip.
    for (size_t i = 0; i < fEntries.size(); ++i) fEntries[i].number = static_cast<int32_t>(i) + 1;
}

void TTabsView::LayoutTabs() {
    if (!fStrip) return;
    KFontSpec font = GetUIDefaults().defaultFont;
    // Titles are measured in bold whether hilited or not, so a button keeps its width when it is
    // selected.
    font.SetStyle(font.GetStyle() | kBoldTitleStyle);
    // Without a window peer there is no port to measure with, and MeasureTextWidth is used
    // instead.
    KPort* port = GetWindowPeer() ? GetPort() : nullptr;
    if (port) port->SetFont(font);
    int32_t left = 0;
    for (int32_t i = 1; i <= fStrip->CountSubViews(); ++i) {
        auto* button = dynamic_cast<TStateButton*>(fStrip->GetSubView(i));
        if (!button) continue;
        const int32_t textWidth = port ? port->TextWidth(button->GetTitle()) : MeasureTextWidth(button->GetTitle(), font);
        // A title 40 wide needs 48. With a minimum width of 60 the button becomes 60 wide, and the
        // next one starts right at its edge.
        const int32_t width = std::max<int32_t>(textWidth + kTitleMargin, fMinimumTabWidth);
        button->SetFrame({0, left, fSize.v - kButtonInset, left + width}, false, true);
        left += width;
    }
}

void TTabsView::SelectTab(int32_t number) {
    if (number != fCurrentTab) {
        const int32_t old = fCurrentTab;
        // Both hilite changes go without a redraw, since DrawNow below shows them together with
        // the page change.
        if (TStateButton* button = FindTabButton(old)) button->SetHilite(false, false);
        fCurrentTab = number;
        if (TStateButton* button = FindTabButton(number)) {
            if (fKeyboardNavigation) button->BecomeTarget();
            button->SetHilite(true, false);
        }
        ShowPage(number, old);
        KTargetViewSaver saver(GetWindow());
        DrawNow();
    }
    // This runs for an unchanged number too, so choosing the current tab scrolls it back into
    // sight.
    RevealCurrentTab();
}

TStateButton* TTabsView::FindTabButton(int32_t number) const {
    if (!fStrip) return nullptr;
    // The search goes by id and not by position, so it also holds while the strip is being
    // reordered. A matching view that is not a state button gives null.
    for (int32_t i = 1; i <= fStrip->CountSubViews(); ++i)
        if (KView* view = fStrip->GetSubView(i); static_cast<int32_t>(IdOf(view)) == number)
            return dynamic_cast<TStateButton*>(view);
    return nullptr;
}

void TTabsView::SetTabDimmed(int32_t number, bool dimmed) {
    TStateButton* button = FindTabButton(number);
    if (!button || button->GetDimmedLabel() == dimmed) return;
    button->SetDimmedLabel(dimmed);
    button->InvalidateAll();
}

void TTabsView::SetCurrentTabDimmed(bool dimmed) {
    SetTabDimmed(fCurrentTab, dimmed);
}

void TTabsView::ShowPage(int32_t newNumber, int32_t oldNumber) {
    if (!fPagesOn) return;
    // The new page is made before the old one is touched, so when it cannot be made the old page
    // stays in place.
    KView* page = MakePageView(newNumber);
    KView* host = GetHostView();
    if (!page || !host) {
        // The page has no superview yet, so nobody else would delete it. Deleting null does
        // nothing.
        delete page;
        fCurrentTab = oldNumber;
        return;
    }
    // The hook runs while the old page still exists. The page may be null, as it is before the
    // first one is shown.
    PageHiding(oldNumber, fCurrentPage);
    delete fCurrentPage; // its weak reference clears the field
    page->SetSize(host->GetSize(), false);
    host->AddSubView(page);
    // During this call fCurrentPage is still null, so an override has to use the page it is given.
    PageShown(newNumber, page);
    SetCurrentPage(page);
    host->InvalidateAll();
    if (KWindow* window = GetWindow())
        if (KView* helpView = page->FindHelpView()) window->SetHelpID(helpView->GetHelpID());
}

KView* TTabsView::MakePageView(int32_t number) {
    int16_t id = -1;
    for (const TTabEntry& entry : fEntries)
        if (entry.number == number) {
            id = entry.pageViewId;
            break;
        }
    // An unknown number and an entry whose page id is -1 both end here, and ShowPage then goes
    // back to the old tab.
    if (id == -1) return nullptr;
    // The tree is made without a superview, so the caller has to add it to one or delete it.
    return GetViewServer().MakeViewTree(GetDocument(), nullptr, id, {0, 0}, true);
}

KView* TTabsView::GetHostView() {
    // The host is looked for from the superview down, since the pages lie beside the tab view and
    // not in it.
    KView* superview = GetSuperView();
    return superview ? superview->FindSubView(fHostId) : nullptr;
}

void TTabsView::PageShown(int32_t, KView*) {}

void TTabsView::PageHiding(int32_t, KView*) {}

// Scrolling ----------------------------------------------------------------------------------------

void TTabsView::ScrollStripTo(int32_t h) {
    // Both parts are negated on the way in, so h has the sign that GetTranslation returns, and the
    // vertical part stays as it was.
    fStrip->SetTranslation({-fStrip->GetTranslation().v, -h}, false);
    fStrip->InvalidateAll();
}

void TTabsView::ScrollTabs(bool left) {
    if (!fStrip) return;
    const int32_t count = fStrip->CountSubViews();
    // Positions count from 1, so 0 means that no fully visible button was found.
    int32_t first = 0, last = 0;
    for (int32_t i = 1; i <= count; ++i)
        if (IsButtonFullyVisible(fStrip->GetSubView(i))) {
            if (first == 0) first = i;
            last = i;
        }
    // A step brings in the nearest hidden neighbour. To the left, a button starting at 60 gives
    // 58. To the right, one ending at 280 in a strip 200 wide gives 82, which leaves two spare
    // pixels at its edge.
    int32_t offset = fStrip->GetTranslation().h;
    if (left && first > 1)
        offset = std::max(fStrip->GetSubView(first - 1)->GetFrame().left, 0) - kScrollSpare;
    else if (last < count)
        offset = std::max(fStrip->GetSubView(last + 1)->GetFrame().right - fStrip->GetSize().h + kScrollSpare, 0);
    ScrollStripTo(offset);
}

void TTabsView::UpdateScrollArrows() {
    if (!fScrollArrows || !fStrip) return;
    const auto update = [this](OSType id, KView* button) {
        auto* arrow = dynamic_cast<KView*>(FindSubView(id));
        if (!arrow || arrow == this) return;
        // An arrow is live while the button at its end of the strip is not fully visible, and dead
        // when there is no such button.
        const bool enable = button && !IsButtonFullyVisible(button);
        arrow->SetEnabled(enable);
        arrow->SetDimmed(!enable, true, false);
    };
    update(kTabLeftArrowId, FindTabButton(1));
    update(kTabRightArrowId, fStrip->GetSubView(fStrip->CountSubViews()));
}

void TTabsView::RevealCurrentTab() {
    TStateButton* button = FindTabButton(fCurrentTab);
    if (!button || IsButtonFullyVisible(button)) return;
    // The button's right edge is brought to the strip's right edge: 280 in a strip 200 wide gives
    // 82. A button ending at 60 would give a negative value, so the strip goes back to its start.
    ScrollStripTo(std::max(button->GetFrame().right - fStrip->GetSize().h + kScrollSpare, 0));
    UpdateScrollArrows();
}

void TTabsView::SelectAdjacentTab(bool previous) {
    const int32_t count = fStrip ? fStrip->CountSubViews() : 0;
    const int32_t c = fCurrentTab;
    int32_t number;
    // Both directions wrap round: with four tabs, next from 4 gives 1 and previous from 1 gives 4.
    // With no current tab, next starts at the first and previous at the last.
    if (c == kNoCurrentTab)
        number = previous ? count : 1;
    else if (previous)
        number = c > 1 ? c - 1 : count;
    else
        number = c < count ? c + 1 : 1;
    SelectTab(number);
}
