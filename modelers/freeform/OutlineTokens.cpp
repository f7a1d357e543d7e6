// modelers/freeform/OutlineTokens.cpp - the outline token writer and readers.
#include "modelers/freeform/OutlineTokens.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawTransform.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextStyle.h"

#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TColor.h"

#include <cmath>

namespace {

// Writing ------------------------------------------------------------------------------------

void WriteTransformToken(TStream& stream, const TDrawTransform& transform) {
    // An identity is left out of the stream; a reader that meets no matrix key keeps the transform
    // it started with.
    if (transform.IsIdentity()) return;
    // A translation keeps stale linear values in the record; only the flag says they count.
    const bool linear = transform.isRo != 0;
    // Each translation follows its pair of linear values: a, b, tx, c, d, ty. ReadMatrixToken
    // takes them apart in the same order, so the two must change together.
    const float values[6] = {linear ? transform.a : 1, linear ? transform.b : 0, transform.tx,
                             linear ? transform.c : 0, linear ? transform.d : 1, transform.ty};
    WriteFloatArrayToken(stream, 'm2  ', 6, values);
}

void WriteStyleBlock(TStream& stream, const TDrawStyle& style) {
    // The block has no key for the stroke flag; ReadStyleTokens sets that flag when it meets the
    // width.
    BeginTokenBlock(stream, 'styl');
    WriteColorToken(stream, 'fill', style.fillColor);
    WriteColorToken(stream, 'strk', style.strokeColor);
    WriteFloatToken(stream, 'wdth', style.width);
    WriteBoolToken(stream, 'isfi', style.hasFill != 0);
    WriteIntToken(stream, 'cap ', style.cap);
    WriteIntToken(stream, 'join', style.join);
    EndTokenBlock(stream);
}

// Reading ------------------------------------------------------------------------------------

// Reads "{" entries "}", handing each key to `entry`; -1 when the stream ends inside.
template <class Entry>
void ReadEntries(TStream& stream, Entry&& entry) {
    ExpectOpenBrace(stream);
    char token[256];
    for (;;) {
        // An entry must consume its key's whole value, nested braces included. Anything left over
        // would be taken for the next key, or its closing brace for the end of this block.
        if (ReadNextToken(stream, token, TokenKeep::No) != 0) return Failure(-1);
        if (IsCloseBraceToken(token)) return;
        entry(TextToOSType(token));
    }
}

// `count` numbers of a path point list, limited; answers whether all were in range.
bool ReadPathNumbers(TStream& stream, int32_t count, float* values) {
    // The values array must have room for count floats. Out-of-range numbers do not stop the
    // reading; they come back as 0 with the answer false.
    ReadFloatArray(stream, count, values);
    return ClampOutlineCoordinates(values, count);
}

// The fill-mode keys shared by groups and text frames; false for any other key.
bool ReadFillModeToken(OSType key, TStream& stream, TDrawFillMode& mode) {
    switch (key) {
    case 'm2  ':
        ReadMatrixToken(stream, mode.transform);
        return true;
    case 'mode':
        mode.mode = ReadIntToken(stream);
        return true;
    case 'type':
        mode.type = ReadIntToken(stream);
        return true;
    case 'styl':
        ReadStyleTokens(stream, mode.style);
        return true;
    default:
        // Nothing has been read from the stream at this point, so the caller still has to consume
        // or skip the value.
        return false;
    }
}

} // namespace

// TTokenDrawingSink ----------------------------------------------------------------------------

void TTokenDrawingSink::BeginPicture(const TDrawBounds& bounds) {
    // Opens two blocks, the picture and its top-level group, which EndPicture closes together. The
    // matrix and bounds must come before the group, because ReadPictureTokens hands them to its
    // sink as soon as it meets the group key.
    BeginTokenBlock(fStream, 'pv  ');
    WriteTransformToken(fStream, bounds.transform);
    const float box[4] = {bounds.minH, bounds.minV, bounds.maxH, bounds.maxV};
    WriteFloatArrayToken(fStream, 'bb2D', 4, box);
    BeginTokenBlock(fStream, 'pg  ');
}

