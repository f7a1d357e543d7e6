// 'Modu': the 452-byte module description record (fixed fields, counted strings in fixed-size
// fields). Fields: family, id, name, name2, window, mbar, toolbar, prefmap, prefview, prfs,
// key, flags, version, info, option, contextmenu, startup.
#include "tools/rescomp/Compiler.h"

namespace rescomp {
// Gathers named fields in whatever order the source gives them, then writes them in one fixed
// order, so the output layout never depends on the input. A repeated field keeps its last value.
// No field is required: one left out is written as its initial value.
void CompileModule(Parser& parser, Bytes& out) {
    uint32_t family = 0, id = 0, key = '****';
    std::string name, name2, version, info;
    // 64-bit holders, because `flags` and `contextmenu` accept INT32_MIN to UINT32_MAX, a span no
    // 32-bit type covers.
    int64_t window = 0, mbar = 0, toolbar = 0, prefMap = 0, prefView = 0, prfs = 0, flags = 0, option = 0,
            contextMenu = 0, startup = 0;
    while (!parser.AtClose()) {
        if (parser.Accept("family"))
            family = parser.Code();
        else if (parser.Accept("id"))
            id = parser.Code();
        else if (parser.Accept("name"))
            name = parser.Text(63);
        else if (parser.Accept("name2"))
            name2 = parser.Text(63);
        else if (parser.Accept("window"))
            window = parser.Int(-32768, 32767);
        else if (parser.Accept("mbar"))
            mbar = parser.Int(-32768, 32767);
        else if (parser.Accept("toolbar"))
            toolbar = parser.Int(-32768, 32767);
        else if (parser.Accept("prefmap"))
            prefMap = parser.Int(-32768, 32767);
        else if (parser.Accept("prefview"))
            prefView = parser.Int(-32768, 32767);
        else if (parser.Accept("prfs"))
            prfs = parser.Int(-32768, 32767);
        else if (parser.Accept("key"))
            key = parser.Code();
        else if (parser.Accept("flags"))
            flags = parser.Int(INT32_MIN, UINT32_MAX);
        else if (parser.Accept("version"))
            version = parser.Text(31);
        else if (parser.Accept("info"))
            info = parser.Text(255);
        else if (parser.Accept("option"))
            option = parser.Int(-32768, 65535);
        else if (parser.Accept("contextmenu"))
            contextMenu = parser.Int(INT32_MIN, UINT32_MAX);
        else if (parser.Accept("startup"))
            startup = parser.Int(-32768, 65535);
        else
            parser.Fail("unknown module field '" + parser.Peek().text + "'");
    }
    // From here the order and widths of the writes are the format; moving or resizing one shifts
    // every later field.
    out.U32(family);
    out.U32(id);
    // The 64 bytes include the length byte, hence the limit of 63 characters when parsing.
    out.FixedPString(name, 64);
    out.FixedPString(name2, 64);
    out.U16(window);
    out.U16(mbar);
    out.U16(toolbar);
    out.U16(prefMap);
    out.U16(prefView);
    out.U16(prfs);
    out.U32(key);
    out.U32(flags);
    out.FixedPString(version, 32);
    // Starts at offset 188: 8 for the codes, 128 for the names, 12 for six 16-bit values, 8 for
    // key and flags, 32 for version.
    out.FixedPString(info, 256);
    out.U16(option);
    // Sits at offset 446 with no padding before it; `startup` then ends the record at 452.
    out.U32(contextMenu);
    out.U16(startup);
}
} // namespace rescomp
