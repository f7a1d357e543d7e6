// paint/TPaintShape.h - a painted shape: a shader laid over a rectangle of an object's surface,
// one of the shapes of its shading element (`TPaintShapeList`).
// FIXME: least form until 3D paint is built: a rectangular shape that keeps its bounds, a copy of
// its shader and its mapping value; outlines, brushes, tokens and shading come with 3D paint.
#pragma once

#include "paint/PaintShapeBounds.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>

class TShaderNode;

class TPaintShape final : public TAnimatableComponent {
public:
    /// A rectangle over `placement` (its bounds and its map box), coverage 1, no shader, mapping
    /// value 0.
    explicit TPaintShape(const UVRect& placement);
    TPaintShape(const TPaintShape&) = delete;
    TPaintShape& operator=(const TPaintShape&) = delete;

    /// Gives the shape a copy of `shader` (for a new owner), releasing its old one; null removes it.
    void SetShader(TShaderNode* shader);
    TShaderNode* GetShader() const { return fShader; }
    /// The value that tells the shape how it maps onto the surface.
    void SetMappingValue(int32_t value) { fMappingValue = value; }
    int32_t GetMappingValue() const { return fMappingValue; }
    const PaintShapeBounds& GetBounds() const { return fBounds; }

    void DeletingDestructor(uint32_t flags) override;

private:
    /// Releases the shader.
    ~TPaintShape();

    PaintShapeBounds fBounds;
    TShaderNode* fShader = nullptr;
    int32_t fMappingValue = 0;
};
