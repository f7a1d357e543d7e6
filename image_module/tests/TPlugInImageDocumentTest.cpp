// Tests of the plug-in image document: its tile store and image, reading and writing through its
// format plug-in (in a module process and at once; a failed write keeps the old file, a failed
// read leaves no half-read image), the save dialog's choices, channels and zoom, acquiring,
// filtering, and the commands that close it.
#include "image_module/TPlugInImageDocument.h"

#include "controls/StandardControls.h"
#include "foundation/CoThreads.h"
#include "foundation/FailureAlert.h"
#include "foundation/KEvent.h"
#include "foundation/Threads.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/KResourceAlertServices.h"
#include "framework/THeadlessSystem.h"
#include "image_module/ModuleProcesses.h"
#include "image_module/TCloseDocumentCommand.h"
#include "image_module/TImageSelection.h"
#include "image_module/TProgressView.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikView.h"
#include "image_module/TTessikWindow.h"
#include "imaging/PlugInCalls.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/PlugInTestSupport.h"
#include "platform/winapi/Clock.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace TPlugInImageDocumentTestFile {

namespace {

using imaging_test::kBmpFixture;
using imaging_test::PlugInTest;
using imaging_test::TestFormatHead;

// The type codes are packed high byte first: 0x42 'B', 0x4D 'M', 0x50 'P', then a zero byte that
// fills the fourth place of a three-letter name.
constexpr OSType kBmpType = 0x424D5000; // 'BMP\0'
constexpr OSType kPngType = 0x504E4700; // 'PNG\0'

// Keeps the trailing slash, so "/a/plugins" gives "/a/". A path without a slash gives an empty
// string, because npos + 1 wraps round to 0.
std::string Parent(const std::string& folder) {
    return folder.substr(0, folder.rfind('/') + 1);
}

// The holder owns the spec. Callers either pass *file for the length of a call, or release() it to
// a document or request that keeps it.
FileSpecHolder Spec(const std::string& path) {
    FileSpecHolder file(NewFileSpec());
    file->SetPath(path.c_str(), false);
    return file;
}

std::string NameOf(KDocument& document) {
    TString255 name;
    document.GetName(name);
    return name.GetText();
}

/// A document that can be given an image view made in code and tells when it is freed.
class TTestDocument : public TPlugInImageDocument {
public:
    // The flag is written from the destructor, so it must outlive the document. Without a flag the
    // class behaves like its base and merely opens up SetImageView.
    TTestDocument(KFileSpec* file, TPlugInRecord* format, bool batch, bool* freed = nullptr)
        : TPlugInImageDocument(file, format, batch), fFreed(freed) {}
    ~TTestDocument() override {
        if (fFreed) *fFreed = true;
    }
    using TPlugInImageDocument::SetImageView;

private:
    bool* fFreed;
};

// Gives each test a headless platform and an application of its own, on top of the plug-in
// scanning and temporary folder of PlugInTest. Tests post to this application's queue and then
// choose to run the events or drop them.
class TPlugInImageDocumentTest : public PlugInTest {
protected:
    // The platform has to exist before the application, whose system object lives on it. The
    // scratch folder is the test's own folder, so a tile store's scratch file turns up in
    // CountFolderEntries there.
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>("/nowhere/tessera");
        fApplication = std::make_unique<TTessikApplication>("DocTest");
        TString255 folder;
        folder.SetText(fFolderPath.c_str());
        fApplication->SetScratchFolder(folder);
        RegisterStandardControls(); // the alerts' items
    }
    // The queue is emptied while the application still exists, and the application goes before the
    // platform it lives on. A test may already have reset fApplication; the conditional then ends
    // the loop at once.
    void TearDown() override {
        while (KPostedEvent* event = fApplication ? fApplication->NextQueuedEvent() : nullptr)
            if (event->IsFreedWhenDone()) delete event;
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }

    /// The program's own plug-ins become the application's.
    void ScanProgramPlugIns() {
        // TESSERA_PLUGIN_FOLDER names the plug-in folder itself; the program folder is the one
        // that contains it. That parent is both set as the program folder and scanned.
        TString255 folder;
        folder.SetText(Parent(TESSERA_PLUGIN_FOLDER).c_str());
        fApplication->SetProgramFolder(folder);
        fApplication->ScanPlugIns(folder);
    }
    /// The application's format plug-in of that file type.
    TPlugInRecord* AppFormat(OSType type) {
        // TPointerList counts from 1 to Count(), here and in the other loops over plug-ins. The
        // record returned still belongs to the application's list, so callers must not free it.
        TPointerList& list = fApplication->GetFormatPlugIns();
        for (int32_t i = 1; i <= list.Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(list.At(i));
            if (record->GetFirstFileType() == type) return record;
        }
        ADD_FAILURE() << "no format plug-in of type " << std::hex << type;
        return nullptr;
    }
    /// Frees what was posted; answers how many of it were close-document commands.
    int DropPostedCloseCommands() {
        // The events are not processed, so a document on the test's stack is not closed by its own
        // command. The cast has to come before the delete, since it reads the event's dynamic
        // type.
        int count = 0;
        while (KPostedEvent* event = fApplication->NextQueuedEvent()) {
            count += dynamic_cast<TCloseDocumentCommand*>(event) ? 1 : 0;
            if (event->IsFreedWhenDone()) delete event;
        }
        return count;
    }
    /// Runs what was posted to the application.
    void RunPosted() {
        // Processing frees what is freed when done.
        while (KPostedEvent* event = fApplication->NextQueuedEvent()) event->Process();
    }

    /// A document of a 5 x 3 32-bit image with a pattern, on a store of 4 x 4 tiles.
    std::unique_ptr<TPlugInImageDocument> PatternDocument(TPlugInRecord* format, bool batch = true) {
        // The store is made before the image, because a new store discards the image laid out on
        // the old one. At 5 x 3 on 4 x 4 tiles the image needs a second tile column that is just
        // one pixel wide, so partly filled tiles are exercised too.
        auto document = std::make_unique<TPlugInImageDocument>(nullptr, format, batch);
        document->MakeTileStore(4, 4, 32);
        document->MakeImage(5, 3, 4, 8);
        std::vector<uint32_t> pixels(15);
        // Each pixel gets its own colour. The highest index, 14, gives 0x8C9AA8: no byte overflows
        // into its neighbour, so swapped channels or shifted pixels would show up in a comparison.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(0xFF000000 | (i * 0x0A0B0C));
        SetPixels32(*document->GetImage(), pixels);
        return document;
    }

