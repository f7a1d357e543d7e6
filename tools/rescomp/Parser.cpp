// tools/rescomp/Parser.cpp - tokens of a source file, text conversion and the shared readers.
#include "tools/rescomp/Compiler.h"

#include <cctype>
#include <map>

namespace rescomp {

namespace {

// Windows-1252 bytes 0x80..0x9F and the characters they stand for (0 where none).
constexpr uint16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Yields 0 to 15, so 'B' gives 11, or -1 for a character that is no hex digit. The cast to
// unsigned char matters because std::tolower is undefined for negative values, which bytes above
// 0x7F become where char is signed.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

// 0x80 becomes U+20AC through the table. A byte with no character there, such as 0x81, comes back
// as its own value, so each byte yields some code unit.
uint16_t Windows1252ToUnicode(uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80] ? kHighControls[byte - 0x80] : byte;
    return byte;
}

// Decodes one UTF-8 sequence at a time and looks for its single byte. The euro sign E2 82 AC
// gathers to 0x20AC, which sits at table index 0 and so becomes 0x80. Returns false on a malformed
// or cut-off sequence and on a character without a byte; out then holds just the part converted so
// far.
bool ToWindows1252(const std::string& utf8, std::string& out) {
    out.clear();
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        uint32_t code = 0;
        size_t length = 1;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            length = 3;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            length = 4;
        } else {
            return false;
        }
        if (i + length > utf8.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        i += length;
        // These codes have the same value in both encodings. Codes below 0x80 leave here, so the
        // zero gaps in the table can't match in the search below.
        if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
            out.push_back(static_cast<char>(code));
            continue;
        }
        bool found = false;
        for (int k = 0; k < 32 && !found; ++k)
            if (kHighControls[k] == code) {
                out.push_back(static_cast<char>(0x80 + k));
                found = true;
            }
        if (!found) return false;
    }
    return true;
}

// The highest byte comes first, the reverse of how the constructor packs a code: 0x49434F4E gives
// 'ICON' with its quotes.
std::string CodeText(uint32_t code) {
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) text.push_back(static_cast<char>(code >> shift));
    return text + "'";
}

// Splits the whole source into tokens at once, so a malformed quote, number or character throws
// before a reader asks for its first token. String tokens keep the bytes of the source, with
// escapes resolved; conversion to Windows-1252 waits until Text is called.
Parser::Parser(std::string path, const std::string& source) : fPath(std::move(path)) {
    int line = 1;
    size_t i = 0;
    // Uses the running line count, because the member Fail takes its line from a token and the one
    // in trouble isn't stored yet.
    auto fail = [&](const std::string& message) {
        throw SourceError(fPath + ":" + std::to_string(line) + ": " + message);
    };
    while (i < source.size()) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // Stops at the newline without consuming it, so the next pass of the loop still counts the
        // line.
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i < source.size() && source[i] != '\n') ++i;
            continue;
        }
        Token token;
        token.line = line;
        if (c == '{' || c == '}') {
            token.kind = c == '{' ? Token::Open : Token::Close;
            ++i;
        } else if (c == '"' || c == '\'') {
            // Strings and codes share the escapes; a "\xNN" escape is one raw byte.
            std::string bytes;
            // Holds one flag for each entry of bytes; both grow together, and Text relies on equal
            // indices.
            std::vector<bool> raw;
            ++i;
            while (true) {
                if (i >= source.size() || source[i] == '\n') fail("unterminated quote");
                char d = source[i++];
                bool isRaw = false;
                // Tested before escapes are resolved, so an escaped quote doesn't end the token.
                // The other kind of quote can stand inside unescaped.
                if (d == c) break;
                if (d == '\\') {
                    if (i >= source.size()) fail("unterminated quote");
                    const char e = source[i++];
                    switch (e) {
                    case 'n':
                        d = '\n';
                        break;
                    case 'r':
                        d = '\r';
                        break;
                    case 't':
                        d = '\t';
                        break;
                    case 'x': {
                        const int hi = i < source.size() ? HexDigit(source[i]) : -1;
                        const int lo = i + 1 < source.size() ? HexDigit(source[i + 1]) : -1;
                        if (hi < 0 || lo < 0) fail("\\x needs two hex digits");
                        d = static_cast<char>(hi * 16 + lo);
                        i += 2;
                        isRaw = true;
                        break;
                    }
                    // Any other escaped character stands for itself, which covers the backslash
                    // and both quotes.
                    default:
                        d = e;
                        break;
                    }
                }
                bytes.push_back(d);
                raw.push_back(isRaw);
            }
            if (c == '\'') {
                // Counts bytes after the escapes are resolved, so a character of two UTF-8 bytes
                // uses up two of the four places.
                if (bytes.size() != 4) fail("a type code has four characters");
                token.kind = Token::Code;
                // The first character ends up in the highest byte. Without the cast to uint8_t, a
                // negative char would spread its sign bits over the characters before it.
                for (char p : bytes) token.code = token.code << 8 | static_cast<uint8_t>(p);
            } else {
                token.kind = Token::String;
                token.text = bytes;
                token.raw = raw;
            }
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
            // Takes in letters too, so that 0x1F stays whole and 12ab is rejected as one bad
            // number instead of splitting into a number and a word.
            size_t end = i + 1;
            while (end < source.size() && std::isalnum(static_cast<unsigned char>(source[end]))) ++end;
            const std::string text = source.substr(i, end - i);
            try {
                size_t used = 0;
                // Base 0 lets the prefix choose: 0x10 is 16, 010 is octal 8 and 10 is ten. A lone
                // '-' and a value beyond 64 bits throw exceptions derived from std::logic_error,
                // caught below.
                token.number = std::stoll(text, &used, 0);
                if (used != text.size()) fail("bad number " + text);
            } catch (const std::logic_error&) {
                fail("bad number " + text);
            }
            token.kind = Token::Number;
            i = end;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = i + 1;
            while (end < source.size() &&
                   (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
                ++end;
            token.kind = Token::Word;
            token.text = source.substr(i, end - i);
            i = end;
        } else {
            fail(std::string("unexpected character '") + c + "'");
        }
        fTokens.push_back(token);
    }
    // Keeps the default kind and the last line number, so a failure at the end of the input can
    // still name a line.
    Token end;
    end.line = line;
    fTokens.push_back(end);
}

