// Tests of the movie document: saving through a writer (the frames it is handed, the rates it
// refuses), saving in the movie's own format, the save dialog's answers, reopening after a save
// under a new name, removing a render's files, the application making movie documents, and the
// window that opens only while the application is interactive.
#include "image_module/TMovieDocument.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/KWindow.h"
#include "image_module/TMovieControllerView.h"
#include "image_module/tests/SequenceTestSupport.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TMovieRef.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPaletteImage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TMovieDocumentTestFile {

namespace {

using sequence_test::SequenceTest;

/// The fixture's pixel helpers, for the test kinds below.
struct Pixels : SequenceTest {
    using SequenceTest::Pixels32;
    using SequenceTest::SetPixels32;
};

// Type of a single PNG file, also passed when a numbered PNG movie is read. The movie kind and the
// movie writer for such files are found by 'PNG#' instead.
constexpr OSType kPngType = 'PNG\0';
// File type the recording writers accept. Several writers can share it and still be told apart by
// their keys.
constexpr OSType kRecordedType = 'REC\0';

/// A writer that writes nothing and records every call in a log its clones share; a frame is
/// recorded with the red sample of its first pixel, which tells the frames of the test movies
/// apart.
class TRecordingWriter final : public TMovieWriter {
public:
    // The key goes both into the file type, where the application can look it up, and into fKey,
    // where the tests read it back.
    TRecordingWriter(std::vector<std::string>& log, OSType key) : fLog(log), fKey(key) {
        KFileType type;
        type.SetKey(key);
        type.AddType(kRecordedType);
        SetFileType(type);
    }
    // The copy gets the same log and key, so its calls appear in the test's log whichever instance
    // the document uses.
    TMovieWriter* Clone() override { return new TRecordingWriter(fLog, fKey); }
    void SetFrameCount(int32_t count) override { fLog.push_back("count " + std::to_string(count)); }
    void Open(const TString& path, int16_t width, int16_t height, int16_t depth, int16_t rate, bool reopen) override {
        // Open is the one recorded call that also runs the base class; the other overrides replace
        // it entirely.
        TMovieWriter::Open(path, width, height, depth, rate, reopen);
        fLog.push_back("open " + std::to_string(width) + "x" + std::to_string(height) + " depth " +
                       std::to_string(depth) + " rate " + std::to_string(rate));
    }
    void WriteFrame(TTiledImage& image, int32_t frame) override {
        // Pixels32 gives red in bits 16 to 23, so a first pixel of 0x5A0000 is logged as red 90.
        const int red = int(Pixels::Pixels32(image).at(0) >> 16 & 0xFF);
        fLog.push_back("frame " + std::to_string(frame) + " red " + std::to_string(red));
    }
    void Close(bool flag) override { fLog.push_back(std::string("close ") + (flag ? "1" : "0")); }
    void Finish() override { fLog.push_back("finish"); }
    // Answers true to any query, so a test recognises the writer's answer by the log entry rather
    // than by the result.
    bool FileQuery(int16_t code, const TString&) override {
        fLog.push_back("query " + std::to_string(code));
        return true;
    }
    OSType GetKey() const { return fKey; }

private:
    // A reference to the fixture's vector, so the entries remain readable whatever becomes of the
    // writer.
    std::vector<std::string>& fLog;
    OSType fKey;
};

/// A movie of 4 x 2 pixels at any rate whose frame at time t is filled with red t / 10 (mod 256).
class TRateMovie final : public TMovieRef {
public:
    // Times are in milliseconds and start at 0. The rate is passed on unchecked, which lets a test
    // build movies with rates that saving must refuse.
    TRateMovie(int16_t rate, int32_t end) { SetFormat(4, 2, 24, rate, 0, end); }
    void GetFrame(TTiledImage& image, int32_t time, bool allocate) override {
        // Memory is allocated only for a TPaletteImage and only on request; otherwise the caller's
        // image must already hold 4 x 2 pixels.
        if (auto* palette = dynamic_cast<TPaletteImage*>(&image); palette && allocate)
            palette->Allocate(nullptr, 4, 2, RGBColor{}, 24);
        // Eight values fill the 4 x 2 pixels. Time 1000 gives red 100, and time 2560 gives 256,
        // which wraps to 0.
        Pixels::SetPixels32(image, std::vector<uint32_t>(8, uint32_t(time / 10 & 0xFF) << 16));
    }
};

// Fixture with the format plug-ins loaded. Its helpers write numbered PNG files, open documents on
// them and save without going through the framework's dialogs.
class TMovieDocumentTest : public SequenceTest {
protected:
    void SetUp() override {
        SequenceTest::SetUp();
        const std::string folder = TESSERA_PLUGIN_FOLDER;
        // Cuts the plug-in folder's path after its last slash, so "/build/plugins" gives "/build/"
        // as the program folder. It is set before the scan, and the tests need the scan to find
        // the PNG plug-in.
        fApplication->SetProgramFolder(Str(folder.substr(0, folder.rfind('/') + 1)));
        fApplication->ScanPlugIns(Str(""));
    }
    void TearDown() override {
        // The file type list is released here, before the base fixture takes down its own state.
        FreeFileTypeList();
        SequenceTest::TearDown();
    }

