// framework/KDockableWindow.cpp - dockable windows and the dock drag tracker.
#include "framework/KDockableWindow.h"

#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TokenText.h"
#include "framework/Alerts.h"
#include "framework/BevelFrames.h"
#include "framework/KApplication.h"
#include "framework/KDockManager.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/ModifierKeys.h"

#include <algorithm>

namespace {

TRegisteredClass<KDockableWindow> gDockableWindowClass("KDockableWindow");
TRegisteredClass<KDockableWindow> gDockableWindowAlias("TDockableWindow");
TRegisteredClass<KResizableDockableWindow> gResizableDockableWindowClass("KResizableDockableWindow");
TRegisteredClass<KSimpleToolbarWindow> gSimpleToolbarWindowClass("KSimpleToolbarWindow");
TRegisteredClass<KStatusBarWindow> gStatusBarWindowClass("KStatusBarWindow");

// The smallest dockable window, and the strip length of a docked one.
constexpr int16_t kMinimumDockableSize = 23;
constexpr int16_t kStripLength = 2000;
// Where an undocked window without bounds of its own floats.
constexpr Point32 kFloatingPlace{25, 25};
// A floating outline without bounds: 100 wide, one band high.
constexpr int32_t kDefaultFloatingWidth = 100;
// How far above the outline the drag's anchor may lie and still move it up.
constexpr int32_t kAnchorReach = 20;
// The spacing of the subviews of a resizable dockable window.
constexpr int16_t kRowSpacing = 4;

// Falls back to the constant so that docked sizes and drag outlines can still be worked out when
// there is no dock manager.
int32_t BandThickness() {
    if (KDockManager* manager = GetDockManager()) return manager->GetBandThickness();
    return kDockBandThickness;
}

// Place is a corner in {v, h} while size is {width, height}: {25, 25} with a size 100 wide and 23
// high gives top 25, left 25, bottom 48, right 125.
Rect32 SizedAt(Point32 place, Point16 size) {
    return {place.v, place.h, place.v + size.v, place.h + size.h};
}

Point16 SizeOf(const Rect32& rect) {
    return rect.Size().ToPoint16();
}

// The order top, left, bottom, right is part of the stored format; ReadBounds takes the four
// values back by position.
void WriteBounds(TStream& stream, OSType key, const Rect32& bounds) {
    const int32_t values[] = {bounds.top, bounds.left, bounds.bottom, bounds.right};
    WriteIntArrayToken(stream, key, 4, values);
}

Rect32 ReadBounds(TStream& stream) {
    // Zeroed first, so an element that the read leaves untouched counts as 0.
    int32_t values[4] = {};
    ReadIntArray(stream, 4, values);
    return {values[0], values[1], values[2], values[3]};
}

} // namespace

// KDockableWindow Definition

KDockableWindow::KDockableWindow() {
    fKeptInWorkspace = false;
    fCaptionPress = true;
    if (KDockManager* manager = GetDockManager()) manager->AddWindow(this);
}

KDockableWindow::~KDockableWindow() {
    if (KDockManager* manager = GetDockManager()) manager->RemoveWindow(this);
}

OSType KDockableWindow::GetTypeKey() {
    return kDockableWindowTypeKey;
}

void KDockableWindow::DoPostCreate(KContentHandler* document) {
    KWindow::DoPostCreate(document);
    // Only the lower limits are replaced; the upper ones are passed back as the base class left
    // them.
    SetPlacement({kMinimumDockableSize, kMinimumDockableSize}, {fSizeLimits.right, fSizeLimits.bottom});
}

