// The movie document's window drawn by the Win32 platform onto the virtual screen: a numbered PNG
// movie shows its first frame in the player, its information texts above it and the controller
// below it (MovieDocumentWindow.png, beside the test's temporary files).
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "foundation/KObject.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindowPeer.h"
#include "framework/tests/SavedUIDefaults.h"
#include "image_module/TMovieControllerView.h"
#include "image_module/TMovieDocument.h"
#include "image_module/TTessikApplication.h"
#include "image_module/tests/ImageScreenSupport.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TMovieRef.h"
#include "imaging/TPaletteImage.h"
#include "imaging/tests/PlugInTestSupport.h"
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

namespace MovieDocumentScreenTestFile {

namespace {

namespace harness = winapi::testing;
using imaging_test::PlugInTest;

// A four-character code whose last character is NUL. It is a different value from 'PNG#', the code
// by which the test below looks up the movie kind.
constexpr OSType kPngType = 'PNG\0';
constexpr int32_t kWidth = 320, kHeight = 240;

/// The colour of frame `frame` (from 0): a red that grows with the frame.
uint32_t FrameColor(int frame) {
    // The shift binds tighter than the `|`, so the growing value lands in the red byte above a
    // fixed green and blue: frame 0 gives 0x304080 and frame 9 gives 0xC04080. Red fits its byte
    // up to frame 12; frame 13 would reach 0x100 and spill over.
    return uint32_t(0x30 + 0x10 * frame) << 16 | 0x4080;
}

class MovieDocumentScreen : public imaging_test::ImageScreenTest {
protected:
    void TearDown() override {
        // The document closes its window while the screen still exists, so this comes before
        // `TearDownScreen`. The pointer is null when a test was skipped or stopped before making
        // its document.
        if (fDocument) fDocument->CloseAndFree();
        TearDownScreen();
        FreeFileTypeList();
        PlugInTest::TearDown();
    }

    /// Ten frames clip00.png to clip09.png of `FrameColor`.
    void WriteMovie() {
        TPlugInRecord* png = fApplication->FindFormatPlugInByType(kPngType);
        ASSERT_NE(png, nullptr);
        for (int i = 0; i < 10; ++i) {
            TPaletteImage frame;
            frame.Allocate(nullptr, kWidth, kHeight, RGBColor{}, 24);
            // One 32-bit value per pixel, 320 * 240 = 76800 in all, so the whole frame has a
            // single colour and any point of it identifies the frame.
            SetPixels32(frame, std::vector<uint32_t>(size_t(kWidth * kHeight), FrameColor(i)));
            // The zero is part of the literal, so the names keep two digits only while `i` is
            // below 10.
            const std::string path = fFolderPath + "clip0" + std::to_string(i) + ".png";
            WriteImageWithFormatPlugIn(png, frame, path.c_str(), TPlugInCallbacks{});
        }
    }
    harness::Image Dump(KWindow& window, const char* name) { return DumpScreen(window, name); }
    /// The screen point of a point of the view.
    static POINT OnScreen(KView& view, Point32 point) {
        // The focus is dropped and set again so that the conversion does not depend on which view
        // was focused before. The point then goes from view to port and from port to screen
        // coordinates.
        view.InvalidateFocus();
        view.Focus(true, nullptr);
        Point16 global = view.ViewToPortPoint(point);
        view.GetWindow()->GetWindowPeer()->LocalToGlobal(global);
        return {global.h, global.v};
    }
    static std::string TextOf(KWindow& window, OSType id) {
        auto* text = dynamic_cast<KStaticText*>(window.FindSubView(id));
        // A visible marker keeps a subview that is absent or of another class distinct from a text
        // that is empty.
        if (!text) return "(none)";
        TString255 shown;
        text->GetText(shown);
        return shown.GetText();
    }

    TMovieDocument* fDocument = nullptr;
};

TEST_F(MovieDocumentScreen, ANumberedPngMovieShowsItsFirstFrameItsTextsAndItsController) {
    // Both classes are created by name as a probe. Skipping here, before any file or document is
    // made, leaves `TearDown` with a null document.
    if (!NewObjectByClassName("TMovieWindow") || !NewObjectByClassName("TMovieView"))
        GTEST_SKIP() << "the movie window and movie view are not registered in this build";
    WriteMovie();
    TMovieRef* kind = fApplication->FindMovieKind('PNG#');
    ASSERT_NE(kind, nullptr);
    KFileSpec* file = NewFileSpec();
    file->SetPath((fFolderPath + "clip00.png").c_str(), false);
    // The registered kind serves as a prototype: the document gets a new instance of it, not the
    // registered object itself.
    fDocument = new TMovieDocument(file, kind->NewInstance());
    fDocument->ReadDocument(kPngType, 0);
    fDocument->OpenDocument(false);
    // Pending window work has to run before the screen is dumped, or the picture could lack what
    // is still waiting to be drawn.
    harness::RunUntilIdle();
    TMoviePlayerView* player = fDocument->GetPlayer();
    ASSERT_NE(player, nullptr);
    KWindow* window = player->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(player->FindSubView('CNTR'), nullptr) << "the controller of the movie's kind";
    EXPECT_EQ(TextOf(*window, 'SIZE'), "320 x 240");
    EXPECT_EQ(TextOf(*window, 'RATE'), "10 frames per second");
    const std::string magnification = TextOf(*window, 'MAGN');
    // Only the colon of the ratio is checked, so the test does not depend on the magnification
    // chosen for the window.
    EXPECT_NE(magnification.find(':'), std::string::npos) << magnification;

    const harness::Image screen = Dump(*window, "MovieDocumentWindow.png");
    KView* movieView = player->GetMovieView();
    ASSERT_NE(movieView, nullptr);
    // `Point32` takes the vertical coordinate first, while the `POINT` returned has x first;
    // swapping either would sample a different pixel.
    const POINT centre = OnScreen(*movieView, {movieView->GetSize().v / 2, movieView->GetSize().h / 2});
    // The mask drops the top byte, which is not part of the colour, so the pixel must equal
    // 0x304080 exactly. A later frame would show a higher red.
    EXPECT_EQ(screen.At(centre.x, centre.y) & 0xFFFFFF, FrameColor(0)) << "the first frame";
}

} // namespace

} // namespace MovieDocumentScreenTestFile
