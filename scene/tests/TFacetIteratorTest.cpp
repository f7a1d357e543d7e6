/*
 * Checks how a mesh's tagged triangle stream is read back, and that broken streams raise a failure
 * instead of yielding bad vertex numbers. Tests write the stream with StreamBytes or TIndexedMesh,
 * wrap it in a MeshRecord and open an iterator on it. Step moves on by one triangle and exposes
 * its vertex numbers, while Next makes the whole facet available. Width, base, attribute and uv
 * space entries set state for the index runs after them, and an index entry with count 0 ends the
 * stream.
 */
#include "scene/TFacetIterator.h"

#include "FacetTestSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TIndexedMesh.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace TFacetIteratorTestFile {

namespace {

using Triangle = std::array<int32_t, 3>;

/// Steps through the whole stream by vertex numbers.
std::vector<Triangle> ReadTriangles(TFacetIterator& it) {
    // Reading starts after the iterator's current triangle, so one already stepped to is not in
    // the result.
    std::vector<Triangle> triangles;
    while (it.Step()) triangles.push_back({it.VertexNumber(0), it.VertexNumber(1), it.VertexNumber(2)});
    return triangles;
}

} // namespace

TEST(TFacetIterator, RoundTripGivesTheFacetsBackInOrder) {
    std::vector<FacetRecord> facets;
    for (int i = 0; i < 6; ++i) {
        const float x = float(i);
        // The attribute changes with every second facet, so the round trip must also keep
        // attribute changes in the right place.
        facets.push_back(MakeFacet({x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}, {0, 0, 1}, int16_t(i / 2)));
    }
    TIndexedMesh indexed;
    for (const FacetRecord& facet : facets) indexed.BufferFacet(facet);
    MeshHolder holder;
    indexed.GetMesh(holder.mesh);
    // The six facets have 18 corners. Neighbours share vertices even across a change of attribute,
    // such as (2, 0) between facets 1 and 2, which leaves 7 + 6.
    EXPECT_EQ(holder.mesh.vertexCount, 13); // (0..6, 0) shared by neighbours, (0..5, 1)

    TFacetIterator it(holder.mesh);
    std::vector<FacetRecord> read;
    while (it.Next()) read.push_back(it.Facet());
    EXPECT_EQ(read, facets);
    EXPECT_FALSE(it.Next()); // stays at the end
}

TEST(TFacetIterator, ReadsWidthsBaseAttributeAndSignExtension) {
    StreamBytes stream;
    stream.Entry(kFacetTagWidth, 2).Entry(kFacetTagAttribute, 7).Entry(kFacetTagUVSpace, 4);
    // Index 300 doesn't fit in one byte, hence the width of 2 set above.
    stream.Entry(kFacetTagIndices, 3).Indices({0, 1, 300}, 2);
    // Base 130: one-byte 0xFF reads as -1, so 129.
    stream.Entry(kFacetTagBase, 130).Entry(kFacetTagWidth, 1).Entry(kFacetTagIndices, 6);
    // With the base of 130 the six bytes give 129 to 134, which makes two triangles.
    stream.Indices({-1, 0, 1, 2, 3, 4}, 1);
    // Base entries add to the current base instead of replacing it: 130 - 130 gives the 0 checked
    // at the end.
    stream.Entry(kFacetTagBase, -130).Entry(kFacetTagIndices, 0);

    // With 301 vertices, index 300 is the last valid one. The 3 triangles are one from the first
    // run and two from the second.
    const MeshRecord mesh = stream.Record(301, 3);
    TFacetIterator it;
    it.Open(mesh);
    ASSERT_TRUE(it.Step());
    EXPECT_EQ((Triangle{it.VertexNumber(0), it.VertexNumber(1), it.VertexNumber(2)}), (Triangle{0, 1, 300}));
    EXPECT_EQ(it.UVSpace(), 4);
    EXPECT_EQ(it.Attribute(), 7);
    EXPECT_EQ(ReadTriangles(it), (std::vector<Triangle>{{129, 130, 131}, {132, 133, 134}}));
    EXPECT_EQ(it.Base(), 0);
}

TEST(TFacetIterator, EmptyRecordReadsNothing) {
    // A null stream is fine as long as its size is 0.
    const MeshRecord empty{};
    TFacetIterator it(empty);
    EXPECT_FALSE(it.Next());
}

