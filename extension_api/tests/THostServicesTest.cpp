#include "extension_api/THostServices.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/TStreamInterface.h"
#include "extension_api/tests/CClient.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "platform/win32/base/SystemServices.h"
#include "scene/TAnimValue.h"
#include "scene/TTweener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace THostServicesTestFile {

namespace {

using component_test::Longs;

TEST(THostServices, AnswersItsTwoIdentitiesWithAReference) {
    auto* host = new THostServices;
    struct Case {
        IID iid;
        HRESULT result;
    };
    const IID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const Case cases[] = {{IID_IUnknown, S_OK},
                          {IID_IHostServices, S_OK},
                          {IID_IFactoryServices, E_NOINTERFACE}, // no service objects outside the start
                          {IID_IClassFactory, E_NOINTERFACE},
                          {other, E_NOINTERFACE}};
    for (const Case& c : cases) {
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.result, host->QueryInterface(c.iid, &object));
        EXPECT_EQ(c.result == S_OK ? static_cast<IHostServices*>(host) : nullptr, object);
        if (object) {
            EXPECT_EQ(1u, host->Release()); // the reference the answer took
        }
    }
    EXPECT_EQ(E_POINTER, host->QueryInterface(IID_IUnknown, nullptr));
    EXPECT_EQ(2u, host->AddRef());
    EXPECT_EQ(1u, host->Release());
    EXPECT_EQ(0u, host->Release()); // deleted (the sanitizer sees a leak or a double free)
}

TEST(THostServices, ReportsTheApiVersionTheScanRead) {
    component_test::TProgramResources program(
        component_test::ProgramResourcesWith({{'APIV', 1000, Longs({7})}}));
    EXPECT_FALSE(ScanExtensionModules("/nonexistent", nullptr)); // no folder, but the version is read
    THostServices host;
    EXPECT_EQ(7, host.GetAPIVersion());
}

/// The registry made as the program makes it, with the extension interfaces installed, the
/// animation families and a built-in tweener 'line'.
class HostServicesTest : public testing::Test {
protected:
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
    void TearDown() override {
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
        SetProgressTaskHooks({});
        SetNodeClassFactory(nullptr);
        SetPrimitiveClassFactory(nullptr);
    }
    static IHostServices* Host() { return GetHostServices(); }
    static ULONG HostCount() {
        Host()->AddRef();
        return Host()->Release();
    }

    component_test::TProgramResources fProgram{component_test::ProgramResourcesWith({})};
    TComponentRegistry* fRegistry = nullptr;
};

// Progress ----------------------------------------------------------------------------------------

struct ProgressLog {
    std::vector<std::string> calls;
    int tasks = 0;
};
ProgressLog gProgress;

