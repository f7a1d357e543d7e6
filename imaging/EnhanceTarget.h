// imaging/EnhanceTarget.h - the parameters of an image enhancement (enlarging, anti-aliasing and
// re-colouring) and the rule that computes the automatic ("easy") ones.
//
// An image of 50 to 100 dots per inch is enlarged to four times its resolution, any other to 300
// dots per inch; images of 8 bits or less are resampled to that resolution, deeper ones keep
// their size and only get deeper colours.
#pragma once

#include <cstdint>

class TImageDocument;

/// What an enhancement makes of a document's image (the record is its holder's; the document is
/// not owned).
struct TEnhanceParameters {
    TImageDocument* document = nullptr;
    int16_t width = 0, height = 0; ///< the result's size in pixels
    int16_t depth = 32;            ///< the result's bits per pixel
    int16_t threshold = 32;        ///< TRSH
    float resolution = 300.0f;     ///< dots per inch of the result
    uint8_t changeResolution = 0;  ///< IDPI: resample to the resolution above
    uint8_t deepenColors = 1;      ///< ADDC
    uint8_t rmlp = 0;              ///< RMLP
    uint8_t ntsc = 0;              ///< NTSC
    uint8_t systemPalette = 0;     ///< SYPL (clear: an adaptive palette)
    uint8_t dither = 1;            ///< DITH
    /// The command that asked for the enhancement (6006 convert, 6010 easy enhance, 6011 the
    /// last conversion again): the image change it makes is undone under that command's name.
    int32_t command = 6006;
};

/// The target of an enhancement: a resolution from 50 to 100 (both included) gives four times
/// it, any other 300; width and height are multiplied by target / resolution and truncated.
void ComputeEnhanceTarget(int16_t width, int16_t height, float resolution, int16_t& outWidth, int16_t& outHeight,
                          float& outResolution);

/// The easy parameters of an image: above 8 bits the size and resolution stay, IDPI 0 and ADDC 1;
/// at 8 bits or less they come from `ComputeEnhanceTarget`, IDPI 1 and ADDC 0. Always depth =
/// `depth`, threshold 32, DITH 1, RMLP, NTSC and SYPL 0. The document field is left as it is.
void ComputeEasyEnhance(int16_t width, int16_t height, int16_t depth, float resolution, TEnhanceParameters& out);

/// The item of the depth popup ('PRDE') that shows `depth`: 1, 2, 4, 8, 16, 32 bits give items 1
/// to 6; any other depth item 6.
int16_t DepthItemOfDepth(int16_t depth);
/// The depth of item `item` of the depth popup: 2^(item - 1) for items 1 to 6; 32 outside.
int16_t DepthOfDepthItem(int16_t item);