    // Declared before fApplication so that member destruction, which runs in reverse order, also
    // removes the application first.
    std::unique_ptr<THeadlessPlatform> fPlatform; // the application's system object lives on it
    std::unique_ptr<TTessikApplication> fApplication;
};

// 130 x 70 on 64 x 64 tiles takes three columns and two rows with partly used tiles at the right
// and bottom edges. The depth of 32 is four channels times eight bits.
TEST_F(TPlugInImageDocumentTest, ImageIsMadeOnTheDocumentsOwnTileStore) {
    TPlugInImageDocument document(nullptr, nullptr, false);
    EXPECT_EQ(document.GetImage(), nullptr);
    EXPECT_EQ(document.GetTypeKey(), OSType('IMDC'));
    document.MakeTileStore(64, 64, 32);
    document.MakeImage(130, 70, 4, 8);
    TPaletteImage* image = document.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 130);
    EXPECT_EQ(image->GetHeight(), 70);
    EXPECT_EQ(image->GetDepth(), 32);
    EXPECT_EQ(image->GetChannelCount(), 4);
    EXPECT_EQ(image->GetTileWidth(), 64);
    EXPECT_EQ(image->GetTileHeight(), 64);
    EXPECT_EQ(image->GetStore()->GetManager(), GetTileMemoryManager());
    EXPECT_TRUE(document.IsImageReady());
    EXPECT_EQ(document.GetSelection()->GetImage(), image) << "the selection takes the image";
    // A new store takes the image laid out on the old one with it.
    document.MakeTileStore(32, 32, 32);
    // Laying out a new store leaves the document without an image, so pointers obtained from
    // GetImage before MakeTileStore must not be used after it.
    EXPECT_EQ(document.GetImage(), nullptr);
    EXPECT_FALSE(document.IsImageReady());
}

// Both directions raise failure -5 before anything is changed: the image made beforehand survives
// the refused read, and the refused write leaves no file in the folder.
TEST_F(TPlugInImageDocumentTest, WithoutAFormatPlugInNothingIsReadOrWritten) {
    TPlugInImageDocument document(nullptr, nullptr, true);
    document.MakeImage(2, 2, 4, 8);
    FileSpecHolder file = Spec(fFolderPath + "none.tfm");
    EXPECT_FAILURE(document.WriteToFile(*file), -5);
    EXPECT_FAILURE(document.ReadImageFile(*file), -5);
    EXPECT_NE(document.GetImage(), nullptr);
    EXPECT_EQ(CountFolderEntries(), 0);
}

// The file is deliberately absent. ReadFile itself raises nothing; the window and views are still
// made, and the read failure arrives as a posted close command.
TEST_F(TPlugInImageDocumentTest, ReadingAFileMakesTheImageWindowWithItsViews) {
    // The image window comes from 'View' 6000 of the program's resources.
    ScanProgramPlugIns();
    TPlugInImageDocument document(nullptr, AppFormat(kBmpType), false);
    FileSpecHolder file = Spec(fFolderPath + "in.bmp");
    EXPECT_NO_FAILURE(document.ReadFile(*file, kBmpType));
    ASSERT_NE(document.GetImageView(), nullptr);
    EXPECT_NE(dynamic_cast<TTessikWindow*>(document.GetImageView()->GetWindow()), nullptr);
    EXPECT_NE(document.GetProgressView(), nullptr);
    // The command is counted and dropped, not run, because the document is on the stack and
    // closing would free it.
    EXPECT_EQ(DropPostedCloseCommands(), 1) << "the missing file closes the document";
}

// Round trip through the test format: one document writes the pattern, and a second one that
// starts with neither image nor plug-in reads it back. Colours are compared without the top byte,
// and the reader takes its name from the file.
TEST_F(TPlugInImageDocumentTest, WrittenImageReadsBackThroughTheSaveFormat) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    auto document = PatternDocument(format);
    const std::vector<uint32_t> written = Pixels32(*document->GetImage());
    FileSpecHolder file = Spec(fFolderPath + "pattern.tfm");
    // WriteToFile is called directly here, so the test sets the writing state itself. The call
    // must bring the document back to idle, after success as well as after a failure.
    document->SetActivity(TImageDocument::kActivityWriting);
    EXPECT_NO_FAILURE(document->WriteToFile(*file));
    EXPECT_EQ(document->GetActivity(), TImageDocument::kActivityIdle);
    EXPECT_TRUE(document->IsImageReady());

    TPlugInImageDocument reader(nullptr, nullptr, true);
    // The reader was built without a plug-in, and reading without one fails with -5. Setting the
    // save format gives it the plug-in that the following read uses.
    reader.SetSaveFormat('TFMT', 0, format, false, true);
    ASSERT_NE(reader.GetFormatPlugIn(), nullptr);
    EXPECT_EQ(reader.GetSaveType(), OSType('TFMT'));
    EXPECT_NO_FAILURE(reader.ReadImageFile(*file));
    ASSERT_NE(reader.GetImage(), nullptr);
    const std::vector<uint32_t> read = Pixels32(*reader.GetImage());
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i] & 0xFFFFFF, written[i] & 0xFFFFFF) << i;
    EXPECT_EQ(NameOf(reader), "pattern.tfm");
    EXPECT_EQ(reader.GetActivity(), TImageDocument::kActivityIdle);
}

