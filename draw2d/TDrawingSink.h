// draw2d/TDrawingSink.h - the one call interface between producers of 2D vector content and its
// consumers.
//
// A producer describes a picture as nested calls: BeginPicture, then groups (BeginGroup ...
// EndGroup, nesting to any depth) and paths (BeginPath, segments, EndPath), then EndPicture;
// every Begin has its End on the same sink, last opened first closed. A closed path repeats its
// first point as its last end point. Coordinates are floats in the drawing's user space, y up.
// Arguments are borrowed for the call; a sink that keeps a value copies it. Every operation of
// the base does nothing, so a consumer overrides only what it needs.
//
// FIXME: least form: the operations that outline primitives are drawn with. Paint support, page
// bounds, text, quadratic segments, feedback, hit testing, coordinate conversion, gradients,
// patterns and layers take their places among these when the drawing sink is built.
#pragma once

#include "foundation/Vector.h"

struct TDrawBounds;
struct TDrawFillMode;
class TDrawStyle;

class TDrawingSink {
public:
    TDrawingSink() = default;
    virtual ~TDrawingSink() = default;
    TDrawingSink(const TDrawingSink&) = delete;
    TDrawingSink& operator=(const TDrawingSink&) = delete;

    /// Opens a picture.
    virtual void BeginPicture(const TDrawBounds&) {}
    /// Opens a group whose content the fill mode's transform, mode and type govern.
    virtual void BeginGroup(const TDrawFillMode&) {}
    /// Opens a path at its first point.
    virtual void BeginPath(const Vector2&, const TDrawStyle&) {}
    /// A straight segment from the current point.
    virtual void LineTo(const Vector2&) {}
    /// A cubic Bezier segment: first control, second control, end point.
    virtual void CurveTo(const Vector2&, const Vector2&, const Vector2&) {}
    /// Ends the path.
    virtual void EndPath() {}
    /// Closes the innermost group.
    virtual void EndGroup() {}
    /// Closes the picture.
    virtual void EndPicture() {}
};
