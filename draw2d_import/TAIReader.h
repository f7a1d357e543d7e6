// draw2d_import/TAIReader.h - the Illustrator/EPS reader: a small PostScript interpreter that
// replays an artwork file into a drawing sink.
//
// The header is searched for "%!PS-Adobe", "%%BoundingBox:" with four numbers, and either
// "%AI3_TileBox:" with four numbers (then "%%BeginSetup") or "%%BeginSetup". From there the
// scanner (PSScanner.h) delivers objects up to the "%%Trailer" comment: operands go onto the
// operand stack, operators act on a graphics state, a text state and a scratch path. Each
// painted path is drawn into the sink by the path shape itself; text becomes one frame with one
// run per draw; gradients, pattern tiles and layers become the sink's definitions and layers.
// Coordinates are the file's own (points, y upward); the tile box's translation is carried only
// by the picture's bounds.
//
// Failures: -30009 when the stream ends during the header searches or before the header's
// numbers; -39 for a header value, or an operator's operand, that is missing or of the wrong
// type, for a file that ends before its trailer, for "BD" without its mark and for strings
// run as PostScript ("@", "&") nested more than 32 deep; -7 for a name longer than 31 bytes
// (gradient, pattern, layer, pattern colour) or a text or font name longer than 255; -1 for a
// gradient instance or a layer record that is missing (or, for a layer, already there). The
// reader's objects are released on every path. Main thread.
#pragma once

#include "draw2d/TDrawStyle.h"
#include "draw2d_import/PSScanner.h"

#include "foundation/TColor.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "shapes2d/TPathShape.h"

#include <cstdint>
#include <memory>
#include <vector>

class TDrawGradient;
class TDrawLayer;
class TDrawingSink;
class TStream;

/// Called once per object read, with the data given alongside.
using AIProgressProc = void (*)(void* data);

/// Reads the artwork in `stream` into `sink` as one picture. `progress` may be null (then
/// `data` is not used). Failures pass to the caller after the reader is released.
void ReadIllustratorFile(TStream& stream, TDrawingSink& sink, AIProgressProc progress, void* data);

/// A colour of the CMYK model as RGB the quick way: each of r, g, b is 1 - min(1, c|m|y + k).
TColor CMYKToRGBApprox(double c, double m, double y, double k);

/// A number from the file as an integer, truncated toward zero; beyond the 32-bit range the
/// nearest end of it, a NaN 0.
int32_t AITruncateToInt32(double value);
/// `AITruncateToInt32` kept to its low 16 bits (70000 gives 4464).
int16_t AITruncateToInt16(double value);

/// A PostScript matrix: x' = a x + c y + tx, y' = b x + d y + ty.
struct AIMatrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

/// The matrix that applies `first`, then `then`.
AIMatrix ConcatMatrix(const AIMatrix& first, const AIMatrix& then);

/// Painting of a path or text: the reader's paint state.
enum AIPaintState : int32_t {
    kAIFill = 0,
    kAIStroke = 1,
    kAINoPaint = 2,
    kAIFillAndStroke = 3,
};

/// The strings run as PostScript inside one another at most (`ExecuteString`).
constexpr int32_t kAIMaxStringNesting = 32;
/// Groups (plain, clip, compound) open inside one another at most; one more raises -39, so
/// that drawing the picture's group tree cannot exhaust the stack.
constexpr int32_t kAIMaxGroupNesting = 256;

/// One read of one file: made, `Read`, released by its destructor.
class TAIReader {
public:
    TAIReader(TStream& stream, TDrawingSink& sink, AIProgressProc progress, void* data);
    /// Deletes the operands left, the gradient instance and the layer record, and the scratch path.
    ~TAIReader();
    TAIReader(const TAIReader&) = delete;
    TAIReader& operator=(const TAIReader&) = delete;

