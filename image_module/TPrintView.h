// image_module/TPrintView.h - a view that draws its document's whole image at a scale of its own: the
// scale value comes from the view's 'View' record (its reference value) and is divided by the
// image's resolution, so 72 draws the image at its physical size in points and 0 draws nothing.
//
// Registered as "TPrintView". Main OS thread only.
#pragma once

#include "framework/KView.h"

#include <cstdint>

class TPrintView : public KView {
public:
    /// Scale 0.
    TPrintView() = default;

    /// The base's, then the scale is the 'View' record's reference value.
    void DoPostCreate(KContentHandler* document) override;
    /// The whole image from its top-left corner into `GetImageRect`, drawing mode 0.
    void Draw(KPort& port, const Rect32& area) override;

    int16_t GetScale() const { return fScale; }
    void SetScale(int16_t scale) { fScale = scale; }
    /// The image's rectangle (port coordinates): the view's top-left, each edge of the image
    /// multiplied by scale / resolution and cut to a whole number. Empty without a ready image.
    Rect16 GetImageRect();

private:
    int16_t fScale = 0;
};
