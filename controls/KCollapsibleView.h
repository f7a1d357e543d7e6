// controls/KCollapsibleView.h - collapsible views and the lists that stack them.
//
// A `KCollapsibleView` shows a header line (a disclosure icon and a bold title) above a contents
// view the user hides and shows by clicking the icon or double-clicking the header. A
// `KCollapsibleListView` stacks such views vertically (5 pixels from the top, 7 from the left,
// 3 between items) and stacks them again whenever one changes size; it builds its items from a
// 'CLPS' resource when it is read from a 'View' stream without any. The selectable variants
// highlight the titles of selected entries, start drags of them and are deselected by a click in
// the empty space of their scroller (`KSelectableCollViewScroller`).
//
// 'CLPS' (big-endian): count (16), then per item the contents' 'View' id (16), the title (a
// length byte and the characters, through `ResolveResourceText`) and the initial state (16: 0
// expanded, 1 collapsed). An item whose 'View' is missing is left out.
//
// Coordinates of a collapsible view: disclosure box (3, 1)-(15, 12), title from (2, 25), 16
// high, contents at (14, 16). Main thread only.
#pragma once

#include "controls/KDragTracker.h"
#include "controls/KScrollView.h"
#include "foundation/Rect32.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KTracker.h"
#include "framework/KView.h"

#include <cstdint>
#include <functional>
#include <vector>

class KCollapsibleListView;
class KSelectableCollapsibleListView;

/// The states of a collapsible view.
constexpr int32_t kCollapsibleExpanded = 0;
constexpr int32_t kCollapsibleCollapsed = 1;
/// The event a selectable collapsible view sends when the user selects it.
constexpr int32_t kCollapsibleSelectedEvent = 1505;
/// The small icon drawn at a collapsible list's insertion point.
constexpr int16_t kCollapsibleInsertIcon = 500;
/// The disclosure icon without contents is the UI defaults' base + 8.
constexpr int16_t kDisclosureEmptyOffset = 8;
/// Where the disclosure icon sits (view coordinates).
constexpr Rect32 kDisclosureBox{3, 1, 15, 12};

/// A header line with a disclosure icon and a title above a contents view that can be hidden.
/// Registered as "KCollapsibleView".
class KCollapsibleView : public KView {
public:
    /// Expanded, no contents, no owner list, an empty title.
    KCollapsibleView();
    /// Takes `contents` (owned as a subview; may be null) and places it; `owner` may be null.
    KCollapsibleView(KCollapsibleListView* owner, KView* contents, const TString& title, int32_t state);
    ~KCollapsibleView() override;

    // Overrides -----------------------------------------------------------------------------------

    /// The view's, then `Relayout`.
    void Open() override;
    /// The view's, then `MeasureTitle` and `CalcBounds`.
    void WindowChanged(KWindow* window) override;
    /// The toggle, the contents frame (expanded with contents: etched in the 3D look, plain
    /// otherwise) and, with the draw-title flag, the title erased and drawn bold in black.
    void Draw(KPort& port, const Rect32& area) override;
    /// Without contents false. In the disclosure box a `KCollapseTracker` is posted (true);
    /// elsewhere a double click toggles with relayout (true); otherwise false.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Stores the state; with contents, 0 shows it with the base icon, 1 hides it with base + 1.
    /// With `relayout`, `Relayout`.
    virtual void SetState(int32_t state, bool relayout);
    /// `SetState` to expanded when collapsed, to collapsed otherwise.
    virtual void ToggleState(bool relayout);
    virtual int32_t GetState();
    /// Replaces the contents: the old one is deleted when `deleteOld` and it differs, otherwise
    /// only removed. The new one goes to (14, 16) and the state is applied to it; without one the
    /// contents frame is empty and the icon base + 8. Then `Relayout`.
    virtual void SetContents(KView* contents, bool deleteOld);
    /// The contents' `SetShown` (false / true, with redraw).
    virtual void HideContents();
    virtual void ShowContents();
    /// The disclosure icon (small variant) in the disclosure box.
    virtual void DrawToggle(KPort& port);
    /// The title rectangle: (2, 25) to (18, 25 + the title's width in the bold default font).
    virtual void MeasureTitle();
    /// The contents' frame grown by 1, its top raised by 4 more.
    virtual void CalcContentFrame();
    /// The view's size (no redraw): the union of the contents frame (expanded only), the title
    /// rectangle, the disclosure box and the shown views the header carries (every subview but
    /// the contents), plus 2 right and bottom; (2, 2) in an unknown state.
    virtual void CalcBounds();
    /// In a list: `CalcBounds`, then the list's `Relayout` of this view; alone: `CalcBounds` and
    /// the old and new frames invalidated.
    virtual void Relayout();

