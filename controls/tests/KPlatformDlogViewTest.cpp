// The native dialog view on the Win32 platform over the stand-in: loading dialog templates, edit
// commands reaching the dialog's edit control through the clipboard, Undo's menu setup, dimming,
// a description that fails to read, the stream key; and a screen dump of a window holding the
// view (PlatformDlogViewScreen.png beside the test's temporary files).
#include "controls/KPlatformDlogView.h"

#include "components/TResourceGuard.h"
#include "controls/StandardControls.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KEditPeer.h"
#include "framework/KFontSpec.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/win32/KNativeDialogPanel.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/ResourceTable.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace KPlatformDlogViewTestFile {

namespace {

using namespace procedure_test;

/// A dialog template (DLGTEMPLATE) built in memory: a child dialog with the dialog font, items
/// of the predefined classes.
class DialogTemplate {
public:
    DialogTemplate(short width, short height) {
        Put32(WS_CHILD | WS_VISIBLE | DS_SETFONT);
        Put32(0); // extended style
        fCountAt = fBytes.size();
        Put16(0);
        for (short v : {short(0), short(0), width, height}) Put16(uint16_t(v));
        Put16(0); // no menu
        Put16(0); // the dialog class
        Text(""); // no title
        Put16(8);
        Text("MS Sans Serif");
    }
    /// An item of class `ordinal` (0x80 button, 0x81 edit, 0x82 static), visible.
    DialogTemplate& Add(uint16_t ordinal, uint16_t id, const char* title, DWORD style, short x, short y, short cx,
                        short cy) {
        while (fBytes.size() % 4) fBytes.push_back(0);
        Put32(WS_CHILD | WS_VISIBLE | style);
        Put32(0);
        for (short v : {x, y, cx, cy}) Put16(uint16_t(v));
        Put16(id);
        Put16(0xFFFF);
        Put16(ordinal);
        Text(title);
        Put16(0); // no creation data
        ++fBytes[fCountAt];
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return fBytes; }

private:
    void Put16(uint16_t v) {
        fBytes.push_back(uint8_t(v));
        fBytes.push_back(uint8_t(v >> 8));
    }
    void Put32(uint32_t v) {
        Put16(uint16_t(v));
        Put16(uint16_t(v >> 16));
    }
    void Text(const char* text) {
        for (const char* c = text; *c; ++c) Put16(uint8_t(*c));
        Put16(0);
    }
    std::vector<uint8_t> fBytes;
    size_t fCountAt = 0;
};

constexpr int16_t kNameTemplate = 2410, kSphereTemplate = 2411, kMissingTemplate = 2412;
constexpr uint16_t kEditId = 100, kCheckId = 101;
constexpr uint16_t kEdit = 0x81, kButton = 0x80, kStatic = 0x82;

/// A small dialog: a label and a name field.
std::vector<uint8_t> NameTemplate() {
    DialogTemplate t(150, 30);
    t.Add(kStatic, 0xFFFF, "Name:", 0, 6, 10, 30, 8).Add(kEdit, kEditId, "", WS_BORDER | ES_AUTOHSCROLL, 40, 8, 100, 12);
    return t.Bytes();
}

/// A larger dialog, as a primitive component might give: radius, segments and a check box.
std::vector<uint8_t> SphereTemplate() {
    DialogTemplate t(180, 64);
    t.Add(kStatic, 0xFFFF, "Radius:", 0, 6, 10, 40, 8)
        .Add(kEdit, kEditId, "1.50", WS_BORDER | ES_AUTOHSCROLL, 56, 8, 60, 12)
        .Add(kStatic, 0xFFFF, "Segments:", 0, 6, 28, 46, 8)
        .Add(kEdit, 102, "24", WS_BORDER | ES_AUTOHSCROLL, 56, 26, 40, 12)
        .Add(kButton, kCheckId, "Smooth shading", BS_AUTOCHECKBOX, 6, 46, 90, 10);
    return t.Bytes();
}

/// A dialog view that counts its destructions, to show a half-read one goes exactly once.
class TCountedDlogView final : public KPlatformDlogView {
public:
    ~TCountedDlogView() override { ++sDestroyed; }
    static inline int sDestroyed = 0;
};
TRegisteredClass<TCountedDlogView> gCountedDlogViewClass("TCountedDlogView");

/// An Edit menu with Undo, Redo, Cut, Copy and Paste, active (and the command enabler) while the
/// scope lives.
class TEditMenu final : public KMenuCommandEnabler {
public:
    TEditMenu() {
        SetMenuCommandEnabler(this);
        menu_test::Bytes bytes = menu_test::CMNU(
            3, "Edit", {{"Undo", 101}, {"Redo", 102}, {"Cut", 103}, {"Copy", 104}, {"Paste", 105}});
        TMemoryStream stream(bytes.data(), int32_t(bytes.size()), 1);
        fMenu.AddMenuFromStream(stream, 3, false);
        SetMenuActive(&fMenu, true);
    }
    ~TEditMenu() {
        SetMenuCommandEnabler(nullptr);
        SetMenuActive(&fMenu, false);
    }
    TEditMenu(const TEditMenu&) = delete;
    TEditMenu& operator=(const TEditMenu&) = delete;

