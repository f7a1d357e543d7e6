// The program's Render > Render, as the program entry runs it in this test program on the Win32
// platform over the virtual screen (headless): after start-up over the new scene's 3D window the
// user chooses Render in the Render menu by clicks; the render's result window opens and, once
// the render has ended, the screen dump (ProgramRenderResult.png in the working folder) shows the
// rendered picture in the window's image view, pixel for pixel. Before the render the user's scene
// gets a sphere in front of the camera and a light beside it, so that the picture is not one
// colour.
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "program/tests/ProgramRun.h"
#include "scene/NewMaster.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/TTransform.h"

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
#include <iterator>
#include <string>

namespace ProgramRenderScreenTestFile {

namespace {

namespace fs = std::filesystem;
namespace harness = winapi::testing;

constexpr uintptr_t kChooseTimer = 0x524E44; // 'RND'
constexpr UINT kChooseDelay = 300;           // ms after the title's click, inside the menu loop
constexpr int kPaintWaits = 100;
constexpr int kRenderPasses = 200000; // idle passes the render gets before the test gives up

/// What the user chooses, in order.
struct TChoice {
    const char* menu;
    const char* item;
};
constexpr TChoice kChoices[] = {{"Render", "Render"}};
constexpr size_t kChoiceCount = std::size(kChoices);

/// What the run found, read in the test after the copy of this program exited.
struct TRun {
    std::string dump;
    size_t choice = 0;     ///< the next entry of `kChoices`; all chosen: the render runs
    bool menuOpen = false; ///< a menu of `kChoices` is open
    bool done = false;
    bool sceneFilled = false;
    int paintWaits = 0;
    int renderPasses = 0;
    std::string problems;
};
TRun gRun;

/// The text of an item of `menu`, without its mnemonic mark and its shortcut.
std::string ItemText(HMENU menu, int position) {
    char text[64] = {};
    GetMenuString(menu, UINT(position), text, int(sizeof text), MF_BYPOSITION);
    std::string item = text;
    std::erase(item, '&');
    return item.substr(0, item.find('\t'));
}

/// The position of the item of `menu` whose text is `text`; -1 none.
int FindItem(HMENU menu, const char* text) {
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
        if (ItemText(menu, i) == text) return i;
    return -1;
}

void Quit(HWND frame) {
    gRun.done = true;
    PostMessage(frame, WM_COMMAND, kQuitCommand, 0);
}

/// Clicks the item of the current choice in its menu, open now.
void ChooseItem(HWND frame, UINT, uintptr_t id, DWORD) {
    KillTimer(frame, id);
    const TChoice& choice = kChoices[gRun.choice];
    HMENU bar = GetMenu(frame);
    const int title = FindItem(bar, choice.menu);
    HMENU menu = title >= 0 ? GetSubMenu(bar, title) : nullptr;
    const int position = FindItem(menu, choice.item);
    RECT item{};
    if (position < 0 || !GetMenuItemRect(frame, menu, UINT(position), &item)) {
        gRun.problems += std::string("no item ") + choice.item + " in the open menu " + choice.menu + "\n";
        Quit(frame);
        return;
    }
    harness::Click((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ++gRun.choice;
    gRun.menuOpen = false;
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

/// Puts a sphere at the origin, where the new scene's default camera looks, and a white light at
/// the camera, as the user's insertions would.
void FillScene() {
    const TPointerList& documents = GetApplication()->GetDocuments();
    TSceneDocument* document = nullptr;
    for (int32_t i = 1; i <= documents.Count() && !document; ++i)
        document = dynamic_cast<TSceneDocument*>(static_cast<KDocument*>(documents.At(i)));
    TScene* scene = document ? document->GetScene() : nullptr;
    TObjectNode* camera = scene ? scene->GetDefaultCamera() : nullptr;
    if (!camera) {
        gRun.problems += "the new scene has no default camera\n";
        return;
    }
    TTransform placement;
    camera->GetGlobalTransform(placement);
    const Vector3 eye = placement.GetPosition();
    auto* sphere = dynamic_cast<TPluginPrimitive*>(NewMaster('sp  '));
    if (!sphere) {
        gRun.problems += "no sphere primitive\n";
        return;
    }
    const float radius = 10;
    sphere->GetComponent()->SetParameter('radi', &radius);
    sphere->DropFacets();
    sphere->CreateDefaultShading();
    scene->AddMaster(sphere);
    TPrimitiveInstance* instance = NewPrimitiveInstance();
    instance->SetMaster(sphere);
    instance->SetPosition(Vector3{0, 0, 0});
    TTreeItem::InsertChild(scene->GetTreeRoot(), instance);
    TLightNode* light = NewLightNode('poin');
    TTreeItem::InsertChild(scene->GetTreeRoot(), light);
    light->SetPosition(eye);
    TColor white;
    white.SetRGB(1, 1, 1);
    light->SetLightParameter('colo', &white);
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
    int32_t compared = 0, differing = 0, colours = 0;
    uint32_t firstColour = 0;
    for (int32_t y = 0; y < image->GetHeight(); ++y)
        for (int32_t x = 0; x < image->GetWidth(); ++x) {
            const POINT at = OnScreen(*view, x, y);
            if (at.x < 0 || at.y < 0 || at.x >= screen.width || at.y >= screen.height) continue;
            pixels.MoveToForReading(x, y);
            const uint32_t rendered = pixels.GetPixel32() & 0xFFFFFF,
                           shown = screen.At(at.x, at.y) & 0xFFFFFF;
            if (compared++ == 0) {
                firstColour = rendered;
                colours = 1;
            } else if (rendered != firstColour) {
                colours = 2;
            }
            if (shown != rendered && differing++ < 5)
                gRun.problems += "pixel " + std::to_string(x) + "," + std::to_string(y) +
                                 ": the screen shows " + std::to_string(shown) + ", the image holds " +
                                 std::to_string(rendered) + "\n";
        }
    if (compared > 0 && colours < 2) gRun.problems += "the picture is one colour\n";
    // The camera looks at the sphere's centre: the middle of the picture shows the lit sphere,
    // not the background of the corner.
    pixels.MoveToForReading(0, 0);
    const uint32_t background = pixels.GetPixel32() & 0xFFFFFF;
    pixels.MoveToForReading(image->GetWidth() / 2, image->GetHeight() / 2);
    const uint32_t centre = pixels.GetPixel32() & 0xFFFFFF;
    if (centre == background || centre == 0)
        gRun.problems += "the sphere's centre shows " + std::to_string(centre) + ", the background " +
                         std::to_string(background) + "\n";
    if (compared != image->GetWidth() * image->GetHeight())
        gRun.problems += "only " + std::to_string(compared) + " pixels of the picture are on the screen\n";
}

/// At each idle pass: opens the menu of the next choice; once all are chosen, waits for the
/// render's result and checks it.
class TRenderUserBehavior : public KBehavior {
public:
    TRenderUserBehavior() { SetIdleFrequency(0); }
    bool DoIdle(int32_t phase) override {
        if (phase != 1 || gRun.menuOpen || gRun.done) return false;
        MSG paint{};
        if (gRun.paintWaits < kPaintWaits && PeekMessage(&paint, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)) {
            ++gRun.paintWaits;
            return false;
        }
        gRun.paintWaits = 0;
        const HWND frame = WinState().frameWindow;
        if (!gRun.sceneFilled) {
            gRun.sceneFilled = true;
            FillScene();
        }
        if (gRun.choice < kChoiceCount) {
            HMENU bar = GetMenu(frame);
            const int position = FindItem(bar, kChoices[gRun.choice].menu);
            RECT title{};
            if (position < 0 || !GetMenuItemRect(frame, bar, UINT(position), &title)) {
                gRun.problems +=
                    std::string("the frame's bar has no menu ") + kChoices[gRun.choice].menu + "\n";
                Finish(frame);
                return false;
            }
            gRun.menuOpen = true;
            harness::Click((title.left + title.right) / 2, (title.top + title.bottom) / 2);
            SetTimer(frame, kChooseTimer, kChooseDelay, &ChooseItem);
            return false;
        }
        // The result document exists, its render has ended and its picture is there.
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
        // The user has seen the result: nothing to save.
        const TPointerList& documents = GetApplication()->GetDocuments();
        for (int32_t i = 1; i <= documents.Count(); ++i)
            static_cast<KDocument*>(documents.At(i))->SetChangeCount(0);
        Quit(frame);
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
    if (!gRun.done) problems += "the run ended before the render was checked\n";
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
