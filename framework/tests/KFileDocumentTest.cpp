/*
 * Checks how a document reads, saves and reverts its file, and what is left on disk and in memory
 * when one of these steps fails. A test usually writes a file, reads it into a text document,
 * edits the content and sends a save command or reverts. The test world stands in for the user and
 * the disk: it supplies the path chosen in the save dialog, the button hit in an alert, and faults
 * such as a failing rename or a full disk. Afterwards the tests compare the bytes of the file, the
 * document's name, its change count and the path its file handler holds. These must agree: a
 * failed save leaves the old file whole and the changes still counted.
 */
#include "framework/KFileDocument.h"

#include "foundation/FailureAlert.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileType.h"
#include "framework/tests/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KFileDocumentTestFile {

using namespace document_test;

namespace {

// A file spec of a name in a folder, with the longest name it allows.
class TShortNameSpec final : public KFileSpec {
public:
    TShortNameSpec(const char* folder, const char* name, int16_t most)
        : fFolder(folder), fName(name), fMost(most) {}
    void GetName(TString& name) override { name.SetText(fName.c_str()); }
    void GetFolder(TString& folder) override { folder.SetText(fFolder.c_str()); }
    int16_t GetMaxNameLength() override { return fMost; }

private:
    std::string fFolder, fName;
    int16_t fMost;
};

// The path is copied into the result, because the heap string that holds it ends with this
// function.
std::string PathOf(KFileSpec& file) {
    THeapString path;
    file.GetPathString(path);
    return path.GetText();
}

std::string NameOf(KDocument& document) {
    TString255 name;
    document.GetName(name);
    return name.GetText();
}

// The header and content a document writes.
std::string WrittenBy(KFileDocument& document) {
    return WrittenInto([&](TStream& stream) { document.WritePrintSettings(stream, 'TEXT', false); });
}

// The bytes are taken by value: the stream reads straight from this buffer, which therefore has to
// live as long as the stream does.
void ReadInto(KFileDocument& document, std::string bytes) {
    TMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), kStreamReadable);
    document.ReadPrintSettings(stream, 'TEXT', 0);
}

// The failure a statement raised: its number and message.
template <class Body>
std::pair<int16_t, int32_t> RaisedBy(Body&& body) {
    // The pair {1, 1} stands for no failure. Zero could not serve, since a cancelled dialog raises
    // a failure whose number is 0.
    const auto raised = CatchRaisedFailure(std::forward<Body>(body));
    return raised ? std::pair<int16_t, int32_t>{raised->Number(), raised->Message()}
                  : std::pair<int16_t, int32_t>{1, 1};
}

// A file handler whose file another program holds.
class TBusyHandler final : public KFileHandler {
public:
    using KFileHandler::KFileHandler;
    // Reports the file as busy whatever it is asked, which makes a revert put up its alert before
    // it touches the content.
    int16_t CheckBusy(bool) override { return kFileBusyFailure; }
};

// A text document without a file whose handler finds the file busy.
class TBusyDocument final : public TTextDocument {
public:
    explicit TBusyDocument(bool* freed) : TTextDocument(nullptr, freed) {
        // The handler made by the base class is replaced. The field is null while the new one is
        // being made, so a failure there does not leave the base with a pointer to the deleted
        // handler.
        delete fFileHandler;
        fFileHandler = nullptr;
        fFileHandler = new TBusyHandler(this, NewFileSpec(10));
    }
};

// The test framework builds a new fixture for each test, so folder, application and faults start
// afresh and a fault set in one test does not reach the next.
class KFileDocumentTest : public ::testing::Test {
protected:
    /// A document read from a file of the test's folder holding `bytes`.
    TTextDocument* OpenDocument(const char* name, const std::string& bytes, bool* freed = nullptr) {
        // The file has to be on disk before the document reads it. The test deletes the document
        // it gets, except where a failed revert has already freed it. The optional flag tells the
        // test that the document is gone.
        WriteWhole(fWorld.File(name), bytes);
        auto* document = new TTextDocument(SpecOf(fWorld.File(name)), freed);
        document->ReadDocument('TXT\0', 0);
        return document;
    }

    TDocumentWorld fWorld;
};

} // namespace

// The print-settings header -------------------------------------------------------------------------

