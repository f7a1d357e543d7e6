// 'DLOG': rectangle, procedure id (16), flags (visible byte, padding, close-box byte, padding),
// reference value (32), item list id (16), title (counted string).
// resource 'DLOG' 200 { rect 40 40 200 360 items 200 title "About" }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileDialog(Parser& parser, Bytes& out) {
    int64_t rect[4] = {0, 0, 0, 0}, proc = 0, visible = 1, closeBox = 0, refCon = 0, items = -1;
    std::string title;
    while (!parser.AtClose()) {
        if (parser.Accept("rect"))
            for (int64_t& r : rect) r = parser.Int(-32768, 32767);
        else if (parser.Accept("proc"))
            proc = parser.Int(-32768, 32767);
        else if (parser.Accept("visible"))
            visible = parser.Int(0, 1);
        else if (parser.Accept("closebox"))
            closeBox = parser.Int(0, 1);
        else if (parser.Accept("refcon"))
            refCon = parser.Int(INT32_MIN, UINT32_MAX);
        else if (parser.Accept("items"))
            items = parser.Int(-32768, 32767);
        else if (parser.Accept("title"))
            title = parser.Text();
        else
            parser.Fail("'rect', 'proc', 'visible', 'closebox', 'refcon', 'items' or 'title' was expected");
    }
    if (items == -1) parser.Fail("a dialog needs 'items'");
    for (int64_t r : rect) out.U16(r);
    out.U16(proc);
    out.U8(visible);
    out.U8(0);
    out.U8(closeBox);
    out.U8(0);
    out.U32(refCon);
    out.U16(items);
    out.PString(title);
}
} // namespace rescomp
