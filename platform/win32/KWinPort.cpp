// platform/win32/KWinPort.cpp - the GDI drawing port and the state its ports share.
#include "platform/win32/KWinPort.h"

#include "platform/win32/KWinPixMap.h"

#include "foundation/Failure.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KColorCube.h"
#include "framework/KPixMap.h"
#include "framework/KPolygon.h"
#include "platform/win32/PaletteManager.h"
#include "platform/win32/ToolboxUtilities.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

KFontSpec MakeFontSpec(const char* name) {
    KFontSpec spec;
    spec.Set(name, 12, 0);
    return spec;
}

constexpr Rect16 kNoClip{-32767, -32767, 32767, 32767};
constexpr RGBColor16 kBlack{0, 0, 0};
constexpr int16_t kBadRequest = -1;
constexpr DWORD kDimRop = 0xFA0089; // pattern OR destination

/// The state every port shares.
struct TPortModule {
    // The array holds the entries as raw records, so dropping it does not free the pens in them;
    // FreeGraphicsResources deletes each pen first.
    TDynamicArray* pens = nullptr;   ///< of KPenCacheEntry
    TPointerList* ports = nullptr;   ///< every live KWinPort
    // The screen port also stands in the ports list and is deleted through it. This pointer is
    // just a shortcut and must be cleared when the port goes.
    KWinPort* screenPort = nullptr;
    std::unique_ptr<KColorCube> cube; ///< made on the first dithered fill
    HFONT fonts[4] = {};              ///< standard, emphasised, italic, small
};

TPortModule& Module() {
    // A static inside the function is built on the first call, so the state is ready even for a
    // caller that runs during static initialisation.
    static TPortModule module;
    return module;
}

enum UIFont { kStandardFont, kEmphasisedFont, kItalicFont, kSmallFont };

/// The four user-interface fonts from the stock GUI font's logical font and the dialog base
/// units, as the shell look draws them.
void MakeUIFonts(HFONT (&fonts)[4]) {
    LOGFONT stock{};
    GetObject(GetDefaultGUIFont(), sizeof stock, &stock);
    const LONG units = GetDialogBaseUnits();
    const LONG bw = units & 0xFFFF, bh = (units >> 16) & 0xFFFF;
    const bool newShell = IsNewShell();
    // A negative height asks for a character height, without the internal leading. A base height
    // of 16 gives -(48 / 4) = -12, the same value the next line sets for a base width of 8 under
    // the old shell.
    LONG height = -(3 * bh / 4);
    if (bw == 8) height = newShell ? stock.lfHeight : -12;
    for (int i = 0; i < 4; ++i) {
        LOGFONT font = stock;
        font.lfHeight = height;
        font.lfWidth = 0;
        font.lfWeight = FW_NORMAL;
        font.lfItalic = i == kItalicFont;
        font.lfCharSet = SHIFTJIS_CHARSET;
        // Weight and size vary just under the old shell. Under the new one the emphasised and
        // small fonts come out like the standard font, and the italic alone differs.
        if (!newShell && (i == kEmphasisedFont || i == kSmallFont)) font.lfWeight = FW_BOLD;
        if (!newShell && i == kSmallFont) {
            // This height is positive and so means the whole cell, unlike the negative heights
            // above. Base units of 8 by 16 give a cell 13 high with characters 5 wide.
            font.lfHeight = bh - 3;
            font.lfWidth = bw - 3;
        }
        fonts[i] = CreateFontIndirect(&font);
    }
}

bool IsPaletteScreen() {
    const KPaletteManager* manager = GetPaletteManager();
    return manager && manager->IsPaletteDevice();
}

// Clears the low byte, so 0x12FF and 0x1200 both become 0x1200. SetPen relies on this to let
// nearly equal colours share one pen.
uint16_t HighByte(uint16_t component) {
    return uint16_t(component & 0xFF00);
}

/// The radial point of a 16.16 angle: the truncated 65536 × cos and sin shifted right by 2.
POINT RadialPoint(int32_t angle) {
    // The angle is in radians, with 65536 standing for one radian. Angle 0 gives the point 16384,
    // 0, and a quarter turn, about 102944, gives 0, -16383. The vertical part is negated because
    // device coordinates grow downwards, so positive angles run counterclockwise. Arc uses just
    // the direction of the point, not its distance.
    const double radians = angle / 65536.0;
    const int32_t c = int32_t(65536.0 * std::cos(radians)) >> 2;
    const int32_t s = int32_t(65536.0 * std::sin(radians)) >> 2;
    return {c, -s};
}

