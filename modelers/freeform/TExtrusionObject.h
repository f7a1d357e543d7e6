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
#include <vector>

class TDrawingSink;
class TExtrusionInterface;
class TExtrusionPath;
class TExtrusionSection;
class TPathPoint;
class TPathShape;
class TPathVertex;
class TPatchListPrimitive;
class TPatchSurfacePrimitive;
struct EnvelopeScaling;
struct EnvelopeSides;
struct MatchedOutlines;
class TPointerList;
class TProjector;
class TShapeDrawing;
class TTransform;
struct TEnvelopePointRecord;
struct TPathPointRecord;
struct TShapeDrawOptions;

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
    /// The handle items around vertex item `point`: `before` its in-handle, `after` its
    /// out-handle; 0 for one that is not an item (the first vertex's in-handle, the last one's
    /// out-handle). With `wrap` on a loop those of the first and last vertex (which stand on one
    /// point) are taken from the other end. Raises 1004 when `point` is not a vertex position.
    void GetNeighbourItems(int32_t point, bool wrap, int32_t& before, int32_t& after);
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

    // Mesh (ExtrusionMesh.cpp) ------------------------------------------------------------------
    /// The build of the cache: every entry dropped, every closed outline oriented, one skin
    /// (`TPatchListPrimitive`) per shape number and path index over all section pairs, then one
    /// cap (`TOutlinePrimitive`) per end or filled section, each entry one UV space in list
    /// order. An end segment pinched to a point by the envelope gets no skin and the section at
    /// its other end a filled cap. Yields to background threads after each pair and each cap. A
    /// failure passes on (the base then releases what was built).
    bool BuildMesh() override;
    /// With the envelope on and more than 2 vertices: the end segment from vertex item `item`
    /// toward `direction` (+1 or -1) has handles with envelope offsets 0, length 0 and all four
    /// envelope points of the vertex at one point (each within 2^-14).
    bool IsPinchedEnd(int32_t item, int32_t direction);
    /// The skins between consecutive sections `a` and `b` (nothing when either is missing or
    /// `a` does not skin to the next): every path pair of the shapes of equal number matched and
    /// added as one surface to the skin of its key (made and appended when missing); the display
    /// copies of both then hold the matched outlines. Raises 1004 for a missing drawing or display
    /// copy, outlines that do not pair, non-cubic segments or sections not one segment apart.
    void BuildSkin(TExtrusionSection* a, TExtrusionSection* b);
    /// One surface of 1 x m patches appended to `skin` between `a` and `b` from the matched
    /// outlines (nothing when both have length 0), u knots the control-polygon lengths to the two
    /// vertices, v knots `n` times the normalised knots. `mirroredA` and `mirroredB` tell whether
    /// each section's outline runs against its direction flag. Raises 1004 unless the vertices
    /// are one segment apart.
    void AddSkinSurface(TPatchListPrimitive& skin, TExtrusionSection* a, TExtrusionSection* b,
                        const MatchedOutlines& matched, float n, bool mirroredA, bool mirroredB);
    /// The control points of every patch of `surface`: rows 0 and 3 the outlines placed by the
    /// section frames, rows 1 and 2 from the envelope, the sweep, a straight segment or the
    /// path handles, twisted by thirds of the twist difference. Raises 1004 for a segment that is
    /// not cubic.
    void FillSkinPatches(TPatchSurfacePrimitive& surface, TExtrusionSection* a, TExtrusionSection* b,
                         const TPathShape& outlineA, const TPathShape& outlineB, int32_t itemA, int32_t itemB,
                         bool mirroredA, bool mirroredB);
    /// The ratios and offsets that carry the envelope across from vertex item `item` to its handle
    /// `item` + `direction`: in `frame`'s coordinates (x and y) when given, else on world x and z.
    /// Each ratio r becomes 2 - r when `mirrored`.
    EnvelopeScaling EnvelopeRatios(int32_t item, int32_t direction, bool mirrored, const TTransform* frame);
    /// An inner control point of a skin from the outline point `point` (world) by the envelope at
    /// the handle `item` + `direction`: across by `scaling` (about `centre` with centre scaling
    /// and no frame), along the path between the envelope points of the two `sides`.
    Vector3 EnvelopeRowPoint(int32_t item, int32_t direction, const EnvelopeSides& sides, Vector3 point,
                             Vector3 centre, const EnvelopeScaling& scaling, const TTransform* frame);

    // Outline matching (OutlineMatching.cpp) ---------------------------------------------------
    /// Two comparable copies of `pathA` (of `a`) and `pathB` (of `b`) and their knot arrays:
    /// with `reverse` each copy without its direction flag reversed; unless `a` has fixed
    /// correspondence their seams aligned; unless they are equal (in positions too when `a`
    /// skins smooth toward a later manual section) a copy of length 0 made of as many segments
    /// as the other, or each split at the other's knots and the shorter halved at its end until
    /// the counts agree (else 1004); automatic sections' copies then scaled by the envelope.
    void MatchOutlines(TExtrusionSection* a, TExtrusionSection* b, const TPathShape& pathA,
                       const TPathShape& pathB, bool reverse, MatchedOutlines& out);

    // Path editing -----------------------------------------------------------------------------
    // Every edit ends by refreshing the path and dropping the cached geometry (`PrependVertex`
    // only drops). Items are numbered as in TPathPoint.h; records are those of
    // TPathPointRecord.h.

    /// Appends a vertex whose in-handle takes `inHandle` and whose centre and out-handle take
    /// `centre` (its section included); when the path had items, the old last vertex's
    /// out-handle takes `lastOutHandle`.
    void AppendVertex(const TPathPointRecord& lastOutHandle, const TPathPointRecord& inHandle,
                      const TPathPointRecord& centre);
    /// Puts a vertex in front whose in-handle and centre take `centre` and whose out-handle takes
    /// `outHandle`; when the path had items, the old first vertex's in-handle takes
    /// `firstInHandle`. The path is not refreshed.
    void PrependVertex(const TPathPointRecord& centre, const TPathPointRecord& outHandle,
                       const TPathPointRecord& firstInHandle);
    /// Splits the segment ending at vertex item `item` (not the first vertex; else 1004) at
    /// `t` in 0..1 and puts a new vertex at the split point, with the envelope curves split
    /// alike. Its section is automatic unless `keepManual`.
    void InsertVertex(int32_t item, float t, bool keepManual);
    /// Inserts a vertex after vertex `item` / 3 (0: in front) with the three records.
    void InsertVertexRecord(int32_t item, const TPathPointRecord& centre, const TPathPointRecord& inHandle,
                            const TPathPointRecord& outHandle);
    /// Takes the vertex of item `item` off the path and deletes it; `inHandle` and `outHandle`
    /// receive its handles' records. Its section is deleted with `deleteSection`, otherwise it
    /// is handed to whoever holds it (the records taken before, for undo). Raises -1 when the
    /// item is no vertex position.
    void DeleteVertex(int32_t item, bool deleteSection, TPathPointRecord& inHandle, TPathPointRecord& outHandle);
    /// Makes the run from section `a` to section `b` hold `count` sections between them: the
    /// sections between are made manual with `makeManual`; the missing ones are inserted as new
    /// vertices spread evenly over the run (manual with `makeManual`).
    void InsertSections(TExtrusionSection* a, TExtrusionSection* b, int32_t count, bool makeManual);
    /// Deletes every vertex with its section.
    void ClearPath();

    // Generators -------------------------------------------------------------------------------
    /// A straight path from (0, -2, 0) to (0, 2, 0), handles on the vertices: a filled manual
    /// copy of the first manual section (or a new one), twist 0, and an automatic one; sweep,
    /// envelope and closed off.
    void ResetToDefault();
    /// A closed circle of radius `radius` in the plane x = 0 from (0, 0, radius) turning towards
    /// +Y: 5 vertices (the last on the first), sweep on. Raises 1004 without a manual section.
    void MakeCircle(float radius);
    /// A helix of `turns` (0 taken as 1; the sign gives the direction) along +Y, `height` long,
    /// one vertex per quarter turn; the radius goes from `radius` to `endRadiusFactor` times it
    /// and the last section is scaled by `endScale`. Raises 1004 without a manual section.
    void MakeHelix(float turns, float height, float radius, float endScale, float endRadiusFactor);
    /// The path from a 2D path of cubic segments (else 1004): as the path itself with `asPath`
    /// (in the plane x = 0 when `vertical`, else z = 0), otherwise as the profile of the
    /// envelope on a straight path along Y. Nothing for fewer than 2 points.
    void BuildFromPath2D(const TPathShape& path, bool asPath, bool vertical);
    /// A loop becomes the default path; otherwise every item takes `point`'s x and z.
    void StraightenPath(Vector3 point);
    /// Scales every item per axis, the envelope offsets by `scale.y` and each section's outline by
    /// the part of `scale` in its plane.
    void ScaleBy(Vector3 scale);

    // Flags --------------------------------------------------------------------------------------
    // A setter given the value the flag has does nothing.

    /// With the envelope turned on, every vertex's values become (1, 0) and every handle's
    /// (1, its distance from its vertex).
    void SetEnvelopeOn(bool on);
    /// Sets the sweep flag. With `recompute` the edit is finished as every other, the values reset
    /// as above when the envelope is on; without, only the flag changes (copies, generators).
    void SetSweep(bool sweep, bool recompute);
    /// On clears the vertical and horizontal symmetry; turning a symmetry on sets side `side`'s
    /// value again on every point so that the linked sides follow.
    void SetEnvelopeSymmetric(bool on, int32_t side);
    /// On clears the all-sides symmetry.
    void SetVerticalSymmetric(bool on, int32_t side);
    void SetHorizontalSymmetric(bool on, int32_t side);

    // Sections and envelope snapshots ------------------------------------------------------------
    /// Every section but the first manual one becomes automatic and not filled; the envelope
    /// points stay where they were.
    void MakeSectionsAutomatic();
    /// With the envelope on and not symmetric on all sides: at every automatic section whose
    /// opposite scales differ (on an axis without its own symmetry), both take their mean and
    /// the vertex with its handles moves to the middle of the two envelope points.
    void RecentreAutomaticEnvelopes();
    /// `records` becomes one record per item, in item order.
    void SaveEnvelopePoints(std::vector<TEnvelopePointRecord>& records);
    /// Puts back the positions and (envelope on) the envelope points of the items in `records`
    /// (record i for item i), passing over the items within 1 of `skip` when it is not 0.
    void RestoreEnvelopePoints(const std::vector<TEnvelopePointRecord>& records, int32_t skip);

    // View operations (ExtrusionViewOperations.cpp) --------------------------------------------
    /// Two new drawings (owned by the caller): the profile and the plan projection, filled when
    /// the path has items.
    void MakeProjectionDrawings(TShapeDrawing*& profile, TShapeDrawing*& plan);
    /// Empties both drawings and draws into them the projected path (colour preset 6) and, with
    /// the envelope on, the envelope curves (colour preset 3): profile top then bottom, plan
    /// right then left. The drawings keep their links. Nothing when either is missing.
    void FillProjectionDrawings(TShapeDrawing* profile, TShapeDrawing* plan);
    /// Brings the first path of each drawing (and, with the envelope on, the envelope curves,
    /// paths 2 and 3) in step with the 3D path after an edit: a point inserted at `insertAt`
    /// where a 2D path is short of a segment, deleted at `deleteAt` where it has one too many
    /// (0: no such step); closed as the path is a loop; every point set from the 3D items; the
    /// open ends of every path but `pathBeingEdited` re-linked. Failure 1004 when a 2D path then
    /// has not as many segments as the 3D path. Nothing when either drawing is missing.
    void SyncProjectionDrawings(TShapeDrawing* profile, TShapeDrawing* plan, int32_t insertAt, int32_t deleteAt,
                                TPathShape* pathBeingEdited);
    /// Draws the outline of every manual section into `sink` through `projector` placed at each
    /// section's frame; the paths in `skipList` (may be null) are left out of `editedSection`
    /// only. Answers the number of vertices; nothing is drawn without a projector.
    int32_t DrawSections(TDrawingSink& sink, const TShapeDrawOptions& options, TProjector* projector,
                         const TExtrusionSection* editedSection, const TPointerList* skipList);
    /// Draws every path segment into `sink` as a path of its own through `projector`: a stroke of
    /// width 2 in colour preset 9. Nothing without a sink or a projector.
    void DrawPath(TDrawingSink* sink, TProjector* projector);

    /// Flags set directly by the readers and copies.
    uint8_t fEnvelopeOn = 0;
    uint8_t fEnvelopeSymmetric = 1;
    uint8_t fEnvelopeVerticalSymmetric = 0;
    uint8_t fEnvelopeHorizontalSymmetric = 0;

private:
    /// The end of every path edit: the path's parameters declared again when `structure`
    /// changed, the envelope caches cleared, the path refreshed (with `refresh`) and the cached
    /// geometry dropped.
    void FinishPathEdit(bool structure, bool refresh);
    /// The symmetry setters: `flag` is one of the three symmetry flags.
    void SetSymmetryFlag(uint8_t& flag, bool on, int32_t side);
    /// The values of `SetEnvelopeOn` and `SetSweep`.
    void ResetEnvelopeValues();
    /// Splits the segment ending at vertex `vertex` at `t`; the new vertex is `vertex`.
    void SplitSegment(int32_t vertex, float t, bool keepManual);
    /// `count` vertices into the segment ending at vertex `vertex`, spread evenly.
    void InsertIntoSegment(int32_t vertex, int32_t count, bool makeManual);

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
    /// While a build runs: the longest leaf path of each index over all sections (index 1 at
    /// element 0), filled as asked for; empty otherwise.
    std::vector<float> fLongestPaths;
    bool fBuildingMesh = false;
    /// The longest leaf path `index` of the section drawings (from `fLongestPaths` while building).
    float LongestLeafPath(int32_t index);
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
