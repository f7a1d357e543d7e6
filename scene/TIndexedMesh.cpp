// scene/TIndexedMesh.cpp - vertex merging and the writing of facet streams.
#include "scene/TIndexedMesh.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "scene/detail/FacetStreamBytes.h"
#include "scene/detail/TBlockHolder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

using detail::TBlockHolder;

/// Truncation toward zero as the processor does it: values outside the 32-bit range and NaN
/// give INT32_MIN.
int32_t TruncateToInt32(float value) {
    // NaN fails both comparisons, so negating the pair sends it to the INT32_MIN branch. Without
    // the test the cast would be undefined behaviour for such values. The upper bound is exclusive
    // because 2^31 itself does not fit.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

/// Writes entries and indices into a block of a fixed reservation. A write past it raises -1;
/// when the raise returns (no failure frame) nothing more is written and `Failed` tells.
class TStreamWriter {
public:
    TStreamWriter(uint8_t* block, int64_t reservation) : fBlock(block), fReservation(reservation) {}

    int64_t Offset() const { return fOffset; }
    bool Failed() const { return fFailed; }
    /// Zero bytes up to the next multiple of 4.
    void Align() {
        const int64_t aligned = detail::AlignTo4(fOffset);
        // When the offset is already a multiple of 4 this reserves nothing and answers true,
        // unless an earlier write has failed.
        if (!Reserve(aligned - fOffset)) return;
        while (fOffset < aligned) fBlock[fOffset++] = 0;
    }
    /// An entry at an aligned offset; answers the offset of its value.
    int64_t PutEntry(int32_t tag, int32_t value) {
        Align();
        // A refused entry answers -1, which PatchValue ignores, so a caller may keep the offset
        // without testing it.
        if (!Reserve(8)) return -1;
        detail::WriteIntLE(fBlock + fOffset, tag, 4);
        detail::WriteIntLE(fBlock + fOffset + 4, value, 4);
        fOffset += 8;
        // The value follows the tag: an entry put at offset 8 has its value at 12, and 12 is what
        // PatchValue later needs.
        return fOffset - 4;
    }
    void PutIndex(int32_t index, int width) {
        if (!Reserve(width)) return;
        detail::WriteIntLE(fBlock + fOffset, index, width);
        fOffset += width;
    }
    void PatchValue(int64_t at, int32_t value) {
        if (at >= 0 && !fFailed) detail::WriteIntLE(fBlock + at, value, 4);
    }

private:
    bool Reserve(int64_t bytes) {
        if (!fFailed && fOffset + bytes > fReservation) {
            // The flag is set before the raise because Failure may not come back. It also keeps
            // later writes from raising a second time.
            fFailed = true;
            Failure(kFacetStreamFailure, 0);
        }
        return !fFailed;
    }

    uint8_t* fBlock;
    int64_t fReservation;
    int64_t fOffset = 0;
    bool fFailed = false;
};

const IndexedTriangle& TriangleAt(const TDynamicArray& triangles, int32_t i) {
    return *reinterpret_cast<const IndexedTriangle*>(triangles.Get(i));
}

} // namespace

int32_t HashVertexKey(int32_t a) {
    uint32_t value = static_cast<uint32_t>(a);
    for (int round = 0; round < 9; ++round) {
        const uint32_t signCopied = static_cast<uint32_t>(static_cast<int32_t>(value) >> 27);
        // For a negative value the copied sign fills the upper 27 bits of t, so this is not a true
        // rotation. With -1, t is -1 again and the round gives 0x12345676; with 1, t is 32 and the
        // round gives 0x12345699.
        const uint32_t t = (value << 5) | signCopied;
        value = value + t + 0x12345678u;
    }
    return static_cast<int32_t>(value);
}

int32_t VertexKey(const FacetVertex& vertex) {
    const Vector3 p = vertex.position;
    // Only the position enters the key. Normals are matched within a tolerance, so two vertices
    // that should merge could get different keys if their normals were hashed. A coordinate of 0.5
    // is hashed as 32768, and 0.0 and -0.0 both as 0.
    return HashVertexKey(TruncateToInt32(p.x * 65536.0f)) ^ HashVertexKey(TruncateToInt32(p.y * 65536.0f)) ^
           HashVertexKey(TruncateToInt32(p.z * 65536.0f));
}

