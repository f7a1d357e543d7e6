// draw2d_import/TAIReaderText.cpp - the text operators of the Illustrator/EPS reader: the text
// state, the text matrices, gathering and drawing one frame of one run.
#include "draw2d_import/TAIReader.h"

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawingSink.h"
#include "shapes2d/TTextStyle.h"

#include "foundation/Failure.h"

#include <cstring>
#include <memory>

namespace {

// Operator codes of the table (AIOperators.cpp) that this file handles.
enum : int16_t {
    kOptr = 63, kOptrj = 64, kOpTo = 74, kOpTO = 75, kOpTp = 76, kOpTP = 77, kOpTr = 78, kOpiTm = 79,
    kOpTm = 80, kOpTd = 81, kOpTe = 82, kOpTa = 83, kOpTf = 84, kOpTl = 85, kOpTt = 86, kOpTW = 87,
    kOpTw = 88, kOpTC = 89, kOpTc = 90, kOpTs = 91, kOpTi = 92, kOpTz = 93, kOpTA = 94, kOpTq = 95,
    kOpTX = 96, kOpTK = 97, kOpTStar = 98, kOpTStarMinus = 99, kOpTMinus = 100, kOpTR = 102,
    kOpTS = 103, kOpTx = 104, kOpTj = 105, kOpTk = 106,
};

/// Texts and font names hold at most this many bytes.
constexpr size_t kAIMaxTextLength = 255;

// The length is counted up to the NUL, so 255 bytes pass and 256 raise -7.
void CheckText(const char* text) {
    if (std::strlen(text) > kAIMaxTextLength) Failure(-7, 0);
}

} // namespace

// Rebuilds the matrix DrawText places text with, from the text matrix, the saved matrix, the rise
// and the horizontal scale. The operators Tm, TR, Td, Ts and Tz end here, because a change to one
// of those inputs has no effect on drawing until the product is made again.
void TAIReader::UpdateTextMatrix() {
    AIMatrix m = ConcatMatrix(fTextMatrix, fSavedMatrix);
    // The rise moves the origin along the matrix's second axis (c, d): with c = 0 and d = 2, a
    // rise of 3 adds 6 to ty.
    m.tx += m.c * fRise;
    m.ty += m.d * fRise;
    // Only a and b are scaled, so characters get narrower or wider while their height and the
    // origin stay as they are.
    m.a *= fHorizontalScale;
    m.b *= fHorizontalScale;
    fCurrentTextMatrix = m;
}

void TAIReader::FlushText() {
    if (fGathering) DrawText();
    fGathering = 0;
}

// Gathered text must be drawn before the matrix changes, since DrawText reads the current matrix
// and would put it at the new place. The translation is the first operand, as the text matrix is
// in UpdateTextMatrix; matrix products depend on that order.
void TAIReader::MoveText(double tx, double ty) {
    FlushText();
    AIMatrix translation;
    translation.tx = tx;
    translation.ty = ty;
    fTextMatrix = ConcatMatrix(translation, fTextMatrix);
    UpdateTextMatrix();
}

// While text is being gathered a new piece joins it, otherwise it replaces the old text: "ab" by
// Tx and then "c" by Tj draws "abc". The length check covers the piece alone, not the joined text.
void TAIReader::TakeText(const char* text) {
    CheckText(text);
    if (fGathering) {
        // Gathered text is cut at what the text holds.
        fText.Append(TString255(text));
    } else {
        fText.SetText(text);
    }
}

