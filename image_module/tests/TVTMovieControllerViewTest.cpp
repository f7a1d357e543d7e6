// The generic movie controller ('View' 6011) in a player on the Win32 platform's virtual screen and
// clock: building it for a movie, its time and range, playback on the framework's timer tasks
// (interval, end of the range, loop, a call while a frame draws) and its buttons and slider.
#include "image_module/TVTMovieControllerView.h"

#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "image_module/TMovieTimeSlider.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/MovieTestSupport.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TVTMovieControllerViewTestFile {

using namespace field_screen;

namespace {

using control_test::TEventLogView;

/// A clip that records the times of the frames drawn and may run something while it draws.
class TRecordingClip final : public movie_test::TClipMovie {
public:
    void DrawFrame(KView&, int32_t time) override {
        draws.push_back(time);
        if (onDraw) onDraw();
    }
    std::vector<int32_t> draws;
    std::function<void()> onDraw;
};

/// A player at (10, 10), 140 x 200, whose movie view 'MOVI' (an event log) sits in an area that
/// follows the player, over a clip of 100 x 60 from 0 to 1000 ms at `rate` frames per second.
struct TPlayerScene {
    TPlayerScene(KView& pane, const std::string& clipPath, int rate = 10) {
        movie_test::WriteClip(clipPath, 100, 60, 24, rate, 0, 1000);
        movie.SetPath(TString255(clipPath.c_str()));
        player = new TMoviePlayerView;
        player->InitView(nullptr, &pane, {10, 10}, {140, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        auto* area = new KView;
        area->InitView(nullptr, player, {0, 0}, {110, 200}, kSizeFollowSuperView, kSizeFollowSuperView);
        movieView = new TEventLogView;
        movieView->InitView(nullptr, area, {0, 0}, {110, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        movieView->SetId('MOVI');
        player->DoPostCreate(nullptr);
    }
    TVTMovieControllerView* Controller() const {
        return dynamic_cast<TVTMovieControllerView*>(player->GetController());
    }
    /// A click of the controller's button `id`, as the button reports it.
    void Click(OSType id) const {
        KView* button = Controller()->FindSubView(id);
        ASSERT_NE(nullptr, button);
        Controller()->DoEvent(kMovieButtonClickEvent, button, nullptr);
    }

    TRecordingClip movie;
    TMoviePlayerView* player = nullptr;
    TEventLogView* movieView = nullptr;
};

/// The virtual clock moved on by `ticks` of 16 ms, then the due timer tasks.
void RunTicks(int ticks) {
    winapi::AdvanceClock(uint64_t(ticks) * 16);
    RunDueTimerTasks();
}

/// The virtual clock moved to the start of its next tick, so that tick counts are exact.
void AlignToTick() {
    winapi::AdvanceClockTo((winapi::Now() / 16 + 1) * 16);
}

class TVTMovieControllerViewTest : public imaging_test::ImagingTest {
protected:
    /// The events of `number` that reached the pane holding the player, with their sources.
    std::vector<KObject*> PaneSources(TFieldScreen& screen, int32_t number) {
        std::vector<KObject*> sources;
        for (const auto& entry : static_cast<TEventLogView&>(screen.Pane()).Entries())
            if (entry.event == number) sources.push_back(entry.source);
        return sources;
    }
};

TEST_F(TVTMovieControllerViewTest, AMovieGetsTheControllerOfItsViewAtThePlayersBottomEdge) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TPlayerScene scene(screen.Pane(), fFolderPath + "a.clp");
    scene.player->SetCurrentTime(300);
    scene.player->SetMovie(&scene.movie, false, true);
    TVTMovieControllerView* controller = scene.Controller();
    ASSERT_NE(nullptr, controller);
    EXPECT_EQ(scene.player, controller->GetPlayer());
    EXPECT_TRUE(scene.player->GetClips());
    // As wide as the player, its own height, at the bottom.
    const Rect32 frame = controller->GetFrame();
    EXPECT_EQ(0, frame.left);
    EXPECT_EQ(200, frame.right);
    EXPECT_EQ(140, frame.bottom);
    EXPECT_GT(frame.top, 0);
    // The slider is found and knows its controller; the range is the movie's, the time the
    // player's current time.
    ASSERT_NE(nullptr, controller->GetSlider());
    EXPECT_EQ(controller, controller->GetSlider()->GetController());
    int32_t minimum = -1, maximum = -1;
    controller->GetSlider()->GetRange(minimum, maximum);
    EXPECT_EQ(0, minimum);
    EXPECT_EQ(1000, maximum);
    EXPECT_EQ(0, controller->GetRangeStart());
    EXPECT_EQ(1000, controller->GetRangeEnd());
    EXPECT_EQ(300, controller->GetTime());
    EXPECT_EQ(300, scene.player->GetTime());
    EXPECT_TRUE(controller->Notifies());
}

TEST_F(TVTMovieControllerViewTest, TheSameMovieAgainOnlyRefreshesNotifyRangeAndTime) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TPlayerScene scene(screen.Pane(), fFolderPath + "b.clp");
    scene.player->SetMovie(&scene.movie, false, true);
    TVTMovieControllerView* controller = scene.Controller();
    ASSERT_NE(nullptr, controller);
    KView* watched = controller;
    controller->AddWeakReference(&watched);
    controller->SetRange(200, 400);
    scene.player->SetCurrentTime(700);
    scene.player->SetMovie(&scene.movie, false, false);
    ASSERT_EQ(controller, watched) << "the controller was rebuilt";
    EXPECT_EQ(controller, scene.player->GetController());
    EXPECT_FALSE(controller->Notifies());
    EXPECT_EQ(0, controller->GetRangeStart());
    EXPECT_EQ(1000, controller->GetRangeEnd());
    EXPECT_EQ(700, controller->GetTime());
    // The player's notify flag reaches the controller.
    scene.player->SetNotify(true);
    EXPECT_TRUE(controller->Notifies());

    // After `ForgetMovie` the same movie builds a new one; the old one is gone.
    scene.player->ForgetMovie();
    scene.player->SetMovie(&scene.movie, false, true);
    EXPECT_EQ(nullptr, watched);
    ASSERT_NE(nullptr, scene.Controller());
    watched = scene.Controller();
    scene.Controller()->AddWeakReference(&watched);
    // No movie: no controller.
    scene.player->SetMovie(nullptr, false, true);
    EXPECT_EQ(nullptr, watched);
    EXPECT_EQ(nullptr, scene.player->GetController());
    EXPECT_EQ(0, scene.player->GetTime());
    scene.player->SetTime(500); // nothing to set
}

TEST_F(TVTMovieControllerViewTest, PlaybackDrawsTheTimeGoneByAndStopsAtTheRangeEnd) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TPlayerScene scene(screen.Pane(), fFolderPath + "c.clp");
    scene.player->SetMovie(&scene.movie, false, true);
    TVTMovieControllerView* controller = scene.Controller();
    ASSERT_NE(nullptr, controller);
    controller->SetTime(100, false);
    const int32_t tasksBefore = KTimerTask::CountTasks();
    AlignToTick();
    scene.Click('PLAY');
    ASSERT_NE(nullptr, controller->GetTimerTask());
    EXPECT_EQ(6, controller->GetTimerTask()->GetInterval()); // 60 ticks / 10 frames per second
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_FALSE(controller->IsLooping());
    EXPECT_EQ(tasksBefore + 1, KTimerTask::CountTasks());

    // Due after 6 ticks, fired on the 7th: 7 x 16 ms after the start.
    RunTicks(6);
    EXPECT_TRUE(scene.movie.draws.empty());
    RunTicks(1);
    ASSERT_EQ(1u, scene.movie.draws.size());
    EXPECT_EQ(100 + 7 * 16, scene.movie.draws[0]);
    EXPECT_EQ(100 + 7 * 16, controller->GetTime());
    RunTicks(7);
    ASSERT_EQ(2u, scene.movie.draws.size());
    EXPECT_EQ(100 + 14 * 16, scene.movie.draws[1]);

    // Past the end: the range end, 1972 from the controller up the chain, the task ended.
    RunTicks(60);
    EXPECT_EQ(2u, scene.movie.draws.size()) << "the end draws no frame";
    EXPECT_EQ(1000, controller->GetTime());
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_EQ(nullptr, controller->GetTimerTask());
    EXPECT_EQ(tasksBefore, KTimerTask::CountTasks());
    EXPECT_EQ(std::vector<KObject*>{controller}, PaneSources(screen, kControllerTimeChangedEvent));
    EXPECT_TRUE(scene.movieView->Entries().empty()) << "the end is not sent to the movie view";
}

TEST_F(TVTMovieControllerViewTest, PlayingFromTheEndStartsAgainAtTheRangeStart) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TPlayerScene scene(screen.Pane(), fFolderPath + "d.clp");
    scene.player->SetMovie(&scene.movie, false, true);
    TVTMovieControllerView* controller = scene.Controller();
    ASSERT_NE(nullptr, controller);
    controller->SetRange(200, 800);
    controller->SetTime(800, false);
    AlignToTick();
    scene.Click('PLAY');
    EXPECT_EQ(200, controller->GetTime());
    RunTicks(7);
    ASSERT_EQ(1u, scene.movie.draws.size());
    EXPECT_EQ(200 + 7 * 16, scene.movie.draws[0]);
    // The whole range is played: 600 ms, not the 0 that were left.
    RunTicks(28); // 35 ticks: 560 ms
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_EQ(200 + 35 * 16, controller->GetTime());
    RunTicks(7); // 42 ticks: 672 ms, past the range
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_EQ(800, controller->GetTime());
}

TEST_F(TVTMovieControllerViewTest, LoopingRestartsAtTheRangeStartAndStopEndsIt) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TPlayerScene scene(screen.Pane(), fFolderPath + "e.clp");
    scene.player->SetMovie(&scene.movie, false, true);
    TVTMovieControllerView* controller = scene.Controller();
    ASSERT_NE(nullptr, controller);
    controller->SetTime(0, false);
    AlignToTick();
    scene.Click('LOOP');
    EXPECT_TRUE(controller->IsLooping());
    KTimerTask* task = controller->GetTimerTask();
    ASSERT_NE(nullptr, task);
    // 'PLAY' while playing changes the loop byte but not the running task.
    scene.Click('PLAY');
    EXPECT_FALSE(controller->IsLooping());
    EXPECT_EQ(task, controller->GetTimerTask());
    scene.Click('LOOP');
    RunTicks(70); // 1120 ms: past the end
    ASSERT_EQ(1u, scene.movie.draws.size());
    EXPECT_EQ(0, scene.movie.draws[0]);
    EXPECT_EQ(0, controller->GetTime());
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_EQ(task, controller->GetTimerTask());
    RunTicks(7); // counted from the restart
    ASSERT_EQ(2u, scene.movie.draws.size());
    EXPECT_EQ(7 * 16, scene.movie.draws[1]);
    EXPECT_TRUE(PaneSources(screen, kControllerTimeChangedEvent).empty());

