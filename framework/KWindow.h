// framework/KWindow.h - the window: the root view of a view tree, shown through its platform
// peer; its attributes, placement rules, activation, painting and dialog operations, and the
// global window list.
//
// A window is shown while it has a peer: showing makes one (`MakePeer`, the platform's
// `NewWindowPeer`), hiding keeps the peer's title, state and rectangle in the attributes and
// deletes it. The window's frame is its native window's: a location in pixels on the screen
// (floating windows) or in the frame's document area (document windows), the size of its
// client area. Changes of the frame are pushed to the peer unless they came from it
// (`MoveTo`, `ResizeTo`).
//
// 'View' stream record of a window, after the view's fields and before its subviews
// (big-endian):
//   kind code (16): 1 to 5 a dialog box; 8 and 12 a document window with a zoom box; 48 to 63 a
//     floating window, 64 to 79 a floating window that may float (both with a zoom box when the
//     low four bits are 12); any other code a document window without zoom box;
//   target-view id (4CC);
//   first flag byte: 0x80 close box, 0x40 resizable, 0x20 handles the cursor while inactive,
//     0x10 freed on close, 0x04 main window, 0x02 a stream flag, 0x01 runs the open hook;
//   second flag byte: 0x80 staggered on open, 0x40 kept on screen, 0x20 centred vertically,
//     0x10 centred horizontally, 0x08 floating, 0x04 hidden while inactive, 0x02 activated when
//     shown;
//   title 'STR#' id and index (16 each; id -1: no title).
// The title is split at its first "/": the character after it is the window's shortcut key
// and both are removed. A range marked by "<<<" and ">>>" loses its markers and takes the
// document's name later (`SetTitleName`). Titles hold at most 63 bytes (longer ones are cut).
// A short stream raises -39; a window whose reading failed is deleted by the stream reader.
//
// Windows own their peer, their subviews and their behaviours; the document and the
// application are not owned. Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/Rect16.h"
#include "framework/KView.h"
#include "framework/KWindowPeer.h"

#include <cstdint>
#include <functional>

class KDialogBehavior;
class KEvent;
class KMenu;
class TPointerList;

/// The stream key of the window class.
constexpr OSType kWindowTypeKey = 'wind';
/// The window id of a window description that takes its resource's number.
constexpr OSType kAnyWindowId = '****';
/// The id of the tool window's status view.
constexpr OSType kStatusViewId = 'PSt ';
/// The item a modal dialog is dismissed with by its close box.
constexpr OSType kCloseBoxItem = 'GOAW';
/// The menu command that closes a window.
constexpr int32_t kCloseWindowCommand = 31;
/// The event a window sends itself when it activates (a view became the target).
constexpr int32_t kWindowActivatedEvent = 37;
/// The event a dialog's window gets for Escape when its cancel item has no view.
constexpr int32_t kCancelWithoutViewEvent = 21;
/// `HitPart` answers.
constexpr int16_t kHitContent = 1;
constexpr int16_t kHitOutside = 2;

/// A window. Registered as "KWindow".
class KWindow : public KView {
public:
    /// The field values of a new window: main window, freed on close, activated when shown,
    /// pushing its frame to the peer, the framework's default size limits, no peer, window id
    /// '****', status view 'PSt ', minimised icon 256, title 'STR#' -1.
    KWindow();
    /// Deletes the subviews and the peer (the tree leaving the window first), leaves the window
    /// list and is forgotten by its document, or else by the application.
    ~KWindow() override;

    // Overridden view slots ----------------------------------------------------------------------

