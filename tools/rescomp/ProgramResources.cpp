// tools/rescomp/ProgramResources.cpp - icons, strings, dialog and menu templates and the version record
// of the program.
#include "tools/rescomp/ProgramResources.h"

#include "platform/winapi/ModuleResourceBlock.h"

#include <cstdio>

namespace rescomp {
namespace {

// Little-endian bytes.
struct LittleBytes {
    std::vector<uint8_t> b;
    void U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(uint32_t v) {
        U16(v);
        U16(v >> 16);
    }
    void Align() {
        while (b.size() % 4) b.push_back(0);
    }
    void Append(const std::vector<uint8_t>& other) { b.insert(b.end(), other.begin(), other.end()); }
};

// One icon image: a 32-bit DIB (bottom-up, alpha) of double height, then the AND mask.
std::vector<uint8_t> IconImage(Parser& parser, const std::vector<PaletteColor>& palette,
                               const std::vector<std::string>& rows, int side) {
    LittleBytes out;
    out.U32(40);
    out.U32(side);
    out.U32(side * 2);
    out.U16(1);
    out.U16(32);
    for (int i = 0; i < 6; ++i) out.U32(0);
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; ++x) {
            const PaletteColor& c = palette[PaletteIndex(parser, palette, rows[y][x])];
            out.U32(c.transparent ? 0 : 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    const int maskStride = (side + 31) / 32 * 4;
    for (int y = side - 1; y >= 0; --y) {
        std::vector<uint8_t> mask(maskStride, 0);
        for (int x = 0; x < side; ++x)
            if (palette[PaletteIndex(parser, palette, rows[y][x])].transparent)
                mask[x / 8] |= 0x80 >> (x % 8);
        out.Append(mask);
    }
    return out.b;
}

// A node of a version record: length, value length, type, key, value, children.
std::vector<uint8_t> VersionNode(const std::string& key, uint16_t type, const std::vector<uint8_t>& value,
                                 uint16_t valueLength, const std::vector<std::vector<uint8_t>>& children) {
    LittleBytes out;
    out.U16(0);
    out.U16(valueLength);
    out.U16(type);
    for (char c : key) out.U16(static_cast<uint8_t>(c));
    out.U16(0);
    out.Align();
    out.Append(value);
    for (const auto& child : children) {
        out.Align();
        out.Append(child);
    }
    out.b[0] = static_cast<uint8_t>(out.b.size());
    out.b[1] = static_cast<uint8_t>(out.b.size() >> 8);
    return out.b;
}

std::string CString(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        char escaped[8];
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            out.push_back(static_cast<char>(c));
        } else {
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            out += escaped;
        }
    }
    return out + "\"";
}

} // namespace

void ProgramResources::Read(Parser& parser) {
    if (parser.Accept("icon")) {
        ReadIcon(parser);
    } else if (parser.Accept("string")) {
        const int id = static_cast<int>(parser.Int(0, 65535));
        fStrings.push_back({id, parser.Text(SIZE_MAX)});
    } else if (parser.Accept("version")) {
        ReadVersion(parser);
    } else if (parser.Accept("dialog")) {
        if (parser.NextIs(Token::Number))
            ReadExtendedDialog(parser);
        else
            ReadDialog(parser);
    } else if (parser.Accept("menu")) {
        ReadMenu(parser);
    } else {
        parser.Fail("'icon', 'string', 'version', 'dialog' or 'menu' was expected after 'win32'");
    }
}

void ProgramResources::ReadIcon(Parser& parser) {
    const std::string name = parser.RawString();
    std::vector<PaletteColor> palette;
    std::vector<std::pair<int, int>> images; // side, id
    parser.Open();
    while (!parser.AtClose()) {
        if (parser.Accept("colors")) {
            palette = ReadPalette(parser);
        } else if (parser.Accept("image")) {
            if (palette.empty()) parser.Fail("'colors' come before the images");
            const int side = static_cast<int>(parser.Int(1, 255));
            const std::vector<std::string> rows = parser.Rows(side, side);
            const int id = fNextIconId++;
            fEntries.push_back({3, "", id, IconImage(parser, palette, rows, side)});
            images.push_back({side, id});
        } else {
            parser.Fail("'colors' or 'image' was expected");
        }
    }
    parser.Close();
    if (images.empty()) parser.Fail("an icon needs an image");
    LittleBytes group;
    group.U16(0);
    group.U16(1);
    group.U16(static_cast<uint32_t>(images.size()));
    for (auto [side, id] : images) {
        group.U8(side);
        group.U8(side);
        group.U8(0);
        group.U8(0);
        group.U16(1);
        group.U16(32);
        group.U32(static_cast<uint32_t>(40 + side * side * 4 + (side + 31) / 32 * 4 * side));
        group.U16(id);
    }
    fEntries.push_back({14, name, 0, group.b});
}

