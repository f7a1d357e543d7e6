/*
 * Drives a view backed by a plug-in component and checks which calls reach the plug-in, which go
 * on to the next handler and who owns the objects in between. The fixture loads a test module
 * through a component registry; the module answers as told and records its calls as text. A test
 * typically makes a view, sets the answers, calls the view and compares the recorded string. The
 * closing tests use no fixture and fill a function table by hand to check how exported names
 * become entries.
 */
#include "extension_api/TExternalView.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/THostServices.h"
#include "extension_api/tests/ViewClient.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/KCommand.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "interfaces/IExternalView.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>
#include <string>
#include <vector>

namespace TExternalViewTestFile {

namespace {

/// The handler after the view: records what reaches it.
class TRecordingHandler final : public KCommandHandler {
public:
    // Answers true, so a command the plug-in refuses still counts as handled once it arrives here.
    bool DoMenuCommand(int32_t command) override {
        commands.push_back(command);
        return true;
    }
    void DoEvent(int32_t eventNumber, KObject*, void*) override { events.push_back(eventNumber); }
    std::vector<int32_t> commands;
    std::vector<int32_t> events;
};

/// A registry holding the resource test module's recording view (family "view", id 'xtst').
class TExternalViewTest : public testing::Test {
protected:
    // The order matters: the registry has to exist before it can adopt the module, and the scan
    // context needs the registry before the module's components are loaded into it.
    void SetUp() override {
        InstallExtensionAPI();
        fRegistry = CreateComponentRegistry();
        auto* module = new TPlugInModule(TESSERA_RESOURCE_TEST_MODULE);
        fRegistry->AdoptModule(module);
        TScanContext context;
        context.registry = fRegistry;
        context.levels = fLevels;
        context.hostVersion = 5;
        LoadModuleComponentsFromFile(module, context);
        // Held for the test, so that the recording survives the views.
        fLibrary = dlopen(TESSERA_RESOURCE_TEST_MODULE, RTLD_NOW);
        ASSERT_NE(nullptr, fLibrary);
        fCalls = reinterpret_cast<RecordingViewCallsFunction>(dlsym(fLibrary, "RecordingViewCalls"));
        fReset = reinterpret_cast<RecordingViewResetFunction>(dlsym(fLibrary, "RecordingViewReset"));
        fLive = reinterpret_cast<RecordingViewLiveObjectsFunction>(dlsym(fLibrary, "RecordingViewLiveObjects"));
        // A failed assertion here skips the test body, but TearDown still runs, which is why it
        // checks fLibrary before closing.
        ASSERT_TRUE(fCalls && fReset && fLive);
        Answer({});
    }
    // The registry goes first and the library handle last. The three function pointers lead into
    // that library and must not be called after this.
    void TearDown() override {
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
        if (fLibrary) dlclose(fLibrary);
    }

    // Sets the module's answers and also empties its recording, so Calls afterwards shows just
    // what happened since.
    void Answer(const TRecordingViewAnswers& answers) { fReset(&answers); }
    std::string Calls() const { return fCalls(); }

    /// A view of the class the streams name, with its component id and frame, post-created.
    std::unique_ptr<TExternalView> MakeView(uint32_t id) {
        std::unique_ptr<KObject> object = NewObjectByName("TExternalView");
        auto* view = dynamic_cast<TExternalView*>(object.get());
        EXPECT_NE(nullptr, view);
        if (!view) return nullptr;
        // Ownership moves only after the cast succeeded; until then object still deletes an
        // instance of the wrong class.
        object.release();
        std::unique_ptr<TExternalView> owned(view);
        // The id, frame and next handler are set before PostCreate, which looks the component up
        // by this id and passes the frame on to it at once.
        owned->SetReferenceValue(int32_t(id));
        owned->SetFrame({10, 20, 110, 220}, false, false);
        owned->SetNextHandler(&fNext);
        owned->PostCreate(nullptr);
        return owned;
    }

