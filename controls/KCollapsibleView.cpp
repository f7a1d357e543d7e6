// controls/KCollapsibleView.cpp - collapsible views, their lists, the disclosure tracker, the
// selectable variants, their scroller and the list's drop target.
#include "controls/KCollapsibleView.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/BevelFrames.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/ModifierKeys.h"

#include <algorithm>
#include <memory>

namespace collapsible {

constexpr uint8_t kBoldStyle = 1;
/// One line, centred vertically.
constexpr int16_t kTitleOptions = 2 | 4;
constexpr int16_t kTitleJustification = 0; // left
constexpr int32_t kTitleTop = 2, kTitleLeft = 25, kTitleHeight = 16;
/// The list's margins and the gap between its items.
constexpr int32_t kListTop = 5, kListLeft = 7, kListGap = 3, kListMargin = 5;
// Top, left, bottom, right relative to the insertion position: for v = 28 the icon covers rows 24
// to 33 and columns 3 to 9, so it ends where the insertion line begins.
constexpr Rect32 kInsertIconRect{-4, 3, 5, 9}; ///< around the insertion position v
constexpr int32_t kInsertLineLeft = 9, kInsertLineRight = 110;

/// The union of two rectangles, an empty one counting as nothing.
Rect32 Union(const Rect32& a, const Rect32& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return a.Enclosing(b);
}

// Works on a copy of the default font and only adds the bold bit, so other style bits survive.
// MeasureTitle and DrawTitleText must both use this font, or the title rectangle would not fit the
// text drawn in it.
KFontSpec BoldDefaultFont() {
    KFontSpec font = GetUIDefaults().defaultFont;
    font.SetStyle(static_cast<uint8_t>(font.GetStyle() | kBoldStyle));
    return font;
}

void MakeTarget(KView* view) {
    if (KApplicationServices* application = GetApplicationServices()) application->SetTarget(view);
}

} // namespace collapsible


// KCollapsibleView ---------------------------------------------------------------------------------

KCollapsibleView::KCollapsibleView() : fIconId(GetUIDefaults().value3) {}

KCollapsibleView::KCollapsibleView(KCollapsibleListView* owner, KView* contents, const TString& title,
                                   int32_t state)
    : fOwnerList(owner), fTitle(title), fState(state), fIconId(GetUIDefaults().value3) {
    // SetContents applies the state already stored in fState and then asks for a layout. The new
    // view is not yet among the owner's items, so that pass moves no item; InsertView has to add
    // it afterwards.
    SetContents(contents, false);
    SetState(state, false);
}

KCollapsibleView::~KCollapsibleView() = default;

void KCollapsibleView::Open() {
    KView::Open();
    Relayout();
}

// The title's width comes from the port and is 0 without one, so it is measured again whenever the
// window changes. The measuring must precede CalcBounds, which takes the title rectangle into the
// size.
void KCollapsibleView::WindowChanged(KWindow* window) {
    KView::WindowChanged(window);
    MeasureTitle();
    CalcBounds();
}

void KCollapsibleView::Draw(KPort& port, const Rect32&) {
    DrawToggle(port);
    // Etched in the 3D look, a plain frame otherwise.
    if (fContents && fState == kCollapsibleExpanded) DrawEtchedFrame(port, ViewToPortRect(fContentFrame));
    // KSelectableCollapsibleView turns fDrawTitle off around this call to paint the title itself.
    if (fDrawTitle) {
        port.SetTextColor(kBlackRGB);
        EraseRect(port, ViewToPortRect(fTitleRect));
        DrawTitleText(port);
    }
}

void KCollapsibleView::DrawTitleText(KPort& port) {
    port.SetFont(collapsible::BoldDefaultFont());
    port.DrawText(ViewToPortRect(fTitleRect), fTitle, collapsible::kTitleJustification,
                  collapsible::kTitleOptions);
}

// The disclosure box is tested first, so a double click there goes to the tracker and does not
// also toggle here. The tracker toggles on release, while a double click elsewhere toggles at
// once. Without contents there is nothing to open and the click is declined.
bool KCollapsibleView::DoMouseDown(Point32 point, KEvent& event, void*) {
    if (!fContents) return false;
    if (kDisclosureBox.ContainsPoint(point)) {
        PostCommand(new KCollapseTracker(this, point));
        return true;
    }
    if (event.fClickCount == 2) {
        ToggleState(true);
        return true;
    }
    return false;
}

