// image_module/EnhanceEngine.h - the enhance engine: resampling an image to a new size, resolution and
// depth, and reducing an image's colours to a palette or to 5-5-5 pixels.
//
// Both work on rows of 8-bit samples: RGB, or one grey sample for 1-bit images and images whose
// colour table holds only greys. Resampling is separable (each axis on its own): Catmull-Rom
// bicubic along an axis that grows, area averaging along one that shrinks, a copy along one
// that keeps its size. Rows stream through small ring buffers, so memory stays a few rows of the
// source and the result whatever the image size.
//
// Both run on the program thread (inside the image commands) and raise the failures of the
// tiled images they read and make (-108 for memory).
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>

class TPaletteImage;

/// A new `width` x `height` image made from `image` (the caller owns it; `image` stays as it
/// is), at `depth` bits and with the resolution given.
/// - `removePatterns` (RMLP) first smooths the source with a 3 x 3 low-pass wherever the step of
///   that low-passed luminance to a neighbour stays below `threshold` (0 to 255): dither and
///   halftone patterns become flat, edges at or above the threshold stay sharp.
/// - `limitChroma` (NTSC) then scales each result pixel's YIQ chroma C down so that Y + C <= 1.1
///   and Y - C >= -0.1, luminance unchanged (broadcast-safe colours).
/// - Depth: 32 (and 24) and 16 (5-5-5) bits directly; 1 to 8 bits through the source's colour
///   table when the depth is the source's, else through a grey ramp for a grey source (a 1-bit
///   image deepened to 8 bits) or the system table of the depth; nearest colour, no dithering.
///   `deepenColors` (ADDC) says the depth was raised; the depth alone decides the result.
/// - Same size: pixels outside the selection (the black pixels of `mask` inside `bounds`; the
///   bounds alone without a mask; the whole image for empty bounds) keep the source's colour.
///   A size change resamples the whole image and ignores the selection.
/// Answers null (no image) for a size that is not positive or a depth other than 1, 2, 4, 8,
/// 16, 24 or 32.
TPaletteImage* ResampleImage(TPaletteImage* image, const Rect16& bounds, TPaletteImage* mask, int16_t width,
                             int16_t height, int16_t depth, float horizontalResolution,
                             float verticalResolution, bool removePatterns, bool limitChroma,
                             int16_t threshold, bool deepenColors);

/// A new image of the same size and resolution as `image` (the caller owns it) at `depth` bits:
/// 1, 2, 4 or 8 bits through the system table of that depth ('clut' 1, 2, 4, 8) with
/// `systemPalette`, otherwise through a table made for the image by median cut (1 bit always
/// the system's black and white); 16 bits as 5-5-5 pixels; 24 and 32 bits as a plain copy.
/// `dither` diffuses each pixel's error to its neighbours (Floyd-Steinberg, rows alternating
/// direction); otherwise every pixel takes the nearest colour. Answers null for any other depth.
TPaletteImage* ReduceImageColors(TPaletteImage* image, int16_t depth, bool systemPalette, bool dither);
