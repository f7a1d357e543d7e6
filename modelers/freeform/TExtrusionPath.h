// modelers/freeform/TExtrusionPath.h - the 3D path of an extrusion object ('ph  ' block): its
// vertices ('sap ' blocks), each with in-handle, position, out-handle, envelope values and a
// section.
//
// Files of version 3 store the path as old items ('v3  '): every vertex position with its section
// and envelope points, then the out-handle and the next vertex's in-handle. Reading them collects
// a record per item, which the object uses to convert the envelope once the path is complete.
#pragma once

#include "modelers/freeform/TPathPoint.h"

#include "foundation/TTokenObject.h"
#include "foundation/Vector.h"
#include "scene/TAnimatableComponent.h"

#include <cstdint>
#include <memory>
#include <vector>

class TExtrusionObject;
class TExtrusionSection;

class TPathVertex final : public TTokenObject, public TAnimatableComponent {
public:
    /// A vertex of `owner` (not owned) with every value 0 and no section.
    explicit TPathVertex(TExtrusionObject* owner);
    /// Deletes the section.
    ~TPathVertex();

    // Token object -----------------------------------------------------------------------------
    /// The handles and position, the twelve envelope values ('rnc ', the last, also reports a
    /// change of the point and envelope parameters), 'Asap' the animation, 'cs  ' the section.
    bool ReadToken(OSType key, TStream& stream) override;
    /// 'cpc ', 'cv  ', 'cnc ', the envelope values top, bottom, left, right (in-handle, centre,
    /// out-handle each), 'Asap' (versions above 3), 'cs  ' when there is a section.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'sap '; }

    // Animatable part --------------------------------------------------------------------------
    /// The handles and position as 'CENT' ('QVER'), the section as 'CROS', the envelope values
    /// as 'ENVE' ('QENV').
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

    /// A new vertex of `owner` with this one's values, a copy of its section and, in mode 1, its
    /// animation.
    TPathVertex* CloneFor(int16_t mode, TExtrusionObject* owner);

    // Values -----------------------------------------------------------------------------------
    TExtrusionObject* GetObject() const { return fOwner; }
    /// Gives the vertex and its section to `owner`.
    void SetObject(TExtrusionObject* owner);
    /// Role `kPathPointInHandle`, `kPathPointCentre` or `kPathPointOutHandle`.
    Vector3 GetPoint(int32_t role) const { return fPoints[role]; }
    void SetPoint(int32_t role, Vector3 point) { fPoints[role] = point; }
    /// The envelope value (scale, offset) of `side` at the point of `role`.
    Vector2 GetEnvelope(int32_t side, int32_t role) const { return fEnvelope[side][role]; }
    void SetEnvelope(int32_t side, int32_t role, Vector2 value) { fEnvelope[side][role] = value; }
    /// Every envelope value of the vertex becomes `value`.
    void SetAllEnvelopes(Vector2 value);
    TPathPoint& GetPathPoint(int32_t role) { return fPathPoints[role]; }
    /// The section (owned; null while none was read).
    TExtrusionSection* GetSection() const { return fSection; }
    /// Installs `section` (owned from now on; may be null), deleting the old one, and gives it
    /// this vertex's object as owner.
    void SetSection(TExtrusionSection* section);

    // Editing ----------------------------------------------------------------------------------
    /// Hands the section over to the caller (null when none); the vertex has none afterwards.
    TExtrusionSection* DetachSection();

private:
    TExtrusionObject* fOwner;
    /// In-handle, position, out-handle: contiguous, declared as one 'QVER' value.
    Vector3 fPoints[3];
    /// Per side (top, bottom, right, left) the in-handle, centre and out-handle values:
    /// contiguous, declared as one 'QENV' value.
    Vector2 fEnvelope[4][3];
    TExtrusionSection* fSection = nullptr;
    TPathPoint fPathPoints[3];
};

/// What an old item held when read: its position and envelope points, and its item number.
struct OldPathItemRecord {
    Vector3 position;
    Vector3 top;
    Vector3 bottom;
    Vector3 right;
    Vector3 left;
    int32_t item = 0;
};

class TExtrusionPath final : public TTokenObject, public TAnimatableComponent {
public:
    /// An empty path of `owner` (not owned).
    explicit TExtrusionPath(TExtrusionObject* owner);
    /// Deletes the vertices.
    ~TExtrusionPath();

    // Token object -----------------------------------------------------------------------------
    /// Resets the old-item counter and records, reads the block, then declares the vertices
    /// again.
    void ReadBlock(TStream& stream) override;
    /// 'sap ' a new vertex (clears the object's old-format flag); 'v3  ' an old item (sets it);
    /// other keys are skipped.
    bool ReadToken(OSType key, TStream& stream) override;
    /// Versions 4 and 5: one 'sap ' per vertex; version 3: one 'v3  ' per item.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'ph  '; }

    // Animatable part --------------------------------------------------------------------------
    /// Every vertex as sub-component 'ASAP'.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

    /// A copy for `owner`: every vertex copied (`TPathVertex::CloneFor`).
    TExtrusionPath* CloneFor(int16_t mode, TExtrusionObject* owner);

    // Vertices ---------------------------------------------------------------------------------
    int32_t GetVertexCount() const { return static_cast<int32_t>(fVertices.size()); }
    /// Vertex `index` (1-based); null outside 1..count.
    TPathVertex* GetVertex(int32_t index) const;
    /// Appends `vertex` (owned from now on).
    void AppendVertex(TPathVertex* vertex);
    /// Puts `vertex` (owned from now on) at `index` (1..count + 1), moving the later ones on;
    /// raises -8 outside that range.
    void InsertVertex(int32_t index, TPathVertex* vertex);
    /// The 1-based index of `vertex`; 0 when it is not on the path.
    int32_t IndexOfVertex(const TPathVertex* vertex) const;
    TExtrusionObject* GetObject() const { return fOwner; }
    /// Gives the path, its vertices and their sections to `owner`.
    void SetObject(TExtrusionObject* owner);

    /// The records of the old items read by the last `ReadBlock`, in reading order.
    const std::vector<OldPathItemRecord>& GetOldItemRecords() const { return fOldItems; }
    /// Frees the records.
    void ClearOldItemRecords();

    // Editing ----------------------------------------------------------------------------------
    /// Takes vertex `index` off the path and hands it to the caller; null outside 1..count.
    TPathVertex* RemoveVertex(int32_t index);
    /// Deletes every vertex with its section.
    void DeleteAllVertices();

private:
    void ReadOldItem(TStream& stream);
    void WriteOldItems(TStream& stream);

    TExtrusionObject* fOwner;
    std::vector<std::unique_ptr<TPathVertex>> fVertices;
    int32_t fOldItemCount = 0;
    std::vector<OldPathItemRecord> fOldItems;
};
