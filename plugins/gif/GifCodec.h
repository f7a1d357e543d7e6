// plugins/gif/GifCodec.h: GIF files through giflib, and animated GIF files assembled frame by
// frame.
//
// Reads the first image of a file as an indexed image the size of the file's screen (the screen
// outside the image takes the background index) with the image's own colour table, or the
// file's. An image with a transparent index reads as RGB with alpha when the host takes RGB
// (alpha 0 where the index is, and on the screen around the image), as indexed colour otherwise
// (the transparent index then fills the screen around the image). Writes bitmaps, grayscale and
// indexed images with a 256-entry colour table, and RGB with alpha through a table of its colours
// in the order met, alpha below 128 as one transparent index after them; an image of more
// colours than the table holds is refused.
//
// In an animation (`TAnimation`) each write adds one frame: the first writes the header, the
// screen (the first frame's size) and, when the animation loops, the loop extension; every frame
// carries its delay (1/100 s from the frame rate) and its own colour table, and the file ends
// after the last frame written.
#pragma once

#include "plugins/common/TFormatCodec.h"

std::unique_ptr<TFormatCodec> MakeGifCodec();
