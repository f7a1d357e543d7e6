// The test wizard's first page drawn by the Win32 platform onto the virtual screen and dumped as
// WizardScreen.png: the grid of shapes with their pictures, names and help, the third choice
// framed, the texts above and the buttons below; the frame's pixels checked.
#include "controls/StandardControls.h"
#include "controls/Wizard.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

namespace WizardScreenTestFile {

using namespace field_screen;

namespace harness = winapi::testing;

namespace {

constexpr uint8_t kActiveHiliteState = 4;

TEST(WizardScreen, TheFirstPageWithItsGridOfPicturedChoices) {
    TFieldScreen screen(5, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    GetUIDefaults().faceColor = SystemColor(COLOR_BTNFACE);
    bool shown = false;
    bool called = false;
    screen.Application().PostEvent(new window_test::TTestEvent([&] {
        KWindow* dialog = nullptr;
        const TPointerList& windows = GetWindowList();
        for (int32_t i = 1; i <= windows.Count(); ++i)
            if (auto* window = static_cast<KWindow*>(windows.At(i)); window->FindSubView('Grid')) dialog = window;
        if (!dialog) Failure(1, 0);
        auto& grid = *dynamic_cast<TWizardGridView*>(dialog->FindSubView('Grid'));
        grid.SelectCell(grid.CellOf(3), false, true, true);
        // NOTE: in this screen world the posed dialog does not hear of its activation before the
        // test's event runs; activated, its grid shows the active selection.
        dialog->Activate(true);
        EXPECT_EQ(kActiveHiliteState, grid.GetHiliteState());
        dialog->InvalidateAll();
        harness::RunUntilIdle();
        const harness::Image image = harness::CaptureScreen();
        EXPECT_TRUE(harness::WritePng("WizardScreen.png", image));
        shown = true;

        // The selected cell is framed in black, two pixels wide, along its top edge.
        Rect32 cell;
        grid.GetCellRect(grid.CellOf(3), cell);
        grid.Focus(true, nullptr);
        Point16 corner = grid.ViewToPortPoint({cell.top, cell.left + cell.right >> 1});
        dialog->GetWindowPeer()->LocalToGlobal(corner);
        EXPECT_EQ(0u, image.At(corner.h, corner.v) & 0xFFFFFF);
        EXPECT_EQ(0u, image.At(corner.h, corner.v + 1) & 0xFFFFFF);
        // The cell selected before is not framed any more.
        grid.GetCellRect(grid.CellOf(1), cell);
        Point16 other = grid.ViewToPortPoint({cell.top, cell.left + cell.right >> 1});
        dialog->GetWindowPeer()->LocalToGlobal(other);
        EXPECT_NE(0u, image.At(other.h, other.v) & 0xFFFFFF);
        dialog->DismissDialog('cncl', false);
    }));
    EXPECT_FALSE(RunWizard(&called, 1, TESSERA_TEST_WIZARD_PATH,
                           [](void* data, TWizardResult&, KResourceFile*) { *static_cast<bool*>(data) = true; }));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(called);
}

} // namespace

} // namespace WizardScreenTestFile
