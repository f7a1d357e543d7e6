// 'STR ': one counted string.  resource 'STR ' 150 { "text" }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileString(Parser& parser, Bytes& out) {
    out.PString(parser.Text());
}
} // namespace rescomp
