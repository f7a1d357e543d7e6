// imaging/EnhanceTarget.cpp
#include "imaging/EnhanceTarget.h"

#include <cmath>

void ComputeEnhanceTarget(int16_t width, int16_t height, float resolution, int16_t& outWidth, int16_t& outHeight,
                          float& outResolution) {
    const float target = resolution >= 50.0f && resolution <= 100.0f ? resolution * 4.0f : 300.0f;
    // A resolution of 0 (or less) cannot be scaled from: the size stays.
    const double factor = resolution > 0.0f ? double(target) / double(resolution) : 1.0;
    // A width of 640 at 72 dots per inch has the target 288 and the factor 4, giving 2560; 101 at
    // 200 has the factor 1.5, and 151.5 becomes 151. Results must fit 16 bits, so at factor 4 a
    // side may be at most 8191.
    outWidth = int16_t(std::trunc(double(width) * factor));
    outHeight = int16_t(std::trunc(double(height) * factor));
    outResolution = target;
}

void ComputeEasyEnhance(int16_t width, int16_t height, int16_t depth, float resolution, TEnhanceParameters& out) {
    if (depth > 8) {
        out.width = width;
        out.height = height;
        out.resolution = resolution;
        out.changeResolution = 0;
        out.deepenColors = 1;
    } else {
        ComputeEnhanceTarget(width, height, resolution, out.width, out.height, out.resolution);
        out.changeResolution = 1;
        out.deepenColors = 0;
    }
    // From here on the values are the same for both branches. `command` is not set either, so it
    // keeps the caller's value.
    out.depth = depth;
    out.threshold = 32;
    out.dither = 1;
    out.rmlp = 0;
    out.ntsc = 0;
    out.systemPalette = 0;
}

int16_t DepthItemOfDepth(int16_t depth) {
    for (int16_t item = 1; item <= 6; ++item)
        if (depth == int16_t(1 << (item - 1))) return item;
    // A depth of 24 is no power of two and ends here; converting item 6 back gives 32.
    return 6;
}

int16_t DepthOfDepthItem(int16_t item) {
    return item >= 1 && item <= 6 ? int16_t(1 << (item - 1)) : int16_t(32);
}