// The plug-in fails after output has begun, so the old file survives only if the new data is not
// written over it directly. The target's bytes and the number of folder entries are compared from
// before to after.
TEST_F(TPlugInImageDocumentTest, AWriteThatFailsHalfWayKeepsTheOldFile) {
    TPlugInRecord* failing = FormatEntry(10); // fails after writing half its pixels
    ASSERT_NE(failing, nullptr);
    auto document = PatternDocument(failing);
    std::vector<uint8_t> old(100);
    // The old content counts down from 255, which makes it easy to tell from pattern pixels, so
    // even a partial overwrite changes the comparison.
    for (size_t i = 0; i < old.size(); ++i) old[i] = uint8_t(255 - i);
    const std::string path = WriteTestFile("render.tfm", TestFormatHead{{'T', 'F', 'M', 'T'}, 2, 2}, old);
    const std::vector<uint8_t> before = FileBytes(path);
    // Counted after the document and the old file exist, so that both are in the baseline and a
    // leftover temporary file would raise the number by one.
    const int entries = CountFolderEntries(); // the file and the tile store's scratch file
    document->SetActivity(TImageDocument::kActivityWriting);
    FileSpecHolder file = Spec(path);
    EXPECT_FAILURE(document->WriteToFile(*file), -1);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(CountFolderEntries(), entries) << "no new file left beside it";
    EXPECT_EQ(document->GetActivity(), TImageDocument::kActivityIdle);
    EXPECT_TRUE(document->IsImageReady());
}

// The same failure one level up. WriteFile runs the write as a module process, which reports the
// failure instead of raising it, so the outcome has to be read from the document's state.
TEST_F(TPlugInImageDocumentTest, ASaveThatFailsHalfWayKeepsTheOldFileAndTheChange) {
    TPlugInRecord* failing = FormatEntry(10);
    ASSERT_NE(failing, nullptr);
    auto document = PatternDocument(failing);
    // A module process (run at once here, without a thread manager).
    const std::string path = WriteTestFile("saved.tfm", TestFormatHead{{'T', 'F', 'M', 'T'}, 1, 1}, {1, 2, 3});
    const std::vector<uint8_t> before = FileBytes(path);
    // Starting from 0 makes the result visible: after the failed save the count is 1, so the
    // document still counts as changed and the user's work is not taken for saved.
    document->SetChangeCount(0);
    FileSpecHolder file = Spec(path);
    document->WriteFile(*file, failing->GetFirstFileType()); // the failure is reported, not raised
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(document->GetChangeCount(), 1);
    EXPECT_FALSE(document->IsBusy());
    EXPECT_EQ(document->GetFormatPlugIn()->GetEntryNumber(), 10) << "its own type keeps its plug-in";
}

// The outcome depends on how far the read got. If the file cannot be opened, the earlier 5 x 3
// image stays; once the new image has been started, the old one is gone and the partial one is
// dropped as well, leaving no image.
TEST_F(TPlugInImageDocumentTest, AReadThatFailsLeavesNoHalfReadImage) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    struct Case {
        const char* name;
        bool exists;      // the file is there
        bool keepsImage;  // the document's image survives the failure
        int32_t message;  // the failure's alert: one that names the file ("^3"), or the plug-in's
    };
    const Case kCases[] = {
        {"a file that cannot be opened", false, true, kOpenFailedMessage},
        {"a file that fails once its image is made", true, false, kPlugInSequenceMessage},
    };
    for (const Case& c : kCases) {
        // A fresh pattern document for each case, since the second case destroys the image that
        // the first one expects to keep.
        auto document = PatternDocument(format);
        document->SetChangeCount(1);
        std::string path = fFolderPath + "missing.tfm";
        if (c.exists) {
            TestFormatHead head;
            head.width = 2, head.height = 2, head.flags = 16; // a rectangle one row past the image
            path = WriteTestFile("broken.tfm", head, std::vector<uint8_t>(12, 9));
        }
        FileSpecHolder file = Spec(path);
        // The parameter text is shared between failures. Clearing it ensures that the file name
        // checked below was put there by this read and not left over from the previous case.
        FailureParamText().SetBytes(nullptr, 0);
        auto raised = CatchRaisedFailure([&] { document->ReadImageFile(*file); });
        ASSERT_TRUE(raised) << c.name;
        EXPECT_EQ(raised->Message(), c.message) << c.name;
        EXPECT_EQ(std::string(FailureParamText().GetText()), path.substr(path.rfind('/') + 1)) << c.name;
        EXPECT_EQ(document->GetImage() != nullptr, c.keepsImage) << c.name;
        if (c.keepsImage) {
            EXPECT_EQ(document->GetImage()->GetWidth(), 5) << c.name;
        }
        // Asserts something just for the case that loses its image: the document must not claim to
        // be ready. When the image is kept, the second operand is false and the check passes
        // whatever IsImageReady says.
        EXPECT_FALSE(document->IsImageReady() && !c.keepsImage) << c.name;
        EXPECT_EQ(document->GetActivity(), TImageDocument::kActivityIdle) << c.name;
    }
}

