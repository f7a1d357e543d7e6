// controls/KScrollView.cpp - the scroll view, its grey variant, the scroll frame drawers, and the
// split bar with its tracker.
#include "controls/KScrollView.h"

#include "controls/KScrollBar.h"
#include "controls/Toolbars.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/BevelFrames.h"
#include "framework/KApplication.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KWindowPeer.h"

#include <algorithm>
#include <cstdlib>

namespace {

/// The component of a point on an axis (0 vertical, else horizontal).
int32_t& Axis(Point32& point, int32_t orientation) {
    // Answers a reference, so the same helper reads a component and assigns to it, as in
    // `Axis(move, orientation) = distance`.
    return orientation == kVerticalBar ? point.v : point.h;
}

/// `value` rounded to the nearest multiple of `step` (step > 0).
int32_t RoundToStep(int32_t value, int32_t step) {
    // Adding half a step before the division rounds halves away from zero: with step 10, 14 gives
    // 10, 15 gives 20 and -15 gives -20. Negative values are rounded by magnitude because integer
    // division cuts towards zero. The 64-bit half keeps the sum from overflowing near the int32_t
    // limits.
    const int64_t half = step / 2;
    const int64_t rounded = value >= 0 ? (value + half) / step : -((-int64_t{value} + half) / step);
    return static_cast<int32_t>(rounded * step);
}

bool LinkedContains(const TPointerList& list, const void* item) {
    for (int32_t i = 1; i <= list.Count(); ++i)
        if (list.At(i) == item) return true;
    return false;
}

/// The hand tool drags contents while it is selected and the application is not modal.
bool HandToolActive() {
    KApplication* application = GetApplication();
    // With no application object the state counts as not modal, so the hand tool still works.
    return GetSelectedTool() == kHandTool && !(application && application->InModalState());
}

/// The view's style bits (the stream's user value).
constexpr int32_t kStyleScrollFrame = 1;
constexpr int32_t kStyleLineFrame = 2;
// Has an effect just together with kStyleScrollFrame; the line frame consists of nothing but its
// top line.
constexpr int32_t kStyleNoFrameTop = 4;

/// Longer moves are repainted rather than scrolled.
constexpr int32_t kScrollBitsLimit = 0x7FF0;

} // namespace

// KScrollView --------------------------------------------------------------------------------------

KScrollView::KScrollView() {
    // The contents may be larger than the frame and must not paint over the neighbours.
    fClips = true;
}

// The view owns its bars although they sit in the superview. Each is deleted through a local copy,
// because the bar's destructor calls SetScrollBar with null and so clears the member during the
// delete. Other views sharing the bar are cleared in the same way.
KScrollView::~KScrollView() {
    // Each bar forgets this view's pointer to it as it goes; a shared bar goes once.
    if (KScrollViewScrollBar* bar = fVerticalBar) delete bar;
    if (KScrollViewScrollBar* bar = fHorizontalBar) delete bar;
}

// The bar becomes a sibling of this view, not a child, so it does not scroll with the contents.
// Its size is provisional: 16 thick and 64 long until PositionScrollBars sets the frame. InitWith
// attaches it, so the view already holds the bar when this returns.
KScrollViewScrollBar* KScrollView::MakeScrollBar(int32_t orientation) {
    auto* bar = new KScrollViewScrollBar;
    const Point32 size = orientation == kVerticalBar ? Point32{64, 16} : Point32{16, 64};
    bar->InitWith(fSuperView, {0, 0}, size, 4, 4, orientation, Axis(fLimits, orientation), this);
    return bar;
}

// The bars lie just outside the frame, along its right and bottom edges. Each reaches one pixel
// past both ends, and the insets move those ends: a view at v 10 and 100 high with zero insets
// gets a vertical bar from 9 to 111, and a bottom inset of -16 would end it at 95.
void KScrollView::PositionScrollBars(bool redraw) {
    const int32_t thickness = GetUIDefaults().lineMetric;
    if (fVerticalBar) {
        const int32_t top = fLocation.v + fBarInsets.top - 1;
        const int32_t left = fLocation.h + fSize.h;
        const int32_t height = fSize.v + fBarInsets.bottom - fBarInsets.top + 2;
        fVerticalBar->SetFrame({top, left, top + height, left + thickness}, redraw, true);
    }
    if (fHorizontalBar) {
        const int32_t left = fLocation.h + fBarInsets.left - 1;
        const int32_t top = fLocation.v + fSize.v;
        const int32_t width = fSize.h + fBarInsets.right - fBarInsets.left + 2;
        fHorizontalBar->SetFrame({top, left, top + thickness, left + width}, redraw, true);
    }
}

