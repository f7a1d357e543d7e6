/*
 * Tests the service objects that stand beside the host services, and the shading service in
 * particular. The service objects share one identity and one reference count with the host
 * services, so a query or AddRef on one is visible on the host. For shading, the fixture puts a
 * recording context on a primitive and passes requests through node wrappers. The tests then
 * compare what the context received with what was sent, first from one thread and then from
 * several at once.
 */
#include "extension_api/TServiceObjects.h"

#include "components/ExtensionInterfaces.h"
#include "components/TComponentRegistry.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/THostServices.h"
#include "extension_api/TInterfaceWrapper.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "interfaces/ITokenStream.h"
#include "interfaces/ShadingRecord.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace TServiceObjectsTestFile {

namespace {

/// The extension interfaces started as the registry starts them.
class ServiceObjectsTest : public testing::Test {
protected:
    // InstallExtensionAPI must come before the registry is created, since creating the registry is
    // what starts the host services. The ASSERT keeps the test body from running without them.
    void SetUp() override {
        InstallExtensionAPI();
        CreateComponentRegistry();
        ASSERT_NE(nullptr, GetHostServices());
    }
    // The registry is deleted while the hooks are still installed; clearing them afterwards leaves
    // nothing behind for the next test.
    void TearDown() override {
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }
    static IHostServices* Host() { return GetHostServices(); }
    // Release returns the remaining count, so adding and releasing one reference reads the count
    // without changing it.
    static ULONG HostCount() {
        Host()->AddRef();
        return Host()->Release();
    }
    /// What `asked` answers for `iid`, with the reference it took released again.
    static void* Answer(IUnknown* asked, const IID& iid) {
        // The result is a borrowed pointer, usable because the host's own reference keeps the
        // object alive. It stays null when the query is refused.
        void* answer = nullptr;
        if (asked->QueryInterface(iid, &answer) == S_OK) static_cast<IUnknown*>(answer)->Release();
        return answer;
    }

    component_test::TProgramResources fProgram{component_test::ProgramResourcesWith({})};
};

// The order matters: the first test stores its services in this order and matches them to the
// identities by index.
const IID* const kServiceIdentities[] = {&IID_IFactoryServices, &IID_IMenuServices, &IID_ICommandServices,
                                         &IID_IThreadServices,  &IID_IViewServices, &IID_IShadingServices};

TEST_F(ServiceObjectsTest, EveryServiceObjectAnswersWhatTheHostServicesAnswer) {
    std::vector<IUnknown*> services;
    for (const IID* iid : kServiceIdentities) {
        auto* service = static_cast<IUnknown*>(Answer(Host(), *iid));
        ASSERT_NE(nullptr, service);
        EXPECT_EQ(service, GetServiceObject(*iid));
        services.push_back(service);
    }
    for (IUnknown* asked : services) {
        // Each service answers for the host, including IID_IUnknown, so a caller who compares
        // IUnknown pointers sees one object.
        EXPECT_EQ(static_cast<void*>(Host()), Answer(asked, IID_IHostServices));
        EXPECT_EQ(static_cast<void*>(Host()), Answer(asked, IID_IUnknown));
        for (size_t i = 0; i < services.size(); ++i)
            EXPECT_EQ(static_cast<void*>(services[i]), Answer(asked, *kServiceIdentities[i]));
        // The service objects stand for no native object, so this query is refused.
        EXPECT_EQ(nullptr, Answer(asked, IID_NativeObject));
        EXPECT_EQ(1u, HostCount());
    }
}

TEST_F(ServiceObjectsTest, ServiceObjectsShareTheHostServicesCount) {
    for (const IID* iid : kServiceIdentities) {
        void* answer = nullptr;
        ASSERT_EQ(S_OK, Host()->QueryInterface(*iid, &answer));
        auto* service = static_cast<IUnknown*>(answer);
        // The host starts at 1 and the query makes 2. AddRef on the service then gives 3, and the
        // two releases give 2 and 1, all on the same counter.
        EXPECT_EQ(2u, HostCount()) << "the answer's reference is the host's";
        EXPECT_EQ(3u, service->AddRef());
        EXPECT_EQ(2u, service->Release());
        EXPECT_EQ(1u, service->Release());
    }
}

TEST_F(ServiceObjectsTest, TheShadingServiceIsOneObjectForEveryAsker) {
    auto* thread = static_cast<IUnknown*>(Answer(Host(), IID_IThreadServices));
    void* fromHost = Answer(Host(), IID_IShadingServices);
    void* fromThreads = Answer(thread, IID_IShadingServices);
    ASSERT_NE(nullptr, fromHost);
    EXPECT_EQ(fromHost, fromThreads);
    auto* shading = static_cast<IShadingServices*>(fromHost);
    // Answer has already released its reference, so the count goes from 1 to 2 here, and the host
    // must show the same 2.
    EXPECT_EQ(2u, shading->AddRef());
    EXPECT_EQ(2u, HostCount());
    EXPECT_EQ(1u, shading->Release());
}

TEST_F(ServiceObjectsTest, FactoryCreateInstanceIsTheHostServices) {
    auto* factory = static_cast<IFactoryServices*>(Answer(Host(), IID_IFactoryServices));
    IFileStream* file = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(CLSID_FileStream, nullptr, 1, IID_IFileStream,
                                            reinterpret_cast<void**>(&file)));
    // A stream that has not been used for anything yet reports the error state.
    EXPECT_EQ(1, file->HasError());
    // The creation reference is the only one, so the count drops straight to 0.
    EXPECT_EQ(0u, file->Release());
}

