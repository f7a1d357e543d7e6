// draw2d_import/TAIReader.cpp - the Illustrator/EPS reader: header, dispatch, paths, paint,
// graphics state, groups, gradients, patterns and layers. Text is in TAIReaderText.cpp.
#include "draw2d_import/TAIReader.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawGradient.h"
#include "draw2d/TDrawLayer.h"
#include "draw2d/TDrawingSink.h"

#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Operator codes of the table (AIOperators.cpp) that this file handles.
enum : int16_t {
    // The numbers must equal what GetCode hands out for each operator, since Dispatch compares
    // nothing else. Changing one here without the table would run another operator's case on the
    // wrong operands.
    kOpSp = 3, kOpJsp = 4, kOpPl = 5, kOpc = 6, kOpC = 7, kOpv = 8, kOpV = 9, kOpy = 10, kOpY = 11,
    kOpl = 12, kOpL = 13, kOpm = 14, kOpd = 15, kOpCf = 16, kOpi = 17, kOpj = 18, kOpJ = 19, kOpM = 20,
    kOpw = 21, kOpH = 22, kOph = 23, kOpN = 24, kOpn = 25, kOpF = 26, kOpf = 27, kOpS = 28, kOps = 29,
    kOpB = 30, kOpb = 31, kOpW = 32, kOpStar = 33, kOpu = 34, kOpU = 35, kOpq = 36, kOpQ = 37,
    kOpStaru = 38, kOpStarU = 39, kOpD = 40, kOpBackquote = 43, kOpO = 45, kOpR = 46, kOpg = 47,
    kOpG = 48, kOpk = 49, kOpK = 50, kOpx = 51, kOpX = 52, kOpE = 54, kOpp = 56, kOpP = 58, kOpA = 59,
    kOpClosepath = 129, kOpNewpath = 131,
    kOpBn = 134, kOpBd = 135, kOpBD = 136, kOpBb = 137, kOpBB = 138, kOpBg = 139, kOpBm = 140,
    kOpBc = 141, kOpBh = 142, kOpPb = 146, kOpAp = 150, kOpAr = 151,
    kOpEndPattern = 153, kOpAt = 154, kOpAmpersand = 155, kOpTile = 156, kOpBeginLayer = 159,
    kOpEndLayer = 160, kOpLb = 161, kOpLn = 162, kOpLB = 163,
};

/// Degrees to radians, as gradient angles are turned.
constexpr double kDegreesToRadians = 0.017453292519444445;

/// The names of gradients, patterns and layers hold at most this many bytes.
constexpr size_t kAIMaxNameLength = 31;

// Counts bytes, not characters: 31 pass and 32 raise -7. Callers run it before the name is stored
// or passed to the sink.
void CheckName(const char* name) {
    if (std::strlen(name) > kAIMaxNameLength) Failure(-7, 0);
}

} // namespace

// Entry points ------------------------------------------------------------------------------------

void ReadIllustratorFile(TStream& stream, TDrawingSink& sink, AIProgressProc progress, void* data) {
    TAIReader reader(stream, sink, progress, progress ? data : nullptr);
    reader.Read();
}

// Black is added to each ink before inverting, and the min keeps a component from going below 0.
// With c = 0.2 and k = 0.3 red is 0.5; with c = 0.8 and k = 0.5 the sum 1.3 is held at 1, so red
// is 0.
TColor CMYKToRGBApprox(double c, double m, double y, double k) {
    TColor color;
    color.SetRGB(float(1 - std::min(1.0, c + k)), float(1 - std::min(1.0, m + k)), float(1 - std::min(1.0, y + k)));
    return color;
}

int32_t AITruncateToInt32(double value) {
    // Outside the range a plain conversion is undefined; the nearest end stands in.
    if (std::isnan(value)) return 0;
    // NaN has to be dealt with before this point, because it compares false with both ends and
    // would reach the cast. Both limits are exact as doubles, so the remaining values fit: -3.7
    // gives -3.
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Goes through unsigned types so that the high bits are simply dropped. 40000 therefore comes out
// as -25536, while -1 stays -1.
int16_t AITruncateToInt16(double value) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(AITruncateToInt32(value))));
}

