// controls/KDragTracker.cpp - drag sources, drop targets and the drag tracker.
#include "controls/KDragTracker.h"

#include "controls/BusyCursor.h"
#include "foundation/Failure.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "framework/ModifierKeys.h"

namespace {

// Shared by all drag trackers: the feedback calls since the last drag began, and whether the
// tracked points were converted to the screen (the tracker then lets go of its view at the next
// resting step).
int32_t gFeedbackCalls = 0;
bool gPointsOnScreen = false;

// The outline shows only after this many feedback calls: until the tracker has let go of its
// view, the screen points would draw it in the view's port at the wrong place.
constexpr int32_t kFeedbackCallsBeforeOutline = 4;

// The drag has no command number of its own.
constexpr int32_t kDragCommandNumber = 0;

constexpr int16_t kTargetFramePenWidth = 2;

bool IsEmptyRect(const Rect16& rect) {
    return !(rect.left < rect.right && rect.top < rect.bottom);
}

Rect16 MovedBy(const Rect16& rect, Point32 way) {
    return Rect32::FromRect16(rect).Moved(way).ToRect16();
}

// The screen point in `view`'s port coordinates; false when the view has no window or cannot
// be focused.
bool ScreenToPort(KView& view, Point32 screen, Point16& port) {
    KWindowPeer* peer = view.GetWindowPeer();
    if (!peer || !view.Focus(true, nullptr)) return false;
    port = {static_cast<int16_t>(screen.h), static_cast<int16_t>(screen.v)};
    peer->GlobalToLocal(port);
    return true;
}

} // namespace

// KDragSource Definition

KDragSource::~KDragSource() = default;

void* KDragSource::GetData(OSType, int32_t) {
    return nullptr;
}

void KDragSource::AddFlavor(OSType flavor) {
    fFlavors.Append(reinterpret_cast<void*>(static_cast<uintptr_t>(flavor)));
}

OSType KDragSource::FlavorAt(const TPointerList& flavors, int32_t index) {
    return static_cast<OSType>(reinterpret_cast<uintptr_t>(flavors.At(index)));
}

bool KDragSource::HasFlavor(const TPointerList& flavors, OSType flavor) {
    for (int32_t index = 1; index <= flavors.Count(); ++index)
        if (FlavorAt(flavors, index) == flavor) return true;
    return false;
}

// KDropTarget Definition

KDropTarget::KDropTarget(KView* view) : fView(view) {
    if (fView) fView->AddWeakReference(&fView);
}

KDropTarget::~KDropTarget() {
    if (fView) fView->RemoveWeakReference(&fView);
}

bool KDropTarget::ChooseFlavor(const TPointerList&, OSType&) {
    return false;
}

void KDropTarget::DrawFeedback(KPort& port, bool) {
    KView* view = GetView();
    if (!view) return;
    port.SetPenNormal();
    port.SetPen(kPenModeInvert, kPenSolid, kTargetFramePenWidth, 0, 0, 0);
    port.FrameRect(view->GetPortVisibleRect());
    port.SetPenNormal();
}

bool KDropTarget::IsEqual(KDropTarget* other) {
    return other && other->GetView() == GetView();
}

void KDropTarget::Drop(KDragSource*, OSType&, void*, int32_t, Point32) {}

KView* KDropTarget::GetView() {
    return fView;
}

// KDragTracker Definition

KDragTracker::KDragTracker(KDragSource* source, KView* sourceView, Point32 start, const Rect32& outline,
                           const Rect16& sourceRect, bool startsOutside, bool skipStartTarget, bool allowLocalDrag)
    : KTracker(kDragCommandNumber, sourceView, false, false, nullptr, sourceView,
               sourceView ? sourceView->GetScroller(false) : nullptr, start),
      fSourceRect(sourceRect), fLeftSource(startsOutside), fSource(source), fSourceView(sourceView) {
    if (!source || !sourceView) Failure(-5);
    gFeedbackCalls = 0;
    fOutline = sourceView->ViewToPortRect(outline);
    if (!skipStartTarget)
        if (KWindow* window = sourceView->GetWindow())
            fStartTarget = FindTargetIn(window, sourceView->ViewToWindowPoint(start), fFlavor);
    fLocalDrag = allowLocalDrag && IsAltKeyDown() && sourceView->GetScroller(false);
    // Only a local drag keeps its point in the source view; any other follows the mouse out of
    // it, so that a step straight to a release outside it (a quick drag) finds the target there.
    SetPinToView(fLocalDrag);
}

KDragTracker::~KDragTracker() {
    if (fCurrentTarget != fStartTarget) delete fCurrentTarget;
    delete fStartTarget;
}

void KDragTracker::TrackFeedback(int32_t phase, Point32 anchor, Point32, Point32 current, bool changed, bool show) {
    ++gFeedbackCalls;
    // The outline moves with the mouse; once the points are on the screen, so is the outline.
    const Rect16 outline = MovedBy(fOutline, current - anchor);
    if (IsEmptyRect(fOutlineStart) && gPointsOnScreen) fOutlineStart = outline;

    // Drawn (and removed again) only once the drag left the source.
    if (changed && fLeftSource) {
        const bool draw = show ? gFeedbackCalls > kFeedbackCallsBeforeOutline : fOutlineShown;
        if (draw) {
            if (fView) fView->Focus(true, nullptr); // a target's feedback may have moved the focus
            if (KPort* port = GetPort()) {
                port->SetPen(kPenModeInvert, kPenDotted, 2, 0, 0, 0);
                port->FrameRect(outline);
                port->SetPenNormal();
            }
        }
        fOutlineShown = show && draw;
    }

    // Released where nothing takes the drop: the outline goes back to where it came from.
    if (phase == kTrackEnd && fLeftSource && !fCurrentTarget && !fLocalDrag && !IsEmptyRect(fOutlineStart))
        if (KPort* port = GetPort()) ZoomRects(*port, outline, fOutlineStart);

    // The first resting step after the points went to the screen: let go of the view, so that
    // from now on the tracker follows the mouse on the screen and draws there.
    if (!show && gPointsOnScreen) {
        gPointsOnScreen = false;
        ResetFeedback();
    }
}

