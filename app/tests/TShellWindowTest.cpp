// The shell window of window modules: commands allowed while its module is busy, tool changes
// the module refuses, the layout of client view, tool bar and palette strip below a menu row,
// templates with their own 'Menu' left alone, event 41 folding the tool column, its names and
// minimum size. A screen dump of a shell window with its menu row, tool bar, palette strip and
// client view on the Win32 virtual screen (ShellWindow.png) is left beside the test's files.
#include "app/TShellWindow.h"
#include "app/tests/ProgramScreen.h"

#include "components/ModuleBase.h"
#include "controls/TStatusView.h"
#include "foundation/Failure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KMenu.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace TShellWindowTestFile {

namespace {

namespace harness = winapi::testing;

/// A module that answers 'busy' as told (or not at all) and whose `ToolChanged` raises the
/// failure it is given.
class TTestModule final : public ModuleBase {
public:
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        if (message != kBusyMessage || !fBusy) return 0;
        *reinterpret_cast<uint8_t*>(data) = *fBusy ? 1 : 0;
        return 1;
    }
    void ToolChanged(int16_t oldTool, int16_t newTool) override {
        fToolChanges.push_back({oldTool, newTool});
        if (fToolFailure) Failure(fToolFailure->Number(), fToolFailure->Message());
    }

    bool DoCommand(int32_t command) override {
        fCommands.push_back(command);
        return true;
    }

    std::optional<bool> fBusy;              ///< none: 'busy' is not answered
    std::vector<int32_t> fCommands;         ///< what `DoCommand` was given
    std::optional<TFailure> fToolFailure;   ///< raised by `ToolChanged`
    std::vector<std::pair<int16_t, int16_t>> fToolChanges;
};

/// A view of one colour, so that the layout shows on the screen.
class TColourView final : public KView {
public:
    explicit TColourView(uint32_t rgb) : fRgb(rgb) {}
    void Draw(KPort& port, const Rect32& area) override {
        (void)area;
        const Rect32 extent = CalcExtent();
        port.FillRectRGB(Rect16{int16_t(extent.top), int16_t(extent.left), int16_t(extent.bottom),
                                int16_t(extent.right)},
                         uint16_t((fRgb >> 16 & 0xFF) * 257), uint16_t((fRgb >> 8 & 0xFF) * 257),
                         uint16_t((fRgb & 0xFF) * 257));
    }

private:
    uint32_t fRgb;
};

/// Adds a subview with `id` and `frame` (relative to the window) to `window`.
KView* AddView(KWindow& window, OSType id, const Rect32& frame, KView* view = nullptr) {
    if (!view) view = new KView;
    view->InitView(nullptr, &window, {frame.top, frame.left}, {frame.bottom - frame.top, frame.right - frame.left},
                   kSizeKeepCurrent, kSizeKeepCurrent);
    view->SetId(id);
    return view;
}

/// The default module window's layout: a column of tool bar (24 high) and palette strip at the
/// left of the client view, placed by the template a few pixels off where they belong.
constexpr Rect32 kClientFrame{3, 40, 300, 400};
constexpr Rect32 kToolFrame{3, 0, 27, 40};
constexpr Rect32 kPaletteFrame{27, 0, 300, 40};

/// The headless platform with an application and a listed shell window made in code.
struct TShellWorld {
    window_test::TWindowWorld world;
    std::unique_ptr<TShellWindow> window = window_test::NewListedWindow<TShellWindow>(Rect32{40, 40, 340, 440});
    TTestModule module;

    TShellWorld() { window->SetOwner(&module); }
    ~TShellWorld() { window->SetOwner(nullptr); }
    void AddColumnAndClient() {
        AddView(*window, kShellClientView, kClientFrame);
        AddView(*window, kShellToolbarView, kToolFrame);
        AddView(*window, kShellPaletteView, kPaletteFrame);
    }
    Rect32 Frame(OSType id) const { return window->FindSubView(id)->GetFrame(); }
};

