// plugins/png/PngCodec.h: PNG files through libpng.
//
// Reads every PNG: 1-bit greys as bitmaps, other greys as 8-bit grayscale, palettes as indexed
// images, colour as RGB, and anything with transparency (an alpha channel or a transparency
// chunk) as RGB with alpha; 16-bit samples are cut to 8. Writes bitmaps as 1-bit grey,
// grayscale, indexed (256-entry palette), RGB and RGB with alpha, 8 bits per sample, with the
// resolution in pixels per metre.
#pragma once

#include "plugins/common/TFormatCodec.h"

std::unique_ptr<TFormatCodec> MakePngCodec();
