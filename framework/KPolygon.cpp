// framework/KPolygon.cpp - the polygon buffer.
#include "framework/KPolygon.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds a polygon in one zeroed block of integers, with header values first and points after
// them. InitWithCapacity sets fNext and fEnd, MoveTo starts the outline, and LineTo appends at
// fNext. The size in the header and fNext must advance together, because CountPoints reads the
// size while Offset walks up to fNext.
constexpr int32_t kEmptySize = 10;   // a 16-bit polygon record without points
constexpr int32_t kBytesPerPoint = 4; // as a 16-bit record counts a point

} // namespace

KPolygon::KPolygon() {
    InitWithCapacity(kDefaultCapacity);
}

void KPolygon::InitWithCapacity(int32_t points) {
    Free();
    points = std::max(points, 0);
    // The default 8000 points take 5 + 2 * 8000 = 16005 integers.
    const size_t ints = kHeaderInts + 2 * size_t(points);
    fBuffer.reset(static_cast<int32_t*>(NewZeroedBlock(ints, sizeof(int32_t))));
    fBuffer.get()[kSize] = kEmptySize;
    fNext = Points();
    fEnd = fBuffer.get() + ints;
}

std::unique_ptr<KPolygon> KPolygon::Clone() const {
    std::unique_ptr<KPolygon> copy(new KPolygon(NoBuffer{}));
    if (!fBuffer) return copy;
    const ptrdiff_t ints = fEnd - fBuffer.get();
    // Takes the room, not the points in use, so the copy can grow as far as the original.
    copy->InitWithCapacity(int32_t((ints - kHeaderInts) / 2));
    std::memcpy(copy->fBuffer.get(), fBuffer.get(), size_t(ints) * sizeof(int32_t));
    // Carries the position over as a distance, since the copy has its own block.
    copy->fNext = copy->fBuffer.get() + (fNext - fBuffer.get());
    return copy;
}

void KPolygon::Free() {
    fBuffer.reset();
    fNext = fEnd = nullptr;
}

int32_t KPolygon::CountPoints() const {
    // A size of 22 gives (22 - 10) / 4 = 3 points.
    return fBuffer ? (fBuffer.get()[kSize] - kEmptySize) / kBytesPerPoint : 0;
}

const int32_t* KPolygon::GetPoints() const {
    return fBuffer ? Points() : nullptr;
}

Rect16 KPolygon::GetBounds() const {
    if (!fBuffer) return {};
    const int32_t* b = fBuffer.get();
    return {int16_t(b[kTop]), int16_t(b[kLeft]), int16_t(b[kBottom]), int16_t(b[kRight])};
}

void KPolygon::MoveTo(int32_t h, int32_t v) {
    // Room is measured from the first point, not from fNext, so a full polygon can be restarted.
    if (!fBuffer || fEnd - Points() < 2) return;
    int32_t* b = fBuffer.get();
    b[kSize] = kEmptySize + kBytesPerPoint;
    b[kTop] = b[kBottom] = v;
    b[kLeft] = b[kRight] = h;
    int32_t* point = Points();
    point[0] = h;
    point[1] = v;
    fNext = point + 2;
}

void KPolygon::LineTo(int32_t h, int32_t v) {
    if (!fBuffer || fEnd - fNext < 2) return;
    int32_t* b = fBuffer.get();
    fNext[0] = h;
    fNext[1] = v;
    fNext += 2;
    b[kSize] += kBytesPerPoint;
    b[kTop] = std::min(b[kTop], v);
    b[kBottom] = std::max(b[kBottom], v);
    b[kLeft] = std::min(b[kLeft], h);
    b[kRight] = std::max(b[kRight], h);
}

void KPolygon::Offset(int32_t dh, int32_t dv) {
    if (!fBuffer) return;
    for (int32_t* point = Points(); point < fNext; point += 2) {
        point[0] += dh;
        point[1] += dv;
    }
    int32_t* b = fBuffer.get();
    b[kTop] += dv;
    b[kBottom] += dv;
    b[kLeft] += dh;
    b[kRight] += dh;
}
