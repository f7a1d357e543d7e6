/*
 * Exercises object nodes, which place a shared master in a scene, together with the two kinds used
 * here, primitive instances and scene instances. A node joins its master's instance list when the
 * master is set and leaves it when the master changes or the node goes, and naming, shading,
 * copying and disposal all build on that link. Other tests follow the records a node prepares for
 * its clients by index, from the request through the queue to the ready or not applicable state
 * and the message that reports it. The rest cover deformed copies, reading and writing, and
 * turning an instanced scene into a plain tree. Masters are reference counted, so tests detach a
 * node before releasing the master whenever the node lives longer.
 */
#include "scene/TObjectNode.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/TDeformerComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TLegacyPlacement.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TShadingElement.h"
#include "scene/TPreparationQueue.h"
#include "scene/TScene.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TObjectNodeTestFile {

namespace {

using namespace node_test;

/// A mesh master of one triangle in the x = 0 plane (facing -x), UV (0,0), (1,0), (0,1) at
/// (0,0,0), (0,2,0), (0,0,2); one reference, for the test to release.
TMeshPrimitive* NewTriangleMaster(const char* name) {
    auto* mesh = new TMeshPrimitive;
    FacetRecord facet;
    facet.vertex[0] = {{0, 0, 0}, {-1, 0, 0}, {0, 0}};
    facet.vertex[1] = {{0, 2, 0}, {-1, 0, 0}, {1, 0}};
    facet.vertex[2] = {{0, 0, 2}, {-1, 0, 0}, {0, 1}};
    mesh->AddFacet(facet);
    mesh->SetName(TString255(name));
    return mesh;
}

/// An object that counts its references; it never deletes itself (the test owns it).
class CountedObject final : public IUnknown {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        // Refuses every interface and clears the result, as COM requires of a failed query.
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++count); }
    ULONG Release() override { return static_cast<ULONG>(--count); }
    // Starts with the test's own reference, so one holder brings it to 2, and a return to 1 means
    // that the holder let go.
    int count = 1;
};

/// Fills the shading summary with fixed channels that cannot be baked.
class FixedSummary final : public TShadingContext {
public:
    explicit FixedSummary(uint32_t mask) : fMask(mask) {}
    void ApplyShadingContext(void*) override {}
    // Sets only the channel mask and leaves the other fields of the summary as the caller passed
    // them.
    void ComputeShadingSummary(TShadingSummary& summary) override { summary.channelMask = fMask; }

private:
    uint32_t fMask;
};

/// A feature component without a plug-in that remembers the mode it was cloned in.
class StubFeature final : public TPluginDataComponent {
public:
    TPluginDataComponent* CloneWithMode(int16_t mode) override {
        auto* copy = new StubFeature;
        copy->clonedInMode = mode;
        return copy;
    }
    // Bit 0 of the flags decides whether the storage is freed too. Without it only the destructor
    // runs and the memory stays with the caller.
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~StubFeature();
    }
    // Stays -1 in a feature that was not made by CloneWithMode, so the mode seen in a copy must
    // have come from the clone call.
    int clonedInMode = -1;
};