    /// A floating window passes events to the front window's remembered target (or the front
    /// window); other windows to their next handler.
    KEventHandler* GetNextHandler() override;
    /// Event 3 from a source with id 'help' opens help for the window's help id; event 26 from
    /// a view of this window makes it the remembered target; others go to the handler base.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// 31 of a non-floating window posts a close-window command; others go to the handler base.
    bool DoMenuCommand(int32_t command) override;
    /// A modal dialog enables nothing; otherwise 31 is enabled when the window has a close box
    /// and the setup goes on.
    void DoSetupMenus() override;
    /// 'wind'.
    OSType GetTypeKey() override;
    /// Computes the limit rectangle (`GetLimitRect` without screen fallback).
    void DoPostCreate(KContentHandler* document) override;
    /// A screen point converted to the window's coordinates through the peer (unchanged without
    /// one).
    Point32 WindowToLocal(Point32 point) override;
    /// Makes the peer when needed (-5 when none can be made), takes the client size, runs the
    /// open hook, centres, staggers and keeps the window on screen as asked, shows it, opens
    /// the views and updates at once (a failure of that update is ignored). Nothing when visible.
    void Open() override;
    /// `Dismiss`: the views' `NotifyMoved`, then hidden; a floating window hands the target to
    /// the front window's remembered target and reveals it.
    void NotifyMoved() override;
    /// The view's, then the window moves from the old document to the new one (the
    /// application keeps it without a document), takes the new document's name into its
    /// title's marked range, and the next handler follows.
    void SetDocument(KContentHandler* owner) override;
    /// The view's rule, with the grow box corner invalidated before and after a resize of a
    /// resizable window; the frame goes to the attributes and, unless it came from the native
    /// window, to the peer.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// The view's rules; an axis with determiner 0 then ends at the application's frame client
    /// size plus the frame's start.
    void CalcFrame(Rect32& frame) override;
    /// True when focused already; false without a peer or while minimised; otherwise the port
    /// (the peer's by default; -5 without one) has its clip reset, its origin (0, 0) and no
    /// remainder, and the window becomes its own focused view.
    bool Focus(bool setClip, KPort* port) override;
    /// False.
    bool FocusSuperView() override;
    /// Through the peer; false or nothing without one.
    bool HasUpdateRegion() override;
    void UpdateNow() override;
    KWindowPeer* GetWindowPeer() override;
    KWindow* GetWindow() override;
    /// Showing makes the peer when needed (-5), closes the start-up message window, tells the
    /// tree and shows the peer (activating it when activate-when-shown is set). Hiding keeps the
    /// title, state and rectangle in the attributes, tells the tree, deletes the peer and, when
    /// the window was the front window, redraws every other non-floating window at once. Then a
    /// floating window activates (shown) or deactivates; a hidden window that was active or is
    /// not activated when shown deactivates; finally the view's flag.
    void SetShown(bool shown, bool redraw) override;
    /// The peer's visibility; false without a peer.
    bool IsVisible() override;
    /// Active, or floating.
    bool IsActive() override;
    /// When the application's target or the remembered target is the removed view or lies
    /// inside it, the window takes its place.
    void SubViewRemoved(KView* view) override;
    /// The view's fields, then the window's record (see the file comment).
    void ReadFields(TStream& stream) override;
    /// True: a window's size is in dialog units, its location in pixels.
    bool SizeInDialogUnits() override;
    bool LocationInDialogUnits() override;
    /// Resets the port's clip; the window becomes the clip view.
    void FocusClip(KPort* port) override;

    /// `Activate`: nothing when activating an invisible window. A change of the active flag
    /// changes the views' hilite; activating a non-floating, non-modal window rebuilds the menu
    /// bar when the application asks for it. Deactivating makes the application the target;
    /// activating sends event 37 and makes the remembered target the application's (a floating
    /// window whose remembered target is itself skips this); a non-floating window that
    /// activates tells every floating window of the list (`FrontWindowChanged`).
    void DoActivate(bool active) override;
    /// The wants-cursor flag, and active or handling the cursor while inactive or floating.
    bool WantsCursor() override;
    /// The subviews' flag, and active or handling the cursor while inactive.
    bool SubViewsWantCursor() override;
    /// The flags, and active.
    bool WantsHover() override;
    bool SubViewsWantHover() override;

    // Window slots, in slot order ----------------------------------------------------------------

