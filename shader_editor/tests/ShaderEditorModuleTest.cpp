// The shader editor module: opening shaders and the history, the replace command's undo and
// redo, the commands and keys, the destination and automatic applying, the preview pause.
#include "shader_editor/ShaderEditorModule.h"
#include "app/ShaderEditorAccess.h"
#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "framework/THeadlessMenu.h"
#include "framework/tests/MenuTestSupport.h"
#include "interfaces/ShaderDragFlavors.h"
#include "interfaces/ShaderInterface.h"
#include "paint/ActivePaintModule.h"
#include "shader_editor/TShaderReplaceCommand.h"
#include "shading/ShaderOperators.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ShaderEditorModuleTestFile {

namespace {

using shading_test::Held;
using shading_test::NewNode;
using shading_test::ShadingEnvironment;

/// A paint module that answers "AUTO" as the test says, fails on "AUTO" when told to, and
/// records what it is sent ("ESCh" with the kind of the shader it got).
class TTestPaintModule final : public ModuleBase {
public:
    // Each message is stored as its four characters, and "ESCh" adds the kind and value, so a test
    // can compare the whole exchange, order included, with a list of strings.
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        // On a little-endian machine the code lies in memory with its last character first. 'AUTO'
        // is 0x4155544F and its bytes read "OTUA", which the next line turns round.
        std::string entry(reinterpret_cast<const char*>(&message), 4);
        entry = std::string(entry.rbegin(), entry.rend());
        // Failure leaves the function by an exception, so a message that fails is not recorded.
        if (message == 'AUTO' && failOnAuto) Failure(-108, 0);
        if (message == 'ESCh') {
            auto* shader = reinterpret_cast<TShaderNode*>(data);
            entry += shader->GetKind() == 'sval' ? " sval" : " other";
            // Stays -1 for a shader that is not a value node, which has no constant to read. For
            // 0.5 the finished entry is "ESCh sval 0.500000".
            float value = -1;
            if (shader->GetKind() == 'sval') value = static_cast<TValueShader*>(shader)->GetConstantValue();
            entry += " " + std::to_string(value);
        }
        received.push_back(entry);
        if (message == 'AUTO') return autoApply ? 1 : 0;
        return 0;
    }

    bool autoApply = false;
    bool failOnAuto = false;
    std::vector<std::string> received;
};

/// An editor whose edit commands are performed at once by a command handler of the test.
class TTestShaderEditor final : public ShaderEditorModule {
public:
    KCommandHandler handler;
    int32_t posted = 0;
    TShaderNode* postedComponent = nullptr;
    // Holds for the last command posted, whereas posted counts them all.
    bool postedReplace = false;

protected:
    // Takes over the command, notes its kind and deletes it without performing it. The shader and
    // the history therefore stay as they were, and tests judge an edit by the counter.
    // Replacements that must really happen go through a separate KCommandHandler.
    void PostEditCommand(KCommand* command) override {
        ++posted;
        postedReplace = command->GetCommandNumber() == kShaderReplaceCommand;
        delete command;
    }
};

/// How far a replace command got before it is destroyed.
enum class Stage { Done, Undone, Redone, UndoneTwice };

// fShading is declared before fEditor, so the shading environment is ready before the editor is
// built and is still there when the editor lets go of its nodes.
class ShaderEditorModuleTest : public ::testing::Test {
protected:
    /// A value node of `value` (the caller holds it).
    static TShaderNode* NewValue(float value) {
        auto* node = NewNode<TValueShader>('sval');
        node->SetValue(value);
        return node;
    }

    /// Replaces the root of a new editor with a global shader, takes the command to `stage`
    /// and destroys command and editor.
    void ReplaceAndDestroy(Stage stage);

    ShadingEnvironment fShading;
    TTestShaderEditor fEditor;
};