void TAIReader::DrawText() {
    // 1. Render modes 0 to 3 choose the paint; others leave it.
    switch (fRenderMode) {
    // Te and TO set the mode to -1, which matches no case here, so the paint of the text before
    // stays in force.
    case 0: fPaintState = kAIFill; break;
    case 1: fPaintState = kAIStroke; break;
    case 2: fPaintState = kAIFillAndStroke; break;
    case 3: fPaintState = kAINoPaint; break;
    default: break;
    }

    // 2. The text style: the font of the name, when the list has one, at the text state's size
    // and spacing.
    TTextStyle textStyle;
    // A name the list lacks leaves the style's default font. Size and spacing are set after the
    // copy, which would otherwise overwrite them.
    if (const TTextStyle* font = GetFontList().FindFont(fFontName)) textStyle.CopyFrom(*font);
    textStyle.fSize = float(fFontSize);
    textStyle.fCharSpacingH = float(fCharSpacing);
    textStyle.fWordSpacingH = float(fWordSpacing);

    // 3. The frame: the current text matrix's linear part, its offset as the paragraph's corner.
    const AIMatrix& m = fCurrentTextMatrix;
    TDrawFillMode mode;
    mode.transform.SetMatrix(float(m.a), float(m.b), float(m.c), float(m.d), {0, 0});
    TDrawParagraph paragraph;
    paragraph.top = float(m.ty);
    paragraph.left = float(m.tx);
    fSink.BeginText(mode, paragraph);

    // 4. The run's paint.
    TDrawStyle runStyle;
    runStyle.fillColor = CMYKToRGBApprox(fFill[0], fFill[1], fFill[2], fFill[3]);
    runStyle.strokeColor = CMYKToRGBApprox(fStroke[0], fStroke[1], fStroke[2], fStroke[3]);
    const bool strokes = fPaintState == kAIStroke || fPaintState == kAIFillAndStroke;
    // The width also decides the stroke flag: a stroking mode with a line width of 0 sends
    // hasStroke 0, and mode 3 sends neither fill nor stroke although its characters still go to
    // the sink.
    runStyle.width = strokes ? float(fLineWidth) : 0;
    runStyle.hasStroke = runStyle.width != 0 ? 1 : 0;
    runStyle.hasFill = fPaintState == kAIFill || fPaintState == kAIFillAndStroke ? 1 : 0;

    // 5. One run of the text's characters.
    fSink.BeginTextRun(textStyle, runStyle);
    const char* text = fText.GetText();
    for (int32_t i = 0; i < fText.GetByteLength(); ++i) {
        // The cast keeps bytes above 127 positive: 0xE9 becomes 233, not -23 where char is signed.
        TDrawCharacter character(static_cast<uint8_t>(text[i]));
        character.value1 = AITruncateToInt32(fKernValue);
        fSink.AddCharacter(character);
        fSink.EndCharacter();
    }
    fSink.EndTextRun();
    fSink.EndText();
}

