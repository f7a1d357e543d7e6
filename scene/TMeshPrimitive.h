// scene/TMeshPrimitive.h - the polygon-mesh master ('im  '): triangular facets with optional
// stored normals and per-facet UV spaces, as imported from other formats or built by extensions.
//
// Its tessellation is every facet whatever the tolerance (one detail level). Reading checks every
// count and index the text gives before using it and fails with -36, the token reader's error.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TSegmentedArray.h"
#include "interfaces/BBox.h"
#include "scene/TPrimitive.h"
#include "scene/UVSpaceList.h"

class TMeshPrimitive : public TPrimitive {
public:
    /// No facets, normals stored, angle 30, no UV spaces.
    TMeshPrimitive();

    // Token object ---------------------------------------------------------------------------
    /// The master's body, then a default shading when there is none.
    void ReadBlock(TStream& stream) override;
    /// 'angl', 'nr  ', 'uv  ' (ignored), 'uvMi', 'uvMa', 'uvls', 'fl  ', 'idls'; others to the
    /// primitive.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The elements of 'uvls' ('uvif'), 'fl  ' ('ff  ') and 'idls' ('id  ').
    void ReadFilteredToken(OSType key, TStream& stream, void* context) override;
    /// The primitive's keys, then the mesh tokens.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'im  '; }

    // Master and primitive -------------------------------------------------------------------
    TMaster* Clone(int16_t mode) override;
    /// The base data, normals stored, smoothing angle, UV spaces, every facet and the box.
    void CopyTo(int16_t mode, TMaster* target) override;
    int16_t GetIconId() override { return 5009; }
    /// The box of the facets, inverted axes set to 0.
    void GetBoundingBox(BBox3& box) override;
    /// The stored record for 0 <= index < count; otherwise id = index, range (0, 0)-(0, 0), no
    /// wrapping.
    void GetUVSpace(int32_t index, UVSpaceRecord& space) override;
    int32_t GetNbrUVSpace() override { return fUVSpaces.Count(); }
    /// Every facet, whatever the tolerance.
    void TessellateAtTolerance(float tolerance, MeshRecord& mesh) override;
    int32_t GetLevelCount() override { return 1; }
    float GetLevelTolerance(int32_t) override { return 0; }

    // Mesh -----------------------------------------------------------------------------------
    /// Drops a facet of which two positions are equal; otherwise clears its reserved field,
    /// appends it and grows the box.
    void AddFacet(const FacetRecord& facet);
    /// Facet `index` (1-based); raises -8 outside 1..count.
    const FacetRecord& GetFacet(int32_t index) const;
    int32_t GetFacetCount() const { return fFacets.Count(); }
    /// Removes facet `index` (1-based; nothing outside 1..count).
    void DeleteFacet(int32_t index) { fFacets.DeleteAt(index); }
    void SetNormalsStored(bool stored) { fNormalsStored = stored ? 1 : 0; }
    bool GetNormalsStored() const { return fNormalsStored != 0; }
    /// Stores the angle (degrees); not 0: the normals are smoothed with it; 0: every facet gets
    /// its flat normal. The facets made before are dropped. A failure of the smoothing is raised.
    void SetSmoothingAngle(float degrees);
    float GetSmoothingAngle() const { return fSmoothingAngle; }
    /// True adds UV space 0 with the range (0, 0)-(0, 0) when there is none; false removes every
    /// UV space.
    void SetUseUVSpace(bool use);
    /// `SetUVSpaceInfo` with id 0, the range and no wrapping.
    void SetUVSpaceRange(Vector2 minimum, Vector2 maximum);
    /// Stores `space` as entry id + 1, growing the array with copies of it. Raises -8 for an id
    /// outside 0..32767.
    void SetUVSpaceInfo(const UVSpaceRecord& space);

protected:
    /// Its `IMeshPrimitive` object (interfaces/NativeWrappers.h).
    IUnknown* MakeKindInterface() override;

private:
    void ReadFacet(TStream& stream);
    void ReadUVSpace(TStream& stream);

    TSegmentedArray fFacets;
    uint8_t fNormalsStored = 1;
    BBox3 fBox;
    float fSmoothingAngle = 30;
    TDynamicArray fUVSpaces{sizeof(UVSpaceRecord)};
    /// The next facet whose UV space index an 'idls' element gives (1-based).
    int32_t fNextIdFacet = 0;
};
