// Tests of the movie reference's base behaviour: frames and times of an unopened movie, its path
// token, its colour table and its copies; the frame rules over a movie kind of the tests; the
// base's copying, deleting and the operations it leaves to the kinds.
#include "imaging/TMovieRef.h"

#include "foundation/Memory.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/THeadlessSystem.h"
#include "imaging/TPaletteImage.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/MovieTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace TMovieRefTestFile {

namespace {

TEST(TMovieRef, AnUnopenedMovieHasNoSizeAndOneFrame) {
    TMovieRef movie;
    EXPECT_STREQ("no full path", movie.GetPath().GetText());
    EXPECT_EQ(0, movie.GetWidth());
    EXPECT_EQ(0, movie.GetRate());
    EXPECT_EQ(1000, movie.GetTimeScale());
    EXPECT_TRUE(movie.CopiesOnSave());
    EXPECT_EQ(1, movie.FrameAt(-5));
    EXPECT_EQ(1, movie.FrameAt(5000));
    EXPECT_EQ(0, movie.TimeOfFrame(1));
    EXPECT_EQ(0, movie.TimeOfFrame(7));
    EXPECT_EQ(1, movie.GetFirstFrame());
    EXPECT_EQ(1, movie.GetLastFrame());
    uint32_t* table = nullptr;
    int16_t count = 0;
    EXPECT_FAILURE(movie.GetColorTable(table, count), -1);
    TMovieRef later;
    EXPECT_EQ(movie.GetId() + 1, later.GetId());
}

TEST(TMovieRef, ThePathIsItsToken) {
    TMovieRef movie;
    Reader in("{ PATH \"/clips/run.avi\" xtra 1 }");
    movie.ReadBlock(*in);
    EXPECT_STREQ("/clips/run.avi", movie.GetPath().GetText());
    EXPECT_EQ("PATH \"/clips/run.avi\"\r\n", Written([&](TStream& out) { movie.WriteTokens(out); }));
    EXPECT_EQ('MOVI', movie.GetTokenKey());
}

TEST(TMovieRef, TheBaseKindMakesNoCopies) {
    auto* movie = new TMovieRef;
    int a = 0, b = 0;
    movie->AddUser(&a);
    movie->AddUser(&b);
    EXPECT_FAILURE(movie->GetExclusive(), -3);
    movie->ReleaseUser(&a);
    movie->ReleaseUser(&b); // the last user deletes it
}

using movie_test::TClipMovie;
using movie_test::WriteClip;

/// A kind whose frame times are one frame late: frame f starts at start + 100 f.
class TLateMovie final : public TClipMovie {
public:
    int32_t FrameToTime(int32_t frame) override { return frame * 100 + GetStartTime(); }
};

/// A scratch folder and the headless platform's file specifications.
class MovieFiles : public imaging_test::ImagingTest {
protected:
    /// A clip file in the folder, opened as a movie of kind `Movie`.
    template <class Movie = TClipMovie>
    std::unique_ptr<Movie> OpenClip(const char* name, int start, int end, int depth = 24) {
        const std::string path = fFolderPath + name;
        WriteClip(path, 32, 16, depth, 10, start, end);
        auto movie = std::make_unique<Movie>();
        movie->SetPath(TString255(path.c_str()));
        return movie;
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    THeadlessPlatform fPlatform{"/nowhere/tessera"};
};

TEST_F(MovieFiles, StepsMoveOneFrameInsideTheSpanOfATenFrameMovie) {
    auto movie = OpenClip("ten.clp", 0, 1000);
    struct Case {
        int32_t time;
        bool forward;
        int32_t stepped;
    };
    const Case kCases[] = {
        {0, true, 101},     // into frame 2
        {150, true, 201},   // from inside frame 2
        {950, true, 1000},  // past the last frame: the end
        {1000, true, 1000}, // at the end
        {50, false, 0},     // before the first frame: the start
        {250, false, 101},  // frame 3 back to frame 2
        {-40, false, 0},    // before the start counts as frame 1
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.stepped, movie->StepTime(c.time, c.forward)) << c.time << (c.forward ? " forward" : " back");
}

TEST_F(MovieFiles, FrameOneStartsAtTheStartForEveryKind) {
    auto clip = OpenClip("late-start.clp", 900, 1200);
    auto late = OpenClip<TLateMovie>("late.clp", 900, 1200);
    TMovieRef base;
    struct Case {
        const char* kind;
        TMovieRef* movie;
        int32_t start, frame2;
    };
    const Case kCases[] = {{"clip", clip.get(), 900, 1000}, {"late", late.get(), 900, 1100}, {"base", &base, 0, 0}};
    for (const Case& c : kCases) {
        EXPECT_EQ(c.start, c.movie->TimeOfFrame(1)) << c.kind;
        EXPECT_EQ(c.frame2, c.movie->TimeOfFrame(2)) << c.kind;
        EXPECT_EQ(1, c.movie->FrameAt(c.start)) << c.kind;
        EXPECT_EQ(1, c.movie->FrameAt(c.start - 500)) << c.kind;
    }
    EXPECT_EQ(3, clip->FrameAt(1150));
    EXPECT_EQ(3, clip->GetLastFrame()) << "the end time, 1200, closes frame 3";
}

TEST_F(MovieFiles, AMovieWhoseStartIsItsEndHasOneFrame) {
    auto movie = OpenClip("still.clp", 400, 400);
    EXPECT_EQ(1, movie->FrameAt(400));
    EXPECT_EQ(1, movie->GetLastFrame());
    EXPECT_EQ(400, movie->StepTime(400, true));
    EXPECT_EQ(400, movie->StepTime(400, false));
}

TEST_F(MovieFiles, TheBaseSavesByCopyingTheFileAndDeletesIt) {
    auto movie = OpenClip("source.clp", 0, 300);
    const std::string copyPath = fFolderPath + "copy.clp";
    FileSpecHolder destination(NewFileSpec());
    destination->SetPath(copyPath.c_str(), false);
    movie->TMovieRef::SaveAs(*destination, nullptr, false);
    EXPECT_EQ(Contents(fFolderPath + "source.clp"), Contents(copyPath));
    movie->TMovieRef::DeleteFiles(TString255(copyPath.c_str()));
    EXPECT_FALSE(std::ifstream(copyPath).good());
    // A movie whose file is gone cannot be copied, and the destination is not made.
    movie->TMovieRef::DeleteFiles(movie->GetPath());
    EXPECT_FAILURE(movie->TMovieRef::SaveAs(*destination, nullptr, false), -43);
    EXPECT_FALSE(std::ifstream(copyPath).good());
}

TEST(TMovieRef, TheBaseLeavesFramesDrawingAndSavingStepsToTheKinds) {
    TMovieRef movie;
    TPaletteImage image;
    KView view;
    EXPECT_FAILURE(movie.NewInstance(), -3);
    EXPECT_FAILURE(movie.GetSaveSteps(), -3);
    EXPECT_FAILURE(movie.GetFrame(image, 0, true), -3);
    EXPECT_FAILURE(movie.DrawFrame(view, 0), -3);
    EXPECT_FALSE(movie.CanSaveAs());
    EXPECT_FALSE(movie.HasOptions());
    EXPECT_EQ(kMovieControllerView, movie.GetControllerViewID());
    for (int16_t code : {kQueryWritesManyFiles, kQueryFilesExist, kQueryReplaceFiles})
        EXPECT_FALSE(movie.FileQuery(code, movie.GetPath())) << code;
    // Options: none chosen, but the next save recompresses instead of copying.
    EXPECT_FALSE(movie.DoOptions());
    EXPECT_FALSE(movie.CopiesOnSave());
}

TEST_F(MovieFiles, AColourTableIsHandedOutAsACopy) {
    /// A clip with four reds.
    class TRedClip final : public TClipMovie {
    public:
        void SetPath(const TString& path) override {
            TClipMovie::SetPath(path);
            const uint32_t reds[4] = {0x000000, 0x550000, 0xAA0000, 0xFF0000};
            SetColorTable(reds, 4);
        }
    };
    auto movie = OpenClip<TRedClip>("reds.clp", 0, 100, 2);
    uint32_t* table = nullptr;
    int16_t count = 0;
    ASSERT_EQ(4, movie->GetColorTable(table, count));
    std::unique_ptr<uint32_t, BlockFreer> held(table);
    ASSERT_EQ(4, count);
    EXPECT_EQ(0xAA0000u, table[2]);
    table[2] = 0; // the caller's copy
    uint32_t* again = nullptr;
    movie->GetColorTable(again, count);
    std::unique_ptr<uint32_t, BlockFreer> heldAgain(again);
    EXPECT_EQ(0xAA0000u, again[2]);
    // A movie without a table answers no block.
    auto plain = OpenClip("plain.clp", 0, 100);
    uint32_t* none = reinterpret_cast<uint32_t*>(&count);
    EXPECT_EQ(0, plain->GetColorTable(none, count));
    EXPECT_EQ(nullptr, none);
}

TEST_F(MovieFiles, ACopyForANewUserIsOpenedOnTheSamePathWithTheNextSerialNumber) {
    TClipMovie* movie = OpenClip("shared.clp", 0, 500).release();
    int a = 0, b = 0;
    movie->AddUser(&a);
    movie->AddUser(&b);
    std::unique_ptr<TMovieRef> copy(static_cast<TMovieRef*>(movie->GetExclusive()));
    ASSERT_NE(nullptr, dynamic_cast<TClipMovie*>(copy.get()));
    EXPECT_STREQ(movie->GetPath().GetText(), copy->GetPath().GetText());
    EXPECT_GT(copy->GetId(), movie->GetId());
    EXPECT_EQ(500, copy->GetEndTime());
    EXPECT_EQ(32, copy->GetWidth());
    EXPECT_EQ(2, movie->CountUsers()); // the others keep sharing the original
    movie->ReleaseUser(&a);
    movie->ReleaseUser(&b);
}

} // namespace

}  // namespace TMovieRefTestFile
