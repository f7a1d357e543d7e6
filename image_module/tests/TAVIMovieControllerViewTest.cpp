// The AVI movie controller ('View' 6015): the generic playback with the movie's sound track
// started after the timer, from the time playback starts at, and stopped before the timer; a movie
// without a sound track plays silently.
#include "image_module/TAVIMovieControllerView.h"

#include "controls/tests/FieldScreenSupport.h"
#include "foundation/KEvent.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/MovieTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TAVIMovieControllerViewTestFile {

using namespace field_screen;

namespace {

/// A clip of the AVI controller's kind with a sound track that logs its calls, noting whether the
/// controller's timer ran at the time.
class TSoundClip final : public movie_test::TClipMovie, public TMovieSoundTrack {
public:
    int16_t GetControllerViewID() override { return kAVIMovieControllerView; }
    void DrawFrame(KView&, int32_t) override {}
    bool PlaySound(int32_t time) override {
        log.push_back("play " + std::to_string(time) + Timer());
        return true;
    }
    void StopSound() override { log.push_back("stop" + Timer()); }
    std::string Timer() const { return controller && controller->GetTimerTask() ? " (timer)" : ""; }

    std::vector<std::string> log;
    TVTMovieControllerView* controller = nullptr;
};

/// The same kind without a sound track.
class TSilentClip final : public movie_test::TClipMovie {
public:
    int16_t GetControllerViewID() override { return kAVIMovieControllerView; }
    void DrawFrame(KView&, int32_t) override {}
};

/// A player over `movie`, its controller built.
TMoviePlayerView* NewPlayer(KView& pane) {
    auto* player = new TMoviePlayerView;
    player->InitView(nullptr, &pane, {10, 10}, {140, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* area = new KView;
    area->InitView(nullptr, player, {0, 0}, {110, 200}, kSizeFollowSuperView, kSizeFollowSuperView);
    auto* movieView = new KView;
    movieView->InitView(nullptr, area, {0, 0}, {110, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    movieView->SetId('MOVI');
    player->DoPostCreate(nullptr);
    return player;
}

void Click(TMovieControllerView& controller, OSType id) {
    controller.DoEvent(kMovieButtonClickEvent, controller.FindSubView(id), nullptr);
}

class TAVIMovieControllerViewTest : public imaging_test::ImagingTest {};

TEST_F(TAVIMovieControllerViewTest, TheSoundStartsAfterTheTimerAndStopsBeforeIt) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    const std::string path = fFolderPath + "sound.clp";
    movie_test::WriteClip(path, 100, 60, 24, 10, 0, 1000);
    TSoundClip movie;
    movie.SetPath(TString255(path.c_str()));
    TMoviePlayerView* player = NewPlayer(screen.Pane());
    player->SetCurrentTime(400);
    player->SetMovie(&movie, false, true);
    auto* controller = dynamic_cast<TAVIMovieControllerView*>(player->GetController());
    ASSERT_NE(nullptr, controller);
    movie.controller = controller;
    movie.log.clear();

    Click(*controller, 'PLAY');
    EXPECT_EQ((std::vector<std::string>{"play 400 (timer)"}), movie.log);
    Click(*controller, 'STOP');
    EXPECT_EQ((std::vector<std::string>{"play 400 (timer)", "stop (timer)"}), movie.log);
    EXPECT_EQ(nullptr, controller->GetTimerTask());

    // From the end playback starts at the range start, and so does the sound.
    movie.log.clear();
    controller->SetTime(1000, false);
    Click(*controller, 'LOOP');
    ASSERT_FALSE(movie.log.empty());
    EXPECT_EQ("play 0 (timer)", movie.log.back());
    // Replacing the controller stops its sound.
    movie.log.clear();
    movie.controller = nullptr;
    player->DeleteController();
    EXPECT_EQ((std::vector<std::string>{"stop"}), movie.log);
}

TEST_F(TAVIMovieControllerViewTest, WithoutSoundOrBelowOneFramePerSecondNothingIsPlayed) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    const std::string path = fFolderPath + "silent.clp";
    movie_test::WriteClip(path, 100, 60, 24, 10, 0, 1000);
    TSilentClip silent;
    silent.SetPath(TString255(path.c_str()));
    TMoviePlayerView* player = NewPlayer(screen.Pane());
    player->SetMovie(&silent, false, true);
    auto* controller = dynamic_cast<TAVIMovieControllerView*>(player->GetController());
    ASSERT_NE(nullptr, controller);
    Click(*controller, 'PLAY');
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_NE(nullptr, controller->GetTimerTask());
    Click(*controller, 'STOP');
    EXPECT_EQ(nullptr, controller->GetTimerTask());

    const std::string still = fFolderPath + "still.clp";
    movie_test::WriteClip(still, 100, 60, 24, 0, 0, 1000);
    TSoundClip movie;
    movie.SetPath(TString255(still.c_str()));
    player->SetMovie(&movie, false, true);
    auto* stillController = dynamic_cast<TAVIMovieControllerView*>(player->GetController());
    ASSERT_NE(nullptr, stillController);
    movie.log.clear();
    Click(*stillController, 'PLAY');
    EXPECT_FALSE(stillController->IsPlaying());
    EXPECT_TRUE(movie.log.empty());
}

} // namespace

} // namespace TAVIMovieControllerViewTestFile
