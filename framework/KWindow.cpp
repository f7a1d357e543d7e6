// framework/KWindow.cpp - the window: attributes, placement, showing, activation, painting and
// the window list.
#include "framework/KWindow.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDocument.h"
#include "framework/KIconCache.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

TRegisteredClass<KWindow> gWindowClass("KWindow");

// No maximum until the window classes are initialised from the main screen.
Rect16 gDefaultSizeLimits{40, 40, 32767, 32767};

// Kind codes of the stream record.
constexpr int16_t kZoomLowBits = 12;
// How far `Stagger` looks and moves, and how often it tries.
constexpr int32_t kStaggerStep = 16;
// One less than the step, so a window moved by one step of 16 no longer counts as near the one it
// was moved from.
constexpr int32_t kStaggerNear = 15;
constexpr int32_t kStaggerAttempts = 50;
// The margin `KeepOnScreen` and `Zoom` keep from the limit rectangle's edges.
constexpr int16_t kScreenMargin = 20;
// The side of the grow box corner invalidated when a resizable window changes size.
constexpr int16_t kGrowCorner = 15;
// Where a maximised window without a peer goes, and the size it takes when resizable.
constexpr Point32 kMaximisedLocation{50, 50};
constexpr Point32 kMaximisedSize{300, 400};
// The event of the window's 'help' item: it opens help.
constexpr int32_t kHelpItemEvent = 3;
constexpr OSType kHelpItemId = 'help';
// Where the minimised icon is drawn.
constexpr Point16 kIconTopLeft{3, 3};

// The first flag byte of the stream record.
constexpr uint8_t kHasCloseBoxFlag = 0x80;
constexpr uint8_t kResizableFlag = 0x40;
constexpr uint8_t kCursorWhileInactiveFlag = 0x20;
constexpr uint8_t kFreeOnCloseFlag = 0x10;
constexpr uint8_t kMainWindowFlag = 0x04;
constexpr uint8_t kStreamFlag = 0x02;
constexpr uint8_t kOpenHookFlag = 0x01;
// The second flag byte.
constexpr uint8_t kStaggerFlag = 0x80;
constexpr uint8_t kKeepOnScreenFlag = 0x40;
constexpr uint8_t kCenterVerticallyFlag = 0x20;
constexpr uint8_t kCenterHorizontallyFlag = 0x10;
constexpr uint8_t kFloatingFlag = 0x08;
constexpr uint8_t kHideWhileInactiveFlag = 0x04;
constexpr uint8_t kActivateWhenShownFlag = 0x02;

// Clears the push-to-peer flag for a frame change that came from the native window; puts it
// back on every exit.
class TFrameFromPeer {
public:
    // The old value is kept rather than assumed to be true, so a nested scope leaves the flag
    // cleared for the outer one.
    explicit TFrameFromPeer(bool& push) : fPush(push), fSaved(push) { fPush = false; }
    ~TFrameFromPeer() { fPush = fSaved; }
    TFrameFromPeer(const TFrameFromPeer&) = delete;
    TFrameFromPeer& operator=(const TFrameFromPeer&) = delete;

private:
    bool& fPush;
    bool fSaved;
};

// Sets the painting flag for a paint and clears it on every exit.
class TPaintingFlag {
public:
    // The flag is cleared at the end, not restored, so this must not be nested; `PaintUpdateArea`
    // returns early while it is set.
    explicit TPaintingFlag(bool& painting) : fPainting(painting) { fPainting = true; }
    ~TPaintingFlag() { fPainting = false; }
    TPaintingFlag(const TPaintingFlag&) = delete;
    TPaintingFlag& operator=(const TPaintingFlag&) = delete;

private:
    bool& fPainting;
};

// Copies the text; a fixed string takes at most its capacity (a longer text is cut).
void AssignCut(TString& to, const TString& from) {
    // A heap string takes the whole text. For others the byte count is limited first: 70 bytes
    // into a string with a capacity of 63 leave the first 63.
    if (dynamic_cast<THeapString*>(&to)) {
        to.Assign(from);
        return;
    }
    to.SetBytes(from.GetText(), std::min(from.GetByteLength(), to.GetCapacity()));
}

// Keeps the top left corner and moves the other one. Mind the order of the coordinates in braces:
// a `Point16` is written h first, a `Point32` v first, and a `Rect16` top, left, bottom, right.
Rect16 WithSize(const Rect16& rect, Point16 size) {
    return {rect.top, rect.left, static_cast<int16_t>(rect.top + size.v),
            static_cast<int16_t>(rect.left + size.h)};
}

// The kind, zoom box and may-float attributes a stream kind code gives.
void ApplyKindCode(int16_t code, KWindowAttributes& attributes) {
    // Cleared first, because just the 0x40 to 0x4F range sets it again. A code outside the ranges
    // below, such as 0 or 6, gives a document window without a zoom box.
    attributes.mayFloat = false;
    // Matters for the two floating ranges: 0x3C and 0x4C have a zoom box, 0x30 and 0x41 have none.
    const bool zoomInRange = (code & 0x0F) == kZoomLowBits;
    if (code >= 1 && code <= 5) {
        attributes.kind = kDialogBoxKind;
        attributes.hasZoomBox = false;
    } else if (code == 8 || code == 12) {
        attributes.kind = kDocumentWindowKind;
        attributes.hasZoomBox = true;
    } else if (code >= 0x30 && code <= 0x3F) {
        attributes.kind = kFloatingWindowKind;
        attributes.hasZoomBox = zoomInRange;
    } else if (code >= 0x40 && code <= 0x4F) {
        attributes.kind = kFloatingWindowKind;
        attributes.mayFloat = true;
        attributes.hasZoomBox = zoomInRange;
    } else {
        attributes.kind = kDocumentWindowKind;
        attributes.hasZoomBox = false;
    }
}

// Where a start that lies outside [limitStart, limitEnd] is moved to (20 pixels inside); the far
// edge counts with `whole`. The start itself when it needs no move.
int32_t KeptInside(int32_t start, int32_t length, int32_t limitStart, int32_t limitEnd, bool whole) {
    // With limits 0 to 600, a start of -5 becomes 20. A start of 590 with length 100 stays when
    // `whole` is false, since 590 is not past 600; with `whole` the end at 690 is, and the start
    // becomes 600 - 20 - 100 = 480.
    if (start < limitStart) return limitStart + kScreenMargin;
    if ((whole ? start + length : start) > limitEnd) return limitEnd - kScreenMargin - (whole ? length : 0);
    return start;
}

} // namespace