// What the user is shown when an opened file cannot be read: the alert of the resource file that
// names the file and gives the reason.
TEST_F(TPlugInImageDocumentTest, AFileThatCannotBeOpenedIsReportedInAnAlertNamingIt) {
    ScanProgramPlugIns();
    // The services object is local to the test, so the previous services are put back at the end,
    // before it goes out of scope.
    KResourceAlertServices services;
    KFailureAlertServices* previous = SetFailureAlertServices(&services);
    winapi::UseVirtualClock(1000000); // the same failure shortly after another one only beeps
    {
        // The inner braces close the stream, which flushes the text to disk before the document
        // tries to read it.
        std::ofstream out(fFolderPath + "bad.png", std::ios::binary);
        out << "this is not a picture";
    }
    {
        std::ofstream out(fFolderPath + "notes.xyz", std::ios::binary);
        out << "hello";
    }
    struct Case {
        const char* name;
        int16_t alert;                 // the alert's items
        std::vector<std::string> says; // texts the alert must hold
    };
    const Case kCases[] = {
        {"bad.png", 6301, {"\"bad.png\"", "error -1"}},                       // the plug-in cannot read it
        {"gone.png", 180, {"\"gone.png\" could not be opened", "not found"}}, // it is not there
        {"notes.xyz", 180, {"\"notes.xyz\" could not be opened", "could not be read"}}, // nothing reads it
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The platform's call log keeps growing over the cases, so the check is for exactly one
        // more entry than before, not for a total of one.
        const size_t shownBefore = fPlatform->CallsStartingWith("DialogRun").size();
        // Moves the virtual clock on by 60000 before each case, so that its failure is not taken
        // for a quick repeat of the previous one, which would beep instead of showing an alert.
        winapi::AdvanceClock(60000);
        const std::string path = fFolderPath + c.name;
        // The open command's steps: the document of the file, then its read process at once.
        FileSpecHolder file = Spec(path);
        std::unique_ptr<KDocument> document;
        // A file can fail at two points: while the document is being made, which raises here, or
        // later while it is read. Both ways must end in a single alert.
        if (auto raised = CatchRaisedFailure(
                [&] { document.reset(fApplication->NewDocumentObject(21, file.get(), kAnyFileType)); })) {
            // Nothing was made in this branch, so the holder still owns the spec and frees it at
            // the end of the case.
            fApplication->ReportFailure(raised->Number(), raised->Message()); // the open command reports it
        } else {
            file.release(); // the document keeps it
            auto* image = dynamic_cast<TPlugInImageDocument*>(document.get());
            ASSERT_NE(image, nullptr);
            // Must be set before ReadProcess is called, because here the body runs directly on the
            // test's own thread and not in a module process.
            image->SetSynchronousReading(true);
            // The request is allocated with new and carries a second spec of the same path,
            // separate from the one the document keeps. Both are handed over; the test frees
            // neither.
            TImageDocument::ReadProcess(0, new TImageFileRequest{image, Spec(path).release()});
            EXPECT_EQ(image->GetImage(), nullptr);
        }
        const std::vector<std::string> alerts = fPlatform->CallsStartingWith("DialogRun");
        ASSERT_EQ(alerts.size(), shownBefore + 1);
        const std::string& alert = alerts.back();
        // rfind with position 0 can match at the start alone, so this is a prefix test. The space
        // after the number keeps 180 from matching an alert such as 1800.
        EXPECT_EQ(alert.rfind("DialogRun " + std::to_string(c.alert) + " ", 0), 0u) << alert;
        for (const std::string& text : c.says) EXPECT_NE(alert.find(text), std::string::npos) << alert;
        DropPostedCloseCommands();
    }
    // The documents made in the loop have been destroyed by now, so the application must not go on
    // holding one of them as its most recent document.
    fApplication->SetMostRecentDocument(nullptr);
    winapi::UseSystemClock();
    SetFailureAlertServices(previous);
}

// The BMP fixture read as the open command's document does: in a module process, and at once.
TEST_F(TPlugInImageDocumentTest, TheOpenCommandsDocumentReadsTheBmpFixture) {
    ScanProgramPlugIns();
    const std::string path = fFolderPath + "Fixture.bmp";
    {
        // The whole fixture is written in binary mode, so that no byte is translated as a line
        // ending on the way to disk.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kBmpFixture.data()), std::streamsize(kBmpFixture.size()));
    }
    // The same reading body runs both ways and must leave the same state behind. A fresh document
    // is made for each pass, so the second result cannot come from the first read.
    for (const bool process : {true, false}) {
        SCOPED_TRACE(process ? "module process" : "at once");
        KDocument* made = fApplication->NewDocumentObject(21, Spec(path).release(), kAnyFileType);
        std::unique_ptr<TPlugInImageDocument> document(dynamic_cast<TPlugInImageDocument*>(made));
        ASSERT_NE(document, nullptr);
        ASSERT_NE(document->GetFormatPlugIn(), nullptr);
        EXPECT_EQ(document->GetFormatPlugIn()->GetFirstFileType(), kBmpType);
        // What the read step starts once the window is made.
        auto* request = new TImageFileRequest{document.get(), Spec(path).release()};
        // ReadProcess is started directly, so the test puts the document into the reading state
        // first; the read is expected to return it to idle.
        document->SetActivity(TImageDocument::kActivityReading);
        if (process) {
            // Cooperative threads exist just for this pass. Starting the process counts it as
            // running at once, but its body does not run until the test yields, which is why the
            // image is still missing below.
            InitCoThreads();
            const int32_t id = StartModuleProcess("Read", kModuleProcessStackSize, &TImageDocument::ReadProcess, request);
            EXPECT_EQ(fApplication->GetRunningProcessCount(), 1);
            EXPECT_EQ(document->GetImage(), nullptr) << "nothing is read before the process runs";
            // The number of yields is limited so that a process which does not finish makes the
            // checks below fail instead of hanging the test run.
            for (int i = 0; i < 1000 && CoThreadExists(id); ++i) CoYield(0);
            DisposeCoThreads();
        } else {
            document->SetSynchronousReading(true);
            TImageDocument::ReadProcess(0, request);
        }
        EXPECT_EQ(fApplication->GetRunningProcessCount(), 0);
        EXPECT_EQ(document->GetActivity(), TImageDocument::kActivityIdle);
        EXPECT_FALSE(document->IsBusy());
        EXPECT_TRUE(document->IsImageReady());
        ASSERT_NE(document->GetImage(), nullptr);
        EXPECT_EQ(document->GetImage()->GetWidth(), 3);
        EXPECT_EQ(document->GetImage()->GetHeight(), 2);
        // Index 5 is the last pixel of the 3 x 2 image, row 1 and column 2 (1 * 3 + 2). Its value
        // depends on row order, row padding and channel order all being handled correctly.
        EXPECT_EQ(Pixels32(*document->GetImage())[5] & 0xFFFFFF, 0x123456u);
        EXPECT_EQ(NameOf(*document), "Fixture.bmp");
        EXPECT_EQ(DropPostedCloseCommands(), 0) << "a good read closes nothing";
    }
}

// The document starts out with the BMP plug-in; asking WriteFile for the PNG type has to change
// the plug-in before writing. The file on disk is checked as well, so a changed label alone would
// not pass.
TEST_F(TPlugInImageDocumentTest, SavingAsPngTakesThePngPlugIn) {
    ScanProgramPlugIns();
    TPlugInImageDocument document(nullptr, AppFormat(kBmpType), true);
    document.MakeImage(3, 2, 4, 8);
    // Makes the write finish inside WriteFile, so the file can be examined straight afterwards.
    document.SetSynchronousWriting(true);
    const std::string path = fFolderPath + "out.png";
    FileSpecHolder file = Spec(path);
    document.WriteFile(*file, kPngType);
    ASSERT_NE(document.GetFormatPlugIn(), nullptr);
    EXPECT_EQ(document.GetFormatPlugIn()->GetFirstFileType(), kPngType);
    EXPECT_NE(document.GetFormatPlugIn(), AppFormat(kPngType)) << "a copy of the application's";
    EXPECT_EQ(document.GetSaveType(), kPngType);
    // The message with [0] is evaluated only when the check fails, which means the list has an
    // entry, so the index is not applied to an empty list.
    EXPECT_TRUE(fPlatform->CallsStartingWith("DialogRun").empty()) << fPlatform->CallsStartingWith("DialogRun")[0];
    const std::vector<uint8_t> bytes = FileBytes(path);
    ASSERT_GE(bytes.size(), 8u);
    // Compares the eight-byte signature that opens a PNG file. memcmp is needed because the bytes
    // include line ends and a control character; the size check above keeps it within the buffer.
    EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8), 0);
}

