// Tests of the paint view module with modules opened by the document manager in windows on the
// virtual screen: its keys and menus, the paste of other clipboard contents, the paint target in
// the 3D window and in a modeler view, the active paint module and the shader editor's messages,
// the paint preferences' mask size and the family the start-up registers.
#include "paint_view/PaintViewModule.h"

#include "app/TSceneApplication.h"
#include "app/TShellWindow.h"
#include "controls/KClipboardBehavior.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/TPointerList.h"
#include "framework/KMenu.h"
#include "framework/tests/MenuTestSupport.h"
#include "paint/ActivePaintModule.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "paint_view/PaintEditCommands.h"
#include "paint_view/TPaintShapeClipboard.h"
#include "paint_view/TShBrushSetupView.h"
#include "scene/TCameraNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"
#include "scene_view/tests/ViewModuleTestSupport.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shading/TShaderNode.h"
#include "shading/TValueShader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace PaintViewModuleTestFile {

namespace {

using namespace view_module_test;
using menu_test::TRecordingMenu;

/// The family of the test paint modules.
constexpr OSType kTestPaintFamily = 'pvmt';

/// A paint module that answers `IsModelerView` as the test says and records the commands it is
/// given and the messages it hears.
class TTestPaintModule final : public PaintViewModule {
public:
    // The number comes from the document manager when one exists; without one the module is number
    // 0, so construction does not depend on a manager.
    TTestPaintModule()
        : PaintViewModule(GetDocumentManager() ? GetDocumentManager()->NewModuleNumber(false) : 0) {}

    // The flag is read at each call and shared by all instances, so changing it also changes the
    // answer of modules already open. A test that wants a modeler view sets it before `Open`,
    // because the module settles its paint mode and target while it opens.
    bool IsModelerView() override { return sModeler; }
    // Recorded before the base class sees it, so a command the base refuses is still listed, and a
    // command issued from within another one follows it in the list.
    bool DoCommand(int32_t command) override {
        commands.push_back(command);
        return PaintViewModule::DoCommand(command);
    }
    // Recorded before the call is passed on, as in `DoCommand`; the base class's answer is
    // returned unchanged.
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        messages.push_back(message);
        return PaintViewModule::HandleMessage(message, data);
    }

    /// The answer of every module made while it is set.
    static inline bool sModeler = false;
    std::vector<int32_t> commands;
    std::vector<OSType> messages;
};

// Since this factory makes nothing but `TTestPaintModule`, `Open` can use a static cast on the
// window's owner.
TExternalComponent* NewTestPaintModule(TComponentInfo*) {
    return new TTestPaintModule;
}

/// The world of the view module's tests with a family of test paint modules.
class PaintModuleInWindow : public ::testing::Test {
protected:
    PaintModuleInWindow() {
        // Has to run before the master and the instance are made: tests cast `GetShading()` to
        // `TPaintShapeList`, and that works only if new shading elements are already of that kind.
        InstallPaintShapeLists();
        fWorld.Manager().AddModuleFamily(AddTestFamily(kTestPaintFamily, &NewTestPaintModule));
        fMaster = new TMeshPrimitive;
        fMaster->SetName(TString31("Mesh"));
        fWorld.Scene().AddMaster(fMaster);
        fPrimitive = AddInstance();
    }
    // The flag is static and would outlive the fixture; resetting it lets the next test start as a
    // 3D window.
    ~PaintModuleInWindow() override { TTestPaintModule::sModeler = false; }

    /// A module opened on `object` (the scene's root when null) in a new window.
    TTestPaintModule& Open(TSceneNode* object = nullptr) {
        TModuleRequest request;
        request.family = kTestPaintFamily;
        request.object = object ? object : fWorld.Scene().GetTreeRoot();
        KWindow* window = fWorld.Manager().OpenModuleWindow(request);
        EXPECT_NE(nullptr, window);
        fWindows.push_back(window);
        return *static_cast<TTestPaintModule*>(dynamic_cast<TShellWindow*>(window)->GetOwner());
    }

