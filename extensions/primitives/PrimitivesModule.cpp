// extensions/primitives/PrimitivesModule.cpp - the module "Primitives": the standard primitives
// of family 'prim' as COM components.
//
// Components: 'sp  ' sphere, 'cube' box, 'cyli' cylinder, 'cone' cone, 'plan' plane, and the
// icons 'bulb' (lights) and 'came' (cameras). Each plug-in object offers the primitive interface,
// the main interface (its sizes are the parameter buffer) and the clone interface; the solids
// also offer the hit interface with exact ray hits. The icons leave hits and UV mapping to the
// host, which works them out from the facets.
//
// Meshes reach the host only as facets: the host builds its mesh records itself (the blocks of a
// mesh record would have to come from the host's allocator, which modules cannot reach), so the
// two tessellation operations that hand over a mesh record answer E_NOTIMPL.
#include "extensions/common/ModuleClassFactory.h"
#include "extensions/primitives/PrimitiveShapes.h"
#include "interfaces/ComponentInterfaces.h"
#include "interfaces/PrimitiveInterface.h"

#include <atomic>
#include <memory>

namespace {

using primitives::Shape;
using primitives::ShapeKind;
using primitives::SurfaceHit;

/// The class ids: {7D3C2A10-5B4E-4F61-A2C8-3E9D0B71C0nn}, nn from 1 in `kShapeClasses` order.
constexpr CLSID ShapeClassId(uint8_t n) {
    return {0x7D3C2A10, 0x5B4E, 0x4F61, {0xA2, 0xC8, 0x3E, 0x9D, 0x0B, 0x71, 0xC0, n}};
}

struct ShapeClass {
    CLSID id;
    ShapeKind kind;
};
constexpr ShapeClass kShapeClasses[] = {
    {ShapeClassId(1), ShapeKind::Sphere},   {ShapeClassId(2), ShapeKind::Box},
    {ShapeClassId(3), ShapeKind::Cylinder}, {ShapeClassId(4), ShapeKind::Cone},
    {ShapeClassId(5), ShapeKind::Plane},    {ShapeClassId(6), ShapeKind::Bulb},
    {ShapeClassId(7), ShapeKind::Camera},
};

/// Fills what an analytic hit already knows into the record again: the hit facet's first vertex
/// carries the exact normal and texture coordinates (all three vertices are the hit point).
void FinishAnalyticHit(RayHitRecord& hit) {
    hit.normal = hit.facet.vertex[0].normal;
    if (hit.wantUV) hit.uv = hit.facet.vertex[0].uv;
}

struct FacetTarget {
    FacetFunction function;
    void* data;
};

void ForwardFacet(const FacetRecord& facet, void* data) {
    const auto* target = static_cast<FacetTarget*>(data);
    target->function(facet, target->data);
}

class TPrimitiveObject final : public IPrimitiveInterface,
                               public IPrimitiveHitInterface,
                               public IComponentMain,
                               public IComponentClone {
public:
    explicit TPrimitiveObject(Shape* shape) : fShape(shape) {}

    // IUnknown ---------------------------------------------------------------------------------
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_PrimitiveInterface)
            *object = static_cast<IPrimitiveInterface*>(this);
        else if (iid == IID_PrimitiveHitInterface && fShape->IsAnalytic())
            *object = static_cast<IPrimitiveHitInterface*>(this);
        else if (iid == IID_IComponentMain)
            *object = static_cast<IComponentMain*>(this);
        else if (iid == IID_IComponentClone)
            *object = static_cast<IComponentClone*>(this);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }

    // Primitive interface ----------------------------------------------------------------------
    HRESULT GetBoundingBox(BBox3* box) override {
        if (!box) return E_POINTER;
        *box = fShape->GetBounds();
        return S_OK;
    }
    HRESULT ForEachPatch(PrimitivePatchFunction, void*) override { return E_NOTIMPL; }
    HRESULT ForEachRenderedFacet(FacetFunction function, void* data, float tolerance) override {
        if (!function) return E_POINTER;
        // No tolerance (or none that makes sense) gets the finest level.
        if (!(tolerance > 0)) tolerance = primitives::GetLevelTolerance(*fShape, 1);
        FacetTarget target{function, data};
        fShape->Tessellate(tolerance, &ForwardFacet, &target);
        return S_OK;
    }
    HRESULT GetLevelCount(int16_t* count) override {
        if (!count) return E_POINTER;
        *count = primitives::GetLevelCount(*fShape);
        return S_OK;
    }
    HRESULT GetLevelTolerance(int32_t level, float* tolerance) override {
        if (!tolerance) return E_POINTER;
        if (level < 1 || level > primitives::GetLevelCount(*fShape)) return E_INVALIDARG;
        *tolerance = primitives::GetLevelTolerance(*fShape, level);
        return S_OK;
    }
    HRESULT TessellateAtTolerance(float, MeshRecord*) override { return E_NOTIMPL; }
    HRESULT TessellateLevel(int32_t, MeshRecord*) override { return E_NOTIMPL; }
    HRESULT GetNbrUVSpace(int32_t* count) override {
        if (!count) return E_POINTER;
        *count = fShape->GetUVSpaceCount();
        return S_OK;
    }
    HRESULT GetUVSpace(int32_t index, UVSpaceRecord* space) override {
        if (!space) return E_POINTER;
        if (index < 0 || index >= fShape->GetUVSpaceCount()) return E_INVALIDARG;
        const primitives::SurfaceSpace surface = fShape->GetUVSpace(index);
        space->id = index;
        space->minimum = surface.minimum;
        space->maximum = surface.maximum;
        space->wrapU = surface.wrapU ? 1 : 0;
        space->wrapV = surface.wrapV ? 1 : 0;
        return S_OK;
    }
    HRESULT UV2XYZ(Vector2 uv, int16_t space, Vector3* position, uint8_t* found) override {
        if (!position || !found) return E_POINTER;
        if (!fShape->IsAnalytic()) return E_NOTIMPL;
        *found = fShape->PointAt(uv, space, *position) ? 1 : 0;
        return S_OK;
    }

    // Hit interface ----------------------------------------------------------------------------
    HRESULT RayHit(uint8_t* hit, const RayQuery* ray, RayRange* range, RayHitRecord* record) override {
        if (!hit || !ray || !range || !record) return E_POINTER;
        *hit = 0;
        SurfaceHit surface;
        // The texture coordinates and derivatives unless the caller reads neither.
        const primitives::Mapping mapping = record->noMapping && !record->wantUV && !record->wantDerivatives
                                                ? primitives::Mapping::Omitted
                                                : primitives::Mapping::Wanted;
        if (!fShape->Intersect(ray->origin, ray->direction, range->minimum, range->maximum, surface, mapping))
            return S_OK;
        *hit = 1;
        range->maximum = surface.t;
        record->t = surface.t;
        record->normal = surface.normal;
        record->uv = surface.uv;
        record->dPdu = surface.dPdu;
        record->dPdv = surface.dPdv;
        const FacetVertex vertex{surface.position, surface.normal, surface.uv};
        record->facet.vertex[0] = record->facet.vertex[1] = record->facet.vertex[2] = vertex;
        record->facet.uvSpace = surface.uvSpace;
        record->facet.reserved = 0;
        record->weight[0] = 1;
        record->weight[1] = record->weight[2] = 0;
        record->finisher = &FinishAnalyticHit;
        return S_OK;
    }
    // The reserved slots of the hit, main and clone interfaces share these bodies.
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT HasOwnShading(uint8_t* own) override {
        if (!own) return E_POINTER;
        *own = 0;
        return S_OK;
    }

    // Main interface ---------------------------------------------------------------------------
    HRESULT Reserved3() override { return E_NOTIMPL; }
    void* GetParameterBuffer() override { return &fShape->GetSize(); }
    void ParametersChanged() override { fShape->CheckSize(); }
    int32_t HandleEvent(uint32_t) override { return 0; }
    int16_t GetViewResourceID() override { return 0; }

    // Clone interface --------------------------------------------------------------------------
    IUnknown* Clone() override {
        return static_cast<IPrimitiveInterface*>(new TPrimitiveObject(fShape->Clone()));
    }

private:
    ~TPrimitiveObject() = default;

    std::unique_ptr<Shape> fShape;
    std::atomic<ULONG> fCount{1};
};

/// Makes the primitive object of shape kind `kind`.
HRESULT CreatePrimitive(intptr_t kind, const IID& iid, void** object) {
    auto* made = new TPrimitiveObject(primitives::NewShape(static_cast<ShapeKind>(kind)));
    const HRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
}

} // namespace

MODULE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    for (const ShapeClass& shapeClass : kShapeClasses) {
        if (!(clsid == shapeClass.id)) continue;
        return module_support::HandOutClassFactory(&CreatePrimitive, static_cast<intptr_t>(shapeClass.kind),
                                                   iid, object);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}
