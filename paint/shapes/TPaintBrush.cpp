// paint/shapes/TPaintBrush.cpp - the brush base: outline, falloff, polygon and soft stamps.
#include "paint/shapes/TPaintBrush.h"

#include "foundation/Failure.h"
#include "foundation/Rect32.h"
#include "framework/KPolygon.h"
#include "image_store/TStoredImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTiledImagePort.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "paint/shapes/TPaintShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Builds a brush's elliptical outline and lays the brush into mask images in two ways. SetSize
// turns radius, flatness and angle into offsets from the centre. StampPolygon maps a separate
// table, the UV outline that SetUVOutlinePoint fills, to pixels and fills it as a polygon.
// StampSoftly blends in a falloff image, which BuildStampImage computes with StampValue and sizes
// on the shape in fStampTarget. Both paths turn UV into pixels through the shape's UVToPixel, so
// the shape's map box decides where paint lands.
constexpr double kDegrees = std::numbers::pi / 180.0;

/// A one-channel 8-bit buffer of `width` x `height` bytes at `bytes`.
TPixelBufferDesc ByteBuffer(uint8_t* bytes, int32_t width, int32_t height) {
    TPixelBufferDesc desc;
    desc.data = bytes;
    desc.bitsPerComponent = 8;
    desc.components = 1;
    // Rows are packed without padding, matching the `i * width + j` indexing of the stamp loops.
    // The descriptor borrows `bytes`, which must outlive it.
    desc.rowBytes = width;
    desc.planeBytes = width * height;
    return desc;
}

/// The polygon of the 32 points, closed by the port's fill.
void SetPolygonPoints(KPolygon& polygon, const Point16* points, int32_t count) {
    // Reads the first point unconditionally, so `count` must be at least 1.
    polygon.MoveTo(points[0].h, points[0].v);
    for (int32_t i = 1; i < count; ++i) polygon.LineTo(points[i].h, points[i].v);
}

} // namespace

TPaintBrush::TPaintBrush(OSType kind) : fKind(kind) {}

// Defined here because the header only forward-declares KPolygon and TStoredImage, and unique_ptr
// needs the complete types to delete them.
TPaintBrush::~TPaintBrush() = default;

// The soft stamp and its target are not copied either; a newly made brush has none and builds its
// own at its first StampSoftly.
void TPaintBrush::CopyTo(TPaintBrush& other) const {
    other.fKind = fKind;
    other.fSize = fSize;
    other.fRadius = fRadius;
    other.fOpacity = fOpacity;
    other.fAdvance = fAdvance;
    other.fFlatness = fFlatness;
    other.fHardness = fHardness;
    other.fAngle = fAngle;
    other.fMode = fMode;
    other.fUVPosition = fUVPosition;
    other.fScreenPosition = fScreenPosition;
    other.fProjector = fProjector;
    other.fModule = fModule;
    other.fSurfaceNode = fSurfaceNode;
    other.fUVSpace = fUVSpace;
    other.fStampSpace = fStampSpace;
    other.fHasStampSpace = fHasStampSpace;
    std::copy(std::begin(fOutline), std::end(fOutline), other.fOutline);
    std::copy(std::begin(fScreenOutline), std::end(fScreenOutline), other.fScreenOutline);
    std::copy(std::begin(fUVOutline), std::end(fUVOutline), other.fUVOutline);
}

void TPaintBrush::Stamp(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) {
    StampPolygon(image, shape, project, useOpacity);
}

void TPaintBrush::SetPosition(Point16 screen, Vector2 uv) {
    fScreenPosition = screen;
    fUVPosition = uv;
}

void TPaintBrush::SetSize(float radius) {
    fRadius = radius;
    const double angle = fAngle * kDegrees;
    const double cosA = std::cos(angle), sinA = std::sin(angle);
    for (int32_t i = 0; i < kOutlinePoints; ++i) {
        // The points are 11.25 degrees apart. With radius 10, flatness 0.5 and angle 0, point 0 is
        // (5, 0) and point 8, at 90 degrees, is (0, 10).
        const double t = i * (360.0 / kOutlinePoints) * kDegrees;
        const double a = (1.0 - fFlatness) * radius * std::cos(t);
        const double b = radius * std::sin(t);
        if (fAngle != 0.0f)
            fOutline[i] = {float(a * cosA - b * sinA), float(a * sinA + b * cosA)};
        else
            fOutline[i] = {float(a), float(b)};
    }
}

