// interfaces/IComponentTearOffs.h: the small interfaces of the effect and feature components
// (ambient, atmosphere, background, backdrop, post filter, gel, shadow, reflection and refraction
// features, data components and links).
//
// Header-only, so that extension modules include it without linking the program. Each has only
// the three operations of IUnknown: QueryInterface answers the interface itself, `IComponentInfo`
// with the component's information, `IID_AnimatableComponent` with its animatable face, and passes
// any other identity to the component's plug-in object; AddRef and Release count on the component.
// The host's attach operations (`IScene::SetBackground`, `ISceneNode::SetLink`,
// `ILightNode::SetGel` ...) accept only interfaces the host made.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

/// Family "ambi".
class IAmbient : public IUnknown {
protected:
    ~IAmbient() = default;
};
/// Family "atmo".
class IAtmosphere : public IUnknown {
protected:
    ~IAtmosphere() = default;
};
/// Family "back".
class IBackground : public IUnknown {
protected:
    ~IBackground() = default;
};
/// Family "drop".
class IBackdrop : public IUnknown {
protected:
    ~IBackdrop() = default;
};
/// Family "post".
class IPostFilter : public IUnknown {
protected:
    ~IPostFilter() = default;
};
/// Family "gel ".
class IGel : public IUnknown {
protected:
    ~IGel() = default;
};
/// Family "shdF".
class IShadowFeature : public IUnknown {
protected:
    ~IShadowFeature() = default;
};
/// Family "fleF".
class IReflectionFeature : public IUnknown {
protected:
    ~IReflectionFeature() = default;
};
/// Family "fraF".
class IRefractionFeature : public IUnknown {
protected:
    ~IRefractionFeature() = default;
};
/// Family "data".
class IDataComponent : public IUnknown {
protected:
    ~IDataComponent() = default;
};
/// Family "link".
class ILink : public IUnknown {
protected:
    ~ILink() = default;
};
