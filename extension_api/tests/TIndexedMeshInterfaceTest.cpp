// The indexed mesh builder and the facet iterator offered to extensions.
#include "extension_api/TIndexedMeshInterface.h"

#include "extension_api/THostServices.h"
#include "extension_api/TPrimitiveInterfaces.h"
#include "foundation/Memory.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "interfaces/IHostServices.h"
#include "interfaces/NativeWrappers.h"
#include "platform/com/ComHeld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace TIndexedMeshInterfaceTestFile {

namespace {

// The texture coordinates are half the position, so Vertex(1, 1) carries (0.5, 0.5). Equal
// arguments give equal vertices in all fields and different positions give different ones; the
// vertex counts below rely on both.
FacetVertex Vertex(float x, float y) {
    return {{x, y, 0}, {0, 0, 1}, {x / 2, y / 2}};
}

FacetRecord Facet(FacetVertex a, FacetVertex b, FacetVertex c, int16_t uvSpace = 0) {
    FacetRecord facet;
    facet.vertex[0] = a, facet.vertex[1] = b, facet.vertex[2] = c;
    facet.uvSpace = uvSpace;
    return facet;
}

/// Two triangles of the unit square sharing the edge from (0, 0) to (1, 1): the two ends of the
/// edge are equal in both (same normal and texture coordinates).
std::vector<FacetRecord> TwoTriangles() {
    return {Facet(Vertex(0, 0), Vertex(1, 0), Vertex(1, 1)), Facet(Vertex(0, 0), Vertex(1, 1), Vertex(0, 1))};
}

// Copying four bytes instead of casting the pointer keeps the read independent of alignment and of
// the stream's element type. The offset counts bytes, and the caller must keep offset + 4 within
// streamSize.
int32_t WordAt(const MeshRecord& mesh, int32_t offset) {
    int32_t word;
    std::memcpy(&word, mesh.stream + offset, 4);
    return word;
}

/// A mesh record whose blocks go back to the allocator at the end of the scope.
struct HeldMesh {
    // GetMesh fills in both pointers and this object then owns the blocks. A plain MeshRecord
    // copied from it shares the pointers and must not free them.
    MeshRecord record;
    ~HeldMesh() {
        FreeBlock(record.stream);
        FreeBlock(record.vertices);
    }
};

// The holder takes over the reference that the maker hands out and adds none. The identity test
// below depends on this when it expects a count of 2 after one further AddRef.
TComHeld<IIndexedMesh> NewMesh() {
    return TComHeld<IIndexedMesh>(static_cast<IIndexedMesh*>(NewIndexedMeshObject()));
}

TComHeld<IFacetIterator> NewIterator() {
    return TComHeld<IFacetIterator>(static_cast<IFacetIterator*>(NewFacetIteratorObject()));
}

TEST(IndexedMeshInterface, TwoTrianglesSharingAnEdgeMakeFourVerticesAndOneRunOfByteIndices) {
    TComHeld<IIndexedMesh> builder = NewMesh();
    for (const FacetRecord& facet : TwoTriangles()) ASSERT_EQ(S_OK, builder->AddFacet(&facet));
    HeldMesh mesh;
    ASSERT_EQ(S_OK, builder->GetMesh(&mesh.record));
    EXPECT_EQ(2, mesh.record.facetCount);
    EXPECT_EQ(4, mesh.record.vertexCount);
    // Six words take 24 bytes, the six one-byte indices are padded from 6 to 8, and two more words
    // close the stream: 24 + 8 + 8 = 40.
    ASSERT_EQ(40, mesh.record.streamSize);
    // Width 1, UV space 0, six indices, then the end.
    const int32_t words[][2] = {{0, 3}, {4, 1}, {8, 2}, {12, 0}, {16, 1}, {20, 6}, {32, 1}, {36, 0}};
    for (const auto& word : words) EXPECT_EQ(word[1], WordAt(mesh.record, word[0])) << "at " << word[0];
    // Vertices are numbered in order of first use. The first triangle makes 0, 1 and 2; the second
    // finds (0, 0) as 0 and (1, 1) as 2 and adds only (0, 1) as 3. The last two zeros are padding,
    // not indices.
    const uint8_t indices[8] = {0, 1, 2, 0, 2, 3, 0, 0};
    EXPECT_EQ(0, std::memcmp(indices, mesh.record.stream + 24, 8));
    EXPECT_EQ(Vertex(0, 1), mesh.record.vertices[3]);
}

TEST(IndexedMeshInterface, AnIteratorYieldsTheSameFacetsThenZero) {
    TComHeld<IIndexedMesh> builder = NewMesh();
    const std::vector<FacetRecord> facets = TwoTriangles();
    for (const FacetRecord& facet : facets) ASSERT_EQ(S_OK, builder->AddFacet(&facet));
    HeldMesh mesh;
    ASSERT_EQ(S_OK, builder->GetMesh(&mesh.record));

    // Declared after the mesh, so it is destroyed first and the blocks it was attached to outlive
    // it.
    TComHeld<IFacetIterator> iterator = NewIterator();
    {
        // The record is copied: the caller's copy may go.
        MeshRecord copy = mesh.record;
        ASSERT_EQ(S_OK, iterator->Attach(&copy));
        std::memset(&copy, 0, sizeof copy);
    }
    // The second pass shows that Reset brings the iterator back to the first facet after it has
    // run to its end.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (const FacetRecord& expected : facets) {
            ASSERT_EQ(1, iterator->Next());
            FacetRecord got;
            iterator->GetFacet(&got);
            EXPECT_EQ(expected, got);
        }
        EXPECT_EQ(0, iterator->Next());
        // Asking again after the end must go on giving 0 and must not restart or read past the
        // stream.
        EXPECT_EQ(0, iterator->Next());
        ASSERT_EQ(S_OK, iterator->Reset());
    }
}