// DockAt, SetSize and RefitToContent all come through here, so this is where the content follows
// the window's size and the floating bounds are remembered.
void KDockableWindow::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    // DockAt has already switched the docked flag when it re-parents the peer. A frame change
    // arriving then still belongs to the old state, and recording it would overwrite the undocked
    // bounds that DockAt is about to restore.
    if (fReparenting) {
        KView::SetFrame(frame, invalidate, propagate);
        return;
    }
    // Must be read before the base class stores the new frame; comparing sizes afterwards lets a
    // plain move skip the rearrangement.
    const Point32 oldSize = GetSize();
    KWindow::SetFrame(frame, invalidate, propagate);
    if (GetSize() != oldSize && !fRefitting) {
        // The content is arranged for the new size; the guard keeps that from coming back here.
        fRefitting = true;
        // The guard has to come down on failure too, or later size changes would no longer arrange
        // the content.
        try {
            GetSize16(DockOrientation(fAttributes.docked ? fDockSide : kDockFloating), GetSize16(), true);
        } catch (...) {
            fRefitting = false;
            throw;
        }
        fRefitting = false;
        InvalidateAll();
    }
    // A docked frame is in client coordinates and must not be kept as a floating place. An empty
    // frame does clear the undocked bounds, but the last non-empty ones survive as the fallback
    // size in GetDockedSize.
    if (!fAttributes.docked) {
        fUndockedBounds = frame;
        if (!frame.IsEmpty()) fLastUndockedBounds = frame;
    }
}

void KDockableWindow::SetSize(Point32 size, bool invalidate) {
    const Point32 location = GetLocation();
    SetFrame({location.v, location.h, location.v + size.v, location.h + size.h}, invalidate, true);
}

void KDockableWindow::HandleDraw(KPort* port, const Rect32& area) {
    KView::HandleDraw(port, area);
    if (!fAttributes.docked || !port) return;
    const KUIDefaults& defaults = GetUIDefaults();
    DrawBevelRect(*port, GetPortExtent(), InnerRing::No, defaults.highlight, defaults.light, defaults.shadow,
                  defaults.shadow, OpenTop::No);
}

// The tests run in order: a locked docked window refuses everything, double clicks included; then
// a double click toggles docking; anything else starts a drag.
bool KDockableWindow::DoMouseDown(Point32, KEvent& event, void*) {
    if (IsDockingLocked() && fAttributes.docked) {
        // A stored time of 0 means no press was refused yet. Each refused press is measured from
        // the one before it: presses at ticks 1000 and 1200 are 200 apart and bring the alert,
        // while 1000 and 1300 do not.
        if (fRefusedDragTime != 0 && event.fTime - fRefusedDragTime < kDockLockedAlertTicks)
            AlertByIDNoParams(kDockLockedAlert);
        fRefusedDragTime = event.fTime;
        return true;
    }
    if (event.fClickCount >= 2) {
        if (fAttributes.docked) {
            DockWindow(kDockFloating, true);
        } else {
            fDockedVisible = true;
            // fLastDockSide still holds the side from before the window floated, because DockAt
            // changes it only when docking.
            DockWindow(fLastDockSide, true);
        }
        return true;
    }
    Point16 where = event.fWhere;
    // The tracker expects a screen point, so the position is converted through the peer, then
    // swapped from {h, v} to {v, h}.
    if (fPeer) fPeer->LocalToGlobal(where);
    PostCommand(new KDockDragTracker(this, {where.v, where.h}));
    return true;
}

void KDockableWindow::SetShown(bool shown, bool relayout) {
    if (shown == IsVisible()) return;
    if (shown) {
        // The peer has to exist before DockWindow, since DockAt re-parents it only if there is
        // one.
        if (!fPeer) MakePeer();
        // The remembered side is tested rather than the docked flag: the side says where the
        // window belongs even while it is out of the layout.
        if (fDockSide != kDockFloating) {
            fDockedVisible = true;
            // No layout is asked for here; the one at the end of the method runs once the window
            // is really shown.
            DockWindow(fDockSide, false);
        }
    } else {
        // Out of the layout, but the side is kept for showing again.
        fAttributes.hiddenWhileDocked = fAttributes.docked;
        fDockedVisible = false;
    }
    KWindow::SetShown(shown, relayout);
    if (relayout)
        if (KDockManager* manager = GetDockManager()) manager->Relayout();
}