uint8_t* MakeFacetStream(const TDynamicArray& triangles, int32_t& size) {
    size = 0;
    // The highest vertex number and the runs of equal UV space index choose width and room.
    const int32_t count = triangles.Count();
    // Starting at -1 lets an empty array pass through: width 1, no runs and 16 bytes, which are
    // the width entry and the closing entry.
    int64_t highest = -1;
    int64_t runs = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const IndexedTriangle& triangle = TriangleAt(triangles, i);
        for (int32_t number : triangle.vertex) highest = number > highest ? number : highest;
        // A run ends wherever the index differs from the previous triangle's, so the sequence 0,
        // 1, 0 makes three runs.
        if (i == 1 || triangle.uvSpace != TriangleAt(triangles, i - 1).uvSpace) ++runs;
    }
    // The highest number plus one is tested: 126 still takes one byte, 127 takes two, and 32767
    // takes four.
    const int width = highest + 1 <= 127 ? 1 : highest + 1 <= 32767 ? 2 : 4;
    // Each run costs two entries of 8 bytes and, for narrow indices, up to 3 bytes of padding,
    // rounded up here to 20. The last 16 bytes are the width entry and the closing entry. One
    // triangle of width 1 reserves 39 bytes and writes 36.
    const int64_t reservation = (width == 4 ? (runs + 1) * 16 : runs * 20 + 16) + int64_t(width) * 3 * count;
    if (reservation > std::numeric_limits<int32_t>::max()) {
        Failure(kFacetStreamFailure, 0);
        return nullptr;
    }

    TBlockHolder block(AllocBlock(static_cast<size_t>(reservation)));
    TStreamWriter writer(static_cast<uint8_t*>(block.Get()), reservation);
    writer.PutEntry(kFacetTagWidth, width);
    int64_t runCountAt = -1;
    int32_t runCount = 0;
    for (int32_t i = 1; i <= count; ++i) {
        const IndexedTriangle& triangle = TriangleAt(triangles, i);
        if (i == 1 || triangle.uvSpace != TriangleAt(triangles, i - 1).uvSpace) {
            if (runCountAt >= 0) writer.PatchValue(runCountAt, runCount);
            writer.PutEntry(kFacetTagUVSpace, triangle.uvSpace);
            // The run's length is not known yet, so a zero is written and its place remembered. It
            // is patched when the next run starts or the loop ends.
            runCountAt = writer.PutEntry(kFacetTagIndices, 0);
            runCount = 0;
        }
        for (int32_t number : triangle.vertex) writer.PutIndex(number, width);
        runCount += 3;
    }
    if (runCountAt >= 0) writer.PatchValue(runCountAt, runCount);
    writer.PutEntry(kFacetTagIndices, 0);
    if (writer.Failed()) return nullptr;
    size = static_cast<int32_t>(writer.Offset());
    return static_cast<uint8_t*>(block.Release());
}

TIndexedMesh::TIndexedMesh() = default;

TIndexedMesh::~TIndexedMesh() {
    FreeBlock(fHashTable);
}

void TIndexedMesh::BufferFacet(const FacetRecord& facet) {
    fFacetBuffer.Add(&facet);
}

void TIndexedMesh::GetMesh(MeshRecord& mesh) {
    {
        // The flat copy of the facets lives only in this inner block, so it is gone before
        // WriteMesh allocates the result.
        std::unique_ptr<TDynamicArray> facets = fFacetBuffer.ToDynamicArray();
        Build(facets.get(), nullptr);
    }
    WriteMesh(mesh);
}

void TIndexedMesh::WriteMesh(MeshRecord& mesh) {
    const int32_t triangleCount = fTriangles.Count();
    if (triangleCount == 0) {
        mesh = MeshRecord{};
        return;
    }
    const int32_t vertexCount = fVertices.Count();
    // The holder keeps the vertex array while MakeFacetStream, which can raise, is running. It
    // lets go only when the record is filled.
    TBlockHolder vertices(NewZeroedBlock(static_cast<size_t>(vertexCount), sizeof(FacetVertex)));
    auto* out = static_cast<FacetVertex*>(vertices.Get());
    for (int32_t i = 1; i <= vertexCount; ++i)
        out[i - 1] = reinterpret_cast<const IndexedVertex*>(fVertices.Get(i))->vertex;
    int32_t streamSize = 0;
    uint8_t* stream = MakeFacetStream(fTriangles, streamSize);
    mesh = MeshRecord{triangleCount, vertexCount, streamSize, stream,
                      static_cast<FacetVertex*>(vertices.Release())};
}

