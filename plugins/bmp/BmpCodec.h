// plugins/bmp/BmpCodec.h: Windows bitmap files (BMP).
//
// Reads uncompressed 1, 8, 24 and 32-bit bitmaps (and 32-bit ones with the standard bit-field
// masks), bottom-up or top-down, with the 12-byte core header or an information header of 40
// bytes or more. Writes the 40-byte information header, bottom-up, uncompressed: bitmaps as 1 bit
// with a black and white table, grayscale and indexed images as 8 bits with a 256-entry table,
// RGB as 24 bits and RGB with alpha as 32 bits (blue, green, red, alpha).
#pragma once

#include "plugins/common/TFormatCodec.h"

std::unique_ptr<TFormatCodec> MakeBmpCodec();
