// Tests of the format plug-ins image files are opened with: which plug-in reads a file, what a
// quiet open answers, and that a file that cannot be read answers no image.
#include "imaging/ImageFormatPlugIns.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <memory>
#include <string>

namespace ImageFormatPlugInsTestFile {

namespace {

using imaging_test::PlugInTest;

// Runs each test with the scanned format plug-ins registered as the list that FindFormatPlugIn
// searches.
class ImageFormatPlugInsTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        // Registration takes a pointer to the scanned list, so the base fixture has to be set up
        // first.
        SetImageFormatPlugIns(&Scan(TESSERA_PLUGIN_FOLDER, kFormatKind));
    }
    void TearDown() override {
        // Withdrawn before the base fixture is torn down, so that no later lookup uses this test's
        // list.
        SetImageFormatPlugIns(nullptr);
        PlugInTest::TearDown();
    }

    /// A 3 × 2 RGB file written through the BMP plug-in.
    std::string WriteBmp(const char* name) {
        // The plug-in is chosen by the path's extension, so the name passed in must end in .bmp.
        // The caller gets the full path back.
        TPaletteImage image;
        image.Allocate(nullptr, 3, 2, {}, 32);
        SetPixels32(image, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x123456});
        const std::string path = fFolderPath + name;
        WriteImageWithFormatPlugIn(FindFormatPlugIn(path.c_str()), image, path.c_str(), Callbacks());
        return path;
    }
};

TEST_F(ImageFormatPlugInsTest, TheFirstThreeLettersOfTheExtensionFindThePlugIn) {
    struct Case {
        const char* path;
        const char* plugIn; // null: none
    };
    // The cases cover letter case, a four-letter extension cut to three, and a dot in a folder
    // name, which must not count as an extension.
    const Case cases[] = {{"/a/wood.bmp", "BMP"},   {"/a/WOOD.BMP", "BMP"},  {"/a/wood.png", "PNG"},
                          {"/a/wood.tif", "TIFF"},  {"/a/wood.tiff", "TIFF"}, {"/a.bmp/wood", nullptr},
                          {"/a/wood.xyz", nullptr}, {"/a/wood", nullptr}};
    for (const Case& c : cases) {
        TPlugInRecord* record = FindFormatPlugIn(c.path);
        // EXPECT_STREQ takes two null pointers as equal and null as different from any string, so
        // the cases without a plug-in need no branch.
        EXPECT_STREQ(c.plugIn, record ? record->GetName().GetText() : nullptr) << c.path;
    }
    SetImageFormatPlugIns(nullptr);
    EXPECT_EQ(nullptr, FindFormatPlugIn("/a/wood.bmp")) << "no plug-ins, no reader";
}

TEST_F(ImageFormatPlugInsTest, AnImageFileOpensAndAnythingElseAnswersNoImage) {
    const std::string path = WriteBmp("in.bmp");
    struct Case {
        const char* name;
        std::string path;
        bool opened;
    };
    const Case cases[] = {{"an image file", path, true},
                          {"a missing file", fFolderPath + "absent.bmp", false},
                          {"a file no plug-in reads", fFolderPath + "in.xyz", false}};
    for (const Case& c : cases) {
        std::unique_ptr<TPaletteImage> image;
        // A file that cannot be opened must give null without raising a failure. The caller owns
        // the image, so it goes straight into the smart pointer.
        EXPECT_NO_FAILURE(image.reset(OpenImageFile(TString255(c.path.c_str()))));
        EXPECT_EQ(c.opened, image != nullptr) << c.name;
    }
    std::unique_ptr<TPaletteImage> image(OpenImageFile(TString255(path.c_str())));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(3, image->GetWidth());
    // Index 5 is the last pixel, row 1 and column 2, so a match there needs the right row order
    // and width.
    EXPECT_EQ(0x123456u, Pixels32(*image)[5] & 0xFFFFFF);
}

} // namespace

}  // namespace ImageFormatPlugInsTestFile