    // 'STOP': loop and playing off, the task gone, the time left goes to the movie view.
    const int32_t tasks = KTimerTask::CountTasks();
    scene.Click('STOP');
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_FALSE(controller->IsLooping());
    EXPECT_EQ(nullptr, controller->GetTimerTask());
    EXPECT_EQ(tasks - 1, KTimerTask::CountTasks());
    ASSERT_EQ(1u, scene.movieView->Entries().size());
    EXPECT_EQ(kControllerTimeChangedEvent, scene.movieView->Entries()[0].event);
    EXPECT_EQ(controller, scene.movieView->Entries()[0].source);
    RunTicks(20);
    EXPECT_EQ(2u, scene.movie.draws.size());
}

TEST_F(TVTMovieControllerViewTest, ATimerCallWhileAFrameDrawsDrawsNothing) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TPlayerScene scene(screen.Pane(), fFolderPath + "f.clp");
    scene.player->SetMovie(&scene.movie, false, true);
    TVTMovieControllerView* controller = scene.Controller();
    ASSERT_NE(nullptr, controller);
    controller->SetTime(0, false);
    AlignToTick();
    scene.Click('PLAY');
    bool busyWhileDrawing = false;
    bool nestedAnswer = false;
    bool first = true;
    scene.movie.onDraw = [&] {
        if (!std::exchange(first, false)) return;
        busyWhileDrawing = controller->IsBusy();
        winapi::AdvanceClock(10 * 16);
        nestedAnswer = controller->PlayStep(); // a call that comes while the frame draws
    };
    RunTicks(7);
    EXPECT_TRUE(busyWhileDrawing);
    EXPECT_TRUE(nestedAnswer);
    EXPECT_FALSE(controller->IsBusy());
    ASSERT_EQ(1u, scene.movie.draws.size());
    EXPECT_EQ(7 * 16, scene.movie.draws[0]);
    EXPECT_EQ(7 * 16, controller->GetTime()) << "the call while drawing set no time";
    // Playback goes on.
    RunTicks(7);
    EXPECT_EQ(2u, scene.movie.draws.size());
    EXPECT_NE(nullptr, controller->GetTimerTask());
}

