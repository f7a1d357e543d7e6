// Tests of the image module's base document: the memory size, the save name, the stop keys, the
// read, write and filter processes (at once and as module processes), closing and the enhance
// engine call.
#include "image_module/TImageDocument.h"

#include "foundation/CoThreads.h"
#include "foundation/FailureAlert.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "image_module/ModuleProcesses.h"
#include "image_module/TTessikApplication.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TPaletteImage.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace TImageDocumentTestFile {

namespace {

using imaging_test::PlugInTest;

// Makes a std::string, so that the checks compare characters and not the addresses of two C
// strings.
std::string Text(const TString& s) {
    return s.GetText();
}

bool FileExists(const std::string& path) {
    // The answer goes by whether stat succeeds, so a folder at the path counts as existing too.
    struct stat info{};
    return stat(path.c_str(), &info) == 0;
}

/// An image document whose image operations record what they were given and fail as asked.
class TTestImageDocument : public TImageDocument {
public:
    using TImageDocument::TImageDocument;

    void ReadImageFile(KFileSpec& file) override {
        ++reads;
        TString255 name;
        file.GetName(name);
        readName = Text(name);
        busyWhileReading = IsBusy();
        // The process name is noted only when the read runs on a work thread. A read done at once,
        // without a thread manager, leaves it empty.
        if (TCoThreadManager* manager = GetCoThreadManager())
            if (TCoThread* current = manager->CurrentWorkThread()) processName = current->Name();
        // The failure is raised last, so the count, the name and the busy state are recorded for a
        // failing read too.
        if (failRead) Failure(failRead, 0);
    }
    void WriteImageFile(KFileSpec& file) override {
        ++writes;
        busyWhileWriting = IsBusy();
        if (writePart) { // a writer that made its file and stopped half-way
            THeapString path;
            file.GetPathString(path);
            // The stream is a temporary that closes at the end of the statement. The four bytes
            // are therefore in the file before the failure below is raised.
            std::ofstream(path.GetText(), std::ios::binary) << "PART";
        }
        if (failWrite) Failure(failWrite, 0);
    }
    void RunFilter(TFilterRequest& request) override {
        ++filters;
        filteredWith = request.plugIn;
        if (failFilter) Failure(failFilter, 0);
    }

