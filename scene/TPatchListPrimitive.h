// scene/TPatchListPrimitive.h - a compound primitive made of patch surfaces, from which the
// extrusion object builds its geometry. It is not stored in scene files by itself.
#pragma once

#include "foundation/TPointerList.h"
#include "scene/TPrimitive.h"

class TPatchSurfacePrimitive;

class TPatchListPrimitive : public TPrimitive {
public:
    /// No patches, wrap in u false, wrap in v true, UV space index 0; the two values are the
    /// extrusion object's and are copied by clones.
    TPatchListPrimitive(int32_t first, int32_t second);
    /// Releases every patch.
    ~TPatchListPrimitive() override;

    // Master and primitive -------------------------------------------------------------------
    TMaster* Clone(int16_t mode) override;
    /// The base data, both wrap flags and a clone of every patch (`target`'s patches released).
    void CopyTo(int16_t mode, TMaster* target) override;
    int16_t GetIconId() override { return 0; }
    /// The union of the patches' boxes, inverted axes set to 0.
    void GetBoundingBox(BBox3& box) override;
    /// The stored range and wraps (from `ComputeUVRange`), whatever the index.
    void GetUVSpace(int32_t index, UVSpaceRecord& space) override;
    /// Each patch's tessellation at `tolerance`, merged in patch order.
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override;

    // Patch list -----------------------------------------------------------------------------
    /// Appends a new patch surface of `patchesU` x `patchesV` patches whose closed-in-v byte is
    /// `closedV`. A failure releases the new patch and passes on.
    void AddPatch(int32_t patchesU, int32_t patchesV, bool closedV);
    /// Sets wrap in u; wrap in v becomes `v` only while it is still true.
    void SetWrap(bool u, bool v);
    /// The range over UV space 0 of every patch ((0, 0)-(0, 0) without patches); the wraps of
    /// the UV space follow the two wrap flags.
    void ComputeUVRange();
    void SetUVSpaceIndex(int32_t index) { fUVSpaceIndex = index; }
    int32_t GetUVSpaceIndex() const { return fUVSpaceIndex; }

    /// The patches (`TPatchSurfacePrimitive*`, each holding a reference).
    TPointerList& GetPatches() { return fPatches; }
    int32_t GetFirstValue() const { return fFirst; }
    int32_t GetSecondValue() const { return fSecond; }
    bool GetWrapU() const { return fWrapU != 0; }
    bool GetWrapV() const { return fWrapV != 0; }

private:
    void ReleasePatches();

    int32_t fFirst;
    int32_t fSecond;
    TPointerList fPatches;
    uint8_t fWrapU = 0;
    uint8_t fWrapV = 1;
    int32_t fUVSpaceIndex = 0;
    Vector2 fUVMinimum;
    Vector2 fUVMaximum;
    uint8_t fUVWrapU = 0;
    uint8_t fUVWrapV = 0;
};
