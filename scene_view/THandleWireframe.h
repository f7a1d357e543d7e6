// scene_view/THandleWireframe.h - the program's handle wireframe: vertices, edges and handle
// points that a component fills (`IHandleWireframe`) and the 3D views project and draw.
//
// Made with one reference; the last `Release` frees it. `Project` stores film positions for
// `GetProjectedBounds` and `FindHandle`; `Draw` projects afresh, clipping edges against the
// camera. Main thread only.
#pragma once

#include "interfaces/IHandleWireframe.h"
#include "scene/TCameraComponent.h"

#include <cstdint>
#include <vector>

class ILineDrawer;
class TTransform;

/// What `THandleWireframe::Project` copies of a view (each may be null): the node's placement
/// and the camera's placement and component.
struct TWireframeView {
    const TTransform* nodePlacement = nullptr;
    const TTransform* cameraPlacement = nullptr;
    TCameraComponent* camera = nullptr;
};

class THandleWireframe final : public IHandleWireframe {
public:
    /// A new wireframe with no vertices and edges, one reference.
    static THandleWireframe* Create();

    THandleWireframe(const THandleWireframe&) = delete;
    THandleWireframe& operator=(const THandleWireframe&) = delete;

    /// The wireframe itself, with a reference added, for IUnknown and `IID_IHandleWireframe`;
    /// E_NOINTERFACE otherwise.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// At zero the wireframe, its tables and its projector are freed.
    ULONG Release() override;

    HRESULT GetArrays(int16_t* vertexCount, int16_t* edgeCount, TWireframeVertex** vertices,
                      TWireframeEdge** edges) override;
    HRESULT GetExtraTable(int32_t* value, int32_t* count, int32_t* byteSize, uint8_t** buffer,
                          uint8_t** entries) override;
    HRESULT SetUserValue(int32_t value) override;
    int32_t GetUserValue() override;
    HRESULT SetExtraTable(int32_t value, int32_t count, int32_t byteSize) override;
    HRESULT SetSizes(int16_t vertexCount, int16_t edgeCount) override;
    HRESULT SetEdge(int32_t index, int32_t a, int32_t b) override;
    HRESULT SetVertex(int32_t index, int16_t kind, float x, float y, float z) override;
    HRESULT GetProjectedBounds(BBox2* bounds) override;
    int32_t FindHandle(const Vector2* point, float tolerance) override;

    /// Takes the view's placements and camera into the wireframe's projector, then maps every
    /// vertex to the film (`TProjector::XYZToUV`) into its projected position.
    void Project(const TWireframeView& view);
    /// Every edge whose ends are vertices and which the camera does not clip away, as a line;
    /// then a marker on every vertex of kind 1 to 4 that projects. With an edge or a marked
    /// vertex to project, raises -1 when `Project` gave no camera placement or camera.
    void Draw(ILineDrawer& drawer);

private:
    THandleWireframe() = default;
    ~THandleWireframe() = default;

    ULONG fRefCount = 1;
    int16_t fVertexCount = 0;
    int16_t fEdgeCount = 0;
    std::vector<TWireframeVertex> fVertices;
    std::vector<TWireframeEdge> fEdges;
    // The second table.
    int32_t fExtraValue = 0;
    int32_t fExtraCount = 0;
    int32_t fExtraByteSize = 0;
    std::vector<uint8_t> fExtraBuffer;
    std::vector<uint8_t> fExtraEntries;
    int32_t fUserValue = 0;
    TProjector fProjector;
};
