// controls/KScrollBar.cpp - the platform scroll bar and the scroll view scroll bar.
#include "controls/KScrollBar.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"

// KScrollBar ---------------------------------------------------------------------------------------

KScrollBar::KScrollBar() {
    fMessage = kHorizontalScrollBarMessage;
    fAcceptsFocus = false;
}

KScrollBar::~KScrollBar() = default;

void KScrollBar::InitWith(KView* superview, Point32 location, Point32 size, int32_t horizontalDeterminer,
                          int32_t verticalDeterminer, int32_t orientation, int32_t value, int32_t minimum,
                          int32_t maximum) {
    KPlatformControl::InitWith(superview, location, size, horizontalDeterminer, verticalDeterminer, TString255(),
                               value, minimum, maximum, kScrollBarPeer);
    fOrientation = orientation;
    fMessage = orientation == kHorizontalBar ? kHorizontalScrollBarMessage : kVerticalScrollBarMessage;
}

// The event number is the part code the native bar reports. Step parts have already moved fValue
// through TrackAction by the time they arrive here, so comparing with fValueAtPress is enough; the
// thumb's position has still to be fetched from the peer.
void KScrollBar::HandleEvent(int32_t eventNumber, KObject* source, void* data) {
    switch (eventNumber) {
    case kLineUpPart:
    case kLineDownPart:
    case kPageUpPart:
    case kPageDownPart:
        if (fValue != fValueAtPress) KEventHandler::HandleEvent(fMessage, source, data);
        return;
    case kThumbPart: {
        const int16_t peerValue = GetPeerValue();
        // The peer's 16-bit value is scaled down by fRangeShift, and shifting back loses the low
        // bits. With a shift of 2, a maximum of 1003 and a peer maximum of 250, the shift alone
        // would give 1000 and the last 3 units could not be reached.
        const int32_t newValue =
            peerValue == GetPeerMaximum() ? fMaximum : static_cast<int32_t>(peerValue) << fRangeShift;
        KEventHandler::HandleEvent(fMessage, source, data);
        fValue = newValue;
        ThumbMoved(fValueAtPress, newValue);
        return;
    }
    default: return; // a scroll bar takes no hilite events
    }
}

OSType KScrollBar::GetTypeKey() {
    return kScrollBarTypeKey;
}

bool KScrollBar::DoMouseDown(Point32 point, KEvent& event, void* data) {
    return KPlatformControl::DoMouseDown(point, event, data);
}

void KScrollBar::ReadFields(TStream& stream) {
    KControl::ReadFields(stream);
    uint8_t orientation = 0;
    int32_t value = 0, minimum = 0, maximum = 0;
    ReadByte(stream, orientation);
    ReadLong(stream, value);
    ReadLong(stream, minimum);
    ReadLong(stream, maximum);
    fOrientation = orientation == 0 ? kVerticalBar : kHorizontalBar;
    // The peer is made last, once the range has been read, since it is created with these values.
    CreatePeer(TString255(), value, minimum, maximum, kScrollBarPeer);
}

void KScrollBar::TrackAction(int16_t part) {
    switch (part) {
    case kLineUpPart:
    case kPageUpPart:
        // At the end of the range the part is dropped here, so holding an arrow down does not ask
        // the scroll views to move again.
        if (fValue > fMinimum) ScrollByPart(part);
        break;
    case kLineDownPart:
    case kPageDownPart:
        if (fValue < fMaximum) ScrollByPart(part);
        break;
    default: return; // 0 and the thumb
    }
    UpdateNow();
    // The step may have focused a scroll view, as KScrollView::ScrollBits does, so the bar takes
    // the focus back before native tracking goes on.
    Focus(true, nullptr);
}

void KScrollBar::ScrollBy(int32_t delta) {
    if (delta == 0) return;
    // The distances to both ends are taken in 64 bits, as a wide range could overflow 32. At value
    // 95 in 0 to 100, a delta of 10 is cut to 5 and one of -200 to -95.
    const int64_t low = int64_t{fMinimum} - fValue, high = int64_t{fMaximum} - fValue;
    const int64_t limited = delta < low ? low : delta > high ? high : delta;
    SetValue(static_cast<int32_t>(fValue + limited), fShown);
}

