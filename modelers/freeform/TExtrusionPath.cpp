// modelers/freeform/TExtrusionPath.cpp - the path of an extrusion object and its vertices.
#include "modelers/freeform/TExtrusionPath.h"

#include "modelers/freeform/ExtrusionParameters.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"

#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TokenText.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"

#include <cmath>

namespace {

// The keys of the envelope values in writing order: per side top, bottom, left, right, the
// in-handle, centre and out-handle values.
struct EnvelopeKey {
    OSType key;
    int32_t side;
    int32_t role;
};
// The same table drives reading and writing, so a key added here is handled in both directions.
// The entry order is the file order. The right out-handle must stay last, because ReadToken takes
// 'rnc ' as the sign that the vertex values are complete.
constexpr EnvelopeKey kEnvelopeKeys[] = {
    {'tpc ', kEnvelopeTop, kPathPointInHandle},    {'tv  ', kEnvelopeTop, kPathPointCentre},
    {'tnc ', kEnvelopeTop, kPathPointOutHandle},   {'bpc ', kEnvelopeBottom, kPathPointInHandle},
    {'bv  ', kEnvelopeBottom, kPathPointCentre},   {'bnc ', kEnvelopeBottom, kPathPointOutHandle},
    {'lpc ', kEnvelopeLeft, kPathPointInHandle},   {'lv  ', kEnvelopeLeft, kPathPointCentre},
    {'lnc ', kEnvelopeLeft, kPathPointOutHandle},  {'rpc ', kEnvelopeRight, kPathPointInHandle},
    {'rv  ', kEnvelopeRight, kPathPointCentre},    {'rnc ', kEnvelopeRight, kPathPointOutHandle},
};

// Indexed by role, so the position of a key must match the role number used for fPoints: 'cv  ' at
// index 1 is the centre point.
constexpr OSType kPointKeys[3] = {'cpc ', 'cv  ', 'cnc '};

// Three comma-separated reals; coordinates beyond the limit become 0 and mark the object's read
// as corrected.
Vector3 ReadCheckedVector3(TStream& stream, TExtrusionObject* owner) {
    Vector3 v;
    ReadVector3Value(stream, v);
    for (float* c : {&v.x, &v.y, &v.z}) {
        // Each coordinate is checked by itself, so one bad value does not discard the other two. A
        // value exactly at the limit is kept.
        if (std::fabs(*c) > kMaxExtrusionCoordinate) {
            *c = 0;
            if (owner) owner->MarkReadRepaired();
        }
    }
    return v;
}

} // namespace

// Parameter ids shared by all instances. The ones assigned by the DeclareParameters methods below
// are overwritten on each declaration, so they belong to the class and not to a particular vertex.
int16_t gPathParameter = 0;
int16_t gVertexParameter = 0;
int16_t gCentreParameter = 0;
int16_t gEnvelopeParameter = 0;
int16_t gSectionParameter = 0;
int16_t gShapeParameter = 0;

// Vertex -----------------------------------------------------------------------------------------

TPathVertex::TPathVertex(TExtrusionObject* owner) : fOwner(owner) {
    // Each path point gets a pointer back to this vertex, so a vertex must stay at its address.
    // The path therefore holds vertices through unique_ptr, and growing its vector moves only the
    // pointers.
    for (int32_t role = 0; role < 3; ++role) fPathPoints[role].Attach(this, role);
}

TPathVertex::~TPathVertex() {
    delete fSection;
}