    // Each call gives a new instance of the one master under the scene's root, so two instances
    // differ as paint targets while sharing the master's shading.
    TPrimitiveInstance* AddInstance() {
        TPrimitiveInstance* instance = NewPrimitiveInstance();
        instance->SetMaster(fMaster);
        TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), instance);
        return instance;
    }

    /// The module follows `selection`, which selects `node` only.
    void Select(TTestPaintModule& module, TSelection& selection, TSceneNode* node) {
        // The module gets the selection first, then the selection changes, then the module is told
        // by hand. Tests that alter the selection later repeat the `SelectionChanged` call when
        // they want the target to follow.
        module.SetSelection(&selection);
        selection.SelectOnly(node, false);
        module.SelectionChanged();
    }

    static bool PressKey(PaintViewModule& module, uint16_t character) {
        KEvent event(nullptr);
        event.fCharacter = character;
        return module.DoKeyEvent(&event);
    }

    TModuleWorld fWorld;
    TMeshPrimitive* fMaster = nullptr;
    TPrimitiveInstance* fPrimitive = nullptr;
    // A test that deletes a window takes it off this list first, so no pointer to a deleted window
    // stays behind.
    std::vector<KWindow*> fWindows;
};

// Keys and commands ---------------------------------------------------------------------------------

TEST_F(PaintModuleInWindow, BackspaceAndDeleteWithoutSelectedShapesPerformClearAndAreHandled) {
    TTestPaintModule& module = Open();
    // 8 is the character code of Backspace and 127 that of Delete. The record is emptied for each
    // key, so the comparison with a list holding just 106 also shows that one key press issues one
    // command.
    for (uint16_t key : {uint16_t(8), uint16_t(127)}) {
        module.commands.clear();
        EXPECT_TRUE(PressKey(module, key)) << "key " << key;
        EXPECT_EQ(std::vector<int32_t>{106}, module.commands) << "key " << key;
    }
    KCommandHandler* handler = module.GetCommandHandler();
    ASSERT_NE(nullptr, handler);
    // Command 106 reached the module twice, yet with no shape selected it left no entry in the
    // handler's undo list.
    EXPECT_EQ(0, handler->CountCommands()) << "nothing to clear, nothing performed";
    module.commands.clear();
    PressKey(module, 'a');
    EXPECT_TRUE(module.commands.empty()) << "other keys go to the view module";
}

TEST_F(PaintModuleInWindow, PasteTakesOnlyPaintedShapesAndLeavesOtherContentsToTheViewModule) {
    TTestPaintModule& module = Open();
    // The clipboard behavior is reached through a global getter, so an earlier test in the same
    // process may already have installed it; it is installed here only when absent.
    KClipboardBehavior* clipboard = GetClipboardBehavior();
    if (!clipboard) {
        InstallClipboard();
        clipboard = GetClipboardBehavior();
    }
    ASSERT_NE(nullptr, clipboard);
    clipboard->SetContents(new KClipboardData('TEXT'), 0, false);
    EXPECT_FALSE(module.DoCommand(kPasteShapesCommand)) << "the view module does not take it";

    // The list is empty on purpose: the kind of the contents decides whether paste is taken, not
    // the number of shapes in it.
    auto* shapes = new TPointerList;
    clipboard->SetContents(new TPaintShapeClipboard(shapes), 0, false);
    EXPECT_TRUE(module.DoCommand(kPasteShapesCommand));
}

// Menus ---------------------------------------------------------------------------------------------

