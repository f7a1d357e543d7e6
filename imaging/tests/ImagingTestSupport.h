// Shared fixtures of the image-module tests: system colour tables, a scratch folder of the
// test's own and a budget that is put back.
#pragma once

#include "foundation/FailureAlert.h"
#include "foundation/TString.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileMemoryManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace imaging_test {

/// 'clut' 1, 2, 4 and 8 as grey ramps from black to white.
inline int32_t GreyRamps(int16_t id, RGBColor* colors, int32_t capacity) {
    if (id != 1 && id != 2 && id != 4 && id != 8) return 0;
    int32_t count = 1 << id;
    if (count > capacity) return 0;
    for (int32_t i = 0; i < count; ++i) {
        auto level = static_cast<uint16_t>(i * 0xFFFF / (count - 1));
        colors[i] = {level, level, level};
    }
    return count;
}

/// Failure alert services that only count the alerts and beeps shown.
struct TCountedFailureAlerts final : KFailureAlertServices {
    bool GetErrorRanges(int16_t, std::span<const uint8_t>&) override { return false; }
    bool GetIndexedString(int16_t, int16_t, TErrorText&) override { return false; }
    bool GetCommandText(int16_t, TErrorText&) override { return false; }
    void ShowAlert(int16_t, const TErrorText&, const TErrorText&, const TErrorText&) override { ++shown; }
    void Beep() override { ++shown; }
    int shown = 0;
};

/// A fresh scratch folder per test, removed with its files afterwards; the colour tables
/// installed and no memory budget left behind.
class ImagingTest : public testing::Test {
protected:
    void SetUp() override {
        SetSystemColorTableReader(GreyRamps);
        char pattern[] = "/tmp/tessera-tiles-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        fFolderPath = std::string(pattern) + "/";
        fFolder.SetText(fFolderPath.c_str());
    }
    void TearDown() override {
        ClearTileMemoryBudget();
        std::string command = "rm -rf '" + fFolderPath + "'";
        (void)std::system(command.c_str());
    }
    /// Number of files in the scratch folder.
    int CountScratchFiles() const {
        int count = 0;
        if (DIR* dir = opendir(fFolderPath.c_str())) {
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.') ++count;
            closedir(dir);
        }
        return count;
    }

    std::string fFolderPath;
    TString255 fFolder;
};

/// The 32-bit pixels (0xAARRGGBB) of an image of 24 or 32 bits, row by row.
inline std::vector<uint32_t> ReadPixels32(TTiledImage& image) {
    std::vector<uint32_t> pixels(size_t(image.GetWidth()) * size_t(image.GetHeight()));
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(pixels.data());
    desc.bitsPerComponent = 32;
    desc.components = 1;
    desc.rowBytes = image.GetWidth() * 4;
    image.ReadRect({0, 0, image.GetHeight(), image.GetWidth()}, desc, ChannelRange{0, 0, 1});
    return pixels;
}

/// Writes `pixels` (0xAARRGGBB, row by row) over the whole of an image of 24 or 32 bits.
inline void WritePixels32(TTiledImage& image, std::vector<uint32_t> pixels) {
    TPixelBufferDesc desc;
    desc.data = reinterpret_cast<uint8_t*>(pixels.data());
    desc.bitsPerComponent = 32;
    desc.components = 1;
    desc.rowBytes = image.GetWidth() * 4;
    image.WriteRect({0, 0, image.GetHeight(), image.GetWidth()}, desc, ChannelRange{0, 0, 1});
}

} // namespace imaging_test
