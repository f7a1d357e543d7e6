// A slider and a unit number field drawn by the Win32 platform onto the virtual screen, dumped as
// a PNG that shows them as a user sees them (ValueControlsScreen.png beside the test's temporary
// files): a dimmed slider's track and per-cent value text, the field's two-decimal text in the
// default unit and its unit popup.
#include "controls/KPopupView.h"
#include "controls/StandardControls.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KDialogBehavior.h"
#include "framework/KEditPeer.h"
#include "framework/KIconCache.h"
#include "framework/KWindow.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "framework/tests/WindowTestSupport.h"
#include "framework/tests/MenuTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace ValueControlsScreenTestFile {

using namespace control_test;
using namespace field_screen;

namespace harness = winapi::testing;

namespace {

/// The slider 'sldr' (per cent, at 0.5) and the unit field 'unit' (12 internal units) below the
/// number field of the screen.
std::vector<resource_test::Resource> ValueControlResources() {
    ControlDescription slider;
    slider.view.className = "TSlider";
    slider.view.id = 'sldr';
    slider.view.location = {70, 40};
    slider.view.size = {20, 200};
    slider.view.reference = 2002;
    slider.classFields = [](TObjectStreamWriter& w) {
        WriteStaticTextFields(w);
        w.WriteShort(1);
        w.WriteLong(0);
        w.WriteLong(0x8000);
        w.WriteLong(0);
        w.WriteLong(0x10000);
    };
    ControlDescription unit;
    unit.view.className = "TUnitNumberText";
    unit.view.id = 'unit';
    unit.view.location = {100, 40};
    unit.view.size = {22, 170};
    unit.view.reference = 1; // no arrows
    unit.control.margins = {2, 2, 2, 2};
    unit.classFields = [](TObjectStreamWriter& w) {
        WriteStaticTextFields(w);
        w.WriteShort(16);
        w.WriteLong(0);
        w.WriteLong(12 * 65536);
        w.WriteLong(0);
        w.WriteLong(1000 * 65536);
    };
    return {{'View', 201, PaneResource({slider, unit})},
            {'STR#', 2002, resource_test::StringList({"*%"})},
            {'CMNU', kUnitMenuId, menu_test::CMNU(kUnitMenuId, "Units", {{"pt"}, {"pica"}, {"in"}})},
            {'STR#', kUnitTitleListId, resource_test::StringList({""})},
            {'STR#', kDefaultUnitListId, resource_test::StringList({"2"})},
            {'MEAS', 0, {0, 1, 0, 0}},
            {'MEAS', 1, {0, 12, 0, 0}},
            {'MEAS', 2, {0, 72, 0, 0}}};
}

TEST(ValueControlsScreen, ASliderAndAUnitFieldAsAUserSeesThem) {
    RegisterStandardControls();
    TFieldScreen screen(42, ValueControlResources());
    GetViewServer().MakeViewTree(nullptr, &screen.Pane(), 201, {}, true);
    auto* slider = dynamic_cast<TSlider*>(screen.Pane().FindSubView('sldr'));
    auto* unit = dynamic_cast<TUnitNumberText*>(screen.Pane().FindSubView('unit'));
    ASSERT_TRUE(slider && unit);
    slider->SetDimmed(true, false, false);
    screen.Pane().InvalidateAll();
    harness::RunUntilIdle();
    screen.Pane().DrawNow();
    harness::RunUntilIdle();
    const harness::Image image = harness::CaptureScreen();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "ValueControlsScreen.png").string();
    std::string error;
    EXPECT_TRUE(harness::WritePng(path, image, &error)) << error;

    // The track is white inside, and no thumb is drawn on a dimmed slider.
    const Rect16 track = slider->GetTrackRect();
    for (int h : {int(track.left) + 10, int(slider->GetThumbColumn())}) {
        const POINT inTrack = screen.OnScreen(*slider, {(track.top + track.bottom) / 2, h});
        EXPECT_EQ(0xFFFFFFu, image.At(inTrack.x, inTrack.y) & 0xFFFFFF) << h;
    }
    // The value text "50%" right of the track, in the (grey) button-shadow colour of a dimmed
    // slider: dark pixels there, none black.
    int textPixels = 0, blackPixels = 0;
    for (int v = 0; v < 20; ++v)
        for (int h = track.right + 3; h < 200; ++h) {
            const POINT at = screen.OnScreen(*slider, {v, h});
            const uint32_t pixel = image.At(at.x, at.y) & 0xFFFFFF;
            textPixels += (pixel & 0xFF) < 0xC0;
            blackPixels += pixel == 0;
        }
    EXPECT_EQ(0, blackPixels);
    EXPECT_GT(textPixels, 20);

