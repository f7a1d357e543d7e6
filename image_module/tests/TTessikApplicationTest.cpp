// Tests of the image module's application layer: its preference lines, the failures it keeps
// quiet, the tile memory it offers and the movie documents it cannot make yet.
#include "image_module/TTessikApplication.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/StandardControls.h"
#include "foundation/CoThreads.h"
#include "foundation/FailureAlert.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TAAQueueBehavior.h"
#include "image_module/TImageDocument.h"
#include "image_module/TMovieDocument.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TPlugInsButton.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/TTileMemoryManager.h"
#include "imaging/tests/MovieTestSupport.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace TTessikApplicationTestFile {

namespace {

using imaging_test::PlugInTest;

// Copying the characters into a std::string makes the expectations compare contents. Comparing the
// pointers that GetText returns would compare addresses, and two equal paths in different buffers
// would then differ.
std::string Text(const TString& s) {
    return s.GetText();
}

// Each test gets its own application, headless platform and folder. The helpers go through the
// application's real WritePrefs and ReadPrefs, so a test can edit the written text and feed it
// back just as a preferences file would.
class TTessikApplicationTest : public PlugInTest {
protected:
    // The order matters: the base class must run first because fFolderPath is used for the
    // program's path, and the platform must exist before the application. The scratch folder is
    // pointed at the test's own folder, so the IMScratchPath line has a known value and names a
    // folder that exists.
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        fApplication = std::make_unique<TTessikApplication>("AppTest");
        fApplication->SetScratchFolder(fFolder);
    }
    // This undoes SetUp in reverse. The application goes while its platform still exists, and the
    // base class comes last.
    void TearDown() override {
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }
    /// The module's lines of what is written: everything from "IMPlugPath=" on.
    std::string ModuleLines() {
        const std::string text = Written();
        const size_t at = text.find("IMPlugPath=");
        // When the key is missing the whole text is returned, so the comparison that fails prints
        // everything that was written and not an empty string.
        return at == std::string::npos ? text : text.substr(at);
    }
    // The platform's log of calls keeps growing during a test, so a caller takes this count before
    // and after a step and compares the difference.
    int CountDialogs(const char* prefix) const {
        return int(fPlatform->CallsStartingWith(prefix).size());
    }
    /// The preferences pane as the resource makes it (closed by the caller).
    KWindow* MakePane() {
        // The standard controls are registered before the window is made, because the tests look
        // in the finished pane for buttons, check boxes, radios and edit fields by their classes.
        RegisterStandardControls();
        return GetViewServer().MakeWindow(kImagePrefsView, nullptr);
    }
    std::string Written() {
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        fApplication->WritePrefs(stream);
        // The position after writing is the length of the text. It has to be taken before the seek
        // back to the start, without which the read would begin behind the last byte.
        const int32_t length = stream.GetPosition();
        std::string text(size_t(length), '\0');
        stream.Seek(0, SeekMode::FromStart);
        stream.Read(text.data(), length);
        return text;
    }
    // A failure raised by ReadPrefs passes through to the caller, which is how the tests of
    // damaged text catch it. Lines read before the failure may already have been taken over by the
    // application.
    void Read(const std::string& text) {
        TMemoryStream stream(const_cast<char*>(text.data()), int32_t(text.size()), 1);
        fApplication->ReadPrefs(stream);
    }
    static TString255 Str(const char* text) {
        TString255 s;
        s.SetText(text);
        return s;
    }

    std::unique_ptr<THeadlessPlatform> fPlatform; // the application's system object lives on it
    std::unique_ptr<TTessikApplication> fApplication;
};