    void EnableCommand(int32_t command, bool enable) override { fMenu.EnableCommand(command, enable); }
    void DisableAll() {
        for (int32_t command = 101; command <= 105; ++command) fMenu.EnableCommand(command, false);
    }
    std::string Text(int32_t command) {
        TString255 text;
        fMenu.GetCommandText(command, text);
        return text.GetText();
    }
    bool Enabled(int32_t command) {
        bool found = false;
        return fMenu.IsCommandEnabled(command, found);
    }

private:
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fMenu{"edit", fLog};
};

/// The text the system clipboard holds, "" when none.
std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void EmptyTheClipboard() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

/// A shown dialog window with a Win32 peer on the program's frame holding the dialog view; both
/// test templates registered under the current instance; the program's resource file behind the
/// test's resources.
class PlatformDlogViewTest : public ::testing::Test {
protected:
    explicit PlatformDlogViewTest(std::vector<resource_test::Resource> resources = {}) {
        WinState().instance = TProcedureWorld::Instance();
        GetUIDefaults().nativeLook = 1; // controls may take the keyboard target
        fChain = std::make_unique<TResourceChain>(resources);
        fChain->File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
        for (const auto& [id, bytes] : {std::pair{kNameTemplate, NameTemplate()}, {kSphereTemplate, SphereTemplate()}}) {
            fTemplates.push_back(bytes);
            winapi::RegisterResource(GetCurrentInstance(), RT_DIALOG, MAKEINTRESOURCE(id), fTemplates.back().data(),
                                     fTemplates.back().size());
        }
        KWindowAttributes attributes;
        attributes.kind = kDialogBoxKind;
        attributes.windowRect = {60, 80, 300, 480};
        attributes.title.SetText("Sphere");
        fWindow = window_test::NewListedWindow<KWindow>(Rect32{60, 80, 300, 480}, "");
        fWindow->GetAttributes() = attributes;
        NewWindowPeer(fWindow->GetAttributes(), *fWindow);
        fWindow->SetShown(true, true);
        fView = new KPlatformDlogView;
        fView->InitView(fWindow.get(), {6, 6}, {10, 10});
        world.Application().SetActive(true, false);
        winapi::testing::RunUntilIdle();
    }
    ~PlatformDlogViewTest() override {
        world.Application().SetTarget(nullptr);
        fWindow.reset();
        for (int16_t id : {kNameTemplate, kSphereTemplate})
            winapi::UnregisterResource(GetCurrentInstance(), RT_DIALOG, MAKEINTRESOURCE(id));
        EmptyTheClipboard();
        UnregisterControlClasses();
        ResetNativeControlHosting();
    }

    KNativeDialogPanel& Panel() const { return dynamic_cast<KNativeDialogPanel&>(*fView->GetPanel()); }
    HWND Item(uint16_t id) const { return GetDlgItem(Panel().GetDialogWindow(), id); }
    /// The middle of a dialog item in the view's coordinates (the dialog's).
    Point32 CenterOf(uint16_t id) const {
        RECT box{};
        GetWindowRect(Item(id), &box);
        MapWindowPoints(nullptr, Panel().GetDialogWindow(), reinterpret_cast<POINT*>(&box), 2);
        return {(box.top + box.bottom) / 2, (box.left + box.right) / 2};
    }
    /// A click on a dialog item, as the window hands it to the view.
    void ClickOn(uint16_t id) {
        KEvent click(nullptr);
        click.fClickCount = 1;
        ASSERT_TRUE(fView->HandleMouseDown(CenterOf(id), click, nullptr));
        winapi::testing::RunUntilIdle();
    }
    std::string TextOf(uint16_t id) const { return procedure_test::TextOf(Item(id)); }

