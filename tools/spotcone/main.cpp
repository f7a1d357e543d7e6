// tools/spotcone/main.cpp - draws the spot light's cone picture ('PICT' 2601) at build time.
//
//   spotcone <output.pict>
//
// Writes a version-2 picture of one 8-bit image without a palette of its own: the lamp shines
// down from near the top centre, and every pixel's index is the whole-degree angle between the
// lamp's axis and the direction from the lamp to the pixel's centre (0 to 180). The lamp itself
// is drawn with indices above 180: a white housing (181) with a black rim (255). The spot view
// gives the picture its palette and colours the angles for the cone it shows.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <vector>

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 90;
/// The lamp's centre and radius in pixels; it points straight down.
constexpr double kLampX = kWidth / 2.0;
constexpr double kLampY = 10;
constexpr double kLampRadius = 7;
constexpr uint8_t kHousing = 181;
constexpr uint8_t kRim = 255;

class Writer {
public:
    void Word(int value) {
        fBytes.push_back(uint8_t(value >> 8));
        fBytes.push_back(uint8_t(value));
    }
    void Long(int32_t value) {
        Word(int(uint32_t(value) >> 16));
        Word(value & 0xFFFF);
    }
    void Rect(int top, int left, int bottom, int right) {
        Word(top);
        Word(left);
        Word(bottom);
        Word(right);
    }
    void Byte(uint8_t value) { fBytes.push_back(value); }
    std::vector<uint8_t>& Bytes() { return fBytes; }

private:
    std::vector<uint8_t> fBytes;
};

/// The index of pixel (x, y): its angle from the axis, or the lamp's drawing.
uint8_t PixelIndex(int x, int y) {
    const double dx = x + 0.5 - kLampX, dy = y + 0.5 - kLampY;
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= kLampRadius) return distance > kLampRadius - 1.5 ? kRim : kHousing;
    const double degrees = std::acos(dy / distance) * 180 / std::numbers::pi;
    const int angle = int(degrees);
    return uint8_t(angle > 180 ? 180 : angle);
}

std::vector<uint8_t> Picture() {
    Writer w;
    w.Word(0); // the picture size: not used
    w.Rect(0, 0, kHeight, kWidth);
    w.Word(0x0011);
    w.Word(0x02FF);
    w.Word(0x0C00); // the header: version -2, resolution 72 dpi, the frame, reserved
    w.Word(0xFFFE);
    w.Word(0);
    w.Long(0x00480000);
    w.Long(0x00480000);
    w.Rect(0, 0, kHeight, kWidth);
    w.Long(0);

    // One unpacked 8-bit pixel image (opcode 0x0090).
    const int rowBytes = (kWidth + 1) & ~1;
    w.Word(0x0090);
    w.Word(0x8000 | rowBytes);
    w.Rect(0, 0, kHeight, kWidth);
    w.Word(0);          // version
    w.Word(0);          // pack type
    w.Long(0);          // pack size
    w.Long(0x00480000); // resolutions
    w.Long(0x00480000);
    w.Word(0); // indexed
    w.Word(8); // pixel size
    w.Word(1); // one component
    w.Word(8);
    w.Long(0); // plane bytes, table, reserved
    w.Long(0);
    w.Long(0);
    // A colour table of grey ramps: the view replaces it.
    w.Long(0);
    w.Word(0x8000);
    w.Word(255);
    for (int i = 0; i < 256; ++i) {
        w.Word(i);
        for (int c = 0; c < 3; ++c) w.Word(i * 257);
    }
    w.Rect(0, 0, kHeight, kWidth); // source, destination, mode
    w.Rect(0, 0, kHeight, kWidth);
    w.Word(0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < rowBytes; ++x) w.Byte(x < kWidth ? PixelIndex(x, y) : 0);
    if (w.Bytes().size() & 1) w.Byte(0);
    w.Word(0x00FF);
    return w.Bytes();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: spotcone <output.pict>\n";
        return 2;
    }
    const std::vector<uint8_t> bytes = Picture();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::cerr << "spotcone: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
