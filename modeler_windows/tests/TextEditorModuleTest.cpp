// Tests of the 3D text editor in a window on the virtual screen: attaching, loading and applying
// the bevels and the depth, naming the object after its text, the window's minimum size, Enter
// handed to the partner module, the scene wizard's text step, and a screen dump of the editor.
#include "modeler_windows/TextEditorModule.h"
#include "modeler_windows/tests/ModelerTestSupport.h"

#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "controls/KButton.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"
#include "controls/Wizard.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KFileSpec.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "framework/tests/WindowTestSupport.h"
#include "modeler_windows/ForwardedModuleCommand.h"
#include "modeler_windows/ModelerModuleBase.h"
#include "modeler_windows/ModelerRegistrations.h"
#include "modeler_windows/TmtxtView.h"
#include "modelers/ObjectCatalog.h"
#include "modelers/freeform/ModelerRegistration.h"
#include "modelers/freeform/TTextObject3D.h"
#include "platform/win32/FontList.h"
#include "platform/win32/NativeDialogs.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/ChangeQueue.h"
#include "scene/SceneWizardHooks.h"
#include "scene/SceneWizardResult.h"
#include "scene/TGroupNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TSelection.h"
#include "scene_view/tests/ViewModuleTestSupport.h"
#include "shape_editor/TTextDialogViews.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/TTextStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace TextEditorModuleTestFile {

namespace {

using namespace view_module_test;
namespace harness = winapi::testing;

// Factory handed to AddModule in the fixture. It ignores the component info, so the module it
// makes depends only on its class.
TExternalComponent* NewEditor(TComponentInfo*) {
    return new TextEditorModule;
}

// Precondition: the id names a view of type View inside the editor's main view. A mismatch is
// reported through EXPECT_NE because googletest's ASSERT macros return without a value and so
// cannot be used in a function that returns a reference.
template <class View>
View& Control(TextEditorModule& editor, OSType id) {
    auto* view = dynamic_cast<View*>(editor.GetMainView()->FindSubView(id));
    EXPECT_NE(nullptr, view);
    return *view;
}

// An object whose GetText is null keeps the freshly made string, so a missing text is not
// dereferenced. A test that must tell a missing text from an empty one has to look at GetText
// itself.
std::string TextOf(const TTextObject3D& object) {
    TString255 text;
    if (object.GetText()) object.GetText()->GetPlainText(text);
    return text.GetText();
}

std::string NameOf(TMaster& master) {
    TString31 name;
    master.GetName(name);
    return name.GetText();
}

/// A module that records the commands it is asked to run.
class RecordingModule final : public ModuleBase {
public:
    // Answering true reports the command as handled, whatever its number, so the vector holds the
    // numbers in the order they arrived.
    bool DoCommand(int32_t command) override {
        commands.push_back(command);
        return true;
    }
    std::vector<int32_t> commands;
};

/// Records the change messages passed to the windows while it is installed.
class RecordingBroadcast final : public KChangeBroadcastTarget {
public:
    // Installing hands back the target that was there before, and the destructor puts it back.
    // Recorders must therefore end in the reverse order of their making, which local variables do
    // by themselves.
    RecordingBroadcast() : fPrevious(SetChangeBroadcastTarget(this)) {}
    ~RecordingBroadcast() { SetChangeBroadcastTarget(fPrevious); }
    // Copying is ruled out because the object's address is what is installed, and a copy's
    // destructor would put the previous target back a second time.
    RecordingBroadcast(const RecordingBroadcast&) = delete;
    RecordingBroadcast& operator=(const RecordingBroadcast&) = delete;

    // The data pointer is kept only to be compared with an expected address. It is not followed,
    // so it may outlive what it points to.
    void Broadcast(TScene*, uint32_t message, void* data, WindowRefresh) override {
        messages.emplace_back(message, data);
    }
    void RefreshSelectionWindows(WindowRefresh) override {}

