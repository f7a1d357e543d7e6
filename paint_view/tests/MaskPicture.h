// paint_view/tests/MaskPicture.h - a paint mask as text, for the tests' tables.
#pragma once

#include "paint_view/TPaintMask.h"

#include <string>

namespace paint_view_test {

/// The mask read through its cursor, row by row, one line a row: '#' marked, '.' not.
inline std::string MaskPicture(TPaintMask& mask) {
    const Point16 size = mask.GetSize();
    std::string text;
    mask.LockBits();
    for (int16_t v = 0; v < size.v; ++v) {
        mask.MoveTo(0, v);
        for (int16_t h = 0; h < size.h; ++h, mask.NextColumn()) text += mask.IsMarked() ? '#' : '.';
        text += '\n';
    }
    mask.UnlockBits();
    return text;
}

} // namespace paint_view_test