TEST_F(ShaderEditorModuleTest, OpeningAValueNodeWrapsItInAComplexShader) {
    Held<> value(NewValue(0.5f));
    fEditor.OpenShader(value.get());

    TShaderNode* root = fEditor.GetRoot();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ('scmp', root->GetKind());
    // The pointers are equal: the wrapper holds the very node that was opened, not a copy.
    EXPECT_EQ(value.get(), static_cast<TComplexShader*>(root)->GetSubNodeByID('HOST'));
    ASSERT_EQ(1, fEditor.CountHistory());
    EXPECT_EQ(root, fEditor.GetHistoryAt(1));
    EXPECT_EQ(root, fEditor.GetCurrentNode());

    // With true the copy loses the wrapper and is an 'sval', with false it keeps it and is an
    // 'scmp'. Either way it is a new node that the caller has to release, hence Held.
    Held<> simplified(fEditor.GetEditedShader(true));
    ASSERT_EQ('sval', simplified->GetKind());
    EXPECT_NE(value.get(), simplified.get());
    EXPECT_FLOAT_EQ(0.5f, static_cast<TValueShader*>(simplified.get())->GetConstantValue());
    Held<> cloned(fEditor.GetEditedShader(false));
    EXPECT_EQ('scmp', cloned->GetKind());
    EXPECT_NE(root, cloned.get());

    // The root again changes nothing.
    fEditor.OpenShader(root);
    EXPECT_EQ(root, fEditor.GetRoot());
    EXPECT_EQ(1, fEditor.CountHistory());
}

TEST_F(ShaderEditorModuleTest, OpeningAGlobalMixerMakesItTheRootInMode3) {
    Held<> value(NewValue(0.25f));
    fEditor.OpenShader(value.get());
    // Puts the editor in the overview mode first, so the mode found after opening the mixer must
    // have been set by the opening.
    fEditor.DoCommand(kOverviewModeCommand);
    Held<> mixer(NewNode('sgmx'));
    fEditor.OpenShader(mixer.get());
    // A global mixer is a whole shader and becomes the root itself. A value node would have been
    // wrapped in an 'scmp'.
    EXPECT_EQ(mixer.get(), fEditor.GetRoot());
    EXPECT_EQ(3, fEditor.GetMode()) << "the mode follows a whole shader that is not complex";
    EXPECT_EQ(1, fEditor.CountHistory());
    EXPECT_EQ(nullptr, ShaderEditorModule().GetEditedShader(true)) << "no root, no copy";
}

TEST_F(ShaderEditorModuleTest, TheFirstEditorIsTheProgramsUntilItGoes) {
    EXPECT_EQ(&fEditor, FindShaderEditorModule());
    {
        // The second editor must neither take the place when it is built nor clear it when it is
        // destroyed, so the lookup is repeated inside and after its scope.
        ShaderEditorModule second;
        EXPECT_EQ(&fEditor, FindShaderEditorModule());
    }
    EXPECT_EQ(&fEditor, FindShaderEditorModule());
}

// Replace command --------------------------------------------------------------------------------

TEST_F(ShaderEditorModuleTest, ReplacingTheRootWithAGlobalShaderUndoesAndRedoes) {
    const Stage kStages[] = {Stage::Done, Stage::Undone, Stage::Redone, Stage::UndoneTwice};
    // Taken before the first round and compared after each one. A node left over is thus reported
    // under the stage that lost it, which SCOPED_TRACE names.
    const int32_t live = TShaderNode::CountLiveNodes();
    for (Stage stage : kStages) {
        SCOPED_TRACE(static_cast<int>(stage));
        ReplaceAndDestroy(stage);
        EXPECT_EQ(live, TShaderNode::CountLiveNodes()) << "every node made went, once";
    }
}