TEST(IndexedMeshInterface, WithoutFacetsTheMeshIsAllZeroAndItsIteratorEndsAtOnce) {
    TComHeld<IIndexedMesh> builder = NewMesh();
    // The three numbers start non-zero, so the zeros checked below can only come from GetMesh
    // writing them. A plain record is used because an empty mesh is expected to come back without
    // a stream to free.
    MeshRecord mesh{1, 2, 3, nullptr, nullptr};
    ASSERT_EQ(S_OK, builder->GetMesh(&mesh));
    EXPECT_EQ(0, mesh.facetCount);
    EXPECT_EQ(0, mesh.vertexCount);
    EXPECT_EQ(0, mesh.streamSize);
    EXPECT_EQ(nullptr, mesh.stream);

    TComHeld<IFacetIterator> iterator = NewIterator();
    EXPECT_EQ(0, iterator->Next()); // nothing attached
    ASSERT_EQ(S_OK, iterator->Attach(&mesh));
    EXPECT_EQ(0, iterator->Next());
    // Reset on an empty mesh succeeds too, and the next call still finds no facet.
    ASSERT_EQ(S_OK, iterator->Reset());
    EXPECT_EQ(0, iterator->Next());
}

// The second triangle has UV space 3, and the value must travel from AddFacet through the stream
// to GetFacet. An iterator that kept the first run's value would answer 0 for both.
TEST(IndexedMeshInterface, TrianglesOfTwoUVSpacesGiveTwoRuns) {
    TComHeld<IIndexedMesh> builder = NewMesh();
    const FacetRecord facets[] = {Facet(Vertex(0, 0), Vertex(1, 0), Vertex(1, 1), 0),
                                  Facet(Vertex(0, 0), Vertex(1, 1), Vertex(0, 1), 3)};
    for (const FacetRecord& facet : facets) ASSERT_EQ(S_OK, builder->AddFacet(&facet));
    HeldMesh mesh;
    ASSERT_EQ(S_OK, builder->GetMesh(&mesh.record));
    TComHeld<IFacetIterator> iterator = NewIterator();
    ASSERT_EQ(S_OK, iterator->Attach(&mesh.record));
    for (const FacetRecord& expected : facets) {
        ASSERT_EQ(1, iterator->Next());
        FacetRecord got;
        iterator->GetFacet(&got);
        EXPECT_EQ(expected.uvSpace, got.uvSpace);
    }
    EXPECT_EQ(0, iterator->Next());
}

