// 'RERR': a 16-bit count, then per entry the lowest and highest failure number and an index
// into the 'STR#' of the same id (signed 16 bits each).
//   resource 'RERR' 128 { range -108 -108 1  range 17001 17004 2 }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileErrorRanges(Parser& parser, Bytes& out) {
    Bytes entries;
    int64_t count = 0;
    while (!parser.AtClose()) {
        parser.Expect("range");
        const int64_t low = parser.Int(-32768, 32767), high = parser.Int(-32768, 32767);
        if (high < low) parser.Fail("a range ends below its start");
        entries.U16(low);
        entries.U16(high);
        entries.U16(parser.Int(1, 32767));
        ++count;
    }
    out.U16(count);
    out.Append(entries.Get());
}
} // namespace rescomp