TEST_F(TVTMovieControllerViewTest, ASliderChangeStopsAndTellsTheMovieViewOnlyWhenNotifying) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TPlayerScene scene(screen.Pane(), fFolderPath + "g.clp");
    struct Case {
        bool notify;
        int32_t event;
        size_t toMovieView;
    };
    const Case kCases[] = {{true, kValueChangedEvent, 1},
                           {true, kValueChangingEvent, 1},
                           {false, kValueChangedEvent, 0},
                           {false, kValueChangingEvent, 0}};
    for (const Case& c : kCases) {
        scene.player->SetMovie(&scene.movie, false, c.notify);
        TVTMovieControllerView* controller = scene.Controller();
        ASSERT_NE(nullptr, controller);
        scene.movieView->Clear();
        scene.Click('PLAY');
        ASSERT_TRUE(controller->IsPlaying());
        controller->DoEvent(c.event, controller->GetSlider(), nullptr);
        EXPECT_FALSE(controller->IsPlaying()) << c.event;
        EXPECT_EQ(nullptr, controller->GetTimerTask()) << c.event;
        ASSERT_EQ(c.toMovieView, scene.movieView->Entries().size()) << c.event << " notify " << c.notify;
        if (c.toMovieView) {
            EXPECT_EQ(kControllerTimeChangedEvent, scene.movieView->Entries()[0].event);
            EXPECT_EQ(controller, scene.movieView->Entries()[0].source);
        }
    }
    // The same events from another source, and clicks of other controls, are dropped.
    TVTMovieControllerView* controller = scene.Controller();
    scene.player->SetNotify(true);
    scene.Click('PLAY');
    scene.movieView->Clear();
    const size_t paneEvents = static_cast<TEventLogView&>(screen.Pane()).Entries().size();
    controller->DoEvent(kValueChangedEvent, scene.player, nullptr);
    controller->DoEvent(kValueChangingEvent, nullptr, nullptr);
    controller->DoEvent(kMovieButtonClickEvent, controller->GetSlider(), nullptr);
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_TRUE(scene.movieView->Entries().empty());
    EXPECT_EQ(paneEvents, static_cast<TEventLogView&>(screen.Pane()).Entries().size());
    // Other events go up the chain.
    controller->DoEvent(4711, controller, nullptr);
    EXPECT_EQ(std::vector<KObject*>{controller}, PaneSources(screen, 4711));
    controller->Stop();
}

