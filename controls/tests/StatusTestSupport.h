// Test helpers for status lines and progress: the headless platform on the virtual clock with an
// application whose tool window (the status bar) a test sets, the program's resources and
// classes, windows over recording ports, and a status bar window holding its line 'STTX', the bar
// 'PBAR' and the percent text 'PERC'.
#pragma once

#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "controls/TProgressTask.h"
#include "controls/TStatusView.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/ProgramResources.h"
#include "framework/KApplication.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/Clock.h"
#include "platform/winapi/testing/TestHarness.h"
#include "platform/win32/base/SystemServices.h"

#include <memory>
#include <string>

namespace status_test {

/// An application whose tool window is the test's.
class TBarApplication final : public KApplication {
public:
    KWindow* GetToolWindow() override { return fStatusBar; }
    KWindow* fStatusBar = nullptr;
};

/// A document window that gives the status line its own text.
class TTextWindow final : public KWindow {
public:
    void GetStatusText(TString& text) override { text.SetText(fText.c_str()); }
    std::string fText = "Front window";
};

/// Restores the progress look and the Escape probe a test changed.
struct TSavedProgressLook {
    TProgressLook look = GetProgressLook();
    EscapeKeyProbe probe = SetEscapeKeyProbe(nullptr);
    ~TSavedProgressLook() {
        GetProgressLook() = look;
        SetEscapeKeyProbe(probe);
    }
};

/// The platform, the clock at tick 62500, an active application, the program's resources.
struct TStatusScene {
    winapi::testing::VirtualClockScope clock{1000000};
    THeadlessPlatform platform{"/nowhere/tessera"};
    TSavedProgressLook savedLook;
    TBarApplication* application = nullptr;
    TProgramResources resources;

    TStatusScene() {
        platform.SetPortMaker([] { return new control_test::TControlPort; });
        application = new TBarApplication;
        InitWindowClasses();
        RegisterStandardControls();
        application->SetActive(true, false);
    }
    ~TStatusScene() { delete application; }
    TStatusScene(const TStatusScene&) = delete;
    TStatusScene& operator=(const TStatusScene&) = delete;

    /// A shown window of that class at the frame.
    template <class Window = KWindow>
    std::unique_ptr<Window> NewWindow(const Rect32& frame) {
        auto window = window_test::NewListedWindow<Window>(frame);
        window->Open();
        return window;
    }

    /// A status bar window 24 high and 400 wide: its line 'STTX' (200 wide), the bar 'PBAR' (104
    /// wide) and 'PERC', both hidden until progress shows them; a floating window. Kept as the tool
    /// window.
    std::unique_ptr<KWindow> NewStatusBar(bool shown) {
        auto bar = window_test::NewListedWindow<KWindow>({600, 0, 624, 400});
        bar->GetAttributes().floating = true; // never the front document window
        auto* line = new TStatusViewInBar;
        line->InitView(nullptr, bar.get(), {0, 0}, {24, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        line->DoPostCreate(nullptr);
        auto* progress = new TProgressBar;
        progress->SetId(kProgressBarId);
        progress->InitView(nullptr, bar.get(), {4, 210}, {16, 104}, kSizeKeepCurrent, kSizeKeepCurrent);
        progress->SetShown(false, false);
        auto* percent = new KStaticText;
        percent->SetId(kProgressPercentId);
        percent->InitWith(bar.get(), {4, 320}, {16, 60}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
        percent->SetShown(false, false);
        if (shown) bar->Open();
        application->fStatusBar = bar.get();
        return bar;
    }

    /// Moves the virtual clock on by that many ticks.
    static void Wait(uint32_t ticks) { winapi::AdvanceClock(16 * uint64_t{ticks}); }
};

/// The text a static text holds.
inline std::string TextOf(KStaticText& text) {
    TString255 held;
    text.GetText(held);
    return held.GetText();
}

} // namespace status_test
