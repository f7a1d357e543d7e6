// plugins/jpeg/JpegCodec.h: JPEG files through libjpeg.
//
// Reads baseline and progressive files: greys as grayscale, colour as RGB, and CMYK or YCCK as
// CMYK when the host takes it (as RGB otherwise), with the JFIF density as the resolution. Writes
// grayscale and RGB at the quality of the plug-in's stored options (`kJpegOptionsSize` bytes:
// the signature "JQ", the quality 0-100, a zero byte), which the options phase makes (quality
// `kDefaultJpegQuality`) when the stored options are missing or not ours.
#pragma once

#include "plugins/common/TFormatCodec.h"

constexpr int32_t kJpegOptionsSize = 4;
constexpr int kDefaultJpegQuality = 85;

std::unique_ptr<TFormatCodec> MakeJpegCodec();
