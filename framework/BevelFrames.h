// framework/BevelFrames.h - the bevelled frames that controls draw around themselves with the
// system colours of the UI defaults (highlight, light, shadow, dark shadow).
//
// A bevel is an outer ring of one-pixel lines (top-left edges in one colour, bottom-right edges
// in another) and optionally an inner ring just inside it. Without the UI defaults' 3D look the
// field, etched, thin sunken and tab frames are plain frames drawn with the default pen; the
// others are bevelled in both looks. Points below are written (h, v); {t, l, b, r} is the
// rectangle.
#pragma once

#include "foundation/Rect16.h"
#include "framework/KUIDefaults.h"

class KPort;

enum class InnerRing { No, Yes };
/// An open top leaves out the top lines (a tab joined to the page below it).
enum class OpenTop { No, Yes };

/// With a solid pen of width 1 in copy mode:
/// 1. outer top-left colour: unless the top is open (l, t)-(r - 1, t); then (l, t)-(l, b - 1);
/// 2. outer bottom-right colour: (l, b - 1)-(r, b - 1); (r - 1, t)-(r - 1, b);
/// 3. with the inner ring: inner bottom-right colour: (l + 1, b - 2)-(r - 1, b - 2);
///    (r - 2, t + 1)-(r - 2, b - 1); inner top-left colour: unless the top is open
///    (l + 1, t + 1)-(r - 2, t + 1); then (l + 1, t + 1)-(l + 1, b - 2).
void DrawBevelRect(KPort& port, const Rect16& rect, InnerRing inner, const RGBColor16& outerTopLeft,
                   const RGBColor16& innerTopLeft, const RGBColor16& innerBottomRight,
                   const RGBColor16& outerBottomRight, OpenTop openTop);

/// Outer: shadow / highlight; inner: dark shadow / light.
void DrawSunkenFrame(KPort& port, const Rect16& rect, InnerRing inner);
/// Outer: highlight / dark shadow; inner: light / shadow.
void DrawRaisedFrame(KPort& port, const Rect16& rect, InnerRing inner);
/// Outer: dark shadow / highlight; inner: shadow / light.
void DrawDeepSunkenFrame(KPort& port, const Rect16& rect);
/// `DrawRaisedFrame` with its inner ring.
void DrawRaisedFrameRing(KPort& port, const Rect16& rect);
/// `DrawSunkenFrame` with its inner ring in the 3D look; a plain frame otherwise.
void DrawFieldFrame(KPort& port, const Rect16& rect);
/// Outer: shadow / highlight; inner: highlight / shadow (a groove). A plain frame without the
/// 3D look.
void DrawEtchedFrame(KPort& port, const Rect16& rect);
/// Outer ring only: shadow / highlight. A plain frame without the 3D look.
void DrawThinSunkenFrame(KPort& port, const Rect16& rect);
/// A raised frame with its inner ring and an open top. Without the 3D look the default pen
/// draws the left (l, t)-(l, b - 1), bottom (l, b - 1)-(r - 1, b - 1) and right
/// (r - 1, b - 1)-(r - 1, t) lines.
void DrawTabFrame(KPort& port, const Rect16& rect);
