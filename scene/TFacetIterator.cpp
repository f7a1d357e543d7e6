// scene/TFacetIterator.cpp - the checked facet stream reader.
#include "scene/TFacetIterator.h"

#include "foundation/Failure.h"
#include "scene/detail/FacetStreamBytes.h"

// Decodes a mesh's triangles from a stream of 8-byte entries, each a tag and a value, mixed with
// runs of packed vertex indices. Entries either change the reading state (index width, base, UV
// space, attribute) or open a run; Step reads entries until a run opens, then takes three indices
// per call. Next adds the vertex copy to Step and needs Attach, while Open alone gives vertex
// numbers. A failure ends the iterator before it is raised, so later calls answer the end.
// CheckPlugInMesh steps through a whole stream just to check it.
TFacetIterator::TFacetIterator(const MeshRecord& mesh) {
    Attach(mesh);
}

void TFacetIterator::Open(const MeshRecord& mesh) {
    fVertices = nullptr;
    fStart = mesh.stream;
    fStreamSize = mesh.streamSize;
    fVertexCount = mesh.vertexCount;
    fFacetCount = mesh.facetCount;
    Init();
    if (mesh.facetCount < 0 || mesh.vertexCount < 0 || mesh.streamSize < 0 ||
        (mesh.streamSize > 0 && !mesh.stream)) {
        Fail();
        return;
    }
    // With no facets the stream is never looked at, so not even an end entry is required.
    if (mesh.facetCount == 0) fState = State::Ended;
}

void TFacetIterator::Init() {
    fState = State::Entries;
    fCursor = 0;
    fRunEnd = 0;
    fVertexNumbers[0] = fVertexNumbers[1] = fVertexNumbers[2] = 0;
    fAttribute = 0;
    fWidth = 4;
    fUVSpace = 0;
    fBase = 0;
    fTrianglesRead = 0;
}

bool TFacetIterator::Fail() {
    fState = State::Ended;
    Failure(kFacetStreamFailure, 0);
    return false;
}

bool TFacetIterator::ReadEntries() {
    for (;;) {
        // A run of narrow indices may stop off a 4-byte boundary: three 1-byte indices starting at
        // offset 8 end at 11, and the next entry is at 12.
        fCursor = detail::AlignTo4(fCursor);
        if (fCursor + 8 > fStreamSize) return Fail();
        const int32_t tag = detail::ReadInt32LE(fStart + fCursor);
        const int32_t value = detail::ReadInt32LE(fStart + fCursor + 4);
        fCursor += 8;
        switch (tag) {
        case kFacetTagIndices: {
            if (value == 0) {
                // The end: a stream that gave fewer triangles than its record counts is cut short.
                if (fTrianglesRead != fFacetCount) return Fail();
                fState = State::Ended;
                return false;
            }
            if (value < 0 || value % 3 != 0) return Fail();
            // The width is judged only when a run uses it; a bad value replaced by a later width
            // entry does no harm.
            if (fWidth != 1 && fWidth != 2 && fWidth != 4) return Fail();
            // Compares with the triangles still owed: with 10 facets and 8 read, a value of 9
            // means 3 triangles and fails.
            if (value / 3 > fFacetCount - fTrianglesRead) return Fail();
            // Widened to 64 bits first, as a large count times the width would overflow 32 bits.
            const int64_t runEnd = fCursor + int64_t(value) * fWidth;
            if (runEnd > fStreamSize) return Fail();
            fRunEnd = runEnd;
            fState = State::Indices;
            return true;
        }
        case kFacetTagUVSpace:
            fUVSpace = static_cast<int16_t>(value);
            break;
        case kFacetTagWidth:
            fWidth = value;
            break;
        case kFacetTagAttribute:
            fAttribute = static_cast<int16_t>(value);
            break;
        case kFacetTagBase:
            // Bases add up: entries of 100 and 50 give 150, and a stored 4-byte index of -1 then
            // means vertex 149.
            fBase += value;
            break;
        default:
            return Fail();
        }
    }
}

bool TFacetIterator::Step() {
    if (fState == State::Indices && fCursor >= fRunEnd) fState = State::Entries;
    if (fState == State::Entries && !ReadEntries()) return false;
    if (fState != State::Indices) return false;

    // The run holds a multiple of three indices and lies inside the stream (checked above).
    for (int k = 0; k < 3; ++k) {
        const uint8_t* at = fStart + fCursor;
        const int32_t stored = fWidth == 1   ? detail::ReadInt8(at)
                               : fWidth == 2 ? detail::ReadInt16LE(at)
                                             : detail::ReadInt32LE(at);
        fCursor += fWidth;
        const int64_t index = fBase + stored;
        if (index < 0 || index >= fVertexCount) return Fail();
        fVertexNumbers[k] = static_cast<int32_t>(index);
    }
    ++fTrianglesRead;
    return true;
}

void TFacetIterator::Attach(const MeshRecord& mesh) {
    Open(mesh);
    if (mesh.vertexCount > 0 && !mesh.vertices) {
        Fail();
        return;
    }
    fVertices = mesh.vertices;
}

bool TFacetIterator::Next() {
    // An ended iterator is let through, so an empty mesh or an earlier failure answers false
    // without raising again.
    if (!fVertices && fState != State::Ended) return Fail(); // opened by vertex numbers only
    if (!Step()) return false;
    for (int k = 0; k < 3; ++k) fFacet.vertex[k] = fVertices[fVertexNumbers[k]];
    fFacet.uvSpace = fUVSpace;
    fFacet.reserved = 0;
    return true;
}

MeshVertexIterator::MeshVertexIterator(const MeshRecord& mesh) {
    if (mesh.vertexCount < 0 || (mesh.vertexCount > 0 && !mesh.vertices)) {
        Failure(kFacetStreamFailure, 0);
        return;
    }
    fStart = mesh.vertices;
    fEnd = mesh.vertices + mesh.vertexCount;
}

const FacetVertex* MeshVertexIterator::Next() {
    // Null stands for "not started"; once at the end the pointer no longer moves, so further calls
    // keep answering null.
    if (!fCurrent)
        fCurrent = fStart;
    else if (fCurrent < fEnd)
        ++fCurrent;
    return fCurrent < fEnd ? fCurrent : nullptr;
}

void CheckPlugInMesh(MeshRecord& mesh) {
    TFailureFrame frame;
    try {
        if (mesh.facetCount < 0 || mesh.vertexCount < 0 || mesh.streamSize < 0) Failure(-1);
        TFacetIterator facets;
        facets.Open(mesh);
        // The loop body is empty because the checks inside Step are the whole purpose.
        while (facets.Step()) {
        }
        frame.Remove();
    } catch (const TFailure&) {
        // The record's blocks are gone before the failure reaches the caller, who must not use the
        // mesh afterwards.
        FreeMeshRecord(mesh);
        Failure(-1);
    }
}