void ProgramResources::ReadVersion(Parser& parser) {
    uint32_t fileVersion[4] = {0, 0, 0, 0}, productVersion[4] = {0, 0, 0, 0};
    std::vector<std::pair<std::string, std::string>> values;
    parser.Open();
    while (!parser.AtClose()) {
        if (parser.Accept("fileversion")) {
            for (uint32_t& v : fileVersion) v = static_cast<uint32_t>(parser.Int(0, 65535));
        } else if (parser.Accept("productversion")) {
            for (uint32_t& v : productVersion) v = static_cast<uint32_t>(parser.Int(0, 65535));
        } else if (parser.Accept("value")) {
            std::string key = parser.RawString();
            values.push_back({key, parser.Text(SIZE_MAX)});
        } else {
            parser.Fail("'fileversion', 'productversion' or 'value' was expected");
        }
    }
    parser.Close();
    LittleBytes fixed;
    fixed.U32(0xFEEF04BD);
    fixed.U32(0x00010000);
    fixed.U32(fileVersion[0] << 16 | fileVersion[1]);
    fixed.U32(fileVersion[2] << 16 | fileVersion[3]);
    fixed.U32(productVersion[0] << 16 | productVersion[1]);
    fixed.U32(productVersion[2] << 16 | productVersion[3]);
    fixed.U32(0x3F);    // flags mask
    fixed.U32(0);       // flags
    fixed.U32(0x40004); // NT, 32-bit Windows
    fixed.U32(1);       // application
    fixed.U32(0);
    fixed.U32(0);
    fixed.U32(0);
    std::vector<std::vector<uint8_t>> strings;
    for (const auto& [key, text] : values) {
        LittleBytes value;
        for (unsigned char c : text) value.U16(Windows1252ToUnicode(c));
        value.U16(0);
        strings.push_back(VersionNode(key, 1, value.b, static_cast<uint16_t>(text.size() + 1), {}));
    }
    LittleBytes translation;
    translation.U16(0x0409);
    translation.U16(0x04E4);
    const auto table = VersionNode("040904E4", 1, {}, 0, strings);
    const auto stringInfo = VersionNode("StringFileInfo", 1, {}, 0, {table});
    const auto varInfo =
        VersionNode("VarFileInfo", 1, {}, 0, {VersionNode("Translation", 0, translation.b, 4, {})});
    fEntries.push_back({16, "", 1, VersionNode("VS_VERSION_INFO", 0, fixed.b, 52, {stringInfo, varInfo})});
}

namespace {

// A text as the NUL-terminated UTF-16 of a dialog template.
void TemplateText(LittleBytes& out, const std::string& text) {
    for (unsigned char c : text) out.U16(Windows1252ToUnicode(c));
    out.U16(0);
}

// x, y, width and height in dialog units.
void ReadDialogRect(Parser& parser, int16_t (&rect)[4]) {
    parser.Expect("rect");
    for (int16_t& v : rect) v = static_cast<int16_t>(parser.Int(-32768, 32767));
}

} // namespace

