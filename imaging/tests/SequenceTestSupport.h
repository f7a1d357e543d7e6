// Shared fixture of the numbered-file movie tests: the program's resources, a headless platform
// for file specifications, an image-module application whose scratch folder is the test's, and
// frames of the test format ("TFMT") whose top-left red sample tells them apart.
#pragma once

#include "foundation/TString.h"
#include "framework/THeadlessSystem.h"
#include "imaging/TTessikApplication.h"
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
