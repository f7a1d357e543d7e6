// Shared fixtures of the map tests: small maps whose pixels tell their column and row apart,
// the colour tables the image module reads, and sampling helpers.
#pragma once

#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "imaging/TMovieRef.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTiledImage.h"
#include "imaging/tests/ImagingTestSupport.h"
#include "scene/TSharedObjectRegistry.h"
#include "shading/TImageMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace map_test {

/// The system colour tables as grey ramps, installed for a test's life.
class MapTest : public testing::Test {
protected:
    void SetUp() override { SetSystemColorTableReader(imaging_test::GreyRamps); }
    void TearDown() override { SetSystemColorTableReader(nullptr); }
};

/// The red level of column x and the green level of row y in `MakeRGBMap`'s maps.
constexpr int32_t RedOfColumn(int32_t x) {
    return 10 + 40 * x;
}
constexpr int32_t GreenOfRow(int32_t y) {
    return 20 + 100 * y;
}

/// Writes pixel (x, y) of `map` in its pixel form (see imaging/TPixelAccessor.h).
inline void SetPixel(TImageMap& map, int32_t x, int32_t y, uint32_t pixel) {
    TPixelAccessor accessor(map);
    accessor.MoveTo(x, y);
    if (map.GetDepth() > 16)
        accessor.SetPixel32(pixel);
    else
        accessor.SetPixel(&pixel);
}

/// A `width` × `height` 32-bit map whose pixel (x, y) has red `RedOfColumn`(x), green
/// `GreenOfRow`(y) and blue 0.
inline void MakeRGBMap(TImageMap& map, int32_t width = 4, int32_t height = 2) {
    map.AllocateMap(width, height, 32);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            SetPixel(map, x, y, uint32_t(RedOfColumn(x)) << 16 | uint32_t(GreenOfRow(y)) << 8);
}

/// The placement and bounds [0, 1] × [0, 1].
constexpr UVRect kUnit = {0, 0, 1, 1};

/// The 8-bit components (0..255) of a sampled colour.
struct RGB8 {
    int32_t red = -1, green = -1, blue = -1;
    friend bool operator==(const RGB8&, const RGB8&) = default;
};
inline RGB8 ToRGB8(const TColor& color) {
    uint16_t r = 0, g = 0, b = 0;
    color.GetRGB16(r, g, b);
    return {r >> 8, g >> 8, b >> 8};
}
inline std::ostream& operator<<(std::ostream& out, const RGB8& c) {
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

/// Where the test movies are: a movie whose path starts here opens; any other path is a file
/// that is not there (the movie stays without size).
constexpr char kClipFolder[] = "/test-clips/";

/// A movie kind of the tests: 4 × 2 pixels at 32 bits (or the depth asked for), 10 frames per
/// second from 0 to 1 s (frames 1 to 10). Decoding frame f fills every pixel with red 20 f.
class TTestMovie final : public TMovieRef {
public:
    static inline std::atomic<int> sDecodes{0};
    static inline int16_t sDepth = 32;
    static inline int16_t sRate = 10;

    void SetPath(const TString& path) override {
        TMovieRef::SetPath(path);
        if (std::strncmp(path.GetText(), kClipFolder, sizeof kClipFolder - 1) != 0) return;
        SetFormat(4, 2, sDepth, sRate, 0, 1000);
        if (sDepth <= 8) {
            uint32_t table[256];
            for (uint32_t i = 0; i < 256; ++i) table[i] = i << 16; // reds
            SetColorTable(table, static_cast<int16_t>(1 << sDepth));
        }
    }
    TMovieRef* NewInstance() override { return new TTestMovie; }
    void GetFrame(TTiledImage& image, int32_t time, bool) override {
        ++sDecodes;
        const uint32_t frame = static_cast<uint32_t>(TimeToFrame(time));
        TPixelAccessor accessor(image);
        for (int32_t y = 0; y < image.GetHeight(); ++y)
            for (int32_t x = 0; x < image.GetWidth(); ++x) {
                accessor.MoveTo(x, y);
                if (image.GetDepth() == 32) {
                    accessor.SetPixel32((20 * frame) << 16);
                } else {
                    const auto index = static_cast<uint8_t>(20 * frame);
                    accessor.SetPixel(&index);
                }
            }
    }
    /// Frame f covers (100 (f - 1), 100 f]; time 0 is frame 1.
    int32_t TimeToFrame(int32_t time) override {
        return time <= 0 || GetRate() == 0 ? 1 : (time - 1) * GetRate() / 1000 + 1;
    }
    int32_t FrameToTime(int32_t frame) override { return GetRate() == 0 ? 0 : (frame - 1) * 1000 / GetRate() + 1; }
};

/// Test movies are what the shared-object registry makes for "MOVI".
inline void RegisterTestMovies() {
    GetSharedObjectRegistry().RegisterFactory('MOVI', [] { return static_cast<TTokenObject*>(new TTestMovie); });
}

/// What `write` writes, then the shared-object table, in one pass of the program's registry.
inline std::string WrittenInPass(const std::function<void(TStream&)>& write) {
    ResetTokenFormat(true);
    TMemoryStream out(TMemoryStream::Growing::Yes, 0);
    TSharedObjectRegistry& registry = GetSharedObjectRegistry();
    registry.WriteReferenceName(out, "Test");
    write(out);
    registry.WriteToStream(out);
    registry.EndWrite(out, false);
    return std::string(reinterpret_cast<const char*>(out.GetStart()), static_cast<size_t>(out.Offset()));
}

/// Reads what `WrittenInPass` wrote in one pass of the registry: the table, and every other
/// entry (its key read) through `read`.
inline void ReadInPass(const std::string& text, const std::function<void(TStream&)>& read) {
    TMemoryStream in(const_cast<char*>(text.data()), static_cast<int32_t>(text.size()), kStreamReadable);
    TSharedObjectRegistry& registry = GetSharedObjectRegistry();
    registry.BeginRead(in, "Test");
    char token[256];
    while (ReadNextToken(in, token, TokenKeep::No) == 0) {
        if (TextToOSType(token) == 'TABL')
            registry.ReadBlock(in);
        else
            read(in);
    }
    registry.EndRead(in, false);
}

/// `object` written as block `key` in a pass, and read back from such a text.
inline std::string WriteInPass(TTokenObject& object, OSType key) {
    return WrittenInPass([&](TStream& out) { object.WriteBlock(out, key); });
}
inline void ReadInPass(const std::string& text, TTokenObject& object) {
    ReadInPass(text, [&](TStream& in) { object.ReadBlock(in); });
}

} // namespace map_test
