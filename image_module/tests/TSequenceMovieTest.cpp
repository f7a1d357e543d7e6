// Tests of movies of numbered image files: the numbered names, the run of files a path begins,
// single files, saving, deleting and the save dialog's questions, the frame cache, the frame
// times, and the movie kinds and writers the plug-in scan makes.
#include "image_module/TSequenceMovie.h"

#include "controls/KStaticText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "image_module/TAnimatedGIFWriter.h"
#include "image_module/TTessikWindow.h"
#include "image_module/tests/SequenceTestSupport.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace TSequenceMovieTestFile {

namespace {

using sequence_test::SequenceTest;

std::string NumberedName(const char* path, int32_t number) {
    TString1023 name;
    MakeNumberedFileName(TString255(path), number, name);
    return name.GetText();
}

// GetFirstFileNumber reads the value and the length of the trailing digits, and
// MakeNumberedFileName puts another number in their place. The two must agree on where the digits
// are, so every path goes through both.
TEST(SequenceNames, TheNumberReplacesTheTrailingDigitsOfTheBaseName) {
    // The fields first and digits are what the path itself holds; number is the one asked for and
    // name the path that results.
    struct Case {
        const char* path;
        int32_t first;
        int16_t digits;
        int32_t number;
        const char* name;
    };
    const Case kCases[] = {
        {"/m/img09.tif", 9, 2, 100, "/m/img100.tif"},   // a longer number is not cut
        {"/m/img09.tif", 9, 2, 7, "/m/img07.tif"},      // padded to the run's length
        {"/m/shot007.tif", 7, 3, 12, "/m/shot012.tif"},
        {"/m/a.tif", 0, 0, 3, "/m/a3.tif"},             // no digits: appended
        {"/m/take2/a.tif", 0, 0, 5, "/m/take2/a5.tif"}, // digits of a folder do not count
        {"/m/clip12", 12, 2, 13, "/m/clip13"},          // no extension
        {"/m/v1.2.tif", 2, 1, 3, "/m/v1.3.tif"},        // the last dot starts the extension
    };
    for (const Case& c : kCases) {
        // No case expects -1, so a count of 0 shows that the function stored it.
        int16_t digits = -1;
        EXPECT_EQ(GetFirstFileNumber(TString255(c.path), &digits), c.first) << c.path;
        EXPECT_EQ(digits, c.digits) << c.path;
        EXPECT_EQ(NumberedName(c.path, c.number), c.name) << c.path;
    }
}

class TSequenceMovieTest : public SequenceTest {
protected:
    /// The test format's reading entry: per-use copies (entry 2) or one shared record that
    /// counts the reads in its data cell (entry 3). Each call scans the folder anew.
    TPlugInRecord* Reader(bool shared = false) { return FormatEntry(shared ? 3 : 2); }
    /// A movie on `name` through `reader` (null: a new `Reader`).
    std::unique_ptr<TSequenceMovie> Open(const std::string& name, TPlugInRecord* reader = nullptr) {
        auto movie = std::make_unique<TSequenceMovie>(reader ? reader : Reader());
        // SetPath looks for the run and raises a failure when the first file is missing, so the
        // frames must be written to the folder before Open is called.
        movie->SetPath(Str(Path(name)));
        return movie;
    }
    // The red value of a frame's first pixel tells which file was read, because WriteFrame puts
    // its second argument there. The true lets GetFrame size the empty image.
    static int RedAt(TSequenceMovie& movie, int32_t time) {
        TPaletteImage image;
        movie.GetFrame(image, time, true);
        return FirstRed(image);
    }
};

// The file with number n covers the times from n * 100 up to, but not including, n * 100 + 100.
// Numbers 9 to 11 therefore start at 900 and end at 1200.
TEST_F(TSequenceMovieTest, ARunOfNumberedFilesEndsBeforeTheFirstMissingNumber) {
    WriteFrame("img09.tfm", 9);
    WriteFrame("img10.tfm", 10);
    WriteFrame("img11.tfm", 11);
    WriteFrame("img13.tfm", 13); // after the gap: not part of the run
    auto movie = Open("img09.tfm");
    EXPECT_FALSE(movie->IsSingleFile());
    EXPECT_EQ(movie->GetStartTime(), 900);
    EXPECT_EQ(movie->GetEndTime(), 1200);
    EXPECT_EQ(movie->GetRate(), 10);
    EXPECT_EQ(movie->GetWidth(), 2);
    EXPECT_EQ(movie->GetHeight(), 1);
    EXPECT_EQ(movie->GetDepth(), 32);
    EXPECT_EQ(movie->GetFirstFrame(), 1);
    // (1199 - 900) / 100 is 2, and frames count from 1, so this is frame 3.
    EXPECT_EQ(movie->FrameAt(1199), 3);
    // The end time closes the last frame: it shows that frame, not one past it.
    EXPECT_EQ(movie->FrameAt(movie->GetEndTime()), 3);
    EXPECT_EQ(movie->GetLastFrame(), 3);
    // Each time reads the file of its frame; times outside the run read the first or last one.
    const std::pair<int32_t, int> kReads[] = {{0, 9}, {900, 9}, {999, 9}, {1000, 10}, {1150, 11}, {5000, 11}};
    for (const auto& [time, red] : kReads) EXPECT_EQ(RedAt(*movie, time), red) << time;
    TString1023 file;
    // The argument is a file number, not a frame: 100 gives img100 in a run of three frames. The
    // name is made although the test wrote no such file.
    movie->GetFrameFile(100, file);
    EXPECT_EQ(std::string(file.GetText()), Path("img100.tfm"));
    // This is 100 steps for each of the three files.
    EXPECT_EQ(movie->GetSaveSteps(), 300);
}

TEST_F(TSequenceMovieTest, AFileWithoutDigitsIsASingleFileThatIsSavedDeletedAndCheckedAsOne) {
    const std::string source = WriteFrame("a.tfm", 42);
    auto movie = Open("a.tfm");
    EXPECT_TRUE(movie->IsSingleFile());
    // A single file starts and ends at 0, so its times span nothing. It still has one frame, and a
    // time such as 700, far past the end, reads it too.
    EXPECT_EQ(movie->GetStartTime(), 0);
    EXPECT_EQ(movie->GetEndTime(), 0);
    EXPECT_EQ(movie->FrameAt(0), 1);
    EXPECT_EQ(movie->GetLastFrame(), 1);
    EXPECT_EQ(RedAt(*movie, 700), 42);
    // Its duration shows as none.
    KView info;
    info.InitView(nullptr, nullptr, {0, 0}, {40, 300}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* duration = new KStaticText;
    duration->InitWith(&info, {0, 0}, {16, 300}, kSizeKeepCurrent, kSizeKeepCurrent, -1, 0);
    // FillMovieInfo is given the enclosing view and finds the text to fill by its id, so the id
    // must be set before the call.
    duration->SetId('DURA');
    FillMovieInfo(*movie, info);
    TString255 seconds;
    duration->GetText(seconds);
    // Four characters are compared, 0.00 with the system's decimal separator in place of the dot;
    // what follows them is left open.
    EXPECT_EQ(std::string(seconds.GetText()).substr(0, 4), std::string("0") + GetDecimalSeparator() + "00");

    FileSpecHolder destination(NewFileSpec());
    destination->SetPath(Path("b.tfm").c_str(), false);
    movie->SaveAs(*destination, nullptr, false);
    EXPECT_EQ(FileBytes(Path("b.tfm")), FileBytes(source));
    TString1023 pointed;
    // A single file is saved under the very name asked for, so the destination still names b.tfm.
    // A run changes it, as the next test shows.
    destination->GetPathString(pointed);
    EXPECT_EQ(std::string(pointed.GetText()), Path("b.tfm"));

    EXPECT_TRUE(movie->FileQuery(kQueryFilesExist, Str(Path("b.tfm"))));
    EXPECT_FALSE(movie->FileQuery(kQueryFilesExist, Str(Path("c.tfm"))));
    // The replace question changes the disk: after it b.tfm is empty. The comparison of the saved
    // bytes therefore has to come earlier.
    EXPECT_TRUE(movie->FileQuery(kQueryReplaceFiles, Str(Path("b.tfm"))));
    EXPECT_TRUE(FileBytes(Path("b.tfm")).empty());
    // Deleting goes by the path given and not by the movie's own, so the source file must survive.
    movie->DeleteFiles(Str(Path("b.tfm")));
    EXPECT_FALSE(Exists(Path("b.tfm")));
    EXPECT_TRUE(Exists(source));
}

TEST_F(TSequenceMovieTest, SavingARunCopiesEveryFileToTheDestinationsNumbers) {
    // The quotient and the remainder give two digits: 9 becomes img09 and 11 becomes img11, the
    // names that a run beginning with img09 looks for.
    for (int n = 9; n <= 11; ++n) WriteFrame("img" + std::to_string(n / 10) + std::to_string(n % 10) + ".tfm", uint8_t(n));
    auto movie = Open("img09.tfm");
    struct Case {
        const char* destination;
        std::vector<const char*> files;
    };
    // The destination supplies the padding and the run supplies the numbers. The name copy has no
    // digits, so 9 stays 9; shot000 has three, so 9 becomes 009, and its own 000 is not used as a
    // start.
    const Case kCases[] = {{"copy.tfm", {"copy9.tfm", "copy10.tfm", "copy11.tfm"}},
                           {"shot000.tfm", {"shot009.tfm", "shot010.tfm", "shot011.tfm"}}};
    for (const Case& c : kCases) {
        FileSpecHolder destination(NewFileSpec());
        destination->SetPath(Path(c.destination).c_str(), false);
        // Must be asked before SaveAs, which creates the files the question is about.
        EXPECT_FALSE(movie->FileQuery(kQueryFilesExist, Str(Path(c.destination))));
        movie->SaveAs(*destination, nullptr, false);
        for (size_t i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(FileBytes(Path(c.files[i])), FileBytes(Path(i == 0 ? "img09.tfm" : i == 1 ? "img10.tfm" : "img11.tfm")))
                << c.files[i];
        // After the save the destination names the first file written, such as copy9.tfm, and not
        // the path chosen. The question and the deletion below still take the chosen path and work
        // out the numbered names from it.
        TString1023 pointed;
        destination->GetPathString(pointed);
        EXPECT_EQ(std::string(pointed.GetText()), Path(c.files[0]));
        EXPECT_TRUE(movie->FileQuery(kQueryFilesExist, Str(Path(c.destination))));
        // This also clears the copies away, so that the copy10.tfm seen at the end of the test can
        // come from the replace question alone.
        movie->DeleteFiles(Str(Path(c.destination)));
        for (const char* file : c.files) EXPECT_FALSE(Exists(Path(file))) << file;
    }
    // Replacing makes empty files of the run's numbers.
    EXPECT_TRUE(movie->FileQuery(kQueryReplaceFiles, Str(Path("copy.tfm"))));
    EXPECT_TRUE(Exists(Path("copy10.tfm")));
    EXPECT_TRUE(FileBytes(Path("copy10.tfm")).empty());
    // The run ends at 11, so nothing is made for 12.
    EXPECT_FALSE(Exists(Path("copy12.tfm")));
}

TEST_F(TSequenceMovieTest, AMissingFirstFileOrANumberPastTheTimesFailsTheOpening) {
    TSequenceMovie movie(Reader());
    // Any failure will do here, while the refusal of a number that is too large is compared with
    // -1 below.
    EXPECT_TRUE(CatchRaisedFailure([&] { movie.SetPath(Str(Path("none05.tfm"))); }));
    // Frame 21474836 would end past the largest 32-bit time.
    WriteFrame("big21474835.tfm", 1);
    // 21474835 * 100 = 2147483500, and its end, 2147483600, still fits below 2147483647. The next
    // number would end at 2147483700.
    WriteFrame("big21474836.tfm", 2);
    movie.SetPath(Str(Path("big21474835.tfm")));
    EXPECT_EQ(movie.GetStartTime(), 2147483500);
    // The file with the next number exists, and yet the run ends before it, because that file's
    // end time does not fit.
    EXPECT_EQ(movie.GetEndTime(), 2147483600);
    EXPECT_FAILURE(movie.SetPath(Str(Path("big21474836.tfm"))), -1);
}

TEST_F(TSequenceMovieTest, TheFrameCacheIsReadAgainOnlyOutsideItsHundredMilliseconds) {
    for (int n = 0; n <= 2; ++n) WriteFrame("img0" + std::to_string(n) + ".tfm", uint8_t(n));
    // The count of reads is kept in the record's data cell, so the same record must serve every
    // read. With copies made for each use the count could not be followed, hence the check on the
    // next line.
    TPlugInRecord* shared = Reader(true);
    ASSERT_FALSE(shared->IsReleasedAfterUse());
    auto movie = Open("img00.tfm", shared);
    // Opening has already filled the cache with the frame of time 0. The count is therefore taken
    // here, and the first step expects no further read.
    const intptr_t reads = *shared->GetDataCell();
    ASSERT_NE(movie->GetFrameCache(), nullptr);
    EXPECT_EQ(movie->GetFrameCacheTime(), 0);
    KView view;
    struct Step {
        int32_t time;
        intptr_t moreReads;
        int red;
    };
    // Time 50 is near enough to the frame cached at 0, while 150 is not and reads img01. Time 200
    // would be img02 by its number, but the image cached for 150 still serves and the red stays 1.
    // Going back to 0 reads again.
    const Step kSteps[] = {{0, 0, 0}, {50, 0, 0}, {150, 1, 1}, {200, 0, 1}, {0, 1, 0}};
    intptr_t expected = reads;
    for (const Step& step : kSteps) {
        movie->DrawFrame(view, step.time);
        // The expected count runs on from step to step because the cell holds a total, not the
        // reads of one draw.
        expected += step.moreReads;
        EXPECT_EQ(*shared->GetDataCell(), expected) << step.time;
        EXPECT_EQ(FirstRed(*movie->GetFrameCache()), step.red) << step.time;
    }
}

TEST_F(TSequenceMovieTest, AnImageWindowShowingAFrameIsTitledWithTheFramesFile) {
    WriteFrame("img00.tfm", 0);
    WriteFrame("img01.tfm", 1);
    auto movie = Open("img00.tfm");
    auto window = std::make_unique<TTessikWindow>();
    auto* view = new KView;
    // DrawFrame is given the view and no window, so the view must belong to the window for the
    // title to reach it.
    view->InitView(nullptr, window.get(), {0, 0}, {1, 2}, kSizeKeepCurrent, kSizeKeepCurrent);
    TString255 title;
    // The second time lies before the first, so the title must follow a move backwards as well.
    for (const auto& [time, name] : {std::pair{150, "img01.tfm"}, std::pair{20, "img00.tfm"}}) {
        movie->DrawFrame(*view, time);
        window->GetTitle(title);
        EXPECT_STREQ(title.GetText(), name) << time;
    }
}

TEST_F(TSequenceMovieTest, StepsMoveOneFrameAndStopAtTheEnds) {
    for (int n = 0; n <= 9; ++n) WriteFrame("img0" + std::to_string(n) + ".tfm", uint8_t(n));
    auto movie = Open("img00.tfm");
    ASSERT_EQ(movie->GetEndTime(), 1000);
    struct Case {
        int32_t time;
        bool forward;
        int32_t result;
    };
    // A step lands one past the start of a frame: from 0 to 101, and from 250 in frame 3 back to
    // 101 in frame 2. The ends are exact instead: 950 stops at 1000 and 50 goes back to 0.
    const Case kCases[] = {{0, true, 101}, {950, true, 1000}, {50, false, 0}, {250, false, 101}, {101, true, 201}};
    for (const Case& c : kCases) EXPECT_EQ(movie->StepTime(c.time, c.forward), c.result) << c.time;
    EXPECT_EQ(movie->TimeOfFrame(1), 0);
    // TimeOfFrame gives the exact start, (4 - 1) * 100 = 300, without the extra 1 of a step.
    EXPECT_EQ(movie->TimeOfFrame(4), 300);
    // 999 / 100 is 9, and counting from 1 makes it frame 10.
    EXPECT_EQ(movie->TimeToFrame(999), 10);

    // A sequence that starts later: frame 1 is still its start.
    WriteFrame("late20.tfm", 20);
    auto late = Open("late20.tfm");
    // Number 20 starts at 20 * 100 = 2000. It is the lone file of its run, so a step back stays at
    // 2000 and a step forward goes to the end, 2100.
    EXPECT_EQ(late->TimeOfFrame(1), 2000);
    EXPECT_EQ(late->StepTime(2000, false), 2000);
    EXPECT_EQ(late->StepTime(2050, true), 2100);
}

TEST_F(TSequenceMovieTest, AnRGBSequenceHasNoColourTableAndItsCopyReopensThePath) {
    WriteFrame("img05.tfm", 5);
    WriteFrame("img06.tfm", 6);
    auto movie = Open("img05.tfm");
    uint32_t* table = nullptr;
    int16_t count = -1;
    EXPECT_EQ(movie->GetColorTable(table, count), 0); // RGB frames have none
    EXPECT_EQ(table, nullptr);
    // The copy arrives as a base class pointer, and the unique_ptr takes over its ownership.
    std::unique_ptr<TSequenceMovie> copy(static_cast<TSequenceMovie*>(movie->CloneForUser()));
    EXPECT_STREQ(copy->GetPath().GetText(), movie->GetPath().GetText());
    // Numbers 5 and 6 end at 700, so the copy has found the same run and does not merely hold the
    // path.
    EXPECT_EQ(copy->GetEndTime(), 700);
    // The id is not copied, so the movie and its copy can be told apart.
    EXPECT_NE(copy->GetId(), movie->GetId());
}

TEST_F(TSequenceMovieTest, OptionsComeFromThePlugInsOptionsPhaseAndStopTheCopyingSave) {
    WriteFrame("img01.tfm", 1);
    auto movie = Open("img01.tfm");
    ASSERT_FALSE(movie->GetPlugIn()->HasOptions());
    // A copy of the files' bytes takes no account of options, so copying is on before DoOptions
    // and off after it.
    EXPECT_TRUE(movie->CopiesOnSave());
    EXPECT_TRUE(movie->DoOptions());
    EXPECT_FALSE(movie->CopiesOnSave());
    // The plug-in is asked for again because a pointer kept from before DoOptions would still be
    // the old record.
    EXPECT_TRUE(movie->GetPlugIn()->HasOptions()); // the copy that took them replaced the record
}

// The plug-in scan -----------------------------------------------------------------------------------

class SequenceScanTest : public SequenceTest {
protected:
    // The keys in the order of the list. The two lists store different classes behind plain
    // pointers, so the flag must pick the list and the cast together.
    std::vector<OSType> Keys(bool writers) {
        std::vector<OSType> keys;
        const TPointerList& list = writers ? fApplication->GetMovieWriters() : fApplication->GetMovieKinds();
        for (int32_t i = 1; i <= list.Count(); ++i) {
            KFileType type;
            if (writers)
                static_cast<TMovieWriter*>(list.At(i))->GetFileType(type, false);
            else
                static_cast<TMovieRef*>(list.At(i))->GetFileType(type, false);
            keys.push_back(type.GetKey());
        }
        return keys;
    }
};

TEST_F(SequenceScanTest, EveryFormatThatReadsAndWritesRGBGetsAMovieKindAndAWriter) {
    const std::string folder = std::string(TESSERA_PLUGIN_FOLDER);
    // The program folder is the parent of the plug-in folder, with its closing slash: /x/plugins
    // gives /x/.
    fApplication->SetProgramFolder(Str(folder.substr(0, folder.rfind('/') + 1)));
    fApplication->ScanPlugIns(Str(""));
    // JPEG's key comes from its first extension (jpg); GIF writes no RGB, and with TIFF it makes
    // the animated file writer instead.
    const std::vector<OSType> ours = {'BMP#', 'TIF#', 'PNG#', 'JPG#', 'TGA#'};
    for (bool writers : {true, false}) {
        std::vector<OSType> keys = Keys(writers);
        // The order of the scan is not part of this check, so both sides are sorted. A key that is
        // missing, extra or doubled still shows.
        std::sort(keys.begin(), keys.end());
        std::vector<OSType> expected = ours;
        // The animated file has a writer but no movie kind, so its key is expected in one list and
        // not in the other.
        if (writers) expected.push_back(kAnimatedFileKey);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected) << (writers ? "writers" : "kinds");
    }
    TMovieWriter* animated = fApplication->FindMovieWriter(kAnimatedFileKey);
    ASSERT_NE(animated, nullptr);
    // The cast relies on this key belonging to a TAnimatedGIFWriter. That writer is made from two
    // plug-ins, and this asks for the one that does the animation.
    EXPECT_EQ(
        std::string(
            static_cast<TAnimatedGIFWriter*>(animated)->GetAnimationPlugIn()->GetFormatName().GetText()),
        "GIF");
    TMovieWriter* tiff = fApplication->FindMovieWriter('TIF#');
    ASSERT_NE(tiff, nullptr);
    KFileType type;
    tiff->GetFileType(type, false);
    TString255 name;
    type.GetName(name);
    // A position of 0 means that the name begins with the word; a later position or none at all
    // fails.
    EXPECT_EQ(std::string(name.GetText()).find("Numbered "), 0u);
    EXPECT_TRUE(type.HasType('TIF\0'));
    EXPECT_TRUE(tiff->WritesRGB());

    // A file of a format is opened as the numbered movie of that format, whatever its case.
    FileSpecHolder file(NewFileSpec());
    // A path is enough: the test writes no such file, so the kind is found by the extension in the
    // name.
    file->SetPath(Path("shot001.TiF").c_str(), false);
    TMovieRef* kind = fApplication->FindMovieKindForFile(*file);
    ASSERT_NE(kind, nullptr);
    kind->GetFileType(type, false);
    EXPECT_EQ(type.GetKey(), OSType('TIF#'));
    FreeFileTypeList();
}

TEST_F(SequenceScanTest, AnAnimationPlugInBesideTheTIFFPlugInAddsTheAnimatedFileWriter) {
    const std::string folder = std::string(TESSERA_PLUGIN_FOLDER);
    fApplication->SetProgramFolder(Str(folder.substr(0, folder.rfind('/') + 1)));
    fApplication->ScanPlugIns(Str(std::string(TESSERA_TEST_ANIMATION_FOLDER) + "/"));
    const std::vector<OSType> keys = Keys(true);
    // Calling back() on an empty vector is undefined, so an empty list must end the test here.
    ASSERT_FALSE(keys.empty());
    // The keys stay unsorted, unlike in the test above, because the place of the animated writer
    // at the end of the list is what is checked.
    EXPECT_EQ(keys.back(), kAnimatedFileKey);
    TMovieWriter* animated = fApplication->FindMovieWriter(kAnimatedFileKey);
    ASSERT_NE(animated, nullptr);
    KFileType type;
    animated->GetFileType(type, false);
    EXPECT_TRUE(type.HasType('GIF\0'));
    FreeFileTypeList();
}

} // namespace

}  // namespace TSequenceMovieTestFile
