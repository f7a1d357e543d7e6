// framework/BevelFrames.cpp - bevelled frames.
#include "framework/BevelFrames.h"

#include "framework/KPort.h"

namespace {

// The pen is not put back afterwards: a bevel leaves the port with the colour of its last ring.
void SetSolidPen(KPort& port, const RGBColor16& color) {
    port.SetPen(kPenModeCopy, kPenSolid, 1, color.red, color.green, color.blue);
}

// Takes int because edge arithmetic such as r - 1 yields int; the results must fit 16 bits.
void Line(KPort& port, int h1, int v1, int h2, int v2) {
    port.DrawLine(int16_t(h1), int16_t(v1), int16_t(h2), int16_t(v2));
}

bool Has3DLook() {
    return GetUIDefaults().look3D != 0;
}

// The frame of the default pen, for the flat look.
void DrawPlainFrame(KPort& port, const Rect16& rect) {
    port.SetPenNormal();
    port.FrameRect(rect);
}

} // namespace

// The outer bottom-right lines come second and start on the corners (l, b - 1) and (r - 1, t), so
// they colour both. With {0, 0, 10, 20} the outer lines are (0, 0)-(19, 0), (0, 0)-(0, 9), (0,
// 9)-(20, 9) and (19, 0)-(19, 10).
void DrawBevelRect(KPort& port, const Rect16& rect, InnerRing inner, const RGBColor16& outerTopLeft,
                   const RGBColor16& innerTopLeft, const RGBColor16& innerBottomRight,
                   const RGBColor16& outerBottomRight, OpenTop openTop) {
    const int t = rect.top, l = rect.left, b = rect.bottom, r = rect.right;
    // Only the horizontal top lines depend on this; the sides still start at the top edge and so
    // reach the page.
    const bool top = openTop == OpenTop::No;
    SetSolidPen(port, outerTopLeft);
    if (top) Line(port, l, t, r - 1, t);
    Line(port, l, t, l, b - 1);
    SetSolidPen(port, outerBottomRight);
    Line(port, l, b - 1, r, b - 1);
    Line(port, r - 1, t, r - 1, b);
    if (inner == InnerRing::No) return;
    SetSolidPen(port, innerBottomRight);
    // For {0, 0, 10, 20} these are (1, 8)-(19, 8) and (18, 1)-(18, 9), one pixel inside the outer
    // ring.
    Line(port, l + 1, b - 2, r - 1, b - 2);
    Line(port, r - 2, t + 1, r - 2, b - 1);
    SetSolidPen(port, innerTopLeft);
    if (top) Line(port, l + 1, t + 1, r - 2, t + 1);
    Line(port, l + 1, t + 1, l + 1, b - 2);
}

void DrawSunkenFrame(KPort& port, const Rect16& rect, InnerRing inner) {
    const KUIDefaults& ui = GetUIDefaults();
    // Dark colours at the top left and bright ones at the bottom right make the inside look lower;
    // the raised frame reverses this.
    DrawBevelRect(port, rect, inner, ui.shadow, ui.darkShadow, ui.light, ui.highlight, OpenTop::No);
}

void DrawRaisedFrame(KPort& port, const Rect16& rect, InnerRing inner) {
    const KUIDefaults& ui = GetUIDefaults();
    DrawBevelRect(port, rect, inner, ui.highlight, ui.light, ui.shadow, ui.darkShadow, OpenTop::No);
}

void DrawDeepSunkenFrame(KPort& port, const Rect16& rect) {
    const KUIDefaults& ui = GetUIDefaults();
    // Differs from the sunken frame only in the swapped dark colours, which put the darkest line
    // outermost.
    DrawBevelRect(port, rect, InnerRing::Yes, ui.darkShadow, ui.shadow, ui.light, ui.highlight, OpenTop::No);
}

void DrawRaisedFrameRing(KPort& port, const Rect16& rect) {
    DrawRaisedFrame(port, rect, InnerRing::Yes);
}

void DrawFieldFrame(KPort& port, const Rect16& rect) {
    if (!Has3DLook()) return DrawPlainFrame(port, rect);
    DrawSunkenFrame(port, rect, InnerRing::Yes);
}

void DrawEtchedFrame(KPort& port, const Rect16& rect) {
    if (!Has3DLook()) return DrawPlainFrame(port, rect);
    const KUIDefaults& ui = GetUIDefaults();
    // The rings use opposite shading, a sunken one around a raised one, and this makes the groove.
    DrawBevelRect(port, rect, InnerRing::Yes, ui.shadow, ui.highlight, ui.shadow, ui.highlight, OpenTop::No);
}

void DrawThinSunkenFrame(KPort& port, const Rect16& rect) {
    if (!Has3DLook()) return DrawPlainFrame(port, rect);
    const KUIDefaults& ui = GetUIDefaults();
    // The inner colours only fill the parameters, since drawing stops before the inner ring.
    DrawBevelRect(port, rect, InnerRing::No, ui.shadow, ui.shadow, ui.highlight, ui.highlight, OpenTop::No);
}

void DrawTabFrame(KPort& port, const Rect16& rect) {
    if (Has3DLook()) {
        const KUIDefaults& ui = GetUIDefaults();
        DrawBevelRect(port, rect, InnerRing::Yes, ui.highlight, ui.light, ui.shadow, ui.darkShadow, OpenTop::Yes);
        return;
    }
    // Drawn line by line because a plain frame would close the top.
    const int t = rect.top, l = rect.left, b = rect.bottom, r = rect.right;
    port.SetPenNormal();
    Line(port, l, t, l, b - 1);
    Line(port, l, b - 1, r - 1, b - 1);
    Line(port, r - 1, b - 1, r - 1, t);
}
