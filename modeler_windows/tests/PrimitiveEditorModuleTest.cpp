// Tests of the primitive editor in a window on the virtual screen, on a plug-in primitive whose
// component has a parameter view of its own (a number and a check box, tests/PrimitiveEditorTest.r):
// each change becomes an undoable command, a time change refills the controls, closing leaves
// the primitive as shown, and Enter goes to the partner module.
#include "modeler_windows/PrimitiveEditorModule.h"
#include "modeler_windows/PrimitiveMView.h"
#include "modeler_windows/TPrimitiveParamsCommand.h"
#include "modeler_windows/tests/ModelerTestSupport.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "components/ModuleHost.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "extension_views/TComponentView.h"
#include "foundation/AppContext.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KViewServer.h"
#include "interfaces/ComponentInterfaces.h"
#include "interfaces/PrimitiveInterface.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/ChangeQueue.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TSelection.h"
#include "scene_view/tests/ViewModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace PrimitiveEditorModuleTestFile {

namespace {

using namespace view_module_test;

/// The tests' plug-in primitive, its resource id (map and view) and its two parameters.
constexpr OSType kParamPrimitive = 'tPrm';
constexpr int16_t kParamPrimitiveResource = 31000;
// Each code serves twice, as the key of the value in the component's parameters and as the id of
// its control in the parameter view, so GetParam and FindSubView take the same constant.
constexpr OSType kStepsKey = 'cont', kSmoothKey = 'smth';

/// Plug-in objects alive.
int gLiveObjects = 0;

/// A unit box whose parameters lie in a buffer of its own, copied by its clones.
class TParamPrimitive final : public IPrimitiveInterface, public IComponentMain, public IComponentClone {
public:
    // Clone() comes through this constructor as well, so copies held by commands are counted along
    // with the objects made by the factory.
    TParamPrimitive() { ++gLiveObjects; }

    // The three bases each bring their own IUnknown, so a cast has to choose one. IUnknown and the
    // primitive interface answer the same pointer, which keeps the object's COM identity the same
    // whichever interface was asked. An unknown id leaves the result null and takes no reference.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_PrimitiveInterface))
            *object = static_cast<IPrimitiveInterface*>(this);
        else if (IsEqualGUID(iid, IID_IComponentMain))
            *object = static_cast<IComponentMain*>(this);
        else if (IsEqualGUID(iid, IID_IComponentClone))
            *object = static_cast<IComponentClone*>(this);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    // The count is compared before the delete, and the last release returns a literal 0 because
    // fCount is gone with the object by then.
    ULONG Release() override {
        if (--fCount > 0) return fCount;
        delete this;
        return 0;
    }

    // Primitive interface: a box, nothing else.
    HRESULT GetBoundingBox(BBox3* box) override {
        *box = {{-1, -1, -1}, {1, 1, 1}};
        return S_OK;
    }
    // The bounding box above is the only geometry this primitive gives. The remaining calls answer
    // kPrimitiveNotImplemented and leave their output arguments untouched.
    HRESULT ForEachPatch(PrimitivePatchFunction, void*) override { return kPrimitiveNotImplemented; }
    HRESULT ForEachRenderedFacet(FacetFunction, void*, float) override { return kPrimitiveNotImplemented; }
    HRESULT GetLevelCount(int16_t*) override { return kPrimitiveNotImplemented; }
    HRESULT GetLevelTolerance(int32_t, float*) override { return kPrimitiveNotImplemented; }
    HRESULT TessellateAtTolerance(float, MeshRecord*) override { return kPrimitiveNotImplemented; }
    HRESULT TessellateLevel(int32_t, MeshRecord*) override { return kPrimitiveNotImplemented; }
    HRESULT GetNbrUVSpace(int32_t*) override { return kPrimitiveNotImplemented; }
    HRESULT GetUVSpace(int32_t, UVSpaceRecord*) override { return kPrimitiveNotImplemented; }
    HRESULT UV2XYZ(Vector2, int16_t, Vector3*, uint8_t*) override { return kPrimitiveNotImplemented; }

