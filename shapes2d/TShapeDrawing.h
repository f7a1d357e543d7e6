// shapes2d/TShapeDrawing.h - the stand-alone 2D drawing that other parts of the program own:
// the outlines of flat outline primitives, extrusion cross-sections, imported drawings.
//
// FIXME: least form: a shape document with its link. Handing the link to the shapes, the
// watchers told when a drawing is deleted, cloning as a drawing, equality and copying come with
// the shape editors.
#pragma once

#include "shapes2d/TShapeDocument.h"

class TPointMapper;

class TShapeDrawing : public TShapeDocument {
public:
    /// An empty drawing without a link.
    TShapeDrawing() = default;

    /// The point mapper given to the drawing's shapes (not owned); null when none.
    TPointMapper* GetLink() const { return fLink; }

private:
    TPointMapper* fLink = nullptr;
};
