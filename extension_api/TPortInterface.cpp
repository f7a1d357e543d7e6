// extension_api/TPortInterface.cpp
#include "extension_api/TPortInterface.h"

#include "extension_api/InterfaceSupport.h"
#include "extension_api/TInterfaceWrapper.h"
#include "foundation/TString.h"
#include "framework/KIconCache.h"
#include "framework/KPort.h"
#include "imaging/TTiledImage.h"

namespace {

// The transfer mode images are drawn with.
constexpr int32_t kImageDrawMode = 5;
// Icons are drawn only at local coordinates inside 1..4095.
constexpr int32_t kIconFirst = 1, kIconLast = 4095;

} // namespace

// The port is held by reference and nothing here keeps it alive, so it must outlive this object.
TPortInterface::TPortInterface(KPort& port) : fPort(port) {}

IUnknown* TPortInterface::MakeForPort(KPort& port) {
    return new TPortInterface(port);
}

// Only `DrawImage` consults the mapping. A later call replaces both rectangles, and nothing here
// switches the mapping off again.
void TPortInterface::SetMapping(const Rect16& source, const Rect16& destination) {
    fMapped = 1;
    fSource = source;
    fDestination = destination;
}

// The offset comes off in 32 bits before the cut to 16, so a far-scrolled view still works: h
// 70010 with offset 70000 gives 10. A difference outside -32768..32767 wraps, so 40000 becomes
// -25536.
int16_t TPortInterface::ToPortH(int32_t h) const {
    return int16_t(uint16_t(uint32_t(h - fPort.GetOffset().h)));
}

int16_t TPortInterface::ToPortV(int32_t v) const {
    return int16_t(uint16_t(uint32_t(v - fPort.GetOffset().v)));
}

// Elements 0 and 2 are vertical, 1 and 3 horizontal. There is no null test here, so the drawing
// methods check the pointer first.
Rect16 TPortInterface::ToPort(const int32_t* rect) const {
    return {ToPortV(rect[0]), ToPortH(rect[1]), ToPortV(rect[2]), ToPortH(rect[3])};
}

// IUnknown ------------------------------------------------------------------------------------

HRESULT TPortInterface::QueryInterface(const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // This answer is the bare port, handed out without `AddRef`, so the caller must not balance it
    // with a `Release`.
    if (IsEqualGUID(iid, IID_NativeObject)) {
        *object = &fPort;
        return S_OK;
    }
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IDrawPort)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IDrawPort*>(this);
    return S_OK;
}

ULONG TPortInterface::AddRef() {
    return ++fCount;
}

// The new count is kept in a local because `fCount` is gone once the object has deleted itself.
ULONG TPortInterface::Release() {
    const ULONG count = --fCount;
    if (count == 0) delete this;
    return count;
}

// Drawing -------------------------------------------------------------------------------------

HRESULT TPortInterface::MoveTo(int32_t h, int32_t v) {
    fPort.MoveTo(ToPortH(h), ToPortV(v));
    return S_OK;
}

HRESULT TPortInterface::LineTo(int32_t h, int32_t v) {
    fPort.LineTo(ToPortH(h), ToPortV(v));
    return S_OK;
}

HRESULT TPortInterface::SetPen(int32_t mode, int32_t style, int32_t width, int32_t red, int32_t green,
                               int32_t blue) {
    // Mode and style pass unchanged, while width and colours keep only their low 16 bits: a red of
    // 65536 arrives as 0.
    fPort.SetPen(mode, style, int16_t(width), uint16_t(red), uint16_t(green), uint16_t(blue));
    return S_OK;
}

HRESULT TPortInterface::SetPenNormal() {
    fPort.SetPenNormal();
    return S_OK;
}

HRESULT TPortInterface::DrawLine(int32_t startH, int32_t startV, int32_t endH, int32_t endV) {
    fPort.DrawLine(ToPortH(startH), ToPortV(startV), ToPortH(endH), ToPortV(endV));
    return S_OK;
}

HRESULT TPortInterface::EraseRect(const int32_t* rect) {
    if (!rect) return E_POINTER;
    fPort.EraseRect(ToPort(rect));
    return S_OK;
}

