// interfaces/PrimitiveInterface.h - the COM interfaces a 'prim' component's plug-in object offers:
// the primitive interface (required), the box interface, the hit interface and the persistence
// of the plug-in's own data.
//
// Header-only, for extension modules too: it includes only value types and their records.
#pragma once

#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/PatchRange.h"
#include "interfaces/RayHit.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

/// {AB40E1C0-3A02-101C-885F-04021C007002}: the primitive interface (required).
constexpr IID IID_PrimitiveInterface = {
    0xAB40E1C0, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {AB40E1C1-3A02-101C-885F-04021C007002}: the box interface.
constexpr IID IID_PrimitiveBoxInterface = {
    0xAB40E1C1, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {93EE97D0-C8CB-11D0-854E-00A0C90C1BF1}: the hit interface.
constexpr IID IID_PrimitiveHitInterface = {
    0x93EE97D0, 0xC8CB, 0x11D0, {0x85, 0x4E, 0x00, 0xA0, 0xC9, 0x0C, 0x1B, 0xF1}};
/// {5C9601B8-7CC3-101C-885F-04021C007002}: the plug-in's own data in an 'xprm' block.
constexpr IID IID_PrimitivePersist = {
    0x5C9601B8, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

/// E_NOTIMPL: the primitive uses its built-in behaviour instead.
constexpr HRESULT kPrimitiveNotImplemented = static_cast<HRESULT>(0x80004001);

/// Receives one bicubic patch: its 4x4 net row by row and its parameter range.
using PrimitivePatchFunction = void (*)(const Vector3 net[16], const PatchRange& range, void* data);

/// The primitive interface. Operations numbered from 1 after IUnknown's three.
class IPrimitiveInterface : public IUnknown {
public:
    /// 1
    virtual HRESULT GetBoundingBox(BBox3* box) = 0;
    /// 2: every patch to `function`; a null function only probes whether patches are offered.
    virtual HRESULT ForEachPatch(PrimitivePatchFunction function, void* data) = 0;
    /// 3: every facet at `tolerance` to `function`.
    virtual HRESULT ForEachRenderedFacet(FacetFunction function, void* data, float tolerance) = 0;
    /// 4
    virtual HRESULT GetLevelCount(int16_t* count) = 0;
    /// 5: levels are 1-based.
    virtual HRESULT GetLevelTolerance(int32_t level, float* tolerance) = 0;
    /// 6: fills `mesh`, whose blocks (from the program's allocator) the caller takes over.
    virtual HRESULT TessellateAtTolerance(float tolerance, MeshRecord* mesh) = 0;
    /// 7: as 6 for one level.
    virtual HRESULT TessellateLevel(int32_t level, MeshRecord* mesh) = 0;
    /// 8
    virtual HRESULT GetNbrUVSpace(int32_t* count) = 0;
    /// 9
    virtual HRESULT GetUVSpace(int32_t index, UVSpaceRecord* space) = 0;
    /// 10
    virtual HRESULT UV2XYZ(Vector2 uv, int16_t space, Vector3* position, uint8_t* found) = 0;

protected:
    ~IPrimitiveInterface() = default;
};

/// The box interface.
class IPrimitiveBoxInterface : public IUnknown {
public:
    /// 1: per-axis factors and offsets that map values at `point`.
    virtual HRESULT MapPoint(Vector3 point, Vector3* factors, Vector3* offsets) = 0;
    /// 2: maps the three axis values of `values` along the segment a-b.
    virtual HRESULT MapSegment(Vector3 a, Vector3 b, Vector3* values) = 0;
    /// 3
    virtual HRESULT SetBox(Vector3 minimum, Vector3 maximum) = 0;

protected:
    ~IPrimitiveBoxInterface() = default;
};

/// The hit interface.
class IPrimitiveHitInterface : public IUnknown {
public:
    /// 1: whether the ray meets the shape within the range; the range's maximum narrows to the
    /// hit.
    virtual HRESULT RayHit(uint8_t* hit, const RayQuery* ray, RayRange* range, RayHitRecord* record) = 0;
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    /// 4
    virtual HRESULT HasOwnShading(uint8_t* own) = 0;

protected:
    ~IPrimitiveHitInterface() = default;
};

/// The plug-in's own data, stored in an 'xprm' block of the primitive.
class IPrimitivePersist : public IUnknown {
public:
    /// Reads the block whole, braces included, through the token stream interface.
    virtual HRESULT Load(IUnknown* tokenStream) = 0;
    /// Writes the block's content (the host writes the key and the braces).
    virtual HRESULT Save(IUnknown* tokenStream) = 0;

protected:
    ~IPrimitivePersist() = default;
};
