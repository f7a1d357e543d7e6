// 'ICON': a 1-bit 32 x 32 image, 32 rows of 4 bytes ('.' and blank are white, any other
// character black).  resource 'ICON' 128 { rows { "....##...." ... } }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileIcon(Parser& parser, Bytes& out) {
    parser.Expect("rows");
    AppendBits(out, parser.Rows(32, 32), 4);
}
} // namespace rescomp
