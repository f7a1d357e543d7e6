// paint/shapes/TPaintBrush.h - the brushes that lay paint into the masks of region shapes and
// hand their strokes to the shader of the shape being painted.
// FIXME: least form until brushes are built: the stamp that a painted shape's stroke calls.
#pragma once

class TPaintShapeBase;
class TTiledImage;

class TPaintBrush {
public:
    virtual ~TPaintBrush() = default;
    /// Stamps the brush once into `image`, laid over `shape`'s map box: projected onto the
    /// surface when `project`, weighed by the brush's opacity when `useOpacity`.
    virtual void Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) = 0;
};
