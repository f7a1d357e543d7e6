// plugins/tga/TgaCodec.h: Targa files, read and written by hand (a header and runs of pixels).
//
// Reads uncompressed and run-length encoded true-colour (24 bits, and 32 bits as RGB with alpha),
// grey (8 bits) and colour-mapped (8-bit indices into a map of 24 or 32-bit entries) images in
// either row order; every size, count and index is checked against the file. Writes grayscale,
// indexed (a 256-entry map of 24-bit entries), RGB and RGB with alpha, run-length encoded with the
// rows top to bottom.
#pragma once

#include "plugins/common/TFormatCodec.h"

std::unique_ptr<TFormatCodec> MakeTgaCodec();