// The constructor already takes a copy of the plug-in it is given. SetSaveFormat replaces that
// copy only when it is handed a different plug-in, so choosing the same format again does not lose
// the options held in the copy.
TEST_F(TPlugInImageDocumentTest, SaveFormatTakesACopyOnlyOfAnotherPlugIn) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    TPlugInImageDocument document(nullptr, format, true);
    TPlugInRecord* copy = document.GetFormatPlugIn();
    ASSERT_NE(copy, nullptr);
    document.SetSaveFormat('TFMT', 0, format, false, true);
    EXPECT_EQ(document.GetFormatPlugIn(), copy) << "the same plug-in keeps the copy and its options";
    TPlugInRecord* failing = FormatEntry(10);
    ASSERT_NE(failing, nullptr);
    document.SetSaveFormat('TFMT', 0, failing, false, true);
    ASSERT_NE(document.GetFormatPlugIn(), nullptr);
    EXPECT_EQ(document.GetFormatPlugIn()->GetEntryNumber(), 10);
    document.SetSaveFormat('TFMT', 0, nullptr, false, true);
    EXPECT_EQ(document.GetFormatPlugIn()->GetEntryNumber(), 10) << "no plug-in keeps the one there is";
}

// Code 2 is a type choice: answer 0 means it was taken, 1 means nothing was changed. The cases
// share one document, so the PNG case has to come last; after it BMP is no longer the document's
// own type.
TEST_F(TPlugInImageDocumentTest, SaveDialogChoicesOfAType) {
    ScanProgramPlugIns();
    TPlugInImageDocument document(nullptr, AppFormat(kBmpType), false);
    document.MakeImage(3, 2, 3, 8);
    TPlugInRecord* own = document.GetFormatPlugIn();
    struct Case {
        int16_t code;
        OSType type;
        int16_t answer;
        OSType plugInAfter; // the first file type of the document's format plug-in afterwards
        bool sameCopy;      // the document's copy (with its options) is kept
    };
    const Case kCases[] = {
        {2, kBmpType, 0, kBmpType, true},       // its own type
        {2, kAnyFileType, 1, kBmpType, true},   // every type
        {2, 'XYZ\0', 1, kBmpType, true},        // no plug-in writes it
        {3, kPngType, 1, kBmpType, true},       // not a type choice
        {2, kPngType, 0, kPngType, false},      // another type: a fresh copy of that plug-in
    };
    for (const Case& c : kCases) {
        // Comparing the pointer before and after tells a kept copy from a fresh one, which the
        // file type alone could not show.
        TPlugInRecord* before = document.GetFormatPlugIn();
        EXPECT_EQ(document.SaveDialogCallback(c.code, c.type), c.answer) << std::hex << c.type;
        ASSERT_NE(document.GetFormatPlugIn(), nullptr);
        EXPECT_EQ(document.GetFormatPlugIn()->GetFirstFileType(), c.plugInAfter) << std::hex << c.type;
        EXPECT_EQ(document.GetFormatPlugIn() == before, c.sameCopy) << std::hex << c.type;
    }
    EXPECT_NE(document.GetFormatPlugIn(), own);
    EXPECT_NE(document.GetFormatPlugIn(), AppFormat(kPngType));
}

TEST_F(TPlugInImageDocumentTest, TheOptionsButtonOfAFormatWithoutOptionsShowsAlert6009) {
    ScanProgramPlugIns();
    auto document = PatternDocument(AppFormat(kBmpType), false); // the BMP format keeps no options
    // Code 1 is the options button. The call answers 0 although there is nothing to set; the user
    // learns this from the alert.
    EXPECT_EQ(document->SaveDialogCallback(1, 0), 0);
    EXPECT_FALSE(document->GetFormatPlugIn()->HasOptions());
    const std::vector<std::string> alerts = fPlatform->CallsStartingWith("DialogRun");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("6009"), std::string::npos) << alerts[0];
}

// Images of nine bits or more are offered only plug-ins that can write RGB. 1 x 8 bits gets all
// writers, while 1 x 16 and 3 x 8 bits get the RGB writers.
TEST_F(TPlugInImageDocumentTest, ADeepDocumentIsOfferedOnlyWritersOfRgb) {
    ScanProgramPlugIns();
    TPointerList& formats = fApplication->GetFormatPlugIns();
    // The expected numbers are counted from the scanned plug-ins instead of being fixed, so adding
    // a format plug-in does not break the test.
    int32_t writers = 0, rgbWriters = 0;
    for (int32_t i = 1; i <= formats.Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(formats.At(i));
        writers += record->CanWrite() ? 1 : 0;
        rgbWriters += record->CanWrite() && record->WritesRGB() ? 1 : 0;
    }
    struct Case {
        int16_t channels, bits;
        int32_t offered;
    };
    for (const Case& c : {Case{1, 8, writers}, Case{1, 16, rgbWriters}, Case{3, 8, rgbWriters}}) {
        TPlugInImageDocument document(nullptr, nullptr, false);
        document.MakeImage(2, 2, c.channels, c.bits);
        // The list holds pointers to records that the document keeps, so they must not be freed
        // here nor used once the document is gone.
        TPointerList types;
        document.GetFileTypes(21, types);
        EXPECT_EQ(types.Count(), c.offered) << c.channels * c.bits << " bits";
        for (int32_t i = 1; i <= types.Count(); ++i) {
            auto* type = static_cast<KFileType*>(types.At(i));
            EXPECT_EQ(type->CountTypes(), 1);
            // An offered type is traced back to its plug-ins by file type, which checks which
            // writers were offered and not merely how many.
            for (int32_t f = 1; f <= formats.Count(); ++f) {
                auto* record = static_cast<TPlugInRecord*>(formats.At(f));
                if (record->GetFirstFileType() == type->GetKey() && c.bits * c.channels >= 9)
                    EXPECT_TRUE(record->WritesRGB()) << type->GetKey();
            }
        } // the document keeps the records
    }
}