    /// Ten PNG frames `base`00.png to `base`09.png (a movie of 10 frames per second from 0 to
    /// 1000 ms) whose first red sample is 10 times the frame's number.
    void WritePngMovie(const std::string& base) {
        TPlugInRecord* png = fApplication->FindFormatPlugInByType(kPngType);
        // A failed assertion leaves only this helper; the calling test runs on and then fails for
        // want of files.
        ASSERT_NE(png, nullptr);
        for (int i = 0; i < 10; ++i) {
            TPaletteImage frame;
            frame.Allocate(nullptr, 4, 2, RGBColor{}, 24);
            SetPixels32(frame, std::vector<uint32_t>(8, uint32_t(i * 10) << 16));
            // The number is padded to two digits: base "shot" and i = 3 give shot03.png, filled
            // with red 30.
            const std::string path = Path(base + (i < 10 ? "0" : "") + std::to_string(i) + ".png");
            WriteImageWithFormatPlugIn(png, frame, path.c_str(), TPlugInCallbacks{});
        }
    }
    // Returns a new spec that the caller has to pass on, either to a FileSpecHolder or to a
    // document or its file handler.
    KFileSpec* Spec(const std::string& name) {
        KFileSpec* file = NewFileSpec();
        file->SetPath(Path(name).c_str(), false);
        return file;
    }
    /// A movie document on `movie` (owned by it), its file `name`.
    std::unique_ptr<TMovieDocument> Document(TMovieRef* movie, const std::string& name) {
        auto document = std::make_unique<TMovieDocument>(Spec(name), movie);
        return document;
    }
    /// A movie document on the numbered PNG movie beginning with `name`, opened.
    std::unique_ptr<TMovieDocument> PngDocument(const std::string& name) {
        TMovieRef* kind = fApplication->FindMovieKind('PNG#');
        EXPECT_NE(kind, nullptr);
        // The document owns its movie, so it gets a new instance and the kind found in the
        // application stays untouched.
        auto document = Document(kind->NewInstance(), name);
        // Reading uses a second spec for the same path, since the first went to the document's
        // constructor.
        FileSpecHolder file(Spec(name));
        document->ReadFile(*file, kPngType);
        return document;
    }
    /// Saves `document` to `name` with `type` as the framework's writing step does.
    void Save(TMovieDocument& document, const std::string& name, OSType type) {
        FileSpecHolder file(Spec(name));
        // WriteFile may change the spec it is given, and that change is lost with the holder here.
        // A test that needs the name actually written calls WriteFile itself.
        document.WriteFile(*file, type);
    }

