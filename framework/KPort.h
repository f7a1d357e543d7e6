// framework/KPort.h - the abstract drawing port: pen, fill, text and image operations on a
// surface with 16-bit coordinates and a 32-bit offset.
//
// Every drawing of the user interface goes through a port; the platform implements it
// (`KPlatform::NewPort`) for windows, offscreen pixel maps and printing. This class fixes the
// operations in their slot order and implements what needs no surface: the pen and text colour
// state, replaying a recorded drawing, truncating text to a width and placing pixel maps.
// Every other operation raises -30010 (message 0) unless the platform overrides it.
//
// Rectangles are `Rect16` {top, left, bottom, right}; points passed as two values are horizontal
// first. Colours are 16-bit RGB triples. Main thread only.
#pragma once

#include "foundation/ComBase.h"
#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "framework/KUIDefaults.h"

#include <cstdint>

class KFontSpec;
class KPixMap;
class KPolygon;
class KPort;
class TStream;
class TString;

/// Raised by every abstract port operation.
constexpr int16_t kPortNotImplemented = -30010;

/// Pen transfer modes and styles of `KPort::SetPen`.
constexpr int32_t kPenModeInvert = 3; ///< not-xor: drawing twice restores the surface
constexpr int32_t kPenModeCopy = 4;
constexpr int32_t kPenSolid = 0, kPenDashed = 1, kPenDotted = 2;

/// Flags of the mode of `KPort::TruncateText` (other bits are ignored there).
constexpr int32_t kTruncateMiddle = 4;
constexpr int32_t kTruncateEnd = 8;

bool RGBEqual(const RGBColor16& a, const RGBColor16& b);
bool RGBDiffer(const RGBColor16& a, const RGBColor16& b);

/// What `KPort::LineDDA` calls for each point of a line.
struct KLineDDARecord {
    void (*callback)(int16_t h, int16_t v, void* data) = nullptr;
    void* data = nullptr;
};

/// Makes the interface object that offers a port to extension components (reference counted,
/// made with a count of 1; the port releases it when it goes).
using KPortInterfaceMaker = IUnknown* (*)(KPort& port);
/// Installs the maker (null removes it); answers the previous one. The extension interfaces
/// install theirs when they start; without a maker `KPort::GetHelper` answers null.
KPortInterfaceMaker SetPortInterfaceMaker(KPortInterfaceMaker maker);

/// An abstract drawing port. The platform's port derives from it and reads and writes the
/// protected fields.
class KPort {
public:
    KPort();
    /// Releases the interface object.
    virtual ~KPort();
    KPort(const KPort&) = delete;
    KPort& operator=(const KPort&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Logical (h, v) becomes the device's top-left.
    virtual void SetOrigin(int16_t h, int16_t v);
    virtual void GetOrigin(int16_t& h, int16_t& v);
    /// Clips to the port's clip region (the update area while a window paints).
    virtual void SetClipRegion();
    /// Intersects the clip with the rectangle.
    virtual void ClipRect(const Rect16& rect);
    /// Removes the rectangle from the clip.
    virtual void ExcludeClipRect(const Rect16& rect);
    virtual void GetClipRect(Rect16& rect);
    /// The colour of a pixel; false when the surface cannot say.
    virtual bool GetPixel(RGBColor16& color, int16_t h, int16_t v);
    /// Mode (`kPenModeInvert`, `kPenModeCopy`), style (`kPenSolid`...), width and colour.
    virtual void SetPen(int32_t mode, int32_t style, int16_t width, uint16_t red, uint16_t green,
                        uint16_t blue);
    /// The default pen. Here: the text colour becomes black.
    virtual void SetPenNormal();
    /// Pattern 0 solid, 1 backward diagonal, 2 horizontal, others cross-hatched.
    virtual void SetFillPattern(int16_t pattern, uint16_t red, uint16_t green, uint16_t blue);
    virtual void SetFillNormal();
    virtual void DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2);
    virtual void MoveTo(int16_t h, int16_t v);
    virtual void LineTo(int16_t h, int16_t v);
    virtual void EraseRect(const Rect16& rect);
    virtual void InvertRect(const Rect16& rect);
    virtual void FrameRect(const Rect16& rect);
    virtual void FillRectRGB(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue);
    /// Fills with the current fill pattern.
    virtual void PaintRect(const Rect16& rect);
    /// Lightens the area.
    virtual void DimRect(const Rect16& rect);
    virtual void FrameRoundRect(const Rect16& rect, int16_t radius);
    virtual void FillRoundRect(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue, int16_t radius);
    virtual void PaintRoundRect(const Rect16& rect, int16_t radius);
    virtual void FrameOval(const Rect16& rect);
    virtual void FillOval(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue);
    virtual void PaintOval(const Rect16& rect);
    /// Angles are 16.16 fixed-point radians, counter-clockwise from the positive horizontal axis.
    virtual void FrameArc(const Rect16& rect, int32_t startAngle, int32_t arcAngle);
    virtual void Polyline(const KPolygon& polygon);
    virtual void FillPolygon(const KPolygon& polygon, uint16_t red, uint16_t green, uint16_t blue);
    virtual void FramePolygon(const KPolygon& polygon);
    /// Alignment bits 0-1: 0 left, 1 centred, 2 right; bit 2 or 3 truncates the text to the
    /// rectangle's width (`TruncateText`). Options: 1 erases the rectangle first, 2 one line
    /// (with 4 centred vertically), 8 '&' marks the mnemonic.
    virtual void DrawText(const Rect16& rect, const TString& text, int16_t alignment, int16_t options);
    /// The text's width in pixels in the current font.
    virtual int16_t TextWidth(const TString& text);
    virtual void SetFont(const KFontSpec& font);
    /// Stores the text colour.
    virtual void SetTextColor(const RGBColor16& color);
    virtual void SetBackColor(const RGBColor16& color);
    /// Draws top-down 32-bit pixels 1:1 with their top-left at the point. Nothing here.
    virtual void DrawPixels(Point16 topLeft, const void* pixels, int16_t width, int16_t height, int16_t rowBytes);
    /// Copies the source rectangle of the pixel map to the destination rectangle.
    virtual void DrawPixMap(KPixMap& pixMap, const Rect16& source, const Rect16& destination, int16_t mode);
    /// Copies the rectangle from the other port to the same rectangle of this one.
    virtual void CopyBits(KPort& source, const Rect16& rect);
    /// The nearest colour the surface shows.
    virtual void GetNearestColor(const RGBColor16& color, RGBColor16& nearest);
    /// Draws into the pixel map (null: back to the port's own surface) with logical (h, v) at its
    /// top-left; answers the pixel map attached before.
    virtual KPixMap* AttachPixMap(KPixMap* pixMap, int16_t h, int16_t v);
    /// Whether a pixel map is attached. False here.
    virtual bool HasPixMap();
    /// Calls the record's callback for each point of the line, the end excluded. Nothing here.
    virtual void LineDDA(int16_t h1, int16_t v1, int16_t h2, int16_t v2, const KLineDDARecord& record);
    virtual void SetPixel(int16_t h, int16_t v, const RGBColor16& color);
    /// Fills the connected area of the surface colour around the point; whether it filled.
    virtual bool FloodFill(int16_t h, int16_t v, const RGBColor16& surface, const RGBColor16& fill);
    /// Replays a recorded drawing (below). Null does nothing.
    virtual void PlayDrawing(TStream* stream);
    /// The interface object that offers the port to extension components, made on first use
    /// (null while no maker is installed); the port keeps it.
    virtual IUnknown* GetHelper();
    /// The platform's drawing context. Null here.
    virtual void GetNativeContext(void*& context);

