// The movie reference that scene streams make for a stored 'MOVI': the kind is chosen from the
// path's file when the path is read, the movie reopens on it, copies for new users reopen too,
// and a movie whose file is gone stays an empty movie that keeps its path.
#include "image_module/TSharedMovieRef.h"

#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/MovieTestSupport.h"
#include "scene/TSharedObjectRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace TSharedMovieRefTestFile {

namespace {

using movie_test::TClipMovie;
using movie_test::WriteClip;

/// A reference to `movie` and the shared-object table, written in one pass of the registry.
std::string WrittenInPass(TTokenObject& movie) {
    ResetTokenFormat(true);
    TMemoryStream out(TMemoryStream::Growing::Yes, 0);
    TSharedObjectRegistry& registry = GetSharedObjectRegistry();
    registry.WriteReferenceName(out, "Movies");
    registry.WriteItem(out, 'MOVI', &movie, 'MOVI');
    registry.WriteToStream(out);
    registry.EndWrite(out, false);
    return std::string(reinterpret_cast<const char*>(out.GetStart()), static_cast<size_t>(out.Offset()));
}

/// The movie that such a text refers to, read in one pass (the reference comes before the
/// table, so the movie is filled in when the table is read).
std::unique_ptr<TMovieRef> ReadInPass(const std::string& text) {
    TMemoryStream in(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()), kStreamReadable);
    TSharedObjectRegistry& registry = GetSharedObjectRegistry();
    registry.BeginRead(in, "Movies");
    TTokenObject* object = nullptr;
    char token[256];
    while (ReadNextToken(in, token, TokenKeep::No) == 0) {
        if (TextToOSType(token) == 'TABL')
            registry.ReadBlock(in);
        else
            object = registry.ReadItem(in, 'MOVI');
    }
    registry.EndRead(in, false);
    return std::unique_ptr<TMovieRef>(dynamic_cast<TMovieRef*>(object));
}

/// The headless platform and an image application whose one movie kind is the test clip.
class SharedMovies : public imaging_test::ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        GetSharedObjectRegistry().RegisterFactory('MOVI', NewSharedMovieRef);
        fApplication = std::make_unique<TTessikApplication>("MovieTest");
        fApplication->AddMovieKind(new TClipMovie);
        fPath = fFolderPath + "walk.clp";
        WriteClip(fPath, 64, 48, 24, 10, 200, 1200);
    }
    void TearDown() override {
        fApplication.reset();
        ImagingTest::TearDown();
    }
    /// A shared movie opened on `path`.
    static std::unique_ptr<TSharedMovieRef> Open(const std::string& path) {
        auto movie = std::make_unique<TSharedMovieRef>();
        movie->SetPath(TString255(path.c_str()));
        return movie;
    }

    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    std::unique_ptr<TTessikApplication> fApplication;
    std::string fPath;
};

TEST_F(SharedMovies, AStoredMovieReopensOnItsPathAsTheKindOfItsFile) {
    auto movie = Open(fPath);
    ASSERT_NE(nullptr, dynamic_cast<TClipMovie*>(movie->GetMovie()));
    const std::string text = WrittenInPass(*movie);
    std::unique_ptr<TMovieRef> read = ReadInPass(text);
    ASSERT_NE(nullptr, read);
    auto* shared = dynamic_cast<TSharedMovieRef*>(read.get());
    ASSERT_NE(nullptr, shared);
    EXPECT_NE(nullptr, dynamic_cast<TClipMovie*>(shared->GetMovie()));
    EXPECT_STREQ(fPath.c_str(), read->GetPath().GetText());
    EXPECT_EQ(64, read->GetWidth());
    EXPECT_EQ(48, read->GetHeight());
    EXPECT_EQ(24, read->GetDepth());
    EXPECT_EQ(200, read->GetStartTime());
    EXPECT_EQ(1200, read->GetEndTime());
    // The chosen kind's frame rules.
    EXPECT_EQ(3, read->FrameAt(450));
    EXPECT_EQ(301, read->StepTime(200, true));
    KFileType type;
    read->GetFileType(type, false);
    EXPECT_EQ(movie_test::kClipKey, type.GetKey());
    EXPECT_EQ('movi', type.GetGroup());
}