KCommand* KDragTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool moved) {
    if (phase == kTrackEnd) {
        SetCursorById(kArrowCursor);
        if (!fLeftSource) ClickOnSource(ToViewPoint(fSourceView, current));
        if (!fCurrentTarget || !fLeftSource) return nullptr;
        ShowTargetFeedback(fCurrentTarget, false);
        KView* view = fCurrentTarget->GetView();
        const int32_t action = view && view == fSource->GetSourceView() ? kDropMove : kDropCopy;
        void* data = fSource->GetData(fFlavor, action);
        const Point32 point = view ? ToViewPoint(view, current) : current;
        fCurrentTarget->Drop(fSource, fFlavor, data, action, point);
        return this;
    }
    if (phase != kTrackContinue) return this;

    // 1. A local drag stays in the source view while Alt is held.
    if (fLocalDrag) {
        fView = fSourceView;
        if (!IsAltKeyDown()) {
            fLocalDrag = false;
            SetPinToView(false);
        }
    }
    // 2. Otherwise the point goes to the screen.
    if (fLocalDrag) {
        fOnScreen = false;
    } else if (!fView) {
        fOnScreen = true;
    } else if (KWindowPeer* peer = fView->GetWindowPeer(); peer && fView->Focus(true, nullptr)) {
        Point16 where = fView->ViewToPortPoint(current);
        peer->LocalToGlobal(where);
        current = {where.v, where.h};
        fOnScreen = true;
        gPointsOnScreen = true;
    }
    // 3. Has the mouse left the source rectangle?
    if (!fLeftSource) {
        Point16 port;
        if (fOnScreen ? ScreenToPort(*fSourceView, current, port) : (port = fSourceView->ViewToPortPoint(current), true))
            if (!fSourceRect.ContainsPoint(port)) fLeftSource = true;
    }
    // 4-5. The target under the mouse; the source's own target counts as none.
    OSType flavor = fFlavor;
    KDropTarget* candidate = FindCandidate(current, flavor);
    bool overSourceTarget = false;
    if (candidate && fStartTarget && candidate->IsEqual(fStartTarget)) {
        if (candidate != fStartTarget) delete candidate;
        candidate = nullptr;
        overSourceTarget = true;
    }
    // 6. The cursor and the current target follow the moving mouse.
    if (moved) {
        if (!candidate) {
            SetCursorById(overSourceTarget ? kArrowCursor : kNoDropCursor);
            ReplaceCurrentTarget(nullptr, fFlavor);
        } else if (!fCurrentTarget || !candidate->IsEqual(fCurrentTarget)) {
            SetCursorById(kArrowCursor);
            ReplaceCurrentTarget(candidate, flavor);
        }
    }
    if (candidate != fCurrentTarget) delete candidate;
    return this;
}

void KDragTracker::ClickOnSource(Point32) {}

KDropTarget* KDragTracker::FindCandidate(Point32 current, OSType& flavor) {
    if (fLocalDrag) return fView ? FindTargetIn(fView, current, flavor) : nullptr;
    if (!fOnScreen) return nullptr;
    KWindow* window = FindWindowAtPoint({static_cast<int16_t>(current.h), static_cast<int16_t>(current.v)});
    Point16 port;
    if (!window || !ScreenToPort(*window, current, port)) return nullptr;
    const Point32 point = window->PortToViewPoint(port);
    window->DragHover(point, fSource->GetFlavors());
    return FindTargetIn(window, point, flavor);
}

KDropTarget* KDragTracker::FindTargetIn(KView* view, Point32 point, OSType& flavor) {
    KObject* found = view->FindDropTarget(point, fCurrentTarget, fSource->GetFlavors(), flavor);
    // Anything else a view answers is not a target and not the tracker's.
    return dynamic_cast<KDropTarget*>(found);
}

void KDragTracker::ShowTargetFeedback(KDropTarget* target, bool show) {
    // Only feedback that was drawn is removed: the frames are inverted.
    if (!target || !fLeftSource || show == fTargetFeedbackShown) return;
    KView* view = target->GetView();
    if (!view || !view->Focus(true, nullptr)) return;
    KPort* port = view->GetPort();
    if (!port) return;
    target->DrawFeedback(*port, show);
    fTargetFeedbackShown = show;
}

void KDragTracker::ReplaceCurrentTarget(KDropTarget* target, OSType flavor) {
    if (fCurrentTarget) {
        ShowTargetFeedback(fCurrentTarget, false);
        if (fCurrentTarget != fStartTarget) delete fCurrentTarget;
    }
    fCurrentTarget = target;
    fTargetFeedbackShown = false;
    if (!target) return;
    fFlavor = flavor;
    ShowTargetFeedback(target, true);
}

Point32 KDragTracker::ToViewPoint(KView* view, Point32 point) {
    if (fOnScreen) {
        Point16 port;
        return ScreenToPort(*view, point, port) ? view->PortToViewPoint(port) : point;
    }
    KView* from = fView ? fView : fSourceView;
    return view->WindowToViewPoint(from->ViewToWindowPoint(point));
}
