// platform/win32/FontList.h - the installed fonts as text styles, and the outlines of their
// glyphs: TrueType fonts through GDI's native glyph outlines, Type 1 fonts through the Type 1
// client when it runs and the new shell look is on. Main thread only.
#pragma once

#include "foundation/Vector.h"
#include "shapes2d/TFontSource.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TFontList;
class TTextStyle;

/// True when the new shell look is on and the Type 1 client answers that it is loaded (the
/// client module stays loaded from the first call on).
bool AdobeTypeManagerAvailable();
/// Always true.
bool TrueTypeAvailable();

/// Adds every usable family of the screen context to `list` (`TFontList::AddFont`): TrueType
/// families when `options` take them, other families when Type 1 fonts are taken and the Type 1
/// client has a face of them.
void EnumerateFontFamilies(TFontList& list, const TFontEnumerationOptions& options);
/// Records the styles of the faces of `style`'s family in its offered styles and sets its style
/// to the last face's.
void EnumerateTrueTypeStyles(TTextStyle& style);

/// Delivers the outline of `character` in `style`'s font through `sink` and sets `advance`
/// (points); TrueType (kind 0) and Type 1 (kind 1) fonts, nothing for other kinds. A font that
/// cannot be made delivers nothing and leaves `advance` unchanged. A failure raised by a
/// callback reaches the caller after the GDI objects are released.
void GetCharacterOutline(uint32_t character, const TTextStyle& style, const TOutlineSink& sink, Vector2& advance,
                         void* data);
void GetTrueTypeOutline(uint32_t character, const TTextStyle& style, const TOutlineSink& sink, Vector2& advance,
                        void* data);
void GetType1Outline(uint32_t character, const TTextStyle& style, const TOutlineSink& sink, Vector2& advance,
                     void* data);

/// Walks `size` bytes of GDI's native outline records: per polygon a move-to of its start, a
/// line-to per line point, per quadratic-spline record of n points n - 1 quad-tos (each ending
/// at the midpoint of its control point and the next, the last at the record's last point), a
/// line-to back to the start when the contour ends elsewhere, and a close. Each 16.16
/// coordinate c arrives as c × `scale` / 65536. A polygon or record that does not fit in the
/// bytes ends the walk.
void DeliverNativeOutline(const uint8_t* buffer, size_t size, float scale, const TOutlineSink& sink, void* data);

/// The text styles' font source over the functions above.
class KWinFontSource final : public TFontSource {
public:
    bool AdobeTypeManagerAvailable() override;
    bool TrueTypeFontsAvailable() override;
    void EnumerateFontFamilies(TFontList& list, const TFontEnumerationOptions& options) override;
    void EnumerateFontStyles(TTextStyle& style) override;
    void OutlineCharacter(const TDrawCharacter& character, const TTextStyle& style, const TOutlineSink& sink,
                          Vector2& advance, void* context) override;
    /// Deletes the GDI font.
    void ReleaseFont(void* font) override;
};

/// Installs the program's one `KWinFontSource` as the text styles' font source. The scan's
/// progress is the program's to install (program/FontScanProgress.h), as this layer may not
/// include the controls.
void InstallPlatformFontServices();
