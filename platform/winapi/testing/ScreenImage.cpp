// platform/winapi/testing/ScreenImage.cpp: PNG dumps (libpng's simplified interface) and
// pixel comparisons.
#include "platform/winapi/testing/ScreenImage.h"

#include "platform/winapi/ScreenDump.h"
#include "platform/winapi/testing/TestHarness.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace winapi::testing {
namespace {

// Copies parts of the virtual screen into images, moves images to and from PNG files, and compares
// pixels for tests. ScreenMatchesGolden captures first, then either writes the capture as the
// golden or reads the golden and hands both images to ImagesEqual. The comparisons mask colours to
// their low 24 bits, so a difference in the top byte does not count, and they return an
// AssertionResult for the caller to check. DumpScreen checks its own write, and it is the one that
// runs the message loop before capturing; the others take the screen as it stands.
std::string Hex(uint32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", color & 0xFFFFFF);
    return text;
}

} // namespace

Image CaptureScreen(const ScreenRect& rect) {
    // Clips to the screen: on a 16 x 8 screen {-5, 0, 10, 4} becomes {0, 0, 10, 4}, so the image
    // is 10 wide and its pixel (0, 0) is the screen's, not the corner asked for.
    ScreenRect r{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, ScreenWidth()),
                 std::min(rect.bottom, ScreenHeight())};
    Image image;
    // A rectangle clipped to nothing, or a screen without pixels, gives a 0 x 0 image rather than
    // an error.
    if (r.IsEmpty() || !ScreenPixels()) return image;
    image.width = r.right - r.left;
    image.height = r.bottom - r.top;
    image.pixels.resize(size_t(image.width) * image.height);
    // Rows lie ScreenWidth() apart in the source but image.width apart in the copy, hence the two
    // different index formulas.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[size_t(y) * image.width + x] =
                ScreenPixels()[size_t(r.top + y) * ScreenWidth() + r.left + x] & 0xFFFFFF;
    return image;
}

Image CaptureScreen() {
    return CaptureScreen({0, 0, ScreenWidth(), ScreenHeight()});
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
    return WriteRgbPng(path, image.width, image.height, image.pixels.data(), error);
}

bool ReadPng(const std::string& path, Image& image, std::string* error) {
    png_image png{};
    // libpng refuses to begin reading unless the version field is set beforehand.
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        if (error) *error = path + ": " + png.message;
        return false;
    }
    // Beginning the read fills in the file's own format, so the wanted one is set after it, and
    // before PNG_IMAGE_SIZE, which depends on it: 3 bytes a pixel, 24 for a 4 x 2 image.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means rows packed without padding, which the i * 3 indexing below relies
    // on.
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        if (error) *error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // The caller's image is first touched here, so a failed read leaves it as it was.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(size_t(image.width) * image.height);
    // Red comes first in the file's bytes: 0x12, 0x34, 0x56 become 0x123456.
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    return true;
}

::testing::AssertionResult ScreenPixelsAre(std::initializer_list<PixelExpectation> expected) {
    for (const PixelExpectation& e : expected) {
        // The bounds are checked before the index is formed; an x past the right edge would
        // otherwise read a pixel of the next row.
        if (e.x < 0 || e.y < 0 || e.x >= ScreenWidth() || e.y >= ScreenHeight())
            return ::testing::AssertionFailure() << "pixel (" << e.x << ", " << e.y << ") is off the screen";
        uint32_t actual = ScreenPixels()[size_t(e.y) * ScreenWidth() + e.x] & 0xFFFFFF;
        if (actual != (e.color & 0xFFFFFF))
            return ::testing::AssertionFailure() << "pixel (" << e.x << ", " << e.y << ") is " << Hex(actual)
                                                 << ", expected " << Hex(e.color);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ImagesEqual(const Image& actual, const Image& expected) {
    // Sizes must agree before the loop, since it walks the actual image's bounds while indexing
    // both. Two empty images count as equal.
    if (actual.width != expected.width || actual.height != expected.height)
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height
                                             << ", expected " << expected.width << " x " << expected.height;
    // Going row by row makes the reported pixel the topmost difference, and the leftmost one in
    // that row.
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if ((actual.At(x, y) & 0xFFFFFF) != (expected.At(x, y) & 0xFFFFFF))
                return ::testing::AssertionFailure()
                       << "first differing pixel (" << x << ", " << y << "): " << Hex(actual.At(x, y))
                       << ", expected " << Hex(expected.At(x, y));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenMatchesGolden(const std::string& goldenPath, const ScreenRect& rect) {
    Image actual = CaptureScreen(rect);
    const char* update = std::getenv("TESSERA_UPDATE_GOLDENS");
    std::string error;
    // Only the first character is looked at: unset, empty or anything starting with 0 compares,
    // anything else rewrites the golden and succeeds.
    if (update && *update && *update != '0') {
        if (!WritePng(goldenPath, actual, &error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess() << "rewrote " << goldenPath;
    }
    Image golden;
    if (!ReadPng(goldenPath, golden, &error))
        return ::testing::AssertionFailure() << error << " (TESSERA_UPDATE_GOLDENS=1 writes it)";
    ::testing::AssertionResult result = ImagesEqual(actual, golden);
    if (!result) return ::testing::AssertionFailure() << goldenPath << ": " << result.message();
    return result;
}

void DumpScreen(const std::string& name, const ScreenRect& rect) {
    // Work still queued, such as painting, has to reach the screen before it is captured.
    RunUntilIdle();
    std::string error;
    // Joining paths this way lets an absolute name replace the temporary folder altogether.
    const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
    EXPECT_TRUE(WritePng(path, CaptureScreen(rect), &error)) << error;
}

void DumpScreen(const std::string& name) {
    DumpScreen(name, {0, 0, ScreenWidth(), ScreenHeight()});
}

} // namespace winapi::testing