bool KDockableWindow::CanHideTemporarily() {
    return KWindow::CanHideTemporarily();
}

void KDockableWindow::AdjustTrackedSize(Point16& size) {
    // With apply false this only measures, so the content is not rearranged for every size the
    // user passes through. The argument goes in as the offer and is then overwritten with the
    // answer.
    size = GetDockedSize(kFloatingOrientation, size, false);
}

Point16 KDockableWindow::GetSize16(int16_t, Point16 size, bool) {
    return size;
}

void KDockableWindow::ExtraDockHook() {}

void KDockableWindow::RefitToContent() {
    const int16_t side = fAttributes.docked ? fDockSide : kDockFloating;
    Point16 size = GetSize16();
    // GetDockedSize also changes its size argument to the strip's size; the frame takes the
    // returned answer, the size the content asks for.
    const Point16 docked = GetDockedSize(DockOrientation(side), size, false);
    SetFrame(SizedAt(GetLocation(), docked), true, true);
    InvalidateAll();
    fUndockedBounds = GetFrame();
    Point16 floating = SizeOf(fUndockedBounds);
    GetDockedSize(kFloatingOrientation, floating, true);
    // Must follow the call above: with apply it goes through SetSize, and for a floating window
    // that records the current frame as the undocked bounds, undoing this placement.
    fUndockedBounds = SizedAt(kFloatingPlace, floating);
    if (fAttributes.docked)
        if (KDockManager* manager = GetDockManager()) manager->Relayout();
}

// The side and the docked flag are set first because SetFrame reads both to choose the orientation
// and to decide whether the frame counts as floating bounds. When undocking, position and size are
// ignored.
void KDockableWindow::DockAt(int16_t side, Point32 position, Point16 size) {
    fDockSide = side;
    const bool docking = side != kDockFloating;
    fAttributes.docked = docking;
    const bool wasVisible = IsVisible();
    // Hidden through the peer alone: the window's own SetShown would clear fDockedVisible and take
    // the window out of the layout.
    if (fPeer) fPeer->SetShown(false, false);
    fReparenting = true;
    // Docked, the native window is a child of the frame; floating, a popup of the desktop.
    if (fPeer) fPeer->SetParentToDesktop(docking);
    fReparenting = false;
    if (docking) {
        // The window's own rule: a new size arranges the content for the side (a tool bar laid
        // out as a column becomes a row along the top).
        SetFrame(SizedAt(position, size), false, true);
        // Read back from the window instead of built from the arguments, so it holds the frame
        // that SetFrame actually left.
        fDockedBounds = GetFrame();
        fLastDockSide = side;
    } else {
        if (fUndockedBounds.IsEmpty()) {
            Point16 floating = GetSize16();
            // The answer is not used here. The call matters for its in-out argument, which turns
            // an empty size into that of the last undocked bounds.
            GetDockedSize(kFloatingOrientation, floating, false);
            fUndockedBounds = SizedAt(kFloatingPlace, floating);
        }
        SetFrame(fUndockedBounds, true, true);
    }
    if (wasVisible && fPeer) fPeer->SetShown(true, false);
}

void KDockableWindow::DockWindow(int16_t side, bool relayout) {
    // Goes through the manager, not straight to DockAt; without a manager the request is dropped.
    if (KDockManager* manager = GetDockManager()) manager->DockWindowAt(side, this, relayout);
}

// With a band 30 thick, a window of 300 x 60 offered a horizontal strip gets size 2000 x 30, or
// 2000 x 60 if its vertical determiner is kSizeStored. Callers must choose between that offer,
// left in size, and the returned answer, which a subclass may make smaller.
Point16 KDockableWindow::GetDockedSize(int16_t orientation, Point16& size, bool apply) {
    if (orientation == kHorizontalStrip) {
        size.v = fVerticalDeterminer == kSizeStored ? GetSize16().v : int16_t(BandThickness());
        size.h = kStripLength;
    } else if (orientation == kVerticalStrip) {
        size.h = fHorizontalDeterminer == kSizeStored ? GetSize16().h : int16_t(BandThickness());
        // When floating, one missing dimension is enough to replace both: 0 x 40 is not completed
        // but swapped for the last undocked size.
        size.v = kStripLength;
    } else if (size.h <= 0 || size.v <= 0) {
        size = SizeOf(fLastUndockedBounds);
    }
    const Point16 answer = GetSize16(orientation, size, apply);
    if (apply) SetSize({size.v, size.h}, false);
    return answer;
}

