// interfaces/ShaderInterface.h - what a shader plug-in implements: the main interface of a plug-in
// object of family "shdr".
//
// Header-only, for extension modules too. The host makes the object through the module's class
// object with the component's interface id and calls it as `IShaderMain`; the same object answers
// `IID_IComponentMain` with itself. Each render thread works with its own clone of the object
// (`IComponentClone`); the main thread uses the object itself. A method the plug-in does not
// implement answers E_NOTIMPL (any negative code): the host then does the work itself, asking the
// object's other methods where it needs a value or a colour.
#pragma once

#include "interfaces/ComponentInterfaces.h"
#include "interfaces/ShadingRecord.h"

#include <cstdint>

using OSType = uint32_t;

/// The shader family and its default component (the colour node).
constexpr OSType kShaderFamily = 'shdr';
constexpr OSType kDefaultShaderID = 'sclr';

/// The shading-flag bit with which a plug-in says it is a whole shader (it fills every channel
/// itself and takes no channel of its own).
constexpr uint32_t kGlobalShaderFlag = 16;

/// The main interface of a shader plug-in: the component main interface (operations 1 to 10,
/// operation 8, `ParametersChanged`, being the shader's invalidation as well), then these from
/// operation 11 on. The element is the bounds record of the painted shape being shaded
/// (interfaces/PaintShapeBounds.h: placement rectangle at bytes 16-31, f at 32-35).
class IShaderMain : public IComponentMain {
public:
    /// 11: whether `other` (the plug-in object of another node of the same component) shades
    /// alike; nonzero for equal.
    virtual uint8_t IsEqualTo(IUnknown* other) = 0;
    /// 12: nonzero when the shader samples image or movie maps.
    virtual uint8_t UsesMaps() = 0;
    /// 13: clears `constant` and the channel bits when the result varies over the surface, sets
    /// the need flags it uses.
    virtual HRESULT DependsOnShElem(ShElemDependencies* dependencies) = 0;
    /// 14: the value kinds it produces (interfaces/ShadingRecord.h), with `kGlobalShaderFlag` for a
    /// whole shader.
    virtual uint32_t GetShadingFlags() = 0;
    /// 15: shades the point into the request's record itself; on success the host writes
    /// nothing more.
    virtual HRESULT DoShade(ShadeRequest* request, PaintShapeBounds* element) = 0;
    /// 16: the scalar result at the point.
    virtual HRESULT GetValue(float* value, SurfacePoint* point, PaintShapeBounds* element) = 0;
    /// 17: the colour result at the point.
    virtual HRESULT GetColor(TColor* color, SurfacePoint* point, PaintShapeBounds* element) = 0;
    /// 18: the bump vector at the point (the host adds N and applies amplitudes).
    virtual HRESULT ShadeBump(Vector3* bump, SurfacePoint* point, PaintShapeBounds* element) = 0;

protected:
    ~IShaderMain() = default;
};