void ShaderEditorModuleTest::ReplaceAndDestroy(Stage stage) {
    {
        // Held by a pointer so that the editor can be destroyed at a chosen moment, before or
        // after the command.
        auto editor = std::make_unique<TTestShaderEditor>();
        Held<> value(NewValue(0.75f));
        editor->OpenShader(value.get());
        // Made with the wrapper, because the restored root is compared as a whole. The comparison
        // goes by content, so the undo need not bring back the same object.
        Held<> before(editor->GetEditedShader(false)); // a copy of the root before
        Held<> mixer(NewNode('sgmx'));
        KCommandHandler handler;

        // The handler performs the command and keeps it for undo, so the command lives until
        // FreeUndoList.
        handler.PerformCommand(new TShaderReplaceCommand(*editor, mixer.get(), &handler, nullptr));
        EXPECT_EQ(mixer.get(), editor->GetRoot());
        EXPECT_FALSE(editor->IsBusy());
        // The stages build on each other. Undone does and undoes, Redone adds a redo, and
        // UndoneTwice adds an undo after that, so the second undo starts from a redone command and
        // not from a fresh one.
        if (stage != Stage::Done) {
            ASSERT_NE(nullptr, handler.UndoRedo(kUndoCommand));
            ASSERT_EQ('scmp', editor->GetRoot()->GetKind());
            EXPECT_TRUE(editor->GetRoot()->IsEqualTo(before.get()));
            EXPECT_EQ(1, editor->CountHistory());
        }
        if (stage == Stage::Redone || stage == Stage::UndoneTwice) {
            ASSERT_NE(nullptr, handler.UndoRedo(kRedoCommand));
            EXPECT_EQ(mixer.get(), editor->GetRoot());
        }
        if (stage == Stage::UndoneTwice) {
            ASSERT_NE(nullptr, handler.UndoRedo(kUndoCommand));
            EXPECT_TRUE(editor->GetRoot()->IsEqualTo(before.get()));
        }
        // The command and the module go in either order: each frees only its own references
        // (AddressSanitizer reports a double release or a leak).
        if (stage == Stage::Redone) {
            // The redone command outlives its editor here, while in the other stages the command
            // goes first. Freeing the list must not need the editor.
            editor.reset();
            handler.FreeUndoList();
        } else {
            handler.FreeUndoList();
            editor.reset();
        }
    }
}

TEST_F(ShaderEditorModuleTest, AFailureDuringTheReplacementClearsBusyAndGoesOn) {
    Held<> value(NewValue(0.5f));
    fEditor.OpenShader(value.get());
    TTestPaintModule paint;
    // The replacement asks the destination whether to apply automatically, so a failure on "AUTO"
    // strikes in the middle of the command.
    paint.failOnAuto = true;
    fEditor.DoCommand(kFollowCommand); // off: the destination stays through the edit
    fEditor.SetDestination(&paint);
    Held<> mixer(NewNode('sgmx'));
    KCommandHandler handler;

    TFailureFrame frame;
    try {
        handler.PerformCommand(new TShaderReplaceCommand(fEditor, mixer.get(), &handler, nullptr));
        // Reached only if nothing failed, in which case the frame has to be taken off by hand.
        frame.Remove();
        ADD_FAILURE() << "the failure of the destination did not reach the command machinery";
    } catch (const TFailure& failure) { // the failure this test expects
        EXPECT_EQ(-108, failure.Number());
    }
    // The busy flag is set during an edit, so the path through the exception must clear it too.
    EXPECT_FALSE(fEditor.IsBusy());
    EXPECT_EQ(0, handler.GetUndoIndex()) << "a failed command is not undoable";
}

// Commands and keys ------------------------------------------------------------------------------

/// An editor with an "scmp" root holding a value node and a history of three entries.
class ShaderEditorCommandTest : public ShaderEditorModuleTest {
protected:
    // Opening makes the root the first entry, and two pushes of the value node bring the history
    // to three. Equal neighbours are not merged.
    void SetUp() override {
        fValue.Reset(NewValue(0.5f));
        fEditor.OpenShader(fValue.get());
        fEditor.PushHistory(fValue.get());
        fEditor.PushHistory(fValue.get());
    }
    Held<> fValue;
};