/// Keeps the context's text and background colours for the scope (a dithered fill sets them).
class SavedColors {
public:
    explicit SavedColors(HDC dc) : fDC(dc), fText(GetTextColor(dc)), fBack(GetBkColor(dc)) {}
    // The context must still be valid when the scope ends, since the old colours are written back
    // to it here.
    ~SavedColors() {
        ::SetTextColor(fDC, fText);
        SetBkColor(fDC, fBack);
    }
    SavedColors(const SavedColors&) = delete;
    SavedColors& operator=(const SavedColors&) = delete;

private:
    HDC fDC;
    COLORREF fText, fBack;
};

// The memory context a pixel map prepares against the screen context (its device bitmap, or the
// "DIB" driver over its block); none for a map of another platform.
HDC PreparePixMapContext(KPixMap& pixMap) {
    pixMap.Select();
    // A map of another class yields null. AttachPixMap then leaves the port without a context, and
    // its drawing calls do nothing.
    auto* map = dynamic_cast<KWinPixMap*>(&pixMap);
    return map ? map->GetMemoryContext() : nullptr;
}

void StepLine(int x, int y, LPARAM data) {
    // The data is the address of the record given to KWinPort::LineDDA. It stays valid because GDI
    // makes all the callbacks before that call returns.
    const auto* record = reinterpret_cast<const KLineDDARecord*>(data);
    record->callback(int16_t(x), int16_t(y), record->data);
}

} // namespace

// Both specs are built during static initialisation, so static initialisers in other source files
// cannot count on them being ready.
const KFontSpec DefaultFontSpec = MakeFontSpec("A");
const KFontSpec SystemFontSpec = MakeFontSpec("");

// Module state -------------------------------------------------------------------------------------

void InitGraphicsResources() {
    TPortModule& module = Module();
    // Each resource is made just when it is missing, so a second call does no harm. Ports take the
    // standard font in their constructor, so this has to run before the first port is made.
    if (!module.fonts[kStandardFont]) MakeUIFonts(module.fonts);
    if (!module.pens) module.pens = new TDynamicArray(int16_t(sizeof(KPenCacheEntry)));
}

// The ports go first, because their destructors still use the register and give up the shared
// fonts and brushes. The loop ends because each destructor takes its port off the list. The lists
// here count from 1, so the last port is at index Count().
void FreeGraphicsResources() {
    TPortModule& module = Module();
    // Each port leaves the register as it goes.
    while (module.ports && module.ports->Count() > 0)
        delete static_cast<KWinPort*>(module.ports->At(module.ports->Count()));
    delete module.ports;
    module.ports = nullptr;
    module.screenPort = nullptr;
    if (module.pens) {
        for (int32_t i = 1; i <= module.pens->Count(); ++i)
            DeleteObject(reinterpret_cast<KPenCacheEntry*>(module.pens->At(i))->pen);
        delete module.pens;
        module.pens = nullptr;
    }
    module.cube.reset();
    // The handles are set to null after deletion because InitGraphicsResources tests the standard
    // font to decide whether to build the set again.
    for (HFONT& font : module.fonts) {
        if (font) DeleteObject(font);
        font = nullptr;
    }
}

HFONT GetUIFont() {
    return Module().fonts[kStandardFont];
}

HFONT GetUIFontEmphasised() {
    return Module().fonts[kEmphasisedFont];
}

HFONT GetUIFontItalic() {
    return Module().fonts[kItalicFont];
}

HFONT GetUIFontSmall() {
    return Module().fonts[kSmallFont];
}

COLORREF RGBToColorRef(const RGBColor16& color) {
    // Each 16-bit component keeps its high byte, so 0x80FF becomes 0x80.
    return RGB(BYTE(color.red >> 8), BYTE(color.green >> 8), BYTE(color.blue >> 8));
}

RGBColor16 ColorRefToRGB(COLORREF color) {
    // The byte returns to the high half and the low half stays zero. A white component of 0xFFFF
    // therefore comes back from the round trip as 0xFF00, and the two do not compare equal.
    return {uint16_t(GetRValue(color) << 8), uint16_t(GetGValue(color) << 8), uint16_t(GetBValue(color) << 8)};
}

KWinPort* NewWinPort() {
    return new (std::nothrow) KWinPort;
}

