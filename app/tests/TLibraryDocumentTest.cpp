// app/tests/TLibraryDocumentTest.cpp - the library files: the header a library document writes,
// what the file-information reader learns from the beginning of a file (and where it stops), and
// the saved-file hook after a save under a new name.
#include "app/TLibraryDocument.h"

#include "app/tests/LibraryHeaderSupport.h"
#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/DocumentTestSupport.h"
#include "image_store/TSharedImage.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TLibraryDocumentTestFile {

namespace {

/// A library document whose content is its header alone.
class THeaderOnlyDocument final : public TLibraryDocument {
public:
    explicit THeaderOnlyDocument(OSType kind, KFileSpec* file = nullptr) : TLibraryDocument(file, kind) {}
    // The failure comes before the first byte, so a test with failWrite set sees a save that
    // breaks off with nothing written. The unnamed bool has no effect on what is written.
    void WriteData(TStream& stream, bool) override {
        if (failWrite) Failure(-36, 0);
        WriteLibraryHeader(stream);
    }
    bool failWrite = false;
};

// The length comes from Offset() and not from a terminator, so zero bytes in a binary preview
// block survive. Call it once writing is done, while the offset still stands behind the last byte.
std::string TextOf(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.GetStart()),
                       static_cast<size_t>(stream.Offset()));
}

/// The block of a 2 x 2 shared image under 'prvw'.
std::string PreviewBlock() {
    TSharedImage image;
    image.Allocate(2, 2, 32);
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    image.WriteBlock(stream, kLibraryPreviewKey);
    return TextOf(stream);
}

/// A read stream over a text that remembers the furthest byte it handed out.
class TReadMarkStream final : public TMemoryStream {
public:
    // The base takes a bare writable pointer and a size, hence the non-const reference. Keep the
    // string alive and unresized for as long as the stream is in use.
    explicit TReadMarkStream(std::string& text)
        : TMemoryStream(text.data(), static_cast<int32_t>(text.size()), kStreamReadable) {}
    int32_t Read(void* buffer, int32_t n) override {
        const int32_t read = TMemoryStream::Read(buffer, n);
        // The position after a read is one past the last byte handed out. Taking the maximum keeps
        // the mark when the reader seeks back and reads an earlier part again.
        fFurthest = std::max(fFurthest, GetPosition());
        return read;
    }
    int32_t Furthest() const { return fFurthest; }

private:
    int32_t fFurthest = 0;
};

/// What the reader learnt of a file and how the read ended.
struct ReadResult {
    // Stays 0 when the file has no header block; a header that names no kind gives 'scn ' instead.
    OSType kind = 0;
    // What the header announces with 'prvw'. It is separate from previewRead, which tells that a
    // preview block was really loaded; the cases below have files where the two differ.
    bool hasPreview = false;
    // No value means that the header had no 'comm' key, while an empty string means a 'comm' with
    // empty text.
    std::optional<std::string> comment;
    bool previewRead = false;
    bool stopped = false; ///< ended by failure 0
    int32_t furthest = 0; ///< the furthest byte read
};

// Takes the text by value because the stream needs a writable buffer of its own. The reader ends
// early by raising failure 0, so the failure is caught here and `info` is asked afterwards: what
// it learnt before the stop has to outlast the failure. Use it for sound files; a failure with
// another number fails the test.
ReadResult ReadInfo(std::string text) {
    TReadMarkStream stream(text);
    TLibraryFileInfo info;
    ReadResult result;
    const auto raised = CatchRaisedFailure([&] { info.ReadFromStream(stream); });
    if (raised) {
        EXPECT_EQ(0, raised->Number()) << "only the stop ends a read of a sound file";
        EXPECT_EQ(kSilentFailureMessage, raised->Message()) << "the stop shows no alert";
    }
    result.stopped = raised.has_value();
    result.kind = info.GetKind();
    result.hasPreview = info.HasPreview();
    if (info.GetComment()) result.comment = info.GetComment()->GetText();
    result.previewRead = info.GetPreview() != nullptr;
    result.furthest = stream.Furthest();
    return result;
}

// Put each entry in `tokens` with its own line end: " prvw 0\r\n" gives "3DC {\r\n prvw
// 0\r\n}\r\n". The closing brace has no indentation, which is why a comment added by the rewriting
// tests starts at the left margin.
std::string Header(const std::string& tokens) {
    return "3DC {\r\n" + tokens + "}\r\n";
}

} // namespace

// Header -----------------------------------------------------------------------------------------