bool TAIReader::DispatchText(int16_t code) {
    // Six numbers a b c d tx ty, popped from ty back to a.
    auto popMatrix = [this] {
        AIMatrix m;
        // The last operand written lies on top of the stack, so operands are popped in reverse
        // throughout this switch.
        m.ty = PopNumber();
        m.tx = PopNumber();
        m.d = PopNumber();
        m.c = PopNumber();
        m.b = PopNumber();
        m.a = PopNumber();
        return m;
    };
    switch (code) {
    case kOpTo:
        fTextObjectType = PopNumber();
        // The matrix in force becomes the base that UpdateTextMatrix multiplies with; TO puts it
        // back when the text object ends.
        fSavedMatrix = fCurrentTextMatrix;
        return true;
    case kOpTO:
        fRenderMode = -1;
        fCurrentTextMatrix = fSavedMatrix;
        return true;
    case kOpTp:
        // This number lies above the matrix and has to go before the six can be reached; its value
        // is not used.
        PopNumber();
        fTextMatrix = popMatrix();
        fCurrentTextMatrix = fSavedMatrix;
        return true;
    case kOpTP:
    case kOpiTm:
        UpdateTextMatrix();
        return true;
    case kOpTR:
        // The matrix so far becomes the new base before Tm's steps run, so the matrix popped next
        // counts relative to it.
        fSavedMatrix = fCurrentTextMatrix;
        [[fallthrough]];
    case kOpTm:
        fTextMatrix = popMatrix();
        UpdateTextMatrix();
        return true;
    case kOpTd: {
        const double ty = PopNumber();
        const double tx = PopNumber();
        MoveText(tx, ty);
        return true;
    }
    case kOpTStar:
        // With a leading of 12 and the line offset 0 that Tl sets, this moves by (0, -12), and the
        // T*- case below moves by (0, 12).
        MoveText(fLineOffset, -fLeading);
        return true;
    case kOpTStarMinus:
        MoveText(fLineOffset, fLeading);
        return true;
    case kOpTr: {
        const int16_t mode = AITruncateToInt16(PopNumber());
        // Modes 8 and 9 draw as 0 (fill) and 1 (stroke); other numbers are kept, and DrawText
        // ignores those outside 0 to 3.
        fRenderMode = mode == 8 ? 0 : mode == 9 ? 1 : mode;
        return true;
    }
    case kOpTe:
        fRenderMode = -1;
        return true;
    case kOpTf: {
        fFontSize = PopNumber();
        const std::unique_ptr<TPSLiteralName> name = PopName();
        CheckText(name->GetText());
        fFontName.SetText(name->GetText());
        return true;
    }
    case kOpTl:
        fParagraphLeading = PopNumber();
        fLeading = PopNumber();
        fLineOffset = 0;
        return true;
    case kOpTs:
        fRise = PopNumber();
        UpdateTextMatrix();
        return true;
    case kOpTz:
        // The operand is a percentage: 50 gives a factor of 0.5.
        fHorizontalScale = PopNumber() * 0.01;
        UpdateTextMatrix();
        return true;
    case kOpTc:
        fCharSpacing = PopNumber();
        return true;
    case kOpTw:
        fWordSpacing = PopNumber();
        return true;
    case kOpTa:
        fAlignment = PopNumber();
        return true;
    case kOpTt:
        fTracking = PopNumber();
        return true;
    case kOpTW:
    case kOpTC:
    case kOpTi: {
        double* values = code == kOpTW ? fWordSpacingLimits : code == kOpTC ? fCharSpacingLimits : fIndents;
        // Filling from index 2 down restores the written order, the first operand ending in
        // values[0].
        for (int i = 2; i >= 0; --i) values[i] = PopNumber();
        return true;
    }
    case kOpTA:
        fAutoKern = PopNumber() != 0 ? 1 : 0;
        return true;
    case kOpTq:
        fHanging = PopNumber() != 0 ? 1 : 0;
        return true;
    case kOpTk:
    case kOpTK: {
        // The value lies above its flag. It is multiplied by the font size in force now, so 0.5 at
        // size 12 is stored as 6, and a later Tf does not rescale it.
        const double value = PopNumber();
        const uint8_t flag = PopNumber() != 0 ? 1 : 0;
        (code == kOpTk ? fKern : fSecondKern) = flag;
        (code == kOpTk ? fKernValue : fSecondKernValue) = value * fFontSize;
        return true;
    }
    case kOpTS: {
        const bool show = PopNumber() != 0;
        const std::unique_ptr<TPSString> string = PopString();
        TakeText(string->GetText());
        if (show) {
            fShowFlag = 1;
            DrawText();
        } else {
            fShowFlag = 0;
            // The text waits here until a showing operator or FlushText draws it, and pieces that
            // follow are appended.
            fGathering = 1;
        }
        return true;
    }
    case kOpTx: {
        const std::unique_ptr<TPSString> string = PopString();
        TakeText(string->GetText());
        fShowFlag = 0;
        fGathering = 1;
        return true;
    }
    case kOpTMinus:
        TakeText("-");
        fShowFlag = 0;
        fGathering = 1;
        return true;
    case kOpTj: {
        const std::unique_ptr<TPSString> string = PopString();
        TakeText(string->GetText());
        fShowFlag = 1;
        DrawText();
        return true;
    }
    case kOpTX:
        // This operator's string is dropped; only text gathered earlier is drawn.
        PopString();
        FlushText();
        return true;
    case kOptr:
    case kOptrj: {
        // The string is taken off and pushed back last, so it ends on top of the numbers: two
        // below it for tr, four for trj.
        std::unique_ptr<TPSString> string = PopString();
        fOperands.Push(std::make_unique<TPSNumber>(fCharSpacing));
        fOperands.Push(std::make_unique<TPSNumber>(fValueA));
        if (code == kOptrj) {
            fOperands.Push(std::make_unique<TPSNumber>(fWordSpacing));
            fOperands.Push(std::make_unique<TPSNumber>(fValueB));
        }
        fOperands.Push(std::move(string));
        return true;
    }
    default:
        return false;
    }
}