// The round trip has three steps: known settings are written and compared byte for byte, then
// changed to other values, then read back from the first text. Without the middle step a ReadPrefs
// that did nothing would pass as well.
TEST_F(TTessikApplicationTest, PreferenceLinesAreWrittenAndReadBack) {
    ASSERT_TRUE(fApplication->SetPlugInFolder(Str("/opt/tessera/Plug-Ins/")));
    fApplication->SetPrefix(Str("pre"));
    fApplication->SetSuffix(Str(""));
    fApplication->SetSaveBatchQueue(true, 20);
    fApplication->SetDithering(true);
    fApplication->SetHierarchical(true);
    // The text is exact: fixed key order, one space after each '=', strings in quotes even when
    // empty, and a carriage return with line feed after each line. IMSaveBatchQTime is there only
    // because saving the queue is on.
    const std::string expected = "IMPlugPath= \"/opt/tessera/Plug-Ins/\"\r\n"
                                 "IMScratchPath= \"" + fFolderPath + "\"\r\n"
                                 "IMPrefix= \"pre\"\r\n"
                                 "IMSuffix= \"\"\r\n"
                                 "IMSaveBatchQ= true\r\n"
                                 "IMSaveBatchQTime= 20\r\n"
                                 "IMDithering= true\r\n"
                                 "IMAdaptivePalette= false\r\n"
                                 "IMHierarchical= true\r\n";
    const std::string written = Written();
    // The framework's lines come first, ours after its last one.
    EXPECT_EQ(written.rfind("AppFrame= ", 0), 0u) << written;
    // The framework's block ends with the ShowToolTips line. The search for the next line end
    // starts there, and adding 2 steps over its two characters to the first byte of the module's
    // own lines.
    const size_t last = written.find("ShowToolTips= ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(written.substr(written.find("\r\n", last) + 2), expected);

    // Everything changed, then read back from the lines.
    fApplication->SetPlugInFolder(Str("/elsewhere/"));
    fApplication->SetPrefix(Str("x"));
    fApplication->SetSaveBatchQueue(false, 3);
    fApplication->SetDithering(false);
    fApplication->SetHierarchical(false);
    // The root folder exists, so it is a scratch path that can be accepted and differs from the
    // one in the written text.
    fApplication->SetScratchFolder(Str("/"));
    Read(written);
    EXPECT_EQ(Text(fApplication->GetPlugInFolder()), "/opt/tessera/Plug-Ins/");
    EXPECT_EQ(Text(fApplication->GetScratchPath()), fFolderPath);
    EXPECT_EQ(Text(fApplication->GetPrefix()), "pre");
    EXPECT_EQ(Text(fApplication->GetSuffix()), "");
    EXPECT_TRUE(fApplication->GetSaveBatchQueue());
    EXPECT_EQ(fApplication->GetSaveBatchInterval(), 20);
    EXPECT_TRUE(fApplication->GetDithering());
    EXPECT_FALSE(fApplication->GetAdaptivePalette());
    EXPECT_TRUE(fApplication->GetHierarchical());
    // Writing once more after the read must give the same lines, so nothing is lost or altered by
    // going through the file.
    EXPECT_EQ(ModuleLines(), expected);
}

// The interval line depends on the flag before it, and the reader has to follow the same rule as
// the writer: after a false flag the next key it expects is IMDithering.
TEST_F(TTessikApplicationTest, WithoutSavingTheQueueNoIntervalIsWrittenOrRead) {
    fApplication->SetSaveBatchQueue(false, 45);
    const std::string written = Written();
    EXPECT_NE(written.find("IMSaveBatchQ= false\r\nIMDithering= "), std::string::npos) << written;
    EXPECT_EQ(written.find("IMSaveBatchQTime="), std::string::npos);
    // Both values now differ from what was written. After the read the flag must be false again,
    // while 33 must survive: 45 was never written, and the reader must not reset the interval when
    // its line is absent.
    fApplication->SetSaveBatchQueue(true, 33);
    Read(written);
    EXPECT_FALSE(fApplication->GetSaveBatchQueue());
    EXPECT_EQ(fApplication->GetSaveBatchInterval(), 33) << "the interval is kept";
}

// The reader expects its keys in a fixed order and does not skip what it does not know. Damaging
// one key at a time shows that each of the nine is checked.
TEST_F(TTessikApplicationTest, AKeyOutOfPlaceRaises) {
    const std::string good = Written();
    // The '=' belongs to the search text: it keeps "IMSaveBatchQ=" from matching inside
    // "IMSaveBatchQTime=". The interval key is found only because a new application saves the
    // queue by default.
    const char* const kKeys[] = {"IMPlugPath=", "IMScratchPath=", "IMPrefix=", "IMSuffix=", "IMSaveBatchQ=",
                                 "IMSaveBatchQTime=", "IMDithering=", "IMAdaptivePalette=", "IMHierarchical="};
    for (const char* key : kKeys) {
        std::string bad = good;
        const size_t at = bad.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // Only the second letter changes, so "IMPrefix=" becomes "IXPrefix=". The length and all
        // other lines stay as they were, and the failure can come only from this key.
        bad[at + 1] = 'X';
        SCOPED_TRACE(key);
        EXPECT_FAILURE(Read(bad), -1);
    }
    // An empty text fails in the same way, at the first key that is expected.
    EXPECT_FAILURE(Read(""), -1);
}

// The damage sits in the IMDithering line, behind the prefix. By the time the read fails, "pre"
// has already been taken from the file, so the test can tell whether the defaults are applied over
// a half-read set of values.
TEST_F(TTessikApplicationTest, AnUnreadableModuleLineMakesTheFrameworkFallBackToOurDefaults) {
    // The fallback takes its check box values from the preferences pane, which is made from its
    // resource, so the controls must be registered before the file is loaded.
    RegisterStandardControls();
    fApplication->SetPrefix(Str("pre"));
    std::string text = Written();
    text[text.find("IMDithering=") + 1] = 'X';
    const std::string path = fFolderPath + "tessera.ini";
    // Binary mode keeps the carriage returns and line feeds exactly as WritePrefs made them, on a
    // platform that would translate line ends in text mode too.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    // The UI defaults are shared by the whole program, so the old flag is kept and put back after
    // the load. Otherwise later tests would look for their preferences in the wrong place.
    const bool iniMode = GetUIDefaults().flag2;
    GetUIDefaults().flag2 = true; // the preferences file is "tessera.ini" beside the program
    // The value is set to the opposite of the default, so that true afterwards can only come from
    // the fallback.
    fApplication->SetHierarchical(false);
    fApplication->LoadPrefsFile();
    GetUIDefaults().flag2 = iniMode;
    // A file that could not be read is marked to be written anew at start-up, which replaces the
    // damaged text.
    EXPECT_TRUE(fApplication->GetRewritePrefsAtStart());
    EXPECT_EQ(Text(fApplication->GetPrefix()), "") << "the defaults replaced what was read";
    EXPECT_TRUE(fApplication->GetHierarchical()) << "the pane's initial value";
}

// Four kinds of bad path are put into otherwise good text: a missing folder, a plain file, a
// relative path and an empty string. None of them raises; each is replaced by the default scratch
// path.
TEST_F(TTessikApplicationTest, AScratchPathThatIsNoFolderReadsAsTheDefault) {
    const std::string file = fFolderPath + "file";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    TString255 defaultPath;
    // The default is asked of the application itself, so the test does not depend on where it lies
    // on this machine.
    fApplication->ValidateScratchPath(defaultPath); // empty: the default
    for (const std::string& path : {fFolderPath + "missing/", file, std::string("relative/"), std::string("")}) {
        std::string text = Written();
        // The text searched for, from "IMScratchPath=" through the space and the opening quote, is
        // 16 characters long. Adding 16 lands on the first character of the path, and the
        // replacement then runs up to the closing quote.
        const size_t at = text.find("IMScratchPath= \"") + 16;
        text.replace(at, text.find('"', at) - at, path);
        Read(text);
        EXPECT_EQ(Text(fApplication->GetScratchPath()), Text(defaultPath)) << path;
    }
    // The default must itself be a folder that exists, or the fallback would only exchange one
    // unusable path for another.
    struct stat status {};
    EXPECT_EQ(stat(Text(defaultPath).c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
}

// Paths are written between quotes, so a quote inside one would end the value too early when it is
// read. SetPlugInFolder therefore refuses such a path, returns false and leaves the earlier folder
// in place.
TEST_F(TTessikApplicationTest, AFolderWhosePathHoldsAQuoteIsNotTaken) {
    ASSERT_TRUE(fApplication->SetPlugInFolder(Str("/plug/ins/")));
    EXPECT_FALSE(fApplication->SetPlugInFolder(Str("/plug/\"quoted\"/")));
    EXPECT_EQ(Text(fApplication->GetPlugInFolder()), "/plug/ins/");
    // What is written reads back.
    const std::string written = Written();
    Read(written);
    EXPECT_EQ(Text(fApplication->GetPlugInFolder()), "/plug/ins/");
}

// The settings are first moved away from their defaults, for example the interval to 1 and the
// adaptive palette to on, so that SetDefaultPrefs has to change them. The plug-in folder is
// derived from the program folder: "/opt/tessera/" gives "/opt/tessera/Plug-Ins/".
TEST_F(TTessikApplicationTest, DefaultsTakeTheBuiltInPlugInFolderAndThePanesInitialValues) {
    RegisterStandardControls();
    fApplication->SetProgramFolder(Str("/opt/tessera/"));
    fApplication->SetPrefix(Str("p"));
    fApplication->SetSaveBatchQueue(false, 1);
    fApplication->SetHierarchical(false);
    fApplication->SetAdaptivePalette(true);
    fApplication->SetDefaultPrefs();
    EXPECT_EQ(Text(fApplication->GetPlugInFolder()), "/opt/tessera/Plug-Ins/");
    EXPECT_EQ(Text(fApplication->GetPrefix()), "");
    EXPECT_TRUE(fApplication->GetSaveBatchQueue());
    EXPECT_EQ(fApplication->GetSaveBatchInterval(), 20);
    // The check boxes of the pane as the resource makes them.
    EXPECT_TRUE(fApplication->GetDithering());
    EXPECT_FALSE(fApplication->GetAdaptivePalette());
    EXPECT_TRUE(fApplication->GetHierarchical());
}

TEST_F(TTessikApplicationTest, OnlyFailuresOutsideTheQuietCodesAreReported) {
    struct Case {
        int16_t code;
        bool silent;
    };
    // The codes lie on both sides of the limits: 999 is quiet and 1000 is reported, 1637 is
    // reported and 1638 is quiet. The sign alone does not decide either, since -128 is quiet while
    // -108 and -1 are not.
    const Case kCases[] = {{1, true},     {999, true},    {1638, true}, {32000, true}, {-128, true},
                           {-108, false}, {1000, false},  {0, false},   {1637, false}, {-1, false}};
    imaging_test::TCountedFailureAlerts alerts;
    // The counting services live on this test's stack, so the previous ones must be put back
    // before it returns. A later failure would otherwise be reported through a dead object.
    KFailureAlertServices* previous = SetFailureAlertServices(&alerts);
    for (const Case& c : kCases) {
        EXPECT_EQ(TTessikApplication::IsSilentFailure(c.code), c.silent) << c.code;
        // The counter runs on through all cases, so each case looks only at how much it grew: by
        // one for a reported code, by nothing for a quiet one.
        const int before = alerts.shown;
        fApplication->ReportFailure(c.code, 0);
        EXPECT_EQ(alerts.shown - before, c.silent ? 0 : 1) << c.code;
    }
    SetFailureAlertServices(previous);
}

// The answer is rounded down to a power of two, so 40 KB gives 32 KB. Below 16 KB the answer is 0,
// as one byte less than that shows, and 2 MB still gives only 1 MB, the upper limit.
TEST_F(TTessikApplicationTest, AvailableTileMemoryIsThePowerOfTwoThatCanBeMadeFree) {
    struct Case {
        uint64_t budget; // beyond the pages in use and the reserve
        uint64_t answer;
    };
    const Case kCases[] = {
        {16 * 1024, 16 * 1024},  {16 * 1024 - 1, 0},          {40 * 1024, 32 * 1024},
        {2 * 1024 * 1024, 1024 * 1024}, {0, 0},
    };
    for (const Case& c : kCases) {
        // The budget is built up from what is in use now plus the reserve, so exactly c.budget
        // bytes are left over. The bytes in use are asked for again in each pass because they may
        // have changed.
        SetTileMemoryBudget(PageBytesInUse() + TTileMemoryManager::kReserve + c.budget);
        EXPECT_EQ(fApplication->GetAvailableTileMemory(), c.answer) << c.budget;
    }
    // The budget is not a member of the application, so it would outlive this test. The last case
    // leaves no room beyond the reserve, which would starve whatever runs next.
    ClearTileMemoryBudget();
}

// No movie kind has been added here, so a movie document cannot be made for any type. A document
// kind the application does not know fails with a different code, -1.
TEST_F(TTessikApplicationTest, DocumentsForOtherCommandsAndUnknownMovieTypesRaise) {
    EXPECT_FAILURE(fApplication->NewDocumentObject(5, nullptr, kAnyFileType), -1);
    EXPECT_FAILURE(fApplication->MakeMovieDocument(nullptr, 'ZZZZ'), kNoMovieKind);
    EXPECT_FAILURE(fApplication->NewDocumentObject(21, nullptr, kMovieTypeName), kNoMovieKind);
    // 35527 does not fit in a signed 16-bit number and becomes 35527 - 65536 = -30009. The cast
    // makes the comparison use the value that a failure really carries.
    EXPECT_EQ(kNoMovieKind, int16_t(35527));
}

/// The folder above `folder` (which ends in no '/'), ending in '/'.
std::string Parent(const std::string& folder) {
    // Adding 1 keeps the slash: "/opt/tessera/Plug-Ins" gives "/opt/tessera/". Without any '/' the
    // sum wraps to 0 and the result is empty.
    return folder.substr(0, folder.rfind('/') + 1);
}

// Choosing a document has an order of precedence: first the reader that fits the file's extension,
// then the movie kinds, and the type handed in helps when the name has no extension. The test
// makes no files at these paths, so the choice rests on the name and the type.
TEST_F(TTessikApplicationTest, AnOpenedFileGoesToWhatReadsItsOwnKindBeforeTheTypeTheDialogKept) {
    fApplication->SetProgramFolder(Str(Parent(TESSERA_PLUGIN_FOLDER).c_str()));
    fApplication->ScanPlugIns(Str((std::string(TESSERA_PLUGIN_FOLDER) + "/").c_str()));
    fApplication->AddMovieKind(new movie_test::TClipMovie);
    // The open dialog hands back the type it was given (the last save type, 'BMP\0') unless All
    // Files was chosen: the file's own reader must win over it.
    constexpr OSType kLastSaveType = kDefaultImageSaveType;
    struct Case {
        const char* name;
        OSType type;
        const char* reader; // the format plug-in of the image document; null: a movie document
    };
    // Most rows pass the last save type, which belongs to the BMP reader, along with a name of
    // another format. If the type were asked first, "a.png" would open with BMP.
    const Case kCases[] = {
        {"a.png", kLastSaveType, "PNG"},
        {"a.TIF", kLastSaveType, "TIFF"},
        {"a.bmp", kAnyFileType, "BMP"},
        {"picture", 0x504E4700, "PNG"}, // no extension: the type's reader ('PNG\0')
        // Three characters of the extension are compared, letter case ignored.
        {"SHOT.JPEG", kLastSaveType, "JPEG"},
        {"shot.jpg", kLastSaveType, "JPEG"},
        {"shot.tga", kLastSaveType, "Targa"},
        {"shot.gif", kAnyFileType, "GIF"},
        {"a.clp", kLastSaveType, nullptr}, // the movie kind of the file
        {"a.clp", kAnyFileType, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new file object is needed in each pass because a document that is made takes it over
        // and frees it. The unique_ptr on the document therefore cleans up both.
        KFileSpec* file = NewFileSpec();
        file->SetPath((fFolderPath + c.name).c_str(), false);
        std::unique_ptr<KDocument> document(
            fApplication->NewDocumentObject(21, file, c.type)); // takes the file
        ASSERT_NE(document, nullptr);
        auto* image = dynamic_cast<TPlugInImageDocument*>(document.get());
        if (!c.reader) {
            EXPECT_NE(dynamic_cast<TMovieDocument*>(document.get()), nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->GetFormatPlugIn(), nullptr);
        EXPECT_EQ(Text(image->GetFormatPlugIn()->GetFormatName()), c.reader);
    }
    fApplication->SetMostRecentDocument(nullptr);

    // A file nothing reads: no document kind, and the failure names the file.
    std::unique_ptr<KFileSpec> notes(NewFileSpec());
    // Here the call fails and the file is not taken, so the test keeps ownership and passes only
    // the bare pointer.
    notes->SetPath((fFolderPath + "notes.xyz").c_str(), false);
    // The parameter text is shared by the whole program. Emptying it first proves that the name
    // found there afterwards was put there by this failure.
    FailureParamText().SetBytes(nullptr, 0);
    auto raised = CatchRaisedFailure([&] { fApplication->NewDocumentObject(21, notes.get(), kAnyFileType); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->Number(), kNoMovieKind);
    EXPECT_EQ(raised->Message(), kOpenFailedMessage);
    EXPECT_EQ(Text(FailureParamText()), "notes.xyz");
    // Scanning fills a file-type table that does not belong to the application, so it has to be
    // freed here. The other tests that scan end in the same way.
    FreeFileTypeList();
}

// The application keeps a bare pointer to the most recent document and does not own it. A document
// must clear that pointer when it is freed, but only when the pointer is its own.
TEST_F(TTessikApplicationTest, AFreedDocumentIsNoLongerTheMostRecent) {
    fApplication->SetProgramFolder(Str(Parent(TESSERA_PLUGIN_FOLDER).c_str()));
    fApplication->ScanPlugIns(Str((std::string(TESSERA_PLUGIN_FOLDER) + "/").c_str()));
    fApplication->AddMovieKind(new movie_test::TClipMovie);
    auto make = [&](const char* name) {
        KFileSpec* file = NewFileSpec();
        file->SetPath((fFolderPath + name).c_str(), false);
        return std::unique_ptr<KDocument>(
            fApplication->NewDocumentObject(21, file, kAnyFileType)); // takes the file
    };
    for (const char* name : {"a.png", "a.clp"}) { // an image document, a movie document
        SCOPED_TRACE(name);
        // The older document is made first, so the second one becomes the most recent. Freeing the
        // older one then checks that a destructor does not clear a pointer to some other document.
        std::unique_ptr<KDocument> older = make("b.bmp");
        std::unique_ptr<KDocument> document = make(name);
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(fApplication->GetMostRecentDocument(), document.get());
        older.reset();
        EXPECT_EQ(fApplication->GetMostRecentDocument(), document.get()) << "another document went";

        document.reset();
        // As the taker of an opened image does: the document's kind, when there is one.
        KDocument* recent = fApplication->GetMostRecentDocument();
        // A pointer left behind would make GetTypeKey run on freed memory here, which is how a
        // real caller would come to harm. With the pointer cleared the key counts as 0.
        EXPECT_EQ(recent ? recent->GetTypeKey() : 0, 0u);
        EXPECT_EQ(fApplication->GetMostRecentDocument(), nullptr);
    }
}

// ScanPlugIns looks in the built-in folder and in the user's. When the user's folder is the
// built-in one or lies above it, scanning both would list each format twice.
TEST_F(TTessikApplicationTest, TheBuiltInFolderIsScannedUnlessTheUserFolderCoversIt) {
    const std::string builtIn = std::string(TESSERA_PLUGIN_FOLDER) + "/";
    // The two folders are counted on their own first. Both must hold formats, otherwise the sums
    // below would be equal whether or not a folder was scanned.
    const int32_t formats = Scan(TESSERA_PLUGIN_FOLDER, kFormatKind).Count();
    const int32_t tests = Scan(TESSERA_TEST_PLUGIN_FOLDER, kFormatKind).Count();
    ASSERT_GT(formats, 0);
    ASSERT_GT(tests, 0);
    fApplication->SetProgramFolder(Str(Parent(TESSERA_PLUGIN_FOLDER).c_str()));
    struct Case {
        std::string userFolder;
        int32_t count;
    };
    // The last row has to stay last, because the check of the file-type table after the loop
    // expects the result of that scan.
    const Case kCases[] = {
        {builtIn, formats},                                          // the built-in folder itself
        {Parent(TESSERA_PLUGIN_FOLDER), formats},                    // the folder above it
        {std::string(TESSERA_TEST_PLUGIN_FOLDER) + "/", formats + tests}, // another folder
    };
    for (const Case& c : kCases) {
        fApplication->ScanPlugIns(Str(c.userFolder.c_str()));
        EXPECT_EQ(fApplication->GetFormatPlugIns().Count(), c.count) << c.userFolder;
        // Code outside the application finds the formats through this global pointer, so it must
        // lead to the application's own list after each scan.
        EXPECT_EQ(GetImageFormatPlugIns(), &fApplication->GetFormatPlugIns());
    }
    // The program's file-type table holds the readable formats under 'imag', once.
    int32_t imageRecords = 0;
    // Lists count from 1. Three scans have run, so a table that each of them only added to would
    // hold 3 * formats + tests image records and not formats + tests.
    for (int32_t i = 1; i <= GetFileTypeTable()->Count(); ++i)
        imageRecords += static_cast<KFileType*>(GetFileTypeTable()->At(i))->GetKey() == kImageTypeName;
    EXPECT_EQ(imageRecords, formats + tests);
    FreeFileTypeList();
}

// The program folder and the chosen folder both lead to the test's own folder, where no format is
// found. The scan then raises failure 0, and the list stays empty.
TEST_F(TTessikApplicationTest, WithoutFormatPlugInsStartUpEndsSilently) {
    fApplication->SetProgramFolder(fFolder);
    EXPECT_FAILURE(fApplication->ScanPlugIns(fFolder), 0);
    EXPECT_EQ(fApplication->GetFormatPlugIns().Count(), 0);
    FreeFileTypeList();
}

// A format is found by its type, with a creator that may be a wildcard, or by the first three
// characters of the extension. An extension of two characters, "tf", is too short to match, and
// with neither type nor extension fitting the result is null.
TEST_F(TTessikApplicationTest, FormatPlugInsAreFoundByTypeAndCreatorOrByExtension) {
    TPointerList& list = Scan(TESSERA_TEST_PLUGIN_FOLDER, kFormatKind);
    ASSERT_GE(list.Count(), 2);
    auto* first = static_cast<TPlugInRecord*>(list.At(1));
    constexpr OSType kTestType = 'TFMT';
    struct Case {
        const char* path;
        OSType type, creator;
        TPlugInRecord* found;
    };
    const Case kCases[] = {
        {"/a/picture.bin", kTestType, 'ABCD', first}, // its pair's creator is '    ': any creator
        {"/a/picture", kTestType, 0, first},          // no extension at all
        {"/a/picture.TFM", 0, 0, first},              // letter case ignored
        {"/a/picture.tfmx", 0, 0, first},             // three characters compared
        {"/a/picture.bin", 'XXXX', 0, nullptr},
        {"/a/picture.tf", 0, 0, nullptr},
    };
    for (const Case& c : kCases) EXPECT_EQ(FindFormatPlugInIn(&list, c.path, c.type, c.creator), c.found) << c.path;

    // The same readers in the other order: the first in list order still wins.
    TPointerList reversed;
    // The list is walked from its end, so the order is turned round. Since the readers in this
    // folder fit the same files, the winner must change from the first record to the last, which
    // shows that position decides.
    for (int32_t i = list.Count(); i >= 1; --i) reversed.Append(list.At(i));
    auto* last = static_cast<TPlugInRecord*>(list.At(list.Count()));
    ASSERT_TRUE(last->CanRead());
    EXPECT_EQ(FindFormatPlugInIn(&reversed, "/a/picture.tfm", 0, 0), last);
    EXPECT_EQ(FindFormatPlugInIn(&reversed, "/a/picture.bin", kTestType, 0), last);
    // The reversed list only borrows the records of the scanned list, so it is emptied without
    // freeing them.
    reversed.RemoveAll();
}

// Launch is where the parts come together: the shared tile store is made, the plug-in folder is
// checked and scanned, and the file types become available. The test looks at the state before it
// and after it.
TEST_F(TTessikApplicationTest, LaunchMakesTheSharedStoreAndScansTheBuiltInFolderWhenTheChosenOneIsGone) {
    fApplication->SetProgramFolder(Str(Parent(TESSERA_PLUGIN_FOLDER).c_str()));
    // A folder that does not exist is accepted here, since SetPlugInFolder does not look at the
    // disk for it. It is at launch that the missing folder is noticed and replaced by the built-in
    // one.
    ASSERT_TRUE(fApplication->SetPlugInFolder(Str((fFolderPath + "gone/").c_str())));
    // Before launch there is no shared store, so a request for one gives null. Callers must be
    // ready for that.
    EXPECT_EQ(GetImageTileStore(64, 64, 0, 32, 1), nullptr);
    fApplication->Launch();
    EXPECT_EQ(Text(fApplication->GetPlugInFolder()), std::string(TESSERA_PLUGIN_FOLDER) + "/");
    EXPECT_GT(fApplication->GetFormatPlugIns().Count(), 0);
    ASSERT_NE(fApplication->GetSharedStore(), nullptr);
    EXPECT_EQ(GetImageTileStore(64, 64, 0, 32, 1), fApplication->GetSharedStore());
    EXPECT_EQ(GetImageTileStore(8, 8, 0, 1, 1), fApplication->GetSharedStore()) << "whatever the geometry";

    // The open kinds list what the format plug-ins read, under 'imag', then the movie kinds;
    // kind 2 adds the plug-in kinds' table to the framework's.
    TPointerList types;
    fApplication->GetFileTypes(21, types);
    const int32_t formats = fApplication->GetFormatPlugIns().Count();
    EXPECT_EQ(types.Count(), formats + fApplication->GetMovieKinds().Count());
    // One comparison checks both halves of the list: up to index `formats` the key must be the
    // image type, and after it the key must be something else.
    for (int32_t i = 1; i <= types.Count(); ++i)
        EXPECT_EQ(static_cast<KFileType*>(types.At(i))->GetKey() == kImageTypeName, i <= formats) << i;
    // GetFileTypes fills the list with records that the caller owns, and they have to be deleted
    // through the list.
    types.FreeAll([](void* item) { delete static_cast<KFileType*>(item); });
    TPointerList plugInKinds, framework, both;
    ReadFileTypes(kFileTypeTableId, plugInKinds);
    ReadFileTypes(kFrameworkFileTypesId, framework);
    fApplication->GetFileTypes(2, both);
    EXPECT_GT(plugInKinds.Count(), 0);
    EXPECT_EQ(both.Count(), plugInKinds.Count() + framework.Count());
    for (TPointerList* list : {&plugInKinds, &framework, &both})
        list->FreeAll([](void* item) { delete static_cast<KFileType*>(item); });
    FreeFileTypeList();
}

// Kinds 21 and 22 share one remembered type: what is set for 22 is read back for 21. Kind 30 is
// kept by the framework, so setting it must leave the image type alone.
TEST_F(TTessikApplicationTest, ImageKindsKeepTheirOwnLastSaveType) {
    EXPECT_EQ(fApplication->GetLastFileType(21), kDefaultImageSaveType);
    fApplication->SetLastFileType(22, 0x504E4700); // 'PNG\0'
    EXPECT_EQ(fApplication->GetLastFileType(21), OSType(0x504E4700));
    fApplication->SetLastFileType(30, 'TEXT'); // the framework's
    EXPECT_EQ(fApplication->GetLastFileType(30), OSType('TEXT'));
    EXPECT_EQ(fApplication->GetSaveFileType(), OSType('TEXT'));
    EXPECT_EQ(fApplication->GetLastFileType(22), OSType(0x504E4700));
}

// The quit command is handled in the application before the framework sees it. Only when it goes
// on does the framework post its quit, so the count of posted events tells the two outcomes apart.
TEST_F(TTessikApplicationTest, QuittingWhileAnImageDocumentIsBusyAsksFirst) {
    struct Case {
        bool busy;
        int16_t answer;   // of alert 6304
        int alerts;       // shown
        bool quitting;    // the quit goes on
    };
    const Case kCases[] = {
        {true, 2, 1, false}, // cancelled: the program keeps running
        {true, 1, 1, true},  // quit anyway: the busy document is asked to stop
        {false, 2, 0, true}, // nothing busy: no question
    };
    for (const Case& c : kCases) {
        auto* document = new TImageDocument(nullptr);
        // The tests use activity 3 for a document at work and 1 for an idle one.
        document->SetActivity(c.busy ? 3 : 1);
        fApplication->AddDocument(document);
        fPlatform->SetDialogItemHit(c.answer);
        const int before = CountDialogs("DialogRun 6304");
        const int32_t posted = fApplication->GetPostedCount();
        // The command counts as handled even when the user cancels, so nothing further down the
        // chain may start a quit of its own.
        EXPECT_TRUE(fApplication->DoMenuCommand(kQuitCommand));
        SCOPED_TRACE(testing::Message() << "busy " << c.busy << " answer " << c.answer);
        EXPECT_EQ(CountDialogs("DialogRun 6304") - before, c.alerts);
        EXPECT_EQ(fApplication->GetPostedCount() - posted, c.quitting ? 1 : 0) << "the framework's quit";
        // The stop request must be set only when the user chose to quit with work going on. A
        // cancelled quit must leave the work untouched.
        EXPECT_EQ(document->TakeStopRequest(), c.busy && c.quitting);
        // The application lists the document but the test owns it, so it is taken off the list
        // before it is deleted.
        fApplication->RemoveDocument(document);
        delete document;
    }
}

// A movie document whose work runs on a cooperative thread: the quit yields to it until it is
// no longer busy, so the work ends before the framework quits.
TEST_F(TTessikApplicationTest, QuittingYieldsToABusyMovieDocumentUntilItsWorkEnds) {
    // The thread manager is shared by the whole program. It is started only if there is none, and
    // the test then disposes of only what it started itself.
    const bool ownThreads = GetCoThreadManager() == nullptr;
    if (ownThreads) InitCoThreads();
    auto* movie = new TMovieDocument(nullptr, nullptr);
    movie->SetActivity(3);
    fApplication->AddDocument(movie);
    struct Work {
        TMovieDocument* movie;
        int steps = 0;
    } work{movie};
    // The body yields three times and then marks the movie idle. It takes turns with the quit
    // command, so the quit has to yield repeatedly before it can see the work end.
    auto body = [](int32_t, void* data) {
        auto* w = static_cast<Work*>(data);
        for (; w->steps < 3; ++w->steps) CoYield(0);
        w->movie->SetActivity(1);
    };
    const int32_t id = StartCoThread("movie work", nullptr, 0x40000, body, &work, nullptr);
    fPlatform->SetDialogItemHit(1); // quit anyway
    EXPECT_TRUE(fApplication->DoMenuCommand(kQuitCommand));
    // A cooperative thread gets on only while others yield. Nothing between its start and this
    // line yields except the quit command, so an idle movie proves that the quit waited.
    EXPECT_FALSE(movie->IsBusy()) << "the quit went on before the movie's work ended";
    EXPECT_EQ(3, work.steps);
    // The movie is idle before the thread has returned from its body. The thread gets up to 100
    // more turns to finish, since it uses `work` and `movie`, and the limit keeps a stuck thread
    // from hanging the test.
    for (int i = 0; i < 100 && CoThreadExists(id); ++i) CoYield(0);
    fApplication->RemoveDocument(movie);
    delete movie;
    if (ownThreads) DisposeCoThreads();
}

// The pane is followed both ways: SetupPrefsDialog fills the controls from the preferences, and
// ApplyPrefsDialog takes them back. The values differ from the pane's initial ones, so a control
// that was not filled shows up.
TEST_F(TTessikApplicationTest, ThePaneShowsThePreferencesAndAppliesWhatItHolds) {
    KWindow* pane = MakePane();
    ASSERT_NE(pane, nullptr);
    const auto find = [&](OSType id) { return pane->FindSubView(id); };
    for (OSType id : {'POPM', 'PLGD', 'DITH', 'ADPL', 'HRMN', 'DIDP', 'SVWC', 'SVWP', 'XFRP', 'XFFS'})
        EXPECT_NE(find(id), nullptr) << std::string(reinterpret_cast<const char*>(&id), 4);

    fApplication->SetProgramFolder(Str(Parent(TESSERA_PLUGIN_FOLDER).c_str()));
    ASSERT_TRUE(fApplication->SetPlugInFolder(Str(TESSERA_PLUGIN_FOLDER "/")));
    fApplication->SetPrefix(Str("pre"));
    fApplication->SetSuffix(Str("suf"));
    fApplication->SetSaveBatchQueue(false, 45);
    fApplication->SetDithering(false);
    fApplication->SetAdaptivePalette(true);
    fApplication->SetHierarchical(false);
    fApplication->SetupPrefsDialog(*pane);
    auto* drives = dynamic_cast<KPopupView*>(find('POPM'));
    ASSERT_NE(drives, nullptr);
    EXPECT_EQ(drives->CountItems(), 1) << "the one root is the only fixed drive";
    TString255 text;
    dynamic_cast<KButton*>(find('PLGD'))->GetText(text);
    EXPECT_EQ(Text(text), std::string(TESSERA_PLUGIN_FOLDER "/"));
    EXPECT_FALSE(dynamic_cast<KCheckBox*>(find('DITH'))->IsChecked());
    EXPECT_TRUE(dynamic_cast<KCheckBox*>(find('ADPL'))->IsChecked());
    EXPECT_FALSE(find('ADPL')->IsShown()) << "the adaptive palette is hidden";
    EXPECT_FALSE(dynamic_cast<KRadio*>(find('HRMN'))->IsOn());
    // Hierarchical palettes are shown by a pair of radios. With the setting off, 'HRMN' is off and
    // its partner 'DIDP' has to be on.
    EXPECT_TRUE(dynamic_cast<KRadio*>(find('DIDP'))->IsOn());
    EXPECT_FALSE(dynamic_cast<KCheckBox*>(find('SVWC'))->IsChecked());
    auto* interval = dynamic_cast<KEditNumber*>(find('SVWP'));
    // The interval is shown even while it cannot be edited, so 45 is not lost when the queue is
    // switched on again.
    EXPECT_EQ(interval->GetNumber(), 45);
    EXPECT_TRUE(interval->IsDimmed()) << "no interval while the queue is not saved";
    dynamic_cast<KEditText*>(find('XFRP'))->GetText(text);
    EXPECT_EQ(Text(text), "pre");

    // Changed in the pane, then applied; a folder whose path holds '"' is not taken, whatever
    // the button shows.
    const PlugInsFolderChooser previous = SetPlugInsFolderChooser([](TString& folder) {
        folder.SetText("/plug/\"quoted\"/");
        return true;
    });
    find('PLGD')->DoEvent(3, find('PLGD'), nullptr);
    SetPlugInsFolderChooser(previous);
    EXPECT_FALSE(WasPlugInsFolderChosen());
    // Changing the button's text is not the same as choosing a folder. Applying must go by the
    // choice, so the folder set earlier stays and "/shown/only/" is ignored.
    dynamic_cast<KButton*>(find('PLGD'))->SetText(Str("/shown/only/"), false);
    dynamic_cast<KCheckBox*>(find('DITH'))->SetChecked(true, false);
    dynamic_cast<KRadio*>(find('HRMN'))->SetOn(true, false);
    dynamic_cast<KCheckBox*>(find('SVWC'))->SetChecked(true, false);
    interval->SetNumber(7, false);
    dynamic_cast<KEditText*>(find('XFFS'))->SetText(Str("_aa"), false);
    fApplication->ApplyPrefsDialog(*pane);
    EXPECT_EQ(Text(fApplication->GetPlugInFolder()), std::string(TESSERA_PLUGIN_FOLDER "/"));
    EXPECT_TRUE(fApplication->GetDithering());
    EXPECT_TRUE(fApplication->GetHierarchical());
    EXPECT_TRUE(fApplication->GetSaveBatchQueue());
    EXPECT_EQ(fApplication->GetSaveBatchInterval(), 7);
    EXPECT_EQ(Text(fApplication->GetPrefix()), "pre");
    EXPECT_EQ(Text(fApplication->GetSuffix()), "_aa");
    EXPECT_GT(fApplication->GetFormatPlugIns().Count(), 0) << "the plug-ins are scanned again";

    // With the platform's naming flag, prefix and suffix stay empty whatever the pane holds.
    fApplication->SetNamingDisabled(true);
    fApplication->ApplyPrefsDialog(*pane);
    EXPECT_EQ(Text(fApplication->GetPrefix()), "");
    EXPECT_EQ(Text(fApplication->GetSuffix()), "");
    pane->Close();
    FreeFileTypeList();
}

// Alert 6302 comes up when prefix and suffix are both empty. Answer 1 accepts that and the empty
// prefix is taken; answer 2 refuses and the old prefix stays.
TEST_F(TTessikApplicationTest, EmptyPrefixAndSuffixAreTakenOnlyWhenTheAlertAccepts) {
    KWindow* pane = MakePane();
    ASSERT_NE(pane, nullptr);
    fApplication->SetProgramFolder(Str(Parent(TESSERA_PLUGIN_FOLDER).c_str()));
    ASSERT_TRUE(fApplication->SetPlugInFolder(Str(TESSERA_PLUGIN_FOLDER "/")));
    struct Case {
        int16_t answer;
        const char* prefix;
    };
    for (const Case& c : {Case{2, "keep"}, Case{1, ""}}) {
        // Both values are set again in each pass, and the pane is filled from them. The suffix is
        // already empty, so clearing the prefix field is enough to bring up the alert.
        fApplication->SetPrefix(Str("keep"));
        fApplication->SetSuffix(Str(""));
        fApplication->SetupPrefsDialog(*pane);
        dynamic_cast<KEditText*>(pane->FindSubView('XFRP'))->SetText(Str(""), false);
        fPlatform->SetDialogItemHit(c.answer);
        const int before = CountDialogs("DialogRun 6302");
        fApplication->ApplyPrefsDialog(*pane);
        EXPECT_EQ(CountDialogs("DialogRun 6302") - before, 1);
        EXPECT_EQ(Text(fApplication->GetPrefix()), c.prefix) << "answer " << c.answer;
    }
    pane->Close();
    FreeFileTypeList();
}

// EditPreferences runs the pane as a modal dialog and returns only when it is left. The test
// therefore acts through events posted beforehand, which run while the dialog is up.
TEST_F(TTessikApplicationTest, ThePaneIsPosedAgainUntilEmptyNamingIsAccepted) {
    RegisterStandardControls();
    fApplication->SetProgramFolder(Str(Parent(TESSERA_PLUGIN_FOLDER).c_str()));
    ASSERT_TRUE(fApplication->SetPlugInFolder(Str(TESSERA_PLUGIN_FOLDER "/")));
    struct Case {
        int16_t answer; // of alert 6302
        int poses;
        const char* prefix;
    };
    // Not accepted: posed again and then left with 'cncl' (nothing taken); accepted: taken at once.
    for (const Case& c : {Case{2, 2, "keep"}, Case{1, 1, ""}}) {
        fApplication->SetPrefix(Str("keep"));
        fApplication->SetSuffix(Str(""));
        int poses = 0;
        const auto dismissWith = [&](OSType item) {
            // The event runs after this helper has returned, so `item` is captured by value. The
            // pose counter is captured by reference, and it lives until EditPreferences is done.
            return new window_test::TTestEvent([this, &poses, item] {
                for (int32_t i = 1; i <= fApplication->GetWindows().Count(); ++i) {
                    auto* pane = static_cast<KWindow*>(fApplication->GetWindows().At(i));
                    // Other windows may be open, so the pane is recognised by its identifier and
                    // by being modal. Only then is it counted, changed and dismissed.
                    if (pane->GetWindowID() != kImagePrefsView || !pane->IsModalDialog()) continue;
                    ++poses;
                    dynamic_cast<KEditText*>(pane->FindSubView('XFRP'))->SetText(Str(""), false);
                    pane->DismissDialog(item, false);
                }
            });
        };
        // The events are handled in the order they are posted. The first one answers the first
        // pose; with answer 2 the pane comes back, and the second event leaves it with 'cncl',
        // which applies nothing and so does not raise the alert again.
        fApplication->PostEvent(dismissWith('ok  '));
        if (c.poses == 2) fApplication->PostEvent(dismissWith('cncl'));
        fPlatform->SetDialogItemHit(c.answer);
        const int before = CountDialogs("DialogRun 6302");
        fApplication->EditPreferences();
        SCOPED_TRACE(testing::Message() << "answer " << c.answer);
        EXPECT_EQ(poses, c.poses);
        EXPECT_EQ(CountDialogs("DialogRun 6302") - before, 1) << "asked once";
        EXPECT_EQ(Text(fApplication->GetPrefix()), c.prefix);
    }
    FreeFileTypeList();
}

// The application owns the parameter handle but only borrows the filter record, which here is a
// local variable.
TEST_F(TTessikApplicationTest, TheLastFilterKeepsOnlyItsNewestParameters) {
    EXPECT_EQ(fApplication->GetLastFilter(), nullptr);
    EXPECT_EQ(fApplication->GetLastFilterParameters(), nullptr);
    TPlugInRecord filter;
    // Each replaced handle is disposed of and the last one goes with the application: the
    // leak check finds any left behind.
    fApplication->SetLastFilter(&filter, NewPlugInHandle(16));
    PlugInHandle second = NewPlugInHandle(32);
    fApplication->SetLastFilter(&filter, second);
    // Setting the same handle again must not count as a replacement. Disposing of the "old" handle
    // would free the very one that is being kept.
    fApplication->SetLastFilter(&filter, second); // the same handle again stays
    EXPECT_EQ(fApplication->GetLastFilter(), &filter);
    EXPECT_EQ(fApplication->GetLastFilterParameters(), second);
    // This also drops the pointer to the local record, which goes out of scope before the
    // application is freed in TearDown.
    fApplication->SetLastFilter(nullptr, NewPlugInHandle(8));
}

// Installing is safe to repeat and removing is safe with nothing attached. The chain of behaviours
// is walked as well as the getter asked, since a second behaviour in the chain would not show in
// the getter.
TEST_F(TTessikApplicationTest, OneQueueBehaviourIsAttachedAtATime) {
    EXPECT_EQ(fApplication->GetQueueBehavior(), nullptr);
    fApplication->RemoveQueueBehavior(); // nothing to remove
    fApplication->InstallQueueBehavior();
    fApplication->InstallQueueBehavior();
    int attached = 0;
    for (KBehavior* behavior = fApplication->GetFirstBehavior(); behavior; behavior = behavior->GetNext())
        attached += dynamic_cast<TAAQueueBehavior*>(behavior) != nullptr;
    EXPECT_EQ(attached, 1);
    ASSERT_NE(fApplication->GetQueueBehavior(), nullptr);
    EXPECT_EQ(fApplication->GetQueueBehavior()->GetOwner(), fApplication.get());
    fApplication->RemoveQueueBehavior();
    EXPECT_EQ(fApplication->GetQueueBehavior(), nullptr);
    for (KBehavior* behavior = fApplication->GetFirstBehavior(); behavior; behavior = behavior->GetNext())
        EXPECT_EQ(dynamic_cast<TAAQueueBehavior*>(behavior), nullptr);
    fApplication->InstallQueueBehavior(); // the destructor takes it away
}

TEST_F(TTessikApplicationTest, InitializeMakesTheTileManagerAndRegistersTheTypeNames) {
    // The old application is freed first. Assigning straight away would build the new one while
    // the old still existed, and the old destructor would then run after the new constructor.
    fApplication.reset();
    fApplication = std::make_unique<TTessikApplication>(); // no manager until start-up
    EXPECT_EQ(fApplication->GetTileMemoryManager(), nullptr);
    fApplication->SetHierarchical(true);
    fApplication->Initialize('TEXT', 'VTRE');
    EXPECT_NE(fApplication->GetTileMemoryManager(), nullptr);
    EXPECT_TRUE(HasTypeName(kImageTypeName));
    EXPECT_TRUE(HasTypeName(kMovieTypeName));
    EXPECT_EQ(fApplication->GetLastImageSaveType(), kDefaultImageSaveType);
}

// The fixture adds a menu that records what is done to it. Menu 50 starts with three items of its
// own, so the tests can see that the module appends after them and leaves them alone.
class TTessikApplicationMenuTest : public TTessikApplicationTest {
protected:
    static constexpr int16_t kMenu = 50;
    void SetUp() override {
        TTessikApplicationTest::SetUp();
        fMenu.AddMenu(kMenu, {1, 2, 3});
        fApplication->SetPlugInMenuId(kMenu);
    }
    /// Appends a record named `name` to `list`.
    static TPlugInRecord* Add(TPointerList& list, const char* name, PlugInCode kind, const char* category = "") {
        // The record passes to the application's list, which frees it later. The pointer returned
        // is only for looking at the record and must not be deleted.
        auto* record = new TPlugInRecord;
        record->Init("/plug/ins/x.8bf", name, kind, 1, nullptr, 0);
        record->SetCategory(Str(category));
        list.Append(record);
        return record;
    }
    const menu_test::TRecordingMenu::Menu* Find(int16_t number) const {
        for (const auto& menu : fMenu.Menus())
            if (menu.number == number) return &menu;
        return nullptr;
    }
    // A menu that does not exist gives the same empty result as one without items, so the tests
    // use Find where the difference matters.
    std::vector<std::string> Texts(int16_t number) const {
        std::vector<std::string> texts;
        if (const auto* menu = Find(number))
            for (const auto& item : menu->items) texts.push_back(item.text);
        return texts;
    }
    /// The last enabling of `command` in the log: "1", "0", or "" when none.
    std::string LastEnabling(int32_t command) const {
        // The space at the end keeps one command from matching another that begins with the same
        // digits, such as 21 and 210. What follows it in the line is the state.
        const std::string prefix = "menu EnableCommand " + std::to_string(command) + " ";
        std::string last;
        for (const std::string& line : fLog)
            if (line.rfind(prefix, 0) == 0) last = line.substr(prefix.size());
        return last;
    }

    // The log is declared before the menu because the menu holds a reference to it: members are
    // built in this order and destroyed in the opposite one.
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fMenu{"menu", fLog};
};

// Each category becomes a submenu, numbered upwards from kFirstFilterSubmenu in the order the
// categories are first met. A filter without a category goes under "Other".
TEST_F(TTessikApplicationMenuTest, FiltersAreGroupedByCategoryInSubmenus) {
    TPlugInRecord* a = Add(fApplication->GetFilterPlugIns(), "A", kFilterKind, "Blur");
    TPlugInRecord* b = Add(fApplication->GetFilterPlugIns(), "B", kFilterKind, "Sharpen");
    TPlugInRecord* c = Add(fApplication->GetFilterPlugIns(), "C", kFilterKind, "Blur");
    TPlugInRecord* d = Add(fApplication->GetFilterPlugIns(), "D", kFilterKind);
    Add(fApplication->GetAcquirePlugIns(), "Scanner", kAcquireKind);
    Add(fApplication->GetExportPlugIns(), "Printer", kExportKind);
    fApplication->BuildPlugInMenus(fMenu);
    const int16_t first = TTessikApplication::kFirstFilterSubmenu;
    EXPECT_EQ(Texts(TTessikApplication::kAcquireSubmenu), (std::vector<std::string>{"Scanner"}));
    EXPECT_EQ(Find(TTessikApplication::kAcquireSubmenu)->title, "Acquire");
    EXPECT_EQ(Find(TTessikApplication::kExportSubmenu)->title, "Export");
    EXPECT_EQ(Find(first)->title, "Blur");
    // C was added after A and yet stands above it. The commands follow the position in the menu
    // and not the order of the list, so C has item 1 and A item 2.
    EXPECT_EQ(Texts(first), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(Find(first + 1)->title, "Sharpen");
    EXPECT_EQ(Texts(first + 1), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Find(first + 2)->title, "Other");
    EXPECT_EQ(Texts(first + 2), (std::vector<std::string>{"D"}));
    EXPECT_EQ(Find(first + 3), nullptr);
    EXPECT_EQ(c->GetMenuCommand(), TTessikApplication::ItemCommand(first, 1));
    EXPECT_EQ(a->GetMenuCommand(), TTessikApplication::ItemCommand(first, 2));
    EXPECT_EQ(b->GetMenuCommand(), TTessikApplication::ItemCommand(first + 1, 1));
    EXPECT_EQ(d->GetMenuCommand(), TTessikApplication::ItemCommand(first + 2, 1));
    // The plug-in menu keeps its own three items, then the module's.
    EXPECT_EQ(Texts(kMenu), (std::vector<std::string>{"item 1", "item 2", "item 3", "-", "Acquire", "Export",
                                                      "-", "Blur", "Sharpen", "Other"}));
    fApplication->EnableFilterCommands(fMenu, false);
    for (TPlugInRecord* filter : {a, b, c, d}) EXPECT_EQ(LastEnabling(filter->GetMenuCommand()), "0");
}

TEST_F(TTessikApplicationMenuTest, FilterCategorySubmenusSkipTheFontMenu) {
    // Menu 112 is the 2D shape editor's font menu: an item command of a submenu 112 would read as
    // a font choice there.
    std::vector<TPlugInRecord*> filters;
    // Five categories are needed to get past the gap. Numbering starts at 109, so the fourth would
    // land on 112 and is moved to 113, and the fifth follows at 114.
    for (const char* category : {"Blur", "Sharpen", "Noise", "Stylize", "Distort"})
        filters.push_back(Add(fApplication->GetFilterPlugIns(), category, kFilterKind, category));
    fApplication->BuildPlugInMenus(fMenu);
    const std::vector<int16_t> expected{109, 110, 111, 113, 114};
    for (size_t i = 0; i < filters.size(); ++i) {
        SCOPED_TRACE(filters[i]->GetName().GetText());
        ASSERT_NE(Find(expected[i]), nullptr);
        EXPECT_EQ(Texts(expected[i]), (std::vector<std::string>{filters[i]->GetName().GetText()}));
        int16_t menu = 0, item = 0;
        // The command is taken apart again into menu and item, which is what happens when it is
        // chosen. Both must lead back to the submenu where the filter stands.
        CommandToMenuItem(filters[i]->GetMenuCommand(), menu, item);
        EXPECT_EQ(menu, expected[i]);
        EXPECT_EQ(item, 1);
    }
    EXPECT_EQ(Find(TTessikApplication::kFontMenuId), nullptr);
}

TEST_F(TTessikApplicationMenuTest, AKindWithoutPlugInsIsAPlainItemThatTheSetUpDims) {
    constexpr int32_t kSubmenuItem = 0; // the item that opens a submenu has no command of its own
    // The menu's own items are 1 to 3 and the separator is 4, so Acquire is item 5 and Export item
    // 6. Their commands are made from the menu's number and that position.
    const int32_t acquireChooser = TTessikApplication::ItemCommand(kMenu, 5),
                  exportChooser = TTessikApplication::ItemCommand(kMenu, 6);
    struct Case {
        bool acquirers, exporters;
        int32_t acquireItem, exportItem; // the commands of the items after the separator
    };
    const Case kCases[] = {
        {false, false, acquireChooser, exportChooser},
        {true, false, kSubmenuItem, exportChooser},
        {false, true, acquireChooser, kSubmenuItem},
        {true, true, kSubmenuItem, kSubmenuItem},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "acquirers " << c.acquirers << ", exporters " << c.exporters);
        // A new menu for each case keeps the items of the last one out of the count. It writes to
        // the fixture's log, which LastEnabling reads.
        menu_test::TRecordingMenu menu{"menu", fLog}; // logs as the fixture's does
        menu.AddMenu(kMenu, {1, 2, 3});
        // The records of the case before are freed as well as taken off the lists, so each row
        // decides alone which kinds have plug-ins.
        FreePlugInList(fApplication->GetAcquirePlugIns());
        FreePlugInList(fApplication->GetExportPlugIns());
        if (c.acquirers) Add(fApplication->GetAcquirePlugIns(), "Scanner", kAcquireKind);
        if (c.exporters) Add(fApplication->GetExportPlugIns(), "Printer", kExportKind);
        fApplication->BuildPlugInMenus(menu);
        const auto* plugInMenu = &menu.Menus().front();
        // Three items of its own, a separator, Acquire and Export make six. There are no filters
        // here, so the second separator and the category items are not added.
        ASSERT_EQ(plugInMenu->items.size(), 6u);
        EXPECT_EQ(plugInMenu->items[4].text, "Acquire");
        EXPECT_EQ(plugInMenu->items[4].command, c.acquireItem);
        EXPECT_EQ(plugInMenu->items[5].text, "Export");
        EXPECT_EQ(plugInMenu->items[5].command, c.exportItem);
        // A submenu only for a kind with plug-ins, listing them.
        const auto submenu = [&](int16_t number) -> const menu_test::TRecordingMenu::Menu* {
            for (const auto& m : menu.Menus())
                if (m.number == number) return &m;
            return nullptr;
        };
        EXPECT_EQ(submenu(TTessikApplication::kAcquireSubmenu) != nullptr, c.acquirers);
        EXPECT_EQ(submenu(TTessikApplication::kExportSubmenu) != nullptr, c.exporters);
        // The set-up dims the plain Acquire item while no plug-in acquires.
        fLog.clear();
        fApplication->SetupPlugInMenus(menu);
        // The log was cleared after building, so this enabling comes from the set-up. It is logged
        // for the plain item's command even in the cases where Acquire opens a submenu.
        EXPECT_EQ(LastEnabling(acquireChooser), c.acquirers ? "1" : "0");
    }
}

TEST_F(TTessikApplicationMenuTest, AFlatMenuHasAcquireAndExportAfterASeparator) {
    for (int pass = 0; pass < 2; ++pass) { // built again, the old items go first
        fApplication->BuildPlainPlugInMenu(fMenu);
        // The base is the number of items the menu had before the module's were added. Rebuilding
        // cuts back to it; without that the second pass would find 9 items and not 6.
        EXPECT_EQ(fApplication->GetPlugInMenuBase(), 3);
        EXPECT_EQ(Texts(kMenu), (std::vector<std::string>{"item 1", "item 2", "item 3", "-", "Acquire", "Export"}));
        EXPECT_EQ(Find(kMenu)->items[4].command, TTessikApplication::ItemCommand(kMenu, 5));
        EXPECT_EQ(Find(kMenu)->items[5].command, TTessikApplication::ItemCommand(kMenu, 6));
    }
}

TEST_F(TTessikApplicationMenuTest, AcquireIsEnabledOnlyWithAcquirePlugIns) {
    fApplication->BuildPlainPlugInMenu(fMenu);
    const int32_t acquire = TTessikApplication::ItemCommand(kMenu, 5);
    fApplication->SetupPlugInMenus(fMenu);
    EXPECT_EQ(LastEnabling(acquire), "0");
    EXPECT_EQ(LastEnabling(21), "1");
    // The menu is not built again after this. The set-up looks at the list each time it runs, so
    // adding a plug-in is enough to enable the item.
    Add(fApplication->GetAcquirePlugIns(), "Scanner", kAcquireKind);
    fApplication->SetupPlugInMenus(fMenu);
    EXPECT_EQ(LastEnabling(acquire), "1");
}

} // namespace

} // namespace TTessikApplicationTestFile