// KWindow Definition

KWindow::KWindow() : fTargetViewId(fId), fSizeLimits(gDefaultSizeLimits) {}

// Views are counted from 1, so the loop takes the last one until the index reaches 0 and the
// answer is null. The subviews go while the peer and the window's owner are still in place.
KWindow::~KWindow() {
    // Each subview leaves this list as it goes.
    while (KView* last = GetSubView(CountSubViews())) delete last;
    if (fPeer) {
        WindowChanged(nullptr);
        delete fPeer;
        fPeer = nullptr;
    }
    // Has to happen before the memory goes, because loops over the window list call methods on its
    // entries. After that the window leaves its owner: the document when it has one, the
    // application when it has no owner at all. This mirrors `SetDocument`.
    RemoveFromWindowList(this);
    if (auto* document = dynamic_cast<KDocument*>(GetDocument()))
        document->RemoveWindow(this);
    else if (!GetDocument())
        if (KApplication* application = GetApplication()) application->RemoveWindow(this);
}

// Handler slots -------------------------------------------------------------------------------------

KEventHandler* KWindow::GetNextHandler() {
    // What a floating window does not handle goes to the front window's target, or to the front
    // window itself when it has no target. Commands given in a tool window thus reach the document
    // being worked on. Without another front window the usual chain applies.
    if (IsFloating())
        if (KApplication* application = GetApplication())
            if (KWindow* front = application->GetFrontWindow(); front && front != this) {
                KView* target = front->GetTarget();
                return target ? static_cast<KEventHandler*>(target) : front;
            }
    return KView::GetNextHandler();
}

void KWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The id stays 0 when the source is no event handler, so this event number opens help just for
    // a source whose id is 'help'; from other sources it goes on to the base class.
    if (eventNumber == kHelpItemEvent) {
        OSType id = 0;
        if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(id);
        if (id == kHelpItemId) {
            ShowHelp(kHelpTopicCommand, fHelpId);
            return;
        }
    }
    if (eventNumber == kBecameTargetEvent)
        if (auto* view = dynamic_cast<KView*>(source); view && view->GetWindow() == this) {
            // A view of this window that became the target is remembered as the window's target,
            // which `DoActivate` gives back to the application later. The event ends here; one
            // from a view in another window is passed on.
            SetTarget(view);
            return;
        }
    KView::DoEvent(eventNumber, source, data);
}

bool KWindow::DoMenuCommand(int32_t command) {
    // A floating window leaves the command to the base class. Otherwise the close goes through a
    // posted command, whose `DoIt` calls `CloseRequest`.
    if (command == kCloseWindowCommand && !IsFloating()) {
        PostCommand(new KCloseWindowCommand(this));
        return true;
    }
    return KView::DoMenuCommand(command);
}

void KWindow::DoSetupMenus() {
    // While a modal dialog is undismissed, neither the close command nor the base class's menu
    // setup is reached.
    if (IsModalDialog()) return;
    EnableCommand(kCloseWindowCommand, fAttributes.hasCloseBox);
    KView::DoSetupMenus();
}

OSType KWindow::GetTypeKey() {
    return kWindowTypeKey;
}

void KWindow::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // `Center`, `Stagger`, `Zoom` and `GetSnapOffset` work with this stored rectangle, so it has
    // to be set before the window opens. `KeepOnScreen` asks for a fresh one instead.
    GetLimitRect(fLimitRect, false);
}

// Stream record -------------------------------------------------------------------------------------

void KWindow::ReadFields(TStream& stream) {
    // The base class's fields come first in the record. The reads below follow the order of the
    // stored data, so moving one would shift the values after it.
    KView::ReadFields(stream);
    int16_t kindCode = 0;
    uint8_t flags = 0, moreFlags = 0;
    ReadShort(stream, kindCode);
    ReadOSType(stream, fTargetViewId);
    ReadByte(stream, flags);
    ReadByte(stream, moreFlags);
    ReadShort(stream, fTitleListId);
    ReadShort(stream, fTitleIndex);

    ApplyKindCode(kindCode, fAttributes);
    // A set bit turns into true: a first byte of 0xC0 gives a close box and a resizable window, a
    // second byte of 0xC0 gives staggering and keeping on screen.
    fAttributes.hasCloseBox = flags & kHasCloseBoxFlag;
    fAttributes.resizable = flags & kResizableFlag;
    fHandlesCursorWhileInactive = flags & kCursorWhileInactiveFlag;
    fFreeOnClose = flags & kFreeOnCloseFlag;
    fMainWindow = flags & kMainWindowFlag;
    fStreamFlag = flags & kStreamFlag;
    fRunOpenHook = flags & kOpenHookFlag;
    fStaggerOnOpen = moreFlags & kStaggerFlag;
    fKeepOnScreen = moreFlags & kKeepOnScreenFlag;
    fCenterVertically = moreFlags & kCenterVerticallyFlag;
    fCenterHorizontally = moreFlags & kCenterHorizontallyFlag;
    fAttributes.floating = moreFlags & kFloatingFlag;
    fHideWhileInactive = moreFlags & kHideWhileInactiveFlag;
    fActivateWhenShown = moreFlags & kActivateWhenShownFlag;

    // The title: "/" and the character after it give the shortcut key.
    THeapString title;
    // A list id of -1 means no title; the steps below then work on an empty text.
    if (fTitleListId != -1) {
        TString255 text;
        GetIndexedString(text, fTitleListId, fTitleIndex);
        title.Assign(text);
    }
    // In "Tools/T" the slash is at position 6: the shortcut key becomes 'T', and deleting two
    // characters leaves "Tools".
    if (const int32_t slash = title.FindChar('/', 1); slash > 0) {
        fShortcutKey = static_cast<int16_t>(title.CharAt(slash));
        title.Delete(slash, 2);
    }

    // The frame was read by the base class, and the peer is made from `fAttributes`, so the
    // rectangle has to be copied over.
    fAttributes.windowRect = GetFrame().ToRect16();
    AddToWindowList(this);
    SetPlacement({fSizeLimits.left, fSizeLimits.top}, {fSizeLimits.right, fSizeLimits.bottom});
    int32_t start = 0, keep = 0;
    // Searched after the shortcut has been taken out, so the positions fit the title as it is
    // kept. `SetTitleName` uses them to put a document's name into the title.
    if (FindMarkedText(title, start, keep)) {
        fTitleMarkStart = static_cast<int16_t>(start);
        fTitleKeep = static_cast<int16_t>(keep);
    }
    AssignCut(fAttributes.title, title);
    if (fPeer) fPeer->SetTitle(fAttributes.title);
}

