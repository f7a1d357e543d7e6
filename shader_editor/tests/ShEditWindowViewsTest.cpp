// The editor window's small classes in the program: applying the edited shader to the active
// paint module (plain and merged, when nothing is sent, and from another module's window), the apply button's
// short press and Enter in the editor, and the paused main preview.
#include "shader_editor/ShEditWindowViews.h"

#include "components/ModuleBase.h"
#include "components/ModuleHost.h"
#include "controls/KButton.h"
#include "controls/KPlatformControl.h"
#include "controls/KStaticText.h"
#include "foundation/KEvent.h"
#include "framework/KMenuView.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "paint/ActivePaintModule.h"
#include "paint/shapes/InitPaint.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/TestHarness.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShEditWindow.h"
#include "shader_editor/tests/EditorInTheProgram.h"
#include "shading/BGAdorner.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ShEditWindowViewsTestFile {

namespace {

using shading_test::Held;
using shading_test::NewNode;

/// A window whose command handler allows commands as the test says.
class TAllowingWindow final : public KWindow {
public:
    // The command number is ignored, so one flag admits or refuses the apply command along with
    // the rest. It starts as true, which lets a test that never touches it send shaders freely.
    bool AllowsCommand(int32_t) override { return allow; }
    bool allow = true;
};

/// A paint module that answers "PRIM" as the test says and records the kinds of the shaders it
/// is sent with "ESCh".
class TTestPaintModule final : public ModuleBase {
public:
    // "PRIM" decides whether a merged apply has a shader to merge into, and "ESCh" carries a node
    // pointer in its data. Other messages get 0. The pointer itself is not kept, just the kind and
    // the result of one comparison, so the tests need no reference to the node once the call has
    // returned.
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        if (message == 'PRIM') return primary ? 1 : 0;
        if (message == 'ESCh') {
            auto* shader = reinterpret_cast<TShaderNode*>(data);
            kinds.push_back(shader->GetKind());
            // Overwritten at each "ESCh", so it speaks for the last shader received. Clearing the
            // kinds between two applies does not reset it.
            sameAsDefault = shader == GetDefaultPaintShader();
        }
        return 0;
    }
    bool primary = false;
    bool sameAsDefault = false;
    // One entry for each "ESCh" in order of arrival, so the size is also the number of sends.
    std::vector<OSType> kinds;
};