class PaintModuleMenus : public PaintModuleInWindow {
protected:
    PaintModuleMenus() {
        // `Enabled` and `Checked` use the result of `FindItem` without a null test, so a command a
        // test asks about must be listed here, and also in `SetUp` if it is to start disabled and
        // unticked.
        fMenu.AddMenu(3, {103, 104, 105, 106, 1060});
        fMenu.AddMenu(50, {9831, 9832, 9833, 9837, 9841, 9842, 9843, 9844, 9870, 9304});
        SetMenuActive(&fMenu, true);
        SetMenuCommandEnabler(&fEnabler);
    }
    ~PaintModuleMenus() override {
        // Both registrations point at members of this fixture and must be withdrawn before those
        // members are destroyed; they are undone in the reverse order of the constructor.
        SetMenuCommandEnabler(nullptr);
        SetMenuActive(&fMenu, false);
    }

    /// The module's menu setup starting from every item disabled and unticked.
    void SetUp(PaintViewModule& module) {
        // The menu is reused from case to case, so without this reset an item enabled by one case
        // would still look enabled in the next. The reset goes through `EnableCheckCommand`, while
        // the tests search the log for "menu EnableCommand", which keeps it apart from what the
        // module itself disables.
        for (int32_t command :
             {103, 104, 105, 106, 1060, 9831, 9832, 9833, 9837, 9841, 9842, 9843, 9844, 9870, 9304})
            fMenu.EnableCheckCommand(command, false, false);
        BeginMenuSetup();
        module.SetupMenus();
        EndMenuSetup();
    }
    bool Enabled(int32_t command) { return fMenu.FindItem(command)->enabled; }
    bool Checked(int32_t command) { return fMenu.FindItem(command)->checked; }

    // The order of these three members matters: the menu is constructed with the log and the
    // enabler with the menu, and members are built in the order of declaration.
    std::vector<std::string> fLog;
    TRecordingMenu fMenu{"menu", fLog};
    // Passes enabling and disabling done through the global enabler on to the recording menu,
    // where disabling 103 leaves the log entry "menu EnableCommand 103 0".
    struct TEnabler final : KMenuCommandEnabler {
        explicit TEnabler(TRecordingMenu& target) : menu(target) {}
        void EnableCommand(int32_t command, bool enable) override { menu.EnableCommand(command, enable); }
        TRecordingMenu& menu;
    } fEnabler{fMenu};
};

TEST_F(PaintModuleMenus, TheModelerViewPaintsTheMasterAndTheWindowTheInstanceAndTheThirdModeIsNeverEnabled) {
    struct Case {
        bool modeler;
        int32_t mode;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}, Case{false, 2}, Case{true, 2}}) {
        TTestPaintModule::sModeler = c.modeler;
        TTestPaintModule& module = Open(fPrimitive);
        // Set explicitly, so that mode and kind of window can be combined freely, including mode
        // 2, whose item is disabled in both kinds.
        module.SetPaintMode(c.mode);
        SetUp(module);
        const std::string name =
            std::string(c.modeler ? "modeler" : "3D window") + " mode " + std::to_string(c.mode);
        // Enabling depends on the kind of window and the tick on the mode. In a modeler view at
        // mode 2, 9842 is enabled but unticked, while 9844 is ticked but disabled.
        EXPECT_EQ(c.modeler, Enabled(9842)) << name;
        EXPECT_EQ(!c.modeler, Enabled(9843)) << name;
        EXPECT_FALSE(Enabled(9844)) << name;
        EXPECT_EQ(c.mode == 1, Checked(9842)) << name;
        EXPECT_EQ(c.mode == 0, Checked(9843)) << name;
        EXPECT_EQ(c.mode == 2, Checked(9844)) << name;
        EXPECT_TRUE(Enabled(9841) && Enabled(9870)) << name;
    }
}