// An in-memory dialog template (RT_DIALOG) with the font of DS_SETFONT and its items, each on a
// 4-byte boundary, with a predefined class by ordinal: a child dialog (the panel another dialog
// holds) or a popup dialog with a caption and a title.
void ProgramResources::ReadDialog(Parser& parser) {
    constexpr uint32_t kChild = 0x40000000, kPopup = 0x80000000, kVisible = 0x10000000, kDisabled = 0x08000000,
                       kTabStop = 0x00010000, kVScroll = 0x00200000, kBorder = 0x00800000,
                       kCaption = 0x00C00000, kSysMenu = 0x00080000;
    constexpr uint32_t kSetFont = 0x40, kControl = 0x400, k3DLook = 0x4, kModalFrame = 0x80;
    struct Kind {
        const char* word;
        uint16_t classOrdinal;
        uint32_t style;
        bool hasText;
    };
    static const Kind kKinds[] = {
        {"checkbox", 0x80, kChild | kVisible | kTabStop | 0x3, true}, // BS_AUTOCHECKBOX
        {"button", 0x80, kChild | kVisible | kTabStop, true},         // BS_PUSHBUTTON
        {"static", 0x82, kChild | kVisible, true},                     // SS_LEFT
        {"combobox", 0x85, kChild | kVisible | kTabStop | kVScroll | 0x2, false}, // CBS_DROPDOWN
        // CBS_DROPDOWNLIST | CBS_HASSTRINGS
        {"droplist", 0x85, kChild | kVisible | kTabStop | kVScroll | 0x3 | 0x200, false},
        {"edit", 0x81, kChild | kVisible | kTabStop | kBorder | 0x80, false}, // ES_AUTOHSCROLL
        // LBS_NOTIFY | LBS_HASSTRINGS, and LBS_EXTENDEDSEL for several
        {"listbox", 0x83, kChild | kVisible | kTabStop | kBorder | kVScroll | 0x1 | 0x40, false},
        {"multilistbox", 0x83, kChild | kVisible | kTabStop | kBorder | kVScroll | 0x1 | 0x40 | 0x800, false},
    };
    const std::string name = parser.RawString();
    const bool popup = parser.Accept("popup");
    if (!popup) parser.Expect("child");
    const std::string title = popup ? parser.Text() : std::string();
    parser.Open();
    int16_t rect[4] = {};
    ReadDialogRect(parser, rect);
    int fontSize = 0;
    std::string fontName;
    if (parser.Accept("font")) {
        fontSize = static_cast<int>(parser.Int(1, 72));
        fontName = parser.Text();
    }
    LittleBytes items;
    int count = 0;
    while (!parser.AtClose()) {
        const std::string word = parser.Word();
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
            if (word == k.word) kind = &k;
        if (!kind)
            parser.Fail("'checkbox', 'button', 'static', 'combobox', 'droplist', 'edit', 'listbox' or "
                        "'multilistbox' was expected");
        const int id = static_cast<int>(parser.Int(-1, 65535));
        const std::string text = kind->hasText ? parser.Text() : std::string();
        parser.Open();
        int16_t itemRect[4] = {};
        ReadDialogRect(parser, itemRect);
        uint32_t style = kind->style;
        while (!parser.AtClose()) {
            if (parser.Accept("default")) {
                if (kind->classOrdinal == 0x80 && !(style & 0x3)) style |= 0x1; // BS_DEFPUSHBUTTON
            } else if (parser.Accept("disabled"))
                style |= kDisabled;
            else if (parser.Accept("hidden"))
                style &= ~kVisible;
            else
                parser.Fail("'default', 'disabled' or 'hidden' was expected");
        }
        parser.Close();
        items.Align();
        items.U32(style);
        items.U32(0);
        for (int16_t v : itemRect) items.U16(static_cast<uint16_t>(v));
        items.U16(static_cast<uint16_t>(id));
        items.U16(0xFFFF);
        items.U16(kind->classOrdinal);
        TemplateText(items, text);
        items.U16(0); // no creation data
        if (++count > 255) parser.Fail("a dialog holds at most 255 items");
    }
    parser.Close();
    LittleBytes out;
    const uint32_t kindStyle = popup ? kPopup | kCaption | kSysMenu | kModalFrame : kChild | kControl | k3DLook;
    out.U32(kindStyle | (fontSize ? kSetFont : 0));
    out.U32(0);
    out.U16(static_cast<uint32_t>(count));
    for (int16_t v : rect) out.U16(static_cast<uint16_t>(v));
    out.U16(0); // no menu
    out.U16(0); // the dialog class
    TemplateText(out, title);
    if (fontSize) {
        out.U16(static_cast<uint32_t>(fontSize));
        TemplateText(out, fontName);
    }
    if (count) {
        out.Align();
        out.Append(items.b);
    }
    fEntries.push_back({5, name, 0, out.b});
}

