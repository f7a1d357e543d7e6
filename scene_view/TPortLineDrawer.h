// scene_view/TPortLineDrawer.h - the line drawer on a window port: overlays of the 3D views
// (working box, handles, production frame) drawn straight into a port with its pen.
//
// Made with one reference; the last `Release` puts the port's pen back to normal and deletes the
// drawer. Points map to pixels as scale · point + offset, truncated to 16 bits. The port is not
// owned and must outlive the drawer. Main thread only.
#pragma once

#include "foundation/Vector.h"
#include "interfaces/LineDrawerInterface.h"

#include <cstdint>

class KPort;

class TPortLineDrawer final : public ILineDrawer {
public:
    /// A drawer on `port` with one reference; the port's pen becomes (pattern 4, mode 0, width
    /// 1, black).
    static TPortLineDrawer* Create(KPort& port);

    TPortLineDrawer(const TPortLineDrawer&) = delete;
    TPortLineDrawer& operator=(const TPortLineDrawer&) = delete;

    /// IUnknown only (no caller asks a port drawer for more).
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// At zero: the port's pen back to normal (`SetPenNormal`), then the drawer is deleted.
    ULONG Release() override;

    /// Width truncated to whole pixels; the port's pen is set again.
    HRESULT SetPenWidth(float width) override;
    /// Red, green and blue (clamped to 0..1) × 65535, truncated; the port's pen is set again.
    HRESULT SetColor(int32_t model, float red, float green, float blue, float fourth) override;
    /// Either may be null, keeping what was set.
    HRESULT SetTransform(const Vector2* offset, const Vector2* scale) override;
    HRESULT MoveTo(const Vector3* point) override;
    HRESULT LineTo(const Vector3* point) override;
    /// One 1-pixel `FillRectRGB` in the pen colour per set bit (LineMarkers.h).
    HRESULT DrawMarker(uint32_t mask) override;

    /// The pixel of the last `MoveTo` or `LineTo` (h, v).
    int16_t GetCurrentH() const { return fCurrentH; }
    int16_t GetCurrentV() const { return fCurrentV; }

private:
    explicit TPortLineDrawer(KPort& port);
    ~TPortLineDrawer() = default;

    /// The port's pen from the drawer's pattern, mode, width and colour.
    void ApplyPen();
    /// Maps the point and keeps it as the current pixel.
    void SetCurrent(const Vector3& point);

    KPort* fPort;
    /// `KPort::SetPen`'s mode and style: copy, solid.
    int32_t fPenPattern = 4;
    int32_t fPenMode = 0;
    int16_t fPenWidth = 1;
    uint16_t fRed = 0, fGreen = 0, fBlue = 0;
    Vector2 fScale{1, 1};
    Vector2 fOffset;
    int16_t fCurrentH = 0, fCurrentV = 0;
    ULONG fRefCount = 1;
};
