// Tests of the open event that reads an image file for another part of the program: which format
// plug-in reads a file, what is delivered, and that a file that cannot be read ends the event
// quietly.
#include "imaging/TImageOpenEvent.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <memory>
#include <string>

namespace TImageOpenEventTestFile {

namespace {

using imaging_test::PlugInTest;

/// Keeps what the event delivers.
class KeepingOpenEvent final : public TImageOpenEvent {
public:
    using TImageOpenEvent::TImageOpenEvent;
    // The event hands over a raw pointer and this class takes ownership of it. An fImage that is
    // still null after DoIt therefore means that nothing was delivered.
    void DeliverResult(TPaletteImage* image) override { fImage.reset(image); }
    std::unique_ptr<TPaletteImage> fImage;
};

class TImageOpenEventTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        // The plug-ins are registered through a pointer to the scan's result, after the base has
        // set up what the scan needs.
        SetImageFormatPlugIns(&Scan(TESSERA_PLUGIN_FOLDER, kFormatKind));
    }
    void TearDown() override {
        // The registration is withdrawn before the base is torn down, so no later test finds
        // format plug-ins through this fixture's pointer.
        SetImageFormatPlugIns(nullptr);
        PlugInTest::TearDown();
    }

    /// A 3 × 2 RGB file written through the BMP plug-in.
    std::string WriteBmp(const char* name) {
        TPaletteImage image;
        image.Allocate(nullptr, 3, 2, {}, 32);
        // Six pixels in row order. The last one, 0x123456, has three different bytes, so swapped
        // channels would show when it is read back.
        SetPixels32(image, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x123456});
        const std::string path = fFolderPath + name;
        // The plug-in is looked up by the path, so the name given must end in the extension of the
        // format wanted.
        WriteImageWithFormatPlugIn(FindFormatPlugIn(path.c_str()), image, path.c_str(), Callbacks());
        return path;
    }
};

// The cases cover upper case, a four-letter extension that is cut to three (tiff finds what tif
// finds), and a dot in a folder's name, which does not count as the file's extension.
TEST_F(TImageOpenEventTest, TheFirstThreeLettersOfTheExtensionFindThePlugIn) {
    struct Case {
        const char* path;
        const char* plugIn; // null: none
    };
    const Case cases[] = {{"/a/wood.bmp", "BMP"},   {"/a/WOOD.BMP", "BMP"},  {"/a/wood.png", "PNG"},
                          {"/a/wood.tif", "TIFF"},  {"/a/wood.tiff", "TIFF"}, {"/a.bmp/wood", nullptr},
                          {"/a/wood.xyz", nullptr}, {"/a/wood", nullptr}};
    for (const Case& c : cases) {
        TPlugInRecord* record = FindFormatPlugIn(c.path);
        // EXPECT_STREQ takes two null pointers as equal, so a path without a plug-in needs no
        // branch of its own.
        EXPECT_STREQ(c.plugIn, record ? record->GetName().GetText() : nullptr) << c.path;
    }
    SetImageFormatPlugIns(nullptr);
    EXPECT_EQ(nullptr, FindFormatPlugIn("/a/wood.bmp")) << "no plug-ins, no reader";
}

TEST_F(TImageOpenEventTest, AnImageFileIsDeliveredAndAnythingElseEndsQuietly) {
    const std::string path = WriteBmp("in.bmp");
    struct Case {
        const char* name;
        std::string path;
        OSType type;
        bool delivered;
    };
    // The movie case uses the same good BMP file as the first, so the file type alone makes the
    // difference.
    const Case cases[] = {{"an image file", path, kImageFileType, true},
                          {"a missing file", fFolderPath + "absent.bmp", kImageFileType, false},
                          {"a file no plug-in reads", fFolderPath + "in.xyz", kImageFileType, false},
                          {"a movie (no movie kinds)", path, kMovieFileType, false}};
    for (const Case& c : cases) {
        KeepingOpenEvent event(kOpenForMapCommand, TString255(c.path.c_str()), c.type);
        // A missing or unreadable file must not raise a failure out of DoIt; the caller learns of
        // it by getting no image.
        EXPECT_NO_FAILURE(event.DoIt());
        EXPECT_EQ(c.delivered, event.fImage != nullptr) << c.name;
    }
    // The events of the loop are gone with their images, so the file is opened once more to look
    // at the contents.
    KeepingOpenEvent event(kOpenForMapCommand, TString255(path.c_str()), kImageFileType);
    event.DoIt();
    ASSERT_NE(nullptr, event.fImage);
    EXPECT_EQ(3, event.fImage->GetWidth());
    // Index 5 is the last pixel of the 3 x 2 image. The mask leaves out the top byte, which is no
    // part of the colour.
    EXPECT_EQ(0x123456u, Pixels32(*event.fImage)[5] & 0xFFFFFF);
}

} // namespace

}  // namespace TImageOpenEventTestFile