// A state other than expanded or collapsed is stored but leaves the icon and the contents'
// visibility alone; CalcBounds then shrinks the view to 2 by 2. Without contents only the state is
// stored, so the icon for an empty item stays. Pass false for `relayout` when the caller does the
// layout itself.
void KCollapsibleView::SetState(int32_t state, bool relayout) {
    fState = state;
    if (fContents) {
        const int16_t base = GetUIDefaults().value3;
        if (state == kCollapsibleExpanded) {
            fIconId = base;
            ShowContents();
        } else if (state == kCollapsibleCollapsed) {
            fIconId = static_cast<int16_t>(base + 1);
            HideContents();
        }
    }
    if (relayout) Relayout();
}

// Whatever is not collapsed becomes collapsed, including a state that is neither of the two.
void KCollapsibleView::ToggleState(bool relayout) {
    SetState(fState == kCollapsibleCollapsed ? kCollapsibleExpanded : kCollapsibleCollapsed, relayout);
}

int32_t KCollapsibleView::GetState() {
    return fState;
}

void KCollapsibleView::SetContents(KView* contents, bool deleteOld) {
    if (fContents && fContents != contents) {
        KView* old = fContents;
        // Cleared before the removal, so anything that RemoveSubView calls back into finds no
        // contents rather than a view on its way out. With `deleteOld` false the old view is left
        // to the caller.
        fContents = nullptr;
        RemoveSubView(old);
        if (deleteOld) delete old;
    }
    fContents = contents;
    if (contents) {
        contents->SetLocation(fContentsLocation, false);
        // The frame is derived from the contents' own frame, so the location must be set first.
        CalcContentFrame();
        AddSubView(contents);
        // Shows or hides the new view to match the current state, and replaces the icon for an
        // empty item when contents arrive.
        SetState(fState, false);
    } else {
        // An empty frame counts as nothing in Union, so the bounds fall back to the header.
        fContentFrame = {};
        fIconId = static_cast<int16_t>(GetUIDefaults().value3 + kDisclosureEmptyOffset);
    }
    Relayout();
}

void KCollapsibleView::HideContents() {
    if (fContents) fContents->SetShown(false, true);
}

void KCollapsibleView::ShowContents() {
    if (fContents) fContents->SetShown(true, true);
}

void KCollapsibleView::DrawToggle(KPort& port) {
    GetIconCache().DrawSmallIcon(port, ViewToPortRect(kDisclosureBox), fIconId);
}

void KCollapsibleView::MeasureTitle() {
    int32_t width = 0;
    if (KPort* port = GetPort()) {
        port->SetFont(collapsible::BoldDefaultFont());
        width = port->TextWidth(fTitle);
    }
    using namespace collapsible;
    fTitleRect = {kTitleTop, kTitleLeft, kTitleTop + kTitleHeight, kTitleLeft + width};
}

// The rectangle for the etched frame follows the contents' frame, changed by fFrameInset on all
// sides and moved up by fFrameTopExtra at the top only. It is not kept up to date by itself:
// whoever moves or resizes the contents must have it calculated again before the next layout.
void KCollapsibleView::CalcContentFrame() {
    if (!fContents) return;
    Rect32 frame = fContents->GetFrame();
    frame.Inset(fFrameInset);
    frame.top -= fFrameTopExtra;
    fContentFrame = frame;
}

// The size is the bottom right corner of everything visible plus 2. A title 100 wide has the
// rectangle 2, 25, 18, 125; collapsed, with nothing reaching further, the view is 20 high and 127
// wide. Expanded with a content frame ending at bottom 90 and right 200, it is 92 by 202.
void KCollapsibleView::CalcBounds() {
    if (fState != kCollapsibleExpanded && fState != kCollapsibleCollapsed) {
        SetSize({2, 2}, false);
        return;
    }
    Rect32 bounds = collapsible::Union(kDisclosureBox, fTitleRect);
    if (fState == kCollapsibleExpanded) bounds = collapsible::Union(bounds, fContentFrame);
    // A view the header carries beside the title (a popup) shows in every state.
    for (int32_t i = 1; i <= CountSubViews(); ++i)
        if (KView* carried = GetSubView(i); carried != fContents && carried->IsShown())
            bounds = collapsible::Union(bounds, carried->GetFrame());
    SetSize({bounds.bottom + 2, bounds.right + 2}, false);
}