    // Built together with the fixture, so the program resources are in place before SetUp runs.
    component_test::TProgramResources fProgram{
        component_test::ProgramResourcesWith({{'APIV', 1000, component_test::Longs({5})}})};
    const TApiLevel fLevels[1] = {{'view', 1}};
    TComponentRegistry* fRegistry = nullptr;
    void* fLibrary = nullptr;
    RecordingViewCallsFunction fCalls = nullptr;
    RecordingViewResetFunction fReset = nullptr;
    RecordingViewLiveObjectsFunction fLive = nullptr;
    TRecordingHandler fNext;
};

TEST_F(TExternalViewTest, PostCreateMakesTheComponentAndGivesItTheFrame) {
    std::unique_ptr<TExternalView> view = MakeView('xtst');
    ASSERT_NE(nullptr, view->GetPlugIn());
    EXPECT_EQ("SetBounds(10 20 110 220);", Calls()) << "the bounds come first, right after the component";
    EXPECT_EQ(kExternalViewTypeKey, view->GetTypeKey());
    EXPECT_TRUE(view->GetClips());
    EXPECT_EQ(1, fLive());
    view.reset();
    EXPECT_EQ(0, fLive()) << "the view releases its component";
}

TEST_F(TExternalViewTest, AnIdWithoutComponentFailsWithItsFourCharacters) {
    // MakeView is not used because PostCreate is expected to fail here; object stays the owner and
    // deletes the view afterwards.
    std::unique_ptr<KObject> object = NewObjectByName("TExternalView");
    auto* view = static_cast<TExternalView*>(object.get());
    view->SetReferenceValue(int32_t('nope'));
    EXPECT_FAILURE(view->PostCreate(nullptr), kViewComponentMissing);
    // 35525 does not fit a signed 16-bit value, so the constant compares as 35525 - 65536 =
    // -30011.
    EXPECT_EQ(int16_t(35525), kViewComponentMissing);
    EXPECT_STREQ("nope", FailureParamText().GetText());
    EXPECT_EQ(nullptr, view->GetPlugIn());
}

TEST_F(TExternalViewTest, MenuCommandsTheViewRefusesGoOnToTheCommandHandler) {
    std::unique_ptr<TExternalView> view = MakeView('xtst');
    struct Case {
        int32_t taken;
        std::vector<int32_t> reachingTheHandler;
    } cases[] = {{0, {101, 102}}, {1, {}}};
    // With the answer 0 both 101 and 102 go on to fNext; with 1 neither does. DoMenuCommand is
    // true in both rounds, so only the two recordings tell them apart.
    for (const Case& c : cases) {
        TRecordingViewAnswers answers;
        answers.menuCommandTaken = c.taken;
        Answer(answers);
        // Answer resets the module's recording but not this handler's, which would otherwise carry
        // 101 and 102 into the second round.
        fNext.commands.clear();
        EXPECT_TRUE(view->DoMenuCommand(101));
        EXPECT_TRUE(view->DoMenuCommand(102));
        EXPECT_EQ("DoMenuCommand(101);DoMenuCommand(102);", Calls());
        EXPECT_EQ(c.reachingTheHandler, fNext.commands) << "plug-in answered " << c.taken;
    }
}

TEST_F(TExternalViewTest, AFailingSetCursorShowsThePlugInsCursorId) {
    std::unique_ptr<TExternalView> view = MakeView('xtst');
    struct Case {
        HRESULT result;
        const char* calls;
        int16_t cursor;
    } cases[] = {{S_OK, "SetCursor(5 6);", -1}, {E_FAIL, "SetCursor(5 6);GetCursorID(5 6);", 7}};
    for (const Case& c : cases) {
        TRecordingViewAnswers answers;
        answers.setCursorResult = c.result;
        // The id is 7 in both rounds, so the -1 after a successful SetCursor shows that the
        // plug-in was not asked for it.
        answers.cursorID = 7;
        Answer(answers);
        EXPECT_TRUE(view->DoSetCursor({5, 6}));
        EXPECT_EQ(c.calls, Calls());
        EXPECT_EQ(c.cursor, view->GetCursorID());
    }
}

TEST_F(TExternalViewTest, DropTargetOnlyForAFlavourThePlugInAccepts) {
    std::unique_ptr<TExternalView> view = MakeView('xtst');
    TPointerList offered;
    // The list carries the four-character code itself in the pointer's bits; it is not an address
    // and must not be dereferenced.
    offered.Append(reinterpret_cast<void*>(uintptr_t('TEXT')));
    offered.Append(reinterpret_cast<void*>(uintptr_t('PICT')));

    Answer({});
    OSType chosen = 0;
    EXPECT_EQ(nullptr, view->MakeDropTarget({1, 1}, offered, chosen));
    // The codes are recorded in hexadecimal, one byte per character: T, E, X, T are 54, 45, 58,
    // 54.
    EXPECT_EQ("AcceptsFlavor(54455854);AcceptsFlavor(50494354);", Calls()) << "every offered flavour, in order";

    TRecordingViewAnswers answers;
    answers.acceptedFlavor = 'PICT';
    Answer(answers);
    // The caller owns the returned target, hence the unique_ptr.
    std::unique_ptr<KObject> target(view->MakeDropTarget({1, 1}, offered, chosen));
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(OSType('PICT'), chosen);
    auto* drop = dynamic_cast<TExternalDropTarget*>(target.get());
    ASSERT_NE(nullptr, drop);
    OSType flavor = 0;
    EXPECT_TRUE(drop->ChooseFlavor(offered, flavor));
    EXPECT_EQ(OSType('PICT'), flavor);
    // Empties the recording again, so that the flavour questions asked so far do not stand before
    // the Drop call.
    Answer(answers);
    drop->Drop(nullptr, flavor, nullptr, 1, {3, 4});
    EXPECT_EQ("Drop(50494354 1 3 4);", Calls());
}

TEST_F(TExternalViewTest, EventsEndAtThePlugIn) {
    std::unique_ptr<TExternalView> view = MakeView('xtst');
    // Drops the SetBounds call that making the view has recorded.
    Answer({});
    view->HandleEvent(1600, nullptr, nullptr);
    EXPECT_EQ("DoEvent(1600);", Calls());
    EXPECT_TRUE(fNext.events.empty()) << "the event never travels up the handler chain";
}

TEST_F(TExternalViewTest, TheViewServicesAnswerThePlugInObjectWithAReferenceForTheCaller) {
    InitExtensionAPI();
    ViewServices* services = ViewClientServices(static_cast<IHostServices*>(GetHostServices()));
    ASSERT_NE(nullptr, services);
    std::unique_ptr<TExternalView> view = MakeView('xtst');
    ASSERT_NE(nullptr, view->GetPlugIn());
    KView plain;
    // Starts as a non-null address, so that the clearing on refusal can be seen.
    void* object = &plain;
    EXPECT_EQ(E_NOINTERFACE, services->table->GetExternalViewObject(services, &plain, &object));
    EXPECT_EQ(nullptr, object) << "the out is cleared for a view of another kind";

    EXPECT_EQ(S_OK, services->table->GetExternalViewObject(services, view.get(), &object));
    // The conversion to IUnknown comes first because object is untyped, and a base's address may
    // differ from that of the whole object.
    EXPECT_EQ(static_cast<IUnknown*>(view->GetPlugIn()), object);
    view.reset();
    EXPECT_EQ(1, fLive()) << "the caller's reference keeps the plug-in object after the view";
    static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(0, fLive());
    ShutdownExtensionAPI();
}

TEST(TXViewFunctionTable, NamesTheModuleDoesNotExportResolveToTheStubRaising1637) {
    TXViewFunctionTable table(nullptr);
    EXPECT_EQ(&MissingCallbackStub, table.GetEntry(TXViewFunctionTable::kSetBounds)) << "before resolution";
    // The function is used only for its address and is not called; the plus sign turns the lambda
    // into a plain function pointer.
    auto setBounds = reinterpret_cast<PlugInFunction>(+[] {});
    table.AddFunction(setBounds, "XViewSetBounds");
    // Resolve comes after AddFunction, because it matches the names added so far with the entries;
    // kSetBounds is found through XViewSetBounds.
    table.Resolve();
    EXPECT_EQ(setBounds, table.GetEntry(TXViewFunctionTable::kSetBounds));
    for (auto entry : {TXViewFunctionTable::kDraw, TXViewFunctionTable::kOnMouseAction, TXViewFunctionTable::kOnKeyEvent,
                       TXViewFunctionTable::kSetCursor, TXViewFunctionTable::kWantsToBeFirstResponder})
        EXPECT_EQ(&MissingCallbackStub, table.GetEntry(entry));
    // An entry without a function can still be called: the stub raises the failure, so callers
    // need no null check.
    EXPECT_FAILURE(table.GetEntry(TXViewFunctionTable::kDraw)(), kMissingPlugInFunctionFailure);
    table.Dispose();
    // Dispose puts the stub back, so the entry no longer leads to the module's function.
    EXPECT_EQ(&MissingCallbackStub, table.GetEntry(TXViewFunctionTable::kSetBounds));
}

TEST(TXViewFunctionTable, TheInstanceEntriesComeBeforeTheViewsOwnAndTheCodeEntriesAreNotItsOwn) {
    TXViewFunctionTable table(nullptr);
    // The reference compiles only because the view table derives from the component table; the
    // cast below then rules out the code table at run time.
    TExternComponentTable& instance = table;
    EXPECT_EQ(nullptr, dynamic_cast<TXCodeFunctionTable*>(&instance))
        << "view modules are no code components";
    auto made = reinterpret_cast<PlugInFunction>(+[] {});
    table.AddFunction(made, "ExternComponentNew");
    table.Resolve();
    // Added through the derived table and read through the base, so both work on the same entries.
    // Delete was not added and keeps the stub.
    EXPECT_EQ(made, instance.GetNew());
    EXPECT_EQ(&MissingCallbackStub, instance.GetDelete());
    table.Dispose();
    EXPECT_EQ(&MissingCallbackStub, instance.GetNew());
}

} // namespace

} // namespace TExternalViewTestFile
