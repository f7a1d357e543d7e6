// draw2d_import/PSScanner.cpp - the PostScript objects, the operand stack and the scanner.
#include "draw2d_import/PSScanner.h"

#include "foundation/Failure.h"
#include "foundation/TStream.h"

#include <algorithm>
#include <cstring>
#include <string>

// Objects ----------------------------------------------------------------------------------------

TPSObject::~TPSObject() = default;

void TPSObject::GetCode(int16_t& code) const {
    code = 0;
}

bool TPSObject::IsMark() const {
    return false;
}

bool TPSObject::IsOperand() const {
    return false;
}

bool TPSObject::IsString() const {
    return false;
}

int16_t TPSObject::GetType() const {
    return kPSOtherType;
}

bool TPSNumber::IsOperand() const {
    return true;
}

int16_t TPSNumber::GetType() const {
    return kPSNumberType;
}

bool TPSArray::IsOperand() const {
    return true;
}

int16_t TPSArray::GetType() const {
    return kPSArrayType;
}

// The element is inspected before the move because `element.get()` is null afterwards. Adding an
// array of nesting 2 to a fresh array gives max(1, 2 + 1) = 3; other kinds leave the nesting
// alone.
void TPSArray::Append(std::unique_ptr<TPSObject> element) {
    if (const auto* array = dynamic_cast<const TPSArray*>(element.get()))
        fNesting = std::max(fNesting, array->GetNesting() + 1);
    fElements.push_back(std::move(element));
}

TPSObject* TPSArray::At(int32_t i) const {
    // The range test comes before the cast, so zero and negative indices answer null instead of
    // wrapping to a huge `size_t`.
    return i >= 1 && i <= Count() ? fElements[size_t(i - 1)].get() : nullptr;
}

const char* TPSTextObject::GetText() const {
    if (fBytes.empty()) Failure(-1, 0);
    // The fallback keeps the result usable as a C string when `Failure` returns to its caller.
    return fBytes.empty() ? "" : fBytes.data();
}

void TPSTextObject::SetText(const char* text) {
    // The + 1 copies the NUL too. The text must not point into this object's own array, which
    // `assign` overwrites.
    fBytes.assign(text, text + std::strlen(text) + 1);
}

void TPSTextObject::AppendByte(char byte) {
    if (fBytes.empty()) fBytes.push_back(0);
    // The old NUL gives way to the byte and a new one follows: {a, NUL} plus b becomes {a, b,
    // NUL}.
    fBytes.back() = byte;
    fBytes.push_back(0);
}

bool TPSString::IsOperand() const {
    return true;
}

bool TPSString::IsString() const {
    return true;
}

int16_t TPSString::GetType() const {
    return kPSStringType;
}

bool TPSLiteralName::IsOperand() const {
    return true;
}

int16_t TPSLiteralName::GetType() const {
    return kPSNameType;
}

bool TPSMark::IsMark() const {
    return true;
}

// A mark has to count as an operand, so that it is pushed and `EndArray` can find it later.
bool TPSMark::IsOperand() const {
    return true;
}

void TPSArrayEnd::GetCode(int16_t& code) const {
    code = kPSArrayEndCode;
}

TPSOperator::TPSOperator(const char* word) : fCode(LookupAIOperator(word)) {
    SetText(word);
}

void TPSOperator::GetCode(int16_t& code) const {
    code = fCode;
}

TPSComment::TPSComment(const char* text) {
    SetText(text);
    // The name before the first ':' ("%BoundingBox" of "%BoundingBox: 0 0 10 10").
    const char* colon = std::strchr(text, ':');
    if (!colon) {
        fCode = LookupAIOperator(text);
    } else {
        // The copy supplies the NUL the lookup needs at the cut; the stored text keeps the colon
        // and what follows it.
        const std::string name(text, colon);
        fCode = LookupAIOperator(name.c_str());
    }
}

void TPSComment::GetCode(int16_t& code) const {
    code = fCode;
}

// The operand stack ------------------------------------------------------------------------------

void TPSOperandStack::Push(std::unique_ptr<TPSObject> object) {
    fObjects.push_back(std::move(object));
}

std::unique_ptr<TPSObject> TPSOperandStack::Pop() {
    if (fObjects.empty()) return nullptr;
    std::unique_ptr<TPSObject> top = std::move(fObjects.back());
    fObjects.pop_back();
    return top;
}

TPSObject* TPSOperandStack::Top() const {
    return fObjects.empty() ? nullptr : fObjects.back().get();
}

// Popping reverses the written order: for [1 2 3] the array holds 3, 2, 1, so `At(1)` is 3.
void TPSOperandStack::EndArray() {
    auto array = std::make_unique<TPSArray>();
    for (;;) {
        std::unique_ptr<TPSObject> object = Pop();
        if (!object) return Failure(kPSEarlyEnd, 0);
        if (object->IsMark()) break;
        array->Append(std::move(object));
        // Tested after each append and before the push, so an array of nesting 32 passes and one
        // of 33 never reaches the stack.
        if (array->GetNesting() > kPSMaxArrayNesting) return Failure(kPSEarlyEnd, 0);
    }
    Push(std::move(array));
}

// The scanner ------------------------------------------------------------------------------------