// The view's own size is brought up to date first, because the list stacks its items by reading
// their sizes. With an owner the list does the moving and invalidating.
void KCollapsibleView::Relayout() {
    if (fOwnerList) {
        CalcBounds();
        fOwnerList->Relayout(this);
        return;
    }
    // The old frame is kept so that the area given up by a collapsing view is redrawn too.
    const Rect32 oldFrame = GetFrame();
    CalcBounds();
    if (KView* superview = GetSuperView())
        superview->InvalidateViewRect(collapsible::Union(oldFrame, GetFrame()));
}

// KCollapseTracker ---------------------------------------------------------------------------------

KCollapseTracker::KCollapseTracker(KCollapsibleView* view, Point32 start)
    : KTracker(0, view, false, false, nullptr, view, view->GetScroller(false), start), fCollapsible(view) {}

// The icon looks pressed only while the pointer is inside the box, which shows the user whether
// releasing now would toggle.
void KCollapseTracker::TrackFeedback(int32_t, Point32, Point32, Point32 current, bool, bool) {
    KPort* port = GetPort();
    if (!port || !fView) return;
    const int16_t variant = kDisclosureBox.ContainsPoint(current) ? kIconPressedOnFace : kIconOnFace;
    GetIconCache().DrawIconVariant(*port, fView->ViewToPortRect(kDisclosureBox), fCollapsible->GetIconId(),
                                   variant, false);
}

// Acts only when the button is released inside the box, so dragging out of it cancels the click.
KCommand* KCollapseTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    if (phase != kTrackEnd || !kDisclosureBox.ContainsPoint(current)) return this;
    KCollapsibleListView* list = fCollapsible->GetOwnerList();
    if (IsAltKeyDown() && list) {
        // All items take the opposite of the clicked item's state, not of their own: Alt-clicking
        // an expanded item collapses the expanded ones and leaves the collapsed ones collapsed.
        list->SetAllStates(fCollapsible->GetState() == kCollapsibleExpanded ? kCollapsibleCollapsed
                                                                            : kCollapsibleExpanded);
    } else {
        fCollapsible->ToggleState(true);
        collapsible::MakeTarget(fCollapsible);
    }
    return this;
}

// KCollapsibleListView -----------------------------------------------------------------------------

KCollapsibleListView::KCollapsibleListView() = default;

KCollapsibleListView::~KCollapsibleListView() {
    // The items go with the subviews; they must not call back into a list half torn down.
    for (int32_t i = 1; i <= fItems.Count(); ++i) static_cast<KCollapsibleView*>(fItems.At(i))->SetOwnerList(nullptr);
}

void KCollapsibleListView::DoPostCreate(KContentHandler* document) {
    // The view's reference value is the id of the 'CLPS' resource. It is read only when the list
    // is still empty, so items inserted beforehand are kept and none are added to them.
    if (fItems.Count() == 0) LoadFromResource(static_cast<int16_t>(GetReferenceValue()));
    Relayout(nullptr);
    KView::DoPostCreate(document);
}

// The list paints nothing itself; its items draw as subviews.
void KCollapsibleListView::Draw(KPort&, const Rect32&) {}

// A click that reaches the list itself counts as handled.
bool KCollapsibleListView::DoMouseDown(Point32, KEvent&, void*) {
    return true;
}

// The resource holds a 16-bit count and then, for each entry, a view id, a Pascal string title and
// a state. A missing resource makes no calls and raises nothing; a negative count raises
// kResourceFileDamaged. `take` is called in resource order, with the title already resolved, and
// entries passed on before a later failure are not taken back.
void KCollapsibleListView::ReadResourceEntries(
    int16_t id, const std::function<void(int16_t viewId, const TString255& title, int16_t state)>& take) {
    KResourceRef resource = GetResource('CLPS', id);
    if (!resource) return;
    // The stream is freed on every exit, a failure while reading included.
    std::unique_ptr<KResourceStream> stream(FailIfNull(NewResourceStream(std::move(resource))));
    int16_t count = 0;
    ReadShort(*stream, count);
    if (count < 0) Failure(kResourceFileDamaged, 0);
    for (int16_t i = 0; i < count; ++i) {
        int16_t viewId = 0, state = 0;
        TString255 title;
        ReadShort(*stream, viewId);
        ReadPString(*stream, title);
        ResolveResourceText(title);
        ReadShort(*stream, state);
        take(viewId, title, state);
    }
}