bool KWindow::SizeInDialogUnits() {
    return true;
}

bool KWindow::LocationInDialogUnits() {
    return false;
}

// Coordinates and frame -----------------------------------------------------------------------------

Point32 KWindow::WindowToLocal(Point32 point) {
    // Without a peer there is no native window to convert through, and the point comes back
    // unchanged.
    if (!fPeer) return point;
    Point16 local = point.ToPoint16();
    fPeer->GlobalToLocal(local);
    return PortToViewPoint(local);
}

void KWindow::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    const Rect32 old = GetFrame();
    // The corner is invalidated before and after the change, because it moves with the size: the
    // first call covers the old grow box, the second the new one. A mere move needs neither.
    const bool growBox = fAttributes.resizable && invalidate && frame.Size() != old.Size();
    auto invalidateGrowCorner = [this] {
        const Rect16 extent = GetPortExtent();
        // A port extent ending at bottom 200 and right 300 gives {185, 285, 200, 300}.
        InvalidatePortRect({static_cast<int16_t>(extent.bottom - kGrowCorner),
                            static_cast<int16_t>(extent.right - kGrowCorner), extent.bottom, extent.right});
    };
    if (growBox) invalidateGrowCorner();
    KView::SetFrame(frame, invalidate, propagate);
    if (growBox) invalidateGrowCorner();
    fAttributes.windowRect = GetFrame().ToRect16();
    // The frame is read back and compared, not taken from the argument, so the peer gets what the
    // base class really set and hears nothing when nothing changed. The flag is false while
    // `MoveTo` or `ResizeTo` runs; otherwise a change reported by the native window would be sent
    // back to it.
    if (fPushFrameToPeer && fPeer && GetFrame() != old) fPeer->SetBounds(fAttributes.windowRect, invalidate);
}

void KWindow::CalcFrame(Rect32& frame) {
    KView::CalcFrame(frame);
    KApplication* application = GetApplication();
    if (!application) return;
    // The application's frame client area stands in for the superview: a top of 30 and a client
    // height of 600 give a bottom of 630.
    if (fVerticalDeterminer == kSizeFillSuperView)
        frame.bottom = frame.top + application->GetFrameClientHeight();
    if (fHorizontalDeterminer == kSizeFillSuperView)
        frame.right = frame.left + application->GetFrameClientWidth();
}

void KWindow::MoveTo(Point16 location) {
    // The native window is already at this place, so the new location is recorded without being
    // pushed to it.
    TFrameFromPeer fromPeer(fPushFrameToPeer);
    SetLocation({location.v, location.h}, false);
}

void KWindow::ResizeTo(Point16 size) {
    // As in `MoveTo`, the peer already has this size. `Open` uses this too, to take over the
    // client size the peer ended up with.
    TFrameFromPeer fromPeer(fPushFrameToPeer);
    SetSize({size.v, size.h}, true);
}

void KWindow::GetLimitRect(Rect16& rect, bool useScreen) {
    auto documentArea = [&] {
        Rect16 area;
        // A window that does not touch the document area, such as one lying wholly on another
        // screen, is limited by the screen bounds instead.
        GetDocumentAreaRect(area);
        if (GetFrame().ToRect16().Touches(area))
            rect = area;
        else
            GetScreenBounds(rect);
    };
    auto screen = [&] {
        // `useScreen` chooses between the two screen rectangles for dialogs and for floating
        // windows that are not docked; it plays no part where the document area is used.
        if (useScreen)
            GetScreenBounds(rect);
        else
            GetScreenRect(rect);
    };
    switch (fAttributes.kind) {
    case kDialogBoxKind:
        screen();
        break;
    case kFloatingWindowKind:
        if (fAttributes.mayFloat && fAttributes.docked)
            documentArea();
        else
            screen();
        break;
    default:
        documentArea();
        break;
    }
}

// Focus and drawing ---------------------------------------------------------------------------------

bool KWindow::Focus(bool, KPort* port) {
    // `fFocusedView` remembers which view the port is set up for, so repeated calls cost nothing.
    // Code that changes the port's origin or clip by another way has to reset it.
    if (fFocusedView == this) return true;
    // A minimised window cannot be focused, which is why `PaintIcon` sets up the port itself.
    if (!fPeer || fPeer->GetWindowState() == kWindowStateMinimised) return false;
    if (!port) port = fPeer->GetPort();
    if (!FailIfNull(port)) return false;
    FocusClip(port);
    port->SetOrigin(0, 0);
    port->SetOffset({});
    // Recorded last, so a failure during the setup does not leave the window marked as focused.
    fFocusedView = this;
    return true;
}

void KWindow::FocusClip(KPort* port) {
    if (port) port->SetClipRegion();
    fClipView = this;
}

// The window is the top of its view tree, so there is no superview to focus.
bool KWindow::FocusSuperView() {
    return false;
}

bool KWindow::HasUpdateRegion() {
    return fPeer && fPeer->GetUpdateRect();
}

void KWindow::UpdateNow() {
    if (fPeer) fPeer->Update();
}

KWindowPeer* KWindow::GetWindowPeer() {
    return fPeer;
}

KWindow* KWindow::GetWindow() {
    return this;
}

// Visibility is asked of the peer. `SetShown` removes the peer when it hides the window, so a
// closed window answers false.
bool KWindow::IsVisible() {
    return fPeer && fPeer->IsVisible();
}

bool KWindow::IsActive() {
    // A floating window counts as active whatever `fActive` says.
    return fActive || IsFloating();
}

void KWindow::HandleUpdate() {
    PaintUpdateArea([this](const Rect16& area) {
        HandleDraw(fPeer->GetPort(), Rect32::FromRect16(area).Moved(fRemainder));
    });
}

void KWindow::HandleIconUpdate() {
    PaintUpdateArea([this](const Rect16& area) { PaintIcon(area); });
}

