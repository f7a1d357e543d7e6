// scene/FacetSmoothing.h - smoothed vertex normals for a facet array, and flat facet normals.
//
// `SmoothFacets` gives facets that meet at a vertex at less than the smoothing angle one averaged
// normal there and turns neighbouring facets to a common winding. `TFacetMeshBuilder` does the
// work with three hash sets: vertices (position and accumulated normal), faces, and edges (the
// faces on each side), whose entries point at each other.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/Vector.h"
#include "interfaces/FacetRecord.h"
#include "scene/ChainedHashSet.h"

#include <cstdint>

/// The failure of a smoothing whose set is missing or whose insertion yields nothing (the
/// out-of-memory number).
constexpr int16_t kFacetSmoothingFailure = -108;

/// The arena block size of each of the builder's sets.
constexpr int32_t kSmoothingBlockSize = 50000;

struct SmoothFaceKey;

/// A corner position with the sum of the normals of the faces that share it there.
struct SmoothVertexKey final : TChainedKeyOf<SmoothVertexKey> {
    Vector3 position;
    /// Accumulated, not normalised until the facets are written.
    Vector3 normal;

    SmoothVertexKey(Vector3 position, Vector3 normal) : position(position), normal(normal) {}
    /// From the position (each coordinate times 65536, truncated to 32 bits, and mixed).
    uint32_t Hash() const override;
    /// Same position exactly, the key's normal not zero, and the unit normals' dot product d at
    /// least the program-wide cosine threshold or at most its negation; the key's normal is
    /// then added (negated when d < 0).
    bool Merge(const TChainedKey& key) override;
};
/// A stored vertex is a copy of its key.
using SmoothVertex = SmoothVertexKey;

/// An edge between two positions (in either order) and the faces on its two sides.
struct SmoothEdgeKey final : TChainedKeyOf<SmoothEdgeKey> {
    Vector3 a, b;
    /// Face entries; null when absent. A key carries its face as the first.
    SmoothFaceKey* face[2] = {};

    SmoothEdgeKey(Vector3 a, Vector3 b, SmoothFaceKey* face) : a(a), b(b), face{face, nullptr} {}
    /// From a + b, so that the order of the ends does not matter.
    uint32_t Hash() const override;
    /// Same two positions in either order, and room for the key's face (a third face on an edge
    /// gets an entry of its own); the face becomes the first face when there is none, else the
    /// second when it is not the first.
    bool Merge(const TChainedKey& key) override;

    /// False when the edge has two faces and both run through it in the same direction (one of
    /// them is wound the wrong way).
    bool IsConsistent() const;
};
using SmoothEdge = SmoothEdgeKey;

/// A face: its vertices in winding order, the edges between them, its normal, and what the
/// written facet keeps of its source facet (texture coordinates, UV space, place in the array).
struct SmoothFaceKey final : TChainedKeyOf<SmoothFaceKey> {
    /// Edge entries a->b, b->c, c->a; set once, after the face entry is made.
    SmoothEdgeKey* edge[3] = {};
    /// Vertex entries in winding order.
    SmoothVertexKey* vertex[3] = {};
    /// Not normalised; zero for a degenerate facet.
    Vector3 normal;
    /// The source facet's texture coordinates, following their vertices through flips.
    Vector2 uv[3];
    /// The 1-based record the face is written to: faces are numbered as the facets that make
    /// them come, so the written array keeps the facet order less the duplicates.
    int32_t record = 0;
    /// The source facet's UV space index and reserved field.
    int16_t uvSpace = 0;
    int16_t reserved = 0;
    /// The region number given by `OrientFaces`; 0 = unmarked. 32 bits: a mesh may have more
    /// than 32767 separate pieces.
    int32_t mark = 0;

    /// From the sum of the three positions, so that the order of the corners does not matter.
    uint32_t Hash() const override;
    /// Same three corner positions in any order; the stored face is unchanged.
    bool Merge(const TChainedKey& key) override;

    /// The first slot (0..2) whose edge is `e`; -1 when none.
    int EdgeSlot(const SmoothEdgeKey* e) const;
    /// Whether the face runs through `edge` (slot 0..2) from its a to its b.
    bool RunsForward(int slot) const;
    /// Reverses the winding across the edge in `slot`: swaps the two vertices on it (and their
    /// texture coordinates), swaps the other two edges and negates the normal.
    void Flip(int slot);
    /// Negates every vertex normal that points away from the face normal (the vertices are
    /// shared: the change holds for the faces written later).
    void AlignVertexNormals();
};
using SmoothFace = SmoothFaceKey;

/// Builds the vertex, edge and face sets of a facet array, orients the faces and writes the
/// smoothed facets back. Main thread only.
class TFacetMeshBuilder {
public:
    /// Empty sets of 50000-byte blocks, angle 30.
    TFacetMeshBuilder();
    ~TFacetMeshBuilder();
    TFacetMeshBuilder(const TFacetMeshBuilder&) = delete;
    TFacetMeshBuilder& operator=(const TFacetMeshBuilder&) = delete;

    /// Stores the angle (degrees) and its cosine, and sets the program-wide merge thresholds
    /// cos(angle) and -cos(angle) that every vertex set uses.
    void SetSmoothingAngle(float degrees);
    float SmoothingAngle() const { return fAngle; }

    /// Sizes the sets for the facets (faces and edges 2n buckets, vertices n) and adds every
    /// facet in order. Answers 0, or -108 (stopping at the first error) when a set cannot be
    /// made, an insertion yields nothing or `facets` is no array of `FacetRecord`.
    int16_t Build(const TDynamicArray& facets);
    /// Adds one facet's vertices, face and edges. Answers 0 or -108.
    int16_t AddFacet(const FacetRecord& facet);
    /// Gives every face a region number and turns each face reached from a region's first face
    /// to the winding of the face it was reached from.
    void OrientFaces();
    /// Normalises every vertex normal.
    void NormalizeVertexNormals();
    /// Normalises the vertex normals and writes each face over its record of `facets` (the array
    /// `Build` read): positions and normals from the face, texture coordinates, UV space and
    /// reserved field from its source facet; then shortens the array to one record per face.
    /// Answers 0, or -108 (nothing written) when the array does not hold the faces' records.
    int16_t WriteFacets(TDynamicArray& facets);

    const TChainedHashSet& VertexSet() const { return fVertices; }
    const TChainedHashSet& EdgeSet() const { return fEdges; }
    const TChainedHashSet& FaceSet() const { return fFaces; }
    /// The sets for walking their entries (a walk moves the set's cursor).
    TChainedHashSet& VertexSet() { return fVertices; }
    TChainedHashSet& FaceSet() { return fFaces; }

private:
    TChainedHashSet fVertices{kSmoothingBlockSize};
    TChainedHashSet fEdges{kSmoothingBlockSize};
    TChainedHashSet fFaces{kSmoothingBlockSize};
    float fAngle = 30;
    float fCosine;
};

/// Smooths the normals of an array of `FacetRecord` in place with the angle in degrees. Fewer
/// than two facets are left as they are. Answers 0, -108 when a set or an insertion failed (the
/// array unchanged), or the number of a failure raised inside (out of memory).
int16_t SmoothFacets(TDynamicArray& facets, float degrees);

/// Halves v while a component lies outside -1..1, then (unless zero) doubles it while every
/// component lies strictly between -0.25 and 0.25. A vector with a component that is not finite
/// comes back unchanged.
Vector3 ScaleVectorIntoRange(Vector3 v);
/// v times 1 / length; a zero vector unchanged.
Vector3 NormalizeVector(Vector3 v);
