// 'STR#': a 16-bit count, then the counted strings.  resource 'STR#' 128 { "one" "two" }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileStringList(Parser& parser, Bytes& out) {
    std::vector<std::string> texts;
    while (!parser.AtClose()) texts.push_back(parser.Text());
    if (texts.size() > 0x7FFF) parser.Fail("too many strings");
    out.U16(static_cast<int64_t>(texts.size()));
    for (const std::string& text : texts) out.PString(text);
}
} // namespace rescomp
