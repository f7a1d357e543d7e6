// 'prfs': token text, stored as its bytes; the strings are joined as they stand.
//   resource 'prfs' 16000 { "{\r\n" "}\r\n" }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileTokenText(Parser& parser, Bytes& out) {
    while (!parser.AtClose()) out.Append(parser.Text(SIZE_MAX));
}
} // namespace rescomp