void KScrollView::SetScrollLimits(Point32 contentSize, bool redraw) {
    fContentSize = contentSize;
    // The limit is how far the contents exceed the view: 500 in a view of 200 gives 300, and
    // contents that fit give 0. ScrollBy relies on limits never being negative, as its clamp needs
    // a lower bound that does not exceed the upper one.
    fLimits = {std::max(0, contentSize.v - fSize.v), std::max(0, contentSize.h - fSize.h)};
    if (fVerticalBar) fVerticalBar->SetMaximum(fLimits.v, redraw);
    if (fHorizontalBar) fHorizontalBar->SetMaximum(fLimits.h, redraw);
    // A view scrolled further than the new limits allow is pulled back: at 300, contents shrinking
    // to 350 in a view of 200 bring it to 150. The bars have their new maximum by then.
    if (fTranslation.v > fLimits.v || fTranslation.h > fLimits.h)
        SetTranslation({std::min(fTranslation.v, fLimits.v), std::min(fTranslation.h, fLimits.h)}, fLimitsRedraw);
}

void KScrollView::SetScrollSteps(Point32 steps, bool horizontalSnap, bool verticalSnap) {
    fSteps = steps;
    fHorizontalSnap = horizontalSnap;
    fVerticalSnap = verticalSnap;
}

void KScrollView::SetScrollBar(KScrollViewScrollBar* bar, int32_t orientation) {
    KScrollViewScrollBar*& held = orientation == kVerticalBar ? fVerticalBar : fHorizontalBar;
    KScrollViewScrollBar* old = held;
    // The new bar is stored before the old one is told. The old bar is detached but not deleted;
    // whoever replaces it decides what becomes of it.
    held = bar;
    // A bar given up no longer drives this view, and must not keep it after it is gone.
    if (old && old != bar) old->DetachScroller(this);
}

KScrollViewScrollBar* KScrollView::GetScrollBar(int32_t orientation) const {
    return orientation == kVerticalBar ? fVerticalBar : fHorizontalBar;
}

void KScrollView::ScrollBits(Point32 delta, bool deferUpdate) {
    if (!IsVisible() || fVisibleRect.IsEmpty() || !Focus(true, nullptr)) return;
    KWindowPeer* peer = GetWindowPeer();
    // The distances are narrowed to 16 bits for ScrollRect, and the limit keeps them in range. A
    // longer move has the visible part repainted.
    const bool near = std::abs(delta.v) <= kScrollBitsLimit && std::abs(delta.h) <= kScrollBitsLimit;
    if (near && peer)
        peer->ScrollRect(GetPortVisibleRect(), static_cast<int16_t>(-delta.h), static_cast<int16_t>(-delta.v));
    else
        InvalidateViewRect(fVisibleRect);
    if (!deferUpdate) UpdateNow();
}

void KScrollView::ScrollBy(Point32 delta, bool redraw, bool updateFirst) {
    // Keeps the translation between 0 and the limits: at 80 with a limit of 100, a delta of 50
    // becomes 20. A move that comes to nothing on both axes ends here without any redraw.
    delta.v = std::clamp(delta.v, -fTranslation.v, fLimits.v - fTranslation.v);
    delta.h = std::clamp(delta.h, -fTranslation.h, fLimits.h - fTranslation.h);
    if (delta == Point32{}) return;
    // Areas still waiting to be drawn are drawn at the old position first; otherwise ScrollBits
    // would carry their stale pixels along to a new place.
    if (redraw && updateFirst) UpdateNow();
    fTranslation += delta;
    InvalidateFocus();
    // The origin has to match the new translation before ScrollBits focuses the view and repaints
    // the uncovered strip.
    ComputeOrigin();
    if (redraw) ScrollBits(delta, !updateFirst);
}

// A line moves by one step, and a page by the view's size less one step, so that a strip stays in
// sight: 200 high with step 16 gives 184. The views are moved here but the bar is not; the caller
// moves it by the distance returned. That distance is not cut to the limits, as both the views'
// and the bar's ScrollBy do so themselves.
int32_t KScrollView::ScrollByPart(int32_t orientation, int16_t part) {
    const int32_t step = Axis(fSteps, orientation);
    int32_t distance = part == kLineUpPart || part == kLineDownPart ? step : Axis(fSize, orientation) - step;
    if (part == kLineUpPart || part == kPageUpPart) distance = -distance;
    const bool snap = orientation == kVerticalBar ? fVerticalSnap : fHorizontalSnap;
    if (snap && step != 0) {
        const int32_t position = Axis(fTranslation, orientation);
        int32_t target = position + distance;
        // Also keeps the division below on non-negative numbers, where it rounds down.
        if (target < 1) target = 0;
        // Shortened: down to the step below a forward move, up to the step above a backward one.
        int32_t snapped = target / step * step;
        // With step 16 and a view of 200, a page down from 32 aims at 216 and lands on 208, so the
        // distance is 176. A page up from 208 aims at 24, is cut to 16 and raised to 32. Neither
        // skips any contents.
        if (distance < 0 && snapped < target) snapped += step;
        distance = snapped - position;
    }
    Point32 move;
    Axis(move, orientation) = distance;
    CollectLinkedViews();
    // The list always holds this view too, so no separate call for it is needed.
    for (int32_t i = 1; i <= fLinked.Count(); ++i) {
        auto* linked = static_cast<KScrollView*>(fLinked.At(i));
        linked->ScrollBy(GetLinkedShare(*linked, move), true, true);
    }
    return distance;
}

