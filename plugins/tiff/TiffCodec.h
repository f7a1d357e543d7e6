// plugins/tiff/TiffCodec.h: TIFF files through libtiff.
//
// Reads 1-bit black-and-white images as bitmaps, 8-bit greys as grayscale, 8-bit palettes as
// indexed images, 8-bit RGB (with or without a fourth sample) as RGB or RGB with alpha and, when
// the host takes CMYK, 8-bit CMYK (ink set 1) as CMYK, from strips or tiles in any compression
// libtiff decodes; every other kind libtiff can turn into RGBA (separate planes, 16 bits, YCbCr,
// CMYK for hosts without it ...) is read that way, as RGB or RGB with alpha. Colours premultiplied
// by alpha (associated alpha, and every alpha of the RGBA conversion) are handed straight. Writes
// bitmaps (1 bit, a set bit black), grayscale, indexed (256-entry colour map), RGB, RGB with
// unassociated alpha and CMYK (separated, ink set 1), uncompressed, with the resolution in pixels
// per inch.
#pragma once

#include "plugins/common/TFormatCodec.h"

std::unique_ptr<TFormatCodec> MakeTiffCodec();
