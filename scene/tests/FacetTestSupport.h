// Small builders shared by the facet tests.
#pragma once

#include "interfaces/FacetRecord.h"
#include "scene/TFacetIterator.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

/// A facet of three positions, one normal for all, texture coordinates from the positions' x, y.
inline FacetRecord MakeFacet(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 normal = {0, 0, 1},
                             int16_t uvSpace = 0) {
    FacetRecord facet;
    const Vector3 points[3] = {p0, p1, p2};
    for (int k = 0; k < 3; ++k) facet.vertex[k] = {points[k], normal, {points[k].x, points[k].y}};
    facet.uvSpace = uvSpace;
    return facet;
}

/// The facets of `mesh`, in stream order (none for the empty record).
inline std::vector<FacetRecord> FacetsOf(const MeshRecord& mesh) {
    std::vector<FacetRecord> facets;
    if (mesh.facetCount == 0) return facets;
    TFacetIterator it(mesh);
    while (it.Next()) facets.push_back(it.Facet());
    return facets;
}

/// Hand-made facet streams: entries and indices appended in order, little-endian.
class StreamBytes {
public:
    StreamBytes& Entry(int32_t tag, int32_t value) {
        Align();
        Put(tag, 4);
        Put(value, 4);
        return *this;
    }
    StreamBytes& Indices(std::initializer_list<int32_t> indices, int width) {
        for (int32_t index : indices) Put(index, width);
        return *this;
    }
    StreamBytes& Align() {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        return *this;
    }
    /// A record over these bytes (not owned: never free it).
    MeshRecord Record(int32_t vertexCount, int32_t facetCount, FacetVertex* vertices = nullptr) {
        return {facetCount, vertexCount, static_cast<int32_t>(bytes.size()), bytes.data(), vertices};
    }

    std::vector<uint8_t> bytes;

private:
    void Put(int32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(uint32_t(value) >> (8 * i)));
    }
};

/// Frees a mesh record on every exit path of a test.
struct MeshHolder {
    MeshRecord mesh;
    MeshHolder() = default;
    MeshHolder(const MeshHolder&) = delete;
    MeshHolder& operator=(const MeshHolder&) = delete;
    ~MeshHolder() { FreeMeshRecord(mesh); }
};