    /// `Dismiss`, then deletes the window when it is freed on close (nothing of it may be used
    /// then).
    virtual void Close();
    /// Without a document `Close`; a main window closes and frees its document, another tells
    /// it that it is closing (`KDocument::WindowClosing`).
    virtual void CloseRequest();
    /// A modal dialog is dismissed with 'GOAW'; any other window posts a close-window command.
    virtual void DoCloseBox();
    /// Take the location (`Point16`, from the native window) or the size ({width, height}) as
    /// the frame without pushing it back to the peer.
    virtual void MoveTo(Point16 location);
    virtual void ResizeTo(Point16 size);
    /// Hooks: nothing here.
    virtual void FrontWindowChanged();
    virtual void ToolWindowToggled();
    /// The maximum size {width, height}.
    virtual Point16 GetMaxSize();
    /// 8 back to the size before zooming, 9 zoomed to the limit rectangle inset by 20 within
    /// the maximum size and kept on screen.
    virtual void Zoom(int16_t part);
    /// A window event: nothing unless the window can be focused (7 is handled even then);
    /// 1 mouse down, 5 moved, 6 resized, 7 close box, 8 and 9 zoom; others are accepted.
    virtual void HandleWindowEvent(KEvent& event);
    /// 1 when the extent contains the point (edges included), else 2.
    virtual int16_t HitPart(Point32 point);
    /// A hook: true.
    virtual bool ExtraWindowHookA();
    /// Remembers the target inside the window (null: the window); on a change the old one is
    /// told it lost the window target.
    virtual void SetTarget(KView* view);
    /// The remembered target; null before any.
    virtual KView* GetTarget();
    /// A visible window that may hide temporarily hides its peer; `RestorePeer` shows it again.
    virtual void HidePeerTemporarily();
    virtual void RestorePeer();
    /// Brings the native window to the front.
    virtual void Select();
    /// Stores the title (cut to 63 bytes); when the peer's differs it is set there and the
    /// Window menu is invalidated.
    virtual void SetTitle(const TString& title);
    /// The peer's title, else the stored one.
    virtual void GetTitle(TString& title);
    /// When the title has a marked range, puts the text into it and sets the title.
    virtual void SetTitleName(const TString& name);
    /// A hook run when the window opens with the open-hook flag. Nothing here.
    virtual void OpenHook();
    /// Moves a window that lies outside its limit rectangle (with screen fallback) 20 pixels
    /// inside it; with `whole` the far edges count. Nothing without a peer or while minimised.
    virtual void KeepOnScreen(bool whole);
    /// Stores the requests and centres the window on each requested axis in the limit
    /// rectangle within the main screen.
    virtual void Center(bool horizontally, bool vertically);
    /// Moves the window by (16, 16), or 16 more to the right of where it started when that
    /// leaves the limit rectangle, while another non-floating listed window lies within 15
    /// pixels of its location; at most 50 attempts.
    virtual void Stagger();
    /// The size limits: minimum and maximum as `Point16` {h = width, v = height}.
    virtual void SetPlacement(Point16 minimum, Point16 maximum);
    /// A hook: false.
    virtual bool ExtraWindowHookB();
    /// The hide-while-inactive flag.
    virtual bool CanHideTemporarily();
    /// The dialog behaviour's flag; true without one.
    virtual bool IsDismissed();
    /// Visible, a document window and not floating.
    virtual bool IsShownDocumentWindow();
    /// The dialog behaviour's `DismissDialog` (item 0 becomes '    '); nothing without one.
    virtual void DismissDialog(OSType item, bool validate);
    /// The behaviour with id 'dlog'; null when none.
    virtual KDialogBehavior* GetDialogBehavior();
    /// Sets the modal flag of the behaviour, or attaches a new one when `modal` is true.
    virtual void MakeDialogBehavior(bool modal);
    /// Sets the items of the behaviour, or attaches a new non-modal one unless both are '    '.
    virtual void SetDialogItems(OSType defaultItem, OSType cancelItem);
    /// Opens and selects the window and runs the behaviour's modal loop (-5 without a
    /// behaviour); answers the dismissing item. A failure closes the window and passes on.
    virtual OSType PoseModally();
    /// The behaviour's modal flag.
    virtual bool IsModal();
    /// Modal and not dismissed.
    virtual bool IsModalDialog();
    /// Per axis, the move that brings the frame back within the snap margin of the limit
    /// rectangle (0 when it lies within).
    virtual void GetSnapOffset(Point16& offset);
    /// The rectangle within which the window may be resized in `area`: the area inset by 2, the
    /// size limited by the maximum size plus the grow margin, the position kept inside.
    virtual void ConstrainGrowRect(const Rect16& area, Rect16& constrained);
    /// The size limits as `SetPlacement` took them, in a `Rect16`'s order: top and left the
    /// minimum height and width, bottom and right the maximum height and width. Pass them back
    /// as {.h = left, .v = top} and {.h = right, .v = bottom}.
    virtual void GetPlacement(Rect16& limits);
    /// Called while the user drags the size of a floating window ({width, height}). Nothing
    /// here.
    virtual void AdjustTrackedSize(Point16& size);
    /// The floating flag, the frame (relative to the frame's client origin when floating) and
    /// the peer's state, with the other attributes.
    virtual void GetWindowState(KWindowAttributes& state);
    /// The minimised-icon id.
    virtual int16_t GetIconID();
    /// Stores the state and, with a peer and the push flag, sets the native state.
    virtual void SetPeerState(int16_t state, bool flag);
    /// The peer's state, else the stored one.
    virtual int16_t GetPeerState();
    /// The grow box: a square at the bottom-right of the port extent, 16 scaled by the dialog
    /// base less 2 on a side.
    virtual void GetGrowBoxRect(Rect16& rect);
    /// The platform's `NewWindowPeer`; the peer is told whether the window floats. Without a
    /// platform window the window stays without a peer.
    virtual void MakePeer();
    /// The front window's chance to supply the status-line text: unchanged here.
    virtual void GetStatusText(TString& text);
    /// The window's own menus: none (false) here.
    virtual bool BuildWindowMenus(KMenu* menu);
    /// Restores a saved state: the floating flag (windows that may float), the rectangle (at
    /// least the minimum size; relative to the frame's client origin when floating), normal or
    /// maximised, the peer's state; kept on screen.
    virtual void SetWindowState(const KWindowAttributes& state);
    /// Extra data of a saved state. Nothing here.
    virtual void ReadWindowData(TStream& stream);
    virtual void WriteWindowData(TStream& stream);
    virtual OSType GetWindowID();