void TIndexedMesh::Build(const TDynamicArray* first, const TDynamicArray* second) {
    // The sum is taken in 64 bits because two 32-bit counts can exceed the 32-bit range.
    const int64_t total = int64_t(first ? first->Count() : 0) + (second ? second->Count() : 0);
    TBuildScope scope(*this, total);
    for (const TDynamicArray* facets : {first, second}) {
        if (!facets) continue;
        for (int32_t i = 1; i <= facets->Count(); ++i)
            AddFacet(*reinterpret_cast<const FacetRecord*>(facets->Get(i)));
    }
}

TIndexedMesh::TBuildScope::TBuildScope(TIndexedMesh& mesh, int64_t total) : fMesh(mesh) {
    try {
        mesh.BeginBuild(total);
    } catch (...) { // the table goes with a build that cannot start
        // The destructor does not run for an object whose constructor threw, so the table has to
        // be freed here.
        FreeTable();
        throw;
    }
}

TIndexedMesh::TBuildScope::~TBuildScope() {
    FreeTable();
}

void TIndexedMesh::TBuildScope::FreeTable() {
    FreeBlock(fMesh.fHashTable);
    // The null pointer tells FindOrAddVertex that no build is running, and keeps the mesh's
    // destructor from freeing the table again.
    fMesh.fHashTable = nullptr;
    fMesh.fHashSize = 0;
}

void TIndexedMesh::BeginBuild(int64_t total) {
    // One table for the whole build: no rehashing. Beyond 2^30 buckets the chains just grow.
    int64_t hashSize = 4;
    while (hashSize < total && hashSize < (int64_t(1) << 30)) hashSize *= 2;
    FreeBlock(fHashTable);
    // Cleared before the allocation: if that raises, the cleanup must not meet the block just
    // freed.
    fHashTable = nullptr;
    fHashTable = static_cast<int32_t*>(NewZeroedBlock(static_cast<size_t>(hashSize), sizeof(int32_t)));
    // The size is a power of two, as the mask in FindOrAddVertex requires: 5 facets give 8
    // buckets, none give 4.
    fHashSize = static_cast<int32_t>(hashSize);

    // Every facet makes one triangle; a closed surface has fewer vertices than facets, so
    // that many vertices spares most regrowth of the vertex array too.
    const int32_t room =
        static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max() / 2));
    fTriangles.Reserve(fTriangles.Count() + room);
    fVertices.Reserve(fVertices.Count() + room);
}

void TIndexedMesh::AddFacet(const FacetRecord& facet) {
    IndexedTriangle triangle;
    // FindOrAddVertex counts from 1 because 0 marks an empty bucket, while the facet stream counts
    // from 0.
    for (int k = 0; k < 3; ++k) triangle.vertex[k] = FindOrAddVertex(facet.vertex[k]) - 1;
    triangle.uvSpace = facet.uvSpace;
    fTriangles.InsertAt(fTriangles.Count() + 1, &triangle);
}

int32_t TIndexedMesh::FindOrAddVertex(const FacetVertex& vertex) {
    if (!fHashTable) { // called outside a build: our bug, but never a wild write
        Failure(kFacetStreamFailure, 0);
        return 0;
    }
    // The mask replaces a remainder and works only for a power of two: with 8 buckets, key 13
    // falls into bucket 5.
    const uint32_t bucket = static_cast<uint32_t>(VertexKey(vertex)) & static_cast<uint32_t>(fHashSize - 1);
    for (int32_t number = fHashTable[bucket]; number != 0;) {
        const auto* candidate = reinterpret_cast<const IndexedVertex*>(fVertices.Get(number));
        const FacetVertex& known = candidate->vertex;
        if (known.position == vertex.position && known.uv == vertex.uv) {
            const float dot = DotProduct3(known.normal, vertex.normal);
            // For unit normals the lower bound allows about 5 degrees between them, and the upper
            // one leaves room for rounding. The known vertex keeps its own normal, so the facets'
            // order can decide what merges.
            if (dot > 0.99609375f && dot < 1.00390625f) return number;
        }
        number = candidate->next;
    }
    // The old head of the chain becomes the new vertex's successor, so it must be read before the
    // bucket is overwritten.
    const IndexedVertex added{vertex, fHashTable[bucket]};
    const int32_t number = fVertices.InsertAt(fVertices.Count() + 1, &added);
    // The bucket changes only after the insertion has succeeded, so a raise there leaves the chain
    // intact.
    fHashTable[bucket] = number;
    return number;
}
