// framework/KPort.cpp - the abstract port's own behaviour.
#include "framework/KPort.h"

#include "foundation/Failure.h"
#include "foundation/TStream.h"
#include "foundation/TString.h"
#include "framework/KPixMap.h"
#include "framework/KView.h"

namespace {

// Gives a port the behaviour it can have without a surface. Slots that need one raise
// kPortNotImplemented through NotImplemented until a derived port overrides them. PlayDrawing,
// DrawPixMapIn and TruncateText are built on the virtual slots, so they draw and measure with
// whatever the derived port supplies. The interface maker is shared by all ports and is consulted
// when GetHelper has no object yet.
KPortInterfaceMaker gInterfaceMaker = nullptr;

void NotImplemented() {
    Failure(kPortNotImplemented, 0);
}

// Opcodes of a recorded drawing.
enum : int16_t {
    // These values are stored in recorded streams, so renumbering them would make existing
    // drawings replay wrongly.
    kDrawSetPenColor = 0,
    kDrawPenNormal = 1,
    kDrawMoveTo = 2,
    kDrawLineTo = 3,
    kDrawLine = 4,
    kDrawFillRect = 5,
    kDrawEnd = -1,
};

// `count` 16-bit values in the recording machine's byte order; false when the stream ends first.
bool ReadValues(TStream& stream, int16_t* values, int32_t count) {
    // Two bytes per value: a request for 4 values succeeds only if all 8 bytes arrive.
    return stream.Read(values, 2 * count) == 2 * count;
}

} // namespace

bool RGBEqual(const RGBColor16& a, const RGBColor16& b) {
    return a == b;
}
bool RGBDiffer(const RGBColor16& a, const RGBColor16& b) {
    return !(a == b);
}

// Changing the maker leaves ports that already hold a helper as they are, because GetHelper asks
// the maker only while fHelper is null.
KPortInterfaceMaker SetPortInterfaceMaker(KPortInterfaceMaker maker) {
    KPortInterfaceMaker previous = gInterfaceMaker;
    gInterfaceMaker = maker;
    return previous;
}

// KPort Definition

KPort::KPort() = default;

KPort::~KPort() {
    ForgetDefaultViewPort(this);
    // Gives back the single reference received from the maker; the field is still null if no
    // helper was ever made.
    if (fHelper) fHelper->Release();
}