    // The field shows 12 points in picas with two decimals; the popup sits right of its text.
    TString255 shown;
    unit->GetText(shown);
    EXPECT_EQ(std::string("1") + GetDecimalSeparator() + "00", shown.GetText());
    EXPECT_EQ(12.0f, unit->GetValue());
    EXPECT_EQ((Rect32{0, 110, 22, 170}), unit->GetUnitPopup()->GetFrame()) << "60 wide at the right end";
    // The popup lies outside the field's extent and still shows: its white field, not the
    // pane's grey.
    const POINT inPopup = screen.OnScreen(*unit, {11, 115});
    EXPECT_EQ(0xFFFFFFu, image.At(inPopup.x, inPopup.y) & 0xFFFFFF);
    FreeIconCache(); // its pixel maps belong to this screen
}

std::string TextOf(KView& view) {
    TString255 text;
    if (auto* field = dynamic_cast<KStaticText*>(&view)) field->GetText(text);
    return text.GetText();
}

TEST(ValueControlsScreen, ADoubleClickOnASliderTakesAnExactValueFromTheDialog) {
    // The per-cent slider (template "*%") at 0.5 with the program's value dialog.
    RegisterStandardControls();
    struct Case {
        OSType button;
        const char* typed;
        int32_t value;         // afterwards
        size_t changedEvents;  // 1600 sent
    };
    const Case kCases[] = {{kOKItem, "75", 0xC000, 1}, {kCancelItem, "75", 0x8000, 0}};
    for (const Case& c : kCases) {
        TFieldScreen screen(42, ValueControlResources(), WithProgramResources::Yes);
        GetViewServer().MakeViewTree(nullptr, &screen.Pane(), 201, {}, true);
        auto* slider = dynamic_cast<TSlider*>(screen.Pane().FindSubView('sldr'));
        ASSERT_NE(nullptr, slider);
        std::vector<std::string> shown;
        HWND native = nullptr;
        screen.Application().PostEvent(new window_test::TTestEvent([&] {
            // The dialog is the window read last; anything missing ends the modal loop.
            const TPointerList& windows = GetWindowList();
            auto* dialog = static_cast<KWindow*>(windows.At(windows.Count()));
            auto* value = dialog ? dynamic_cast<TFixedNumberText*>(dialog->FindSubView('VALU')) : nullptr;
            auto* button = dialog ? dynamic_cast<KControl*>(dialog->FindSubView(c.button)) : nullptr;
            if (!value || !button || !dialog->FindSubView('MINV') || !dialog->FindSubView('MAXV'))
                Failure(1, 0);
            native = static_cast<HWND>(dialog->GetWindowPeer()->GetNativeWindowData());
            EXPECT_TRUE(IsWindowVisible(native));
            EXPECT_EQ(value, dialog->GetTarget()) << "the value field takes the keys";
            TString255 text;
            value->GetPeer()->GetText(text);
            shown = {text.GetText(), TextOf(*dialog->FindSubView('MINV')), TextOf(*dialog->FindSubView('MAXV'))};
            value->GetPeer()->SetText(TString255(c.typed));
            value->SetModified(true);
            button->HandleEvent(button->GetMessage(), button, nullptr);
        }));
        auto* pane = static_cast<TEventLogView*>(&screen.Pane());
        pane->Clear();
        KEvent doubleClick(nullptr);
        doubleClick.fClickCount = 2;
        EXPECT_TRUE(slider->DoMouseDown({5, 20}, doubleClick, nullptr));
        EXPECT_EQ((std::vector<std::string>{std::string("50") + GetDecimalSeparator() + "00", "0%", "100%"}), shown)
            << "the value in per cent, the minimum and the maximum as the slider shows them";
        EXPECT_EQ(c.value, slider->GetValue());
        const std::vector<int32_t> events = pane->Events();
        EXPECT_EQ(c.changedEvents, size_t(std::count(events.begin(), events.end(), kValueChangedEvent)));
        EXPECT_FALSE(IsWindow(native)) << "the dialog is gone";
        FreeIconCache(); // its pixel maps belong to this screen
    }
}

} // namespace

} // namespace ValueControlsScreenTestFile
