// The movie information subviews filled from a movie: size, abbreviated name, depth name,
// duration, rate and the frame numbers, in a view with all of them and in views with some.
#include "controls/KStaticText.h"
#include "controls/tests/ProgramResources.h"
#include "foundation/ResourceFile.h"
#include "framework/KView.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TInfoText.h"
#include "imaging/TMovieRef.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "imaging/tests/MovieTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace MovieInfoTestFile {

namespace {

using movie_test::TClipMovie;
using movie_test::WriteClip;

constexpr OSType kAllInfo[] = {'SIZE', 'NAME', 'DPTH', 'DURA', 'RATE', 'ENDT', 'STRT', 'CURT'};

/// A view holding a static text for each of `ids`, each with the text "old".
std::unique_ptr<KView> InfoView(std::initializer_list<OSType> ids) {
    // The placeholder "old" lets a test tell a text that was filled from one that was not touched.
    // Rows are 20 apart and 16 high, so the texts do not overlap.
    auto view = std::make_unique<KView>();
    view->InitView(nullptr, nullptr, {0, 0}, {200, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    int32_t row = 0;
    for (OSType id : ids) {
        auto* text = new KStaticText;
        text->InitWith(view.get(), {row, 0}, {16, 300}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
        text->SetId(id);
        text->SetText(TString255("old"), false);
        row += 20;
    }
    return view;
}

std::string TextOf(KView& view, OSType id) {
    auto* text = dynamic_cast<KStaticText*>(view.FindSubView(id));
    if (!text) return "(none)";
    TString255 content;
    text->GetText(content);
    return content.GetText();
}

// Expected wording is read from the same string lists as the program's, so the tests check which
// item is used and not how it is phrased.
std::string ListItem(int16_t list, int16_t item) {
    TString255 text;
    GetIndexedString(text, list, item);
    return text.GetText();
}

class MovieInfo : public imaging_test::ImagingTest {
protected:
    /// A clip of 320 x 240 at `depth` bits and 10 frames per second from `start` to `end`.
    std::unique_ptr<TClipMovie> Clip(int depth, int start, int end) {
        // Each call overwrites the same clip.clp, so a movie made earlier in a test no longer has
        // its own file behind it.
        const std::string path = fFolderPath + "clip.clp";
        WriteClip(path, 320, 240, depth, 10, start, end);
        auto movie = std::make_unique<TClipMovie>();
        movie->SetPath(TString255(path.c_str()));
        return movie;
    }

    // Members are built in declaration order and destroyed in reverse, so the platform exists
    // before the program resources are loaded and outlasts them.
    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    TProgramResources fResources;
};

TEST_F(MovieInfo, EverySubviewIsFilled) {
    auto movie = Clip(24, 900, 2150);
    std::unique_ptr<KView> view = InfoView({'SIZE', 'NAME', 'DPTH', 'DURA', 'RATE', 'ENDT', 'STRT', 'CURT'});
    auto* name = dynamic_cast<KStaticText*>(view->FindSubView('NAME'));
    // Checked before the fill, so that the later expectation shows it was `FillMovieInfo` that
    // switched the name to a single line.
    ASSERT_TRUE(name->IsMultiLine());
    FillMovieInfo(*movie, *view);
    const std::string separator(1, GetDecimalSeparator());
    EXPECT_EQ("320" + ListItem(kInfoLineStrings, 2) + "240", TextOf(*view, 'SIZE'));
    EXPECT_EQ("/...clip.clp", TextOf(*view, 'NAME')); // every folder of the scratch path goes
    EXPECT_FALSE(name->IsMultiLine());
    EXPECT_EQ(ListItem(kDepthNameStrings, 6), TextOf(*view, 'DPTH'));
    // The duration is end minus start, not the end time: 2150 - 900 = 1250 ms, shown as 1.25.
    EXPECT_EQ("1" + separator + "25" + ListItem(kInfoLineStrings, 7), TextOf(*view, 'DURA'));
    EXPECT_EQ("10" + ListItem(kInfoLineStrings, 10), TextOf(*view, 'RATE'));
    EXPECT_EQ("13", TextOf(*view, 'ENDT')); // (2150 - 900) / 100 + 1
    // Frame numbers count from the movie's own start, so a clip beginning at 900 ms still starts
    // at frame 1.
    EXPECT_EQ("1", TextOf(*view, 'STRT'));
    EXPECT_EQ(ListItem(kInfoLineStrings, 8), TextOf(*view, 'CURT'));
    // The texts are the resource file's own.
    EXPECT_FALSE(ListItem(kInfoLineStrings, 7).empty());
    // A list item that could not be read would be empty on both sides of the comparisons above and
    // let them pass, so the items must have text.
    EXPECT_FALSE(ListItem(kInfoLineStrings, 10).empty());
}

TEST_F(MovieInfo, LongPathsKeepTheirFirstFolderSeparatorAndTheirLastFolders) {
    struct Case {
        const char* path;
        const char* shown;
    };
    // The first and third paths shorten to 30 and 29 characters; keeping one more folder would
    // make them 35 and 31. The second has 22 characters and stays whole. Folders are dropped from
    // the front, and the file name is kept.
    const Case kCases[] = {
        {"/home/user/movies/renders/shot007.tif", "/...movies/renders/shot007.tif"},
        {"/home/user/shot007.tif", "/home/user/shot007.tif"},
        {"/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p.tif", "/...f/g/h/i/j/k/l/m/n/o/p.tif"},
    };
    std::unique_ptr<KView> view = InfoView({'NAME'});
    for (const Case& c : kCases) {
        TMovieRef movie; // a name needs no file
        movie.SetPath(TString255(c.path));
        FillMovieInfo(movie, *view);
        EXPECT_EQ(c.shown, TextOf(*view, 'NAME')) << c.path;
    }
}

TEST_F(MovieInfo, DepthsNameTheirPowerOfTwo) {
    struct Case {
        int depth;
        int16_t item;
    };
    // A depth that is no power of two counts as the next one up, and the item is that power's
    // exponent plus one: 12 becomes 16 = 2^4, item 5; 24 becomes 32 = 2^5, item 6; 3 becomes 4,
    // item 3.
    const Case kCases[] = {{1, 1}, {2, 2}, {4, 3}, {8, 4}, {16, 5}, {24, 6}, {32, 6}, {3, 3}, {12, 5}};
    std::unique_ptr<KView> view = InfoView({'DPTH'});
    for (const Case& c : kCases) {
        auto movie = Clip(c.depth, 0, 1000);
        FillMovieInfo(*movie, *view);
        EXPECT_EQ(ListItem(kDepthNameStrings, c.item), TextOf(*view, 'DPTH')) << c.depth;
    }
    // If these two names were equal, the cases above could not tell 16 bits from 24.
    EXPECT_NE(ListItem(kDepthNameStrings, 5), ListItem(kDepthNameStrings, 6));
}

TEST_F(MovieInfo, DurationsHaveTwoRoundedDecimals) {
    struct Case {
        int start, end;
        const char* seconds; // '.' stands for the system's separator
    };
    // Hundredths are rounded, with a half going up: 1234 ms gives 1.23 and 1235 gives 1.24. The
    // span from 100 to 65636 is 65536 ms, one more than 16 bits hold, and gives 65.54. The last
    // case shows that thousands are not grouped.
    const Case kCases[] = {{400, 400, "0.00"}, {0, 1000, "1.00"}, {0, 1234, "1.23"}, {0, 1235, "1.24"},
                           {100, 65636, "65.54"},
                           {0, 40000000, "40000.00"}};
    std::unique_ptr<KView> view = InfoView({'DURA', 'ENDT'});
    for (const Case& c : kCases) {
        auto movie = Clip(8, c.start, c.end);
        FillMovieInfo(*movie, *view);
        std::string expected = c.seconds;
        expected[expected.find('.')] = GetDecimalSeparator();
        EXPECT_EQ(expected + ListItem(kInfoLineStrings, 7), TextOf(*view, 'DURA')) << c.end;
    }
    // A movie of no length still has one frame: 0 / 100 + 1 = 1. The view was last filled from a
    // long clip, so the "1" has to come from this fill.
    auto still = Clip(8, 400, 400);
    FillMovieInfo(*still, *view);
    EXPECT_EQ("1", TextOf(*view, 'ENDT'));
}

TEST_F(MovieInfo, AViewWithoutSomeSubviewsIsFilledWhereItCan) {
    auto movie = Clip(8, 0, 500);
    // Each id is left out in turn, so a fill that stopped at the first absent subview would leave
    // later texts empty in some round.
    for (OSType missing : kAllInfo) {
        std::unique_ptr<KView> view = InfoView({});
        for (OSType id : kAllInfo)
            if (id != missing) {
                // Unlike in `InfoView`, no "old" text is set here, since the check below takes any
                // non-empty text as filled.
                auto* text = new KStaticText;
                text->InitWith(view.get(), {0, 0}, {16, 300}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
                text->SetId(id);
            }
        FillMovieInfo(*movie, *view);
        // The fill must not create the subview it did not find.
        EXPECT_EQ("(none)", TextOf(*view, missing));
        for (OSType id : kAllInfo)
            if (id != missing) EXPECT_NE("", TextOf(*view, id)) << std::hex << id << " without " << missing;
    }
    // A subview that is not a text is left alone.
    std::unique_ptr<KView> view = InfoView({'SIZE'});
    // The id matches but the class is a plain view, so a lookup by id succeeds where the text cast
    // does not. The fill has to get past that and still write 'SIZE'.
    auto* plain = new KView;
    plain->InitView(nullptr, view.get(), {40, 0}, {16, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    plain->SetId('RATE');
    FillMovieInfo(*movie, *view);
    EXPECT_EQ("320" + ListItem(kInfoLineStrings, 2) + "240", TextOf(*view, 'SIZE'));
}

} // namespace

}  // namespace MovieInfoTestFile