void InstallProgressRecorder() {
    gProgress = {};
    TProgressTaskHooks hooks;
    hooks.begin = [](const TString& title, int32_t steps) -> void* {
        gProgress.calls.push_back("begin " + std::string(title.GetText()) + " " + std::to_string(steps));
        ++gProgress.tasks;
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

TEST_F(HostServicesTest, ProgressWithoutATaskDoesNothing) {
    InstallProgressRecorder();
    EXPECT_EQ(S_OK, Host()->EndProgress());
    EXPECT_EQ(S_OK, Host()->UpdateProgress(1));
    EXPECT_EQ(S_OK, Host()->SetProgressStep(1));
    EXPECT_TRUE(gProgress.calls.empty());
    const std::string longTitle(300, 't');
    EXPECT_EQ(S_OK, Host()->BeginProgress(longTitle.c_str(), 1));
    EXPECT_EQ(S_OK, Host()->EndProgress());
    EXPECT_EQ(S_OK, Host()->BeginProgress(nullptr, 2));
    EXPECT_EQ(S_OK, Host()->EndProgress());
    EXPECT_EQ((std::vector<std::string>{"begin " + std::string(255, 't') + " 1", "end", "begin  2", "end"}),
              gProgress.calls);
}

// Failures, memory and the clock -----------------------------------------------------------------

TEST_F(HostServicesTest, RaiseFailureRaisesTheLowSixteenBitsWithTheMessage) {
    auto raised = CatchRaisedFailure([] { Host()->RaiseFailure(0x10005, 0x820000); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(5, raised->Number());
    EXPECT_EQ(0x820000, raised->Message());
    EXPECT_FAILURE(Host()->RaiseFailure(-39, 0), -39);
}

TEST_F(HostServicesTest, AFailureUnwindsThroughTheExtensionToTheHostsFrame) {
    int32_t reachedAfter = 0;
    EXPECT_FAILURE(CClientRaiseThroughHost(Host(), 1234, &reachedAfter), 1234);
    EXPECT_EQ(0, reachedAfter) << "the C code after the raise did not run";
}

TEST_F(HostServicesTest, FailureFramesOfExtensionsUseTheHostsChain) {
    EXPECT_EQ(reinterpret_cast<void**>(GetTopHandler()), Host()->GetTopHandler());
    EXPECT_EQ(reinterpret_cast<CatchFailureFunction>(&CatchFailure), Host()->GetCatchFailure());
    TFailureFrame frame;
    EXPECT_EQ(static_cast<void*>(&frame), *Host()->GetTopHandler());
    frame.Remove();
}

TEST_F(HostServicesTest, BlocksComeFromTheProgramsAllocator) {
    auto* zeroed = static_cast<uint8_t*>(Host()->NewZeroedBlock(4, 8));
    ASSERT_NE(nullptr, zeroed);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(0, zeroed[i]);
    std::memcpy(zeroed, "abcdefgh", 8);
    auto* grown = static_cast<char*>(Host()->ResizeBlock(zeroed, 4096));
    EXPECT_EQ(0, std::memcmp(grown, "abcdefgh", 8));
    FreeBlock(grown); // the program's own FreeBlock takes the extension's blocks
    void* block = Host()->AllocBlock(100);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(S_OK, Host()->FreeBlock(block));
    EXPECT_EQ(S_OK, Host()->FreeBlock(nullptr));
    EXPECT_EQ(nullptr, Host()->AllocBlock(0));
}

TEST_F(HostServicesTest, TickCountIsTheSystemsTicks) {
    const uint32_t before = TickCount();
    const uint32_t ticks = Host()->GetTickCount();
    EXPECT_LE(before, ticks);
    EXPECT_LE(ticks, TickCount());
}

TEST_F(HostServicesTest, YieldMinusOneLetsReadyCooperativeThreadsRun) {
    InitCoThreads();
    int runs = 0;
    auto* thread = new TWorkCoThread(
        "ready", nullptr, 0x40000, [](int32_t, void* data) { ++*static_cast<int*>(data); }, &runs);
    const int32_t id = thread->Id();
    GetCoThreadManager()->Start(thread);
    EXPECT_EQ(S_OK, Host()->Yield(0)) << "only while a background thread runs";
    EXPECT_EQ(0, runs);
    EXPECT_EQ(S_OK, Host()->Yield(-1));
    EXPECT_EQ(1, runs);
    for (int i = 0; i < 1000 && CoThreadExists(id); ++i) CoYield(0);
    DisposeCoThreads();
}

// CreateInstance ----------------------------------------------------------------------------------

constexpr CLSID kNodeClass = {0xC1A55001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
constexpr CLSID kPrimitiveClass = {0xC1A55001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
constexpr CLSID kImageClass = {0xC1A55001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 3}};
constexpr CLSID kUnknownClass = {0xC1A55001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 4}};

/// A host object of a registered class: counts its references, answers IUnknown only.
struct TCountedObject final : public IUnknown {
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown)) return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }
    ULONG count = 0;
};
TCountedObject gImage;
std::vector<std::string> gFactoriesAsked;

HRESULT NodeFactory(const CLSID& classId, IUnknown*, uint32_t, const IID&, void** object) {
    gFactoriesAsked.push_back("node");
    if (!IsEqualGUID(classId, kNodeClass)) return E_NOINTERFACE;
    *object = &gImage;
    return S_OK;
}

HRESULT PrimitiveFactory(const CLSID& classId, IUnknown*, uint32_t, const IID&, void** object) {
    gFactoriesAsked.push_back("primitive");
    if (!IsEqualGUID(classId, kPrimitiveClass)) return E_NOINTERFACE;
    *object = &gImage;
    return S_OK;
}

TEST_F(HostServicesTest, CreateInstanceAsksTheFactoriesThenMakesTheHostsClasses) {
    SetNodeClassFactory(&NodeFactory);
    SetPrimitiveClassFactory(&PrimitiveFactory);
    RegisterHostClass(kImageClass, [] {
        gImage.AddRef();
        return static_cast<IUnknown*>(&gImage);
    });
    struct Case {
        const char* name;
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
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.result, Host()->CreateInstance(c.classId, nullptr, 1, c.iid, &object)) << c.name;
        EXPECT_EQ(c.asked, gFactoriesAsked) << c.name;
        EXPECT_EQ(c.result == S_OK ? static_cast<void*>(&gImage) : nullptr, object) << c.name;
        if (c.classId == kImageClass) {
            EXPECT_EQ(c.result == S_OK ? 1u : 0u, gImage.count) << c.name << ": only the answer's reference";
        }
    }
    RegisterHostClass(kImageClass, nullptr);
}

