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

class TDrawingSink;
class TExtrusionInterface;
class TExtrusionPath;
class TExtrusionSection;
class TPathPoint;
class TPathShape;
class TPathVertex;
class TPointerList;
class TProjector;
class TShapeDrawing;
class TTransform;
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
    /// The `TExtrusionInterface` (made once, kept with the object; not counted for the caller).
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

    // Geometry and editing (sections, path and envelopes) --------------------------------------
    /// Brings the path's derived state up to date after a change: loops, orientation of the
    /// manual outlines and the automatic sections.
    void RefreshPath();
    /// Forgets every point's cached envelope points.
    void ResetEnvelopeCaches();
    /// Re-centres the envelopes of the automatic sections (after an old-format path was read).
    void CentreAutomaticEnvelopes();
    /// The transform that places `section`'s outline in space; raises 1004 when the section is on
    /// no vertex.
    void GetSectionFrame(const TExtrusionSection* section, TTransform& frame);
    /// Sets the sweep flag; with `recompute` the envelope values are reset.
    void SetSweep(bool sweep, bool recompute);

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
    /// FIXME: stand-in until the section geometry lands (declared here for the view operations):
    /// more than 6 items and either closed or the first and last vertex at one position.
    bool IsLoop();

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
/// anything else gets E_NOINTERFACE. Counting goes to the owner.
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