TEST(ServiceObjects, WithoutTheHostServicesTheyAnswerNothing) {
    // This test does not use the fixture, so no host services are started and there is no count to
    // share: AddRef and Release both answer 0.
    TThreadServices threads;
    // Starts as a non-null value to show that a refused query clears the output.
    void* answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, threads.QueryInterface(IID_IUnknown, &answer));
    EXPECT_EQ(nullptr, answer);
    EXPECT_EQ(0u, threads.AddRef());
    EXPECT_EQ(0u, threads.Release());
}

// The shading service -----------------------------------------------------------------------------

/// What a shading context was handed, copied out of the request.
struct SeenRequest {
    // The pointers are kept only for comparing addresses with those of the sent request; the
    // record owns nothing.
    const void* request;
    const ShadingRecord* record;
    int32_t uvNumber;
    const UVSpaceRecord* uvSpace;
    const SurfacePoint* point;
    uint32_t channels;
};

/// A node's shading context that notes every request it receives.
class RecordingContext final : public TShadingContext {
public:
    void ApplyShadingContext(void* request) override {
        const auto* shade = static_cast<const ShadeRequest*>(request);
        // The render threads test calls this from several threads at once, so the shared list is
        // changed only under the lock.
        std::lock_guard<std::mutex> lock(fLock);
        // The UV number is read from the surface point's callerWord, where ShadingCall put it.
        fSeen.push_back({request, shade->record, shade->point->callerWord, shade->uvSpace, shade->point,
                         shade->channels});
    }
    void ComputeShadingSummary(TShadingSummary&) override {}
    std::vector<SeenRequest> Seen() {
        // Returns a copy made under the lock, so the caller can go through it while the context
        // stays usable.
        std::lock_guard<std::mutex> lock(fLock);
        return fSeen;
    }

private:
    std::mutex fLock;
    std::vector<SeenRequest> fSeen;
};

/// A minimal wrapper of a node with one identity; the test deletes it before the node goes.
class TNodeFace final : public TInterfaceWrapperOf<IUnknown> {
public:
    TNodeFace(void* native, TAnimatableComponent* face, const IID* identity)
        : TInterfaceWrapperOf(native, face, identity) {}
};

