// The program's Render > Render, as the program entry runs it in this test program on the Win32
// platform over the virtual screen (headless): after start-up over the new scene's 3D window the
// user opens the Render menu and clicks its Render item; the render's result window opens and,
// once the render has ended, the screen dump (ProgramRenderResult.png in the working folder) shows
// the rendered picture in the window's image view, pixel for pixel.
#include "app/TSceneApplication.h"
#include "program/tests/ProgramRun.h"

#include "foundation/KBehavior.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikView.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "platform/winapi/ScreenDump.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace ProgramRenderScreenTestFile {

namespace {

namespace fs = std::filesystem;
namespace harness = winapi::testing;

constexpr uintptr_t kChooseTimer = 0x524E44; // 'RND'
constexpr UINT kChooseDelay = 300;           // ms after the title's click, inside the menu loop
constexpr int kPaintWaits = 100;
constexpr int kRenderPasses = 200000; // idle passes the render gets before the test gives up
/// Image pixels compared with the screen, on a grid of this step from the top-left.
constexpr int32_t kSampleStep = 7;
constexpr int32_t kSampleSide = 64;

/// What the run found, read in the test after the copy of this program exited.
struct TRun {
    std::string dump;
    enum class Step { Start, MenuOpen, Rendering, Done } step = Step::Start;
    int paintWaits = 0;
    int renderPasses = 0;
    std::string problems;
};
TRun gRun;

/// Clicks the first item of the Render menu, open now.
void ChooseRender(HWND frame, UINT, uintptr_t id, DWORD) {
    KillTimer(frame, id);
    HMENU bar = GetMenu(frame);
    HMENU render = nullptr;
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char text[64] = {};
        GetMenuString(bar, UINT(i), text, int(sizeof text), MF_BYPOSITION);
        std::string title = text;
        std::erase(title, '&');
        if (title == "Render") render = GetSubMenu(bar, i);
    }
    RECT item{};
    if (!render || !GetMenuItemRect(frame, render, 0, &item)) {
        gRun.problems += "the Render menu did not open\n";
        gRun.step = TRun::Step::Done;
        PostMessage(frame, WM_COMMAND, kQuitCommand, 0);
        return;
    }
    harness::Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    gRun.step = TRun::Step::Rendering;
}

/// The one image document of the application: the render's result.
TPlugInImageDocument* ResultDocument() {
    TPlugInImageDocument* found = nullptr;
    const TPointerList& documents = GetApplication()->GetDocuments();
    for (int32_t i = 1; i <= documents.Count(); ++i)
        if (auto* document = dynamic_cast<TPlugInImageDocument*>(static_cast<KDocument*>(documents.At(i))))
            found = document;
    return found;
}

/// The screen point of an image pixel at the view's zoom level (0 or above).
POINT OnScreen(TTessikView& view, int32_t x, int32_t y) {
    const int16_t level = view.GetZoom();
    view.InvalidateFocus();
    view.Focus(true, nullptr);
    Point16 global = view.ViewToPortPoint(Point32{y << level, x << level});
    view.GetWindow()->GetWindowPeer()->LocalToGlobal(global);
    return {global.h, global.v};
}

/// Writes the screen dump and compares the image view's pixels on it with the rendered image.
void CheckResultWindow(TPlugInImageDocument& document) {
    std::string error;
    if (!winapi::WriteScreenPng(gRun.dump, &error)) gRun.problems += error + "\n";
    TTessikView* view = document.GetImageView();
    KWindow* window = view ? view->GetWindow() : nullptr;
    TPaletteImage* image = document.GetImage();
    if (!window || !window->IsShown() || !image) {
        gRun.problems += "the result window is not shown with its image\n";
        return;
    }
    if (view->GetZoom() < 0) {
        gRun.problems += "the result is shown zoomed out\n";
        return;
    }
    const harness::Image screen = harness::CaptureScreen();
    TPixelAccessor pixels(*image);
    int compared = 0, differing = 0;
    for (int32_t y = 0; y < std::min(kSampleSide, image->GetHeight()); y += kSampleStep)
        for (int32_t x = 0; x < std::min(kSampleSide, image->GetWidth()); x += kSampleStep) {
            const POINT at = OnScreen(*view, x, y);
            if (at.x < 0 || at.y < 0 || at.x >= screen.width || at.y >= screen.height) continue;
            pixels.MoveToForReading(x, y);
            ++compared;
            if ((screen.At(at.x, at.y) & 0xFFFFFF) != (pixels.GetPixel32() & 0xFFFFFF)) {
                if (differing++ < 5)
                    gRun.problems += "pixel " + std::to_string(x) + "," + std::to_string(y) +
                                     ": the screen shows " +
                                     std::to_string(screen.At(at.x, at.y) & 0xFFFFFF) + ", the image holds " +
                                     std::to_string(pixels.GetPixel32() & 0xFFFFFF) + "\n";
            }
        }
    if (compared < 50)
        gRun.problems += "only " + std::to_string(compared) + " pixels of the view are on the screen\n";
}