TEST_F(ShaderEditorCommandTest, CommandsChangeTheModulesState) {
    TShaderNode* root = fEditor.GetRoot();
    ASSERT_EQ(3, fEditor.CountHistory());

    // Changing to the overview cuts the history from three entries back to the root, which is also
    // the current node again.
    fEditor.DoCommand(kOverviewModeCommand);
    EXPECT_EQ(kChannelOverviewMode, fEditor.GetMode());
    ASSERT_EQ(1, fEditor.CountHistory());
    EXPECT_EQ(root, fEditor.GetCurrentNode());

    fEditor.DoCommand(kRootModeCommand);
    // The expected mode is asked from the root and not written as a number, as it depends on the
    // kind of shader.
    EXPECT_EQ(root->GetEditorMode(), fEditor.GetMode());

    fEditor.DoCommand(kGoBackCommand);
    EXPECT_EQ(1, fEditor.CountHistory()) << "going back from the root does nothing";

    struct Toggle {
        int32_t command;
        // A pointer to the getter lets one loop check the three switches, each before and after
        // its command.
        bool (ShaderEditorModule::*state)() const;
        bool initially;
    };
    // A new editor follows and shows parameters but does not apply automatically. Each command
    // flips just its own state, and the switches are not put back.
    const Toggle kToggles[] = {{kFollowCommand, &ShaderEditorModule::IsFollowing, true},
                               {kAutoApplyCommand, &ShaderEditorModule::IsAutoApplying, false},
                               {kShowParametersCommand, &ShaderEditorModule::IsShowingParameters, true}};
    for (const Toggle& toggle : kToggles) {
        EXPECT_EQ(toggle.initially, (fEditor.*toggle.state)()) << toggle.command;
        EXPECT_TRUE(fEditor.DoCommand(toggle.command));
        EXPECT_EQ(!toggle.initially, (fEditor.*toggle.state)()) << toggle.command;
    }

    fEditor.DoCommand(kFlatPreviewCommand);
    EXPECT_EQ(0, fEditor.GetPreviewKind());
    fEditor.DoCommand(kRenderedPreviewCommand);
    EXPECT_EQ(1, fEditor.GetPreviewKind());
}

TEST_F(ShaderEditorCommandTest, KeysGoBackAndClearTheNode) {
    struct Case {
        uint16_t character;
        bool ctrl;
        int32_t history; ///< after the key
        int32_t posted;  ///< replace commands posted
    };
    // The cases run on one editor and add up. Character 30 does nothing alone and with the
    // modifier takes the history from 3 to 2, then 8 and 127 post one replacement each. The
    // history stays at 2 because posted commands are not performed.
    const Case kCases[] = {{30, false, 3, 0}, {30, true, 2, 0}, {8, false, 2, 1}, {127, false, 2, 2}};
    for (const Case& c : kCases) {
        KEvent event(nullptr);
        event.fCharacter = c.character;
        event.fCommandModifier = c.ctrl;
        fEditor.DoKeyEvent(&event);
        EXPECT_EQ(c.history, fEditor.CountHistory()) << c.character << " ctrl " << c.ctrl;
        EXPECT_EQ(c.posted, fEditor.posted) << c.character;
    }
    EXPECT_TRUE(fEditor.postedReplace);
}

TEST_F(ShaderEditorCommandTest, DestinationCommandsAndTheGoingNotice) {
    TTestPaintModule paint;
    SetActivePaintModule(&paint);
    fEditor.DoCommand(kPaintDestinationCommand);
    EXPECT_EQ(&paint, fEditor.GetDestination());
    // Choosing the paint module as destination sends it exactly one message. No "AUTO" follows, as
    // no edit was made.
    EXPECT_EQ(std::vector<std::string>{"SGSS"}, paint.received);

    fEditor.DoCommand(kNoDestinationCommand);
    EXPECT_EQ(nullptr, fEditor.GetDestination());

    fEditor.SetDestination(&paint);
    TTestPaintModule other;
    // The notice carries the module that is going. The editor gives up its destination only if it
    // is that one, otherwise any closing module would cut the link.
    fEditor.Notify(nullptr, kModuleGoingNotice, reinterpret_cast<intptr_t>(&other));
    EXPECT_EQ(&paint, fEditor.GetDestination()) << "another module's going";
    fEditor.Notify(nullptr, kModuleGoingNotice, reinterpret_cast<intptr_t>(&paint));
    EXPECT_EQ(nullptr, fEditor.GetDestination());
    // paint is a local, so the program must not keep it as the active module after the test.
    SetActivePaintModule(nullptr);
}