/// One shading call's records, filled distinctly per call.
struct ShadingCall {
    ShadingRecord record;
    SurfacePoint point;
    UVSpaceRecord uvSpace;
    ShadeRequest request;

    // The request holds the addresses of this object's own members, so the object must stay at one
    // address for as long as the request is in use.
    ShadingCall(int32_t uvNumber, uint32_t channels, bool withUVSpace) {
        point.callerWord = uvNumber;
        point.u = 0.25f;
        point.v = 0.75f;
        request.point = &point;
        request.record = &record;
        // Without a UV space the pointer is null, which is a valid request and must reach the
        // context as null.
        request.uvSpace = withUVSpace ? &uvSpace : nullptr;
        request.channels = channels;
    }
    ShadingCall(const ShadingCall&) = delete; // the request points into the call
    ShadingCall& operator=(const ShadingCall&) = delete;
};

class ShadingServiceTest : public ServiceObjectsTest {
protected:
    // The base SetUp comes first because the shading service is asked from the host services it
    // starts.
    void SetUp() override {
        ServiceObjectsTest::SetUp();
        fShading = static_cast<IShadingServices*>(Answer(Host(), IID_IShadingServices));
        fObject = NewPrimitiveInstance();
        // The context is a member of the fixture, and TearDown releases the object before that
        // member is destroyed.
        fObject->SetShadingContext(&fContext);
        // The wrapper takes the native pointer untyped, so the cast fixes which class its address
        // belongs to. The identity passed last has to match that class.
        fObjectFace =
            NewInterfaceWrapper<TNodeFace>(static_cast<TObjectNode*>(fObject), fObject, &IID_IObjectNode);
        fGroup = NewGroupNode();
        fGroupFace =
            NewInterfaceWrapper<TNodeFace>(static_cast<TGroupNode*>(fGroup), fGroup, &IID_IGroupNode);
    }
    // The wrappers go first because they refer to the nodes, then the nodes are released, and the
    // host services are stopped last.
    void TearDown() override {
        DeleteInterfaceWrapper(fObjectFace);
        DeleteInterfaceWrapper(fGroupFace);
        fObject->Release();
        fGroup->Release();
        ServiceObjectsTest::TearDown();
    }
    static ULONG CountOf(TAnimatableComponent* node) {
        node->AddRef();
        return node->Release();
    }

    IShadingServices* fShading = nullptr;
    RecordingContext fContext;
    TPrimitiveInstance* fObject = nullptr;
    TNodeFace* fObjectFace = nullptr;
    TGroupNode* fGroup = nullptr;
    TNodeFace* fGroupFace = nullptr;
};

TEST_F(ShadingServiceTest, RefusedRequestsChangeNothing) {
    ShadingCall call(2, kAllChannels, true);
    // Each bad request is a copy of the good one with a single pointer cleared, so only that
    // pointer can be the reason for the refusal.
    ShadeRequest noPoint = call.request;
    noPoint.point = nullptr;
    ShadeRequest noRecord = call.request;
    noRecord.record = nullptr;
    struct Case {
        const char* name;
        IUnknown* node;
        ShadeRequest* request;
    };
    const Case cases[] = {
        {"null request", fObjectFace, nullptr},        {"no surface point", fObjectFace, &noPoint},
        {"no shading record", fObjectFace, &noRecord}, {"a group node", fGroupFace, &call.request},
        {"no node", nullptr, &call.request},
    };
    uint8_t before[sizeof(ShadingRecord)];
    // A byte copy of the record is compared at the end, so a write by any of the refused calls
    // would be noticed.
    std::memcpy(before, &call.record, sizeof before);
    for (const Case& c : cases) {
        EXPECT_EQ(E_INVALIDARG, fShading->ShadeSurfacePoint(c.node, c.request)) << c.name;
        // Both nodes must be back at one reference, so a refusal may not leave behind a reference
        // taken while looking at the node.
        EXPECT_EQ(1u, CountOf(fObject)) << c.name;
        EXPECT_EQ(1u, CountOf(fGroup)) << c.name;
    }
    EXPECT_TRUE(fContext.Seen().empty());
    EXPECT_EQ(0, std::memcmp(before, &call.record, sizeof before));
}