TEST_F(TPlugInImageDocumentTest, ACancelledSaveAsFailsSilentlyAndTheOfferedTypesStayWithTheDocument) {
    ScanProgramPlugIns();
    TPlugInImageDocument document(nullptr, AppFormat(kBmpType), true);
    document.MakeImage(3, 2, 4, 8);
    document.SetChangeCount(1);
    // The save dialog is offered the writers' types (records the document makes), and cancelled.
    const auto raised = CatchRaisedFailure([&] { document.DoSaveCommand(kSaveAsCommand); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(0, raised->Number());
    EXPECT_EQ(kSilentFailureMessage, raised->Message());
    // Shows that the failure came after the save dialog had been put up once, not from an earlier
    // step. The change count below stays at 1 because nothing was saved.
    EXPECT_EQ(1u, fPlatform->CallsStartingWith("ChooseFileToSave").size());
    EXPECT_EQ(1, document.GetChangeCount());
    // The list the save built is gone; the records are the document's, offered again the same.
    TPointerList types;
    // Asking again after the save's own list has been destroyed would go wrong if that list had
    // taken the document's records with it.
    document.GetFileTypes(kSaveAsCommand, types);
    EXPECT_GT(types.Count(), 0);
}

// Without an image there are no channels. With three, the next command goes 0, 1, 2 and wraps to
// 0, and the previous command then wraps from 0 back to 2.
TEST_F(TPlugInImageDocumentTest, ChannelCommandsWalkThroughTheChannels) {
    TPlugInImageDocument document(nullptr, nullptr, false);
    EXPECT_EQ(document.CountChannels(), 0);
    document.MakeImage(4, 4, 3, 8);
    ASSERT_EQ(document.GetDepth(), 24);
    EXPECT_EQ(document.CountChannels(), 3);
    std::vector<int16_t> shown{document.GetShownChannel()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(document.DoMenuCommand(kNextChannelCommand));
        shown.push_back(document.GetShownChannel());
    }
    EXPECT_EQ(shown, (std::vector<int16_t>{0, 1, 2, 0}));
    EXPECT_TRUE(document.DoMenuCommand(kPreviousChannelCommand));
    EXPECT_EQ(document.GetShownChannel(), 2);
}

// Zoom is a power of two from -4 to 4, with 0 as actual size. A command at a limit is still
// handled but changes nothing; one step short of a limit it reaches the limit.
TEST_F(TPlugInImageDocumentTest, ZoomStopsAtItsLimits) {
    TTestDocument document(nullptr, nullptr, false);
    document.MakeImage(64, 32, 4, 8);
    TTessikView view;
    view.InitView(&document, nullptr, {}, {}, 0, 0);
    document.SetImageView(&view);
    struct Case {
        int16_t from;
        int32_t command;
        int16_t to;
    };
    const Case kCases[] = {{4, kZoomInCommand, 4},  {3, kZoomInCommand, 4},   {-4, kZoomOutCommand, -4},
                           {-3, kZoomOutCommand, -4}, {2, kActualSizeCommand, 0}};
    for (const Case& c : kCases) {
        view.SetZoom(c.from);
        EXPECT_TRUE(document.DoMenuCommand(c.command));
        EXPECT_EQ(view.GetZoom(), c.to) << c.from << " " << c.command;
        // Point32 takes the height first. For the 64 x 32 image, zoom 4 gives 32 << 4 = 512 high
        // and 64 << 4 = 1024 wide; zoom -4 gives 2 and 4. The sign is tested because shifting by a
        // negative count is undefined.
        EXPECT_EQ(view.GetZoomedSize(), (Point32{c.to >= 0 ? 32 << c.to : 32 >> -c.to, c.to >= 0 ? 64 << c.to : 64 >> -c.to}));
    }
    // The view is on the stack and is destroyed before the document, so it is detached first and
    // the document's destructor does not meet a dead view.
    document.SetImageView(nullptr);
}

// A killed process meets failure 1638 with the kill code as its message. The batch queue kills
// with code 1; a kill code that names an alert (6009) shows that no alert of the message is shown.
TEST_F(TPlugInImageDocumentTest, AKilledAcquireShowsNoAlertAndClosesItsDocument) {
    TPointerList& acquires = Scan(TESSERA_TEST_PLUGIN_FOLDER, kAcquireKind);
    ASSERT_EQ(acquires.Count(), 1);
    auto* plugIn = static_cast<TPlugInRecord*>(acquires.At(1));
    for (const int32_t code : {1, int32_t(kNoFormatOptionsAlert)}) {
        SCOPED_TRACE(code);
        bool freed = false;
        // Allocated with new because the posted close command frees it. The flag is what the test
        // looks at afterwards, since the pointer is dangling by then.
        auto* document = new TTestDocument(nullptr, nullptr, false, &freed);
        TTessikView view; // with a view, the process waits for its window once the image exists
        view.InitView(document, nullptr, {}, {}, 0, 0);
        document->SetImageView(&view);
        // With cooperative threads running, Acquire starts a process that can be killed on the
        // way. Without them the work would be done inside the call.
        InitCoThreads();
        document->Acquire(plugIn, nullptr);
        EXPECT_EQ(fApplication->GetRunningProcessCount(), 1);
        EXPECT_EQ(document->GetActivity(), TImageDocument::kActivityReading);
        // The newest thread is the acquire's. It runs until it waits for its window; the kill
        // reaches it there.
        int32_t id = 0;
        // Acquire does not hand back the thread's id, so the ids are searched from 10000
        // downwards. The highest one in use that is not the program's own thread is taken as the
        // newest.
        for (int32_t i = 10000; i >= 2 && !id; --i)
            if (CoThreadExists(i) && GetCoThreadManager()->ProgramThread()->Id() != i) id = i;
        ASSERT_NE(id, 0);
        // Runs the process just far enough for its image to exist. Killing it then covers the
        // harder case, in which a partial image has to be thrown away.
        for (int i = 0; i < 1000 && !document->GetImage(); ++i) CoYield(0);
        ASSERT_NE(document->GetImage(), nullptr);
        EXPECT_TRUE(CoThreadExists(id));
        KillCoThread(id, code);
        // The kill takes effect when the thread gets to run again, so the test keeps yielding
        // until the process has signed off and the running count is 0.
        for (int i = 0; i < 1000 && fApplication->GetRunningProcessCount() > 0; ++i) CoYield(0);
        DisposeCoThreads();
        EXPECT_EQ(fApplication->GetRunningProcessCount(), 0);
        EXPECT_TRUE(fPlatform->CallsStartingWith("DialogRun").empty()) << "a kill shows no alert";
        // An assertion that stops the test, because the lines after it use the document and would
        // read freed memory if it were already gone.
        ASSERT_FALSE(freed) << "closed later, by the posted command";
        EXPECT_TRUE(document->IsClosePending());
        EXPECT_EQ(document->GetImage(), nullptr);
        RunPosted(); // the window command (the process is gone), then the closing
        EXPECT_TRUE(freed);
    }
}

// With synchronous reading the acquire is complete when the call returns. The document can live on
// the stack because a successful scan leaves no closing pending.
TEST_F(TPlugInImageDocumentTest, AnAcquireRunAtOnceNamesTheDocumentAfterTheScan) {
    TPointerList& acquires = Scan(TESSERA_TEST_PLUGIN_FOLDER, kAcquireKind);
    ASSERT_EQ(acquires.Count(), 1);
    TPlugInImageDocument document(nullptr, nullptr, false);
    document.SetSynchronousReading(true);
    document.Acquire(static_cast<TPlugInRecord*>(acquires.At(1)), nullptr);
    ASSERT_NE(document.GetImage(), nullptr);
    EXPECT_EQ(document.GetImage()->GetWidth(), 3);
    EXPECT_TRUE(document.IsImageReady());
    EXPECT_EQ(NameOf(document), "scan");
    EXPECT_EQ(document.GetActivity(), TImageDocument::kActivityIdle);
    EXPECT_FALSE(document.IsClosePending());
}

TEST_F(TPlugInImageDocumentTest, AFilterPostsAChangeThatUndoRevertsPixelForPixel) {
    ScanProgramPlugIns();
    ASSERT_GT(fApplication->GetFilterPlugIns().Count(), 0);
    TPlugInRecord* invert = nullptr;
    TPointerList& filters = fApplication->GetFilterPlugIns();
    // Searching for "nvert" finds the filter whether its name has a capital or a small first
    // letter. If several match, the last one is used.
    for (int32_t i = 1; i <= filters.Count(); ++i)
        if (std::strstr(static_cast<TPlugInRecord*>(filters.At(i))->GetName().GetText(), "nvert"))
            invert = static_cast<TPlugInRecord*>(filters.At(i));
    ASSERT_NE(invert, nullptr);
    auto document = PatternDocument(nullptr, false);
    document->SetName(TString255("pattern")); // a named change can be undone
    // The pointer stays usable after the change, because the undo command needs the original
    // image; undo is expected to bring back this same object and not a copy of it.
    TPaletteImage* original = document->GetImage();
    const std::vector<uint32_t> before = Pixels32(*original);
    TFilterRequest request{document.get(), 1, invert, nullptr};
    document->RunFilter(request);
    EXPECT_EQ(document->GetImage(), original) << "the change is posted, not made";
    RunPosted();
    ASSERT_NE(document->GetImage(), original);
    const std::vector<uint32_t> filtered = Pixels32(*document->GetImage());
    ASSERT_EQ(filtered.size(), before.size());
    // Inverting flips the 24 colour bits: the second pixel, 0x0A0B0C, becomes 0xF5F4F3. The top
    // byte is masked out, so the filter's effect on it is not tested.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(filtered[i] & 0xFFFFFF, ~before[i] & 0xFFFFFF) << i;
    KCommand* change = document->GetUndoCommand();
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->GetCommandNumber(), kFilterImageCommand);
    document->UndoRedo(kUndoCommand);
    EXPECT_EQ(document->GetImage(), original);
    EXPECT_EQ(Pixels32(*document->GetImage()), before);
    // The request starts without parameters, but the filter run may leave a handle in it. That
    // handle belongs to the caller, who frees it here.
    if (request.parameters) DisposePlugInHandle(request.parameters);
}

// One conversion can be asked for by three commands. The number passed in the parameters has to
// come back from the undo command, otherwise undo would be listed under the wrong name.
TEST_F(TPlugInImageDocumentTest, AnEnhancementIsUndoneUnderTheNameOfTheCommandThatAskedForIt) {
    for (const int32_t asked : {kConvertImageCommand, kConvertAgainCommand, kConvertPreviousCommand}) {
        SCOPED_TRACE(asked);
        auto document = PatternDocument(nullptr, false);
        document->SetName(TString255("pattern")); // a named change can be undone
        TPaletteImage* original = document->GetImage();
        TEnhanceParameters parameters;
        parameters.document = document.get();
        // The pattern is 32 bits deep, so a target of 8 forces a new image. That makes the pointer
        // comparison after RunPosted meaningful.
        parameters.depth = 8, parameters.deepenColors = 0; // a colour reduction at the same size
        parameters.command = asked;
        document->Enhance(parameters);
        RunPosted();
        ASSERT_NE(document->GetImage(), original);
        EXPECT_EQ(document->GetImage()->GetDepth(), 8);
        KCommand* change = document->GetUndoCommand();
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->GetCommandNumber(), asked);
        document->UndoRedo(kUndoCommand);
        EXPECT_EQ(document->GetImage(), original);
    }
}