    int reads = 0, writes = 0, filters = 0;
    int16_t failRead = 0, failWrite = 0, failFilter = 0;
    bool writePart = false;
    bool busyWhileReading = false, busyWhileWriting = false;
    std::string readName, processName;
    TPlugInRecord* filteredWith = nullptr;
};

/// The image application whose save dialog chooses `chosenPath` (the file's own kind).
class TChoosingApplication final : public TTessikApplication {
public:
    using TTessikApplication::TTessikApplication;
    // Answers as if the user had confirmed at once. The path must be set before a command that
    // asks for a file, and the type is then taken from that file.
    bool DoSaveDialog(int32_t, KFileSpec& file, const TPointerList&, OSType& type, KFileDialogHook, void*,
                      intptr_t, intptr_t) override {
        file.SetPath(chosenPath.c_str(), false);
        file.GetDocumentType(type);
        return true;
    }
    std::string chosenPath;
};

class TImageDocumentTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        auto application = std::make_unique<TChoosingApplication>("DocTest");
        // A second, non-owning pointer to the same application, kept because fApplication has the
        // base type and does not show chosenPath. It is valid until TearDown resets fApplication.
        fChooser = application.get();
        fApplication = std::move(application);
        fApplication->SetScratchFolder(fFolder);
        fPreviousAlerts = SetFailureAlertServices(&fAlerts);
    }
    void TearDown() override {
        SetFailureAlertServices(fPreviousAlerts);
        // The queue belongs to the application, so it has to be emptied before the application
        // goes.
        DropPostedEvents();
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }
    /// A document (owned by the caller unless a close command freed it) for the file at `path`.
    TTestImageDocument* NewDocument(const std::string& path, bool batch = false) {
        // The document is built on this file spec, and the tests get at it again through the
        // document's file handler.
        KFileSpec* file = fApplication->NewFileSpec(10);
        file->SetPath(path.c_str(), false);
        return new TTestImageDocument(file, batch);
    }
    /// Runs the queued close commands (31) and drops every other posted event; answers how many
    /// close commands ran.
    int RunCloseCommands() {
        int ran = 0;
        while (KPostedEvent* event = fApplication->NextQueuedEvent()) {
            // Events that are not commands give null here and are dropped without being run.
            auto* command = dynamic_cast<KCommand*>(event);
            if (command && command->GetCommandNumber() == kSaveWhileClosingCommand) {
                // Running the command may free the document it closes. A test that expects this
                // must hold a plain pointer and not use it afterwards.
                command->DoIt();
                ++ran;
            }
            if (event->IsFreedWhenDone()) delete event;
        }
        return ran;
    }
    void DropPostedEvents() {
        // Nothing is run here, so a close command still in the queue does not close its document.
        while (KPostedEvent* event = fApplication->NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
    }
    std::string WriteFile(const char* name, const std::string& bytes) {
        const std::string path = fFolderPath + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string. Whether a file is gone is
        // therefore checked with FileExists.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
    TChoosingApplication* fChooser = nullptr;    // fApplication
    imaging_test::TCountedFailureAlerts fAlerts; // failure reports, counted
    KFailureAlertServices* fPreviousAlerts = nullptr;
};

TEST(ImageSizeInKB, IsTheRoundedUpKilobytesOfThePixels) {
    struct Case {
        int16_t depth;
        int32_t width, height;
        uint32_t kilobytes;
    };
    // The size is depth x width x height / 8 / 1024, rounded up: 32 x 256 x 256 bits are 262144
    // bytes, exactly 256. A width of 0 gives 0, so an empty image is not rounded up to a kilobyte.
    const Case kCases[] = {
        {24, 800, 600, 1407}, // 1 406.25 rounded up
        {32, 16, 16, 1},      // exactly 1 KB
        {1, 1, 1, 1},         // one bit is a started kilobyte
        {8, 0, 600, 0},
        {32, 256, 256, 256},
        {32, 1024, 1024, 4096},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ImageSizeInKB(c.depth, c.width, c.height), c.kilobytes) << c.depth << " " << c.width << "x" << c.height;
}

TEST_F(TImageDocumentTest, ANewDocumentIsIdleWithUnknownTypesAndTheBaseAnswers) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp", true));
    EXPECT_EQ(document->GetFileType(), kUnknownFileType);
    EXPECT_EQ(document->GetSaveType(), kUnknownFileType);
    EXPECT_TRUE(document->IsBatch());
    EXPECT_FALSE(document->IsBusy());
    EXPECT_FALSE(document->IsPlainName());
    EXPECT_FALSE(document->IsRenderOutput());
    EXPECT_EQ(document->GetFileHandler()->GetSaveMode(), 2);
    // The answer is the same for both values of the first argument.
    EXPECT_TRUE(document->ReadsFileItself(true, 'BMP '));
    EXPECT_TRUE(document->ReadsFileItself(false, 'BMP '));
    // The base document has no image of its own, so it answers a size of 0 x 0 together with a
    // fixed depth and resolution.
    EXPECT_EQ(document->GetWidth(), 0);
    EXPECT_EQ(document->GetHeight(), 0);
    EXPECT_EQ(document->GetDepth(), 32);
    EXPECT_EQ(document->GetResolution(), 72.0f);
    EXPECT_EQ(document->GetSaveFormatIndex(), 1);
    EXPECT_EQ(document->GetProgressView(), nullptr);
    document->SetSaveFormat(0x504E4700, 3, nullptr, true, false);
    EXPECT_EQ(document->GetSaveType(), OSType(0x504E4700));
    EXPECT_EQ(document->GetSaveOptionsKind(), 3);
}

TEST_F(TImageDocumentTest, EveryActivityButIdleMakesTheDocumentBusy) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    // The codes run through the idle one as well, so the loop checks both sides of the rule.
    for (int16_t code = 1; code <= 7; ++code) {
        document->SetActivity(code);
        EXPECT_EQ(document->IsBusy(), code != TImageDocument::kActivityIdle) << code;
    }
    // A render marks the document busy through its own pair of calls, and EndRender has to follow
    // for the document to be idle again.
    document->BeginRender();
    EXPECT_TRUE(document->IsBusy());
    document->EndRender();
    EXPECT_FALSE(document->IsBusy());
}

TEST_F(TImageDocumentTest, OpeningAndSavingUnderANameGoToTheRecentFiles) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    for (int32_t command : {20, 30, 32}) EXPECT_TRUE(document->AddsToRecentFiles(command, 'BMP ')) << command;
    for (int32_t command : {21, 22, 31, 33, 1600}) EXPECT_FALSE(document->AddsToRecentFiles(command, 'BMP ')) << command;
}