TEST_F(ShadingServiceTest, TheObjectNodeShadesTheRequestAsItStands) {
    // Built without a UV space, to see that the service passes the null on and does not fill it
    // in.
    ShadingCall call(3, kColorChannel | kNormalChannel, false);
    EXPECT_EQ(S_OK, fShading->ShadeSurfacePoint(fObjectFace, &call.request));
    const std::vector<SeenRequest> seen = fContext.Seen();
    ASSERT_EQ(1u, seen.size());
    // The context must receive the caller's own request object, not a copy, so that results
    // written to its record reach the caller.
    EXPECT_EQ(&call.request, seen[0].request);
    EXPECT_EQ(&call.record, seen[0].record);
    EXPECT_EQ(3, seen[0].uvNumber);
    EXPECT_EQ(nullptr, seen[0].uvSpace) << "the master's UV space is the scene's to find";
    EXPECT_EQ(&call.point, seen[0].point);
    EXPECT_EQ(kColorChannel | kNormalChannel, seen[0].channels);
    EXPECT_EQ(1u, CountOf(fObject));
}

TEST_F(ShadingServiceTest, RenderThreadsShadeAtOnce) {
    OSThreadingScope threading;
    constexpr int kThreads = 8;
    constexpr int kCallsPerThread = 50;
    std::vector<std::thread> threads;
    // A ShadingCall can be neither copied nor moved. A deque constructs it in place and does not
    // relocate it when more are added, so the pointers in its request stay valid.
    std::vector<std::deque<ShadingCall>> calls(kThreads);
    // The values differ from call to call: thread 2, call 7 gets UV number 207, channel bit 1 << 7
    // = 128 and, as 7 is odd, no UV space. With 50 calls per thread, steps of 100 keep the numbers
    // apart.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kCallsPerThread; ++i)
            calls[t].emplace_back(t * 100 + i, static_cast<uint32_t>(1u << (i % 8)), i % 2 == 0);
    // Each thread writes only to its own slot, so no lock is needed; a slot keeps the thread's
    // last failure, if there was one.
    std::vector<HRESULT> results(kThreads, S_OK);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (ShadingCall& call : calls[t]) {
                const HRESULT result = fShading->ShadeSurfacePoint(fObjectFace, &call.request);
                if (result != S_OK) results[t] = result;
            }
        });
    // Joining makes all results and recorded requests complete before they are read.
    for (std::thread& thread : threads) thread.join();
    for (HRESULT result : results) EXPECT_EQ(S_OK, result);

    const std::vector<SeenRequest> seen = fContext.Seen();
    // Eight threads with 50 calls each must leave 400 entries; a push lost between threads would
    // make it fewer.
    ASSERT_EQ(size_t(kThreads * kCallsPerThread), seen.size());
    // The threads arrive in no fixed order, so entries are matched to calls by the address of the
    // request and then compared field by field.
    int matched = 0;
    for (const std::deque<ShadingCall>& perThread : calls)
        for (const ShadingCall& call : perThread)
            for (const SeenRequest& s : seen)
                if (s.request == &call.request) {
                    ++matched;
                    EXPECT_EQ(&call.record, s.record);
                    EXPECT_EQ(call.point.callerWord, s.uvNumber);
                    EXPECT_EQ(call.request.uvSpace, s.uvSpace);
                    EXPECT_EQ(&call.point, s.point);
                    EXPECT_EQ(call.request.channels, s.channels);
                }
    EXPECT_EQ(kThreads * kCallsPerThread, matched) << "every request arrived exactly once";
    EXPECT_EQ(1u, CountOf(fObject)) << "every reference taken on the way was given back";
}

} // namespace

}  // namespace TServiceObjectsTestFile
