// 'CURS': 16 x 16 image, 16 x 16 mask (2 bytes per row, first pixel in the high bit), hot
// spot (vertical, horizontal).  resource 'CURS' 10 { image { ... } mask { ... } hotspot 0 0 }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileCursor(Parser& parser, Bytes& out) {
    std::vector<std::string> image, mask;
    int64_t v = 0, h = 0;
    while (!parser.AtClose()) {
        if (parser.Accept("image"))
            image = parser.Rows(16, 16);
        else if (parser.Accept("mask"))
            mask = parser.Rows(16, 16);
        else if (parser.Accept("hotspot")) {
            v = parser.Int(0, 15);
            h = parser.Int(0, 15);
        } else
            parser.Fail("'image', 'mask' or 'hotspot' was expected");
    }
    if (image.empty() || mask.empty()) parser.Fail("a cursor needs 'image' and 'mask'");
    AppendBits(out, image, 2);
    AppendBits(out, mask, 2);
    out.U16(v);
    out.U16(h);
}
} // namespace rescomp