uint8_t TPaintBrush::StampValue(float rho) const {
    double weight = fOpacity;
    if (rho <= fHardness) {
        // Full weight must leave here: 1.0 * 65536 >> 8 is 256, which would wrap to 0 in a byte.
        if (fOpacity == 1.0f) return 255;
    } else {
        // Since rho is below 1, getting here means the hardness is below 1 too, so the divisor is
        // not zero. With hardness 0.5, opacity 1 and rho 0.75 the weight is 0.5, which gives 128
        // and then 127.
        weight = (1.0 - rho) / (1.0 - fHardness) * fOpacity;
    }
    const auto q = static_cast<uint8_t>(static_cast<int32_t>(std::floor(weight * 65536.0)) >> 8);
    // Zero is kept apart because 0 - 1 would wrap to 255, turning the faintest rim into full
    // paint.
    return q == 0 ? 0 : static_cast<uint8_t>(q - 1);
}

void TPaintBrush::BuildStampImage(TTiledImage* image) {
    // The old stamp goes first, so a failure further down leaves no stamp rather than one whose
    // size and bytes disagree.
    fStampImage.reset();
    fStampBytes.reset();
    fStampWidth = fStampHeight = 0;

    // The stamp's size in pixels: the brush's diameter in the target's pixels, else its size.
    int32_t width = static_cast<int16_t>(fSize), height = width;
    if (fStampTarget && image) {
        const UVRect& bounds = fStampTarget->GetBounds();
        int16_t h1, v1, h2, v2;
        fStampTarget->UVToPixel({bounds.left, bounds.top}, *image, h1, v1);
        fStampTarget->UVToPixel({bounds.left + 2 * fRadius, bounds.top + 2 * fRadius}, *image, h2, v2);
        // The differences are taken as absolute values because pixel rows run against v: the
        // larger v gives the smaller row.
        width = std::abs(h2 - h1);
        height = std::abs(v2 - v1);
    }
    const int32_t hw = std::max(width, 0) / 2, hh = std::max(height, 0) / 2;
    // Rounds down to an even size, so that the stamp has equal halves around its centre: 21 pixels
    // become 20, and 1 becomes 0, an empty stamp.
    width = 2 * hw;
    height = 2 * hh;

    auto stamp = std::make_unique<TStoredImage>();
    stamp->SetTileStore(GetPreviewTileStore(true));
    stamp->Allocate(std::max(width, 1), std::max(height, 1), 8);
    SetInvertedGreyRamp(*stamp);

    // The falloff over the ellipse, turned by the angle; 0 outside it.
    auto bytes = std::make_unique<uint8_t[]>(std::max(width * height, 1));
    std::memset(bytes.get(), 0, std::max(width * height, 1));
    const double angle = fAngle * kDegrees;
    const double cosA = std::cos(angle), sinA = std::sin(angle);
    for (int32_t i = 0; i < height; ++i) {
        for (int32_t j = 0; j < width; ++j) {
            // hw and hh cannot be 0 inside the loops, because a zero width or height leaves them
            // without a pass. For width 4 the columns give x = -1, -0.5, 0 and 0.5.
            const double x = double(j - hw) / hw, y = double(i - hh) / hh;
            // Turns the pixel back by the brush angle and undoes the flattening, so the ellipse
            // becomes a unit circle. The signs suit rows that run downwards while v runs upwards.
            const double xr = (x * cosA - y * sinA) / (1.0 - fFlatness);
            const double yr = x * sinA + y * cosA;
            const double rho = std::hypot(xr, yr);
            if (rho < 1.0) bytes[i * width + j] = StampValue(static_cast<float>(rho));
        }
    }
    if (width > 0 && height > 0)
        stamp->WriteRect(Rect32{0, 0, height, width}, ByteBuffer(bytes.get(), width, height),
                         ChannelRange{0, 0, 1});

    fStampImage = std::move(stamp);
    fStampBytes = std::move(bytes);
    fStampWidth = width;
    fStampHeight = height;
}

// Shares fPolygon with StampPolygon, so the returned polygon holds these points only until the
// next stamp or call. The brush keeps ownership.
KPolygon* TPaintBrush::ScreenPolygon() {
    if (!fPolygon) {
        fPolygon = std::make_unique<KPolygon>();
        fPolygon->InitWithCapacity(kOutlinePoints + 1);
    }
    SetPolygonPoints(*fPolygon, fScreenOutline, kOutlinePoints);
    fPolygon->LineTo(fScreenOutline[0].h, fScreenOutline[0].v);
    return fPolygon.get();
}

uint16_t TPaintBrush::FillGrey(bool useOpacity) const {
    if (fMode == kErase) return 65535;
    // Opacity 0.25 gives 0.75 * 65535, or 49151 after truncation, a light grey that stands for
    // light coverage under the inverted ramp.
    if (useOpacity && fOpacity < 1.0f) return static_cast<uint16_t>((1.0f - fOpacity) * 65535.0f);
    return 0;
}

