// scene/TShadingElement.h - what the scene asks of the shading element that every bounded node
// and every master carries: the painted shapes of 3D paint over a base shader, and how they are
// mapped onto the surface.
//
// The painted-shape list of the paint library derives from this class and installs itself as the
// maker of new elements (`InstallShadingElementMaker`). A program that does not link the paint
// library (the scene's own tests) gets a plain element that keeps, reads and writes the mapping
// kind and skips the rest of its block when reading.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/TTokenObject.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>

struct TShadingSummary;
struct UVSpaceRecord;

class TShadingElement : public TTokenObject, public TAnimatableComponent {
public:
    TShadingElement(const TShadingElement&) = delete;
    TShadingElement& operator=(const TShadingElement&) = delete;

    /// A new element with the same content, for a new owner, in copy mode `mode`.
    virtual TShadingElement* Clone(int16_t mode) = 0;
    using TAnimatableComponent::Clone;
    /// Makes `other`'s settings, base shader and shapes equal to this element's.
    virtual void CopySettingsTo(TShadingElement* other) = 0;

    /// -1 unset, 0 the object's own UV spaces, 1 to 3 projected mappings.
    virtual int32_t GetMappingKind() const = 0;
    virtual void SetMappingKind(int32_t kind) = 0;
    /// Whether the element holds painted shapes.
    virtual bool HasShapes() const { return false; }
    /// Gives the element the default base shader when there is one.
    virtual void EnsureBaseShape() {}

    /// Whether the object bounds are wanted in the frame of the mapping matrix.
    virtual bool UsesMappingMatrix() const { return false; }
    virtual void GetMappingMatrix(Matrix3& matrix) const { matrix = Matrix3(); }
    /// The object's box (in the mapping matrix's frame when `UsesMappingMatrix`).
    virtual void SetObjectBounds(const BBox3&) {}
    /// The UV range of a projected mapping (painted-shape lists raise failure 0 for another
    /// kind); nothing here.
    virtual void GetUVRange(UVSpaceRecord& range) const;
    /// (u, v) of `point` (object space) under a projected mapping; false for other kinds.
    virtual bool MapPosition(Vector3 point, Vector2& uv) const;
    /// A projected mapping's ray from `outer` toward `inner` through the surface point of `uv`,
    /// and the face (or direction) that a hit must have; false for other kinds.
    virtual bool UVToRay(Vector2 uv, Vector3& outer, Vector3& inner, int16_t& face) const;
    /// The face of the mapping that a surface point of normal `normal` lies on.
    virtual int16_t ChooseFace(Vector3 normal) const;

    /// The needs of the element's shaders join `summary`.
    virtual void CollectNeeds(TShadingSummary&) {}
    /// The UV-space record of UV space `index` of the object itself; false when it has none.
    using UVSpaceLookup = bool (*)(void* context, int32_t index, UVSpaceRecord& out);
    /// Shades the surface point of `request` (a shading request of the shading engine) into its
    /// shading record: the record is reset, the point's own periodic coordinates are brought into
    /// range, the shapes of this element over those of `master` (which may be this one) are
    /// applied and the normal is normalised when `summary` asks for it. `lookup` answers the
    /// object's own UV spaces. Nothing here.
    virtual void ShadeSurfacePoint(void* request, TShadingElement* master, const TShadingSummary& summary,
                                   UVSpaceLookup lookup, void* context);

protected:
    TShadingElement() = default;
    ~TShadingElement() override = default;
};

/// Makes a new shading element with default settings.
using ShadingElementMaker = TShadingElement* (*)();
/// The maker of new elements; null puts back the plain element.
void InstallShadingElementMaker(ShadingElementMaker maker);
/// A new element from the installed maker (the plain element when none is installed); the caller
/// holds its reference.
TShadingElement* NewShadingElement();
