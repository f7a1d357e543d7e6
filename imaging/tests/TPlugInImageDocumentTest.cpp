// Tests of the plug-in image document: its tile store and image, writing and reading through its
// format plug-in (a failed write keeps the old file, a failed read leaves no half-read image),
// and the command that closes it.
#include "imaging/TPlugInImageDocument.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/TTessikApplication.h"
#include "framework/THeadlessSystem.h"
#include "imaging/TTileStore.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <memory>
#include <string>

namespace TPlugInImageDocumentTestFile {

namespace {

using imaging_test::PlugInTest;
using imaging_test::TestFormatHead;

// Takes documents through making an image, writing and reading it with test format plug-ins, and
// closing, using real files in the fixture's folder. PatternDocument supplies an image with known
// pixels, and the tests then compare pixels, file bytes, the number of folder entries and the
// document's activity. The tile stores put their scratch files in that same folder, so entry
// counts have to be compared at matching moments. Failures are raised, not returned, and a
// document must be idle again after a write or read whether it worked or not.
class TPlugInImageDocumentTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>("/nowhere/tessera");
        fApplication = std::make_unique<TTessikApplication>("DocTest");
        TString255 folder;
        folder.SetText(fFolderPath.c_str());
        fApplication->SetScratchFolder(folder);
    }
    void TearDown() override {
        // These resets are explicit because the members would otherwise live on until after
        // PlugInTest::TearDown. The application goes before the platform it depends on.
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }

    /// A document of a 5 x 3 32-bit image with a pattern, on a store of 4 x 4 tiles.
    std::unique_ptr<TPlugInImageDocument> PatternDocument(TPlugInRecord* format) {
        auto document = std::make_unique<TPlugInImageDocument>(nullptr, format, true);
        // The store comes before the image, since making a new store drops the image laid out on
        // the old one. At 4 x 4 tiles the 5 x 3 image needs two tiles side by side, the second
        // used for one column only, so partly filled tiles are covered too.
        document->MakeTileStore(4, 4, 32);
        document->MakeImage(5, 3, 4, 8);
        std::vector<uint32_t> pixels(15);
        // Gives each pixel its own colour with three different bytes, so a misplaced pixel or
        // swapped channel shows up. Pixel 1 is 0xFF0A0B0C and pixel 14 is 0xFF8C9AA8; no byte
        // carries into the next. Pixel 0 is plain 0xFF000000.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(0xFF000000 | (i * 0x0A0B0C));
        SetPixels32(*document->GetImage(), pixels);
        return document;
    }

    std::unique_ptr<THeadlessPlatform> fPlatform; // the application's system object lives on it
    std::unique_ptr<TTessikApplication> fApplication;
};

TEST_F(TPlugInImageDocumentTest, ImageIsMadeOnTheDocumentsOwnTileStore) {
    TPlugInImageDocument document(nullptr, nullptr, false);
    EXPECT_EQ(document.GetImage(), nullptr);
    document.MakeTileStore(64, 64, 32);
    // Neither side is a multiple of 64, so the image takes 3 x 2 tiles, yet its width and height
    // must stay as asked and not be rounded up.
    document.MakeImage(130, 70, 4, 8);
    TPaletteImage* image = document.GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 130);
    EXPECT_EQ(image->GetHeight(), 70);
    // The depth follows from the last two arguments of MakeImage: 4 channels of 8 bits are 32.
    EXPECT_EQ(image->GetDepth(), 32);
    EXPECT_EQ(image->GetChannelCount(), 4);
    EXPECT_EQ(image->GetTileWidth(), 64);
    EXPECT_EQ(image->GetTileHeight(), 64);
    EXPECT_EQ(image->GetStore()->GetManager(), GetTileMemoryManager());
    EXPECT_TRUE(document.IsImageReady());
    // A new store takes the image laid out on the old one with it.
    document.MakeTileStore(32, 32, 32);
    EXPECT_EQ(document.GetImage(), nullptr);
    EXPECT_FALSE(document.IsImageReady());
}

