// plugins/tiff/TiffCodec.h: TIFF files through libtiff.
//
// Reads 1-bit black-and-white images as bitmaps, 8-bit greys as grayscale, 8-bit palettes as
// indexed images and 8-bit RGB (with or without a fourth sample) as RGB or RGB with alpha, from
// strips in any compression libtiff decodes; every other kind libtiff can turn into RGBA (tiles,
// separate planes, 16 bits, YCbCr, CMYK ...) is read that way, as RGB or RGB with alpha. Writes
// bitmaps (1 bit, a set bit black), grayscale, indexed (256-entry colour map), RGB and RGB with
// unassociated alpha, uncompressed, with the resolution in pixels per inch.
#pragma once

#include "plugins/common/TFormatCodec.h"

std::unique_ptr<TFormatCodec> MakeTiffCodec();