// Names the line of the next unread token. Readers therefore check a token before they consume it,
// so that the message points at the token at fault.
void Parser::Fail(const std::string& message) const {
    throw SourceError(fPath + ":" + std::to_string(Peek().line) + ": " + message);
}

// Only '/' separates folders: "a/b.txt" gives "a", and a bare "b.txt" gives ".".
std::string Parser::Folder() const {
    const size_t slash = fPath.rfind('/');
    return slash == std::string::npos ? "." : fPath.substr(0, slash);
}

// Stays on the end token however often it is called, so reading can't run past fTokens.
Token Parser::Next() {
    Token token = fTokens[fAt];
    if (token.kind != Token::End) ++fAt;
    return token;
}

// Consumes the token only on a match, so callers can try one word after another. A quoted string
// with the same text doesn't match.
bool Parser::Accept(const char* word) {
    if (Peek().kind != Token::Word || Peek().text != word) return false;
    ++fAt;
    return true;
}

std::string Parser::Word() {
    if (Peek().kind != Token::Word) Fail("a word was expected");
    return Next().text;
}

void Parser::Expect(const char* word) {
    if (!Accept(word)) Fail(std::string("'") + word + "' was expected");
}

void Parser::Open() {
    if (Peek().kind != Token::Open) Fail("'{' was expected");
    Next();
}

void Parser::Close() {
    if (Peek().kind != Token::Close) Fail("'}' was expected");
    Next();
}

// Both bounds are inclusive. The 64-bit type lets a caller ask for the full unsigned 32-bit range,
// or for that range together with -1.
int64_t Parser::Int(int64_t min, int64_t max) {
    if (Peek().kind != Token::Number) Fail("a number was expected");
    const int64_t value = Peek().number;
    if (value < min || value > max)
        Fail("number " + std::to_string(value) + " outside " + std::to_string(min) + ".." +
             std::to_string(max));
    return Next().number;
}

// Returns the bytes without conversion, so the length counts UTF-8 bytes, not characters. Rows and
// the palette keys depend on this.
std::string Parser::RawString() {
    if (Peek().kind != Token::String) Fail("a string was expected");
    return Next().text;
}

// The limit applies to the converted bytes: an e-acute, two bytes in UTF-8, counts as one. The
// token is consumed last, so each failure here reports the string's own line.
std::string Parser::Text(size_t maxBytes) {
    if (Peek().kind != Token::String) Fail("a string was expected");
    // UTF-8 runs convert; "\xNN" bytes pass as they are.
    const Token& token = Peek();
    std::string out, run;
    auto flush = [&] {
        std::string converted;
        if (!ToWindows1252(run, converted)) Fail("a character of \"" + run + "\" has no Windows-1252 byte");
        out += converted;
        run.clear();
    };
    for (size_t k = 0; k < token.text.size(); ++k) {
        if (token.raw[k]) {
            // Converts what came before the raw byte first, to keep the order. A raw byte inside a
            // UTF-8 sequence cuts it in two, and the conversion then fails.
            flush();
            out.push_back(token.text[k]);
        } else {
            run.push_back(token.text[k]);
        }
    }
    flush();
    if (out.size() > maxBytes) Fail("text longer than " + std::to_string(maxBytes) + " bytes");
    Next();
    return out;
}

