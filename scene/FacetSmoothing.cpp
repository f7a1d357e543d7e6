// scene/FacetSmoothing.cpp - the smoothing keys, the facet mesh builder and flat normals.
#include "scene/FacetSmoothing.h"

#include "foundation/Failure.h"
#include "shapes2d/KeyholeOutlines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace {

float CosineOfDegrees(float degrees) {
    float sine, cosine;
    SinCosDegrees(degrees, sine, cosine);
    return cosine;
}

// The vertex merge thresholds, cos(angle) and -cos(angle): program-wide, so that a vertex key
// needs no way back to its builder. Set by the most recent `SetSmoothingAngle`.
float gMergeCosine = CosineOfDegrees(30);
float gMergeNegatedCosine = -gMergeCosine;

/// A coordinate times 65536, truncated toward zero as the processor does it: values outside the
/// 32-bit range and NaN give INT32_MIN.
int32_t FixedCoordinate(float coordinate) {
    const float value = coordinate * 65536.0f;
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

/// The hash of a point (or of a sum of points): each coordinate times 65536 truncated, mixed with
/// three constants, y rotated by 8 bits and x by 16. The rotations are true rotations: after the
/// mixing, y's word is negative for every y from 0 to 32767, and a right shift that copied the
/// sign in would turn 24 of its bits into ones and drop y from the hash.
uint32_t HashPoint(Vector3 p) {
    const uint32_t a = uint32_t(FixedCoordinate(p.x)) ^ 0x5e8d5e8du;
    const uint32_t b = uint32_t(FixedCoordinate(p.y)) ^ 0xfba7fba7u;
    const uint32_t c = uint32_t(FixedCoordinate(p.z)) ^ 0x36be36beu;
    return c + ((b << 8) | (b >> 24)) + ((a << 16) | (a >> 16));
}

/// The sum of three values added in ascending order, so that any order of the three gives the
/// same float.
float SumInOrder(float a, float b, float c) {
    if (a > b) std::swap(a, b);
    if (b > c) std::swap(b, c);
    if (a > b) std::swap(a, b);
    return (a + b) + c;
}

Vector3 UnitOf(Vector3 v) {
    Vector3 unit;
    v.GetUnit(unit);
    return unit;
}

} // namespace

// SmoothVertexKey

uint32_t SmoothVertexKey::Hash() const {
    return HashPoint(position);
}

bool SmoothVertexKey::Merge(const TChainedKey& key) {
    const auto& other = static_cast<const SmoothVertexKey&>(key);
    if (!(position == other.position)) return false;
    if (other.normal == Vector3{}) return false;
    const float d = DotProduct3(UnitOf(normal), UnitOf(other.normal));
    if (!(d >= gMergeCosine || d <= gMergeNegatedCosine)) return false;
    normal += d < 0 ? other.normal.Negated() : other.normal;
    return true;
}

// SmoothEdgeKey

uint32_t SmoothEdgeKey::Hash() const {
    return HashPoint(AddVector3(a, b));
}

bool SmoothEdgeKey::Merge(const TChainedKey& key) {
    const auto& other = static_cast<const SmoothEdgeKey&>(key);
    const bool sameEnds = (a == other.a && b == other.b) || (a == other.b && b == other.a);
    if (!sameEnds) return false;
    SmoothFaceKey* newFace = other.face[0];
    if (face[0] && face[1] && newFace != face[0] && newFace != face[1]) return false;
    if (!face[0]) {
        face[0] = newFace;
    } else if (!face[1] && newFace != face[0]) {
        face[1] = newFace;
    }
    return true;
}

bool SmoothEdgeKey::IsConsistent() const {
    if (!face[0] || !face[1]) return true;
    const int slot0 = face[0]->EdgeSlot(this), slot1 = face[1]->EdgeSlot(this);
    if (slot0 < 0 || slot1 < 0) return true;
    return face[0]->RunsForward(slot0) != face[1]->RunsForward(slot1);
}

// SmoothFaceKey

uint32_t SmoothFaceKey::Hash() const {
    const Vector3 p0 = vertex[0]->position, p1 = vertex[1]->position, p2 = vertex[2]->position;
    return HashPoint(
        {SumInOrder(p0.x, p1.x, p2.x), SumInOrder(p0.y, p1.y, p2.y), SumInOrder(p0.z, p1.z, p2.z)});
}

bool SmoothFaceKey::Merge(const TChainedKey& key) {
    const auto& other = static_cast<const SmoothFaceKey&>(key);
    static constexpr int kOrders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}};
    for (const auto& order : kOrders) {
        bool same = true;
        for (int k = 0; k < 3 && same; ++k) same = vertex[k]->position == other.vertex[order[k]]->position;
        if (same) return true;
    }
    return false;
}

int SmoothFaceKey::EdgeSlot(const SmoothEdgeKey* e) const {
    for (int slot = 0; slot < 3; ++slot) {
        if (edge[slot] == e) return slot;
    }
    return -1;
}

