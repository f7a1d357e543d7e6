// scene/TMeshPrimitive.cpp - the polygon-mesh master.
#include "scene/TMeshPrimitive.h"

#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TStream.h"
#include "interfaces/NativeWrappers.h"
#include "scene/FacetSmoothing.h"
#include "scene/TIndexedMesh.h"

#include <cstring>

namespace {

/// Bytes of each segment of a mesh's facet array.
constexpr int32_t kMeshSegmentBytes = 32768;

/// The token reader's error for a malformed value.
constexpr int16_t kMeshReadFailure = -36;

// Exact comparison without a tolerance: points that differ in the last bit count as different,
// while 0 and -0 count as equal.
bool MeshSamePosition(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

TMeshPrimitive::TMeshPrimitive() : fFacets(sizeof(FacetRecord), kMeshSegmentBytes) {}

// Reading and writing ------------------------------------------------------------------------

void TMeshPrimitive::ReadBlock(TStream& stream) {
    TPrimitive::ReadBlock(stream);
    // Must follow the whole body: a shading element read from it has to win over the default, and
    // the default's mapping kind depends on whether the mesh ended up with UV spaces.
    CreateDefaultShading();
}

bool TMeshPrimitive::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'angl':
        fSmoothingAngle = ReadFloatToken(stream);
        return true;
    case 'nr  ':
        fNormalsStored = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'uv  ':
        // The value is read only to move the stream past it. Whether facets carry UVs is decided
        // by the number of UV spaces, not by this flag.
        ReadBoolToken(stream);
        return true;
    case 'uvMi':
    case 'uvMa': {
        Vector2 v;
        ReadVector2Value(stream, v);
        UVSpaceRecord space;
        // Each of the two keys changes one corner, so the record is fetched first to keep the
        // other. On a mesh without UV spaces this yields a zero range with id 0, and storing it
        // creates space 0, after which ReadFacet expects UVs in every facet.
        GetUVSpace(0, space);
        (key == 'uvMi' ? space.minimum : space.maximum) = v;
        SetUVSpaceInfo(space);
        return true;
    }
    case 'uvls':
        ReadFilteredBlock('uvif', stream, nullptr);
        return true;
    case 'fl  ':
        ReadFilteredBlock('ff  ', stream, nullptr);
        // Normals that the text does not carry are computed here, once all facets are present,
        // with the angle known at this point. That works for written meshes because WriteTokens
        // puts 'angl' ahead of 'fl  '.
        if (!fNormalsStored) SetSmoothingAngle(fSmoothingAngle);
        return true;
    case 'idls':
        fNextIdFacet = 1;
        ReadFilteredBlock('id  ', stream, nullptr);
        return true;
    default:
        return TPrimitive::ReadToken(key, stream);
    }
}

void TMeshPrimitive::ReadFilteredToken(OSType key, TStream& stream, void* context) {
    switch (key) {
    case 'uvif':
        ReadUVSpace(stream);
        return;
    case 'ff  ':
        ReadFacet(stream);
        return;
    case 'id  ': {
        const int32_t id = ReadIntToken(stream);
        // The range is checked before the value is narrowed to the facet's 16-bit field, where a
        // larger id would silently turn into another one.
        if (id < 0 || id > kMaximumUVSpaceIndex) Failure(kMeshReadFailure);
        // Ids are matched to facets purely by position: the third 'id  ' element goes to facet 3.
        // Surplus elements are still consumed and checked but change nothing.
        if (fNextIdFacet >= 1 && fNextIdFacet <= fFacets.Count()) {
            reinterpret_cast<FacetRecord*>(fFacets.At(fNextIdFacet))->uvSpace = static_cast<int16_t>(id);
        }
        ++fNextIdFacet;
        return;
    }
    default:
        TPrimitive::ReadFilteredToken(key, stream, context);
    }
}

void TMeshPrimitive::ReadUVSpace(TStream& stream) {
    SetUVSpaceInfo(ReadUVSpaceElement(stream, kMeshReadFailure));
}

