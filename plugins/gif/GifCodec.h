// plugins/gif/GifCodec.h: GIF files through giflib, and animated GIF files assembled frame by
// frame.
//
// Reads the first image of a file as an indexed image the size of the file's screen (the screen
// outside the image takes the background index) with the image's own colour table, or the
// file's; a transparent index is read as the colour it names (the format record carries no
// transparency). Writes bitmaps, grayscale and indexed images with a 256-entry colour table.
//
// In an animation (`TAnimation`) each write adds one frame: the first writes the header, the
// screen (the first frame's size) and, when the animation loops, the loop extension; every frame
// carries its delay (1/100 s from the frame rate) and its own colour table, and the file ends
// after the last frame written.
#pragma once

#include "plugins/common/TFormatCodec.h"

std::unique_ptr<TFormatCodec> MakeGifCodec();
