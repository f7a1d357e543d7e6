// draw2d/TDrawingSink.h - the one call interface between producers of 2D vector content and its
// consumers.
//
// A producer describes a picture as nested calls:
//   picture:   BeginPicture, definitions, layers and elements, EndPicture;
//   gradient:  BeginGradient, AddGradientStop..., EndGradient (definitions do not nest);
//   pattern:   BeginPattern, the tile's elements, EndPattern (not part of the visible picture);
//   layer:     BeginLayer, elements, EndLayer;
//   element:   a group (BeginGroup, elements, EndGroup; nesting to any depth), a path
//              (BeginPath, LineTo / QuadTo / CurveTo..., EndPath) or a text frame (BeginText,
//              runs of BeginTextRun, AddCharacter and EndCharacter pairs, EndTextRun; EndText);
//   feedback:  DrawHandle, DrawFeedbackLine, DrawTick, DrawFeedbackCircle, between elements;
//   hit test:  BeginHitTest, the drawing of the candidate, EndHitTest.
// Every Begin has its End on the same sink, last opened first closed; consumers that count depth
// rely on it. A closed path repeats its first point as its last end point. Conversions may be
// called at any time.
//
// User coordinates are floats in the drawing's own space, y up; device coordinates are the
// port's 16-bit pixel grid, v down. Arguments are borrowed for the call: a sink that keeps a value
// copies it, and points are never modified. Every operation of the base does nothing, so a
// consumer overrides only what it needs. The operations are declared in their slot order.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

class TDrawBounds;
class TDrawFillMode;
class TDrawGradient;
class TDrawGradientStop;
class TDrawLayer;
class TDrawPattern;
class TDrawStyle;
// The text records are defined by the shape model above; the sink only passes them through.
class TDrawCharacter;
class TDrawParagraph;
class TTextStyle;

/// The kinds of fill `TDrawingSink::SupportsPaint` is asked about.
enum DrawPaintKind : int32_t {
    kDrawGradientPaint = 0,
    kDrawPatternPaint = 1,
};

/// The kinds of feedback handle (`TDrawingSink::DrawHandle`).
enum DrawHandleKind : int16_t {
    kDrawFilledSquare = 0,
    kDrawHollowSquare = 1,
    kDrawFilledCircle = 2,
    kDrawCircleOutline = 3,
    kDrawCircleOutline2 = 4,
};

/// A user coordinate as a device coordinate: truncated toward zero, values beyond +-32767
/// clamped to +-32767 and NaN giving 0 (a plain conversion would be undefined there).
int16_t TruncateToDevice(float value);

class TDrawingSink {
public:
    TDrawingSink() = default;
    virtual ~TDrawingSink() = default;
    TDrawingSink(const TDrawingSink&) = delete;
    TDrawingSink& operator=(const TDrawingSink&) = delete;

    /// Whether the sink renders a `DrawPaintKind` of fill itself; false in every sink of the
    /// system, so gradient and pattern fills are emulated (TPathCollector.h).
    virtual bool SupportsPaint(int32_t) { return false; }
    /// The user rectangle of the page: lower-left and upper-right corners.
    virtual void SetPageBounds(const Vector2&, const Vector2&) {}
    /// Opens a picture.
    virtual void BeginPicture(const TDrawBounds&) {}
    /// Opens a group whose content the fill mode's transform, mode and type govern.
    virtual void BeginGroup(const TDrawFillMode&) {}
    /// Opens a text frame.
    virtual void BeginText(const TDrawFillMode&, const TDrawParagraph&) {}
    /// Opens a path at its first point.
    virtual void BeginPath(const Vector2&, const TDrawStyle&) {}
    /// A straight segment from the current point.
    virtual void LineTo(const Vector2&) {}
    /// A quadratic Bezier segment: control point, end point.
    virtual void QuadTo(const Vector2&, const Vector2&) {}
    /// A cubic Bezier segment: first control, second control, end point.
    virtual void CurveTo(const Vector2&, const Vector2&, const Vector2&) {}
    /// Ends the path (ports draw it here).
    virtual void EndPath() {}
    /// A feedback handle of a `DrawHandleKind` at a point.
    virtual void DrawHandle(const Vector2&, int16_t) {}
    /// A feedback line between two points.
    virtual void DrawFeedbackLine(const Vector2&, const Vector2&) {}
    /// A short feedback stroke through a point along a direction; small when the flag is set.
    virtual void DrawTick(const Vector2&, const Vector2&, uint8_t) {}
    /// Opens a run of characters in one font and style.
    virtual void BeginTextRun(const TTextStyle&, const TDrawStyle&) {}
    /// One character of the run.
    virtual void AddCharacter(const TDrawCharacter&) {}
    /// Ends the character last added (text builders place its glyph and advance the pen).
    virtual void EndCharacter() {}
    /// Closes the run.
    virtual void EndTextRun() {}
    /// A feedback circle: centre and radius in user units.
    virtual void DrawFeedbackCircle(const Vector2&, float) {}
    /// No effect in any sink.
    virtual void ReservedA() {}
    /// Closes the text frame.
    virtual void EndText() {}
    /// Closes the innermost group.
    virtual void EndGroup() {}
    /// Closes the picture.
    virtual void EndPicture() {}
    /// From now on drawing only tests whether it covers the device pixel (h, v).
    virtual void BeginHitTest(int16_t, int16_t) {}
    /// Whether anything drawn since `BeginHitTest` covered the pixel; ends hit testing. The base
    /// answers false.
    virtual bool EndHitTest() { return false; }
    /// The device pixel (h, v) as a user point; the base gives (h, v) unchanged.
    virtual void DevicePointToUser(Vector2& user, int16_t h, int16_t v);
    /// The user point as a device pixel; the base gives `TruncateToDevice` of x and y.
    virtual void UserPointToDevice(int16_t& h, int16_t& v, const Vector2& user);
    /// No effect in any sink.
    virtual void ReservedB(void*) {}
    /// Opens the definition of a named gradient.
    virtual void BeginGradient(const TDrawGradient&) {}
    /// The next stop of the gradient being defined.
    virtual void AddGradientStop(const TDrawGradientStop&) {}
    /// Closes the gradient definition.
    virtual void EndGradient() {}
    /// Opens the definition of a named pattern tile; the tile's drawing follows.
    virtual void BeginPattern(const TDrawPattern&) {}
    /// Closes the pattern definition.
    virtual void EndPattern() {}
    /// Opens a layer.
    virtual void BeginLayer(const TDrawLayer&) {}
    /// Closes the layer.
    virtual void EndLayer() {}
};