void TMeshPrimitive::ReadFacet(TStream& stream) {
    const bool uv = fUVSpaces.Count() > 0;
    // Three vertices give 9 position floats, 9 more with normals and 6 more with UVs: 9, 15, 18 or
    // 24 in all. The largest case exactly fills the buffer, so a new per-vertex value needs a
    // larger array here and in WriteTokens.
    const int32_t count = (fNormalsStored ? 18 : 9) + (uv ? 6 : 0);
    float values[24] = {};
    ReadFloatArray(stream, count, values);
    // More values than the flags call for would leave the rest to be read as keys.
    char next = 0;
    if (stream.Read(&next, 1) == 1) {
        if (next == ',') Failure(kMeshReadFailure);
        stream.Unread(next);
    }
    FacetRecord facet;
    const float* v = values;
    // Values are interleaved by vertex, not grouped by kind. With normals and UVs a vertex takes 8
    // floats, so the second starts at values[8] and the third at values[16]. WriteTokens uses the
    // same order.
    for (FacetVertex& vertex : facet.vertex) {
        vertex.position = {v[0], v[1], v[2]};
        v += 3;
        if (fNormalsStored) {
            vertex.normal = {v[0], v[1], v[2]};
            v += 3;
        }
        if (uv) {
            vertex.uv = {v[0], v[1]};
            v += 2;
        }
    }
    AddFacet(facet);
}

void TMeshPrimitive::WriteTokens(TStream& stream) {
    TPrimitive::WriteTokens(stream);
    const bool uv = fUVSpaces.Count() > 0;
    // This flag and the UV spaces have to precede the facet list, since the reader derives the
    // number of floats in each facet from them.
    WriteBoolToken(stream, 'nr  ', fNormalsStored != 0);
    WriteBoolToken(stream, 'uv  ', uv);
    WriteFloatToken(stream, 'angl', fSmoothingAngle);
    if (uv) {
        UVSpaceRecord space;
        GetUVSpace(0, space);
        WriteVector2Token(stream, 'uvMi', space.minimum);
        WriteVector2Token(stream, 'uvMa', space.maximum);
    }
    WriteUVSpaceList(stream, fUVSpaces);
    BeginTokenBlock(stream, 'fl  ');
    for (int32_t i = 1; i <= fFacets.Count(); ++i) {
        const auto* facet = reinterpret_cast<const FacetRecord*>(fFacets.At(i));
        float values[24];
        int32_t n = 0;
        for (const FacetVertex& vertex : facet->vertex) {
            for (float c : {vertex.position.x, vertex.position.y, vertex.position.z}) values[n++] = c;
            if (fNormalsStored)
                for (float c : {vertex.normal.x, vertex.normal.y, vertex.normal.z}) values[n++] = c;
            if (uv)
                for (float c : {vertex.uv.x, vertex.uv.y}) values[n++] = c;
        }
        WriteFloatArrayToken(stream, 'ff  ', n, values);
    }
    EndTokenBlock(stream);
    if (uv) {
        BeginTokenBlock(stream, 'idls');
        // One id for each facet in list order, without an index, because the reader counts the
        // elements to find the facet.
        for (int32_t i = 1; i <= fFacets.Count(); ++i)
            WriteIntToken(stream, 'id  ', reinterpret_cast<const FacetRecord*>(fFacets.At(i))->uvSpace);
        EndTokenBlock(stream);
    }
}

// Master and primitive -----------------------------------------------------------------------

TMaster* TMeshPrimitive::Clone(int16_t mode) {
    return FinishClone(new TMeshPrimitive, mode);
}

void TMeshPrimitive::CopyTo(int16_t mode, TMaster* target) {
    auto* mesh = static_cast<TMeshPrimitive*>(target);
    CopyPrimitiveTo(mode, mesh);
    mesh->fNormalsStored = fNormalsStored;
    mesh->fSmoothingAngle = fSmoothingAngle;
    mesh->fUVSpaces.Assign(fUVSpaces);
    // The target may already hold facets, which would otherwise stay in front of the copied ones.
    mesh->fFacets.RemoveAll();
    for (int32_t i = 1; i <= fFacets.Count(); ++i)
        mesh->AddFacet(*reinterpret_cast<const FacetRecord*>(fFacets.At(i)));
    // AddFacet has only grown whatever box the target had before, so the source's box replaces the
    // result.
    mesh->fBox = fBox;
}

void TMeshPrimitive::GetBoundingBox(BBox3& box) {
    box = fBox;
    // Only the caller's copy is corrected. Zeroing the inverted axes of fBox itself would pull the
    // origin into the box that AddFacet goes on growing.
    box.ClearInvertedAxes();
}

