// paint_view/tests/PaintedPlanes.h - test surfaces with painted-shape lists of their own: a flat
// UV square that is only located, and a square that rays hit, mapped from +Z by its list.
#pragma once

#include "paint/shapes/PaintMapping.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "paint_view/tests/PaintViewTestSupport.h"
#include "scene/NewMaster.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TScene.h"

namespace paint_view_test {

/// The unit UV square laid flat at z = 0 as a square of `size` units about the origin, with a
/// painted-shape list of its own.
class PaintedPlane final : public SurfaceObject {
public:
    explicit PaintedPlane(float size) : SurfaceObject({0, {0, 0}, {1, 1}, 0, 0}), fSize(size) {
        fShadingElement = new TPaintShapeList;
    }
    bool Locate(Vector2 uv, Vector3& point) const override {
        if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return false;
        point = {fSize * (uv.x - 0.5f), fSize * (uv.y - 0.5f), 0};
        return true;
    }
    TPaintShapeList& Shapes() { return *static_cast<TPaintShapeList*>(fShadingElement); }

    /// A new shape of `key` with `bounds` on top of the list (which holds it).
    TPaintShapeBase* AddShape(OSType key, UVRect bounds, bool selected) {
        TPaintShapeBase* shape = NewPaintShape(key);
        shape->SetBounds(bounds.top, bounds.left, bounds.bottom, bounds.right, false);
        shape->SetSelected(selected);
        Shapes().AddShape(shape);
        return shape;
    }

private:
    float fSize;
};

/// A square of 40 units at z = 0 about the origin that rays hit (its master is a mesh of two
/// triangles) and whose painted-shape list maps it from +Z: a point (x, y) has u = y + 20 and
/// v = 20 - x, both from 0 to 40, and the surface answers the same mapping back.
class PickablePlane : public SurfaceObject {
public:
    explicit PickablePlane(TScene& scene) : SurfaceObject({0, {0, 0}, {40, 40}, 0, 0}) {
        auto* list = new TPaintShapeList;
        list->SetMappingKind(kBoxMapping);
        list->SetMappingDirection(kFacePlusZ);
        list->SetObjectBounds({{-20, -20, 0}, {20, 20, 0}});
        fShadingElement = list;
        auto* mesh = static_cast<TMeshPrimitive*>(NewMaster('im  '));
        const Vector3 corners[4] = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
        const int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& triangle : triangles) {
            FacetRecord facet;
            for (int k = 0; k < 3; ++k) {
                facet.vertex[k].position = corners[triangle[k]];
                facet.vertex[k].normal = {0, 0, 1};
            }
            mesh->AddFacet(facet);
        }
        scene.AddMaster(mesh);
        SetMaster(mesh);
    }
    void GetBoundingBox(BBox3& box, int32_t) override { box = {{-20, -20, 0}, {20, 20, 0}}; }
    bool Locate(Vector2 uv, Vector3& point) const override {
        if (uv.x < 0 || uv.x > 40 || uv.y < 0 || uv.y > 40) return false;
        point = {20 - uv.y, uv.x - 20, 0};
        return true;
    }
};

} // namespace paint_view_test