    /// The header, `BeginPicture`, every object up to the trailer, `EndPicture`.
    void Read();
    /// Runs the operator of `code` on the operand stack. Codes without an effect leave the stack
    /// as it is.
    void Dispatch(int16_t code);
    /// Closes the scratch path when its ends meet, orients it (counter-clockwise outside a
    /// compound path, reversed inside one), gives it the style of `paintState`, draws it into
    /// the sink and clears it.
    void Paint(int32_t paintState);
    /// The style of the graphics state: colours, paint, width, cap, join, dashes, and the
    /// gradient instance and pattern colour when there are.
    TDrawStyle StyleFromState() const;
    /// Runs the text as PostScript on this reader's operand stack, through a scanner of its own.
    /// -39 beyond `kAIMaxStringNesting` levels.
    void ExecuteString(const char* text);
    /// Draws the gathered text, when text is being gathered; gathering ends.
    void FlushText();
    /// Current text matrix = the text matrix concatenated onto the saved matrix, moved by the rise
    /// along its y axis, its x axis scaled by the horizontal scale.
    void UpdateTextMatrix();
    /// One text frame at the current text matrix with one run of the text.
    void DrawText();

private:
    // Operands, each popped from the top; -39 when missing or of another type.
    std::unique_ptr<TPSObject> PopAny();
    double PopNumber();
    std::unique_ptr<TPSString> PopString();
    std::unique_ptr<TPSLiteralName> PopName();
    std::unique_ptr<TPSArray> PopArray();
    Vector2 PopPoint();
    void DropOperands(int32_t count);
    void DropNumbers(int32_t count);
    void PopCMYK(double (&cmyk)[4]);

    // Operator families.
    bool DispatchPath(int16_t code);
    bool DispatchState(int16_t code);
    bool DispatchText(int16_t code);
    bool DispatchDefinitions(int16_t code);
    void ReadHeaderNumbers(double (&values)[4]);
    void CloseSubpath();
    void SetDashes(const TPSArray& array, double phase);
    void TakeText(const char* text);
    void MoveText(double tx, double ty);
    void DefineGradientStops();
    void SetGradientInstance(double flag, const char* name, const double (&values)[10]);
    void SetLayerColours(const double (&values)[10]);
    void RequireLayer() const;

    AIProgressProc fProgress = nullptr;
    void* fProgressData = nullptr;
    TPSScanner fScanner;
    TPSOperandStack fOperands;
    TDrawingSink& fSink;
    TPathShape fScratchPath;
    Vector2 fCurrentPoint;
    Vector2 fStartPoint;
    uint8_t fFillOverprint = 0;
    uint8_t fStrokeOverprint = 0;
    /// 0 none, 1 grey, 2 CMYK, 3 pattern.
    int32_t fFillKind = 0;
    double fFill[4] = {};
    int32_t fStrokeKind = 0;
    double fStroke[4] = {};
    double fFlatness = 0;
    int32_t fLineCap = 0;
    int32_t fLineJoin = 0;
    double fLineWidth = 0;
    double fMiterLimit = 0;
    std::vector<int16_t> fDashes;
    int16_t fDashPhase = 0;
    int32_t fPaintState = kAINoPaint;

    // Text state.
    double fTextObjectType = 0;
    int16_t fRenderMode = -1;
    AIMatrix fTextMatrix;
    AIMatrix fSavedMatrix;
    AIMatrix fCurrentTextMatrix;
    double fRise = 0;
    double fCharSpacing = 0, fValueA = 0, fWordSpacing = 0, fValueB = 0;
    double fLineOffset = 0, fLeading = 0;
    double fFontSize = 0;
    double fHorizontalScale = 1.0;
    TString255 fFontName;
    double fAlignment = 0, fParagraphLeading = 0, fTracking = 0;
    double fWordSpacingLimits[3] = {}, fCharSpacingLimits[3] = {}, fIndents[3] = {};
    uint8_t fAutoKern = 0, fHanging = 0, fKern = 0, fSecondKern = 0;
    double fKernValue = 0, fSecondKernValue = 0;
    TString255 fText;
    uint8_t fShowFlag = 0;
    uint8_t fGathering = 0;

    TDrawPattern fPatternReference;
    uint8_t fWinding = 0;
    int32_t fCompoundDepth = 0;
    double fPageCentreX = 0, fPageCentreY = 0;
    std::unique_ptr<TDrawGradient> fGradient;
    std::unique_ptr<TDrawLayer> fLayer;
    /// Strings being run inside one another (`ExecuteString`).
    int32_t fStringNesting = 0;
    /// Groups open inside one another; an end without a begin leaves it at 0.
    int32_t fGroupNesting = 0;
};