// With no application there is no queue to wait in, so posting must run the command at once, and
// closing must free the document on the spot. The documents are created while the application
// still exists.
TEST_F(TPlugInImageDocumentTest, PostedCommandWithoutAnApplicationClosesTheDocumentAtOnce) {
    while (KPostedEvent* event = fApplication->NextQueuedEvent())
        if (event->IsFreedWhenDone()) delete event;
    bool freed = false, closed = false;
    auto* document = new TTestDocument(nullptr, nullptr, true, &freed);
    document->MakeImage(3, 3, 4, 8);
    auto* dropped = new TPlugInImageDocument(nullptr, nullptr, true);
    auto* toClose = new TTestDocument(nullptr, nullptr, true, &closed);
    fApplication.reset(); // the image module's application is a framework application
    PostTessikCommand(new TTessikCommand(document));
    EXPECT_TRUE(freed);
    // No live command is left, so the posted command was freed along with its document, even
    // though no event loop was there to do it.
    EXPECT_EQ(TTessikCommand::CountLive(), 0);
    // A command that never ran still frees its document (the leak check would find it).
    { TTessikCommand command(dropped); }
    EXPECT_EQ(TTessikCommand::CountLive(), 0);
    PostApplicationCommand(new TCloseDocumentCommand(toClose));
    EXPECT_TRUE(closed);
}

