// Test helper for fields on the Win32 platform: the program's frame on the virtual screen and
// clock, a dialog window with a Win32 peer, and a number field with arrows read from a 'View'
// record into a pane that records the events reaching it with the tick they came at; the point
// of a field's part on the screen, and a press held on it through the framework's tracking loop.
#pragma once

#include "controls/KEditText.h"
#include "controls/KSpinArrows.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/ResourceFile.h"
#include "framework/KIconCache.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/SavedUIDefaults.h"
#include "platform/win32/KWinEvent.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace field_screen {

/// A 16-bit colour from a system colour.
inline RGBColor16 SystemColor(int index) {
    const COLORREF color = GetSysColor(index);
    return {uint16_t(GetRValue(color) * 257), uint16_t(GetGValue(color) * 257), uint16_t(GetBValue(color) * 257)};
}

/// The 3D look with the system's colours in the UI defaults.
inline void UseSystemColors() {
    KUIDefaults& defaults = GetUIDefaults();
    defaults.look3D = 1;
    defaults.buttonFace = SystemColor(COLOR_BTNFACE);
    defaults.highlight = SystemColor(COLOR_BTNHIGHLIGHT);
    defaults.shadow = SystemColor(COLOR_BTNSHADOW);
    defaults.darkShadow = SystemColor(COLOR_3DDKSHADOW);
    defaults.light = SystemColor(COLOR_3DLIGHT);
    defaults.greyText = SystemColor(COLOR_GRAYTEXT);
    defaults.buttonText = SystemColor(COLOR_BTNTEXT);
}

/// The 'View' fields of a number field (no title; value, range) after the control's.
inline void WriteNumberFields(TObjectStreamWriter& w, int32_t value, int32_t minimum, int32_t maximum) {
    w.WriteByte(0);   // static text: multi-line
    w.WriteByte(0);   // erase
    w.WriteShort(0);  // left
    w.WriteShort(-1); // no title list
    w.WriteShort(0);
    w.WriteShort(8);  // maximum length
    w.WriteLong(0);   // single line
    w.WriteLong(value);
    w.WriteLong(minimum);
    w.WriteLong(maximum);
}

/// Whether the program's own resource file follows the test's resources in the chain.
enum class WithProgramResources { No, Yes };

