// The colour value's text forms: the compact "RGB(r,g,b)" text and the token block.
#include "foundation/TColor.h"

#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TString.h"
#include "foundation/TokenText.h"
#include "foundation/detail/TokenScanner.h"

#include <cstring>
#include <ostream>

using namespace token_detail;

namespace {

constexpr int32_t kMaxModelName = 255;
constexpr OSType kRGBKeys[] = {'red ', 'gree', 'blue'};
constexpr OSType kCMYKKeys[] = {'cyan', 'mage', 'yell', 'blac'};

// The 0-based component a key stands for; -1 when none.
template <size_t N>
int ComponentIndex(const OSType (&keys)[N], OSType key) {
    for (size_t i = 0; i < N; ++i)
        if (keys[i] == key) return static_cast<int>(i);
    return -1;
}

// The next character with blanks skipped; false at the end of the stream.
bool NextNonBlank(TStream& stream, char& c) {
    c = stream.SkipBlanks();
    return !(c == 0 && stream.IsAtEnd());
}

// Reads `count` numbers, consuming one separator byte after each but the last.
void ReadNumbers(TStream& stream, float* values, int count) {
    for (int i = 0; i < count; ++i) {
        double value = 0;
        stream.ReadDouble(value);
        values[i] = static_cast<float>(value);
        if (i + 1 < count) {
            uint8_t separator;
            GetByte(stream, separator);
        }
    }
}

} // namespace

void WriteColorText(TStream& stream, const TColor& color) {
    const int count = color.IsCMYK() ? 4 : 3;
    stream.WriteCString(color.IsCMYK() ? "CMYK(" : "RGB(");
    for (int i = 1; i <= count; ++i) {
        if (i > 1) PutByte(stream, ',');
        stream.WriteDouble(color.GetComponent(i));
    }
    PutByte(stream, ')');
}

void ReadColorText(TStream& stream, TColor& color) {
    // 1. The model name, blanks skipped, up to and including "(".
    char name[kMaxModelName + 1];
    int32_t length = 0;
    bool known = true;
    char c;
    for (;;) {
        if (!NextNonBlank(stream, c)) return;
        if (c == '(') break;
        if (length == kMaxModelName) { // too long to be a model name: read no numbers
            known = false;
            break;
        }
        name[length++] = c;
    }
    name[length] = 0;

    // 2.-4. The numbers of a known model.
    float values[4] = {0, 0, 0, 0};
    if (known && std::strcmp(name, "RGB") == 0) {
        ReadNumbers(stream, values, 3);
        color.SetRGB(values[0], values[1], values[2]);
    } else if (known && std::strcmp(name, "CMYK") == 0) {
        ReadNumbers(stream, values, 4);
        color.SetCMYK(values[0], values[1], values[2], values[3]);
    }

    // 5. Up to and including ")".
    while (NextNonBlank(stream, c) && c != ')') {
    }
}

void WriteColorTokens(TStream& stream, uint32_t key, const TColor& color) {
    BeginTokenBlock(stream, key);
    if (color.IsCMYK()) {
        for (int i = 0; i < 4; ++i) WriteFloatToken(stream, kCMYKKeys[i], color.GetComponent(i + 1));
    } else {
        for (int i = 0; i < 3; ++i) WriteFloatToken(stream, kRGBKeys[i], color.GetComponent(i + 1));
    }
    EndTokenBlock(stream);
}

void ReadColorTokens(TStream& stream, TColor& color) {
    ExpectOpenBrace(stream);
    // Components 1-4 of each model as read, and whether any key of the model was met.
    float rgb[4] = {0, 0, 0, 0}, cmyk[4] = {0, 0, 0, 0};
    bool anyRGB = false, anyCMYK = false;
    for (;;) {
        char token[256];
        const TokenKind kind = ScanToken(stream, token, TokenKeep::No);
        if (kind == TokenKind::End) return FailIfError(-1);
        if (kind == TokenKind::CloseBrace) break;
        const OSType key = TextToOSType(token);
        const int cmykIndex = ComponentIndex(kCMYKKeys, key);
        const int rgbIndex = ComponentIndex(kRGBKeys, key);
        if (cmykIndex >= 0) {
            cmyk[cmykIndex] = ReadFloatToken(stream);
            anyCMYK = true;
        } else if (rgbIndex >= 0) {
            rgb[rgbIndex] = ReadFloatToken(stream);
            anyRGB = true;
        } else {
            SkipTokenValue(stream);
        }
    }
    if (anyCMYK) {
        color.SetCMYK(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
    } else if (anyRGB) {
        color.SetRGB(rgb[0], rgb[1], rgb[2]);
    }
}

std::ostream& operator<<(std::ostream& out, const TColor& color) {
    if (color.IsCMYK()) {
        return out << "CMYK(" << color.GetComponent(1) << ", " << color.GetComponent(2) << ", "
                   << color.GetComponent(3) << ", " << color.GetComponent(4) << ")";
    }
    return out << "RGB(" << color.GetComponent(1) << ", " << color.GetComponent(2) << ", "
               << color.GetComponent(3) << ")";
}