TEST_F(TPlugInImageDocumentTest, WithoutAFormatPlugInNothingIsReadOrWritten) {
    TPlugInImageDocument document(nullptr, nullptr, true);
    // The image is there only so that the refused read can be seen to leave it alone. Compare the
    // read that fails half way in a later test, which does lose the image.
    document.MakeImage(2, 2, 4, 8);
    const std::string path = fFolderPath + "none.tfm";
    EXPECT_FAILURE(document.WriteToFile(path.c_str()), -5);
    EXPECT_FAILURE(document.ReadImageFile(path.c_str()), -5);
    EXPECT_NE(document.GetImage(), nullptr);
    // Zero entries shows that the refused write did not even create an empty target file.
    EXPECT_EQ(CountFolderEntries(), 0);
}

TEST_F(TPlugInImageDocumentTest, WrittenImageReadsBackThroughTheSaveFormat) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    auto document = PatternDocument(format);
    const std::vector<uint32_t> written = Pixels32(*document->GetImage());
    const std::string path = fFolderPath + "pattern.tfm";
    // The caller sets the activity and WriteToFile brings it back to idle. Without this line the
    // check for idle below would pass on a document that was never busy.
    document->SetActivity(kActivityWriting);
    EXPECT_NO_FAILURE(document->WriteToFile(path.c_str()));
    EXPECT_EQ(document->GetActivity(), kActivityIdle);
    EXPECT_TRUE(document->IsImageReady());

    TPlugInImageDocument reader(nullptr, nullptr, true);
    // The reader starts without a format plug-in and gets one from SetSaveFormat alone, so the
    // read also proves that SetSaveFormat is enough to make a document readable.
    reader.SetSaveFormat('TFMT', 0, format, false, true);
    ASSERT_NE(reader.GetFormatPlugIn(), nullptr);
    EXPECT_EQ(reader.GetSaveType(), OSType('TFMT'));
    EXPECT_NO_FAILURE(reader.ReadImageFile(path.c_str()));
    ASSERT_NE(reader.GetImage(), nullptr);
    const std::vector<uint32_t> read = Pixels32(*reader.GetImage());
    ASSERT_EQ(read.size(), written.size());
    // The mask drops the top byte from the comparison, because this format writes RGB without
    // alpha and the 0xFF of the pattern need not come back.
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(read[i] & 0xFFFFFF, written[i] & 0xFFFFFF) << i;
    // Reading names the document after the last part of the path, without the folder.
    EXPECT_STREQ(reader.GetName().GetText(), "pattern.tfm");
    EXPECT_EQ(reader.GetActivity(), kActivityIdle);
}

TEST_F(TPlugInImageDocumentTest, AWriteThatFailsHalfWayKeepsTheOldFile) {
    TPlugInRecord* failing = FormatEntry(10); // fails after writing half its pixels
    ASSERT_NE(failing, nullptr);
    auto document = PatternDocument(failing);
    std::vector<uint8_t> old(100);
    // The bytes count down from 255 to 156, so even a rewrite that keeps the file's length is
    // noticed when the bytes are compared.
    for (size_t i = 0; i < old.size(); ++i) old[i] = uint8_t(255 - i);
    const std::string path = WriteTestFile("render.tfm", TestFormatHead{{'T', 'F', 'M', 'T'}, 2, 2}, old);
    const std::vector<uint8_t> before = FileBytes(path);
    // Counted after PatternDocument has made its store, so that the scratch file is in both counts
    // and a difference can only come from the write.
    const int entries = CountFolderEntries(); // the file and the tile store's scratch file
    document->SetActivity(kActivityWriting);
    EXPECT_FAILURE(document->WriteToFile(path.c_str()), -1);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(CountFolderEntries(), entries) << "no new file left beside it";
    EXPECT_EQ(document->GetActivity(), kActivityIdle);
    EXPECT_TRUE(document->IsImageReady());
}