    // Shared by all recording writers of a test. Tests clear it before the step they check, so
    // that earlier calls do not count.
    std::vector<std::string> fLog;
};

TEST_F(TMovieDocumentTest, SavingThroughAWriterHandsItOneFrameEveryTenthOfASecond) {
    WritePngMovie("shot");
    auto document = PngDocument("shot00.png");
    ASSERT_EQ(document->GetMovie()->GetRate(), 10);
    ASSERT_EQ(document->GetMovie()->GetEndTime(), 1000);
    fApplication->AddMovieWriter(new TRecordingWriter(fLog, 'RECA'));
    // Code 2 reports a type chosen in the save dialog; the answer 0 accepts it, and the document
    // then has a writer.
    EXPECT_EQ(document->SaveDialogCallback(2, kRecordedType), 0);
    ASSERT_NE(document->GetWriter(), nullptr);
    fLog.clear();

    Save(*document, "out.rec", kRecordedType);
    // 1000 ms at 10 frames per second make 10 frames. The writer must learn the count before it is
    // opened, and it is offered depth 32 although the files were written with 24.
    std::vector<std::string> expected = {"count 10", "open 4x2 depth 32 rate 10"};
    // The writer's frames count from 1 while the files count from 00: frame 1 is taken at 0 ms
    // with red 0, frame 10 at 900 ms with red 90.
    for (int f = 1; f <= 10; ++f) expected.push_back("frame " + std::to_string(f) + " red " + std::to_string((f - 1) * 10));
    expected.insert(expected.end(), {"close 1", "finish"});
    EXPECT_EQ(fLog, expected);
    // No movie kind reads what the writer wrote: the document keeps its movie.
    EXPECT_EQ(std::string(document->GetMovie()->GetPath().GetText()), Path("shot00.png"));

    fLog.clear();
    EXPECT_TRUE(document->FileQuery(kQueryFilesExist, Str(Path("out.rec"))));
    EXPECT_EQ(fLog, std::vector<std::string>{"query 2"}) << "the writer answers while it is set";
}

TEST_F(TMovieDocumentTest, AMovieWrittenInAFormatTheModuleReadsBecomesTheDocumentsMovie) {
    WritePngMovie("shot");
    auto document = PngDocument("shot00.png");
    TMovieWriter* png = fApplication->FindMovieWriter('PNG#');
    ASSERT_NE(png, nullptr);
    // Has to be switched off before the dialog callback below takes up this writer.
    png->SetInteractive(false); // no naming dialog
    ASSERT_EQ(document->SaveDialogCallback(2, 'PNG#'), 0);
    ASSERT_NE(document->GetWriter(), nullptr);
    // Any count but zero will do; it lets the check after saving show that the save reset it.
    document->SetChangeCount(2);
    const int32_t oldId = document->GetMovie()->GetId();

    // Save() is not used here because the test reads the spec back: out.png was asked for, but the
    // numbered files begin with out01.png.
    FileSpecHolder file(Spec("out.png"));
    document->WriteFile(*file, 'PNG#');
    TString1023 written;
    file->GetPathString(written);
    EXPECT_EQ(std::string(written.GetText()), Path("out01.png")) << "the file names the first frame written";
    ASSERT_NE(document->GetMovie(), nullptr);
    // A new id shows that the document holds a newly opened movie and not the old one with another
    // path.
    EXPECT_NE(document->GetMovie()->GetId(), oldId);
    EXPECT_EQ(std::string(document->GetMovie()->GetPath().GetText()), Path("out01.png"));
    // Compares the length alone, so the test does not depend on where the time of a movie numbered
    // from 01 begins.
    EXPECT_EQ(document->GetMovie()->GetEndTime() - document->GetMovie()->GetStartTime(), 1000);
    EXPECT_EQ(document->GetChangeCount(), 0);
    TPaletteImage last;
    // The end time itself lies past the last frame; one millisecond earlier still falls into the
    // tenth, which was copied from shot09.png with red 90.
    document->GetMovie()->GetFrame(last, document->GetMovie()->GetEndTime() - 1, true);
    EXPECT_EQ(FirstRed(last), 90) << "the tenth frame";
}

TEST_F(TMovieDocumentTest, ARateBelowOneOrAboveAThousandIsRefusedBeforeTheWriterHearsOfIt) {
    struct Case {
        int16_t rate;
        int32_t end;
        int frames; // -1: refused
    };
    // Both limits are tried from both sides. Rate 1 over 2000 ms gives 2 frames, and rate 1000
    // over 5 ms gives 5 frames one millisecond apart. At 1001 a step would be shorter than the
    // millisecond in which times are counted.
    const Case kCases[] = {{0, 1000, -1}, {1001, 1000, -1}, {-5, 1000, -1}, {1, 2000, 2}, {1000, 5, 5}};
    for (const Case& c : kCases) {
        auto document = Document(new TRateMovie(c.rate, c.end), "rate.mov");
        fApplication->AddMovieWriter(new TRecordingWriter(fLog, 'RECA'));
        ASSERT_EQ(document->SaveDialogCallback(2, kRecordedType), 0);
        // Clears the registered writers so that each case starts with one. The document has to go
        // on working with the writer it already took.
        fApplication->FreeMovieFormats();
        fLog.clear();
        if (c.frames < 0) {
            // The empty log matters as much as the failure: the rate must be checked before
            // SetFrameCount, the first call a writer gets.
            EXPECT_FAILURE(Save(*document, "rate.rec", kRecordedType), -1);
            EXPECT_TRUE(fLog.empty()) << c.rate;
            continue;
        }
        Save(*document, "rate.rec", kRecordedType);
        // Besides the frames the log holds four entries: count, open, close and finish.
        ASSERT_EQ(fLog.size(), size_t(c.frames) + 4) << c.rate;
        EXPECT_EQ(fLog.front(), "count " + std::to_string(c.frames)) << c.rate;
        // Count and open come first, so the last frame n stands at index n + 1. For 2 frames over
        // 2000 ms it is taken at 2000 - 1000 = 1000 ms, red 100; for 5 frames over 5 ms at 4 ms,
        // red 0.
        EXPECT_EQ(fLog[size_t(c.frames) + 1], "frame " + std::to_string(c.frames) + " red " +
                                                  std::to_string((c.end - c.end / c.frames) / 10 & 0xFF))
            << "the last frame is taken one step before the end";
    }
}

TEST_F(TMovieDocumentTest, ChoosingTheMoviesOwnTypeDropsTheWriterAndSavingCopiesTheFiles) {
    WritePngMovie("shot");
    auto document = PngDocument("shot00.png");
    fApplication->AddMovieWriter(new TRecordingWriter(fLog, 'RECA'));
    // A writer is set first so that the next choice has something to drop.
    ASSERT_EQ(document->SaveDialogCallback(2, kRecordedType), 0);
    ASSERT_NE(document->GetWriter(), nullptr);
    EXPECT_EQ(document->SaveDialogCallback(2, kPngType), 0);
    EXPECT_EQ(document->GetWriter(), nullptr);
    fLog.clear();

    // Naming the first file is enough: the other nine must get matching numbers, copy01.png to
    // copy09.png.
    Save(*document, "copy00.png", kPngType);
    EXPECT_TRUE(fLog.empty());
    for (int i = 0; i < 10; ++i) {
        const std::string number = "0" + std::to_string(i);
        // Equal bytes show that the files were copied as they are.
        EXPECT_EQ(FileBytes(Path("copy" + number + ".png")), FileBytes(Path("shot" + number + ".png"))) << i;
    }
}

TEST_F(TMovieDocumentTest, TheSaveDialogKeepsTheLastWriterThatTakesTheTypeAndAsksForMissingOptions) {
    WritePngMovie("shot");
    auto document = PngDocument("shot00.png");
    fApplication->AddMovieWriter(new TRecordingWriter(fLog, 'RECA'));
    fApplication->AddMovieWriter(new TRecordingWriter(fLog, 'RECB'));
    struct Case {
        int16_t code;
        OSType type;
        int16_t answer;
        OSType writerAfter; // 0: none
    };
    // The cases run in order on one document, so writerAfter also depends on the case before: a
    // refused type must leave 'RECA' from the second case in place.
    const Case kCases[] = {
        {2, kRecordedType, 0, 'RECB'}, // both take it: the last one is kept
        {2, 'RECA', 0, 'RECA'},        // a writer's key names it
        {2, 'XYZ\0', 1, 'RECA'},       // no writer: the dialog stays, the writer too
        {2, '****', 1, 'RECA'},
        {3, kRecordedType, 1, 'RECA'},
        {2, kPngType, 0, 0},           // the movie's own type
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(document->SaveDialogCallback(c.code, c.type), c.answer) << std::hex << c.type;
        // The cast of a null writer is null as well, which the next line turns into key 0.
        auto* writer = dynamic_cast<TRecordingWriter*>(document->GetWriter());
        EXPECT_EQ(writer ? writer->GetKey() : 0, c.writerAfter) << std::hex << c.type;
    }
    // Choosing a type, even a refused one, must not bring up any dialog; this also gives the alert
    // count below a start of zero.
    EXPECT_EQ(fPlatform->CallsStartingWith("DialogRun").size(), 0u);

    // Neither the recording writer nor the numbered PNG movie has options: alert 6009, answer 1.
    for (const OSType type : {kRecordedType, kPngType}) {
        // The type is chosen first because code 1 asks for the options of whatever that choice
        // left: the recording writer in the first round, the movie itself in the second.
        ASSERT_EQ(document->SaveDialogCallback(2, type), 0);
        EXPECT_EQ(document->SaveDialogCallback(1, 0), 1);
    }
    const std::vector<std::string> alerts = fPlatform->CallsStartingWith("DialogRun");
    ASSERT_EQ(alerts.size(), 2u);
    for (const std::string& alert : alerts) EXPECT_NE(alert.find("6009"), std::string::npos) << alert;
}

TEST_F(TMovieDocumentTest, ATypeChangeTakesTheApplicationsWriterOnlyForAnotherTypeAndSetsTheSaveMode) {
    WritePngMovie("shot");
    auto document = PngDocument("shot00.png");
    // Key and type are equal here, so the writer is found whichever of the two the lookup
    // compares.
    fApplication->AddMovieWriter(new TRecordingWriter(fLog, 'REC\0'));
    // The movie's own type needs no writer: saving copies its files, so none is taken and the save
    // mode is 0.
    document->SaveTypeChanged(30, kPngType);
    EXPECT_EQ(document->GetWriter(), nullptr);
    EXPECT_EQ(document->GetFileHandler()->GetSaveMode(), 0);
    document->SaveTypeChanged(32, kRecordedType);
    auto* writer = dynamic_cast<TRecordingWriter*>(document->GetWriter());
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(document->GetFileHandler()->GetSaveMode(), 2);
    document->SaveTypeChanged(32, kRecordedType);
    // Compares pointers: a second change to the same type must neither replace the writer nor make
    // another copy of it.
    EXPECT_EQ(document->GetWriter(), writer) << "a writer that is set stays";
}

TEST_F(TMovieDocumentTest, SavingUnderANewNameReopensTheMovieFromTheNewFile) {
    WritePngMovie("shot");
    // These files must exist beforehand, since SavedAs writes nothing and just opens the movie
    // under the new name.
    WritePngMovie("new");
    auto document = PngDocument("shot00.png");
    const int32_t oldId = document->GetMovie()->GetId();
    // The file handler needs the new spec before SavedAs is called. SavedAs is given the bare
    // name, yet the reopened movie has the full path.
    document->GetFileHandler()->SetFileSpec(Spec("new00.png"));
    document->SavedAs(Str("new00.png"));
    ASSERT_NE(document->GetMovie(), nullptr);
    EXPECT_NE(document->GetMovie()->GetId(), oldId);
    EXPECT_EQ(std::string(document->GetMovie()->GetPath().GetText()), Path("new00.png"));
    EXPECT_EQ(document->GetMovie()->GetEndTime(), 1000);

    // The same path again keeps the movie.
    const int32_t newId = document->GetMovie()->GetId();
    // Nothing changed between the two calls, so the unchanged id shows that an equal path does not
    // cause a second opening.
    document->SavedAs(Str("new00.png"));
    EXPECT_EQ(document->GetMovie()->GetId(), newId);

    // A file no movie kind reads cannot be reopened.
    document->GetFileHandler()->SetFileSpec(Spec("new.xyz"));
    EXPECT_FAILURE(document->SavedAs(Str("new.xyz")), -5);
}

TEST_F(TMovieDocumentTest, DeletingTheRenderFileRemovesEveryNumberedFileOfTheMovie) {
    WritePngMovie("render");
    // A second movie in the same folder, to show that the deletion keeps to files with the
    // render's base name.
    WritePngMovie("other");
    auto document = PngDocument("render00.png");
    // Names the first file only; the deletion has to work out the remaining nine, render01.png to
    // render09.png.
    document->SetRenderOutputName(Str("render00.png"));
    document->DeleteRenderFile();
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(Exists(Path("render0" + std::to_string(i) + ".png"))) << i;
        EXPECT_TRUE(Exists(Path("other0" + std::to_string(i) + ".png"))) << i;
    }
}

