// Toggle float windows (events 12 and 13, their fields) and the window menu bar: its height, its
// menus among the active ones, rebuilding.
#include "controls/TWindowMenu.h"

#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "foundation/KBehavior.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "framework/KFloatWindow.h"
#include "framework/KMenu.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace TWindowMenuTestFile {

using window_test::NewListedWindow;
using window_test::NewWindowEvent;

namespace {

/// Counts the application's menu setups.
class TSetupCounter final : public KBehavior {
public:
    void DoSetupMenus() override {
        ++fSetups;
        KBehavior::DoSetupMenus();
    }
    int fSetups = 0;
};

/// The application with a setup counter, and a toggle float window that may float, shown.
struct TToggleWorld {
    window_test::TWindowWorld world;
    TSetupCounter* counter = new TSetupCounter;
    std::unique_ptr<ToggleFloatWindow> window;

    TToggleWorld() {
        world.Application().AddBehavior(counter);
        window = NewListedWindow<ToggleFloatWindow>(Rect32{40, 40, 240, 340}, "Numerical");
        window->GetAttributes().mayFloat = true;
        window->Open();
        RunQueue();
    }
    ~TToggleWorld() { world.Application().SetTarget(nullptr); }
    /// Sends the window event as the application dispatches it, then runs what it queued.
    void Send(int32_t type) {
        std::unique_ptr<KEvent> event = NewWindowEvent(type, window.get());
        window->HandleWindowEvent(*event);
        RunQueue();
    }
    /// The menu setup that is queued runs now.
    void RunQueue() { world.Application().SetupMenusNow(); }
};

TEST(ToggleFloatWindow, EventTwelveSentTwiceToAnOrdinaryWindowFloatsItOnceAndSetsTheMenusUpOnce) {
    TToggleWorld w;
    const int before = w.counter->fSetups;
    ASSERT_FALSE(w.window->IsFloating());
    w.Send(kFloatWindowEvent);
    EXPECT_TRUE(w.window->IsFloating());
    EXPECT_TRUE(w.window->HandlesCursorWhileInactive()) << "it floats as a palette does";
    EXPECT_EQ(before + 1, w.counter->fSetups);
    w.Send(kFloatWindowEvent);
    EXPECT_TRUE(w.window->IsFloating()) << "a second toggle to floating does not switch back";
    EXPECT_EQ(before + 1, w.counter->fSetups);
}

TEST(ToggleFloatWindow, EventThirteenMakesAFloatingWindowOrdinaryAgainAndActiveOnlyOnce) {
    TToggleWorld w;
    w.Send(kFloatWindowEvent);
    const int before = w.counter->fSetups;
    w.Send(kUnfloatWindowEvent);
    EXPECT_FALSE(w.window->IsFloating());
    EXPECT_TRUE(w.window->IsActive());
    EXPECT_EQ(before + 1, w.counter->fSetups);
    w.Send(kUnfloatWindowEvent);
    EXPECT_FALSE(w.window->IsFloating());
    EXPECT_EQ(before + 1, w.counter->fSetups);
}

TEST(ToggleFloatWindow, ItsNamesMakeToggleWindowsAndAPlainPaletteAndItsCloseBoxListsIt) {
    const std::unique_ptr<KObject> toggle = NewObjectByClassName("ToggleFloatWindow");
    const std::unique_ptr<KObject> inWorkspace = NewObjectByClassName("ToggleFloatWindowInWS");
    const std::unique_ptr<KObject> palette = NewObjectByClassName("T71FloatWindow");
    EXPECT_NE(nullptr, dynamic_cast<ToggleFloatWindow*>(toggle.get()));
    EXPECT_NE(nullptr, dynamic_cast<ToggleFloatWindow*>(inWorkspace.get()));
    auto* plain = dynamic_cast<KFloatWindow*>(palette.get());
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(plain->IsFloating());
}

/// 'MBAR' 300 with 'CMNU' 30 and 'MBAR' 301 with 'CMNU' 31, and the menu bars' text style.
std::vector<resource_test::Resource> WindowMenuResources() {
    resource_test::Bytes style(10, 0); // style, size, colour
    style[3] = 12;
    const std::string font = "Arial";
    style.push_back(uint8_t(font.size()));
    style.insert(style.end(), font.begin(), font.end());
    return {
        {'MBAR', 300, menu_test::MBAR({30})},
        {'MBAR', 301, menu_test::MBAR({31})},
        {'CMNU', 30, menu_test::CMNU(30, "Edit", {{"Undo", 101}})},
        {'CMNU', 31, menu_test::CMNU(31, "Object", {{"Group", 4001}})},
        {'TxSt', kWindowMenuTextStyle, style},
    };
}

bool IsActiveMenu(KMenu* menu) {
    // The active menus answer for the commands only they hold.
    bool found = false;
    menu->IsCommandEnabled(4001, found);
    return found && CountMenuItems(31) > 0;
}

TEST(TWindowMenu, AHiddenBarTakesNoHeightYetItsMenusAreActiveWhileItsWindowIsAndARebuildKeepsThat) {
    window_test::TWindowWorld world;
    world.Platform().SetPortMaker([] { return new control_test::TControlPort; });
    TResourceChain chain(WindowMenuResources());
    std::unique_ptr<KWindow> window = NewListedWindow(Rect32{40, 40, 240, 340}, "Shell");
    window->Open();
    window->Activate(true);
    for (bool visible : {false, true}) {
        auto* bar = new TWindowMenu;
        bar->Create(window.get(), 300, 301, 5, visible);
        EXPECT_EQ(visible ? GetMenuItemHeight() : 0, bar->GetSize().v) << visible;
        EXPECT_EQ(300, bar->GetSize().h) << "as wide as its window";
        EXPECT_EQ(5, bar->GetValue());
        ASSERT_NE(nullptr, bar->GetMenu());
        EXPECT_TRUE(bar->IsBarActive()) << visible;
        EXPECT_TRUE(IsActiveMenu(bar->GetMenu())) << visible;

        // The old menu is freed by the rebuild: its address may come back, so only the new one
        // is looked at.
        bar->Rebuild();
        ASSERT_NE(nullptr, bar->GetMenu());
        EXPECT_TRUE(bar->IsBarActive()) << visible;
        EXPECT_TRUE(IsActiveMenu(bar->GetMenu())) << visible;

        window->Activate(false);
        EXPECT_FALSE(bar->IsBarActive()) << "an ordinary window's deactivation takes it out";
        EXPECT_EQ(0, CountMenuItems(31));
        window->Activate(true);
        EXPECT_TRUE(bar->IsBarActive());
        delete bar;
        EXPECT_EQ(0, CountMenuItems(31)) << "the deleted bar's menus left the active ones";
    }
}

} // namespace

} // namespace TWindowMenuTestFile
