// Shared fixture of the AVI movie tests: the video libraries loaded and lent to the image module
// as the program lends them, a headless platform for file specifications, movies made with the
// ffmpeg tool (the tests that need one skip when it is not installed) and frames to write.
#pragma once

#include "framework/THeadlessSystem.h"
#include "image_module/TAVIMovie.h"
#include "image_module/TAVIMovieWriter.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/tests/PlugInTestSupport.h"
#include "platform/win32/SoundPlayer.h"
#include "platform/win32/VideoLibraries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace avi_test {

class AVITest : public imaging_test::PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        LoadVideoForWindows();
        ASSERT_TRUE(IsVideoForWindowsLoaded());
        fServices.entries = &VideoEntryPoints();
        fServices.drawDibClose =
            reinterpret_cast<DRAWDIBCLOSEPROC>(GetProcAddress(GetModuleHandle("MSVFW32.DLL"), "DrawDibClose"));
        fServices.playSound = &::PlaySound;
        fServices.stopSound = &::StopSound;
        SetVideoServices(&fServices);
    }
    void TearDown() override {
        SetVideoServices(nullptr);
        EXPECT_EQ(winapi::LiveAviObjects(), 0u);
        EXPECT_EQ(winapi::LiveDrawDibHandles(), 0u);
        EXPECT_EQ(winapi::LiveCompressors(), 0u);
        UnloadVideoForWindows();
        fPlatform.reset();
        PlugInTest::TearDown();
    }

    static bool HasFfmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }
    /// Makes `name` in the scratch folder with ffmpeg from `arguments`; its path, or "" when
    /// ffmpeg failed.
    std::string Ffmpeg(const std::string& name, const std::string& arguments) const {
        const std::string path = fFolderPath + name;
        const std::string command = "ffmpeg -v error -y " + arguments + " '" + path + "' </dev/null";
        return std::system(command.c_str()) == 0 ? path : std::string();
    }
    /// The frames of a movie as ffmpeg decodes them: 0x00RRGGBB pixels, frame after frame.
    std::vector<uint32_t> DecodedByFfmpeg(const std::string& movie) const {
        const std::string raw = fFolderPath + "decoded.raw";
        const std::string command =
            "ffmpeg -v error -y -i '" + movie + "' -f rawvideo -pix_fmt bgra '" + raw + "' </dev/null";
        if (std::system(command.c_str()) != 0) return {};
        std::vector<uint8_t> bytes = FileBytes(raw);
        std::vector<uint32_t> pixels(bytes.size() / 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint32_t(bytes[4 * i + 2]) << 16 | uint32_t(bytes[4 * i + 1]) << 8 | bytes[4 * i];
        return pixels;
    }

    /// A `width` x `height` 32-bit frame whose pixels depend on `n` and their place: smooth
    /// gradients while the frame is at most 64 x 48.
    static std::unique_ptr<TPaletteImage> Frame(int32_t width, int32_t height, int n) {
        auto image = std::make_unique<TPaletteImage>();
        image->Allocate(nullptr, width, height, RGBColor{}, 32);
        std::vector<uint32_t> pixels(size_t(width) * size_t(height));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                pixels[size_t(y) * width + x] = uint32_t((x * 3 + n * 10) % 256) << 16 |
                                                uint32_t((y * 4 + 7) % 256) << 8 | uint32_t((200 - x * 2 - n * 5) & 0xFF);
        SetPixels32(*image, pixels);
        return image;
    }
    /// The red, green and blue of every pixel (0x00RRGGBB).
    static std::vector<uint32_t> RGB(TTiledImage& image) {
        std::vector<uint32_t> pixels = Pixels32(image);
        for (uint32_t& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }
    static int MaxDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int worst = a.size() == b.size() ? 0 : 256;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
        return worst;
    }

    /// Options for `handler` ('DIB ' or 'MJPG') at `quality`.
    static AVICOMPRESSOPTIONS Options(DWORD handler, DWORD quality = 10000) {
        AVICOMPRESSOPTIONS options{};
        options.fccType = streamtypeVIDEO;
        options.fccHandler = handler;
        options.dwQuality = quality;
        return options;
    }
    /// Writes frames 1 to `frames` of `Frame` through a writer with `options`.
    void WriteMovie(const std::string& path, const AVICOMPRESSOPTIONS& options, int frames, int16_t width = 64,
                    int16_t height = 48, int16_t rate = 15) {
        TAVIMovieWriter writer;
        writer.SetCompressOptions(options);
        writer.SetFrameRate(rate);
        writer.Open(Str(path), width, height, 32, rate, false);
        for (int n = 1; n <= frames; ++n) writer.WriteFrame(*Frame(width, height, n), n);
        writer.Close(true);
    }
    /// The frame shown at `time` as a new 32-bit image.
    static std::unique_ptr<TPaletteImage> FrameAt(TAVIMovie& movie, int32_t time) {
        auto image = std::make_unique<TPaletteImage>();
        movie.GetFrame(*image, time, true);
        return image;
    }
    /// The time inside frame `frame` (1 ms past its start, as stepping places it).
    static int32_t Inside(TAVIMovie& movie, int32_t frame) { return movie.TimeOfFrame(frame) + 1; }
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
    static TString255 Str(const std::string& text) {
        TString255 s;
        s.SetText(text.c_str());
        return s;
    }

    TVideoServices fServices;
    std::unique_ptr<THeadlessPlatform> fPlatform;
};

constexpr DWORD kMotionJpeg = MakeFourCC('M', 'J', 'P', 'G');

} // namespace avi_test
