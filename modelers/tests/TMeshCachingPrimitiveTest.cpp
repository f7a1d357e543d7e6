// Tests of the mesh cache: building once, failures, UV spaces, bounds and drops while walking.
#include "modelers/freeform/TMeshCachingPrimitive.h"

#include "scene/TIndexedMesh.h"
#include "scene/TShadingElement.h"
#include "scene/tests/FacetTestSupport.h"

#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace TMeshCachingPrimitiveTestFile {

// An entry: one facet at x offset `offset`, box from it, UV space (offset, 0)-(offset + 1, 1).
class TEntry final : public TPrimitive {
public:
    // The counter belongs to the test's caching object. It goes up here and down in the
    // destructor, so a test can tell how many entries exist, including ones no longer in the list.
    explicit TEntry(float offset, std::atomic<int>* alive) : fOffset(offset), fAlive(alive) { ++*fAlive; }
    ~TEntry() override { --*fAlive; }
    OSType GetTokenKey() override { return 'ent '; }
    void TessellateAtTolerance(float, MeshRecord& mesh) override {
        TIndexedMesh builder;
        builder.BufferFacet(MakeFacet({fOffset, 0, 0}, {fOffset + 1, 0, 0}, {fOffset, 1, 0}));
        // The mesh ends up in the caller's record, which the tests free with FreeMeshRecord.
        builder.GetMesh(mesh);
    }
    void GetBoundingBox(BBox3& box) override {
        box = {{fOffset, 0, 0}, {fOffset + 1, 1, 0}};
        if (fEmpty) box.SetEmpty();
    }
    void GetUVSpace(int32_t, UVSpaceRecord& space) override {
        // The id stays 0 for every entry. The tests expect id 1 for the second space, so the
        // caching primitive sets the id from the index.
        space = {};
        space.minimum = {fOffset, 0};
        space.maximum = {fOffset + 1, 1};
    }
    TMaster* Clone(int16_t) override { return new TEntry(fOffset, fAlive); }

    const float fOffset;
    /// Answers the empty box (an entry of an empty outline).
    bool fEmpty = false;

private:
    std::atomic<int>* fAlive;
};

// A caching primitive whose build makes `entryCount` entries; it counts builds and can fail or
// drop its own geometry from inside the build.
class TTestCaching final : public TMeshCachingPrimitive {
public:
    OSType GetTokenKey() override { return 'tcp '; }
    bool BuildMesh() override {
        ++builds;
        // The list is emptied before it is filled, so a rebuild replaces the entries and does not
        // add to them.
        ClearCache();
        if (dropInsideBuild) DropFacets();
        for (int i = 0; i < entryCount; ++i) {
            // Offsets 0, 2, 4 and so on leave a gap between the unit facets, so the x of a facet's
            // first vertex tells which entry it came from.
            auto* entry = new TEntry(float(2 * i), &alive);
            entry->fEmpty = i < emptyEntries;
            AppendCacheEntry(entry);
        }
        // Long enough for the other askers to arrive while the build runs.
        if (buildPause.count() > 0) std::this_thread::sleep_for(buildPause);
        // The exchange reads and clears the flag in one step, so one build fails and the next
        // succeeds. It comes after the entries are appended, so the failure leaves a filled list
        // to clean up.
        if (failNext.exchange(false)) Failure(-43);
        return TMeshCachingPrimitive::BuildMesh();
    }

    int entryCount = 2;
    /// How many of the first entries answer the empty box.
    int emptyEntries = 0;
    // Atomic because builds can run on worker threads while the test's own thread reads the
    // counters.
    std::atomic<int> builds{0};
    std::atomic<bool> failNext{false};
    bool dropInsideBuild = false;
    std::chrono::milliseconds buildPause{0};
    std::atomic<int> alive{0};
};

std::string MeshBytes(const MeshRecord& mesh) {
    // The facet count comes first, so a test can also check it at the start of the string. The raw
    // bytes after it make two meshes equal only when they match exactly.
    std::string bytes = std::to_string(mesh.facetCount) + "/" + std::to_string(mesh.vertexCount) + ":";
    bytes.append(reinterpret_cast<const char*>(mesh.stream), size_t(mesh.streamSize));
    bytes.append(reinterpret_cast<const char*>(mesh.vertices), sizeof(FacetVertex) * size_t(mesh.vertexCount));
    return bytes;
}

