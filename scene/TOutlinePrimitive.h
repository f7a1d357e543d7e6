// scene/TOutlinePrimitive.h - the flat primitive made from a 2D outline ('di  ').
//
// A shape document of closed Bezier paths (with groups and texts) placed in 3D by the
// primitive's own transform: drawing x and y become local x and y with z = 0. Tessellation
// cuts every closed path into four-sided (or degenerate three- and two-sided) bicubic patches in
// the drawing's plane and triangulates each by flattening its border and clipping ears. Texture
// coordinates are the drawing's own coordinates shifted so that its minimum corner is (0, 0).
#pragma once

#include "foundation/TKeptTokens.h"
#include "scene/TPrimitive.h"
#include "scene/TSurfacePrimitive.h"
#include "scene/TTransform.h"

#include <cstdint>
#include <memory>

class TChunkedArray;
class TIndexedMesh;
class TShapeDocument;

/// The failure of a path segment with a single inner control point, which cannot bound a patch.
constexpr int16_t kOutlineQuadraticFailure = 1018;

/// u = U . p + uo and v = V . p + vo for a local point p.
struct OutlineUVProjection {
    float uo = 0, vo = 0;
    Vector3 u, v;
};

class TOutlinePrimitive : public TPrimitive {
public:
    /// No outline, identity transform, not flipped, empty bounds.
    TOutlinePrimitive();
    /// Deletes the outline.
    ~TOutlinePrimitive() override;

    // Token object ---------------------------------------------------------------------------
    /// 'ma  ' the transform's block; 'pv  ' the outline; other keys to the primitive.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The primitive's keys, then 'ma  ' and the outline under 'pv  '.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'di  '; }

    // Master and primitive -------------------------------------------------------------------
    TMaster* Clone(int16_t mode) override;
    /// The base data, the transform (`TTransform::Assign`), flipped and a copy of the outline.
    void CopyTo(int16_t mode, TMaster* target) override;
    int16_t GetIconId() override { return 5014; }
    /// The drawing bounds' corners (z = 0) mapped by the transform; empty without an outline or
    /// with empty drawing bounds; inverted axes set to 0.
    void GetBoundingBox(BBox3& box) override;
    /// The stored record, for any index.
    void GetUVSpace(int32_t index, UVSpaceRecord& space) override;
    /// The facets of every patch of the drawing triangulated at `tolerance`; the empty mesh
    /// without an outline. Raises 1018 for a quadratic segment in a closed path; nothing is
    /// kept after a failure.
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override;

    // Outline --------------------------------------------------------------------------------
    /// Deletes the current document when `deleteOld`, then stores `document` (owned; may be
    /// null). A document gets a default draw style on its root group, loses its segments below
    /// 1/128 of their path's size (`RemoveTinySegments`) and has its outlines turned
    /// counter-clockwise at once (`OrientPaths`); the bounds are taken from it, the origin
    /// offset is minus their minimum corner and the UV projection is computed.
    void SetOutline(TShapeDocument* document, bool deleteOld);
    TShapeDocument* GetOutline() const { return fOutline; }
    /// U and V are the transform matrix's first and second columns; with w the transform's
    /// position taken back through `TTransform::InverseTransformVector` and (ox, oy) the origin
    /// offset, uo = ox - w.x and vo = oy - w.y. The UV space becomes (0, 0)-(width, height) of
    /// the drawing.
    void ComputeUVProjection();
    TTransform& GetTransform() { return fTransform; }
    /// Every patch is emitted with its columns in reverse order (the facets turn over).
    void SetFlipped(bool flipped) { fFlipped = flipped ? 1 : 0; }
    bool IsFlipped() const { return fFlipped != 0; }
    /// The id of the UV space (0 for a new primitive); copies keep it.
    void SetUVSpaceIndex(int32_t index) {
        fUVSpaceIndex = index;
        fUVSpace.id = index;
    }
    int32_t GetUVSpaceIndex() const { return fUVSpaceIndex; }
    /// Minimum x, minimum y, maximum x, maximum y of the drawing.
    const float* GetDrawingBounds() const { return fBounds; }
    Vector2 GetOriginOffset() const { return fOriginOffset; }
    const OutlineUVProjection& GetUVProjection() const { return fProjection; }

    /// Appends to `patches` (elements `PabPatchRecord`) the patches of every closed path of the
    /// outline. Closed paths whose direction flag is set are reversed in the outline first.
    void CollectPatches(TChunkedArray& patches);
    /// Triangulates one flat patch at `tolerance` into `mesh`.
    void TriangulatePatch(const PabPatchRecord& patch, float tolerance, TIndexedMesh& mesh);

protected:
    /// Its `IOutline` object (interfaces/NativeWrappers.h).
    IUnknown* MakeKindInterface() override;

private:
    TTransform fTransform;
    TShapeDocument* fOutline = nullptr;
    // Without the drawing token hooks (DrawingTokenHooks.h) a stored drawing is kept as the
    // bytes of its 'pv  ' block and written back unchanged, so that reading and saving a scene
    // keeps it.
    TKeptTokens fStoredOutline;
    uint8_t fFlipped = 0;
    int32_t fUVSpaceIndex = 0;
    float fBounds[4] = {32767, 32767, -32767, -32767};
    Vector2 fOriginOffset;
    OutlineUVProjection fProjection;
    UVSpaceRecord fUVSpace;
};
