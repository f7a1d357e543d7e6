// platform/winapi/FontOutline.cpp: quadratic contours as native outline records.
#include "platform/winapi/detail/FontOutline.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace winapi::gdi {
namespace {

POINTFX ToFx(FixedPoint p) {
    POINTFX r;
    r.x.fract = WORD(uint32_t(p.x) & 0xFFFF);
    r.x.value = short(p.x >> 16);
    r.y.fract = WORD(uint32_t(p.y) & 0xFFFF);
    r.y.value = short(p.y >> 16);
    return r;
}

// Appends records as the points come: consecutive on-curve points share a line record; a run
// of off-curve points and the on-curve point ending it make one spline record.
class RecordWriter {
public:
    explicit RecordWriter(uint8_t* out) : fOut(out) {}
    void Start(FixedPoint p) {
        TTPOLYGONHEADER h{};
        h.dwType = TT_POLYGON_TYPE;
        h.pfxStart = ToFx(p);
        Put(&h, sizeof h);
    }
    void Point(FixedPoint p, bool on) {
        if (!on) {
            CloseRecord();
            fOffs.push(p);
            return;
        }
        if (fOffs.count) {
            CloseRecord();
            OpenRecord(TT_PRIM_QSPLINE);
            for (size_t i = 0; i < fOffs.count; ++i) AddPoint(fOffs.At(i));
            AddPoint(p);
            fOffs.count = 0;
            CloseRecord();
            return;
        }
        if (fType != TT_PRIM_LINE) {
            CloseRecord();
            OpenRecord(TT_PRIM_LINE);
        }
        AddPoint(p);
    }
    size_t Finish() {
        CloseRecord();
        if (fOut) {
            DWORD cb = DWORD(fSize);
            std::memcpy(fOut, &cb, sizeof cb);
        }
        return fSize;
    }

private:
    // The off-curve points waiting for the on-curve point that ends their spline (malloc'd:
    // the stand-in never allocates from the program's allocator).
    struct Offs {
        FixedPoint* items = nullptr;
        size_t count = 0, capacity = 0;
        ~Offs() { std::free(items); }
        void push(FixedPoint p) {
            if (count == capacity) {
                size_t n = capacity ? capacity * 2 : 16;
                auto* grown = static_cast<FixedPoint*>(std::realloc(items, n * sizeof(FixedPoint)));
                if (!grown) throw std::bad_alloc();
                items = grown;
                capacity = n;
            }
            items[count++] = p;
        }
        FixedPoint At(size_t i) const { return items[i]; }
    };
    void Put(const void* data, size_t n) {
        if (fOut) std::memcpy(fOut + fSize, data, n);
        fSize += n;
    }
    void OpenRecord(WORD type) {
        fType = type;
        fRecord = fSize;
        fCount = 0;
        WORD head[2] = {type, 0};
        Put(head, sizeof head);
    }
    void AddPoint(FixedPoint p) {
        POINTFX fx = ToFx(p);
        Put(&fx, sizeof fx);
        ++fCount;
    }
    void CloseRecord() {
        if (fType && fOut) {
            WORD count = WORD(fCount);
            std::memcpy(fOut + fRecord + 2, &count, sizeof count);
        }
        fType = 0;
    }
    uint8_t* fOut;
    size_t fSize = 0, fRecord = 0, fCount = 0;
    WORD fType = 0;
    Offs fOffs;
};

} // namespace

size_t ConvertContour(const FixedPoint* points, const bool* onCurve, size_t count, uint8_t* out) {
    if (count == 0) return 0;
    size_t first = count;
    for (size_t i = 0; i < count; ++i)
        if (onCurve[i]) {
            first = i;
            break;
        }
    RecordWriter w(out);
    if (first == count) {
        // Off-curve points only: the implied on-curve midpoint of the last and first points.
        FixedPoint start{int32_t((int64_t(points[count - 1].x) + points[0].x) / 2),
                         int32_t((int64_t(points[count - 1].y) + points[0].y) / 2)};
        w.Start(start);
        for (size_t i = 0; i < count; ++i) w.Point(points[i], false);
        w.Point(start, true);
        return w.Finish();
    }
    w.Start(points[first]);
    for (size_t k = 1; k <= count; ++k) {
        size_t i = (first + k) % count;
        w.Point(points[i], onCurve[i]);
    }
    return w.Finish();
}

} // namespace winapi::gdi