void KDockableWindow::WriteState(TStream& stream) {
    BeginTokenBlock(stream, 'dwin');
    WriteIntToken(stream, 'shwn', IsVisible() ? 1 : 0);
    WriteIntToken(stream, 'dsts', fDockSide);
    WriteIntToken(stream, 'lsts', fLastDockSide);
    WriteBounds(stream, 'ubnd', fUndockedBounds);
    WriteBounds(stream, 'dbnd', fDockedBounds);
    WriteBounds(stream, 'nbnd', fLastUndockedBounds);
    EndTokenBlock(stream);
}

void KDockableWindow::ReadState(TStream& stream) {
    // Keys may come in any order, and a key that is absent leaves its field as it was.
    ReadDockStateBlock(stream, [&](OSType key) {
        switch (key) {
        case 'shwn': fShowAfterLoading = ReadIntToken(stream) != 0; break;
        // Clamped to the range of sides, so a damaged value still gives a usable one: 9 becomes 4
        // and -1 becomes 0.
        case 'dsts': fDockSide = int16_t(std::clamp(ReadIntToken(stream), 0, 4)); break;
        case 'lsts': fLastDockSide = int16_t(std::clamp(ReadIntToken(stream), 0, 4)); break;
        case 'ubnd': fUndockedBounds = ReadBounds(stream); break;
        case 'dbnd': fDockedBounds = ReadBounds(stream); break;
        case 'nbnd': fLastUndockedBounds = ReadBounds(stream); break;
        // The value of an unknown key must be consumed, or the next read would start in the middle
        // of it.
        default: SkipTokenValue(stream);
        }
    });
    fDockedVisible = fShowAfterLoading && fDockSide != kDockFloating;
    // When this docks the window, DockAt sets the last side to the current one, so the 'lsts'
    // value just read lasts only for a floating window.
    DockAt(fDockSide, fDockedBounds.Corner(0), SizeOf(fDockedBounds));
}

// KResizableDockableWindow Definition

