// draw2d/TDrawingPort.cpp - rasterising the drawing-sink stream onto a platform port.
#include "draw2d/TDrawingPort.h"

#include "foundation/Failure.h"
#include "foundation/FixedCurve.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "platform/win32/base/SystemServices.h"

#include <algorithm>
#include <cmath>

namespace {

/// Directions closer to an axis than this count as on it.
constexpr float kDirectionEpsilon = 1.0f / 16384.0f;

// The constructor is the only port code that reads this, so a change leaves existing ports alone;
// those switch through `SetDoubleBuffered`.
bool gDoubleBuffering = true;

RGBColor16 ToRGB16(const TColor& color) {
    RGBColor16 rgb;
    color.GetRGB16(rgb.red, rgb.green, rgb.blue);
    return rgb;
}

/// A device coordinate in 16.16 fixed point, clamped to the 16-bit plane (the flattener skips
/// curves that reach that far anyway).
int32_t ToFixed(float device) {
    // NaN would pass through std::clamp unchanged, and converting it to an integer is undefined,
    // so it is caught first.
    if (std::isnan(device)) return 0;
    // Clamping before the multiplication keeps the product inside int32_t: 32767 * 65536 is
    // 2147418112, while 32768 * 65536 would not fit. 1.5 becomes 98304.
    return int32_t(std::clamp(device, -32767.0f, 32767.0f) * 65536.0f);
}

// Takes 32 bits so that callers can add a margin to a 16-bit coordinate first: 32767 + 1 comes
// back as 32767 instead of wrapping to a negative value.
int16_t ClampToDevice(int32_t value) {
    return int16_t(std::clamp(value, -32767, 32767));
}

} // namespace

// Since `BeginPath` restarts this one polygon, a path must be finished on one port before a path
// is begun on another, or the first loses its points.
KPolygon& GetSharedPolygon() {
    // Reachable for the life of the program: every port draws its paths through it.
    static KPolygon* const polygon = new KPolygon;
    return *polygon;
}

bool GetDrawingPortDoubleBuffering() {
    return gDoubleBuffering;
}

void SetDrawingPortDoubleBuffering(bool on) {
    gDoubleBuffering = on;
}

TDrawingPort::TDrawingPort(float height, KPort* target)
    : fHeight(height), fStroke(Rect16{}), fFill(Rect16{}), fMask(Rect16{}), fTarget(target),
      fDoubleBuffered(gDoubleBuffering ? 1 : 0), fNextFlush(TickCount()) {
    GetSharedPolygon();
    fEraseColor.SetRGB(1, 1, 1);
    // The page rectangle is still empty here, so this makes the map and the port without pixels;
    // `SetPageBounds` makes them again with pixels.
    if (fDoubleBuffered) MakeIntermediate();
}

TDrawingPort::~TDrawingPort() {
    ReleaseGroupBuffers();
    // The intermediate port goes before the pixel map attached to it.
    fIntermediatePort.reset();
    fIntermediateMap.reset();
}

// Targets and double buffering ---------------------------------------------------------------------

void TDrawingPort::MakeIntermediate() {
    // The old port is released first because the old map is still attached to it.
    fIntermediatePort.reset();
    fIntermediateMap.reset(FailIfNull(NewPixMap()));
    fIntermediatePort.reset(FailIfNull(NewPort()));
    if (IsEmptyRect(fPageRect)) return;
    fIntermediateMap->Allocate(0, int16_t(fPageRect.right - fPageRect.left),
                               int16_t(fPageRect.bottom - fPageRect.top), false);
    // The page's left and top go along because the page rectangle need not start at 0 (a page at
    // the origin starts at -1), while drawing and `Flush` use plain device coordinates.
    fIntermediatePort->AttachPixMap(fIntermediateMap.get(), fPageRect.left, fPageRect.top);
    RGBColor16 erase = ToRGB16(fEraseColor);
    if (erase == kWhiteRGB)
        fIntermediatePort->EraseRect(fPageRect);
    else
        fIntermediatePort->FillRectRGB(fPageRect, erase.red, erase.green, erase.blue);
}

// The intermediate pixels start afresh, so anything not yet copied is lost to the previous target;
// call `Flush` before switching to keep it.
KPort* TDrawingPort::SetTarget(KPort* target) {
    KPort* previous = fTarget;
    fTarget = target;
    if (fDoubleBuffered) MakeIntermediate();
    return previous;
}