    // Not virtual --------------------------------------------------------------------------------

    /// The forwarding names other subsystems use.
    void Activate(bool active) { DoActivate(active); }
    void Dismiss() { NotifyMoved(); }
    void SaveState(KWindowAttributes& state) { GetWindowState(state); }
    void RestoreState(const KWindowAttributes& state) { SetWindowState(state); }
    void ReadExtraState(TStream& stream) { ReadWindowData(stream); }
    void WriteExtraState(TStream& stream) { WriteWindowData(stream); }

    /// The area that bounds the window, by kind: a document window (or a docked window that may
    /// float) the document area when its frame touches it, else the screen bounds; a dialog
    /// box or a floating window the screen (the screen bounds with `useScreen`).
    void GetLimitRect(Rect16& rect, bool useScreen);
    /// For windows that may float, on a change: the peer, the floating flag and the cursor
    /// handling follow; the window is kept on screen and redrawn.
    void SetFloating(bool floating);
    /// Sets the default item of the dialog behaviour, if any.
    void SetDefaultItem(OSType item);
    /// Opens and selects the window and restarts its dialog behaviour without a modal loop.
    void ShowDialog();
    /// One step of the behaviour's modal loop (nothing without a behaviour).
    void ModalStep();
    /// Repaints the update area (`HandleDraw`), or the minimised icon (`PaintIcon`), between
    /// the peer's `BeginPaint` and `EndPaint`; nothing while painting or without an update area.
    /// A failure ends the painting and passes on.
    void HandleUpdate();
    void HandleIconUpdate();
    /// Erases and frames the area on the port and draws the minimised icon at (3, 3). Nothing
    /// without a peer.
    void PaintIcon(const Rect16& area);

    // Fields -------------------------------------------------------------------------------------

    void SetWindowID(OSType id) { fWindowId = id; }
    /// The id of the view that becomes the target when the window is made from a description.
    OSType GetTargetViewID() const { return fTargetViewId; }
    /// Takes the peer (the platform makes it); the previous one is deleted.
    void SetWindowPeer(KWindowPeer* peer);
    /// The focus caches (not owned).
    KView* GetFocusedView() const { return fFocusedView; }
    void SetFocusedView(KView* view) { fFocusedView = view; }
    KView* GetClipView() const { return fClipView; }
    void SetClipView(KView* view) { fClipView = view; }
    const KWindowAttributes& GetAttributes() const { return fAttributes; }
    KWindowAttributes& GetAttributes() { return fAttributes; }
    bool IsFloating() const { return fAttributes.floating; }
    bool IsMainWindow() const { return fMainWindow; }
    /// Whether closing the window closes its document (`CloseRequest`).
    void SetMainWindow(bool main) { fMainWindow = main; }
    bool IsFreedOnClose() const { return fFreeOnClose; }
    /// Whether the window opens when its document opens its windows (the stream flag).
    bool OpensWithDocument() const { return fStreamFlag; }
    void SetFreeOnClose(bool free) { fFreeOnClose = free; }
    /// The shortcut key taken from the title; 0 for none.
    int16_t GetShortcutKey() const { return fShortcutKey; }
    const Rect16& GetLimitRectField() const { return fLimitRect; }
    bool IsPainting() const { return fPainting; }
    bool HandlesCursorWhileInactive() const { return fHandlesCursorWhileInactive; }
    bool IsHiddenTemporarily() const { return fHiddenTemporarily; }
    bool ActivatesWhenShown() const { return fActivateWhenShown; }
    void SetActivateWhenShown(bool activate) { fActivateWhenShown = activate; }
    bool IsStaggerDone() const { return fStaggerDone; }
    bool GetCenterHorizontally() const { return fCenterHorizontally; }
    bool GetCenterVertically() const { return fCenterVertically; }
    /// The centre-on-open requests (a restored window clears both to keep its place).
    void SetCenterOnOpen(bool horizontally, bool vertically) {
        fCenterHorizontally = horizontally;
        fCenterVertically = vertically;
    }
    int16_t GetWindowMenuItem() const { return fWindowMenuItem; }
    void SetWindowMenuItem(int16_t item) { fWindowMenuItem = item; }
    bool IsShownInWindowMenu() const { return fShownInWindowMenu; }
    bool IsKeptInWorkspace() const { return fKeptInWorkspace; }
    bool GetCaptionPress() const { return fCaptionPress; }
    void SetCaptionPress(bool press) { fCaptionPress = press; }
    Point32 GetSizeBeforeZoom() const { return fSizeBeforeZoom; }

protected:
    /// Paints the peer's update area between `BeginPaint` and `EndPaint` (see `HandleUpdate`).
    void PaintUpdateArea(const std::function<void(const Rect16&)>& paint);

