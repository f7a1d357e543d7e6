// draw2d_import/PSScanner.h - the PostScript tokenizer of the Illustrator/EPS reader: the objects
// it makes, the operand stack they go on, the operator table and the scanner.
//
// The scanner turns a text stream into numbers, strings, literal names, marks, array ends,
// comments and operator words, and interprets nothing: the reader pushes operands and dispatches
// the others by their operator code (`LookupAIOperator`). Words end only at a blank (space, tab,
// CR, LF), a NUL or the end of the stream, so braces and slashes inside a word belong to it; an
// operator word or literal name holds at most 255 bytes (-7 beyond). A string still open when
// the stream ends raises -39, as does an array end without a mark. The header searches raise
// -30009 when the stream ends first. Main thread.
#pragma once

#include "foundation/TString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TStream;

/// The object types `TPSObject::GetType` answers.
enum PSObjectType : int16_t {
    kPSOtherType = 0,
    kPSNumberType = 1,
    kPSArrayType = 2,
    kPSStringType = 3,
    kPSNameType = 4,
};

/// The operator code of the array end, and of the trailer comment that ends a file's artwork.
constexpr int16_t kPSArrayEndCode = 2;
constexpr int16_t kPSTrailerCode = 164;

/// The bytes an operator word or a literal name holds at most.
constexpr int32_t kPSMaxWordLength = 255;
/// How deep arrays nest at most: an array end that would nest deeper fails with -39 (so that a
/// crafted file cannot exhaust the stack when its arrays are freed).
constexpr int32_t kPSMaxArrayNesting = 32;
/// The bytes of a comment read after its '%', and of a comment word.
constexpr int32_t kPSMaxCommentLength = 255;

/// Failures of the scanner: an early end (string, array without mark), a header search that
/// reached the end, the text of an empty text object.
constexpr int16_t kPSEarlyEnd = -39;
constexpr int16_t kPSHeaderNotFound = -30009;

/// One object read from the file. Virtual operations in slot order: the destructor, `GetCode`,
/// `IsMark`, `IsOperand`, `IsString`, `GetType`.
class TPSObject {
public:
    TPSObject() = default;
    virtual ~TPSObject();
    TPSObject(const TPSObject&) = delete;
    TPSObject& operator=(const TPSObject&) = delete;

    /// Writes the operator code: 0 unless the kind says otherwise.
    virtual void GetCode(int16_t& code) const;
    virtual bool IsMark() const;
    /// Whether the object goes onto the operand stack (numbers, arrays, strings, names, marks).
    virtual bool IsOperand() const;
    virtual bool IsString() const;
    /// A `PSObjectType`.
    virtual int16_t GetType() const;
};

/// A number: operand of type 1.
class TPSNumber final : public TPSObject {
public:
    explicit TPSNumber(double value) : fValue(value) {}
    bool IsOperand() const override;
    int16_t GetType() const override;
    double GetValue() const { return fValue; }

private:
    double fValue;
};

/// The objects an array end collected, the one nearest the top of the stack first: operand of
/// type 2. Owns its elements.
class TPSArray final : public TPSObject {
public:
    bool IsOperand() const override;
    int16_t GetType() const override;

    /// Appends an element (owned from then on).
    void Append(std::unique_ptr<TPSObject> element);
    int32_t Count() const { return int32_t(fElements.size()); }
    /// Element i (1..count); null outside.
    TPSObject* At(int32_t i) const;
    /// 1 for an array of no arrays, else one more than its deepest element.
    int32_t GetNesting() const { return fNesting; }

private:
    std::vector<std::unique_ptr<TPSObject>> fElements;
    int32_t fNesting = 1;
};

/// The base of the kinds that hold text: a byte array that grows and, once set, ends with a NUL.
class TPSTextObject : public TPSObject {
public:
    /// The text up to its first NUL; -1 while the array is empty.
    const char* GetText() const;
    /// Replaces the array by the text and its NUL.
    void SetText(const char* text);
    /// Appends a byte before the NUL (which is added when the array is empty).
    void AppendByte(char byte);

private:
    std::vector<char> fBytes;
};

