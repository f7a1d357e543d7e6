// modelers/freeform/OutlineTokens.h - 2D drawings as nested blocks of outline tokens.
//
// A drawing (groups, Bezier paths and text frames with their styles) is stored in scene files and
// object bodies as a 'pv' block: the writer is a drawing sink that turns the calls it receives
// into tokens, the readers replay a block as the same calls into any drawing sink. Keys go out
// without their trailing blanks; transforms are written only when they are not the identity.
//
// Read back: path coordinates whose magnitude exceeds 8191.75 become 0 and the block answers
// that it was not in range; bounds, matrices and widths are not limited. Styles always come back
// with has-stroke set. Token failures propagate with the token reader's codes (-36 a malformed
// token or more than `kMaxOutlineGroupDepth` nested groups, -1 the end of the stream).
// Main thread only, like all token text.
#pragma once

#include "draw2d/TDrawingSink.h"

#include "foundation/TokenText.h"

#include <cstdint>
#include <memory>

class TColor;
class TDrawCharacter;
class TDrawStyle;
class TDrawTransform;
class TShapeDocument;
class TShapeDrawing;
class TStream;

/// The largest path coordinate magnitude kept when read (32767 x 0.25).
constexpr float kMaxOutlineCoordinate = 8191.75f;
/// Groups that may nest inside a picture's top-level group; one more is a malformed block.
constexpr int32_t kMaxOutlineGroupDepth = 64;

/// Whether a group block is a picture's top-level group (no group calls of its own) or nested.
enum class OutlineGroupLevel { TopLevel, Nested };

/// Writes every call it receives as outline tokens on the stream (borrowed); gradients, layers,
/// handles, feedback, hit tests and page bounds are ignored.
class TTokenDrawingSink final : public TDrawingSink {
public:
    explicit TTokenDrawingSink(TStream& stream) : fStream(stream) {}

    /// Opens 'pv'; 'm2' when transformed, 'bb2D' (the first rectangle); opens 'pg'.
    void BeginPicture(const TDrawBounds& bounds) override;
    /// Opens 'pc' for a compound group (type 1), else 'pg'; the fill-mode tokens.
    void BeginGroup(const TDrawFillMode& mode) override;
    /// Opens 'px'; the fill-mode tokens, then the paragraph's.
    void BeginText(const TDrawFillMode& mode, const TDrawParagraph& paragraph) override;
    /// Opens 'p2', writes 'st' and opens 'ss' (the style is not written).
    void BeginPath(const Vector2& start, const TDrawStyle& style) override;
    /// 's1'.
    void LineTo(const Vector2& end) override;
    /// 's2'.
    void QuadTo(const Vector2& control, const Vector2& end) override;
    /// 's3'.
    void CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) override;
    /// Closes 'ss' and 'p2'.
    void EndPath() override;
    /// Opens 'frun'; 'fnam' to 'fsty', the 'styl' block.
    void BeginTextRun(const TTextStyle& text, const TDrawStyle& style) override;
    /// 'char' with the unsigned 16-bit code.
    void AddCharacter(const TDrawCharacter& character) override;
    /// Closes 'frun'.
    void EndTextRun() override;
    /// Closes 'px'.
    void EndText() override;
    /// Closes the group.
    void EndGroup() override;
    /// Closes the top-level 'pg' and 'pv'.
    void EndPicture() override;

private:
    void WriteFillMode(const TDrawFillMode& mode);

    TStream& fStream;
};

/// Lets the drawing draw itself into a `TTokenDrawingSink` on the stream (the sink writes the
/// 'pv' key). A null drawing writes nothing.
void WriteDrawingTokens(TStream& stream, const TShapeDocument* drawing);
/// Reads the block whose 'pv' key was read into a new drawing (owned by the caller). `inRange`
/// is set true, then false when a path coordinate had to be replaced by 0.
std::unique_ptr<TShapeDrawing> ReadDrawingTokens(TStream& stream, bool& inRange);

/// The readers: each is called after its block's key, requires "{", reads up to the matching "}"
/// and skips keys it does not know with their values. They replay into `sink`. The picture, group
/// and path readers answer whether every path coordinate (nested groups included) was in range.
bool ReadPictureTokens(TStream& stream, TDrawingSink& sink);
/// `type` is the fill-mode type the key gives (1 for 'pc', 0 for 'pg'); `depth` counts the
/// enclosing nested groups (0 for the top level).
bool ReadGroupTokens(TStream& stream, TDrawingSink& sink, int32_t type, OutlineGroupLevel level,
                     int32_t depth = 0);
bool ReadPathTokens(TStream& stream, TDrawingSink& sink);
/// Runs are read only when the global font list is not empty (skipped otherwise, and then the
/// frame makes no calls).
void ReadTextTokens(TStream& stream, TDrawingSink& sink);
void ReadTextRunTokens(TStream& stream, TDrawingSink& sink);
/// Into `style`; 'wdth' also sets has-stroke.
void ReadStyleTokens(TStream& stream, TDrawStyle& style);
/// Five numbers: model 0 and r, g, b (the fifth ignored), or another model and c, m, y, k;
/// components clamped to 0..1.
void ReadColorToken(TStream& stream, TColor& color);
/// Six numbers a, b, tx, c, d, ty set as the transform's matrix and offset (flags recomputed).
void ReadMatrixToken(TStream& stream, TDrawTransform& transform);
/// One integer: the character's code; outside 0..65535 raises -36.
TDrawCharacter ReadCharacterToken(TStream& stream);
/// Indent, key, 0,r,g,b,0 for an RGB colour or 1,c,m,y,k for any other, CR LF.
void WriteColorToken(TStream& stream, OSType key, const TColor& color);
/// Replaces every value whose magnitude exceeds `kMaxOutlineCoordinate` (or that is not a
/// number) by 0; answers whether all were within the limit.
bool ClampOutlineCoordinates(float* values, int32_t count);
