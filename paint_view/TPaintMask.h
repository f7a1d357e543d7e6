// paint_view/TPaintMask.h - the 1-bit mask of view pixels that the paint threads re-render.
//
// The mask is a 1-bit pixel map from the platform, two pixels wider and taller than the area
// it is allocated for, so that a border of one pixel around what is painted stays inside it.
// Marks are drawn black on the white the map starts with: a marked pixel is a 0 bit, rows are
// read most significant bit first. Painting goes through the mask's own port (`GetPort`);
// reading walks a cursor over the locked bits (`LockBits`, `MoveTo`, `IsMarked`, `NextColumn`,
// `NextRow`). Platform failures pass through. Main thread and its cooperative threads only.
#pragma once

#include "foundation/Rect16.h"

#include <cstdint>
#include <memory>

class KPixMap;
class KPort;

class TPaintMask {
public:
    TPaintMask();
    ~TPaintMask();
    TPaintMask(const TPaintMask&) = delete;
    TPaintMask& operator=(const TPaintMask&) = delete;

    /// A white pixel map of depth 1 and size (width + 2, height + 2); the port and the locked
    /// bits of an earlier map are released first. Raises -5 when the platform makes no map.
    void Allocate(Point16 size);
    /// A port that draws into the map in its pixel coordinates (made on the first call, kept
    /// until `ReleasePort`). Raises -5 without a map or when the platform makes no port.
    KPort& GetPort();
    /// Deletes the port; nothing without one.
    void ReleasePort();
    /// The pixel map's size (width, height), margins included; (0, 0) before `Allocate`.
    Point16 GetSize() const;

    /// Makes the bits readable by the cursor, at (0, 0); raises -5 without a map.
    void LockBits();
    void UnlockBits();
    /// The cursor to pixel (h, v), which must lie inside the map; the bits must be locked.
    void MoveTo(int16_t h, int16_t v);
    /// Whether the pixel under the cursor was drawn (its bit is 0).
    bool IsMarked() const;
    /// The cursor one pixel to the right.
    void NextColumn();
    /// The cursor one row down, in the same column.
    void NextRow();

private:
    std::unique_ptr<KPixMap> fPixMap;
    std::unique_ptr<KPort> fPort;
    uint8_t* fBase = nullptr;
    int32_t fRowBytes = 0;
    int16_t fH = 0, fV = 0;
    uint8_t* fByte = nullptr;
};
