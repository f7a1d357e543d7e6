// Test helper: a platform whose pixel maps hold real pixels and whose ports really copy them,
// converting colours between depths, so that a test can read what a drawing put where.
//
// Pixel maps are in memory (`TMemoryPixMap`): depth 0 (the screen's) is 32 bits, and an 8-bit
// map starts with the test's standard colour table (`StandardColor`: entry 0 white, entry 255
// black). Ports (`TPixelPort`) draw into the attached pixel map and record every pixel-map copy
// and fill as text.
#pragma once

#include "framework/detail/ResourceDecoding.h"
#include "framework/tests/DrawingTestPlatform.h"
#include "framework/tests/MemoryPixMap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace pixel_test {

/// The test's standard 8-bit table: 0 white, 1..215 a 6 x 6 x 6 cube without white, 216..254
/// greys, 255 black.
inline RGBColor16 StandardColor(int32_t index) {
    if (index <= 0) return kWhiteRGB;
    if (index >= 255) return kBlackRGB;
    if (index <= 215) {
        const int32_t j = index - 1;
        return {uint16_t(j / 36 * 0x3333), uint16_t(j / 6 % 6 * 0x3333), uint16_t(j % 6 * 0x3333)};
    }
    const auto grey = uint16_t((index - 215) * 0x0640);
    return {grey, grey, grey};
}

/// Reads and writes the pixels of a pixel map through its abstract operations: 1, 2, 4, 8 (with
/// the colour table, pixels from the high bits of a byte on) and 32 bits (with the pixel layout).
class TPixelAccess {
public:
    explicit TPixelAccess(KPixMap& map) : fMap(map) {
        map.GetSize(fWidth, fHeight, fDepth);
        fBase = map.GetBaseAddress(fStride);
        if (fDepth <= 8) {
            RGBColor16* entries = fTable;
            fCount = 256;
            map.GetColorTable(entries, fCount);
        } else {
            map.GetPixelLayout(fRed, fGreen, fBlue, fPixelBytes);
        }
    }
    ~TPixelAccess() { fMap.UnlockBits(); }
    TPixelAccess(const TPixelAccess&) = delete;
    TPixelAccess& operator=(const TPixelAccess&) = delete;

    int16_t Width() const { return fWidth; }
    int16_t Height() const { return fHeight; }
    int16_t Depth() const { return fDepth; }
    bool Contains(int32_t x, int32_t y) const { return fBase && x >= 0 && y >= 0 && x < fWidth && y < fHeight; }
    /// The address of pixel (x, y) of a 32-bit map.
    uint8_t* PixelAddress(int32_t x, int32_t y) const { return Row(y) + x * fPixelBytes; }

    uint32_t GetValue(int32_t x, int32_t y) const {
        const uint8_t* row = Row(y);
        if (fDepth <= 8) {
            const int32_t bit = x * fDepth;
            return (row[bit >> 3] >> (8 - fDepth - (bit & 7))) & ((1u << fDepth) - 1);
        }
        const uint8_t* p = row + x * fPixelBytes;
        return uint32_t(p[fRed]) << 16 | uint32_t(p[fGreen]) << 8 | p[fBlue];
    }
    RGBColor16 GetColor(int32_t x, int32_t y) const {
        const uint32_t value = GetValue(x, y);
        if (fDepth <= 8) return value < uint32_t(fCount) ? fTable[value] : kBlackRGB;
        return {uint16_t((value >> 16 & 0xFF) * 0x101), uint16_t((value >> 8 & 0xFF) * 0x101),
                uint16_t((value & 0xFF) * 0x101)};
    }
    void SetColor(int32_t x, int32_t y, const RGBColor16& color) {
        uint8_t* row = Row(y);
        if (fDepth > 8) {
            uint8_t* p = row + x * fPixelBytes;
            p[fRed] = uint8_t(color.red >> 8);
            p[fGreen] = uint8_t(color.green >> 8);
            p[fBlue] = uint8_t(color.blue >> 8);
            return;
        }
        const int32_t bit = x * fDepth, shift = 8 - fDepth - (bit & 7);
        const auto mask = uint8_t(((1u << fDepth) - 1) << shift);
        uint8_t& byte = row[bit >> 3];
        byte = uint8_t((byte & ~mask) | ((uint32_t(Nearest(color)) << shift) & mask));
    }

private:
    uint8_t* Row(int32_t y) const { return fBase + ptrdiff_t(y) * fStride; }
    int32_t Nearest(const RGBColor16& color) const {
        int32_t best = 0;
        int64_t bestDistance = INT64_MAX;
        for (int32_t i = 0; i < fCount; ++i) {
            const int64_t dr = int64_t(fTable[i].red) - color.red, dg = int64_t(fTable[i].green) - color.green,
                          db = int64_t(fTable[i].blue) - color.blue;
            const int64_t distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return best;
    }

    KPixMap& fMap;
    uint8_t* fBase = nullptr;
    int32_t fStride = 0;
    int16_t fWidth = 0, fHeight = 0, fDepth = 0;
    RGBColor16 fTable[256] = {};
    int16_t fCount = 0;
    int16_t fRed = 2, fGreen = 1, fBlue = 0, fPixelBytes = 4;
};

/// The colour of one pixel.
inline RGBColor16 PixelColor(KPixMap& map, int32_t x, int32_t y) {
    return TPixelAccess(map).GetColor(x, y);
}

/// A port that copies pixels into the attached pixel map and records its copies and fills:
/// "DrawPixMap <depth> <source rectangle> <destination rectangle>", "FillRectRGB ...".
class TPixelPort final : public KPort {
public:
    using KPort::DrawPixMap;