void KPort::SetOrigin(int16_t, int16_t) {
    NotImplemented();
}
void KPort::GetOrigin(int16_t&, int16_t&) {
    NotImplemented();
}
void KPort::SetClipRegion() {
    NotImplemented();
}
void KPort::ClipRect(const Rect16&) {
    NotImplemented();
}
void KPort::ExcludeClipRect(const Rect16&) {
    NotImplemented();
}
void KPort::GetClipRect(Rect16&) {
    NotImplemented();
}
bool KPort::GetPixel(RGBColor16&, int16_t, int16_t) {
    NotImplemented();
    return false;
}
void KPort::SetPen(int32_t, int32_t, int16_t, uint16_t, uint16_t, uint16_t) {
    NotImplemented();
}
void KPort::SetPenNormal() {
    // Goes through the virtual slot, so a port that overrides SetTextColor sees the change. The
    // stored pen fields keep their values.
    SetTextColor(RGBColor16{});
}
void KPort::SetFillPattern(int16_t, uint16_t, uint16_t, uint16_t) {
    NotImplemented();
}
void KPort::SetFillNormal() {
    NotImplemented();
}
void KPort::DrawLine(int16_t, int16_t, int16_t, int16_t) {
    NotImplemented();
}
void KPort::MoveTo(int16_t, int16_t) {
    NotImplemented();
}
void KPort::LineTo(int16_t, int16_t) {
    NotImplemented();
}
void KPort::EraseRect(const Rect16&) {
    NotImplemented();
}
void KPort::InvertRect(const Rect16&) {
    NotImplemented();
}
void KPort::FrameRect(const Rect16&) {
    NotImplemented();
}
void KPort::FillRectRGB(const Rect16&, uint16_t, uint16_t, uint16_t) {
    NotImplemented();
}
void KPort::PaintRect(const Rect16&) {
    NotImplemented();
}
void KPort::DimRect(const Rect16&) {
    NotImplemented();
}
void KPort::FrameRoundRect(const Rect16&, int16_t) {
    NotImplemented();
}
void KPort::FillRoundRect(const Rect16&, uint16_t, uint16_t, uint16_t, int16_t) {
    NotImplemented();
}
void KPort::PaintRoundRect(const Rect16&, int16_t) {
    NotImplemented();
}
void KPort::FrameOval(const Rect16&) {
    NotImplemented();
}
void KPort::FillOval(const Rect16&, uint16_t, uint16_t, uint16_t) {
    NotImplemented();
}
void KPort::PaintOval(const Rect16&) {
    NotImplemented();
}
void KPort::FrameArc(const Rect16&, int32_t, int32_t) {
    NotImplemented();
}
void KPort::Polyline(const KPolygon&) {
    NotImplemented();
}
void KPort::FillPolygon(const KPolygon&, uint16_t, uint16_t, uint16_t) {
    NotImplemented();
}
void KPort::FramePolygon(const KPolygon&) {
    NotImplemented();
}
void KPort::DrawText(const Rect16&, const TString&, int16_t, int16_t) {
    NotImplemented();
}
int16_t KPort::TextWidth(const TString&) {
    NotImplemented();
    return 0;
}
void KPort::SetFont(const KFontSpec&) {
    NotImplemented();
}
void KPort::SetTextColor(const RGBColor16& color) {
    fTextColor = color;
}
void KPort::SetBackColor(const RGBColor16&) {
    NotImplemented();
}
// Unlike the failing slots, this one can be called on a port that does not override it: nothing is
// drawn and nothing is raised.
void KPort::DrawPixels(Point16, const void*, int16_t, int16_t, int16_t) {}
void KPort::DrawPixMap(KPixMap&, const Rect16&, const Rect16&, int16_t) {
    NotImplemented();
}
void KPort::CopyBits(KPort&, const Rect16&) {
    NotImplemented();
}
void KPort::GetNearestColor(const RGBColor16&, RGBColor16&) {
    NotImplemented();
}
KPixMap* KPort::AttachPixMap(KPixMap*, int16_t, int16_t) {
    NotImplemented();
    return nullptr;
}
bool KPort::HasPixMap() {
    return false;
}
void KPort::LineDDA(int16_t, int16_t, int16_t, int16_t, const KLineDDARecord&) {}
void KPort::SetPixel(int16_t, int16_t, const RGBColor16&) {
    NotImplemented();
}
bool KPort::FloodFill(int16_t, int16_t, const RGBColor16&, const RGBColor16&) {
    NotImplemented();
    return false;
}

void KPort::PlayDrawing(TStream* stream) {
    if (!stream) return;
    // Rewinds first, so the same stream can be replayed whatever position an earlier reader left
    // it at.
    stream->Seek(0, SeekMode::FromStart);
    for (;;) {
        int16_t opcode;
        if (!ReadValues(*stream, &opcode, 1)) return;
        // Sized for the longest operand list read through it, the four coordinates of a line.
        int16_t v[4];
        switch (opcode) {
        case kDrawSetPenColor:
            // Operands are read in full before the slot is called, so a command cut short never
            // draws with partly filled values.
            if (!ReadValues(*stream, v, 3)) return;
            // Components are read as signed values and cast back: 0xFFFF arrives as -1 and becomes
            // 65535 again.
            SetPen(kPenModeCopy, kPenSolid, 1, uint16_t(v[0]), uint16_t(v[1]), uint16_t(v[2]));
            break;
        case kDrawPenNormal:
            SetPenNormal();
            break;
        case kDrawMoveTo:
            if (!ReadValues(*stream, v, 2)) return;
            MoveTo(v[0], v[1]);
            break;
        case kDrawLineTo:
            if (!ReadValues(*stream, v, 2)) return;
            LineTo(v[0], v[1]);
            break;
        case kDrawLine:
            if (!ReadValues(*stream, v, 4)) return;
            DrawLine(v[0], v[1], v[2], v[3]);
            break;
        case kDrawFillRect: {
            // The rectangle is one 8-byte block in the field order of `Rect16`.
            Rect16 rect;
            // The order of the two reads follows the stream: 8 bytes of rectangle, then 6 bytes of
            // colour. The || keeps the colour from being read after a short rectangle.
            if (stream->Read(&rect, sizeof rect) != sizeof rect || !ReadValues(*stream, v, 3)) return;
            FillRectRGB(rect, uint16_t(v[0]), uint16_t(v[1]), uint16_t(v[2]));
            break;
        }
        case kDrawEnd:
            return;
        default:
            break; // unknown opcodes carry no operands
        }
    }
}