/// At each idle pass: opens the Render menu, then waits for the render's result and checks it.
class TRenderUserBehavior : public KBehavior {
public:
    TRenderUserBehavior() { SetIdleFrequency(0); }
    bool DoIdle(int32_t phase) override {
        if (phase != 1 || gRun.step == TRun::Step::MenuOpen || gRun.step == TRun::Step::Done) return false;
        MSG paint{};
        if (gRun.paintWaits < kPaintWaits && PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
            ++gRun.paintWaits;
            return false;
        }
        gRun.paintWaits = 0;
        const HWND frame = WinState().frameWindow;
        if (gRun.step == TRun::Step::Start) {
            HMENU bar = GetMenu(frame);
            for (int i = 0; i < GetMenuItemCount(bar); ++i) {
                char text[64] = {};
                GetMenuString(bar, UINT(i), text, int(sizeof text), MF_BYPOSITION);
                if (std::string(text) != "Render" && std::string(text) != "&Render") continue;
                RECT title{};
                GetMenuItemRect(frame, bar, UINT(i), &title);
                gRun.step = TRun::Step::MenuOpen;
                harness::Click((title.left + title.right) / 2, (title.top + title.bottom) / 2);
                SetTimer(frame, kChooseTimer, kChooseDelay, &ChooseRender);
                return false;
            }
            gRun.problems += "the frame's bar has no Render menu\n";
            Finish(frame);
            return false;
        }
        // Rendering: the result document exists, its render has ended and its picture is there.
        TPlugInImageDocument* document = ResultDocument();
        if (document && !document->IsBusy() && document->IsImageReady()) {
            CheckResultWindow(*document);
            Finish(frame);
        } else if (++gRun.renderPasses == kRenderPasses) {
            gRun.problems += document ? "the render did not end\n" : "no result window opened\n";
            Finish(frame);
        }
        return false;
    }

private:
    static void Finish(HWND frame) {
        gRun.step = TRun::Step::Done;
        // A result nobody saved would ask; the user has seen it.
        if (TPlugInImageDocument* document = ResultDocument()) document->SetChangeCount(0);
        PostMessage(frame, WM_COMMAND, kQuitCommand, 0);
    }
};

void AttachUserAtTheEndOfStartUp(const char* name) {
    if (std::string(name) == "LoadInteractiveRenderOptions")
        GetApplication()->AddBehavior(new TRenderUserBehavior);
}

/// In a fresh copy of this test program (the platform's graphics of one run do not outlive it):
/// runs the program with the user and exits with 0 when the result window showed the picture.
void RunRenderThenExit(const std::string& dump) {
    SetRegistrationRecorder(&AttachUserAtTheEndOfStartUp);
    wintest::ResetPlatform();
    gRun.dump = dump;
    program_test::RunProgramWithoutPreferences();
    std::string problems = gRun.problems;
    if (gRun.step != TRun::Step::Done) problems += "the run ended before the render was checked\n";
    std::fputs(problems.c_str(), stderr);
    std::fflush(stderr);
    _exit(problems.empty() ? 0 : 1);
}

TEST(ProgramRenderScreen, RenderFromTheRenderMenuShowsTheRenderedPictureInItsResultWindow) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path dump = fs::current_path() / "ProgramRenderResult.png";
    fs::remove(dump);
    EXPECT_EXIT(RunRenderThenExit(dump.string()), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::exists(dump));
}

} // namespace

} // namespace ProgramRenderScreenTestFile
