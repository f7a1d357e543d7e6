// The movie time dialog ('View' 6014) on the Win32 platform's virtual screen: it shows a clone of
// the host's movie in its own player, the frame number of the time in 'ETIM' (following the
// slider and the controller's own changes), the magnification and the movie's information.
#include "image_module/KMovieTimeDialog.h"

#include "controls/KStaticText.h"
#include "controls/TSlider.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TMoviePlayerView.h"
#include "image_module/TMovieTimeSlider.h"
#include "image_module/TMovieView.h"
#include "image_module/TVTMovieControllerView.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/MovieTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace KMovieTimeDialogTestFile {

using namespace field_screen;

namespace {

/// A clip that draws nothing; its clones are clips of the same kind.
class TQuietClip final : public movie_test::TClipMovie {
public:
    TMovieRef* NewInstance() override { return new TQuietClip; }
    void DrawFrame(KView&, int32_t) override {}
};

std::string TextOf(KWindow& window, OSType id) {
    auto* text = dynamic_cast<KStaticText*>(window.FindSubView(id));
    if (!text) return "<no text view>";
    TString255 value;
    text->GetText(value);
    return value.GetText();
}

class KMovieTimeDialogTest : public imaging_test::ImagingTest {
protected:
    std::unique_ptr<KMovieTimeDialog> MakeDialog() {
        return std::unique_ptr<KMovieTimeDialog>(
            dynamic_cast<KMovieTimeDialog*>(GetViewServer().MakeWindow(6014, nullptr)));
    }
};

TEST_F(KMovieTimeDialogTest, SetupShowsACloneOfTheMovieAtTheTimeWithItsFrameNumber) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    const std::string path = fFolderPath + "clip.clp";
    movie_test::WriteClip(path, 100, 60, 24, 10, 0, 1000);
    TQuietClip movie;
    movie.SetPath(TString255(path.c_str()));
    std::unique_ptr<KMovieTimeDialog> dialog = MakeDialog();
    ASSERT_NE(nullptr, dialog);
    dialog->Setup(movie, 300);

    TMovieRef* clone = dialog->GetMovie();
    ASSERT_NE(nullptr, clone);
    EXPECT_NE(movie.GetId(), clone->GetId()) << "a clone has a serial number of its own";
    EXPECT_NE(nullptr, dynamic_cast<TQuietClip*>(clone));
    EXPECT_STREQ(path.c_str(), clone->GetPath().GetText());
    ASSERT_NE(nullptr, dialog->GetPlayer());
    EXPECT_EQ(clone, dialog->GetPlayer()->GetMovie());
    auto* controller = dynamic_cast<TVTMovieControllerView*>(dialog->GetPlayer()->GetController());
    ASSERT_NE(nullptr, controller);
    EXPECT_TRUE(controller->Notifies());
    EXPECT_EQ(300, dialog->GetTime());
    EXPECT_EQ("4", TextOf(*dialog, 'ETIM'));
    // The magnification and the information are filled in.
    auto* movieView = dynamic_cast<TMovieView*>(dialog->GetPlayer()->GetMovieView());
    ASSERT_NE(nullptr, movieView);
    EXPECT_EQ(dialog->FindSubView('MAGN'), movieView->GetMagnificationText());
    EXPECT_NE("", TextOf(*dialog, 'MAGN'));
    EXPECT_EQ(0u, TextOf(*dialog, 'SIZE').find("100"));
    EXPECT_EQ("10", TextOf(*dialog, 'ENDT')) << "the last of the ten frames";

    // 1601 and 1972 show the frame of the player's time; 1500 is ignored.
    struct Case {
        int32_t event;
        int32_t time;
        const char* frame;
    };
    const Case kCases[] = {{kValueChangingEvent, 550, "6"},
                           {kControllerTimeChangedEvent, 720, "8"},
                           {1500, 50, "8"},
                           {kControllerTimeChangedEvent, 0, "1"}};
    for (const Case& c : kCases) {
        controller->SetTime(c.time, false);
        dialog->DoEvent(c.event, controller, nullptr);
        EXPECT_EQ(c.frame, TextOf(*dialog, 'ETIM')) << c.event << " at " << c.time;
    }
    // A slider change reaches the dialog through the movie view as 1972.
    controller->SetTime(130, false);
    controller->DoEvent(kValueChangingEvent, controller->GetSlider(), nullptr);
    EXPECT_EQ("2", TextOf(*dialog, 'ETIM'));

    // The host frees the clone after the dialog has gone; its own movie is untouched.
    dialog.reset();
    delete clone;
    EXPECT_STREQ(path.c_str(), movie.GetPath().GetText());
}

TEST_F(KMovieTimeDialogTest, ThePosedDialogShowsThePlayerTheInformationAndTheFrame) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    FreeIconCache(); // made again from the program's thumb icons
    InitAppControls();
    const std::string path = fFolderPath + "posed.clp";
    movie_test::WriteClip(path, 100, 60, 24, 10, 0, 1000);
    TQuietClip movie;
    movie.SetPath(TString255(path.c_str()));
    KMovieTimeDialog* dialog = MakeDialog().release(); // freed on close
    ASSERT_NE(nullptr, dialog);
    dialog->Setup(movie, 420);
    TMovieRef* clone = dialog->GetMovie();
    bool visible = false;
    screen.Application().PostEvent(new window_test::TTestEvent([&] {
        visible = dialog->IsVisible() && dialog->GetPlayer()->GetController()->IsVisible();
        DumpScreen(*dialog, "MovieTimeDialog.png");
        EXPECT_EQ("5", TextOf(*dialog, 'ETIM'));
        EXPECT_EQ(420, dialog->GetTime());
        dialog->DismissDialog(kCancelItem, false);
    }));
    EXPECT_EQ(kCancelItem, dialog->PoseModally());
    EXPECT_TRUE(visible);
    dialog->Close();
    delete clone;
    FreeIconCache(); // its keys name this screen's resource file
}

TEST_F(KMovieTimeDialogTest, ADialogWithoutItsFrameFieldOrPlayerFails) {
    TFieldScreen screen(0, {}, WithProgramResources::Yes);
    KMovieTimeDialog dialog;
    EXPECT_FAILURE(dialog.DoPostCreate(nullptr), -5);
}

} // namespace

} // namespace KMovieTimeDialogTestFile
