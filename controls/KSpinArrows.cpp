// controls/KSpinArrows.cpp - the spin arrows and their tracker.
#include "controls/KSpinArrows.h"

#include "controls/KEditText.h"
#include "controls/KPlatformControl.h"
#include "framework/BevelFrames.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "platform/win32/base/SystemServices.h"

#include <algorithm>

namespace {

/// Fills a triangle whose apex is at (apexV, centreH) and whose base lies `depth` rows further
/// (down when `down` is false, up when true), row by row in port coordinates.
void FillTriangle(KPort& port, Point16 apex, int16_t depth, bool pointsDown, const RGBColor16& color) {
    // Row n is 2n + 1 pixels wide around the apex column, and `depth` itself is included: a depth
    // of 4 paints 5 rows of 1, 3, 5, 7 and 9 pixels. A negative depth paints nothing.
    for (int16_t row = 0; row <= depth; ++row) {
        const int16_t v = int16_t(pointsDown ? apex.v - row : apex.v + row);
        port.FillRectRGB({v, int16_t(apex.h - row), int16_t(v + 1), int16_t(apex.h + row + 1)}, color.red,
                         color.green, color.blue);
    }
}

Rect32 ToRect32(const Rect16& r) {
    return Rect32::FromRect16(r);
}

} // namespace

// KSpinArrows --------------------------------------------------------------------------------------

KSpinArrows::KSpinArrows() = default;

void KSpinArrows::InitWith(KView* superview, Point32 location, Point32 size, bool hasKnob) {
    KControl::InitView(superview, location, size, kSizeStored, kSizeStored);
    DeleteControlOnFailure(this, [&] {
        fWantsCursor = true;
        // Must be set before LayOut, which gives the arrows different heights with and without a
        // knob.
        fHasKnob = hasKnob;
        LayOut();
    });
}

void KSpinArrows::LayOut() {
    const Rect32 extent = CalcExtent();
    Rect16 r = extent.ToRect16();
    // Column 0 stays out of the parts; Draw paints it separately as a line down the left edge.
    r.left = 1;
    const int16_t height = int16_t(r.bottom - r.top);
    // At a height of 20 with a knob, each arrow gets 9 rows and the knob the 2 rows between.
    // Without a knob each gets 10; at a height of 21 the middle row then belongs to no part.
    const int16_t arrow = int16_t(fHasKnob ? height / 2 - 1 : height / 2);
    fUpRect = r;
    fUpRect.bottom = int16_t(r.top + arrow);
    fDownRect = r;
    fDownRect.top = int16_t(r.bottom - arrow);
    if (fHasKnob) {
        fKnobRect = {fUpRect.bottom, r.left, fDownRect.top, r.right};
        fKnobHitRect = fKnobRect;
        fKnobHitRect.Inset({-1, -1});
    } else {
        fKnobRect = fKnobHitRect = {};
    }
}

int16_t KSpinArrows::HitPart(Point32 point) {
    // Tested on the 32-bit point first: a far point narrowed to 16 bits could wrap round and land
    // in a part.
    if (!ContainsPoint(point)) return 0;
    const Point16 p{int16_t(point.h), int16_t(point.v)};
    if (fDownRect.ContainsPoint(p)) return kSpinDownPart;
    if (fUpRect.ContainsPoint(p)) return kSpinUpPart;
    // Comes last because the enlarged rectangle overlaps the nearest row of each arrow; those rows
    // stay with the arrows.
    if (fHasKnob && fKnobHitRect.ContainsPoint(p)) return kSpinKnobPart;
    return 0;
}

Rect16 KSpinArrows::PartRect(int16_t part) const {
    switch (part) {
    case kSpinUpPart: return fUpRect;
    case kSpinDownPart: return fDownRect;
    case kSpinKnobPart: return fKnobRect;
    default: return {};
    }
}

