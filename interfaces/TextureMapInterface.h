// interfaces/TextureMapInterface.h - the interface through which extension modules sample the image
// and movie maps of shaders, and the face of a texture-mapping record they hold.
//
// Header-only: extension modules include it without linking the program. An interface object
// belongs to its map (one per map, made on first request): AddRef and Release answer 0 and never
// free it. Operations are numbered from 1, IUnknown's three first.
#pragma once

#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "interfaces/PaintShapeBounds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

/// {BDEA68A1-3A02-101C-885F-04021C007002}
constexpr IID IID_TextureMap = {0xBDEA68A1, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

/// The face of a record that extension modules hold. QueryInterface answers E_NOINTERFACE for
/// every id; AddRef and Release count the face's references; a record handed out by `Clone`
/// (with one reference) is deleted by its last Release.
class ITextureMapParams : public IUnknown {
public:
    /// 4: a new record with this one's settings, as its face with one reference.
    virtual ITextureMapParams* Clone() = 0;

protected:
    ~ITextureMapParams() = default;
};

class ITextureMap : public IUnknown {
public:
    /// 4: the map's colour at `point` of the image stretched over `placement` in a UV space of
    /// `bounds`, with the map's own parameters; 1 when the point found pixel data, else 0.
    virtual int32_t SampleColor(const UVRect* placement, const UVRect* bounds, const Vector2* point,
                                TColor* color) = 0;
    /// 5: answers 0.
    virtual int32_t Reserved() = 0;
    /// 6: the current frame of a movie map; 0 for an image map.
    virtual int32_t GetFrame() = 0;
    /// 7: sets the frame of a movie map; E_NOTIMPL for an image map.
    virtual HRESULT SetFrame(int32_t frame) = 0;
    /// 8: `SampleColor` with the given parameters.
    virtual int32_t SampleColorWithParams(const UVRect* placement, const UVRect* bounds, const Vector2* point,
                                          TColor* color, ITextureMapParams* params) = 0;
    /// 9: a copy of the map's active parameters, with one reference for the caller.
    virtual ITextureMapParams* CloneParams() = 0;

protected:
    ~ITextureMap() = default;
};