// Must be called before any child is written: the reader passes the mode on at the first child,
// and later mode keys no longer reach its sink.
void TTokenDrawingSink::WriteFillMode(const TDrawFillMode& mode) {
    WriteTransformToken(fStream, mode.transform);
    WriteIntToken(fStream, 'mode', mode.mode);
    WriteIntToken(fStream, 'type', mode.type);
    WriteStyleBlock(fStream, mode.style);
}

void TTokenDrawingSink::BeginGroup(const TDrawFillMode& mode) {
    // The compound type shows in the block key as well as in the type value inside, and the reader
    // takes both, the value winning.
    BeginTokenBlock(fStream, mode.type == kDrawCompoundPath ? 'pc  ' : 'pg  ');
    WriteFillMode(mode);
}

void TTokenDrawingSink::BeginText(const TDrawFillMode& mode, const TDrawParagraph& paragraph) {
    BeginTokenBlock(fStream, 'px  ');
    // The mode and the paragraph values both precede the first run, since that run is what makes
    // ReadTextTokens open the frame.
    WriteFillMode(mode);
    WriteIntToken(fStream, 'algn', paragraph.alignment);
    WriteFloatToken(fStream, 'top ', paragraph.top);
    WriteFloatToken(fStream, 'bot ', paragraph.bottom);
    WriteFloatToken(fStream, 'left', paragraph.left);
    WriteFloatToken(fStream, 'rght', paragraph.right);
    WriteFloatToken(fStream, 'scal', paragraph.scale);
    WriteFloatToken(fStream, 'indt', paragraph.indent);
}

// The style is not written: a path's block holds its geometry alone, and ReadPathTokens supplies a
// default style.
void TTokenDrawingSink::BeginPath(const Vector2& start, const TDrawStyle&) {
    BeginTokenBlock(fStream, 'p2  ');
    WriteTwoFloatsToken(fStream, 'st  ', start.x, start.y);
    // This segment list stays open for the line, quadratic and cubic tokens that follow, so
    // EndPath has two blocks to close.
    BeginTokenBlock(fStream, 'ss  ');
}

void TTokenDrawingSink::LineTo(const Vector2& end) {
    WriteTwoFloatsToken(fStream, 's1  ', end.x, end.y);
}

void TTokenDrawingSink::QuadTo(const Vector2& control, const Vector2& end) {
    WriteFourFloatsToken(fStream, 's2  ', control.x, control.y, end.x, end.y);
}

void TTokenDrawingSink::CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) {
    const float values[6] = {control1.x, control1.y, control2.x, control2.y, end.x, end.y};
    WriteFloatArrayToken(fStream, 's3  ', 6, values);
}

void TTokenDrawingSink::EndPath() {
    EndTokenBlock(fStream);
    EndTokenBlock(fStream);
}

void TTokenDrawingSink::BeginTextRun(const TTextStyle& text, const TDrawStyle& style) {
    BeginTokenBlock(fStream, 'frun');
    // The name goes first because reading it replaces the whole text style with the font's; a size
    // written earlier would be lost.
    WriteStringToken(fStream, 'fnam', text.fFontName);
    WriteFloatToken(fStream, 'size', text.fSize);
    WriteFloatToken(fStream, 'csph', text.fCharSpacingH);
    WriteFloatToken(fStream, 'cspv', text.fCharSpacingV);
    WriteFloatToken(fStream, 'wsph', text.fWordSpacingH);
    WriteFloatToken(fStream, 'wspv', text.fWordSpacingV);
    WriteFloatToken(fStream, 'base', text.fBaselineShift);
    WriteFloatToken(fStream, 'kern', text.fKerning);
    WriteFloatToken(fStream, 'rled', text.fLeading);
    WriteIntToken(fStream, 'fsty', text.fStyle);
    // The style has to stand before the characters, as the reader opens its run with the style
    // known at the first one.
    WriteStyleBlock(fStream, style);
}

void TTokenDrawingSink::AddCharacter(const TDrawCharacter& character) {
    // The mask keeps the code within 0..65535, the range ReadCharacterToken accepts.
    WriteIntToken(fStream, 'char', character.code & 0xFFFF);
}

void TTokenDrawingSink::EndTextRun() {
    EndTokenBlock(fStream);
}