void KCollapsibleListView::LoadFromResource(int16_t id) {
    ReadResourceEntries(id, [this](int16_t viewId, const TString255& title, int16_t state) {
        KView* contents = GetViewServer().MakeViewTree(GetDocument(), nullptr, viewId, {0, 0}, false);
        if (!contents) return; // a missing view leaves its item out
        // Adding after the last item keeps the resource's order. No layout is asked for here
        // because DoPostCreate lays out the whole list once after loading.
        InsertView(new KCollapsibleView(this, contents, title, state), CountItems(), false);
    });
}

void KCollapsibleListView::InsertView(KCollapsibleView* view, int32_t after, bool relayout) {
    AddSubView(view);
    // `after` is the 1-based number of the item to insert behind, 0 meaning the front, which is
    // the form FindInsertIndex returns. With three items, 9 is cut to 3 and -1 to 0.
    fItems.InsertAfter(std::clamp(after, 0, fItems.Count()), view);
    view->SetOwnerList(this);
    if (relayout) Relayout(view);
}

// Ignores a view that is not an item of this list. The view leaves the items before the layout, so
// the others close the gap, and it is deleted last; the caller's pointer is dead afterwards.
void KCollapsibleListView::RemoveView(KCollapsibleView* view) {
    if (fItems.IndexOf(view) < 1) return;
    fItems.Remove(view);
    RemoveSubView(view);
    view->SetOwnerList(nullptr);
    Relayout(nullptr);
    delete view;
}

void KCollapsibleListView::RemoveViewAt(int32_t index) {
    if (KCollapsibleView* view = GetViewAt(index)) RemoveView(view);
}

int32_t KCollapsibleListView::IndexOf(KCollapsibleView* view) {
    const int32_t index = fItems.IndexOf(view);
    return index >= 1 ? index : -1;
}

KCollapsibleView* KCollapsibleListView::GetViewAt(int32_t index) {
    return static_cast<KCollapsibleView*>(fItems.At(index));
}

// A null `contents` matches the first item that has no contents.
KCollapsibleView* KCollapsibleListView::FindByContents(KView* contents) {
    for (int32_t i = 1; i <= fItems.Count(); ++i) {
        KCollapsibleView* item = GetViewAt(i);
        if (item->GetContents() == contents) return item;
    }
    return nullptr;
}

void KCollapsibleListView::SetAllStates(int32_t state) {
    // Each item asks for its own layout because that is where its size is recalculated; the list
    // then moves the items from that one down.
    for (int32_t i = 1; i <= fItems.Count(); ++i) GetViewAt(i)->SetState(state, true);
}

void KCollapsibleListView::SetStateAt(int32_t index, int32_t state) {
    if (KCollapsibleView* view = GetViewAt(index)) view->SetState(state, true);
}

void KCollapsibleListView::ToggleAt(int32_t index) {
    if (KCollapsibleView* view = GetViewAt(index)) view->ToggleState(true);
}

// Stacks the items from the top. With null every item is placed; otherwise only `changed` and
// those below it, since the ones above keep their places. If `changed` is not an item, nothing
// moves but the positions and the size are still recalculated. Items 20 and 50 high and 127 and
// 202 wide get positions 5 and 28, the end position is 81, and the list becomes 86 high and 212
// wide.
void KCollapsibleListView::Relayout(KCollapsibleView* changed) {
    const Point32 oldSize = fSize;
    fPositions.clear();
    int32_t v = collapsible::kListTop, widest = 0, invalidTop = 0;
    bool moving = changed == nullptr;
    for (int32_t i = 1; i <= fItems.Count(); ++i) {
        KCollapsibleView* item = GetViewAt(i);
        if (item == changed) {
            moving = true;
            invalidTop = v;
        }
        fPositions.push_back(v);
        if (moving) item->SetLocation({v, collapsible::kListLeft}, false);
        widest = std::max(widest, item->GetSize().h + collapsible::kListMargin);
        v += item->GetSize().v + collapsible::kListGap;
    }
    // One entry more than there are items: the position where a further item would go.
    fPositions.push_back(v);
    const Point32 newSize{v + collapsible::kListMargin, widest + collapsible::kListMargin};
    SetSize(newSize, true);
    // The larger of the old and new extents is invalidated, so a shrinking list also clears what
    // it leaves behind. If the second of two items at 5 and 28 shrinks from 50 to 20, the height
    // goes from 86 to 56 and rows 28 to 91 are redrawn.
    InvalidateViewRect({invalidTop, 0, std::max(oldSize.v, newSize.v) + collapsible::kListMargin,
                        std::max(oldSize.h, widest) + collapsible::kListMargin});
}

