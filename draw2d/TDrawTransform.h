// draw2d/TDrawTransform.h - the 2D affine transform that groups, text frames and picture bounds
// impose on their content.
//
// A point maps to x' = a x + b y + tx, y' = c x + d y + ty. The linear part counts only while
// both flags are set, the offset only while `isTr` is set.
//
// FIXME: least form: the fields and the identity. Applying, inverting, composing and the token
// text of transforms come with the drawing value types.
#pragma once

#include <cstdint>

struct TDrawTransform {
    /// The transform is not the identity (there is anything to apply).
    uint8_t isTr = 0;
    /// The linear part is not the identity.
    uint8_t isRo = 0;
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    /// Whether there is nothing to apply.
    constexpr bool IsIdentity() const { return isTr == 0; }
};