// Tries the point keys first, then the envelope table, then the nested blocks. Keys that match
// none of them go to the base class.
bool TPathVertex::ReadToken(OSType key, TStream& stream) {
    for (int32_t role = 0; role < 3; ++role) {
        if (key == kPointKeys[role]) {
            ReadVector3Value(stream, fPoints[role]);
            return true;
        }
    }
    for (const EnvelopeKey& e : kEnvelopeKeys) {
        if (key != e.key) continue;
        ReadVector2Value(stream, fEnvelope[e.side][e.role]);
        if (key == 'rnc ') {
            // The last value: the tracks see the values just loaded.
            ValueChanged(gCentreParameter);
            ValueChanged(gEnvelopeParameter);
        }
        return true;
    }
    switch (key) {
    case 'Asap':
        ReadAnimation(stream);
        return true;
    case 'cs  ': {
        auto* section = new TExtrusionSection(fOwner);
        // The vertex takes ownership before the section is read, so the section is not leaked if
        // reading throws. A second 'cs  ' block replaces the first.
        SetSection(section);
        section->ReadBlock(stream);
        return true;
    }
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

// Points go out before envelopes, and the 'rnc ' handling in ReadToken relies on that: by then the
// points have been loaded as well.
void TPathVertex::WriteTokens(TStream& stream) {
    for (int32_t role = 0; role < 3; ++role) WriteVector3Token(stream, kPointKeys[role], fPoints[role]);
    for (const EnvelopeKey& e : kEnvelopeKeys) WriteVector2Token(stream, e.key, fEnvelope[e.side][e.role]);
    if (GetSceneFileVersion() > 3) WriteAnimation(stream, 'Asap');
    if (fSection) fSection->WriteBlock(stream, 'cs  ');
}

void TPathVertex::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    // Without an animation there is nothing to attach tracks to, so the ids keep their earlier
    // values.
    if (!GetAnimation()) return;
    gCentreParameter = DeclareValue(fPoints, ParameterName(kNamePointAndHandles), 'CENT', 'QVER');
    gSectionParameter = DeclareSubComponent(fSection, ParameterName(kNameCrossSection), 'CROS');
    gEnvelopeParameter = DeclareValue(fEnvelope, ParameterName(kNameEnvelope), 'ENVE', 'QENV');
}

void TPathVertex::DeletingDestructor(uint32_t flags) {
    // Bit 0 selects destruction plus freeing of the memory. Without it only the destructor runs,
    // and the storage stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TPathVertex();
}

// Builds an independent vertex for the given owner. The values are copied one by one while the
// path points stay those attached by the constructor, so they refer to the copy and not to this
// vertex. The caller owns the result.
TPathVertex* TPathVertex::CloneFor(int16_t mode, TExtrusionObject* owner) {
    auto copy = std::make_unique<TPathVertex>(owner);
    for (int32_t role = 0; role < 3; ++role) copy->fPoints[role] = fPoints[role];
    for (int32_t side = 0; side < 4; ++side)
        for (int32_t role = 0; role < 3; ++role) copy->fEnvelope[side][role] = fEnvelope[side][role];
    if (fSection) copy->SetSection(fSection->CloneFor(mode, owner));
    CopyAnimationTo(mode, copy.get());
    return copy.release();
}

void TPathVertex::SetAllEnvelopes(Vector2 value) {
    for (auto& side : fEnvelope)
        for (Vector2& v : side) v = value;
}

void TPathVertex::SetObject(TExtrusionObject* owner) {
    fOwner = owner;
    // The section keeps its own owner pointer, so it has to be switched together with the vertex.
    if (fSection) fSection->SetObject(owner);
}

// Takes ownership of the section and deletes the previous one; null just removes it.
void TPathVertex::SetSection(TExtrusionSection* section) {
    // Setting the current section again must return here, otherwise it would be deleted and then
    // kept as a dangling pointer.
    if (section == fSection) return;
    delete fSection;
    fSection = section;
    if (section) section->SetObject(fOwner);
}

// Passes ownership to the caller. Clearing the field keeps the destructor from deleting the
// section.
TExtrusionSection* TPathVertex::DetachSection() {
    TExtrusionSection* section = fSection;
    fSection = nullptr;
    return section;
}

// Path -------------------------------------------------------------------------------------------

TExtrusionPath::TExtrusionPath(TExtrusionObject* owner) : fOwner(owner) {}

TExtrusionPath::~TExtrusionPath() = default;

void TExtrusionPath::ReadBlock(TStream& stream) {
    // The item count decides which vertex and role an old item belongs to, so it has to restart
    // before each block.
    fOldItemCount = 0;
    fOldItems.clear();
    TTokenObject::ReadBlock(stream);
    // Vertices become known only during the read, so the parameters are declared anew afterwards
    // to include them.
    ClearParameters();
    DeclareParameters();
}

// A path arrives either as whole vertices ('sap ') or as a flat run of old items ('v3  '). Each
// such token also sets the owner's format flag, so the last one read decides it.
bool TExtrusionPath::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'sap ': {
        auto vertex = std::make_unique<TPathVertex>(fOwner);
        vertex->ReadBlock(stream);
        AppendVertex(vertex.release());
        if (fOwner) fOwner->SetOldFormatRead(false);
        return true;
    }
    case 'v3  ':
        // Counted before the item is read, so ReadOldItem sees 1 for the first item. That makes
        // the first item a centre point instead of an in-handle.
        ++fOldItemCount;
        ReadOldItem(stream);
        if (fOwner) fOwner->SetOldFormatRead(true);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

namespace {

// The values of one old item as read.
class TOldItem final : public TTokenObject {
public:
    explicit TOldItem(TExtrusionObject* owner) : fOwner(owner) {}
    // Frees the section unless ReadOldItem has handed it on and cleared the pointer.
    ~TOldItem() override { delete section; }

    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'cs  ':
            delete section;
            // Cleared before the allocation so that the destructor does not delete the old section
            // twice if new throws.
            section = nullptr;
            section = new TExtrusionSection(fOwner);
            section->ReadBlock(stream);
            return true;
        case 'p3  ':
            record.position = ReadCheckedVector3(stream, fOwner);
            return true;
        case 'evt ':
            record.top = ReadCheckedVector3(stream, fOwner);
            return true;
        case 'evb ':
            record.bottom = ReadCheckedVector3(stream, fOwner);
            return true;
        case 'evl ':
            record.left = ReadCheckedVector3(stream, fOwner);
            return true;
        case 'evr ':
            record.right = ReadCheckedVector3(stream, fOwner);
            return true;
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }

    OldPathItemRecord record;
    TExtrusionSection* section = nullptr;

private:
    TExtrusionObject* fOwner;
};

} // namespace