    // Main interface (its reserved slots shared with the clone interface's).
    HRESULT Reserved1() override { return S_OK; }
    HRESULT Reserved2() override { return S_OK; }
    HRESULT Reserved3() override { return S_OK; }
    // Hands out the object's own memory, not a copy. The address holds only while this object
    // lives, and a clone answers a different one.
    void* GetParameterBuffer() override { return fBuffer; }
    void ParametersChanged() override {}
    int32_t HandleEvent(uint32_t) override { return 0; }
    int16_t GetViewResourceID() override { return 0; } // the descriptor's

    // Clone interface.
    IUnknown* Clone() override {
        // The copy starts with a count of 1, which belongs to the caller. Because its 64 bytes are
        // its own, a later change of the original leaves it as it was: a clone taken at 5 steps
        // still says 5 when the original has gone on to 9.
        auto* copy = new TParamPrimitive;
        std::memcpy(copy->fBuffer, fBuffer, sizeof fBuffer);
        return static_cast<IPrimitiveInterface*>(copy);
    }

private:
    // Private, so that an object can go only through Release() and cannot be deleted or put on the
    // stack by a test.
    ~TParamPrimitive() { --gLiveObjects; }

    // Zeroed, so a new primitive has 0 steps and an unchecked box. The tests rely on this as the
    // state before the first change.
    alignas(8) uint8_t fBuffer[64] = {};
    // The first reference belongs to whoever called new. NewParamPrimitive passes it on with
    // SetPlugInObject and releases nothing itself; the last test checks that the count of live
    // objects comes out even.
    ULONG fCount = 1;
};

TExternalComponent* NewParamPrimitive(TComponentInfo*) {
    auto* component = new TPrimitiveComponent;
    component->SetPlugInObject(static_cast<IPrimitiveInterface*>(new TParamPrimitive));
    return component;
}

int32_t StepsOf(TExternalComponent* component) {
    // GetParam's result is not looked at. A parameter that could not be read shows as -1, which
    // differs from the 0 of a fresh primitive.
    int32_t steps = -1;
    component->GetParams().GetParam(kStepsKey, &steps);
    return steps;
}

/// The host callbacks of the extension modules and the folder the test scans, kept until the
/// module world has gone.
class TModuleHostFirst {
protected:
    // The fixture names this class as its first base, so it is constructed before fWorld and the
    // other members and destroyed after them. As a member declared behind fWorld it would go while
    // the modules were still in use.
    TModuleHostFirst() { InstallPlugInCallbacks(); }
    ~TModuleHostFirst() {
        // The destructor's body runs before fFolder is destroyed, so the callbacks are taken away
        // while the scanned folder still exists.
        RemovePlugInCallbacks();
        FreeComponentLock();
    }
    TempFolder fFolder{"primitiveeditor"};
};

/// A primitive editor window (480 x 400) on an instance of the tests' plug-in primitive, with
/// the test resources in front of the program's.
class PrimitiveEditorWindow : private TModuleHostFirst, public ::testing::Test {
protected:
    PrimitiveEditorWindow() {
        modeler_test::LoadShippedModules(fFolder.Path(), {"Cameras", "Lights"});
        KResourceFile* resources = OpenResourceFile(TESSERA_PRIMITIVE_EDITOR_TEST_RESOURCES);
        // The old chain must be read before it is replaced. With these two steps swapped, the
        // test's file would be given itself as its next file.
        resources->SetNextFile(GetAppContext()->GetCurrentChain());
        GetAppContext()->SetCurrentChain(resources);
        RegisterComponentViewClass();
        TComponentRegistry& registry = *GetComponentRegistry();
        RegisterPrimitiveFamilies(registry);
        registry.AddBuiltInComponent('prim', "Parameter primitive", kParamPrimitive, &NewParamPrimitive,
                                     nullptr, nullptr, 0);
        // The plug-in answers 0 for its view resource, so the id is set here on the registered
        // component. It can be found only after AddBuiltInComponent.
        registry.FindComponent('prim', kParamPrimitive)->SetResourceID(kParamPrimitiveResource);
        RegisterPrimitiveEditorModule();
        // The primitive is named by its component type alone, so it is made after that type has
        // been registered.
        fMaster = new TPluginPrimitive(kParamPrimitive);
        fObject = modeler_test::AddInstance(fWorld.Scene(), fMaster);
    }
    ~PrimitiveEditorWindow() override {
        // Takes care of the windows a test left open; those passed to Close() are no longer in the
        // list. The commands are freed first, while the module that owns their handler is still
        // there. A window without a module as its owner is simply deleted.
        for (KWindow* window : fWindows) {
            if (auto* shell = dynamic_cast<TShellWindow*>(window); shell && shell->GetOwner())
                static_cast<ModuleBase*>(shell->GetOwner())->GetCommandHandler()->FreeUndoList();
            delete window;
        }
        // Lets work left behind by the deleted windows finish while fWorld still exists, since
        // members are destroyed only after this body.
        harness::RunUntilIdle();
    }