int32_t KScrollView::ScrollToValue(int32_t orientation, int32_t value) {
    const bool snap = orientation == kVerticalBar ? fVerticalSnap : fHorizontalSnap;
    const int32_t step = Axis(fSteps, orientation);
    int32_t rounded = value;
    // The limit itself is not rounded, so a thumb at the bottom shows the last line even when the
    // limit is no multiple of the step: with step 10, 95 stays 95 if that is the limit, while 43
    // becomes 40.
    if (snap && step > 0 && value != Axis(fLimits, orientation)) rounded = RoundToStep(value, step);
    Point32 move;
    Axis(move, orientation) = rounded - Axis(fTranslation, orientation);
    ScrollBy(move, true, true);
    // Tells the bar how far snapping moved the view from where the thumb was dropped.
    return rounded - value;
}

// One view's part in a scroll that started at one of the linked views. isSelf marks the view where
// it started, and that one alone moves its bars; if each view did, a shared bar would move once
// for each of them.
void KScrollView::ScrollLinked(Point32 delta, bool redraw, bool isSelf, bool update) {
    if (delta != Point32{}) {
        for (int32_t orientation : {kVerticalBar, kHorizontalBar}) {
            const bool snap = orientation == kVerticalBar ? fVerticalSnap : fHorizontalSnap;
            const int32_t step = Axis(fSteps, orientation);
            int32_t& axisDelta = Axis(delta, orientation);
            const int32_t position = Axis(fTranslation, orientation);
            if (snap && step > 0 && position + axisDelta < Axis(fLimits, orientation))
                axisDelta = RoundToStep(position + axisDelta, step) - position;
            KScrollViewScrollBar* bar = GetScrollBar(orientation);
            if (isSelf && bar) bar->ScrollBy(axisDelta);
        }
        ScrollBy(delta, redraw, update);
    }
    if (fVerticalBar) fVerticalBar->DrawNow();
    if (fHorizontalBar) fHorizontalBar->DrawNow();
}

// The further the point lies outside the view, the larger the amount, in whole steps and negative
// towards the top or left. With step 10 and 20 left to scroll, a point 34 above the view gives -30
// limited to -20, and one 3 above still gives a full step of -10. A step of 0 turns this off for
// its axis.
void KScrollView::AutoScrollAmount(Point32 point, Point32& delta) {
    const Rect32 extent = GetExtent();
    for (int32_t orientation : {kVerticalBar, kHorizontalBar}) {
        const bool vertical = orientation == kVerticalBar;
        const int32_t at = vertical ? point.v : point.h;
        const int32_t start = vertical ? extent.top : extent.left;
        const int32_t end = vertical ? extent.bottom : extent.right;
        const int32_t step = Axis(fSteps, orientation);
        const int32_t position = Axis(fTranslation, orientation);
        int32_t amount = 0;
        if (step != 0 && at < start) {
            amount = RoundToStep(start - at, step);
            amount = amount < step ? step : std::min(amount, position);
            amount = -amount;
        } else if (step != 0 && at > end) {
            amount = RoundToStep(at - end, step);
            amount = amount < step ? step : std::min(amount, Axis(fLimits, orientation) - position);
        }
        Axis(delta, orientation) = amount;
    }
}

void KScrollView::GetBackgroundColour(RGBColor16& colour) {
    colour = GetUIDefaults().faceColor;
}

// Home and End go through SetTranslation, which moves the linked views and bars as well. With the
// command key the page keys act on the horizontal bar, or on the vertical one if there is no
// other. Without any bar they scroll nothing but still count as handled.
bool KScrollView::TakeScrollKey(KEvent& event, bool command) {
    switch (event.fCharacter) {
    case kHomeKey: SetTranslation({0, 0}, true); return true;
    case kEndKey: SetTranslation(fLimits, true); return true;
    case kPageUpKey:
    case kPageDownKey: {
        const bool down = event.fCharacter == kPageDownKey;
        if (!command) {
            if (fVerticalBar) ScrollPageByKey(fVerticalBar, kVerticalBar, down);
        } else if (fHorizontalBar) {
            ScrollPageByKey(fHorizontalBar, kHorizontalBar, down);
        } else if (fVerticalBar) {
            ScrollPageByKey(fVerticalBar, kVerticalBar, down);
        }
        return true;
    }
    default: return false;
    }
}

