// 'icl8' and 'ics8': 8-bit icons of 32 x 32 and 16 x 16 pixels whose bytes index the standard
// 8-bit colour table ('clut' 8: the 6 x 6 x 6 cube from white down without black, ten steps
// each of red, green, blue and grey between the cube's levels, black last).
//   resource 'icl8' 9901 { colors palette "icons" rows { 32 rows of 32 } }
// Each pixel becomes the table entry nearest to its colour; a transparent colour fails (these
// forms have no mask). A body that does not start with `colors` is generic data (`hex ...`).
#include "tools/rescomp/Compiler.h"

#include <array>

namespace rescomp {
namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::array<Rgb, 256> StandardTable() {
    std::array<Rgb, 256> table{};
    for (int i = 0; i < 215; ++i)
        table[size_t(i)] = {(5 - i / 36) * 0x33, (5 - i / 6 % 6) * 0x33, (5 - i % 6) * 0x33};
    constexpr int kSteps[10] = {0xEE, 0xDD, 0xBB, 0xAA, 0x88, 0x77, 0x55, 0x44, 0x22, 0x11};
    for (int k = 0; k < 10; ++k) {
        table[size_t(215 + k)] = {kSteps[k], 0, 0};
        table[size_t(225 + k)] = {0, kSteps[k], 0};
        table[size_t(235 + k)] = {0, 0, kSteps[k]};
        table[size_t(245 + k)] = {kSteps[k], kSteps[k], kSteps[k]};
    }
    table[255] = {0, 0, 0};
    return table;
}

uint8_t NearestStandardIndex(const PaletteColor& color) {
    static const std::array<Rgb, 256> kTable = StandardTable();
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < 256; ++i) {
        const Rgb& t = kTable[size_t(i)];
        const int dr = t.r - color.r, dg = t.g - color.g, db = t.b - color.b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}

void CompilePixelIcon(Parser& parser, Bytes& out, int side) {
    if (!parser.Accept("colors")) {
        CompileRaw(parser, out);
        return;
    }
    const std::vector<PaletteColor> palette = ReadPalette(parser);
    parser.Expect("rows");
    for (const std::string& row : parser.Rows(side, side))
        for (char c : row) {
            const PaletteColor& color = palette[PaletteIndex(parser, palette, c)];
            if (color.transparent) parser.Fail(std::string("colour '") + c + "' is transparent; 8-bit icons have no mask");
            out.U8(NearestStandardIndex(color));
        }
}

} // namespace

void CompileIcon8(Parser& parser, Bytes& out) {
    CompilePixelIcon(parser, out, 32);
}

void CompileSmallIcon8(Parser& parser, Bytes& out) {
    CompilePixelIcon(parser, out, 16);
}
} // namespace rescomp