    // Fields -------------------------------------------------------------------------------------

    KView* GetContents() const { return fContents; }
    KCollapsibleListView* GetOwnerList() const { return fOwnerList; }
    void SetOwnerList(KCollapsibleListView* list) { fOwnerList = list; }
    const TString255& GetTitle() const { return fTitle; }
    void SetTitle(const TString& title) { fTitle = title; }
    int16_t GetIconId() const { return fIconId; }
    const Rect32& GetTitleRect() const { return fTitleRect; }
    const Rect32& GetContentFrame() const { return fContentFrame; }
    bool GetDrawTitle() const { return fDrawTitle; }
    void SetDrawTitle(bool draw) { fDrawTitle = draw; }

protected:
    /// The title in the bold default font inside the title rectangle (port focused).
    void DrawTitleText(KPort& port);

    KView* fContents = nullptr;                 ///< a subview; null without contents
    KCollapsibleListView* fOwnerList = nullptr; ///< not owned
    TString255 fTitle;
    int32_t fState = kCollapsibleExpanded;
    int16_t fIconId = 0;
    Rect32 fTitleRect;
    bool fDrawTitle = true;
    Rect32 fContentFrame;
    Point32 fFrameInset{-1, -1};
    int32_t fFrameTopExtra = 4;
    Point32 fContentsLocation{14, 16};
};

/// Tracks a click on a disclosure box: the icon looks pressed while the mouse is in the box; a
/// release there toggles the view (and makes it the application's target) or, with Alt in a
/// list, gives every item the state opposite to this view's. Command number 0; autoscrolls the
/// nearest scroll view up the view's superviews.
class KCollapseTracker : public KTracker {
public:
    KCollapseTracker(KCollapsibleView* view, Point32 start);

    /// The icon pressed (variant 16) inside the box, normal (variant 8) outside.
    void TrackFeedback(int32_t phase, Point32 anchor, Point32 previous, Point32 current, bool changed,
                       bool show) override;
    /// At the end, inside the box: the toggle or, with Alt and a list, `SetAllStates`. This
    /// tracker.
    KCommand* TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                         bool moved) override;

private:
    KCollapsibleView* fCollapsible; ///< not owned
};

/// Collapsible views stacked vertically. Registered as "KCollapsibleListView"; read from a
/// 'View' stream without items it loads the 'CLPS' named by its style value.
class KCollapsibleListView : public KView {
public:
    KCollapsibleListView();
    ~KCollapsibleListView() override;

    // Overrides -----------------------------------------------------------------------------------

    /// Without items `LoadFromResource` (the style value as id); then `Relayout` (null) and the
    /// view's.
    void DoPostCreate(KContentHandler* document) override;
    /// Nothing: the items draw themselves.
    void Draw(KPort& port, const Rect32& area) override;
    /// True: clicks between the items are taken.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Appends the items of 'CLPS' `id` (nothing when it is missing) without relayout; contents
    /// are made with the list's document. A negative count or a list that ends early raises -39
    /// (the items read so far stay).
    virtual void LoadFromResource(int16_t id);
    /// Adds the view as a subview and as an item after `after` (0: first; clamped to the
    /// items), sets its owner list; with `relayout`, `Relayout` (view).
    virtual void InsertView(KCollapsibleView* view, int32_t after, bool relayout);
    /// Removes the item from the items and the subviews, `Relayout` (null), deletes it. Nothing
    /// for a view that is no item.
    virtual void RemoveView(KCollapsibleView* view);
    /// `RemoveView` of item `index` (1-based).
    virtual void RemoveViewAt(int32_t index);
    /// 1-based index, -1 for a view that is no item.
    virtual int32_t IndexOf(KCollapsibleView* view);
    /// Item `index` (1-based); null outside.
    virtual KCollapsibleView* GetViewAt(int32_t index);
    /// The item whose contents is `contents`; null when none.
    virtual KCollapsibleView* FindByContents(KView* contents);
    /// Every item, one at a time, with relayout.
    virtual void SetAllStates(int32_t state);
    virtual void SetStateAt(int32_t index, int32_t state);
    virtual void ToggleAt(int32_t index);
    /// Stacks the items again from `changed` on (every item for null) and takes the new size
    /// with redraw; invalidates from the changed item down (see the file comment).
    virtual void Relayout(KCollapsibleView* changed);