    // The new window is entered in fWindows, from where either Close() or the fixture's destructor
    // deletes it.
    PrimitiveEditorModule& Open() {
        return modeler_test::OpenModeler<PrimitiveEditorModule>(fWorld.Manager(), kPrimitiveEditorFamily,
                                                                fObject, fWindows);
    }
    static KEditNumber& StepsField(PrimitiveEditorModule& module) {
        auto* field = dynamic_cast<KEditNumber*>(module.GetParameterView()->FindSubView(kStepsKey));
        EXPECT_NE(nullptr, field);
        return *field;
    }
    /// The user types `steps` into the field, which tells the parameter view.
    void TypeSteps(PrimitiveEditorModule& module, int32_t steps) {
        KEditNumber& field = StepsField(module);
        field.SetNumber(steps, false);
        // Setting the number does not by itself tell the parameter view, so the event is sent by
        // hand. The command that follows is only posted, and the undo list shows it once the queue
        // has run.
        module.GetParameterView()->DoEvent(1600, &field, nullptr);
        RunPostedCommands();
    }
    /// Performs what was posted to the application's queue.
    void RunPostedCommands() {
        fWorld.Application().ProcessQueuedEvents();
        harness::RunUntilIdle();
    }
    /// Closes the window of `module`; the test's list forgets it.
    void Close(PrimitiveEditorModule& module) {
        // The window is fetched first because `module` must not be used once the window is
        // deleted. Taking the window off the list before the delete keeps the fixture's destructor
        // from deleting it a second time.
        KWindow* window = module.GetWindow();
        module.GetCommandHandler()->FreeUndoList();
        std::erase(fWindows, window);
        delete window;
        harness::RunUntilIdle();
    }
    // Reads the scene's primitive and not the editor, so it can still be asked after the window
    // has closed.
    int32_t MasterSteps() const { return StepsOf(fMaster->GetComponent()); }

    // Declared before the other members, so it is destroyed after them.
    TModuleWorld fWorld;
    TPluginPrimitive* fMaster = nullptr; // the scene's
    TPrimitiveInstance* fObject = nullptr;
    std::vector<KWindow*> fWindows;
};

} // namespace

TEST_F(PrimitiveEditorWindow, AComponentWithAViewOfItsOwnOpensInThePrimitiveEditor) {
    // The primitive names its editor family before a window exists. Open() then uses that same
    // family.
    EXPECT_EQ(kPrimitiveEditorFamily, fMaster->GetEditorKind());
    PrimitiveEditorModule& module = Open();
    ASSERT_NE(nullptr, module.GetParameterView());
    EXPECT_NE(nullptr, dynamic_cast<TComponentView*>(module.GetParameterView()));
    KView* host = module.GetMainView()->FindSubView(kParameterHostView);
    EXPECT_EQ(host, module.GetParameterView()->GetSuperView());
    auto* recorder = dynamic_cast<PrimitiveMView*>(module.GetMainView()->FindSubView(kPrimitiveMViewId));
    ASSERT_NE(nullptr, recorder);
    EXPECT_EQ(module.GetComponent(), recorder->GetComponent());
    // The comparison is of pointers: the editor works on the master's component directly, which is
    // why the other tests see a change in MasterSteps() at once.
    EXPECT_EQ(fMaster->GetComponent(), module.GetComponent()) << "the master's own component is edited";
}