void KSpinArrows::DrawPart(int16_t part, bool pressed) {
    // Part 0 is accepted and ignored, so the tracker can release its current part without checking
    // that there is one.
    if (part == 0 || !CanDrawNow() || !Focus(true, nullptr)) return;
    KPort* port = GetPort();
    if (!port) return;
    const Rect16 rect = ViewToPortRect(ToRect32(PartRect(part)));
    if (GetUIDefaults().look3D) {
        if (pressed)
            DrawSunkenFrame(*port, rect, InnerRing::Yes);
        else
            DrawRaisedFrame(*port, rect, InnerRing::Yes);
        return;
    }
    // The knob has no flag, so in the flat look it never changes under a press.
    bool* shown = part == kSpinUpPart ? &fUpPressed : part == kSpinDownPart ? &fDownPressed : nullptr;
    if (!shown || *shown == pressed) return;
    // Inverting twice restores the pixels, so a repeated call would show the opposite state; the
    // flag test above lets each change through once.
    port->InvertRect(rect);
    *shown = pressed;
}

void KSpinArrows::DoPostCreate(KContentHandler* document) {
    KControl::DoPostCreate(document);
    fWantsCursor = true;
    LayOut();
}

void KSpinArrows::Draw(KPort& port, const Rect32& area) {
    const KUIDefaults& defaults = GetUIDefaults();
    const Rect32 extent = CalcExtent();
    const int16_t width = int16_t(extent.right - extent.left);
    const int16_t height = int16_t(extent.bottom - extent.top);
    // A width of 16 gives 4, a base of 9 pixels around column 8. Below a width of 8 the result is
    // negative and no triangle is painted.
    const int16_t halfBase = int16_t(width / 2 - 4);
    const Point16 origin = ViewToPortPoint({extent.top, extent.left});
    const auto at = [&origin](int16_t v, int16_t h) { return Point16{int16_t(origin.h + h), int16_t(origin.v + v)}; };
    if (defaults.look3D) {
        const RGBColor16& face = defaults.buttonFace;
        for (int16_t part : {kSpinUpPart, kSpinDownPart, kSpinKnobPart}) {
            if (part == kSpinKnobPart && !fHasKnob) continue;
            const Rect16 rect = ViewToPortRect(ToRect32(PartRect(part)));
            port.FillRectRGB(rect, face.red, face.green, face.blue);
            DrawRaisedFrame(port, rect, InnerRing::Yes);
        }
        const RGBColor16& arrow = fDimmed ? defaults.shadow : defaults.darkShadow;
        FillTriangle(port, at(fHasKnob ? 2 : 3, int16_t(width / 2)), halfBase, false, arrow);
        FillTriangle(port, at(int16_t(fHasKnob ? height - 3 : height - 4), int16_t(width / 2)), halfBase, true,
                     arrow);
        port.FillRectRGB({origin.v, origin.h, int16_t(origin.v + height), int16_t(origin.h + 1)}, face.red,
                         face.green, face.blue);
    } else {
        port.FillRectRGB({origin.v, origin.h, int16_t(origin.v + height), int16_t(origin.h + 1)}, 0, 0, 0);
        const RGBColor16 arrow = fDimmed ? defaults.greyText : kBlackRGB;
        FillTriangle(port, at(2, int16_t(width / 2)), halfBase, false, arrow);
        FillTriangle(port, at(int16_t(height - 2), int16_t(width / 2)), halfBase, true, arrow);
        if (fHasKnob) {
            const Rect16 knob = ViewToPortRect(ToRect32(fKnobRect));
            port.FillRectRGB(knob, 0, 0, 0);
            port.SetPenNormal();
            port.FrameRect(knob);
        }
        // A flat redraw starts over from released arrows; a flag left true would make the next
        // release invert a plain arrow.
        fUpPressed = fDownPressed = false;
    }
    KView::Draw(port, area);
}

bool KSpinArrows::DoMouseDown(Point32 point, KEvent&, void*) {
    PostCommand(new KSpinTracker(this, point));
    return true;
}

bool KSpinArrows::DoSetCursor(Point32 point) {
    const Point16 p{int16_t(point.h), int16_t(point.v)};
    SetCursorById(fHasKnob && fKnobHitRect.ContainsPoint(p) ? kSpinKnobCursor : kArrowCursor);
    return true;
}

bool KSpinArrows::CanBeTarget() {
    return false;
}

// KSpinTracker -------------------------------------------------------------------------------------