void KScrollView::ScrollPageByKey(KScrollViewScrollBar* bar, int32_t orientation, bool down) {
    const int32_t distance = ScrollByPart(orientation, down ? kPageDownPart : kPageUpPart);
    // ScrollByPart moves the views alone, so the bar follows by the same distance here.
    bar->ScrollBy(distance);
    UpdateNow();
}

bool KScrollView::DoKeyEvent(KEvent& event) {
    if (TakeScrollKey(event, false)) return true;
    return KView::DoKeyEvent(event);
}

bool KScrollView::DoCommandKey(KEvent& event) {
    if (TakeScrollKey(event, true)) return true;
    return KEventHandler::DoCommandKey(event);
}

OSType KScrollView::GetTypeKey() {
    return kScrollViewTypeKey;
}

void KScrollView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    bool attached = false;
    if (fSuperView) {
        for (int32_t orientation : {kVerticalBar, kHorizontalBar}) {
            const OSType id = orientation == kVerticalBar ? fVerticalBarId : fHorizontalBarId;
            // Skips an orientation whose bar is not named or is already held, so a bar attached in
            // code is not replaced. A view that bears the id but is no scroll view scroll bar is
            // passed over by the cast.
            if (id == kBlankId || GetScrollBar(orientation)) continue;
            if (auto* bar = dynamic_cast<KScrollViewScrollBar*>(fSuperView->FindSubView(id))) {
                bar->AttachScroller(this);
                attached = true;
            }
        }
    }
    // Without subviews the content size stays as it was read or set, since measuring would give
    // zero and make the view impossible to scroll.
    if (CountSubViews() > 0) SetScrollLimits(ComputeContentSize(), true);
    if (attached) PositionScrollBars(false);
    fWantsCursor = true;
}

// The offset becomes a distance, which each linked view takes for the axes it shares. It is not
// limited here: ScrollBy cuts it, so End can pass fLimits and a larger offset stops at the same
// place.
void KScrollView::SetTranslation(Point32 offset, bool redraw) {
    if (offset == fTranslation) return;
    const Point32 delta = offset - fTranslation;
    CollectLinkedViews();
    for (int32_t i = 1; i <= fLinked.Count(); ++i) {
        auto* linked = static_cast<KScrollView*>(fLinked.At(i));
        linked->ScrollLinked(GetLinkedShare(*linked, delta), redraw, linked == this, false);
    }
}

void KScrollView::AddSubView(KView* view) {
    KView::AddSubView(view);
    // Measured after the base call, when the list already includes the new view. RemoveSubView
    // keeps the same order, so that a departed view no longer counts.
    SetScrollLimits(ComputeContentSize(), true);
}

void KScrollView::RemoveSubView(KView* view) {
    KView::RemoveSubView(view);
    SetScrollLimits(ComputeContentSize(), true);
}

void KScrollView::WindowChanged(KWindow* window) {
    KView::WindowChanged(window);
    // This view paints the area beyond its contents just when no background drawer is found;
    // HandleDraw relies on the flag. It is worked out again on each change of window.
    fOwnBackground = FindBackgroundDrawer() == nullptr;
}

void KScrollView::SetFrame(const Rect32& frame, bool invalidate, bool propagate) {
    const Point32 oldSize = fSize;
    KView::SetFrame(frame, invalidate, propagate);
    PositionScrollBars(invalidate);
    // A move alone leaves the limits as they are, though the bars have followed it above. A new
    // size changes how far the contents can scroll.
    if (fSize != oldSize) SetScrollLimits(fContentSize, true);
}

void KScrollView::SubViewChangedFrame(KView* view, const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) {
    KView::SubViewChangedFrame(view, oldFrame, newFrame, invalidate);
    const Point32 content = ComputeContentSize();
    if (fOwnBackground && IsFocused()) {
        // The strips the old frame's shadow and the content's edge lines left behind.
        InvalidateViewRect({oldFrame.top, oldFrame.right - 3, oldFrame.bottom, oldFrame.right});
        InvalidateViewRect({oldFrame.bottom - 3, oldFrame.left, oldFrame.bottom, oldFrame.right});
        InvalidateViewRect({0, content.h - 1, content.v, content.h});
        InvalidateViewRect({content.v - 1, 0, content.v, content.h});
    }
    // Comes after the invalidation, because it can scroll the view and so shift where those view
    // coordinates fall in the port.
    SetScrollLimits(content, true);
}

