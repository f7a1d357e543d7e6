// The movie player on the Win32 platform's virtual screen: its movie view, fitting the window to a
// movie, and a numbered PNG sequence shown with its controller (MoviePlayer.png beside the test's
// temporary files), the frame following the controller's time.
#include "image_module/TMoviePlayerView.h"

#include "controls/TSlider.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/KObject.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TMovieControllerView.h"
#include "image_module/TMovieView.h"
#include "image_module/TMovieWindow.h"
#include "image_module/TSequenceMovie.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/MovieTestSupport.h"
#include "interfaces/PlugInInterface.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TMoviePlayerViewTestFile {

using namespace field_screen;

namespace {

/// A player at `location`, `size`, whose movie view (a `TMovieView`, or the given view) sits in
/// an area that follows the player and leaves `controllerRoom` pixels below it.
struct TPlayer {
    TPlayer(KView& pane, Point32 location, Point32 size, int32_t controllerRoom, KView* movieView = nullptr) {
        player = new TMoviePlayerView;
        player->InitView(nullptr, &pane, location, size, kSizeKeepCurrent, kSizeKeepCurrent);
        area = new KView;
        area->InitView(nullptr, player, {0, 0}, {size.v - controllerRoom, size.h}, kSizeFollowSuperView,
                       kSizeFollowSuperView);
        view = movieView ? movieView : new TMovieView;
        view->InitView(nullptr, area, {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
        view->SetId('MOVI');
        player->DoPostCreate(nullptr);
    }
    TMoviePlayerView* player = nullptr;
    KView* area = nullptr;
    KView* view = nullptr;
};

class TMoviePlayerViewTest : public imaging_test::ImagingTest {};

TEST_F(TMoviePlayerViewTest, APlayerNeedsItsMovieViewAndIsMadeByName) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    std::unique_ptr<KObject> made = NewObjectByClassName("TMoviePlayerView");
    auto* player = dynamic_cast<TMoviePlayerView*>(made.get());
    ASSERT_NE(nullptr, player);
    EXPECT_FAILURE(player->DoPostCreate(nullptr), -5);
    for (const char* name : {"TMovieView", "TVTMovieControllerView", "TAVIMovieControllerView",
                             "TMovieWindow", "KMovieTimeDialog", "TFrameRatePopup"}) {
        std::unique_ptr<KObject> object = NewObjectByClassName(name);
        EXPECT_NE(nullptr, object) << name;
    }
}

TEST_F(TMoviePlayerViewTest, FittingGrowsTheWindowByWhatTheBorderedMovieLacks) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    struct Case {
        const char* name;
        int width, height; // of the movie; bordered, 4 more each way
        Point32 viewSize;
        Point32 growth;
    };
    const Case kCases[] = {
        {"larger than the view", 100, 60, {50, 80}, {64 - 50, 104 - 80}},
        {"wider only", 100, 20, {50, 80}, {0, 104 - 80}},
        // A smaller movie is shown enlarged: the window keeps room for its texts and controller.
        {"smaller than the view", 20, 10, {50, 80}, {0, 0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = fFolderPath + "fit.clp";
        movie_test::WriteClip(path, c.width, c.height, 24, 10, 0, 1000);
        movie_test::TClipMovie movie;
        movie.SetPath(TString255(path.c_str()));
        auto* movieView = new KView; // keeps its size, so the change is plain to see
        TPlayer scene(screen.Pane(), {0, 0}, {140, 200}, 30, movieView);
        movieView->SetSize(c.viewSize, false);
        KWindow* window = screen.Pane().GetWindow();
        ASSERT_NE(nullptr, window);
        const Point32 before = window->GetSize();
        scene.player->SetMovie(&movie, true, false);
        EXPECT_EQ(before + c.growth, window->GetSize());
        // The same movie again fits nothing.
        scene.player->SetMovie(&movie, true, false);
        EXPECT_EQ(before + c.growth, window->GetSize());
        delete scene.player;
        window->SetSize(before, false);
    }
}

TEST_F(TMoviePlayerViewTest, ANumberedPNGSequenceShowsItsFramesWithTheController) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    FreeIconCache(); // made again from the program's thumb icons
    InitAppControls();
    // Three frames of 100 x 60: red, green, blue.
    const uint32_t kColors[] = {0xD02020, 0x20A040, 0x2040D0};
    for (int i = 0; i < 3; ++i) {
        winapi::testing::Image frame;
        frame.width = 100;
        frame.height = 60;
        frame.pixels.assign(size_t(100 * 60), 0xFF000000u | kColors[i]);
        // A white bar whose place tells the frames apart.
        for (int y = 5; y < 15; ++y)
            for (int x = 10 + 30 * i; x < 30 + 30 * i; ++x) frame.pixels[size_t(y * 100 + x)] = 0xFFFFFFFFu;
        const std::string name = fFolderPath + "shot00" + std::to_string(i + 1) + ".png";
        std::string error;
        ASSERT_TRUE(winapi::testing::WritePng(name, frame, &error)) << error;
    }
    TPointerList plugIns;
    ScanPlugInFolder(plugIns, TESSERA_PLUGIN_FOLDER, kPlugInCreator, kFormatKind);
    TPlugInRecord* png = nullptr;
    for (int32_t i = 1; i <= plugIns.Count(); ++i)
        if (auto* record = static_cast<TPlugInRecord*>(plugIns.At(i)); record->GetFirstFileType() == 'PNG\0')
            png = record;
    ASSERT_NE(nullptr, png);
    {
        TSequenceMovie movie(png);
        movie.SetPath(TString255((fFolderPath + "shot001.png").c_str()));
        ASSERT_EQ(100, movie.GetWidth());
        ASSERT_EQ(60, movie.GetHeight());

        // A movie window with the player filling it.
        const Rect32 frame{70, 420, 330, 700};
        std::unique_ptr<TMovieWindow> window = window_test::NewListedWindow<TMovieWindow>(frame, "");
        KWindowAttributes attributes;
        attributes.kind = kDocumentWindowKind;
        attributes.windowRect = frame.ToRect16();
        attributes.title.SetText("shot001.png");
        window->GetAttributes() = attributes;
        NewWindowPeer(window->GetAttributes(), *window);
        window->SetShown(true, true);
        winapi::testing::RunUntilIdle();
        // The player fills the native window's client area.
        RECT client{};
        GetClientRect(static_cast<HWND>(window->GetWindowPeer()->GetNativeWindowData()), &client);
        const Point32 size{int32_t(client.bottom), int32_t(client.right)};
        TPlayer scene(*window, {0, 0}, size, 40);
        scene.player->SetMovie(&movie, false, true);
        auto* controller = scene.player->GetController();
        ASSERT_NE(nullptr, controller);
        EXPECT_EQ(size.h, controller->GetSize().h);
        EXPECT_EQ(size.v, controller->GetFrame().bottom);
        // The area takes what the controller leaves; the movie at 2:1, centred in it.
        const Point32 area{size.v - controller->GetSize().v, size.h};
        scene.area->SetSize(area, false);
        ASSERT_GE(area.v, 128);
        ASSERT_GE(area.h, 208);
        const Point32 offset{(area.v - 120) / 2, (area.h - 200) / 2};
        EXPECT_EQ((Rect32{offset.v, offset.h, offset.v + 120, offset.h + 200}), scene.view->GetFrame());
        const auto pixelAt = [&](const winapi::testing::Image& image, KView& view, Point32 point) {
            view.Focus(true, nullptr);
            Point16 global = view.ViewToPortPoint(point);
            window->GetWindowPeer()->LocalToGlobal(global);
            return image.At(global.h, global.v) & 0xFFFFFF;
        };

        winapi::testing::Image image = DumpScreen(*window, "MoviePlayer.png");
        EXPECT_EQ(kColors[0], pixelAt(image, *scene.view, {80, 100}));
        EXPECT_EQ(0xFFFFFFu, pixelAt(image, *scene.view, {20, 40})) << "frame 1's bar";
        EXPECT_EQ(kColors[0], pixelAt(image, *scene.view, {20, 100}));
        // Outside the movie the area shows no frame.
        EXPECT_NE(kColors[0], pixelAt(image, *scene.area, {2, 2}));

        // Frames are 100 ms apart from the first file's number: frame 2 is at 250 ms.
        EXPECT_EQ(100, movie.GetStartTime());
        EXPECT_EQ(100, scene.player->GetTime());
        scene.player->SetTime(movie.GetStartTime() + 150);
        image = DumpScreen(*window, "MoviePlayerFrame2.png");
        EXPECT_EQ(kColors[1], pixelAt(image, *scene.view, {80, 100}));
        EXPECT_EQ(0xFFFFFFu, pixelAt(image, *scene.view, {20, 100})) << "frame 2's bar";
        scene.player->SetMovie(nullptr, false, false); // the movie goes first
    }
    FreePlugInList(plugIns);
    FreeIconCache(); // its keys name this screen's resource file
}

} // namespace

} // namespace TMoviePlayerViewTestFile