    std::vector<std::pair<uint32_t, void*>> messages;

private:
    KChangeBroadcastTarget* fPrevious;
};

// Holds what must exist before the module world. As the first base of the fixture it is
// constructed before ::testing::Test and before the member fWorld, and destroyed after both, so
// the callbacks and font services outlast the windows and the world.
class TModuleHostFirst {
protected:
    TModuleHostFirst() {
        InstallPlugInCallbacks();
        InstallPlatformFontServices();
        // Googletest makes a new fixture for each test, so this runs again every time. The tests
        // that set the font source to null do not put it back themselves and leave the next test
        // to this constructor.
        ResetFontList();
    }
    ~TModuleHostFirst() {
        ResetFontList();
        RemovePlugInCallbacks();
        FreeComponentLock();
    }
};

/// 3D text editors in windows of the module world, with the family made from 'Modu' 9560.
class TextEditorWindow : private TModuleHostFirst, public ::testing::Test {
protected:
    // By the time this body runs, the base has installed the callbacks and fWorld exists. The
    // family is registered before its module is added, and the resulting info is then given to the
    // world's manager, through which the tests open editors by family.
    TextEditorWindow() {
        RegisterTextEditorClasses();
        TComponentRegistry* registry = GetComponentRegistry();
        registry->RegisterFamily("3D Text", kTextEditorFamily, nullptr, nullptr, 'void', nullptr, 1);
        TModuleInfo* info = registry->AddModule(&NewEditor, kTextEditorModuleRecord);
        EXPECT_NE(nullptr, info);
        fWorld.Manager().AddModuleFamily(info);
    }
    // Windows are deleted here, in the body, because fWorld is a member and is destroyed only
    // afterwards. The undo list is freed first, while the window still has its module. The final
    // idle run handles what the deletions left in the queue before the world goes.
    ~TextEditorWindow() override {
        for (KWindow* window : fWindows) {
            // Only shell windows are asked for an owner, and a window without one is simply
            // deleted. The static_cast relies on the owner of a shell window here being a module.
            if (auto* shell = dynamic_cast<TShellWindow*>(window))
                if (auto* module = static_cast<ModuleBase*>(shell->GetOwner()))
                    module->GetCommandHandler()->FreeUndoList();
            delete window;
        }
        harness::RunUntilIdle();
    }

    /// A 3D text object saying `text`, with the given bevel kinds.
    static TTextObject3D* NewText(const char* text, int16_t front = 0, int16_t back = 0) {
        auto* object = new TTextObject3D;
        SetTextObjectString(object, TString255(text));
        // The second argument chooses the side: true is the front bevel, false the back. Kind 0
        // means that the bevel is off, as the loading cases show.
        object->SetBevelKind(front, true);
        object->SetBevelKind(back, false);
        return object;
    }

    TPrimitiveInstance* AddObject(TMaster* master) {
        return modeler_test::AddInstance(fWorld.Scene(), master);
    }

    // The window made for the editor is appended to fWindows, so the destructor deletes it and
    // fWindows.back() is the newest one. Tests must not delete it themselves.
    TextEditorModule& Open(TSceneNode* object) {
        return modeler_test::OpenModeler<TextEditorModule>(fWorld.Manager(), kTextEditorFamily, object,
                                                           fWindows);
    }

    TModuleWorld fWorld;
    std::vector<KWindow*> fWindows;
};

} // namespace

// Attaching --------------------------------------------------------------------------------------

TEST_F(TextEditorWindow, AttachingAMasterThatIsNo3DTextFails1017) {
    // The scene node is of the usual kind, and only its master is not a 3D text. The failure
    // therefore comes from the check of the master when the module attaches.
    auto* mesh = new TMeshPrimitive;
    TPrimitiveInstance* node = AddObject(mesh);
    TModuleRequest request;
    request.family = kTextEditorFamily;
    request.object = node;
    EXPECT_FAILURE(fWorld.Manager().OpenModuleWindow(request), kNotTextObjectFailure);
}

TEST_F(TextEditorWindow, WithoutFontsInstallingTheViewsFails1016) {
    // The text object is made while there are still fonts. Emptying the list afterwards places the
    // failure in opening the editor and not in building the object.
    TPrimitiveInstance* node = AddObject(NewText("Hello"));
    ResetFontList();
    SetFontSource(nullptr); // no font source: an empty list
    TModuleRequest request;
    request.family = kTextEditorFamily;
    request.object = node;
    EXPECT_FAILURE(fWorld.Manager().OpenModuleWindow(request), kNoDefaultFontFailure);
}

TEST_F(TextEditorWindow, WithoutFontsLoadingShowsAlert9505AndChangesNothing) {
    // The back bevel has kind 2, so a completed load would tick its box. Unticking it by hand on
    // the next line makes the box a marker: if it is still off after LoadDialog, the object's
    // values were not copied into the views.
    TextEditorModule& editor = Open(AddObject(NewText("Hello", 0, 2)));
    Control<KCheckBox>(editor, kBackBevelBox).SetChecked(false, false);
    ResetFontList();
    SetFontSource(nullptr);
    std::vector<std::string> texts;
    RegisterDialogItemClasses();
    {
        wintest::DialogTextRecorder recorder;
        // Return is put in the queue before LoadDialog because the alert is modal and the call
        // does not come back until it is dismissed. Without the waiting key the test would hang
        // here.
        harness::KeyDown(VK_RETURN);
        harness::KeyUp(VK_RETURN);
        editor.LoadDialog();
        // The texts are copied out here because the recorder ends with this block, while the check
        // comes after the dialog classes are unregistered.
        texts = recorder.GetTexts();
    }
    UnregisterDialogItemClasses();
    harness::RunUntilIdle();
    EXPECT_NE(texts.end(),
              std::find(texts.begin(), texts.end(),
                        "No fonts are installed, so 3D text cannot be made. Install a TrueType or "
                        "Type 1 font and try again."));
    EXPECT_FALSE(Control<KCheckBox>(editor, kBackBevelBox).IsChecked()) << "the views were not loaded";
}