KWinPort* GetWinScreenPort() {
    TPortModule& module = Module();
    // The port leaves the old screen context while it is still valid.
    if (module.screenPort) module.screenPort->SetDeviceContext(nullptr);
    ReselectPalette();
    const KPaletteManager* manager = GetPaletteManager();
    // Without a palette manager the screen context is null, and the port is still returned but
    // draws nothing.
    HDC screen = manager ? manager->GetScreenDC() : nullptr;
    if (!module.screenPort)
        module.screenPort = new KWinPort(screen);
    else
        module.screenPort->SetDeviceContext(screen);
    // Repeated calls return the same port, moved to the present screen context, so a pointer from
    // an earlier call follows along. If that port is deleted, its destructor clears the module's
    // pointer and the next call makes a new one.
    return module.screenPort;
}

bool KDeviceIterator::NextDevice(int16_t& depth) {
    // The iterator yields a single device, the screen, and then answers false without touching the
    // depth.
    if (fDone) return false;
    fDone = true;
    HDC screen = GetDC(nullptr);
    // The depth is bits per pixel times planes: 32 bits on one plane give 32, and 1 bit on four
    // planes gives 4.
    depth = int16_t(GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES));
    ReleaseDC(nullptr, screen);
    return true;
}

KScreenDeviceIterator* NewRectRegion(const Rect16&) {
    // The rectangle is ignored; the iterator reports the one screen whatever area is asked for.
    return new KDeviceIterator;
}

int32_t CountCachedPens() {
    return Module().pens ? Module().pens->Count() : 0;
}

const KPenCacheEntry* GetCachedPen(int32_t index) {
    return Module().pens ? reinterpret_cast<const KPenCacheEntry*>(Module().pens->Get(index)) : nullptr;
}

// KWinPort Definition -------------------------------------------------------------------------------

KWinPort::KWinPort(HDC context) : fDeviceContext(context), fOwnContext(context) {
    SetPenState(kPenModeCopy, kPenSolid, 1, kBlack);
    // The font and the brush must be set before EnterContext, which selects both into the context.
    // The font is one of the module's shared ones, so the port does not own it.
    fFont = GetUIFont();
    fFillBrush = CreateSolidBrush(RGB(0, 0, 0));
    if (fDeviceContext) EnterContext(fFillBrush);
    TPortModule& module = Module();
    if (!module.ports) module.ports = new TPointerList;
    // FreeGraphicsResources deletes every port still on this list, so a port that may live until
    // then has to be made with new.
    module.ports->Append(this);
}

KWinPort::~KWinPort() {
    // The context gets its earlier brush back first, since GDI should not be asked to delete a
    // brush that is still selected.
    LeaveContext();
    // An owned font is deleted only once no context holds it.
    if (fFontOwned && fDeviceContext) SelectObject(fDeviceContext, GetStockObject(SYSTEM_FONT));
    if (fFillBrush) DeleteObject(fFillBrush);
    if (fFontOwned && fFont) DeleteObject(fFont);
    TPortModule& module = Module();
    if (module.ports) module.ports->Remove(this);
    if (module.screenPort == this) module.screenPort = nullptr;
}

void KWinPort::EnterContext(HBRUSH brush) {
    if (fFont) SelectObject(fDeviceContext, fFont);
    // Transparent mode leaves what lies behind text and between hatch lines as it was.
    SetBkMode(fDeviceContext, TRANSPARENT);
    // The brush found in the context is kept so that LeaveContext can put it back before the
    // context is given up.
    fPreviousBrush = SelectObject(fDeviceContext, brush);
}

void KWinPort::LeaveContext() {
    if (fDeviceContext && fPreviousBrush) SelectObject(fDeviceContext, fPreviousBrush);
    // Clearing the field makes a second call harmless, as when the destructor follows a change of
    // context.
    fPreviousBrush = nullptr;
}