TEST_F(KFileDocumentTest, ANewDocumentWritesTheDefaultHeaderAndReadsItBack) {
    TTextDocument written;
    written.content = "scene data";
    const std::string bytes = WrittenBy(written);
    EXPECT_EQ(kDefaultHeader + "scene data", bytes);

    TTextDocument read;
    // The settings are first moved away from the defaults, so the checks below prove that the
    // header brought the defaults back.
    read.SetLandscape(true);
    read.SetPaperSize(1, 2);
    ReadInto(read, bytes);
    EXPECT_TRUE(read.WerePrintSettingsRead());
    EXPECT_FALSE(read.IsLandscape());
    // Lengths keep their whole units in the upper 16 bits. The printable area stays 10 units from
    // each edge: 532 less 10 gives 522 across, and 730 less 10 gives 720 down. The rectangle names
    // the vertical bound before the horizontal one.
    EXPECT_EQ(532 << 16, read.GetPaperWidth());
    EXPECT_EQ(730 << 16, read.GetPaperHeight());
    EXPECT_EQ((Rect32{10 << 16, 10 << 16, 720 << 16, 522 << 16}), read.GetPrintableArea());
    EXPECT_EQ("scene data", read.content);
}

TEST_F(KFileDocumentTest, APageSetupOfItsOwnSurvivesWritingAndReading) {
    TTextDocument written;
    written.SetLandscape(true);
    // The header holds the raw 32-bit value in decimal: 0x02A00000 is 672 << 16, written as
    // 44040192. The negative size and the two extreme bounds show that numbers pass through with
    // their sign and are not limited to sensible paper sizes.
    written.SetPaperSize(0x02A00000, -5);
    written.SetPrintableArea({1, -2, 0x7FFFFFFF, INT32_MIN});
    const std::string bytes = WrittenBy(written);
    EXPECT_EQ("IsLandscape= T\r\nPaperSize= 44040192 -5\r\nPrintableArea= 1 -2 2147483647 -2147483648\r\n",
              bytes);
    TTextDocument read;
    ReadInto(read, bytes);
    EXPECT_TRUE(read.IsLandscape());
    EXPECT_EQ(0x02A00000, read.GetPaperWidth());
    EXPECT_EQ(-5, read.GetPaperHeight());
    EXPECT_EQ((Rect32{1, -2, 0x7FFFFFFF, INT32_MIN}), read.GetPrintableArea());
}

TEST_F(KFileDocumentTest, AFileWithoutHeaderIsContentFromItsFirstByte) {
    // A header is recognized by its first word, which has to be exactly "IsLandscape=". In the
    // first text the word runs on into the F, in the second its case differs. What was read while
    // looking for the word must be given back to the content, leading blanks included, and an
    // empty file is simply empty content.
    for (const char* bytes : {"IsLandscape=F rest", "isLandscape= F\r\n", "  plain text", ""}) {
        SCOPED_TRACE(bytes);
        TTextDocument document;
        ReadInto(document, bytes);
        EXPECT_FALSE(document.WerePrintSettingsRead());
        EXPECT_EQ(bytes, document.content);
    }
}

TEST_F(KFileDocumentTest, AHeaderOutOfOrderFailsAndLeavesThePageSetup) {
    struct Case {
        const char* bytes;
        int16_t failure;
    };
    // Once the first word matches there is no way back to plain content, and the rest must follow
    // in order. A wrong word or flag fails with -1, a number that is missing or not a number with
    // 17001.
    const Case kCases[] = {
        {"IsLandscape= X\r\nPaperSize= 1 2\r\nPrintableArea= 1 2 3 4\r\n", -1},
        {"IsLandscape=\r\n", -1},
        {"IsLandscape= T\r\nPaper= 1 2\r\nPrintableArea= 1 2 3 4\r\n", -1},
        {"IsLandscape= T\r\nPaperSize= 1 2\r\nArea= 1 2 3 4\r\n", -1},
        {"IsLandscape= T\r\nPaperSize= wide 2\r\nPrintableArea= 1 2 3 4\r\n", 17001},
        {"IsLandscape= T\r\nPaperSize= 1 2\r\nPrintableArea= 1 2 3\r\n", 17001},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bytes);
        TTextDocument document;
        EXPECT_FAILURE(ReadInto(document, c.bytes), c.failure);
        EXPECT_FALSE(document.WerePrintSettingsRead());
        // Most rows hold a valid T before the error, yet the document is still upright: values
        // take effect after the whole header has been read, not one by one.
        EXPECT_FALSE(document.IsLandscape());
        EXPECT_EQ(532 << 16, document.GetPaperWidth());
    }
}