Point16 KResizableDockableWindow::GetSize16(int16_t orientation, Point16 size, bool apply) {
    int32_t width = size.h;
    const int32_t height = size.v;
    // For a width of 60 each subview is offered 52. If one asks for 70 the rows get 70; if all ask
    // for less they get 52.
    if (orientation == kVerticalStrip) {
        int32_t widest = width - 2 * kRowSpacing;
        for (int32_t i = 1; i <= CountSubViews(); ++i) {
            const Point16 wanted = GetSubView(i)->GetSize16(orientation, {int16_t(width - 2 * kRowSpacing), size.v}, false);
            widest = std::max<int32_t>(widest, wanted.h);
        }
        width = widest;
    }
    Rect16 available{0, 0, ClampToShort(height), ClampToShort(width)};
    Point16 cursor{kRowSpacing, kRowSpacing};
    int32_t rowHeight = 0;
    int32_t farRight = 0, farBottom = 0;
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        KView* subview = GetSubView(i);
        int32_t failures = 0;
        // Tries one subview until it fits, changing the cursor or the available width after each
        // miss. The bottom is not extended, so a subview too tall for the space would miss
        // forever; after four misses it is placed regardless.
        for (;;) {
            const Point16 space{int16_t(available.right - cursor.h), int16_t(available.bottom - cursor.v)};
            const Point16 wanted = subview->GetSize16(orientation, space, false);
            const Rect16 candidate{cursor.v, cursor.h, int16_t(cursor.v + wanted.v), int16_t(cursor.h + wanted.h)};
            const bool fits = (available.ContainsPoint({candidate.left, candidate.top}) &&
                               available.ContainsPoint({candidate.right, candidate.bottom})) ||
                              failures > 3;
            if (fits) {
                if (apply) {
                    subview->SetLocation({cursor.v, cursor.h}, false);
                    // Offers the same space as the measurement above, so the subview arranges
                    // itself for the size that was just tested.
                    subview->GetSize16(orientation, space, true);
                }
                farRight = std::max<int32_t>(farRight, candidate.right);
                farBottom = std::max<int32_t>(farBottom, candidate.bottom);
                cursor.h = int16_t(cursor.h + wanted.h + kRowSpacing);
                rowHeight = wanted.v;
                break;
            }
            ++failures;
            // At the start of a row a new row would not help, so the space widens: a subview 120
            // wide at 4 ends at 124 and the right edge moves to 132. Further along, the cursor
            // returns to 4 on the next row and the subview is asked again with the new space.
            if (cursor.h == kRowSpacing) {
                available.right = ClampToShort(candidate.right + 2 * kRowSpacing);
            } else {
                cursor.h = kRowSpacing;
                cursor.v = int16_t(cursor.v + rowHeight + kRowSpacing);
            }
        }
    }
    // Without subviews both far edges stay 0 and the answer is 4 x 4.
    return {ClampToShort(farRight + kRowSpacing), ClampToShort(farBottom + kRowSpacing)};
}

// KSimpleToolbarWindow Definition

bool KSimpleToolbarWindow::AllowsCommand(int32_t) {
    return true;
}

// The tool bar's offset serves as the margin on both sides. With an offset of 3, an offer of 100 x
// 30 reaches it as 94 x 24; if it wants 90 x 22 the window answers 96 x 28.
Point16 KSimpleToolbarWindow::GetSize16(int16_t orientation, Point16 size, bool apply) {
    KView* tool = FailIfNull(FindSubView('tool'));
    const Point32 offset = tool->GetLocation();
    const Point16 inner{ClampToShort(size.h - 2 * offset.h), ClampToShort(size.v - 2 * offset.v)};
    const Point16 wanted = tool->GetSize16(orientation, inner, apply);
    return {ClampToShort(wanted.h + 2 * offset.h), ClampToShort(wanted.v + 2 * offset.v)};
}

// KStatusBarWindow Definition

KStatusBarWindow::KStatusBarWindow() {
    fDockSide = kDockBottom;
    // Keeps the drag tracker from inserting another window in front of this one.
    fFixedOrder = true;
}

void KStatusBarWindow::HandleDraw(KPort* port, const Rect32& area) {
    // Calls KView directly, which leaves out the bevel that KDockableWindow draws around a docked
    // window.
    KView::HandleDraw(port, area);
    if (!fAttributes.docked || !port) return;
    const Rect16 extent = GetPortExtent();
    const RGBColor16& highlight = GetUIDefaults().highlight;
    port->SetPen(kPenModeCopy, kPenSolid, 1, highlight.red, highlight.green, highlight.blue);
    port->MoveTo(extent.left, extent.top);
    port->LineTo(extent.right, extent.top);
    port->SetPenNormal();
}

// Bypasses the base class entirely, so a double click does not undock the status bar either.
bool KStatusBarWindow::DoMouseDown(Point32, KEvent&, void*) {
    return false;
}

void KStatusBarWindow::DockAt(int16_t side, Point32 position, Point16 size) {
    KDockableWindow::DockAt(side, position, size);
}

// KDockDragTracker Definition

KDockDragTracker::KDockDragTracker(KDockableWindow* window, Point32 start)
    : KWindowDragTracker(window, start), fStartRect(fWindowRect) {}

KDockableWindow* KDockDragTracker::Dockable() const {
    // The constructor accepts only a KDockableWindow, which is what makes the static cast valid; a
    // null window stays null for MoveWindow to test.
    return static_cast<KDockableWindow*>(fWindow);
}

