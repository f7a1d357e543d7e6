// 'FTYP': a 16-bit count, then per entry: key (4CC), name (bytes and a NUL; at most 31
// characters), a 16-bit count of 32-bit values (skipped by the reader), a 16-bit count of
// extension codes (4CC, blanks at the end).
//   resource 'FTYP' 1000 { type 'TEXT' "Text" ext 'TXT ' 'ASC '  type 'BMPf' "Bitmap" ext 'BMP ' }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileFileTypes(Parser& parser, Bytes& out) {
    Bytes entries;
    int64_t count = 0;
    while (!parser.AtClose()) {
        parser.Expect("type");
        entries.U32(parser.Code());
        entries.Append(parser.Text(31));
        entries.U8(0);
        std::vector<int64_t> values;
        std::vector<uint32_t> extensions;
        while (true) {
            if (parser.Accept("values")) {
                while (parser.NextIs(Token::Number)) values.push_back(parser.Int(INT32_MIN, UINT32_MAX));
            } else if (parser.Accept("ext")) {
                while (parser.NextIs(Token::Code)) extensions.push_back(parser.Code());
            } else {
                break;
            }
        }
        entries.U16(static_cast<int64_t>(values.size()));
        for (int64_t v : values) entries.U32(v);
        entries.U16(static_cast<int64_t>(extensions.size()));
        for (uint32_t e : extensions) entries.U32(e);
        ++count;
    }
    out.U16(count);
    out.Append(entries.Get());
}
} // namespace rescomp
