// scene/TFacetIterator.h - reads the triangles of a mesh record back from its facet stream.
//
// The reader trusts nothing in the record: every entry, count and index is checked against the
// stream size, the facet count and the vertex count before use, and a malformed stream raises
// -1 (`kFacetStreamFailure`). After a failure (or when no failure frame is installed and the
// raise returns) the iterator answers the end.
#pragma once

#include "interfaces/FacetRecord.h"

#include <cstdint>

/// Walks the triangles of a mesh record: by vertex numbers (`Open`, `Step`) or as facet records
/// (`Attach`, `Next`). The record must outlive the iterator and stay unchanged meanwhile.
class TFacetIterator {
public:
    /// An iterator with nothing to read.
    TFacetIterator() = default;
    /// `Attach`.
    explicit TFacetIterator(const MeshRecord& mesh);

    /// Starts reading the record's stream with the reader's initial state (nothing to read when
    /// the facet count is 0). Raises -1 for a record whose counts or blocks do not agree.
    void Open(const MeshRecord& mesh);
    /// The reader's initial state: width 4, base 0, UV space 0, attribute 0, reading entries at
    /// the stream start.
    void Init();
    /// Reads the next triangle: answers true with its three 0-based vertex numbers, false at
    /// the end. Raises -1 for a tag outside 1..5, a negative or partial index count, an index
    /// width other than 1, 2 or 4, an entry or index run past the stream's end, an index
    /// outside the vertex array, more triangles than the facet count or a stream that ends
    /// before it has given them all.
    bool Step();

    /// `Open`, keeping the vertex array for `Next`.
    void Attach(const MeshRecord& mesh);
    /// Answers true after copying the three vertices of the next triangle into `Facet`, with
    /// the current UV space index and 0 in the reserved field; false at the end. Fails as `Step`.
    bool Next();

    /// The three 0-based vertex numbers of the last triangle read.
    int32_t VertexNumber(int k) const { return fVertexNumbers[k]; }
    /// The facet of the last `Next`.
    const FacetRecord& Facet() const { return fFacet; }
    int16_t UVSpace() const { return fUVSpace; }
    /// The last attribute entry's value (kept; it does not change the facets).
    int16_t Attribute() const { return fAttribute; }
    /// The current index base.
    int64_t Base() const { return fBase; }

private:
    enum class State { Entries, Indices, Ended };

    bool ReadEntries();
    bool Fail();

    State fState = State::Ended;
    const uint8_t* fStart = nullptr;
    int64_t fCursor = 0;
    int64_t fStreamSize = 0;
    int64_t fRunEnd = 0;
    int32_t fVertexNumbers[3] = {};
    int16_t fAttribute = 0;
    int32_t fWidth = 4;
    int16_t fUVSpace = 0;
    int64_t fBase = 0;
    int32_t fVertexCount = 0;
    int32_t fFacetCount = 0;
    int32_t fTrianglesRead = 0;
    FacetRecord fFacet;
    const FacetVertex* fVertices = nullptr;
};

/// Walks the vertices of a mesh record in order. Typical use:
///     MeshVertexIterator it(mesh);
///     while (const FacetVertex* v = it.Next()) ...
class MeshVertexIterator {
public:
    /// Raises -1 (and walks nothing) for a negative vertex count or a missing vertex array.
    explicit MeshVertexIterator(const MeshRecord& mesh);
    /// The next vertex; null after the last.
    const FacetVertex* Next();

private:
    const FacetVertex* fStart = nullptr;
    const FacetVertex* fEnd = nullptr;
    /// Before the first: null.
    const FacetVertex* fCurrent = nullptr;
};

/// Checks a mesh a plug-in handed over: counts, blocks, stream entries and every index. A bad
/// mesh is freed (`FreeMeshRecord`) and -1 raised.
void CheckPlugInMesh(MeshRecord& mesh);
