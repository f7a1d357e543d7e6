// platform/win32/KWinPort.h - the GDI drawing port: a port on a device context, and the state
// all ports share: the register of live ports, the screen port, the pen cache, the four
// user-interface fonts, the font specs the user interface starts from and the colour
// conversions of the platform layer.
//
// Every operation takes 16-bit logical coordinates, which GDI maps through the current
// context's origins: the viewport origin of `SetOrigin` and, while a pixel map is attached, the
// memory context's window origin. The clip is the context's own: the port keeps no stack of
// clips or origins. Pens are cached by requested style, width and colour (low bytes cleared) and
// are deleted only by `FreeGraphicsResources`, since contexts may still hold them. Main thread
// only.
#pragma once

#include "framework/KFontSpec.h"
#include "framework/KPort.h"
#include "framework/KSystem.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

class KWinPort;

/// The font spec views use by default: "A", size 12, plain.
extern const KFontSpec DefaultFontSpec;
/// The font spec of the user-interface metrics: no name, size 12, plain.
extern const KFontSpec SystemFontSpec;

/// Creates the four user-interface fonts and an empty pen cache (nothing when they exist).
void InitGraphicsResources();
/// Deletes every port still registered (the screen port among them), the cached pens, the colour
/// cube and the user-interface fonts.
void FreeGraphicsResources();

// GDI objects held for a scope -----------------------------------------------------------------

/// Selects an object for its scope and puts the one it replaced back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : fDC(dc), fOld(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(fDC, fOld); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC fDC;
    HGDIOBJ fOld;
};

/// Deletes a GDI object the drawing made, after the selections that hold it are undone.
class OwnedObject {
public:
    explicit OwnedObject(HGDIOBJ object) : fObject(object) {}
    ~OwnedObject() {
        if (fObject) DeleteObject(fObject);
    }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    HGDIOBJ Get() const { return fObject; }

private:
    HGDIOBJ fObject;
};

/// The four shared user-interface fonts (never owned by a port): standard, emphasised, italic and
/// small. Null outside `InitGraphicsResources` .. `FreeGraphicsResources`.
HFONT GetUIFont();
HFONT GetUIFontEmphasised();
HFONT GetUIFontItalic();
HFONT GetUIFontSmall();

/// The high byte of each component: red in the low byte, then green, then blue.
COLORREF RGBToColorRef(const RGBColor16& color);
/// Each 8-bit channel times 256 (white reads back as 0xFF00 per component).
RGBColor16 ColorRefToRGB(COLORREF color);

/// A `Rect16` as a GDI rectangle and back (coordinates cut to 16 bits).
inline RECT ToRECT(const Rect16& r) {
    return {r.left, r.top, r.right, r.bottom};
}
inline Rect16 ToRect16(const RECT& r) {
    return {int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)};
}

/// The platform's `NewPort`: a port with no device context; null when memory is short.
KWinPort* NewWinPort();
/// The platform's `GetScreenPort`: takes a fresh screen context through the palette manager
/// (released, taken again, the program palette selected and realised), makes the screen port on
/// it the first time and otherwise gives it the fresh context. Owned by the register. Without a
/// palette manager the port has no context.
KWinPort* GetWinScreenPort();

/// The screen as the only device: `NextDevice` answers true once, with the screen's depth (bits
/// per pixel × planes), then false.
class KDeviceIterator final : public KScreenDeviceIterator {
public:
    bool NextDevice(int16_t& depth) override;

private:
    bool fDone = false;
};
/// A device iterator for drawing `rect` (the rectangle is not kept); the caller deletes it.
KScreenDeviceIterator* NewRectRegion(const Rect16& rect);

/// One pen of the cache: the pen and the request it answers (components with their low byte
/// cleared, the width as requested).
struct KPenCacheEntry {
    HPEN pen = nullptr;
    int32_t style = 0;
    int16_t width = 0;
    uint16_t red = 0, green = 0, blue = 0;
};
/// The pens cached so far (0 before `InitGraphicsResources`).
int32_t CountCachedPens();
/// Entry 1..count of the cache; null outside.
const KPenCacheEntry* GetCachedPen(int32_t index);

