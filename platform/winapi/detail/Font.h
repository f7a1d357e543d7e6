// platform/winapi/detail/Font.h: GDI font objects, the font catalogue and glyph access.
//
// The catalogue lists every installed font (from fontconfig) and every font added from memory,
// each with the family and style GDI gives it (the legacy names of its name table). A font
// object holds its logical record and the face it matched, with the pixel size GDI's height
// rule gives it.
#pragma once

#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/Gdi.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace winapi::gdi {

/// One face of a font file.
struct FaceEntry {
    String path;          ///< empty for a font held in memory
    Vector<uint8_t> data; ///< the bytes of a font held in memory
    int index = 0;        ///< the face's index in its file
    String family;        ///< GDI's family: the legacy family name (name ID 1)
    String style;         ///< the legacy style name (name ID 2)
    int weight = FW_NORMAL;
    bool italic = false;
    bool quadratic = false; ///< TrueType outlines (else cubic: Type 1 or CFF)
    bool hidden = false;    ///< a memory font that was removed
    uintptr_t memoryHandle = 0;
    FT_Face face = nullptr; ///< opened on first use, kept
};

/// The face of `entry`, opened on first use (null when FreeType cannot open it).
FT_Face OpenFace(FaceEntry& entry);

/// Scaled metrics of a font, in pixels (y down: ascent and descent both positive).
struct FontMetrics {
    double ppem = 0; ///< pixels per em
    int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    int underlinePosition = 0, underlineThickness = 1; ///< below the baseline, pixels
};

struct Font : Object {
    Font() : Object(Kind::Font) {
        for (int& a : advances) a = -1;
    }
    LOGFONT logical{};
    FaceEntry* entry = nullptr;
    FontMetrics metrics;
    int advances[256]; ///< the advance of each byte once measured, else -1
};

/// The stock font `index` (SYSTEM_FONT, DEFAULT_GUI_FONT...), null for other indices.
Font* StockFont(int index);
/// The font selected into the context (the system font when none was selected).
Font& SelectedFont(DC& dc);

/// The Unicode character a Windows-1252 byte stands for.
char32_t CharOf(uint8_t byte);
/// Sets the face's size for `font` (hinted pixel size) and answers the face.
FT_Face SizedFace(Font& font);
/// The glyph of a Unicode character (symbol fonts: also at 0xF000 + the character).
FT_UInt GlyphOf(FT_Face face, char32_t c);
/// The advance in pixels of a byte (hinted, rounded).
int Advance(Font& font, uint8_t byte);
/// The metrics of `font` as a TEXTMETRIC record.
void FillTextMetrics(const Font& font, TEXTMETRIC& tm);

/// Whether the Type 1 client module is loaded (cubic fonts are listed only then).
bool Type1ClientLoaded();
/// Calls `f` for every face of the catalogue (fonts from memory first).
void ForEachCatalogueEntry(void (*f)(FaceEntry&, void*), void* data);
template <class F>
void ForEachCatalogueEntry(F&& f) {
    ForEachCatalogueEntry([](FaceEntry& e, void* d) { (*static_cast<F*>(d))(e); }, &f);
}

} // namespace winapi::gdi