void KWindow::PaintUpdateArea(const std::function<void(const Rect16&)>& paint) {
    // Drawing may lead back here; the second call returns at once, so `BeginPaint` is not nested.
    // Without an update rectangle nothing is begun.
    if (fPainting || !fPeer || !fPeer->GetUpdateRect()) return;
    TPaintingFlag painting(fPainting);
    // The port may be set up differently while painting, so the remembered focus is dropped before
    // and after it, on both exits.
    InvalidateFocus();
    Rect16 area;
    fPeer->BeginPaint(area);
    TFailureFrame frame;
    try {
        paint(area);
        frame.Remove();
    } catch (const TFailure& failure) { // painting ends before the failure passes on
        // The peer is tested again, because `paint` runs other code and the window may have lost
        // its peer meanwhile. While there is one, `EndPaint` must follow `BeginPaint` on the
        // failure path too.
        if (fPeer) fPeer->EndPaint();
        InvalidateFocus();
        Failure(failure.Number(), failure.Message());
    }
    if (fPeer) fPeer->EndPaint();
    InvalidateFocus();
}

void KWindow::PaintIcon(const Rect16& area) {
    if (!fPeer) return;
    KPort* port = FailIfNull(fPeer->GetPort());
    if (!port) return;
    // The lines below change the clip and the origin without `Focus`, so the port no longer fits
    // the remembered view.
    fFocusedView = nullptr;
    port->SetClipRegion();
    port->SetOrigin(0, 0);
    port->EraseRect(area);
    port->FrameRect(area);
    GetIconCache().DrawIconAt(*port, kIconTopLeft, GetIconID());
}

// Showing -------------------------------------------------------------------------------------------

void KWindow::MakePeer() {
    KWindowPeer* peer = NewWindowPeer(fAttributes, *this);
    // A null answer leaves `fPeer` as it was; `Open` and `SetShown` then test it with
    // `FailIfNull`. A peer that is already installed must not be set again.
    if (peer && peer != fPeer) SetWindowPeer(peer);
    if (fPeer) fPeer->SetFloating(IsFloating());
    // A new peer has not been placed yet, so `Open` checks its position again.
    fKeptOnScreen = false;
}

void KWindow::SetWindowPeer(KWindowPeer* peer) {
    // Without this test, setting the same peer again would delete the one being kept. The window
    // owns its peer: the old one is deleted here, the last one in the destructor.
    if (peer == fPeer) return;
    delete fPeer;
    fPeer = peer;
    // The caches belonged to the old peer's port.
    fFocusedView = nullptr;
    fClipView = nullptr;
}

void KWindow::Open() {
    // Calling this on a visible window changes nothing, so `PoseModally` and `ShowDialog` may be
    // used on one that is already open.
    if (IsVisible()) return;
    if (!fPeer) MakePeer();
    if (!FailIfNull(fPeer)) return;
    // The order matters: the size goes to the peer first, then the client size it really has is
    // read back and recorded through `ResizeTo`. Centring and staggering below work with that
    // final size.
    SetSize(fSize, false);
    Rect16 client;
    fPeer->GetClientRect(client);
    ResizeTo(client.Size());
    if (fRunOpenHook) OpenHook();
    if ((fCenterHorizontally && !fCenteredHorizontally) || (fCenterVertically && !fCenteredVertically))
        Center(fCenterHorizontally, fCenterVertically);
    // Centring sets its done flags as it runs, so a window opened again stays where it was left.
    // Staggering sets its flag when it meets a collision.
    if (fStaggerOnOpen && !fStaggerDone) {
        // Brings the start onto the screen before the search for a free place. This sets
        // `fKeptOnScreen`, so the call below does not run a second time after the stagger.
        if (fKeepOnScreen) KeepOnScreen(false);
        Stagger();
    }
    if (fKeepOnScreen && !fKeptOnScreen) KeepOnScreen(false);
    if (fVisibleRect.IsEmpty()) ComputeOrigin();
    if (fTarget) fTarget->RevealTarget(0);
    // The window is placed and its target revealed before it is shown, so it does not appear at
    // one place and jump to another.
    SetShown(true, true);
    KView::Open();
    TFailureFrame frame;
    try {
        UpdateNow();
        frame.Remove();
    } catch (const TFailure&) { // the window is open; what it could not draw now it draws later
    }
}

void KWindow::SetShown(bool shown, bool redraw) {
    KApplication* application = GetApplication();
    if (shown) {
        if (!fPeer) MakePeer();
        if (!FailIfNull(fPeer)) return;
        if (application) application->CloseStartupWindow();
        WindowChanged(this);
        fPeer->SetShown(true, fActivateWhenShown);
    } else {
        // Asked before the peer goes, because afterwards the window can no longer be recognised as
        // the front one.
        const bool wasFront = application && fPeer && application->GetFrontWindow() == this;
        if (fPeer) {
            // Hiding deletes the peer, so its title, state and rectangle are saved first.
            // `MakePeer` builds the next peer from these attributes, and the window comes back as
            // it was left.
            fPeer->GetTitle(fAttributes.title);
            fAttributes.windowState = fPeer->GetWindowState();
            fAttributes.windowRect = fPeer->GetAttributes().windowRect;
            WindowChanged(nullptr);
            SetWindowPeer(nullptr);
        }
        if (wasFront) application->UpdateAllWindows(false);
    }
    // A floating window is activated and deactivated along with being shown. Other windows are not
    // activated here when shown; when hidden they are deactivated if they were active or are of
    // the kind shown without activation.
    if (IsFloating())
        DoActivate(shown);
    else if (!shown && (fActive || !fActivateWhenShown))
        DoActivate(false);
    KView::SetShown(shown, redraw);
}

void KWindow::NotifyMoved() {
    KView::NotifyMoved();
    // Hides the window. When it is floating, the application's target then passes to the front
    // window's target, or to the front window itself, so that input goes on there.
    SetShown(false, true);
    if (!IsFloating()) return;
    KApplication* application = GetApplication();
    KWindow* front = application ? application->GetFrontWindow() : nullptr;
    if (!front) return;
    KView* target = front->GetTarget() ? front->GetTarget() : front;
    application->SetTarget(target);
    target->RevealTarget(1);
}

void KWindow::Close() {
    Dismiss();
    // Has to be the last step: with `fFreeOnClose` set the object is gone afterwards, and callers
    // must not touch its members once `Close` returns.
    if (fFreeOnClose) delete this;
}

