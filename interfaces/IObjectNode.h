// interfaces/IObjectNode.h: the interface of object nodes (primitive and scene instances,
// lights, cameras) offered to extension components.
//
// Header-only, so that extension modules include it without linking the program. Operations that
// answer an interface add a reference that the caller releases.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class IMaster;
class IMeshSource;
class IReflectionFeature;
class IRefractionFeature;
struct BBox3;
struct FacetRecord;
struct MeshRecord;
struct RayHitRecord;
struct RayQuery;
struct RayRange;
struct Vector3;

/// What `IObjectNode::ForEachFacet` calls with each facet.
using ObjectFacetFunction = void (*)(const FacetRecord* facet, void* data);

/// Object node subtypes (`IObjectNode::GetSubtype`).
constexpr int16_t kObjectSubtypePrimitiveInstance = 1;
constexpr int16_t kObjectSubtypeSceneInstance = 2;
constexpr int16_t kObjectSubtypeCamera = 3;
constexpr int16_t kObjectSubtypeLight = 4;

/// An object node. QueryInterface answers `ISceneNode` with the node's scene node interface and
/// the light or camera interface through its outer interface; AddRef and Release count on the
/// node.
class IObjectNode : public IUnknown {
public:
    /// 3: the master's interface with a reference, or null.
    virtual IMaster* GetMaster() = 0;
    /// 4
    virtual HRESULT SetMaster(IMaster* master) = 0;
    /// 5
    virtual int16_t GetMappingMode() = 0;
    /// 6: `unused` is not read; for a box, cylindrical or spherical mapping its UV range into
    /// `extent` (a `UVSpaceRecord`), which other mappings leave as it is.
    virtual HRESULT GetMappingExtent(int32_t unused, void* extent) = 0;
    /// 7: adds a paint shape (given `value`) to the node's shading.
    virtual HRESULT AddPaintShape(void* shape, int32_t value) = 0;
    /// 8: the node's shading summary, 16 bytes laid out as `ShElemDependencies`
    /// (interfaces/ShadingRecord.h): `constant` set when the shading gives the same record at
    /// every point of the surface, whatever its position, texture coordinates and derivatives.
    virtual HRESULT GetShadingSummary(void* summary) = 0;
    /// 9: does nothing.
    virtual HRESULT Reserved9(int32_t value) = 0;
    /// 10: the node's display colour into both 20-byte colour records.
    virtual HRESULT GetDisplayColors(void* first, void* second) = 0;
    /// 11
    virtual int32_t IsShown() = 0;
    /// 12: the node's render record `index` for a renderer; the two 16-bit values are in and out.
    virtual HRESULT GetRenderRecord(int32_t index, int16_t* first, int16_t* second, int32_t value,
                                    int32_t third, int32_t fourth, uint8_t flag) = 0;
    /// 13: as 12 within `rectangle` (v minimum, u minimum, v maximum, u maximum, or null).
    virtual HRESULT GetRenderRecordInRect(int32_t index, int16_t* first, int16_t* second,
                                          const float* rectangle, int32_t value, int32_t third) = 0;
    /// 14
    virtual int32_t RemoveRenderRecord(int32_t index) = 0;
    /// 15: the size measure of the geometry to render.
    virtual HRESULT GetTessellationSize(float* size) = 0;
    /// 16: raises -1.
    virtual HRESULT Reserved16(void* a, void* b) = 0;
    /// 17: raises -1.
    virtual HRESULT Reserved17(void* a, void* b, void* c, void* d, void* e) = 0;
    /// 18: raises -1.
    virtual HRESULT Reserved18(void* a, void* b, void* c, void* d, void* e) = 0;
    /// 19: the node's box with flags 0.
    virtual HRESULT GetBoundingBox(BBox3* box) = 0;
    /// 20: raises -1.
    virtual HRESULT Reserved20(void* a) = 0;
    /// 21: whether the ray (in the node's own frame) meets the node's geometry within the range;
    /// the range's maximum narrows to the hit.
    virtual uint8_t RayHit(const RayQuery* ray, RayRange* range, RayHitRecord* hit) = 0;
    /// 22: raises -1.
    virtual HRESULT Reserved22(void* a, void* b) = 0;
    /// 23: the geometry to render (the deformed copy when there is one), with a reference.
    virtual IMaster* GetRenderMaster() = 0;
    /// 24: calls `function` with every facet of the node's geometry at `level` and `data`;
    /// `unused` is not read.
    virtual HRESULT ForEachFacet(ObjectFacetFunction function, void* data, uint8_t unused, float level) = 0;
    /// 25: eight image interfaces (null entries skipped) painted onto the node in `rectangle`.
    virtual HRESULT AddImageShape(int32_t mapping, IUnknown* const* images, const void* options, int32_t left,
                                  int32_t top, int32_t right, int32_t bottom) = 0;
    /// 26
    virtual int32_t GetMappingKind() = 0;
    /// 27
    virtual HRESULT SetMappingKind(int16_t kind) = 0;
    /// 28: nine reals, row by row.
    virtual HRESULT GetMappingMatrix(float* matrix) = 0;
    /// 29
    virtual HRESULT SetMappingMatrix(const float* matrix) = 0;
    /// 30: `url` 256 bytes.
    virtual HRESULT GetURL(char* url, int16_t* kind) = 0;
    /// 31
    virtual uint32_t GetComponentType() = 0;
    /// 32: `kObjectSubtype...`.
    virtual int16_t GetSubtype() = 0;
    /// 33: two vectors.
    virtual HRESULT GetMappingFrame(Vector3* axes) = 0;
    /// 34
    virtual int32_t IsSpecial() = 0;
    /// 35: the geometry to render tessellated at `detail`; `source` receives the tessellation with
    /// a reference (null when there is none). Raises -5 for a node without geometry to render.
    virtual HRESULT Tessellate(float detail, IMeshSource** source) = 0;
    /// 36
    virtual HRESULT SetComponentRecord(uint32_t key, void* value, IUnknown* component) = 0;
    /// 37
    virtual HRESULT FindComponentRecord(uint32_t key, void* value, IUnknown** component) = 0;
    /// 38
    virtual HRESULT RemoveComponentRecords(uint32_t key) = 0;
    /// 39: the node's index in the scene's object list.
    virtual HRESULT GetObjectIndex(int32_t* index) = 0;
    /// 40
    virtual HRESULT ComputeMappingUVAt(uint8_t* found, const void* point, void* result) = 0;
    /// 41
    virtual int32_t CastsShadows() = 0;
    /// 42: no reference added.
    virtual IUnknown* GetReflectionObject() = 0;
    /// 43: no reference added.
    virtual IUnknown* GetRefractionObject() = 0;
    /// 44
    virtual uint8_t ComputeMappingUV(int32_t count, void* points) = 0;
    /// 45: the geometry to render tessellated at its size measure / `divisor` into `mesh`.
    virtual HRESULT TessellateScaled(float divisor, MeshRecord* mesh) = 0;
    /// 46
    virtual HRESULT SetCastsShadows(uint8_t casts) = 0;
    /// 47
    virtual HRESULT SetShown(uint8_t shown) = 0;
    /// 48: a host-made feature interface, or null.
    virtual HRESULT SetReflectionFeature(IReflectionFeature* feature) = 0;
    /// 49
    virtual HRESULT SetReflectionFeatureById(uint32_t componentId) = 0;
    /// 50
    virtual IReflectionFeature* GetReflectionFeature() = 0;
    /// 51
    virtual HRESULT SetRefractionFeature(IRefractionFeature* feature) = 0;
    /// 52
    virtual HRESULT SetRefractionFeatureById(uint32_t componentId) = 0;
    /// 53
    virtual IRefractionFeature* GetRefractionFeature() = 0;

protected:
    ~IObjectNode() = default;
};
