// imaging/TTiledImagePort.cpp - the palette image's port: pen state and filled figures.
#include "imaging/TTiledImagePort.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "framework/KPolygon.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

RGBColor ToImageColor(const RGBColor16& color) {
    return {color.red, color.green, color.blue};
}

// The first pixel whose centre lies at or right of `edge` (pixel h has its centre at h + 0.5).
int32_t FirstCentreFrom(double edge) {
    return static_cast<int32_t>(std::ceil(edge - 0.5));
}

} // namespace

TTiledImagePort::TTiledImagePort(TPaletteImage& image) : fImage(image) {
    // The pen starts black; its pixel comes from the image's table as it is now, so that a port
    // made over a mask with its own table paints that table's black.
    fPenPixel = fImage.ColorToPixel(ToImageColor(fPenColor));
}

TTiledImagePort::~TTiledImagePort() = default;

void TTiledImagePort::SetPen(int32_t mode, int32_t style, int16_t width, uint16_t red, uint16_t green,
                             uint16_t blue) {
    if (width > 1 || style != kPenSolid || mode == kPenModeInvert) Failure(kPortNotImplemented, 0);
    const RGBColor16 color{red, green, blue};
    if (RGBDiffer(color, fPenColor)) fPenPixel = fImage.ColorToPixel(ToImageColor(color));
    SetPenState(mode, style, width, color);
}

void TTiledImagePort::SetPenNormal() {
    KPort::SetPenNormal();
    const RGBColor16 black{};
    if (RGBDiffer(black, fPenColor)) fPenPixel = fImage.ColorToPixel(ToImageColor(black));
    SetPenState(kPenModeCopy, fPenStyle, fPenWidth, black);
}

void TTiledImagePort::ToPixelForm(uint32_t pixel, uint8_t form[4]) const {
    std::memset(form, 0, 4);
    const int32_t depth = fImage.GetDepth();
    if (fImage.GetChannelCount() > 1 || depth > 16) {
        std::memcpy(form, &pixel, 4);
    } else if (depth == 16) {
        // The 5-5-5 fields may sit in the high half, as the fill word takes them.
        const auto half = static_cast<uint16_t>((pixel >> 16) ? pixel >> 16 : pixel);
        std::memcpy(form, &half, 2);
    } else {
        // Depths up to 8: one byte holding the pixel in its top bits.
        form[0] = static_cast<uint8_t>((pixel & ((1u << depth) - 1)) << (8 - depth));
    }
}

void TTiledImagePort::FillSpan(TPixelAccessor& pixels, int32_t v, int32_t left, int32_t right,
                               const void* pixel) {
    if (v < 0 || v >= fImage.GetHeight()) return;
    left = std::max(left, 0);
    right = std::min(right, fImage.GetWidth());
    if (left >= right) return;
    // No step past the last pixel: it would load, and mark changed, the tile to the right.
    pixels.MoveTo(left, v);
    pixels.SetPixel(pixel);
    for (int32_t h = left + 1; h < right; ++h) {
        pixels.NextColumn();
        pixels.SetPixel(pixel);
    }
}

uint32_t TTiledImagePort::PaintPixel() const {
    return fPenMode == kPenModeWhite ? fImage.ColorToPixel({0xFFFF, 0xFFFF, 0xFFFF}) : fPenPixel;
}

void TTiledImagePort::MoveTo(int16_t h, int16_t v) {
    fCurrentH = h;
    fCurrentV = v;
}

void TTiledImagePort::LineTo(int16_t h, int16_t v) {
    DrawLine(fCurrentH, fCurrentV, h, v);
    fCurrentH = h;
    fCurrentV = v;
}

void TTiledImagePort::DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
    uint8_t pixel[4];
    ToPixelForm(PaintPixel(), pixel);
    // Along the major axis from its lower end, stepping the minor coordinate as soon as twice the
    // error reaches the major extent (the rule of the clipped line rasteriser); each pixel
    // inside the image goes to its own tile at the image's depth.
    int32_t x0 = h1, y0 = v1, x1 = h2, y1 = v2;
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) std::swap(x0, y0), std::swap(x1, y1);
    if (x1 < x0) std::swap(x0, x1), std::swap(y0, y1);
    const int32_t dx = x1 - x0, dy = std::abs(y1 - y0), stepY = y1 >= y0 ? 1 : -1;
    const int32_t width = fImage.GetWidth(), height = fImage.GetHeight();
    TPixelAccessor pixels(fImage);
    int32_t error = 0;
    for (int32_t x = x0, y = y0; x <= x1; ++x) {
        const int32_t h = steep ? y : x, v = steep ? x : y;
        if (h >= 0 && h < width && v >= 0 && v < height) {
            pixels.MoveTo(h, v);
            pixels.SetPixel(pixel);
        }
        error += dy;
        if (2 * error >= dx && dx > 0) {
            y += stepY;
            error -= dx;
        }
    }
}