IUnknown* KPort::GetHelper() {
    // A maker that answers null is asked again on the next call. The caller receives the port's
    // own pointer without an added reference, so it must not release it.
    if (!fHelper && gInterfaceMaker) fHelper = gInterfaceMaker(*this);
    return fHelper;
}

void KPort::GetNativeContext(void*& context) {
    context = nullptr;
}

void KPort::SetPenState(int32_t mode, int32_t style, int16_t width, const RGBColor16& color) {
    fPenMode = mode;
    fPenStyle = style;
    fPenWidth = width;
    fPenColor = color;
}

void KPort::DrawPixMap(KPixMap& pixMap, Point16 topLeft, int16_t mode) {
    int16_t width = 0, height = 0, depth = 0;
    pixMap.GetSize(width, height, depth);
    // Rect16 lists top, left, bottom, right, hence height before width: a map 64 wide and 48 high
    // gives {0, 0, 48, 64}.
    const Rect16 source{0, 0, height, width};
    DrawPixMap(pixMap, source, source.Moved(topLeft), mode);
}

void KPort::DrawPixMapIn(KPixMap& pixMap, const Rect16& source, const Rect16& destination, int16_t placement,
                         int16_t mode) {
    switch (placement) {
    case 0:
        // Only the top-left of the source is used here; its size and the destination have no
        // effect.
        DrawPixMap(pixMap, Point16{source.left, source.top}, mode);
        return;
    case 1: {
        const Point16 size = source.Size();
        // Arithmetic shifts: a source larger than the destination gets negative margins.
        const int32_t left = destination.left + ((destination.right - destination.left - size.h) >> 1);
        // A source 40 high in a destination from 100 to 200 starts at 100 + (60 >> 1) = 130. If it
        // is 5 higher than the destination, the margin is -5 >> 1 = -3, where a division would
        // give -2.
        const int32_t top = destination.top + ((destination.bottom - destination.top - size.v) >> 1);
        // The far edges come from the source size, so both rectangles passed on have equal
        // dimensions and the image is not scaled.
        const Rect16 centred{int16_t(top), int16_t(left), int16_t(top + size.v), int16_t(left + size.h)};
        DrawPixMap(pixMap, source, centred, mode);
        return;
    }
    default:
        Failure(-1, 0);
    }
}

void KPort::TruncateText(TString& text, int16_t width, int32_t mode) {
    const bool middle = (mode & kTruncateMiddle) != 0;
    if (!middle && (mode & kTruncateEnd) == 0) return;
    // The test is strict: a text measuring exactly the width goes on to be shortened.
    if (TextWidth(text) < width) return;
    TString15 ellipsis;
    ellipsis.SetText("...");
    // Measured once; the loop adds this to the width of the remaining text instead of measuring
    // the joined string on each pass.
    const int32_t ellipsisWidth = TextWidth(ellipsis);
    // A fixed string cannot grow: it keeps room for the ellipsis.
    const bool growing = dynamic_cast<THeapString*>(&text) != nullptr;
    int32_t position = 0; // 1-based place of the last deletion
    // Stopping at one character means the result can still be wider than requested in a very
    // narrow space. A text that starts with one character is left alone, without an ellipsis.
    while (text.GetCharCount() > 1) {
        const int32_t count = text.GetCharCount();
        // In the middle mode a text of 7 characters loses character 4, then 3 of the remaining 6,
        // then 3 of the remaining 5, so the cuts stay around the centre.
        position = middle ? (count + 1) / 2 : count;
        text.Delete(position, 1);
        const bool roomForEllipsis = growing || text.GetByteLength() + ellipsis.GetByteLength() <= text.GetCapacity();
        // Both conditions must hold. A fixed string with capacity 15 that is full of one-byte
        // characters loses at least three, even if fewer would satisfy the width.
        if (roomForEllipsis && TextWidth(text) + ellipsisWidth <= width) break;
    }
    // The last deletion marks the gap where the ellipsis belongs; in the end mode that is just
    // past the last remaining character. Zero means nothing was deleted.
    if (position > 0) text.Insert(ellipsis, position);
}