bool TDrawingPort::SetDoubleBuffered(bool on) {
    const bool previous = fDoubleBuffered != 0;
    fDoubleBuffered = on ? 1 : 0;
    // An existing intermediate port is reused with its pixels. Switching off does not flush:
    // `FlushIfDue` then does nothing, and only a direct `Flush` still copies the waiting area.
    if (on && !fIntermediatePort) MakeIntermediate();
    return previous;
}

// The result is null when drawing goes directly to a null target, so callers test it before use.
KPort* TDrawingPort::GetDrawingPort() const {
    return fDoubleBuffered ? fIntermediatePort.get() : fTarget;
}

void TDrawingPort::JoinUpdate(KPort& port, const Rect16& area) {
    // Drawing that went directly to the target is already in place and needs no copy, so only the
    // intermediate port's areas count.
    if (&port != fIntermediatePort.get() || IsEmptyRect(area)) return;
    fUpdateRect = fUpdateRect.Union(area);
}

// Conversions ------------------------------------------------------------------------------------

void TDrawingPort::Scale(float factor) {
    TGraphicsStateSink::Scale(factor);
    // The flip subtracts from the height, so both must scale alike: height 100 and y 30 give v 70;
    // at factor 2, 200 - 60 gives 140, twice as far down.
    fHeight *= factor;
}

void TDrawingPort::UserToDevice(const Vector2& user, Vector2& device) {
    TGraphicsStateSink::UserToDevice(user, device);
    device.y = fHeight - device.y;
}

void TDrawingPort::DeviceToUser(const Vector2& device, Vector2& user) {
    // The flip is undone before the state sink's inverse conversion, the reverse of the order in
    // `UserToDevice`.
    TGraphicsStateSink::DeviceToUser({device.x, fHeight - device.y}, user);
}

// Page and picture ---------------------------------------------------------------------------------

void TDrawingPort::SetPageBounds(const Vector2& lowerLeft, const Vector2& upperRight) {
    fPageLowerLeft = lowerLeft;
    fPageUpperRight = upperRight;
    int16_t leftH = 0, bottomV = 0, rightH = 0, topV = 0;
    UserPointToDevice(leftH, bottomV, lowerLeft);
    UserPointToDevice(rightH, topV, upperRight);
    // The order is top, left, bottom, right. The lower-left corner supplies the bottom because v
    // grows downward: corners at device (0, 792) and (612, 0) give top -1, left -1, bottom 793,
    // right 613.
    fPageRect = {ClampToDevice(topV - 1), ClampToDevice(leftH - 1), ClampToDevice(bottomV + 1),
                 ClampToDevice(rightH + 1)};
    fStroke.Resize(fPageRect);
    fFill.Resize(fPageRect);
    // This reads `fPageRect` for the size and position of the pixels, so it must follow the
    // assignment above.
    if (fDoubleBuffered) MakeIntermediate();
    // Open groups hold masks sized for the old page. Once they are released, the `EndGroup` calls
    // still to come find no record and only close the state sink's groups.
    if (CountSavedStates() != 0) ReleaseGroupBuffers();
    fUpdateRect = fPageRect;
    fNextFlush = TickCount() + fFlushInterval;
}

void TDrawingPort::BeginPicture(const TDrawBounds& bounds) {
    TGraphicsStateSink::BeginPicture(bounds);
    // The active masks may belong to the records: they go with them.
    ReleaseGroupBuffers();
}

// Groups -------------------------------------------------------------------------------------------

std::unique_ptr<TOffscreenBuffer> TDrawingPort::NewMask() const {
    // Taking the fill buffer's bounds gives every clip and compound mask the same rectangle as the
    // page masks they are merged with.
    auto mask = std::make_unique<TOffscreenBuffer>(fFill.GetBounds());
    return mask;
}

