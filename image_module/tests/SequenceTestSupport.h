// Shared fixture of the numbered-file movie tests: the program's resources, a headless platform
// for file specifications, an image-module application whose scratch folder is the test's, and
// frames of the test format ("TFMT") whose top-left red sample tells them apart.
#pragma once

#include "foundation/TString.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sequence_test {

class SequenceTest : public imaging_test::PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        fApplication = std::make_unique<TTessikApplication>("SequenceTest");
        fApplication->SetScratchFolder(fFolder);
    }
    void TearDown() override {
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }

    /// The plug-in whose first file type is `type` among the program's format plug-ins (in the
    /// fixture's list, which the next scan replaces).
    TPlugInRecord* Program(OSType type) {
        TPointerList& list = Scan(TESSERA_PLUGIN_FOLDER, kFormatKind);
        for (int32_t i = 1; i <= list.Count(); ++i)
            if (auto* record = static_cast<TPlugInRecord*>(list.At(i)); record->GetFirstFileType() == type)
                return record;
        ADD_FAILURE() << "no program plug-in of the type";
        return nullptr;
    }
    /// A `width` x `height` 24-bit image whose pixels depend on `seed` and their place.
    static std::unique_ptr<TPaletteImage> Frame(int32_t width, int32_t height, uint32_t seed) {
        auto image = std::make_unique<TPaletteImage>();
        image->Allocate(nullptr, width, height, RGBColor{}, 24);
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (seed * 0x3F1D5u + uint32_t(i) * 0x10307u) & 0xFFFFFF;
        SetPixels32(*image, pixels);
        return image;
    }

    /// A 2 x 1 test-format file in the scratch folder whose first pixel's red sample is `red`.
    std::string WriteFrame(const std::string& name, uint8_t red) {
        imaging_test::TestFormatHead head;
        head.width = 2;
        head.height = 1;
        return WriteTestFile(name.c_str(), head, {red, 0, 0, 0, 0, 0});
    }
    /// The red sample of the first pixel of a 24-bit image.
    static int FirstRed(TTiledImage& image) { return int(Pixels32(image).at(0) >> 16 & 0xFF); }
    std::string Path(const std::string& name) const { return fFolderPath + name; }
    static TString255 Str(const std::string& text) {
        TString255 s;
        s.SetText(text.c_str());
        return s;
    }
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
};

} // namespace sequence_test
