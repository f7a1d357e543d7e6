// 'TxSt': style (8 bits), padding (8), size (16), colour (three 16-bit values), font name
// (counted string).  resource 'TxSt' 2700 { style 1 size 9 color 0 0 0 font "Arial" }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileTextStyle(Parser& parser, Bytes& out) {
    int64_t style = 0, size = 12, color[3] = {0, 0, 0};
    std::string font;
    while (!parser.AtClose()) {
        if (parser.Accept("style"))
            style = parser.Int(0, 255);
        else if (parser.Accept("size"))
            size = parser.Int(0, 0x7FFF);
        else if (parser.Accept("color"))
            for (int64_t& c : color) c = parser.Int(0, 0xFFFF);
        else if (parser.Accept("font"))
            font = parser.Text(31);
        else
            parser.Fail("'style', 'size', 'color' or 'font' was expected");
    }
    out.U8(style);
    out.U8(0);
    out.U16(size);
    for (int64_t c : color) out.U16(c);
    out.PString(font);
}
} // namespace rescomp
