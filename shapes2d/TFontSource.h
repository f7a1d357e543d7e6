// shapes2d/TFontSource.h - what the platform layer lends the text styles: the installed font
// families, the faces of a family, the outlines of characters and the release of the fonts it
// made for drawing.
//
// The shape model never includes platform headers: the platform layer implements `TFontSource`
// and installs it at start-up with `SetFontSource`, as the framework's platform is installed.
// Without a source the font list stays empty and outlines deliver nothing. Whoever installs the
// source may also install a `TFontScanProgress` that shows the scan of the installed fonts.
// Main thread only.
#pragma once

#include "foundation/Vector.h"

#include <cstdint>

class TDrawCharacter;
class TFontList;
class TString;
class TTextStyle;

/// The callbacks of one character outline; points are in points with the character's origin at
/// (0, 0), the caller's context comes last. Each contour opens with `beginContour`, whose flag is
/// 0 for TrueType contours and 1 for Type 1 contours, and ends with `endContour`.
struct TOutlineSink {
    void (*beginContour)(Vector2 point, int16_t flag, void* context);
    void (*lineTo)(Vector2 point, void* context);
    void (*quadTo)(Vector2 control, Vector2 end, void* context);
    /// Type 1 outlines only.
    void (*cubicTo)(Vector2 control1, Vector2 control2, Vector2 end, void* context);
    void (*endContour)(void* context);
};

/// Which kinds of families the enumeration takes.
struct TFontEnumerationOptions {
    bool takeType1 = false;
    bool takeTrueType = true;
};

class TFontSource {
public:
    virtual ~TFontSource() = default;
    /// True when Type 1 fonts can be enumerated and outlined.
    virtual bool AdobeTypeManagerAvailable() = 0;
    /// True when TrueType fonts can be enumerated and outlined.
    virtual bool TrueTypeFontsAvailable() = 0;
    /// Adds every usable family to `list` (`TFontList::AddFont`): a TrueType family as a style of
    /// kind 0 with its offered styles unloaded, another family, when Type 1 fonts are taken, as a
    /// style of kind 1 offering the faces found, in the style of the first one. A failure raised
    /// here reaches the caller; the fonts added so far stay.
    virtual void EnumerateFontFamilies(TFontList& list, const TFontEnumerationOptions& options) = 0;
    /// Reports every face of `style`'s family through `TTextStyle::AddStyleBit` and
    /// `TTextStyle::SetStyle`.
    virtual void EnumerateFontStyles(TTextStyle& style) = 0;
    /// Delivers the outline of `character` in `style`'s font, kind, style and size through `sink`
    /// and writes its advance (points). Fonts of other kinds and fonts that cannot be made deliver
    /// nothing and leave `advance` as it was. A failure raised by a callback reaches the caller
    /// after the platform's resources are released.
    virtual void OutlineCharacter(const TDrawCharacter& character, const TTextStyle& style, const TOutlineSink& sink,
                                  Vector2& advance, void* context) = 0;
    /// Frees a font this source made for drawing a style (a style's cached font).
    virtual void ReleaseFont(void* font) = 0;
};

/// Installs the font source (not owned; null removes it) and answers the previous one.
TFontSource* SetFontSource(TFontSource* source);
/// The installed font source; null when none is.
TFontSource* GetFontSource();

/// Shows the scan of the installed fonts while the font list is built.
class TFontScanProgress {
public:
    virtual ~TFontScanProgress() = default;
    /// Shows a task of `steps` steps with `message`, unless another task already shows; answers
    /// whether it began one. Only a begun task is stepped and ended.
    virtual bool Begin(const TString& message, int32_t steps) = 0;
    virtual void Step() = 0;
    virtual void End() = 0;
};

/// Installs the progress of the font scan (not owned; null removes it); answers the previous one.
TFontScanProgress* SetFontScanProgress(TFontScanProgress* progress);
