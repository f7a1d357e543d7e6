// 'cicn': a colour icon of 8 bits a pixel (or `depth` 1, 2 or 4): pixel map record, mask and
// icon bitmap records, icon data handle, mask data, 1-bit icon data, colour table, pixel rows.
//   resource 'cicn' 1700 { size 16 16 [depth 4] colors { "." none "k" 0x000000 } rows { ... } }
// A transparent colour clears the mask; the 1-bit icon shows every pixel that is not white.
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileColorIcon(Parser& parser, Bytes& out) {
    int64_t width = 32, height = 32, depth = 8;
    std::vector<PaletteColor> palette;
    std::vector<std::string> rows;
    while (!parser.AtClose()) {
        if (parser.Accept("size")) {
            width = parser.Int(1, 256);
            height = parser.Int(1, 256);
        } else if (parser.Accept("depth")) {
            depth = parser.Int(1, 8);
            if (depth != 1 && depth != 2 && depth != 4 && depth != 8)
                parser.Fail("a colour icon's depth is 1, 2, 4 or 8");
        } else if (parser.Accept("colors")) {
            palette = ReadPalette(parser);
        } else if (parser.Accept("rows")) {
            rows = parser.Rows(static_cast<int>(width), static_cast<int>(height));
        } else {
            parser.Fail("'size', 'depth', 'colors' or 'rows' was expected");
        }
    }
    if (palette.empty() || rows.empty()) parser.Fail("a colour icon needs 'colors' and 'rows'");
    if (static_cast<int64_t>(palette.size()) > (int64_t(1) << depth))
        parser.Fail("more colours than the depth holds");
    const int64_t rowBytes = ((width * depth + 15) / 16) * 2; // even
    const int64_t bitRowBytes = ((width + 15) / 16) * 2;
    auto bounds = [&] {
        out.U16(0);
        out.U16(0);
        out.U16(height);
        out.U16(width);
    };
    // Pixel map record.
    out.U32(0);
    out.U16(0x8000 | rowBytes);
    bounds();
    out.U16(0);          // version
    out.U16(0);          // pack type
    out.U32(0);          // pack size
    out.U32(0x00480000); // 72 dpi
    out.U32(0x00480000);
    out.U16(0); // pixel type: indexed
    out.U16(depth); // pixel size
    out.U16(1);     // component count
    out.U16(depth); // component size
    out.U32(0); // plane bytes
    out.U32(0); // colour table handle
    out.U32(0); // reserved
    // Mask and icon bitmap records, icon data handle.
    for (int i = 0; i < 2; ++i) {
        out.U32(0);
        out.U16(bitRowBytes);
        bounds();
    }
    out.U32(0);
    // Mask data, then the 1-bit icon data.
    std::vector<std::string> maskRows, iconRows;
    for (const std::string& row : rows) {
        std::string mask, icon;
        for (char c : row) {
            const PaletteColor& color = palette[PaletteIndex(parser, palette, c)];
            mask.push_back(color.transparent ? '.' : '#');
            const bool white = color.transparent || (color.r == 0xFF && color.g == 0xFF && color.b == 0xFF);
            icon.push_back(white ? '.' : '#');
        }
        maskRows.push_back(mask);
        iconRows.push_back(icon);
    }
    AppendBits(out, maskRows, static_cast<size_t>(bitRowBytes));
    AppendBits(out, iconRows, static_cast<size_t>(bitRowBytes));
    // Colour table: seed, flags, entries minus one, {value, r, g, b}.
    out.U32(0);
    out.U16(0);
    out.U16(static_cast<int64_t>(palette.size()) - 1);
    for (size_t i = 0; i < palette.size(); ++i) {
        const PaletteColor& c = palette[i];
        const uint8_t r = c.transparent ? 0xFF : c.r, g = c.transparent ? 0xFF : c.g,
                      b = c.transparent ? 0xFF : c.b;
        out.U16(static_cast<int64_t>(i));
        out.U16(r * 257);
        out.U16(g * 257);
        out.U16(b * 257);
    }
    // Pixel rows, packed from the high bits of each byte.
    for (const std::string& row : rows) {
        std::vector<uint8_t> packed(static_cast<size_t>(rowBytes), 0);
        for (size_t x = 0; x < row.size(); ++x) {
            const int64_t bit = static_cast<int64_t>(x) * depth;
            const auto index = static_cast<uint8_t>(PaletteIndex(parser, palette, row[x]));
            packed[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(index << (8 - depth - bit % 8));
        }
        for (uint8_t byte : packed) out.U8(byte);
    }
}
} // namespace rescomp