TEST_F(TImageDocumentTest, TheSaveNameTakesPrefixAndSuffixCutTo31Characters) {
    // Naming must be switched on for the prefix and the suffix to take part in the proposed name.
    fApplication->SetNamingDisabled(false);
    fApplication->SetPrefix(TString255("pre_"));
    fApplication->SetSuffix(TString255("_x"));
    struct Case {
        const char* name;
        bool plain;
        const char* proposed;
    };
    // For the long name the prefix takes 4 of the 31 characters, which leaves 27 for the name: the
    // alphabet and "0". A plain name is passed through whole, even with its 34 characters.
    const Case kCases[] = {
        {"img", false, "pre_img_x"},
        {"img", true, "img"},
        // 4 + 34 + 2 = 40 characters: the suffix and the name's last 7 go.
        {"abcdefghijklmnopqrstuvwxyz01234567", false, "pre_abcdefghijklmnopqrstuvwxyz0"},
        {"abcdefghijklmnopqrstuvwxyz01234567", true, "abcdefghijklmnopqrstuvwxyz01234567"},
    };
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    for (const Case& c : kCases) {
        document->SetName(TString255(c.name));
        document->SetPlainName(c.plain);
        TString255 proposed;
        document->GetSaveName(proposed);
        EXPECT_EQ(Text(proposed), c.proposed) << c.name << " plain " << c.plain;
    }
}

TEST_F(TImageDocumentTest, StopKeysStopABusyDocumentAndPassOnOtherwise) {
    // The next handler records what is passed on.
    struct TNextHandler final : KEventHandler {
        // Answers false as an unhandled key would, so what the document returns for a key it
        // passes on is not tied to a real handler.
        bool DoKeyEvent(KEvent&) override { ++keys; return false; }
        bool DoCommandKey(KEvent&) override { ++commandKeys; return false; }
        int keys = 0, commandKeys = 0;
    };
    struct Case {
        uint16_t character;
        bool commandKey; // through DoCommandKey (Ctrl held)
        bool busy;
        bool stops;
    };
    const Case kCases[] = {
        {27, false, false, false}, {27, false, true, true},   // Escape
        {'.', true, false, false}, {'.', true, true, true},   // Ctrl+period
        {'a', false, true, false}, {'s', true, true, false},  // other keys go on
        {'.', false, true, false},                            // a period without Ctrl
    };
    for (const Case& c : kCases) {
        // A fresh document in each round keeps a stop request of one case from reaching the next.
        std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
        TNextHandler next;
        document->SetNextHandler(&next);
        document->SetActivity(c.busy ? TImageDocument::kActivityFiltering : TImageDocument::kActivityIdle);
        KEvent event(nullptr);
        event.fCharacter = c.character;
        event.fCommandModifier = c.commandKey;
        const bool consumed = c.commandKey ? document->DoCommandKey(event) : document->DoKeyEvent(event);
        SCOPED_TRACE(testing::Message() << "character " << c.character << " busy " << c.busy);
        if (c.stops) EXPECT_TRUE(consumed);
        // Both kinds of key are added up, since each case sends one key: it arrives here exactly
        // once unless the document used it to stop.
        EXPECT_EQ(next.keys + next.commandKeys, c.stops ? 0 : 1) << "passed on";
        EXPECT_EQ(document->HasStopRequest(), c.stops);
        // Asking with HasStopRequest leaves the request in place, while taking it clears it. That
        // is why the second take must come back false.
        EXPECT_EQ(document->TakeStopRequest(), c.stops);
        EXPECT_FALSE(document->TakeStopRequest()) << "taken once";
        // The next handler is a local that dies before the document does, so the document is
        // linked to the application again first.
        document->SetNextHandler(fApplication.get());
    }
}

TEST_F(TImageDocumentTest, AStopIsRequestedOnlyWhileBusy) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    // A request to an idle document is refused and not remembered. Otherwise it would stop the
    // next operation as soon as that began.
    EXPECT_FALSE(document->RequestStop());
    EXPECT_FALSE(document->TakeStopRequest());
    // The command counts as handled even when there is nothing to stop; only the request is
    // missing.
    EXPECT_TRUE(document->DoMenuCommand(kStopOperationCommand));
    EXPECT_FALSE(document->TakeStopRequest()) << "6019 on an idle document";
    document->SetActivity(TImageDocument::kActivityReading);
    EXPECT_TRUE(document->DoMenuCommand(kStopOperationCommand));
    EXPECT_TRUE(document->TakeStopRequest());
    EXPECT_FALSE(document->TakeStopRequest());
}