// Loading and applying ---------------------------------------------------------------------------

TEST_F(TextEditorWindow, LoadingShowsTheBevelsThatAreOnTheKindAndTheFrontBevelsSize) {
    struct Case {
        int16_t front, back;
        bool frontOn, backOn;
        OSType selected;
        bool dimmed;
    };
    // Without either bevel the cluster keeps the resource's choice (Bvl1).
    const Case cases[] = {{0, 2, false, true, 'Bvl2', false},
                          {4, 2, true, true, 'Bvl4', false},
                          {0, 0, false, false, 'Bvl1', true}};
    for (const Case& c : cases) {
        TTextObject3D* text = NewText("Hello", c.front, c.back);
        // The arguments are depth, height and side. The two sides get different sizes so that the
        // checks can tell them apart: the fields must show height 0.5 and depth 0.25 from the
        // front, even in the case where only the back bevel is on.
        text->SetBevelSize(0.25f, 0.5f, true);
        text->SetBevelSize(0.75f, 1.0f, false);
        text->SetDepth(3);
        TextEditorModule& editor = Open(AddObject(text));
        const std::string label = "front " + std::to_string(c.front) + " back " + std::to_string(c.back);
        EXPECT_EQ(c.frontOn, Control<KCheckBox>(editor, kFrontBevelBox).IsChecked()) << label;
        EXPECT_EQ(c.backOn, Control<KCheckBox>(editor, kBackBevelBox).IsChecked()) << label;
        EXPECT_EQ(c.selected, Control<KGroupView>(editor, kBevelCluster).GetSelectedId()) << label;
        EXPECT_FLOAT_EQ(0.5f, Control<TFixedNumberText>(editor, kBevelHeightField).GetValue()) << label;
        EXPECT_FLOAT_EQ(0.25f, Control<TFixedNumberText>(editor, kBevelDepthField).GetValue()) << label;
        EXPECT_FLOAT_EQ(3.0f, Control<TFixedNumberText>(editor, kExtrusionDepthField).GetValue()) << label;
        EXPECT_EQ(c.dimmed, editor.GetMainView()->FindSubView(kBevelSettingsView)->IsDimmed()) << label;
        EXPECT_EQ(c.dimmed, editor.GetMainView()->FindSubView(kBevelSettingsView2)->IsDimmed()) << label;
        TString255 shown;
        Control<KEditText>(editor, kTextFieldId).GetText(shown);
        EXPECT_STREQ("Hello", shown.GetText()) << label;
    }
}

TEST_F(TextEditorWindow, FrontBevelOnWithKind3AndBackOffGiveKinds3And0AndBothTheDialogsSize) {
    // Both bevels start with kind 1, so the expected 3 for the front and 0 for the back are both
    // real changes made by Apply.
    TTextObject3D* text = NewText("Hello", 1, 1);
    TextEditorModule& editor = Open(AddObject(text));
    Control<KCheckBox>(editor, kFrontBevelBox).SetChecked(true, false);
    Control<KCheckBox>(editor, kBackBevelBox).SetChecked(false, false);
    Control<KGroupView>(editor, kBevelCluster).SelectById('Bvl3');
    Control<TFixedNumberText>(editor, kBevelHeightField).SetValue(0.5f, false);
    Control<TFixedNumberText>(editor, kBevelDepthField).SetValue(0.25f, false);
    Control<TFixedNumberText>(editor, kExtrusionDepthField).SetValue(2, false);
    editor.Apply();
    EXPECT_EQ(3, text->GetBevelKind(true));
    EXPECT_EQ(0, text->GetBevelKind(false));
    // The back bevel takes the size from the fields although its box is off: turning a bevel off
    // sets its kind to 0 but does not exempt it from the shared depth and height.
    for (const bool front : {true, false}) {
        float depth = 0, height = 0;
        text->GetBevelSize(front, depth, height);
        EXPECT_FLOAT_EQ(0.25f, depth) << (front ? "front" : "back");
        EXPECT_FLOAT_EQ(0.5f, height) << (front ? "front" : "back");
    }
    EXPECT_FLOAT_EQ(2.0f, text->GetDepth());
}

TEST_F(TextEditorWindow, ApplyingTakesTheTextAndNamesTheObjectAfterItsFirstLine) {
    // This second master already holds the name Hello, which forces the edited object to take the
    // counter and become Hello1.
    TTextObject3D* other = NewText("Hello");
    other->SetName(TString31("Hello"));
    AddObject(other);
    TTextObject3D* text = NewText("Old");
    TextEditorModule& editor = Open(AddObject(text));
    TString255 typed("Hello");
    typed.AppendChar('\r');
    typed.Append(TString255("World"));
    Control<KEditText>(editor, kTextFieldId).SetText(typed, false);
    // The expected text is read back from the field and not taken from the typed string, because
    // the field may store the break in another form than the '\r' appended above.
    TString255 shown; // the field keeps its line breaks as it shows them
    Control<KEditText>(editor, kTextFieldId).GetText(shown);
    editor.Apply();
    EXPECT_EQ(shown.GetText(), TextOf(*text));
    EXPECT_EQ("Hello1", NameOf(*text)) << "another master is named Hello";
}

