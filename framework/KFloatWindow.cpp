// framework/KFloatWindow.cpp - floating windows, the window drag tracker and snapping.
#include "framework/KFloatWindow.h"

#include "foundation/TPointerList.h"
#include "framework/KPort.h"
#include "framework/KSystem.h"

#include <memory>

namespace {

TRegisteredClass<KFloatWindow> gFloatWindowClass("KFloatWindow");

// The smallest floating window.
constexpr int16_t kMinimumFloatWidth = 80;
constexpr int16_t kMinimumFloatHeight = 25;

} // namespace

// KFloatWindow Definition

KFloatWindow::KFloatWindow() {
    // The rectangle's top and left carry the smallest height and width here, not a position.
    fSizeLimits.top = kMinimumFloatHeight;
    fSizeLimits.left = kMinimumFloatWidth;
    fHideWhileInactive = true;
    fHandlesCursorWhileInactive = true;
    fActivateWhenShown = false;
    fAttributes.floating = true;
}

OSType KFloatWindow::GetTypeKey() {
    return kFloatWindowTypeKey;
}

void KFloatWindow::ReadFields(TStream& stream) {
    KWindow::ReadFields(stream);
    // Set after the base class has read its fields, because both flags follow the close box
    // attribute as it stands then.
    fShownInWindowMenu = fAttributes.hasCloseBox;
    fKeptInWorkspace = fAttributes.hasCloseBox;
}

// KWindowDragTracker Definition

KWindowDragTracker::KWindowDragTracker(KWindow* window, Point32 start)
    : KTracker(kWindowDragCommand, window, false, false, nullptr, nullptr, nullptr, start),
      fDragCurrent(start), fDragStart(start), fWindow(window) {
    if (!window) return;
    // The frame is the fallback outline; it remains when the window has no peer or cannot be
    // focused.
    fWindowRect = window->GetFrame().ToRect16();
    // The peer converts from the port as the focused view left it: the window is focused first.
    if (KWindowPeer* peer = window->GetWindowPeer(); peer && window->Focus(true, nullptr)) {
        const Rect16 extent = window->GetPortExtent();
        Point16 topLeft{extent.left, extent.top};
        Point16 bottomRight{extent.right, extent.bottom};
        peer->LocalToGlobal(topLeft);
        peer->LocalToGlobal(bottomRight);
        // The corners are converted one by one and put together in the order top, left, bottom,
        // right.
        fWindowRect = {topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
    }
    fFeedback = fWindowRect;
}

void KWindowDragTracker::TrackFeedback(int32_t phase, Point32, Point32, Point32, bool, bool) {
    if (phase < kTrackBegin || phase > kTrackEnd) return;
    KPort* port = GetPort();
    if (!port) return;
    // Inverting the same outline twice restores the pixels beneath, so an outline is erased by
    // drawing it again while `fFeedback` is unchanged.
    port->SetPen(kPenModeInvert, kPenDotted, 1, 0, 0, 0);
    port->FrameRect(fFeedback);
    port->SetPenNormal();
}

KCommand* KWindowDragTracker::TrackMouse(int32_t phase, Point32&, Point32&, Point32& current, bool) {
    if (phase == kTrackBegin) {
        fDragStart = current;
        fDragCurrent = current;
        fFeedback = fWindowRect;
    } else if (phase == kTrackContinue) {
        fDragCurrent = current;
        const Point32 way = fDragCurrent - fDragStart;
        // Measured from the starting rectangle and the whole way, not from the previous outline,
        // so steps do not add up: a drag from h 10 to h 25 puts it 15 right of the start, however
        // many moves came between.
        fFeedback = Rect32::FromRect16(fWindowRect).Moved(way).ToRect16();
    }
    return this;
}

void KWindowDragTracker::MoveWindow() {
    // Only the distance is applied, to the location the window has at this moment; a second call
    // would move it by the same distance again.
    if (fWindow) fWindow->SetLocation(fWindow->GetLocation() + (fDragCurrent - fDragStart), true);
}

// KFloatingWindowIterator Definition

bool KFloatingWindowIterator::First(Rect16& rect) {
    fPosition = 0;
    fState = kWindows;
    fWindow = nullptr;
    return Next(rect);
}

bool KFloatingWindowIterator::Next(Rect16& rect) {
    // `fState` names the source of the rectangle last answered: floating windows first, then the
    // document area, then the screen. Callers may read it after each step.
    switch (fState) {
    case kWindows: {
        TPointerList& windows = GetWindowList();
        // Incremented before use, so the 0 set by `First` leads to item 1 of the 1-based list.
        while (++fPosition <= windows.Count()) {
            auto* window = static_cast<KWindow*>(windows.At(fPosition));
            if (!window->IsFloating() || !window->IsVisible() || window->GetAttributes().docked) continue;
            // The filter is asked only about visible, undocked floating windows.
            if (fFilter && !fFilter(window, fData)) continue;
            fWindow = window;
            GetWindowRect(*window, fRect);
            rect = fRect;
            return true;
        }
        fWindow = nullptr;
        fState = kDocumentArea;
        GetDocumentAreaRect(fRect);
        rect = fRect;
        return true;
    }
    case kDocumentArea:
        fState = kScreen;
        GetScreenRect(fRect);
        rect = fRect;
        return true;
    // Reached after the screen and on further calls, which go on answering false.
    default:
        fState = kDone;
        return false;
    }
}

void KFloatingWindowIterator::GetWindowRect(KWindow&, Rect16&) {
    PureVirtualFailure();
}

void KFloatingWindowIterator::GetDocumentAreaRect(Rect16&) {
    PureVirtualFailure();
}

bool SnapToFloatingWindows(Rect16& rect, KWindowFilter filter, void* data) {
    std::unique_ptr<KFloatingWindowIterator> iterator(NewWindowIterator(filter, data));
    if (!iterator) return false;
    Rect16 other;
    for (bool more = iterator->First(other); more; more = iterator->Next(other)) {
        // Floating windows are tried with the positive distance, the document area and the screen
        // with the negative one.
        const int tolerance =
            iterator->GetState() == KFloatingWindowIterator::kWindows ? kSnapDistance : -kSnapDistance;
        // The first rectangle that snaps ends the search, so windows take precedence, in window
        // list order, over the document area and the screen.
        if (rect.SnapToRect(other, tolerance)) return true;
    }
    return false;
}
