// scene_view/TPortLineDrawer.cpp - the line drawer on a window port.
#include "scene_view/TPortLineDrawer.h"

#include "draw2d/TDrawingSink.h"
#include "framework/KPort.h"

namespace {

/// A colour component 0..1 as 16 bits: × 65535 truncated; out of range (or NaN) clamped first,
/// so that a bad value cannot overflow the conversion.
uint16_t ToComponent16(float value) {
    // Negated on purpose: any comparison with NaN is false, so NaN fails `value > 0` and leaves
    // here as 0, where a test for `value <= 0` would let it through.
    if (!(value > 0)) return 0;
    if (value >= 1) return 0xFFFF;
    // Only values strictly between 0 and 1 get here; 0.5 gives 32767.5 and so 32767.
    return uint16_t(value * 65535.0f);
}

} // namespace

TPortLineDrawer* TPortLineDrawer::Create(KPort& port) {
    return new TPortLineDrawer(port);
}

TPortLineDrawer::TPortLineDrawer(KPort& port) : fPort(&port) {
    ApplyPen();
}

HRESULT TPortLineDrawer::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!(iid == IID_IUnknown)) return E_NOINTERFACE;
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
}

ULONG TPortLineDrawer::AddRef() {
    return ++fRefCount;
}

ULONG TPortLineDrawer::Release() {
    // Kept in a local because the member is gone once the drawer has deleted itself.
    const ULONG left = --fRefCount;
    if (left == 0) {
        fPort->SetPenNormal();
        delete this;
    }
    return left;
}

HRESULT TPortLineDrawer::SetPenWidth(float width) {
    fPenWidth = TruncateToDevice(width);
    ApplyPen();
    return S_OK;
}

// The model and the fourth component are ignored: whatever the model, the three values are taken
// as red, green and blue.
HRESULT TPortLineDrawer::SetColor(int32_t, float red, float green, float blue, float) {
    fRed = ToComponent16(red);
    fGreen = ToComponent16(green);
    fBlue = ToComponent16(blue);
    ApplyPen();
    return S_OK;
}

HRESULT TPortLineDrawer::SetTransform(const Vector2* offset, const Vector2* scale) {
    if (offset) fOffset = *offset;
    if (scale) fScale = *scale;
    return S_OK;
}

HRESULT TPortLineDrawer::MoveTo(const Vector3* point) {
    if (!point) return E_POINTER;
    SetCurrent(*point);
    fPort->MoveTo(fCurrentH, fCurrentV);
    return S_OK;
}

HRESULT TPortLineDrawer::LineTo(const Vector3* point) {
    if (!point) return E_POINTER;
    SetCurrent(*point);
    fPort->LineTo(fCurrentH, fCurrentV);
    return S_OK;
}

HRESULT TPortLineDrawer::DrawMarker(uint32_t mask) {
    // The mask is a 5 × 5 grid read row by row from bit 24 (top left) to bit 0 (bottom right),
    // centred on the current pixel. Bit 12 gives index 12, column 2 and row 2, so offset (0, 0);
    // higher bits are ignored.
    for (int bit = 24; bit >= 0; --bit) {
        if (!(mask & (uint32_t(1) << bit))) continue;
        const int index = 24 - bit;
        const int h = fCurrentH + index % 5 - 2;
        const int v = fCurrentV + index / 5 - 2;
        const Rect16 pixel{TruncateToDevice(float(v)), TruncateToDevice(float(h)),
                           TruncateToDevice(float(v + 1)), TruncateToDevice(float(h + 1))};
        fPort->FillRectRGB(pixel, fRed, fGreen, fBlue);
    }
    return S_OK;
}

void TPortLineDrawer::ApplyPen() {
    fPort->SetPen(fPenPattern, fPenMode, fPenWidth, fRed, fGreen, fBlue);
}

void TPortLineDrawer::SetCurrent(const Vector3& point) {
    // Scale comes before offset, and z is dropped: x 3.7 with scale 2 and offset 10 gives 17.4,
    // pixel 17.
    fCurrentH = TruncateToDevice(fScale.x * point.x + fOffset.x);
    fCurrentV = TruncateToDevice(fScale.y * point.y + fOffset.y);
}
