// 'ALRT': rectangle (top, left, bottom, right), item list id, stages (16 bits; not read).
// resource 'ALRT' 180 { rect 60 80 180 440 items 180 }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileAlert(Parser& parser, Bytes& out) {
    int64_t rect[4] = {0, 0, 0, 0}, items = -1, stages = 0x5555;
    while (!parser.AtClose()) {
        if (parser.Accept("rect"))
            for (int64_t& r : rect) r = parser.Int(-32768, 32767);
        else if (parser.Accept("items"))
            items = parser.Int(-32768, 32767);
        else if (parser.Accept("stages"))
            stages = parser.Int(0, 0xFFFF);
        else
            parser.Fail("'rect', 'items' or 'stages' was expected");
    }
    if (items == -1) parser.Fail("an alert needs 'items'");
    for (int64_t r : rect) out.U16(r);
    out.U16(items);
    out.U16(stages);
}
} // namespace rescomp