TEST(TShellWindow, TheAlwaysAllowedCommandsPassWhileTheModuleIsBusyAndItsAnswerDecidesTheOthers) {
    TShellWorld w;
    struct Case {
        bool busy;
        int32_t command;
        bool allowed;
    };
    const Case cases[] = {
        {true, 20, true},    {true, 0, true},     {true, 10, true},    {true, 67, true},
        {true, 68, true},    {true, 701, true},   {true, 4002, true},  {true, 4003, true},
        {true, 5113, true},  {true, 36, false},   {true, 21, false},   {true, 4000, false},
        {false, 36, true},   {false, 4000, true},
    };
    for (const Case& c : cases) {
        w.module.fBusy = c.busy;
        EXPECT_EQ(c.allowed, w.window->AllowsCommand(c.command)) << "busy " << c.busy << ", command " << c.command;
    }
}

TEST(TShellWindow, AToolChangeTheModuleCancelsKeepsTheOldToolAndAnyOtherFailureReachesTheCaller) {
    TShellWorld w;
    EXPECT_TRUE(w.window->AllowsAction(0, 5));
    EXPECT_EQ(5, w.window->GetWindowTool());

    w.module.fToolFailure.emplace(int16_t(0), kSilentFailureMessage);
    EXPECT_FALSE(w.window->AllowsAction(5, 7));
    EXPECT_EQ(5, w.window->GetWindowTool()) << "the cancelled change leaves the old tool";

    w.module.fToolFailure.emplace(int16_t(1034), 0);
    try {
        w.window->AllowsAction(5, 9);
        ADD_FAILURE() << "failure 1034 did not reach the caller";
    } catch (const TFailure& failure) {
        EXPECT_EQ(1034, failure.Number());
    }
    const std::vector<std::pair<int16_t, int16_t>> changes{{0, 5}, {5, 7}, {5, 9}};
    EXPECT_EQ(changes, w.module.fToolChanges) << "the module hears each change, old tool first";
}

TEST(TShellWindow, TheClientViewToolBarAndPaletteStripStackBelowTheMenuRowKeepingTheirOtherEdges) {
    // NOTE: the menu row is 15 pixels at the platform's dialog units; the headless platform's
    // answer is used as it stands.
    const int32_t row = GetMenuItemHeight();
    struct Case {
        bool hasMenuBar;
        Rect32 client, tool, palette;
    };
    const Case cases[] = {
        {true, {row, 40, 300, 400}, {row, 0, row + 24, 40}, {row + 24, 0, 300, 40}},
        {false, {0, 40, 300, 400}, {0, 0, 24, 40}, {24, 0, 300, 40}},
    };
    for (const Case& c : cases) {
        TShellWorld w;
        w.AddColumnAndClient();
        w.window->ArrangeViews(c.hasMenuBar);
        EXPECT_EQ(c.client, w.Frame(kShellClientView)) << "menu bar " << c.hasMenuBar;
        EXPECT_EQ(c.tool, w.Frame(kShellToolbarView)) << "menu bar " << c.hasMenuBar;
        EXPECT_EQ(c.palette, w.Frame(kShellPaletteView)) << "menu bar " << c.hasMenuBar;
    }
}

TEST(TShellWindow, WithoutAToolBarThePaletteStripStartsAtTheMenuRow) {
    TShellWorld w;
    AddView(*w.window, kShellClientView, kClientFrame);
    AddView(*w.window, kShellPaletteView, kPaletteFrame);
    w.window->ArrangeViews(true);
    EXPECT_EQ((Rect32{GetMenuItemHeight(), 0, 300, 40}), w.Frame(kShellPaletteView));
}

TEST(TShellWindow, ATemplateWithItsOwnMenuViewIsNeverRearranged) {
    TShellWorld w;
    w.AddColumnAndClient();
    AddView(*w.window, kShellMenuView, {0, 0, 0, 400});
    for (bool hasMenuBar : {true, false}) {
        w.window->ArrangeViews(hasMenuBar);
        EXPECT_EQ(kClientFrame, w.Frame(kShellClientView));
        EXPECT_EQ(kToolFrame, w.Frame(kShellToolbarView));
        EXPECT_EQ(kPaletteFrame, w.Frame(kShellPaletteView));
    }
}