bool SmoothFaceKey::RunsForward(int slot) const {
    return vertex[slot]->position == edge[slot]->a && vertex[(slot + 1) % 3]->position == edge[slot]->b;
}

void SmoothFaceKey::Flip(int slot) {
    const int next = (slot + 1) % 3, other = (slot + 2) % 3;
    std::swap(vertex[slot], vertex[next]);
    std::swap(uv[slot], uv[next]);
    std::swap(edge[next], edge[other]);
    normal = normal.Negated();
}

void SmoothFaceKey::AlignVertexNormals() {
    for (SmoothVertexKey* v : vertex) {
        if (DotProduct3(v->normal, normal) < 0) v->normal = v->normal.Negated();
    }
}

// TFacetMeshBuilder

TFacetMeshBuilder::TFacetMeshBuilder() : fCosine(CosineOfDegrees(30)) {}

TFacetMeshBuilder::~TFacetMeshBuilder() = default;

void TFacetMeshBuilder::SetSmoothingAngle(float degrees) {
    fAngle = degrees;
    fCosine = CosineOfDegrees(degrees);
    gMergeCosine = fCosine;
    gMergeNegatedCosine = -fCosine;
}

int16_t TFacetMeshBuilder::Build(const TDynamicArray& facets) {
    if (facets.ElementSize() != static_cast<int16_t>(sizeof(FacetRecord))) return kFacetSmoothingFailure;
    const int64_t n = std::max<int64_t>(facets.Count(), 1);
    const auto buckets = [](int64_t count) {
        return static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
    };
    if (fFaces.Init(buckets(2 * n)) != 0 || fVertices.Init(buckets(n)) != 0 ||
        fEdges.Init(buckets(2 * n)) != 0)
        return kFacetSmoothingFailure;
    for (int32_t i = 1; i <= facets.Count(); ++i) {
        FacetRecord facet;
        std::memcpy(&facet, facets.Get(i), sizeof facet);
        if (const int16_t error = AddFacet(facet)) return error;
    }
    return 0;
}

int16_t TFacetMeshBuilder::AddFacet(const FacetRecord& facet) {
    const Vector3 p[3] = {facet.vertex[0].position, facet.vertex[1].position, facet.vertex[2].position};

    // The face normal: the largest cross product of two unit edges at a corner (not normalised).
    const Vector3 e0 = UnitOf(SubtractVector3(p[1], p[0]));
    const Vector3 e1 = UnitOf(SubtractVector3(p[2], p[1]));
    const Vector3 e2 = UnitOf(SubtractVector3(p[0], p[2]));
    Vector3 normal = CrossProduct(e2, e0);
    for (Vector3 c : {CrossProduct(e0, e1), CrossProduct(e1, e2)}) {
        if (c.LengthSquared() > normal.LengthSquared()) normal = c;
    }

    // Vertices, then the face over them, then the edges with this face.
    SmoothFaceKey key;
    for (int k = 0; k < 3; ++k) {
        key.vertex[k] = static_cast<SmoothVertexKey*>(fVertices.FindOrMerge(SmoothVertexKey(p[k], normal)));
        if (!key.vertex[k]) return kFacetSmoothingFailure;
        key.uv[k] = facet.vertex[k].uv;
    }
    key.normal = normal;
    key.uvSpace = facet.uvSpace;
    key.reserved = facet.reserved;
    const int32_t facesBefore = fFaces.InsertedCount();
    auto* face = static_cast<SmoothFaceKey*>(fFaces.FindOrMerge(key));
    if (!face) return kFacetSmoothingFailure;
    if (fFaces.InsertedCount() != facesBefore) face->record = fFaces.InsertedCount();

    SmoothEdgeKey* edges[3];
    for (int k = 0; k < 3; ++k) {
        edges[k] = static_cast<SmoothEdgeKey*>(fEdges.FindOrMerge(SmoothEdgeKey(p[k], p[(k + 1) % 3], face)));
        if (!edges[k]) return kFacetSmoothingFailure;
    }
    if (!face->edge[0]) std::copy(edges, edges + 3, face->edge);
    return 0;
}