    bool fMainWindow = true;
    bool fStaggerOnOpen = false;
    OSType fStatusViewId = kStatusViewId;
    OSType fWindowId = kAnyWindowId;
    int16_t fShortcutKey = 0;
    KWindowPeer* fPeer = nullptr; ///< owned
    KView* fFocusedView = nullptr;
    KView* fClipView = nullptr;
    OSType fTargetViewId;
    Rect16 fSizeLimits; ///< minimum {v, h} as top-left, maximum as bottom-right
    Rect16 fLimitRect;
    KView* fTarget = nullptr;    ///< the remembered target; not owned
    int16_t fTitleMarkStart = 0; ///< 1-based start of the marked range; 0 for none
    int16_t fTitleKeep = 0;      ///< characters of the title outside the marked range
    bool fFreeOnClose = true;
    bool fActive = false;
    KWindowAttributes fAttributes;
    bool fPainting = false;
    bool fStreamFlag = true;
    bool fHandlesCursorWhileInactive = false;
    bool fRunOpenHook = false;
    bool fCenterHorizontally = false;
    bool fCenterVertically = false;
    bool fKeepOnScreen = false;
    bool fCenteredHorizontally = false;
    bool fCenteredVertically = false;
    bool fStaggerDone = false;
    bool fKeptOnScreen = false;
    bool fHideWhileInactive = false;
    bool fHiddenTemporarily = false;
    bool fActivateWhenShown = true;
    Point16 fSnapMargin;
    Point16 fGrowMargin;
    int16_t fTitleListId = -1;
    int16_t fTitleIndex = -1;
    bool fPushFrameToPeer = true;
    bool fSavedCursorWhileInactive = false; ///< kept while the window floats
    Point32 fSizeBeforeZoom;
    Point32 fZoomedSize;
    int16_t fWindowMenuItem = -1;
    bool fCaptionPress = false;
    int16_t fIconId = 256;
    bool fShownInWindowMenu = false;
    bool fKeptInWorkspace = false;
};

/// 31: closes a window (`KWindow::CloseRequest`); performed by the application. Nothing when
/// the window is gone before the command runs.
class KCloseWindowCommand : public KCommand {
public:
    explicit KCloseWindowCommand(KWindow* window, int32_t command = kCloseWindowCommand);
    ~KCloseWindowCommand() override;
    void DoIt() override;
    KWindow* GetWindow() const { return static_cast<KWindow*>(fWindow); }

private:
    KView* fWindow; ///< cleared by the window when it goes
};

/// Maps 'wind' to "KWindow" and 'fwnd' to "KFloatWindow" and sets the framework's default size
/// limits from the main screen: minimum 40 x 40, maximum the screen less 8 pixels in height.
void InitWindowClasses();
/// The default size limits every new window copies (minimum top-left, maximum bottom-right).
const Rect16& GetDefaultSizeLimits();

/// The windows read from resources (and those added by hand), in the order they joined (not
/// owned).
TPointerList& GetWindowList();
/// Whether the window is in the window list.
bool IsInWindowList(const KWindow* window);
/// Appends once; removes.
void AddToWindowList(KWindow* window);
void RemoveFromWindowList(KWindow* window);
/// Every window of the list: `ToolWindowToggled`.
void NotifyToolWindowToggled();
