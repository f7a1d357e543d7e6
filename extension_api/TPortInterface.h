// extension_api/TPortInterface.h - the object behind `IDrawPort`: a framework port offered to an
// extension.
//
// Extensions pass coordinates in the space of the view being drawn; the port's 32-bit offset
// (the focused view's origin) is taken off and the low 16 bits go to the port. A port that draws
// into a scaled image carries a mapping: rectangles given to `DrawImage` are then mapped from its
// source rectangle onto its destination rectangle. Main thread only; the count is plain.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/Rect32.h"
#include "interfaces/IServiceObjects.h"

#include <cstdint>

class KPort;

/// The drawing port interface over a port.
class TPortInterface final : public IDrawPort {
public:
    /// An interface over `port`, count 1, no mapping. Made on the heap it goes at its last
    /// Release; one on the stack (handed to a single call) must keep its count above 0.
    explicit TPortInterface(KPort& port);
    TPortInterface(const TPortInterface&) = delete;
    TPortInterface& operator=(const TPortInterface&) = delete;
    ~TPortInterface() = default;

    /// Makes a port's own interface on the heap (count 1); the port keeps and releases it. The
    /// extension interfaces install it as the framework's port interface maker.
    static IUnknown* MakeForPort(KPort& port);

    /// Rectangles drawn by `DrawImage` are mapped from `source` onto `destination` from now on.
    void SetMapping(const Rect16& source, const Rect16& destination);
    KPort& GetPort() const { return fPort; }
    ULONG GetCount() const { return fCount; }

    /// A view rectangle (top, left, bottom, right) in port coordinates.
    Rect16 ToPort(const int32_t* rect) const;

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT MoveTo(int32_t h, int32_t v) override;
    HRESULT LineTo(int32_t h, int32_t v) override;
    HRESULT SetPen(int32_t mode, int32_t style, int32_t width, int32_t red, int32_t green,
                   int32_t blue) override;
    HRESULT SetPenNormal() override;
    HRESULT DrawLine(int32_t startH, int32_t startV, int32_t endH, int32_t endV) override;
    HRESULT EraseRect(const int32_t* rect) override;
    HRESULT InvertRect(const int32_t* rect) override;
    HRESULT FrameRect(const int32_t* rect) override;
    HRESULT FillRectRGB(const int32_t* rect, uint16_t red, uint16_t green, uint16_t blue) override;
    HRESULT DrawText(const int32_t* rect, const char* text, int16_t justification, int32_t flags) override;
    /// The image's tiled image (`IID_NativeObject`) drawn with mode 5 from `source` into the
    /// destination in port coordinates, mapped when the interface carries a mapping. Nothing for
    /// an interface that is not a host image.
    HRESULT DrawImage(IUnknown* image, const int16_t* source, const int32_t* destination) override;
    /// Through the program's icon cache, when h and v less the port's offset both lie in 1..4095.
    HRESULT DrawIcon(int32_t h, int32_t v, int32_t width, int32_t height, int32_t id) override;
    int16_t TextWidth(const char* text) override;
    HRESULT FrameOval(const int32_t* rect) override;
    HRESULT FillOval(const int32_t* rect, int32_t red, int32_t green, int32_t blue) override;
    HRESULT DrawPixels(int32_t v, int32_t h, const void* pixels, int32_t width, int32_t height,
                       int32_t rowBytes) override;
    HRESULT GetDeviceContext(void** context) override;

private:
    int16_t ToPortH(int32_t h) const;
    int16_t ToPortV(int32_t v) const;
    /// A rectangle operation of the port on the converted rectangle.
    HRESULT OnRect(const int32_t* rect, void (KPort::*operation)(const Rect16&));

    ULONG fCount = 1;
    KPort& fPort;
    uint16_t fMapped = 0;
    Rect16 fSource{};
    Rect16 fDestination{};
};