// Temporary names -----------------------------------------------------------------------------------

TEST_F(KFileDocumentTest, TheTemporaryNameReplacesTheLastExtension) {
    struct Case {
        const char* name;
        int16_t most;
        const char* path;
    };
    // Just the last extension goes, so a.b.c becomes a.b.tmp, and a name without one gets .tmp
    // added. In the last row the limit of 5 applies to the part before the extension: abcdefgh is
    // cut to defgh, and .tmp comes on top.
    const Case kCases[] = {
        {"Scene.abc", 255, "/d/Scene.tmp"},
        {"a.b.c", 255, "/d/a.b.tmp"},
        {"plain", 255, "/d/plain.tmp"},
        {"abcdefgh.xyz", 5, "/d/defgh.tmp"}, // cut from the front to the longest name
    };
    TTextDocument document;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TShortNameSpec file("/d/", c.name, c.most);
        THeapString path;
        document.GetFileHandler()->MakeTempFileName(&file, path);
        EXPECT_STREQ(c.path, path.GetText());
    }
    THeapString path;
    // Without a file there is no name to derive one from, which is a failure and not an empty
    // path.
    EXPECT_FAILURE(document.GetFileHandler()->MakeTempFileName(nullptr, path), -1);
}

// Reading --------------------------------------------------------------------------------------------

TEST_F(KFileDocumentTest, ReadingTakesTheFilesNameAndLeavesNoChanges) {
    TTextDocument* document = OpenDocument("Scene.TXT", kDefaultHeader + "content");
    EXPECT_EQ("Scene.TXT", NameOf(*document));
    EXPECT_EQ("content", document->content);
    EXPECT_EQ(0, document->GetChangeCount());
    EXPECT_TRUE(document->GetFileHandler()->IsOpen());
    EXPECT_EQ(fWorld.File("Scene.TXT"), PathOf(*document->GetFileHandler()->GetFileSpec()));
    // This is a second spec object for the same path, so a match shows that files are compared by
    // what they name and not by address. FindDocument relies on the same comparison among the open
    // documents.
    std::unique_ptr<KFileSpec> same(SpecOf(fWorld.File("Scene.TXT")));
    EXPECT_TRUE(document->HasFile(*same));
    EXPECT_EQ(document, fWorld.Application().FindDocument(*same));
    delete document;
}

TEST_F(KFileDocumentTest, AFileReadAsImportBecomesNewUntitledChangedContent) {
    // The counter is shared by the whole process. Without the reset the number in the name would
    // depend on the tests that ran before.
    ResetUntitledCounterForTesting();
    WriteWhole(fWorld.File("shape.TXT"), "imported");
    TTextDocument document(SpecOf(fWorld.File("shape.TXT")));
    // Has to be set before reading, since the choice between opening and importing is made there.
    document.readsAsImport = true;
    document.ReadDocument('TXT\0', 0);
    EXPECT_EQ("imported", document.content);
    EXPECT_EQ("Untitled 1", NameOf(document));
    // One change is counted although nobody edited anything: the content exists in no file of the
    // document's own. The imported file is given up, as the checks below show.
    EXPECT_EQ(1, document.GetChangeCount());
    EXPECT_FALSE(document.GetFileHandler()->IsOpen());
    std::unique_ptr<KFileSpec> imported(SpecOf(fWorld.File("shape.TXT")));
    EXPECT_FALSE(document.HasFile(*imported));
}

TEST_F(KFileDocumentTest, ATypeThatCannotBeResolvedFails) {
    // The file does exist, so the failure comes from the type. A file that is gone gives -30006
    // instead, as in the failed revert below.
    WriteWhole(fWorld.File("any.***"), "x");
    TTextDocument document(SpecOf(fWorld.File("any.***")));
    EXPECT_FAILURE(document.ReadDocument(kAnyFileType, 0), -30001); // of every type: none
}