    TSavedUIDefaults savedDefaults;
    TProcedureWorld world;
    KWinPlatform platform;
    std::unique_ptr<TResourceChain> fChain;
    std::vector<std::vector<uint8_t>> fTemplates;
    std::unique_ptr<KWindow> fWindow; // after the world it belongs to
    KPlatformDlogView* fView = nullptr; // owned by the window
};

TEST_F(PlatformDlogViewTest, LoadingASecondTemplateDeletesTheFirstPanelAndTakesTheNewSize) {
    EXPECT_EQ(nullptr, fView->GetPanel());
    fView->LoadPanel(kNameTemplate);
    ASSERT_NE(nullptr, fView->GetPanel());
    HWND first = Panel().GetDialogWindow();
    RECT firstBounds{};
    GetWindowRect(first, &firstBounds);
    EXPECT_EQ((Point32{firstBounds.bottom - firstBounds.top, firstBounds.right - firstBounds.left}),
              fView->GetFrame().Size());

    fView->LoadPanel(kSphereTemplate);
    // The stand-in may hand the freed handle to the new dialog or to one of its controls: only a
    // handle outside the new dialog can show it.
    HWND second = Panel().GetDialogWindow();
    if (second != first && !IsChild(second, first))
        EXPECT_FALSE(IsWindow(first)) << "the first panel's dialog went with it";
    ASSERT_NE(nullptr, GetLiveDialogPanels());
    EXPECT_EQ(1, GetLiveDialogPanels()->Count()) << "one panel lives";
    RECT bounds{};
    GetWindowRect(Panel().GetDialogWindow(), &bounds);
    const Point32 size{bounds.bottom - bounds.top, bounds.right - bounds.left};
    ASSERT_NE((Point32{firstBounds.bottom - firstBounds.top, firstBounds.right - firstBounds.left}), size);
    EXPECT_EQ(size, fView->GetFrame().Size());
    EXPECT_EQ("1.50", TextOf(kEditId));

    // A template that is not there leaves the view without a panel, and the view lives on.
    EXPECT_FAILURE(fView->LoadPanel(kMissingTemplate), -5);
    EXPECT_EQ(nullptr, fView->GetPanel());
    EXPECT_EQ(nullptr, GetLiveDialogPanels());
    EXPECT_EQ(size, fView->GetFrame().Size());
}

TEST_F(PlatformDlogViewTest, CopyAndPasteWithTheViewAsTargetReachTheEditControlThroughTheClipboard) {
    fView->LoadPanel(kNameTemplate);
    EmptyTheClipboard();
    SetWindowText(Item(kEditId), "Cone");
    ClickOn(kEditId); // the view becomes the target, the edit the dialog's focused control
    ASSERT_TRUE(fView->IsTarget());
    SendMessage(Item(kEditId), EM_SETSEL, 0, -1);
    // Menu commands start at the application's target.
    KEventHandler* target = world.Application().GetTarget();
    EXPECT_TRUE(target->HandleMenuCommand(kEditCopyCommand));
    EXPECT_EQ("Cone", ClipboardText());
    SendMessage(Item(kEditId), EM_SETSEL, 4, 4);
    EXPECT_TRUE(target->HandleMenuCommand(kEditPasteCommand));
    EXPECT_EQ("ConeCone", TextOf(kEditId));
    SendMessage(Item(kEditId), EM_SETSEL, 0, 4);
    EXPECT_TRUE(target->HandleMenuCommand(kEditCutCommand));
    EXPECT_EQ("Cone", TextOf(kEditId));
    EXPECT_EQ("Cone", ClipboardText());
    // Other commands go up the chain: nobody there takes this one.
    EXPECT_FALSE(target->HandleMenuCommand(9999));
}

TEST_F(PlatformDlogViewTest, KeysGoToTheDialogsFocusedControlAndAreAlwaysTaken) {
    HWND native = static_cast<HWND>(fWindow->GetWindowPeer()->GetNativeWindowData());
    auto type = [&](char character) {
        std::unique_ptr<KWinEvent> key(new KWinEvent(MSG{native, WM_CHAR, WPARAM(uint8_t(character)), 1, 0, {}}, false));
        key->fCharacter = uint8_t(character);
        return fView->DoKeyEvent(*key);
    };
    EXPECT_TRUE(type('x')) << "taken without a panel too";
    fView->LoadPanel(kNameTemplate);
    ClickOn(kEditId);
    for (char c : {'o', 'k'}) EXPECT_TRUE(type(c));
    EXPECT_EQ("ok", TextOf(kEditId));
}

TEST_F(PlatformDlogViewTest, MenuSetupEnablesUndoWithoutACommandNameAndTheClipboardCommands) {
    TEditMenu menu;
    // Without the view the framework's own text: nothing to undo.
    world.Application().SetUndoRedoText(-1, -1, nullptr, nullptr);
    ASSERT_EQ("Can't Undo", menu.Text(kEditUndoCommand));
    for (bool withPanel : {false, true}) {
        if (withPanel) fView->LoadPanel(kNameTemplate);
        menu.DisableAll();
        fView->HandleSetupMenus();
        for (int32_t command : {kEditUndoCommand, kEditCutCommand, kEditCopyCommand, kEditPasteCommand})
            EXPECT_TRUE(menu.Enabled(command)) << command << (withPanel ? " with a panel" : "");
        EXPECT_EQ("Undo ", menu.Text(kEditUndoCommand)) << "no command's name";
    }
}

TEST_F(PlatformDlogViewTest, DimmingDisablesTheNativeDialogAndUndimmingEnablesIt) {
    fView->LoadPanel(kSphereTemplate);
    HWND dialog = Panel().GetDialogWindow();
    struct Case {
        const char* what;
        bool shown;
    };
    const Case kCases[] = {{"shown", true}, {"hidden: the dialog follows all the same", false}};
    for (const Case& c : kCases) {
        fView->SetShown(c.shown, true);
        fView->SetDimmed(true, true, false);
        EXPECT_FALSE(IsWindowEnabled(dialog)) << c.what;
        EXPECT_TRUE(fView->IsDimmed()) << c.what;
        fView->SetDimmed(false, true, false);
        EXPECT_TRUE(IsWindowEnabled(dialog)) << c.what;
        EXPECT_FALSE(fView->IsDimmed()) << c.what;
    }
    // A dimmed dialog's controls take no click; undimmed they do.
    fView->SetShown(true, true);
    SendMessage(Item(kCheckId), BM_SETCHECK, BST_UNCHECKED, 0);
    KEvent click(nullptr);
    click.fClickCount = 1;
    fView->SetDimmed(true, true, false);
    EXPECT_FALSE(fView->HandleMouseDown(CenterOf(kCheckId), click, nullptr));
    EXPECT_EQ(BST_UNCHECKED, SendMessage(Item(kCheckId), BM_GETCHECK, 0, 0));
    fView->SetDimmed(false, true, false);
    ClickOn(kCheckId);
    EXPECT_EQ(BST_CHECKED, SendMessage(Item(kCheckId), BM_GETCHECK, 0, 0));
}

TEST_F(PlatformDlogViewTest, TheStreamKeyMakesTheView) {
    RegisterStandardControls();
    std::unique_ptr<KObject> made = NewObjectByKey(kPlatformDlogViewTypeKey);
    auto* view = dynamic_cast<KPlatformDlogView*>(made.get());
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(kPlatformDlogViewTypeKey, view->GetTypeKey());
}

/// The fixture with 'View' 200: a pane holding a counted dialog view whose text style is
/// 'TxSt' 777, which the resources lack.
class DamagedDescriptionTest : public PlatformDlogViewTest {
protected:
    static std::vector<resource_test::Resource> Resources() {
        control_test::ControlDescription d;
        d.view.className = "TCountedDlogView";
        d.view.id = 'PFDG';
        d.view.size = {40, 100};
        d.control.textStyle = 777;
        return {{'View', 200, control_test::PaneResource({d})}};
    }
    DamagedDescriptionTest() : PlatformDlogViewTest(Resources()) {}
};

TEST_F(DamagedDescriptionTest, ADescriptionThatFailsToReadDeletesTheViewOnceAndPassesTheFailureOn) {
    TCountedDlogView::sDestroyed = 0;
    KView* tree = nullptr;
    EXPECT_FAILURE(tree = GetViewServer().MakeViewTree(nullptr, nullptr, 200, {}, true), kTextStyleMissing);
    EXPECT_EQ(nullptr, tree);
    EXPECT_EQ(1, TCountedDlogView::sDestroyed) << "the half-read view is deleted, and only once";
}

TEST_F(PlatformDlogViewTest, ScreenShowsTheDialogInItsWindow) {
    fView->LoadPanel(kSphereTemplate);
    ClickOn(kEditId);
    SendMessage(Item(kCheckId), BM_SETCHECK, BST_CHECKED, 0);
    fWindow->InvalidateAll();
    winapi::testing::RunUntilIdle();
    fWindow->DrawNow();
    winapi::testing::RunUntilIdle();
    const winapi::testing::Image image = winapi::testing::CaptureScreen();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "PlatformDlogViewScreen.png").string();
    std::string error;
    EXPECT_TRUE(winapi::testing::WritePng(path, image, &error)) << error;

    // The edit's text is on the screen where the view holds the dialog.
    RECT edit{};
    GetWindowRect(Item(kEditId), &edit);
    MapWindowPoints(nullptr, Panel().GetDialogWindow(), reinterpret_cast<POINT*>(&edit), 2);
    fView->Focus(true, nullptr);
    Point16 origin = fView->ViewToPortPoint({0, 0});
    fWindow->GetWindowPeer()->LocalToGlobal(origin);
    bool dark = false;
    for (LONG x = edit.left + 3; x < edit.left + 30; ++x)
        for (LONG y = edit.top + 3; y < edit.bottom - 3; ++y)
            dark = dark || (image.At(origin.h + x, origin.v + y) & 0xFFFFFF) == 0;
    EXPECT_TRUE(dark) << "the edit's text is drawn";
}

} // namespace

}  // namespace KPlatformDlogViewTestFile
