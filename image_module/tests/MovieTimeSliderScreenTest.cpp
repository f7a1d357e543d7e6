// The movie time slider inside a movie controller and player on the Win32 platform's virtual
// screen: the keyboard steps move the controller's time one frame at a time within the movie,
// tell the movie view and then the slider's hosts, and the thumb follows
// (MovieTimeSlider.png beside the test's temporary files).
#include "image_module/TMovieTimeSlider.h"

#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/KObject.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KIconCache.h"
#include "image_module/TMovieControllerView.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/MovieTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MovieTimeSliderScreenTestFile {

using namespace field_screen;

namespace {

using control_test::TEventLogView;
using movie_test::TClipMovie;

/// A controller whose time is its slider's value, as the program's controllers keep it; it
/// notes the events that reach it.
class TSliderController final : public TMovieControllerView {
public:
    void SetRange(int32_t start, int32_t end) override { fSlider->SetRange(start, end); }
    void SetTime(int32_t time, bool redraw) override { fSlider->SetValue(time, redraw); }
    int32_t GetTime() override { return fSlider->GetValue(); }
    void DoEvent(int32_t eventNumber, KObject* source, void*) override {
        events.push_back({eventNumber, source});
    }

    TMovieTimeSlider* fSlider = nullptr;
    std::vector<TEventLogView::Entry> events;
};

/// A player at (56, 20) holding the movie view 'MOVI' (an event log) and a controller with a
/// time slider 'TISL' 20 x 240, over a clip from 0 to 1000 ms at 10 frames per second.
struct TPlayerScene {
    explicit TPlayerScene(KView& pane, const std::string& clipPath) {
        movie_test::WriteClip(clipPath, 32, 16, 24, 10, 0, 1000);
        movie.SetPath(TString255(clipPath.c_str()));
        player = new TMoviePlayerView;
        player->InitView(nullptr, &pane, {56, 20}, {60, 260}, kSizeKeepCurrent, kSizeKeepCurrent);
        movieView = new TEventLogView;
        movieView->InitView(nullptr, player, {0, 0}, {20, 260}, kSizeKeepCurrent, kSizeKeepCurrent);
        movieView->SetId('MOVI');
        player->DoPostCreate(nullptr);
        controller = new TSliderController;
        controller->InitView(nullptr, player, {24, 0}, {30, 260}, kSizeKeepCurrent, kSizeKeepCurrent);
        slider = new TMovieTimeSlider;
        slider->InitWith(controller, {4, 10}, {20, 240}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
        slider->SetId('TISL');
        slider->DoPostCreate(nullptr);
        // What the controller does when it finds its slider.
        controller->fSlider = dynamic_cast<TMovieTimeSlider*>(controller->FindSubView('TISL'));
        controller->fSlider->SetController(controller);
        controller->SetRange(movie.GetStartTime(), movie.GetEndTime());
        player->SetMovie(&movie, false, false);
    }

    TClipMovie movie;
    TMoviePlayerView* player = nullptr;
    TEventLogView* movieView = nullptr;
    TSliderController* controller = nullptr;
    TMovieTimeSlider* slider = nullptr;
};

class MovieTimeSliderScreen : public imaging_test::ImagingTest {};

TEST_F(MovieTimeSliderScreen, StepsMoveOneFrameTellTheMovieViewAndThenTheHosts) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    FreeIconCache(); // made again from the program's thumb icons
    InitAppControls();
    TPlayerScene scene(screen.Pane(), fFolderPath + "steps.clp");
    ASSERT_NE(nullptr, scene.controller->fSlider);
    ASSERT_EQ(scene.movieView, scene.player->GetMovieView());
    struct Case {
        bool forward;
        int32_t time;
    };
    // From 0: frame 2 (1 ms inside it), 3, back to 2, back to 1 (1 ms inside it), then before
    // the first frame: the start, where it stays.
    const Case kCases[] = {{true, 101}, {true, 201}, {false, 101}, {false, 1}, {false, 0}, {false, 0}};
    for (const Case& c : kCases) {
        scene.movieView->Clear();
        scene.controller->events.clear();
        scene.slider->Step(c.forward);
        EXPECT_EQ(c.time, scene.controller->GetTime());
        ASSERT_EQ(1u, scene.movieView->Entries().size());
        EXPECT_EQ(kControllerTimeChangedEvent, scene.movieView->Entries()[0].event);
        EXPECT_EQ(scene.controller, scene.movieView->Entries()[0].source);
        ASSERT_EQ(1u, scene.controller->events.size());
        EXPECT_EQ(kValueChangedEvent, scene.controller->events[0].event);
        EXPECT_EQ(scene.slider, scene.controller->events[0].source);
    }
    // Forward to the end, where it stays.
    for (int i = 0; i < 12; ++i) scene.slider->Step(true);
    EXPECT_EQ(1000, scene.controller->GetTime());
    const Rect16 atEnd = scene.slider->GetThumbRect();

    scene.controller->SetTime(0, false);
    scene.slider->Step(true);
    scene.slider->Step(true);
    scene.slider->Step(true); // 301: three frames in
    const Rect16 atFrame4 = scene.slider->GetThumbRect();
    const winapi::testing::Image image = DumpScreen(screen.Pane(), "MovieTimeSlider.png");
    EXPECT_LT(atFrame4.left, atEnd.left);
    // On the screen the thumb is at frame 4, not at the end where it was before.
    const auto middleOf = [&](const Rect16& thumb) {
        return screen.PixelAt(image, *scene.slider, {(thumb.top + thumb.bottom) / 2, (thumb.left + thumb.right) / 2});
    };
    EXPECT_NE(middleOf(atFrame4), middleOf(atEnd));
    // Where it was is plain track, as further left.
    const Rect16 leftOfEnd{atEnd.top, int16_t(atEnd.left - 30), atEnd.bottom, int16_t(atEnd.right - 30)};
    EXPECT_EQ(middleOf(leftOfEnd), middleOf(atEnd));
    FreeIconCache(); // its keys name this screen's resource file
}

TEST_F(MovieTimeSliderScreen, WithoutAMovieOrAControllerAStepFails) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TPlayerScene scene(screen.Pane(), fFolderPath + "none.clp");
    scene.player->SetMovie(nullptr, false, false);
    scene.controller->SetTime(300, false);
    EXPECT_FAILURE(scene.slider->Step(true), -5);
    EXPECT_EQ(300, scene.controller->GetTime());
    EXPECT_TRUE(scene.movieView->Entries().empty());
    TMovieTimeSlider loose;
    EXPECT_FAILURE(loose.Step(true), -5);
    FreeIconCache();
}

TEST_F(MovieTimeSliderScreen, TheSliderIsMadeByItsClassName) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    std::unique_ptr<KObject> made = NewObjectByClassName("TMovieTimeSlider");
    EXPECT_NE(nullptr, dynamic_cast<TMovieTimeSlider*>(made.get()));
    std::unique_ptr<KObject> player = NewObjectByClassName("TMoviePlayerView");
    EXPECT_NE(nullptr, dynamic_cast<TMoviePlayerView*>(player.get()));
}

} // namespace

}  // namespace MovieTimeSliderScreenTestFile