TEST(IndexedMeshInterface, AMalformedRecordIsRefusedWithMinusOne) {
    TComHeld<IIndexedMesh> builder = NewMesh();
    for (const FacetRecord& facet : TwoTriangles()) ASSERT_EQ(S_OK, builder->AddFacet(&facet));
    HeldMesh mesh;
    ASSERT_EQ(S_OK, builder->GetMesh(&mesh.record));
    struct Case {
        const char* name;
        void (*spoil)(MeshRecord& record);
        bool atAttach;
    };
    // The flag tells which call must fail. A negative count and missing vertices show in the
    // record itself, so Attach refuses them. The other two come out only while walking: with 3
    // vertices the second triangle's index 3 is out of range, and a size of 28 ends inside the six
    // index bytes that start at offset 24.
    const Case cases[] = {
        {"negative count", [](MeshRecord& r) { r.facetCount = -1; }, true},
        {"no vertices", [](MeshRecord& r) { r.vertices = nullptr; }, true},
        {"too few vertices", [](MeshRecord& r) { r.vertexCount = 3; }, false},
        {"cut short", [](MeshRecord& r) { r.streamSize = 28; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the record is copied, so each case spoils its own numbers and pointers while the
        // original stays whole for the next case and for the release of its blocks.
        MeshRecord spoilt = mesh.record;
        c.spoil(spoilt);
        TComHeld<IFacetIterator> iterator = NewIterator();
        if (c.atAttach) {
            EXPECT_FAILURE(iterator->Attach(&spoilt), -1);
        } else {
            ASSERT_EQ(S_OK, iterator->Attach(&spoilt));
            // The loop has to be ended by the failure. If Next merely returned 0 at the bad spot,
            // the loop would finish quietly and the expectation would not be met.
            EXPECT_FAILURE(while (iterator->Next()){}, -1);
        }
    }
}

// A null pointer is reported through the return code, unlike the malformed records above, which
// raise failure -1.
TEST(IndexedMeshInterface, NullRecordsAreRefused) {
    TComHeld<IIndexedMesh> builder = NewMesh();
    TComHeld<IFacetIterator> iterator = NewIterator();
    EXPECT_EQ(E_INVALIDARG, builder->AddFacet(nullptr));
    EXPECT_EQ(E_INVALIDARG, builder->GetMesh(nullptr));
    EXPECT_EQ(E_INVALIDARG, iterator->Attach(nullptr));
}

TEST(IndexedMeshInterface, EachObjectAnswersItsIdentityItsNativeAndIUnknown) {
    TComHeld<IIndexedMesh> builder = NewMesh();
    TComHeld<IFacetIterator> iterator = NewIterator();
    struct Case {
        const char* name;
        IUnknown* object;
        const IID* own;
        const IID* other;
    };
    const Case cases[] = {{"mesh", builder.Get(), &IID_IIndexedMesh, &IID_IFacetIterator},
                          {"iterator", iterator.Get(), &IID_IFacetIterator, &IID_IIndexedMesh}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const IID* iid : {&IID_IUnknown, c.own}) {
            // The holder releases the answer at the end of each round; otherwise the count check
            // after the loop would find more than one reference.
            TComHeld<IUnknown> answer(QueryComInterface<IUnknown>(c.object, *iid));
            EXPECT_EQ(c.object, answer.Get());
        }
        // The answers were given back: the caller's reference is the only one.
        EXPECT_EQ(2u, c.object->AddRef());
        EXPECT_EQ(1u, c.object->Release());
        // A non-null start value makes the null check below meaningful: a refused query has to
        // clear the result, not just leave it alone.
        void* answer = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_NOINTERFACE, c.object->QueryInterface(*c.other, &answer));
        EXPECT_EQ(nullptr, answer);
        EXPECT_NE(nullptr, QueryNativeObject(c.object));
    }
}

TEST(IndexedMeshInterface, CreateInstanceMakesBothClasses) {
    // The install call and the registrations change process-wide state, so the hooks are saved
    // first and put back at the end.
    const TNativeWrapperHooks saved = gNativeWrapperHooks;
    InstallPrimitiveInterfaces();
    THostServices services;
    void* mesh = nullptr;
    void* iterator = nullptr;
    EXPECT_EQ(S_OK, services.CreateInstance(CLSID_IndexedMesh, nullptr, 1, IID_IIndexedMesh, &mesh));
    EXPECT_EQ(S_OK, services.CreateInstance(CLSID_FacetIterator, nullptr, 1, IID_IFacetIterator, &iterator));
    ASSERT_NE(nullptr, mesh);
    ASSERT_NE(nullptr, iterator);
    // CreateInstance took the maker's reference back: the caller's is the only one.
    EXPECT_EQ(0u, static_cast<IUnknown*>(mesh)->Release());
    EXPECT_EQ(0u, static_cast<IUnknown*>(iterator)->Release());
    // Null for both class registrations and for the class factory, then the saved hooks, keep this
    // test's set-up from reaching tests that run later in the same process.
    RegisterHostClass(CLSID_IndexedMesh, nullptr);
    RegisterHostClass(CLSID_FacetIterator, nullptr);
    SetPrimitiveClassFactory(nullptr);
    gNativeWrapperHooks = saved;
}

} // namespace

}  // namespace TIndexedMeshInterfaceTestFile
