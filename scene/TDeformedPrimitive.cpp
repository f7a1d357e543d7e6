// scene/TDeformedPrimitive.cpp - deformed copies of primitives and the cache that shares them.
#include "scene/TDeformedPrimitive.h"

#include "foundation/Failure.h"
#include "scene/TDeformerChain.h"
#include "scene/TIndexedMesh.h"
#include "scene/TSceneNode.h"

namespace {

/// Releases the source's facet set on every exit path.
class DeformedSourceFacets {
public:
    // Takes over the reference that came with `set`. Null is tolerated by the destructor, but
    // `Mesh` needs a set.
    explicit DeformedSourceFacets(TFacetSet* set) : fSet(set) {}
    ~DeformedSourceFacets() {
        if (fSet) fSet->Release();
    }
    DeformedSourceFacets(const DeformedSourceFacets&) = delete;
    DeformedSourceFacets& operator=(const DeformedSourceFacets&) = delete;
    const MeshRecord& Mesh() const { return fSet->Mesh(); }

private:
    TFacetSet* fSet;
};

/// Frees a mesh record made here on every exit path.
struct DeformedBoxMesh {
    MeshRecord mesh;
    DeformedBoxMesh() = default;
    // Two records sharing the same buffers would free them twice.
    DeformedBoxMesh(const DeformedBoxMesh&) = delete;
    DeformedBoxMesh& operator=(const DeformedBoxMesh&) = delete;
    ~DeformedBoxMesh() { FreeMeshRecord(mesh); }
};

/// The twelve triangles of a box over its corners numbered as `BBox3::GetVertex` numbers them.
constexpr int kBoxTriangles[12][3] = {{0, 1, 2}, {3, 1, 2}, {0, 4, 1}, {5, 4, 1}, {0, 2, 4}, {6, 2, 4},
                                      {7, 6, 5}, {4, 6, 5}, {7, 3, 5}, {1, 3, 5}, {7, 3, 6}, {2, 3, 6}};

/// The box's surface as a mesh, each triangle with its face normal.
void MakeBoxMesh(const BBox3& box, MeshRecord& mesh) {
    Vector3 corners[8];
    for (int n = 0; n < 8; ++n) box.GetVertex(n, corners[n]);
    TIndexedMesh builder;
    for (const auto& triangle : kBoxTriangles) {
        const Vector3 a = corners[triangle[0]], b = corners[triangle[1]], c = corners[triangle[2]];
        Vector3 normal;
        CrossProduct(SubtractVector3(b, a), SubtractVector3(c, a)).GetUnit(normal);
        FacetRecord facet;
        facet.vertex[0] = {a, normal, {}};
        facet.vertex[1] = {b, normal, {}};
        facet.vertex[2] = {c, normal, {}};
        builder.BufferFacet(facet);
    }
    builder.GetMesh(mesh);
}

bool SameScale(Vector3 a, Vector3 b) {
    // The comparison is exact, so scales that differ by a rounding step get separate copies.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

// TDeformedPrimitive ---------------------------------------------------------------------------

TDeformedPrimitive::TDeformedPrimitive(TPrimitive* source, TDeformerChain* chain, Vector3 scale)
    : fSource(source), fChain(chain), fScale(scale) {
    SetFidelity(source->GetFidelity());
    // Needs the source, chain and scale, which the initialiser list has already stored.
    ComputeDeformedBox();
}

TDeformedPrimitive::~TDeformedPrimitive() {
    // Entries of UV spaces that were never asked for are null, which delete accepts. The chain
    // goes with its unique_ptr.
    for (int32_t i = 1; i <= fUVSpaces.Count(); ++i) delete static_cast<UVSpaceRecord*>(fUVSpaces.At(i));
}

void TDeformedPrimitive::DeletingDestructor(uint32_t flags) {
    // Bit 0 asks for the storage to be freed as well; without it only the destructor runs and the
    // memory stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TDeformedPrimitive();
}

void TDeformedPrimitive::ComputeDeformedBox() {
    if (!fSource->HasBoxInterface()) {
        BBox3 box;
        fSource->GetBoundingBox(box);
        fChain->DeformBox(box, fBox);
        return;
    }
    // A source with a box interface is told the deformed box: deform the box's surface.
    BBox3 source;
    fSource->GetBoundingBox(source);
    DeformedBoxMesh undeformed, deformed;
    MakeBoxMesh(source, undeformed.mesh);
    fChain->DeformFacets(1.0f, undeformed.mesh, deformed.mesh);
    // This box, a single point at the origin, is the result when the chain yields no vertices.
    BBox3 box{{0, 0, 0}, {0, 0, 0}};
    if (deformed.mesh.vertexCount > 0) {
        // Without this the box would grow from the origin and contain it even when the deformed
        // surface lies elsewhere.
        box.SetEmpty();
        for (int32_t i = 0; i < deformed.mesh.vertexCount; ++i)
            box.AddPoint(deformed.mesh.vertices[i].position);
    }
    fBox = box;
    // `fBox` stays unscaled, as `GetBoundingBox` reports it; only the source is told the scaled
    // box. With x from -50 to 50 and a scale of 2 in x, the source gets -100 to 100.
    BBox3 scaled = box;
    scaled.minimum = {box.minimum.x * fScale.x, box.minimum.y * fScale.y, box.minimum.z * fScale.z};
    scaled.maximum = {box.maximum.x * fScale.x, box.maximum.y * fScale.y, box.maximum.z * fScale.z};
    fSource->SetBox(scaled);
}

TMaster* TDeformedPrimitive::Clone(int16_t) {
    Failure(-1);
    return nullptr;
}

void TDeformedPrimitive::CopyTo(int16_t, TMaster*) {
    Failure(-1);
}

int16_t TDeformedPrimitive::GetIconId() {
    Failure(-1);
    return 0;
}

void TDeformedPrimitive::Prepare() {
    fSource->Prepare();
}

void TDeformedPrimitive::GetBoundingBox(BBox3& box) {
    box = fBox;
}

bool TDeformedPrimitive::HasOwnShading() {
    return false;
}

bool TDeformedPrimitive::HasBoxInterface() {
    return fSource->HasBoxInterface();
}

void TDeformedPrimitive::DropFacets() {
    // The box depends on the source's current shape just as the facets do, so both are renewed
    // together. For a source with a box interface this also calls its `SetBox` again.
    TPrimitive::DropFacets();
    ComputeDeformedBox();
}

void TDeformedPrimitive::GetUVSpace(int32_t index, UVSpaceRecord& space) {
    if (index < 0) {
        space.id = 0;
        space.wrapU = space.wrapV = 0;
        return;
    }
    // UV spaces count from 0 and list entries from 1, so space 3 is entry 4. A null entry means
    // the record has not been fetched; once fetched it is kept until the copy is destroyed, and
    // `DropFacets` leaves it alone.
    auto* cached = static_cast<UVSpaceRecord*>(fUVSpaces.At(index + 1));
    if (!cached) {
        UVSpaceRecord record;
        fSource->GetUVSpace(index, record);
        // `SetAt` needs an existing entry, so a list that is too short is first extended with
        // null.
        if (fUVSpaces.Count() < index + 1) fUVSpaces.PutAt(index + 1, nullptr);
        cached = new UVSpaceRecord(record);
        fUVSpaces.SetAt(index + 1, cached);
    }
    space = *cached;
}

int32_t TDeformedPrimitive::GetNbrUVSpace() {
    return fSource->GetNbrUVSpace();
}

void TDeformedPrimitive::GetTessellationLevel(float& tolerance) {
    fSource->GetTessellationLevel(tolerance);
}

void TDeformedPrimitive::TessellateAtTolerance(float tolerance, MeshRecord& mesh) {
    // Two tolerances are in play: the chain derives the one at which the source is tessellated,
    // while the deformation itself works with the tolerance asked for.
    const float sourceTolerance = fChain->DeformTolerance(tolerance);
    // Holds the source's facets until `DeformFacets` has finished reading them, also when it
    // fails.
    DeformedSourceFacets facets(fSource->GetFacets(sourceTolerance));
    fChain->DeformFacets(tolerance, facets.Mesh(), mesh);
}

// The cache ----------------------------------------------------------------------------------

TPrimitive* FindOrMakeDeformedCopy(TPrimitive* source, TDeformerChain* chain, TSceneNode* node) {
    // Owns the chain from the start, so it is destroyed when an existing copy is returned or a
    // failure leaves the function.
    std::unique_ptr<TDeformerChain> given(chain);
    Vector3 scale{1, 1, 1};
    // Scale is part of the key only when the source is told a scaled box; otherwise it stays (1,
    // 1, 1) and instances of different sizes share one copy. An axis scale of (1, 2, 1) with a
    // uniform scale of 3 gives (3, 6, 3).
    if (source->HasBoxInterface()) scale = node->GetAxisScale().Scaled(node->GetScale());

    TPointerList& copies = source->GetDeformedCopies();
    TDeformedPrimitive* result = nullptr;
    for (int32_t i = 1; i <= copies.Count();) {
        auto* copy = static_cast<TDeformedPrimitive*>(copies.At(i));
        // The node leaves every copy before the match is tested, so it is listed once at most when
        // `AddUser` puts it back on the matching one.
        copy->RemoveUser(node);
        if (copy->GetChain().IsEqual(*given) && SameScale(copy->GetScale(), scale)) {
            if (!result) {
                copy->AddUser(node);
                result = copy;
            } else {
                Failure(-1); // two copies for one key: the list is inconsistent
            }
        }
        // A matching copy has its user back by now and survives; one that only this node used,
        // with another chain or scale, is dropped. The index stays put after a deletion because
        // the next copy moves into position i.
        if (copy->GetUsers().Count() == 0) {
            copies.DeleteAt(i);
            copy->Release();
            continue;
        }
        ++i;
    }
    if (result) return result;

    // Ownership of the chain passes to the new copy. The reference from `new` becomes that of the
    // source's list, so the returned pointer is not counted for the caller.
    auto* made = new TDeformedPrimitive(source, given.release(), scale);
    made->AddUser(node);
    copies.Append(made);
    return made;
}

// The same sweep as in `FindOrMakeDeformedCopy` without a match: the node leaves each copy, and
// copies that other nodes still use remain. Any pointer the node keeps to its copy may dangle
// afterwards.
void TPrimitive::ReleaseDeformedCopies(TSceneNode* node) {
    TPointerList& copies = fDeformedCopies;
    for (int32_t i = 1; i <= copies.Count();) {
        auto* copy = static_cast<TDeformedPrimitive*>(copies.At(i));
        copy->RemoveUser(node);
        if (copy->GetUsers().Count() == 0) {
            copies.DeleteAt(i);
            copy->Release();
            continue;
        }
        ++i;
    }
}