// Saving ---------------------------------------------------------------------------------------------

TEST_F(KFileDocumentTest, SavingANeverSavedDocumentAsksForANameAndBindsItToTheFile) {
    TTextDocument document;
    document.content = "first";
    document.Changed(5, nullptr);
    // This is the path the save dialog will answer. An empty path stands for a cancelled dialog.
    fWorld.Application().chosenPath = fWorld.File("Scene.TXT");
    document.DoSaveCommand(kSaveCommand);
    // The application records the command of every dialog it is asked for, so one entry means that
    // the user was asked once.
    EXPECT_EQ(std::vector<int32_t>{kSaveCommand}, fWorld.Application().dialogs);
    EXPECT_EQ(kDefaultHeader + "first", ReadWhole(fWorld.File("Scene.TXT")));
    EXPECT_EQ("Scene.TXT", NameOf(document));
    EXPECT_EQ(0, document.GetChangeCount());
    EXPECT_TRUE(document.GetFileHandler()->IsOpen());
    EXPECT_EQ(fWorld.File("Scene.TXT"), PathOf(*document.GetFileHandler()->GetFileSpec()));
    // The new content goes to Scene.tmp first and takes the final name by a rename, so nothing may
    // be left under the temporary name.
    EXPECT_FALSE(std::filesystem::exists(fWorld.File("Scene.tmp")));
    EXPECT_EQ(std::vector<std::string>{"FileSaved"}, document.calls);

    // Saved again it asks nothing and replaces the file.
    document.content = "second";
    document.Changed(5, nullptr);
    document.DoSaveCommand(kSaveCommand);
    // The count is still one: the first save bound the document to its file, so the second had no
    // need to ask.
    EXPECT_EQ(1u, fWorld.Application().dialogs.size());
    EXPECT_EQ(kDefaultHeader + "second", ReadWhole(fWorld.File("Scene.TXT")));
    EXPECT_EQ(0, document.GetChangeCount());
}

TEST_F(KFileDocumentTest, SavingACopyNeverRenamesTheDocumentNorClearsItsChanges) {
    TTextDocument* document = OpenDocument("Scene.TXT", kDefaultHeader + "saved");
    document->content = "edited";
    document->Changed(5, nullptr);
    fWorld.Application().chosenPath = fWorld.File("Copy.TXT");
    document->DoSaveCommand(kSaveCopyCommand);
    EXPECT_EQ(kDefaultHeader + "edited", ReadWhole(fWorld.File("Copy.TXT")));
    // The document's own file keeps the old content. The edits are in the copy alone, which is why
    // the change count below stays at 1.
    EXPECT_EQ(kDefaultHeader + "saved", ReadWhole(fWorld.File("Scene.TXT")));
    EXPECT_EQ("Scene.TXT", NameOf(*document));
    EXPECT_EQ(1, document->GetChangeCount());
    EXPECT_EQ(fWorld.File("Scene.TXT"), PathOf(*document->GetFileHandler()->GetFileSpec()));
    // The document is told that the save was a copy, so it can tell this apart from a save of its
    // own file.
    EXPECT_EQ(std::vector<std::string>{"FileSaved copy"}, document->calls);
    delete document;
}

TEST_F(KFileDocumentTest, SavingUnderAnotherKindLeavesTheDocumentBoundToItsFile) {
    TTextDocument* document = OpenDocument("Scene.TXT", kDefaultHeader + "saved");
    document->Changed(5, nullptr);
    fWorld.Application().chosenPath = fWorld.File("Picture.TXT");
    // The chosen type differs from the document's own, so the file is written like an export.
    // Name, change count and file stay as they were, and the document still counts as unsaved.
    fWorld.Application().chosenType = 'PIC\0';
    document->DoSaveCommand(kSaveAsCommand);
    EXPECT_TRUE(std::filesystem::exists(fWorld.File("Picture.TXT")));
    EXPECT_EQ("Scene.TXT", NameOf(*document));
    EXPECT_EQ(1, document->GetChangeCount());
    EXPECT_EQ(fWorld.File("Scene.TXT"), PathOf(*document->GetFileHandler()->GetFileSpec()));
    delete document;
}