void TDrawingPort::BeginGroup(const TDrawFillMode& mode) {
    // 1. A new record; the state sink's group.
    TPortGroupRecord record;
    TGraphicsStateSink::BeginGroup(mode);
    // Points into `fGroups`, so it is valid only until the push_back at the end, which may move
    // the records.
    TPortGroupRecord* enclosing = Top();
    // 2. The enclosing group's style carries on.
    if (enclosing && enclosing->hasStyle) {
        record.hasStyle = 1;
        record.style = enclosing->style;
    }
    // 3. The active masks and their ownership go into the record while the group runs.
    if (fClip) {
        // While the enclosing clip is still pending, its buffer is only an outline in the making
        // and cannot mask anything. The group then takes the clip outside it, which may be null.
        record.enclosingClip = enclosing && enclosing->clipPending ? enclosing->enclosingClip : fClip;
        record.clipNesting = (enclosing ? enclosing->clipNesting : 0) + 1;
        record.clipPending = enclosing ? enclosing->clipPending : 0;
    }
    record.savedClip = fClip;
    // Moving the ownership out leaves `fOwnedClip` empty while `fClip` still points to the buffer.
    // That is how `EndGroup` frees only what this group made, never a clip inherited from a
    // parent.
    record.ownedClip = std::move(fOwnedClip);
    record.enclosingCompound = fCompound;
    record.ownedCompound = std::move(fOwnedCompound);
    // 4. A compound path accumulates in a new compound buffer, a clip group's outline in a new
    // clip buffer.
    if (mode.type == kDrawCompoundPath) {
        // Nested compounds share one stroke mask, so only the outermost clears it; clearing it
        // again would drop the strokes gathered so far.
        if (!fCompound) fStroke.Clear();
        fOwnedCompound = NewMask();
        fCompound = fOwnedCompound.get();
    } else if (mode.type == kDrawClipGroup) {
        fOwnedClip = NewMask();
        fClip = fOwnedClip.get();
        record.clipPending = 1;
        // Counting restarts at 1 for each clip group, even inside another clip. The outer clip was
        // already stored as `enclosingClip` in step 3, before `fClip` was replaced.
        record.clipNesting = 1;
    }
    // 5. Mode 1 gives its style to the group's paths; mode 2 starts a mask.
    if (mode.mode == kDrawStyleMode) {
        fDrawingStyle = mode.style;
        record.hasStyle = 1;
        record.style = mode.style;
    } else if (mode.mode == kDrawMaskMode) {
        fMask.Resize(fFill.GetBounds());
    }
    // 6. The record becomes the top.
    fGroups.push_back(std::move(record));
}

void TDrawingPort::EndGroup() {
    TPortGroupRecord* top = Top();
    if (!top) {
        // The records went with a new page; the state sink still follows the stream.
        TGraphicsStateSink::EndGroup();
        return;
    }
    // 2. A compound path ends: merged into an enclosing compound, or masked and painted.
    if (fOwnedCompound && GetCurrentFillMode().mode != kDrawTargetMode) {
        if (top->enclosingCompound) {
            // Exclusive-or carries the even-odd rule across nesting: a pixel covered once by the
            // outer compound and once by the inner one ends up clear, as a hole.
            top->enclosingCompound->XorMerge(*fCompound);
        } else {
            // Here the compound is itself the outline of a clip group. `EndPath` left the clip
            // alone while the compound was gathering, so its finished shape is added now.
            if (top->clipPending && fClip) fClip->OrMerge(*fCompound);
            // For a compound inside a finished clip, `enclosingClip` and `fClip` are the same
            // buffer and only the two masks below change. For a pending outline, the clip is first
            // cut to the one around it.
            if (top->enclosingClip && fClip) {
                fClip->MaskWith(*top->enclosingClip);
                fCompound->MaskWith(*fClip);
                fStroke.MaskWith(*fClip);
            }
            if (IsHitTesting()) {
                const Point16 hit = GetHitPoint();
                if ((fDrawingStyle.hasStroke && fStroke.TestPixel(hit.h, hit.v)) ||
                    (fDrawingStyle.hasFill && fCompound->TestPixel(hit.h, hit.v)))
                    SetHitFound();
            } else if (KPort* port = GetDrawingPort()) {
                // The fill goes first so that the stroke lies over it. One style serves the whole
                // compound: the group's own, or that of the last path begun.
                if (fDrawingStyle.hasFill)
                    JoinUpdate(*port, fCompound->PaintOnto(*port, ToRGB16(fDrawingStyle.fillColor)));
                if (fDrawingStyle.hasStroke)
                    JoinUpdate(*port, fStroke.PaintOnto(*port, ToRGB16(fDrawingStyle.strokeColor)));
            }
        }
    }
    fOwnedCompound.reset();
    // 3. The clip of a clip group goes with it.
    fOwnedClip.reset();
    // 4. The parent's masks and their ownership come back.
    fClip = top->savedClip;
    // These moves free nothing of the parent's, since this group's own buffers were reset above.
    // They must precede pop_back, which destroys the record `top` points to.
    fOwnedClip = std::move(top->ownedClip);
    fCompound = top->enclosingCompound;
    fOwnedCompound = std::move(top->ownedCompound);
    fGroups.pop_back();
    // Nesting 1 means the parent is the clip group itself, so the group just closed was its first
    // element and the outline is complete. Closing a group deeper down (parent nesting 2 or more)
    // leaves it pending.
    if (TPortGroupRecord* parent = Top(); parent && parent->clipNesting == 1) parent->clipPending = 0;
    // 5. The state sink's, then a flush when one is due.
    TGraphicsStateSink::EndGroup();
    FlushIfDue();
}