    /// The number of items.
    int32_t CountItems() const { return fItems.Count(); }
    /// Position `n` (1-based): the top of item n, or for n = count + 1 the end of the last item;
    /// -1 outside.
    int32_t GetItemPosition(int32_t n) const;
    /// The item index after which an item dropped at `v` goes (0: first).
    int32_t FindInsertIndex(int32_t v) const;

protected:
    /// Reads 'CLPS' `id` of the current chain (nothing when it is missing): a big-endian count,
    /// then per entry a view id, a length-prefixed title (resolved for the platform) and a state,
    /// each handed to `take` in order. A negative count or a list that ends early raises -39; the
    /// entries taken before stay taken.
    static void ReadResourceEntries(int16_t id,
                                    const std::function<void(int16_t viewId, const TString255& title, int16_t state)>& take);
    std::vector<int32_t> fPositions; ///< the tops of the items and the end
    TPointerList fItems;             ///< of `KCollapsibleView`, subviews, in display order
};

/// A collapsible view that can be selected (its title highlighted) and dragged. Registered as
/// "KSelectableCollapsibleView".
class KSelectableCollapsibleView : public KCollapsibleView {
public:
    KSelectableCollapsibleView();
    KSelectableCollapsibleView(KCollapsibleListView* owner, KView* contents, const TString& title, int32_t state,
                               KSelectableCollapsibleListView* list, bool selected);
    ~KSelectableCollapsibleView() override;

    /// The collapsible view's drawing without its title, then the title: on the selection
    /// colour in the selection-text colour when selected, erased and black otherwise.
    void Draw(KPort& port, const Rect32& area) override;
    /// Outside the disclosure box: unless Shift is held the list deselects all; the view is
    /// selected, redrawn at once and sends 1505; when the list answers a drag source, a
    /// `KDragTracker` is posted and the click taken (true). Otherwise the collapsible view's.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    /// Stores the flag and makes the view the application's target.
    void SetSelected(bool selected);
    bool IsSelected() const { return fSelected; }
    /// Clears the flag only (no target change, no redraw).
    void ClearSelected() { fSelected = false; }
    KSelectableCollapsibleListView* GetSelectableList() const { return fSelectableList; }
    void SetSelectableList(KSelectableCollapsibleListView* list) { fSelectableList = list; }

private:
    bool fSelected = false;
    KSelectableCollapsibleListView* fSelectableList = nullptr; ///< not owned
};

/// A collapsible list whose items can be selected and dragged. Not registered: every subclass
/// supplies the drag source.
class KSelectableCollapsibleListView : public KCollapsibleListView {
public:
    /// Every selectable item unselected, then `InvalidateAll`.
    void DeselectAll();
    /// Appends the selected items to `out`, in order.
    void GetSelectedViews(TPointerList& out);
    /// The drag source for the selected items (owned by the caller); raises -3 here.
    virtual KDragSource* GetDragSource();
};

/// The scroll view around a selectable collapsible list 'LIST': a plain click in its empty space
/// deselects every item. Registered as "KSelectableCollViewScroller".
class KSelectableCollViewScroller : public KScrollView {
public:
    /// Finds the subview 'LIST' (-5 when missing or not a selectable collapsible list), then the
    /// scroll view's.
    void DoPostCreate(KContentHandler* document) override;
    /// When the mouse is released in place soon enough (`WaitForClickRelease`), the list
    /// deselects all. False.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    KSelectableCollapsibleListView* GetList() const { return fList; }

private:
    KSelectableCollapsibleListView* fList = nullptr; ///< a subview
};

/// Where an item dropped on a collapsible list goes: after item `index`, shown as an insertion
/// mark at `v` (the list's coordinates).
class KCollapsibleListDropTarget : public KDropTarget {
public:
    KCollapsibleListDropTarget(KCollapsibleListView* list, int32_t index, int32_t v);

    /// Shown: the small icon 500 at (v - 4, 3)-(v + 5, 9) and a red line from (h 9, v) to
    /// (h 110, v); hidden: the icon's place filled with the background colour and the line drawn
    /// in the button face colour.
    void DrawFeedback(KPort& port, bool show) override;
    /// The same list, index and position, and the base's equality.
    bool IsEqual(KDropTarget* other) override;

    /// The list (the target's view); null once it is gone.
    KCollapsibleListView* GetList() const;
    int32_t GetIndex() const { return fIndex; }
    int32_t GetPosition() const { return fPosition; }

private:
    int32_t fIndex;
    int32_t fPosition;
};
