// platform/winapi/ScreenDump.cpp
#include "platform/winapi/ScreenDump.h"

#include "platform/winapi/VirtualScreen.h"

#include <png.h>

#include <vector>

namespace winapi {

// Repacks each 32-bit pixel as three bytes in R, G, B order, so 0x00123456 becomes 12 34 56, and
// hands them to libpng's simplified write API. Neither dimension may be negative, since the cast
// to size_t would make it huge.
bool WriteRgbPng(const std::string& path, int width, int height, const uint32_t* pixels, std::string* error) {
    const size_t count = size_t(width) * size_t(height);
    std::vector<uint8_t> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) {
        rgb[i * 3] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.format = PNG_FORMAT_RGB;
    // The row stride of 0 tells libpng that the rows are packed without padding, as the loop above
    // fills them.
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        if (error) *error = path + ": " + png.message;
        return false;
    }
    return true;
}

bool WriteScreenPng(const std::string& path, std::string* error) {
    const uint32_t* pixels = ScreenPixels();
    if (!pixels || ScreenWidth() <= 0 || ScreenHeight() <= 0) {
        if (error) *error = path + ": no screen";
        return false;
    }
    return WriteRgbPng(path, ScreenWidth(), ScreenHeight(), pixels, error);
}

} // namespace winapi