void KWindow::CloseRequest() {
    // Without a `KDocument` the window closes by itself. The main window of a document takes the
    // whole document with it; another window leaves the decision to the document.
    auto* document = dynamic_cast<KDocument*>(GetDocument());
    if (!document)
        Close();
    else if (fMainWindow)
        document->CloseAndFree();
    else
        document->WindowClosing(this);
}

void KWindow::DoCloseBox() {
    // A modal dialog is dismissed with the close box item and without validation, so that the item
    // can come back from `PoseModally`. Other windows go through the posted close command.
    if (IsModalDialog())
        DismissDialog(kCloseBoxItem, false);
    else
        PostCommand(new KCloseWindowCommand(this));
}

void KWindow::HidePeerTemporarily() {
    // A window that was not visible is not marked, so `RestorePeer` will not show one that was
    // hidden for another reason. Unlike `SetShown(false, ...)`, this keeps the peer.
    if (!IsVisible() || !CanHideTemporarily()) return;
    fPeer->SetShown(false, false);
    fHiddenTemporarily = true;
}

void KWindow::RestorePeer() {
    // Shown without activation. The mark is cleared even when the peer has gone, so a later peer
    // is not affected by it.
    if (fHiddenTemporarily && fPeer) fPeer->SetShown(true, false);
    fHiddenTemporarily = false;
}

bool KWindow::CanHideTemporarily() {
    return fHideWhileInactive;
}

void KWindow::Select() {
    if (fPeer) fPeer->Select();
}

bool KWindow::IsShownDocumentWindow() {
    return IsVisible() && fAttributes.kind == kDocumentWindowKind && !IsFloating();
}

// Documents -----------------------------------------------------------------------------------------

void KWindow::SetDocument(KContentHandler* owner) {
    // Read before the base class stores the new owner; afterwards the old document could no longer
    // be reached to drop the window.
    auto* old = dynamic_cast<KDocument*>(GetDocument());
    KView::SetDocument(owner);
    if (old && old != owner) old->RemoveWindow(this);
    KApplication* application = GetApplication();
    if (owner) {
        // The application lists windows without an owner, so a window that gets one leaves that
        // list. An owner that is not a `KDocument` becomes the next handler, but keeps no window
        // list here.
        if (application) application->RemoveWindow(this);
        if (auto* document = dynamic_cast<KDocument*>(owner)) {
            document->AddWindow(this);
            TString255 name;
            document->GetName(name);
            // A document without a name leaves the title as it is.
            if (name.GetByteLength() != 0) SetTitleName(name);
        }
        SetNextHandler(owner);
        return;
    }
    if (!application) return;
    application->AddWindow(this);
    SetNextHandler(application);
}

// Activation and target -----------------------------------------------------------------------------

void KWindow::DoActivate(bool active) {
    // A window that is not visible cannot be activated, but deactivating it goes on, since
    // `SetShown` does that after the peer has gone.
    if (active && !IsVisible()) return;
    // The base class hears of real changes alone. The target and the activation event below are
    // handled even when the state stays the same.
    if (active != fActive) {
        KView::DoActivate(active);
        fActive = active;
    }
    KApplication* application = GetApplication();
    // FIXME: the tool window's status view recomputes its text once the controls exist.
    if (active && !IsFloating() && !IsModalDialog() && application &&
        application->RebuildsMenusOnActivation())
        application->RebuildMenuBar();
    if (!active) {
        if (application) application->SetTarget(nullptr);
    } else {
        HandleEvent(kWindowActivatedEvent, this, nullptr);
        KView* target = fTarget ? fTarget : this;
        // A floating window without a target view of its own does not take the application's
        // target, so the window in front keeps the keyboard input.
        if (application && !(IsFloating() && target == this)) application->SetTarget(target);
    }
    // When another window comes to the front, the floating windows are told, so that they can
    // follow it. The list counts from 1.
    if (!active || IsFloating()) return;
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        auto* window = static_cast<KWindow*>(windows.At(i));
        if (window != this && window->IsFloating()) window->FrontWindowChanged();
    }
}

void KWindow::SetTarget(KView* view) {
    // Null stands for the window itself. The new target is stored before the old one is told, so
    // `LostWindowTarget` already finds the new one.
    KView* target = view ? view : this;
    if (target == fTarget) return;
    KView* old = fTarget;
    fTarget = target;
    if (old) old->LostWindowTarget();
}

KView* KWindow::GetTarget() {
    return fTarget;
}

void KWindow::SubViewRemoved(KView* view) {
    if (!view) return;
    KApplicationServices* application = GetApplicationServices();
    if (application) {
        auto* target = dynamic_cast<KView*>(application->GetTarget());
        // The application may be pointing at the removed view or at something inside it. It is
        // sent to the window before the view goes, so it does not keep a pointer into a removed
        // tree.
        if (target && view->IsInTree(target)) application->SetTarget(this);
    }
    // The removed view is leaving: it is not told that it lost the window target.
    if (fTarget && view->IsInTree(fTarget)) fTarget = this;
}

// Window events -------------------------------------------------------------------------------------

void KWindow::HandleWindowEvent(KEvent& event) {
    // The other events need a port set up for this window, so a window that is minimised or has no
    // peer drops them. Closing is let through, which lets a minimised window be closed.
    if (event.fType != kWindowCloseEvent && !Focus(false, nullptr)) return;
    switch (event.fType) {
    case kMouseDownEvent:
        // Drawing that is still pending is done first, so the click is handled against up-to-date
        // contents.
        UpdateNow();
        if (KApplication* application = GetApplication())
            application->SetTarget(fTarget ? static_cast<KEventHandler*>(fTarget) : this);
        // FIXME: the tool-tip timer restarts here with the tool-tip work.
        if (AllowsCommand(kMouseDownEvent)) HandleMouseDown(PortToViewPoint(event.fWhere), event, nullptr);
        break;
    case kWindowMovedEvent:
        MoveTo(event.fSecondPoint);
        break;
    case kWindowResizedEvent:
        ResizeTo(event.fSecondPoint);
        break;
    case kWindowCloseEvent:
        if (AllowsCommand(kWindowCloseEvent)) DoCloseBox();
        break;
    case kZoomInEvent:
    case kZoomOutEvent:
        // The event type serves as the part code, which is why `Zoom` compares its argument with
        // event constants.
        Zoom(static_cast<int16_t>(event.fType));
        break;
    default:
        break;
    }
}

int16_t KWindow::HitPart(Point32 point) {
    return GetExtent().ContainsPoint(point) ? kHitContent : kHitOutside;
}