/// A drawing port on a GDI device context. Every operation does nothing (queries answer zero or
/// false) without a current context, unless its line says otherwise. Failures: pen style other
/// than 0..2, pen mode other than 3 and 4 and text alignment 3 raise -1; a fill brush GDI cannot
/// make raises -5.
class KWinPort : public KPort {
public:
    /// A port drawing into `context` (null: none yet; not owned, never released here): the
    /// standard user-interface font and a solid black fill brush selected, transparent text
    /// background, pen {copy, solid, 1, black}. Joins the register of ports.
    explicit KWinPort(HDC context = nullptr);
    /// Puts the brush the context held back, deletes the fill brush and an owned font, and
    /// leaves the register.
    ~KWinPort() override;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// The viewport origin becomes (-h, -v): logical (h, v) is the device's top-left.
    void SetOrigin(int16_t h, int16_t v) override;
    /// The negated viewport origin ((0, 0) without a context).
    void GetOrigin(int16_t& h, int16_t& v) override;
    /// Selects the clip region as the clip (none held: no clipping).
    void SetClipRegion() override;
    void ClipRect(const Rect16& rect) override;
    void ExcludeClipRect(const Rect16& rect) override;
    /// The clip box; {-32767, -32767, 32767, 32767} when the clip is empty.
    void GetClipRect(Rect16& rect) override;
    /// False when the context reports an invalid colour.
    bool GetPixel(RGBColor16& color, int16_t h, int16_t v) override;
    /// Stores the pen state (even without a context), then selects the cached pen of the request
    /// or a new one: style 0 solid below width 2 and inside-frame from 2, 1 dashed, 2 dotted; GDI
    /// width at least 1, cached under the width asked for; mode 3 not-xor, 4 copy.
    void SetPen(int32_t mode, int32_t style, int16_t width, uint16_t red, uint16_t green, uint16_t blue) override;
    /// Text colour black, pen state {copy, solid, 1, black}, the stock black pen, copy mode.
    void SetPenNormal() override;
    /// A new fill brush, selected (the previous one is deleted): pattern 0 the colour (dithered
    /// on a palette screen with the dither flag), 1 backward diagonal, 2 horizontal, others
    /// diagonal cross-hatch in the plain colour.
    void SetFillPattern(int16_t pattern, uint16_t red, uint16_t green, uint16_t blue) override;
    /// Selects the stock black brush and deletes the fill brush.
    void SetFillNormal() override;
    void DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2) override;
    void MoveTo(int16_t h, int16_t v) override;
    void LineTo(int16_t h, int16_t v) override;
    /// Fills with the system window colour.
    void EraseRect(const Rect16& rect) override;
    void InvertRect(const Rect16& rect) override;
    /// A dotted pen of width 1 draws the focus rectangle (twice restores the pixels); any other
    /// pen an outline with that pen.
    void FrameRect(const Rect16& rect) override;
    /// Black and white with the stock brushes, others solid or dithered (as `SetFillPattern` 0);
    /// the text and background colours are restored.
    void FillRectRGB(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue) override;
    /// The fill brush without pen, reaching the right and bottom edges.
    void PaintRect(const Rect16& rect) override;
    /// ORs the stock light-grey brush into the area.
    void DimRect(const Rect16& rect) override;
    void FrameRoundRect(const Rect16& rect, int16_t radius) override;
    /// A plain solid brush of the colour (never dithered), no pen.
    void FillRoundRect(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue, int16_t radius) override;
    void PaintRoundRect(const Rect16& rect, int16_t radius) override;
    void FrameOval(const Rect16& rect) override;
    void FillOval(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue) override;
    /// The oval with the current pen and the fill brush.
    void PaintOval(const Rect16& rect) override;
    /// The arc from `startAngle` over `arcAngle` (16.16 radians, counter-clockwise from the
    /// positive horizontal axis); a negative arc runs from start + arc to start.
    void FrameArc(const Rect16& rect, int32_t startAngle, int32_t arcAngle) override;
    void Polyline(const KPolygon& polygon) override;
    /// Filled as `FillRectRGB` and outlined by a solid pen of width 0 in the colour.
    void FillPolygon(const KPolygon& polygon, uint16_t red, uint16_t green, uint16_t blue) override;
    /// The polygon with no pen and the fill brush.
    void FramePolygon(const KPolygon& polygon) override;
    /// Alignment 0 left, 1 centred, 2 right (3 raises -1), bit 2 or 3 truncates to the width
    /// (middle, end). Options: 1 fills white first, 2 one line (with 4 centred vertically),
    /// otherwise word-wrapped; 8 lets '&' mark the mnemonic, otherwise it is drawn as typed.
    void DrawText(const Rect16& rect, const TString& text, int16_t alignment, int16_t options) override;
    int16_t TextWidth(const TString& text) override;
    /// The native font of the font spec (a shared one or one the port owns), selected into
    /// the context; kept without one for the contexts to come.
    void SetFont(const KFontSpec& font) override;
    void SetTextColor(const RGBColor16& color) override;
    /// Sets the context's background colour (not stored).
    void SetBackColor(const RGBColor16& color) override;
    /// Top-down 32-bit pixels 1:1 at the point, `rowBytes / 4` pixels a row; nothing for a height
    /// below 1.
    void DrawPixels(Point16 topLeft, const void* pixels, int16_t width, int16_t height, int16_t rowBytes) override;
    /// The pixel map's `CopyToPort` with this port.
    void DrawPixMap(KPixMap& pixMap, const Rect16& source, const Rect16& destination, int16_t mode) override;
    using KPort::DrawPixMap;
    /// A plain copy from the source port's context; a failed copy is ignored.
    void CopyBits(KPort& source, const Rect16& rect) override;
    /// The nearest colour of the screen context on a palette screen, else the colour; needs no
    /// context.
    void GetNearestColor(const RGBColor16& color, RGBColor16& nearest) override;
    /// Draws into the pixel map's memory context with logical (h, v) at its top-left, or (null)
    /// back into the port's own context; the port's font, a transparent background and the stock
    /// black brush go into the new context (the fill brush is not reselected). Answers the pixel
    /// map attached before.
    KPixMap* AttachPixMap(KPixMap* pixMap, int16_t h, int16_t v) override;
    bool HasPixMap() override;
    /// GDI's line stepper; needs no context.
    void LineDDA(int16_t h1, int16_t v1, int16_t h2, int16_t v2, const KLineDDARecord& record) override;
    void SetPixel(int16_t h, int16_t v, const RGBColor16& color) override;
    /// Fills the area of the surface colour around the point with the fill colour.
    bool FloodFill(int16_t h, int16_t v, const RGBColor16& surface, const RGBColor16& fill) override;
    /// The current device context.
    void GetNativeContext(void*& context) override;

    // Fields -------------------------------------------------------------------------------------

    HDC GetDeviceContext() const { return fDeviceContext; }
    /// Leaves the current context (its brush put back; it must still be valid) and draws into
    /// `context` from now on, which also becomes the port's own context (null: none).
    void SetDeviceContext(HDC context);
    /// The region the window peer keeps here while its window paints (owned by the peer; null
    /// outside painting).
    HRGN GetClipRegionHandle() const { return fClipRegion; }
    void SetClipRegionHandle(HRGN region) { fClipRegion = region; }
    HFONT GetFont() const { return fFont; }
    HBRUSH GetFillBrush() const { return fFillBrush; }

private:
    /// Selects the font, the transparent background mode and `brush` into the current context and
    /// remembers the brush it replaced.
    void EnterContext(HBRUSH brush);
    /// Puts the remembered brush back into the current context.
    void LeaveContext();
    /// A solid brush of the colour, or on a palette screen with the dither flag one of two cube
    /// colours: an 8 x 8 colour pattern for a fill pattern, else the monochrome pattern painted
    /// in the text and background colours it sets (the caller restores them). Null when GDI
    /// cannot make it.
    HBRUSH MakeFillBrush(const RGBColor16& color, bool forPattern);
    /// Draws the polygon's points with the selected pen and brush.
    void DrawPolygon(const KPolygon& polygon, bool closed);

    HBRUSH fFillBrush = nullptr;
    HDC fDeviceContext = nullptr;
    HDC fOwnContext = nullptr;
    HRGN fClipRegion = nullptr;
    bool fFontOwned = false;
    HFONT fFont = nullptr;
    HGDIOBJ fPreviousBrush = nullptr;
};
