// Tests of the map document: the image map it makes for a panel, replacing and giving up its
// image, and the windows it opens only when allowed.
#include "shading/TMapDocument.h"

#include "shading/TImageMap.h"
#include "shading/TTextureMapParams.h"
#include "shading/tests/HandOverTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace TMapDocumentTestFile {

namespace {

using hand_over_test::HandOverTest;

class TMapDocumentTest : public HandOverTest {};

TEST_F(TMapDocumentTest, TheImageMapCopiesTheImageWithTheDocumentsParametersAndIsNotOpenEnded) {
    TMapDocument document(nullptr, nullptr);
    EXPECT_EQ(document.GetTypeKey(), kMapDocumentKey);
    auto image = Filled(3, 2, 0x2040F0);
    image->SetOpenEnded(true);
    document.SetImage(image.release());
    TTextureMapParams parameters;
    parameters.SetInterpolate(false);
    document.SetMapParameters(&parameters);
    parameters.SetInterpolate(true); // the document keeps its own copy

    std::unique_ptr<TImageMap> map(document.MakeImageMap());
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->IsOpenEnded());
    EXPECT_EQ(map->GetWidth(), 3);
    EXPECT_EQ(Pixels(*map), std::vector<uint32_t>(6, 0x2040F0));
    EXPECT_FALSE(map->GetOwnParams().Interpolates());
    EXPECT_NE(static_cast<TPaletteImage*>(map.get()), document.GetImage());

    // Without parameters the map keeps its defaults.
    document.SetMapParameters(nullptr);
    std::unique_ptr<TImageMap> plain(document.MakeImageMap());
    EXPECT_TRUE(plain->GetOwnParams().Interpolates());
}

TEST_F(TMapDocumentTest, AReplacedImageIsFreedAndAForgottenOneIsTheCallers) {
    TMapDocument document(nullptr, nullptr);
    document.SetImage(Filled(2, 2, 0x010203).release());
    document.SetImage(Filled(5, 1, 0x040506).release()); // the first one goes (the leak check sees it)
    EXPECT_EQ(document.GetWidth(), 5);
    std::unique_ptr<TPaletteImage> taken(document.ForgetImage());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetWidth(), 5);
    EXPECT_EQ(document.GetImage(), nullptr);
}

TEST_F(TMapDocumentTest, ItReadsItsFileAtOnceAndOpensNoWindowUnlessAllowed) {
    Write(*Filled(3, 2, 0x654321), "wood.bmp", 'BMP\0');
    FileSpecHolder probe(Spec("wood.bmp"));
    TMapDocument document(Spec("wood.bmp"), fApplication->FindFormatPlugIn(*probe));
    KFileSpec* file = document.GetFileHandler()->GetFileSpec();
    ASSERT_NE(file, nullptr);
    document.ReadFile(*file, 'BMP\0');
    ASSERT_NE(document.GetImage(), nullptr) << "no module process: read before the call returns";
    EXPECT_EQ(Pixels(*document.GetImage()), std::vector<uint32_t>(6, 0x654321));
    document.OpenDocument(false);
    EXPECT_EQ(document.GetWindows().Count(), 0);
    EXPECT_FALSE(document.HasFile(*file));
    EXPECT_FALSE(document.AddsToRecentFiles(20, 'BMP\0'));
}

} // namespace

} // namespace TMapDocumentTestFile