TEST_F(TPlugInImageDocumentTest, AReadThatFailsLeavesNoHalfReadImage) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    struct Case {
        const char* name;
        bool exists;      // the file is there
        bool keepsImage;  // the document's image survives the failure
    };
    const Case kCases[] = {
        {"a file that cannot be opened", false, true},
        {"a file that fails once its image is made", true, false},
    };
    // Each case needs a fresh document, because the read in the second case takes the image away.
    for (const Case& c : kCases) {
        auto document = PatternDocument(format);
        document->SetChangeCount(1);
        std::string path = fFolderPath + "missing.tfm";
        if (c.exists) {
            TestFormatHead head;
            head.width = 2, head.height = 2, head.flags = 16; // a rectangle one row past the image
            path = WriteTestFile("broken.tfm", head, std::vector<uint8_t>(12, 9));
        }
        EXPECT_TRUE(CatchRaisedFailure([&] { document->ReadImageFile(path.c_str()); })) << c.name;
        // When the open fails the old image is still untouched. Once the read has made its 2 x 2
        // image the old one is gone, so the document ends with none at all and not with the
        // pattern restored.
        EXPECT_EQ(document->GetImage() != nullptr, c.keepsImage) << c.name;
        if (c.keepsImage) {
            // The width of 5 tells the pattern image from one the failed read might have put in
            // its place.
            EXPECT_EQ(document->GetImage()->GetWidth(), 5) << c.name;
        }
        EXPECT_EQ(document->GetActivity(), kActivityIdle) << c.name;
    }
}

TEST_F(TPlugInImageDocumentTest, SaveFormatTakesACopyOnlyOfAnotherPlugIn) {
    TPlugInRecord* format = FormatEntry(2);
    ASSERT_NE(format, nullptr);
    TPlugInImageDocument document(nullptr, format, true);
    // Kept for the pointer comparison below, which tells a copy that was left alone from a new
    // copy of the same plug-in.
    TPlugInRecord* copy = document.GetFormatPlugIn();
    ASSERT_NE(copy, nullptr);
    document.SetSaveFormat('TFMT', 0, format, false, true);
    EXPECT_EQ(document.GetFormatPlugIn(), copy) << "the same plug-in keeps the copy and its options";
    TPlugInRecord* failing = FormatEntry(10);
    ASSERT_NE(failing, nullptr);
    document.SetSaveFormat('TFMT', 0, failing, false, true);
    ASSERT_NE(document.GetFormatPlugIn(), nullptr);
    // The entry number is compared and not the pointer, since the document may hold its own copy
    // and not the record passed in.
    EXPECT_EQ(document.GetFormatPlugIn()->GetEntryNumber(), 10);
    document.SetSaveFormat('TFMT', 0, nullptr, false, true);
    EXPECT_EQ(document.GetFormatPlugIn()->GetEntryNumber(), 10) << "no plug-in keeps the one there is";
}

TEST_F(TPlugInImageDocumentTest, BusyCloseHandlerAnswersOnlyWhileBusy) {
    TPlugInImageDocument document(nullptr, nullptr, false);
    int asked = 0;
    // The handler gets the pointer given as the second argument, here the counter, and its result
    // becomes the answer of CloseRequest while the document is busy.
    document.SetBusyCloseHandler(
        [](void* count) {
            ++*static_cast<int*>(count);
            return false;
        },
        &asked);
    EXPECT_TRUE(document.CloseRequest());
    document.SetActivity(kActivityRendering);
    EXPECT_FALSE(document.CloseRequest());
    // One call, not two: the idle request above was granted without asking the handler, which
    // would have refused it.
    EXPECT_EQ(asked, 1);
}

TEST_F(TPlugInImageDocumentTest, PostedCommandWithoutAnApplicationClosesTheDocumentAtOnce) {
    fApplication.reset(); // the image module's application is a framework application
    auto* document = new TPlugInImageDocument(nullptr, nullptr, true);
    document->MakeImage(3, 3, 4, 8);
    // The test deletes neither the command nor the document. With no application to take the
    // command it runs before PostTessikCommand returns, so no live command is left for the next
    // check.
    PostTessikCommand(new TTessikCommand(document));
    EXPECT_EQ(TTessikCommand::CountLive(), 0);
    // A command that never ran still frees its document (the leak check would find it).
    { TTessikCommand dropped(new TPlugInImageDocument(nullptr, nullptr, true)); }
    EXPECT_EQ(TTessikCommand::CountLive(), 0);
}

} // namespace

}  // namespace TPlugInImageDocumentTestFile
