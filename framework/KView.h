// framework/KView.h - the view: a rectangle in its superview with subviews, the base of every
// visible element; its tree, its coordinates, its layout rules and its 'View' stream record; how
// it draws through its drawers, changes its hilite, and takes clicks, keys, context menus and the
// cursor.
//
// Coordinates. Views use 32-bit coordinates (`Point32` {v, h}, `Rect32`). A view's location is
// the top-left of its frame in superview coordinates, its size {height, width}. Its own
// coordinates are shifted by a translation T: the local origin lies at location - T in the
// superview, so the extent (the view in its own coordinates) is {T, T + size}. Ports are 16-bit:
// each view keeps a 16-bit drawing origin and a 32-bit remainder R (a multiple of 1024 on each
// axis, 0 while the extent stays within +-32752); a view point p is drawn at port point p - R,
// clamped to +-32767, with the port's origin set to the 16-bit origin while the view is focused.
//
// Layout. Each axis has a size determiner: 0 fills the superview's length, 1 keeps the frame's
// length and follows the superview's change of size, 3 centres the view in its superview (both
// axes at once), 5 takes the stored size, 2, 4 and any other code keep the current frame's size.
//
// 'View' stream record (big-endian), read by `ReadFrom` after the handler's fields: version
// (16); location v, h (32 each); size height, width (32 each); vertical and horizontal
// determiners (8 each); shown, can-be-target, wants-cursor, subviews-want-cursor (8 each);
// cursor code (16: 1 the I-beam, 4 the wait cursor, any other the arrow); wants-hover,
// subviews-want-hover (8 each); help id (16); context-menu id (16, 1 = none); a tagged object
// read and deleted at once (the graphics-state placeholder); the drawer list (a tagged object,
// null allowed); reference value (32); a 4CC read and ignored; then, after the fields of the
// view's class (`ReadFields`), the subview count (16) and that many tagged objects. Locations
// and sizes are in units of an 8 x 16 dialog font and are converted to the platform's dialog
// base units. A short stream raises -39; a negative count, an object of the wrong class where a
// view or a drawer list belongs, or a location or size beyond +-`kMaxStreamCoordinate` raise
// 17002. `ReadObjectRef` deletes a view whose reading failed.
//
// Drawing. A view draws through its drawer list (framework/KDrawer.h): phase 0 drawers before its
// clip is set, then phase 1 drawers, among them the shared main drawer at priority 64 that calls
// `Draw`, then its subviews, then its hilite on top. A view without a drawer list draws through
// `Draw` alone. Hilite states are 1 none, 2 inactive, 4 active.
//
// Views own their subviews (deleting a view deletes its tree) and their behaviours; the owner
// (document) and the window are not owned. Main thread only.
#pragma once

#include "foundation/Failure.h"
#include "foundation/KContentHandler.h"
#include "foundation/KEventHandler.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "foundation/TPointerList.h"

#include <cstdint>

class KDrawer;
class KDrawerList;
struct RGBColor16;
class KEvent;
class KPort;
class KView;
class KWindow;
class KWindowPeer;
class TStream;

/// The stream keys of the view class ('dflt' maps to it too).
constexpr OSType kViewTypeKey = 'view';
constexpr OSType kDefaultViewKey = 'dflt';

/// Hilite states.
constexpr uint8_t kHiliteNone = 1;
constexpr uint8_t kHiliteInactive = 2;
constexpr uint8_t kHiliteActive = 4;

/// Size determiners of an axis.
constexpr int32_t kSizeFillSuperView = 0;
constexpr int32_t kSizeFollowSuperView = 1;
constexpr int32_t kSizeCentred = 3;
constexpr int32_t kSizeKeepCurrent = 4;
constexpr int32_t kSizeStored = 5;

/// Events a view sends itself when it becomes the target: 37, or 40 with its became-target
/// selector set.
constexpr int32_t kViewBecameTargetEvent = 37;
constexpr int32_t kViewBecameTargetSelectorEvent = 40;
/// The change a moved view reports (`NotifyMoved`).
constexpr int32_t kViewMovedChange = 28;

/// Characters a view takes itself: 5 opens help for the view, 17 its context menu.
constexpr uint16_t kHelpKey = 5;
constexpr uint16_t kContextMenuKey = 17;
/// The help command that opens a topic by its context number (`ShowHelp`).
constexpr int32_t kHelpTopicCommand = 153;
/// The arrow and the wait cursor (`SetCursorById`).
constexpr int16_t kArrowCursor = 1;
constexpr int16_t kWaitCursor = 2;
/// The command number of `KContextMenuCommand`.
constexpr int32_t kContextMenuCommandNumber = 0;