bool KWindow::ExtraWindowHookA() {
    return true;
}
bool KWindow::ExtraWindowHookB() {
    return false;
}
// Does nothing here. `DoActivate` calls it on the other windows that float when a window that does
// not float becomes active.
void KWindow::FrontWindowChanged() {}
void KWindow::ToolWindowToggled() {}
// Called by `Open` when the stream flag asks for it, once the peer has its size but before
// centring and staggering, so a size changed here is taken into account.
void KWindow::OpenHook() {}
void KWindow::AdjustTrackedSize(Point16&) {}
void KWindow::GetStatusText(TString&) {}
bool KWindow::BuildWindowMenus(KMenu*) {
    return false;
}
void KWindow::ReadWindowData(TStream&) {}
void KWindow::WriteWindowData(TStream&) {}

OSType KWindow::GetWindowID() {
    return fWindowId;
}

int16_t KWindow::GetIconID() {
    return fIconId;
}

// Cursor --------------------------------------------------------------------------------------------

bool KWindow::WantsCursor() {
    // A floating window may set the cursor although it is inactive. For its subviews
    // `fHandlesCursorWhileInactive` decides, which `SetFloating` turns on.
    return fWantsCursor && (fActive || fHandlesCursorWhileInactive || IsFloating());
}
bool KWindow::SubViewsWantCursor() {
    return fSubViewsWantCursor && (fActive || fHandlesCursorWhileInactive);
}
bool KWindow::WantsHover() {
    // Tests `fActive` itself, not `IsActive`, so a window does not get hover merely by floating.
    return fWantsHover && fActive;
}
bool KWindow::SubViewsWantHover() {
    return fSubViewsWantHover && fActive;
}

// Title ---------------------------------------------------------------------------------------------

void KWindow::SetTitle(const TString& title) {
    TString63 cut;
    AssignCut(cut, title);
    TString63 current;
    // Must come before the assignment below: without a peer `GetTitle` reads `fAttributes.title`,
    // and the comparison would then find the new title equal to itself. An unchanged title touches
    // neither the peer nor the window menu.
    GetTitle(current);
    fAttributes.title = cut;
    if (current.Equals(cut)) return;
    if (fPeer) fPeer->SetTitle(cut);
    if (KApplication* application = GetApplication()) application->InvalidateWindowMenu();
}

void KWindow::GetTitle(TString& title) {
    // While a peer exists its title counts; the stored copy serves a window that has none.
    if (fPeer)
        fPeer->GetTitle(title);
    else
        AssignCut(title, fAttributes.title);
}

void KWindow::SetTitleName(const TString& name) {
    // No marked place was found in the title, so there is nothing to replace.
    if (fTitleMarkStart <= 0) return;
    // A heap string holds the complete result; the cut to the fixed length follows in `SetTitle`.
    THeapString title;
    GetTitle(title);
    ReplaceMarkedText(title, name, fTitleMarkStart, fTitleKeep);
    SetTitle(title);
}

// Placement -----------------------------------------------------------------------------------------

void KWindow::SetPlacement(Point16 minimum, Point16 maximum) {
    // A rectangle is used here to hold two sizes: top and left are the smallest height and width,
    // bottom and right the largest. It is not a place on the screen.
    fSizeLimits = {minimum.v, minimum.h, maximum.v, maximum.h};
}

void KWindow::GetPlacement(Rect16& limits) {
    limits = fSizeLimits;
}

Point16 KWindow::GetMaxSize() {
    return {fSizeLimits.right, fSizeLimits.bottom};
}

void KWindow::KeepOnScreen(bool whole) {
    if (!fPeer || GetPeerState() == kWindowStateMinimised) return;
    // Set even when no move turns out to be needed, so `Open` does not check twice. The early
    // return above leaves it alone, and the window is then checked at a later opening.
    fKeptOnScreen = true;
    Rect16 limit;
    GetLimitRect(limit, true);
    // Without `whole` it is enough that the top left corner lies within the limits; with it the
    // bottom and right edges count too.
    const Point32 location{KeptInside(fLocation.v, fSize.v, limit.top, limit.bottom, whole),
                           KeptInside(fLocation.h, fSize.h, limit.left, limit.right, whole)};
    if (location != fLocation) SetLocation(location, true);
}

void KWindow::Center(bool horizontally, bool vertically) {
    fCenterHorizontally = horizontally;
    fCenterVertically = vertically;
    Rect16 screen;
    GetMainScreenRect(screen);
    // The stored limits may reach beyond the main screen, so the part they share is used for the
    // sizes below.
    const Rect16 area = fLimitRect.Intersect(screen);
    Point32 location = fLocation;
    if (horizontally) {
        // An area 0 to 800 wide and a window of 300 give (800 - 300) / 2 = 250. The flag keeps
        // `Open` from centring again.
        location.h = (area.right - area.left - fSize.h) / 2;
        fCenteredHorizontally = true;
    }
    if (vertically) {
        location.v = (area.bottom - area.top - fSize.v) / 2;
        fCenteredVertically = true;
    }
    SetLocation(location, false);
}

void KWindow::Stagger() {
    const Point32 start = fLocation;
    const Rect32 limit = Rect32::FromRect16(fLimitRect);
    int32_t stepsRight = 0;
    auto collides = [this] {
        TPointerList& windows = GetWindowList();
        for (int32_t i = 1; i <= windows.Count(); ++i) {
            auto* other = static_cast<KWindow*>(windows.At(i));
            // Floating windows lie above the others and are not avoided.
            if (other == this || other->IsFloating()) continue;
            const Point32 distance = other->GetLocation() - fLocation;
            // Both distances have to be small for a collision; a window straight below with its
            // top 16 away is no obstacle.
            if (std::abs(distance.v) <= kStaggerNear && std::abs(distance.h) <= kStaggerNear) return true;
        }
        return false;
    };
    // The limit on attempts ends the search on a crowded screen; the window then stays at the last
    // place tried.
    for (int32_t attempt = 0; attempt < kStaggerAttempts && collides(); ++attempt) {
        fStaggerDone = true;
        const Point32 diagonal = fLocation + Point32{kStaggerStep, kStaggerStep};
        // With another window at {50, 50}, a window starting there goes to {66, 66} and is free,
        // as 16 is more than 15. When the diagonal step would leave the limits, the window returns
        // to its starting height in a new column: 16 to the right the first time, 32 the second.
        if (limit.ContainsRect(GetFrame().Moved({kStaggerStep, kStaggerStep}))) {
            SetLocation(diagonal, false);
        } else {
            ++stepsRight;
            SetLocation({start.v, start.h + kStaggerStep * stepsRight}, false);
        }
    }
}