TEST(TShellWindow, EventFortyOneFoldsTheToolColumnToZeroWidthAndTheClientTakesTheWholeWidth) {
    TShellWorld w;
    w.AddColumnAndClient();
    w.window->DoEvent(kFoldToolColumnEvent, nullptr, nullptr);
    EXPECT_EQ((Rect32{3, 0, 300, 400}), w.Frame(kShellClientView));
    EXPECT_EQ((Rect32{3, 0, 27, 0}), w.Frame(kShellToolbarView));
    EXPECT_EQ((Rect32{27, 0, 300, 0}), w.Frame(kShellPaletteView));
}

TEST(TShellWindow, EventFortyOneLeavesAWindowWithoutAToolBarAsItIs) {
    TShellWorld w;
    AddView(*w.window, kShellClientView, kClientFrame);
    AddView(*w.window, kShellPaletteView, kPaletteFrame);
    w.window->DoEvent(kFoldToolColumnEvent, nullptr, nullptr);
    EXPECT_EQ(kClientFrame, w.Frame(kShellClientView));
    EXPECT_EQ(kPaletteFrame, w.Frame(kShellPaletteView));
}

TEST(TShellWindow, ThePanesApplyAndRestoreButtonsRunTheModulesCommands9428And9458) {
    TShellWorld w;
    // The buttons sit in the pane's bottom-left view, as in every 3D window.
    KView* bottomLeft = AddView(*w.window, 'BOTL', Rect32{280, 0, 300, 200});
    KView* apply = new KView;
    apply->InitView(nullptr, bottomLeft, {0, 0}, {16, 48}, kSizeKeepCurrent, kSizeKeepCurrent);
    apply->SetId(kApplyButtonId);
    KView* restore = new KView;
    restore->InitView(nullptr, bottomLeft, {0, 48}, {16, 56}, kSizeKeepCurrent, kSizeKeepCurrent);
    restore->SetId(kRestoreButtonId);
    KView* other = new KView;
    other->InitView(nullptr, bottomLeft, {0, 104}, {16, 56}, kSizeKeepCurrent, kSizeKeepCurrent);
    other->SetId('OTHR');
    struct Case {
        KView* pressed;
        int32_t event;
        std::vector<int32_t> commands;
    };
    const Case cases[] = {{apply, kControlPressedEvent, {9428}},
                          {restore, kControlPressedEvent, {9458}},
                          {other, kControlPressedEvent, {}},
                          {apply, 3, {}}};
    for (const Case& c : cases) {
        w.module.fCommands.clear();
        c.pressed->HandleEvent(c.event, c.pressed, nullptr);
        EXPECT_EQ(c.commands, w.module.fCommands) << "event " << c.event;
    }
}

TEST(TShellWindow, WithoutModuleItHasNoContextMenuAndNoFamily) {
    TShellWorld w;
    w.window->SetOwner(nullptr);
    EXPECT_EQ(-1, w.window->GetContextMenuID());
    EXPECT_EQ(0u, w.window->GetModuleFamily());
    try {
        TShellWindow::GetOwnerOf(nullptr);
        ADD_FAILURE() << "no failure for a null window";
    } catch (const TFailure& failure) {
        EXPECT_EQ(-5, failure.Number());
    }
}

TEST(TShellWindow, ItsNamesMakeShellWindowsOfTheMinimumSizeAndTheListedOneIsInTheWindowMenu) {
    window_test::TWindowWorld world;
    const std::unique_ptr<KObject> shell = NewObjectByClassName("TShellWindow");
    const std::unique_ptr<KObject> listed = NewObjectByClassName("TWIMShellWindow");
    auto* shellWindow = dynamic_cast<TShellWindow*>(shell.get());
    auto* listedWindow = dynamic_cast<TWIMShellWindow*>(listed.get());
    ASSERT_NE(nullptr, shellWindow);
    ASSERT_NE(nullptr, listedWindow);
    Rect16 limits;
    shellWindow->GetPlacement(limits);
    EXPECT_EQ(kShellMinimumHeight, limits.top);
    EXPECT_EQ(kShellMinimumWidth, limits.left);
    EXPECT_TRUE(listedWindow->IsShownInWindowMenu());
}