TEST_F(TVTMovieControllerViewTest, AMovieSlowerThanOneFramePerSecondDoesNotPlay) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TPlayerScene scene(screen.Pane(), fFolderPath + "h.clp", 0);
    scene.player->SetMovie(&scene.movie, false, true);
    TVTMovieControllerView* controller = scene.Controller();
    ASSERT_NE(nullptr, controller);
    const int32_t tasks = KTimerTask::CountTasks();
    scene.Click('PLAY');
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_EQ(nullptr, controller->GetTimerTask());
    EXPECT_EQ(tasks, KTimerTask::CountTasks());
}

TEST_F(TVTMovieControllerViewTest, ReplacingOrMovingThePlayingControllerEndsItsTask) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TPlayerScene scene(screen.Pane(), fFolderPath + "i.clp");
    scene.player->SetMovie(&scene.movie, false, true);
    const int32_t tasks = KTimerTask::CountTasks();
    scene.Click('PLAY');
    ASSERT_EQ(tasks + 1, KTimerTask::CountTasks());
    scene.Controller()->NotifyMoved();
    EXPECT_FALSE(scene.Controller()->IsPlaying());
    EXPECT_EQ(tasks, KTimerTask::CountTasks());
    scene.Click('PLAY');
    ASSERT_EQ(tasks + 1, KTimerTask::CountTasks());
    scene.player->DeleteController();
    EXPECT_EQ(tasks, KTimerTask::CountTasks());
    RunTicks(20);
    EXPECT_TRUE(scene.movie.draws.empty());
}

TEST_F(TVTMovieControllerViewTest, AControllerTreeWithoutItsSliderFails) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TVTMovieControllerView controller;
    EXPECT_FAILURE(controller.DoPostCreate(nullptr), -5);
}

} // namespace

} // namespace TVTMovieControllerViewTestFile
