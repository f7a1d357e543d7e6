// Tests of the free-form modeler's tool bar ('TBAR' 16110 of 'Modu' 9500): activating the modeler
// shows it, its tools reach the plane editors as their tool modes through the window's tool
// change, and its buttons draw every icon with the chosen tool pressed (FreeFormToolbar.png in
// the test's temporary folder).
#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/tests/FreeFormTestSupport.h"

#include "app/TShellWindow.h"
#include "components/ModuleHost.h"
#include "components/ModuleInfo.h"
#include "controls/Toolbars.h"
#include "framework/KIconCache.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "modeler_windows/TPathPlaneEditor.h"
#include "modeler_windows/TPlaneEditor.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace FreeFormModelerToolbarTestFile {

namespace {

using namespace freeform_test;
namespace harness = winapi::testing;

constexpr int16_t kFreeFormToolbar = 16110;
constexpr int16_t kPenTool = 9500;

/// The plane editors' tools and the tool mode each gives the editors.
struct ToolMode {
    int16_t tool;
    int16_t mode;
};
constexpr ToolMode kEditorTools[] = {{9500, 2}, {9501, 4}, {9503, 5},  {9502, 6}, {9504, 7},
                                     {9505, 8}, {9506, 9}, {9507, 10}, {9508, 3}, {9405, 11}};

std::vector<int16_t> gActivatedBars;
void RecordToolbar(int16_t id) {
    gActivatedBars.push_back(id);
}

/// Free-form windows whose tool changes go the way a tool bar sends them: to the application's
/// target, the module's window, whose tool the modules then read.
class FreeFormToolWindow : public FreeFormWindow {
protected:
    FreeFormToolWindow() {
        TModuleHostHooks hooks = GetModuleHostHooks();
        hooks.currentTool = fSavedHooks.currentTool; // the window's own tool
        SetModuleHostHooks(hooks);
    }
    ~FreeFormToolWindow() override {
        SelectTool(0, false);
        fWorld.Application().SetTarget(nullptr);
    }

    /// The modeler on a default object, its window the application's target.
    FreeFormModelerModule& OpenAsTarget() {
        FreeFormModelerModule& modeler = Open(AddObject());
        fWorld.Application().SetTarget(fWindows.back());
        return modeler;
    }
};

} // namespace

TEST_F(FreeFormWindow, ActivatingTheModelerShowsTheFreeFormBarWhichHoldsEveryPlaneEditorsTool) {
    FreeFormModelerModule& modeler = Open(AddObject());
    TModuleHostHooks hooks = GetModuleHostHooks();
    hooks.activateToolbar = &RecordToolbar;
    SetModuleHostHooks(hooks);
    gActivatedBars.clear();
    modeler.Activate(true);
    EXPECT_EQ(std::vector<int16_t>{kFreeFormToolbar}, gActivatedBars);

    // The family's tools are those its bar added when the family joined the document manager.
    EXPECT_EQ(kFreeFormToolbar, fInfo->GetToolbarId());
    EXPECT_EQ(9400, fInfo->GetDefaultTool());
    for (const ToolMode& t : kEditorTools) EXPECT_TRUE(fInfo->HasTool(t.tool)) << t.tool;
    for (int16_t tool : {9402, 9403, 9420, 9401, 9421}) EXPECT_TRUE(fInfo->HasTool(tool)) << tool;
    ASSERT_NE(nullptr, FindToolbar(kFreeFormToolbar));
}

TEST_F(FreeFormToolWindow, ChoosingAPlaneEditorsToolFromTheBarGivesTheEditorsItsMode) {
    FreeFormModelerModule& modeler = OpenAsTarget();
    TToolbarView* bar = FindToolbar(kFreeFormToolbar);
    ASSERT_NE(nullptr, bar);
    TPlaneEditor& section = *modeler.GetSectionEditor();
    ASSERT_EQ(&section, modeler.GetCurrentEditor());
    for (const ToolMode& t : kEditorTools) {
        SCOPED_TRACE(t.tool);
        SelectTool(t.tool, false);
        EXPECT_EQ(t.tool, bar->GetSelectedTool()) << "the bar holds it as a tool";
        EXPECT_EQ(t.tool, static_cast<TShellWindow*>(fWindows.back())->GetWindowTool());
        EXPECT_EQ(t.mode, section.GetToolMode());
        EXPECT_EQ(t.mode, modeler.GetYZEditor()->GetToolMode());
    }
    // The arrow gives the editors their selection mode again.
    SelectTool(9400, false);
    EXPECT_EQ(1, section.GetToolMode());
}

/// The bar as the tool window shows it, one column, with the pen chosen: every button's icon
/// drawn, the pen's pressed (its darker face) and the others raised.
TEST_F(FreeFormToolWindow, TheBarDrawsEveryIconWithTheChosenToolPressed) {
    FreeFormModelerModule& modeler = OpenAsTarget();
    FreeIconCache(); // made again with the program's resources
    auto host = window_test::NewListedWindow<KWindow>(Rect32{40, 700, 420, 760}, "Tools: Free-Form");
    NewWindowPeer(host->GetAttributes(), *host);
    host->SetShown(true, true);
    auto* bar = new TToolbarView;
    bar->InitView(nullptr, host.get(), {4, 4}, {370, 23}, kSizeKeepCurrent, kSizeKeepCurrent);
    bar->SetReferenceValue(kFreeFormToolbar);
    bar->DoPostCreate(nullptr);
    bar->SetOrientation(4);
    int32_t buttons = 0;
    for (int32_t g = 1; g <= bar->CountGroups(); ++g) buttons += int32_t(bar->GetGroup(g).size());
    // Select; four point tools; four shape tools; text; rotate shapes; hand and zoom buttons.
    EXPECT_EQ(13, buttons);

    SelectTool(kPenTool, false);
    EXPECT_EQ(2, modeler.GetSectionEditor()->GetToolMode());
    host->InvalidateAll();
    harness::RunUntilIdle();
    host->DrawNow();
    harness::RunUntilIdle();

    RECT rect{};
    const harness::Image image = modeler_test::CaptureWindow(*host, "FreeFormToolbar.png", &rect);

    // The face of each button just inside its bevel: pressed for the pen, raised for the others;
    // and each shows some black of its picture.
    constexpr uint32_t kFace = 0xC0C0C0, kPressedFace = 0xA8A8A8;
    const auto pixel = [&](Point32 point) {
        bar->Focus(true, nullptr);
        Point16 global = bar->ViewToPortPoint(point);
        host->GetWindowPeer()->LocalToGlobal(global);
        return image.At(global.h - int(rect.left), global.v - int(rect.top)) & 0xFFFFFF;
    };
    for (int32_t g = 1; g <= bar->CountGroups(); ++g)
        for (const KToolButton& button : bar->GetGroup(g)) {
            const int16_t tool = button.Current().tool;
            SCOPED_TRACE(tool);
            const Rect16& r = button.rect;
            EXPECT_EQ(tool == kPenTool ? kPressedFace : kFace, pixel({r.top + 3, r.left + 3}));
            bool black = false;
            for (int32_t v = r.top + 2; v < r.bottom - 2; ++v)
                for (int32_t h = r.left + 2; h < r.right - 2; ++h) black = black || pixel({v, h}) == 0;
            EXPECT_TRUE(black) << "the icon is drawn";
        }
    host.reset();    // with its bar
    FreeIconCache(); // its keys name this screen's resource file
}

} // namespace FreeFormModelerToolbarTestFile