TEST_F(PaintModuleMenus, ShapeCommandsFollowTheSelectedShapesAndAPaintToolDisablesThemWithout) {
    TSelection selection;
    TTestPaintModule& module = Open();
    Select(module, selection, fPrimitive);
    auto* list = dynamic_cast<TPaintShapeList*>(fPrimitive->GetShading());
    ASSERT_NE(nullptr, list) << "new shading elements are painted-shape lists";
    auto* first = NewPaintShape('srct');
    auto* second = NewPaintShape('sovl');
    list->AddShape(first);
    list->AddShape(second);
    auto* window = dynamic_cast<TShellWindow*>(module.GetWindow());
    ASSERT_NE(nullptr, window);
    // An inactive window keeps its own tool (an active one hands it to the tool bars).
    window->DoActivate(false);

    struct Case {
        bool selected;
        int16_t tool;
    };
    // Tool 9805 stands for a paint tool and 9400 for one that is not; each is tried with and
    // without a selected shape. Only `first` is ever selected, `second` being there so that the
    // shapes have an order to change.
    for (const Case& c : {Case{false, 9400}, Case{true, 9400}, Case{false, 9805}, Case{true, 9805}}) {
        first->SetSelected(c.selected);
        window->SetWindowTool(c.tool, false);
        // Emptied before each setup, so that an entry found below comes from this case and not
        // from an earlier one.
        fLog.clear();
        SetUp(module);
        const std::string name =
            std::string(c.selected ? "selected" : "none selected") + " tool " + std::to_string(c.tool);
        const bool painting = c.tool == 9805;
        for (int32_t command : {103, 104, 106}) {
            // The item's state alone cannot tell "left alone" from "disabled", since it starts
            // disabled. With nothing selected both tools leave 103 off, but only tool 9805 writes
            // "menu EnableCommand 103 0" to the log.
            EXPECT_EQ(c.selected, Enabled(command)) << name << " " << command;
            // Without a paint tool the module never disables them: other handlers may enable them.
            const bool disabled =
                std::find(fLog.begin(), fLog.end(), "menu EnableCommand " + std::to_string(command) + " 0") !=
                fLog.end();
            EXPECT_EQ(painting && !c.selected, disabled) << name << " " << command;
        }
        // These two depend on the tool alone: a paint tool disables them even while a shape is
        // selected.
        for (int32_t command : {1060, 9304}) {
            const bool disabled =
                std::find(fLog.begin(), fLog.end(), "menu EnableCommand " + std::to_string(command) + " 0") !=
                fLog.end();
            EXPECT_EQ(painting, disabled) << name << " " << command;
        }
        EXPECT_EQ(c.selected, Enabled(9831)) << name << ": two shapes";
        EXPECT_EQ(c.selected, Enabled(9833)) << name;
        EXPECT_TRUE(Enabled(9837)) << name << ": the instance is the target";
    }
    list->RemoveShape(second);
    second->Release();
    // The remaining shape is selected, so the lack of a second shape is the one thing that keeps
    // 9831 and 9832 disabled; 9833 needs just the selection.
    first->SetSelected(true);
    SetUp(module);
    EXPECT_FALSE(Enabled(9831) || Enabled(9832)) << "a single shape has no order to change";
    EXPECT_TRUE(Enabled(9833));
}

TEST_F(PaintModuleInWindow, SelectAllSelectsEveryShapeOfTheTargetAndDeselectingAShownNodeClearsItsShapes) {
    TTestPaintModule& module = Open();
    TSelection selection;
    Select(module, selection, fPrimitive);
    auto* list = dynamic_cast<TPaintShapeList*>(fPrimitive->GetShading());
    ASSERT_NE(nullptr, list);
    list->AddShape(NewPaintShape('srct'));
    list->AddShape(NewPaintShape('sovl'));
    // 110 is the select all command. It works on the target's shape list, so `Select` must have
    // given the module a target first. Shape indices start at 1.
    EXPECT_TRUE(module.DoCommand(110));
    for (int32_t i = 1; i <= 2; ++i) EXPECT_TRUE(list->GetShape(i)->IsSelected()) << i;
    EXPECT_TRUE(module.GetTarget().HasSelectedShapes());

    // The message carries the node pointer in its integer argument. Besides clearing the shapes'
    // selected state it empties the scene selection, so a target that follows the selection is
    // left without a node.
    EXPECT_EQ(1, module.HandleMessage('DsSh', reinterpret_cast<intptr_t>(fPrimitive)));
    for (int32_t i = 1; i <= 2; ++i) EXPECT_FALSE(list->GetShape(i)->IsSelected()) << i;
    EXPECT_TRUE(module.GetTarget().HasNoTarget()) << "the selection was emptied";
    EXPECT_TRUE(selection.GetHighlight());
}