TEST_F(HostServicesTest, CreateInstanceMakesAClosedFileStreamWithACountOfOne) {
    IFileStream* file = nullptr;
    ASSERT_EQ(S_OK, Host()->CreateInstance(CLSID_FileStream, nullptr, 1, IID_IFileStream,
                                           reinterpret_cast<void**>(&file)));
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(nullptr, static_cast<TFileStreamInterface*>(file)->GetFileStream());
    EXPECT_EQ(2u, file->AddRef());
    EXPECT_EQ(1u, file->Release());
    EXPECT_EQ(0u, file->Release());

    CClientFileState state{-1, 9, 9, 9};
    EXPECT_EQ(S_OK, CClientDescribeNewFileStream(Host(), &state)) << "positions 19, 4, 21, 22, 23 from C";
    EXPECT_EQ(0, state.position);
    EXPECT_EQ(0, state.isGood);
    EXPECT_EQ(1, state.hasError);
    EXPECT_EQ(1, state.atEnd);
    EXPECT_EQ(49, CClientHostServicesOperations());
}

TEST_F(HostServicesTest, CreateInstanceMakesATokenStreamThatOwnsAnUnopenedFile) {
    ITokenStream* stream = nullptr;
    ASSERT_EQ(S_OK, Host()->CreateInstance(CLSID_TokenStream, nullptr, 1, IID_ITokenStream,
                                           reinterpret_cast<void**>(&stream)));
    auto* made = static_cast<TStreamInterface*>(stream);
    EXPECT_TRUE(made->OwnsStream());
    ASSERT_NE(nullptr, made->GetStream());
    EXPECT_EQ(static_cast<IUnknown*>(stream), made->GetStream()->GetOuter());
    EXPECT_EQ(2u, stream->AddRef());
    EXPECT_EQ(1u, stream->Release());
    EXPECT_EQ(0u, stream->Release());
}

TEST_F(HostServicesTest, CreateInstanceMakesTheRegistrysComComponents) {
    auto* module = new TPlugInModule(TESSERA_TEST_MODULE);
    fRegistry->AdoptModule(module);
    fRegistry->RegisterFamily("Tests", 'test', nullptr, nullptr, kNoComponent, nullptr);
    fRegistry->AddPlugInComponent('test', "Test", 'tst1', module, &IID_ITestComponent, &CLSID_TestComponent,
                                  nullptr, nullptr, 0);
    ITestComponent* component = nullptr;
    ASSERT_EQ(S_OK, Host()->CreateInstance(CLSID_TestComponent, nullptr, 1, IID_ITestComponent,
                                           reinterpret_cast<void**>(&component)));
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(4242, component->GetAnswer());
    EXPECT_EQ(0u, component->Release());
}