// Puts an apply button into the program editor's window, opens an 'sval' node there and makes
// fPaint the active paint module, so that a test starts with both a sender and a receiver. Without
// an edit window the constructor stops early and fButton stays null, which is why the tests assert
// it before use.
class ApplyTest : public shader_editor_test::ShaderEditorInTheProgram {
protected:
    ApplyTest() {
        // Paired with DisposePaint in the destructor. The destructor body runs after the early
        // return below as well, so the two stay balanced.
        InitPaint();
        fEditor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
        fWindow = fEditor ? fEditor->GetEditWindow() : nullptr;
        // The ASSERT macros return from a void function and cannot be used in a constructor, so
        // the missing window is left for each test to report.
        if (!fWindow) return;
        // Root and kind must be recorded before OpenShader below, which replaces what the editor
        // opened with by the 'sval' node.
        fOpenedRoot = fEditor->GetRoot();
        Held<> opened(fEditor->GetEditedShader(true)); // the wrapping complex shader left out
        fOpenedKind = opened.get() ? opened->GetKind() : 0;
        // InitView places the button in fWindow, and the fixture does not delete it.
        fButton = new TShaderApplyButton;
        fButton->InitView(fWindow, {0, 0}, {20, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
        fButton->SetId(kApplyViewId);
        Held<> value(NewNode('sval'));
        fEditor->OpenShader(value.get());
        // This window's handler is the one asked when a shader is sent to fPaint, so its flag can
        // block the send.
        fPaint.SetWindow(&fPaintWindow);
        SetActivePaintModule(&fPaint);
    }
    // The active module is withdrawn and its window taken off first, because fPaint and
    // fPaintWindow are destroyed as members right after this body. Nothing may still point to them
    // by then.
    ~ApplyTest() override {
        SetActivePaintModule(nullptr);
        fPaint.SetWindow(nullptr);
        DisposePaint();
    }

    ShaderEditorModule* fEditor = nullptr;
    TShEditWindow* fWindow = nullptr;
    /// What the editor edited when its window opened: its root, the kind of its simplified copy.
    TShaderNode* fOpenedRoot = nullptr;
    // Stays 0 when the editor had no shader to copy.
    OSType fOpenedKind = 0;
    TShaderApplyButton* fButton = nullptr;
    TAllowingWindow fPaintWindow;
    TTestPaintModule fPaint;
};

} // namespace

TEST_F(ApplyTest, TheShaderGoesPlainOrMergedIntoAClonedPrimaryShader) {
    ASSERT_NE(nullptr, fButton);
    TShaderNode* primary = GetDefaultPaintShader();
    ASSERT_NE(nullptr, primary);
    // Plain mode sends 'sval' even though a primary is on offer. Merged mode with "PRIM" answered
    // 0 has nothing to merge into and sends 'sval' too. Merged mode with the answer 1 is the one
    // case in which a shader of the primary's kind arrives.
    const struct {
        int32_t mode;
        bool answersPrimary;
        OSType sent;
    } cases[] = {
        {kApplyPlain, true, 'sval'},
        {kApplyMerged, false, 'sval'},
        {kApplyMerged, true, primary->GetKind()},
    };
    for (const auto& c : cases) {
        fPaint.kinds.clear();
        fPaint.primary = c.answersPrimary;
        ApplyEditedShader(*fButton, c.mode);
        ASSERT_EQ(1u, fPaint.kinds.size()) << c.mode << " " << c.answersPrimary;
        EXPECT_EQ(c.sent, fPaint.kinds[0]) << c.mode << " " << c.answersPrimary;
        // A clone has the same kind as its original, so the kind check above cannot tell them
        // apart. Comparing the pointers does.
        EXPECT_FALSE(fPaint.sameAsDefault) << "the primary shader itself is never sent";
    }
}

// Two refusals are followed by one apply that succeeds with the same button and module. The last
// step shows that the empty list came from the missing module and the flag, not from a fixture
// that could not send at all.
TEST_F(ApplyTest, NothingIsSentWithoutAPaintModuleOrWhenItsHandlerRefuses) {
    ASSERT_NE(nullptr, fButton);
    SetActivePaintModule(nullptr);
    ApplyEditedShader(*fButton, kApplyPlain);
    SetActivePaintModule(&fPaint);
    fPaintWindow.allow = false;
    ApplyEditedShader(*fButton, kApplyPlain);
    EXPECT_TRUE(fPaint.kinds.empty());
    fPaintWindow.allow = true;
    ApplyEditedShader(*fButton, kApplyPlain);
    EXPECT_EQ(1u, fPaint.kinds.size());
}

/// A module of another window (the browser's shaders page) whose current shader is a new
/// 'smul' node, handed to the asker with its reference.
class TShaderSourceModule final : public ModuleBase {
public:
    intptr_t HandleMessage(OSType message, intptr_t) override {
        if (message == 'APLM') return kApplyPlain;
        // The kind differs from the 'sval' open in the program's editor, so the kind that arrives
        // tells which module was asked.
        if (message == 'CUSH') return reinterpret_cast<intptr_t>(NewNode('smul'));
        return 0;
    }
};

// The hook in the next test is a lambda without captures, so it reaches the module and window
// through these globals. They point to locals of that test and are of use only while it runs.
TShaderSourceModule* gSourceModule = nullptr;
KWindow* gSourceWindow = nullptr;

TEST_F(ApplyTest, AnApplyButtonInAnotherModulesWindowSendsThatModulesCurrentShader) {
    TShaderSourceModule source;
    TAllowingWindow sourceWindow;
    gSourceModule = &source;
    gSourceWindow = &sourceWindow;
    // The whole hook table is copied and one entry exchanged, so the other hooks keep working
    // during the apply.
    const TModuleHostHooks saved = GetModuleHostHooks();
    TModuleHostHooks hooks = saved;
    hooks.moduleOfWindow = [](KWindow* window) -> ModuleBase* {
        return window == gSourceWindow ? gSourceModule : nullptr;
    };
    SetModuleHostHooks(hooks);
    auto* button = new TShaderApplyButton;
    button->InitView(&sourceWindow, {0, 0}, {20, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
    // The button sits in sourceWindow, so the module found for that window supplies the shader.
    // The receiver is still fPaint, the active paint module.
    ApplyEditedShader(*button, kApplyPlain);
    // Put back before the assertion below, since a failing ASSERT leaves the function at once and
    // later tests would then run with the exchanged hook.
    SetModuleHostHooks(saved);
    ASSERT_EQ(1u, fPaint.kinds.size());
    EXPECT_EQ(OSType('smul'), fPaint.kinds[0]);
}

TEST_F(ApplyTest, AShortPressAppliesInThePreferredModeWithoutAMenu) {
    ASSERT_NE(nullptr, fButton);
    // How long the button is held decides between applying and showing the menu, so the time is
    // moved by hand and does not depend on the speed of the machine.
    winapi::testing::VirtualClockScope clock(1000);
    fPaint.primary = true;
    ShaderEditorPrefs prefs;
    prefs.applyMode = kApplyMerged;
    // The first round has no preferences and applies plain, giving 'sval'. The second prefers
    // merged, and as fPaint offers a primary, the primary's kind arrives.
    for (ShaderEditorPrefs* used : {static_cast<ShaderEditorPrefs*>(nullptr), &prefs}) {
        fEditor->UseEditorPrefs(used);
        fPaint.kinds.clear();
        TApplyButtonTracker tracker(fButton, {5, 5}, used ? used->applyMode : kApplyPlain);
        Point32 anchor{5, 5}, previous{5, 5}, current{5, 5};
        tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
        EXPECT_TRUE(fButton->GetHilite());
        // Held 30 ticks: less than twice the double-click interval.
        const uint32_t start = TickCount();
        // 30 * 16 = 480 ms. The assertion below checks that this reads as 30 ticks, so a different
        // tick length fails there and not in the menu checks.
        winapi::AdvanceClock(30 * 16);
        ASSERT_EQ(30u, TickCount() - start);
        tracker.TrackMouse(kTrackContinue, anchor, previous, current, false);
        tracker.TrackMouse(kTrackEnd, anchor, previous, current, false);
        EXPECT_FALSE(tracker.ShowedMenu());
        EXPECT_FALSE(fButton->GetHilite());
        ASSERT_EQ(1u, fPaint.kinds.size());
        EXPECT_EQ(used ? GetDefaultPaintShader()->GetKind() : 'sval', fPaint.kinds[0])
            << "mode " << (used ? 2 : 1);
    }
    // The editor reads preferences through the pointer it was given, and prefs is a local, so it
    // has to be taken away before the test returns.
    fEditor->UseEditorPrefs(nullptr);
}

namespace {

/// Clicks the last item of the first popup menu the menu loop shows.
bool gMenuClicked = false;
// The menu runs its own message loop, and a WH_MSGFILTER hook sees the messages of that loop with
// the code MSGF_MENU. "#32768" is the window class of popup menus, so the menu can be found
// without its handle.
LRESULT ClickLastMenuItem(int code, WPARAM wParam, LPARAM lParam) {
    if (code == MSGF_MENU && !gMenuClicked)
        if (HWND popup = FindWindow("#32768", nullptr)) {
            // Set before the click is made, because the click produces messages that pass through
            // this hook again and would otherwise cause further clicks.
            gMenuClicked = true;
            RECT r{};
            GetWindowRect(popup, &r);
            // Six pixels above the lower edge lies in the last item, whatever the number of items.
            // A popup from (100, 50) to (200, 98) is clicked at (150, 92).
            winapi::testing::Click((r.left + r.right) / 2, r.bottom - 6);
        }
    // A non-zero result would keep the message from the menu, so the hook hands on the answer of
    // the next one.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

TEST_F(ApplyTest, AHeldPressShowsTheMenuWhoseSecondItemAppliesMerged) {
    ASSERT_NE(nullptr, fButton);
    winapi::testing::VirtualClockScope clock(1000);
    fPaint.primary = true;
    Application().SetTarget(fWindow); // the editor's window is the target: its menus are enabled
    TApplyButtonTracker tracker(fButton, {5, 5}, kApplyPlain);
    // All three points are equal, so the pointer does not move and time alone brings up the menu.
    Point32 anchor{5, 5}, previous{5, 5}, current{5, 5};
    tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
    // 39 * 16 = 624 ms. Together with the two ticks added below this brackets the limit: no menu
    // at 39 ticks, a menu at 41.
    winapi::AdvanceClock(39 * 16);
    tracker.TrackMouse(kTrackContinue, anchor, previous, current, false);
    EXPECT_FALSE(tracker.ShowedMenu()) << "39 ticks: not yet";

    winapi::AdvanceClock(2 * 16); // 41 ticks held
    // The flag is a global and the hook clicks just once per reset, so a value left from an
    // earlier run would leave the menu open.
    gMenuClicked = false;
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, ClickLastMenuItem, nullptr, 0);
    winapi::testing::MoveTo(300, 300); // the menu loop's first message, which the hook answers
    // The menu's loop runs inside this call, so the hook and the first message have to be ready
    // before it. The choice is already made when it returns.
    tracker.TrackMouse(kTrackContinue, anchor, previous, current, false);
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(gMenuClicked);
    EXPECT_TRUE(tracker.ShowedMenu());
    EXPECT_EQ(kApplyMerged, tracker.GetMode()) << "item 2";
    EXPECT_TRUE(fPaint.kinds.empty()) << "nothing applied while held";
    // The release applies the mode picked in the menu, not the kApplyPlain the tracker was created
    // with.
    tracker.TrackMouse(kTrackEnd, anchor, previous, current, false);
    ASSERT_EQ(1u, fPaint.kinds.size());
    EXPECT_EQ(GetDefaultPaintShader()->GetKind(), fPaint.kinds[0]) << "merged into a clone of the primary";
    EXPECT_FALSE(fPaint.sameAsDefault);
}

TEST_F(ApplyTest, EnterFlashesTheButtonAndAppliesPlain) {
    ASSERT_NE(nullptr, fButton);
    // A primary on offer and a preference for merged are the two conditions under which a button
    // press merges. Both hold here, so an 'sval' can arrive only if Enter passes them over.
    fPaint.primary = true;
    ShaderEditorPrefs prefs;
    prefs.applyMode = kApplyMerged;
    fEditor->UseEditorPrefs(&prefs);
    KEvent event(nullptr);
    event.fCharacter = 3; // Enter
    EXPECT_TRUE(fEditor->DoKeyEvent(&event));
    ASSERT_EQ(1u, fPaint.kinds.size());
    EXPECT_EQ('sval', fPaint.kinds[0]) << "Enter applies in mode 1 whatever the preference";
    fEditor->UseEditorPrefs(nullptr);
}

TEST_F(ApplyTest, APauseSuspendsThePreviewThreadAndShowsItsMessageUntilTheLastEnd) {
    ASSERT_NE(nullptr, fWindow);
    KView* preview = fWindow->FindSubView(kPreviewViewId);
    ASSERT_NE(nullptr, preview) << "the window's resource holds the main preview";
    auto* adorner = dynamic_cast<BGAdorner*>(preview->FindDrawer(kBGAdornerId));
    ASSERT_NE(nullptr, adorner) << "and its background adorner";

    ShaderEditorPrefs prefs;
    // With keepPreviewRunning set to 1 the same calls must leave the preview alone. With 0 they
    // suspend the adorner and add the message drawer.
    const struct {
        ShaderEditorPrefs* prefs;
        int32_t keepRunning;
        bool pauses;
    } cases[] = {{&prefs, 1, false}, {&prefs, 0, true}};
    for (const auto& c : cases) {
        prefs.keepPreviewRunning = c.keepRunning;
        fEditor->UseEditorPrefs(c.prefs);
        // Two pauses are begun, so the count goes 2, 1, 0. The preview is still suspended after
        // the first end and runs again after the second.
        fEditor->BeginPreviewPause();
        fEditor->BeginPreviewPause();
        EXPECT_EQ(c.pauses, adorner->IsSuspended()) << c.keepRunning;
        EXPECT_EQ(c.pauses, preview->FindDrawer(kPauseAdornerId) != nullptr);
        fEditor->EndPreviewPause();
        EXPECT_EQ(c.pauses, adorner->IsSuspended()) << "one pause is still on";
        fEditor->EndPreviewPause();
        EXPECT_FALSE(adorner->IsSuspended());
        EXPECT_EQ(nullptr, preview->FindDrawer(kPauseAdornerId));
    }
    fEditor->UseEditorPrefs(nullptr);
}

namespace {

/// A port that keeps the texts drawn and their boxes.
class TTextPort final : public THeadlessPort {
public:
    // The text is copied into a std::string, so it can be read after drawing. Both lists grow
    // together, which makes boxes[i] the box of texts[i].
    void DrawText(const Rect16& rect, const TString& text, int16_t, int16_t) override {
        boxes.push_back(rect);
        texts.emplace_back(text.GetText());
    }
    std::vector<Rect16> boxes;
    std::vector<std::string> texts;
};

} // namespace

TEST_F(ApplyTest, ThePauseMessageStandsTenUnitsBelowThePreviewsTopLeftCorner) {
    auto preview = std::make_unique<KView>();
    preview->InitView(nullptr, nullptr, {20, 30}, {64, 64}, kSizeKeepCurrent, kSizeKeepCurrent);
    TPauseMessageAdorner adorner;
    EXPECT_EQ(kPauseAdornerId, adorner.GetId());
    TTextPort port;
    // The adorner draws straight into the recording port, so the view needs no window.
    adorner.Draw(port, *preview, preview->GetExtent());
    ASSERT_EQ(1u, port.texts.size());
    EXPECT_EQ("Preview paused", port.texts[0]) << "'STR#' 9753 item 1";
    // The position is measured from the view's extent and not from its place at {20, 30}, so the
    // check holds wherever the view's own coordinates begin.
    const Rect32 extent = preview->GetExtent();
    EXPECT_EQ(extent.top + 10, port.boxes[0].top);
    EXPECT_EQ(extent.left, port.boxes[0].left);
}

namespace {

/// The palette the history button shows: how many items, the item size, the answer.
struct PaletteSeen {
    // The recorder below writes shown and items, while answer is set by the test and is what the
    // recorder returns as the user's choice.
    int32_t shown = 0;
    int16_t items = 0;
    int32_t answer = 0;
};
PaletteSeen gPalette;

// Called in place of the popup through SetPalettePopup. It returns at once, so no menu loop has to
// be answered.
int32_t RecordPalette(KMenuView& palette, KWindow*, Point16) {
    ++gPalette.shown;
    gPalette.items = palette.GetItemCount();
    return gPalette.answer;
}

} // namespace

TEST_F(ApplyTest, TheHistoryCornerOpensAPaletteOnlyWithAHistoryAndTakesTheEditorBack) {
    ASSERT_NE(nullptr, fWindow);
    auto* preview = new TMainShaderPreview;
    preview->InitView(nullptr, fWindow, {0, 0}, {64, 64}, kSizeKeepCurrent, kSizeKeepCurrent);
    preview->SetId(kPreviewViewId);
    TMainShaderPreview::SetPalettePopup(&RecordPalette);
    gPalette = {};
    gPalette.answer = 1;
    KEvent click(nullptr);
    click.fClickCount = 1;

    // Opening the 'sval' node in the fixture left the root as the one entry.
    ASSERT_EQ(1, fEditor->CountHistory());
    preview->DoMouseDown({60, 60}, click, nullptr);
    EXPECT_EQ(0, gPalette.shown) << "one entry: the base preview takes the click";

    TShaderNode* root = fEditor->GetRoot();
    // The same node may be entered more than once. Two pushes on top of the root make 1 + 2 = 3
    // entries, the number of items the palette must show.
    fEditor->PushHistory(root);
    fEditor->PushHistory(root);
    preview->DoMouseDown({10, 10}, click, nullptr);
    EXPECT_EQ(0, gPalette.shown) << "outside the corner";
    // In a preview of 64 by 64, (40, 40) belongs to the history corner and (10, 10) does not. The
    // answer 1 then cuts the history from three entries to one.
    preview->DoMouseDown({40, 40}, click, nullptr);
    ASSERT_EQ(1, gPalette.shown);
    EXPECT_EQ(3, gPalette.items);
    EXPECT_EQ(1, preview->GetHistoryChoice());
    EXPECT_EQ(1, fEditor->CountHistory()) << "back to level 1";
    // The popup function is set for the class and not for this preview, so it would stay in force
    // for later tests.
    TMainShaderPreview::SetPalettePopup(nullptr);
}

TEST_F(ApplyTest, ADoubleClickOpensTheShaderInTheProgramsEditorButNotFromItsOwnWindow) {
    ASSERT_NE(nullptr, fWindow);
    // A second editor in a window of the program's resource ('View' 9700, as 'Modu' 9700 names).
    constexpr int16_t kEditorWindowView = 9700;
    ShaderEditorModule other;
    std::unique_ptr<TShEditWindow> otherWindow(
        dynamic_cast<TShEditWindow*>(GetViewServer().MakeWindow(kEditorWindowView, nullptr)));
    ASSERT_NE(nullptr, otherWindow);
    other.SetWindow(otherWindow.get());
    // The module gets its window first, then sets up the views that the window's resource brought
    // along.
    other.InstallViews(nullptr);
    Held<> mixer(NewNode('sgmx'));
    other.OpenShader(mixer.get());
    // The program's editor is the target of the double click, so the second editor must not have
    // become it.
    ASSERT_NE(&other, FindShaderEditorModule());
    auto* preview = dynamic_cast<TMainShaderPreview*>(otherWindow->FindSubView(kPreviewViewId));
    ASSERT_NE(nullptr, preview);
    auto* use = dynamic_cast<KPlatformControl*>(otherWindow->FindSubView(kUseViewId));
    ASSERT_NE(nullptr, use);
    KEvent doubleClick(nullptr);
    doubleClick.fClickCount = 2;

    const OSType before = fEditor->GetRoot()->GetKind();
    preview->DoMouseDown({5, 5}, doubleClick, nullptr);
    EXPECT_EQ('sgmx', fEditor->GetRoot()->GetKind()) << "the program's editor took the shader";
    EXPECT_NE('sgmx', before);
    EXPECT_EQ(1, use->GetValue()) << "the window's use button is set";

    // From the program's own window, by a double click or its use button: nothing.
    TShaderNode* root = fEditor->GetRoot();
    auto* ownPreview = dynamic_cast<TMainShaderPreview*>(fWindow->FindSubView(kPreviewViewId));
    ASSERT_NE(nullptr, ownPreview);
    ownPreview->DoMouseDown({5, 5}, doubleClick, nullptr);
    KView* ownUse = fWindow->FindSubView(kUseViewId);
    ASSERT_NE(nullptr, ownUse);
    fWindow->DoEvent(kPushButtonMessage, ownUse, nullptr);
    // The pointer is compared because opening a copy of the same shader would leave the kind
    // unchanged.
    EXPECT_EQ(root, fEditor->GetRoot()) << "the program's editor does not open its own shader";
    // otherWindow is declared after other and so is destroyed first. The module has to let go of
    // it before that.
    other.SetWindow(nullptr);
}

TEST_F(ApplyTest, TheEditorOpensOnACloneOfTheDefaultPaintShader) {
    ASSERT_NE(nullptr, fWindow);
    ASSERT_NE(nullptr, GetDefaultPaintShader());
    // The fixture has since opened another shader, so the values recorded in its constructor are
    // used. The kind is that of the simplified copy, as the root itself may be a wrapper.
    EXPECT_EQ(GetDefaultPaintShader()->GetKind(), fOpenedKind);
    EXPECT_NE(nullptr, fOpenedRoot);
}

TEST_F(ApplyTest, TheDestinationTextNamesTheActivePaintModule) {
    ASSERT_NE(nullptr, fWindow);
    auto* text = dynamic_cast<KStaticText*>(fWindow->FindSubView(kDestinationViewId));
    ASSERT_NE(nullptr, text) << "the window's resource holds the destination text";
    TString255 shown;
    fEditor->SetDestination(&fPaint);
    text->GetText(shown);
    EXPECT_STREQ("Applies to: 3D Paint", shown.GetText());
    fEditor->SetDestination(nullptr);
    text->GetText(shown);
    EXPECT_STREQ("", shown.GetText());
}

namespace {

/// The colour dialog confirmed at once: a message filter that presses OK in the first dialog
/// loop it sees.
int gDialogsConfirmed = 0;

// Returning 0 lets the message go on to the dialog. The dialog may see more than one message
// before it closes, so the counter can pass 1 and the test asks for at least one.
LRESULT ConfirmDialog(int code, WPARAM, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (code != MSGF_DIALOGBOX || !message) return 0;
    if (HWND dialog = GetActiveWindow()) {
        ++gDialogsConfirmed;
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return 0;
}

/// A view that records the events its subviews send up.
class TEventLog final : public KView {
public:
    // The event is passed on after it is noted, so it travels up as it would without the log.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        events.push_back(eventNumber);
        KView::DoEvent(eventNumber, source, data);
    }
    std::vector<int32_t> events;
};

} // namespace

TEST_F(ApplyTest, TheColourButtonUsesTheSystemDialogOnlyWhenTheEditorSaysSo) {
    ASSERT_NE(nullptr, fWindow);
    auto* log = new TEventLog;
    log->InitView(nullptr, fWindow, {0, 0}, {40, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* button = new TShaderColorButton;
    button->InitView(log, {0, 0}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent);
    TColor blue;
    // The dialog works with 8 bits a channel. Blue 0xFFFF goes in as 0xFF and comes back as 0xFF *
    // 256 = 0xFF00, so merely confirming it already changes the colour, which lets the test see
    // the result without picking anything.
    blue.SetRGB16(0, 0, 0xFFFF);
    button->SetColor(blue, false, false);
    ShaderEditorPrefs prefs;
    fEditor->UseEditorPrefs(&prefs);
    KEvent click(nullptr);
    click.fClickCount = 1;

    // "CCPr" 0: the colour button's own click, no dialog now.
    gDialogsConfirmed = 0;
    // Installed before the first click as well, so that a dialog opened by mistake is closed and
    // counted instead of blocking the run.
    HHOOK hook = SetWindowsHookEx(WH_MSGFILTER, ConfirmDialog, nullptr, 0);
    prefs.systemColorDialog = 0;
    button->DoMouseDown({5, 5}, click, nullptr);
    EXPECT_EQ(0, gDialogsConfirmed);
    EXPECT_TRUE(log->events.empty());

    // "CCPr" 1: the dialog confirmed gives the high bytes x 256, a changed colour and 1600.
    prefs.systemColorDialog = 1;
    // The changed preference works without another UseEditorPrefs, since the editor looks it up
    // through the pointer at the time of the click.
    button->DoMouseDown({5, 5}, click, nullptr);
    UnhookWindowsHookEx(hook);
    EXPECT_GE(gDialogsConfirmed, 1);
    TColor now;
    button->GetColor(now);
    uint16_t r = 0, g = 0, b = 0;
    now.GetRGB16(r, g, b);
    EXPECT_EQ(0xFF00, b);
    EXPECT_EQ(std::vector<int32_t>{1600}, log->events);
    fEditor->UseEditorPrefs(nullptr);
}

} // namespace ShEditWindowViewsTestFile