void TTokenDrawingSink::EndText() {
    EndTokenBlock(fStream);
}

void TTokenDrawingSink::EndGroup() {
    EndTokenBlock(fStream);
}

void TTokenDrawingSink::EndPicture() {
    // One end for the top-level group and one for the picture block around it.
    EndTokenBlock(fStream);
    EndTokenBlock(fStream);
}

// Whole drawings ------------------------------------------------------------------------------

void WriteDrawingTokens(TStream& stream, const TShapeDocument* drawing) {
    if (!drawing) return;
    TTokenDrawingSink sink(stream);
    // The drawing walks its own contents and calls the sink's begin, segment and end methods in
    // order; the sink turns each call into tokens.
    drawing->Draw(sink);
}

std::unique_ptr<TShapeDrawing> ReadDrawingTokens(TStream& stream, bool& inRange) {
    // Gives the caller a defined value even when a failure is raised before the reading finishes.
    inRange = true;
    auto drawing = std::make_unique<TShapeDrawing>();
    inRange = ReadPictureTokens(stream, *drawing);
    return drawing;
}

// Readers -------------------------------------------------------------------------------------

bool ReadPictureTokens(TStream& stream, TDrawingSink& sink) {
    TDrawBounds bounds;
    bool inRange = true;
    ReadEntries(stream, [&](OSType key) {
        switch (key) {
        case 'bb2D':
            ReadFourFloats(stream, bounds.minH, bounds.minV, bounds.maxH, bounds.maxV);
            break;
        case 'm2  ':
            ReadMatrixToken(stream, bounds.transform);
            break;
        case 'pg  ':
            // Bounds or a matrix that follow the group no longer reach the sink, so their order in
            // the stream matters.
            sink.BeginPicture(bounds);
            // The reader call stands left of the && so that it runs even when an earlier part was
            // out of range. Swapped, it would be skipped and its tokens left in the stream.
            inRange = ReadGroupTokens(stream, sink, kDrawPlainGroup, OutlineGroupLevel::TopLevel) && inRange;
            sink.EndPicture();
            break;
        default:
            // Skipping unknown keys lets a stream with additional entries still be read.
            SkipTokenValue(stream);
            break;
        }
    });
    return inRange;
}

bool ReadGroupTokens(TStream& stream, TDrawingSink& sink, int32_t type, OutlineGroupLevel level, int32_t depth) {
    // Each nested group is one more frame of this reader: a crafted block must not exhaust the
    // stack.
    if (depth > kMaxOutlineGroupDepth) {
        FailBadToken();
        return false;
    }
    TDrawFillMode mode;
    // The type implied by the block's key is a starting value; a type token among the group's
    // entries replaces it.
    mode.type = type;
    // The top-level group counts as open already, because BeginPicture has opened it. Its own mode
    // tokens are still read, to get past them, but are not passed to the sink.
    bool begun = level == OutlineGroupLevel::TopLevel;
    bool inRange = true;
    // The group's own tokens precede its children; the first child opens the group.
    auto beginOnce = [&] {
        if (begun) return;
        sink.BeginGroup(mode);
        begun = true;
    };
    ReadEntries(stream, [&](OSType key) {
        switch (key) {
        case 'p2  ':
            beginOnce();
            inRange = ReadPathTokens(stream, sink) && inRange;
            break;
        case 'pc  ':
        case 'pg  ':
            beginOnce();
            // A nested group reports through its answer, so a single bad coordinate at any depth
            // makes the whole drawing's answer false while reading goes on.
            inRange = ReadGroupTokens(stream, sink, key == 'pc  ' ? kDrawCompoundPath : kDrawPlainGroup,
                                      OutlineGroupLevel::Nested, depth + 1) &&
                      inRange;
            break;
        case 'px  ':
            beginOnce();
            ReadTextTokens(stream, sink);
            break;
        default:
            if (!ReadFillModeToken(key, stream, mode)) SkipTokenValue(stream);
            break;
        }
    });
    // Keeps the begin and end calls paired: a nested group without children was never opened and
    // leaves no trace in the sink.
    if (level == OutlineGroupLevel::Nested && begun) sink.EndGroup();
    return inRange;
}

