// imaging/TTiledImagePort.h - the drawing port of a palette image, through which painters draw
// straight into the image's tiles.
//
// The pen is one pixel value of the image: its colour through `TPaletteImage::ColorToPixel`, at
// the image's depth. The current fill is the pen. Figures are filled pixel by pixel through a
// pixel accessor, so only the tiles that receive a pixel are loaded and marked changed. A pixel
// belongs to a figure when its centre lies inside (polygons by the even-odd rule, the right and
// bottom edges excluded), so a polygon along a rectangle's corners fills what `PaintRect` fills.
// Coordinates are image pixels; figures are clipped to the image. Main thread only.
//
// Lines are drawn over the whole image, each pixel at the image's depth in its own tile. Pen mode
// `kPenModeWhite` paints white whatever the pen colour (a mask's pixels are cleared with it).
// Every operation not declared here raises `kPortNotImplemented`, as the abstract port does.
#pragma once

#include "framework/KPort.h"

#include <cstdint>

class TPaletteImage;
class TPixelAccessor;

/// The pen mode that paints white whatever the pen colour.
constexpr int32_t kPenModeWhite = 5;

class TTiledImagePort : public KPort {
public:
    /// A port on `image` (not owned; it must outlive the port) with a black pen whose pixel is
    /// taken from the image's colours now.
    explicit TTiledImagePort(TPaletteImage& image);
    ~TTiledImagePort() override;

    /// Raises `kPortNotImplemented` for a width above 1, a style other than `kPenSolid` or the
    /// invert mode. A colour that differs from the pen's becomes the pen, with its pixel; mode,
    /// style and width are kept.
    void SetPen(int32_t mode, int32_t style, int16_t width, uint16_t red, uint16_t green,
                uint16_t blue) override;
    /// The abstract port's (text colour black), then a black pen in copy mode.
    void SetPenNormal() override;
    /// Stores the current point.
    void MoveTo(int16_t h, int16_t v) override;
    /// A line from the current point to (h, v), which becomes the current point.
    void LineTo(int16_t h, int16_t v) override;
    /// A one-pixel line, both end points included, clipped to the image (the pixels the
    /// unclipped line lights inside it).
    void DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2) override;
    /// Every pixel of the rectangle (rows top to bottom - 1, columns left to right - 1) gets the
    /// pen pixel.
    void PaintRect(const Rect16& rect) override;
    /// Replays a recorded drawing through the operations above.
    void PlayDrawing(TStream* stream) override;
    /// The oval inscribed in the rectangle, in the pen pixel.
    void PaintOval(const Rect16& rect) override;
    /// The polygon's interior (closed from its last point back to its first) in the pixel of
    /// the colour; the pen is left as it is. White erases a mask whose table runs from white.
    void FillPolygon(const KPolygon& polygon, uint16_t red, uint16_t green, uint16_t blue) override;
    /// The polygon's interior in the current fill (the pen's paint pixel: white in
    /// `kPenModeWhite`), without an outline.
    void FramePolygon(const KPolygon& polygon) override;

    TPaletteImage& GetImage() const { return fImage; }
    /// The pixel value the pen paints.
    uint32_t GetPenPixel() const { return fPenPixel; }

private:
    /// Pixels `left` to `right` - 1 of row `v`, clipped to the image, get `pixel` (pixel form).
    void FillSpan(TPixelAccessor& pixels, int32_t v, int32_t left, int32_t right, const void* pixel);
    /// `pixel` (a pixel value) in the form the accessor writes at the image's depth.
    void ToPixelForm(uint32_t pixel, uint8_t form[4]) const;
    void FillPolygonWith(const KPolygon& polygon, uint32_t pixel);
    /// The pixel the pen's mode paints: white in `kPenModeWhite`, else the pen pixel.
    uint32_t PaintPixel() const;

    TPaletteImage& fImage;
    uint32_t fPenPixel = 0;
    int16_t fCurrentH = 0, fCurrentV = 0;
};