TEST_F(TImageDocumentTest, SwappingANameTogglesThePlainNameWhenTheNamesDiffer) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    document->SetName(TString255("before"));
    TPaletteImage* image = nullptr;
    int16_t zoom = 0;
    intptr_t a = 0, b = 0;
    TString255 name = TString255("after");
    // The names differ, so they change places and the plain flag turns from false to true. The
    // second call with the same cell puts "before" back and turns the flag to false, so undoing a
    // change restores both.
    document->SwapContents(image, zoom, name, a, b);
    TString255 now;
    document->GetName(now);
    EXPECT_EQ(Text(now), "after");
    EXPECT_EQ(Text(name), "before") << "the cell takes the old name";
    EXPECT_TRUE(document->IsPlainName());
    document->SwapContents(image, zoom, name, a, b);
    document->GetName(now);
    EXPECT_EQ(Text(now), "before");
    EXPECT_FALSE(document->IsPlainName());
    TString255 empty;
    // The empty name leaves the flag alone too, which matters because a further toggle would
    // change the name proposed for saving.
    document->SwapContents(image, zoom, empty, a, b);
    document->GetName(now);
    EXPECT_EQ(Text(now), "before") << "an empty name changes nothing";
    EXPECT_FALSE(document->IsPlainName());
}

TEST_F(TImageDocumentTest, RenamingRetitlesTheWindowsThatShowTheName) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    // The windows are matched by their title, so the document must already have the old name when
    // it is renamed below.
    document->SetName(TString255("a.bmp"));
    struct Case {
        const char* title;
        const char* renamed;
    };
    // The first title equals the document's old name and follows the new one. "Info" is a title of
    // its own and stays.
    const Case kCases[] = {{"a.bmp", "b.bmp"}, {"Info", "Info"}};
    std::vector<std::unique_ptr<KWindow>> windows;
    for (const Case& c : kCases) {
        windows.push_back(std::make_unique<KWindow>());
        windows.back()->SetTitle(TString255(c.title));
        windows.back()->SetDocument(document.get());
    }
    document->SetName(TString255("b.bmp"));
    for (size_t i = 0; i < windows.size(); ++i) {
        TString255 title;
        windows[i]->GetTitle(title);
        EXPECT_EQ(Text(title), kCases[i].renamed) << kCases[i].title;
    }
    // The document is destroyed while its windows still exist, the reverse of what leaving the
    // scope would do. The windows must drop their pointer to it, as they are destroyed afterwards.
    document.reset(); // the windows forget it
}

TEST_F(TImageDocumentTest, ASynchronousReadRunsAtOnceAndLeavesTheDocumentIdle) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "Photo.BMP"));
    // With this set the read is finished when ReadFile returns, so no thread manager is needed.
    document->SetSynchronousReading(true);
    KFileSpec& file = *document->GetFileHandler()->GetFileSpec();
    document->ReadFile(file, 'BMP ');
    EXPECT_EQ(document->reads, 1);
    EXPECT_EQ(document->readName, "Photo.BMP");
    EXPECT_TRUE(document->busyWhileReading);
    EXPECT_FALSE(document->IsBusy());
    // A read that went well must not have queued a close command.
    EXPECT_EQ(RunCloseCommands(), 0);
}

TEST_F(TImageDocumentTest, AReadRunsAsANamedModuleProcessAndIsCountedUntilItEnds) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "Photo.BMP"));
    // With the thread manager in place ReadFile only starts a process. Nothing is read until this
    // test yields.
    InitCoThreads();
    KFileSpec& file = *document->GetFileHandler()->GetFileSpec();
    document->ReadFile(file, 'BMP ');
    EXPECT_TRUE(document->IsBusy()) << "reading until the process has run";
    EXPECT_EQ(fApplication->GetRunningProcessCount(), 1);
    EXPECT_EQ(document->reads, 0);
    // Yields until the process has ended. The limit of 1000 rounds turns a process that hangs into
    // failed checks and not into a test that never returns.
    for (int i = 0; i < 1000 && fApplication->GetRunningProcessCount() > 0; ++i) CoYield(0);
    DisposeCoThreads();
    EXPECT_EQ(document->reads, 1);
    // The process name carries the file name in lower case, although the document was made for
    // "Photo.BMP".
    EXPECT_EQ(document->processName, "Reading photo.bmp");
    EXPECT_EQ(fApplication->GetRunningProcessCount(), 0);
    EXPECT_FALSE(document->IsBusy());
}

