// interfaces/AmbientInterface.h - what an ambient light plug-in implements: the family ids and the
// main interface of the plug-in object of an ambient component ('ambi').
//
// Header-only, for extension modules too. The scene's rendering effects hold one ambient
// component; renderers ask it for the light that reaches every surface alike.
#pragma once

#include "foundation/TColor.h"
#include "interfaces/ComponentInterfaces.h"

#include <cstdint>

using OSType = uint32_t;

constexpr OSType kAmbientFamily = 'ambi';
/// The ambient the rendering effects make for a new scene: a colour and a brightness.
constexpr OSType kDefaultAmbientType = 'cobr';

/// The main interface of an ambient's plug-in object: the component main interface (operations
/// 1 to 10), then operation 11.
// FIXME: the scene's `GetAmbientLight` and the renderer's ambient call reach it through this
// interface once the rendering side exists.
class IAmbientMain : public IComponentMain {
public:
    /// 11: the ambient light: the colour scaled by the brightness (each channel within 0..1).
    virtual HRESULT GetAmbientLight(TColor* light) = 0;

protected:
    ~IAmbientMain() = default;
};