bool ReadPathTokens(TStream& stream, TDrawingSink& sink) {
    bool inRange = true;
    ReadEntries(stream, [&](OSType key) {
        switch (key) {
        case 'st  ': {
            float start[2];
            inRange = ReadPathNumbers(stream, 2, start) && inRange;
            // The start must precede the segment list, since the sink needs an open path before it
            // receives segments.
            sink.BeginPath({start[0], start[1]}, TDrawStyle());
            break;
        }
        case 'ss  ':
            ReadEntries(stream, [&](OSType segment) {
                float v[6];
                switch (segment) {
                case 's1  ':
                    // Reading comes before the test of the flag here too, so v is filled for the
                    // sink even after an earlier bad number. A line with an out-of-range x and a y
                    // of 5 is still added, ending at (0, 5).
                    inRange = ReadPathNumbers(stream, 2, v) && inRange;
                    sink.LineTo({v[0], v[1]});
                    break;
                case 's2  ':
                    inRange = ReadPathNumbers(stream, 4, v) && inRange;
                    sink.QuadTo({v[0], v[1]}, {v[2], v[3]});
                    break;
                case 's3  ':
                    inRange = ReadPathNumbers(stream, 6, v) && inRange;
                    sink.CurveTo({v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]});
                    break;
                default:
                    SkipTokenValue(stream);
                    break;
                }
            });
            break;
        default:
            SkipTokenValue(stream);
            break;
        }
    });
    sink.EndPath();
    return inRange;
}

void ReadTextTokens(TStream& stream, TDrawingSink& sink) {
    TDrawFillMode mode;
    TDrawParagraph paragraph;
    bool begun = false;
    ReadEntries(stream, [&](OSType key) {
        switch (key) {
        case 'algn':
            paragraph.alignment = static_cast<int16_t>(ReadIntToken(stream));
            break;
        case 'top ':
            paragraph.top = ReadFloatToken(stream);
            break;
        case 'bot ':
            paragraph.bottom = ReadFloatToken(stream);
            break;
        case 'left':
            paragraph.left = ReadFloatToken(stream);
            break;
        case 'rght':
            paragraph.right = ReadFloatToken(stream);
            break;
        case 'scal':
            paragraph.scale = ReadFloatToken(stream);
            break;
        case 'indt':
            paragraph.indent = ReadFloatToken(stream);
            break;
        case 'frun':
            // Without fonts a run cannot be laid out: the frame is read without its runs.
            if (GetFontList().GetCount() == 0) {
                SkipTokenValue(stream);
                break;
            }
            if (!begun) {
                // Frame values met after this first run are still consumed but change nothing in
                // the sink. A frame without runs is never opened, hence the matching test before
                // EndText.
                sink.BeginText(mode, paragraph);
                begun = true;
            }
            ReadTextRunTokens(stream, sink);
            break;
        default:
            if (!ReadFillModeToken(key, stream, mode)) SkipTokenValue(stream);
            break;
        }
    });
    if (begun) sink.EndText();
}

void ReadTextRunTokens(TStream& stream, TDrawingSink& sink) {
    TTextStyle text;
    TDrawStyle style;
    bool fontFound = false;
    bool begun = false;
    ReadEntries(stream, [&](OSType key) {
        switch (key) {
        case 'fnam': {
            // The font's whole style is copied, so the later keys must follow the name.
            const TString255 name = ReadStringToken(stream);
            // With no font of that name the text style keeps its defaults and fontFound stays
            // false, which holds back the opening of the run.
            if (const TTextStyle* font = GetFontList().FindFont(name)) {
                text.CopyFrom(*font);
                fontFound = true;
            }
            break;
        }
        case 'size':
        case 'csph':
        case 'cspv':
        case 'wsph':
        case 'wspv':
        case 'base':
        case 'kern':
        case 'rled': {
            // The eight keys share one read; the inner switch then picks the field. Its default
            // stands for 'rled' alone, so a key added to the outer list needs its own case inside.
            const float value = ReadFloatToken(stream);
            switch (key) {
            case 'size': text.fSize = value; break;
            case 'csph': text.fCharSpacingH = value; break;
            case 'cspv': text.fCharSpacingV = value; break;
            case 'wsph': text.fWordSpacingH = value; break;
            case 'wspv': text.fWordSpacingV = value; break;
            case 'base': text.fBaselineShift = value; break;
            case 'kern': text.fKerning = value; break;
            default: text.fLeading = value; break;
            }
            break;
        }
        case 'fsty':
            text.SetStyle(static_cast<int16_t>(ReadIntToken(stream)));
            break;
        case 'styl':
            ReadStyleTokens(stream, style);
            break;
        case 'char': {
            const TDrawCharacter character = ReadCharacterToken(stream);
            // The run opens at the first character, when the text and drawing styles are complete;
            // size or colour keys after it do not affect the run.
            if (fontFound && !begun) {
                sink.BeginTextRun(text, style);
                begun = true;
            }
            sink.AddCharacter(character);
            sink.EndCharacter();
            break;
        }
        default:
            SkipTokenValue(stream);
            break;
        }
    });
    if (begun) sink.EndTextRun();
}