TEST_F(TImageDocumentTest, AFailedReadClosesTheDocumentAndIsReportedUnlessItWasAStop) {
    struct Case {
        int16_t failure;
        int alerts;
    };
    // 1: stopped by the user; 1638: killed (by the batch queue); both go unreported.
    const Case kCases[] = {{-39, 1}, {1, 0}, {1638, 0}};
    for (const Case& c : kCases) {
        // A plain pointer, because the close command that the failed read posts will free the
        // document.
        TTestImageDocument* document = NewDocument(fFolderPath + "broken.bmp");
        document->SetSynchronousReading(true);
        document->failRead = c.failure;
        // The fixture counts alerts over all rounds, so each case looks at the difference.
        const int shown = fAlerts.shown;
        // The failure does not come out of ReadFile. It is dealt with inside, by an alert or by
        // silence, and by a posted close command.
        document->ReadFile(*document->GetFileHandler()->GetFileSpec(), 'BMP ');
        SCOPED_TRACE(c.failure);
        EXPECT_EQ(fAlerts.shown - shown, c.alerts);
        EXPECT_FALSE(document->IsBusy());
        // Read before the queue is worked off, while the document is still in the list. Closing it
        // must lower the count by exactly one.
        const int32_t documents = fApplication->GetDocuments().Count();
        EXPECT_EQ(RunCloseCommands(), 1);
        EXPECT_EQ(fApplication->GetDocuments().Count(), documents - 1) << "closed and freed";
    }
}

TEST_F(TImageDocumentTest, AFailedWriteKeepsTheOldFileAndDeletesOnlyANewOne) {
    struct Case {
        const char* name;
        bool existed;   // a file was there before the save
        bool writePart; // the writer made its file before it failed
        int16_t failure;
        const char* after; // the file's bytes afterwards; null: no file
        int32_t changes;
    };
    // A failed write leaves the document with a change count of 1, so it still asks to be saved; a
    // good one leaves 0. In the first case the writer fails before it touches the file, so "OLD"
    // must survive the clean-up after the failure.
    const Case kCases[] = {
        {"old kept", true, false, -36, "OLD", 1},
        {"new part deleted", false, true, -36, nullptr, 1},
        {"written", false, true, 0, "PART", 0},
    };
    for (const Case& c : kCases) {
        const std::string path = fFolderPath + "out.bmp";
        // All cases use the same path, so the file of the case before is removed first. Otherwise
        // a new file would look like one that had been there already.
        std::remove(path.c_str());
        if (c.existed) WriteFile("out.bmp", "OLD");
        std::unique_ptr<TTestImageDocument> document(NewDocument(path));
        // A module process (run at once here, without a thread manager).
        document->writePart = c.writePart;
        document->failWrite = c.failure;
        const int shown = fAlerts.shown;
        // Run as a process, the failing write is reported by an alert and does not raise its
        // failure to the caller, unlike a save with synchronous writing.
        document->WriteFile(*document->GetFileHandler()->GetFileSpec(), 'BMP ');
        SCOPED_TRACE(c.name);
        EXPECT_EQ(document->writes, 1);
        EXPECT_TRUE(document->busyWhileWriting);
        EXPECT_FALSE(document->IsBusy());
        EXPECT_EQ(document->GetChangeCount(), c.changes);
        EXPECT_EQ(fAlerts.shown - shown, c.failure ? 1 : 0) << "reported";
        if (c.after)
            EXPECT_EQ(ReadFile(path), c.after);
        else
            EXPECT_FALSE(FileExists(path));
    }
}