void KScrollView::HandleDraw(KPort* port, const Rect32& area) {
    // The contents are drawn first; the rest of this method covers what they leave free to the
    // right and below.
    KView::HandleDraw(port, area);
    if (!fOwnBackground || !port || !Focus(true, port)) return;
    RGBColor16 colour;
    GetBackgroundColour(colour);
    const Rect32 extent = GetExtent();
    const auto fill = [&](const Rect32& strip) {
        // Cut to the area being updated, so nothing outside it is filled.
        const Rect32 part = strip.Intersect(area);
        if (!part.IsEmpty()) port->FillRectRGB(ViewToPortRect(part), colour.red, colour.green, colour.blue);
    };
    port->SetPenNormal();
    if (fContentSize.h < extent.right) {
        // With contents 150 wide and a view reaching to 200, this fills 150 to 200, and a line at
        // 150 then marks the edge of the contents, ending where they end.
        fill({extent.top, std::max(fContentSize.h, extent.left), extent.bottom, extent.right});
        const Point16 top = ViewToPortPoint({0, fContentSize.h});
        const Point16 bottom = ViewToPortPoint({std::min(fContentSize.v, extent.bottom), fContentSize.h});
        port->DrawLine(top.h, top.v, bottom.h, bottom.v);
    }
    if (fContentSize.v < extent.bottom) {
        fill({std::max(fContentSize.v, extent.top), extent.left, extent.bottom, extent.right});
        const Point16 left = ViewToPortPoint({fContentSize.v, 0});
        const Point16 right = ViewToPortPoint({fContentSize.v, std::min(fContentSize.h, extent.right)});
        port->DrawLine(left.h, left.v, right.h, right.v);
    }
}

void KScrollView::InvalidateAll() {
    KView::InvalidateAll();
    // The bars belong to the superview, so invalidating this view does not reach them.
    if (fVerticalBar) fVerticalBar->InvalidateAll();
    if (fHorizontalBar) fHorizontalBar->InvalidateAll();
}

void KScrollView::RevealRect(const Rect32& rect, Point32 minimum, bool) {
    const Rect32 extent = GetExtent();
    Point32 shift;
    for (int32_t orientation : {kVerticalBar, kHorizontalBar}) {
        const bool vertical = orientation == kVerticalBar;
        const int32_t start = vertical ? rect.top : rect.left, end = vertical ? rect.bottom : rect.right;
        const int32_t shown = vertical ? extent.top : extent.left;
        const int32_t shownEnd = vertical ? extent.bottom : extent.right;
        // The part of the rectangle that has to be visible, never more than its own length.
        const int32_t b = std::min(Axis(minimum, orientation), end - start);
        // Moves no further than needed. With 0 to 100 shown, a rectangle from 130 to 170 and a
        // minimum of 20, the amount is 50, which brings its first 20 pixels in at the far edge.
        // With 50 to 150 shown, one from 10 to 30 gives -40. If enough is visible already, the
        // amount is 0.
        int32_t amount = start + b - shownEnd;
        if (amount <= 0) amount = std::min(0, end - b - shown);
        Axis(shift, orientation) = amount;
    }
    CollectLinkedViews();
    for (int32_t i = 1; i <= fLinked.Count(); ++i) {
        auto* linked = static_cast<KScrollView*>(fLinked.At(i));
        linked->ScrollLinked(GetLinkedShare(*linked, shift), true, linked == this, true);
    }
}

// With the hand tool the click becomes a drag of the contents and does not reach the subviews,
// even when focusing fails and no tracker is posted.
bool KScrollView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    if (!HandToolActive()) return KView::HandleMouseDown(point, event, data);
    if (Focus(true, nullptr)) PostCommand(new KAutoScrollTracker(0, this, this, this, point));
    return true;
}

bool KScrollView::HandleCursor(Point32 point) {
    return HandToolActive() ? DoSetCursor(point) : KView::HandleCursor(point);
}

int16_t KScrollView::GetCursorID() {
    return HandToolActive() ? kHandCursor : KView::GetCursorID();
}

KView* KScrollView::GetScroller(bool) {
    return this;
}