TEST_F(TMovieDocumentTest, TheApplicationMakesAMovieDocumentOfTheFilesKindThatReadsAsAnImportOnlyForARender) {
    WritePngMovie("shot");
    KDocument* made = fApplication->NewDocumentObject(20, Spec("shot00.png"), kMovieTypeName);
    // Takes ownership of the new document, while made stays as a plain pointer for the comparison
    // with the application's most recent document.
    std::unique_ptr<TMovieDocument> document(dynamic_cast<TMovieDocument*>(made));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTypeKey(), kMovieDocumentKey);
    EXPECT_EQ(fApplication->GetMostRecentDocument(), made);
    // Making the document does not read the file. Reading is a separate step, and it must leave
    // the change count at 0.
    document->ReadDocument(kPngType, 0);
    EXPECT_EQ(document->GetMovie()->GetEndTime(), 1000);
    EXPECT_EQ(document->GetChangeCount(), 0);
    EXPECT_FALSE(document->ReadsAsImport(kPngType));
    // The same type is asked about before and after this call, so the mark alone accounts for the
    // different answer.
    document->MarkAsRenderOutput();
    EXPECT_TRUE(document->ReadsAsImport(kPngType));

    // Both arguments count: code 20 with a movie type is added, while code 31 with that type, or
    // code 20 with an unknown type, is not.
    EXPECT_TRUE(document->AddsToRecentFiles(20, 'PNG#'));
    EXPECT_FALSE(document->AddsToRecentFiles(31, 'PNG#'));
    EXPECT_FALSE(document->AddsToRecentFiles(20, 'XYZ#'));
    // The application keeps a plain pointer to the document, which is destroyed at the end of this
    // test, so the pointer is cleared first.
    fApplication->SetMostRecentDocument(nullptr);
}

TEST_F(TMovieDocumentTest, WhileTheApplicationIsNotInteractiveNoWindowOpens) {
    WritePngMovie("shot");
    auto document = PngDocument("shot00.png");
    // Switched off after the document has read its movie, so the missing window and player come
    // from OpenDocument and not from a failed read.
    fApplication->SetInteractive(false);
    document->OpenDocument(false);
    EXPECT_EQ(document->GetWindows().Count(), 0);
    EXPECT_EQ(document->GetPlayer(), nullptr);
    // Put back so that the fixture's teardown finds the application as it was set up.
    fApplication->SetInteractive(true);
}

} // namespace

} // namespace TMovieDocumentTestFile