// Points are row vectors, so the translation of `first` is itself transformed by `then`. Moving by
// (10, 0) and then scaling by 2 gives tx = 10 * 2 = 20; with the arguments swapped tx stays 10.
AIMatrix ConcatMatrix(const AIMatrix& first, const AIMatrix& then) {
    AIMatrix r;
    r.a = first.a * then.a + first.b * then.c;
    r.b = first.a * then.b + first.b * then.d;
    r.c = first.c * then.a + first.d * then.c;
    r.d = first.c * then.b + first.d * then.d;
    r.tx = first.tx * then.a + first.ty * then.c + then.tx;
    r.ty = first.tx * then.b + first.ty * then.d + then.ty;
    return r;
}

// The reader --------------------------------------------------------------------------------------

TAIReader::TAIReader(TStream& stream, TDrawingSink& sink, AIProgressProc progress, void* data)
    : fProgress(progress), fProgressData(data), fScanner(stream), fSink(sink) {}

// Defined here rather than in the header because the header only forward-declares TDrawGradient
// and TDrawLayer, and a unique_ptr needs the complete type to delete its object.
TAIReader::~TAIReader() {
    fOperands.Clear();
    fGradient.reset();
    fLayer.reset();
    fScratchPath.Clear();
}

// Takes the four numbers straight from the scanner, so header values never reach the operand
// stack.
void TAIReader::ReadHeaderNumbers(double (&values)[4]) {
    for (double& value : values) {
        std::unique_ptr<TPSObject> object = fScanner.NextObject();
        // A header cut off before its numbers is a header search that reached the end.
        if (!object) Failure(kPSHeaderNotFound, 0);
        // A value of the wrong type is reported differently from a missing one: the header was
        // found but can't be used.
        if (object->GetType() != kPSNumberType) Failure(kPSEarlyEnd, 0);
        value = static_cast<TPSNumber&>(*object).GetValue();
    }
}

void TAIReader::Read() {
    // The searches run forward through one stream, so their order is the order in which the
    // comments must stand in the file.
    fScanner.SkipTo("%!PS-Adobe");
    fScanner.SkipTo("%%BoundingBox:");
    double box[4];
    ReadHeaderNumbers(box);
    TDrawBounds bounds;
    bounds.minH = float(box[0]);
    bounds.minV = float(box[1]);
    bounds.maxH = float(box[2]);
    bounds.maxV = float(box[3]);

    // The tile box, when there is one, places the page; the bounds keep the bounding box.
    double page[4] = {box[0], box[1], box[2], box[3]};
    Vector2 translation{0, 0};
    // True means the tile box came first, and its numbers and the setup comment are still ahead.
    // False means the setup comment itself was reached, so nothing more is skipped and the
    // translation stays zero.
    if (fScanner.SkipToEither("%AI3_TileBox:", "%%BeginSetup")) {
        ReadHeaderNumbers(page);
        translation = {float(-page[0]), float(-page[1])};
        fScanner.SkipTo("%%BeginSetup");
    }
    // Used later to place gradient instances. It comes from the tile box, or from the bounding box
    // when there is no tile box: a page of 0 0 612 792 gives 306 - 4320 = -4014 here and 396 +
    // 4320 = 4716 for y.
    fPageCentreX = (page[0] + page[2]) / 2 - 4320;
    fPageCentreY = (page[1] + page[3]) / 2 + 4320;

    // Must be set before BeginPicture, which receives the bounds. A tile box starting at (30, 40)
    // gives the offset (-30, -40); path points are not shifted by it.
    bounds.transform.SetOffset(translation);
    fSink.BeginPicture(bounds);

    // Operands pile up until an operator arrives and takes what it needs from the top, so what an
    // operator leaves behind stays for later ones.
    for (;;) {
        std::unique_ptr<TPSObject> object = fScanner.NextObject();
        if (!object) Failure(kPSEarlyEnd, 0); // the file ended before its trailer
        if (fProgress) fProgress(fProgressData);
        if (object->IsOperand()) {
            fOperands.Push(std::move(object));
            continue;
        }
        int16_t code = 0;
        object->GetCode(code);
        Dispatch(code);
        // Tested after Dispatch, so the trailer's code is still offered to the operator families
        // before the picture ends.
        if (code == kPSTrailerCode) break;
    }
    fSink.EndPicture();
}