void TExtrusionPath::ReadOldItem(TStream& stream) {
    TOldItem item(fOwner);
    item.ReadBlock(stream);
    // Item i lives in vertex i / 3 (0-based): a vertex is added when the count reaches it.
    const int32_t vertexIndex = fOldItemCount / 3;
    if (vertexIndex == GetVertexCount()) {
        auto vertex = std::make_unique<TPathVertex>(fOwner);
        // Gives a value to roles that no item will supply, such as the in-handle of the first
        // vertex and the out-handle of the last.
        vertex->SetAllEnvelopes({1, 0});
        AppendVertex(vertex.release());
    }
    // GetVertex counts from 1, while vertexIndex counts from 0.
    TPathVertex* vertex = GetVertex(vertexIndex + 1);
    if (!vertex) Failure(-1); // an item beyond the next vertex cannot occur: the count grows by one
    const int32_t role = fOldItemCount % 3;
    vertex->SetPoint(role, item.record.position);
    // A true result means the section was taken over, so the item lets go of it. Otherwise the
    // item deletes it on leaving.
    if (item.section && vertex->GetPathPoint(role).SetSection(item.section)) item.section = nullptr;
    // The envelope points read from the item are not applied here. They stay in the record stored
    // below, together with the item number, and the vertex holds a plain {1, 0} until then.
    for (int32_t side = 0; side < 4; ++side) vertex->SetEnvelope(side, role, {1, 0});
    item.record.item = fOldItemCount;
    fOldItems.push_back(item.record);
}

void TExtrusionPath::WriteTokens(TStream& stream) {
    // Versions up to 3 get the flat item list, later ones a block for each vertex.
    if (GetSceneFileVersion() <= 3) {
        WriteOldItems(stream);
        return;
    }
    for (const auto& vertex : fVertices) vertex->WriteBlock(stream, 'sap ');
}

