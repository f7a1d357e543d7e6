// interfaces/LineDrawerInterface.h - the line drawer: the small drawing interface through which the
// 3D views draw their 2D overlays (working box, frame, handles), either straight into a window
// port or into an interactive renderer's picture (its overlay target and its line drawer).
//
// Header-only, for extension modules too. A reference-counted object; its table has the three
// IUnknown slots, then the six drawing operations in this order.
#pragma once

#include "foundation/Vector.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

/// Lines and markers in pixels: a point (x, y) lands on the pixel (scale x · x + offset x,
/// scale y · y + offset y).
class ILineDrawer : public IUnknown {
public:
    /// 3: the pen's width in pixels (truncated).
    virtual HRESULT SetPenWidth(float width) = 0;
    /// 4: the pen's colour: red, green and blue from 0 to 1; the model and the fourth component
    /// are ignored.
    virtual HRESULT SetColor(int32_t model, float red, float green, float blue, float fourth) = 0;
    /// 5: the mapping of later points.
    virtual HRESULT SetTransform(const Vector2* offset, const Vector2* scale) = 0;
    /// 6: the current point (its third value is ignored).
    virtual HRESULT MoveTo(const Vector3* point) = 0;
    /// 7: a line from the current point to `point`, which becomes current.
    virtual HRESULT LineTo(const Vector3* point) = 0;
    /// 8: a 5 x 5 marker around the current pixel: bit 24 down to bit 0, row by row from the
    /// top-left, each set bit one pixel.
    virtual HRESULT DrawMarker(uint32_t mask) = 0;

protected:
    ~ILineDrawer() = default;
};

/// The record `GetLineDrawer` receives: the drawer's first mapping.
struct TLineDrawerPlacement {
    Vector2 scale{1, 1};
    Vector2 offset;
};