/// The extent within which a view keeps no origin remainder.
constexpr int32_t kOriginRemainderLimit = 0x7FF0;
/// Locations and sizes read from a stream lie within +-2^29, so that the sums of a few of them
/// stay within 32 bits.
constexpr int32_t kMaxStreamCoordinate = 0x20000000;

/// View coordinates in 'View' streams are dialog units (always, in this framework).
constexpr bool UseDialogUnits() {
    return true;
}

/// A counted reference to a view that outlives it: the view clears it when it goes, and the
/// reference frees itself once it is neither counted nor attached to a view.
class KViewReference {
public:
    explicit KViewReference(KView* view) : fView(view) {}
    KViewReference(const KViewReference&) = delete;
    KViewReference& operator=(const KViewReference&) = delete;

    void AddRef() { ++fCount; }
    /// Down by one; at 0 with the view gone the reference deletes itself.
    void Release();
    /// Called by the view's destructor: forgets the view; deletes the reference when uncounted.
    void ViewDestroyed();
    /// Focuses the view (with clip) when it still exists; false otherwise.
    bool FocusView();
    /// The view; null once it is gone.
    KView* GetView() const { return fView; }
    int32_t GetCount() const { return fCount; }

private:
    ~KViewReference() = default;
    KView* fView;
    int32_t fCount = 0;
};

/// The graphics-state placeholder that old 'View' streams carry: 26 bytes that are skipped.
/// Registered as "KGDState" and "TDrawingEnvironment".
class KGDState : public KObject {
public:
    /// Skips 26 bytes (-39 when fewer are left).
    void ReadFrom(TStream& stream) override;
};

/// Whether `pointer` is a framework view that exists now: every view joins the process-wide set
/// of live views when made and leaves it when destroyed. For view pointers that come from
/// extension code. Any thread may ask; views are made and destroyed on the main thread.
bool IsLiveView(const void* pointer);

/// Called by each port as it is destroyed: when it is the default port of views outside any
/// window (`KView::GetPort`), a new one is made when next needed.
void ForgetDefaultViewPort(const KPort* port);

/// The view. Registered as "KView".
class KView : public KContentHandler {
public:
    /// The fields' initial values: no superview, subviews, owner or drawers; location, size and
    /// translation 0; determiners 4; hilite states 4 active, 2 inactive; shown; wants the cursor
    /// and hover; cursor, help and context-menu ids -1 (none).
    KView();
    /// Deletes the subviews, leaves the superview, hands the target on (to the window, or to the
    /// application when this is the window), releases the drawers, is forgotten by its document
    /// and clears the counted and the weak references.
    ~KView() override;

    /// For views made in code: the next handler becomes the superview, location, size and
    /// determiners are set and converted from dialog units; then the view joins the superview
    /// (when given) and takes the document. A failure while joining deletes the view and passes
    /// on (the caller must not use it then).
    void InitView(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                  int32_t horizontalDeterminer, int32_t verticalDeterminer);
    /// After a tree was read: the document goes to every view without an owner (parents first),
    /// then every view's `DoPostCreate` runs (children first).
    void PostCreate(KContentHandler* document);

    // Overridden handler slots -------------------------------------------------------------------