// An extended dialog template (version 1, signature 0xFFFF) under a numeric id: help ids,
// extended styles, 32-bit item ids, the font's weight, italic and character set, and items of
// any class by name.
void ProgramResources::ReadExtendedDialog(Parser& parser) {
    constexpr uint32_t kChild = 0x40000000, kVisible = 0x10000000, kDisabled = 0x08000000;
    constexpr uint32_t kSetFont = 0x40, kControl = 0x400, k3DLook = 0x4;
    const int id = static_cast<int>(parser.Int(1, 65535));
    parser.Open();
    int16_t rect[4] = {};
    ReadDialogRect(parser, rect);
    uint32_t style = kChild | kControl | k3DLook;
    std::string title, fontName;
    int fontSize = 0, weight = 400, italic = 0, charSet = 1; // FW_NORMAL, DEFAULT_CHARSET
    LittleBytes items;
    int count = 0;
    while (!parser.AtClose()) {
        if (parser.Accept("font")) {
            fontSize = static_cast<int>(parser.Int(1, 72));
            fontName = parser.Text();
        } else if (parser.Accept("weight")) {
            weight = static_cast<int>(parser.Int(0, 1000));
        } else if (parser.Accept("italic")) {
            italic = 1;
        } else if (parser.Accept("charset")) {
            charSet = static_cast<int>(parser.Int(0, 255));
        } else if (parser.Accept("style")) {
            style = static_cast<uint32_t>(parser.Int(0, 0xFFFFFFFF));
        } else if (parser.Accept("title")) {
            title = parser.Text();
        } else if (parser.Accept("control")) {
            const std::string className = parser.Text();
            if (className.empty()) parser.Fail("a control needs a class name");
            const uint32_t itemId = parser.NextIs(Token::Code) ? parser.Code()
                                                               : static_cast<uint32_t>(parser.Int(-1, 0xFFFFFFFF));
            const std::string text = parser.Text();
            parser.Open();
            int16_t itemRect[4] = {};
            ReadDialogRect(parser, itemRect);
            uint32_t itemStyle = kChild | kVisible, exStyle = 0, help = 0;
            while (!parser.AtClose()) {
                if (parser.Accept("style"))
                    itemStyle |= static_cast<uint32_t>(parser.Int(0, 0xFFFFFFFF));
                else if (parser.Accept("exstyle"))
                    exStyle = static_cast<uint32_t>(parser.Int(0, 0xFFFFFFFF));
                else if (parser.Accept("help"))
                    help = static_cast<uint32_t>(parser.Int(0, 0xFFFFFFFF));
                else if (parser.Accept("disabled"))
                    itemStyle |= kDisabled;
                else if (parser.Accept("hidden"))
                    itemStyle &= ~kVisible;
                else
                    parser.Fail("'style', 'exstyle', 'help', 'disabled' or 'hidden' was expected");
            }
            parser.Close();
            items.Align();
            items.U32(help);
            items.U32(exStyle);
            items.U32(itemStyle);
            for (int16_t v : itemRect) items.U16(static_cast<uint16_t>(v));
            items.U32(itemId);
            TemplateText(items, className);
            TemplateText(items, text);
            items.U16(0); // no creation data
            if (++count > 255) parser.Fail("a dialog holds at most 255 items");
        } else {
            parser.Fail("'font', 'weight', 'italic', 'charset', 'style', 'title' or 'control' was expected");
        }
    }
    parser.Close();
    if (fontSize) style |= kSetFont;
    LittleBytes out;
    out.U16(1);      // version
    out.U16(0xFFFF); // signature
    out.U32(0);      // help id
    out.U32(0);      // extended style
    out.U32(style);
    out.U16(static_cast<uint32_t>(count));
    for (int16_t v : rect) out.U16(static_cast<uint16_t>(v));
    out.U16(0); // no menu
    out.U16(0); // the dialog class
    TemplateText(out, title);
    if (style & kSetFont) {
        out.U16(static_cast<uint32_t>(fontSize));
        out.U16(static_cast<uint32_t>(weight));
        out.U8(static_cast<uint32_t>(italic));
        out.U8(static_cast<uint32_t>(charSet));
        TemplateText(out, fontName);
    }
    if (count) {
        out.Align();
        out.Append(items.b);
    }
    for (const Entry& e : fEntries)
        if (e.type == 5 && e.name.empty() && e.id == id) parser.Fail("dialog " + std::to_string(id) + " is defined twice");
    fEntries.push_back({5, "", id, out.b});
}

