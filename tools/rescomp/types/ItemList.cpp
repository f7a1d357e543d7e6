// 'DITL': the number of items minus one, then per item: reserved (32), rectangle, kind byte
// (bit 7: disabled), data by kind. Items:
//   button|checkbox|radio|static|edit { rect t l b r text "..." [disabled] }
//   control|icon|picture { rect t l b r id N [disabled] }     help { rect ... id N }
//   user { rect t l b r [disabled] }
#include "tools/rescomp/Compiler.h"

#include <cstring>

namespace rescomp {
namespace {
struct Kind {
    const char* word;
    int kind;
    enum Data { Text, Id, Help, None } data;
};
constexpr Kind kKinds[] = {{"button", 4, Kind::Text}, {"checkbox", 5, Kind::Text}, {"radio", 6, Kind::Text},
                           {"control", 7, Kind::Id},  {"static", 8, Kind::Text},   {"edit", 16, Kind::Text},
                           {"icon", 32, Kind::Id},    {"picture", 64, Kind::Id},   {"help", 1, Kind::Help},
                           {"user", 0, Kind::None}};
} // namespace

void CompileItemList(Parser& parser, Bytes& out) {
    Bytes items;
    int64_t count = 0;
    while (!parser.AtClose()) {
        const std::string word = parser.Word();
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (word == k.word) kind = &k;
        if (!kind) parser.Fail("unknown item kind '" + word + "'");
        int64_t rect[4] = {0, 0, 0, 0}, id = 0;
        bool disabled = false;
        std::string text;
        parser.Open();
        while (!parser.AtClose()) {
            if (parser.Accept("rect"))
                for (int64_t& r : rect) r = parser.Int(-32768, 32767);
            else if (parser.Accept("disabled"))
                disabled = true;
            else if (kind->data == Kind::Text && parser.Accept("text"))
                text = parser.Text();
            else if ((kind->data == Kind::Id || kind->data == Kind::Help) && parser.Accept("id"))
                id = parser.Int(-32768, 32767);
            else
                parser.Fail("unexpected field in a '" + word + "' item");
        }
        parser.Close();
        items.U32(0);
        for (int64_t r : rect) items.U16(r);
        items.U8(kind->kind | (disabled ? 0x80 : 0));
        switch (kind->data) {
        case Kind::Text:
            items.PString(text);
            if (text.size() % 2) items.U8(0);
            break;
        case Kind::Id:
            items.U8(2);
            items.U16(id);
            break;
        case Kind::Help: // a length byte, one byte, three 16-bit values (the second the id)
            items.U8(7);
            items.U8(0);
            items.U16(0);
            items.U16(id);
            items.U16(0);
            break;
        case Kind::None:
            items.U8(0);
            break;
        }
        ++count;
    }
    if (count == 0 || count > 0x7FFF) parser.Fail("an item list holds 1 to 32767 items");
    out.U16(count - 1);
    out.Append(items.Get());
}
} // namespace rescomp