/// A string written in parentheses: operand of type 3.
class TPSString final : public TPSTextObject {
public:
    bool IsOperand() const override;
    bool IsString() const override;
    int16_t GetType() const override;
};

/// A name written after '/', without the '/': operand of type 4.
class TPSLiteralName final : public TPSTextObject {
public:
    bool IsOperand() const override;
    int16_t GetType() const override;
};

/// '[': the mark an array end collects back to.
class TPSMark final : public TPSObject {
public:
    bool IsMark() const override;
    bool IsOperand() const override;
};

/// ']': the array-end operator, code 2.
class TPSArrayEnd final : public TPSObject {
public:
    void GetCode(int16_t& code) const override;
};

/// Any other word: its code from the operator table (0 when absent).
class TPSOperator final : public TPSTextObject {
public:
    /// Takes the word and looks its code up.
    explicit TPSOperator(const char* word);
    void GetCode(int16_t& code) const override;

private:
    int16_t fCode = 0;
};

/// A comment line, holding the text after its first '%'. Its code is that of the text cut
/// before its first ':' (so "%%Trailer" looks up "%Trailer").
class TPSComment final : public TPSTextObject {
public:
    explicit TPSComment(const char* text);
    void GetCode(int16_t& code) const override;

private:
    int16_t fCode = 0;
};

/// The operand stack: owns the objects on it.
class TPSOperandStack {
public:
    /// Puts an object (owned from then on) on top.
    void Push(std::unique_ptr<TPSObject> object);
    /// Takes the top object off; null when the stack is empty.
    std::unique_ptr<TPSObject> Pop();
    /// The top object; null when empty.
    TPSObject* Top() const;
    int32_t Count() const { return int32_t(fObjects.size()); }
    /// Deletes every object.
    void Clear() { fObjects.clear(); }
    /// The array-end operator: pops objects down to the nearest mark into a new array (the top
    /// first), deletes the mark and pushes the array. -39 when no mark is found or when the array
    /// would nest more than `kPSMaxArrayNesting` arrays deep (the objects popped are deleted).
    void EndArray();

private:
    std::vector<std::unique_ptr<TPSObject>> fObjects;
};

/// The bucket of a name in the operator table: the low 8 bits of the sum of its bytes.
uint8_t AIOperatorHash(const char* name);
/// The code of an operator name (exact match), 0 when the table has none. The table is built on
/// first use and kept for the rest of the run.
int16_t LookupAIOperator(const char* name);

/// Reads objects and header words from a stream (not owned).
class TPSScanner {
public:
    explicit TPSScanner(TStream& stream) : fStream(stream) {}

    /// The next object; null at the end of the stream. '%' gives a comment of the rest of its
    /// line (up to the next LF, at most 255 bytes; a CR LF pair is one line end, a CR alone is
    /// part of the line), '(' a string, a sign, '.' or digit a number (17001 when it is none),
    /// '/' a literal name, '[' a mark, ']' an array end, anything else an operator word.
    std::unique_ptr<TPSObject> NextObject();
    /// The next header word: bytes up to a space, CR or LF (dropped) or a ':' (kept as its last
    /// byte), at most 255; whatever was read when the stream ends.
    void ReadCommentWord(TString255& word);
    /// Reads header words until one contains `text`; the stream stands after that word. -30009
    /// when the stream ends first.
    void SkipTo(const char* text);
    /// Reads header words until one contains `first` (true) or `second` (false), `first` tested
    /// first in each word. -30009 when the stream ends first.
    bool SkipToEither(const char* first, const char* second);
    /// The rest of a string after its '(': nested parentheses kept, escapes turned into bytes.
    /// -39 when the stream ends before the closing ')'.
    std::unique_ptr<TPSString> ReadPSString();

private:
    /// One byte; -39 at the end of the stream (false when no frame catches it).
    bool ReadStringByte(char& c);
    /// A word after blanks; -7 beyond 255 bytes.
    void ReadPSWord(char (&word)[kPSMaxWordLength + 2]);

    TStream& fStream;
};