void KScrollBar::ScrollByPart(int16_t part) {
    if (part == kLineUpPart || part == kPageUpPart) ScrollBy(-1);
    else if (part == kLineDownPart || part == kPageDownPart) ScrollBy(1);
}

void KScrollBar::ThumbMoved(int32_t valueAtPress, int32_t newValue) {
    if (valueAtPress != newValue) HandleEvent(fMessage, this, nullptr);
}

// KScrollViewScrollBar -----------------------------------------------------------------------------

KScrollViewScrollBar::~KScrollViewScrollBar() {
    // Each leaves the list before it is told, so that its `SetScrollBar` finds nothing to detach.
    while (fScrollers.Count() > 0) {
        auto* scroller = static_cast<KScrollView*>(fScrollers.At(fScrollers.Count()));
        fScrollers.DeleteAt(fScrollers.Count());
        // A scroll view that has since taken another bar for this orientation keeps it.
        if (scroller->GetScrollBar(fOrientation) == this) scroller->SetScrollBar(nullptr, fOrientation);
    }
}

void KScrollViewScrollBar::InitWith(KView* superview, Point32 location, Point32 size,
                                    int32_t horizontalDeterminer, int32_t verticalDeterminer, int32_t orientation,
                                    int32_t maximum, KScrollView* scroller) {
    KScrollBar::InitWith(superview, location, size, horizontalDeterminer, verticalDeterminer, orientation, 0, 0,
                         maximum);
    DeleteControlOnFailure(this, [&] { AttachScroller(scroller); });
}

OSType KScrollViewScrollBar::GetTypeKey() {
    return kScrollViewScrollBarTypeKey;
}

void KScrollViewScrollBar::ReadFields(TStream& stream) {
    KScrollBar::ReadFields(stream);
}

// Asking the first scroll view is enough, because its ScrollByPart moves the views linked to it as
// well; a loop here would move them repeatedly. With no scroll view the distance is 0 and the bar
// stays put. The distance may run past the end, and ScrollBy cuts it to the range.
void KScrollViewScrollBar::ScrollByPart(int16_t part) {
    auto* scroller = static_cast<KScrollView*>(fScrollers.At(1));
    const int32_t distance = scroller ? scroller->ScrollByPart(fOrientation, part) : 0;
    if (Focus(true, nullptr)) ScrollBy(distance);
}

// ScrollToValue moves just the view it is called on, so here the whole list is visited. With one
// view snapping to steps of 10, a thumb at 43 scrolls it to 40, the answer is -3 and the bar is
// set to 40.
void KScrollViewScrollBar::ThumbMoved(int32_t, int32_t newValue) {
    int32_t adjustment = 0;
    for (int32_t i = 1; i <= fScrollers.Count(); ++i)
        adjustment += static_cast<KScrollView*>(fScrollers.At(i))->ScrollToValue(fOrientation, newValue);
    if (Focus(true, nullptr) && adjustment != 0) SetValue(newValue + adjustment, true);
}

void KScrollViewScrollBar::AttachScroller(KScrollView* scroller) {
    if (!scroller) return;
    if (fId == kBlankId) {
        OSType id = kBlankId;
        scroller->GetId(id);
        // The low byte is replaced by the orientation's letter: a scroll view 'main' gives its
        // vertical bar the id 'maiv'.
        fId = (id & 0xFFFFFF00u) | static_cast<uint8_t>(fOrientation == kVerticalBar ? 'v' : 'h');
    }
    fScrollers.Append(scroller);
    // The scroll view stores the bar and, if it held a different one, takes itself off that bar's
    // list.
    scroller->SetScrollBar(this, fOrientation);
}

void KScrollViewScrollBar::DetachScroller(KScrollView* scroller) {
    while (fScrollers.IndexOf(scroller) != 0) fScrollers.Remove(scroller);
}