TEST_F(KFileDocumentTest, SavedInAFormatOfAKindWithATypeNameTheDocumentTakesTheNewFile) {
    // A kind with a type name stands for many formats, as every image format does: the file's
    // document type is the kind, the format the dialog chose is the file's own type.
    AddTypeName('pics', TString255("Pictures"));
    // Noted before the list is touched, because afterwards a table exists in either case and the
    // clean-up could not tell whether this test brought it about.
    const bool madeTable = GetFileTypeTable() == nullptr;
    auto* pictures = new KFileType;
    pictures->SetKey('pics');
    pictures->AddType('PIC\0');
    pictures->AddType('PCT\0');
    InitPointerList().Append(pictures);
    struct Case {
        const char* name;
        OSType chosenType;
        bool bound;
    };
    // In the first row the extension belongs to the chosen format and the document moves to the
    // new file. In the second the name ends in PCT while the dialog chose PIC; the file is
    // written, but the document stays with Scene.TXT and keeps its change.
    const Case kCases[] = {{"Picture.PIC", 'PIC\0', true}, {"Other.PCT", 'PIC\0', false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TTextDocument* document = OpenDocument("Scene.TXT", kDefaultHeader + "saved");
        document->Changed(5, nullptr);
        fWorld.Application().chosenPath = fWorld.File(c.name);
        fWorld.Application().chosenType = c.chosenType;
        document->DoSaveCommand(kSaveAsCommand);
        EXPECT_TRUE(std::filesystem::exists(fWorld.File(c.name)));
        EXPECT_EQ(c.bound ? c.name : "Scene.TXT", NameOf(*document));
        EXPECT_EQ(c.bound ? 0 : 1, document->GetChangeCount());
        EXPECT_EQ(fWorld.File(c.bound ? c.name : "Scene.TXT"),
                  PathOf(*document->GetFileHandler()->GetFileSpec()));
        delete document;
    }
    // A table that was there before is shared with others, so just this test's entry goes. It is
    // removed before it is deleted, or the table would hold a pointer to freed memory.
    if (madeTable) {
        FreeFileTypeList();
    } else {
        GetFileTypeTable()->Remove(pictures);
        delete pictures;
    }
}

TEST_F(KFileDocumentTest, ACancelledSaveDialogFailsSilentlyAndWritesNothing) {
    TTextDocument document;
    document.Changed(5, nullptr);
    fWorld.Application().chosenPath.clear();
    // Cancelling unwinds the command as a failure with number 0 and the silent message, so the
    // caller does not go on as if the file had been saved.
    EXPECT_EQ((std::pair<int16_t, int32_t>{0, kSilentFailureMessage}),
              RaisedBy([&] { document.DoSaveCommand(kSaveAsCommand); }));
    EXPECT_EQ(1, document.GetChangeCount());
    // The whole folder is checked, so a temporary file left behind would be found as well.
    EXPECT_TRUE(std::filesystem::is_empty(fWorld.Folder()));
}

TEST_F(KFileDocumentTest, ASaveWhoseFinalRenameFailsLeavesTheOldFileByteForByte) {
    // The line end and the two control bytes would show a save that passes the old file through
    // some text conversion.
    const std::string old = kDefaultHeader + "the saved version\r\n\x01\x02";
    TTextDocument* document = OpenDocument("Scene.TXT", old);
    document->content = "a new version";
    document->Changed(5, nullptr);
    // The writing itself succeeds and just the last step fails. At that moment the new content is
    // complete in the temporary file and the old file has not been touched, so the save can still
    // be undone by deleting the temporary file.
    fWorld.Application().faults.failRename = true;
    EXPECT_EQ((std::pair<int16_t, int32_t>{-36, kSaveFailedMessage}),
              RaisedBy([&] { document->DoSaveCommand(kSaveCommand); }));
    EXPECT_EQ(old, ReadWhole(fWorld.File("Scene.TXT")));
    EXPECT_FALSE(std::filesystem::exists(fWorld.File("Scene.tmp")));
    const std::string named = FailureParamText().GetText(); // the failure names the file
    // The last ten characters are compared, which is the length of "/Scene.TXT". The folder before
    // them belongs to this run and is not known to the test.
    EXPECT_EQ("/Scene.TXT", named.substr(named.size() - 10)) << named;
    EXPECT_EQ(1, document->GetChangeCount());
    EXPECT_EQ(fWorld.File("Scene.TXT"), PathOf(*document->GetFileHandler()->GetFileSpec()));

    // The next attempt succeeds.
    fWorld.Application().faults.failRename = false;
    // The failed attempt must not leave the handler in a state that blocks a later save, such as a
    // missing path or a temporary file still open.
    document->DoSaveCommand(kSaveCommand);
    EXPECT_EQ(kDefaultHeader + "a new version", ReadWhole(fWorld.File("Scene.TXT")));
    delete document;
}

TEST_F(KFileDocumentTest, ASaveWhoseWritingFailsLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        int32_t command;
        int32_t message;
    };
    // The failure number is the same for the three commands, but the message follows the command,
    // so the user reads which kind of save went wrong.
    for (const Case& c : {Case{kSaveCommand, kSaveFailedMessage}, Case{kSaveAsCommand, kSaveAsFailedMessage},
                          Case{kSaveCopyCommand, kSaveCopyFailedMessage}}) {
        SCOPED_TRACE(c.command);
        const std::string old = kDefaultHeader + "kept";
        TTextDocument* document = OpenDocument("Scene.TXT", old);
        // The document fails while it is writing its content, earlier than in the rename test. The
        // half-written temporary file has to go, and the old file must not have been opened for
        // writing yet.
        document->failWrite = true;
        document->Changed(5, nullptr);
        fWorld.Application().chosenPath = fWorld.File("Scene.TXT"); // its own file, chosen again
        EXPECT_EQ((std::pair<int16_t, int32_t>{-36, c.message}),
                  RaisedBy([&] { document->DoSaveCommand(c.command); }));
        EXPECT_EQ(old, ReadWhole(fWorld.File("Scene.TXT")));
        EXPECT_FALSE(std::filesystem::exists(fWorld.File("Scene.tmp")));
        delete document;
    }
}

