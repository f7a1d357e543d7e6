// Test helper: a pixel map in memory, with guard bytes around its pixels so that a test sees any
// byte written outside the map (and AddressSanitizer any byte past the guards). Header-only: the
// framework's fuzz target uses it too.
#pragma once

#include "foundation/Failure.h"
#include "framework/KPixMap.h"

#include <cstdint>
#include <vector>

class TMemoryPixMap : public KPixMap {
public:
    static constexpr uint8_t kGuardByte = 0xA5;

    /// How `GetBaseAddress` hands out the rows.
    enum class Rows { TopDown, BottomUp };
    struct Options {
        Rows rows = Rows::TopDown;
        int32_t guardBytes = 0;
        /// 0: rows padded to 4 bytes; otherwise this many bytes a row.
        int32_t rowBytes = 0;
        /// Larger maps raise -108.
        int64_t maxBytes = int64_t(1) << 24;
        /// `GetPixelLayout`'s answer (red, green, blue offsets, pixel bytes); 0 bytes: depth / 8.
        int16_t layout[4] = {2, 1, 0, 0};
    };

    TMemoryPixMap() = default;
    explicit TMemoryPixMap(const Options& options) : fOptions(options) {}

    void Allocate(int16_t depth, int16_t width, int16_t height, bool) override {
        if (depth <= 0 || depth > 32 || width <= 0 || height <= 0) {
            Failure(-1, 0);
            return;
        }
        const int64_t rowBytes = fOptions.rowBytes ? fOptions.rowBytes : (int64_t(width) * depth + 31) / 32 * 4;
        if (rowBytes * height > fOptions.maxBytes) {
            Failure(-108, 0);
            return;
        }
        fDepth = depth;
        fWidth = width;
        fHeight = height;
        fRowBytes = int32_t(rowBytes);
        fBytes.assign(size_t(2 * fOptions.guardBytes + rowBytes * height), kGuardByte);
        std::fill_n(fBytes.begin() + fOptions.guardBytes, rowBytes * height, 0);
        fColors.assign(depth <= 8 ? size_t(1) << depth : 0, RGBColor16{});
        ++fAllocations;
    }
    /// Keeps the flag (it changes nothing in memory) and answers the previous one.
    bool SetLocked(bool locked) override {
        const bool previous = fLocked;
        fLocked = locked;
        return previous;
    }
    void SetColorTable(const RGBColor16* entries, int16_t count) override {
        for (int16_t i = 0; i < count; ++i) SetColorEntry(i, entries[i]);
    }
    void GetColorTable(RGBColor16*& entries, int16_t& count) override {
        for (size_t i = 0; i < fColors.size() && entries && int16_t(i) < count; ++i) entries[i] = fColors[i];
        count = int16_t(fColors.size());
    }
    void GetColorEntry(RGBColor16& color, int16_t index) override {
        if (index < 0 || size_t(index) >= fColors.size()) return Failure(-1, 0);
        color = fColors[size_t(index)];
    }
    void SetColorEntry(int16_t index, RGBColor16 color) override {
        if (index < 0 || size_t(index) >= fColors.size()) return Failure(-1, 0);
        fColors[size_t(index)] = color;
    }
    uint8_t* GetBaseAddress(int32_t& rowStride) override {
        if (fBytes.empty()) {
            rowStride = 0;
            return nullptr;
        }
        uint8_t* first = fBytes.data() + fOptions.guardBytes;
        if (fOptions.rows == Rows::TopDown) {
            rowStride = fRowBytes;
            return first;
        }
        rowStride = -fRowBytes;
        return first + ptrdiff_t(fHeight - 1) * fRowBytes;
    }
    void UnlockBits() override { ++fUnlocks; }
    void GetSize(int16_t& width, int16_t& height, int16_t& depth) override {
        width = fWidth;
        height = fHeight;
        depth = fDepth;
    }
    void GetPixelLayout(int16_t& red, int16_t& green, int16_t& blue, int16_t& pixelBytes) override {
        red = fOptions.layout[0];
        green = fOptions.layout[1];
        blue = fOptions.layout[2];
        pixelBytes = fOptions.layout[3] ? fOptions.layout[3] : int16_t(fDepth / 8);
    }

    // Read-outs --------------------------------------------------------------------------------

    bool IsAllocated() const { return fAllocations > 0; }
    int GetAllocations() const { return fAllocations; }
    int GetUnlocks() const { return fUnlocks; }
    int16_t GetDepth() const { return fDepth; }
    int32_t GetRowBytes() const { return fRowBytes; }
    /// Row `row` (0 = top) as it lies in memory.
    std::vector<uint8_t> GetRow(int32_t row) const {
        const ptrdiff_t memoryRow = fOptions.rows == Rows::TopDown ? row : fHeight - 1 - row;
        const auto start = fBytes.begin() + fOptions.guardBytes + memoryRow * fRowBytes;
        return {start, start + fRowBytes};
    }
    const std::vector<RGBColor16>& GetColors() const { return fColors; }
    /// Whether every guard byte still holds `kGuardByte`.
    bool GuardsIntact() const {
        const size_t guard = size_t(fOptions.guardBytes);
        for (size_t i = 0; i < guard && i < fBytes.size(); ++i)
            if (fBytes[i] != kGuardByte || fBytes[fBytes.size() - 1 - i] != kGuardByte) return false;
        return true;
    }

private:
    bool fLocked = false;
    Options fOptions;
    std::vector<uint8_t> fBytes;
    std::vector<RGBColor16> fColors;
    int16_t fDepth = 0, fWidth = 0, fHeight = 0;
    int32_t fRowBytes = 0;
    int fAllocations = 0, fUnlocks = 0;
};