// Bars are known just by their ids here and are attached later, in DoPostCreate. The frame styles
// shrink the view to make room for what the drawers paint outside it, so they are applied before
// the limits are computed from fSize.
void KScrollView::ReadFields(TStream& stream) {
    KView::ReadFields(stream);
    uint8_t verticalSnap = 0, horizontalSnap = 0;
    ReadOSType(stream, fVerticalBarId);
    ReadOSType(stream, fHorizontalBarId);
    ReadPoint32(stream, fContentSize);
    ReadPoint32(stream, fSteps);
    ReadByte(stream, verticalSnap);
    ReadByte(stream, horizontalSnap);
    ReadRect32(stream, fBarInsets);
    ReadByte(stream, fSubclassFlag);
    fVerticalSnap = verticalSnap != 0;
    fHorizontalSnap = horizontalSnap != 0;

    const int32_t style = GetReferenceValue();
    const KUIDefaults& defaults = GetUIDefaults();
    if ((style & kStyleScrollFrame) && defaults.look3D && defaults.newShell) {
        // Makes room for the two-pixel ring at the top and left.
        fLocation += Point32{2, 2};
        auto* drawer = new KScrollFrameDrawer;
        drawer->SetDrawsTop((style & kStyleNoFrameTop) == 0);
        if (!FindDrawer(kScrollFrameDrawerId)) AddDrawer(drawer, kScrollFrameDrawerPriority, false);
        else drawer->Release(*this);
        fSize -= Point32{2, 2};
        // A side without a bar gives up two more pixels for the ring, and the inset gives the
        // other bar that length back. A view of 100 by 100 with just a vertical bar ends up 96
        // high and 98 wide.
        if (fHorizontalBarId == kBlankId) {
            fSize.v -= 2;
            fBarInsets.bottom += 2;
        }
        if (fVerticalBarId == kBlankId) {
            fSize.h -= 2;
            fBarInsets.right += 2;
        }
        // A zero inset stays zero, because KScrollFrameDrawer::Draw tests for zero to decide
        // whether the frame extends around the bar.
        if (fBarInsets.left != 0) fBarInsets.left -= 2;
        if (fBarInsets.top != 0) fBarInsets.top -= 2;
    } else if (style & kStyleLineFrame) {
        fLocation.v += 1;
        if (!FindDrawer(kScrollFrameDrawerId)) AddDrawer(new KScrollLineDrawer, kScrollFrameDrawerPriority, false);
        fSize.v -= 1;
        if (fBarInsets.top != 0) fBarInsets.top -= 1;
    }
    if (UseDialogUnits()) {
        ScaleToDialogFont(fBarInsets.left, fBarInsets.top);
        ScaleToDialogFont(fBarInsets.right, fBarInsets.bottom);
    }
    // Has to follow the changes to fSize above, as the limits are the content size less the view's
    // size.
    SetScrollLimits(fContentSize, true);
    SetScrollSteps(fSteps, fHorizontalSnap, fVerticalSnap);
}

// Rebuilds fLinked from scratch as the views on either bar, each listed once, plus this view in
// case it has no bar. It looks one link deep: a view that shares a bar with a linked view but not
// with this one is left out. Callers loop over fLinked itself, so nothing in such a loop may call
// this again on the same view.
void KScrollView::CollectLinkedViews() {
    while (fLinked.Count() > 0) fLinked.RemoveFirst();
    for (KScrollViewScrollBar* bar : {fHorizontalBar, fVerticalBar}) {
        if (!bar) continue;
        for (int32_t i = 1; i <= bar->CountScrollers(); ++i) {
            KScrollView* view = bar->GetScrollerAt(i);
            if (view && !LinkedContains(fLinked, view)) fLinked.Append(view);
        }
    }
    if (!LinkedContains(fLinked, this)) fLinked.Append(this);
}

int32_t KScrollView::CountLinkedViews() {
    CollectLinkedViews();
    return fLinked.Count();
}

// Reads the list as CountLinkedViews last built it, so that has to be called first.
KScrollView* KScrollView::GetLinkedView(int32_t index) {
    return static_cast<KScrollView*>(fLinked.At(index));
}

int32_t KScrollView::CountLinkedScrollers() {
    return CountLinkedViews();
}

KTrackerScroller* KScrollView::GetLinkedScroller(int32_t index) {
    return GetLinkedView(index);
}

// A linked view follows on the axis whose bar it shares: a move of {30, 12} reaches one that
// shares the vertical bar as {30, 0}. The null tests matter, because two views without a bar would
// otherwise compare equal and scroll together. `linked` must be a KScrollView, as the cast is not
// checked.
Point32 KScrollView::GetLinkedShare(KTrackerScroller& linked, Point32 delta) {
    auto* view = static_cast<KScrollView*>(&linked);
    if (view == this) return delta;
    return {fVerticalBar && view->fVerticalBar == fVerticalBar ? delta.v : 0,
            fHorizontalBar && view->fHorizontalBar == fHorizontalBar ? delta.h : 0};
}

void KScrollView::ScrollBy(Point32 delta, bool redraw, bool isSelf, bool update) {
    ScrollLinked(delta, redraw, isSelf, update);
}

Point32 KScrollView::GetAutoScrollAmount(Point32 point) {
    Point32 delta;
    AutoScrollAmount(point, delta);
    return delta;
}