void KWindow::Zoom(int16_t part) {
    if (part == kZoomInEvent) {
        // Zooming in returns to the size saved by zooming out. A zero size means that nothing was
        // saved yet, and the window stays as it is.
        if (fSizeBeforeZoom != Point32{}) SetSize(fSizeBeforeZoom, true);
        return;
    }
    if (part != kZoomOutEvent) return;
    Rect16 area = fLimitRect;
    // Limits of 768 by 1024 leave 728 by 984 after 20 on each side; the window's maximum size can
    // lower this further.
    area.Inset({kScreenMargin, kScreenMargin});
    fSizeBeforeZoom = fSize;
    const Point16 maximum = GetMaxSize();
    const Point32 size{std::min<int32_t>(area.bottom - area.top, maximum.v),
                       std::min<int32_t>(area.right - area.left, maximum.h)};
    SetSize(size, true);
    // Called after the resize with `whole`, because the larger window may now reach past the
    // bottom or right edge.
    KeepOnScreen(true);
    fZoomedSize = size;
}

void KWindow::GetSnapOffset(Point16& offset) {
    const Rect16 frame = GetFrame().ToRect16();
    auto axis = [](int32_t start, int32_t end, int32_t areaStart, int32_t areaEnd, int32_t margin) {
        // The window may stick out by the margin; the answer is the way back to that line. For an
        // area of 0 to 800 and a margin of 10, a start of -30 gives 20 and ends at -10, an end of
        // 830 gives -20 and ends at 810. Within these lines the answer is 0.
        if (start < areaStart - margin) return areaStart - margin - start;
        if (end > areaEnd + margin) return areaEnd + margin - end;
        return 0;
    };
    offset.h =
        static_cast<int16_t>(axis(frame.left, frame.right, fLimitRect.left, fLimitRect.right, fSnapMargin.h));
    offset.v =
        static_cast<int16_t>(axis(frame.top, frame.bottom, fLimitRect.top, fLimitRect.bottom, fSnapMargin.v));
}

void KWindow::ConstrainGrowRect(const Rect16& area, Rect16& constrained) {
    Rect16 inset = area;
    inset.Inset({2, 2});
    const Point16 maximum = GetMaxSize();
    // The computation is done in 32 bits, since a maximum of 32767 plus the grow margin would not
    // fit into 16.
    const int32_t width = std::min<int32_t>(maximum.h + fGrowMargin.h, inset.right - inset.left);
    const int32_t height = std::min<int32_t>(maximum.v + fGrowMargin.v, inset.bottom - inset.top);
    // For an inset area from 2 to 798 and a width of 500, a window at 400 is moved to 798 - 500 =
    // 298. The inner `max` keeps the upper bound from falling below the lower one, which
    // `std::clamp` requires.
    const int32_t left =
        std::clamp<int32_t>(fLocation.h, inset.left, std::max<int32_t>(inset.left, inset.right - width));
    const int32_t top =
        std::clamp<int32_t>(fLocation.v, inset.top, std::max<int32_t>(inset.top, inset.bottom - height));
    constrained = Rect32{top, left, top + height, left + width}.ToRect16();
}

void KWindow::GetGrowBoxRect(Rect16& rect) {
    int32_t h = 16, v = 16;
    ScaleToDialogFont(h, v);
    const Rect16 extent = GetPortExtent();
    // When the dialog font leaves the 16 unscaled, the box is 14 by 14: an extent ending at bottom
    // 200 and right 300 gives {186, 286, 200, 300}.
    rect = {static_cast<int16_t>(extent.bottom - (v - 2)), static_cast<int16_t>(extent.right - (h - 2)),
            extent.bottom, extent.right};
}

// Window state --------------------------------------------------------------------------------------

void KWindow::SetPeerState(int16_t state, bool flag) {
    fAttributes.windowState = state;
    // The state is recorded in any case, but not sent to the peer while a change that came from
    // the native window is being taken over.
    if (fPeer && fPushFrameToPeer) fPeer->SetWindowState(state, flag);
}

int16_t KWindow::GetPeerState() {
    return fPeer ? fPeer->GetWindowState() : fAttributes.windowState;
}

void KWindow::GetWindowState(KWindowAttributes& state) {
    state = fAttributes;
    Rect16 rect = GetFrame().ToRect16();
    // The rectangle of a floating window is given relative to the frame's client origin, so it
    // still fits after the frame has moved. `SetWindowState` adds the origin again.
    if (IsFloating()) {
        Point16 origin;
        GetFrameClientOrigin(origin);
        rect.Offset(-origin.h, -origin.v);
    }
    state.windowRect = rect;
    state.windowState = GetPeerState();
}

void KWindow::SetWindowState(const KWindowAttributes& state) {
    const bool wasFloating = IsFloating();
    if (fAttributes.mayFloat) SetFloating(state.floating);
    Rect16 rect = state.windowRect;
    const Point16 size = rect.Size();
    // A saved size below the minimum is raised to it: a width of 20 with a minimum of 40 becomes
    // 40, and the top left corner stays.
    rect = WithSize(rect, {std::max(size.h, fSizeLimits.left), std::max(size.v, fSizeLimits.top)});
    if (state.floating) {
        Point16 origin;
        GetFrameClientOrigin(origin);
        rect.Offset(origin.h, origin.v);
    }
    if (state.windowState == kWindowStateMaximised) {
        // With a peer, maximising is left to the state change below, and the frame is not touched
        // here. Without one the window gets a fixed place and size.
        if (!fPeer) {
            SetLocation(kMaximisedLocation, true);
            if (fAttributes.resizable) SetSize(kMaximisedSize, true);
        }
    } else {
        // The window goes back to normal before its rectangle is set, so the new bounds apply to
        // the restored window. The requested state, which may be minimised, follows after that.
        SetPeerState(kWindowStateNormal, true);
        SetLocation({rect.top, rect.left}, true);
        if (fAttributes.resizable) SetSize({rect.bottom - rect.top, rect.right - rect.left}, true);
    }
    SetPeerState(state.windowState, true);
    KeepOnScreen(false);
    if (IsFloating() != wasFloating) InvalidateAll();
}