// Writes the sequence that ReadOldItem takes apart. The outer handles of both path ends are left
// out, so n vertices give 3n - 2 items: two vertices give centre, out-handle, in-handle, centre. A
// single vertex gives just its centre, and an empty path writes nothing.
void TExtrusionPath::WriteOldItems(TStream& stream) {
    const int32_t count = GetVertexCount();
    for (int32_t k = 1; k <= count; ++k) {
        TPathVertex* vertex = GetVertex(k);
        const int32_t firstRole = k == 1 ? kPathPointCentre : kPathPointInHandle;
        const int32_t lastRole = k == count ? kPathPointCentre : kPathPointOutHandle;
        for (int32_t role = firstRole; role <= lastRole; ++role) {
            TPathPoint& point = vertex->GetPathPoint(role);
            BeginTokenBlock(stream, 'v3  ');
            WriteVector3Token(stream, 'p3  ', vertex->GetPoint(role));
            // A vertex has one section for all three roles, so it is written once, with the centre
            // item.
            if (role == kPathPointCentre && vertex->GetSection()) vertex->GetSection()->WriteBlock(stream, 'cs  ');
            WriteVector3Token(stream, 'evt ', point.GetEnvelopePoint(kEnvelopeTop));
            WriteVector3Token(stream, 'evb ', point.GetEnvelopePoint(kEnvelopeBottom));
            WriteVector3Token(stream, 'evl ', point.GetEnvelopePoint(kEnvelopeLeft));
            WriteVector3Token(stream, 'evr ', point.GetEnvelopePoint(kEnvelopeRight));
            EndTokenBlock(stream);
        }
    }
}

void TExtrusionPath::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    if (!GetAnimation()) return;
    // All vertices share one id variable, which ends up with the value returned for the last
    // vertex. An empty path leaves it unchanged.
    for (const auto& vertex : fVertices)
        gVertexParameter = DeclareSubComponent(vertex.get(), ParameterName(kNamePathPoint), 'ASAP');
}

void TExtrusionPath::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TExtrusionPath();
}

// Clones the vertices in order, each with its section and animation. The old item records and
// their count are not carried over.
TExtrusionPath* TExtrusionPath::CloneFor(int16_t mode, TExtrusionObject* owner) {
    auto copy = std::make_unique<TExtrusionPath>(owner);
    for (const auto& vertex : fVertices) copy->AppendVertex(vertex->CloneFor(mode, owner));
    CopyAnimationTo(mode, copy.get());
    return copy.release();
}

// Indexes run from 1 to the vertex count; anything outside gives null, including the 0 that
// IndexOfVertex returns for an unknown vertex.
TPathVertex* TExtrusionPath::GetVertex(int32_t index) const {
    if (index < 1 || index > GetVertexCount()) return nullptr;
    return fVertices[static_cast<size_t>(index - 1)].get();
}

// Takes ownership of the vertex. Its owner object is not changed here, so it should already be the
// one of this path.
void TExtrusionPath::AppendVertex(TPathVertex* vertex) {
    fVertices.emplace_back(vertex);
}

void TExtrusionPath::InsertVertex(int32_t index, TPathVertex* vertex) {
    // Ownership is taken before the check, so the vertex is freed if Failure leaves by an
    // exception.
    std::unique_ptr<TPathVertex> owned(vertex);
    // Index 1 inserts at the front, and count + 1 is allowed because it appends.
    if (index < 1 || index > GetVertexCount() + 1) Failure(-8);
    fVertices.insert(fVertices.begin() + (index - 1), std::move(owned));
}

int32_t TExtrusionPath::IndexOfVertex(const TPathVertex* vertex) const {
    for (size_t i = 0; i < fVertices.size(); ++i)
        if (fVertices[i].get() == vertex) return static_cast<int32_t>(i + 1);
    return 0;
}

void TExtrusionPath::SetObject(TExtrusionObject* owner) {
    fOwner = owner;
    for (const auto& vertex : fVertices) vertex->SetObject(owner);
}

void TExtrusionPath::ClearOldItemRecords() {
    fOldItems.clear();
    // clear() alone keeps the capacity; this asks the vector to give the memory back as well.
    fOldItems.shrink_to_fit();
}

TPathVertex* TExtrusionPath::RemoveVertex(int32_t index) {
    if (index < 1 || index > GetVertexCount()) return nullptr;
    const auto at = fVertices.begin() + (index - 1);
    // Released before the erase, which would otherwise destroy the vertex that the caller is about
    // to own.
    TPathVertex* vertex = at->release();
    fVertices.erase(at);
    return vertex;
}

void TExtrusionPath::DeleteAllVertices() {
    fVertices.clear();
}
