// plugins/tga/TgaCodec.h: Targa files, read and written by hand (a header and runs of pixels).
//
// Reads uncompressed and run-length encoded true-colour (15 and 24 bits, 16 and 32 bits as RGB
// with alpha when the descriptor declares alpha bits), grey (8 bits) and colour-mapped (8-bit
// indices into a map of 15, 16, 24 or 32-bit entries) images in either row order; 5-bit samples
// become 8 bits as v * 255 / 31. Every size, count and index is checked against the file. Writes
// grayscale, indexed (a 256-entry map of 24-bit entries), RGB and RGB with alpha, rows top to
// bottom, run-length encoded or uncompressed as the plug-in's stored options say
// (`kTgaOptionsSize` bytes: the signature "TG", 1 for run-length encoding or 0 for none, a zero
// byte), which the options phase makes (run-length encoded) when they are missing or not ours.
#pragma once

#include "plugins/common/TFormatCodec.h"

constexpr int32_t kTgaOptionsSize = 4;

std::unique_ptr<TFormatCodec> MakeTgaCodec();
