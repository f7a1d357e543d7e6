// platform/win32/FontList.h - the installed fonts as text styles, and the outlines of their
// glyphs: TrueType fonts through GDI's native glyph outlines, Type 1 fonts through the Type 1
// client when it runs and the new shell look is on. Main thread only.
#pragma once

#include "foundation/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TFontList;
class TString;
class TTextStyle;

/// Outline callbacks; points are in points, the caller's data comes last.
/// Move-to's flag is 0 for TrueType contours, 1 for Type 1 contours.
using TOutlineMoveTo = void (*)(Vector2 point, int16_t flag, void* data);
using TOutlineLineTo = void (*)(Vector2 point, void* data);
using TOutlineQuadTo = void (*)(Vector2 control, Vector2 end, void* data);
/// Type 1 outlines only.
using TOutlineCurveTo = void (*)(Vector2 control1, Vector2 control2, Vector2 end, void* data);
using TOutlineClose = void (*)(void* data);

/// The callbacks of one outline.
struct TOutlineSink {
    TOutlineMoveTo moveTo;
    TOutlineLineTo lineTo;
    TOutlineQuadTo quadTo;
    TOutlineCurveTo curveTo;
    TOutlineClose close;
};

/// True when the new shell look is on and the Type 1 client answers that it is loaded (the
/// client module stays loaded from the first call on).
bool AdobeTypeManagerAvailable();
/// Always true.
bool TrueTypeAvailable();

/// Sets which font kinds are taken (`AdobeTypeManagerAvailable`, `TrueTypeAvailable`), then
/// enumerates the families into `list`. The text styles' font list is filled by this.
void FillFontList(TFontList& list);
/// Adds every usable family of the screen context to `list`, in name order, counting the Type 1
/// and TrueType families added and every family enumerated. Takes the kinds `FillFontList` set.
void EnumerateFontFamilies(TFontList& list);
/// Inserts `style` before the first record whose name sorts after it (without regard to case);
/// on an equal name a TrueType record goes before the existing one, a Type 1 record after it.
void InsertFontRecord(TFontList& list, std::unique_ptr<TTextStyle> style);
/// Records the styles of the faces of `style`'s family in its available-styles mask and sets its
/// style to the last face's.
void EnumerateTrueTypeStyles(TTextStyle& style);
/// The family of the global font list named by `name` before its first "-"; the list's default
/// font when the name has no "-" or the family is not listed.
void FindFontByStyledName(const TString& name, TTextStyle*& font);

/// Delivers the outline of `character` in `style`'s font through `sink` and sets `advance`
/// (points); TrueType (kind 0) and Type 1 (kind 1) fonts, nothing for other kinds. A font that
/// cannot be made delivers nothing and leaves `advance` unchanged. A failure raised by a
/// callback reaches the caller after the GDI objects are released.
void GetCharacterOutline(uint16_t character, const TTextStyle& style, const TOutlineSink& sink, Vector2& advance,
                         void* data);
void GetTrueTypeOutline(uint16_t character, const TTextStyle& style, const TOutlineSink& sink, Vector2& advance,
                        void* data);
void GetType1Outline(uint16_t character, const TTextStyle& style, const TOutlineSink& sink, Vector2& advance,
                     void* data);

/// Walks `size` bytes of GDI's native outline records: per polygon a move-to of its start, a
/// line-to per line point, per quadratic-spline record of n points n - 1 quad-tos (each ending
/// at the midpoint of its control point and the next, the last at the record's last point), a
/// line-to back to the start when the contour ends elsewhere, and a close. Each 16.16
/// coordinate c arrives as c × `scale` / 65536. A polygon or record that does not fit in the
/// bytes ends the walk.
void DeliverNativeOutline(const uint8_t* buffer, size_t size, float scale, const TOutlineSink& sink, void* data);

/// Lends the text styles `FillFontList` and `EnumerateTrueTypeStyles`.
void InstallPlatformFontServices();