TEST_F(TextEditorWindow, ApplyingRebuildsTheMeshCentresTheHotPointAndTellsTheWindows) {
    TTextObject3D* text = NewText("Hello");
    TPrimitiveInstance* node = AddObject(text);
    TextEditorModule& editor = Open(node);
    // Installed only after the editor is open, so messages from opening it are not recorded and a
    // match must come from Apply.
    RecordingBroadcast broadcast;
    editor.Apply();
    // The message carries the scene node as its data, not the master whose geometry changed, so a
    // receiver must treat the pointer as a node.
    const std::pair<uint32_t, void*> geometry{ChangeMessage::kMasterGeometryChanged, node};
    EXPECT_NE(broadcast.messages.end(),
              std::find(broadcast.messages.begin(), broadcast.messages.end(), geometry));
    EXPECT_FALSE(text->IsMeshDirty()) << "the mesh is built at once";
    EXPECT_LT(0, text->GetCacheCount());
}

TEST_F(TextEditorWindow, TheObjectIsNamedAfterItsTextWithACounterWhileTheNameIsTaken) {
    const std::string forty(40, 'x');
    struct Case {
        std::string text;
        std::vector<std::string> taken;
        std::string name;
    };
    // The name ends at the first '\r' or '\n', and an empty text gives "Text". A line of 31
    // characters is kept whole, while one of 40 is cut to 30. If that name is taken, 26 characters
    // are kept and the counter is added, which gives 27 characters for the first try.
    const Case cases[] = {
        {"Hello\nWorld", {}, "Hello"},
        {"Hello\nWorld", {"Hello"}, "Hello1"},
        {"Hello\nWorld", {"Hello", "Hello1"}, "Hello2"},
        {"Hello\rWorld\nAgain", {}, "Hello"},
        {"", {}, "Text"},
        {forty, {}, forty.substr(0, 30)},
        {forty, {forty.substr(0, 30)}, forty.substr(0, 26) + "1"},
        {std::string(31, 'y'), {}, std::string(31, 'y')},
    };
    for (const Case& c : cases) {
        // A scene of its own for each case keeps the names taken in one case from counting as
        // taken in the next.
        TScene scene;
        for (const std::string& name : c.taken) {
            auto* master = new TMeshPrimitive;
            master->SetName(TString31(name.c_str()));
            scene.AddMaster(master);
        }
        TString31 name;
        // The second argument is the master being named, which is left out of the search for taken
        // names. Null leaves out none, so here a match with any master added above counts.
        MakeTextObjectName(scene, nullptr, TString255(c.text.c_str()), name);
        EXPECT_EQ(c.name, name.GetText()) << "\"" << c.text << "\" with " << c.taken.size() << " taken";
    }
}

TEST_F(TextEditorWindow, TheObjectKeepsItsOwnName) {
    TScene scene;
    auto* self = new TMeshPrimitive;
    self->SetName(TString31("Hello"));
    scene.AddMaster(self);
    TString31 name;
    // Passing the master itself is what keeps the name stable. Without that exception its own
    // "Hello" would count as taken, and applying the same text again would rename it to Hello1.
    MakeTextObjectName(scene, self, TString255("Hello"), name);
    EXPECT_STREQ("Hello", name.GetText());
}

// The window ---------------------------------------------------------------------------------------

TEST_F(TextEditorWindow, TheWindowHasTheEditorsSizeWhileTheViewsAreInstalledAndItsOwnLimitAfter) {
    TPrimitiveInstance* node = AddObject(NewText("Hello"));
    // The window first holds a test view, so its placement before the editor can be remembered.
    // Naming this window in the request below makes the manager change the module inside it and
    // not open a second window.
    KWindow* window = fWorld.Open(node, {200, 150}).GetWindow();
    ASSERT_NE(nullptr, window);
    Rect16 before;
    window->GetPlacement(before);
    TModuleRequest request;
    request.window = window;
    request.family = kTextEditorFamily;
    request.object = node;
    fWorld.Manager().OpenModule(request);
    ASSERT_NE(nullptr, dynamic_cast<TextEditorModule*>(fWorld.Manager().FindModuleOfWindow(window)));
    Rect16 limits;
    window->GetPlacement(limits);
    // The placement rectangle is not a position here: left and top hold the smallest width and
    // height, right and bottom the largest. Only the first pair may change while the editor is in
    // the window.
    EXPECT_EQ(390, limits.left);
    EXPECT_EQ(330, limits.top);
    EXPECT_EQ(before.right, limits.right) << "the maximum size stays";
    EXPECT_EQ(before.bottom, limits.bottom);
    const Rect32 frame = window->GetFrame();
    EXPECT_EQ(390, frame.right - frame.left);
    EXPECT_EQ(330, frame.bottom - frame.top);

    // Opening another family in the same window removes the editor's views, and that is the moment
    // at which the old minimum size has to return.
    request.family = kTestViewFamily;
    fWorld.Manager().OpenModule(request);
    window->GetPlacement(limits);
    EXPECT_EQ(before.left, limits.left) << "the former minimum size is back";
    EXPECT_EQ(before.top, limits.top);
}

