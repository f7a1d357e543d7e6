/*
 * Exercises the host services object that extensions call, both directly through its C++ interface
 * and through C client functions that call the same table from outside. One fixture builds a
 * component registry and takes the host from the program, a derived one adds a scripted dialog
 * screen, and a third puts a document selection behind the host's document hooks. Much of what the
 * host does ends in process-wide hooks, so the tests install recorders there, call the host, and
 * compare the log or the out values. Those hooks outlive a test, so each fixture or test has to
 * put back what it replaced.
 */
#include "extension_api/THostServices.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "components/TResourceGuard.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "controls/TIRListView.h"
#include "controls/TProgressTask.h"
#include "extension_api/ApplicationColors.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/HostDocumentHooks.h"
#include "extension_api/TInterfaceWrapper.h"
#include "extension_api/TStreamInterface.h"
#include "extension_api/tests/CClient.h"
#include "extension_api/tests/HostClient.h"
#include "extension_api/tests/ParameterDialogScreen.h"
#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "extension_views/ExtensionViews.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/AppContext.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/Memory.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TPointerList.h"
#include "foundation/Threads.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/DialogResources.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/ViewTestSupport.h"
#include "interfaces/IImage.h"
#include "interfaces/ISceneNode.h"
#include "platform/win32/base/SystemServices.h"
#include "scene/TAnimValue.h"
#include "scene/TSelection.h"
#include "scene/TTweener.h"
#include "scene/tests/AnimationTestSupport.h"
#include "scene/tests/SelectionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace THostServicesTestFile {

namespace {

using component_test::Longs;

TEST(THostServices, AnswersItsTwoIdentitiesWithAReference) {
    // The object starts with a count of one that belongs to the test, which is why the AddRef
    // further down answers 2.
    auto* host = new THostServices;
    struct Case {
        IID iid;
        HRESULT result;
    };
    // An ID that none of the named interfaces uses, to reach the refusal for an unknown interface.
    const IID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const Case cases[] = {{IID_IUnknown, S_OK},
                          {IID_IHostServices, S_OK},
                          {IID_IFactoryServices, E_NOINTERFACE}, // no service objects outside the start
                          {IID_IClassFactory, E_NOINTERFACE},
                          {other, E_NOINTERFACE}};
    for (const Case& c : cases) {
        // Starts as a non-null junk pointer, so a refusal passes only if the host itself writes
        // null to it.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.result, host->QueryInterface(c.iid, &object));
        EXPECT_EQ(c.result == S_OK ? static_cast<IHostServices*>(host) : nullptr, object);
        if (object) {
            // The query raised the count from 1 to 2, so giving that reference back must leave 1.
            EXPECT_EQ(1u, host->Release()); // the reference the answer took
        }
    }
    // With nowhere to put the answer the query must report it and take no reference; the AddRef
    // below would otherwise answer 3.
    EXPECT_EQ(E_POINTER, host->QueryInterface(IID_IUnknown, nullptr));
    EXPECT_EQ(2u, host->AddRef());
    EXPECT_EQ(1u, host->Release());
    // Gives up the reference the object was made with, so the pointer must not be used after this
    // line.
    EXPECT_EQ(0u, host->Release()); // deleted (the sanitizer sees a leak or a double free)
}

TEST(THostServices, ReportsTheApiVersionTheScanRead) {
    // The resources must be in place before the scan, since the scan is what reads the version;
    // the host only reports the number kept from it, here 7.
    component_test::TProgramResources program(
        component_test::ProgramResourcesWith({{'APIV', 1000, Longs({7})}}));
    // The scan answers false because the folder does not exist, yet the version has to be stored
    // by then.
    EXPECT_FALSE(ScanExtensionModules("/nonexistent", nullptr)); // no folder, but the version is read
    THostServices host;
    EXPECT_EQ(7, host.GetAPIVersion());
}

/// The registry made as the program makes it, with the extension interfaces installed, the
/// animation families and a built-in tweener 'line'.
class HostServicesTest : public testing::Test {
protected:
    // Runs before each test. The host used by the tests is the one GetHostServices answers, so the
    // assertion stops a test at once if the set-up did not produce it.
    void SetUp() override {
        InstallExtensionAPI();
        fRegistry = CreateComponentRegistry();
        RegisterAnimationFamilies(*fRegistry);
        fRegistry->AddBuiltInComponent(
            kTweenerFamily, "Line", 'line',
            [](TComponentInfo*) -> TExternalComponent* { return new TTweenerComponent; }, nullptr, nullptr,
            0);
        ASSERT_NE(nullptr, Host());
    }
    // The progress, interface and factory hooks are process-wide, so whatever a test installed is
    // replaced here and cannot reach the next test.
    void TearDown() override {
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
        SetProgressTaskHooks(DefaultProgressTaskHooks());
        SetNodeClassFactory(nullptr);
        SetPrimitiveClassFactory(nullptr);
    }
    static IHostServices* Host() { return GetHostServices(); }
    /// The COM component 'test' 'tst1' of the test module; answers the module (the registry owns it).
    TPlugInModule* AddTestModuleComponent() {
        auto* module = new TPlugInModule(TESSERA_TEST_MODULE);
        fRegistry->AdoptModule(module);
        // The family is registered first, then the component that names it, so that 'tst1' has a
        // family to belong to.
        fRegistry->RegisterFamily("Tests", 'test', nullptr, nullptr, kNoComponent, nullptr);
        fRegistry->AddPlugInComponent('test', "Test", 'tst1', module, &IID_ITestComponent, &CLSID_TestComponent,
                                      nullptr, nullptr, 0);
        return module;
    }
    static ULONG HostCount() {
        Host()->AddRef();
        return Host()->Release();
    }

