// interfaces/RenderEffectInterfaces.h - what render-effect plug-ins implement: the family ids and
// the main interfaces of the plug-in objects of atmospheres ('atmo'), backgrounds ('back') and
// backdrops ('drop'), and the volume interface of a volumetric primitive's plug-in object.
//
// Header-only, for extension modules too. Renderers never call these objects themselves: they
// ask the render list (IRenderList, interfaces/RendererInterface.h), which calls the scene's
// effects and volumes. The effects are called by several render threads at once, each on its own
// clone of the plug-in object; a volume is called on the one object of its primitive, so its
// operations must be safe to run on several threads. The ambient light's interface is
// interfaces/AmbientInterface.h. Colours are 20-byte `TColor` records that an operation changes in
// place.
//
// Operations are numbered as the host counts them: 1 is the first slot (QueryInterface).
#pragma once

#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "interfaces/BBox.h"
#include "interfaces/ComponentInterfaces.h"

#include <cstdint>

using OSType = uint32_t;

constexpr OSType kAtmosphereFamily = 'atmo';
constexpr OSType kBackgroundFamily = 'back';
constexpr OSType kBackdropFamily = 'drop';
constexpr OSType kPostFilterFamily = 'post';

/// The main interface of an atmosphere's plug-in object: the component main interface
/// (operations 1 to 10), then operations 11 and 12.
class IAtmosphereMain : public IComponentMain {
public:
    /// 11: changes `colour`, light that travels from `start` to `end`.
    virtual HRESULT ApplyLocal(const Vector3* start, const Vector3* end, TColor* colour) = 0;
    /// 12: changes `colour`, light that arrives at `origin` along the open ray in `direction`.
    virtual HRESULT ApplyGlobal(const Vector3* origin, const Vector3* direction, TColor* colour) = 0;

protected:
    ~IAtmosphereMain() = default;
};

/// The main interface of a background's plug-in object: operation 11 after the component main
/// interface.
class IBackgroundMain : public IComponentMain {
public:
    /// 11: the colour seen in `direction` where nothing is hit.
    virtual HRESULT GetDirectionColor(const Vector3* direction, TColor* colour) = 0;

protected:
    ~IBackgroundMain() = default;
};

/// The main interface of a backdrop's plug-in object: operation 11 after the component main
/// interface.
class IBackdropMain : public IComponentMain {
public:
    /// 11: the colour at `point` of the frame `frame` (minimum x and y, maximum x and y); the
    /// point lies inside the frame, its edges included.
    virtual HRESULT GetUVColor(const Vector2* point, const BBox2* frame, TColor* colour) = 0;

protected:
    ~IBackdropMain() = default;
};

/// {6B1F4A20-93C4-4E7D-9B35-2C81F0D6A417}: asked of the plug-in object of a primitive ('prim')
/// that fills a volume (fog, smoke, a beam of light) rather than bounding a surface.
constexpr IID IID_IVolumePrimitive = {
    0x6B1F4A20, 0x93C4, 0x4E7D, {0x9B, 0x35, 0x2C, 0x81, 0xF0, 0xD6, 0xA4, 0x17}};

/// The stretch of a segment inside a volume's bounding box, in the primitive's own space.
struct TVolumeHit {
    /// Where the segment leaves the box.
    Vector3 exit;
    /// Where the segment enters the box.
    Vector3 entry;
    /// The entry and exit parameters along the segment (0 at its start, 1 at its end) added:
    /// the larger, the farther the stretch from the start.
    float key;
    /// The object node's extension interface (its `IObjectNode` object), or null.
    IUnknown* node;
    /// The primitive's extension interface, or null.
    IUnknown* primitive;
};

/// The volume interface of a primitive's plug-in object ({6B1F4A20-...}).
class IVolumePrimitive : public IUnknown {
public:
    /// 4: nonzero when the primitive is a volume; asked once when a render list is made.
    virtual uint8_t IsVolumetric() = 0;
    /// 5: changes `colour`, light that crosses the volume along the stretch of `hit`.
    virtual HRESULT ApplyVolume(const TVolumeHit* hit, TColor* colour) = 0;

protected:
    ~IVolumePrimitive() = default;
};