TEST(TMeshCachingPrimitive, StartsDirtyWithOwnMapping) {
    TTestCaching object;
    EXPECT_TRUE(object.IsMeshDirty());
    ASSERT_NE(nullptr, object.GetShading());
    EXPECT_EQ(0, object.GetShading()->GetMappingKind());
    // Checked last, so it also shows that neither question above set off a build.
    EXPECT_EQ(0, object.builds.load());
}

TEST(TMeshCachingPrimitive, UVSpacesComeFromTheEntries) {
    struct UVCase {
        int entries;
        int32_t index;
        UVSpaceRecord expected;
    };
    // An id of -1 means there is no such space. An object without entries still answers the unit
    // space for index 0, although it counts no spaces.
    const UVCase cases[] = {
        {0, 0, {0, {0, 0}, {1, 1}, 0, 0}},
        {0, 1, {-1, {}, {}, 0, 0}},
        {2, 1, {1, {2, 0}, {3, 1}, 0, 0}},
        {2, 5, {-1, {}, {}, 0, 0}},
        {2, -1, {-1, {}, {}, 0, 0}},
    };
    for (const UVCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, index " << c.index);
        TTestCaching object;
        object.entryCount = c.entries;
        UVSpaceRecord space;
        object.GetUVSpace(c.index, space);
        EXPECT_EQ(c.expected.id, space.id);
        // Without a valid id the other fields carry no promise, so only the id is compared.
        if (c.expected.id >= 0) {
            EXPECT_EQ(c.expected, space);
        }
        EXPECT_EQ(c.entries, object.GetNbrUVSpace());
        // Both questions together cost one build: the second finds the mesh made by the first.
        EXPECT_EQ(1, object.builds.load());
    }
}

TEST(TMeshCachingPrimitive, BoundsJoinTheEntriesUntilADrop) {
    TTestCaching object;
    BBox3 box;
    object.GetBoundingBox(box);
    EXPECT_EQ((BBox3{{0, 0, 0}, {3, 1, 0}}), box);
    // Changing the count alone does not make the object dirty, so the old box must come back until
    // DropFacets is called.
    object.entryCount = 0;
    object.GetBoundingBox(box);
    EXPECT_EQ(1, object.builds.load()) << "the box is cached";
    object.DropFacets();
    EXPECT_EQ(0, object.alive.load());
    object.GetBoundingBox(box);
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_EQ(2, object.builds.load());
}

TEST(TMeshCachingPrimitive, AnEntryWithTheEmptyBoxAddsNothingToTheBounds) {
    // With the first of two entries empty the box is that of the second, x from 2 to 3. With both
    // empty the answer is a box of zeros.
    const struct {
        int entries, empty;
        BBox3 expected;
    } kCases[] = {{2, 1, {{2, 0, 0}, {3, 1, 0}}}, {2, 2, {{0, 0, 0}, {0, 0, 0}}}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.empty);
        TTestCaching object;
        object.entryCount = k.entries;
        object.emptyEntries = k.empty;
        BBox3 box;
        object.GetBoundingBox(box);
        EXPECT_EQ(k.expected, box) << "not the +-32767 of the empty box's corners";
    }
}

TEST(TMeshCachingPrimitive, MeshJoinsEveryEntryInOrder) {
    TTestCaching object;
    object.entryCount = 3;
    MeshRecord mesh;
    object.TessellateLevel(1, mesh);
    const std::vector<FacetRecord> facets = FacetsOf(mesh);
    ASSERT_EQ(3u, facets.size());
    for (size_t i = 0; i < facets.size(); ++i) EXPECT_EQ(float(2 * i), facets[i].vertex[0].position.x);
    FreeMeshRecord(mesh);
}

TEST(TMeshCachingPrimitive, MeshRecordOfALevelHoldsEveryEntrysFacetsInOrder) {
    for (const int32_t count : {0, 1, 4}) {
        TTestCaching object;
        // Zero entries must also give a record that can be read and freed, with no facets in it.
        object.entryCount = count;
        MeshRecord mesh;
        object.BuildMeshRecord(2, mesh);
        const std::vector<FacetRecord> facets = FacetsOf(mesh);
        ASSERT_EQ(size_t(count), facets.size());
        for (size_t i = 0; i < facets.size(); ++i)
            EXPECT_EQ(float(2 * i), facets[i].vertex[0].position.x) << count;
        FreeMeshRecord(mesh);
    }
}