std::unique_ptr<TPSObject> TPSScanner::NextObject() {
    const char first = fStream.SkipBlanks();
    // A zero byte can also come from the data, so only the stream itself can confirm the end.
    if (first == 0 && fStream.IsAtEnd()) return nullptr;
    switch (first) {
    case '%': {
        // Up to the next LF, which stays for the next blank skip. A CR is part of the line
        // unless the LF follows it.
        char text[kPSMaxCommentLength + 1];
        int32_t length = 0;
        bool lineEnd = false;
        char c;
        // The length is tested first, so at the limit no further byte is taken and the rest of a
        // longer line stays for the next call.
        while (length < kPSMaxCommentLength && fStream.Read(&c, 1) == 1) {
            if (c == '\n') {
                fStream.Unread(c);
                lineEnd = true;
                break;
            }
            text[length++] = c;
        }
        if (lineEnd && length > 0 && text[length - 1] == '\r') --length;
        text[length] = 0;
        return std::make_unique<TPSComment>(text);
    }
    case '(':
        return ReadPSString();
    case '+':
    case '-':
    case '.':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': {
        // The sign, point or digit is part of the number, so it goes back before the parse.
        fStream.Unread(first);
        double value = 0;
        fStream.ReadDouble(value);
        return std::make_unique<TPSNumber>(value);
    }
    case '/': {
        char word[kPSMaxWordLength + 2];
        // The slash is already consumed and is not put back, so /Foo yields Foo.
        ReadPSWord(word);
        auto name = std::make_unique<TPSLiteralName>();
        name->SetText(word);
        return name;
    }
    case '[':
        return std::make_unique<TPSMark>();
    case ']':
        return std::make_unique<TPSArrayEnd>();
    default: {
        fStream.Unread(first);
        char word[kPSMaxWordLength + 2];
        ReadPSWord(word);
        return std::make_unique<TPSOperator>(word);
    }
    }
}

void TPSScanner::ReadPSWord(char (&word)[kPSMaxWordLength + 2]) {
    // One byte more than a word may hold tells an overlong word.
    fStream.ReadWord(word, kPSMaxWordLength + 2);
    // A word of 255 bytes passes; one of 256 fills the spare byte and fails.
    if (std::strlen(word) > size_t(kPSMaxWordLength)) Failure(-7, 0);
}

bool TPSScanner::ReadStringByte(char& c) {
    if (fStream.Read(&c, 1) == 1) return true;
    Failure(kPSEarlyEnd, 0);
    return false;
}

std::unique_ptr<TPSString> TPSScanner::ReadPSString() {
    auto string = std::make_unique<TPSString>();
    // This puts a NUL in the array at once, so a string closed right after its opening still
    // answers `GetText` without raising -1.
    string->SetText("");
    // The caller has consumed the opening parenthesis, hence 1. In (a(b)c) the depth goes 1, 2, 1,
    // 0; the inner pair is stored and the last one ends the loop before the append.
    int32_t depth = 1;
    char c;
    while (ReadStringByte(c)) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) break;
        } else if (c == '\\') {
            // The escaped byte is read here, past the depth tests, so an escaped parenthesis is
            // stored without opening or closing a level.
            if (!ReadStringByte(c)) return string;
            switch (c) {
            case 'b':
            case 'f': c = ' '; break;
            case 'n':
            // Both line-end escapes are stored as CR.
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            default:
                if (c >= '0' && c <= '7') {
                    // Exactly three digits, the next two taken as they come; kept to a byte.
                    char c2, c3;
                    if (!ReadStringByte(c2) || !ReadStringByte(c3)) return string;
                    // \101 gives 64 + 0 + 1 = 65, the letter A; \777 gives 511, which the cast
                    // cuts to 255.
                    c = static_cast<char>(static_cast<uint8_t>(64 * (c - '0') + 8 * (c2 - '0') + (c3 - '0')));
                }
                break; // '(', ')', '\' and any other byte stand for themselves
            }
        }
        string->AppendByte(c);
    }
    return string;
}

void TPSScanner::ReadCommentWord(TString255& word) {
    char text[kPSMaxCommentLength + 1];
    int32_t length = 0;
    char c;
    while (length < kPSMaxCommentLength && fStream.Read(&c, 1) == 1) {
        // Separators are not collapsed: two in a row give an empty word, as does the space after a
        // colon.
        if (c == ' ' || c == '\r' || c == '\n') break;
        text[length++] = c;
        if (c == ':') break;
    }
    // The length is passed along, so the buffer needs no NUL.
    word.SetBytes(text, length);
}

void TPSScanner::SkipTo(const char* text) {
    TString255 word;
    for (;;) {
        ReadCommentWord(word);
        // Tested before the end check, so a last word cut off by the end of the stream can still
        // match. The search sees one word at a time, so a text containing a space is never found.
        if (std::strstr(word.GetText(), text)) return;
        // The error test ends the loop when reads fail without the stream reaching its end.
        if (fStream.IsAtEnd() || fStream.HasError()) return Failure(kPSHeaderNotFound, 0);
    }
}

bool TPSScanner::SkipToEither(const char* first, const char* second) {
    TString255 word;
    for (;;) {
        ReadCommentWord(word);
        if (std::strstr(word.GetText(), first)) return true;
        if (std::strstr(word.GetText(), second)) return false;
        // The comma expression supplies false for the case where `Failure` returns.
        if (fStream.IsAtEnd() || fStream.HasError()) return Failure(kPSHeaderNotFound, 0), false;
    }
}