TEST_F(PaintModuleInWindow, TheBrushToolShowsTheOneBrushWindowAttachedToTheModuleThatChoseIt) {
    TTestPaintModule& first = Open();
    TTestPaintModule& second = Open();
    // The first argument is the tool being left and the second the one being taken; the same pair
    // reversed hides the window below.
    first.ToolChanged(9400, 9810);
    KView* window = PaintViewModule::GetSharedBrushWindow();
    ASSERT_NE(nullptr, window) << "'View' 9850";
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window, first.GetBrushWindow());
    auto* setup = dynamic_cast<TShBrushSetupView*>(window->FindSubView('BRSH'));
    ASSERT_NE(nullptr, setup);
    EXPECT_EQ(&first, setup->GetModule());

    first.ToolChanged(9810, 9400);
    EXPECT_FALSE(window->IsVisible()) << "leaving the brush hides it";
    second.ToolChanged(9400, 9810);
    EXPECT_EQ(window, PaintViewModule::GetSharedBrushWindow()) << "made once";
    EXPECT_TRUE(window->IsVisible());
    // `setup` was looked up while the first module was attached. It is still valid because the
    // window is reused and only the module it points to changes.
    EXPECT_EQ(&second, setup->GetModule());

    // The module that goes takes itself off the panel.
    KWindow* secondWindow = fWindows.back();
    fWindows.pop_back();
    delete secondWindow;
    // The first module is still open, which keeps the shared window alive. This has to hold before
    // the next line reads `setup`, a view inside that window.
    ASSERT_EQ(window, PaintViewModule::GetSharedBrushWindow()) << "kept while a paint module lives";
    EXPECT_EQ(nullptr, setup->GetModule());
}

// The paint target ----------------------------------------------------------------------------------

TEST_F(PaintModuleInWindow, TheTargetFollowsTheSelectionButNeverAnInstanceOfAWholeScene) {
    TTestPaintModule& module = Open();
    TSelection selection;
    Select(module, selection, fPrimitive);
    EXPECT_EQ(fPrimitive, module.GetTarget().GetNode());
    EXPECT_EQ(0, module.GetPaintMode());

    TPrimitiveInstance* other = AddInstance();
    selection.SelectOnly(other, false);
    module.SelectionChanged();
    EXPECT_EQ(other, module.GetTarget().GetNode()) << "the target follows";

    // The scene instance refers to this local scene, so it is taken out of the tree and disposed
    // before the function ends and the scene is destroyed.
    TScene instanced;
    instanced.SetDefaults();
    auto* sceneInstance = new TSceneInstance;
    sceneInstance->SetInstancedScene(&instanced);
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), sceneInstance);
    selection.SelectOnly(sceneInstance, false);
    module.SelectionChanged();
    EXPECT_EQ(nullptr, module.GetTarget().GetNode());
    EXPECT_TRUE(module.GetTarget().HasNoTarget());
    // The selection lets go of the instance before it is removed and disposed, so it never holds a
    // pointer to a disposed node.
    selection.DeselectAll(false, false, false);
    TTreeItem::Remove(sceneInstance);
    sceneInstance->Dispose(nullptr);
}