TEST(TMeshCachingPrimitive, FailedBuildRaisesAndLeavesTheObjectDirtyAndEmpty) {
    TTestCaching object;
    object.failNext = true;
    MeshRecord mesh;
    // The failure raised inside the build reaches the caller with its own code, after the entries
    // made so far are gone.
    EXPECT_FAILURE(object.TessellateLevel(1, mesh), -43);
    EXPECT_TRUE(object.IsMeshDirty());
    EXPECT_EQ(0, object.alive.load()) << "no half-built entries stay";
    EXPECT_EQ(0, object.GetCacheCount());

    // The bounds stay dirty too, and the next request builds again.
    BBox3 box;
    // The first build used up the failure flag, so this one succeeds.
    object.GetBoundingBox(box);
    EXPECT_EQ(2, object.builds.load());
    EXPECT_EQ((BBox3{{0, 0, 0}, {3, 1, 0}}), box);
    EXPECT_FALSE(object.IsMeshDirty());
}

TEST(TMeshCachingPrimitive, DropFromInsideTheBuildReturns) {
    TTestCaching object;
    object.dropInsideBuild = true;
    // The drop comes from the thread that is running the build, so it must return without waiting
    // for that build to end. The entries are appended after it, which is why both are there.
    EXPECT_EQ(2, object.GetNbrUVSpace());
    EXPECT_EQ(1, object.builds.load());
    EXPECT_FALSE(object.IsMeshDirty());
}

TEST(TMeshCachingPrimitive, CopyCacheToClonesTheEntries) {
    TTestCaching object;
    object.entryCount = 3;
    TTestCaching copy;
    // With no entries of its own to build, the copy can only get its three from the source.
    copy.entryCount = 0;
    object.CopyCacheTo(0, &copy);
    EXPECT_EQ(3, copy.GetCacheCount());
    // A clone counts on the same counter as its original, so all six show up in the source's.
    // Adding both counters keeps the check independent of that.
    EXPECT_EQ(6, object.alive.load() + copy.alive.load());
}

TEST(TMeshCachingPrimitive, ThreadsAskingForADirtyObjectBuildItOnce) {
    // Declared first, so it is still in force when the object is destroyed.
    OSThreadingScope threading;
    TTestCaching object;
    object.entryCount = 4;
    object.buildPause = std::chrono::milliseconds(20);
    // Sized before the threads start, so each writes to its own slot and needs no lock.
    std::vector<std::string> meshes(8);
    std::vector<std::thread> threads;
    // `k` is captured by value because the loop goes on changing it while the threads run.
    for (size_t k = 0; k < meshes.size(); ++k)
        threads.emplace_back([&, k] {
            MeshRecord mesh;
            EXPECT_NO_FAILURE(object.TessellateLevel(1, mesh));
            meshes[k] = MeshBytes(mesh);
            FreeMeshRecord(mesh);
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(1, object.builds.load());
    for (size_t k = 1; k < meshes.size(); ++k) EXPECT_EQ(meshes[0], meshes[k]) << "thread " << k;
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(0u, meshes[0].rfind("4/", 0)) << "four facets";
}

TEST(TMeshCachingPrimitive, DropWhileWorkersWalkFreesNoEntryUnderThem) {
    OSThreadingScope threading;
    TTestCaching object;
    object.entryCount = 6;
    std::atomic<bool> stop{false};
    std::atomic<int> walks{0};
    std::vector<std::thread> workers;
    for (int k = 0; k < 8; ++k)
        workers.emplace_back([&] {
            while (!stop) {
                MeshRecord mesh;
                EXPECT_NO_FAILURE(object.TessellateLevel(1, mesh));
                // Each walk sees a whole list: a drop never empties it under a walker.
                EXPECT_EQ(6, mesh.facetCount);
                FreeMeshRecord(mesh);
                ++walks;
            }
        });
    // The main thread drops while the workers walk; AddressSanitizer reports any entry freed
    // under a walker.
    for (int drop = 0; drop < 50; ++drop) {
        // After drop n the loop waits for 4n finished walks, 196 for the last one. That spreads
        // the drops among the walks, where otherwise all fifty could be over before the workers
        // had started.
        object.DropFacets();
        while (walks.load() < drop * 4) std::this_thread::yield();
    }
    stop = true;
    for (std::thread& worker : workers) worker.join();
    // Only a lower bound, because several drops can fall between two builds.
    EXPECT_GE(object.builds.load(), 2);
    // With the workers joined nothing walks the list any more, so this drop must leave no entry
    // alive, not even one from an earlier drop.
    object.DropFacets();
    EXPECT_EQ(0, object.alive.load());
}

} // namespace TMeshCachingPrimitiveTestFile