    /// The handler's fields, `ReadFields`, then the subviews (see the file comment).
    void ReadFrom(TStream& stream) override;
    /// Enabled as a handler and not dimmed.
    bool IsEnabled() override;
    /// The can-be-target flag.
    bool CanBeTarget() override;
    /// Sends itself event 37 (40 with the became-target selector set), then the handler's 26.
    void BecameTarget() override;
    /// Nothing while the view is being destroyed; else the handler's 27.
    void ResignedTarget() override;
    /// `RevealExtent` (redraw when `value` is not 0).
    void RevealTarget(intptr_t value) override;
    /// Character 5 opens help for the view's help id (when it is not -1) and character 17 the
    /// context menu at the top-left of the visible rectangle (both answer true); any other key
    /// goes on to the next handler.
    bool DoKeyEvent(KEvent& event) override;
    /// The window.
    KWindow* GetHandlerWindow() override;
    /// The owner when set, else the window.
    KCommandHandler* GetCommandHandler() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// 'view'.
    virtual OSType GetTypeKey();
    /// Called for every view of a tree after it was read. Nothing here.
    virtual void DoPostCreate(KContentHandler* document);
    /// Where the local origin lies in the superview: location - translation.
    virtual Point32 GetLocalOrigin();
    /// Scrolls the content so that `offset` lies at the local origin (translation = -offset);
    /// origins are recomputed, and with `redraw` the view is invalidated.
    virtual void SetTranslation(Point32 offset, bool redraw);
    /// A point in the root's coordinates converted to this view's (a window starts from screen
    /// coordinates).
    virtual Point32 WindowToLocal(Point32 point);
    /// Nothing for null or a subview already listed; otherwise the view leaves its old superview
    /// and is appended (drawn last).
    virtual void AddSubView(KView* view);
    /// Removes a subview without deleting it (-5 for null, nothing for a view that is not a
    /// subview); a target inside it gives way to the window; the view leaves the tree and the
    /// superviews hear of it (`SubViewRemoved`).
    virtual void RemoveSubView(KView* view);
    /// This view when its id matches; otherwise each subview in order: the subview when its id
    /// matches, else its own answer when not null. Null when none.
    virtual KView* FindSubView(OSType id);
    /// The window became active (true) or inactive: when the view has drawers and can draw now,
    /// its hilite changes from the inactive to the active state (or back) over the drawable
    /// rectangle (`DrawHiliteChange`); then every subview's `DoActivate`.
    virtual void DoActivate(bool active);
    /// The window is being opened: every subview's `Open`.
    virtual void Open();
    /// `Changed`(28, this), then every subview's `NotifyMoved`.
    virtual void NotifyMoved();
    /// A different owner is stored; an old document forgets the view, a new one lists it.
    virtual void SetDocument(KContentHandler* owner);
    /// The tree entered a window (`window`) or left one (null): the subviews first, then the
    /// origin; leaving, the view stops being the application's target and the window's
    /// remembered target.
    virtual void WindowChanged(KWindow* window);
    /// Takes the frame (superview coordinates): nothing when it equals the current one;
    /// location and size set, origins recomputed, with `invalidate` the old and new areas
    /// invalidated (`InvalidateFrameChange`), the drawers told when the view can be focused,
    /// and with `propagate` the superview's `SubViewChangedFrame` and every subview's
    /// `SuperViewResized`.
    virtual void SetFrame(const Rect32& frame, bool invalidate, bool propagate);
    /// `SetFrame` with the same location (propagating).
    virtual void SetSize(Point32 size, bool invalidate);
    /// The frame the determiner rules start from: `GetFrame` here.
    virtual Rect32 GetCurrentFrame();
    /// Applies the size determiners to `frame`, vertical axis first, keeping its top-left and
    /// setting its far edges; a centred axis places the current frame in the superview on both
    /// axes and ends the computation.
    virtual void CalcFrame(Rect32& frame);
    /// The size as a `Point16` {width, height}, clamped.
    virtual Point16 GetSize16();
    /// The size the view would take in a strip of that orientation (1 floating, 2 horizontal,
    /// 4 vertical) when offered `size` {width, height}; with `apply` it arranges its subviews
    /// for it. Here the view's own size (`GetSize16`), nothing arranged.
    virtual Point16 GetSize16(int16_t orientation, Point16 size, bool apply);
    /// The superview's frame changed from `oldFrame` to `newFrame`: nothing when equal; else on
    /// each axis with determiner 1 the far edge of the current frame follows the change of size,
    /// `CalcFrame` runs, and a result that differs from the view's frame is taken (`SetFrame`,
    /// propagating).
    virtual void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate);
    /// A subview's frame changed. Nothing here.
    virtual void SubViewChangedFrame(KView* view, const Rect32& oldFrame, const Rect32& newFrame,
                                     bool invalidate);
    /// Prepares the port (null: the window peer's) for drawing in the view: its origin becomes
    /// the 16-bit origin, the view the window's focused view, with `setClip` the clip is
    /// narrowed (`FocusClip`), and the port is given the remainder. False without a window peer
    /// or while the view is invisible. A view focused already answers true at once, after
    /// `FocusClip` when `setClip` asks for its clip (it may have been focused without it). -5
    /// when there is no port.
    virtual bool Focus(bool setClip, KPort* port);
    /// Focuses the superview (with clip); false at the root.
    virtual bool FocusSuperView();
    /// Recomputes the 16-bit origin, the remainder and the visible rectangle from the
    /// superview's, and the subviews' when any of them changed.
    virtual void ComputeOrigin();
    /// Sets the dimmed flag (with `recurse` also the subviews', without redraw); with `redraw`
    /// the view is invalidated.
    virtual void SetDimmed(bool dimmed, bool redraw, bool recurse);
    /// The view's rectangle in its own coordinates: {translation, translation + size}.
    virtual Rect32 GetExtent();
    /// Draws the view's hilite for `area` (view coordinates); the hilite drawer calls it. Nothing
    /// here.
    virtual void DrawHilite(KPort& port, const Rect32& area);
    /// The selection drawer's hook: the hilite changes from `first` to `second` (states). Nothing
    /// here.
    virtual void ExtraViewHookA(intptr_t first, intptr_t second);
    /// The view's own content for `area` (view coordinates); the port is focused and clipped.
    /// Called by the main drawer, or by `HandleDraw` when the view has no drawer list. Nothing
    /// here.
    virtual void Draw(KPort& port, const Rect32& area);
    /// Draws the view and its subviews for `area` (view coordinates), when the view is visible
    /// and can be focused on the port: phase 0 drawers first (before the clip), then, where the
    /// area meets the port's clip, phase 1 drawers (or `Draw` without a drawer list) and the
    /// first enabled behaviour's `DoDraw`; then every subview whose extent (grown by its phase 0
    /// drawers) meets the area; last the hilite on top (`DrawHiliteChange` from none to
    /// `GetHiliteState`). A null port raises -5.
    virtual void HandleDraw(KPort* port, const Rect32& area);
    /// Passes `value` up the superviews; the root hands it to its owner's hook of one value.
    /// Views call it with themselves to tell their document of a change in them.
    virtual void PassToOwner(KObject* value);
    /// `RevealRect` of the whole extent.
    virtual void RevealExtent(bool redraw);
    /// Whether the window has an area waiting to be repainted: the superview's answer (the
    /// window asks its peer); false at a root that is no window.
    virtual bool HasUpdateRegion();
    /// Repaints the window's waiting areas at once: passed up to the window.
    virtual void UpdateNow();
    /// Invalidates the extent (`InvalidateViewRect`) when the view is visible and its visible
    /// rectangle (its port form, when the view is focused) is not empty.
    virtual void InvalidateAll();
    /// Passes the rectangle up in superview coordinates (scroll views scroll it into sight).
    /// Nothing at the root.
    virtual void RevealRect(const Rect32& rect, Point32 minimum, bool redraw);
    /// The event number the view sends when pressed from the keyboard: 0 here.
    virtual int32_t GetClickMessage();
    /// Visible and the point (view coordinates) lies in the extent, edges included.
    virtual bool ContainsPoint(Point32 point);
    /// A click at `point` (view coordinates); whether it was taken. The view takes the target
    /// (unless it waits for its subviews: `SetTargetAfterSubViews`), offers the click to the
    /// subviews containing the point in list order, then to its first enabled behaviour; a
    /// disabled or invisible view answers false. A right-button click goes to `DoMouseCommand`;
    /// any other to `DoMouseDown`, after which the context menu opens when the event's extra
    /// modifier is set and `DoMouseDown` posted no mouse command.
    virtual bool HandleMouseDown(Point32 point, KEvent& event, void* data);
    /// A right-button click: `DoMouseDown`, then a `KContextMenuCommand` for the view and the
    /// point is posted (it opens the menu once the button is released). True.
    virtual bool DoMouseCommand(Point32 point, KEvent& event, void* data);
    /// The view's own handling of a click. False here.
    virtual bool DoMouseDown(Point32 point, KEvent& event, void* data);
    /// With a context-menu id, the view focuses and the 'CMNU' pops up at the point; a chosen
    /// command goes along the handler chain (`HandleMenuCommand`). Without one the superview's
    /// context menu opens (nothing at the root).
    virtual void DoContextMenu(Point32 point, KEvent& event, void* data);
    /// The wants-cursor flag and enabled, or `SubViewsWantCursor`.
    virtual bool WantsCursor();
    /// The subviews-want-cursor flag and at least one subview.
    virtual bool SubViewsWantCursor();
    /// The wants-hover flag, or `SubViewsWantHover`.
    virtual bool WantsHover();
    /// The subviews-want-hover flag and at least one subview.
    virtual bool SubViewsWantHover();
    /// The mouse entered (true) or left the view: passed to every subview.
    virtual void MouseEnterLeave(bool entered);
    /// Sets the cursor for `point` (view coordinates); whether one was set. When the subviews
    /// want the cursor, the first subview that contains the point and wants it decides alone;
    /// when it sets none, the view (if it can be focused) lets its first enabled behaviour set
    /// it, else `DoSetCursor`.
    virtual bool HandleCursor(Point32 point);
    /// The cursor of the view's cursor id (the arrow for -1). True.
    virtual bool DoSetCursor(Point32 point);
    /// The cursor id; -1 is the arrow.
    virtual int16_t GetCursorID();
    /// The superview's; the window answers its platform peer. Null outside a window.
    virtual KWindowPeer* GetWindowPeer();
    /// The superview's answer (a scroll view answers itself); with `directOnly`, only when that
    /// answer is the superview. Null at the root.
    virtual KView* GetScroller(bool directOnly);
    /// The top view of the tree.
    virtual KView* GetRootView();
    /// The superview's; a window answers itself. Null outside a window.
    virtual KWindow* GetWindow();
    /// {location, location + size} in superview coordinates.
    virtual Rect32 GetFrame();
    /// Nothing when unchanged; with `redraw` the view is invalidated while it still shows and
    /// every drawer of the tree is told.
    virtual void SetShown(bool shown, bool redraw);
    /// Shown and the superview visible; the root: shown.
    virtual bool IsVisible();
    /// The superview's; false at a root that is no window.
    virtual bool IsActive();
    virtual bool TabsIntoSubViews();
    /// 0 (valid) here.
    virtual int16_t GetValidationError();
    /// Reports a non-zero validation error (`ReportResignError`) and answers false.
    virtual bool Validate();
    /// A subview (or a view below it) was removed: passed up; nothing at the root.
    virtual void SubViewRemoved(KView* view);
    /// The first non-null answer of the subviews that contain the point (each asked with the
    /// point in its own coordinates); null when none.
    virtual KView* FindViewAt(OSType kind, Point32 point, void* data);
    /// A hook with no use inside the framework: true.
    virtual bool ExtraViewHookC(intptr_t first, intptr_t second, intptr_t third);
    /// Steps 1 to 11 of the view record, then the dialog-unit conversion and the context-menu
    /// id. Classes with fields of their own read them here, after the view's.
    virtual void ReadFields(TStream& stream);
    /// Whether the stream's size and location are dialog units: true here.
    virtual bool SizeInDialogUnits();
    virtual bool LocationInDialogUnits();
    /// Offers the key to the visible subviews in order until one takes it; whether one did.
    virtual bool OfferKey(KEvent& event);
    /// The context menu's 'CMNU' id; -1 for none.
    virtual int32_t GetContextMenuID();
    /// The drop target the view offers at the point (view coordinates) for a drag that offers
    /// `flavors` (four-character codes, 1-based, in the source's order); `out` receives the
    /// flavour the target takes. The caller owns the answer. Null here.
    virtual KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out);
    /// A drag offering `flavors` rests over the point: offered to the subviews that contain the
    /// point (in their coordinates) until one answers true; whether one did. Called as
    /// `DragHover`.
    virtual bool OfferPointerEvent(Point32 point, const TPointerList& flavors);
    /// Narrows the port's clip for the view: the nearest superview with the clip flag (or the
    /// root) first, then, with the clip flag, the view's own visible rectangle; the view
    /// becomes the window's clip view. Nothing when it is the clip view already.
    virtual void FocusClip(KPort* port);
    /// The own port, else the window peer's, else a default port made when first needed and
    /// kept until the platform frees it (null when the platform makes none).
    virtual KPort* GetPort();

    // Forwarding names used by the controls ------------------------------------------------------

    /// `GetExtent`.
    Rect32 CalcExtent() { return GetExtent(); }
    /// `PassToOwner` of the view.
    void SelectionChanged(KView* view);
    /// `ExtraViewHookA` (the selection drawer's hook).
    void HiliteSelection(intptr_t oldState, intptr_t newState) { ExtraViewHookA(oldState, newState); }
    /// `OfferPointerEvent`: lets the views under a resting drag react to it (a tab view shows the
    /// page of the tab under it).
    bool DragHover(Point32 point, const TPointerList& flavors) { return OfferPointerEvent(point, flavors); }

    // Drawing ------------------------------------------------------------------------------------

    /// `Draw` of every drawer of that phase, in list order. Nothing without a drawer list.
    void DrawDrawers(KPort& port, const Rect32& area, uint8_t phase);
    /// `HandleDraw` into `GetPort` over the extent, when the view is in a window.
    void DrawNow();
    /// The hilite state to draw: the active one while `IsActive`, else the inactive one.
    uint8_t GetHiliteState();
    /// Tells the drawers of a hilite change over `area`: a lowering change (4 to 2, 4 to 1, 2 to
    /// 1) in reverse list order, a raising one (1 to 4, 2 to 4, 1 to 2) in list order; any other
    /// pair does nothing.
    void DrawHiliteChange(const Rect32& area, uint8_t oldState, uint8_t newState);
    /// Dims the view's port extent (`KPort::DimRect`).
    void DimExtent(KPort& port);
    /// Erases the port rectangle with the nearest background drawer; nothing when there is none.
    void EraseRect(KPort& port, const Rect16& rect);
    /// Erases the port rectangle with the nearest background drawer or, in a tree without one,
    /// with the standard erase drawer (the UI face colour), which a window without a background
    /// of its own stands on.
    void EraseBackground(KPort& port, const Rect16& rect);
    /// The nearest drawer with id 'eras', on this view or up the superviews; cached on first use,
    /// forgotten when a background drawer or a superview above changes. Null when none.
    KDrawer* FindBackgroundDrawer();
    /// The colour of the nearest background drawer; (-1, -1, -1) when there is none.
    void GetBackgroundColor(RGBColor16& color);
    /// Forgets the cached background drawer.
    void ClearBackgroundDrawer() { fBackgroundDrawer = nullptr; }
    KDrawer* GetCachedBackgroundDrawer() const { return fBackgroundDrawer; }

    // Drawers ------------------------------------------------------------------------------------

    /// The drawer list, made on first use holding the shared main drawer at priority 64.
    KDrawerList* GetDrawerList();
    /// Adds the drawer at the priority (`KDrawerList::AddDrawer`); with `redraw` the drawer's
    /// invalidation hook (`DrawerRemoved`) runs for this view.
    void AddDrawer(KDrawer* drawer, uint8_t priority, bool redraw);
    /// Removes every entry of the drawer, telling it with `notify`, and releases it; when only
    /// the shared main drawer is left the list is deleted.
    void RemoveDrawer(KDrawer* drawer, bool notify);
    /// The first drawer with that id; null when none (or without a drawer list).
    KDrawer* FindDrawer(OSType id);
    /// Drawer `index` (1-based); null outside (or without a drawer list).
    KDrawer* GetDrawer(int32_t index);
    /// Replaces the drawer list by `list` (null: none, the shared main drawer alone draws): the
    /// old list's drawers are released and the list deleted; the view owns the new one.
    void SetDrawerList(KDrawerList* list);

    // Input --------------------------------------------------------------------------------------

    /// The drop target under the point for a drag offering `flavors` (`out` receives the
    /// flavour it takes): null when the view's `AllowsCommand`(0) answers false; otherwise the
    /// first non-null answer of the subviews that contain the point (in their coordinates, so
    /// the innermost view is asked first), else the view's own `MakeDropTarget`. `current` is
    /// the drag's current target (null for none), handed down the tree with the point. The
    /// caller owns the answer.
    KObject* FindDropTarget(Point32 point, KObject* current, const TPointerList& flavors, OSType& out);
    void SetCursorID(int16_t id) { fCursorId = id; }
    /// The subviews-want-cursor flag (`SubViewsWantCursor` also asks for a subview).
    void SetSubViewsWantCursor(bool want) { fSubViewsWantCursor = want; }
    bool GetSubViewsWantCursorFlag() const { return fSubViewsWantCursor; }
    /// With the flag set a click makes the view the target only after its subviews declined it.
    void SetTargetAfterSubViews(bool after) { fTargetAfterSubViews = after; }

    // Tree ---------------------------------------------------------------------------------------

    /// Joins (non-null) or leaves (null) a superview; nothing when unchanged. Focus caches are
    /// cleared; joining makes the superview the next handler when none was set and tells the
    /// tree its window; leaving clears that next handler, tells the tree it left its window and
    /// tells every drawer of the tree. Called by `AddSubView` and `RemoveSubView`.
    void SetSuperView(KView* superview);
    KView* GetSuperView() const { return fSuperView; }
    int32_t CountSubViews() const { return fSubViews.Count(); }
    /// Subview `index` (1-based, drawing order); null outside.
    KView* GetSubView(int32_t index) const { return static_cast<KView*>(fSubViews.At(index)); }
    /// Whether `view` is this view or lies below it.
    bool IsInTree(const KView* view) const;
    /// This view when it can be the target, else depth first the first subview that can.
    KView* FindFirstTargetCandidate();
    KContentHandler* GetDocument() const { return fOwner; }
    /// Registers a pointer to this view that the destructor sets to null (not owned).
    void AddWeakReference(KView** pointer);
    void RemoveWeakReference(KView** pointer);
    /// The counted reference, made on first use.
    KViewReference* GetViewReference();

    // Geometry -----------------------------------------------------------------------------------

    Point32 GetLocation() const { return fLocation; }
    Point32 GetSize() const { return fSize; }
    Point32 GetTranslation() const { return fTranslation; }
    /// `SetFrame` with the same size (propagating).
    void SetLocation(Point32 location, bool invalidate);
    /// Between this view's coordinates and its superview's.
    Point32 LocalToSuperPoint(Point32 point);
    Rect32 LocalToSuperRect(const Rect32& rect);
    Point32 SuperToLocalPoint(Point32 point);
    Rect32 SuperToLocalRect(const Rect32& rect);
    /// Between this view's coordinates and the root's.
    Point32 ViewToWindowPoint(Point32 point);
    Point32 WindowToViewPoint(Point32 point);
    /// Between view and port coordinates: p - R clamped to +-32767 per coordinate (per edge),
    /// and q + R.
    Point16 ViewToPortPoint(Point32 point) const;
    Rect16 ViewToPortRect(const Rect32& rect) const;
    Point32 PortToViewPoint(Point16 point) const;
    /// The extent in port coordinates.
    Rect16 GetPortExtent();
    /// The part of the extent that no superview clips away (view coordinates).
    const Rect32& GetVisibleRect() const { return fVisibleRect; }
    /// Its port form; all zeros when the visible rectangle is empty.
    Rect16 GetPortVisibleRect() const;
    /// The visible rectangle limited to what the port can address (R +- 32767).
    Rect32 GetDrawableRect() const;
    Point16 GetOrigin16() const { return fOrigin16; }
    Point32 GetOriginRemainder() const { return fRemainder; }
    int32_t GetVerticalDeterminer() const { return fVerticalDeterminer; }
    int32_t GetHorizontalDeterminer() const { return fHorizontalDeterminer; }
    void SetDeterminers(int32_t horizontal, int32_t vertical) {
        fHorizontalDeterminer = horizontal;
        fVerticalDeterminer = vertical;
    }
    /// `CalcFrame` of the current frame (`GetCurrentFrame`); a result that differs from the
    /// view's frame (`GetFrame`) is taken with `SetFrame` (which reaches the subviews), otherwise
    /// the subviews adjust theirs.
    void AdjustFrames();
    /// `AdjustFrames`, then `InvalidateAll` of the view and every view below it.
    void AdjustAndInvalidateTree();
    /// Every subview's `SuperViewResized`.
    void ResizeSubViews(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate);
    /// 0 (the default) invalidates the old and the new area when the view moves; any other
    /// value only the new area outside the old one.
    void SetFrameChangeMode(int32_t mode) { fFrameChangeMode = mode; }

    // Focus and invalidation ---------------------------------------------------------------------

    /// Clears the window's focused view and clip view.
    void InvalidateFocus();
    /// Whether this is the window's focused view.
    bool IsFocused();
    /// Visible, can be focused and its port visible rectangle is not empty.
    bool CanDrawNow();
    /// The rectangle (view coordinates) within the visible rectangle, invalidated in the port.
    void InvalidateViewRect(const Rect32& rect);
    /// Focuses (with clip), then the peer's `InvalidateRect`; nothing when the view cannot be
    /// focused.
    void InvalidatePortRect(const Rect16& rect);
    /// The counterparts: the peer's `ValidateRect` (-5 without a peer).
    void ValidateViewRect(const Rect32& rect);
    void ValidatePortRect(const Rect16& rect);
    /// Invalidates, in the superview, the area a frame change from `oldFrame` to `newFrame`
    /// uncovers or covers (see `SetFrameChangeMode`); only the gained or lost strips when only
    /// the size changed. Phase 0 drawers widen the frames by what they draw outside the view.
    void InvalidateFrameChange(const Rect32& oldFrame, const Rect32& newFrame);
    /// Whether the view clips its own and its subviews' drawing to its visible rectangle.
    bool GetClips() const { return fClips; }
    void SetClips(bool clips) { fClips = clips; }
    /// A port of the view's own (not owned; null: the window peer's).
    void SetPort(KPort* port) { fPort = port; }

    // State --------------------------------------------------------------------------------------

    bool IsShown() const { return fShown; }
    bool IsDimmed() const { return fDimmed; }
    using KEventHandler::SetEnabled;
    /// Enables or disables the handler; with `redraw` the view is invalidated.
    void SetEnabled(bool enabled, bool redraw);
    void SetCanBeTarget(bool canBeTarget) { fCanBeTarget = canBeTarget; }
    int16_t GetHelpID() const { return fHelpId; }
    void SetHelpID(int16_t id) { fHelpId = id; }
    /// The view or its nearest superview whose help id is not -1; null when none.
    KView* FindHelpView();
    /// Validates the view, then each subview depth first; false at the first that fails.
    bool ValidateTree();
    int32_t GetReferenceValue() const { return fReferenceValue; }
    void SetReferenceValue(int32_t value) { fReferenceValue = value; }
    uint8_t GetActiveHiliteState() const { return fActiveHilite; }
    uint8_t GetInactiveHiliteState() const { return fInactiveHilite; }
    bool IsBeingDestroyed() const { return fBeingDestroyed; }
    KDrawerList* GetDrawers() const { return fDrawers; }