TEST_F(PaintModuleInWindow, SelectedShapesCountOnlyWhileASingleNodeIsSelected) {
    TTestPaintModule& module = Open();
    TSelection selection;
    Select(module, selection, fPrimitive);
    auto* list = dynamic_cast<TPaintShapeList*>(fPrimitive->GetShading());
    ASSERT_NE(nullptr, list);
    TPaintShapeBase* shape = NewPaintShape('srct');
    list->AddShape(shape);
    shape->SetSelected(true);
    EXPECT_TRUE(module.GetTarget().HasSelectedShapes());
    EXPECT_EQ(0, module.HandleMessage('PRIM', 0)) << "a shape is selected";
    // Adds a second node beside the first. `SelectionChanged` is not called here, so the target
    // has to look at the selection's current count when asked; the shape itself stays selected,
    // yet it no longer counts.
    selection.Select(AddInstance(), false, false, false);
    ASSERT_EQ(2, selection.Count());
    EXPECT_FALSE(module.GetTarget().IsSingleSelection());
    EXPECT_FALSE(module.GetTarget().HasSelectedShapes());
}

TEST_F(PaintModuleInWindow, AModelerViewPaintsTheMasterOfTheShownNodeWhateverIsSelected) {
    // Must come before `Open`: mode 1 and the fixed target checked below are already in place when
    // the window has opened.
    TTestPaintModule::sModeler = true;
    TTestPaintModule& module = Open(fPrimitive);
    EXPECT_TRUE(module.WasModelerView());
    EXPECT_EQ(1, module.GetPaintMode());
    EXPECT_FALSE(module.GetTarget().FollowsSelection());
    EXPECT_TRUE(module.GetTarget().UsesMaster());
    EXPECT_EQ(fPrimitive, module.GetTarget().GetNode());
    EXPECT_EQ(fMaster->GetShading(), module.GetTarget().GetShapeList()) << "the master's shading";

    TSelection selection;
    Select(module, selection, AddInstance());
    EXPECT_EQ(fPrimitive, module.GetTarget().GetNode()) << "fixed to the shown node";
}

TEST_F(PaintModuleInWindow, SettingTheTargetAnswersWhetherNodeOrIndexChanged) {
    TTestPaintModule::sModeler = true;
    TTestPaintModule& module = Open(fPrimitive);
    TPrimitiveInstance* other = AddInstance();
    struct Case {
        TSceneNode* node;
        int32_t index;
        bool changed;
    };
    // The cases form a chain, each starting from the target the one before left, so their order
    // matters. From (`fPrimitive`, 0), the same pair changes nothing, index 1 changes the index,
    // `other` changes the node, and repeating it changes nothing.
    const Case cases[] = {{fPrimitive, 0, false}, {fPrimitive, 1, true}, {other, 1, true}, {other, 1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.changed, module.SetPaintTarget(c.node, c.index, false)) << c.index;
        EXPECT_EQ(c.node, module.GetTarget().GetNode());
        EXPECT_EQ(c.index, module.GetTarget().GetUVSpaceIndex());
    }
}

// The shader editor's side ----------------------------------------------------------------------------

TEST_F(PaintModuleInWindow, TheAttachedModuleIsTheActivePaintModuleUntilItGoes) {
    TTestPaintModule& module = Open();
    EXPECT_EQ(&module, GetActivePaintModule());
    // Opening the window was enough to make the module active. Deleting the window ends the module
    // as well, and the global pointer must then be null rather than point at the deleted module.
    KWindow* window = fWindows.back();
    fWindows.pop_back();
    delete window;
    EXPECT_EQ(nullptr, GetActivePaintModule());
}

TEST_F(PaintModuleInWindow, TheEditorsPreviewRequestAndShaderChangeArrive) {
    TTestPaintModule& module = Open();
    ShaderEditorModule editor;
    editor.DoCommand(kPaintDestinationCommand);
    EXPECT_EQ(&module, editor.GetDestination());
    ASSERT_FALSE(module.messages.empty());
    EXPECT_EQ(OSType('SGSS'), module.messages.back());

    // Without a target the module keeps nothing of the shader the editor hands it.
    TShaderNode* shader = new TValueShader;
    shader->AddRef();
    // `Release` returns the count that remains, so an `AddRef` and `Release` pair reads the count
    // without changing it. The same pair after the message must give the same number, or the
    // module has kept or dropped a reference.
    const ULONG before = shader->Release();
    EXPECT_EQ(1, module.HandleMessage('ESCh', reinterpret_cast<intptr_t>(shader)));
    EXPECT_EQ(OSType('ESCh'), module.messages.back());
    shader->AddRef();
    EXPECT_EQ(before, shader->Release()) << "the shader was released again";
    EXPECT_EQ(0, module.GetCommandHandler()->CountCommands());
    shader->Release();
}

