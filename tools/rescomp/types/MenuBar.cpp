// 'MBAR': a 16-bit count, then the 'CMNU' ids.  resource 'MBAR' 128 { 128 129 130 }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileMenuBar(Parser& parser, Bytes& out) {
    std::vector<int64_t> ids;
    while (!parser.AtClose()) ids.push_back(parser.Int(-32768, 32767));
    out.U16(static_cast<int64_t>(ids.size()));
    for (int64_t id : ids) out.U16(id);
}
} // namespace rescomp