TEST_F(SharedMovies, ACopyForANewUserHasTheSamePathAndANewSerialNumber) {
    std::unique_ptr<TMovieRef> read = ReadInPass(WrittenInPass(*Open(fPath)));
    ASSERT_NE(nullptr, read);
    TMovieRef* movie = read.release();
    int a = 0, b = 0;
    movie->AddUser(&a);
    movie->AddUser(&b);
    std::unique_ptr<TMovieRef> copy(static_cast<TMovieRef*>(movie->GetExclusive()));
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ(movie->GetPath().GetText(), copy->GetPath().GetText());
    EXPECT_GT(copy->GetId(), movie->GetId());
    EXPECT_EQ(1200, copy->GetEndTime()); // opened, not just named
    EXPECT_NE(nullptr, dynamic_cast<TClipMovie*>(static_cast<TSharedMovieRef*>(copy.get())->GetMovie()));
    movie->ReleaseUser(&a);
    movie->ReleaseUser(&b); // the last user deletes it
}

TEST_F(SharedMovies, AMovieWhoseFileWasDeletedReadsBackEmptyAndKeepsItsPath) {
    const std::string text = WrittenInPass(*Open(fPath));
    ASSERT_EQ(0, std::remove(fPath.c_str()));
    std::unique_ptr<TMovieRef> read;
    auto raised = CatchRaisedFailure([&] { read = ReadInPass(text); });
    ASSERT_FALSE(raised.has_value()) << raised->Number();
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(nullptr, static_cast<TSharedMovieRef*>(read.get())->GetMovie());
    EXPECT_STREQ(fPath.c_str(), read->GetPath().GetText());
    EXPECT_EQ(0, read->GetWidth());
    EXPECT_EQ(0, read->GetEndTime());
    EXPECT_EQ(1, read->FrameAt(5000));
    // Written again, it names the same file.
    const std::string again = WrittenInPass(*read);
    const std::string pathToken = std::string("PATH \"") + fPath + "\"";
    EXPECT_NE(std::string::npos, text.find(pathToken));
    EXPECT_NE(std::string::npos, again.find(pathToken));
}

TEST_F(SharedMovies, APathThatNoKindOpensLeavesAnEmptyMovie) {
    struct Case {
        const char* what;
        std::string path;
    };
    const std::string other = fFolderPath + "notes.txt";
    WriteClip(other, 64, 48, 24, 10, 0, 100);
    const std::string unreadable = fFolderPath + "broken.clp";
    std::FILE* file = std::fopen(unreadable.c_str(), "w");
    std::fputs("not a clip", file);
    std::fclose(file);
    const Case kCases[] = {{"no kind for the type", other}, {"the kind cannot read it", unreadable}};
    for (const Case& c : kCases) {
        auto movie = Open(c.path);
        EXPECT_EQ(nullptr, movie->GetMovie()) << c.what;
        EXPECT_STREQ(c.path.c_str(), movie->GetPath().GetText()) << c.what;
        EXPECT_EQ(0, movie->GetWidth()) << c.what;
    }
    // A movie that opened and is pointed at a path that does not open forgets the old movie.
    auto movie = Open(fPath);
    ASSERT_EQ(64, movie->GetWidth());
    movie->SetPath(TString255(unreadable.c_str()));
    EXPECT_EQ(nullptr, movie->GetMovie());
    EXPECT_EQ(0, movie->GetWidth());
    EXPECT_EQ(0, movie->GetEndTime());
}

TEST_F(SharedMovies, WithoutAnApplicationAStoredMovieStaysEmpty) {
    fApplication.reset();
    auto movie = Open(fPath);
    EXPECT_EQ(nullptr, movie->GetMovie());
    EXPECT_STREQ(fPath.c_str(), movie->GetPath().GetText());
}

} // namespace

}  // namespace TSharedMovieRefTestFile
