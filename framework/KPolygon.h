// framework/KPolygon.h - a polygon that drawing code builds point by point and hands to a port.
//
// The buffer is a block of 32-bit integers: the size in bytes as a 16-bit polygon record counts
// it (10 + 4 per point), the bounding box (top, left, bottom, right), then the points as (h, v)
// pairs, laid out as the platform's point arrays. Main thread only.
#pragma once

#include "foundation/Memory.h"
#include "foundation/Rect16.h"

#include <cstdint>
#include <memory>

class KPolygon {
public:
    static constexpr int32_t kDefaultCapacity = 8000;

    /// Room for `kDefaultCapacity` points, none set.
    KPolygon();
    KPolygon(const KPolygon&) = delete;
    KPolygon& operator=(const KPolygon&) = delete;

    /// Drops the points and makes room for `points` points (none for 0 or less).
    void InitWithCapacity(int32_t points);
    /// A new polygon (owned by the caller) with the same room, points and bounds.
    std::unique_ptr<KPolygon> Clone() const;
    /// Frees the buffer: no points and no room until `InitWithCapacity`.
    void Free();

    /// (size - 10) / 4; 0 without a buffer.
    int32_t CountPoints() const;
    /// The first point's h (v follows, then the next point); null without a buffer.
    const int32_t* GetPoints() const;
    /// The bounding box; all zeros without a buffer.
    Rect16 GetBounds() const;
    /// Restarts the polygon at the point: one point, the bounding box is the point. Ignored
    /// without room for a point.
    void MoveTo(int32_t h, int32_t v);
    /// Appends the point and grows the bounding box; ignored when the buffer is full.
    void LineTo(int32_t h, int32_t v);
    /// Moves every point and the bounding box by (dh, dv).
    void Offset(int32_t dh, int32_t dv);

private:
    static constexpr int32_t kHeaderInts = 5; // size, top, left, bottom, right
    struct NoBuffer {};
    explicit KPolygon(NoBuffer) {}
    enum { kSize, kTop, kLeft, kBottom, kRight };

    int32_t* Points() const { return fBuffer.get() + kHeaderInts; }

    std::unique_ptr<int32_t, BlockFreer> fBuffer;
    int32_t* fNext = nullptr; ///< the next free point
    int32_t* fEnd = nullptr;  ///< the end of the buffer
};