// Measures from the origin to the furthest bottom and right edges, which may belong to different
// subviews: frames ending at {110, 50} and {80, 200} give {110, 200}. No subviews give zero.
Point32 KScrollView::ComputeContentSize() {
    Point32 corner;
    for (int32_t i = 1; i <= CountSubViews(); ++i) {
        const Rect32 frame = GetSubView(i)->GetFrame();
        corner.v = std::max(corner.v, frame.bottom);
        corner.h = std::max(corner.h, frame.right);
    }
    return corner;
}

// KScrollViewGray ----------------------------------------------------------------------------------

void KScrollViewGray::GetBackgroundColour(RGBColor16& colour) {
    colour = {0xC000, 0xC000, 0xC000};
}

// Scroll frame drawers -----------------------------------------------------------------------------

KScrollFrameDrawer::KScrollFrameDrawer() {
    // The frame lies outside the view's own rectangle, where the view's clip would cut it off.
    SetPhase(kPhaseBeforeClip);
}

OSType KScrollFrameDrawer::GetId() {
    return kScrollFrameDrawerId;
}

void KScrollFrameDrawer::AdjustDrawRect(Rect16& rect) {
    // Two pixels on each side, to match the outer ring that Draw paints.
    rect = {static_cast<int16_t>(rect.top - 2), static_cast<int16_t>(rect.left - 2),
            static_cast<int16_t>(rect.bottom + 2), static_cast<int16_t>(rect.right + 2)};
}

void KScrollFrameDrawer::Draw(KPort& port, KView& view, const Rect32&) {
    // A view of another kind gets a plain, complete frame, since it has no bars or insets to allow
    // for.
    auto* scroller = dynamic_cast<KScrollView*>(&view);
    KScrollViewScrollBar* vertical = scroller ? scroller->GetScrollBar(kVerticalBar) : nullptr;
    KScrollViewScrollBar* horizontal = scroller ? scroller->GetScrollBar(kHorizontalBar) : nullptr;
    const Rect32 insets = scroller ? scroller->GetBarInsets() : Rect32{};
    Rect16 r = view.GetPortExtent();
    // Extends the frame around the bar when the bar starts at the view's corner; a bar with an
    // inset there leaves the frame at the view's edge.
    if (horizontal && insets.left == 0) r.bottom = static_cast<int16_t>(r.bottom + horizontal->GetSize().v);
    if (vertical && insets.top == 0) r.right = static_cast<int16_t>(r.right + vertical->GetSize().h);
    const KUIDefaults& defaults = GetUIDefaults();
    const auto line = [&](const RGBColor16& colour, int h1, int v1, int h2, int v2) {
        port.SetPen(kPenModeCopy, kPenSolid, 1, colour.red, colour.green, colour.blue);
        port.DrawLine(static_cast<int16_t>(h1), static_cast<int16_t>(v1), static_cast<int16_t>(h2),
                      static_cast<int16_t>(v2));
    };
    // Outer ring two pixels out, inner ring one pixel out; lines end short of their far pixel.
    for (int ring = 2; ring >= 1; --ring) {
        const RGBColor16& topLeft = ring == 2 ? defaults.shadow : defaults.darkShadow;
        const RGBColor16& bottomRight = ring == 2 ? defaults.highlight : defaults.buttonFace;
        // For a view from 0 to 100 across, ring 2 runs from -2 to 101 and ring 1 from -1 to 100,
        // because the right edge itself is already the first pixel outside.
        const int left = r.left - ring, top = r.top - ring, right = r.right + ring - 1, bottom = r.bottom + ring - 1;
        if (fTop) line(topLeft, left, top, right, top);
        line(topLeft, left, top, left, bottom);
        // A side that has a bar is left open, so the line does not cross between the view and its
        // bar.
        if (!horizontal) line(bottomRight, left, bottom, right + 1, bottom);
        if (!vertical) line(bottomRight, right, top, right, bottom + 1);
    }
    port.SetPenNormal();
}

KScrollLineDrawer::KScrollLineDrawer() {
    SetPhase(kPhaseBeforeClip);
}

OSType KScrollLineDrawer::GetId() {
    // Shares its id with KScrollFrameDrawer, so the FindDrawer test in ReadFields finds either one
    // and does not add a second frame.
    return kScrollFrameDrawerId;
}

void KScrollLineDrawer::AdjustDrawRect(Rect16& rect) {
    rect.top = static_cast<int16_t>(rect.top - 1);
}

void KScrollLineDrawer::Draw(KPort& port, KView& view, const Rect32&) {
    const Rect16 r = view.GetPortExtent();
    port.SetPenNormal();
    port.DrawLine(r.left, static_cast<int16_t>(r.top - 1), static_cast<int16_t>(r.right - 1),
                  static_cast<int16_t>(r.top - 1));
}