    // A member initializer rather than a line in SetUp: the program resources exist before SetUp
    // makes the registry and last until after TearDown has deleted it.
    component_test::TProgramResources fProgram{component_test::ProgramResourcesWith({})};
    TComponentRegistry* fRegistry = nullptr;
};

// Progress ----------------------------------------------------------------------------------------

struct ProgressLog {
    // One entry per hook call in the order received, as a name followed by its number, for example
    // "step 6".
    std::vector<std::string> calls;
    // Goes up on begin and down on end, so it shows whether a task is open at this moment, which
    // the list of calls alone does not.
    int tasks = 0;
};
ProgressLog gProgress;

// Replaces the four progress hooks with recorders. The lambdas capture nothing, so they write to
// the global log, which is cleared first to drop what an earlier test left.
void InstallProgressRecorder() {
    gProgress = {};
    TProgressTaskHooks hooks;
    hooks.begin = [](const TString& title, int32_t steps) -> void* {
        gProgress.calls.push_back("begin " + std::string(title.GetText()) + " " + std::to_string(steps));
        ++gProgress.tasks;
        // The answer stands for the running task. It must not be null, or it would look as if no
        // task had been made.
        return &gProgress;
    };
    hooks.update = [](void*, int32_t part) { gProgress.calls.push_back("update " + std::to_string(part)); };
    hooks.setStep = [](void*, int32_t step) { gProgress.calls.push_back("step " + std::to_string(step)); };
    hooks.end = [](void*) {
        gProgress.calls.push_back("end");
        --gProgress.tasks;
    };
    SetProgressTaskHooks(hooks);
}

// Between the inner begin and the inner end the host answers S_OK but passes nothing on, so update
// 5 and step 2 are absent from the log. Once the inner pair is closed, step 6 belongs to the outer
// task and goes through.
TEST_F(HostServicesTest, NestedProgressSharesOneTaskAndDropsInnerUpdates) {
    InstallProgressRecorder();
    EXPECT_EQ(S_OK, Host()->BeginProgress("Reading", 10));
    EXPECT_EQ(S_OK, Host()->UpdateProgress(3));
    EXPECT_EQ(S_OK, Host()->BeginProgress("Inner", 4));
    EXPECT_EQ(S_OK, Host()->UpdateProgress(5));
    EXPECT_EQ(S_OK, Host()->SetProgressStep(2));
    EXPECT_EQ(S_OK, Host()->EndProgress());
    EXPECT_EQ(1, gProgress.tasks) << "the task stays until the outer end";
    EXPECT_EQ(S_OK, Host()->SetProgressStep(6));
    EXPECT_EQ(S_OK, Host()->EndProgress());
    EXPECT_EQ(0, gProgress.tasks);
    EXPECT_EQ((std::vector<std::string>{"begin Reading 10", "update 3", "step 6", "end"}), gProgress.calls);
}

// An end, update or step without a begin succeeds and reaches no hook, so an extension need not
// keep track of whether a task is open.
TEST_F(HostServicesTest, ProgressWithoutATaskDoesNothing) {
    InstallProgressRecorder();
    EXPECT_EQ(S_OK, Host()->EndProgress());
    EXPECT_EQ(S_OK, Host()->UpdateProgress(1));
    EXPECT_EQ(S_OK, Host()->SetProgressStep(1));
    EXPECT_TRUE(gProgress.calls.empty());
    // Titles are cut to 255 characters: of these 300 the hook sees 255. A null title arrives as an
    // empty one, which leaves the two spaces in "begin  2".
    const std::string longTitle(300, 't');
    EXPECT_EQ(S_OK, Host()->BeginProgress(longTitle.c_str(), 1));
    EXPECT_EQ(S_OK, Host()->EndProgress());
    EXPECT_EQ(S_OK, Host()->BeginProgress(nullptr, 2));
    EXPECT_EQ(S_OK, Host()->EndProgress());
    EXPECT_EQ((std::vector<std::string>{"begin " + std::string(255, 't') + " 1", "end", "begin  2", "end"}),
              gProgress.calls);
}

TEST_F(HostServicesTest, ProgressRunsTheProgramsProgressTaskFromTheStart) {
    // The default hooks: one running task from the outer begin to the outer end, its steps
    // counted in sixteenths, and none left afterwards.
    EXPECT_FALSE(IsProgressRunning());
    EXPECT_EQ(S_OK, Host()->BeginProgress("Reading", 10));
    EXPECT_TRUE(IsProgressRunning());
    // The cast holds only while the default hooks are installed. With the recorder the task
    // pointer would be the address of the log.
    auto* task = static_cast<TProgressTask*>(static_cast<THostServices*>(Host())->GetProgressTask());
    ASSERT_NE(nullptr, task);
    // Ten steps of sixteen parts each make 160, and step 4 below therefore stands at 4 * 16 = 64.
    EXPECT_EQ(160, task->GetTotal());
    EXPECT_EQ(S_OK, Host()->SetProgressStep(4));
    EXPECT_EQ(64, task->GetDone());
    EXPECT_EQ(S_OK, Host()->BeginProgress("Inner", 2));
    EXPECT_EQ(S_OK, Host()->EndProgress());
    EXPECT_TRUE(IsProgressRunning()) << "an inner end keeps the task";
    EXPECT_EQ(S_OK, Host()->EndProgress());
    EXPECT_FALSE(IsProgressRunning());
}

// Failures, memory and the clock -----------------------------------------------------------------

TEST_F(HostServicesTest, RaiseFailureRaisesTheLowSixteenBitsWithTheMessage) {
    // 0x10005 does not fit sixteen bits: the upper 1 is dropped and 5 remains. The message keeps
    // its full width.
    auto raised = CatchRaisedFailure([] { Host()->RaiseFailure(0x10005, 0x820000); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(5, raised->Number());
    EXPECT_EQ(0x820000, raised->Message());
    // The low sixteen bits of -39 are 0xFFD9, which read as a signed number give -39 again, so
    // negative failure numbers survive the cut.
    EXPECT_FAILURE(Host()->RaiseFailure(-39, 0), -39);
}

TEST_F(HostServicesTest, AFailureUnwindsThroughTheExtensionToTheHostsFrame) {
    // The C client is handed this address to write to after its raise, so it stays 0 only if
    // control never comes back there.
    int32_t reachedAfter = 0;
    EXPECT_FAILURE(CClientRaiseThroughHost(Host(), 1234, &reachedAfter), 1234);
    EXPECT_EQ(0, reachedAfter) << "the C code after the raise did not run";
}

TEST_F(HostServicesTest, FailureFramesOfExtensionsUseTheHostsChain) {
    // The host gives out the address of the program's own chain head, not a copy of it. Frames
    // pushed by an extension and by the program therefore form one chain.
    EXPECT_EQ(reinterpret_cast<void**>(GetTopHandler()), Host()->GetTopHandler());
    EXPECT_EQ(reinterpret_cast<CatchFailureFunction>(&CatchFailure), Host()->GetCatchFailure());
    // Making the frame links it at the head of the chain, and the next line sees it there through
    // the host's pointer.
    TFailureFrame frame;
    EXPECT_EQ(static_cast<void*>(&frame), *Host()->GetTopHandler());
    // Unlinks the frame while it still exists, since the chain must not go on pointing to a local
    // that has gone out of scope.
    frame.Remove();
}

TEST_F(HostServicesTest, BlocksComeFromTheProgramsAllocator) {
    // The size is the product of the two arguments, 4 * 8 = 32 bytes, and the loop checks every
    // one of them for zero.
    auto* zeroed = static_cast<uint8_t*>(Host()->NewZeroedBlock(4, 8));
    ASSERT_NE(nullptr, zeroed);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(0, zeroed[i]);
    std::memcpy(zeroed, "abcdefgh", 8);
    // Growing may move the block, so only the returned pointer is used from here on. The eight
    // bytes written before must have come along.
    auto* grown = static_cast<char*>(Host()->ResizeBlock(zeroed, 4096));
    EXPECT_EQ(0, std::memcmp(grown, "abcdefgh", 8));
    FreeBlock(grown); // the program's own FreeBlock takes the extension's blocks
    void* block = Host()->AllocBlock(100);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(S_OK, Host()->FreeBlock(block));
    // Null is accepted and does nothing, so an extension may free a pointer it never filled.
    EXPECT_EQ(S_OK, Host()->FreeBlock(nullptr));
    // A request for no bytes answers null rather than an empty block, so a null answer alone does
    // not tell a caller that memory ran out.
    EXPECT_EQ(nullptr, Host()->AllocBlock(0));
}

TEST_F(HostServicesTest, TickCountIsTheSystemsTicks) {
    // The host's reading is taken between two of the system's, so it must lie in that range
    // whatever the clock does in the meantime.
    const uint32_t before = TickCount();
    const uint32_t ticks = Host()->GetTickCount();
    EXPECT_LE(before, ticks);
    EXPECT_LE(ticks, TickCount());
}

TEST_F(HostServicesTest, YieldMinusOneLetsReadyCooperativeThreadsRun) {
    InitCoThreads();
    int runs = 0;
    // The thread gets the address of the counter as its data, so the counter has to live until the
    // threads are disposed of at the end of the test.
    auto* thread = new TWorkCoThread(
        "ready", nullptr, 0x40000, [](int32_t, void* data) { ++*static_cast<int*>(data); }, &runs);
    const int32_t id = thread->Id();
    GetCoThreadManager()->Start(thread);
    // A yield of 0 must leave the ready thread waiting, and only -1 gives it its turn. That is why
    // the counter is checked after each of the two calls.
    EXPECT_EQ(S_OK, Host()->Yield(0)) << "only while a background thread runs";
    EXPECT_EQ(0, runs);
    EXPECT_EQ(S_OK, Host()->Yield(-1));
    EXPECT_EQ(1, runs);
    // The thread has done its work but may still exist. Yielding lets it finish before the threads
    // are disposed of, and the limit of 1000 turns keeps a stuck thread from hanging the test.
    for (int i = 0; i < 1000 && CoThreadExists(id); ++i) CoYield(0);
    DisposeCoThreads();
}

// CreateInstance ----------------------------------------------------------------------------------

constexpr CLSID kNodeClass = {0xC1A55001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
// The class IDs of this group differ in their last byte alone, so a comparison that looked at less
// than the whole ID would mix them up.
constexpr CLSID kPrimitiveClass = {0xC1A55001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
constexpr CLSID kImageClass = {0xC1A55001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
constexpr CLSID kUnknownClass = {0xC1A55001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 4}};

/// A host object of a registered class: counts its references, answers IUnknown only.
struct TCountedObject final : public IUnknown {
    // Clears the answer before comparing, so a refused interface leaves null with the caller.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown)) return E_NOINTERFACE;
        *object = this;
        // The reference belongs to whoever asked, so each successful query shows up as one more in
        // the count.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++count; }
    // Only counts. The object is a global and must not delete itself when the count reaches zero,
    // which lets the test read the count afterwards.
    ULONG Release() override { return --count; }
    ULONG count = 0;
};
// The one object that both factories and the registered maker answer with. The list below, not the
// address, tells which of them was asked.
TCountedObject gImage;
std::vector<std::string> gFactoriesAsked;

// Notes the call before looking at the class, so a request it turns down is recorded as well. It
// adds no reference to what it answers, and the test therefore checks no count for its class.
HRESULT NodeFactory(const CLSID& classId, IUnknown*, uint32_t, const IID&, void** object) {
    gFactoriesAsked.push_back("node");
    if (!IsEqualGUID(classId, kNodeClass)) return E_NOINTERFACE;
    *object = &gImage;
    return S_OK;
}

// The same pattern for its own class. Since it answers 'primitive' requests itself, the log shows
// whether the host stops asking after the first success.
HRESULT PrimitiveFactory(const CLSID& classId, IUnknown*, uint32_t, const IID&, void** object) {
    gFactoriesAsked.push_back("primitive");
    if (!IsEqualGUID(classId, kPrimitiveClass)) return E_NOINTERFACE;
    *object = &gImage;
    return S_OK;
}

// The order is primitive factory, node factory, then the registered classes. A success ends the
// search, so the primitive case has one entry in its log, while the later ones have both because
// the first factory refused.
TEST_F(HostServicesTest, CreateInstanceAsksTheFactoriesThenMakesTheHostsClasses) {
    SetNodeClassFactory(&NodeFactory);
    SetPrimitiveClassFactory(&PrimitiveFactory);
    // The maker hands over one reference. For a served request the count must end at 1, the
    // caller's; for an interface the object lacks it must end at 0, so the maker's reference has
    // to be given back in both cases.
    RegisterHostClass(kImageClass, [] {
        gImage.AddRef();
        return static_cast<IUnknown*>(&gImage);
    });
    struct Case {
        const char* name;
        // References are enough here, because the IDs are constants that outlive the table.
        const CLSID& classId;
        const IID& iid;
        HRESULT result;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"primitive", kPrimitiveClass, IID_IUnknown, S_OK, {"primitive"}},
        {"node", kNodeClass, IID_IUnknown, S_OK, {"primitive", "node"}},
        {"registered class", kImageClass, IID_IUnknown, S_OK, {"primitive", "node"}},
        {"registered class, other interface",
         kImageClass,
         IID_IFileStream,
         REGDB_E_CLASSNOTREG,
         {"primitive", "node"}},
        {"unknown class", kUnknownClass, IID_IUnknown, REGDB_E_CLASSNOTREG, {"primitive", "node"}},
    };
    for (const Case& c : cases) {
        gFactoriesAsked.clear();
        gImage.count = 0;
        // Junk again, so the cases that fail show that the host cleared the answer.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.result, Host()->CreateInstance(c.classId, nullptr, 1, c.iid, &object)) << c.name;
        EXPECT_EQ(c.asked, gFactoriesAsked) << c.name;
        EXPECT_EQ(c.result == S_OK ? static_cast<void*>(&gImage) : nullptr, object) << c.name;
        if (c.classId == kImageClass) {
            // Checked for the registered class alone, as the two factories hand out the object
            // without counting it.
            EXPECT_EQ(c.result == S_OK ? 1u : 0u, gImage.count) << c.name << ": only the answer's reference";
        }
    }
    // TearDown does not touch the registered classes, so the maker is replaced with null here.
    RegisterHostClass(kImageClass, nullptr);
}

// Checks a new file stream twice, first through its C++ object and then through the C client,
// which makes one of its own and reads its state.
TEST_F(HostServicesTest, CreateInstanceMakesAClosedFileStreamWithACountOfOne) {
    IFileStream* file = nullptr;
    ASSERT_EQ(S_OK, Host()->CreateInstance(CLSID_FileStream, nullptr, 1, IID_IFileStream,
                                           reinterpret_cast<void**>(&file)));
    ASSERT_NE(nullptr, file);
    // No file has been chosen, so the interface exists without a stream behind it.
    EXPECT_EQ(nullptr, static_cast<TFileStreamInterface*>(file)->GetFileStream());
    EXPECT_EQ(2u, file->AddRef());
    EXPECT_EQ(1u, file->Release());
    EXPECT_EQ(0u, file->Release());

    // Each field starts at a value other than the expected one, so a query that wrote nothing
    // would be noticed.
    CClientFileState state{-1, 9, 9, 9};
    EXPECT_EQ(S_OK, CClientDescribeNewFileStream(Host(), &state)) << "positions 19, 4, 21, 22, 23 from C";
    EXPECT_EQ(0, state.position);
    EXPECT_EQ(0, state.isGood);
    EXPECT_EQ(1, state.hasError);
    EXPECT_EQ(1, state.atEnd);
    // The C side's own count of the operations in the table. The second C client is held to the
    // same 49 further down, which keeps both views of the table in step.
    EXPECT_EQ(49, CClientHostServicesOperations());
}

TEST_F(HostServicesTest, CreateInstanceMakesATokenStreamThatOwnsAnUnopenedFile) {
    ITokenStream* stream = nullptr;
    ASSERT_EQ(S_OK, Host()->CreateInstance(CLSID_TokenStream, nullptr, 1, IID_ITokenStream,
                                           reinterpret_cast<void**>(&stream)));
    auto* made = static_cast<TStreamInterface*>(stream);
    // The interface made its stream itself and is responsible for it, unlike one lent for a stream
    // that the caller keeps.
    EXPECT_TRUE(made->OwnsStream());
    ASSERT_NE(nullptr, made->GetStream());
    // The stream inside points back to the interface as its outer object, so both act as one
    // object for identity and counting.
    EXPECT_EQ(static_cast<IUnknown*>(stream), made->GetStream()->GetOuter());
    EXPECT_EQ(2u, stream->AddRef());
    EXPECT_EQ(1u, stream->Release());
    EXPECT_EQ(0u, stream->Release());
}

TEST_F(HostServicesTest, CreateInstanceMakesTheRegistrysComComponents) {
    AddTestModuleComponent();
    ITestComponent* component = nullptr;
    ASSERT_EQ(S_OK, Host()->CreateInstance(CLSID_TestComponent, nullptr, 1, IID_ITestComponent,
                                           reinterpret_cast<void**>(&component)));
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(4242, component->GetAnswer());
    // Release answers 0 here, which shows that making the component through the registry left no
    // extra reference with the host.
    EXPECT_EQ(0u, component->Release());
}

// Animatable values and tweeners ------------------------------------------------------------------

/// A token stream interface lent to a reader of `text`, released at the end of the scope.
struct LentReader {
    // The members are set in the order of their declaration, so the reader exists before a stream
    // is lent from it.
    explicit LentReader(std::string text) : reader(std::move(text)), stream(LendTokenStream(*reader)) {}
    // This body runs before the members are destroyed, so the interface is released while the
    // reader it refers to is still there.
    ~LentReader() { stream->Release(); }
    // Has to stay declared before the stream, for both the order of making and the order of
    // destroying.
    Reader reader;
    ITokenStream* stream;
};

/// An extension's own token stream: not the host's, so it has no host stream inside.
struct TForeignTokenStream final : public IUnknown {
    // Refuses every interface, so a host that asks for its own stream inside gets a clear no.
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts, because the object lives on the stack of a test and nobody may delete it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

// Covers both directions for values: the text that one writes, and the type found again from
// several texts.
TEST_F(HostServicesTest, AnimatableValuesWriteAndReadTheirTypeAndText) {
    TAnimValue* value = Host()->NewAnimValue('long');
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(uint32_t('long'), value->GetType());
    const int32_t five = 5;
    // Takes the address of the number, so the variable must be valid during the call.
    value->SetValue(&five, 0);
    const std::string text = Written([&](TStream& stream) {
        ITokenStream* lent = LendTokenStream(stream);
        EXPECT_EQ(S_OK, Host()->WriteAnimValue(value, lent));
        lent->Release();
    });
    // The type name, the number set from the stream's separation and a line end: the same text is
    // the first case read back below.
    EXPECT_EQ("long  5\r\n", text);
    value->Release();

    struct Case {
        const char* text;
        uint32_t type;
    };
    // The type name is read without regard to the case of BOOL, and the value reports the
    // lower-case 'bool' either way.
    const Case cases[] = {
        {"long  5\r\n", 'long'}, {"BOOL 1", 'bool'}, {"bool 1", 'bool'}, {"qfix 0.5", 'qfix'}};
    for (const Case& c : cases) {
        LentReader reader(c.text);
        TAnimValue* read = Host()->ReadAnimValue(reader.stream);
        ASSERT_NE(nullptr, read) << c.text;
        EXPECT_EQ(c.type, read->GetType()) << c.text;
        EXPECT_EQ(0u, read->Release()) << c.text << ": the caller holds the only reference";
    }
    // An unknown type raises a failure instead of answering null, so a caller needs no null check
    // but must expect the unwinding.
    EXPECT_FAILURE(Host()->NewAnimValue('none'), -1);
}

TEST_F(HostServicesTest, AnimatableValuesNeedAHostStream) {
    TForeignTokenStream foreign;
    // The object has the IUnknown operations and no others. The cast is sound only as long as the
    // host queries it first and calls no stream operation after the refusal.
    auto* stream = reinterpret_cast<ITokenStream*>(&foreign);
    EXPECT_FAILURE(Host()->ReadAnimValue(stream), -1);
    TAnimValue* value = Host()->NewAnimValue('long');
    // The same refusal when writing. The value still belongs to the caller after the failure and
    // is released below.
    EXPECT_FAILURE(Host()->WriteAnimValue(value, stream), -1);
    value->Release();
}

// Follows one tweener through writing and reading. What is stored is a reference to its component,
// so the tweener read back is a new object whose component has the ID 'line'.
TEST_F(HostServicesTest, TweenersAreWrittenAndReadAsComponentReferences) {
    IUnknown* tweener = Host()->NewTweener('line');
    ASSERT_NE(nullptr, tweener);
    void* main = nullptr;
    EXPECT_EQ(S_OK, tweener->QueryInterface(IID_HostStream, &main)) << "tweeners answer with themselves";
    EXPECT_EQ(static_cast<void*>(tweener), main);
    // Gives back the reference taken by the query, so that the last Release further down can
    // answer 0.
    tweener->Release();

    const std::string text = Written([&](TStream& stream) {
        ITokenStream* lent = LendTokenStream(stream);
        EXPECT_EQ(S_OK, Host()->WriteTweener(tweener, lent));
        // Null is a value that can be written: it leaves a mark in the text, which the second read
        // below turns back into null.
        EXPECT_EQ(S_OK, Host()->WriteTweener(nullptr, lent));
        lent->Release();
    });
    EXPECT_EQ(0u, tweener->Release());

    LentReader reader(text);
    IUnknown* read = Host()->ReadTweener(reader.stream);
    ASSERT_NE(nullptr, read);
    // The cast goes down through ITweener step by step, since the host answers a plain IUnknown.
    EXPECT_EQ(uint32_t('line'),
              static_cast<TTweener*>(static_cast<ITweener*>(read))->GetComponent()->GetComponentID());
    EXPECT_EQ(0u, read->Release());
    EXPECT_EQ(nullptr, Host()->ReadTweener(reader.stream)) << "the stored void";

    TForeignTokenStream foreign;
    // Unlike animatable values, a tweener read from a foreign stream gives null without a failure,
    // and writing null to one succeeds.
    EXPECT_EQ(nullptr, Host()->ReadTweener(reinterpret_cast<ITokenStream*>(&foreign)));
    EXPECT_EQ(S_OK, Host()->WriteTweener(nullptr, reinterpret_cast<ITokenStream*>(&foreign)));
    EXPECT_FAILURE(Host()->NewTweener('none'), -1);
}


// The rest of the table, called as a C extension calls it -------------------------------------------

TEST_F(HostServicesTest, HostInfoAnswersVersionAndFN83AndLeavesOtherSelectorsAlone) {
    // Selector, answer, and how much of the four bytes is written: 'Vers' fills all of them with a
    // little-endian 1, 'FN83' clears only the first, and the unknown selector answers 1 and writes
    // none.
    struct Case {
        uint32_t selector;
        int32_t result;
        std::vector<uint8_t> written; // the four bytes after the call, poisoned with 0xAB before
    };
    const Case cases[] = {{'Vers', 0, {1, 0, 0, 0}},
                          {'FN83', 0, {0, 0xAB, 0xAB, 0xAB}},
                          {'abcd', 1, {0xAB, 0xAB, 0xAB, 0xAB}}};
    for (const Case& c : cases) {
        uint8_t value[4] = {0xAB, 0xAB, 0xAB, 0xAB};
        EXPECT_EQ(c.result, HostClientGetHostInfo(Host(), value, c.selector)) << c.selector;
        EXPECT_EQ(c.written, std::vector<uint8_t>(value, value + 4)) << c.selector;
    }
    // Compares the table as this C client sees it with the count the other client gave above.
    EXPECT_EQ(49, HostClientOperations());
}

TEST_F(HostServicesTest, ReservedPositionsKeepTheirPlaces) {
    // Starts with ones, a value that none of the six positions is expected to answer, so a
    // position that was skipped stands out.
    int32_t results[6] = {1, 1, 1, 1, 1, 1};
    HostClientReserved(Host(), results);
    EXPECT_EQ((std::vector<int32_t>{E_NOTIMPL, E_NOTIMPL, E_NOTIMPL, E_NOTIMPL, 0, 0}),
              std::vector<int32_t>(results, results + 6));
}

TEST_F(HostServicesTest, RandomNumbersFollowTheSeedOfTheCallingThread) {
    // The seed goes through one round in 32 bits: 7 * 1103515245 + 12345 keeps 3429651764 after
    // the overflow, which is -865315532 as a signed number. The sum is unsigned so that the
    // overflow is well defined.
    EXPECT_EQ(static_cast<int32_t>(7u * 1103515245u + 12345u), HostClientRandomAfterSeed(Host(), 7));
    // The program's own generator goes on from where the extension's draw stopped, which shows
    // that both use one state on this thread. The expected value is the first result put through
    // the same round again.
    EXPECT_EQ(static_cast<int32_t>(NextRandom()), static_cast<int32_t>(((7u * 1103515245u + 12345u) * 1103515245u) + 12345u));
}

TEST_F(HostServicesTest, VersionWithoutAProgramVersionIsOneZero) {
    // The numbers start at -1 and the stage at 'x', so each zero below must have been written by
    // the call.
    int32_t major = -1, minor = -1, build = -1;
    char stage[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(S_OK, HostClientGetVersion(Host(), &major, &minor, stage, &build));
    EXPECT_EQ(1, major);
    EXPECT_EQ(0, minor);
    EXPECT_EQ(0, stage[0]);
    EXPECT_EQ(0, build);
}

TEST_F(HostServicesTest, RefreshObjectOfAPointerThatIsNoSceneNodeTouchesNothing) {
    uint8_t notANode[64];
    // A pattern instead of zeros, so that a stray write of zero would show as well. The call must
    // recognise that the pointer is no node before it changes anything behind it.
    std::memset(notANode, 0x5A, sizeof notANode);
    EXPECT_EQ(0, HostClientRefreshObject(Host(), notANode));
    EXPECT_EQ(0, HostClientRefreshObject(Host(), nullptr));
    for (uint8_t byte : notANode) EXPECT_EQ(0x5A, byte);
}

// Gives each source its own numbers, so a colour taken from the wrong place cannot match by
// chance.
TEST_F(HostServicesTest, InterfaceColorsComeFromTheDefaultsTheNodesAndTheSettings) {
    TSavedUIDefaults saved;
    KUIDefaults& defaults = GetUIDefaults();
    defaults.buttonFace = {1, 2, 3};
    defaults.highlight = {4, 5, 6};
    defaults.shadow = {7, 8, 9};
    defaults.darkShadow = {10, 11, 12};
    // Brings the settings to their starting state before the ones under test are changed. They are
    // reset once more at the end, since they are shared by the whole program.
    ResetApplicationColorSettings();
    GetApplicationColorSetting(12)->color.SetRGB16(0x1000, 0x2000, 0x3000);
    // Wider than a colour part, so the cut to sixteen bits is visible: kind 23 takes its three
    // parts from settings 20, 21 and 22, and 0x12345 arrives as 0x2345.
    GetApplicationColorSetting(20)->value = 0x12345;
    GetApplicationColorSetting(21)->value = 21;
    GetApplicationColorSetting(22)->value = 22;
    // The same cut for kind 24, which fills only its first part: 0x70025 becomes 0x0025 and the
    // other two are 0.
    GetApplicationColorSetting(25)->value = 0x70025;
    struct Case {
        int32_t kind;
        std::vector<uint16_t> rgb;
    };
    const Case cases[] = {{1, {1, 2, 3}},
                          {2, {4, 5, 6}},
                          {3, {7, 8, 9}},
                          {4, {10, 11, 12}},
                          {10, {0xFFFF, 0xFFFF, 0xFFFF}}, // lights show white
                          {11, {0, 0, 0}},
                          {12, {0x1000, 0x2000, 0x3000}},
                          {23, {0x2345, 21, 22}},
                          {24, {0x0025, 0, 0}},
                          {5, {0, 0, 0}},
                          {26, {0, 0, 0}}};
    for (const Case& c : cases) {
        // Filled with a value no case expects, so kinds without a colour prove that black was
        // written and not just left.
        uint16_t rgb[3] = {0xAAAA, 0xAAAA, 0xAAAA};
        EXPECT_EQ(S_OK, HostClientGetInterfaceColor(Host(), c.kind, rgb)) << c.kind;
        EXPECT_EQ(c.rgb, std::vector<uint16_t>(rgb, rgb + 3)) << c.kind;
    }
    // A null colour is accepted and the call still succeeds.
    EXPECT_EQ(S_OK, HostClientGetInterfaceColor(Host(), 1, nullptr));
    ResetApplicationColorSettings();
}

// Position 41: the standard dialog posed on a test dialog (a "long" 'cont' and a "bool" 'smth'),
// with the program's Win32 platform taking the scripted input.
/// The standard dialog is the component views': they install it with themselves.
class HostServicesDialogTest : public HostServicesTest {
protected:
    // The registry comes from the base class, so its SetUp has to run before the views are
    // installed.
    void SetUp() override {
        HostServicesTest::SetUp();
        InstallExtensionViews();
    }
    parameter_dialog_test::TParameterDialogScreen fScreen;
};

TEST_F(HostServicesDialogTest, PoseDialogHandsTheExtensionTheEventRecordAndRestoresTheComponentEventFlag) {
    using parameter_dialog_test::kStepsDialog;
    using parameter_dialog_test::TParameterDialogScreen;
    // Each field gets a different value where it can, so a field copied to the wrong offset
    // changes the comparison.
    KEvent key(nullptr);
    key.fType = kKeyDownEvent;
    key.fTime = 0x01020304;
    key.fWhere = {5, 6};
    key.fCharacter = 'q';
    key.fKeyCode = 81;
    key.fShift = true;
    key.fAutoRepeat = true;
    // The key event's fields from its event number on, little-endian.
    uint8_t expected[44] = {};
    // Pairs of offset and byte, and whatever is not listed stays 0. The time 0x01020304 shows the
    // byte order, with 4 at offset 12 and 1 at offset 15, and the point {5, 6} takes two bytes for
    // each part, at 16 and 18.
    const std::pair<int, uint8_t> bytes[] = {{0, 200},   {4, 64},  {8, 16},   {12, 4},  {13, 3}, {14, 2},
                                             {15, 1},    {16, 5},  {18, 6},   {24, 0xFF}, {25, 0xFF},
                                             {29, 1},    {33, 1},  {34, 'q'}, {36, 81}};
    for (const auto& [offset, value] : bytes) expected[offset] = value;
    parameter_dialog_test::TStepsBlock params{7, 1};

    // The number field reports a change with `event` as its data; the record as the extension
    // saw it then is kept, and the dialog is ended with a click on OK.
    struct Seen {
        // The flags start at the opposite of what is expected, so a script that never ran cannot
        // pass for one that did.
        HostClientDialogEvent record{};
        int32_t newCalls = 0;
        bool inComponentEvent = true;
        bool userDataIsTheDialog = false;
    };
    // Arranges the script for the next dialog. It holds references to the caller's record and
    // results, so both must live until the dialog has ended.
    const auto changeAndClickOK = [&](HostClientDialogEvent& recorded, KEvent* event, Seen& seen) {
        fScreen.WhenTheDialogIsUp([&recorded, event, &seen](KWindow& dialog) {
            seen.inComponentEvent = IsInComponentEvent();
            KView* field = dialog.FindSubView('cont');
            ASSERT_NE(nullptr, field);
            // Only the difference is kept, so calls made before the scripted change do not count
            // as part of it.
            const int32_t before = recorded.calls;
            field->HandleEvent(1600, field, event);
            seen.newCalls = recorded.calls - before;
            // Copied before the click, because the click may bring further calls that overwrite
            // the record.
            seen.record = recorded;
            seen.userDataIsTheDialog = recorded.userData == static_cast<void*>(&dialog);
            TParameterDialogScreen::ClickOn(dialog, 'ok  ');
        });
    };

    // Both starting values are needed: with false alone, a host that merely cleared the flag and
    // never put it back would pass.
    for (const bool flag : {true, false}) {
        SetInComponentEvent(flag);
        HostClientDialogEvent recorded{};
        Seen seen;
        changeAndClickOK(recorded, &key, seen);
        EXPECT_EQ(uint32_t('ok  '), HostClientPoseDialog(Host(), kStepsDialog, &params, 1, &recorded));
        EXPECT_FALSE(seen.inComponentEvent) << "cleared while the dialog runs";
        EXPECT_EQ(flag, IsInComponentEvent()) << "put back afterwards";
        EXPECT_EQ(1, seen.newCalls);
        // The event number and the source are those the script passed to the field, so they came
        // through the callback unchanged.
        EXPECT_EQ(1600, seen.record.event);
        EXPECT_EQ(uint32_t('cont'), seen.record.source);
        EXPECT_EQ(std::vector<uint8_t>(expected, expected + 44),
                  std::vector<uint8_t>(seen.record.record, seen.record.record + 44));
        EXPECT_TRUE(seen.userDataIsTheDialog) << "the binder's user data: the dialog window";
        // The client pointer given with the callback comes back as it was, which is how an
        // extension finds its own data again.
        EXPECT_EQ(&recorded, seen.record.client);
    }

    // No framework event: an all-zero record.
    HostClientDialogEvent recorded{};
    // Poisoned first, so the zeros checked below must have been written for this call.
    std::memset(recorded.record, 0xAB, sizeof recorded.record);
    Seen seen;
    changeAndClickOK(recorded, nullptr, seen);
    HostClientPoseDialog(Host(), kStepsDialog, &params, 1, &recorded);
    for (uint8_t byte : seen.record.record) EXPECT_EQ(0, byte);

    HostClientDialogEvent none{};
    Seen unseen;
    changeAndClickOK(none, &key, unseen);
    // The script makes the same change as before, but without a callback nothing may reach the
    // client, and the dialog still answers with the button.
    EXPECT_EQ(uint32_t('ok  '), HostClientPoseDialog(Host(), kStepsDialog, &params, 0, &none)) << "no callback";
    EXPECT_EQ(0, none.calls);

    // A dialog that fails while it is made: its check box cannot show a "long".
    SetInComponentEvent(true);
    // Remembers the head of the failure chain, so the check after the failure can show that the
    // host removed its own frame on the way out.
    void* const top = *Host()->GetTopHandler();
    EXPECT_FAILURE(HostClientPoseDialog(Host(), parameter_dialog_test::kMisfitDialog, &params, 1, &recorded),
                   kBadParamType);
    EXPECT_TRUE(IsInComponentEvent()) << "restored before the failure went on";
    EXPECT_EQ(top, *Host()->GetTopHandler());
    // The flag is global, so it is cleared again for whatever runs next.
    SetInComponentEvent(false);

    EXPECT_FAILURE(HostClientPoseDialog(Host(), 7799, &params, 1, &recorded), -5); // no such view
}

TEST_F(HostServicesTest, ModuleWindowsNeedTheDocumentManager) {
    // No document hooks are installed yet, so the call fails, and the junk pointer must have been
    // set to null even so.
    void* window = reinterpret_cast<void*>(1);
    EXPECT_FAILURE(HostClientOpenModuleWindow(Host(), 'modl', nullptr, nullptr, &window), -1);
    EXPECT_EQ(nullptr, window);

    // Static, because the hook is a lambda without captures and could not reach ordinary locals.
    static uint32_t askedFamily = 0;
    static void* askedObject = nullptr;
    THostDocumentHooks hooks;
    hooks.openModuleWindow = [](uint32_t family, void* object, KView* parent) -> KWindow* {
        askedFamily = family;
        askedObject = object;
        EXPECT_EQ(nullptr, parent);
        // No window is made, which the host must turn into the same failure as a missing hook. The
        // two values noted above prove that the hook was really asked.
        return nullptr;
    };
    SetHostDocumentHooks(hooks);
    int32_t object = 0;
    // Passes no place for the window, so the host must not write through that pointer.
    EXPECT_FAILURE(HostClientOpenModuleWindow(Host(), 'modl', &object, nullptr, nullptr), -1);
    EXPECT_EQ(uint32_t('modl'), askedFamily);
    EXPECT_EQ(&object, askedObject);
    SetHostDocumentHooks({});
}

// An unknown component is no error for these calls: they answer 0, and the caller has to look at
// the out value instead.
TEST_F(HostServicesTest, ComponentResourcesOfAnUnregisteredComponentLeaveNull) {
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(0, HostClientGetComponentResource(Host(), 'test', 'none', 'PMAP', &data));
    EXPECT_EQ(nullptr, data);
    void* guard = reinterpret_cast<void*>(1);
    EXPECT_EQ(0, HostClientEnterComponentResources(Host(), 'test', 'none', &guard));
    // Here the out value stays as it was, unlike the data pointer above, so a caller must set its
    // guard to null before entering.
    EXPECT_EQ(reinterpret_cast<void*>(1), guard);
    // Leaving with a null guard does nothing, which fits a caller whose guard started as null and
    // was never filled.
    EXPECT_EQ(0, HostClientLeaveComponentResources(Host(), nullptr));
}

TEST_F(HostServicesTest, EnteringComponentResourcesMakesTheModulesInstanceCurrentAndLeavingRestoresIt) {
    TPlugInModule* module = AddTestModuleComponent();
    // Loads the module for the length of the test, so that its instance is known for the
    // comparison. The Release at the end balances this.
    ASSERT_TRUE(module->Load());
    const HINSTANCE before = GetCurrentInstance();
    void* guard = nullptr;
    EXPECT_EQ(0, HostClientEnterComponentResources(Host(), 'test', 'tst1', &guard));
    // The guard is the only way back to the earlier instance, so each successful entry needs its
    // own leave call.
    ASSERT_NE(nullptr, guard);
    EXPECT_EQ(module->GetInstance(), GetCurrentInstance());
    EXPECT_EQ(0, HostClientLeaveComponentResources(Host(), guard));
    EXPECT_EQ(before, GetCurrentInstance());
    module->Release();
}

TEST_F(HostServicesTest, CreateInstanceMakesAnImageMapBehindItsImageInterface) {
    IImageData* image = nullptr;
    ASSERT_EQ(S_OK, Host()->CreateInstance(CLSID_ImageMap, nullptr, 1, IID_IImageData,
                                           reinterpret_cast<void**>(&image)));
    ASSERT_NE(nullptr, image);
    // The first two numbers are the width and the height, which come back below as 8 and 4.
    ASSERT_EQ(S_OK, image->AllocateSimple(8, 4, 32));
    int32_t width = 0, height = 0;
    // Values the caller does not want may be passed as null.
    EXPECT_EQ(S_OK, image->GetInfo(&width, &height, nullptr, nullptr, nullptr));
    EXPECT_EQ(8, width);
    EXPECT_EQ(4, height);
    EXPECT_EQ(0u, image->Release()) << "the caller held the only reference (the sanitizer sees the map go)";
}

// Picks the calls that begin with the prefix and keeps their order. A call shorter than the prefix
// compares as different, so "Dialog" is not found for "DialogRun", and an empty prefix finds
// everything.
std::vector<std::string> StartingWith(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& call : calls)
        if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
    return found;
}

/// A resource file of `resources` made the first of the current chain for the scope.
class TResourcesInFront {
public:
    // Writes the resources to a temporary file, opens it and switches the current chain to it.
    // From then on lookups find these before the resources that were there already.
    explicit TResourcesInFront(const std::vector<dialog_test::Resource>& resources) {
        // The two test helpers have resource types of their own, so the entries are copied field
        // by field from one to the other.
        std::vector<resource_test::Resource> built;
        for (const dialog_test::Resource& r : resources) built.push_back({r.type, r.id, r.bytes});
        // Counts through all tests of the run, so two files alive at once get different names such
        // as hostfront1.DTA and hostfront2.DTA.
        static int serial = 0;
        fPath = resource_test::WriteTempFile(resource_test::BuildResourceFile(built),
                                             "hostfront" + std::to_string(++serial) + ".DTA");
        fFile = OpenResourceFile(fPath.c_str());
        fScope.Switch(fFile);
    }
    // The order matters: the chain leaves the file first, then the file is closed, and only then
    // is it deleted from the disk.
    ~TResourcesInFront() {
        fScope.Restore();
        CloseResourceFile(fFile);
        std::remove(fPath.c_str());
    }
    // A copy would restore, close and delete the same file a second time.
    TResourcesInFront(const TResourcesInFront&) = delete;
    TResourcesInFront& operator=(const TResourcesInFront&) = delete;

private:
    std::string fPath;
    KResourceFile* fFile = nullptr;
    KResourceFileScope fScope;
};

TEST_F(HostServicesTest, AlertShowsTheTextsAndAnswersTheItemHit) {
    THeadlessPlatform platform("/nowhere/tessera");
    // The platform answers this item in place of a user, so the 2 returned by the alert is the one
    // set here.
    platform.SetDialogItemHit(2);
    TResourcesInFront alerts({{'ALRT', 300, dialog_test::Alert({0, 0, 100, 200}, 300)},
                              {'DITL', 300, dialog_test::ItemList({dialog_test::TextItem(8, {0, 0, 20, 100}, "^0-^1-^2")})}});
    // The texts replace ^0, ^1 and ^2 in order. The null one counts as empty, so "^0-^1-^2"
    // becomes "a--c".
    EXPECT_EQ(2, HostClientAlert(Host(), 300, "a", nullptr, "c"));
    EXPECT_EQ((std::vector<std::string>{"DialogRun 300 modal: a--c"}),
              StartingWith(platform.Calls(), "DialogRun"));
}

TEST_F(HostServicesTest, AlertRaisingInsideRestoresTheFailureChain) {
    THeadlessPlatform platform("/nowhere/tessera");
    TResourcesInFront alerts({{'ALRT', 300, dialog_test::Alert({0, 0, 100, 200}, 300)},
                              {'DITL', 300, {0xFF, 0xFF}}}); // more items than any list holds
    void* const top = *Host()->GetTopHandler();
    // The failure comes from reading the item list, with the alert half made, so this is where a
    // frame left behind by the host would show.
    EXPECT_FAILURE(HostClientAlert(Host(), 300, "a", "b", "c"), -1);
    EXPECT_EQ(top, *Host()->GetTopHandler());
}

TEST_F(HostServicesTest, ComponentResourcesAreTheComponentsResourcesAndStayLoaded) {
    TComponentInfo* info = fRegistry->FindComponent(kTweenerFamily, 'line');
    ASSERT_NE(nullptr, info);
    // Ties the component to resource 77. The 'PMAP' with the ID 78 is there to be the wrong answer
    // if the component's ID were ignored.
    info->SetResourceID(77);
    TResourcesInFront resources({{'PMAP', 77, {1, 2, 3, 4}}, {'PMAP', 78, {9}}});
    void* data = nullptr;
    EXPECT_EQ(0, HostClientGetComponentResource(Host(), kTweenerFamily, 'line', 'PMAP', &data));
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0, std::memcmp("\x01\x02\x03\x04", data, 4));
    void* again = nullptr;
    EXPECT_EQ(0, HostClientGetComponentResource(Host(), kTweenerFamily, 'line', 'PMAP', &again));
    // The second request must neither move nor reload the data, because the first caller may still
    // hold its address.
    EXPECT_EQ(data, again) << "the address handed out stays valid";
    void* missing = reinterpret_cast<void*>(1);
    EXPECT_EQ(0, HostClientGetComponentResource(Host(), kTweenerFamily, 'line', 'XPVW', &missing));
    // A type the component does not have gives null while the call still answers 0.
    EXPECT_EQ(nullptr, missing);
}

// Repeats the round trip of values through the C client, which shows that writing and reading sit
// at the right positions of the table.
TEST_F(HostServicesTest, AnimatableValuesFromCWriteAndReadTheirTexts) {
    TAnimValue* value = Host()->NewAnimValue('long');
    const int32_t seven = 7;
    value->SetValue(&seven, 0);
    const std::string text = Written([&](TStream& stream) {
        ITokenStream* lent = LendTokenStream(stream);
        EXPECT_EQ(S_OK, HostClientWriteAnimValue(Host(), value, lent));
        lent->Release();
    });
    EXPECT_EQ("long  7\r\n", text);
    value->Release();

    LentReader reader("BOOL 1");
    auto* read = static_cast<TAnimValue*>(HostClientReadAnimValue(Host(), reader.stream));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(uint32_t('bool'), read->GetType());
    EXPECT_EQ(0u, read->Release());
}

TEST_F(HostServicesTest, IndexedStringsComeFromTheCurrentResources) {
    // The list starts with its count in two bytes, high byte first, here 2. Each string follows
    // with its length in front: 3 and "one", then 3 and "two".
    TResourcesInFront strings({{'STR#', 500, {0, 2, 3, 'o', 'n', 'e', 3, 't', 'w', 'o'}}});
    struct Case {
        int32_t index;
        const char* text;
    };
    // Indices start at 1, so 0 lies before the list and 3 after it. Both give an empty string and
    // still succeed.
    const Case cases[] = {{1, "one"}, {2, "two"}, {3, ""}, {0, ""}};
    for (const Case& c : cases) {
        char text[256];
        // Without a terminator anywhere in the buffer, the comparison below works only if the call
        // wrote one.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(S_OK, HostClientGetIndexedString(Host(), text, 500, c.index)) << c.index;
        EXPECT_STREQ(c.text, text) << c.index;
    }
}

TEST_F(HostServicesTest, ImportReportLinesAreMarkedOnceWhenTheFlagIsZero) {
    // A line added before any report was begun is dropped, though the call succeeds.
    EXPECT_EQ(S_OK, Host()->AddImportReportLine(7, "before", 1));
    EXPECT_FALSE(HasReportEntry(7)) << "no report yet";
    EXPECT_EQ(S_OK, Host()->BeginImportReport());
    // With the flag 0 the line also marks its number, which HasReportEntry then finds.
    EXPECT_EQ(S_OK, Host()->AddImportReportLine(7, "first", 0));
    EXPECT_TRUE(HasReportEntry(7));
    EXPECT_EQ(S_OK, Host()->BeginImportReport());
    EXPECT_FALSE(HasReportEntry(7)) << "a new report starts empty";
    EXPECT_EQ(S_OK, Host()->ShowImportReport(1503, 1504)) << "nothing to show";
}

/// An application whose file dialogs are scripted and recorded.
class TChooserApplication final : public KApplication {
public:
    // Notes the request and then acts as the user: an empty path stands for a cancelled dialog,
    // any other is put into the list as the chosen file.
    bool DoOpenDialog(int32_t kind, TPointerList& files, OSType& type, KFileDialogHook, void*, intptr_t) override {
        asked.push_back("open " + std::to_string(kind));
        // Set even when the dialog is cancelled, so the test can tell that the host does not pass
        // this value on: after a cancel it expects '****'.
        type = 'TEXT'; // the dialog's type list, chosen or not
        if (chosenPath.empty()) return false;
        KFileSpec* file = NewFileSpec(kind);
        file->SetPath(chosenPath.c_str(), false);
        files.Append(file);
        type = chosenType;
        return true;
    }
    // Notes the type the host suggests as well as the command, and writes the chosen path into the
    // file it was given.
    bool DoSaveDialog(int32_t command, KFileSpec& file, const TPointerList&, OSType& type, KFileDialogHook, void*,
                      intptr_t, intptr_t) override {
        asked.push_back("save " + std::to_string(command) + " " + std::to_string(type));
        if (chosenPath.empty()) return false;
        file.SetPath(chosenPath.c_str(), false);
        return true;
    }
    // Adds no types and only leaves a note, which shows when the host asks for them.
    void GetFileTypes(int32_t kind, TPointerList&) override { asked.push_back("types " + std::to_string(kind)); }
    KFileSpec* NewFileSpec(int32_t) override { return new THeadlessFileSpec; }

    std::string chosenPath;
    OSType chosenType = 0;
    std::vector<std::string> asked;
};

TEST_F(HostServicesTest, FileChoosersHandOutPathsThatFitAndNothingElse) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TChooserApplication;
    // 301 characters with the slash, more than the 256 bytes the caller offers. The path must then
    // come back empty, not cut short, while the type is still reported.
    const std::string tooLong = "/" + std::string(300, 'p');
    struct Case {
        std::string chosen;
        std::string path;
        uint32_t type;
    };
    const Case cases[] = {{"/pictures/sky.gif", "/pictures/sky.gif", 'GIFf'},
                          {"", "", '****'},
                          {tooLong, "", 'GIFf'}};
    for (const Case& c : cases) {
        application->chosenPath = c.chosen;
        application->chosenType = 'GIFf';
        char path[256];
        // Removes every terminator from the buffer, so an empty path has to be written by the host
        // and cannot be there by luck.
        std::memset(path, 'x', sizeof path);
        uint32_t type = 0;
        EXPECT_EQ(S_OK, HostClientChooseFileToOpen(Host(), path, &type)) << c.chosen;
        EXPECT_STREQ(c.path.c_str(), path) << c.chosen;
        EXPECT_EQ(c.type, type) << c.chosen;

        std::memset(path, 'x', sizeof path);
        EXPECT_EQ(S_OK, HostClientChooseFileToSave(Host(), path)) << c.chosen;
        EXPECT_STREQ(c.path.c_str(), path) << c.chosen;
    }
    // The recorder writes the type as a decimal number, so the expected text is built in the same
    // way.
    const std::string save = "save 32 " + std::to_string(0x47494600);
    // Each of the three cases runs through the same requests, so neither a cancelled dialog nor a
    // path that is too long changes what the application is asked.
    EXPECT_EQ((std::vector<std::string>{"open 22", "types 22", save, "open 22", "types 22", save, "open 22",
                                        "types 22", save}),
              application->asked);
    delete application;
}

/// An extension's object standing for a host view: answers `IID_NativeObject` with the view.
struct TViewWrapper final : public IUnknown {
    explicit TViewWrapper(KView* view) : view(view) {}
    // Hands out the bare view pointer without taking a reference, so the caller has nothing to
    // release for it.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = IsEqualGUID(iid, IID_NativeObject) ? view : nullptr;
        return *object ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    KView* view;
};

// Global, since the hooks below capture nothing and have to reach the window to answer with.
KWindow* gModuleWindow = nullptr;
std::vector<std::string> gModuleRequests;

TEST_F(HostServicesTest, OpenModuleWindowShowsTheWindowMadeInTheParentsSuperview) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* parentWindow = new KWindow;
    KView* outer = view_test::NewView(parentWindow, {0, 0, 50, 50});
    KView* inner = view_test::NewView(outer, {1, 1, 20, 20});
    gModuleWindow = new KWindow;
    // Hidden to begin with, so IsShown further down proves that the host showed it.
    gModuleWindow->SetShown(false, false);
    gModuleRequests.clear();
    THostDocumentHooks hooks;
    hooks.openModuleWindow = [](uint32_t family, void*, KView* parent) -> KWindow* {
        gModuleRequests.push_back(std::to_string(family) + (parent ? " parent" : " none"));
        EXPECT_TRUE(parent == nullptr || IsLiveView(parent));
        return gModuleWindow;
    };
    SetHostDocumentHooks(hooks);
    // Wraps the inner view. The parent that reaches the hook is the view around it, which the
    // second hook checks to be the outer one.
    TViewWrapper wrapper(inner);
    void* window = nullptr;
    EXPECT_EQ(S_OK, HostClientOpenModuleWindow(Host(), 'modl', nullptr, &wrapper, &window));
    EXPECT_EQ(static_cast<void*>(gModuleWindow), window);
    EXPECT_TRUE(gModuleWindow->IsShown());
    static KView* expectedParent = outer;
    hooks.openModuleWindow = [](uint32_t, void*, KView* parent) -> KWindow* {
        EXPECT_EQ(expectedParent, parent) << "the wrapped view's superview";
        return gModuleWindow;
    };
    SetHostDocumentHooks(hooks);
    EXPECT_EQ(S_OK, HostClientOpenModuleWindow(Host(), 'modl', nullptr, &wrapper, nullptr));
    // The address of a local pointer dressed up as a view. The host has to find that it is no live
    // view before it asks for its superview.
    TViewWrapper notAView(reinterpret_cast<KView*>(&window));
    hooks.openModuleWindow = [](uint32_t, void*, KView* parent) -> KWindow* {
        EXPECT_EQ(nullptr, parent) << "a pointer that is no view is no parent";
        return gModuleWindow;
    };
    SetHostDocumentHooks(hooks);
    EXPECT_EQ(S_OK, HostClientOpenModuleWindow(Host(), 'modl', nullptr, &notAView, nullptr));
    // Taken out before the windows are deleted, because the hook would go on answering with a
    // window that no longer exists.
    SetHostDocumentHooks({});
    // Only the first hook writes to this list, so one entry is right after three calls.
    EXPECT_EQ((std::vector<std::string>{std::to_string(uint32_t('modl')) + " parent"}), gModuleRequests);
    delete gModuleWindow;
    delete parentWindow;
}

/// A document selection over a small tree, reached through the document hooks.
class HostSelectionTest : public testing::Test {
protected:
    // The hook has no captures, so the fixture's own selection is reached through the static
    // pointer set just before.
    HostSelectionTest() {
        gSelection = &fSelection;
        THostDocumentHooks hooks;
        hooks.currentSelection = [] { return gSelection; };
        SetHostDocumentHooks(hooks);
    }
    // Runs before the members are destroyed, so the hook is gone by the time the selection it
    // answers with disappears.
    ~HostSelectionTest() override {
        SetHostDocumentHooks({});
        gSelection = nullptr;
    }
    // The extension's side of a node, which is what the host is expected to hand out for a
    // selected one.
    static ISceneNode* Of(TSceneNode* node) { return reinterpret_cast<ISceneNode*>(node->GetExtensionInterface()); }

    static TSelection* gSelection;
    // Declared first, so the interfaces are installed before the environment and the tree are
    // made, and go only after them.
    scene_api_test::TInterfacesInstalled fInstalled;
    anim_test::AnimationEnvironment fEnvironment{anim_test::AnimationEnvironment::Engine::None};
    selection_test::SelectionTree fTree;
    // Declared after the tree, so it is destroyed before the nodes it may still refer to.
    TSelection fSelection;
    THostServices fHost;
};
TSelection* HostSelectionTest::gSelection = nullptr;

TEST_F(HostSelectionTest, TheSelectedNodeIsTheOnlyOneSelected) {
    void* node = reinterpret_cast<void*>(1);
    EXPECT_EQ(S_OK, HostClientGetSelectedNode(&fHost, &node));
    EXPECT_EQ(nullptr, node) << "nothing selected";
    fSelection.Select(fTree.a, false, false, false);
    EXPECT_EQ(S_OK, HostClientGetSelectedNode(&fHost, &node));
    EXPECT_EQ(static_cast<void*>(Of(fTree.a)), node);
    // Adds to the selection instead of replacing it. With two nodes selected there is no single
    // one to answer, so the result is null again and not the first or the last.
    fSelection.Select(fTree.b, false, false, false);
    EXPECT_EQ(S_OK, HostClientGetSelectedNode(&fHost, &node));
    EXPECT_EQ(nullptr, node) << "two nodes selected";
    SetHostDocumentHooks({});
    // The previous answer was null already, so the pointer is set to junk again to show that this
    // call writes it too.
    node = reinterpret_cast<void*>(1);
    EXPECT_EQ(S_OK, HostClientGetSelectedNode(&fHost, &node));
    EXPECT_EQ(nullptr, node) << "no document manager";
}

TEST_F(HostSelectionTest, RefreshObjectTakesTheNativeNodesItsWrappersAnswer) {
    // The casts bring two different node classes to their common base, so that both can stand in
    // one list.
    for (TSceneNode* node : {static_cast<TSceneNode*>(fTree.a), static_cast<TSceneNode*>(fTree.group)}) {
        void* native = QueryNativeObject(Of(node));
        // The interface must lead back to the very node it came from, because the refresh call
        // takes that native pointer and not the interface.
        ASSERT_EQ(static_cast<void*>(node), native);
        EXPECT_EQ(0, HostClientRefreshObject(&fHost, native));
    }
}

} // namespace

}  // namespace THostServicesTestFile