TEST_F(KFileDocumentTest, AFileAnotherOpenDocumentKeepsIsNotChosen) {
    TTextDocument* other = OpenDocument("Other.TXT", kDefaultHeader + "other's");
    TTextDocument document;
    document.Changed(5, nullptr);
    fWorld.Application().chosenPath = fWorld.File("Other.TXT");
    // The choice is refused with -30008 before a byte is written. Otherwise the other document
    // would be bound to a file whose content is no longer its own. It has to be open during the
    // command, as closed documents are not found.
    EXPECT_EQ((std::pair<int16_t, int32_t>{-30008, kSaveAsFailedMessage}),
              RaisedBy([&] { document.DoSaveCommand(kSaveAsCommand); }));
    EXPECT_EQ(kDefaultHeader + "other's", ReadWhole(fWorld.File("Other.TXT")));
    delete other;
}

TEST_F(KFileDocumentTest, ShortRoomFollowsTheSaveMode) {
    struct Case {
        int32_t mode;
        int16_t answer; // of the room alert
        int32_t freeSectors;
        std::pair<int16_t, int32_t> raised;
        bool replaced;
        bool asked;
    };
    constexpr std::pair<int16_t, int32_t> kNone{1, 1};
    // The temporary file needs five sectors and there are at most two, so every row is short of
    // room. Mode 0 then fails, modes 1 and 3 ask, and mode 2 replaces the old file without asking.
    // Replacing can count on the old file's sectors: 2 free and at least 3 from the old file make
    // five, while 0 free and at most 4 do not, so the last row fails even in mode 2.
    const Case kCases[] = {
        {0, 1, 2, {-34, kSaveFailedMessage}, false, false},
        {1, 1, 2, kNone, true, true},
        {1, 2, 2, {0, kSilentFailureMessage}, false, true},
        {2, 2, 2, kNone, true, false},
        {3, 2, 2, {0, kSilentFailureMessage}, false, true},
        {2, 1, 0, {-34, kSaveFailedMessage}, false, false}, // not even with the old file's room
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " answer " << c.answer);
        const std::string old = kDefaultHeader + std::string(1500, 'o'); // three sectors and a bit
        TTextDocument* document = OpenDocument("Scene.TXT", old);
        document->GetFileHandler()->SetSaveMode(c.mode);
        document->content = "new";
        // The estimate decides about the room, not the three letters that are written. 2049 bytes
        // are one more than four sectors hold, which makes five.
        document->estimate = 4 * 512 + 1; // five sectors
        document->Changed(5, nullptr);
        fWorld.Application().faults.freeSectors = c.freeSectors + 1; // one is kept in reserve
        // Item 1 is Save and item 2 is Cancel, in the order of the alert text below. In mode 2 the
        // answer waiting is Cancel, yet the file is replaced, which shows that nobody asked.
        fWorld.Platform().SetDialogItemHit(c.answer);
        // The list of alerts grows over all the rows, so a row looks at the difference and not at
        // the total.
        const size_t alertsBefore = fWorld.Alerts().size();
        EXPECT_EQ(c.raised, RaisedBy([&] { document->DoSaveCommand(kSaveCommand); }));
        EXPECT_EQ(c.replaced ? kDefaultHeader + "new" : old, ReadWhole(fWorld.File("Scene.TXT")));
        EXPECT_EQ(c.asked ? alertsBefore + 1 : alertsBefore, fWorld.Alerts().size());
        if (c.asked) {
            EXPECT_NE(std::string::npos, fWorld.Alerts().back().find("DialogRun 134 modal: Save|Cancel|"));
        }
        EXPECT_FALSE(std::filesystem::exists(fWorld.File("Scene.tmp")));
        delete document;
    }
    fWorld.Application().faults.freeSectors = -1;
}