// KSplitBarView ------------------------------------------------------------------------------------

void KSplitBarView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // 1 is an upright bar with panes to its left and right; a square bar counts as upright.
    fOrientation = fSize.v >= fSize.h ? 1 : 0;
    KView* superview = FailIfNull(fSuperView);
    int32_t index = 0;
    for (int32_t i = 1; i <= superview->CountSubViews(); ++i)
        if (superview->GetSubView(i) == this) index = i;
    // The panes are the bar's neighbours in the superview's list, so the order of the subviews
    // decides which views are resized. A missing neighbour on either side is a failure.
    fPaneBefore = FailIfNull(superview->GetSubView(index - 1));
    fPaneAfter = FailIfNull(superview->GetSubView(index + 1));
}

int16_t KSplitBarView::GetCursorID() {
    return fOrientation == 1 ? 4 : 5;
}

bool KSplitBarView::DoMouseDown(Point32 point, KEvent&, void*) {
    if (!fPaneBefore || !fPaneAfter) return true;
    const bool horizontal = fOrientation == 1;
    const int32_t start = horizontal ? fPaneBefore->GetLocation().h : fPaneBefore->GetLocation().v;
    const int32_t before = horizontal ? fPaneBefore->GetSize().h : fPaneBefore->GetSize().v;
    const int32_t after = horizontal ? fPaneAfter->GetSize().h : fPaneAfter->GetSize().v;
    // The tracker works in the superview's coordinates, so the point is converted. The range
    // leaves each pane at least kSplitPaneMinimum: with panes of 200 and 300 starting at 0, the
    // position runs from that minimum to 500 less that minimum.
    PostCommand(new KSplitTracker(this, LocalToSuperPoint(point), start + kSplitPaneMinimum,
                                                    start + before + after - kSplitPaneMinimum));
    return true;
}

// KSplitTracker ------------------------------------------------------------------------------------

KSplitTracker::KSplitTracker(KSplitBarView* bar, Point32 start, int32_t minimum, int32_t maximum)
    : KTracker(0, bar->GetSuperView(), false, false, bar->GetSuperView(), bar->GetSuperView(), nullptr, start),
      fBar(bar), fOrientation(bar->GetOrientation()), fStart(fOrientation == 1 ? start.h : start.v),
      fPosition(fStart), fMinimum(minimum), fMaximum(maximum) {
    fConstrain = true;
    fPinToView = false;
}

KCommand* KSplitTracker::TrackMouse(int32_t, Point32&, Point32&, Point32& current, bool moved) {
    if (moved) fPosition = fOrientation == 1 ? current.h : current.v;
    return this;
}

void KSplitTracker::TrackConstrain(int32_t, Point32, Point32, Point32& next, bool) {
    // Both components are limited although the range belongs to one axis; TrackMouse reads the one
    // that matters and ignores the other.
    next.v = std::clamp(next.v, fMinimum, fMaximum);
    next.h = std::clamp(next.h, fMinimum, fMaximum);
}

void KSplitTracker::TrackFeedback(int32_t, Point32, Point32, Point32, bool, bool) {
    KView* superview = fBar->GetSuperView();
    KPort* port = superview ? GetPort() : nullptr;
    if (!port) return;
    const Rect32 extent = superview->GetExtent();
    const Rect32 line = fOrientation == 1 ? Rect32{extent.top, fPosition, extent.bottom, fPosition + 1}
                                          : Rect32{fPosition, extent.left, fPosition + 1, extent.right};
    // Inverting means that drawing the line twice at one position restores the pixels, so the same
    // code shows it and takes it away. fPosition must therefore be the same for both calls.
    port->SetPen(kPenModeInvert, kPenDotted, 1, 0, 0, 0);
    port->FrameRect(superview->ViewToPortRect(line));
    port->SetPenNormal();
}

void KSplitTracker::DoIt() {
    // fPosition starts out equal to fStart, so a click without a drag changes nothing.
    const int32_t d = fPosition - fStart;
    if (d == 0) return;
    KView* before = fBar->GetPaneBefore();
    KView* after = fBar->GetPaneAfter();
    const Point32 move = fOrientation == 1 ? Point32{0, d} : Point32{d, 0};
    // The first pane grows by what the second loses, and the bar and the second pane move by the
    // same amount. Dragging from 200 to 230 adds 30 to the first, shifts the other two by 30 and
    // takes 30 off the second, whose far edge stays where it was.
    before->SetSize(before->GetSize() + move, true);
    fBar->SetLocation(fBar->GetLocation() + move, true);
    after->SetLocation(after->GetLocation() + move, true);
    after->SetSize(after->GetSize() - move, true);
}