// `n` is 1-based and may be one past the last item, which gives the end position. Anything else,
// or a call before the first layout, gives -1.
int32_t KCollapsibleListView::GetItemPosition(int32_t n) const {
    if (n < 1 || n > static_cast<int32_t>(fPositions.size())) return -1;
    return fPositions[static_cast<size_t>(n - 1)];
}

// Returns the number of the item to insert behind, by comparing v with the middle of the slot it
// falls in, gap included. With positions 5, 28 and 81 the first middle is 16, so v = 10 gives 0
// and v = 20 gives 1; the second middle is 54, so v = 60 gives 2. Below the last position the
// result is the item count.
int32_t KCollapsibleListView::FindInsertIndex(int32_t v) const {
    const int32_t count = fItems.Count();
    if (count == 0 || fPositions.empty() || v <= fPositions.front()) return 0;
    for (int32_t k = 1; k < static_cast<int32_t>(fPositions.size()); ++k) {
        // Position k + 1 is the first one not less than v: v lies between items k and k + 1.
        if (fPositions[static_cast<size_t>(k)] < v) continue;
        const int32_t top = fPositions[static_cast<size_t>(k - 1)];
        const int32_t middle = top + (fPositions[static_cast<size_t>(k)] - top) / 2;
        return v < middle ? k - 1 : k;
    }
    return count;
}

// KSelectableCollapsibleView -----------------------------------------------------------------------

KSelectableCollapsibleView::KSelectableCollapsibleView() = default;

KSelectableCollapsibleView::KSelectableCollapsibleView(KCollapsibleListView* owner, KView* contents,
                                                       const TString& title, int32_t state,
                                                       KSelectableCollapsibleListView* list, bool selected)
    : KCollapsibleView(owner, contents, title, state), fSelected(selected), fSelectableList(list) {}

KSelectableCollapsibleView::~KSelectableCollapsibleView() = default;

void KSelectableCollapsibleView::Draw(KPort& port, const Rect32& area) {
    const bool drawTitle = fDrawTitle;
    // Makes the base draw only the toggle and the content frame. The title is painted below, on
    // the selection colour or an erased background, and the setting is put back right after the
    // base call.
    fDrawTitle = false;
    KCollapsibleView::Draw(port, area);
    fDrawTitle = drawTitle;
    const KUIDefaults& defaults = GetUIDefaults();
    const Rect16 title = ViewToPortRect(fTitleRect);
    if (fSelected) {
        port.FillRectRGB(title, defaults.selection.red, defaults.selection.green, defaults.selection.blue);
        port.SetTextColor(defaults.selectionText);
    } else {
        EraseRect(port, title);
        port.SetTextColor(kBlackRGB);
    }
    DrawTitleText(port);
    // Leaves the port with black text, so the selection's text colour does not carry over into
    // later drawing.
    port.SetTextColor(kBlackRGB);
}

bool KSelectableCollapsibleView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    if (!kDisclosureBox.ContainsPoint(point)) {
        // Without Shift the other items lose their selection first. With Shift this item is added
        // to them, and one that is already selected stays selected.
        if (fSelectableList && !event.IsShiftKeyDown()) fSelectableList->DeselectAll();
        SetSelected(true);
        InvalidateAll();
        // Paints the new selection at once, before a drag tracker is posted.
        UpdateNow();
        DoEvent(kCollapsibleSelectedEvent, this, nullptr);
        if (fSelectableList) {
            if (KDragSource* source = fSelectableList->GetDragSource()) {
                // The drag runs in the list's coordinates; the outline is this item.
                const Rect32 frame = GetFrame();
                PostCommand(new KDragTracker(source, fSelectableList, LocalToSuperPoint(point), frame,
                                             ViewToPortRect(GetExtent()), false, true, true));
                // With a drag source the click ends here, so the base class's double-click toggle
                // is reached outside the box only when there is no selectable list or no source.
                return true;
            }
        }
    }
    return KCollapsibleView::DoMouseDown(point, event, data);
}