TEST_F(PaintModuleInWindow, AShaderChangeWithATargetAppliesTheShaderToTheObject) {
    TTestPaintModule& module = Open();
    TSelection selection;
    Select(module, selection, fPrimitive);
    TShaderNode* shader = new TValueShader;
    module.HandleMessage('ESCh', reinterpret_cast<intptr_t>(shader));
    // The message only posts the apply command; it is performed, and enters the handler's list,
    // when the application's queue is processed.
    fWorld.Application().ProcessQueuedEvents();
    KCommandHandler* handler = module.GetCommandHandler();
    ASSERT_EQ(1, handler->CountCommands()) << "the apply command was performed";
    auto* command = dynamic_cast<TApplyShaderToObjectsCommand*>(handler->GetCommandAt(1));
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(shader, command->GetShader());
    // Frees the command while the test still holds its own reference to the shader, which it gives
    // up on the next line.
    handler->FreeUndoList();
    shader->Release();
}

TEST_F(PaintModuleInWindow, ADroppedShaderGoesToTheShapeUnderItElseToTheObjectButNeverToACamera) {
    TTestPaintModule& module = Open();
    auto* list = dynamic_cast<TPaintShapeList*>(fPrimitive->GetShading());
    ASSERT_NE(nullptr, list);
    TPaintShapeBase* shape = NewPaintShape('srct');
    list->AddShape(shape);
    TCameraNode* camera = fWorld.AddCamera();
    struct Case {
        const char* name;
        PaintDropTarget target;
        int expected; ///< 0 none, 1 shapes, 2 objects
    };
    // The drop targets are filled in by hand, so no picking takes part. A shape wins over the node
    // that carries it, and a camera is refused although it is a node.
    const Case cases[] = {{"on a shape", {fPrimitive, shape}, 1},
                          {"on the object", {fPrimitive, nullptr}, 2},
                          {"on a camera", {camera, nullptr}, 0},
                          {"on nothing", {nullptr, nullptr}, 0}};
    TShaderNode* shader = new TValueShader;
    KCommandHandler* handler = module.GetCommandHandler();
    for (const Case& c : cases) {
        module.PostApplyShaderCommand(c.target, shader);
        fWorld.Application().ProcessQueuedEvents();
        KCommand* done = handler->GetLastCommand();
        // A dynamic cast of a null pointer gives null, so an empty list counts as kind 0. This
        // relies on `FreeUndoList` at the end of each round: otherwise the camera case would still
        // find the object command of the case before it.
        const int kind = dynamic_cast<TApplyShaderToShapesCommand*>(done)    ? 1
                         : dynamic_cast<TApplyShaderToObjectsCommand*>(done) ? 2
                                                                             : 0;
        EXPECT_EQ(c.expected, kind) << c.name;
        if (auto* shapes = dynamic_cast<TApplyShaderToShapesCommand*>(done))
            EXPECT_EQ(shape, shapes->GetShape());
        if (auto* objects = dynamic_cast<TApplyShaderToObjectsCommand*>(done))
            EXPECT_EQ(fPrimitive, objects->GetNode());
        handler->FreeUndoList();
    }
    shader->Release();
}

