// scene/FacetRecord.cpp - mesh record ownership, copying and merging.
#include "interfaces/FacetRecord.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "scene/detail/FacetStreamBytes.h"
#include "scene/detail/TBlockHolder.h"

#include <cstdint>
#include <limits>
#include <ostream>

namespace {

using detail::TBlockHolder;

/// Counts that are not negative and blocks present wherever a count needs them.
bool IsConsistent(const MeshRecord& mesh) {
    return mesh.facetCount >= 0 && mesh.vertexCount >= 0 && mesh.streamSize >= 0 &&
           (mesh.streamSize == 0 || mesh.stream) && (mesh.vertexCount == 0 || mesh.vertices);
}

/// A non-empty stream that a merge can cut: whole entries ending with (Indices, 0).
bool EndsWithEndEntry(const MeshRecord& mesh) {
    if (mesh.streamSize < 8 || mesh.streamSize % 4 != 0) return false;
    const uint8_t* end = mesh.stream + mesh.streamSize - 8;
    return detail::ReadInt32LE(end) == kFacetTagIndices && detail::ReadInt32LE(end + 4) == 0;
}

/// Puts `made` into `result`, freeing result's old blocks when it is one of the merged records.
void TakeMergeResult(const MeshRecord& a, const MeshRecord& b, MeshRecord& result, const MeshRecord& made) {
    if (&result == &a || &result == &b) FreeMeshRecord(result);
    result = made;
}

} // namespace

void FreeMeshRecord(MeshRecord& mesh) {
    FreeBlock(mesh.stream);
    FreeBlock(mesh.vertices);
    ClearPrimitiveInfo(mesh);
}

void ClearPrimitiveInfo(MeshRecord& mesh) {
    mesh = MeshRecord{};
}

void CopyMeshRecord(const MeshRecord& source, MeshRecord& destination) {
    if (!IsConsistent(source)) {
        Failure(kFacetStreamFailure, 0);
        return;
    }
    const size_t vertexBytes = static_cast<size_t>(source.vertexCount) * sizeof(FacetVertex);
    TBlockHolder stream(AllocBlock(static_cast<size_t>(source.streamSize)));
    TBlockHolder vertices(AllocBlock(vertexBytes));
    MeshRecord copy = source;
    copy.stream = static_cast<uint8_t*>(stream.Release());
    copy.vertices = static_cast<FacetVertex*>(vertices.Release());
    CopyBytes(copy.stream, source.stream, source.streamSize);
    CopyBytes(copy.vertices, source.vertices, static_cast<long>(vertexBytes));
    destination = copy;
}

void MergeMeshRecords(const MeshRecord& a, const MeshRecord& b, MeshRecord& result) {
    if (!IsConsistent(a) || !IsConsistent(b)) {
        Failure(kFacetStreamFailure, 0);
        return;
    }
    // An empty stream adds nothing: the result is a copy of the other record.
    if (a.streamSize == 0 || b.streamSize == 0) {
        const MeshRecord& other = a.streamSize == 0 ? b : a;
        if (&result == &other) return;
        MeshRecord copy;
        CopyMeshRecord(other, copy);
        TakeMergeResult(a, b, result, copy);
        return;
    }
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    const int64_t facets = int64_t(a.facetCount) + b.facetCount;
    const int64_t vertexCount = int64_t(a.vertexCount) + b.vertexCount;
    const int64_t streamSize = int64_t(a.streamSize) + b.streamSize + 8;
    if (!EndsWithEndEntry(a) || !EndsWithEndEntry(b) || facets > kMax || vertexCount > kMax ||
        streamSize > kMax) {
        Failure(kFacetStreamFailure, 0);
        return;
    }

    TBlockHolder stream(AllocBlock(static_cast<size_t>(streamSize)));
    TBlockHolder vertices(NewZeroedBlock(static_cast<size_t>(vertexCount), sizeof(FacetVertex)));

    // Vertices: a's, then b's.
    auto* vertex = static_cast<FacetVertex*>(vertices.Release());
    MeshRecord merged{static_cast<int32_t>(facets), static_cast<int32_t>(vertexCount),
                      static_cast<int32_t>(streamSize), static_cast<uint8_t*>(stream.Release()), vertex};
    CopyBytes(vertex, a.vertices, static_cast<long>(a.vertexCount * sizeof(FacetVertex)));
    CopyBytes(vertex + a.vertexCount, b.vertices, static_cast<long>(b.vertexCount * sizeof(FacetVertex)));

    // Stream: a without its end entry, the base moved past a's vertices, b without its end
    // entry, the base moved back, the end entry.
    uint8_t* out = merged.stream;
    auto writeEntry = [&out](int32_t tag, int32_t value) {
        detail::WriteIntLE(out, tag, 4);
        detail::WriteIntLE(out + 4, value, 4);
        out += 8;
    };
    CopyBytes(out, a.stream, a.streamSize - 8);
    out += a.streamSize - 8;
    writeEntry(kFacetTagBase, a.vertexCount);
    CopyBytes(out, b.stream, b.streamSize - 8);
    out += b.streamSize - 8;
    writeEntry(kFacetTagBase, -a.vertexCount);
    writeEntry(kFacetTagIndices, 0);

    TakeMergeResult(a, b, result, merged);
}

std::ostream& operator<<(std::ostream& out, const FacetVertex& vertex) {
    return out << "{" << vertex.position << " n" << vertex.normal << " uv" << vertex.uv << "}";
}

std::ostream& operator<<(std::ostream& out, const FacetRecord& facet) {
    return out << "{" << facet.vertex[0] << " " << facet.vertex[1] << " " << facet.vertex[2] << " uv space "
               << facet.uvSpace << "}";
}
