// shapes2d/TTextStyle.h - the records that describe 2D text (the paragraph, the character and the
// text style of a run) and the global list of fonts that texts choose from.
//
// The three records are token objects that read and write no tokens themselves (the modelers
// store their fields). The font list is built on first use from the families the installed font
// source enumerates (TFontSource.h), sorted by name without regard to case, with a default font
// taken from the preferred names of 'STR#' 1512. Every font the list answers is its own entry,
// shared by all callers: callers copy what they keep (`CopyFrom`, `CopyFontTo`). Main thread.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "foundation/Vector.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

struct TOutlineSink;

/// Font kinds of a text style.
constexpr int16_t kFontTrueType = 0;
constexpr int16_t kFontType1 = 1;
/// The offered-styles mask of a style whose faces were not loaded yet.
constexpr int32_t kStylesNotLoaded = -32768;
/// The style of a style that has none yet.
constexpr int16_t kStyleUnset = -32768;
/// The default relative leading: 1.2 as 16.16 fixed point made a float (1.19999695).
constexpr float kDefaultLeading = std::bit_cast<float>(uint32_t(0x3f999980));

/// The string list of the preferred default font names and that of the font scan's message.
constexpr int16_t kDefaultFontNamesList = 1512;
constexpr int16_t kFontScanMessageList = 1516;

/// One text block: alignment (0 left, 1 centre, 2 right, 3 justified), the frame, the block's
/// scale and the first-line indent.
class TDrawParagraph : public TTokenObject {
public:
    int16_t alignment = 0;
    float top = 0;
    float bottom = 0;
    float left = 0;
    float right = 0;
    float scale = 1;
    float indent = 0;
};

/// One character: its code (a double-byte character is lead byte × 256 + trail byte) and two
/// values the glyph shapes carry along.
class TDrawCharacter : public TTokenObject {
public:
    TDrawCharacter() = default;
    explicit TDrawCharacter(int32_t newCode) : code(newCode) {}
    int32_t code = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
};

/// The style of a run of characters: font, size, style and spacing. Style numbers: bit 0 bold
/// (weight 700), bit 1 italic; 0 plain, 3 bold italic.
class TTextStyle : public TTokenObject {
public:
    TTextStyle() = default;
    /// `CopyFrom`: every field but the cached font.
    TTextStyle(const TTextStyle& other) : TTokenObject(other) { CopyFrom(other); }
    TTextStyle& operator=(const TTextStyle& other) {
        CopyFrom(other);
        return *this;
    }
    /// Drops the cached font.
    ~TTextStyle() override;

    /// Copies every field except the cached font; this style's cached font is dropped.
    void CopyFrom(const TTextStyle& other);
    /// Gives `other` this style's name, font number, kind and offered styles, then
    /// `other.SetStyle(this style's style)`.
    void CopyFontTo(TTextStyle& other) const;
    /// Loads the offered-styles mask when it is not loaded: a TrueType font asks the font source
    /// for its faces; a Type 1 font keeps the mask it got at enumeration.
    void LoadStyles();
    /// Sets bit `n` of the offered styles (a mask not loaded counts as 0).
    void AddStyleBit(int n);
    /// Whether the font offers style `n` (the mask is loaded first when needed).
    bool HasStyle(int n);
    /// `n` when offered; else `n - 2` when bit 1 of n is set and that is offered; else `n - 1`
    /// when bit 0 is set and that is offered; else 0 when offered; else the current style.
    int16_t BestStyle(int16_t n);
    /// `SetStyleBits(BestStyle(n))`.
    void SetStyle(int16_t n);
    /// Stores `n` without looking at what the font offers and drops the cached font.
    void SetStyleBits(int16_t n);
    /// Hands the outline of `character` in this style to the installed font source; nothing
    /// without one. The advance (points) is written by the source.
    void GetGlyphOutline(const TDrawCharacter& character, const TOutlineSink& sink, Vector2& advance,
                         void* context) const;
    /// Frees the platform font made for drawing this style, when there is one.
    void DropCachedFont();

    /// Change flags 3 to 9 address the seven spacing values in this order (`SpacingValue`).
    static constexpr int kSpacingValueCount = 7;
    float& SpacingValue(int index);
    float SpacingValue(int index) const { return const_cast<TTextStyle*>(this)->SpacingValue(index); }

