// extension_api/TObjectNodeInterface.h - the `IObjectNode` object of object nodes (primitive and
// scene instances, lights and cameras).
//
// It aggregates the node's scene-node object; a light's or camera's object controls it in turn.
// It counts on the node. The paint-shape and mapping operations work on the node's shading
// element (`TPaintShapeList`).
#pragma once

#include "extension_api/TInterfaceWrapper.h"
#include "foundation/Matrix.h"
#include "interfaces/IObjectNode.h"

#include <cstdint>

class TObjectNode;
class TPaintShapeList;

class TObjectNodeInterface final : public TInterfaceWrapperOf<IObjectNode> {
public:
    explicit TObjectNodeInterface(TObjectNode* node);

    IMaster* GetMaster() override;
    HRESULT SetMaster(IMaster* master) override;
    int16_t GetMappingMode() override;
    HRESULT GetMappingExtent(int32_t unused, void* extent) override;
    HRESULT AddPaintShape(void* shape, int32_t value) override;
    HRESULT GetShadingSummary(void* summary) override;
    HRESULT Reserved9(int32_t value) override;
    HRESULT GetDisplayColors(void* first, void* second) override;
    int32_t IsShown() override;
    HRESULT GetRenderRecord(int32_t index, int16_t* first, int16_t* second, int32_t value, int32_t third,
                            int32_t fourth, uint8_t flag) override;
    HRESULT GetRenderRecordInRect(int32_t index, int16_t* first, int16_t* second, const float* rectangle,
                                  int32_t value, int32_t third) override;
    int32_t RemoveRenderRecord(int32_t index) override;
    HRESULT GetTessellationSize(float* size) override;
    HRESULT Reserved16(void* a, void* b) override;
    HRESULT Reserved17(void* a, void* b, void* c, void* d, void* e) override;
    HRESULT Reserved18(void* a, void* b, void* c, void* d, void* e) override;
    HRESULT GetBoundingBox(BBox3* box) override;
    HRESULT Reserved20(void* a) override;
    uint8_t RayHit(const RayQuery* ray, RayRange* range, RayHitRecord* hit) override;
    HRESULT Reserved22(void* a, void* b) override;
    IMaster* GetRenderMaster() override;
    HRESULT ForEachFacet(ObjectFacetFunction function, void* data, uint8_t unused, float level) override;
    HRESULT AddImageShape(int32_t mapping, IUnknown* const* images, const void* options, int32_t left,
                          int32_t top, int32_t right, int32_t bottom) override;
    int32_t GetMappingKind() override;
    HRESULT SetMappingKind(int16_t kind) override;
    HRESULT GetMappingMatrix(float* matrix) override;
    HRESULT SetMappingMatrix(const float* matrix) override;
    HRESULT GetURL(char* url, int16_t* kind) override;
    uint32_t GetComponentType() override;
    int16_t GetSubtype() override;
    HRESULT GetMappingFrame(Vector3* axes) override;
    int32_t IsSpecial() override;
    HRESULT Tessellate(float detail, IMeshSource** source) override;
    HRESULT SetComponentRecord(uint32_t key, void* value, IUnknown* component) override;
    HRESULT FindComponentRecord(uint32_t key, void* value, IUnknown** component) override;
    HRESULT RemoveComponentRecords(uint32_t key) override;
    HRESULT GetObjectIndex(int32_t* index) override;
    HRESULT ComputeMappingUVAt(uint8_t* found, const void* point, void* result) override;
    int32_t CastsShadows() override;
    IUnknown* GetReflectionObject() override;
    IUnknown* GetRefractionObject() override;
    uint8_t ComputeMappingUV(int32_t count, void* points) override;
    HRESULT TessellateScaled(float divisor, MeshRecord* mesh) override;
    HRESULT SetCastsShadows(uint8_t casts) override;
    HRESULT SetShown(uint8_t shown) override;
    HRESULT SetReflectionFeature(IReflectionFeature* feature) override;
    HRESULT SetReflectionFeatureById(uint32_t componentId) override;
    IReflectionFeature* GetReflectionFeature() override;
    HRESULT SetRefractionFeature(IRefractionFeature* feature) override;
    HRESULT SetRefractionFeatureById(uint32_t componentId) override;
    IRefractionFeature* GetRefractionFeature() override;

private:
    TObjectNode* Node() const { return static_cast<TObjectNode*>(GetNative()); }
    /// The node's shading element as painted shapes; null when it has none.
    TPaintShapeList* Element() const;
    /// Fills and runs one render record request of the node; the two 16-bit values come back.
    void RunRecord(int32_t index, int16_t* first, int16_t* second, const float* rectangle, int32_t value,
                   int32_t third, int32_t fourth, uint8_t flag, int32_t mode);
};

/// What `IObjectNode::GetMappingKind` answers for a shading element of mapping kind `kind` and
/// face mask `faceMask`: kind 1 with fewer than all six faces (bits 0 to 5) answers 4.
int32_t VisibleMappingKind(int16_t kind, int16_t faceMask);
/// The mapping matrix (nine reals, row by row) of `kind` (as `VisibleMappingKind` answers) and
/// `faceMask`; `stored` for kinds 2 to 4 with the element's own matrix (`kFaceCustom`).
/// False, leaving `matrix` as it is, for any other combination.
bool MappingMatrixOf(int32_t kind, int16_t faceMask, const Matrix3& stored, float matrix[9]);
