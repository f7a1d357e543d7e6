// scene_view/THandleWireframe.cpp - the program's handle wireframe.
#include "scene_view/THandleWireframe.h"

#include "interfaces/LineDrawerInterface.h"
#include "scene_view/LineMarkers.h"

#include <cmath>

namespace {

/// Bytes an entry of the second table's array.
constexpr size_t kExtraEntrySize = 32;

/// The marker of vertex kinds 1 to 4; 0 for a kind without one.
uint32_t MarkerOfKind(int16_t kind) {
    // The 0 for other kinds doubles as "draw nothing": Draw tests it before it projects the
    // vertex.
    switch (kind) {
    case kWireframeFilledSquare:
        return kMarkerFilledSquare;
    case kWireframeFilledDisc:
        return kMarkerFilledDisc;
    case kWireframeHollowSquare:
        return kMarkerHollowSquare;
    case kWireframeRing:
        return kMarkerRing;
    default:
        return 0;
    }
}

} // namespace

THandleWireframe* THandleWireframe::Create() {
    return new THandleWireframe;
}

HRESULT THandleWireframe::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // The result is already null here, so a query for an unknown interface leaves the caller with
    // null.
    if (iid == IID_IUnknown)
        *object = static_cast<IUnknown*>(this);
    else if (iid == IID_IHandleWireframe)
        *object = static_cast<IHandleWireframe*>(this);
    else
        return E_NOINTERFACE;
    // This reference belongs to the caller, who gives it back with Release.
    AddRef();
    return S_OK;
}

ULONG THandleWireframe::AddRef() {
    return ++fRefCount;
}

ULONG THandleWireframe::Release() {
    // The count is kept in a local because the member is gone once the object deletes itself.
    const ULONG left = --fRefCount;
    if (left == 0) delete this;
    return left;
}

// Hands out pointers into the object's own arrays, not copies; they hold until the next SetSizes.
// An out pointer may be null when the caller doesn't want that value, and an empty array is given
// as null.
HRESULT THandleWireframe::GetArrays(int16_t* vertexCount, int16_t* edgeCount, TWireframeVertex** vertices,
                                    TWireframeEdge** edges) {
    if (vertexCount) *vertexCount = fVertexCount;
    if (edgeCount) *edgeCount = fEdgeCount;
    if (vertices) *vertices = fVertices.empty() ? nullptr : fVertices.data();
    if (edges) *edges = fEdges.empty() ? nullptr : fEdges.data();
    return S_OK;
}

// The pointers stay valid until the next SetExtraTable. The entries come as raw bytes, 32 for
// each: a count of 3 means 96 bytes.
HRESULT THandleWireframe::GetExtraTable(int32_t* value, int32_t* count, int32_t* byteSize, uint8_t** buffer,
                                        uint8_t** entries) {
    if (value) *value = fExtraValue;
    if (count) *count = fExtraCount;
    if (byteSize) *byteSize = fExtraByteSize;
    if (buffer) *buffer = fExtraBuffer.empty() ? nullptr : fExtraBuffer.data();
    if (entries) *entries = fExtraEntries.empty() ? nullptr : fExtraEntries.data();
    return S_OK;
}

HRESULT THandleWireframe::SetUserValue(int32_t value) {
    fUserValue = value;
    return S_OK;
}

int32_t THandleWireframe::GetUserValue() {
    return fUserValue;
}

HRESULT THandleWireframe::SetExtraTable(int32_t value, int32_t count, int32_t byteSize) {
    if (count < 0 || byteSize < 0) return E_INVALIDARG;
    // The old memory goes before the new is made, as the sizes may be large.
    std::vector<uint8_t>().swap(fExtraBuffer);
    std::vector<uint8_t>().swap(fExtraEntries);
    fExtraBuffer.assign(size_t(byteSize), 0);
    fExtraEntries.assign(size_t(count) * kExtraEntrySize, 0);
    fExtraValue = value;
    fExtraCount = count;
    fExtraByteSize = byteSize;
    return S_OK;
}