void TTiledImagePort::PlayDrawing(TStream* stream) {
    KPort::PlayDrawing(stream);
}

void TTiledImagePort::PaintRect(const Rect16& rect) {
    uint8_t pixel[4];
    ToPixelForm(PaintPixel(), pixel);
    TPixelAccessor pixels(fImage);
    const int32_t top = std::max<int32_t>(rect.top, 0),
                  bottom = std::min<int32_t>(rect.bottom, fImage.GetHeight());
    for (int32_t v = top; v < bottom; ++v) FillSpan(pixels, v, rect.left, rect.right, pixel);
}

void TTiledImagePort::PaintOval(const Rect16& rect) {
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    uint8_t pixel[4];
    ToPixelForm(fPenPixel, pixel);
    TPixelAccessor pixels(fImage);
    const double centreH = (rect.left + rect.right) / 2.0, centreV = (rect.top + rect.bottom) / 2.0;
    const double radiusH = (rect.right - rect.left) / 2.0, radiusV = (rect.bottom - rect.top) / 2.0;
    const int32_t top = std::max<int32_t>(rect.top, 0),
                  bottom = std::min<int32_t>(rect.bottom, fImage.GetHeight());
    for (int32_t v = top; v < bottom; ++v) {
        const double dv = (v + 0.5 - centreV) / radiusV;
        if (dv * dv >= 1) continue;
        const double half = radiusH * std::sqrt(1 - dv * dv);
        FillSpan(pixels, v, FirstCentreFrom(centreH - half), FirstCentreFrom(centreH + half), pixel);
    }
}

void TTiledImagePort::FillPolygonWith(const KPolygon& polygon, uint32_t value) {
    const int32_t count = polygon.CountPoints();
    const int32_t* points = polygon.GetPoints();
    if (!points || count < 3) return;
    uint8_t pixel[4];
    ToPixelForm(value, pixel);
    // Every row crosses each edge at most once: one slot per edge holds a row's crossings.
    std::unique_ptr<double, BlockFreer> block(
        static_cast<double*>(AllocBlock(sizeof(double) * size_t(count))));
    double* crossings = block.get();
    int32_t top = points[1], bottom = points[1];
    for (int32_t i = 1; i < count; ++i)
        top = std::min(top, points[2 * i + 1]), bottom = std::max(bottom, points[2 * i + 1]);
    top = std::max(top, 0);
    bottom = std::min(bottom, fImage.GetHeight());
    TPixelAccessor pixels(fImage);
    for (int32_t v = top; v < bottom; ++v) {
        const double centre = v + 0.5;
        int32_t found = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t j = i + 1 < count ? i + 1 : 0; // the last edge closes the polygon
            const double ha = points[2 * i], va = points[2 * i + 1], hb = points[2 * j],
                         vb = points[2 * j + 1];
            if (va == vb) continue;
            // Half-open in v, so a vertex shared by two edges counts once.
            if (centre < std::min(va, vb) || centre >= std::max(va, vb)) continue;
            crossings[found++] = ha + (centre - va) * (hb - ha) / (vb - va);
        }
        std::sort(crossings, crossings + found);
        for (int32_t k = 0; k + 1 < found; k += 2)
            FillSpan(pixels, v, FirstCentreFrom(crossings[k]), FirstCentreFrom(crossings[k + 1]), pixel);
    }
}

void TTiledImagePort::FillPolygon(const KPolygon& polygon, uint16_t red, uint16_t green, uint16_t blue) {
    FillPolygonWith(polygon, fImage.ColorToPixel({red, green, blue}));
}

void TTiledImagePort::FramePolygon(const KPolygon& polygon) {
    FillPolygonWith(polygon, PaintPixel());
}