TEST_F(TImageDocumentTest, SavingOverTheFileKeepsItWhenTheWriteFails) {
    // The document's writer replaces its file only once the new one is whole: the save does not
    // delete the old file before it.
    const std::string path = WriteFile("kept.bmp", "OLD");
    std::unique_ptr<TTestImageDocument> document(NewDocument(path));
    document->SetSynchronousReading(true);
    // With synchronous writing the failure of the write comes out of DoSaveCommand itself, where
    // the test can catch it.
    document->SetSynchronousWriting(true);
    // Reading first opens the file in the handler, so the save that follows goes to this same file
    // without a dialog.
    document->ReadDocument('BMP ', 0);
    ASSERT_TRUE(document->GetFileHandler()->IsOpen());
    document->failWrite = -36;
    document->SetChangeCount(1);
    EXPECT_FAILURE(document->DoSaveCommand(kSaveCommand), -36);
    EXPECT_EQ(document->writes, 1);
    EXPECT_EQ(ReadFile(path), "OLD");
}

TEST_F(TImageDocumentTest, AFailedSaveKeepsTheChangeCountAndTheFileAndNamesThePath) {
    struct Case {
        const char* name;
        int32_t command;
        const char* chosen; // the file the save dialog chooses; null: no dialog
        int32_t message;
    };
    // The plain save writes to the document's own file. The other case takes its target from the
    // dialog and has a message of its own.
    const Case kCases[] = {
        {"save", kSaveCommand, nullptr, kSaveFailedMessage},
        {"save as", kSaveAsCommand, "other.bmp", kSaveAsFailedMessage},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteFile("kept.bmp", "OLD");
        std::unique_ptr<TTestImageDocument> document(NewDocument(path));
        document->SetSynchronousReading(true);
        document->SetSynchronousWriting(true);
        document->ReadDocument('BMP ', 0);
        document->failWrite = -36;
        // A count of 3 can be told apart from one that was cleared to 0 or set to 1, so the check
        // shows that the failed save leaves it alone.
        document->SetChangeCount(3);
        // Set before the command runs, because the save dialog reads it. The plain save shows no
        // dialog, and the path is then empty.
        fChooser->chosenPath = c.chosen ? fFolderPath + c.chosen : std::string();
        const int shown = fAlerts.shown;
        const auto raised = CatchRaisedFailure([&] { document->DoSaveCommand(c.command); });
        ASSERT_TRUE(raised) << "the save's caller reports the failure";
        EXPECT_EQ(raised->Number(), -36);
        EXPECT_EQ(raised->Message(), c.message);
        EXPECT_EQ(fAlerts.shown, shown) << "reported once, by the caller";
        EXPECT_EQ(document->GetChangeCount(), 3);
        THeapString file;
        document->GetFileHandler()->GetPath(file);
        // After a failed save under another name the document still belongs to its first file, so
        // the next plain save goes there.
        EXPECT_EQ(Text(file), path);
        TString255 name;
        document->GetName(name);
        EXPECT_EQ(Text(name), "kept.bmp");
        const std::string written = c.chosen ? c.chosen : "kept.bmp";
        // The text for the alert has to name the file that could not be written. For the save
        // under another name that is the chosen file and not the document's own.
        EXPECT_NE(Text(FailureParamText()).find(written), std::string::npos) << Text(FailureParamText());
        EXPECT_EQ(ReadFile(path), "OLD");
    }
}

TEST_F(TImageDocumentTest, AWriteRunsAsAModuleProcessNamedAfterTheFile) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "Out.BMP"));
    InitCoThreads();
    // Only starts the process: the document is busy at once and is written while the loop below
    // yields.
    document->WriteFile(*document->GetFileHandler()->GetFileSpec(), 'BMP ');
    EXPECT_TRUE(document->IsBusy());
    EXPECT_EQ(fApplication->GetRunningProcessCount(), 1);
    for (int i = 0; i < 1000 && fApplication->GetRunningProcessCount() > 0; ++i) CoYield(0);
    DisposeCoThreads();
    EXPECT_EQ(document->writes, 1);
    EXPECT_FALSE(document->IsBusy());
}

