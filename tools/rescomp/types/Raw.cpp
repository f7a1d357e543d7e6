// The generic data form, for any type without a compile function of its own: a sequence of
//   hex "00 01 ff"   byte N...   short N...   long N...   code 'abcd'...
//   pstring "text"   cstring "text" (with NUL)   text "text" (bare)   file "name"
//   pstring N "text"   a length-prefixed text in a field of N bytes (the length byte included),
//                      zero-filled: the fixed-width name fields of description records
#include "tools/rescomp/Compiler.h"

#include <cctype>

namespace rescomp {
void CompileRaw(Parser& parser, Bytes& out) {
    while (!parser.AtClose()) {
        if (parser.Accept("hex")) {
            const std::string digits = parser.RawString();
            std::string pending;
            for (char c : digits) {
                if (std::isspace(static_cast<unsigned char>(c))) continue;
                if (!std::isxdigit(static_cast<unsigned char>(c))) parser.Fail("'hex' takes hex digits");
                pending.push_back(c);
                if (pending.size() == 2) {
                    out.U8(std::stoi(pending, nullptr, 16));
                    pending.clear();
                }
            }
            if (!pending.empty()) parser.Fail("'hex' needs an even number of digits");
        } else if (parser.Accept("byte")) {
            while (parser.NextIs(Token::Number)) out.U8(parser.Int(-128, 255));
        } else if (parser.Accept("short")) {
            while (parser.NextIs(Token::Number)) out.U16(parser.Int(-32768, 65535));
        } else if (parser.Accept("long")) {
            while (parser.NextIs(Token::Number)) out.U32(parser.Int(INT32_MIN, UINT32_MAX));
        } else if (parser.Accept("code")) {
            while (parser.NextIs(Token::Code)) out.U32(parser.Code());
        } else if (parser.Accept("pstring")) {
            if (parser.NextIs(Token::Number)) {
                const size_t field = static_cast<size_t>(parser.Int(1, 256));
                out.FixedPString(parser.Text(field - 1), field);
            } else {
                out.PString(parser.Text());
            }
        } else if (parser.Accept("cstring")) {
            out.Append(parser.Text(SIZE_MAX));
            out.U8(0);
        } else if (parser.Accept("text")) {
            out.Append(parser.Text(SIZE_MAX));
        } else if (parser.Accept("file")) {
            out.Append(ReadSourceFile(parser, parser.RawString()));
        } else {
            parser.Fail("'hex', 'byte', 'short', 'long', 'code', 'pstring', 'cstring', 'text' or 'file' was "
                        "expected");
        }
    }
}
} // namespace rescomp