/// The frame, a shown dialog window with a Win32 peer holding a recording pane, and in it a
/// number field 'numb' (0 to 100, arrows) at (30, 40), 22 x 80, read from a 'View' record.
class TFieldScreen {
public:
    /// `resources` join the 'View' record in the current chain (other views to make, say).
    explicit TFieldScreen(int32_t value, std::vector<resource_test::Resource> resources = {},
                          WithProgramResources program = WithProgramResources::No) {
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        UseSystemColors();
        KWindowAttributes attributes;
        attributes.kind = kDialogBoxKind;
        attributes.windowRect = {40, 60, 200, 360};
        attributes.title.SetText("Number");
        fWindow = window_test::NewListedWindow<KWindow>(Rect32{40, 60, 200, 360}, "");
        fWindow->GetAttributes() = attributes;
        NewWindowPeer(fWindow->GetAttributes(), *fWindow);
        fWindow->SetShown(true, true);
        fPane = new control_test::TEventLogView;
        fPane->InitView(nullptr, fWindow.get(), {0, 0}, {160, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        fPane->fOnEvent = [this](int32_t event, KObject*) { fEvents.push_back({event, TickCount()}); };

        control_test::ControlDescription d;
        d.view.className = "KEditNumber";
        d.view.id = 'numb';
        d.view.location = {30, 40};
        d.view.size = {22, 80};
        d.control.margins = {2, 2, 2, 2};
        d.classFields = [value](TObjectStreamWriter& w) { WriteNumberFields(w, value, 0, 100); };
        resources.push_back({'View', 200, control_test::PaneResource({d})});
        fChain = std::make_unique<TResourceChain>(resources);
        if (program == WithProgramResources::Yes) {
            // Its views hold native buttons and popups.
            fChain->File()->SetNextFile(OpenResourceFile(TESSERA_DTA_PATH));
            RegisterControlClasses();
            fControlClasses = true;
        }
        GetViewServer().MakeViewTree(nullptr, fPane, 200, {}, true);
        fField = dynamic_cast<KEditNumber*>(fPane->FindSubView('numb'));
        world.Application().SetActive(true, false);
        winapi::testing::RunUntilIdle();
    }
    ~TFieldScreen() {
        world.Application().SetTarget(nullptr);
        fWindow.reset();
        // Icons loaded on this screen were read from its resources into its platform's maps.
        FreeIconCache();
        if (fControlClasses) UnregisterControlClasses();
        ResetNativeControlHosting(); // the classes of the clippers go with the window manager
    }
    TFieldScreen(const TFieldScreen&) = delete;
    TFieldScreen& operator=(const TFieldScreen&) = delete;

    KEditNumber& Field() const { return *fField; }
    KView& Pane() const { return *fPane; }
    KSpinArrows& Arrows() const { return *fField->GetArrows(); }
    KApplication& Application() { return world.Application(); }
    HWND Native() const { return static_cast<HWND>(fWindow->GetWindowPeer()->GetNativeWindowData()); }

    /// A point of a view's coordinates on the screen, as the tracking loop maps it back.
    POINT OnScreen(KView& view, Point32 point) const {
        view.Focus(true, nullptr);
        Point16 global = view.ViewToPortPoint(point);
        fWindow->GetWindowPeer()->LocalToGlobal(global);
        return {global.h, global.v};
    }

    /// The colour (0xRRGGBB) `image`, a capture of the whole screen, shows at `point` of `view`.
    uint32_t PixelAt(const winapi::testing::Image& image, KView& view, Point32 point) const {
        const POINT at = OnScreen(view, point);
        return image.At(at.x, at.y) & 0xFFFFFF;
    }

    /// A character typed into a field: the key event as the platform makes it from WM_CHAR.
    void Type(KEditText& field, char character) const {
        std::unique_ptr<KWinEvent> event(
            new KWinEvent(MSG{Native(), WM_CHAR, WPARAM(uint8_t(character)), 1, 0, {}}, false));
        event->fCharacter = uint8_t(character);
        field.DoKeyEvent(*event);
    }

    /// Holds the left button at `press` (arrows' coordinates) from now; `script` queues the moves
    /// and the release as scripted input; the framework's tracking loop runs a `KSpinTracker` until
    /// the release arrives. Answers the tick of the press.
    template <class Script>
    uint32_t HoldOnArrows(Point32 press, Script&& script) {
        const POINT at = OnScreen(Arrows(), press);
        winapi::testing::MoveTo(at.x, at.y);
        winapi::testing::RunUntilIdle();
        fEvents.clear();
        // As a press in the window would leave things: the button held, the frame capturing.
        WinEventState().leftButtonDown = true;
        SetCapture(WinState().frameWindow);
        script(at);
        const uint32_t pressTick = TickCount();
        delete Application().TrackMouse(press, {1, 1}, new KSpinTracker(&Arrows(), press));
        ReleaseCapture();
        WinEventState().leftButtonDown = false;
        winapi::testing::RunUntilIdle();
        return pressTick;
    }

    /// The events that reached the pane and the tick each came at.
    std::vector<std::pair<int32_t, uint32_t>> fEvents;

private:
    TSavedUIDefaults fSavedDefaults;
    procedure_test::TProcedureWorld world;
    KWinPlatform fPlatform;
    std::unique_ptr<TResourceChain> fChain;
    std::unique_ptr<KWindow> fWindow; // after the world it belongs to
    control_test::TEventLogView* fPane = nullptr;
    KEditNumber* fField = nullptr;
    bool fControlClasses = false;
};

/// A 16-bit colour as 0xRRGGBB, as screen captures hold it.
inline uint32_t RGBOf(const RGBColor16& color) {
    return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}

/// Captures the whole virtual screen and writes it as `pngName` into the test's temporary folder
/// (a failed write fails the test); answers the capture.
inline winapi::testing::Image WriteScreenPng(const char* pngName) {
    winapi::testing::Image image = winapi::testing::CaptureScreen();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / pngName).string();
    std::string error;
    EXPECT_TRUE(winapi::testing::WritePng(path, image, &error)) << error;
    return image;
}

/// Redraws `view` at once, after the events waiting and the ones its drawing posts, then
/// `WriteScreenPng`.
inline winapi::testing::Image DumpScreen(KView& view, const char* pngName) {
    view.InvalidateAll();
    winapi::testing::RunUntilIdle();
    view.DrawNow();
    winapi::testing::RunUntilIdle();
    return WriteScreenPng(pngName);
}

} // namespace field_screen