protected:
    /// Scales location and size from dialog units to the platform's dialog base units.
    void ConvertFromDialogUnits();
    /// Steps 2 to 4 of `SetFrame` for a frame that differs from the current one: location and
    /// size set, origins recomputed, with `invalidate` the frame change invalidated, and the
    /// drawers told when the view can be focused.
    void TakeFrame(const Rect32& oldFrame, const Rect32& frame, bool invalidate);
    /// The test of a click's first step: an enabled, visible view that can be the target tries
    /// to become it; false when the current target refused to give way.
    bool TakeTargetForClick();

    Point16 fOrigin16;                 ///< the drawing origin
    KView* fSuperView = nullptr;       ///< not owned
    TPointerList fSubViews;            ///< owned, in drawing order
    KContentHandler* fOwner = nullptr; ///< the document; not owned
    Point32 fLocation;
    Point32 fSize;
    Point32 fTranslation;
    int32_t fVerticalDeterminer = kSizeKeepCurrent;
    int32_t fHorizontalDeterminer = kSizeKeepCurrent;
    bool fClips = false;
    uint8_t fActiveHilite = kHiliteActive;
    uint8_t fInactiveHilite = kHiliteInactive;
    bool fWantsCursor = true;
    bool fSubViewsWantCursor = true;
    bool fWantsHover = true;
    bool fSubViewsWantHover = true;
    int16_t fCursorId = -1;
    int16_t fHelpId = -1;
    int16_t fStreamContextMenuId = 1; ///< as read; 1 means none
    bool fShown = true;
    bool fCanBeTarget = false;
    bool fTabsIntoSubViews = true;
    Point32 fRemainder;              ///< the origin remainder R
    Rect32 fVisibleRect;             ///< local coordinates
    KDrawerList* fDrawers = nullptr; ///< owned; null while only the shared main drawer draws
    int32_t fReferenceValue = 0;
    int32_t fBecameTargetSelector = 0;    ///< non-zero: `BecameTarget` sends 40
    KDrawer* fBackgroundDrawer = nullptr; ///< cached nearest 'eras' drawer; not owned
    int32_t fContextMenuId = -1;
    KViewReference* fViewReference = nullptr;
    bool fDimmed = false;
    bool fBeingDestroyed = false;
    bool fTargetAfterSubViews = false;
    KPort* fPort = nullptr;       ///< not owned
    TPointerList fWeakReferences; ///< of KView** (not owned)
    int32_t fFrameChangeMode = 0;
};

/// Opens a view's context menu after a right-button click, once the button is released: posted
/// by `KView::DoMouseCommand` (command number 0, target the application). It holds a counted
/// reference to the view, so a view deleted meanwhile only makes it do nothing.
class KContextMenuCommand : public KCommand {
public:
    /// `point` in the view's coordinates.
    KContextMenuCommand(KView* view, Point32 point);
    ~KContextMenuCommand() override;

    /// Waits while the button is down (`StillDown`), then focuses the view afresh and opens its
    /// context menu at the cursor position with a new window-system event.
    void DoIt() override;

    /// The view; null once it is gone.
    KView* GetView() const;
    Point32 GetPoint() const { return fPoint; }

private:
    KViewReference* fView;
    Point32 fPoint;
};

/// The subview `id` of `view` as a `T`: a view a template must hold. Raises -5 when it is missing
/// or of another class.
template <class T>
T* FindRequiredSubView(KView& view, OSType id) {
    auto* found = dynamic_cast<T*>(view.FindSubView(id));
    if (!found) Failure(-5, 0);
    return found;
}
