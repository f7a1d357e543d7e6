// The movie view: the power-of-two zoom that fits a movie and its border into the superview, the
// centred frame, the magnification text in the window's 'MAGN' view and drawing through the
// controller, in a player on the Win32 platform's virtual screen.
#include "image_module/TMovieView.h"

#include "controls/KStaticText.h"
#include "controls/tests/ControlTestSupport.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/ResourceFile.h"
#include "image_module/TMovieControllerView.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/MovieTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TMovieViewTestFile {

using namespace field_screen;

namespace {

/// A clip that records the times of the frames drawn.
class TRecordingClip final : public movie_test::TClipMovie {
public:
    void DrawFrame(KView&, int32_t time) override { draws.push_back(time); }
    std::vector<int32_t> draws;
};

/// "numerator:denominator" with the program's separator.
std::string Magnification(int32_t numerator, int32_t denominator) {
    TString255 separator;
    GetIndexedString(separator, 6502, 9);
    return std::to_string(numerator) + separator.GetText() + std::to_string(denominator);
}

std::string TextOf(KStaticText& text) {
    TString255 value;
    text.GetText(value);
    return value.GetText();
}

/// A player holding an area (the movie view's superview) and the movie view, with a 'MAGN' text
/// beside it, over a clip of 100 x 60.
struct TZoomScene {
    TZoomScene(KView& pane, const std::string& clipPath) {
        movie_test::WriteClip(clipPath, 100, 60, 24, 10, 0, 1000);
        movie.SetPath(TString255(clipPath.c_str()));
        player = new TMoviePlayerView;
        player->InitView(nullptr, &pane, {0, 0}, {160, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
        area = new KView;
        area->InitView(nullptr, player, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        movieView = new TMovieView;
        movieView->InitView(nullptr, area, {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
        movieView->SetId('MOVI');
        player->DoPostCreate(nullptr);
        magnification = new KStaticText;
        magnification->InitWith(&pane, {0, 310}, {16, 60}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
        player->SetMovie(&movie, false, true);
        movieView->SetMagnificationText(magnification, false);
    }

    TRecordingClip movie;
    TMoviePlayerView* player = nullptr;
    KView* area = nullptr;
    TMovieView* movieView = nullptr;
    KStaticText* magnification = nullptr;
};

class TMovieViewTest : public imaging_test::ImagingTest {};

TEST_F(TMovieViewTest, TheZoomIsThePowerOfTwoThatFitsTheBorderedMovieCentred) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TZoomScene scene(screen.Pane(), fFolderPath + "zoom.clp");
    struct Case {
        Point32 area;
        int32_t numerator, denominator;
        Rect32 frame;
    };
    // The movie is 100 x 60, 104 x 64 with its border.
    const Case kCases[] = {
        {{22, 35}, 1, 4, {3, 5, 18, 30}},       // needs a reduction by 3: 1:4
        {{16, 26}, 1, 4, {0, 0, 15, 25}},       // needs 4: 1:4 as well
        {{13, 21}, 1, 8, {3, 4, 10, 16}},       // needs 5: 1:8
        {{192, 312}, 2, 1, {36, 56, 156, 256}}, // three times the bordered size: 2:1, not 3:1
        {{64, 104}, 1, 1, {2, 2, 62, 102}},     // exactly the bordered size
        {{65, 105}, 1, 1, {2, 2, 62, 102}},     // odd room: offsets rounded down
        {{40, 1000}, 1, 2, {5, 475, 35, 525}},  // only the height is short
        {{300, 50}, 1, 4, {142, 12, 157, 37}},  // only the width is short
        {{256, 416}, 4, 1, {8, 8, 248, 408}},   // four times
        {{63, 103}, 1, 2, {16, 26, 46, 76}},    // one pixel short on each axis: 1:2
    };
    for (const Case& c : kCases) {
        const MovieZoom zoom = ComputeMovieZoom(c.area, {60, 100});
        EXPECT_EQ(c.numerator, zoom.numerator) << c.area.v << " x " << c.area.h;
        EXPECT_EQ(c.denominator, zoom.denominator) << c.area.v << " x " << c.area.h;
        // The view lays itself out when its superview changes size.
        const Rect32 old = scene.area->GetFrame();
        scene.area->SetSize(c.area, false);
        scene.movieView->SuperViewResized(old, scene.area->GetFrame(), false);
        EXPECT_EQ(c.frame, scene.movieView->GetFrame()) << c.area.v << " x " << c.area.h;
        EXPECT_EQ(Magnification(c.numerator, c.denominator), TextOf(*scene.magnification))
            << c.area.v << " x " << c.area.h;
    }
}

TEST_F(TMovieViewTest, AnEmptyViewOrMovieReadsOneToOne) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    struct Case {
        int32_t viewWidth, movieWidth;
        int32_t numerator, denominator;
    };
    const Case kCases[] = {{0, 100, 1, 1},  {100, 0, 1, 1},  {0, 0, 1, 1},   {300, 100, 3, 1},
                           {99, 100, 1, 1}, {25, 100, 1, 4}, {12, 100, 1, 8}};
    for (const Case& c : kCases) {
        TString255 text;
        FormatMagnification(c.viewWidth, c.movieWidth, text);
        EXPECT_EQ(Magnification(c.numerator, c.denominator), text.GetText())
            << c.viewWidth << " " << c.movieWidth;
    }
    // An area of no size divides by nothing: 1:1.
    const MovieZoom zoom = ComputeMovieZoom({0, 0}, {60, 100});
    EXPECT_EQ(1, zoom.numerator);
    EXPECT_EQ(1, zoom.denominator);
}

TEST_F(TMovieViewTest, DrawingShowsTheControllersTimeAndTheTextFollowsWhenAsked) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    TZoomScene scene(screen.Pane(), fFolderPath + "draw.clp");
    ASSERT_NE(nullptr, scene.player->GetController());
    EXPECT_EQ(scene.player, scene.movieView->GetPlayer());
    scene.player->SetTime(450);
    scene.movie.draws.clear();
    control_test::TControlPort port;
    scene.movieView->Draw(port, scene.movieView->GetExtent());
    EXPECT_EQ(std::vector<int32_t>{450}, scene.movie.draws);

    // Handed over without updating, the text waits for the next layout; the layout follows the
    // area at once.
    auto* other = new KStaticText;
    other->InitWith(&screen.Pane(), {20, 310}, {16, 60}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    scene.movieView->SetMagnificationText(other, false);
    EXPECT_EQ("", TextOf(*other));
    scene.movieView->SetMagnificationText(other, true);
    EXPECT_EQ(Magnification(1, 2), TextOf(*other)); // 100 x 100: too narrow for 1:1
    scene.area->SetSize({192, 312}, false);
    EXPECT_EQ(Magnification(2, 1), TextOf(*other));
    EXPECT_EQ("", TextOf(*scene.magnification)) << "the view handed over before is left alone";
}

} // namespace

} // namespace TMovieViewTestFile