    KPixMap* AttachPixMap(KPixMap* pixMap, int16_t, int16_t) override {
        KPixMap* previous = fPixMap;
        fPixMap = pixMap;
        return previous;
    }
    bool HasPixMap() override { return fPixMap != nullptr; }
    void DrawPixMap(KPixMap& source, const Rect16& s, const Rect16& d, int16_t) override {
        int16_t w = 0, h = 0, depth = 0;
        source.GetSize(w, h, depth);
        Record("DrawPixMap " + std::to_string(depth), {s.top, s.left, s.bottom, s.right, d.top, d.left, d.bottom, d.right});
        if (!fPixMap || &source == fPixMap) return;
        const TPixelAccess from(source);
        TPixelAccess to(*fPixMap);
        const int32_t width = std::min(s.right - s.left, d.right - d.left);
        const int32_t height = std::min(s.bottom - s.top, d.bottom - d.top);
        const bool raw = from.Depth() == 32 && to.Depth() == 32;
        for (int32_t y = 0; y < height; ++y) {
            if (raw) { // whole runs of the row inside both maps
                int32_t first = 0, last = width - 1;
                while (first <= last && !(from.Contains(s.left + first, s.top + y) && to.Contains(d.left + first, d.top + y))) ++first;
                while (last >= first && !(from.Contains(s.left + last, s.top + y) && to.Contains(d.left + last, d.top + y))) --last;
                if (first <= last)
                    std::memcpy(to.PixelAddress(d.left + first, d.top + y), from.PixelAddress(s.left + first, s.top + y),
                                size_t(last - first + 1) * 4);
                continue;
            }
            for (int32_t x = 0; x < width; ++x) {
                if (!from.Contains(s.left + x, s.top + y) || !to.Contains(d.left + x, d.top + y)) continue;
                to.SetColor(d.left + x, d.top + y, from.GetColor(s.left + x, s.top + y));
            }
        }
    }
    void FillRectRGB(const Rect16& r, uint16_t red, uint16_t green, uint16_t blue) override {
        Record("FillRectRGB", {r.top, r.left, r.bottom, r.right, red, green, blue});
    }

    const std::vector<std::string>& Calls() const { return fCalls; }
    void ClearCalls() { fCalls.clear(); }

private:
    void Record(std::string call, std::initializer_list<int32_t> values) {
        for (int32_t v : values) call += " " + std::to_string(v);
        fCalls.push_back(call);
    }

    std::vector<std::string> fCalls;
};

/// A memory pixel map as the test platform makes it (see above); it counts its allocations by
/// depth in the platform.
class TTestPixMap final : public TMemoryPixMap {
public:
    TTestPixMap(const Options& options, std::map<int16_t, int>& allocations)
        : TMemoryPixMap(options), fAllocations(allocations) {}

    void Allocate(int16_t depth, int16_t width, int16_t height, bool device) override {
        if (depth == 0) depth = 32;
        TMemoryPixMap::Allocate(depth, width, height, device);
        ++fAllocations[depth];
        if (depth == 8)
            for (int16_t i = 0; i < 256; ++i) SetColorEntry(i, StandardColor(i));
    }

private:
    std::map<int16_t, int>& fAllocations;
};

/// The platform: pixel maps and ports as above, the rest as the drawing test platform.
class TPixelTestPlatform : public TDrawingTestPlatform {
public:
    KPixMap* NewPixMap() override { return new TTestPixMap(fOptions, fAllocations); }
    KPort* NewPort() override { return new TPixelPort; }

    /// How many pixel maps of that depth were allocated (0: never).
    int CountAllocations(int16_t depth) const {
        const auto it = fAllocations.find(depth);
        return it == fAllocations.end() ? 0 : it->second;
    }
    /// Pixel maps larger than this many bytes raise -108 from now on.
    void SetMaxPixMapBytes(int64_t bytes) { fOptions.maxBytes = bytes; }

private:
    TMemoryPixMap::Options fOptions;
    std::map<int16_t, int> fAllocations;
};

} // namespace pixel_test