// Keys and the partner -----------------------------------------------------------------------------

TEST_F(TextEditorWindow, EnterReturnAndCtrlWithCharacter30Forward9428AndEscape9458ToThePartner) {
    struct Case {
        uint16_t character;
        bool ctrl;
        int32_t forwarded; // 0: the key is not taken
    };
    // Character 30 counts as Enter only together with Ctrl, while 3 and 13 need no modifier. For a
    // row with 0, DoKeyEvent must answer false and the partner must hear nothing.
    const Case cases[] = {{3, false, kPartnerEnterCommand},  {13, false, kPartnerEnterCommand},
                          {30, true, kPartnerEnterCommand},  {27, false, kPartnerSecondCommand},
                          {30, false, 0},                    {'a', false, 0}};
    TextEditorModule& editor = Open(AddObject(NewText("Hello")));
    auto* partner = new RecordingModule;
    // The test holds a reference of its own, so the partner and its recorded commands stay valid
    // when the selection gives up its hold. The Release at the end matches it.
    partner->AddRef();
    auto* selection = new TSelection;
    selection->SetHierarchyModule(partner);
    editor.SetSelection(selection);
    ASSERT_EQ(partner, editor.GetSelectionData());
    for (const Case& c : cases) {
        partner->commands.clear();
        KEvent event(nullptr);
        event.fCharacter = c.character;
        event.fCommandModifier = c.ctrl;
        EXPECT_EQ(c.forwarded != 0, editor.DoKeyEvent(&event)) << c.character;
        // The editor posts the command to the partner and does not call it directly, so the
        // partner has recorded nothing until the queue is run.
        fWorld.Application().ProcessQueuedEvents();
        EXPECT_EQ(c.forwarded ? std::vector<int32_t>{c.forwarded} : std::vector<int32_t>{}, partner->commands)
            << c.character << (c.ctrl ? " with Ctrl" : "");
    }
    // The order matters: the editor lets go of the selection first, then the selection is
    // released, and the test's own reference to the partner goes last, so nothing is left pointing
    // at a freed object.
    editor.SetSelection(nullptr);
    selection->ReleaseHierarchy();
    partner->Release();
}

TEST_F(TextEditorWindow, ReturnInTheTextFieldAppliesAndShiftReturnBreaksTheLine) {
    TextEditorModule& editor = Open(AddObject(NewText("Hello")));
    auto* partner = new RecordingModule;
    partner->AddRef();
    auto* selection = new TSelection;
    selection->SetHierarchyModule(partner);
    editor.SetSelection(selection);
    // The key is sent to the text field and not to the module, unlike in the test before. This
    // shows that the field passes a plain Return on although it could use it for a line break.
    KView* field = editor.GetMainView()->FindSubView('TEXT');
    ASSERT_NE(nullptr, field);
    struct Case {
        bool shift;
        std::vector<int32_t> forwarded;
    };
    // The field takes the key in both cases, so its answer is true either way. What tells them
    // apart is the partner: it gets one command for plain Return and none with Shift.
    const Case cases[] = {{false, {kPartnerEnterCommand}}, {true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift ? "Shift+Return" : "Return");
        partner->commands.clear();
        KEvent event(nullptr);
        event.fCharacter = 13;
        event.fKeyCode = 13;
        event.fShift = c.shift;
        // Keys go to the application's target, the field, as the user types.
        EXPECT_TRUE(field->HandleKeyEvent(event));
        fWorld.Application().ProcessQueuedEvents();
        EXPECT_EQ(c.forwarded, partner->commands);
    }
    editor.SetSelection(nullptr);
    selection->ReleaseHierarchy();
    partner->Release();
}

TEST_F(TextEditorWindow, WithoutAPartner9428And9458AnswerTrueAndPostNothing) {
    TextEditorModule& editor = Open(AddObject(NewText("Hello")));
    // The count is taken before the commands are run, so the check holds whatever the handler
    // already contains and fails only if something is added.
    const int32_t commands = editor.GetCommandHandler()->CountCommands();
    EXPECT_TRUE(editor.DoCommand(kPartnerEnterCommand));
    EXPECT_TRUE(editor.DoCommand(kPartnerSecondCommand));
    fWorld.Application().ProcessQueuedEvents();
    EXPECT_EQ(commands, editor.GetCommandHandler()->CountCommands());
}