void TDrawingPort::ReleaseGroupBuffers() {
    fOwnedClip.reset();
    fOwnedCompound.reset();
    // The raw pointers may refer to buffers owned by the records, so they are cleared together
    // with them.
    fClip = nullptr;
    fCompound = nullptr;
    fGroups.clear();
}

// Paths --------------------------------------------------------------------------------------------

void TDrawingPort::AppendDevicePoint(const Vector2& user) {
    int16_t h = 0, v = 0;
    UserPointToDevice(h, v, user);
    GetSharedPolygon().LineTo(h, v);
}

void TDrawingPort::BeginPath(const Vector2& start, const TDrawStyle& style) {
    int16_t h = 0, v = 0;
    UserPointToDevice(h, v, start);
    GetSharedPolygon().MoveTo(h, v);
    // Kept in user coordinates because a following curve converts all its points together, start
    // point included, with their fractions.
    fCurrent = start;
    if (const TPortGroupRecord* top = Top(); top && top->hasStyle) {
        fDrawingStyle = top->style;
        return;
    }
    // In a compound group the strokes of earlier paths must survive until `EndGroup` paints them.
    if (!fCompound) fStroke.Clear();
    fFill.Clear();
    fDrawingStyle = style;
}

void TDrawingPort::LineTo(const Vector2& end) {
    AppendDevicePoint(end);
    fCurrent = end;
}

void TDrawingPort::AppendCurve(int32_t kind, const Vector2* points) {
    FixedCurve curve;
    curve.kind = kind;
    FixedPoint* fixed[4] = {&curve.p0, &curve.p1, &curve.p2, &curve.p3};
    // The kind serves as the degree of the curve, so a quadratic fills three points and a cubic
    // four.
    for (int32_t i = 0; i <= kind; ++i) {
        Vector2 device;
        UserToDevice(points[i], device);
        *fixed[i] = {ToFixed(device.x), ToFixed(device.y)};
    }
    KPolygon& polygon = GetSharedPolygon();
    // Coordinates keep their fractions through flattening and are truncated only here, one polygon
    // point at a time; truncating the control points first would bend the curve.
    FlattenFixedCurve(curve, [&polygon](float x, float y) {
        polygon.LineTo(TruncateToDevice(x), TruncateToDevice(y));
    });
}

void TDrawingPort::QuadTo(const Vector2& control, const Vector2& end) {
    const Vector2 points[3] = {fCurrent, control, end};
    AppendCurve(kFixedQuadratic, points);
    fCurrent = end;
}

void TDrawingPort::CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) {
    const Vector2 points[4] = {fCurrent, control1, control2, end};
    AppendCurve(kFixedCubic, points);
    fCurrent = end;
}

int16_t TDrawingPort::StrokeWidth() const {
    const float width = GetScale() * fDrawingStyle.width;
    // Written as a negated comparison so that NaN also gives 1. A width of 0.3 becomes 1, and 7.9
    // becomes 7.
    if (!(width >= 1)) return 1;
    return width >= 32767 ? int16_t(32767) : int16_t(width);
}

