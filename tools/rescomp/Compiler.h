// tools/rescomp/Compiler.h - the resource compiler's shared pieces: the source reader, the
// big-endian byte writer and the table of resource types.
//
// Each resource type is one compile function (types/<Type>.cpp) that reads the body of a
// `resource 'TYPE' id { ... }` block and appends the resource's bytes, registered in the table
// of TypeTable.cpp. A type without an entry is compiled by the generic data form (Raw.cpp).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rescomp {

/// A source error; the message names the file and line.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Big-endian bytes of one resource.
class Bytes {
public:
    void U8(int64_t value) { fBytes.push_back(static_cast<uint8_t>(value)); }
    void U16(int64_t value) {
        U8(value >> 8);
        U8(value);
    }
    void U32(int64_t value) {
        U16(value >> 16);
        U16(value);
    }
    void Append(const std::string& bytes) { fBytes.insert(fBytes.end(), bytes.begin(), bytes.end()); }
    void Append(const std::vector<uint8_t>& bytes) {
        fBytes.insert(fBytes.end(), bytes.begin(), bytes.end());
    }
    /// A length byte and the bytes (at most 255, checked by the caller's `Parser::Text`).
    void PString(const std::string& text) {
        U8(static_cast<int64_t>(text.size()));
        Append(text);
    }
    /// A length byte and the bytes in a field of `size` bytes (the length byte included), the
    /// rest zero; the caller keeps the text below `size` bytes.
    void FixedPString(const std::string& text, size_t size) {
        PString(text);
        Zeros(size - 1 - text.size());
    }
    /// `count` zero bytes.
    void Zeros(size_t count) { fBytes.insert(fBytes.end(), count, 0); }
    size_t Size() const { return fBytes.size(); }
    const std::vector<uint8_t>& Get() const { return fBytes; }
    uint8_t& operator[](size_t i) { return fBytes[i]; }

private:
    std::vector<uint8_t> fBytes;
};

/// One token of a source file.
struct Token {
    enum Kind { End, Word, Number, String, Code, Open, Close } kind = End;
    std::string text;      ///< a word; a string's bytes (UTF-8, escapes resolved)
    std::vector<bool> raw; ///< per byte of a string: written as "\xNN" (not UTF-8)
    int64_t number = 0;
    uint32_t code = 0;
    int line = 0;
};

/// Reads the tokens of one source file: words, numbers (decimal, 0x hex, leading '-'),
/// "strings" (escapes \n \r \t \\ \" \xNN), 'four' character codes, braces; `//` comments.
class Parser {
public:
    Parser(std::string path, const std::string& source);

    const Token& Peek() const { return fTokens[fAt]; }
    Token Next();
    /// Whether the next token is the word `word` (consumed when it is).
    bool Accept(const char* word);
    bool AtEnd() const { return Peek().kind == Token::End; }
    /// Whether the next token closes the current block.
    bool AtClose() const { return Peek().kind == Token::Close || AtEnd(); }
    bool NextIs(Token::Kind kind) const { return Peek().kind == kind; }

    std::string Word();
    void Expect(const char* word);
    void Open();
    void Close();
    /// A number within min..max.
    int64_t Int(int64_t min, int64_t max);
    /// A string converted from UTF-8 to Windows-1252, at most `maxBytes` bytes.
    std::string Text(size_t maxBytes = 255);
    /// A string as written (for file names).
    std::string RawString();
    uint32_t Code();
    /// Rows of pixels: `{ "row" ... }` of `height` strings of `width` characters each.
    std::vector<std::string> Rows(int width, int height);

    /// Skips one `{ ... }` block with every block inside it.
    void SkipBlock();

    [[noreturn]] void Fail(const std::string& message) const;
    /// The folder of the source file (for files the source names).
    std::string Folder() const;

private:
    std::string fPath;
    std::vector<Token> fTokens;
    size_t fAt = 0;
};

/// The character of a Windows-1252 byte (unassigned bytes stand for themselves).
uint16_t Windows1252ToUnicode(uint8_t byte);
/// UTF-8 to Windows-1252; false when a character has no Windows-1252 byte.
bool ToWindows1252(const std::string& utf8, std::string& out);

/// Compiles the body of one resource (the parser stands after `{`; the function stops at `}`).
using CompileFunction = void (*)(Parser& parser, Bytes& out);

/// The compile function of a type; the generic data form for types without an entry.
CompileFunction FindCompileFunction(uint32_t type);

/// "A four-character code" as text.
std::string CodeText(uint32_t code);

// Compile functions, one file each under types/.
void CompileStringList(Parser&, Bytes&);    // 'STR#'
void CompileString(Parser&, Bytes&);        // 'STR '
void CompileTextStyle(Parser&, Bytes&);     // 'TxSt'
void CompileAlert(Parser&, Bytes&);         // 'ALRT'
void CompileDialog(Parser&, Bytes&);        // 'DLOG'
void CompileItemList(Parser&, Bytes&);      // 'DITL'
void CompileMenuBar(Parser&, Bytes&);       // 'MBAR'
void CompileMenu(Parser&, Bytes&);          // 'CMNU'
void CompileIcon(Parser&, Bytes&);          // 'ICON'
void CompileIcon8(Parser&, Bytes&);         // 'icl8' (32 x 32)
void CompileSmallIcon8(Parser&, Bytes&);    // 'ics8' (16 x 16)
void CompileColorIcon(Parser&, Bytes&);     // 'cicn'
void CompileCursor(Parser&, Bytes&);        // 'CURS'
void CompilePicture(Parser&, Bytes&);       // 'PICT'
void CompileTranslation(Parser&, Bytes&);   // 'TRSL'
void CompileErrorRanges(Parser&, Bytes&);   // 'RERR'
void CompileFileTypes(Parser&, Bytes&);     // 'FTYP'
void CompileModule(Parser&, Bytes&);        // 'Modu'
void CompileComponentList(Parser&, Bytes&); // 'reqX'
void CompileTokenText(Parser&, Bytes&);     // 'prfs'
void CompileView(Parser&, Bytes&);          // 'View'
void CompileRaw(Parser&, Bytes&);           // any other type

/// A colour of a pixel-row image: its RGB (8 bits each) or transparent.
struct PaletteColor {
    char key = 0;
    bool transparent = false;
    uint8_t r = 0, g = 0, b = 0;
};
/// `colors { "." none  "k" 0x000000 ... }`, or `colors palette "name"` for a named palette.
std::vector<PaletteColor> ReadPalette(Parser& parser);
/// Reads a top-level `palette "name" { ... }` (the parser stands after `palette`) and makes it
/// known to every `colors palette "name"` of the run, whichever source uses it. A name defined
/// twice fails.
void DefineNamedPalette(Parser& parser);
/// The palette index of a row character; fails for one the palette lacks.
size_t PaletteIndex(Parser& parser, const std::vector<PaletteColor>& palette, char key);
/// The bytes of a file named relative to the source file.
std::vector<uint8_t> ReadSourceFile(Parser& parser, const std::string& name);
/// 1-bit rows: '.' and ' ' are 0, any other character 1; `rowBytes` per row.
void AppendBits(Bytes& out, const std::vector<std::string>& rows, size_t rowBytes);

} // namespace rescomp