KSpinTracker::KSpinTracker(KSpinArrows* arrows, Point32 start) : KControlTracker(arrows, start), fArrows(arrows) {}

KEditNumber* KSpinTracker::GetNumberField() const {
    KView* owner = fArrows->GetSuperView();
    // A superview with another type key yields null even if its class derives from KEditNumber;
    // the arrows then send their events but drag no value.
    if (!owner || owner->GetTypeKey() != kEditNumberTypeKey) return nullptr;
    return dynamic_cast<KEditNumber*>(owner);
}

void KSpinTracker::StartDrag(KEditNumber* field) {
    fDragging = true;
    // Read when the drag starts, not at the press, so the drag builds on whatever steps the field
    // took while the arrow was held.
    fValueAtPress = field->GetNumber();
}

void KSpinTracker::SendStep(int32_t event) {
    fArrows->DoEvent(event, fArrows, nullptr);
}

KCommand* KSpinTracker::TrackMouse(int32_t phase, Point32& anchor, Point32&, Point32& current, bool) {
    const int16_t part = fArrows->HitPart(current);
    KEditNumber* field = GetNumberField();
    switch (phase) {
    case kTrackBegin:
        if (part == 0) return nullptr;
        fArrows->DrawPart(part, true);
        fPressedShown = true;
        fPressedPart = fCurrentPart = part;
        fLastStepTick = TickCount();
        fDragging = fArrows->HasKnob() && part == kSpinKnobPart;
        if (fDragging && field) {
            fValueAtPress = field->GetNumber();
            SetCursorById(kSpinKnobCursor);
        }
        break;
    case kTrackContinue: {
        // fDragging then stays set until the release, so coming back onto the arrow does not
        // resume the repeat.
        if (part == 0 && !fDragging && field) StartDrag(field);
        if (fDragging && field) {
            // Moving up raises the value: pressed at v 50 and now at 30, a drag step of 5 gives
            // +100. The product is 64-bit so that a large step cannot overflow it.
            const int64_t delta = int64_t{anchor.v - current.v} * field->GetDragStep();
            int64_t value = fValueAtPress;
            // A drag from an arrow only works in that arrow's direction; on the other side of the
            // press the value falls back to fValueAtPress.
            if (fPressedPart == kSpinKnobPart || (fPressedPart == kSpinUpPart && delta >= 0) ||
                (fPressedPart == kSpinDownPart && delta <= 0))
                value += delta;
            // Rounds towards zero to a multiple of the step: with 5, 13 becomes 10 and -13 becomes
            // -10. A step of 0 skips this, and with it a division by zero.
            if (const int32_t step = field->GetStep(true)) value = value / step * step;
            field->SetNumber(int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)), true);
            field->KControl::DoEvent(kTextChangedByUserEvent, field, nullptr);
            field->Focus(true, nullptr);
        }
        if (part != fCurrentPart) {
            fArrows->DrawPart(fCurrentPart, false);
            fCurrentPart = part;
            fPressedShown = false;
        }
        if (!fDragging && part == fPressedPart) {
            // Drawn once while the mouse stays on it.
            if (!fPressedShown) fArrows->DrawPart(part, true);
            fPressedShown = true;
            const uint32_t now = TickCount();
            // Unsigned subtraction keeps the interval right when the tick count wraps past zero.
            if (now - fLastStepTick > fRepeatDelay) {
                SendStep(part);
                fLastStepTick = now;
                // The third step finds the count at 2 and halves 15 to 7; the count then rests at
                // 3, so the delay is not halved again.
                if (fRepeatCount == 2) fRepeatDelay /= 2;
                if (fRepeatCount <= 2) ++fRepeatCount;
            }
        }
        break;
    }
    case kTrackEnd:
        if (part != 0 && part == fPressedPart) {
            fArrows->DrawPart(part, false);
            // A click too short for any repeat sends exactly this one step.
            SendStep(part);
            SendStep(kStepFinishedEvent);
        } else if (fDragging) {
            // A drag released elsewhere has already set its values and only reports its end;
            // without a drag, a release elsewhere sends nothing.
            SendStep(kStepFinishedEvent);
        }
        break;
    default: break;
    }
    return this;
}