// The cases are tried in a fixed order, and the first that returns decides where the path goes:
// target outline, compound, clip masks, then hit test or direct drawing. Shaping a clip does not
// return, so that path goes on to the later cases.
void TDrawingPort::EndPath() {
    const KPolygon& polygon = GetSharedPolygon();
    const TDrawStyle& style = fDrawingStyle;
    const int16_t width = StrokeWidth();
    const Point16 hit = GetHitPoint();
    // 1. Fill mode 3: a not-xor outline on the target.
    if (GetCurrentFillMode().mode == kDrawTargetMode) {
        if (fTarget) {
            fTarget->SetPen(kPenModeInvert, kPenSolid, 1, 0, 0, 0);
            fTarget->Polyline(polygon);
            fTarget->SetPenNormal();
        }
        return;
    }
    // 2. The first element of a clip group shapes the clip.
    TPortGroupRecord* top = Top();
    if (top && top->clipPending) {
        // With a compound open, the path is only a part of the outline, and `EndGroup` adds the
        // finished shape to the clip instead.
        if (!fCompound && fClip) {
            fClip->FillPolygon(polygon);
            if (top->enclosingClip) fClip->MaskWith(*top->enclosingClip);
        }
        // Only a path directly in the clip group completes the outline. In a nested group the clip
        // stays pending, so further paths add to it until `EndGroup` closes that group.
        if (top->clipNesting == 1) top->clipPending = 0;
    }
    // 3. A compound path accumulates; it is painted when its group ends.
    if (fCompound) {
        // Inverting makes the fill even-odd: a second path inside the first flips its pixels back
        // and leaves a hole.
        fCompound->InvertPolygon(polygon);
        if (style.hasStroke) fStroke.FramePolygon(polygon, width);
        return;
    }
    // 4. Inside a clip: through the masks.
    if (fClip) {
        if (style.hasFill) {
            fFill.FillPolygon(polygon);
            fFill.MaskWith(*fClip);
        }
        if (style.hasStroke) {
            fStroke.FramePolygon(polygon, width);
            fStroke.MaskWith(*fClip);
        }
        if (IsHitTesting()) {
            if (fStroke.TestPixel(hit.h, hit.v) || fFill.TestPixel(hit.h, hit.v)) SetHitFound();
        } else if (KPort* port = GetDrawingPort()) {
            // No style check is needed for a path with its own style: `BeginPath` cleared both
            // masks, so a missing fill or stroke has no pixels to paint.
            JoinUpdate(*port, fFill.PaintOnto(*port, ToRGB16(style.fillColor)));
            JoinUpdate(*port, fStroke.PaintOnto(*port, ToRGB16(style.strokeColor)));
        }
        // Leaves without `FlushIfDue`; the `EndGroup` that closes the surrounding group does it.
        return;
    }
    // 5. Straight onto the drawing port, or a hit test through the masks.
    if (IsHitTesting()) {
        bool found = false;
        if (style.hasStroke) {
            fStroke.FramePolygon(polygon, width);
            found = fStroke.TestPixel(hit.h, hit.v);
        }
        if (style.hasFill) {
            fFill.FillPolygon(polygon);
            found = found || fFill.TestPixel(hit.h, hit.v);
        }
        if (found) SetHitFound();
        return;
    }
    KPort* port = GetDrawingPort();
    if (port && polygon.CountPoints() > 0) {
        const Rect16 bounds = polygon.GetBounds();
        if (style.hasFill) {
            const RGBColor16 fill = ToRGB16(style.fillColor);
            {
                const TDitheredDrawing dither(*port);
                port->FillPolygon(polygon, fill.red, fill.green, fill.blue);
            }
            // One pixel is added at the bottom and right, so bounds ending at 20 mark the area up
            // to 21 for copying.
            JoinUpdate(*port, {bounds.top, bounds.left, ClampToDevice(bounds.bottom + 1),
                               ClampToDevice(bounds.right + 1)});
        }
        if (style.hasStroke) {
            const RGBColor16 stroke = ToRGB16(style.strokeColor);
            {
                const TDitheredDrawing dither(*port);
                port->SetPen(kPenModeCopy, kPenSolid, width, stroke.red, stroke.green, stroke.blue);
                port->Polyline(polygon);
                port->SetPenNormal();
            }
            // The pen is centred on the outline, so about half its width lies outside the
            // polygon's bounds, plus one pixel of margin: width 5 grows the area by 3 on each
            // side.
            const int32_t grow = width / 2 + 1;
            JoinUpdate(*port, {ClampToDevice(bounds.top - grow), ClampToDevice(bounds.left - grow),
                               ClampToDevice(bounds.bottom + grow), ClampToDevice(bounds.right + grow)});
        }
    }
    FlushIfDue();
}