// Animatable values and tweeners ------------------------------------------------------------------

/// A token stream interface lent to a reader of `text`, released at the end of the scope.
struct LentReader {
    explicit LentReader(std::string text) : reader(std::move(text)), stream(LendTokenStream(*reader)) {}
    ~LentReader() { stream->Release(); }
    Reader reader;
    ITokenStream* stream;
};

/// An extension's own token stream: not the host's, so it has no host stream inside.
struct TForeignTokenStream final : public IUnknown {
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
};

TEST_F(HostServicesTest, AnimatableValuesWriteAndReadTheirTypeAndText) {
    TAnimValue* value = Host()->NewAnimValue('long');
    ASSERT_NE(nullptr, value);
    EXPECT_EQ(uint32_t('long'), value->GetType());
    const int32_t five = 5;
    value->SetValue(&five, 0);
    const std::string text = Written([&](TStream& stream) {
        ITokenStream* lent = LendTokenStream(stream);
        EXPECT_EQ(S_OK, Host()->WriteAnimValue(value, lent));
        lent->Release();
    });
    EXPECT_EQ("long  5\r\n", text);
    value->Release();

    struct Case {
        const char* text;
        uint32_t type;
    };
    const Case cases[] = {
        {"long  5\r\n", 'long'}, {"BOOL 1", 'bool'}, {"bool 1", 'bool'}, {"qfix 0.5", 'qfix'}};
    for (const Case& c : cases) {
        LentReader reader(c.text);
        TAnimValue* read = Host()->ReadAnimValue(reader.stream);
        ASSERT_NE(nullptr, read) << c.text;
        EXPECT_EQ(c.type, read->GetType()) << c.text;
        EXPECT_EQ(0u, read->Release()) << c.text << ": the caller holds the only reference";
    }
    EXPECT_FAILURE(Host()->NewAnimValue('none'), -1);
}

TEST_F(HostServicesTest, AnimatableValuesNeedAHostStream) {
    TForeignTokenStream foreign;
    auto* stream = reinterpret_cast<ITokenStream*>(&foreign);
    EXPECT_FAILURE(Host()->ReadAnimValue(stream), -1);
    TAnimValue* value = Host()->NewAnimValue('long');
    EXPECT_FAILURE(Host()->WriteAnimValue(value, stream), -1);
    value->Release();
}

TEST_F(HostServicesTest, TweenersAreWrittenAndReadAsComponentReferences) {
    IUnknown* tweener = Host()->NewTweener('line');
    ASSERT_NE(nullptr, tweener);
    void* main = nullptr;
    EXPECT_EQ(S_OK, tweener->QueryInterface(IID_HostStream, &main)) << "tweeners answer with themselves";
    EXPECT_EQ(static_cast<void*>(tweener), main);
    tweener->Release();

    const std::string text = Written([&](TStream& stream) {
        ITokenStream* lent = LendTokenStream(stream);
        EXPECT_EQ(S_OK, Host()->WriteTweener(tweener, lent));
        EXPECT_EQ(S_OK, Host()->WriteTweener(nullptr, lent));
        lent->Release();
    });
    EXPECT_EQ(0u, tweener->Release());

    LentReader reader(text);
    IUnknown* read = Host()->ReadTweener(reader.stream);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(uint32_t('line'),
              static_cast<TTweener*>(static_cast<ITweener*>(read))->GetComponent()->GetComponentID());
    EXPECT_EQ(0u, read->Release());
    EXPECT_EQ(nullptr, Host()->ReadTweener(reader.stream)) << "the stored void";

    TForeignTokenStream foreign;
    EXPECT_EQ(nullptr, Host()->ReadTweener(reinterpret_cast<ITokenStream*>(&foreign)));
    EXPECT_EQ(S_OK, Host()->WriteTweener(nullptr, reinterpret_cast<ITokenStream*>(&foreign)));
    EXPECT_FAILURE(Host()->NewTweener('none'), -1);
}

} // namespace

}  // namespace THostServicesTestFile