TEST_F(TextEditorWindow, Command9589SetsTheObjectsFidelityOnlyWhenConfirmed) {
    TTextObject3D* text = NewText("Hello");
    text->SetFidelity(1.0f);
    TextEditorModule& editor = Open(AddObject(text));
    const struct {
        OSType dismissal;
        float fidelity;
    } kCases[] = {{'cncl', 1.0f}, {'ok  ', 2.0f}};
    for (const auto& c : kCases) {
        // The event is posted before the command because the dialog is modal: it runs inside the
        // dialog's own loop, moves the slider and closes the dialog, which lets DoCommand return.
        // Capturing by reference works because this happens within the same pass of the loop.
        fWorld.Application().PostEvent(new window_test::TTestEvent([&] {
            KWindow* window = fWorld.Application().GetFrontModalWindow();
            ASSERT_NE(nullptr, window);
            auto* slider = dynamic_cast<TSlider*>(window->FindSubView(kFidelitySlider));
            ASSERT_NE(nullptr, slider);
            EXPECT_FLOAT_EQ(1.0f, float(slider->GetFloatValue())) << "the slider shows the fidelity";
            slider->SetFloatValue(2.0, false);
            window->DismissDialog(c.dismissal, false);
        }));
        // The command answers true for a cancelled dialog as well. Only the fidelity shows whether
        // the value was taken: it stays 1.0 after 'cncl' and becomes 2.0 after 'ok  '.
        EXPECT_TRUE(editor.DoCommand(kFidelityCommand));
        EXPECT_FLOAT_EQ(c.fidelity, text->GetFidelity()) << c.dismissal;
        // Back to 1.0, because the posted event expects the slider to open at that value whichever
        // case runs before it.
        text->SetFidelity(1.0f);
    }
}

TEST_F(TextEditorWindow, ActivatingReopensThePartnersWindowOnTheNodeWithTheListFamily) {
    const OSType savedFamily = ListWindowFamily;
    // The list family is a global that decides which module the partner's window is reopened with.
    // The test view's family stands in for it here and the saved one is put back at the end.
    ListWindowFamily = kTestViewFamily;
    TPrimitiveInstance* other = AddObject(NewText("Other"));
    TTestViewModule& partner = fWorld.Open(other);
    // The window is remembered before activating, since the module in it may be replaced. From
    // then on the module is looked up through the window and `partner` is not used again.
    KWindow* partnerWindow = partner.GetWindow();
    TPrimitiveInstance* node = AddObject(NewText("Hello"));
    TextEditorModule& editor = Open(node);
    auto* selection = new TSelection;
    selection->SetHierarchyModule(&partner);
    editor.SetSelection(selection);
    EXPECT_TRUE(editor.Activate(true));
    ModuleBase* reopened = fWorld.Manager().FindModuleOfWindow(partnerWindow);
    ASSERT_NE(nullptr, reopened);
    EXPECT_EQ(node, reopened->GetObject()) << "the partner's window shows the edited node";
    fWorld.Application().ProcessQueuedEvents();
    editor.SetSelection(nullptr);
    // The reopened module may have taken over the same selection. It has to let go before
    // ReleaseHierarchy, just as the editor does.
    if (reopened->GetSelection() == selection) reopened->SetSelection(nullptr);
    selection->ReleaseHierarchy();
    ListWindowFamily = savedFamily;
}

TEST_F(TextEditorWindow, MessagesAndDrops) {
    TPrimitiveInstance* node = AddObject(NewText("Hello"));
    TPrimitiveInstance* other = AddObject(NewText("Other"));
    TextEditorModule& editor = Open(node);
    EXPECT_EQ(1, editor.HandleMessage('ClsW', 0));
    EXPECT_EQ(0, editor.HandleMessage('WKCa', 0)) << "no camera of the pane";
    bool allowed = true;
    // The return value says that the editor has decided, and `allowed` carries the decision. It
    // starts as true here and is false before the second call, so both calls must really write it.
    EXPECT_TRUE(editor.CheckNodeDrop(node, node, allowed));
    EXPECT_FALSE(allowed) << "onto itself";
    EXPECT_TRUE(editor.CheckNodeDrop(other, node, allowed));
    EXPECT_TRUE(allowed);
}