// Must come before SetEdge and SetVertex, which refuse an index outside these sizes. Old vertices
// and edges are dropped even when the sizes don't change.
HRESULT THandleWireframe::SetSizes(int16_t vertexCount, int16_t edgeCount) {
    if (vertexCount < 0 || edgeCount < 0) return E_INVALIDARG;
    std::vector<TWireframeVertex>().swap(fVertices);
    std::vector<TWireframeEdge>().swap(fEdges);
    fVertices.resize(size_t(vertexCount));
    fEdges.resize(size_t(edgeCount));
    fVertexCount = vertexCount;
    fEdgeCount = edgeCount;
    return S_OK;
}

// Only the edge's own index is checked; a and b are stored as given, and Draw skips the edge if
// either names no vertex.
HRESULT THandleWireframe::SetEdge(int32_t index, int32_t a, int32_t b) {
    if (index < 0 || index >= fEdgeCount) return E_INVALIDARG;
    fEdges[size_t(index)] = {a, b};
    return S_OK;
}

// Changes the node position only. The projected point that FindHandle and GetProjectedBounds read
// stays as it was until the next Project.
HRESULT THandleWireframe::SetVertex(int32_t index, int16_t kind, float x, float y, float z) {
    if (index < 0 || index >= fVertexCount) return E_INVALIDARG;
    TWireframeVertex& vertex = fVertices[size_t(index)];
    vertex.kind = kind;
    vertex.position = {x, y, z};
    return S_OK;
}

HRESULT THandleWireframe::GetProjectedBounds(BBox2* bounds) {
    if (!bounds) return E_POINTER;
    bounds->SetEmpty();
    // Every vertex counts here, also the plain points that FindHandle passes over; without
    // vertices the box stays empty.
    for (const TWireframeVertex& vertex : fVertices)
        bounds->AddPoint({vertex.projected.x, vertex.projected.y});
    return S_OK;
}

int32_t THandleWireframe::FindHandle(const Vector2* point, float tolerance) {
    if (!point) return -1;
    for (int32_t i = 0; i < fVertexCount; ++i) {
        const TWireframeVertex& vertex = fVertices[size_t(i)];
        if (vertex.kind == kWireframePoint) continue;
        // A square test with its edges included: with tolerance 3 and the point at (10, 10), a
        // vertex at (13, 7) hits and one at (14, 10) doesn't. The lowest index wins, not the
        // nearest vertex.
        if (std::fabs(vertex.projected.x - point->x) <= tolerance &&
            std::fabs(vertex.projected.y - point->y) <= tolerance)
            return i;
    }
    return -1;
}

// Sets up the projector that Draw goes on using, so it must run before Draw and again whenever the
// view or a placement changes.
void THandleWireframe::Project(const TWireframeView& view) {
    fProjector.SetObjectTransform(view.nodePlacement);
    fProjector.SetCameraTransform(view.cameraPlacement);
    fProjector.SetCamera(view.camera);
    for (TWireframeVertex& vertex : fVertices) {
        Vector2 uv;
        fProjector.XYZToUV(vertex.position, uv, nullptr);
        // Only u and v are used by the bounds and the handle search, so the depth is left at 0.
        vertex.projected = {uv.x, uv.y, 0};
    }
}

void THandleWireframe::Draw(ILineDrawer& drawer) {
    for (const TWireframeEdge& edge : fEdges) {
        // Indices come from a component: an edge to no vertex is skipped.
        if (edge.a < 0 || edge.a >= fVertexCount || edge.b < 0 || edge.b >= fVertexCount) continue;
        Vector3 a, b;
        // Projects from the node positions, not the stored points, so that a segment can be
        // clipped; one with nothing left to show is skipped.
        if (!fProjector.ProjectSegment(fVertices[size_t(edge.a)].position, fVertices[size_t(edge.b)].position,
                                       a, b))
            continue;
        drawer.MoveTo(&a);
        drawer.LineTo(&b);
    }
    // Markers come after all the edges, so they are drawn over the lines that meet at them.
    for (const TWireframeVertex& vertex : fVertices) {
        const uint32_t marker = MarkerOfKind(vertex.kind);
        Vector3 p;
        if (!marker || !fProjector.ProjectPoint(vertex.position, p)) continue;
        drawer.MoveTo(&p);
        drawer.DrawMarker(marker);
    }
}