    TString63 fFontName;
    /// The 1-based number the font got when it entered the font list.
    int16_t fFontNumber = 0;
    /// `kFontTrueType`, `kFontType1`; -1 for none.
    int16_t fFontKind = -1;
    /// Points.
    float fSize = 72;
    float fCharSpacingH = 0;
    float fCharSpacingV = 0;
    float fWordSpacingH = 0;
    float fWordSpacingV = 0;
    float fBaselineShift = 0;
    /// A factor of the size.
    float fKerning = 0;
    /// The line distance as a factor of the size.
    float fLeading = kDefaultLeading;
    /// What a run receives from its text when it begins: the left margin, the pen position where
    /// the run starts and the first-line indent; and the paragraph's scale in `fFactor`.
    float fLeftMargin = 0;
    float fPenX = 0;
    float fPenY = 0;
    float fIndent = 0;
    float fFactor = 1;
    /// Bit n set when the font offers style n; `kStylesNotLoaded` until loaded.
    int32_t fOfferedStyles = kStylesNotLoaded;
    /// 0 to 3; `kStyleUnset` until set.
    int16_t fStyle = kStyleUnset;
    /// The platform font made for drawing (the font source's; null when none).
    void* fCachedFont = nullptr;
};

/// The installed fonts in name order, with the counts of the fonts added by kind and the 1-based
/// index of the default font (0: none).
class TFontList {
public:
    int16_t fType1Count = 0;
    int16_t fTrueTypeCount = 0;
    int16_t fAllCount = 0;
    int16_t fDefaultIndex = 0;

    int32_t GetCount() const { return int32_t(fFonts.size()); }
    /// The 1-based `index`-th font; null outside 1..count.
    TTextStyle* GetFont(int32_t index) const;
    /// Inserts `style` (taking it) before the 1-based `index` (count + 1 appends), without
    /// counting it.
    void InsertFont(int32_t index, std::unique_ptr<TTextStyle> style);
    /// Adds a font found by the enumeration: its font number becomes count + 1; it goes before the
    /// first font whose name sorts after it without regard to case, and on an equal name before
    /// that font when it is TrueType, after it otherwise; the count of its kind and that of all
    /// fonts go up. Answers the entry.
    TTextStyle* AddFont(std::unique_ptr<TTextStyle> style);
    /// Null when the list is empty or has no default; else the default font after `SetStyle(0)`.
    TTextStyle* GetDefaultFont() const;
    /// The font named `name` (a leading "_" dropped) without regard to case; else
    /// `FindAlternateFont`; else, only while there is no default, the first font whose name
    /// contains the name's first four characters; else the default font. The answer is reset to
    /// style 0 or the nearest offered. Null only when nothing is found.
    TTextStyle* FindFont(const TString& name) const;
    /// `FindFont` of a C text.
    TTextStyle* FindFontByText(const char* name) const;
    /// The font with that font number, else the default font; reset to style 0.
    TTextStyle* FindFontByNumber(int16_t number) const;
    /// For a name "family-variant", `FindFontByText` of the family; the default font when that
    /// finds nothing or the name has no "-".
    TTextStyle* FindAlternateFont(const TString& name) const;
    /// The default index becomes the position of the first font found (`FindFont`) for the items
    /// of 'STR#' 1512 in order, up to the first empty one; 1 when none is found; 0 for an empty
    /// list.
    void ChooseDefaultFont();

private:
    /// The 1-based position of `font`; 0 when it is not listed.
    int32_t IndexOf(const TTextStyle* font) const;

    std::vector<std::unique_ptr<TTextStyle>> fFonts;
};

/// Makes the global font list: the kinds taken from the font source, a progress task of 100 steps
/// (when the installed progress begins one) while the source enumerates the families, then the
/// default font. A failure of the enumeration ends the task and passes on; the list then holds
/// the fonts added so far and has no default.
void BuildFontList();
/// The global font list, built on the first call (empty without a font source).
TFontList& GetFontList();
/// Drops the global font list, so that the next `GetFontList` builds a new one (tests).
void ResetFontList();