TEST_F(PaintModuleInWindow, StatusAndTargetMessages) {
    TTestPaintModule& module = Open();
    // Starts at 0, so an answer of 1 or more shows that the module wrote through the pointer
    // passed as the message's data.
    int16_t status = 0;
    EXPECT_EQ(1, module.HandleMessage('GSTA', reinterpret_cast<intptr_t>(&status)));
    EXPECT_GE(status, 1) << "no thread runs";
    EXPECT_EQ(0, module.HandleMessage('PRIM', 0)) << "no target";
    EXPECT_EQ(0, module.HandleMessage('AUTO', 0));
    EXPECT_EQ(0, module.HandleMessage('KILL', 0));
    TSelection selection;
    Select(module, selection, fPrimitive);
    // 'PRIM' answers 1 only for a target with no shape selected: it gave 0 above for want of a
    // target, and it also gives 0 when a shape of the target is selected.
    EXPECT_EQ(1, module.HandleMessage('PRIM', 0)) << "a target without selected shapes";
    EXPECT_EQ(1, module.HandleMessage('DelI', 0));
    // Either outcome is accepted after 'DelI': the target has stopped following, or it has no
    // selection left to follow.
    EXPECT_FALSE(module.GetTarget().FollowsSelection() && module.GetTarget().GetSelection());
}

// Preferences and registration ------------------------------------------------------------------------

TEST_F(PaintModuleInWindow, TheMaskSizeIs512WithoutThePaintFamilyAndThePreferencesSizeWithIt) {
    TTestPaintModule& module = Open();
    EXPECT_EQ(nullptr, module.GetPaintPrefs());
    EXPECT_EQ(512, GetPaintMaskSize());

    fWorld.Application().InitMenus();
    RegisterShadingEditor();
    // The module was opened before the family was registered and found no preferences then, so it
    // has to look them up again.
    module.RefreshPaintPreferences();
    PaintPrefs* prefs = module.GetPaintPrefs();
    ASSERT_NE(nullptr, prefs) << "'Modu' 9800 has preferences";
    // The pointer leads to the record in use, not to a copy: a size written here shows in
    // `GetPaintMaskSize` without another refresh.
    prefs->maskSize = 256;
    EXPECT_EQ(256, GetPaintMaskSize());
    prefs->maskSize = 0;
    EXPECT_EQ(512, GetPaintMaskSize()) << "a size that makes no mask";
}

TEST_F(PaintModuleInWindow, TheFamilysModuleCannotBeMadeThroughTheRegistry) {
    fWorld.Application().InitMenus();
    RegisterShadingEditor();
    TComponentRegistry* registry = GetComponentRegistry();
    // Family and component are both registered, so the failure expected below comes from making
    // the module and not from a lookup that finds nothing.
    ASSERT_NE(nullptr, registry->FindFamily(kPaintFamily));
    ASSERT_NE(nullptr, registry->FindComponent(kWindowModuleFamily, kPaintFamily));
    int16_t failure = 0;
    TFailureFrame frame;
    try {
        TExternalComponent* made = registry->NewComponent(kWindowModuleFamily, kPaintFamily);
        // Reached only when no failure is thrown. The frame is then taken off by hand, a module
        // that was made is released, and `failure` stays 0, which the final check rejects.
        frame.Remove();
        if (made) made->Release();
    } catch (const TFailure& caught) { // the number is the answer
        failure = caught.Number();
    }
    EXPECT_EQ(-1, failure);
}

// The clipboard contents ------------------------------------------------------------------------------

TEST(TPaintShapeClipboard, HandsOutCopiesAndReleasesItsShapes) {
    auto* shapes = new TPointerList;
    shapes->Append(NewPaintShape('srct'));
    shapes->Append(NewPaintShape('sovl'));
    TPaintShapeClipboard contents(shapes);
    EXPECT_TRUE(contents.HasKind('SHAD'));
    TPointerList* copies = contents.GetShapes();
    ASSERT_EQ(2, copies->Count());
    for (int32_t i = 1; i <= 2; ++i) {
        // The copies belong to the caller, who releases each shape and then deletes the list that
        // held them; the clipboard's own shapes are different objects and stay untouched.
        EXPECT_NE(shapes->At(i), copies->At(i));
        static_cast<TPaintShapeBase*>(copies->At(i))->Release();
    }
    delete copies;
}

} // namespace

} // namespace PaintViewModuleTestFile