// Also makes this view the application's target, whichever value is given.
void KSelectableCollapsibleView::SetSelected(bool selected) {
    fSelected = selected;
    collapsible::MakeTarget(this);
}

// KSelectableCollapsibleListView -------------------------------------------------------------------

void KSelectableCollapsibleListView::DeselectAll() {
    // The list may hold plain collapsible views too; the cast skips them.
    for (int32_t i = 1; i <= fItems.Count(); ++i)
        if (auto* item = dynamic_cast<KSelectableCollapsibleView*>(GetViewAt(i))) item->ClearSelected();
    InvalidateAll();
}

// Appends in list order and does not empty `out` first.
void KSelectableCollapsibleListView::GetSelectedViews(TPointerList& out) {
    for (int32_t i = 1; i <= fItems.Count(); ++i) {
        auto* item = dynamic_cast<KSelectableCollapsibleView*>(GetViewAt(i));
        if (item && item->IsSelected()) out.Append(item);
    }
}

// A list whose items can be clicked must override this, because a click outside an item's
// disclosure box asks for the source. An override may return null for no dragging; this one raises
// -3.
KDragSource* KSelectableCollapsibleListView::GetDragSource() {
    Failure(-3, 0);
    return nullptr;
}

// KSelectableCollViewScroller ----------------------------------------------------------------------

void KSelectableCollViewScroller::DoPostCreate(KContentHandler* document) {
    // The scroller needs a subview 'LIST' that is a selectable list. A missing one, or one of
    // another type, raises -5 before the base class goes on.
    fList = dynamic_cast<KSelectableCollapsibleListView*>(FindSubView('LIST'));
    if (!fList) Failure(-5, 0);
    KScrollView::DoPostCreate(document);
}

bool KSelectableCollViewScroller::DoMouseDown(Point32, KEvent&, void*) {
    // Deselects only when WaitForClickRelease reports true; the click is returned as not handled
    // in either case.
    if (WaitForClickRelease() && fList) fList->DeselectAll();
    return false;
}

// KCollapsibleListDropTarget -----------------------------------------------------------------------

KCollapsibleListDropTarget::KCollapsibleListDropTarget(KCollapsibleListView* list, int32_t index, int32_t v)
    : KDropTarget(list), fIndex(index), fPosition(v) {}

// The cast holds because the constructor accepts nothing but a collapsible list.
KCollapsibleListView* KCollapsibleListDropTarget::GetList() const {
    return static_cast<KCollapsibleListView*>(fView);
}

void KCollapsibleListDropTarget::DrawFeedback(KPort& port, bool show) {
    KView* list = fView;
    if (!list) return;
    // Showing and hiding share these coordinates, so hiding paints over exactly what showing drew.
    // For position 28 the line runs along row 28 from column 9 to 110.
    const Rect16 icon = list->ViewToPortRect(collapsible::kInsertIconRect.Moved({fPosition, 0}));
    const Point16 from = list->ViewToPortPoint({fPosition, collapsible::kInsertLineLeft});
    const Point16 to = list->ViewToPortPoint({fPosition, collapsible::kInsertLineRight});
    const KUIDefaults& defaults = GetUIDefaults();
    if (show) {
        GetIconCache().DrawSmallIcon(port, icon, kCollapsibleInsertIcon);
        port.SetPen(kPenModeCopy, kPenSolid, 1, 0xFFFF, 0, 0);
    } else {
        // Hiding fills with the interface colours instead of redrawing the list.
        port.FillRectRGB(icon, defaults.faceColor.red, defaults.faceColor.green, defaults.faceColor.blue);
        port.SetPen(kPenModeCopy, kPenSolid, 1, defaults.buttonFace.red, defaults.buttonFace.green,
                    defaults.buttonFace.blue);
    }
    port.DrawLine(from.h, from.v, to.h, to.v);
    port.SetPenNormal();
}

// Two targets are equal only with the same list, index and position, and when the base class
// agrees; the same index at another position counts as different.
bool KCollapsibleListDropTarget::IsEqual(KDropTarget* other) {
    auto* same = dynamic_cast<KCollapsibleListDropTarget*>(other);
    return same && same->fView == fView && same->fIndex == fIndex && same->fPosition == fPosition &&
           KDropTarget::IsEqual(other);
}
