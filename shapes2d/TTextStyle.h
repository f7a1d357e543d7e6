// shapes2d/TTextStyle.h - the text style of 2D text shapes and the global list of fonts that
// text shapes choose from.
//
// FIXME: least form. The style's token entries, its cached font and the text dialog's use of
// the list come with the text editing; until then the style holds the fields the platform's
// font enumeration and glyph outlines read and write.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>
#include <memory>
#include <vector>

/// Font kinds of a text style.
constexpr int16_t kFontTrueType = 0;
constexpr int16_t kFontType1 = 1;
/// The available-styles mask of a style whose faces were not enumerated yet.
constexpr int16_t kStylesNotEnumerated = -32768;

/// Style bits: bit 0 bold, bit 1 italic (0 regular, 1 bold, 2 italic, 3 bold italic).
class TTextStyle : public TTokenObject {
public:
    TString63 fFontName;
    int16_t fFontKind = kFontTrueType;
    /// The font list position + 1 when the record was made.
    int16_t fFamilyNumber = 0;
    /// Points.
    float fSize = 72;
    /// Bit n set for each style n the font offers; `kStylesNotEnumerated` until enumerated.
    int16_t fAvailableStyles = kStylesNotEnumerated;
    int16_t fStyle = 0;

    /// The available-styles mask, asking the platform to enumerate a TrueType family's faces
    /// on the first query.
    int16_t GetAvailableStyles();
    /// Sets bit `n` of the available-styles mask (a mask not yet enumerated counts as 0).
    void AddStyleBit(int n);
    /// Sets the style, dropping the bits the font does not offer: bit 2 first, then bit 1,
    /// then all.
    void SetStyle(int16_t style);
};

/// The installed fonts, kept in name order by whoever fills the list, with the counters of its
/// filling.
class TFontList {
public:
    int32_t fType1Added = 0;
    int32_t fTrueTypeAdded = 0;
    int32_t fFamiliesEnumerated = 0;

    int32_t GetCount() const { return int32_t(fFonts.size()); }
    /// The 1-based `index`-th font; null outside 1..count.
    TTextStyle* GetFont(int32_t index) const;
    /// Inserts `style` (taking it) before the 1-based `index` (count + 1 appends).
    void InsertFont(int32_t index, std::unique_ptr<TTextStyle> style);
    /// The first font whose name equals `name` without regard to case; null when none.
    TTextStyle* FindFont(const TString& name) const;
    /// The font a text gets when it names none that is listed.
    // FIXME: the first font of the list until the text editing settles its default.
    TTextStyle* GetDefaultFont() const;

private:
    std::vector<std::unique_ptr<TTextStyle>> fFonts;
};

/// What the platform layer lends the text styles: filling a new font list and enumerating a
/// TrueType family's faces. Installed once by the platform layer at start-up.
struct TFontServices {
    void (*fillFontList)(TFontList& list) = nullptr;
    void (*enumerateTrueTypeStyles)(TTextStyle& style) = nullptr;
};
void InstallFontServices(const TFontServices& services);

/// The global font list, filled through the installed services on the first call (empty while
/// none are installed). Main thread only.
TFontList& GetFontList();
/// Drops the global font list, so that the next `GetFontList` fills a new one (tests).
void ResetFontList();