// Feedback -----------------------------------------------------------------------------------------

RGBColor16 TDrawingPort::FeedbackColor() const {
    const TDrawFillMode& mode = GetCurrentFillMode();
    if (mode.mode == kDrawStyleMode || mode.mode == kDrawMaskMode) return ToRGB16(mode.style.strokeColor);
    return kBlackRGB;
}

// Each non-null result must be handed to `EndFeedback`, which puts the pen and fill back to
// normal. Null means there is nothing to draw on and nothing to restore.
KPort* TDrawingPort::BeginFeedback(bool lineWidth) {
    const TDrawFillMode& mode = GetCurrentFillMode();
    const bool onTarget = mode.mode == kDrawTargetMode;
    KPort* port = onTarget ? fTarget : GetDrawingPort();
    if (!port) return nullptr;
    const RGBColor16 color = FeedbackColor();
    int16_t width = 1;
    int32_t style = kPenSolid;
    if (mode.mode == kDrawStyleMode || mode.mode == kDrawMaskMode) {
        if (lineWidth) {
            const float w = mode.style.width;
            // The style's width is used without the scale, unlike `StrokeWidth`, and kept within 1
            // to 32767; NaN gives 1.
            width = w >= 1 ? (w >= 32767 ? int16_t(32767) : int16_t(w)) : int16_t(1);
            if (mode.style.dashCount > 0) style = kPenDotted;
        }
    }
    port->SetPen(onTarget ? kPenModeInvert : kPenModeCopy, style, width, color.red, color.green, color.blue);
    return port;
}

void TDrawingPort::EndFeedback(KPort& port) {
    port.SetPenNormal();
    port.SetFillNormal();
}

void TDrawingPort::DrawHandle(const Vector2& point, int16_t kind) {
    KPort* port = BeginFeedback(false);
    if (!port) return;
    const TDrawFillMode& mode = GetCurrentFillMode();
    const bool onTarget = mode.mode == kDrawTargetMode;
    int16_t h = 0, v = 0;
    UserPointToDevice(h, v, point);
    const Rect16 square{ClampToDevice(v - 2), ClampToDevice(h - 2), ClampToDevice(v + 2), ClampToDevice(h + 2)};
    // One pixel larger at the right and bottom than the square, so it covers either shape and
    // serves as the update area below. For a point at (100, 50) the square spans 98 to 102 by 48
    // to 52, the oval 98 to 103 by 48 to 53.
    const Rect16 oval{square.top, square.left, ClampToDevice(square.bottom + 1), ClampToDevice(square.right + 1)};
    const RGBColor16 color = FeedbackColor();
    port->SetFillPattern(0, color.red, color.green, color.blue);
    switch (kind) {
    case kDrawFilledSquare:
        port->PaintRect(square);
        break;
    case kDrawHollowSquare:
        // Erasing hides what lies under the hollow square. On the target it is left out, because
        // drawing the handle a second time could not bring erased pixels back.
        if (!onTarget) port->EraseRect(square);
        port->FrameRect(square);
        break;
    case kDrawCircleOutline:
    case kDrawCircleOutline2:
        // Only this kind gets the 2-pixel pen; the other outline keeps the 1-pixel pen from
        // `BeginFeedback`.
        if (kind == kDrawCircleOutline)
            port->SetPen(onTarget ? kPenModeInvert : kPenModeCopy, kPenSolid, 2, color.red, color.green, color.blue);
        port->FrameOval(oval);
        break;
    default:
        port->PaintOval(square);
        break;
    }
    EndFeedback(*port);
    if (mode.mode == kDrawMaskMode) {
        if (kind == kDrawCircleOutline || kind == kDrawCircleOutline2)
            fMask.FrameOval(oval);
        else
            fMask.FillRect(square);
    }
    JoinUpdate(*port, oval);
}