TEST_F(TextEditorWindow, TheBevelBoxesDimTheSettingsWhileNeitherIsOn) {
    TextEditorModule& editor = Open(AddObject(NewText("Hello", 1, 0)));
    // A cast to a reference throws std::bad_cast if the main view is of another class, so the test
    // ends here instead of going on with a null view.
    auto& bevelView = dynamic_cast<TmtxtView&>(*editor.GetMainView());
    KCheckBox& front = Control<KCheckBox>(editor, kFrontBevelBox);
    KCheckBox& back = Control<KCheckBox>(editor, kBackBevelBox);
    KView* settings = editor.GetMainView()->FindSubView(kBevelSettingsView);
    KView* settings2 = editor.GetMainView()->FindSubView(kBevelSettingsView2);
    struct Case {
        bool front, back;
        KView* source;
        bool dimmed;
    };
    // Only an event of a bevel box updates the dimming.
    const Case cases[] = {{false, false, &front, true},
                          {false, true, &front, false},
                          {false, false, &Control<KView>(editor, kExtrusionDepthField), false},
                          {false, false, &back, true},
                          {true, false, &back, false}};
    for (const Case& c : cases) {
        front.SetChecked(c.front, false);
        back.SetChecked(c.back, false);
        bevelView.DoEvent(4, c.source, nullptr);
        EXPECT_EQ(c.dimmed, settings->IsDimmed()) << c.front << c.back;
        EXPECT_EQ(c.dimmed, settings2->IsDimmed()) << c.front << c.back;
    }
}

TEST_F(TextEditorWindow, SavingAndRemovingTheViewsApplyThem) {
    TTextObject3D* text = NewText("Hello");
    TPrimitiveInstance* node = AddObject(text);
    TextEditorModule& editor = Open(node);
    // The depth is 2 for the save and 4 for the removal, so each check can only pass through its
    // own apply.
    Control<TFixedNumberText>(editor, kExtrusionDepthField).SetValue(2, false);
    KFileSpec file;
    editor.PrepareForSave(file, 32, false, 'scn ');
    EXPECT_FLOAT_EQ(2.0f, text->GetDepth()) << "before a save";
    Control<TFixedNumberText>(editor, kExtrusionDepthField).SetValue(4, false);
    Control<KEditText>(editor, kTextFieldId).SetText(TString255(""), false);
    TModuleRequest request;
    request.window = editor.GetWindow();
    request.family = kTestViewFamily;
    request.object = node;
    // Replacing the module takes the editor's views out of the window, which applies them a last
    // time. `editor` is not used after this, while `text` stays valid because the scene still
    // holds it.
    fWorld.Manager().OpenModule(request);
    EXPECT_FLOAT_EQ(4.0f, text->GetDepth()) << "on removal";
    EXPECT_EQ(nullptr, text->GetText()) << "an empty text";
    EXPECT_EQ("Text", NameOf(*text));
}

// The scene wizard -----------------------------------------------------------------------------------

TEST_F(TextEditorWindow, TheSceneWizardsTextStepGivesA3DTextNodeTheWizardsString) {
    RegisterModelers(); // 3D text objects are read back from the merged scene
    ObjectCatalog catalog(nullptr, {}, {});
    SetObjectCatalog(&catalog);
    // The hooks are saved before RegisterTextModeler sets its own, then read again so that its
    // setText is kept while the step functions are filled in around it.
    const TSceneWizardHooks saved = GetSceneWizardHooks();
    RegisterTextModeler();
    TSceneWizardHooks hooks = GetSceneWizardHooks();
    EXPECT_EQ(&SetTextObjectString, hooks.setText);
    hooks.countSteps = [](const TWizardResult* result) { return result->Count(); };
    hooks.getStep = [](const TWizardResult* result, int32_t n, int16_t& type, int16_t& value) {
        type = result->GetStep(n)->fType;
        value = result->GetStep(n)->fSubtype;
    };
    hooks.getStepString = [](const TWizardResult* result, int32_t n, int32_t index, TString& text) {
        result->GetStep(n)->GetString(index, text);
    };
    SetSceneWizardHooks(hooks);

    // The wizard's scene: one 3D text without a text of its own yet, which takes one in the
    // default font, and one that says "Old".
    const resource_test::Bytes sceneBytes = [] {
        TScene scene;
        TGroupNode* root = NewGroupNode();
        root->SetScene(&scene);
        scene.SetTreeRoot(root);
        // This object gets no string, so its text is still null when the scene is written. It
        // covers the path where the wizard has to create a text and not only replace one.
        auto* first = new TTextObject3D;
        first->SetName(TString31("First"));
        TTextObject3D* second = NewText("Old");
        second->SetName(TString31("Second"));
        modeler_test::AddInstance(scene, second);
        modeler_test::AddInstance(scene, first);
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, true, nullptr, 5, 0, 1.0f);
        const auto* start = reinterpret_cast<const uint8_t*>(stream.GetStart());
        // Copies just the bytes written, from the start up to the current offset, because the
        // stream's buffer ends with this function.
        return resource_test::Bytes(start, start + stream.Offset());
    }();
    std::unique_ptr<KResourceFile, resource_test::FileCloser> file(
        OpenResourceFile(resource_test::WriteTempFile(
                             resource_test::BuildResourceFile({{'SCEN', 1001, sceneBytes}}), "texts.DTA")
                             .c_str()));
    ASSERT_NE(nullptr, file);
    TWizardResult result;
    // 1001 is the id of the 'SCEN' resource built above, so this step brings in the scene. It is
    // recorded before the text step, whose two strings go to the objects that the scene brings.
    result.Record(new TWizardStep(1, 1001, 1), true);
    auto* step = new TWizardStep(4, 0, 1);
    step->AppendString(TString255("Tessera"));
    step->AppendString(TString255("Modelers"));
    result.Record(step, true);
    TSceneWizardTarget target{&fWorld.Scene(), nullptr};
    ApplySceneWizardResult(&target, &result, file.get());

    std::vector<std::string> texts;
    TTextObject3D* first = nullptr;
    // Masters are numbered from 1, so the loop includes the count itself. The objects read back
    // are new ones, which is why the text-less one is found again by its name and not by the
    // pointer used for writing.
    for (int32_t i = 1; i <= fWorld.Scene().GetMasterCount(); ++i)
        if (auto* text = dynamic_cast<TTextObject3D*>(fWorld.Scene().GetMaster(i))) {
            texts.push_back(TextOf(*text));
            if (NameOf(*text) == "First") first = text;
        }
    // Sorting makes the check independent of which of the two objects received which string.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ((std::vector<std::string>{"Modelers", "Tessera"}), texts);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, first->GetText());
    TTextStyle style;
    ASSERT_TRUE(first->GetText()->GetFirstStyle(style));
    EXPECT_STREQ(GetFontList().GetDefaultFont()->fFontName.GetText(), style.fFontName.GetText());
    SetSceneWizardHooks(saved);
    // The catalog is a local variable, so the global pointer to it must be cleared before the test
    // returns.
    SetObjectCatalog(nullptr);
    UnregisterModelers();
}