// Each stream breaks one rule. Faults in a run's count, size or indices show before any of its
// triangles is handed out, and faults after a good run show once that run has been read.
TEST(TFacetIterator, MalformedStreamsFailCleanly) {
    struct Case {
        std::string what;
        StreamBytes stream;
        int32_t vertexCount, facetCount;
        size_t goodTriangles; // read before the failure
    };
    auto start = [] { return StreamBytes{}.Entry(kFacetTagWidth, 1); };
    std::vector<Case> cases;
    cases.push_back({"unknown tag first", StreamBytes{}.Entry(7, 0), 3, 1, 0});
    cases.push_back({"tag 0", start().Entry(0, 3), 3, 1, 0});
    cases.push_back({"negative count", start().Entry(kFacetTagIndices, -3), 3, 1, 0});
    cases.push_back(
        {"count not a multiple of 3", start().Entry(kFacetTagIndices, 4).Indices({0, 1, 2, 0}, 1), 3, 2, 0});
    cases.push_back({"width 3", StreamBytes{}.Entry(kFacetTagWidth, 3).Entry(kFacetTagIndices, 3), 3, 1, 0});
    // With 3 vertices the highest index is 2, so 3 is the first one out of range.
    cases.push_back({"index past the vertices",
                     start().Entry(kFacetTagIndices, 3).Indices({0, 1, 3}, 1).Entry(kFacetTagIndices, 0), 3,
                     1, 0});
    cases.push_back({"negative index",
                     start().Entry(kFacetTagIndices, 3).Indices({0, -1, 2}, 1).Entry(kFacetTagIndices, 0), 3,
                     1, 0});
    cases.push_back({"base below zero",
                     start()
                         .Entry(kFacetTagBase, -1)
                         .Entry(kFacetTagIndices, 3)
                         .Indices({0, 1, 2}, 1)
                         .Entry(kFacetTagIndices, 0),
                     3, 1, 0});
    // The run promises 6 indices but only 3 bytes follow. The run is checked as a whole, so even
    // the complete first triangle is not returned.
    cases.push_back(
        {"run past the stream end", start().Entry(kFacetTagIndices, 6).Indices({0, 1, 2}, 1), 3, 2, 0});
    // The count is a multiple of 3 and agrees with the huge facet count, so only the check against
    // the stream's size can stop it. Multiplied by a width above 1 it would overflow 32 bits.
    cases.push_back({"huge run", StreamBytes{}.Entry(kFacetTagIndices, 0x7FFFFFFE), 3, 0x7FFFFFFF, 0});
    cases.push_back(
        {"no end entry", start().Entry(kFacetTagIndices, 3).Indices({0, 1, 2}, 1).Align(), 3, 1, 1});
    // Three bytes make the triangle, and the four left over are too few for the next 8-byte entry.
    cases.push_back(
        {"entry cut short", start().Entry(kFacetTagIndices, 3).Indices({0, 1, 2, 0, 1, 0, 0}, 1), 3, 1, 1});
    // Two triangles against a count of 1 are refused before the first is returned. The opposite
    // case below shows only at the end entry, after one good triangle.
    cases.push_back(
        {"more triangles than counted",
         start().Entry(kFacetTagIndices, 6).Indices({0, 1, 2, 2, 1, 0}, 1).Entry(kFacetTagIndices, 0), 3, 1,
         0});
    cases.push_back({"fewer triangles than counted",
                     start().Entry(kFacetTagIndices, 3).Indices({0, 1, 2}, 1).Entry(kFacetTagIndices, 0), 3,
                     2, 1});

    for (Case& c : cases) {
        const MeshRecord mesh = c.stream.Record(c.vertexCount, c.facetCount);
        TFacetIterator it;
        it.Open(mesh);
        size_t good = 0;
        // The counter is captured by reference, so the triangles read before the failure stay
        // counted when it leaves the loop.
        const auto raised = CatchRaisedFailure([&] {
            while (it.Step()) ++good;
        });
        ASSERT_TRUE(raised.has_value()) << c.what;
        EXPECT_EQ(raised->Number(), kFacetStreamFailure) << c.what;
        EXPECT_EQ(good, c.goodTriangles) << c.what;
        EXPECT_FALSE(it.Step()) << c.what << ": the iterator stays at the end after a failure";
    }
}

TEST(TFacetIterator, InconsistentRecordsFailOnOpen) {
    StreamBytes stream;
    stream.Entry(kFacetTagIndices, 0);
    // The fields are facet count, vertex count, stream size, stream and vertices. The stream
    // itself is valid, a lone end entry of 8 bytes, so the failure comes from the record and is
    // raised before any step.
    const MeshRecord kCases[] = {
        {1, -1, 8, stream.bytes.data(), nullptr}, // negative vertex count
        {-1, 0, 8, stream.bytes.data(), nullptr}, // negative facet count
        {1, 0, -8, stream.bytes.data(), nullptr}, // negative stream size
        {1, 0, 8, nullptr, nullptr},              // no stream block
    };
    for (const MeshRecord& mesh : kCases) {
        TFacetIterator it;
        EXPECT_FAILURE(it.Open(mesh), kFacetStreamFailure);
    }
    // Three vertices are counted but there is no vertex array, which Attach must refuse.
    const MeshRecord noVertices{1, 3, 8, stream.bytes.data(), nullptr};
    TFacetIterator it;
    EXPECT_FAILURE(it.Attach(noVertices), kFacetStreamFailure);
}

TEST(MeshVertexIterator, WalksEveryVertexOnce) {
    FacetVertex vertices[3];
    for (int i = 0; i < 3; ++i) vertices[i].position = {float(i), 0, 0};
    // The record has no stream at all, since walking the vertices needs only their count and
    // array.
    const MeshRecord mesh{1, 3, 0, nullptr, vertices};
    MeshVertexIterator it(mesh);
    std::vector<float> xs;
    while (const FacetVertex* v = it.Next()) xs.push_back(v->position.x);
    EXPECT_EQ(xs, (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(it.Next(), nullptr);

    // Without vertices the first call already returns null, and further calls keep doing so.
    MeshVertexIterator none(MeshRecord{});
    EXPECT_EQ(none.Next(), nullptr);
    EXPECT_EQ(none.Next(), nullptr);
}

}  // namespace TFacetIteratorTestFile
