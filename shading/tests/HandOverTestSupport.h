// Shared fixture of the tests that hand images and movies from the image module to maps: the
// program's resources and format plug-ins (with their numbered-file movie kinds and writers), a
// headless platform and an image-module application that, as the program's application class,
// makes map documents for the document kinds 11 and 22, and remembers the failures it reports.
#pragma once

#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "shading/TMapDocument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hand_over_test {

/// The document kinds the program opens map documents for: a new image for a map (11) and a
/// file opened for a map (22).
constexpr int32_t kNewMapImageKind = 11, kOpenForMapKind = 22;

class TMapApplication final : public TTessikApplication {
public:
    TMapApplication() : TTessikApplication("HandOverTest") {}
    /// Files opened for a map stay of that kind.
    int32_t GetDocumentKind(int32_t command, KFileSpec* file) override {
        return command == kOpenForMapKind ? command : TTessikApplication::GetDocumentKind(command, file);
    }
    /// Image files of the map kinds become map documents; movies go to the module.
    KDocument* NewDocumentObject(int32_t kind, KFileSpec* file, OSType type) override {
        if ((kind != kNewMapImageKind && kind != kOpenForMapKind) || type == kMovieTypeName)
            return TTessikApplication::NewDocumentObject(kind, file, type);
        auto* document = new TMapDocument(file, file ? FindFormatPlugIn(*file) : nullptr);
        SetMostRecentDocument(document);
        return document;
    }
    void ReportFailure(int16_t code, int32_t message) override {
        reported.push_back(code);
        TTessikApplication::ReportFailure(code, message);
    }
    std::vector<int16_t> reported;
};

class HandOverTest : public imaging_test::ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        InitAppContext(new KAppContext);
        fResources = OpenResourceFile(TESSERA_DTA_PATH);
        ASSERT_NE(fResources, nullptr);
        fScope.Switch(fResources);
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        fApplication = std::make_unique<TMapApplication>();
        fApplication->SetScratchFolder(fFolder);
        const std::string folder = TESSERA_PLUGIN_FOLDER;
        TString255 parent;
        parent.SetText(folder.substr(0, folder.rfind('/') + 1).c_str());
        fApplication->SetProgramFolder(parent);
        fApplication->ScanPlugIns(TString255(""));
    }
    void TearDown() override {
        fApplication.reset();
        fPlatform.reset();
        FreeFileTypeList();
        fScope.Restore();
        CloseResourceFile(fResources);
        FreeAppContext();
        ImagingTest::TearDown();
    }

    std::string Path(const std::string& name) const { return fFolderPath + name; }
    /// A new file spec of `name` in the test's folder.
    KFileSpec* Spec(const std::string& name) const {
        KFileSpec* file = NewFileSpec();
        file->SetPath(Path(name).c_str(), false);
        return file;
    }
    /// A `width` x `height` 24-bit image filled with 0x00RRGGBB `color`.
    static std::unique_ptr<TPaletteImage> Filled(int32_t width, int32_t height, uint32_t color) {
        auto image = std::make_unique<TPaletteImage>();
        image->Allocate(nullptr, width, height, RGBColor{}, 24);
        SetPixels(*image, std::vector<uint32_t>(size_t(width) * size_t(height), color));
        return image;
    }
    /// Writes `image` to `name` through the format plug-in of `type`; answers the path.
    std::string Write(TPaletteImage& image, const std::string& name, OSType type) {
        TPlugInRecord* plugIn = fApplication->FindFormatPlugInByType(type);
        EXPECT_NE(plugIn, nullptr);
        const std::string path = Path(name);
        if (plugIn) WriteImageWithFormatPlugIn(plugIn, image, path.c_str(), TPlugInCallbacks{});
        return path;
    }
    /// The pixels without their alpha byte.
    static std::vector<uint32_t> Pixels(TTiledImage& image) {
        std::vector<uint32_t> pixels = imaging_test::ReadPixels32(image);
        for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
        return pixels;
    }
    static void SetPixels(TTiledImage& image, std::vector<uint32_t> pixels) {
        imaging_test::WritePixels32(image, std::move(pixels));
    }

    KResourceFile* fResources = nullptr;
    KResourceFileScope fScope;
    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TMapApplication> fApplication;
};

} // namespace hand_over_test