TEST(TextureSizeForQuality, ChoosesTheNearerPowerOfTwoBetween2And128) {
    struct Case {
        int32_t size, quality, expected;
    };
    // Quality 2 takes the size as it is, 1 gives the result for half of it and 0 for a quarter:
    // 280 at 0 counts as 70 and gives 64. The halfway size 96 goes up to 128, while 80 goes down
    // to 64. At the small end 5 already goes up to 8. Results stay within 2 and 128, and -70 is
    // treated like 70.
    const Case cases[] = {
        {100, 2, 128}, {70, 2, 64},  {300, 2, 128}, {1, 2, 2},  {0, 2, 2},    {-70, 2, 64},
        {80, 2, 64},   {96, 2, 128}, {5, 2, 8},     {3, 2, 4},  {4, 2, 4},    {128, 2, 128},
        {140, 1, 64},  {280, 0, 64}, {512, 0, 128}, {12, 0, 4}, {128, 1, 64}, {128, 0, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, TextureSizeForQuality(c.size, c.quality)) << c.size << " at " << c.quality;
}

TEST(TObjectNode, WithoutAMasterTheBoxIsEmptyAndWithOneItIsTheMasters) {
    TPrimitiveInstance node;
    // The box starts with a real extent, so it can only come out empty if the call writes to it.
    BBox3 box{{1, 1, 1}, {2, 2, 2}};
    node.GetBoundingBox(box, 0);
    EXPECT_TRUE(box.IsEmpty());
    TMeshPrimitive* mesh = NewTriangleMaster("Tri");
    node.SetMaster(mesh);
    node.GetBoundingBox(box, 0);
    EXPECT_FLOAT_EQ(2, box.maximum.y);
    EXPECT_FLOAT_EQ(2, box.maximum.z);
    // The node lives until the end of the test, past the release below, so it has to let go of the
    // mesh first.
    node.SetMaster(nullptr);
    mesh->Release();
}

// The node's own name wins once it is set. Until then the query goes through to the master.
TEST(TObjectNode, AnUnnamedNodeAnswersItsMastersName) {
    TMeshPrimitive* mesh = NewTriangleMaster("Wedge");
    TPrimitiveInstance node;
    node.SetMaster(mesh);
    TString255 name;
    node.GetName(name);
    EXPECT_STREQ("Wedge", name.GetText());
    node.SetName(TString255("Mine"));
    node.GetName(name);
    EXPECT_STREQ("Mine", name.GetText());
    node.SetMaster(nullptr);
    mesh->Release();
}

TEST(TObjectNode, SetMasterMovesTheNodeBetweenInstanceListsAndSetsAnUnsetMappingKind) {
    TMeshPrimitive* first = NewTriangleMaster("A");
    TMeshPrimitive* second = NewTriangleMaster("B");
    second->CreateDefaultShading(); // no UV spaces: mapping kind 3
    // Differs from the 3 given by a master without shading, so the second half can tell where the
    // kind came from.
    second->GetShading()->SetMappingKind(2);
    {
        TPrimitiveInstance node;
        auto* own = node.GetShadingElement();
        ASSERT_NE(nullptr, own);
        EXPECT_EQ(-1, own->GetMappingKind());
        node.SetMaster(first);
        EXPECT_EQ(3, own->GetMappingKind()) << "a master without shading gives 3";
        EXPECT_EQ(1, first->GetInstances().Count());

        // Back to unset, so that the next master has a kind to supply.
        own->SetMappingKind(-1);
        node.SetMaster(second);
        EXPECT_EQ(2, own->GetMappingKind()) << "the master's element gives its kind";
        EXPECT_EQ(0, first->GetInstances().Count());
        EXPECT_EQ(1, second->GetInstances().Count());
    }
    EXPECT_EQ(0, second->GetInstances().Count()) << "a destroyed node leaves its master";
    first->Release();
    second->Release();
}

TEST(TObjectNode, CopyingWithAMasterMapCopiesEachMasterOnce) {
    TMeshPrimitive* mesh = NewTriangleMaster("Shared");
    auto* root = NewGroupNode();
    auto* a = NewPrimitiveInstance();
    auto* b = NewPrimitiveInstance();
    a->SetMaster(mesh);
    b->SetMaster(mesh);
    a->SetURL(TString255("http://example.org/a"));
    a->SetURLKind(3);
    TTreeItem::InsertChild(root, a);
    TTreeItem::InsertChild(root, b);

    // The map remembers which master was already copied. The first clone adds the copy and the
    // second finds it there, so both clones share one new master and the map holds one entry.
    TMasterMap map;
    auto* copyA = static_cast<TObjectNode*>(a->Clone(1, &map));
    auto* copyB = static_cast<TObjectNode*>(b->Clone(1, &map));
    EXPECT_EQ(1, map.Count());
    ASSERT_NE(nullptr, copyA->GetMaster());
    EXPECT_NE(mesh, copyA->GetMaster());
    EXPECT_EQ(copyA->GetMaster(), copyB->GetMaster());
    EXPECT_EQ(2, copyA->GetMaster()->GetInstances().Count());
    TString255 url;
    copyA->GetURL(url);
    EXPECT_STREQ("http://example.org/a", url.GetText());
    EXPECT_EQ(3, copyA->GetURLKind());

    auto* shared = static_cast<TObjectNode*>(a->Clone(1, nullptr));
    EXPECT_EQ(mesh, shared->GetMaster()) << "without a map the master is shared";

    // Fetched before the nodes are disposed of, because the copied master carries a reference that
    // must still be released afterwards.
    TMaster* copiedMaster = copyA->GetMaster();
    for (TObjectNode* node : {copyA, copyB, shared}) node->Dispose(nullptr);
    copiedMaster->Release();
    DisposeTree(root);
    mesh->Release();
}

TEST(TObjectNode, FeaturesAreHeldByTheNodeAndClonedIntoCopies) {
    auto* reflection = new StubFeature;
    auto* node = NewPrimitiveInstance();
    node->SetReflectionFeature(reflection);
    EXPECT_EQ(reflection, node->GetReflectionFeature());
    EXPECT_EQ(nullptr, node->GetRefractionFeature());
    // One reference from creation, one held by the node and one from this call make 3. The extra
    // one is given back on the next line.
    EXPECT_EQ(3u, reflection->AddRef()) << "the node holds its own reference";
    reflection->Release();

    auto* copy = static_cast<TObjectNode*>(node->Clone(2, nullptr));
    auto* cloned = dynamic_cast<StubFeature*>(copy->GetReflectionFeature());
    ASSERT_NE(nullptr, cloned);
    EXPECT_NE(reflection, cloned);
    // The mode given to the node's Clone is handed on to the feature's own clone call.
    EXPECT_EQ(2, cloned->clonedInMode);
    EXPECT_EQ(nullptr, copy->GetRefractionFeature());
    copy->Dispose(nullptr);

    node->SetReflectionFeature(nullptr);
    // Dropping the feature from the node leaves only the creating reference, so this release
    // brings the count to 0.
    EXPECT_EQ(0u, reflection->Release()) << "removing the feature releases the node's reference";
    node->Dispose(nullptr);
}

TEST(TObjectNode, DisposeListsTheMasterOnlyWhenNoNodeUsesItAndOnlyOnce) {
    struct Case {
        const char* name;
        int32_t useCount;
        bool alreadyListed;
        int32_t expectedCount;
    };
    // The use count decides whether the master is listed, and it is set by hand here because it is
    // separate from the instance list. A master already in the list is not added again, so the
    // count stays 1.
    const Case cases[] = {
        {"unused", 0, false, 1},
        {"still used", 1, false, 0},
        {"listed before", 0, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMeshPrimitive* mesh = NewTriangleMaster("M");
        mesh->SetUseCount(c.useCount);
        TPointerList masters;
        if (c.alreadyListed) masters.Append(mesh);
        auto* node = NewPrimitiveInstance();
        node->SetMaster(mesh);
        node->Dispose(&masters);
        EXPECT_EQ(c.expectedCount, masters.Count());
        // The node leaves the instance list in every row, whether or not the master was listed.
        EXPECT_EQ(0, mesh->GetInstances().Count());
        // Being listed does not release the master, so the reference from its creation is still
        // given back here.
        mesh->Release();
    }
}

TEST(TObjectNode, ComponentRecordsAreKeyedByKeyAndExactValueAndHoldOneReference) {
    // Declared before the node, so they are destroyed after it and are still there if the node
    // releases a component as it goes.
    CountedObject first, second;
    TPrimitiveInstance node;
    TComponentRecordValue value, other;
    value.values[0] = 1;
    other.values[0] = 1;
    // Only the last entry set differs, so the lookup has to compare the values beyond the first to
    // tell the two apart.
    other.values[11] = 0.5f;

    node.SetComponentRecord('abcd', value, &first);
    EXPECT_EQ(2, first.count);
    EXPECT_EQ(nullptr, node.FindComponentRecord('abcd', other)) << "values compare exactly";
    EXPECT_EQ(nullptr, node.FindComponentRecord('wxyz', value));
    EXPECT_EQ(&first, node.FindComponentRecord('abcd', value));
    EXPECT_EQ(3, first.count) << "a found component comes with a reference";
    // Gives back the reference that came with the lookup above, leaving the test's own and the
    // node's.
    first.Release();

    // The same key and value replace the component in place, so the record drops its reference to
    // the first object and takes one to the second.
    node.SetComponentRecord('abcd', value, &second);
    EXPECT_EQ(1, first.count) << "the replaced component is released";
    EXPECT_EQ(2, second.count);

    node.SetComponentRecord('abcd', other, &first);
    // Two records now share this key under different values, one for each object. Removing by key
    // alone must take both, which is why both counts return to 1.
    node.RemoveComponentRecords('abcd');
    EXPECT_EQ(1, first.count);
    EXPECT_EQ(1, second.count);
    EXPECT_EQ(nullptr, node.FindComponentRecord('abcd', value));

    node.SetComponentRecord('wxyz', value, &first);
    node.SetComponentRecord('wxyz', value, nullptr);
    EXPECT_EQ(1, first.count) << "a null component frees the record";
    EXPECT_EQ(nullptr, node.FindComponentRecord('wxyz', value));
}

TEST(TObjectNode, RecordRequestsGrowTheListToTheClientIndex) {
    TPrimitiveInstance node;
    TNodeRecord request;
    // Left uninitialized on purpose of the check below: GetRecord must set all eight entries to
    // null even when the index makes no record.
    TStoredImage* images[8];
    request.clientIndex = -1;
    node.GetRecord(request, images);
    EXPECT_EQ(0, node.GetRecordCount()) << "a negative index makes no record";
    for (TStoredImage* image : images) EXPECT_EQ(nullptr, image);

    request.clientIndex = 2;
    node.GetRecord(request, images);
    // The list grows to the index plus one. Index 2 gives 3 entries, of which the first stays
    // null; index 5 gives 6; index 4 then fits and changes nothing in the length.
    EXPECT_EQ(3, node.GetRecordCount());
    ASSERT_NE(nullptr, node.GetRecordAt(2));
    EXPECT_EQ(nullptr, node.GetRecordAt(0));
    request.clientIndex = 5;
    node.GetRecord(request, images);
    EXPECT_EQ(6, node.GetRecordCount());
    request.clientIndex = 4;
    node.GetRecord(request, images);
    EXPECT_EQ(6, node.GetRecordCount());
    EXPECT_EQ(&node, node.GetRecordAt(4)->node);
}

TEST(TObjectNode, RemoveRecordAnswersWhetherARecordWasThere) {
    TPrimitiveInstance node;
    TNodeRecord request;
    TStoredImage* images[8];
    request.clientIndex = 1;
    node.GetRecord(request, images);
    // A negative index is an error, unlike an index beyond the list, which is answered with false.
    EXPECT_FAILURE(node.RemoveRecord(-1), -1);
    EXPECT_FALSE(node.RemoveRecord(0)) << "an empty entry";
    EXPECT_FALSE(node.RemoveRecord(7)) << "beyond the list";
    // The largest index, at which adding 1 for a comparison with the count would overflow.
    EXPECT_FALSE(node.RemoveRecord(INT32_MAX));
    EXPECT_TRUE(node.RemoveRecord(1));
    EXPECT_EQ(nullptr, node.GetRecordAt(1));
    // Removal leaves an empty entry in the list, so a second call finds nothing and answers false.
    EXPECT_FALSE(node.RemoveRecord(1));
}

TEST(TObjectNode, RemovingAQueuedRecordTakesItOutOfTheQueueAndKeepsTheOthersQueued) {
    TPreparationQueue& queue = GetPreparationQueue(); // no cooperative threads: records wait
    // The queue is shared by the whole process, so the test compares with the count found at the
    // start and not with 0.
    const int32_t before = queue.CountPending();
    // Collects the client indexes of this node's waiting records in queue order. Pending records
    // are numbered from 1.
    auto pendingFor = [&](TObjectNode* node) {
        std::vector<int32_t> clients;
        for (int32_t i = 1; i <= queue.CountPending(); ++i)
            if (queue.GetPendingRecord(i)->node == node)
                clients.push_back(queue.GetPendingRecord(i)->clientIndex);
        return clients;
    };
    {
        TPrimitiveInstance node;
        TNodeRecord request;
        // A background request does not wait for its result, so the record stays queued and can be
        // removed from the queue.
        request.background = 1;
        request.channelMask = 0x01;
        TStoredImage* images[8];
        for (int32_t client : {0, 1}) {
            request.clientIndex = client;
            node.GetRecord(request, images);
            EXPECT_EQ(kRecordQueued, node.GetRecordAt(client)->state);
        }
        EXPECT_EQ(2u, pendingFor(&node).size());
        EXPECT_TRUE(node.RemoveRecord(0));
        // The queue entry of client 1 must survive the removal of its neighbour and still lead to
        // the right record.
        EXPECT_EQ(std::vector<int32_t>{1}, pendingFor(&node));
        EXPECT_EQ(kRecordQueued, node.GetRecordAt(1)->state);
    }
    EXPECT_EQ(before, queue.CountPending()) << "a destroyed node leaves nothing queued";
}

TEST(TObjectNode, ARequestForAnExcludedChannelEndsNotApplicableAndTellsTheClient) {
    struct Case {
        const char* name;
        uint8_t background;
        uint32_t excluded;
        int16_t state;
        int messages;
    };
    // The request asks for mask 0x05, that is 0x01 and 0x04. Excluding 0x04 overlaps it and ends
    // the record as not applicable, even though 0x01 alone would be possible. Excluding 0x10 does
    // not overlap, so the record becomes ready. The client gets exactly one message either way.
    const Case cases[] = {
        {"background, excluded", 1, 0x04, kRecordNotApplicable, 1},
        {"waiting client, excluded", 0, 0x04, kRecordNotApplicable, 1},
        {"waiting client, other channel", 0, 0x10, kRecordReady, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder recorder;
        FixedSummary summary(c.excluded);
        TPrimitiveInstance node;
        node.SetShadingContext(&summary);
        TNodeRecord request;
        request.clientIndex = 0;
        request.channelMask = 0x05;
        request.width = 70;
        request.height = 300;
        request.background = c.background;
        TStoredImage* images[8];
        node.GetRecord(request, images);
        ASSERT_NE(nullptr, node.GetRecordAt(0));
        EXPECT_EQ(c.state, node.GetRecordAt(0)->state);
        EXPECT_EQ(c.messages, recorder.Count(ChangeMessage::kPreparedRecordFinished));
        if (c.state == kRecordReady) {
            // The requested 70 by 300 is fitted to 64 by 128, and the request itself is changed to
            // say so.
            EXPECT_EQ(64, request.width) << "the ready record's size goes back to the client";
            EXPECT_EQ(128, request.height);
        }
        node.SetShadingContext(nullptr);
    }
}

TEST(TObjectNode, InvalidatingRecordsPostsAndRequeueingRecomputesEveryRecord) {
    MessageRecorder recorder;
    FixedSummary summary(0x01);
    TPrimitiveInstance node;
    node.SetShadingContext(&summary);
    TNodeRecord request;
    // Not part of the excluded mask 0x01, so both records become ready at once.
    request.channelMask = 0x02;
    TStoredImage* images[8];
    for (int32_t client : {0, 1}) {
        request.clientIndex = client;
        node.GetRecord(request, images);
        ASSERT_EQ(kRecordReady, node.GetRecordAt(client)->state);
    }
    // Drops the messages from the first preparation, so the counts below cover only the
    // invalidations.
    recorder.messages.clear();
    node.InvalidateRecords(0, true);
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kPreparedRecordsInvalidated));
    EXPECT_EQ(kRecordReady, node.GetRecordAt(0)->state) << "a single index recomputes nothing";

    // Covers the requested channel 0x02, so a record that is really computed again must change
    // from ready to not applicable.
    FixedSummary excludeAll(0xff);
    node.SetShadingContext(&excludeAll);
    // A negative index addresses the records as a whole, in contrast to the single index 0 used
    // above.
    node.InvalidateRecords(-5, false);
    EXPECT_EQ(kRecordReady, node.GetRecordAt(1)->state) << "without requeue nothing is recomputed";
    node.InvalidateRecords(-5, true);
    EXPECT_EQ(kRecordNotApplicable, node.GetRecordAt(0)->state);
    EXPECT_EQ(kRecordNotApplicable, node.GetRecordAt(1)->state);
    // Both come from the last call, one for each record.
    EXPECT_EQ(2, recorder.Count(ChangeMessage::kPreparedRecordFinished));
    // Each of the three InvalidateRecords calls posts one message, with or without requeueing.
    EXPECT_EQ(3, recorder.Count(ChangeMessage::kPreparedRecordsInvalidated));
    EXPECT_FALSE(TObjectNode::IsRequeueing());
    // The second summary was declared after the node and is destroyed before it, so the node must
    // not keep pointing to it.
    node.SetShadingContext(nullptr);
}

TEST(PrepareNodeRecord, FitsTheSizeAndTakesTheRangeFromTheUVSpace) {
    TMeshPrimitive* mesh = NewTriangleMaster("Range");
    mesh->SetUVSpaceRange({0.25f, 0.5f}, {2, 3});
    TPrimitiveInstance node;
    node.SetMaster(mesh);
    // Replaces the kind 3 that the master gave, so that the record takes its range from the UV
    // space.
    node.GetShadingElement()->SetMappingKind(0);
    struct Case {
        const char* name;
        uint8_t exactSize, explicitRange;
        int16_t width, height, expectedWidth, expectedHeight;
        float uMaximum;
    };
    // A size of 0 becomes 128 in both modes, not the smallest size. When fitted, 70 becomes 64 and
    // 5 becomes 8, while an exact 300 is kept even though it is above 128. The u maximum is the UV
    // space's 2 unless the range is explicit, in which case the record keeps its 9.
    const Case cases[] = {
        {"fitted", 0, 0, 100, 0, 128, 128, 2},
        {"fitted down", 0, 0, 70, 5, 64, 8, 2},
        {"exact", 1, 1, 0, 300, 128, 300, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TNodeRecord record;
        record.node = &node;
        record.exactSize = c.exactSize;
        record.explicitRange = c.explicitRange;
        record.uMaximum = 9;
        record.width = c.width;
        record.height = c.height;
        PrepareNodeRecord(record);
        EXPECT_EQ(kRecordReady, record.state);
        EXPECT_EQ(c.expectedWidth, record.width);
        EXPECT_EQ(c.expectedHeight, record.height);
        EXPECT_FLOAT_EQ(c.uMaximum, record.uMaximum);
        if (!c.explicitRange) {
            EXPECT_FLOAT_EQ(0.5f, record.vMinimum);
        }
    }
    node.SetMaster(nullptr);
    mesh->Release();
}

TEST(TPrimitiveInstance, LocatesAUVPointOnItsMasterInGlobalSpace) {
    TMeshPrimitive* mesh = NewTriangleMaster("Locate");
    TPrimitiveInstance node;
    node.SetMaster(mesh);
    node.SetPosition({10, 0, 0});
    auto* shading = node.GetShadingElement();
    Vector3 point, frame[3];
    EXPECT_EQ(3, shading->GetMappingKind());
    EXPECT_FALSE(node.LocateSurfacePoint({{0.25f, 0.25f}, 0}, point, frame))
        << "a painted mapping answers through the painted shapes";
    EXPECT_EQ(1, node.GetUVSpaceCount());

    shading->SetMappingKind(0);
    ASSERT_TRUE(node.LocateSurfacePoint({{0.25f, 0.25f}, 0}, point, frame));
    // UV (0.25, 0.25) lies a quarter along both edges from the first corner: 0.25 times (0,2,0)
    // plus 0.25 times (0,0,2) gives (0, 0.5, 0.5). The node's position adds 10 to x.
    ExpectVectorNear({10, 0.5f, 0.5f}, point);
    // The first frame entry holds the point without the node's position, so its x is 0 while the
    // global point has 10.
    ExpectVectorNear({0, 0.5f, 0.5f}, frame[0]);
    // The other two entries point towards negative x, as the facet's stored normals do.
    EXPECT_LT(frame[1].x, 0);
    EXPECT_LT(frame[2].x, 0);
    // Here u and v add up to 1.8. The triangle only covers UV points whose sum is at most 1.
    EXPECT_FALSE(node.LocateSurfacePoint({{0.9f, 0.9f}, 0}, point, frame)) << "outside the facet";
    // With mapping kind 0 the count is the master's own, whereas kind 3 answered 1 above.
    EXPECT_EQ(mesh->GetNbrUVSpace(), node.GetUVSpaceCount());
    node.SetMaster(nullptr);
    mesh->Release();
}

TEST(TPrimitiveInstance, ForEachFacetHandsOutTheMastersFacets) {
    TMeshPrimitive* mesh = NewTriangleMaster("Walk");
    TPrimitiveInstance node;
    std::vector<FacetRecord> facets;
    // Captures nothing and gets its vector through the data pointer, so it can be passed as a
    // plain function.
    auto collect = [](const FacetRecord& facet, void* data) {
        static_cast<std::vector<FacetRecord>*>(data)->push_back(facet);
    };
    node.ForEachFacet(collect, &facets, 0);
    EXPECT_TRUE(facets.empty()) << "no master, no facets";
    node.SetMaster(mesh);
    node.ForEachFacet(collect, &facets, 0);
    ASSERT_EQ(1u, facets.size());
    EXPECT_EQ(mesh->GetFacet(1).vertex[2].uv.y, facets[0].vertex[2].uv.y);
    EXPECT_EQ(mesh, node.GetDeformedMaster()) << "an undeformed node uses its master";
    EXPECT_TRUE(node.IsGeometryPrepared());
    node.SetPosition({1, 2, 3});
    EXPECT_FALSE(node.IsGeometryPrepared()) << "moving the node forgets the prepared geometry";
    // Prepares the geometry again, so that the message on the next line has something to
    // invalidate.
    node.GetDeformedMaster();
    EXPECT_EQ(0, node.Message(0));
    EXPECT_FALSE(node.IsGeometryPrepared()) << "a message from the master forgets it too";
    node.SetMaster(nullptr);
    mesh->Release();
}

TEST(TObjectNode, ADeformedNodeWithoutAMasterFailsToPrepareAndTriesAgainLater) {
    TPrimitiveInstance node;
    node.SetDeformer(new TDeformerComponent);
    BBox3 box;
    node.GetBoundingBox(box, 0);
    EXPECT_TRUE(box.IsEmpty());
    EXPECT_FAILURE(node.GetDeformedMaster(), -1);
    EXPECT_FALSE(node.IsGeometryPrepared());
    // The failed attempt must not count as prepared. Otherwise this second call would answer from
    // a state that was never completed.
    EXPECT_FAILURE(node.GetDeformedMaster(), -1);
}

// Nodes with equal deformers use one deformed copy, kept in the master's list. When the second
// node leaves, the first still uses the copy and the count stays 1. It drops to 0 only when the
// block ends and the remaining nodes are destroyed, which is why the mesh is released after the
// block.
TEST(TPrimitiveInstance, DeformedNodesShareTheMastersCopyUntilTheyGo) {
    TMeshPrimitive* mesh = NewTriangleMaster("Bent");
    {
        TPrimitiveInstance first, second, plain;
        for (TPrimitiveInstance* node : {&first, &second, &plain}) node->SetMaster(mesh);
        first.SetDeformer(new TDeformerComponent);
        second.SetDeformer(new TDeformerComponent);
        EXPECT_EQ(mesh, plain.GetDeformedMaster()) << "an undeformed node uses the master";
        TMaster* copy = first.GetDeformedMaster();
        EXPECT_NE(mesh, copy);
        EXPECT_EQ(copy, second.GetDeformedMaster()) << "equal deformations share one copy";
        EXPECT_EQ(1, mesh->GetDeformedCopies().Count());
        second.SetMaster(nullptr);
        EXPECT_EQ(1, mesh->GetDeformedCopies().Count());
    }
    EXPECT_EQ(0, mesh->GetDeformedCopies().Count()) << "the last user lets the copy go";
    mesh->Release();
}

TEST(TObjectNode, ShadingIsTheMastersWhenAskedOrWhenItIsTheOnlyUserWithoutItsOwn) {
    TMeshPrimitive* mesh = NewTriangleMaster("Shaded");
    mesh->CreateDefaultShading();
    auto* masterShading = static_cast<TAnimatableComponent*>(mesh->GetShading());
    TPrimitiveInstance withOwn;
    withOwn.SetMaster(mesh);
    // The argument defaults to false, which asks for the node's own element first.
    EXPECT_EQ(withOwn.GetShading(), withOwn.GetShading(false)) << "its own element";
    EXPECT_EQ(masterShading, withOwn.GetShading(true));
    // Takes this node off the instance list, so that the next one really is the master's only
    // user.
    withOwn.SetMaster(nullptr);

    TSceneInstance lone, other; // scene instances have no element of their own
    lone.SetMaster(mesh);
    EXPECT_EQ(masterShading, lone.GetShading(false)) << "the master's only user";
    other.SetMaster(mesh);
    // With two users the node has neither an element of its own nor a claim to the master's, so
    // the answer is null.
    EXPECT_EQ(nullptr, lone.GetShading(false)) << "a shared master keeps its element";
    lone.SetMaster(nullptr);
    other.SetMaster(nullptr);
    mesh->Release();
}

TEST(TObjectNode, SetSceneTellsTheMasterItsScene) {
    // Declared outside the block so that the scene outlives the node placed in it.
    TScene scene;
    TMeshPrimitive* mesh = NewTriangleMaster("Placed");
    {
        TPrimitiveInstance node;
        node.SetMaster(mesh);
        node.CallSetScene(&scene);
        EXPECT_EQ(&scene, node.GetScene());
        EXPECT_EQ(&scene, mesh->GetScene());
    }
    mesh->Release();
}

TEST(TObjectNode, WritesAndReadsItsOwnKeys) {
    TMeshPrimitive* mesh = NewTriangleMaster("Ball");
    TPrimitiveInstance node;
    node.SetMaster(mesh);
    const std::string plain = Written([&](TStream& out) { node.WriteTokens(out); });
    EXPECT_NE(std::string::npos, plain.find("ob ")) << plain;
    EXPECT_EQ(std::string::npos, plain.find("ur ")) << "no URL, no key: " << plain;

    node.SetURL(TString255("http://example.org/ball"));
    node.SetURLKind(2);
    const std::string written = Written([&](TStream& out) { node.WriteTokens(out); });
    // The master is written by name, not as its content, so the reader has to find it again later.
    EXPECT_NE(std::string::npos, written.find("\"Ball\"")) << written;

    TPrimitiveInstance read;
    Reader in("{\r\n" + written + "}\r\n");
    read.ReadBlock(*in);
    TString255 url;
    read.GetURL(url);
    EXPECT_STREQ("http://example.org/ball", url.GetText());
    EXPECT_EQ(2, read.GetURLKind());
    EXPECT_EQ(nullptr, read.GetMaster()) << "the master is found once the scene is known";
    ASSERT_NE(nullptr, read.GetLegacyPlacement());
    // Until the scene is known, the name that was read waits in the legacy placement.
    EXPECT_STREQ("Ball", read.GetLegacyPlacement()->masterName.GetText());
    node.SetMaster(nullptr);
    mesh->Release();
}

TEST(TSceneInstance, ConvertToTreeHandsOverThePlacedTreeAndReleasesTheScene) {
    auto* instanced = new TScene;
    auto* inner = NewGroupNode();
    auto* box = new BoxObject;
    TTreeItem::InsertChild(inner, box);
    inner->SetPosition({1, 0, 0});
    instanced->SetTreeRoot(inner);
    // Gives the nodes a scene, so that the null scene checked after the conversion is a real
    // change.
    inner->SetSceneInSubtree(instanced);

    TSceneInstance instance;
    EXPECT_EQ(nullptr, instance.ConvertToTree()) << "nothing without a master";
    instance.SetInstancedScene(instanced);
    instance.SetPosition({0, 5, 0});
    EXPECT_EQ(instanced, instance.GetInstancedScene());
    TSceneNode* tree = instance.ConvertToTree();
    // A root with one child hands over the child, placed as the root placed it.
    ASSERT_EQ(box, tree);
    EXPECT_EQ(nullptr, instance.GetMaster());
    EXPECT_EQ(nullptr, tree->GetScene());
    // The instance's (0, 5, 0) and the dropped root's (1, 0, 0) are combined into the child's
    // position, so the box stays where it was shown.
    ExpectVectorNear({1, 5, 0}, tree->GetPosition());
    // After the conversion the tree belongs to the caller, who has to dispose of it.
    DisposeTree(tree);
}

TEST(TSceneInstance, KeepsTheInstancedTreeInItsOwnSceneAndInvalidatesItWithItself) {
    TScene outer, instanced;
    auto* inner = NewGroupNode();
    auto* box = new BoxObject;
    TTreeItem::InsertChild(inner, box);
    instanced.SetTreeRoot(inner);
    {
        TSceneInstance instance;
        instance.SetInstancedScene(&instanced);
        // The outer scene is given to the instance alone. The nodes below keep the scene they are
        // instanced from.
        instance.CallSetScene(&outer);
        EXPECT_EQ(&outer, instance.GetScene());
        EXPECT_EQ(&instanced, inner->GetScene());
        EXPECT_EQ(&instanced, box->GetScene());

        // Asking for the matrix here also makes the box keep it, which the next steps rely on.
        EXPECT_FLOAT_EQ(0, box->GetGlobalMatrix().translation.x);
        TTransform moved(*box->GetLocalTransform());
        moved.SetPosition({2, 0, 0});
        box->AssignLocalTransform(moved); // no invalidation of its own
        // The transform was replaced without an invalidation, so the box still answers from the
        // kept matrix. The 2 appears only after the instance passes its own invalidation down the
        // tree.
        EXPECT_FLOAT_EQ(0, box->GetGlobalMatrix().translation.x) << "the kept matrix";
        instance.InvalidateTransform();
        EXPECT_FLOAT_EQ(2, box->GetGlobalMatrix().translation.x) << "the instance reached the tree";
    }
    // The scene lives until the end of the test, so it gives up the tree before the tree is
    // disposed of.
    instanced.SetTreeRoot(nullptr);
    DisposeTree(inner);
}

TEST(ObjectNodeFilters, AcceptVisibleNodesOfTheirSubtype) {
    auto* root = NewGroupNode();
    auto* shown = NewPrimitiveInstance();
    auto* hidden = NewPrimitiveInstance();
    auto* unshown = NewPrimitiveInstance();
    auto* hiddenGroup = NewGroupNode();
    auto* underHidden = NewPrimitiveInstance();
    auto* instance = new TSceneInstance;
    hidden->SetVisible(false);
    // Shown and visible are separate settings, and turning off either one is enough for a node to
    // be rejected.
    unshown->SetShown(0);
    hiddenGroup->SetVisible(false);
    for (TSceneNode* child : std::vector<TSceneNode*>{shown, hidden, unshown, hiddenGroup, instance})
        TTreeItem::InsertChild(root, child);
    // This node is visible itself and is rejected only because of its parent, so the filters have
    // to look further up than the node.
    TTreeItem::InsertChild(hiddenGroup, underHidden);

    struct Case {
        TSceneNode* node;
        bool group, object, sceneInstance;
    };
    // A scene instance passes as an object node and as a scene instance, while a primitive
    // instance passes only as an object node.
    const Case cases[] = {
        {root, true, false, false},     {shown, false, true, false},        {hidden, false, false, false},
        {unshown, false, false, false}, {underHidden, false, false, false}, {instance, false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.group, IsGroupNode(c.node));
        EXPECT_EQ(c.object, IsVisibleObjectNode(c.node));
        EXPECT_EQ(c.sceneInstance, IsVisibleSceneInstance(c.node));
        EXPECT_FALSE(IsVisibleLightNode(c.node));
        EXPECT_FALSE(IsVisibleCameraNode(c.node));
        EXPECT_FALSE(IsVisibleLightOrCamera(c.node));
    }
    DisposeTree(root);
}

} // namespace

}  // namespace TObjectNodeTestFile