void TAIReader::Dispatch(int16_t code) {
    // Closing an array only rearranges the operand stack, so it is settled before the operator
    // families are asked.
    if (code == kPSArrayEndCode) return fOperands.EndArray();
    // The families are asked in turn and the first to return true ends the search. A code claimed
    // by an earlier family never reaches a later one.
    if (DispatchPath(code) || DispatchState(code) || DispatchText(code) || DispatchDefinitions(code)) return;
    // Every other code does nothing and leaves the operands where they are.
}

void TAIReader::ExecuteString(const char* text) {
    // A string may run another: a bounded depth keeps a crafted file from exhausting the stack.
    if (fStringNesting >= kAIMaxStringNesting) Failure(kPSEarlyEnd, 0);
    // Restores the depth in its destructor, so the count is right again however the function is
    // left, including by a failure.
    struct Nesting {
        int32_t& depth;
        explicit Nesting(int32_t& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(fStringNesting);

    std::unique_ptr<TMemoryStream> stream = TMemoryStream::FromText(text);
    // A separate scanner leaves the position of fScanner alone, so the main stream continues right
    // after the operator that ran the string.
    TPSScanner scanner(*stream);
    // Running out of objects is the normal end here, unlike in Read. Operands the string leaves
    // stay on the shared stack for the operators that follow, and a trailer code inside a string
    // does not end the loop in Read.
    while (std::unique_ptr<TPSObject> object = scanner.NextObject()) {
        if (object->IsOperand()) {
            fOperands.Push(std::move(object));
            continue;
        }
        int16_t code = 0;
        object->GetCode(code);
        Dispatch(code);
    }
}

// Operands ----------------------------------------------------------------------------------------

std::unique_ptr<TPSObject> TAIReader::PopAny() {
    std::unique_ptr<TPSObject> object = fOperands.Pop();
    // The typed pops all come through here, so none of them has to deal with an empty stack
    // itself.
    if (!object) Failure(kPSEarlyEnd, 0);
    return object;
}

// The object is already off the stack when its type is checked; a failure does not put it back.
double TAIReader::PopNumber() {
    std::unique_ptr<TPSObject> object = PopAny();
    if (object->GetType() != kPSNumberType) Failure(kPSEarlyEnd, 0);
    return static_cast<TPSNumber&>(*object).GetValue();
}

std::unique_ptr<TPSString> TAIReader::PopString() {
    std::unique_ptr<TPSObject> object = PopAny();
    if (object->GetType() != kPSStringType) Failure(kPSEarlyEnd, 0);
    // Ownership moves from the base pointer to the typed one. The type check must come before
    // release(), both to justify the cast and so that a failure still frees the object. PopName
    // and PopArray work the same way.
    return std::unique_ptr<TPSString>(static_cast<TPSString*>(object.release()));
}

std::unique_ptr<TPSLiteralName> TAIReader::PopName() {
    std::unique_ptr<TPSObject> object = PopAny();
    if (object->GetType() != kPSNameType) Failure(kPSEarlyEnd, 0);
    return std::unique_ptr<TPSLiteralName>(static_cast<TPSLiteralName*>(object.release()));
}

std::unique_ptr<TPSArray> TAIReader::PopArray() {
    std::unique_ptr<TPSObject> object = PopAny();
    if (object->GetType() != kPSArrayType) Failure(kPSEarlyEnd, 0);
    return std::unique_ptr<TPSArray>(static_cast<TPSArray*>(object.release()));
}

// The file writes x before y, so y is on top: for "10 20 m" the first pop gives 20 and the second
// 10.
Vector2 TAIReader::PopPoint() {
    const double y = PopNumber();
    const double x = PopNumber();
    return {float(x), float(y)};
}

// Accepts operands of whatever type, where DropNumbers insists on numbers. Both fail if the stack
// runs out.
void TAIReader::DropOperands(int32_t count) {
    for (int32_t i = 0; i < count; ++i) PopAny();
}

void TAIReader::DropNumbers(int32_t count) {
    for (int32_t i = 0; i < count; ++i) PopNumber();
}

void TAIReader::PopCMYK(double (&cmyk)[4]) {
    // Filled from the back because black is on top: "0.1 0.2 0.3 0.4" puts 0.4 in cmyk[3] first
    // and ends with 0.1 in cmyk[0].
    for (int i = 3; i >= 0; --i) cmyk[i] = PopNumber();
}

// Paths and paint ---------------------------------------------------------------------------------

void TAIReader::CloseSubpath() {
    // An empty path has no current point: closing it must not begin a new one.
    if (!fScratchPath.GetFirstPoint()) return;
    // An exact comparison: ends that already coincide need no closing line, and adding one would
    // make a segment of zero length.
    if (fCurrentPoint.x == fStartPoint.x && fCurrentPoint.y == fStartPoint.y) return;
    fScratchPath.LineTo(fStartPoint);
    // The closing line ends at the start point, so a paint that closes again adds nothing.
    fCurrentPoint = fStartPoint;
}

// Upper and lower case of the line and curve operators share a case here. For the painting
// operators the case matters: lower-case f, s and b close the subpath first, while the upper-case
// forms paint the path as it stands.
bool TAIReader::DispatchPath(int16_t code) {
    switch (code) {
    case kOpm: {
        const Vector2 p = PopPoint();
        fScratchPath.BeginAt(p);
        // The start point is kept apart from the current point because CloseSubpath needs it after
        // later segments have moved the current one.
        fStartPoint = fCurrentPoint = p;
        return true;
    }
    case kOpl:
    case kOpL: {
        const Vector2 p = PopPoint();
        fScratchPath.LineTo(p);
        fCurrentPoint = p;
        return true;
    }
    case kOpc:
    case kOpC: {
        // The declarators run from left to right, so the end point, which is on top, must be named
        // first. "1 2 3 4 5 6 c" gives p3 = (5, 6), p2 = (3, 4) and p1 = (1, 2).
        const Vector2 p3 = PopPoint(), p2 = PopPoint(), p1 = PopPoint();
        fScratchPath.CurveTo(p1, p2, p3);
        fCurrentPoint = p3;
        return true;
    }
    case kOpv:
    case kOpV: {
        const Vector2 p3 = PopPoint(), p2 = PopPoint();
        // With only two points given, the current point serves as the first control point, so it
        // must be read before it is moved to p3.
        fScratchPath.CurveTo(fCurrentPoint, p2, p3);
        fCurrentPoint = p3;
        return true;
    }
    case kOpy:
    case kOpY: {
        const Vector2 p3 = PopPoint(), p1 = PopPoint();
        // Here the end point doubles as the second control point.
        fScratchPath.CurveTo(p1, p3, p3);
        fCurrentPoint = p3;
        return true;
    }
    case kOph:
    case kOpClosepath:
        CloseSubpath();
        return true;
    // Claimed but without effect: the subpath is not closed and no operand is taken.
    case kOpH:
        return true;
    case kOpNewpath:
        // Cleared before Paint, so that the segments gathered so far are dropped rather than
        // drawn.
        fScratchPath.Clear();
        Paint(kAINoPaint);
        return true;
    case kOpStar: {
        // Only a string on top is this operator's; anything else stays for the next one.
        TPSObject* top = fOperands.Top();
        if (top && top->GetType() == kPSStringType) fOperands.Pop();
        fScratchPath.Clear();
        return true;
    }
    case kOpN:
    case kOpn:
        Paint(kAINoPaint);
        return true;
    case kOpF:
        Paint(kAIFill);
        return true;
    case kOpf:
        CloseSubpath();
        Paint(kAIFill);
        return true;
    case kOpS:
        Paint(kAIStroke);
        return true;
    case kOps:
        CloseSubpath();
        Paint(kAIStroke);
        return true;
    case kOpB:
        Paint(kAIFillAndStroke);
        return true;
    case kOpb:
        CloseSubpath();
        Paint(kAIFillAndStroke);
        return true;
    default:
        return false;
    }
}

void TAIReader::Paint(int32_t paintState) {
    // Comes before the orientation is set below, so that a path whose ends meet is already closed
    // when it is oriented.
    fScratchPath.CloseIfEndsMeet();
    if (fCompoundDepth <= 0) {
        // A flag left by a compound path must not turn an open path drawn later.
        fScratchPath.SetReversed(false);
        fScratchPath.SetOrientation(0, false);
    } else {
        // Asks for reversal instead of a fixed orientation. This holds for every path painted
        // while a compound path is open, also one inside a plain group within it.
        fScratchPath.SetReversed(true);
    }
    // Must precede StyleFromState, which reads the paint state from the field.
    fPaintState = paintState;
    fScratchPath.SetStyle(StyleFromState());
    fScratchPath.Draw(fSink);
    // The next path starts empty. The current and start points keep their old values, which is why
    // CloseSubpath looks at the path itself and not at them.
    fScratchPath.Clear();
}

TDrawStyle TAIReader::StyleFromState() const {
    TDrawStyle style;
    // Both colours are filled in whatever the paint state; hasFill and hasStroke tell which of
    // them count. With kAINoPaint neither flag is set.
    style.fillColor.SetCMYK(float(fFill[0]), float(fFill[1]), float(fFill[2]), float(fFill[3]));
    style.strokeColor.SetCMYK(float(fStroke[0]), float(fStroke[1]), float(fStroke[2]), float(fStroke[3]));
    switch (fPaintState) {
    case kAIFill:
        style.hasFill = 1;
        break;
    case kAIStroke:
        style.hasStroke = 1;
        style.width = float(fLineWidth);
        break;
    case kAIFillAndStroke:
        style.hasFill = 1;
        style.hasStroke = 1;
        style.width = float(fLineWidth);
        break;
    default:
        break;
    }
    if (fLineCap >= 0 && fLineCap <= 2) style.cap = int16_t(fLineCap);
    if (fLineJoin >= 0 && fLineJoin <= 2) style.join = int16_t(fLineJoin);
    // Depends only on an instance being present, not on the fill kind, so each style made between
    // kOpBb and kOpBB carries the gradient.
    if (fGradient) {
        style.gradient.type = fGradient->type;
        style.gradient.origin = fGradient->origin;
        style.gradient.angle = fGradient->angle;
        style.gradient.length = fGradient->length;
        style.gradient.name = fGradient->name;
        style.gradient.transform.CopyFrom(fGradient->transform);
    }
    // The reference outlives a change of fill colour, so the fill kind decides whether it still
    // applies.
    if (fFillKind == 3) style.pattern = fPatternReference;
    // The style has a fixed array, so dashes beyond kMaxDashes are cut off. An empty list gives a
    // count of 0.
    style.dashCount = int16_t(std::min<size_t>(fDashes.size(), TDrawStyle::kMaxDashes));
    for (int16_t i = 0; i < style.dashCount; ++i) style.dashes[i] = fDashes[size_t(i)];
    return style;
}

// Graphics state and groups -----------------------------------------------------------------------

void TAIReader::SetDashes(const TPSArray& array, double phase) {
    // Gathered in a local list first, so a bad element raises its failure with the previous dashes
    // still in place.
    std::vector<int16_t> dashes;
    // Elements are numbered from 1 to Count() inclusive. Each length is truncated, so 2.9 becomes
    // 2.
    for (int32_t i = 1; i <= array.Count(); ++i) {
        const TPSObject* element = array.At(i);
        if (element->GetType() != kPSNumberType) Failure(kPSEarlyEnd, 0);
        dashes.push_back(AITruncateToInt16(static_cast<const TPSNumber*>(element)->GetValue()));
    }
    fDashes = std::move(dashes);
    fDashPhase = AITruncateToInt16(phase);
}

bool TAIReader::DispatchState(int16_t code) {
    switch (code) {
    case kOpd: {
        // Popped in a statement of its own because the phase lies above the array; as two
        // arguments of one call the pops could run in either order.
        const double phase = PopNumber();
        SetDashes(*PopArray(), phase);
        return true;
    }
    case kOpi: {
        const double flatness = PopNumber();
        // Zero does not replace the flatness set earlier, though its operand is still consumed.
        if (flatness != 0) fFlatness = flatness;
        return true;
    }
    case kOpj:
    case kOpJ: {
        const int32_t value = AITruncateToInt32(PopNumber());
        // A value outside 0 to 2 is consumed and ignored, and the earlier join or cap stays.
        if (value >= 0 && value <= 2) (code == kOpj ? fLineJoin : fLineCap) = value;
        return true;
    }
    case kOpM:
        fMiterLimit = PopNumber();
        return true;
    case kOpw:
        fLineWidth = PopNumber();
        return true;
    case kOpD:
        // Truncated before the test, so 0.5 counts as 0 here, while the overprint flags below test
        // the raw number and take 0.5 as set.
        fWinding = AITruncateToInt16(PopNumber()) != 0 ? 1 : 0;
        return true;
    case kOpO:
        fFillOverprint = PopNumber() != 0 ? 1 : 0;
        return true;
    case kOpR:
        fStrokeOverprint = PopNumber() != 0 ? 1 : 0;
        return true;
    case kOpg:
    case kOpG: {
        const double grey = PopNumber();
        double (&colour)[4] = code == kOpg ? fFill : fStroke;
        colour[0] = colour[1] = colour[2] = 0;
        // Grey runs from 0 for black to 1 for white and is kept as black ink alone: 0.25 becomes k
        // = 0.75. The other inks are zeroed so that an earlier CMYK colour does not show through.
        colour[3] = 1 - grey;
        (code == kOpg ? fFillKind : fStrokeKind) = 1;
        return true;
    }
    case kOpk:
    case kOpK: {
        double cmyk[4];
        // All four are popped before the copy, so a missing operand cannot leave a half-changed
        // colour.
        PopCMYK(cmyk);
        std::copy(cmyk, cmyk + 4, code == kOpk ? fFill : fStroke);
        (code == kOpk ? fFillKind : fStrokeKind) = 2;
        return true;
    }
    case kOpx:
    case kOpX: {
        const double tint = PopNumber();
        PopString();
        double cmyk[4];
        PopCMYK(cmyk);
        double* colour = code == kOpx ? fFill : fStroke;
        // A tint of 0 keeps the full colour and 1 removes it: 0.8 at tint 0.25 gives 0.8 * 0.75 =
        // 0.6. The colour's name, popped above, is not kept.
        for (int i = 0; i < 4; ++i) colour[i] = cmyk[i] * (1 - tint);
        (code == kOpx ? fFillKind : fStrokeKind) = 2;
        return true;
    }
    case kOpp: {
        PopArray();
        DropNumbers(9);
        const std::unique_ptr<TPSString> name = PopString();
        CheckName(name->GetText());
        fFillKind = 3;
        // Starts from a fresh record so that nothing of an earlier pattern remains. Only the name
        // ties it to its tile; the box is a plain unit square, and the tile's own box is sent with
        // the definition at kOpTile.
        fPatternReference = TDrawPattern();
        fPatternReference.name.SetText(name->GetText());
        fPatternReference.min = {0, 0};
        fPatternReference.max = {1, 1};
        return true;
    }
    case kOpP:
        // Only removes the operands; the stroke keeps its previous colour and kind.
        PopArray();
        DropNumbers(9);
        PopString();
        return true;
    case kOpA:
        PopAny();
        return true;
    case kOpBackquote:
        PopString();
        DropNumbers(4);
        PopArray();
        return true;
    case kOpu:
    case kOpq:
    case kOpStaru: {
        if (fGroupNesting >= kAIMaxGroupNesting) Failure(kPSEarlyEnd, 0);
        ++fGroupNesting;
        TDrawFillMode mode;
        mode.type = code == kOpu ? kDrawPlainGroup : code == kOpq ? kDrawClipGroup : kDrawCompoundPath;
        fSink.BeginGroup(mode);
        // Counted apart from fGroupNesting because Paint needs to know whether a compound path is
        // open, not how many groups of all kinds are.
        if (code == kOpStaru) ++fCompoundDepth;
        return true;
    }
    case kOpU:
    case kOpQ:
    case kOpStarU:
        if (fGroupNesting > 0) --fGroupNesting;
        fSink.EndGroup();
        if (code == kOpStarU) --fCompoundDepth;
        return true;
    case kOpSp:
        DropOperands(3);
        return true;
    case kOpJsp:
        DropOperands(6);
        return true;
    case kOpE:
        PopArray();
        return true;
    case kOpAt:
    case kOpAmpersand: {
        // Popped before it runs, so the string's operators find the operands beneath it, and held
        // here so its text outlives the run.
        const std::unique_ptr<TPSString> string = PopString();
        ExecuteString(string->GetText());
        return true;
    }
    default:
        return false;
    }
}

// Gradients, patterns and layers ------------------------------------------------------------------

void TAIReader::DefineGradientStops() {
    // The stops from the last in the file to the first; one record, so that a stop of a colour
    // style without colour operands keeps the colour of the stop before it.
    TDrawGradientStop stop;
    for (;;) {
        // Looks without popping, because PopNumber would fail on the mark that ends the stops.
        TPSObject* top = fOperands.Top();
        if (!top) Failure(kPSEarlyEnd, 0); // no mark
        if (top->IsMark()) {
            fOperands.Pop();
            break;
        }
        // Each stop is read backwards: "0.2 0 50 100" gives ramp 100, midpoint 50, style 0 and
        // then grey 0.2, stored as k = 0.8. The style must be known before the colour, since it
        // decides how many operands are left to take.
        const double ramp = PopNumber();
        const double midPoint = PopNumber();
        const int32_t style = AITruncateToInt32(PopNumber());
        double cmyk[4];
        if (style == 0) {
            stop.color.SetCMYK(0, 0, 0, float(1 - PopNumber()));
        } else if (style == 1) {
            PopCMYK(cmyk);
            stop.color.SetCMYK(float(cmyk[0]), float(cmyk[1]), float(cmyk[2]), float(cmyk[3]));
        } else if (style == 3) {
            // Same operand order and tint rule as kOpx: the tint on top, then a name, then the
            // four inks.
            const double tint = PopNumber();
            PopString();
            PopCMYK(cmyk);
            const double f = 1 - tint;
            stop.color.SetCMYK(float(cmyk[0] * f), float(cmyk[1] * f), float(cmyk[2] * f), float(cmyk[3] * f));
        }
        stop.midPoint = float(midPoint);
        stop.ramp = float(ramp);
        fSink.AddGradientStop(stop);
    }
    // What stands before the stops down to the next mark belongs to the definition too.
    while (std::unique_ptr<TPSObject> object = fOperands.Pop())
        if (object->IsMark()) break;
    // Closes the definition begun at kOpBd. Unlike the stops, the operands before them need no
    // mark: an empty stack ends that loop too.
    fSink.EndGradient();
}

// Needs fGradient to exist, which kOpBg checks before it pops anything.
void TAIReader::SetGradientInstance(double flag, const char* name, const double (&v)[10]) {
    // v: x, y, angle, length, a, b, c, d, tx, ty.
    fGradient->name.SetText(name);
    // With flag 2 only the name is taken; origin, angle, length and transform stay as they were.
    if (flag == 2) return;
    const double x = v[0], y = v[1], angle = v[2], length = v[3];
    const double a = v[4], b = v[5], c = v[6], d = v[7], tx = v[8], ty = v[9];
    const double centreX = fPageCentreX, centreY = fPageCentreY;
    fGradient->origin = {float(x), float(y)};
    fGradient->angle = float(angle * kDegreesToRadians);
    fGradient->length = float(length);
    // Turns the matrix to the opposite y direction about the page centre, which negates b, c and
    // ty. For an identity matrix with tx = 5 and ty = 7 the centre cancels out and the offset is
    // (5, -7).
    fGradient->transform.SetMatrix(float(a), float(-c), float(-b), float(d),
                                   {float(centreX + c * centreY - a * centreX + tx),
                                    float(centreY - d * centreY + b * centreX - ty)});
}

void TAIReader::SetLayerColours(const double (&v)[10]) {
    // v in file order: visible, -, enabled, -, -, -, -, red, green, blue.
    fLayer->visible = uint8_t(AITruncateToInt32(v[0]));
    // The file stores "enabled" and the record "locked", so the sense is inverted: 0 gives 1 and
    // anything else that survives the cast gives 0.
    fLayer->locked = uint8_t(AITruncateToInt32(v[2])) == 0 ? 1 : 0;
    // Moves an 8-bit component into the high byte: 255 becomes 65280. The product is cut to 16
    // bits, so 256 wraps to 0.
    auto component = [](double value) { return uint16_t(uint32_t(AITruncateToInt32(value)) * 256u); };
    fLayer->color.SetRGB16(component(v[7]), component(v[8]), component(v[9]));
}

void TAIReader::RequireLayer() const {
    if (!fLayer) Failure(-1, 0);
}

bool TAIReader::DispatchDefinitions(int16_t code) {
    switch (code) {
    case kOpBn:
    case kOpAp:
    case kOpAr:
        PopNumber();
        return true;
    case kOpBd: {
        PopNumber(); // the count of stops
        // Type 1 is radial; any other number is taken as linear.
        const double type = PopNumber();
        const std::unique_ptr<TPSString> name = PopString();
        CheckName(name->GetText());
        TDrawGradient gradient;
        gradient.name.SetText(name->GetText());
        gradient.type = type == 1 ? kDrawRadialGradient : kDrawLinearGradient;
        fSink.BeginGradient(gradient);
        return true;
    }
    case kOpBD:
        DefineGradientStops();
        return true;
    case kOpBb:
        // Replaces an instance still present. Its fields keep their defaults until kOpBg fills
        // them in.
        fGradient = std::make_unique<TDrawGradient>();
        return true;
    case kOpBg: {
        if (!fGradient) Failure(-1, 0);
        double values[10];
        for (int i = 9; i >= 0; --i) values[i] = PopNumber();
        const std::unique_ptr<TPSString> name = PopString();
        // The flag is written first in the file, so it is the last operand to come off.
        const double flag = PopNumber();
        CheckName(name->GetText());
        SetGradientInstance(flag, name->GetText(), values);
        return true;
    }
    case kOpBB:
        PopNumber();
        fGradient.reset();
        return true;
    case kOpBm:
    case kOpBc:
        DropOperands(6);
        return true;
    case kOpBh:
        DropOperands(4);
        return true;
    case kOpPb:
        DropNumbers(2);
        return true;
    case kOpTile: {
        // The mark that opens the tile's drawing stays on the stack.
        std::unique_ptr<TPSObject> top = PopAny();
        // Checked before the operands beneath are touched, since the object is pushed back below
        // and must be the tile's opening mark.
        if (top->GetType() != kPSOtherType) Failure(kPSEarlyEnd, 0);
        // The upper corner is written last and so comes off before the lower one.
        const Vector2 max = PopPoint();
        const Vector2 min = PopPoint();
        const std::unique_ptr<TPSString> name = PopString();
        fOperands.Push(std::move(top));
        CheckName(name->GetText());
        TDrawPattern pattern;
        pattern.name.SetText(name->GetText());
        pattern.min = min;
        pattern.max = max;
        fSink.BeginPattern(pattern);
        return true;
    }
    case kOpEndPattern:
        fSink.EndPattern();
        return true;
    case kOpBeginLayer:
        // There is one record only, so layers cannot nest: kOpEndLayer must release it before the
        // next begins.
        if (fLayer) Failure(-1, 0);
        fLayer = std::make_unique<TDrawLayer>();
        return true;
    case kOpLb: {
        RequireLayer();
        double values[10];
        for (int i = 9; i >= 0; --i) values[i] = PopNumber();
        SetLayerColours(values);
        return true;
    }
    case kOpLn: {
        RequireLayer();
        const std::unique_ptr<TPSString> name = PopString();
        CheckName(name->GetText());
        fLayer->name.SetText(name->GetText());
        // The sink gets the layer when the name arrives, so the flags and colour from kOpLb must
        // be in the record by then.
        fSink.BeginLayer(*fLayer);
        return true;
    }
    case kOpLB:
        RequireLayer();
        // Ends the layer in the sink but keeps the record, which kOpEndLayer still requires.
        fSink.EndLayer();
        return true;
    case kOpEndLayer:
        RequireLayer();
        fLayer.reset();
        return true;
    default:
        return false;
    }
}
