// 'reqX' (and 'repX'): 12-byte entries of family (4CC), component id (4CC) and flag (32 bits).
//   resource 'reqX' 1000 { component 'anim' 'ver1' 1 }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileComponentList(Parser& parser, Bytes& out) {
    while (!parser.AtClose()) {
        parser.Expect("component");
        out.U32(parser.Code());
        out.U32(parser.Code());
        out.U32(parser.Int(INT32_MIN, UINT32_MAX));
    }
}
} // namespace rescomp
