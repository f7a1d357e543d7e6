// 'CMNU': menu id (16), width and height (32), procedure id (16), reserved (16), enable flags
// (32), title (counted string), items until an empty text. Each item: text, icon, key
// equivalent, mark, style (8 bits each), a padding byte when the position is then odd, command
// (32).
// resource 'CMNU' 129 { id 129 title "File" item "Open.../O" command 5100  separator }
#include "tools/rescomp/Compiler.h"

namespace rescomp {
void CompileMenu(Parser& parser, Bytes& out) {
    int64_t id = 0;
    std::string title;
    bool haveId = false;
    struct Item {
        std::string text;
        int64_t icon = 0, key = 0, mark = 0, style = 0, command = 0;
    };
    std::vector<Item> list;
    while (!parser.AtClose()) {
        if (parser.Accept("id")) {
            id = parser.Int(-32768, 32767);
            haveId = true;
        } else if (parser.Accept("title")) {
            title = parser.Text();
        } else if (parser.Accept("separator")) {
            list.push_back(Item{"-"});
        } else if (parser.Accept("item")) {
            Item item;
            item.text = parser.Text();
            if (item.text.empty()) parser.Fail("an empty item text would end the menu");
            while (true) {
                if (parser.Accept("command"))
                    item.command = parser.Int(INT32_MIN, UINT32_MAX);
                else if (parser.Accept("icon"))
                    item.icon = parser.Int(0, 255);
                else if (parser.Accept("key"))
                    item.key = parser.Int(0, 255);
                else if (parser.Accept("mark"))
                    item.mark = parser.Int(0, 255);
                else if (parser.Accept("style"))
                    item.style = parser.Int(0, 255);
                else
                    break;
            }
            list.push_back(item);
        } else {
            parser.Fail("'id', 'title', 'item' or 'separator' was expected");
        }
    }
    if (!haveId) parser.Fail("a menu needs 'id'");
    out.U16(id);
    out.U32(0);
    out.U16(0);
    out.U16(0);
    out.U32(0xFFFFFFFF);
    out.PString(title);
    for (const Item& item : list) {
        out.PString(item.text);
        out.U8(item.icon);
        out.U8(item.key);
        out.U8(item.mark);
        out.U8(item.style);
        if (out.Size() % 2) out.U8(0);
        out.U32(item.command);
    }
    out.U8(0); // the empty text that ends the list
}
} // namespace rescomp