Point16 TPaintBrush::UVToImagePixel(Vector2 uv, TTiledImage& image, TPaintShapeBase* shape) {
    Point16 pixel;
    shape->UVToPixel(uv, image, pixel.h, pixel.v);
    return pixel;
}

void TPaintBrush::StampPolygon(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) {
    (void)project; // the projected mapping and the shape's lay the map box over the image alike
    if (!fProjector && !fHasStampSpace) {
        Failure(-5);
        return;
    }
    // The port made below takes a palette image, so another kind of tiled image is refused here.
    auto* palette = dynamic_cast<TPaletteImage*>(&image);
    if (!palette || !shape) {
        Failure(-5);
        return;
    }
    if (!fPolygon) {
        fPolygon = std::make_unique<KPolygon>();
        fPolygon->InitWithCapacity(kOutlinePoints + 1);
    }
    Point16 pixels[kOutlinePoints];
    for (int32_t i = 0; i < kOutlinePoints; ++i) pixels[i] = UVToImagePixel(fUVOutline[i], image, shape);
    SetPolygonPoints(*fPolygon, pixels, kOutlinePoints);

    const uint16_t grey = FillGrey(useOpacity);
    TTiledImagePort port(*palette);
    port.FillPolygon(*fPolygon, grey, grey, grey);

    // A polygon across the seam of a wrapping space is painted again on the far side.
    const Rect16 bounds = fPolygon->GetBounds();
    // The bounds were taken before any move, so both seam tests judge the polygon's original
    // place. In a 512 pixel wide image, a polygon from -6 to 14 is filled again from 506 to 526.
    const int32_t width = image.GetWidth(), height = image.GetHeight();
    auto fillMoved = [&](int32_t dh, int32_t dv) {
        fPolygon->Offset(dh, dv);
        port.FillPolygon(*fPolygon, grey, grey, grey);
        // Moved back at once, so that the copy for V starts from the original place even after one
        // for U.
        fPolygon->Offset(-dh, -dv);
    };
    if (fStampSpace.wrapU) {
        if (bounds.left < 0)
            fillMoved(width, 0);
        else if (bounds.right > width)
            fillMoved(-width, 0);
    }
    if (fStampSpace.wrapV) {
        if (bounds.top < 0)
            fillMoved(0, height);
        else if (bounds.bottom > height)
            fillMoved(0, -height);
    }
}

void TPaintBrush::StampSoftly(TTiledImage& image, TPaintShapeBase* shape, bool project, bool useOpacity) {
    if (!useOpacity || image.GetBitsPerPixel() != 8) {
        StampPolygon(image, shape, project, useOpacity);
        return;
    }
    if (!shape) {
        Failure(-5);
        return;
    }
    if (shape != fStampTarget || !fStampImage) {
        // Set before building, because BuildStampImage measures the brush in this shape's pixels.
        fStampTarget = shape;
        BuildStampImage(&image);
    }
    const int32_t width = fStampWidth, height = fStampHeight;
    // A brush smaller than two pixels in either direction has an empty stamp and paints nothing.
    if (width <= 0 || height <= 0) return;

    // The stamp's rectangle centred on the brush; the image clips what lies outside it.
    const Point16 centre = UVToImagePixel(fUVPosition, image, shape);
    // Width and height are even, so the rectangle is exactly as large as the buffer.
    const Rect32 rect{centre.v - height / 2, centre.h - width / 2, centre.v + height / 2,
                      centre.h + width / 2};
    auto buffer = std::make_unique<uint8_t[]>(size_t(width) * size_t(height));
    std::memset(buffer.get(), 0, size_t(width) * size_t(height));
    const TPixelBufferDesc desc = ByteBuffer(buffer.get(), width, height);
    image.ReadRect(rect, desc, ChannelRange{0, 0, 1});
    const uint8_t* stamp = fStampBytes.get();
    const size_t count = size_t(width) * size_t(height);
    if (fMode == kErase) {
        // Erasing caps the mask at the stamp's complement: stamp 255 forces 0, and stamp 0 leaves
        // the pixel as it was.
        for (size_t i = 0; i < count; ++i) buffer[i] = std::min<uint8_t>(buffer[i], uint8_t(255 - stamp[i]));
    } else {
        // Taking the maximum keeps overlapping dabs of a stroke from adding up: two dabs of 127
        // still give 127.
        for (size_t i = 0; i < count; ++i) buffer[i] = std::max(buffer[i], stamp[i]);
    }
    image.WriteRect(rect, desc, ChannelRange{0, 0, 1});
}