uint32_t Parser::Code() {
    if (Peek().kind != Token::Code) Fail("a 'four' character code was expected");
    return Next().code;
}

void Parser::SkipBlock() {
    Open();
    // The opening brace is already consumed, hence the start at 1; "{ a { b } }" runs 1, 2, 1, 0.
    // Braces inside quotes are part of string tokens and don't count.
    for (int depth = 1; depth > 0;) {
        // Next doesn't move past the end token, so without this test an unclosed block would loop
        // forever.
        if (AtEnd()) Fail("'}' was expected");
        const Token token = Next();
        depth += token.kind == Token::Open ? 1 : token.kind == Token::Close ? -1 : 0;
    }
}

// On return there are exactly height rows of width bytes each, so callers can index them without
// further checks.
std::vector<std::string> Parser::Rows(int width, int height) {
    Open();
    std::vector<std::string> rows;
    while (!AtClose()) {
        std::string row = RawString();
        if (static_cast<int>(row.size()) != width)
            Fail("a row of " + std::to_string(width) + " characters was expected");
        rows.push_back(row);
    }
    if (static_cast<int>(rows.size()) != height) Fail(std::to_string(height) + " rows were expected");
    Close();
    return rows;
}

namespace {
// One map serves every Parser in the process, so a palette defined through one parser can be used
// through another afterwards. It is built on first use.
std::map<std::string, std::vector<PaletteColor>>& NamedPalettes() {
    static std::map<std::string, std::vector<PaletteColor>> palettes;
    return palettes;
}

std::vector<PaletteColor> ReadPaletteBlock(Parser& parser);
} // namespace

void DefineNamedPalette(Parser& parser) {
    const std::string name = parser.RawString();
    if (NamedPalettes().contains(name)) parser.Fail("palette \"" + name + "\" is defined twice");
    // The block is read before the entry is created, so a block that fails leaves no empty palette
    // under the name.
    NamedPalettes()[name] = ReadPaletteBlock(parser);
}

// Takes either an inline block or the word palette with a name. The name must have been defined
// earlier in reading order, and the caller gets its own copy.
std::vector<PaletteColor> ReadPalette(Parser& parser) {
    if (!parser.Accept("palette")) return ReadPaletteBlock(parser);
    const std::string name = parser.RawString();
    const auto found = NamedPalettes().find(name);
    if (found == NamedPalettes().end()) parser.Fail("no palette is named \"" + name + "\"");
    return found->second;
}

namespace {
// Colours keep their source order, since PaletteIndex returns that position. The number is
// 0xRRGGBB: 0xFF8000 gives red 255, green 128, blue 0.
std::vector<PaletteColor> ReadPaletteBlock(Parser& parser) {
    parser.Open();
    std::vector<PaletteColor> palette;
    while (!parser.AtClose()) {
        const std::string key = parser.RawString();
        if (key.size() != 1) parser.Fail("a colour key is one character");
        PaletteColor color;
        color.key = key[0];
        if (parser.Accept("none")) {
            color.transparent = true;
        } else {
            const auto rgb = static_cast<uint32_t>(parser.Int(0, 0xFFFFFF));
            color.r = static_cast<uint8_t>(rgb >> 16);
            color.g = static_cast<uint8_t>(rgb >> 8);
            color.b = static_cast<uint8_t>(rgb);
        }
        palette.push_back(color);
    }
    parser.Close();
    // With at most 256 colours an index fits in one byte, and the pairwise search below makes no
    // more than 32640 comparisons.
    if (palette.empty() || palette.size() > 256) parser.Fail("a palette holds 1 to 256 colours");
    for (size_t i = 0; i < palette.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (palette[k].key == palette[i].key)
                parser.Fail(std::string("colour '") + palette[i].key + "' is in the palette twice");
    return palette;
}
} // namespace

// The parser serves only to report a missing key. ReadPaletteBlock rejects duplicate keys, so in
// its palettes the first match is the only one.
size_t PaletteIndex(Parser& parser, const std::vector<PaletteColor>& palette, char key) {
    for (size_t i = 0; i < palette.size(); ++i)
        if (palette[i].key == key) return i;
    parser.Fail(std::string("colour '") + key + "' is not in the palette");
}

// Packs one bit per character, leftmost in the highest bit; '.' and space are 0, anything else is
// 1. "X..X" with rowBytes 2 gives 0x90 0x00. A row may have at most rowBytes * 8 characters, and
// unused bits stay 0.
void AppendBits(Bytes& out, const std::vector<std::string>& rows, size_t rowBytes) {
    for (const std::string& row : rows) {
        std::vector<uint8_t> bits(rowBytes, 0);
        for (size_t x = 0; x < row.size(); ++x)
            if (row[x] != '.' && row[x] != ' ') bits[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.Append(bits);
    }
}

} // namespace rescomp