void KWindow::SetFloating(bool floating) {
    // Returning when nothing changes also protects the saved cursor setting: floating a second
    // time would overwrite it with the true set the first time.
    if (!fAttributes.mayFloat || floating == fAttributes.floating) return;
    if (floating) {
        fSavedCursorWhileInactive = fHandlesCursorWhileInactive;
        fHandlesCursorWhileInactive = true;
    } else {
        fHandlesCursorWhileInactive = fSavedCursorWhileInactive;
    }
    if (fPeer) fPeer->SetFloating(floating);
    fAttributes.floating = floating;
    KeepOnScreen(false);
    InvalidateAll();
}

// Dialogs -------------------------------------------------------------------------------------------

KDialogBehavior* KWindow::GetDialogBehavior() {
    return dynamic_cast<KDialogBehavior*>(FindBehavior(kDialogBehaviorId));
}

void KWindow::MakeDialogBehavior(bool modal) {
    if (KDialogBehavior* behavior = GetDialogBehavior()) {
        behavior->SetModal(modal);
        return;
    }
    // Without a behaviour the window is not modal anyway, so one is made just when modality is
    // asked for.
    if (!modal) return;
    auto* behavior = new KDialogBehavior;
    behavior->SetModal(true);
    AddBehavior(behavior);
}

void KWindow::SetDialogItems(OSType defaultItem, OSType cancelItem) {
    if (KDialogBehavior* behavior = GetDialogBehavior()) {
        behavior->SetItems(defaultItem, cancelItem);
        return;
    }
    // Two blank items need no behaviour. If one exists already, it does get the blanks, which
    // clears its items.
    if (defaultItem == kBlankId && cancelItem == kBlankId) return;
    auto* behavior = new KDialogBehavior;
    behavior->SetItems(defaultItem, cancelItem);
    AddBehavior(behavior);
}

void KWindow::SetDefaultItem(OSType item) {
    if (KDialogBehavior* behavior = GetDialogBehavior()) behavior->SetDefaultItem(item);
}

OSType KWindow::PoseModally() {
    // The window needs a dialog behaviour beforehand, from `MakeDialogBehavior` or
    // `SetDialogItems`; a missing one is a failure.
    KDialogBehavior* behavior = FailIfNull(GetDialogBehavior());
    if (!behavior) return kBlankId;
    TFailureFrame frame;
    try {
        Open();
        Select();
        behavior->RunModal();
        frame.Remove();
    } catch (const TFailure& failure) { // the dialog goes before the caller hears of it
        // `Close` may delete this window, so just the caught failure is used after it.
        Close();
        Failure(failure.Number(), failure.Message());
    }
    // The window is not closed here on success; that is up to the caller. The behaviour is read
    // after the loop, so the window must still exist when `RunModal` returns.
    return behavior->GetDismissingItem();
}

void KWindow::ShowDialog() {
    Open();
    Select();
    if (KDialogBehavior* behavior = GetDialogBehavior()) behavior->Restart();
}

void KWindow::ModalStep() {
    if (KDialogBehavior* behavior = GetDialogBehavior()) behavior->ModalStep();
}

bool KWindow::IsModal() {
    KDialogBehavior* behavior = GetDialogBehavior();
    return behavior && behavior->IsModal();
}

bool KWindow::IsModalDialog() {
    // Once dismissed, a dialog no longer counts as modal here, so `DoSetupMenus` and `DoCloseBox`
    // treat it like an ordinary window.
    return IsModal() && !IsDismissed();
}

bool KWindow::IsDismissed() {
    KDialogBehavior* behavior = GetDialogBehavior();
    // A window without a dialog behaviour answers true, as there is nothing left to dismiss.
    return !behavior || behavior->IsDismissed();
}

void KWindow::DismissDialog(OSType item, bool validate) {
    if (KDialogBehavior* behavior = GetDialogBehavior())
        behavior->DismissDialog(item ? item : kBlankId, validate);
}

// KCloseWindowCommand Definition

KCloseWindowCommand::KCloseWindowCommand(KWindow* window, int32_t command)
    : KCommand(command, nullptr, false, false, nullptr), fWindow(window) {
    // The window is given the address of `fWindow`, so the command can learn that the window has
    // gone before `DoIt` runs.
    if (window) window->AddWeakReference(&fWindow);
}

KCloseWindowCommand::~KCloseWindowCommand() {
    // Otherwise the window would keep an address inside a deleted command.
    if (fWindow) fWindow->RemoveWeakReference(&fWindow);
}

void KCloseWindowCommand::DoIt() {
    KWindow* window = GetWindow();
    if (!window) return;
    // The reference is given up first because `CloseRequest` may delete the window. With `fWindow`
    // null, the destructor does not touch it again.
    window->RemoveWeakReference(&fWindow);
    fWindow = nullptr;
    window->CloseRequest();
}

// Window classes and the window list ----------------------------------------------------------------

void InitWindowClasses() {
    RegisterClassKey("KWindow", kWindowTypeKey);
    RegisterClassKey("KFloatWindow", 'fwnd');
    Rect16 screen;
    GetMainScreenRect(screen);
    // A main screen of 1080 by 1920 gives a largest height of 1072 and a largest width of 1920.
    // The constructor copies these limits, so windows made before this call keep the earlier ones.
    gDefaultSizeLimits = {40, 40, static_cast<int16_t>(screen.bottom - screen.top - 8),
                          static_cast<int16_t>(screen.right - screen.left)};
}

const Rect16& GetDefaultSizeLimits() {
    return gDefaultSizeLimits;
}

TPointerList& GetWindowList() {
    // It is never deleted, so a window destroyed while the process ends can still take itself off
    // the list.
    static TPointerList* list = new TPointerList; // lives as long as the process
    return *list;
}

bool IsInWindowList(const KWindow* window) {
    // Positions start at 1, and 0 means not found.
    return window && GetWindowList().IndexOf(window) != 0;
}

void AddToWindowList(KWindow* window) {
    // A null window or one already listed is ignored, so a window appears once and is notified
    // once per change.
    if (window && !IsInWindowList(window)) GetWindowList().Append(window);
}

void RemoveFromWindowList(KWindow* window) {
    GetWindowList().Remove(window);
}

void NotifyToolWindowToggled() {
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) static_cast<KWindow*>(windows.At(i))->ToolWindowToggled();
}