TEST_F(KFileDocumentTest, EnoughRoomSavesThroughATemporaryFileInModesZeroAndOne) {
    for (int32_t mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        TTextDocument* document = OpenDocument("Scene.TXT", kDefaultHeader + "old");
        document->GetFileHandler()->SetSaveMode(mode);
        document->content = "new";
        document->Changed(5, nullptr);
        // The fault serves as a probe. Modes 0 and 1 fail with -36 and keep the old file, so they
        // went through a temporary file. Modes 2 and 3 succeed, so they wrote straight into the
        // old one even with room to spare.
        fWorld.Application().faults.failRename = true; // only a save through a temporary file renames
        const auto raised = RaisedBy([&] { document->DoSaveCommand(kSaveCommand); });
        EXPECT_EQ(mode <= 1 ? -36 : 1, raised.first);
        EXPECT_EQ(mode <= 1 ? kDefaultHeader + "old" : kDefaultHeader + "new",
                  ReadWhole(fWorld.File("Scene.TXT")));
        fWorld.Application().faults.failRename = false;
        delete document;
    }
}

TEST_F(KFileDocumentTest, ADocumentThatAddsToRecentFilesDoesSoWhenSaved) {
    TTextDocument document;
    document.addsToRecentFiles = true;
    fWorld.Application().chosenPath = fWorld.File("Scene.TXT");
    // The document has no changes here; Save As writes the file all the same. The entry in the
    // recent files holds both path and type, and entries count from 1.
    document.DoSaveCommand(kSaveAsCommand);
    ASSERT_EQ(1, fWorld.Application().CountRecentFiles());
    EXPECT_EQ(fWorld.File("Scene.TXT"), PathOf(*fWorld.Application().GetRecentFile(1)->file));
    EXPECT_EQ(OSType{'TXT\0'}, fWorld.Application().GetRecentFile(1)->type);
}

// Reverting ------------------------------------------------------------------------------------------

TEST_F(KFileDocumentTest, RevertingReadsTheFileAgain) {
    TTextDocument* document = OpenDocument("Scene.TXT", kDefaultHeader + "saved");
    document->content = "edited";
    document->Changed(5, nullptr);
    // The old content is freed before the file is read again, so the edits cannot mix with what is
    // read. The change count then returns to 0, since content and file agree.
    document->Revert();
    EXPECT_EQ("saved", document->content);
    EXPECT_EQ(0, document->GetChangeCount());
    EXPECT_EQ(std::vector<std::string>{"FreeContent"}, document->calls);
    EXPECT_EQ(20, document->GetDocumentKind()); // the kind the application gives the open command
    delete document;
}