void TFacetMeshBuilder::OrientFaces() {
    // Faces are visited in face-set order. A region grows in passes: each pass walks a chain from
    // every face of the region, in that order; faces a chain marks further on in the order are
    // walked from in the same pass, those behind it in the next. Only faces that may still have
    // an unmarked neighbour are kept in `live`, and a new region's seed is the first unmarked
    // face, so faces of finished regions are never visited again.
    std::vector<SmoothFaceKey*> order;
    order.reserve(static_cast<size_t>(fFaces.InsertedCount()));
    for (TChainedKey* entry = fFaces.First(); entry; entry = fFaces.Next()) {
        auto* face = static_cast<SmoothFaceKey*>(entry);
        face->mark = 0;
        order.push_back(face);
    }
    // Each face's place in the order, by the record number that is unique to it.
    std::vector<int32_t> place(order.size() + 1, -1);
    for (size_t i = 0; i < order.size(); ++i) {
        const int32_t record = order[i]->record;
        if (record >= 1 && static_cast<size_t>(record) < place.size())
            place[static_cast<size_t>(record)] = int32_t(i);
    }
    const auto placeOf = [&](const SmoothFaceKey* face) {
        const int32_t record = face->record;
        return record >= 1 && static_cast<size_t>(record) < place.size() ? place[static_cast<size_t>(record)]
                                                                         : -1;
    };

    // The first unmarked neighbour through the face's edges, and the edge it was found through.
    const auto unmarkedNeighbour = [](const SmoothFaceKey* face, SmoothEdgeKey*& through) -> SmoothFaceKey* {
        for (SmoothEdgeKey* edge : face->edge) {
            if (!edge) continue;
            for (SmoothFaceKey* neighbour : edge->face) {
                if (neighbour && neighbour->mark == 0) {
                    through = edge;
                    return neighbour;
                }
            }
        }
        return nullptr;
    };

    int32_t region = 0;
    size_t seedCursor = 0;
    std::set<int32_t> live;
    for (;;) {
        while (seedCursor < order.size() && order[seedCursor]->mark != 0) ++seedCursor;
        if (seedCursor == order.size()) break;
        ++region;
        order[seedCursor]->mark = region;
        live.clear();
        live.insert(int32_t(seedCursor));
        bool spread = true;
        while (spread) {
            spread = false;
            for (auto it = live.begin(); it != live.end();) {
                SmoothFaceKey* face = order[static_cast<size_t>(*it)];
                SmoothEdgeKey* through = nullptr;
                SmoothFaceKey* neighbour = unmarkedNeighbour(face, through);
                if (!neighbour) {
                    it = live.erase(it); // it never gets an unmarked neighbour again
                    continue;
                }
                spread = true;
                for (; neighbour; neighbour = unmarkedNeighbour(face, through)) {
                    if (!through->IsConsistent()) neighbour->Flip(neighbour->EdgeSlot(through));
                    neighbour->mark = region;
                    if (const int32_t at = placeOf(neighbour); at >= 0) live.insert(at);
                    face = neighbour;
                }
                ++it;
            }
        }
    }
}

void TFacetMeshBuilder::NormalizeVertexNormals() {
    for (TChainedKey* entry = fVertices.First(); entry; entry = fVertices.Next()) {
        auto* vertex = static_cast<SmoothVertexKey*>(entry);
        vertex->normal.Normalize();
    }
}

int16_t TFacetMeshBuilder::WriteFacets(TDynamicArray& facets) {
    const int32_t faceCount = fFaces.InsertedCount();
    if (facets.ElementSize() != static_cast<int16_t>(sizeof(FacetRecord)) || faceCount > facets.Count())
        return kFacetSmoothingFailure;
    for (TChainedKey* entry = fFaces.First(); entry; entry = fFaces.Next()) {
        const int32_t record = static_cast<const SmoothFaceKey*>(entry)->record;
        if (record < 1 || record > faceCount) return kFacetSmoothingFailure;
    }

    NormalizeVertexNormals();
    for (TChainedKey* entry = fFaces.First(); entry; entry = fFaces.Next()) {
        auto* face = static_cast<SmoothFaceKey*>(entry);
        face->AlignVertexNormals();
        FacetRecord facet;
        for (int k = 0; k < 3; ++k)
            facet.vertex[k] = {face->vertex[k]->position, face->vertex[k]->normal, face->uv[k]};
        facet.uvSpace = face->uvSpace;
        facet.reserved = face->reserved;
        std::memcpy(facets.Get(face->record), &facet, sizeof facet);
    }
    facets.DeleteRange(faceCount + 1, facets.Count() - faceCount);
    return 0;
}

int16_t SmoothFacets(TDynamicArray& facets, float degrees) {
    if (facets.Count() < 2) return 0;
    TFailureFrame frame;
    try {
        int16_t result;
        {
            TFacetMeshBuilder builder;
            builder.SetSmoothingAngle(degrees);
            result = builder.Build(facets);
            if (result == 0) {
                builder.OrientFaces();
                result = builder.WriteFacets(facets);
            }
        }
        frame.Remove();
        return result;
    } catch (const TFailure& failure) { // the builder is gone with the unwinding; its number is the answer
        return failure.Number();
    }
}

Vector3 ScaleVectorIntoRange(Vector3 v) {
    // The outlines rescale their directions the same way.
    ScaleVectorToUnitRange(v);
    return v;
}

Vector3 NormalizeVector(Vector3 v) {
    const float length = v.Length();
    return length == 0 ? v : v.Scaled(1 / length);
}