HRESULT TPortInterface::InvertRect(const int32_t* rect) {
    if (!rect) return E_POINTER;
    fPort.InvertRect(ToPort(rect));
    return S_OK;
}

HRESULT TPortInterface::FrameRect(const int32_t* rect) {
    if (!rect) return E_POINTER;
    fPort.FrameRect(ToPort(rect));
    return S_OK;
}

HRESULT TPortInterface::FillRectRGB(const int32_t* rect, uint16_t red, uint16_t green, uint16_t blue) {
    if (!rect) return E_POINTER;
    fPort.FillRectRGB(ToPort(rect), red, green, blue);
    return S_OK;
}

HRESULT TPortInterface::DrawText(const int32_t* rect, const char* text, int16_t justification, int32_t flags) {
    if (!rect || !text) return E_POINTER;
    // The text goes through a `TString255`, as in `TextWidth`, so both work on the same cut
    // string.
    fPort.DrawText(ToPort(rect), TextCutTo<TString255>(text), justification, int16_t(flags));
    return S_OK;
}

HRESULT TPortInterface::DrawImage(IUnknown* image, const int16_t* source, const int32_t* destination) {
    if (!source || !destination) return E_POINTER;
    // Only the host's own image objects: their native is a tiled image (a palette image is one).
    auto* tiled = static_cast<TTiledImage*>(GetHostWrapperNative(image));
    if (!tiled) return E_INVALIDARG;
    Rect16 target = ToPort(destination);
    // The offset is already off `target` at this point, so the mapping's source rectangle has to
    // be in port coordinates, not view coordinates.
    if (fMapped) target.Map(fSource, fDestination);
    // The source rectangle is only widened to 32 bits; the port's offset applies to the
    // destination alone.
    const Rect32 from{source[0], source[1], source[2], source[3]};
    tiled->Draw(fPort, from, target, kImageDrawMode, false);
    return S_OK;
}

HRESULT TPortInterface::DrawIcon(int32_t h, int32_t v, int32_t width, int32_t height, int32_t id) {
    const Point32 offset = fPort.GetOffset();
    // The 64-bit difference can't overflow, and the range test sees it before any cut to 16 bits.
    // Otherwise a local 65546 would pass as 10.
    const int64_t localH = int64_t(h) - offset.h, localV = int64_t(v) - offset.v;
    // With offset 100, h 101 is local 1 and passes, while h 100 is local 0 and draws nothing. A
    // skipped icon still answers S_OK, and only the top left corner is tested, not the far edges.
    if (localH < kIconFirst || localH > kIconLast || localV < kIconFirst || localV > kIconLast) return S_OK;
    // Built from the view coordinates, because `ToPort` takes the offset off itself; the local
    // values would lose it twice.
    const int32_t rect[4] = {v, h, v + height, h + width};
    GetIconCache().DrawIcon(fPort, ToPort(rect), id, false);
    return S_OK;
}

int16_t TPortInterface::TextWidth(const char* text) {
    return fPort.TextWidth(TextCutTo<TString255>(text));
}

HRESULT TPortInterface::FrameOval(const int32_t* rect) {
    if (!rect) return E_POINTER;
    fPort.FrameOval(ToPort(rect));
    return S_OK;
}

HRESULT TPortInterface::FillOval(const int32_t* rect, int32_t red, int32_t green, int32_t blue) {
    if (!rect) return E_POINTER;
    fPort.FillOval(ToPort(rect), uint16_t(red), uint16_t(green), uint16_t(blue));
    return S_OK;
}

HRESULT TPortInterface::DrawPixels(int32_t v, int32_t h, const void* pixels, int32_t width, int32_t height,
                                   int32_t rowBytes) {
    if (!pixels) return E_POINTER;
    // The parameters come vertical first, but the point is built horizontal first. Width, height
    // and row bytes are cut to 16 bits.
    fPort.DrawPixels({ToPortH(h), ToPortV(v)}, pixels, int16_t(width), int16_t(height), int16_t(rowBytes));
    return S_OK;
}

HRESULT TPortInterface::GetDeviceContext(void** context) {
    if (!context) return E_POINTER;
    // S_OK tells the caller only that `context` was not null, nothing about how the port fared.
    fPort.GetNativeContext(*context);
    return S_OK;
}