void TMeshPrimitive::GetUVSpace(int32_t index, UVSpaceRecord& space) {
    if (index >= 0 && index < fUVSpaces.Count()) {
        space = *reinterpret_cast<const UVSpaceRecord*>(fUVSpaces.Get(index + 1));
        return;
    }
    space = UVSpaceRecord{};
    space.id = index;
}

void TMeshPrimitive::TessellateAtTolerance(float, MeshRecord& mesh) {
    // Straight from the facets, without a copy of them all.
    TIndexedMesh builder;
    // The callback receives 1-based indices and hands out references into the segmented array, so
    // the facets must not change while the builder runs.
    builder.GetMeshOf(
        fFacets.Count(),
        [&](int32_t i) -> const FacetRecord& { return *reinterpret_cast<const FacetRecord*>(fFacets.At(i)); },
        mesh);
}

// Mesh ---------------------------------------------------------------------------------------

void TMeshPrimitive::AddFacet(const FacetRecord& facet) {
    const Vector3 p0 = facet.vertex[0].position, p1 = facet.vertex[1].position, p2 = facet.vertex[2].position;
    // The facet is dropped silently, so the count can be lower than the number of calls. Three
    // distinct points on one line still pass this test.
    if (MeshSamePosition(p0, p1) || MeshSamePosition(p1, p2) || MeshSamePosition(p0, p2)) return;
    FacetRecord copy = facet;
    copy.reserved = 0;
    fFacets.Append(&copy);
    fBox.AddPoint(p0);
    fBox.AddPoint(p1);
    fBox.AddPoint(p2);
}

const FacetRecord& TMeshPrimitive::GetFacet(int32_t index) const {
    if (index < 1 || index > fFacets.Count()) Failure(-8);
    return *reinterpret_cast<const FacetRecord*>(fFacets.At(index));
}

void TMeshPrimitive::SetSmoothingAngle(float degrees) {
    fSmoothingAngle = degrees;
    const int32_t count = fFacets.Count();
    // With no facets only the angle is kept. Facets added later are not smoothed until this method
    // runs again, as ReadToken does after the facet list.
    if (count == 0) return;
    // SmoothFacets works on one plain array, so the segmented facets are copied out and back. If
    // it fails, the error is raised before fFacets is emptied, and the old facets remain.
    TDynamicArray facets(sizeof(FacetRecord));
    facets.Reserve(count);
    for (int32_t i = 1; i <= count; ++i) facets.InsertAt(i, fFacets.At(i));
    if (degrees != 0) {
        FailIfError(SmoothFacets(facets, degrees));
    } else {
        for (int32_t i = 1; i <= count; ++i) {
            auto* facet = reinterpret_cast<FacetRecord*>(facets.Get(i));
            const Vector3 p0 = facet->vertex[0].position;
            // The edges are scaled before the product to keep very large or small triangles within
            // float range; their lengths do not matter because the result is normalised. Vertex
            // order decides the side: (0,0,0), (1,0,0), (0,1,0) gives the normal (0,0,1).
            const Vector3 e1 = ScaleVectorIntoRange(SubtractVector3(facet->vertex[1].position, p0));
            const Vector3 e2 = ScaleVectorIntoRange(SubtractVector3(facet->vertex[2].position, p0));
            const Vector3 n = NormalizeVector(CrossProduct(e1, e2));
            for (FacetVertex& vertex : facet->vertex) vertex.normal = n;
        }
    }
    fFacets.RemoveAll();
    // Appended directly rather than through AddFacet, so nothing is filtered again and the box
    // stays as it was.
    for (int32_t i = 1; i <= facets.Count(); ++i) fFacets.Append(facets.Get(i));
    // The cached facet sets carry the old normals.
    DropFacets();
}

void TMeshPrimitive::SetUseUVSpace(bool use) {
    SetUVSpaceUse(fUVSpaces, use);
}

void TMeshPrimitive::SetUVSpaceRange(Vector2 minimum, Vector2 maximum) {
    SetUVSpaceRangeOf(fUVSpaces, minimum, maximum);
}

void TMeshPrimitive::SetUVSpaceInfo(const UVSpaceRecord& space) {
    StoreUVSpace(fUVSpaces, space);
}

// Interface object -----------------------------------------------------------------------------

IUnknown* TMeshPrimitive::MakeKindInterface() {
    return MakeNativeWrapper(NativeWrapperKind::MeshPrimitive, this);
}