TEST_F(ShaderEditorModuleTest, ADroppedShaderIsPostedAsAReplacement) {
    Held<> mixer(NewNode('sgmx'));
    OSType accepted = 0;
    // This editor has no window and so no node view that could accept the flavor.
    EXPECT_EQ(nullptr, fEditor.FindDropTarget(kShaderFlavor, Point32{}, accepted));
    EXPECT_EQ(nullptr, fEditor.GetSelectedNodeView()) << "nothing offered itself";
    // A drop without a target still leads to a command. Each of the two flavors posts one, which
    // gives 2.
    fEditor.DropItems(kShaderFlavor, Point32{}, mixer.get());
    fEditor.DropItems(kShaderBlockFlavor, Point32{}, mixer.get());
    EXPECT_EQ(2, fEditor.posted);
    EXPECT_TRUE(fEditor.postedReplace);
}

// Destination and automatic applying ----------------------------------------------------------------

TEST_F(ShaderEditorModuleTest, FollowingMakesTheCallerTheDestination) {
    TTestPaintModule first, second;
    // A new editor follows, so the latest caller wins and second replaces first. Once the command
    // has switched following off, the call for first changes nothing.
    fEditor.FollowShader(&first);
    fEditor.FollowShader(&second);
    EXPECT_EQ(&second, fEditor.GetDestination());
    fEditor.DoCommand(kFollowCommand);
    fEditor.FollowShader(&first);
    EXPECT_EQ(&second, fEditor.GetDestination()) << "not following";
}

TEST_F(ShaderEditorModuleTest, AutoApplySendsASimplifiedCopyToAWillingDestination) {
    Held<> value(NewValue(0.5f));
    fEditor.OpenShader(value.get());
    TTestPaintModule paint;

    // The three calls walk through the conditions in turn: no destination, one that answers 0 to
    // "AUTO", and one that answers 1. The shader is sent only in the last case.
    fEditor.AutoApply();
    EXPECT_TRUE(paint.received.empty()) << "no destination";

    fEditor.SetDestination(&paint);
    fEditor.AutoApply();
    EXPECT_EQ(std::vector<std::string>{"AUTO"}, paint.received) << "the destination declined";

    paint.received.clear();
    paint.autoApply = true;
    fEditor.AutoApply();
    // The question comes before the shader. The kind is 'sval' although the root is the wrapper,
    // so it was the simplified copy that went out.
    EXPECT_EQ((std::vector<std::string>{"AUTO", "ESCh sval " + std::to_string(0.5f)}), paint.received);
}

TEST_F(ShaderEditorModuleTest, QueriesWithoutPreferences) {
    // The answer is one byte (the shell window's cell): the byte after it stays.
    uint8_t out[2] = {7, 0xAB};
    EXPECT_EQ(1, fEditor.HandleMessage('busy', reinterpret_cast<intptr_t>(&out[0])));
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(0xAB, out[1]);
    EXPECT_EQ(1, fEditor.HandleMessage('APLM', 0));
    EXPECT_EQ(0, fEditor.HandleMessage('CCPr', 0));
    EXPECT_EQ(0, fEditor.HandleMessage('tmap', 0));
    EXPECT_EQ(0, fEditor.HandleMessage('CUSH', 1)) << "no root";

    ShaderEditorPrefs prefs;
    // Both numbers differ from the answers without preferences, 1 and 0, so they can only have
    // come from prefs.
    prefs.applyMode = 2;
    prefs.textureMapMode = 4;
    fEditor.UseEditorPrefs(&prefs);
    EXPECT_EQ(2, fEditor.HandleMessage('APLM', 0));
    EXPECT_EQ(4, fEditor.HandleMessage('tmap', 0));
}

// Component menu --------------------------------------------------------------------------------