void TDrawingPort::DrawFeedbackLine(const Vector2& a, const Vector2& b) {
    KPort* port = BeginFeedback(true);
    if (!port) return;
    int16_t h1 = 0, v1 = 0, h2 = 0, v2 = 0;
    UserPointToDevice(h1, v1, a);
    UserPointToDevice(h2, v2, b);
    port->DrawLine(h1, v1, h2, v2);
    EndFeedback(*port);
    // The end points may come in any order, so the corners are sorted: a line from (30, 5) to (10,
    // 20) marks left 10, top 5, right 31, bottom 21.
    JoinUpdate(*port, {std::min(v1, v2), std::min(h1, h2), ClampToDevice(std::max(v1, v2) + 1),
                       ClampToDevice(std::max(h1, h2) + 1)});
}

void TDrawingPort::DrawTick(const Vector2& point, const Vector2& direction, uint8_t small) {
    KPort* port = BeginFeedback(true);
    if (!port) return;
    int16_t h = 0, v = 0;
    UserPointToDevice(h, v, point);
    const float f = small ? 2.0f : 4.0f;
    float dx = direction.x, dy = direction.y;
    float h1 = h, v1 = v, h2 = h, v2 = v;
    if (std::fabs(dx) >= kDirectionEpsilon) {
        // Reversing both components leaves the line the same and makes dx positive, so the
        // comparisons below need only the absolute value of dy.
        if (dx < 0) {
            dx = -dx;
            dy = -dy;
        }
        if (std::fabs(dy) + kDirectionEpsilon < dx) {
            // Mostly horizontal: the tick reaches f pixels to each side, and v follows the slope,
            // subtracted because v grows downward. Direction (2, 1) at (100, 100) with f = 4 runs
            // from (96, 102) to (104, 98).
            h1 = h - f, v1 = v + f * dy / dx, h2 = h + f, v2 = v - f * dy / dx;
        } else if (dx < std::fabs(dy) - kDirectionEpsilon) {
            // Mostly vertical: the reach of f is along v, which avoids a large dy / dx. Direction
            // (1, 2) at (100, 100) with f = 4 runs from (98, 104) to (102, 96).
            h1 = h - f * dx / dy, v1 = v + f, h2 = h + f * dx / dy, v2 = v - f;
        } else {
            h1 = h - f, v1 = v + f, h2 = h + f, v2 = v - f;
        }
    } else {
        // Here dx is practically zero, so dividing by it is avoided and the tick is upright; a
        // zero direction ends here too.
        v1 = v + f, v2 = v - f;
    }
    port->DrawLine(TruncateToDevice(h1), TruncateToDevice(v1), TruncateToDevice(h2), TruncateToDevice(v2));
    EndFeedback(*port);
}

void TDrawingPort::DrawFeedbackCircle(const Vector2& centre, float radius) {
    KPort* port = BeginFeedback(false);
    if (!port) return;
    int16_t h = 0, v = 0, edgeH = 0, edgeV = 0;
    UserPointToDevice(h, v, centre);
    UserPointToDevice(edgeH, edgeV, {centre.x + radius, centre.y});
    // The device radius comes from converting a point on the circle's edge: centre 100 and edge
    // 130 give 30. 32 bits are needed, as two 16-bit coordinates can lie up to 65534 apart.
    const int32_t d = int32_t(edgeH) - h;
    port->FrameOval({ClampToDevice(v - d), ClampToDevice(h - d), ClampToDevice(v + d), ClampToDevice(h + d)});
    EndFeedback(*port);
}

// Flushing -----------------------------------------------------------------------------------------

void TDrawingPort::FlushIfDue() {
    if (!fDoubleBuffered || !fIntermediatePort) return;
    // The signed difference stays right when the tick counter wraps: a flush due at 0xFFFFFFF0 and
    // a count of 5 give 21, so it is due, where a plain comparison would say it is not.
    if (int32_t(TickCount() - fNextFlush) < 0) return;
    Flush();
}

void TDrawingPort::Flush() {
    if (!IsEmptyRect(fUpdateRect) && fTarget && fIntermediatePort) {
        const Rect16 area = fUpdateRect.Intersect(fFlushClip);
        if (!IsEmptyRect(area)) fTarget->CopyBits(*fIntermediatePort, area);
        // Called even when the flush clip leaves nothing to copy, as long as something was drawn
        // and both ports exist.
        if (fFlushCallback) fFlushCallback(fFlushData);
    }
    // Emptied in every case, so parts cut off by the flush clip are not kept for a later flush.
    fUpdateRect = {};
    fNextFlush = TickCount() + fFlushInterval;
}