void ReadStyleTokens(TStream& stream, TDrawStyle& style) {
    ReadEntries(stream, [&](OSType key) {
        switch (key) {
        case 'fill':
            ReadColorToken(stream, style.fillColor);
            break;
        case 'strk':
            ReadColorToken(stream, style.strokeColor);
            break;
        case 'wdth':
            style.width = ReadFloatToken(stream);
            // A width is taken as the sign that there is a stroke; a block without one leaves the
            // flag as the caller had it.
            style.hasStroke = 1;
            break;
        case 'isfi':
            style.hasFill = ReadBoolToken(stream) ? 1 : 0;
            break;
        case 'cap ':
            style.cap = static_cast<int16_t>(ReadIntToken(stream));
            break;
        case 'join':
            style.join = static_cast<int16_t>(ReadIntToken(stream));
            break;
        default:
            SkipTokenValue(stream);
            break;
        }
    });
}

void ReadColorToken(TStream& stream, TColor& color) {
    float v[5];
    ReadFloatArray(stream, 5, v);
    // The first number selects the colour model: 0 means RGB in the next three with the fifth
    // unused, anything else CMYK in the next four. Five numbers are read in both cases, matching
    // WriteColorToken.
    if (v[0] != 0) {
        color.SetCMYK(v[1], v[2], v[3], v[4]);
    } else {
        color.SetRGB(v[1], v[2], v[3]);
    }
}

void ReadMatrixToken(TStream& stream, TDrawTransform& transform) {
    float v[6];
    ReadFloatArray(stream, 6, v);
    // The translation sits at positions 2 and 5, so the second linear row comes from 3 and 4.
    transform.SetMatrix(v[0], v[1], v[3], v[4], {v[2], v[5]});
}

TDrawCharacter ReadCharacterToken(TStream& stream) {
    const int32_t code = ReadIntToken(stream);
    // Checked before the character is made, so a negative code or one above 65535 is rejected
    // instead of being cut to 16 bits.
    if (code < 0 || code > 0xFFFF) FailBadToken();
    return TDrawCharacter(code);
}

void WriteColorToken(TStream& stream, OSType key, const TColor& color) {
    // The zeros already mark the colour as RGB and fill the fifth place, which GetRGB leaves
    // alone.
    float v[5] = {0, 0, 0, 0, 0};
    if (color.IsRGB()) {
        color.GetRGB(v[1], v[2], v[3]);
    } else {
        v[0] = 1;
        color.GetCMYK(v[1], v[2], v[3], v[4]);
    }
    WriteFloatArrayToken(stream, key, 5, v);
}

bool ClampOutlineCoordinates(float* values, int32_t count) {
    bool inRange = true;
    for (int32_t i = 0; i < count; ++i) {
        // Written as a negated comparison so that NaN, for which every comparison is false, is
        // caught along with infinities and large values. A bad value becomes 0, not the nearest
        // limit, while a value exactly at the limit is kept.
        if (!(std::fabs(values[i]) <= kMaxOutlineCoordinate)) {
            values[i] = 0;
            inRange = false;
        }
    }
    return inRange;
}
