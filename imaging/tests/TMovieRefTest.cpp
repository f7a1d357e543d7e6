// Tests of the movie reference's base behaviour: frames and times of an unopened movie, its path
// token, its colour table and its copies.
#include "imaging/TMovieRef.h"

#include "foundation/Memory.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <memory>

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

} // namespace

}  // namespace TMovieRefTestFile