KCommand* KDockDragTracker::TrackMouse(int32_t phase, Point32& anchor, Point32& previous, Point32& current,
                                       bool moved) {
    // fSide and fTarget change only on a real move, so on release MoveWindow acts on the values of
    // the last one.
    if (phase == kTrackContinue && moved && fWindow) {
        KDockManager* manager = GetDockManager();
        const Point16 point = current.ToPoint16();
        fSide = IsCtrlKeyDown() || !manager ? kDockFloating : manager->DockSideAt(point);
        fTarget = fSide != kDockFloating ? FindWindowAtPoint(point) : nullptr;

        // The outline takes the shape the window will have where it would land.
        Point16 size;
        if (fSide != kDockFloating) {
            // A strip orientation sets both parts of size, so its starting value does not matter;
            // apply is false because the window must stay unchanged until the drop.
            size = Dockable()->GetDockedSize(DockOrientation(fSide), size, false);
        } else if (!Dockable()->GetUndockedBounds().IsEmpty()) {
            size = SizeOf(Dockable()->GetUndockedBounds());
        } else {
            size = {int16_t(kDefaultFloatingWidth), int16_t(BandThickness())};
        }
        // Built from the rectangle at the start of the drag, since fWindowRect is replaced on each
        // move and shifts would otherwise add up.
        Rect32 rect = SizedAt({fStartRect.top, fStartRect.left}, size);
        // The new shape may no longer lie under the point that was pressed. With left 100, width
        // 100 and a press at h 400, the middle is 150, so the outline shifts by 250 to span 350 to
        // 450.
        if (!rect.ContainsPoint(fDragStart)) {
            Rect32 reach = rect;
            reach.top -= kAnchorReach;
            if (reach.ContainsPoint(fDragStart)) {
                rect = reach;
            } else {
                const int32_t middleV = (rect.top + rect.bottom) >> 1;
                const int32_t middleH = (rect.left + rect.right) >> 1;
                if (fDragStart.v < rect.top || fDragStart.v > rect.bottom) rect.Offset({fDragStart.v - middleV, 0});
                if (fDragStart.h < rect.left || fDragStart.h > rect.right) rect.Offset({0, fDragStart.h - middleH});
                // A press exactly on the bottom or right edge passes both tests above without a
                // shift; if the rectangle still does not contain it, one pixel brings it inside.
                if (!rect.ContainsPoint(fDragStart)) rect.Offset({1, 1});
            }
        }
        fWindowRect = rect.ToRect16();
    }
    // Runs last so that the base class works with the fWindowRect chosen above.
    return KWindowDragTracker::TrackMouse(phase, anchor, previous, current, moved);
}

void KDockDragTracker::DoIt() {
    if (HasMoved()) MoveWindow();
}

void KDockDragTracker::MoveWindow() {
    KDockableWindow* window = Dockable();
    if (!window) return;
    KDockManager* manager = GetDockManager();
    if (fSide != kDockFloating && manager) {
        // Dropped on itself, the window keeps its place in the order.
        if (fTarget != window) {
            // The window under the mouse can be of any class; one that is not dockable gives null
            // here and sends the dragged window to the end.
            auto* target = dynamic_cast<KDockableWindow*>(fTarget);
            const bool before = target && target->GetAttributes().docked && !target->HasFixedOrder();
            manager->MoveWindowBefore(window, before ? target : nullptr);
        }
        window->SetDockedVisible(true);
        // Comes after the reordering, so the layout it asks for already uses the new order.
        window->DockWindow(fSide, true);
        return;
    }
    if (window->GetAttributes().docked) {
        window->DockWindow(kDockFloating, true);
        // Undocking puts the window at its remembered floating bounds, so the move to the outline
        // has to come afterwards.
        window->SetLocation({fFeedback.top, fFeedback.left}, true);
        return;
    }
    KWindowDragTracker::MoveWindow();
}