    // Implemented here ---------------------------------------------------------------------------

    /// Stores the pen state, nothing else.
    void SetPenState(int32_t mode, int32_t style, int16_t width, const RGBColor16& color);
    /// The part of the focused view's origin that does not fit 16-bit coordinates.
    void SetOffset(Point32 offset) { fOffset = offset; }
    Point32 GetOffset() const { return fOffset; }
    void SetFlag(uint8_t flag) { fFlag = flag; }
    /// The flag: solid fills on a palette screen are dithered while it is set.
    uint8_t GetFlag() const { return fFlag; }
    /// The whole pixel map with its top-left at the point. (A port that overrides the slot
    /// above brings this one back with `using KPort::DrawPixMap`.)
    void DrawPixMap(KPixMap& pixMap, Point16 topLeft, int16_t mode);
    /// Placement 0: the whole map at the source rectangle's top-left. Placement 1: the source
    /// rectangle centred in the destination (margins may be negative), keeping its size. Any
    /// other placement raises -1.
    void DrawPixMapIn(KPixMap& pixMap, const Rect16& source, const Rect16& destination, int16_t placement,
                      int16_t mode);
    /// Shortens the text with "..." until it fits `width` measured with `TextWidth`: mode
    /// `kTruncateMiddle` removes characters from the middle, `kTruncateEnd` from the end (with
    /// both, from the middle). Nothing without either flag or when the text already measures
    /// less than the width. At least one character stays; a fixed string also gives up
    /// characters until "..." fits its capacity.
    void TruncateText(TString& text, int16_t width, int32_t mode);

protected:
    uint8_t fFlag = 0; ///< solid fills on a palette screen are dithered
    RGBColor16 fBackColor{0xFFFF, 0xFFFF, 0xFFFF};
    KPixMap* fPixMap = nullptr; ///< the attached pixel map (not owned)
    RGBColor16 fTextColor;
    int32_t fPenStyle = 0;
    int32_t fPenMode = 0;
    int16_t fPenWidth = 0;
    RGBColor16 fPenColor;
    Point32 fOffset;
    IUnknown* fHelper = nullptr; ///< one reference owned
};

// A recorded drawing (read by `PlayDrawing`) is a sequence of commands, each a 16-bit opcode and
// its 16-bit operands in the byte order of the machine that recorded them:
//    0 red, green, blue              SetPen(kPenModeCopy, kPenSolid, 1, the colour)
//    1                               SetPenNormal
//    2 h, v                          MoveTo
//    3 h, v                          LineTo
//    4 h1, v1, h2, v2                DrawLine
//    5 top, left, bottom, right,     FillRectRGB
//      red, green, blue
//   -1                               end
// The stream is read from its start until opcode -1 or its end (a command cut short by the end is
// dropped); other opcodes are skipped without operands.
