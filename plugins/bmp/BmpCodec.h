// plugins/bmp/BmpCodec.h: Windows bitmap files (BMP).
//
// Reads 1, 4, 8, 16, 24 and 32-bit bitmaps, bottom-up or top-down: uncompressed (16 bits as
// 5-5-5), 16 and 32 bits with bit-field masks (5-5-5, 5-6-5 or any other runs of bits, with or
// without alpha), and 4 and 8 bits run-length encoded (RLE4, RLE8; bottom-up only), with the
// 12-byte core header or an information header of 40, 52, 56, 108 or 124 bytes. Any other kind,
// and every size, count, offset or run that does not fit the file or the image, fails with
// kCannotRead. Writes the 40-byte information header, bottom-up, uncompressed: bitmaps as 1 bit
// with a black and white table, grayscale and indexed images as 8 bits with a 256-entry table,
// RGB as 24 bits and RGB with alpha as 32 bits (blue, green, red, alpha).
#pragma once

#include "plugins/common/TFormatCodec.h"

std::unique_ptr<TFormatCodec> MakeBmpCodec();