TEST(TLibraryDocument, TheHeaderWritesItsSixKeysInOrderAndReadsBack) {
    document_test::TDocumentWorld world; // a document's file comes from the application
    THeaderOnlyDocument document('treb');
    document.SetHasPreview(true);
    document.SetComment(TString255("wood"));
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    // The token format is shared state outside the stream. It is noted here and put back after the
    // write, so that tests running later find the format they had.
    const bool native = IsNativeTokenText();
    ResetTokenFormat(true);
    document.WriteLibraryHeader(stream);
    ResetTokenFormat(native);
    const std::string header = TextOf(stream);

    // The keys of the block, in order, with their values.
    std::vector<std::string> keys;
    std::vector<std::string> lines;
    // Cuts the header at each "\r\n" and steps over these two bytes. Text behind the last line end
    // would be dropped, but the closing brace's line has one.
    for (size_t at = 0, end; (end = header.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::string line = header.substr(at, end - at);
        // Indentation is stripped, so the comparison covers keys, values and order but not the
        // leading spaces.
        line.erase(0, line.find_first_not_of(' '));
        lines.push_back(line);
    }
    // Guards the front() and back() calls below, which need a line to look at.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ("3DC {", lines.front());
    EXPECT_EQ("}", lines.back());
    for (size_t i = 1; i + 1 < lines.size(); ++i) keys.push_back(lines[i]);
    const std::vector<std::string> expected = {"asci 1", "vs \"5.0\"", "sf \"Tessera\"",
                                               "prvw 1", "kind treb",  "comm \"wood\""};
    EXPECT_EQ(expected, keys);

    // The header says 'prvw 1', so the reader goes on past it to the preview block, and the end of
    // that block stops the read.
    const ReadResult read = ReadInfo(header + PreviewBlock());
    EXPECT_EQ(OSType('treb'), read.kind);
    EXPECT_TRUE(read.hasPreview);
    EXPECT_EQ(std::optional<std::string>("wood"), read.comment);
    EXPECT_TRUE(read.previewRead);
    EXPECT_TRUE(read.stopped) << "the preview ends the read";
}

// Reader -----------------------------------------------------------------------------------------

TEST(TLibraryFileInfo, ReadsOnlyTheBeginningOfAFile) {
    struct Case {
        const char* what;
        std::string text;
        OSType kind;
        bool hasPreview;
        std::optional<std::string> comment;
        bool previewRead;
        bool stopped;
    };
    const std::string preview = PreviewBlock();
    // After the label and the file's text come the expected kind, hasPreview, comment, previewRead
    // and stopped. Several rows put 'kind' or 'comm' behind 'prvw 0' and still expect them, so the
    // stop has to wait for the block's closing brace. In the unknown-key row the 'kind post'
    // nested in 'zzzz' must not replace 'link'. Where the preview comes first, hasPreview stays
    // false although the block was read, as that flag comes from the header.
    const Case kCases[] = {
        {"no preview: the read stops after the header, before the later preview",
         Header(" prvw 0\r\n kind shdr\r\n comm \"oak\"\r\n") + preview, 'shdr', false, "oak", false, true},
        {"a header without kind is a scene's", Header(" prvw 0\r\n"), 'scn ', false, std::nullopt, false,
         true},
        {"no header: kind 0, read to the end", "obj  {\r\n a 1\r\n}\r\n", 0, false, std::nullopt, false,
         false},
        {"a preview before any header ends the read with kind 0", preview + Header(" kind shdr\r\n"), 0,
         false, std::nullopt, true, true},
        {"the writer's keys and unknown keys change nothing",
         Header(
             " asci 0\r\n vs  \"9.9\"\r\n sf  \"Other\"\r\n zzzz { kind post comm \"no\" }\r\n kind link\r\n"
             " prvw 0\r\n comm \"x\"\r\n"),
         'link', false, "x", false, true},
        {"'3DX ' is taken for '3DC '", "3DX {\r\n prvw 0\r\n kind defo\r\n}\r\n", 'defo', false, std::nullopt,
         false, true},
        {"an empty comment reads back empty", Header(" prvw 0\r\n comm \"\"\r\n"), 'scn ', false, "", false,
         true},
        {"a preview announced and never written: read to the end",
         Header(" prvw 1\r\n kind treb\r\n") + "treb {}\r\n", 'treb', true, std::nullopt, false, false},
        {"a preview after other blocks", Header(" prvw 1\r\n kind shdr\r\n") + "shdr { a 1 }\r\n" + preview,
         'shdr', true, std::nullopt, true, true},
    };
    for (const Case& c : kCases) {
        const ReadResult read = ReadInfo(c.text);
        EXPECT_EQ(c.kind, read.kind) << c.what;
        EXPECT_EQ(c.hasPreview, read.hasPreview) << c.what;
        EXPECT_EQ(c.comment, read.comment) << c.what;
        EXPECT_EQ(c.previewRead, read.previewRead) << c.what;
        EXPECT_EQ(c.stopped, read.stopped) << c.what;
    }
}

TEST(TLibraryFileInfo, AHeaderWithoutPreviewStopsBeforeAnyLaterByteIsRead) {
    const std::string header = Header(" prvw 0\r\n kind shdr\r\n");
    const ReadResult read = ReadInfo(header + PreviewBlock() + "garbage { { {");
    EXPECT_TRUE(read.stopped);
    // A position equal to the header's size means that its final "\r\n" was the last thing read.
    // One byte more would belong to the preview block.
    EXPECT_LE(read.furthest, static_cast<int32_t>(header.size()))
        << "nothing after the header's closing line is read";
}

TEST(TLibraryFileInfo, AFailureInsideTheHeaderGoesToTheCaller) {
    TLibraryFileInfo info;
    std::string text = "3DC {\r\n prvw 0\r\n kind shdr\r\n"; // the block never closes
    TMemoryStream stream(text.data(), static_cast<int32_t>(text.size()), kStreamReadable);
    // Calls the reader directly, since ReadInfo expects number 0 for whatever is raised. A nonzero
    // number is what tells a real error from the deliberate stop.
    const auto raised = CatchRaisedFailure([&] { info.ReadFromStream(stream); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_NE(0, raised->Number());
}

TEST(TLibraryFileInfo, ASceneFileReadsBackItsCommentAndKind) {
    TScene scene;
    scene.SetComment(TString255("pine"));
    scene.SetDocumentKind(3); // a light
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, false, "Test", 5, 0, 1.0f);
    const ReadResult read = ReadInfo(TextOf(stream));
    EXPECT_EQ(OSType('litd'), read.kind);
    EXPECT_EQ(std::optional<std::string>("pine"), read.comment);
    // The scene's header announces no preview, so the read stops right after the header and leaves
    // the scene's own blocks unread.
    EXPECT_FALSE(read.hasPreview);
    EXPECT_TRUE(read.stopped);
}

// Saved under a new name ------------------------------------------------------------------------

namespace {

struct SavedFile {
    OSType kind;
    std::string path;
};
// The hook is a free function without a context argument, so its records go to a global, which the
// fixture empties before each test.
std::vector<SavedFile> gSaved;

void RecordSaved(OSType kind, KFileSpec& file) {
    THeapString path;
    file.GetPathString(path);
    gSaved.push_back({kind, path.GetText()});
}

// The hook is set outside any document, so the destructor takes it away again; otherwise saves in
// later tests would still be recorded. The destructor's body runs before fWorld is destroyed, so
// the hook is gone before the world is.
class LibraryDocumentSaves : public testing::Test {
protected:
    LibraryDocumentSaves() {
        gSaved.clear();
        SetLibraryFileSavedHook(&RecordSaved);
    }
    ~LibraryDocumentSaves() override { SetLibraryFileSavedHook(nullptr); }

    document_test::TDocumentWorld fWorld;
};

} // namespace

// The same document goes through four saves, and the count must stay at 1 after the first. The
// order matters: the later checks rely on the single record made by the successful one.
TEST_F(LibraryDocumentSaves, TheHookHearsASaveUnderANewNameOnly) {
    THeaderOnlyDocument document('defo');
    auto& application = fWorld.Application();

    // The path the test application answers with when a save asks for a file; an empty one,
    // further down, plays the cancelled dialog.
    application.chosenPath = fWorld.File("Twist.TXT");
    document.DoSaveCommand(kSaveAsCommand);
    ASSERT_EQ(1u, gSaved.size());
    EXPECT_EQ(OSType('defo'), gSaved[0].kind);
    EXPECT_EQ(fWorld.File("Twist.TXT"), gSaved[0].path);

    application.chosenPath = fWorld.File("Copy.TXT");
    document.DoSaveCommand(kSaveCopyCommand);
    EXPECT_EQ(1u, gSaved.size()) << "a copy is not the document's file";

    application.chosenPath.clear();
    (void)CatchRaisedFailure([&] { document.DoSaveCommand(kSaveAsCommand); });
    EXPECT_EQ(1u, gSaved.size()) << "a cancelled save";

    // From here on WriteData raises -36, so a name has been chosen but the save does not succeed,
    // and the hook must stay silent.
    document.failWrite = true;
    application.chosenPath = fWorld.File("Broken.TXT");
    (void)CatchRaisedFailure([&] { document.DoSaveCommand(kSaveAsCommand); });
    EXPECT_EQ(1u, gSaved.size()) << "a failed save";
}

TEST_F(LibraryDocumentSaves, WithoutAHookASaveGoesAsBefore) {
    // Undoes what the fixture's constructor set. The save must still go through and give the
    // document its new name.
    SetLibraryFileSavedHook(nullptr);
    THeaderOnlyDocument document('post');
    fWorld.Application().chosenPath = fWorld.File("Glow.TXT");
    document.DoSaveCommand(kSaveAsCommand);
    EXPECT_TRUE(gSaved.empty());
    TString255 name;
    document.GetName(name);
    EXPECT_STREQ("Glow.TXT", name.GetText());
}

// Rewriting the comment -------------------------------------------------------------------------

namespace {

// Binary mode keeps "\r\n" as two bytes on every platform, which the byte-for-byte comparisons
// need. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the next step reads it. An existing file is overwritten from its start.
    std::ofstream(path, std::ios::binary) << bytes;
}

/// Writes `bytes` as `name` in the world's folder and rewrites its comment to `comment`.
std::string Rewrite(document_test::TDocumentWorld& world, const std::string& bytes, const char* comment,
                    const char* name = "Lib.shd") {
    const std::string path = world.File(name);
    WriteBytes(path, bytes);
    std::unique_ptr<KFileSpec> file(NewFileSpec());
    file->SetPath(path.c_str(), false);
    RewriteLibraryComment(*file, TString255(comment));
    return ReadBytes(path);
}

using app_test::SplitLibraryHeader;

} // namespace

TEST(RewriteLibraryComment, ReplacesOnlyTheCommentValueAndKeepsEveryOtherByte) {
    document_test::TDocumentWorld world;
    // The data after '$00000003' is three bytes long and has a '}' in the middle, so a rewrite
    // that counted braces through the whole file would go astray. The tail must come back
    // unchanged.
    const std::string tail = "shdr {\r\n zzzz $00000003 \x01}\x02$\r\n}\r\nTABL {\r\n}\r\n";
    struct Case {
        const char* what;
        std::string before;
        const char* comment;
        std::string after;
    };
    // Covers both ways a comment gets in. An existing value is replaced between its quotes, with
    // '"' and '\' escaped; in the '3DX ' row the old value is itself a '}', which must not pass
    // for the block's end. Without a 'comm' of its own, the block gets one directly before its
    // closing brace: "3DC { kind defo }" keeps the space after 'defo' and gains ' comm "bent" ',
    // hence the two spaces in the result.
    const Case kCases[] = {
        {"a component file's header",
         Header(" asci 1\r\n vs \"5.0\"\r\n prvw 0\r\n kind shdr\r\n comm \"oak\"\r\n") + tail, "pine wood",
         Header(" asci 1\r\n vs \"5.0\"\r\n prvw 0\r\n kind shdr\r\n comm \"pine wood\"\r\n") + tail},
        {"quotes and backslashes are escaped", Header(" kind shdr\r\n comm \"\"\r\n"), "a \"b\" c\\",
         Header(" kind shdr\r\n comm \"a \\\"b\\\" c\\\\\"\r\n")},
        {"cleared: an empty comment stays in the file", Header(" kind shdr\r\n comm \"oak\"\r\n") + tail, "",
         Header(" kind shdr\r\n comm \"\"\r\n") + tail},
        {"a block without comment gets one as its last entry", Header(" prvw 0\r\n kind litd\r\n") + tail,
         "lamp", Header(" prvw 0\r\n kind litd\r\ncomm \"lamp\"\r\n") + tail},
        {"the new entry takes the indentation of the closing brace", "3DC {\r\n  kind litd\r\n  }\r\n",
         "lamp", "3DC {\r\n  kind litd\r\n  comm \"lamp\"\r\n  }\r\n"},
        {"entries before the header and a '3DX ' block",
         "refn \"x\"\r\n3DX {\r\n comm \"}\" kind post\r\n}\r\n" + tail, "new",
         "refn \"x\"\r\n3DX {\r\n comm \"new\" kind post\r\n}\r\n" + tail},
        {"a one-line block", "3DC { kind defo }" + tail, "bent", "3DC { kind defo  comm \"bent\" }" + tail},
        {"a 'comm' inside a nested block is not the header's",
         Header(" CamL {\r\n  comm \"cam\"\r\n }\r\n kind scn\r\n"), "top",
         Header(" CamL {\r\n  comm \"cam\"\r\n }\r\n kind scn\r\ncomm \"top\"\r\n")},
    };
    // All cases use the same path, so each starts by overwriting the previous result.
    for (const Case& c : kCases) {
        EXPECT_EQ(c.after, Rewrite(world, c.before, c.comment)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(world.File("Lib.tmp"))) << c.what << ": no file is left beside";
    }
}

TEST(RewriteLibraryComment, ASceneFileKeepsItsOtherKeysAndTheBlocksNoReaderKnows) {
    document_test::TDocumentWorld world;
    for (const char* oldComment : {"pine", ""}) { // the scene writes no 'comm' for an empty comment
        TScene scene;
        scene.SetComment(TString255(oldComment));
        scene.SetDocumentKind(3);
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        scene.WriteFile(scene.GetTreeRoot(), stream, nullptr, false, "Test", 5, 0, 1.0f);
        // An unknown component's data, which a reader of the scene would skip.
        const std::string old = TextOf(stream) + "xcmp {\r\n data $00000004 \x05{{\"$\r\n}\r\n";
        const std::string rewritten = Rewrite(world, old, "spruce", "Lamp.vsc");

        // Compares the header line by line and the rest as one piece, so a change outside the
        // header shows up separately from a change in the keys.
        const auto [oldHeader, oldRest] = SplitLibraryHeader(old);
        const auto [newHeader, newRest] = SplitLibraryHeader(rewritten);
        EXPECT_EQ(oldRest, newRest) << "every byte after the header block, with '" << oldComment << "'";
        std::vector<std::string> expected = oldHeader;
        const auto comm =
            std::find(expected.begin(), expected.end(), "comm \"" + std::string(oldComment) + "\"");
        // With "pine" the old line is found and replaced where it stands. With "" the scene wrote
        // no such line, so the new one is expected before the last element, the closing brace.
        if (comm != expected.end())
            *comm = "comm \"spruce\"";
        else
            expected.insert(expected.end() - 1, "comm \"spruce\"");
        EXPECT_EQ(expected, newHeader) << "the other keys and values, in order";
        const ReadResult read = ReadInfo(rewritten);
        EXPECT_EQ(OSType('litd'), read.kind);
        EXPECT_EQ(std::optional<std::string>("spruce"), read.comment);
    }
}

TEST(RewriteLibraryComment, AFailedWriteLeavesTheOldFileByteIdentical) {
    document_test::TDocumentWorld world;
    const std::string old = Header(" kind shdr\r\n comm \"oak\"\r\n") + "shdr { a 1 }\r\n";
    struct Case {
        const char* what;
        std::function<void()> breakIt;
    };
    // Each entry spoils the save at another point: the final move, the making of the temporary
    // file, where a non-empty folder already takes the name Lib.tmp, and the search for the
    // header.
    const Case kCases[] = {
        {"the replacing move fails", [&] { world.Application().faults.failRename = true; }},
        {"the new file cannot be made",
         [&] { std::filesystem::create_directories(world.File("Lib.tmp/in")); }},
        {"no header block", [&] { WriteBytes(world.File("Lib.shd"), "shdr { a 1 }\r\n"); }},
    };
    for (const Case& c : kCases) {
        const std::string path = world.File("Lib.shd");
        WriteBytes(path, old);
        c.breakIt();
        // Read after breakIt and not taken from `old`, because the last case puts different bytes
        // into the file.
        const std::string before = ReadBytes(path);
        std::unique_ptr<KFileSpec> file(NewFileSpec());
        file->SetPath(path.c_str(), false);
        const auto raised = CatchRaisedFailure([&] { RewriteLibraryComment(*file, TString255("pine")); });
        EXPECT_TRUE(raised.has_value()) << c.what;
        EXPECT_EQ(before, ReadBytes(path)) << c.what;
        // Asks for a regular file rather than for mere existence, since in the second case the
        // folder named Lib.tmp is still there.
        EXPECT_FALSE(std::filesystem::is_regular_file(world.File("Lib.tmp"))) << c.what;
        // The cases share one world, so the fault and the folder are cleared here; left in place,
        // they would make the next case fail for the wrong reason.
        world.Application().faults.failRename = false;
        std::filesystem::remove_all(world.File("Lib.tmp"));
    }
}

} // namespace TLibraryDocumentTestFile