TEST_F(TImageDocumentTest, AFilterRunBecomesTheLastFilterWithItsParameters) {
    TPlugInRecord* filter = FormatEntry(1); // any record stands for the filter here
    ASSERT_NE(filter, nullptr);
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    document->SetSynchronousFiltering(true);
    PlugInHandle parameters = NewPlugInHandle(16);
    // The request is made with new and handed over to FilterProcess, so the test does not free it.
    // After a good run the parameters belong to the application as its last ones.
    TImageDocument::FilterProcess(0, new TFilterRequest{document.get(), 0, filter, parameters});
    EXPECT_EQ(document->filters, 1);
    EXPECT_EQ(document->filteredWith, filter);
    EXPECT_FALSE(document->IsBusy());
    EXPECT_EQ(fApplication->GetLastFilter(), filter);
    EXPECT_EQ(fApplication->GetLastFilterParameters(), parameters);

    // A failed run is reported; the last filter stays and the request's parameters are disposed.
    document->failFilter = -108;
    // The request carries a null filter on purpose. If a failed run were recorded, the last filter
    // would turn to null and the check below would notice.
    TImageDocument::FilterProcess(0, new TFilterRequest{document.get(), 0, nullptr, NewPlugInHandle(16)});
    EXPECT_EQ(fAlerts.shown, 1);
    EXPECT_FALSE(document->IsBusy());
    EXPECT_EQ(fApplication->GetLastFilter(), filter);
    // The record belongs to the fixture, so the application has to let go of it before the fixture
    // clears up.
    fApplication->SetLastFilter(nullptr, nullptr);
}

TEST_F(TImageDocumentTest, AFilterItemOfTheHierarchicalMenusRunsThatFilter) {
    TPlugInRecord* filter = FormatEntry(1); // stands for a filter plug-in
    ASSERT_NE(filter, nullptr);
    // The number is made from the submenu and the item's place in it, counted from 1. The filter
    // carries the same number, which is how the document finds it from the menu command.
    const int32_t item = TTessikApplication::ItemCommand(TTessikApplication::kFirstFilterSubmenu, 1);
    filter->SetMenuCommand(item);
    fApplication->GetFilterPlugIns().Append(filter);
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    document->SetSynchronousFiltering(true);
    struct Case {
        bool hierarchical;
        int filters;
    };
    // The same command is sent twice. It runs nothing while the hierarchical menus are off and
    // runs the filter once they are on.
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        fApplication->SetHierarchical(c.hierarchical);
        const int before = document->filters;
        document->DoMenuCommand(item);
        EXPECT_EQ(document->filters - before, c.filters) << "hierarchical " << c.hierarchical;
    }
    EXPECT_EQ(document->filteredWith, filter);
    EXPECT_EQ(fApplication->GetLastFilter(), filter);
    // Takes the borrowed record out of the list, and the next line removes it as the last filter.
    fApplication->GetFilterPlugIns().RemoveAll();
    fApplication->SetLastFilter(nullptr, nullptr);
}

TEST_F(TImageDocumentTest, MenusFollowTheBusyFlagTheFiltersAndTheLastFilter) {
    // The last state each command was given.
    struct TEnabler final : KMenuCommandEnabler {
        void EnableCommand(int32_t command, bool enable) override { state[command] = enable; }
        std::map<int32_t, bool> state;
    } enabler;
    struct Case {
        bool busy, filters, lastFilter;
        bool filter, filterAgain, convert, save, stop;
    };
    // Filtering needs a filter in the list, and filtering again needs a last filter too.
    // Converting and saving need only an idle document. In the busy row all of these go off and
    // the stop command comes on.
    const Case kCases[] = {
        {false, false, false, false, false, true, true, false},
        {false, true, false, true, false, true, true, false},
        {false, true, true, true, true, true, true, false},
        {true, true, true, false, false, false, false, true},
    };
    TPlugInRecord* filter = FormatEntry(1); // stands for a filter plug-in
    ASSERT_NE(filter, nullptr);
    SetMenuCommandEnabler(&enabler);
    for (const Case& c : kCases) {
        std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
        // The document counts as changed in all rows, so when saving is off in the last row the
        // busy state is the reason.
        document->SetChangeCount(1); // the framework enables saving
        if (c.filters) fApplication->GetFilterPlugIns().Append(filter);
        fApplication->SetLastFilter(c.lastFilter ? filter : nullptr, nullptr);
        document->SetActivity(c.busy ? TImageDocument::kActivityWriting : TImageDocument::kActivityIdle);
        // Forgets the states of the row before. A command that is not reported in this row then
        // reads as false and not as its former state.
        enabler.state.clear();
        document->DoSetupMenus();
        SCOPED_TRACE(testing::Message() << "busy " << c.busy << " filters " << c.filters << " last " << c.lastFilter);
        EXPECT_EQ(enabler.state[kFilterImageCommand], c.filter);
        EXPECT_EQ(enabler.state[kFilterAgainCommand], c.filterAgain);
        EXPECT_EQ(enabler.state[kConvertImageCommand], c.convert);
        EXPECT_EQ(enabler.state[kConvertAgainCommand], c.convert);
        EXPECT_EQ(enabler.state[kSaveCommand], c.save);
        EXPECT_EQ(enabler.state[kSaveAsCommand], c.save);
        EXPECT_EQ(enabler.state[kStopOperationCommand], c.stop);
        // These two stay enabled in all four rows, also while the document is busy.
        EXPECT_TRUE(enabler.state[kEnhanceBatchCommand]);
        EXPECT_TRUE(enabler.state[kSaveAsOtherCommand]);
        fApplication->GetFilterPlugIns().RemoveAll();
    }
    fApplication->SetLastFilter(nullptr, nullptr);
    // The enabler is a local of this test, so the menus must stop using it before it goes out of
    // scope.
    SetMenuCommandEnabler(nullptr);
}

