// The test wizard's pages drawn by the Win32 platform onto the virtual screen: the first page as
// WizardScreen.png (the grid of shapes with their pictures, names and help, the third choice
// framed, the texts above and the buttons below; the frame's pixels checked) and the form page
// as WizardFormScreen.png (its items spaced down the frame, the name field drawn with its text).
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "controls/Wizard.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KEditPeer.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WizardScreenTestFile {

using namespace field_screen;

namespace harness = winapi::testing;

namespace {

constexpr uint8_t kActiveHiliteState = 4;

/// The wizard's dialog among the windows; raises when there is none (ending the modal loop).
KWindow& WizardDialog() {
    const TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i)
        if (auto* window = static_cast<KWindow*>(windows.At(i)); window->FindSubView('Grid')) return *window;
    Failure(1, 0);
    return *static_cast<KWindow*>(nullptr);
}

TEST(WizardScreen, TheFirstPageWithItsGridOfPicturedChoices) {
    TFieldScreen screen(5, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    GetUIDefaults().faceColor = SystemColor(COLOR_BTNFACE);
    bool shown = false;
    bool called = false;
    screen.Application().PostEvent(new window_test::TTestEvent([&] {
        KWindow* dialog = &WizardDialog();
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

// The nested form page: its three items spaced evenly down the frame, each with its label,
// field and postfix, and the forward button saying it finishes.
TEST(WizardScreen, TheFormPageWithItsFields) {
    TFieldScreen screen(5, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    GetUIDefaults().faceColor = SystemColor(COLOR_BTNFACE);
    std::vector<std::string> items;
    std::string nameShown = "(no field)";
    int nameInked = 0, nameWhite = 0, nameArea = 0;
    auto& application = screen.Application();
    application.PostEvent(new window_test::TTestEvent([&] {
        KWindow& dialog = WizardDialog();
        dialog.DismissDialog('ok  ', false);
        application.PostEvent(new window_test::TTestEvent([&] {
            KWindow& details = WizardDialog();
            auto& grid = *dynamic_cast<TWizardGridView*>(details.FindSubView('Grid'));
            grid.SelectCell(grid.CellOf(1), false, true, true);
            details.DismissDialog('ok  ', false);
            application.PostEvent(new window_test::TTestEvent([&] {
                KWindow& form = WizardDialog();
                form.Activate(true);
                form.InvalidateAll();
                harness::RunUntilIdle();
                const harness::Image image = harness::CaptureScreen();
                EXPECT_TRUE(harness::WritePng("WizardFormScreen.png", image));
                KView& frame = *form.FindSubView('SFrm');
                if (auto* name = dynamic_cast<KEditText*>(frame.GetSubView(1)->FindSubView('Stri'))) {
                    TString255 shown;
                    if (name->GetPeer()) name->GetPeer()->GetText(shown);
                    nameShown = shown.GetText();
                    // The pixels inside the field's border.
                    Point32 at{0, 0};
                    for (KView* v = name; v && v != &form; v = v->GetSuperView()) {
                        at.v += v->GetLocation().v;
                        at.h += v->GetLocation().h;
                    }
                    const Rect16 extent{int16_t(at.v), int16_t(at.h), int16_t(at.v + name->GetSize().v),
                                        int16_t(at.h + name->GetSize().h)};
                    Point16 corner{int16_t(extent.left + 4), int16_t(extent.top + 4)};
                    form.GetWindowPeer()->LocalToGlobal(corner);
                    for (int v = 0; v < extent.bottom - extent.top - 8; ++v)
                        for (int h = 0; h < extent.right - extent.left - 8; ++h) {
                            const bool white = (image.At(corner.h + h, corner.v + v) & 0xFFFFFF) == 0xFFFFFF;
                            nameWhite += white;
                            nameInked += !white;
                            ++nameArea;
                        }
                }
                for (int32_t i = 1; i <= frame.CountSubViews(); ++i) {
                    KView& item = *frame.GetSubView(i);
                    TString255 label;
                    if (auto* text = dynamic_cast<KStaticText*>(item.FindSubView('Labl'))) text->GetText(label);
                    items.push_back(std::string(label.GetText()) + " at " +
                                    std::to_string(item.GetLocation().v + item.GetSize().v / 2));
                }
                items.push_back(std::to_string(frame.GetSize().v / 4));
                form.DismissDialog('cncl', false);
            }));
        }));
    }));
    EXPECT_FALSE(RunWizard(nullptr, 1, TESSERA_TEST_WIZARD_PATH, nullptr));
    ASSERT_EQ(4u, items.size());
    const int spacing = std::stoi(items[3]);
    // Each item centred on its line of the frame, a pixel of rounding allowed for odd heights.
    for (int i = 0; i < 3; ++i) {
        const int centre = std::stoi(items[size_t(i)].substr(items[size_t(i)].rfind(' ') + 1));
        EXPECT_NEAR((i + 1) * spacing, centre, 1) << items[size_t(i)];
    }
    EXPECT_EQ("Name: at", items[0].substr(0, 8));
    // The native field shows the wizard file's default text.
    EXPECT_EQ("Cube", nameShown);
    // The control drew there: its own white background and, over it, the text.
    EXPECT_GT(nameWhite, nameArea / 2);
    EXPECT_GT(nameInked, 20);
    EXPECT_EQ("Copies: at", items[1].substr(0, 10));
    EXPECT_EQ("Size: at", items[2].substr(0, 8));
}

} // namespace

} // namespace WizardScreenTestFile