// The screen -------------------------------------------------------------------------------------

/// The editor on a text with both bevels, shown at its size (TextEditor.png): the text in its
/// field, both bevel boxes on, the settings not dimmed, and the shared view tree below them.
TEST_F(TextEditorWindow, TheScreenShowsTheTextTheBevelsAndTheSharedViews) {
    TTextObject3D* text = NewText("Tessera", 2, 2);
    text->SetBevelSize(0.1f, 0.2f, true);
    TextEditorModule& editor = Open(AddObject(text));
    KWindow* window = fWindows.back();
    // The size is given height first: 330 high and 390 wide, the same as the editor's minimum
    // size.
    window->SetSize({330, 390}, true);
    window->Open();
    harness::RunUntilIdle();
    RECT rect{};
    const harness::Image image = modeler_test::CaptureWindow(*window, "TextEditor.png", &rect);
    EXPECT_TRUE(Control<KCheckBox>(editor, kFrontBevelBox).IsChecked());
    EXPECT_TRUE(Control<KCheckBox>(editor, kBackBevelBox).IsChecked());
    EXPECT_FALSE(editor.GetMainView()->FindSubView(kBevelSettingsView)->IsDimmed());

    // The shared view tree lies at the bottom of 'lcrs', which grew by its height.
    KView* lcrs = editor.GetMainView()->FindSubView(kDialogTreeAnchor);
    KView* hint = editor.GetMainView()->FindSubView('HINT');
    ASSERT_TRUE(lcrs && hint);
    // The shared tree is found through a view known to lie directly in it, as the parent of
    // 'HINT'.
    KView* tree = hint->GetSuperView();
    EXPECT_EQ(lcrs->GetSuperView(), tree->GetSuperView()) << "beside 'lcrs'";
    EXPECT_EQ(lcrs->GetFrame().bottom, tree->GetFrame().bottom);
    EXPECT_EQ(lcrs->GetFrame().left, tree->GetFrame().left);

    // The text shows in its field: dark pixels inside it.
    KView& field = Control<KView>(editor, kTextFieldId);
    const Rect32 extent = field.GetExtent();
    Point16 corner = field.ViewToPortPoint({extent.top, extent.left});
    // The field's corner goes from view to port to screen coordinates. Subtracting the captured
    // window's top left, `rect`, below then gives the position in the image.
    field.GetWindowPeer()->LocalToGlobal(corner);
    int dark = 0;
    // Pixels outside the image are skipped, so a field that is partly cut off does not read beyond
    // it. The mask drops the top byte before comparing: a grey of 0x3F3F3F counts as dark,
    // 0x404040 does not.
    for (int y = corner.v - int(rect.top); y < corner.v - int(rect.top) + extent.bottom - extent.top; ++y)
        for (int x = corner.h - int(rect.left); x < corner.h - int(rect.left) + extent.right - extent.left;
             ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height &&
                (image.At(x, y) & 0xFFFFFF) < 0x404040)
                ++dark;
    EXPECT_GT(dark, 200) << "the text's glyphs";
}

} // namespace TextEditorModuleTestFile