TEST_F(PrimitiveEditorWindow, EachChangeOfAControlPostsOneCommandWithTheParametersBeforeAndAfter) {
    PrimitiveEditorModule& module = Open();
    KCommandHandler* handler = module.GetCommandHandler();
    TypeSteps(module, 5);
    EXPECT_EQ(5, MasterSteps()) << "applied at once";
    TypeSteps(module, 9);
    EXPECT_EQ(9, MasterSteps());
    ASSERT_EQ(2, handler->CountCommands());
    struct Case {
        // The steps form a chain, 0 to 5 and then 5 to 9: what one command holds as its end is
        // what the next one holds as its start.
        int32_t before, after;
    } const cases[] = {{0, 5}, {5, 9}};
    // GetCommandAt counts from 1 with the oldest command first, hence the i - 1 for the table.
    for (int32_t i = 1; i <= 2; ++i) {
        auto* command = dynamic_cast<TPrimitiveParamsCommand*>(handler->GetCommandAt(i));
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(kPrimitiveParamsCommand, command->GetCommandNumber());
        EXPECT_TRUE(command->CanUndo());
        EXPECT_FALSE(command->CausesChange());
        EXPECT_EQ(cases[i - 1].before, StepsOf(command->GetBefore())) << i;
        // The first command still says 5 here although the master has 9 by now, so it must hold a
        // component of its own and not the master's.
        EXPECT_EQ(cases[i - 1].after, StepsOf(command->GetAfter())) << i;
    }
}

