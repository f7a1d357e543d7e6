// framework/KFontSpec.h - the font spec record, its 'TxSt' resource, and text measuring.
//
// A font spec names a font by face name, point size and style bits (bold, italic ...
// as the platform maps them); the line height is measured by the platform on first use. The
// record has no pointers and keeps its 38-byte layout.
//
// 'TxSt' (text style, big-endian): style (8 bits), padding (8 bits), size (16 bits), colour
// (three 16-bit values, not interpreted), font name (a length byte and that many characters).
// Main thread only.
#pragma once

#include <cstdint>

class TString;

/// Raised by `KFontSpec::ReadTextStyle` when the 'TxSt' resource is missing.
constexpr int16_t kTextStyleMissing = -5;

/// A font spec. A new record is named "A", size 12, style 0. "A" (or "a") with size 0
/// or 9 denotes the application font; an empty name (or "Chicago") with size 0 or 12 the system
/// font.
class KFontSpec {
public:
    /// The longest name stored; longer names keep their first 31 characters.
    static constexpr int kMaxNameLength = 31;

    KFontSpec();

    /// Name (null: empty), size and style; the line height is cleared.
    void Set(const char* name, int16_t size, uint8_t style);
    uint8_t GetStyle() const { return fStyle; }
    int16_t GetSize() const { return fSize; }
    /// Ascent + descent + external leading of the platform's matching font, measured on the
    /// first call after a change (`GetFontLineHeight`); 0 without a platform.
    int16_t GetLineHeight();
    /// The NUL-terminated name (at most 31 characters).
    const char* GetName() const { return fName; }
    /// Stores the first 31 characters of `name` (null: empty). The line height stays.
    void SetName(const char* name);
    /// Clears the line height.
    void SetSize(int16_t size);
    void SetStyle(uint8_t style) { fStyle = style; }
    bool IsApplicationFont() const;
    bool IsSystemFont() const;
    /// Style, size and name from 'TxSt' `id` of the current resource chain; the line height is
    /// cleared. Raises -5 when the resource is missing and -39 (`kResourceFileDamaged`) when it
    /// ends inside its fields or its name.
    void ReadTextStyle(int16_t id);

private:
    uint8_t fStyle = 0;
    uint8_t fReserved = 0;
    int16_t fSize = 12;
    int16_t fLineHeight = 0;
    char fName[kMaxNameLength + 1] = {'A'};
};

static_assert(sizeof(KFontSpec) == 38);

/// The width in pixels of `text` in the font: the font is set in a cached 5 x 5 offscreen port
/// (made on first use from the platform's pixel map and port) and its `TextWidth` answered.
/// Raises -5 when the platform makes no pixel map or port.
int16_t MeasureTextWidth(const TString& text, const KFontSpec& font);