namespace {

// The items of one menu level: flags (MF_POPUP 0x10, MF_SEPARATOR 0x800, MF_END 0x80 on the
// last), a command unless a popup, the UTF-16 text; a popup's items follow it.
void ReadMenuLevel(Parser& parser, LittleBytes& out, int depth) {
    if (depth > 8) parser.Fail("menus nest at most 8 deep");
    parser.Open();
    std::vector<size_t> flagsAt;
    while (!parser.AtClose()) {
        flagsAt.push_back(out.b.size());
        if (parser.Accept("popup")) {
            out.U16(0x10);
            TemplateText(out, parser.Text());
            ReadMenuLevel(parser, out, depth + 1);
        } else if (parser.Accept("item")) {
            const std::string text = parser.Text();
            out.U16(0);
            out.U16(static_cast<uint32_t>(parser.Int(1, 65535)));
            TemplateText(out, text);
        } else if (parser.Accept("separator")) {
            out.U16(0x800);
            out.U16(0);
            TemplateText(out, "");
        } else {
            parser.Fail("'popup', 'item' or 'separator' was expected");
        }
    }
    parser.Close();
    if (flagsAt.empty()) parser.Fail("a menu level needs an item");
    out.b[flagsAt.back()] |= 0x80; // MF_END
}

} // namespace

// A menu template (RT_MENU): the header (version 0, no extra bytes), then the items.
void ProgramResources::ReadMenu(Parser& parser) {
    const std::string name = parser.RawString();
    LittleBytes out;
    out.U16(0);
    out.U16(0);
    ReadMenuLevel(parser, out, 0);
    fEntries.push_back({4, name, 0, out.b});
}

std::vector<uint8_t> ProgramResources::EmitModuleBlock() const {
    LittleBytes out;
    out.U32(winapi::kModuleBlockMagic);
    out.U32(winapi::kModuleBlockVersion);
    out.U32(static_cast<uint32_t>(fEntries.size() + fStrings.size()));
    auto entry = [&](uint32_t type, uint32_t id, const std::string& name, const std::vector<uint8_t>& data) {
        out.U32(type);
        out.U32(id);
        out.U32(static_cast<uint32_t>(name.size()));
        out.U32(static_cast<uint32_t>(data.size()));
        out.Append(std::vector<uint8_t>(name.begin(), name.end()));
        out.Align();
        out.Append(data);
        out.Align();
    };
    for (const Entry& e : fEntries) entry(static_cast<uint32_t>(e.type), static_cast<uint32_t>(e.id), e.name, e.bytes);
    for (const auto& [id, text] : fStrings)
        entry(winapi::kModuleStringType, static_cast<uint32_t>(id), "", std::vector<uint8_t>(text.begin(), text.end()));
    return out.b;
}

std::string ProgramResources::EmitSource() const {
    std::string out =
        "// Generated by the resource compiler: the resources compiled into the program. Do not edit.\n"
        "#include \"platform/winapi/Kernel.h\"\n"
        "#include \"platform/winapi/ResourceTable.h\"\n\n"
        "namespace {\n\n";
    for (size_t i = 0; i < fEntries.size(); ++i) {
        out += "const unsigned char kResource" + std::to_string(i) + "[] = {";
        for (size_t k = 0; k < fEntries[i].bytes.size(); ++k) {
            if (k % 16 == 0) out += "\n    ";
            out += std::to_string(fEntries[i].bytes[k]) + ",";
        }
        out += "\n};\n\n";
    }
    out += "// Registered before main, as the program file's resources exist before it runs.\n"
           "struct ProgramResources {\n"
           "    ProgramResources() {\n"
           "        const HINSTANCE program = winapi::ProgramInstance();\n";
    for (size_t i = 0; i < fEntries.size(); ++i) {
        const Entry& e = fEntries[i];
        const std::string name =
            e.name.empty() ? "MAKEINTRESOURCE(" + std::to_string(e.id) + ")" : CString(e.name);
        out += "        winapi::RegisterResource(program, MAKEINTRESOURCE(" + std::to_string(e.type) + "), " +
               name + ", kResource" + std::to_string(i) + ", sizeof kResource" + std::to_string(i) + ");\n";
    }
    for (const auto& [id, text] : fStrings)
        out +=
            "        winapi::RegisterString(program, " + std::to_string(id) + ", " + CString(text) + ");\n";
    out += "    }\n"
           "} gProgramResources;\n\n"
           "} // namespace\n";
    return out;
}

} // namespace rescomp