TEST(TShellWindow, UnderTheSharedMenuLookTheModuleMenusJoinTheApplicationsMenuBar) {
    TSavedUIDefaults saved;
    for (uint8_t look : {uint8_t(0), uint8_t(2), uint8_t(4)}) {
        GetUIDefaults().nativeLook = look;
        TShellWorld w;
        w.AddColumnAndClient();
        EXPECT_EQ(look == 0, w.window->HasOwnMenuBar()) << "look " << int(look);
        w.window->InstallMenuBar(&w.module, 0, 0, true);
        EXPECT_EQ(nullptr, w.window->GetMenuBar()) << "an 'MBAR' id of 0 installs nothing";
        if (look != 0) {
            w.window->InstallMenuBar(&w.module, 200, 0, true);
            EXPECT_EQ(nullptr, w.window->GetMenuBar()) << "look " << int(look);
            EXPECT_EQ(0, w.Frame(kShellClientView).top) << "laid out without menu row";
        }
    }
}

/// The Win32 platform over the virtual screen with the program's resource file.
class ShellWindowScreen : public ::testing::Test {
protected:
    ~ShellWindowScreen() override {
        screen.Application().SetTarget(nullptr);
        window.reset();
    }

    app_test::TProgramScreen screen;
    std::unique_ptr<TShellWindow> window; // after the screen it belongs to
};

TEST_F(ShellWindowScreen, AMenuRowAboveTheToolBarAndPaletteStripBesideTheClientView) {
    constexpr uint32_t kToolColour = 0x3060C0, kPaletteColour = 0x40A040, kClientColour = 0xF0F0E0;
    window = window_test::NewListedWindow<TShellWindow>(Rect32{60, 80, 300, 480});
    KWindowAttributes& attributes = window->GetAttributes();
    attributes.windowRect = {60, 80, 300, 480};
    attributes.title.SetText("Hierarchy");
    AddView(*window, kShellClientView, {3, 40, 240, 400}, new TColourView(kClientColour));
    AddView(*window, kShellToolbarView, {3, 0, 27, 40}, new TColourView(kToolColour));
    AddView(*window, kShellPaletteView, {27, 0, 240, 40}, new TColourView(kPaletteColour));
    NewWindowPeer(attributes, *window);
    window->SetShown(true, true);
    window->InstallMenuBar(nullptr, 200, 0, true); // the image window's menus
    ASSERT_NE(nullptr, window->GetMenuBar());
    window->InvalidateAll();
    harness::RunUntilIdle();
    const harness::Image image = harness::CaptureScreen();
    EXPECT_TRUE(harness::WritePng("ShellWindow.png", image));

    const int32_t row = GetMenuItemHeight();
    const auto at = [&](Point32 point) {
        window->Focus(true, nullptr);
        Point16 global = window->ViewToPortPoint(point);
        window->GetWindowPeer()->LocalToGlobal(global);
        return image.At(global.h, global.v) & 0xFFFFFF;
    };
    EXPECT_NE(kToolColour, at({row / 2, 20})) << "the menu row lies above the tool bar";
    EXPECT_EQ(kToolColour, at({row + 1, 20}));
    EXPECT_EQ(kToolColour, at({row + 22, 20}));
    EXPECT_EQ(kPaletteColour, at({row + 25, 20}));
    EXPECT_EQ(kClientColour, at({row + 1, 200}));
    EXPECT_NE(kClientColour, at({row - 2, 200})) << "the client view starts below the menu row";
}

} // namespace

} // namespace TShellWindowTestFile
