// interfaces/IHandleWireframe.h: handle wireframes, the vertices, edges and handle points that
// components fill for the 3D views to project and draw (gizmo outlines, trackball rings).
//
// Header-only, so that extension modules include it without linking the program. The program
// makes the wireframes; a component sizes and fills them through this interface. The second
// table and the user value belong to the components that fill them: the wireframe only keeps
// them and hands them back.
#pragma once

#include "interfaces/BBox.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

/// {5DACCFF0-7EDC-11D0-BF67-00A0C90A7C0B}, 13 operations.
inline constexpr IID IID_IHandleWireframe = {
    0x5DACCFF0, 0x7EDC, 0x11D0, {0xBF, 0x67, 0x00, 0xA0, 0xC9, 0x0A, 0x7C, 0x0B}};

/// The kinds of wireframe vertex.
enum WireframeVertexKind : int16_t {
    /// A plain point: no marker, never found by `FindHandle`.
    kWireframePoint = 0,
    kWireframeFilledSquare = 1,
    kWireframeFilledDisc = 2,
    kWireframeHollowSquare = 3,
    kWireframeRing = 4,
};

/// A vertex: its kind, its position in the node's space and where the last projection put it on
/// the film (the third value 0).
struct TWireframeVertex {
    int16_t kind = kWireframePoint;
    Vector3 position;
    Vector3 projected;
};
static_assert(sizeof(TWireframeVertex) == 28);

/// An edge between two vertices (0-based indices).
struct TWireframeEdge {
    int32_t a = 0;
    int32_t b = 0;
};
static_assert(sizeof(TWireframeEdge) == 8);

class IHandleWireframe : public IUnknown {
public:
    /// 3: the counts and the arrays (any out pointer may be null). The arrays stay the
    /// wireframe's and are valid until the next `SetSizes`.
    virtual HRESULT GetArrays(int16_t* vertexCount, int16_t* edgeCount, TWireframeVertex** vertices,
                              TWireframeEdge** edges) = 0;
    /// 4: the second table: its value, count, byte size, buffer of that many bytes and array of
    /// count x 32 bytes (any out pointer may be null; the memory stays the wireframe's).
    virtual HRESULT GetExtraTable(int32_t* value, int32_t* count, int32_t* byteSize, uint8_t** buffer,
                                  uint8_t** entries) = 0;
    /// 5.
    virtual HRESULT SetUserValue(int32_t value) = 0;
    /// 6: 0 until set.
    virtual int32_t GetUserValue() = 0;
    /// 7: a new second table: the value kept, a zeroed buffer of `byteSize` bytes and a zeroed
    /// array of `count` x 32 bytes in place of the old ones. E_INVALIDARG for a negative size.
    virtual HRESULT SetExtraTable(int32_t value, int32_t count, int32_t byteSize) = 0;
    /// 8: new arrays of zeroed vertices (28 bytes each) and edges (8 bytes each) in place of the
    /// old ones. E_INVALIDARG for a negative count.
    virtual HRESULT SetSizes(int16_t vertexCount, int16_t edgeCount) = 0;
    /// 9: edge `index` joins vertices a and b. E_INVALIDARG for an index out of range.
    virtual HRESULT SetEdge(int32_t index, int32_t a, int32_t b) = 0;
    /// 10: vertex `index` (a `WireframeVertexKind`). E_INVALIDARG for an index out of range.
    virtual HRESULT SetVertex(int32_t index, int16_t kind, float x, float y, float z) = 0;
    /// 11: the 2D box of the projected positions of all vertices; empty when there are none.
    virtual HRESULT GetProjectedBounds(BBox2* bounds) = 0;
    /// 12: the first vertex, in index order, of a kind other than 0 whose projected position is
    /// within `tolerance` of the point in both x and y; -1 when none.
    virtual int32_t FindHandle(const Vector2* point, float tolerance) = 0;

protected:
    ~IHandleWireframe() = default;
};