TEST_F(KFileDocumentTest, AFailedRevertClosesTheWindowsAndFreesTheDocument) {
    bool freed = false;
    TTextDocument* document = OpenDocument("Scene.TXT", kDefaultHeader + "saved", &freed);
    std::vector<std::string> closed;
    KView* window = nullptr;
    NewDocumentWindow(*document, "view", closed, &window);
    // The file goes while the document is open, so the revert fails at a point where its old
    // content may already be lost.
    std::filesystem::remove(fWorld.File("Scene.TXT"));
    // After this call the document no longer exists and its pointer must not be used or deleted.
    // That is why the checks below look just at the flag, the window pointer and the list of
    // closed views, which belong to the test.
    EXPECT_FAILURE(document->Revert(), -30006); // the file is gone
    EXPECT_TRUE(freed);
    EXPECT_EQ(nullptr, window);
    EXPECT_EQ(std::vector<std::string>{"view"}, closed);
    // The failure gives the bare file name here, whereas a failed save gives the path with its
    // folder.
    EXPECT_STREQ("Scene.TXT", FailureParamText().GetText());
}

TEST_F(KFileDocumentTest, ABusyFileAsksFirstAndARevertCancelledThereKeepsTheDocument) {
    // Item 2 cancels and item 1 continues. The question comes before anything is freed, which is
    // what makes a cancel harmless; a failure after that point would cost the document, as in the
    // test above.
    for (int16_t answer : {2, 1}) { // cancel, continue
        SCOPED_TRACE(answer);
        bool freed = false;
        auto* document = new TBusyDocument(&freed);
        document->SetName(TString255("Scene 1"));
        document->content = "edited";
        document->Changed(5, nullptr);
        fWorld.Platform().SetDialogItemHit(answer);
        const auto raised = RaisedBy([&] { document->Revert(); });
        // This one stops the test at once, because the lines after it use the document and would
        // read freed memory.
        ASSERT_FALSE(freed);
        ASSERT_FALSE(fWorld.Alerts().empty());
        EXPECT_NE(std::string::npos,
                  fWorld.Alerts().back().find("DialogRun 133 modal: Continue|Cancel|\"Scene 1\" is in use by "
                                              "another program and cannot be reverted now."))
            << fWorld.Alerts().back();
        if (answer == 2) { // nothing was freed: the document and its changes stay
            EXPECT_EQ((std::pair<int16_t, int32_t>{0, kSilentFailureMessage}), raised);
            EXPECT_EQ("edited", document->content);
            EXPECT_EQ(1, document->GetChangeCount());
            EXPECT_TRUE(document->calls.empty());
        } else { // without a file the content starts afresh
            EXPECT_EQ((std::pair<int16_t, int32_t>{1, 1}), raised);
            EXPECT_EQ(std::vector<std::string>{"FreeContent"}, document->calls);
            EXPECT_EQ(0, document->GetChangeCount());
        }
        delete document;
        fWorld.ClearQueue();
    }
}

TEST_F(KFileDocumentTest, RevertIsEnabledWithChangesOnlyForADocumentWithAFile) {
    TTextDocument fresh;
    TTextDocument* opened = OpenDocument("Scene.TXT", kDefaultHeader);
    for (TTextDocument* document : {&fresh, opened}) {
        // Both documents get the same change count, so having a file is the one difference that
        // can decide about Revert. Save is enabled for both, as a document without a file can ask
        // for a name.
        document->SetChangeCount(1);
        // Made anew for each document and before the menus are set up, so it records the commands
        // of this document alone.
        TRecordingEnabler enabler;
        document->DoSetupMenus();
        EXPECT_EQ(document == opened, enabler.enabled[kRevertCommand]);
        EXPECT_TRUE(enabler.enabled[kSaveCommand]);
    }
    delete opened;
    fWorld.ClearQueue();
}

TEST_F(KFileDocumentTest, RenamingTheDocumentRenamesItsFileInItsFolder) {
    TTextDocument* document = OpenDocument("Scene.TXT", kDefaultHeader);
    // A new document name reaches the file handler: its path changes to the new name while the
    // folder stays the same.
    document->SetName(TString255("Other.TXT"));
    EXPECT_EQ(fWorld.File("Other.TXT"), PathOf(*document->GetFileHandler()->GetFileSpec()));
    delete document;
}

}  // namespace KFileDocumentTestFile