TEST_F(PrimitiveEditorWindow, EventsThatChangeNoValueAndOtherEventsPostNothing) {
    PrimitiveEditorModule& module = Open();
    struct Case {
        // The field's number stays the same throughout, so the event number alone decides. 4, 11,
        // 12, 1500 and 1600 add one command each even so; 1601 and 5 add none.
        int32_t event;
        bool posts;
    } const cases[] = {{4, true},    {11, true},    {12, true}, {1500, true},
                       {1600, true}, {1601, false}, {5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Counted anew for each case because the commands pile up: after the five posting events
        // there are 5, and 1601 has to leave it at 5.
        const int32_t before = module.GetCommandHandler()->CountCommands();
        module.GetParameterView()->DoEvent(c.event, &StepsField(module), nullptr);
        RunPostedCommands();
        EXPECT_EQ(before + (c.posts ? 1 : 0), module.GetCommandHandler()->CountCommands());
    }
}

TEST_F(PrimitiveEditorWindow, UndoingBothChangesGivesTheFirstParametersAndRedoingBothTheLast) {
    PrimitiveEditorModule& module = Open();
    KCommandHandler* handler = module.GetCommandHandler();
    TypeSteps(module, 5);
    // The check box too: another event, another parameter.
    auto* smooth = dynamic_cast<KCheckBox*>(module.GetParameterView()->FindSubView(kSmoothKey));
    ASSERT_NE(nullptr, smooth);
    smooth->SetChecked(true, false);
    // A check box reports with event 4, where the number field uses 1600. This makes the second of
    // three commands: steps 0 to 5, box off to on, steps 5 to 9.
    module.GetParameterView()->DoEvent(4, smooth, nullptr);
    RunPostedCommands();
    TypeSteps(module, 9);
    ASSERT_EQ(3, handler->CountCommands());

    // A null answer would mean that there was nothing to undo. Stopping there keeps the checks
    // below from judging a state that was only partly undone.
    for (int i = 0; i < 3; ++i) ASSERT_NE(nullptr, handler->UndoRedo(kUndoCommand));
    EXPECT_EQ(0, MasterSteps());
    // Starts at the opposite of the expected value, so a GetParam that writes nothing fails the
    // check.
    uint8_t masterSmooth = 1;
    fMaster->GetComponent()->GetParams().GetParam(kSmoothKey, &masterSmooth);
    EXPECT_EQ(0, masterSmooth);
    // The controls are checked apart from the master, as an undo has to reach both the component
    // and the view.
    EXPECT_EQ(0, StepsField(module).GetNumber()) << "the view shows what the master has";
    EXPECT_FALSE(smooth->IsChecked());

    for (int i = 0; i < 3; ++i) ASSERT_NE(nullptr, handler->UndoRedo(kRedoCommand));
    EXPECT_EQ(9, MasterSteps());
    fMaster->GetComponent()->GetParams().GetParam(kSmoothKey, &masterSmooth);
    EXPECT_EQ(1, masterSmooth);
    EXPECT_EQ(9, StepsField(module).GetNumber());
    EXPECT_TRUE(smooth->IsChecked());
}

TEST_F(PrimitiveEditorWindow, AChangeAfterAnUndoRecordsFromTheParametersShown) {
    PrimitiveEditorModule& module = Open();
    KCommandHandler* handler = module.GetCommandHandler();
    TypeSteps(module, 5);
    TypeSteps(module, 9);
    ASSERT_NE(nullptr, handler->UndoRedo(kUndoCommand));
    // The undo has put the master back from 9 to 5. The new command must therefore start at 5; an
    // editor that still remembered its last typed state would record 9 to 7.
    TypeSteps(module, 7);
    ASSERT_EQ(2, handler->CountCommands()) << "the undone change is gone";
    auto* last = dynamic_cast<TPrimitiveParamsCommand*>(handler->GetCommandAt(2));
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(5, StepsOf(last->GetBefore()));
    EXPECT_EQ(7, StepsOf(last->GetAfter()));
    EXPECT_EQ(7, MasterSteps());
    // Undoing the new command leads to 5 and not to 9, so the dropped change does not come back.
    ASSERT_NE(nullptr, handler->UndoRedo(kUndoCommand));
    EXPECT_EQ(5, MasterSteps());
}

TEST_F(PrimitiveEditorWindow, ATimeChangeRefillsTheControlsWithoutPostingACommand) {
    PrimitiveEditorModule& module = Open();
    // What an animated parameter takes at the new time.
    const int32_t animated = 42;
    // Written straight into the component, past the parameter view, so the field learns of the 42
    // only through the broadcast below.
    fMaster->GetComponent()->GetParams().SetParam(kStepsKey, &animated);
    fWorld.Manager().Broadcast(&fWorld.Scene(), static_cast<int32_t>(ChangeMessage::kSceneTimeChanged), 0,
                               false);
    RunPostedCommands();
    EXPECT_EQ(42, StepsField(module).GetNumber());
    // The refill sets the same field a user would type into, yet it must not count as a change, or
    // moving through time would fill the undo list.
    EXPECT_EQ(0, module.GetCommandHandler()->CountCommands());
}

TEST_F(PrimitiveEditorWindow, ClosingLeavesThePrimitiveWithTheParametersShownLast) {
    struct Case {
        // Without typing, the result is the last state shown: 9, or 5 after one undo. A number
        // typed without its event is taken over on closing, so 12 wins in both remaining cases,
        // whether or not an undo came before.
        const char* name;
        bool undoLast;
        bool typeWithoutEvent;
        int32_t kept;
    } const cases[] = {{"two changes", false, false, 9},
                       {"the last undone", true, false, 5},
                       {"typed, never confirmed", false, true, 12},
                       {"typed after an undo, never confirmed", true, true, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t zero = 0;
        // All cases share one master, which keeps what the case before left in it. Setting it to 0
        // gives each new window the same start.
        fMaster->GetComponent()->GetParams().SetParam(kStepsKey, &zero);
        PrimitiveEditorModule& module = Open();
        TypeSteps(module, 5);
        TypeSteps(module, 9);
        if (c.undoLast) ASSERT_NE(nullptr, module.GetCommandHandler()->UndoRedo(kUndoCommand));
        // Only the field changes here; no event follows and nothing is posted. The 12 can reach
        // the master only when the window closes.
        if (c.typeWithoutEvent) StepsField(module).SetNumber(12, false);
        Close(module);
        EXPECT_EQ(c.kept, MasterSteps());
    }
}

TEST_F(PrimitiveEditorWindow, EnterAnd9458GoToThePartnerModuleAndWithoutOneDoNothing) {
    PrimitiveEditorModule& module = Open();
    // Without a partner: answered, nothing posted or done.
    for (int32_t command : {9428, 9458}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(module.DoCommand(command));
        RunPostedCommands();
        EXPECT_EQ(0, module.GetCommandHandler()->CountCommands());
    }

    TTestViewModule& partner = fWorld.Open();
    auto* selection = new TSelection;
    // The partner is not given to the editor directly. It is found through the selection, and
    // SetSelection also enters the editor there as the modeler module.
    selection->SetHierarchyModule(&partner);
    module.SetSelection(selection);
    EXPECT_EQ(&module, selection->GetModelerModule());
    EXPECT_EQ(&partner, module.GetSelectionData());
    EXPECT_TRUE(module.DoCommand(9458));
    KEvent enter(nullptr);
    enter.fCharacter = 3;
    EXPECT_TRUE(module.DoKeyEvent(&enter));
    KEvent ctrlEnter(nullptr);
    ctrlEnter.fCharacter = 30;
    ctrlEnter.fCommandModifier = true;
    EXPECT_TRUE(module.DoKeyEvent(&ctrlEnter));
    // Return applies as Enter does (the window says "Press Enter"); Escape restores.
    KEvent returnKey(nullptr);
    returnKey.fCharacter = 13;
    EXPECT_TRUE(module.DoKeyEvent(&returnKey));
    KEvent escape(nullptr);
    escape.fCharacter = 27;
    EXPECT_TRUE(module.DoKeyEvent(&escape));
    RunPostedCommands();
    // The partner receives the commands in the order they were given: 9458 from DoCommand, 9428
    // for characters 3, 30 with the command modifier and 13, then 9458 for character 27.
    EXPECT_EQ((std::vector<int32_t>{9458, 9428, 9428, 9428, 9458}), partner.fCommands);

    // The editor gives up the selection before it is released, so neither keeps a pointer to the
    // other.
    module.SetSelection(nullptr);
    EXPECT_EQ(nullptr, selection->GetModelerModule()) << "the selection lets go of its editing view";
    selection->ReleaseHierarchy(); // and goes
}

TEST_F(PrimitiveEditorWindow, ActivatingReopensThePartnersWindowWithItsSelectionAndMakesItCurrent) {
    PrimitiveEditorModule& module = Open();
    TTestViewModule& partner = fWorld.Open();
    auto* selection = new TSelection;
    selection->SetHierarchyModule(&partner);
    module.SetSelection(selection);
    // Cleared so that finding the selection here later proves that Activate put it there.
    partner.fSelection = nullptr;
    // The partner's window reopens in the list-window family: here the partner's own.
    const OSType listFamily = ListWindowFamily;
    ListWindowFamily = kTestViewFamily;
    // Checked with EXPECT and not ASSERT, so that a failure still reaches the next line.
    // ListWindowFamily is shared by the whole process and would otherwise stay changed for later
    // tests.
    EXPECT_TRUE(module.Activate(true));
    ListWindowFamily = listFamily;
    EXPECT_EQ(selection, partner.fSelection) << "the partner takes the selection back";
    EXPECT_EQ(fObject, partner.GetAttachedObject()) << "opened on the edited node";
    EXPECT_EQ(selection, fWorld.Manager().GetCurrentSelection());

    // Both holders drop the selection before it is released; the partner's window outlives it and
    // is closed by the fixture's world.
    partner.fSelection = nullptr;
    module.SetSelection(nullptr);
    selection->ReleaseHierarchy();
}

TEST_F(PrimitiveEditorWindow, TheViewPaneGoesOnToTheWindowsNextModule) {
    PrimitiveEditorModule& module = Open();
    // Pane and window are fetched before the next module opens in this window. Afterwards `module`
    // is no longer used, only the pointer to the pane is compared.
    KView* pane = module.GetViewPane();
    ASSERT_NE(nullptr, pane);
    KWindow* window = module.GetWindow();
    TModuleRequest request;
    request.window = window;
    request.family = kTestViewFamily;
    request.object = fObject;
    fWorld.Manager().OpenModule(request);
    auto* next = dynamic_cast<TTestViewModule*>(fWorld.Manager().FindModuleOfWindow(window));
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(pane, next->GetViewPane());
}

TEST_F(PrimitiveEditorWindow, OpenedInAViewModulesPlaceItTakesThePaneWithItsLevelsAndGivesItBack) {
    // A 3D view on the scene's root, then the editor opened in its window on the object: the
    // editor holds the pane alone, and the level above the object is the root (what Enter
    // returns to through the partner's 9428).
    TTestViewModule& view = fWorld.Open();
    KWindow* window = view.GetWindow();
    KView* pane = view.GetViewPane();
    ASSERT_NE(nullptr, pane);
    // The level the 3D window shows (its attach enters it; the test view module does not).
    TViewPane::FromRootView(pane)->EnterObject(fWorld.Scene().GetTreeRoot());
    TModuleRequest request;
    request.window = window;
    request.family = kPrimitiveEditorFamily;
    request.object = fObject;
    fWorld.Manager().OpenModule(request);
    auto* editor = dynamic_cast<PrimitiveEditorModule*>(fWorld.Manager().FindModuleOfWindow(window));
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(pane, editor->GetViewPane());
    TViewPane* held = TViewPane::FromRootView(pane);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(nullptr, held->GetHolder()) << "no 3D view holds it any more";
    EXPECT_EQ(fWorld.Scene().GetTreeRoot(), held->GetHistory().GetPreviousObject());

    // Back to a 3D view in the same window: it adopts the pane from the editor.
    request.family = kTestViewFamily;
    // The window in the request stays the same; only family and object change. `held` remains
    // usable because the pane itself is handed over and not made anew.
    request.object = fWorld.Scene().GetTreeRoot();
    fWorld.Manager().OpenModule(request);
    auto* next = dynamic_cast<TTestViewModule*>(fWorld.Manager().FindModuleOfWindow(window));
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(pane, next->GetViewPane());
    EXPECT_EQ(next, held->GetHolder());
}

TEST_F(PrimitiveEditorWindow, TheSharedDialogTreeLiesBelowTheHostWhichGrowsByItsHeight) {
    // 'HOST' as the window's tree has it before the shared tree and the window's size.
    std::unique_ptr<KView> plain(
        GetViewServer().MakeViewTree(nullptr, nullptr, kPrimitiveEditorViewTree, {0, 0}, true));
    // Both sizes come from a separate tree that was never put into a window, so they are free of
    // the changes Open() makes.
    const Point32 plainHost = plain->FindSubView(kParameterHostView)->GetSize();
    const Point32 plainRoot = plain->GetSize();

    PrimitiveEditorModule& module = Open();
    KView* host = module.GetMainView()->FindSubView(kParameterHostView);
    KView* shared = module.GetMainView()->FindSubView('TDLG');
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(host->GetSuperView(), shared->GetSuperView());
    EXPECT_EQ(plainHost.v, shared->GetLocation().v) << "right below the host";
    // The host grew by the tree's height, then followed the window's size with the root.
    const int32_t grown = module.GetMainView()->GetSize().v - plainRoot.v;
    // With a plain host of 300 and a root that grew by 40, the host must be 300 + 30 + 40 = 370
    // high.
    EXPECT_EQ(plainHost.v + 30 + grown, host->GetSize().v);
}

TEST_F(PrimitiveEditorWindow, TheWindowHasNoMinimumSizeWhileTheViewsAreInstalled) {
    PrimitiveEditorModule& module = Open();
    Rect16 limits;
    module.GetWindow()->GetPlacement(limits);
    EXPECT_EQ(0, limits.top);
    EXPECT_EQ(0, limits.left);
    const Point32 client = module.GetMainView()->GetSuperView()->GetSize();
    // The main view is one unit larger than the view around it in both directions: a client height
    // of 400 goes with a main view of 401.
    EXPECT_EQ(client.v + 1, module.GetMainView()->GetSize().v);
    EXPECT_EQ(client.h + 1, module.GetMainView()->GetSize().h);
}

TEST_F(PrimitiveEditorWindow, EveryPlugInObjectIsReleasedWithTheWindowAndTheCommands) {
    // Not 0, since the fixture's master already holds one object. Comparing with this count shows
    // a forgotten release as a larger number and one release too many as a smaller one.
    const int live = gLiveObjects;
    PrimitiveEditorModule& module = Open();
    TypeSteps(module, 5);
    TypeSteps(module, 9);
    EXPECT_LT(live, gLiveObjects) << "the commands and the snapshot hold clones";
    Close(module);
    EXPECT_EQ(live, gLiveObjects);
}

} // namespace PrimitiveEditorModuleTestFile