/// A registry whose shader family holds five components of the categories "Global", "Global",
/// "Maps", "Maps" and none, and a menu set with menus 10 and 12.
class ShaderEditorMenuTest : public ::testing::Test {
protected:
    ShaderEditorMenuTest() : fAnimation(anim_test::AnimationEnvironment::Engine::None) {
        TComponentRegistry& registry = fAnimation.Registry();
        registry.RegisterFamily("Shaders", kShaderFamily, nullptr, nullptr, 'void', nullptr, 1);
        // Global and map components are registered in turn, so a menu that merely kept this order
        // would not pass the grouping checks.
        const struct {
            OSType id;
            const char* name;
            const char* category;
            ComponentCreator creator;
        } kComponents[] = {{'scmp', "First global", "Global", &NewComplex},
                           {'map1', "First map", "Maps", &NoInstance},
                           {'sgmx', "Second global", "Global", &NewMixer},
                           {'map2', "Second map", "Maps", &NoInstance},
                           {'none', "Plain", "", &NoInstance}};
        for (const auto& c : kComponents)
            registry.AddBuiltInComponent(kShaderFamily, c.name, c.id, c.creator, c.category, nullptr, 0);
        AddMenu(menu_test::CMNU(kComponentMenu, "Component", {}));
        AddMenu(menu_test::CMNU(kSocketMenu, "Socket", {{"Cut", 103}, {"Copy", 104}, {"Paste", 105}}));
    }

    // Enough for a component that is only listed in a menu. The two whole shaders have real
    // creators, since a test opens one and picks both.
    static TExternalComponent* NoInstance(TComponentInfo*) { return nullptr; }
    static TExternalComponent* NewComplex(TComponentInfo*) { return new TComplexShader; }
    static TExternalComponent* NewMixer(TComponentInfo*) { return new TGlobalMixerShader; }

    // The bytes are read as a stream over a resource held in memory, so the menus need no resource
    // file.
    void AddMenu(const resource_test::Bytes& bytes) {
        auto stream = std::unique_ptr<KResourceStream>(
            NewResourceStream(KResourceRef::Adopt(new KResource(int32_t(bytes.size()), 1, bytes.data()))));
        fMenus.AddMenuFromStream(*stream, 0, true);
    }

    /// The texts of a menu's items ("-" for a separator).
    std::vector<std::string> Texts(int16_t id) const {
        // The menu must already be in fMenus, as the result of FindMenu is used without a check.
        // Submenus can be read too, once their id is known.
        std::vector<std::string> texts;
        for (const THeadlessMenu::Item& item : fMenus.FindMenu(id)->items)
            texts.push_back(item.separator ? "-" : item.text);
        return texts;
    }

    // Declared first, as the constructor fills its registry and the editor below, which draws on
    // that registry, is destroyed before it.
    anim_test::AnimationEnvironment fAnimation;
    THeadlessMenu fMenus{false};
    TTestShaderEditor fEditor;
};

TEST_F(ShaderEditorMenuTest, GlobalComponentsStandAboveTheCategorySubmenus) {
    fEditor.BuildComponentMenu(&fMenus, kComponentMenu, 0);
    EXPECT_EQ((std::vector<std::string>{"First global", "Second global", "-", "Maps", "Plain"}),
              Texts(kComponentMenu));
    const std::vector<ShaderMenuEntry>& table = fEditor.GetComponentTable();
    ASSERT_EQ(5u, table.size());
    // The submenu gets its id while the menu is built, so the test reads it from the table. Entry
    // 2 is a component that stands in "Maps".
    const int16_t maps = table[2].menuId;
    EXPECT_NE(kComponentMenu, maps);
    EXPECT_EQ((std::vector<std::string>{"First map", "Second map"}), Texts(maps));

    struct Entry {
        OSType id;
        int16_t menu, item;
    };
    // Item numbers start at 1 and count the separator and the submenu's title. "Plain" is
    // therefore item 5: two globals, the separator, "Maps", then itself. The maps count from 1
    // again in their own menu.
    const Entry kEntries[] = {{'scmp', kComponentMenu, 1},
                              {'sgmx', kComponentMenu, 2},
                              {'map1', maps, 1},
                              {'map2', maps, 2},
                              {'none', kComponentMenu, 5}};
    for (const Entry& e : kEntries) {
        EXPECT_EQ(e.id, fEditor.FindMenuComponent(e.menu, e.item)) << e.menu << "/" << e.item;
        // The item's automatic command names the same menu and item.
        int32_t command = 0;
        ASSERT_TRUE(fMenus.MenuItemToCommand(e.menu, e.item, command));
        EXPECT_EQ(ComponentCommand(e.menu, e.item), command);
    }

    // Built again: the same menu, not a second copy.
    fEditor.BuildComponentMenu(&fMenus, kComponentMenu, 0);
    EXPECT_EQ(5u, fEditor.GetComponentTable().size());
    EXPECT_EQ(5u, Texts(kComponentMenu).size());
}

