// modelers/freeform/TExtrusionObject.h - the free-form master ('ex  '): a 3D path of cubic Bezier
// segments with a cross section at every vertex, optional envelope curves that scale the sections
// from four sides, and a few global flags. Its geometry is built into the mesh cache of its base.
//
// Body of the master, after the primitive's keys: 'pi  ', 'cl  ', 'ev  ', 'evs ', 'evvs', 'evhs',
// the path 'ph  ', 'grid' when there is one, and, while the owning scene is written with a facet
// export mode, the facets ('ff  ', modes 1 and 2) and the UV spaces ('uvls').
#pragma once

#include "modelers/freeform/TMeshCachingPrimitive.h"
#include "modelers/freeform/TModelerGrid.h"

#include "platform/com/ComTypes.h"

#include <cstdint>

class TExtrusionInterface;
class TExtrusionPath;
class TExtrusionSection;
class TPathPoint;
class TPathShape;
class TPathVertex;
struct MatchedOutlines;
class TTransform;

/// {B6D730C0-3A02-101C-885F-04021C007002}: the extrusion object's own interface.
inline constexpr IID IID_ExtrusionObject = {
    0xB6D730C0, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

/// The icon family of extrusion objects.
constexpr int16_t kExtrusionIconId = 5005;
/// Outline and old-item coordinates beyond this magnitude are read as 0.
constexpr float kMaxExtrusionCoordinate = 8191.75f;

class TExtrusionObject : public TMeshCachingPrimitive {
public:
    /// Envelope off and symmetric, no sweep, open, no grid, an empty path.
    TExtrusionObject();
    /// Deletes the path, the grid and the interface object.
    ~TExtrusionObject() override;

    // Token object -----------------------------------------------------------------------------
    /// The flags; 'grid' (made with its defaults, then read); 'ph  ' the path, then the old-item
    /// conversion or the refresh; other keys to the primitive.
    bool ReadToken(OSType key, TStream& stream) override;
    /// The primitive's keys, the flags, the path, the grid and the facet export.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'ex  '; }

    // Master -----------------------------------------------------------------------------------
    TMaster* Clone(int16_t mode) override;
    /// `CopyTo` into `source`'s copy unless `source` is this object.
    void CopyFrom(int16_t mode, TExtrusionObject* source);
    /// The master and cache copy, a copy of the path, the flags and the grid.
    void CopyTo(int16_t mode, TMaster* target) override;
    int16_t GetIconId() override { return kExtrusionIconId; }
    /// True when the path has no vertex.
    bool CanEdit() override;
    /// The cached box; when empty, the corners of every section's outline bounds placed by the
    /// section frames; when still empty, (-2, -2, -2) to (2, 2, 2).
    void GetBoundingBox(BBox3& box) override;
    /// When the path parameter is animated: the path is refreshed and the geometry dropped.
    void UpdateForTime() override;
    /// The `TExtrusionInterface` (made once, kept with the object, set as the outer of the
    /// renderer interface; not counted for the caller).
    IUnknown* GetExtensionInterface() override;

    // Animatable part --------------------------------------------------------------------------
    /// The master's parameters, then the path as sub-component '3DPA'.
    void DeclareParameters() override;

    // Path -------------------------------------------------------------------------------------
    /// The target takes the source's path (deleting its own), the source gets a copy, and flags
    /// and grid are copied.
    static void TakePathFrom(TExtrusionObject* source, TExtrusionObject* target);
    /// Installs `path` (owned from now on) and declares it; the old path is deleted when asked,
    /// otherwise left to the caller.
    void SetPath(TExtrusionPath* path, bool deleteOld);
    /// The path, after `Prepare`.
    TExtrusionPath* GetPath();
    /// 3 x vertices - 2 (0 without vertices), after `Prepare`.
    int32_t GetItemCount();
    /// The point record of item `index`, after `Prepare`; null outside 1..count.
    TPathPoint* GetItem(int32_t index);
    int32_t GetVertexCount() const;
    /// The section of vertex `index`; null outside 1..count.
    TExtrusionSection* GetSection(int32_t index) const;
    /// The vertex of `section` (1-based); 0 when it is on no vertex.
    int32_t GetVertexIndex(const TExtrusionSection* section) const;
    /// The item of `section`'s vertex position; 0 when it is on no vertex.
    int32_t GetItemIndex(const TExtrusionSection* section) const;
    /// The position of item `index`; raises -1 outside 1..count.
    Vector3 GetItemPosition(int32_t index);
    /// The envelope point of item `index` on `side`; raises -1 outside 1..count.
    Vector3 GetItemEnvelopePoint(int32_t index, int32_t side);
    /// The section after (before) `section` along the path, passing over automatic ones when
    /// asked; null at the end.
    TExtrusionSection* NextSection(const TExtrusionSection* section, bool skipAutomatic) const;
    TExtrusionSection* PreviousSection(const TExtrusionSection* section, bool skipAutomatic) const;
    /// The first manual section; null when there is none.
    TExtrusionSection* FirstSection() const;
    int32_t CountManualSections() const;
    /// At least 2 vertices and 4 items.
    bool HasSegment() const;
    /// Every section drawing's link set to none.
    void ClearSectionLinks();
    void SetOldFormatRead(bool on) { fOldFormatRead = on ? 1 : 0; }
    bool IsOldFormatRead() const { return fOldFormatRead != 0; }
    void SetClosed(bool closed) { fClosed = closed ? 1 : 0; }

    // Flags and grid ---------------------------------------------------------------------------
    bool IsClosed() const { return fClosed != 0; }
    bool IsEnvelopeOn() const { return fEnvelopeOn != 0; }
    bool IsEnvelopeSymmetric() const { return fEnvelopeSymmetric != 0; }
    bool IsVerticalSymmetric() const { return fEnvelopeVerticalSymmetric != 0; }
    bool IsHorizontalSymmetric() const { return fEnvelopeHorizontalSymmetric != 0; }
    bool IsSweep() const { return fSweep != 0; }
    /// The grid; null until one was made.
    TModelerGrid* GetGrid() const { return fGrid; }
    /// The grid, made with its defaults when missing.
    TModelerGrid* MakeGrid();
    /// Set by the 3D text object: envelope rows scale about the section centre.
    void SetCentreScaling(bool on) { fCentreScaling = on ? 1 : 0; }
    bool IsCentreScaling() const { return fCentreScaling != 0; }
    /// Readers of the object's parts call this when they replaced a value out of range.
    void MarkReadRepaired() { SetReadRepaired(); }

    // Geometry (sections, path and envelopes) --------------------------------------------------
    /// Brings the path's derived state up to date after a change: in a loop the last vertex takes
    /// the first one's position and centre scales, every manual section's closed paths are
    /// oriented and every automatic section is recomputed.
    void RefreshPath();
    /// Forgets every point's cached envelope points.
    void ResetEnvelopeCaches();
    /// Re-centres the envelopes of the automatic sections (after an old-format path was read).
    void CentreAutomaticEnvelopes();
    /// The transform that places `section`'s outline in space: outline x along world -X, y along
    /// +Z, normal +Y at the vertex; with the sweep flag turned with the path vertex by vertex.
    /// Raises 1004 when the section is on no vertex.
    void GetSectionFrame(const TExtrusionSection* section, TTransform& frame);
    /// The section frame of vertex `index` (1-based); raises 1004 outside 1..count.
    void GetVertexFrame(int32_t index, TTransform& frame);
    /// The path direction at vertex item `item` (forward, or `backward`): the first of the next
    /// three items whose Manhattan distance from the vertex is at least 2^-8 of that of the third
    /// (with `strict` off the first item whatever its distance), minus the vertex. Answers true
    /// when that was not the first item; (0, 0, 0) and false when there is no such item. Past the
    /// ends only in a loop. Raises 1004 when `item` is not a vertex position.
    bool GetTangent(int32_t item, bool backward, bool strict, Vector3& tangent);
    /// More than 6 items, and closed or with equal first and last vertex positions.
    bool IsLoop();
    /// The sum of the distances between consecutive items from `a` to `b` (over the end of a
    /// loop when `b` < `a`).
    float ControlPolygonLength(int32_t a, int32_t b);
    /// ControlPolygonLength(a, c) / ControlPolygonLength(a, b); 0 when the latter is 0.
    float RelativePosition(int32_t a, int32_t b, int32_t c);
    /// Recomputes the automatic section at vertex item `item` from the nearest manual sections
    /// before and after it: twist and outline blended by relative position, or copied from the
    /// only one; stretched by the mitre factor with the sweep flag. Raises 1004 without a manual
    /// neighbour. A failure removes what the blend added and passes on.
    void RecomputeAutomaticSection(int32_t item);
    /// Replaces `target`'s shapes by the blend of `a`'s and `b`'s at `t`: every shape of `a` with
    /// a match in `b` by shape number, its paths matched, untwisted, interpolated and twisted by
    /// `target`'s twist. Raises 1004 when a section or drawing is missing; a failure removes what
    /// was added and passes on.
    void BlendSections(TExtrusionSection* a, TExtrusionSection* b, TExtrusionSection* target, float t);

    // Outline matching (OutlineMatching.cpp) ---------------------------------------------------
    /// Two comparable copies of `pathA` (of `a`) and `pathB` (of `b`) and their knot arrays.
    void MatchOutlines(TExtrusionSection* a, TExtrusionSection* b, const TPathShape& pathA,
                       const TPathShape& pathB, bool reverse, MatchedOutlines& out);

    // Path editing used by the geometry --------------------------------------------------------
    /// Adds automatic sections between sections `a` and `b` until `count` lie strictly between;
    /// with `makeManual` the ones already there become manual.
    void InsertSections(TExtrusionSection* a, TExtrusionSection* b, int32_t count, bool makeManual);

    /// Sets the sweep flag; with `recompute` the envelope values are reset.
    void SetSweep(bool sweep, bool recompute);

    /// Flags set directly by the readers and copies.
    uint8_t fEnvelopeOn = 0;
    uint8_t fEnvelopeSymmetric = 1;
    uint8_t fEnvelopeVerticalSymmetric = 0;
    uint8_t fEnvelopeHorizontalSymmetric = 0;

private:
    /// The conversion after a path of old items: symmetry cleared, automatic envelopes
    /// re-centred, the path refreshed and, with the envelope on, the envelope values set from the
    /// recorded points (-1 when the records do not match the items).
    void ConvertOldFormatPath();
    /// The flags and grid of `CopyTo` and `TakePathFrom`.
    void CopyFlagsAndGridTo(TExtrusionObject* target);
    void WriteFacetExport(TStream& stream, int32_t mode, float level);

    uint8_t fOldFormatRead = 0;
    uint8_t fCentreScaling = 0;
    uint8_t fSweep = 0;
    uint8_t fClosed = 0;
    TModelerGrid* fGrid = nullptr;
    TExtrusionPath* fPath = nullptr;
    TExtrusionInterface* fInterface = nullptr;
};

/// The interface object the extrusion object offers to extensions. Its query answers the native
/// object id with the owner, IUnknown and `IID_ExtrusionObject` with itself, `IID_IPrimitive` with
/// the primitive's renderer interface and `IID_IMaster` with that one's inner (master) interface;
/// anything else is passed on to what the renderer interface answers on its own (E_NOINTERFACE
/// when nothing matches). It is the controlling outer of the renderer interface, whose queries
/// therefore reach these answers. Counting goes to the owner.
class TExtrusionInterface final : public IUnknown {
public:
    /// `renderer` and `master` may be null (no interface makers installed).
    TExtrusionInterface(TExtrusionObject* owner, IUnknown* renderer, IUnknown* master)
        : fOwner(owner), fRenderer(renderer), fMaster(master) {}

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

private:
    TExtrusionObject* fOwner;
    IUnknown* fRenderer;
    IUnknown* fMaster;
};