TEST_F(TImageDocumentTest, ClosingWaitsForTheRunningWrite) {
    TTestImageDocument* document = NewDocument(fFolderPath + "out.bmp");
    InitCoThreads();
    document->WriteFile(*document->GetFileHandler()->GetFileSpec(), 'BMP ');
    ASSERT_TRUE(document->IsBusy());
    ASSERT_EQ(document->writes, 0);
    // The write was started but has not run, as writes is still 0. The test does not yield itself,
    // so Close has to let the process run to its end.
    document->Close();
    EXPECT_EQ(document->writes, 1) << "the write finished before the document closed";
    EXPECT_FALSE(document->IsBusy());
    DisposeCoThreads();
    // Close does not free the document, so the test deletes it, and does so after the thread
    // manager is gone.
    delete document;
}

TEST_F(TImageDocumentTest, CancellingTheSaveQuestionOfCloseRaisesTheSilentFailure) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    document->SetChangeCount(1);
    // The answer is prepared in advance, since the question appears inside Close.
    fPlatform->SetDialogItemHit(kCancelCloseAnswer);
    auto raised = CatchRaisedFailure([&] { document->Close(); });
    ASSERT_TRUE(raised.has_value());
    // Failure number 0 with the silent message tells the caller to give up closing without an
    // alert. The document stays alive and keeps its change count, so it can be closed again later.
    EXPECT_EQ(raised->Number(), 0);
    EXPECT_EQ(raised->Message(), kSilentFailureMessage);
    EXPECT_EQ(document->GetChangeCount(), 1);
}

TEST_F(TImageDocumentTest, ClosingARenderOutputDeletesItsScratchFile) {
    const std::string scratch = WriteFile("render.part", "partial");
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    document->SetRenderOutput(true);
    // Just the file name is given, without a folder. The file lies in the fixture's folder, which
    // SetUp made the application's scratch folder.
    document->SetRenderOutputName(TString255("render.part"));
    fPlatform->SetDialogItemHit(kDiscardChangesAnswer);
    // The document is marked as changed, so Close asks its question. The prepared answer discards
    // the changes, and closing goes on to delete the file.
    document->SetChangeCount(1);
    EXPECT_NO_FAILURE(document->Close());
    EXPECT_FALSE(FileExists(scratch));
}

TEST_F(TImageDocumentTest, AnEngineThatAnswersNoImageFailsAndLeavesTheImage) {
    std::unique_ptr<TTestImageDocument> document(NewDocument(fFolderPath + "a.bmp"));
    TPaletteImage image;
    image.Allocate(nullptr, 4, 4, {0xFFFF, 0xFFFF, 0xFFFF}, 32);
    struct Case {
        uint8_t deepen, resolution;
    };
    // Deepening alone, changing the resolution alone and neither of the two must all end in the
    // same failure.
    for (const Case& c : {Case{1, 0}, Case{0, 1}, Case{0, 0}}) {
        TEnhanceParameters parameters;
        parameters.document = document.get();
        parameters.deepenColors = c.deepen;
        parameters.changeResolution = c.resolution;
        parameters.depth = 3; // no engine step makes 3-bit images (and the size is 0 x 0)
        // The failure is raised to the caller and the image must still have its width of 4, so a
        // failed conversion must not touch it before a result exists.
        EXPECT_FAILURE(document->ConvertImage(&image, parameters, {0, 0, 4, 4}, nullptr), -5);
        EXPECT_EQ(image.GetWidth(), 4) << "the image is as it was";
    }
}

} // namespace

} // namespace TImageDocumentTestFile