// Progress and stopping from another OS thread ------------------------------------------------------

/// A document whose progress view is made in code.
class TProgressDocument : public TImageDocument {
public:
    // Keeps a reference, so the view must outlive the document; the test therefore declares the
    // view first.
    explicit TProgressDocument(TProgressView& view) : TImageDocument(nullptr), fView(view) {}
    TProgressView* GetProgressView() override { return &fView; }

private:
    TProgressView& fView;
};

// Carries the findings out of the process. The starting values are the opposite of what the test
// expects, so a body that does not run, or a worker that does nothing, fails the checks instead of
// passing unnoticed.
struct WorkerSeen {
    TProgressDocument* document = nullptr;
    TProgressView* boundInProcess = nullptr;
    TProgressView* seenByWorker = reinterpret_cast<TProgressView*>(1);
    bool workerTookStop = true;
    bool processTookStop = false;
    bool stopTakenTwice = true;
    int32_t doneAfterWorker = -1;
};

// The stop is requested before the worker starts, so it is pending while the worker asks for it.
// The worker must be refused; the process then takes the request once, and a second test finds
// nothing.
void ProgressBody(int32_t argument, void* data) {
    auto& seen = *static_cast<WorkerSeen*>(data);
    BindProgressView(seen.document);
    seen.boundInProcess = GetModuleProgressView();
    seen.document->RequestStop();
    // The worker tries everything that could disturb the process: reading the bound view,
    // reporting 100 of 200, unbinding, taking the stop and changing the activity. None of it may
    // reach the view.
    std::thread worker([&] {
        seen.seenByWorker = GetModuleProgressView();
        ModuleProgress(100, 200);
        BindProgressView(nullptr);
        seen.workerTookStop = ModuleAbortTest();
        seen.document->SetActivity(TImageDocument::kActivityRendering);
    });
    // Joining before the fields are read means the worker and the process do not touch them at the
    // same time, so no lock is needed.
    worker.join();
    // Read before the process reports its own progress of 1 of 2; after that call, a 0 left
    // untouched by the worker could no longer be seen.
    seen.doneAfterWorker = seen.boundInProcess ? seen.boundInProcess->GetDone() : -1;
    ModuleProgressAndYield(1, 2); // reports progress, takes no stop
    seen.processTookStop = ModuleAbortTest();
    seen.stopTakenTwice = ModuleAbortTest();
    // The other tests pass 0 when they call a process body directly. There is no process to end in
    // that case, so the ending is skipped.
    if (argument != 0) EndModuleProcess();
}

TEST_F(TPlugInImageDocumentTest, AWorkerThreadTouchesNoProgressViewAndTakesNoStop) {
    InitThreading(OSThreadsAllowed::Yes);
    // Without OS threading the worker would count as the main thread and could rightly take the
    // stop, so the expectations would not hold. Threading is shut down before the test is skipped.
    if (!IsOSThreadingOn()) {
        DisposeThreading();
        GTEST_SKIP() << "one processor: every thread counts as the main one";
    }
    TProgressView view;
    TProgressDocument document(view);
    view.InitView(&document, nullptr, {}, {}, 0, 0);
    document.SetActivity(TImageDocument::kActivityWriting);
    WorkerSeen seen;
    seen.document = &document;
    InitCoThreads();
    const int32_t id = StartModuleProcess("Progress", kModuleProcessStackSize, &ProgressBody, &seen);
    for (int i = 0; i < 1000 && CoThreadExists(id); ++i) CoYield(0);
    // The cooperative threads are taken down before the threading they were started on, in the
    // reverse order of their setup.
    DisposeCoThreads();
    DisposeThreading();
    EXPECT_EQ(seen.boundInProcess, &view);
    EXPECT_EQ(seen.seenByWorker, nullptr);
    EXPECT_EQ(seen.doneAfterWorker, 0);
    EXPECT_FALSE(seen.workerTookStop);
    EXPECT_TRUE(seen.processTookStop) << "the stop request was left for the process";
    EXPECT_FALSE(seen.stopTakenTwice) << "a stop request is taken once";
    EXPECT_EQ(fApplication->GetRunningProcessCount(), 0);
}

// Values too large for the view are reduced by the same factor, which keeps their ratio: 0x10000
// of 0x20000 is divided by 4 to 0x4000 of 0x8000. A done value above the total, or a total of 0,
// shows as 0 of 0x7FFF, so nobody divides by zero.
TEST(TProgressView, ValuesAreScaledIntoSixteenBits) {
    struct Case {
        int32_t done, total, expectedDone, expectedTotal;
    };
    const Case kCases[] = {{10, 20, 10, 20},        {0x10000, 0x20000, 0x4000, 0x8000},
                           {30, 20, 0, 0x7FFF},     {0, 0, 0, 0x7FFF}};
    for (const Case& c : kCases) {
        TProgressView view;
        view.SetProgress(c.done, c.total);
        EXPECT_EQ(view.GetDone(), c.expectedDone) << c.done << "/" << c.total;
        EXPECT_EQ(view.GetTotal(), c.expectedTotal) << c.done << "/" << c.total;
    }
}

} // namespace

}  // namespace TPlugInImageDocumentTestFile
