// plugins/tests/TestImages.h: the images the format tests write and read, one per kind our
// plug-ins handle, with patterns that tell rows, columns and planes apart.
#pragma once

#include "plugins/tests/PlugInHarness.h"

#include <ostream>
#include <vector>

enum class ImageKind { Bitmap1, Gray8, Indexed8, RGB24, RGBA32, CMYK32 };

inline const char* KindName(ImageKind kind) {
    switch (kind) {
    case ImageKind::Bitmap1:
        return "Bitmap1";
    case ImageKind::Gray8:
        return "Gray8";
    case ImageKind::Indexed8:
        return "Indexed8";
    case ImageKind::RGB24:
        return "RGB24";
    case ImageKind::RGBA32:
        return "RGBA32";
    case ImageKind::CMYK32:
        return "CMYK32";
    }
    return "?";
}

/// A `width` × `height` image of the kind at 150 by 300 pixels per inch (different, so that a
/// swap shows).
inline TTestImage MakeTestImage(ImageKind kind, int32_t width = 13, int32_t height = 7) {
    TTestImage image;
    image.width = width;
    image.height = height;
    image.hRes = 150 << 16;
    image.vRes = 300 << 16;
    switch (kind) {
    case ImageKind::Bitmap1:
        image.mode = kModeBitmap;
        image.depth = 1;
        image.planes = 1;
        break;
    case ImageKind::Gray8:
        image.mode = kModeGrayscale;
        image.planes = 1;
        break;
    case ImageKind::Indexed8:
        image.mode = kModeIndexedColor;
        image.planes = 1;
        for (int i = 0; i < 256; ++i) {
            image.red[i] = uint8_t(i * 7);
            image.green[i] = uint8_t(255 - i);
            image.blue[i] = uint8_t(i * 13 + 5);
        }
        break;
    case ImageKind::RGB24:
        image.planes = 3;
        break;
    case ImageKind::RGBA32:
        image.planes = 4;
        break;
    case ImageKind::CMYK32:
        image.mode = kModeCMYK;
        image.planes = 4;
        break;
    }
    image.pixels.assign(size_t(image.RowBytes() * height), 0);
    for (int32_t y = 0; y < height; ++y) {
        if (image.depth == 1) {
            for (int32_t x = 0; x < width; ++x)
                if ((x * 3 + y) % 5 < 2) image.Row(y)[x / 8] |= uint8_t(0x80 >> (x % 8));
            continue;
        }
        for (int64_t i = 0; i < image.RowBytes(); ++i)
            image.Row(y)[i] = uint8_t(y * 31 + i * 17 + (i % 3) * 60);
    }
    return image;
}

/// The image's pixels as red, green, blue and alpha bytes, row by row: bitmaps black where a bit
/// is set, grays and indexed colours through their ramp or table, alpha 255 without a fourth plane.
inline std::vector<uint8_t> ToRgba(const TTestImage& image) {
    std::vector<uint8_t> rgba;
    rgba.reserve(size_t(image.width) * size_t(image.height) * 4);
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.Row(y) + int64_t(x) * image.planes;
            uint8_t r, g, b, a = 255;
            if (image.mode == kModeBitmap) {
                r = g = b = (image.Row(y)[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
            } else if (image.mode == kModeGrayscale) {
                r = g = b = p[0];
            } else if (image.mode == kModeIndexedColor) {
                r = image.red[p[0]], g = image.green[p[0]], b = image.blue[p[0]];
            } else {
                r = p[0], g = p[1], b = p[2];
                if (image.planes > 3) a = p[3];
            }
            rgba.insert(rgba.end(), {r, g, b, a});
        }
    return rgba;
}

inline std::ostream& operator<<(std::ostream& out, ImageKind kind) {
    return out << KindName(kind);
}
