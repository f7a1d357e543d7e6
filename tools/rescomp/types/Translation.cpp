// 'TRSL': map 0 (incoming) and map 1 (outgoing), 256 bytes each stored as a 16 x 16 table
// transposed (entry 16j + k at byte 16k + j), then list 0 and list 1 (a count byte, then per
// entry the character, its replacement and a NUL). Both maps start as the identity.
//   map in 0x80 0x80        replace out 0x80 "EUR"
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileTranslation(Parser& parser, Bytes& out) {
    constexpr uint8_t kReplace = 27;
    uint8_t maps[2][256];
    std::string lists[2];
    for (auto& map : maps)
        for (int i = 0; i < 256; ++i) map[i] = static_cast<uint8_t>(i);
    auto direction = [&] {
        if (parser.Accept("in")) return 0;
        if (parser.Accept("out")) return 1;
        parser.Fail("'in' or 'out' was expected");
    };
    while (!parser.AtClose()) {
        if (parser.Accept("map")) {
            const int d = direction();
            const auto from = static_cast<uint8_t>(parser.Int(0, 255));
            maps[d][from] = static_cast<uint8_t>(parser.Int(0, 255));
        } else if (parser.Accept("replace")) {
            const int d = direction();
            const auto from = static_cast<uint8_t>(parser.Int(0, 255));
            maps[d][from] = kReplace;
            lists[d].push_back(static_cast<char>(from));
            lists[d] += parser.Text(250);
            lists[d].push_back('\0');
        } else {
            parser.Fail("'map' or 'replace' was expected");
        }
    }
    for (auto& map : maps)
        for (int k = 0; k < 16; ++k)
            for (int j = 0; j < 16; ++j) out.U8(map[16 * j + k]); // byte 16k + j holds entry 16j + k
    for (const std::string& list : lists) {
        if (list.size() > 255) parser.Fail("a replacement list holds at most 255 bytes");
        out.PString(list);
    }
}
} // namespace rescomp
