// platform/win32/KWinPort.cpp - the GDI drawing port (least form), the port layer's start-up
// and shut-down and its font specifications.
#include "platform/win32/KWinPort.h"

#include "platform/win32/ToolboxUtilities.h"

namespace {
KFontSpec MakeFontSpec(const char* name) {
    KFontSpec spec;
    spec.Set(name, 12, 0);
    return spec;
}

constexpr Rect16 kNoClip{-32767, -32767, 32767, 32767};
} // namespace

const KFontSpec DefaultFontSpec = MakeFontSpec("A");
const KFontSpec SystemFontSpec = MakeFontSpec("");

void InitGraphicsResources() {
    // FIXME: the user-interface fonts and the pen cache are made with the port layer's work.
}

void FreeGraphicsResources() {
    // FIXME: the ports, the pen cache and the user-interface fonts are freed with their work.
}

KWinPort::KWinPort(HDC context) : fDeviceContext(context) {}

KWinPort::~KWinPort() {
    if (fClipRegion) DeleteObject(fClipRegion);
}

void KWinPort::SetOrigin(int16_t h, int16_t v) {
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
    if (fDeviceContext) IntersectClipRect(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom);
}

void KWinPort::ExcludeClipRect(const Rect16& rect) {
    if (fDeviceContext) ::ExcludeClipRect(fDeviceContext, rect.left, rect.top, rect.right, rect.bottom);
}

void KWinPort::GetClipRect(Rect16& rect) {
    RECT box{};
    if (!fDeviceContext) {
        rect = {};
        return;
    }
    if (GetClipBox(fDeviceContext, &box) == NULLREGION) {
        rect = kNoClip;
        return;
    }
    rect = {int16_t(box.top), int16_t(box.left), int16_t(box.bottom), int16_t(box.right)};
}

void KWinPort::GetNativeContext(void*& context) {
    context = fDeviceContext;
}

// FIXME: the four fonts come with the port layer's work; until then each is the stock font of
// the shell look.
HFONT GetUIFont() {
    return GetDefaultGUIFont();
}

HFONT GetUIFontEmphasised() {
    return GetDefaultGUIFont();
}

HFONT GetUIFontItalic() {
    return GetDefaultGUIFont();
}

HFONT GetUIFontSmall() {
    return GetDefaultGUIFont();
}