TEST_F(ShaderEditorMenuTest, TheSocketMenuKeepsItsFirstThreeItems) {
    // The last argument is the number of leading items to keep. With 3 the components begin at
    // item 4, and items 1 to 3 have no component.
    fEditor.BuildComponentMenu(&fMenus, kSocketMenu, 3);
    EXPECT_EQ((std::vector<std::string>{"Cut", "Copy", "Paste", "First global", "Second global", "-", "Maps",
                                        "Plain"}),
              Texts(kSocketMenu));
    EXPECT_EQ('scmp', fEditor.FindMenuComponent(kSocketMenu, 4));
    EXPECT_EQ(0u, fEditor.FindMenuComponent(kSocketMenu, 1)) << "a kept item is an ordinary command";
}

TEST_F(ShaderEditorMenuTest, TheRootsKindIsMarkedAndAnotherWholeShaderReplacesIt) {
    fEditor.BuildComponentMenu(&fMenus, kComponentMenu, 0);
    Held<> complex(NewShaderNode('scmp'));
    fEditor.OpenShader(complex.get());
    // The menus are made active just for SetupMenus, which sets the check marks. The marks can
    // still be read afterwards.
    SetMenuActive(&fMenus, true);
    fEditor.SetupMenus();
    SetMenuActive(&fMenus, false);
    EXPECT_TRUE(fMenus.FindItem(ComponentCommand(kComponentMenu, 1))->checked);
    EXPECT_FALSE(fMenus.FindItem(ComponentCommand(kComponentMenu, 2))->checked);

    // The command counts as handled even though nothing is to be done, so DoCommand returns true
    // and the counter stays at 0. Item 2 is another kind and posts the one replacement.
    EXPECT_TRUE(fEditor.DoCommand(ComponentCommand(kComponentMenu, 1)));
    EXPECT_EQ(0, fEditor.posted) << "the root is of that kind already";
    EXPECT_TRUE(fEditor.DoCommand(ComponentCommand(kComponentMenu, 2)));
    EXPECT_EQ(1, fEditor.posted);
    EXPECT_TRUE(fEditor.postedReplace);
}

// Preview pause -------------------------------------------------------------------------------------

TEST_F(ShaderEditorModuleTest, PreviewPausesAreCounted) {
    // This call must not be counted. Had it been, the two begins and two ends below would leave
    // one pause over, and the preview would still be paused at the end.
    fEditor.BeginPreviewPause();
    EXPECT_FALSE(fEditor.IsPreviewPaused()) << "no preferences";

    ShaderEditorPrefs prefs;
    fEditor.UseEditorPrefs(&prefs);
    fEditor.BeginPreviewPause();
    fEditor.BeginPreviewPause();
    fEditor.EndPreviewPause();
    EXPECT_TRUE(fEditor.IsPreviewPaused());
    fEditor.EndPreviewPause();
    EXPECT_FALSE(fEditor.IsPreviewPaused());

    // Changed in place, without a new UseEditorPrefs: the editor looks at the setting when a pause
    // begins.
    prefs.keepPreviewRunning = 1;
    fEditor.BeginPreviewPause();
    EXPECT_FALSE(fEditor.IsPreviewPaused()) << "the preview keeps running";
}

} // namespace

} // namespace ShaderEditorModuleTestFile