void KWinPort::SetDeviceContext(HDC context) {
    LeaveContext();
    // Both fields change, since fOwnContext is what AttachPixMap returns to once a pixel map is
    // detached. A null context detaches the port; later drawing calls then do nothing.
    fDeviceContext = fOwnContext = context;
    if (fDeviceContext) EnterContext(fFillBrush ? fFillBrush : static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void KWinPort::SetOrigin(int16_t h, int16_t v) {
    // The origin is negated: an origin of 10, 20 moves the viewport to -10, -20, so the logical
    // point 10, 20 lands on device point 0, 0. GetOrigin negates it back and reports 0, 0 without
    // a context.
    if (fDeviceContext) SetViewportOrgEx(fDeviceContext, -h, -v, nullptr);
}

void KWinPort::GetOrigin(int16_t& h, int16_t& v) {
    POINT origin{};
    if (fDeviceContext) GetViewportOrgEx(fDeviceContext, &origin);
    h = int16_t(-origin.x);
    v = int16_t(-origin.y);
}

void KWinPort::SetClipRegion() {
    if (fDeviceContext) SelectClipRgn(fDeviceContext, fClipRegion);
}

void KWinPort::ClipRect(const Rect16& rect) {
    // Intersecting can narrow the clip but not widen it. SetClipRegion replaces the clip with the
    // port's region.
    if (fDeviceContext) IntersectClipRect(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom);
}

void KWinPort::ExcludeClipRect(const Rect16& rect) {
    if (fDeviceContext) ::ExcludeClipRect(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom);
}

void KWinPort::GetClipRect(Rect16& rect) {
    if (!fDeviceContext) return;
    RECT box{};
    // An empty clip is reported as the widest rectangle, kNoClip. Without a context the caller's
    // rectangle is left unchanged.
    if (GetClipBox(fDeviceContext, &box) == NULLREGION) {
        rect = kNoClip;
        return;
    }
    rect = ToRect16(box);
}

bool KWinPort::GetPixel(RGBColor16& color, int16_t h, int16_t v) {
    if (!fDeviceContext) return false;
    const COLORREF pixel = ::GetPixel(fDeviceContext, h, v);
    // A point outside the clip reads as CLR_INVALID. The result is then false and the colour keeps
    // its old value.
    if (pixel == CLR_INVALID) return false;
    color = ColorRefToRGB(pixel);
    return true;
}

void KWinPort::SetPen(int32_t mode, int32_t style, int16_t width, uint16_t red, uint16_t green, uint16_t blue) {
    // The state is recorded even when there is no context, and FrameRect later reads the style and
    // width from it.
    SetPenState(mode, style, width, {red, green, blue});
    if (!fDeviceContext) return;
    TPortModule& module = Module();
    if (!module.pens) module.pens = new TDynamicArray(int16_t(sizeof(KPenCacheEntry)));
    TDynamicArray& pens = *module.pens;

    // The first cached pen of the same request, with the colour's low bytes cleared.
    const KPenCacheEntry wanted{nullptr, style, width, HighByte(red), HighByte(green), HighByte(blue)};
    HPEN pen = nullptr;
    // A linear search that stops at the first match. The width is compared as requested, so widths
    // 0 and 1 get separate entries although both pens are made one pixel wide.
    for (int32_t i = 1; i <= pens.Count() && !pen; ++i) {
        const auto* entry = reinterpret_cast<const KPenCacheEntry*>(pens.At(i));
        if (entry->width == wanted.width && entry->red == wanted.red && entry->green == wanted.green &&
            entry->blue == wanted.blue && entry->style == wanted.style)
            pen = entry->pen;
    }
    if (!pen) {
        int gdiStyle = PS_SOLID;
        switch (style) {
        // From width 2 up, the inside-frame style keeps a thick outline within the bounds of the
        // shape, where a solid pen would straddle the edge.
        case kPenSolid: gdiStyle = width < 2 ? PS_SOLID : PS_INSIDEFRAME; break;
        case kPenDashed: gdiStyle = PS_DASH; break;
        case kPenDotted: gdiStyle = PS_DOT; break;
        default: Failure(kBadRequest, 0);
        }
        pen = CreatePen(gdiStyle, width > 0 ? width : 1, PALETTERGB(BYTE(red >> 8), BYTE(green >> 8), BYTE(blue >> 8)));
        FailIfNull(pen);
        KPenCacheEntry entry = wanted;
        entry.pen = pen;
        // From here the cache owns the pen. Ports select it but must not delete it, as other ports
        // may be using the same handle; it lives until FreeGraphicsResources.
        pens.InsertAt(pens.Count() + 1, &entry);
    }
    int rop = R2_COPYPEN;
    switch (mode) {
    // With this mode, drawing the same line a second time restores the pixels. A black pen inverts
    // them and a white pen leaves them unchanged.
    case kPenModeInvert: rop = R2_NOTXORPEN; break;
    case kPenModeCopy: rop = R2_COPYPEN; break;
    default: Failure(kBadRequest, 0);
    }
    SetROP2(fDeviceContext, rop);
    SelectObject(fDeviceContext, pen);
}

void KWinPort::SetPenNormal() {
    // The unqualified name is the port's own method, which also records the colour in KPort and so
    // works without a context.
    SetTextColor(kBlack);
    SetPenState(kPenModeCopy, kPenSolid, 1, kBlack);
    if (!fDeviceContext) return;
    SelectObject(fDeviceContext, GetStockObject(BLACK_PEN));
    SetROP2(fDeviceContext, R2_COPYPEN);
}

// The caller owns the brush. With forPattern set, a dithered brush carries its own two colours.
// Otherwise it is monochrome and takes its colours from the context, so these must stay set while
// it is used. SetFillPattern keeps its brush beyond the call and needs the first form; FillRectRGB
// and FillPolygon paint at once and restore the colours through SavedColors.
HBRUSH KWinPort::MakeFillBrush(const RGBColor16& color, bool forPattern) {
    // Dithering needs both a palette screen and the port's flag; in the other cases a solid brush
    // is enough.
    if (!IsPaletteScreen() || !fFlag) return CreateSolidBrush(RGBToColorRef(color));
    TPortModule& module = Module();
    if (!module.cube) module.cube = std::make_unique<KColorCube>();
    RGBColor16 first, second;
    const int16_t level = module.cube->MatchColor(color, first, second);
    if (forPattern) return MakePatternBrush(level, second, first);
    // The monochrome pattern paints its clear bits in the text colour, its set bits in the
    // background colour.
    ::SetTextColor(fDeviceContext, PALETTERGB(BYTE(first.red >> 8), BYTE(first.green >> 8), BYTE(first.blue >> 8)));
    SetBkColor(fDeviceContext, PALETTERGB(BYTE(second.red >> 8), BYTE(second.green >> 8), BYTE(second.blue >> 8)));
    return MakeMonoPatternBrush(level);
}

void KWinPort::SetFillPattern(int16_t pattern, uint16_t red, uint16_t green, uint16_t blue) {
    if (!fDeviceContext) return;
    const RGBColor16 color{red, green, blue};
    HBRUSH brush = nullptr;
    switch (pattern) {
    case 0: brush = MakeFillBrush(color, true); break;
    case 1: brush = CreateHatchBrush(HS_BDIAGONAL, RGBToColorRef(color)); break;
    case 2: brush = CreateHatchBrush(HS_HORIZONTAL, RGBToColorRef(color)); break;
    default: brush = CreateHatchBrush(HS_DIAGCROSS, RGBToColorRef(color)); break;
    }
    FailIfNull(brush);
    // The new brush is selected before the old one is deleted, so the context does not hold a
    // deleted brush. fPreviousBrush is left alone and still names the brush the context came with.
    SelectObject(fDeviceContext, brush);
    if (fFillBrush) DeleteObject(fFillBrush);
    fFillBrush = brush;
}

void KWinPort::SetFillNormal() {
    if (!fDeviceContext) return;
    SelectObject(fDeviceContext, GetStockObject(BLACK_BRUSH));
    if (fFillBrush) DeleteObject(fFillBrush);
    // A null field stands for the stock black brush, which SetDeviceContext then selects into a
    // new context.
    fFillBrush = nullptr;
}

void KWinPort::DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2) {
    if (!fDeviceContext) return;
    // GDI leaves out the end point: a line from 0, 0 to 5, 0 paints h 0 to 4. The current position
    // ends at the second point, so a following LineTo carries on from there.
    MoveToEx(fDeviceContext, h1, v1, nullptr);
    ::LineTo(fDeviceContext, h2, v2);
}

void KWinPort::MoveTo(int16_t h, int16_t v) {
    if (fDeviceContext) MoveToEx(fDeviceContext, h, v, nullptr);
}

void KWinPort::LineTo(int16_t h, int16_t v) {
    if (fDeviceContext) ::LineTo(fDeviceContext, h, v);
}

void KWinPort::EraseRect(const Rect16& rect) {
    if (!fDeviceContext) return;
    // The area gets the system's window colour, not the colour set through SetBackColor.
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    OwnedObject owned(brush);
    const RECT area = ToRECT(rect);
    FillRect(fDeviceContext, &area, brush);
}

void KWinPort::InvertRect(const Rect16& rect) {
    if (fDeviceContext)
        PatBlt(fDeviceContext, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, DSTINVERT);
}

void KWinPort::FrameRect(const Rect16& rect) {
    if (!fDeviceContext) return;
    const RECT area = ToRECT(rect);
    // The focus rectangle is drawn by exclusive or, so framing the same rectangle again removes
    // it.
    if (fPenStyle == kPenDotted && fPenWidth == 1) {
        DrawFocusRect(fDeviceContext, &area);
        return;
    }
    // The hollow brush keeps Rectangle from filling the inside, which it would do with the current
    // fill brush.
    SelectedObject hollow(fDeviceContext, GetStockObject(NULL_BRUSH));
    Rectangle(fDeviceContext, area.left, area.top, area.right, area.bottom);
}

void KWinPort::FillRectRGB(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue) {
    if (!fDeviceContext) return;
    const RGBColor16 color{red, green, blue};
    // The colours are saved before MakeFillBrush can change them. This object is declared first
    // and so ends last, after the brush has gone.
    SavedColors colors(fDeviceContext);
    HBRUSH brush = nullptr;
    // This is set just for a brush created here and stays null for the stock ones, so that the
    // owner below does not take a stock brush.
    HBRUSH made = nullptr;
    if (color == kBlack)
        brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    else if (color == kWhiteRGB)
        brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    else
        brush = made = FailIfNull(MakeFillBrush(color, false));
    OwnedObject owned(made);
    const RECT area = ToRECT(rect);
    FillRect(fDeviceContext, &area, brush);
}

void KWinPort::PaintRect(const Rect16& rect) {
    if (!fDeviceContext) return;
    SelectedObject noPen(fDeviceContext, GetStockObject(NULL_PEN));
    // Without a pen, Rectangle leaves off one more pixel on the right and at the bottom, and the
    // added 1 makes up for it. An edge at 10 is passed as 11, and the last pixel painted is 9.
    Rectangle(fDeviceContext, rect.left, rect.top, rect.right + 1, rect.bottom + 1);
}

void KWinPort::DimRect(const Rect16& rect) {
    if (!fDeviceContext) return;
    SelectedObject grey(fDeviceContext, GetStockObject(LTGRAY_BRUSH));
    // Each colour component is combined with the brush's 0xC0 by OR, which lightens the picture:
    // 0x00 becomes 0xC0, 0x30 becomes 0xF0 and 0xFF stays.
    PatBlt(fDeviceContext, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, kDimRop);
}

void KWinPort::FrameRoundRect(const Rect16& rect, int16_t radius) {
    if (!fDeviceContext) return;
    SelectedObject hollow(fDeviceContext, GetStockObject(NULL_BRUSH));
    // GDI wants the full width and height of the corner ellipse, so the radius is doubled: 8
    // becomes 16.
    RoundRect(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom, 2 * radius, 2 * radius);
}

void KWinPort::FillRoundRect(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue, int16_t radius) {
    if (!fDeviceContext) return;
    HBRUSH brush = FailIfNull(CreateSolidBrush(RGBToColorRef({red, green, blue})));
    // Scope objects end in reverse order, so the two selections below end before the owner of the
    // brush does. Keep the owner declared first.
    OwnedObject owned(brush);
    SelectedObject fill(fDeviceContext, brush);
    SelectedObject noPen(fDeviceContext, GetStockObject(NULL_PEN));
    RoundRect(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom, 2 * radius, 2 * radius);
}

void KWinPort::PaintRoundRect(const Rect16& rect, int16_t radius) {
    if (!fDeviceContext) return;
    SelectedObject noPen(fDeviceContext, GetStockObject(NULL_PEN));
    RoundRect(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom, 2 * radius, 2 * radius);
}

void KWinPort::FrameOval(const Rect16& rect) {
    if (!fDeviceContext) return;
    SelectedObject hollow(fDeviceContext, GetStockObject(NULL_BRUSH));
    Ellipse(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom);
}

void KWinPort::FillOval(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue) {
    if (!fDeviceContext) return;
    HBRUSH brush = FailIfNull(CreateSolidBrush(RGBToColorRef({red, green, blue})));
    OwnedObject owned(brush);
    SelectedObject fill(fDeviceContext, brush);
    SelectedObject noPen(fDeviceContext, GetStockObject(NULL_PEN));
    Ellipse(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom);
}

void KWinPort::PaintOval(const Rect16& rect) {
    if (!fDeviceContext) return;
    // Corner ellipses as large as the rectangle meet and form one oval. It is filled with the
    // current brush and outlined with the current pen, whereas FillOval draws no outline.
    RoundRect(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom, rect.right - rect.left,
              rect.bottom - rect.top);
}

void KWinPort::FrameArc(const Rect16& rect, int32_t startAngle, int32_t arcAngle) {
    if (!fDeviceContext) return;
    // The radials are taken from the rectangle's centre, so that the angles hold wherever the
    // rectangle lies.
    const int32_t centreH = (int32_t(rect.left) + rect.right) / 2;
    const int32_t centreV = (int32_t(rect.top) + rect.bottom) / 2;
    POINT from = RadialPoint(startAngle), to = RadialPoint(startAngle + arcAngle);
    // Arc draws counterclockwise from the first point to the second, so a negative sweep needs its
    // ends swapped. Start 102944 with sweep -102944 runs between the same ends as start 0 with
    // sweep 102944, and after the swap both draw the upper right quarter.
    if (arcAngle <= 0) std::swap(from, to);
    Arc(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom, centreH + from.x, centreV + from.y,
        centreH + to.x, centreV + to.y);
}

// The callers have already checked the context. An open polygon becomes a plain line in the
// current pen; a closed one is also filled with the current brush.
void KWinPort::DrawPolygon(const KPolygon& polygon, bool closed) {
    const int32_t count = polygon.CountPoints();
    const int32_t* points = polygon.GetPoints();
    if (!points || count <= 0) return;
    std::vector<POINT> native(static_cast<size_t>(count));
    // The points lie flat as h, v pairs: 10, 20, 30, 40 becomes the two points 10, 20 and 30, 40.
    for (int32_t i = 0; i < count; ++i) native[size_t(i)] = {points[2 * i], points[2 * i + 1]};
    if (closed)
        Polygon(fDeviceContext, native.data(), count);
    else
        ::Polyline(fDeviceContext, native.data(), count);
}

void KWinPort::Polyline(const KPolygon& polygon) {
    if (fDeviceContext) DrawPolygon(polygon, false);
}

void KWinPort::FillPolygon(const KPolygon& polygon, uint16_t red, uint16_t green, uint16_t blue) {
    if (!fDeviceContext) return;
    const RGBColor16 color{red, green, blue};
    SavedColors colors(fDeviceContext);
    HBRUSH brush = FailIfNull(MakeFillBrush(color, false));
    OwnedObject ownedBrush(brush);
    // The outline pen has the fill's colour, so the border blends with the inside. Width 0 gives a
    // pen one pixel wide.
    HPEN pen = FailIfNull(CreatePen(PS_SOLID, 0, RGBToColorRef(color)));
    OwnedObject ownedPen(pen);
    SelectedObject fill(fDeviceContext, brush);
    SelectedObject outline(fDeviceContext, pen);
    DrawPolygon(polygon, true);
}

void KWinPort::FramePolygon(const KPolygon& polygon) {
    if (!fDeviceContext) return;
    SelectedObject noPen(fDeviceContext, GetStockObject(NULL_PEN));
    DrawPolygon(polygon, true);
}

void KWinPort::DrawText(const Rect16& rect, const TString& text, int16_t alignment, int16_t options) {
    if (!fDeviceContext) return;
    static constexpr UINT kAlignments[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // The low two bits index the alignment table: 0 left, 1 centre, 2 right. The value 3 would
    // read past its end and is refused.
    if ((alignment & 3) == 3) Failure(kBadRequest, 0);
    RECT area = ToRECT(rect);
    if (options & 1) FillRect(fDeviceContext, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Truncation changes the text, so it works on a copy and the caller's string stays whole.
    TString255 shown;
    shown = text;
    if (alignment & (kTruncateMiddle | kTruncateEnd))
        TruncateText(shown, int16_t(rect.right - rect.left), alignment & (kTruncateMiddle | kTruncateEnd));
    UINT format = kAlignments[alignment & 3];
    // Vertical centring counts just with the single-line bit, as DT_VCENTER has no effect on
    // wrapped text. Options 6 give one centred line; without bit 8 an ampersand is drawn as it
    // stands and does not underline the next letter.
    if (options & 2)
        format |= DT_SINGLELINE | ((options & 4) ? DT_VCENTER : 0);
    else
        format |= DT_WORDBREAK;
    if (!(options & 8)) format |= DT_NOPREFIX;
    ::DrawText(fDeviceContext, shown.GetText(), shown.GetByteLength(), &area, format);
}

int16_t KWinPort::TextWidth(const TString& text) {
    // The width depends on the font now selected in the context, so without a context there is
    // nothing to measure and the result is 0.
    if (!fDeviceContext) return 0;
    SIZE size{};
    GetTextExtentPoint32(fDeviceContext, text.GetText(), text.GetByteLength(), &size);
    return int16_t(size.cx);
}

void KWinPort::SetFont(const KFontSpec& font) {
    HFONT native = nullptr;
    const bool owned = MakeNativeFont(font, native);
    // The new font is selected before the old one is deleted. The old one goes just if this port
    // owns it and it is not the same handle, so shared fonts survive.
    if (fDeviceContext && native) SelectObject(fDeviceContext, native);
    if (fFontOwned && fFont && fFont != native) DeleteObject(fFont);
    fFont = native;
    fFontOwned = owned && native;
}

void KWinPort::SetTextColor(const RGBColor16& color) {
    KPort::SetTextColor(color);
    if (fDeviceContext) ::SetTextColor(fDeviceContext, RGBToColorRef(color));
}

void KWinPort::SetBackColor(const RGBColor16& color) {
    if (fDeviceContext) SetBkColor(fDeviceContext, RGBToColorRef(color));
}

void KWinPort::DrawPixels(Point16 topLeft, const void* pixels, int16_t width, int16_t height, int16_t rowBytes) {
    // A row must hold at least one 4-byte pixel, because the bitmap width below is derived from
    // the row length.
    if (!fDeviceContext || !pixels || height <= 0 || width <= 0 || rowBytes < 4) return;
    BITMAPINFO info{};
    // The negative height marks the rows as running from the top down. The bitmap width comes from
    // the row length so that padding is skipped: 48 bytes per row make 12 pixels, of which a width
    // of 10 draws the first 10.
    info.bmiHeader = {40, rowBytes / 4, -height, 1, 32, BI_RGB, 0, 1000, 1000, 0, 0};
    StretchDIBits(fDeviceContext, topLeft.h, topLeft.v, width, height, 0, 0, width, height, pixels, &info,
                  DIB_RGB_COLORS, SRCCOPY);
}

void KWinPort::DrawPixMap(KPixMap& pixMap, const Rect16& source, const Rect16& destination, int16_t mode) {
    pixMap.CopyToPort(*this, source, destination, mode);
}

void KWinPort::CopyBits(KPort& source, const Rect16& rect) {
    void* context = nullptr;
    // The source's handle is used as an HDC, so the source has to be a port of this platform. The
    // same rectangle serves as source and destination.
    source.GetNativeContext(context);
    if (!fDeviceContext || !context) return;
    BitBlt(fDeviceContext, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
           static_cast<HDC>(context), rect.left, rect.top, SRCCOPY);
}

void KWinPort::GetNearestColor(const RGBColor16& color, RGBColor16& nearest) {
    const KPaletteManager* manager = GetPaletteManager();
    // Off a palette device the colour comes back unchanged with its low bytes; the palette path
    // below goes through 8 bits per component and clears them.
    if (!manager || !manager->IsPaletteDevice() || !manager->GetScreenDC()) {
        nearest = color;
        return;
    }
    nearest = ColorRefToRGB(::GetNearestColor(manager->GetScreenDC(), RGBToColorRef(color)));
}

KPixMap* KWinPort::AttachPixMap(KPixMap* pixMap, int16_t h, int16_t v) {
    KPixMap* previous = fPixMap;
    // The old context gets its brush back before the field changes, since LeaveContext works on
    // whatever context is current. fOwnContext stays as it is, ready for a later call with null.
    LeaveContext();
    fPixMap = pixMap;
    if (pixMap) {
        fDeviceContext = PreparePixMapContext(*pixMap);
        // The window origin places the logical point h, v on the bitmap's first pixel, so callers
        // keep using the coordinates of their view.
        if (fDeviceContext) SetWindowOrgEx(fDeviceContext, h, v, nullptr);
    } else {
        fDeviceContext = fOwnContext;
    }
    if (fDeviceContext) EnterContext(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The earlier map is handed back and not deleted, so a caller can attach it again when it is
    // done.
    return previous;
}

bool KWinPort::HasPixMap() {
    return fPixMap != nullptr;
}

void KWinPort::LineDDA(int16_t h1, int16_t v1, int16_t h2, int16_t v2, const KLineDDARecord& record) {
    // No context is needed, as GDI just computes the points and passes each to the callback. The
    // end point is not among them.
    if (record.callback) ::LineDDA(h1, v1, h2, v2, StepLine, reinterpret_cast<LPARAM>(&record));
}

void KWinPort::SetPixel(int16_t h, int16_t v, const RGBColor16& color) {
    if (fDeviceContext) ::SetPixel(fDeviceContext, h, v, RGBToColorRef(color));
}

bool KWinPort::FloodFill(int16_t h, int16_t v, const RGBColor16& surface, const RGBColor16& fill) {
    if (!fDeviceContext) return false;
    HBRUSH brush = FailIfNull(CreateSolidBrush(RGBToColorRef(fill)));
    OwnedObject owned(brush);
    SelectedObject selected(fDeviceContext, brush);
    // Filling spreads from the point over adjoining pixels of the surface colour. It fails, and
    // the result is false, when the point itself has another colour or lies outside the clip.
    return ExtFloodFill(fDeviceContext, h, v, RGBToColorRef(surface), FLOODFILLSURFACE) != FALSE;
}

void KWinPort::GetNativeContext(void*& context) {
    // The handle is lent and not given away; it is null when the port has no context, which
    // CopyBits tests for.
    context = fDeviceContext;
}
