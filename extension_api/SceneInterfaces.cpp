// extension_api/SceneInterfaces.cpp
#include "extension_api/SceneInterfaces.h"

#include "extension_api/NodeClassFactory.h"
#include "extension_api/TComponentInterfaces.h"
#include "extension_api/THostServices.h"
#include "extension_api/TLightNodeInterface.h"
#include "extension_api/TObjectNodeInterface.h"
#include "extension_api/TSceneInterface.h"
#include "extension_api/TSceneNodeInterface.h"
#include "interfaces/NativeWrappers.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TScene.h"

namespace {

/// The maker of a wrapper kind whose native is a `Native`.
template <class Wrapper, class Native>
IUnknown* Make(void* native) {
    // `native` must have been a `Native*` when it became a `void*`: the cast back adjusts nothing,
    // so a pointer to another base of the same object would come out wrong.
    return NewInterfaceWrapper<Wrapper>(static_cast<Native*>(native))->GetInterface();
}

/// The maker of a component tear-off of `Interface`, identity `Identity`.
template <class Interface, const IID* Identity>
IUnknown* MakeTearOff(void* native) {
    // The identity is a template argument because a maker receives nothing but the native pointer;
    // each family thus gets a function of its own with the common signature.
    return NewInterfaceWrapper<TComponentTearOff<Interface>>(static_cast<TPluginDataComponent*>(native),
                                                             Identity)
        ->GetInterface();
}

// Scenes need their own maker because their wrapper is also tied to the interface of the scene's
// master, which `Make` has no step for.
IUnknown* MakeScene(void* native) {
    auto* scene = static_cast<TScene*>(native);
    TSceneInterface* wrapper = NewInterfaceWrapper<TSceneInterface>(scene);
    // Linked before the interface is handed out, so that no caller gets a scene interface without
    // its master link.
    wrapper->LinkMasterInterface(scene->GetMasterInterface());
    return wrapper->GetInterface();
}

} // namespace

// Each kind is paired with a maker that casts to one native type, so a kind and its `Native`
// argument must change together; the compiler cannot check the pair, since every maker takes a
// `void*`.
void InstallSceneInterfaces() {
    using Kind = NativeWrapperKind;
    SetNativeWrapperMaker(Kind::SceneNode, &Make<TSceneNodeInterface, TSceneNode>);
    SetNativeWrapperMaker(Kind::GroupNode, &Make<TGroupNodeInterface, TGroupNode>);
    SetNativeWrapperMaker(Kind::ObjectNode, &Make<TObjectNodeInterface, TObjectNode>);
    SetNativeWrapperMaker(Kind::LightNode, &Make<TLightNodeInterface, TLightNode>);
    SetNativeWrapperMaker(Kind::CameraNode, &Make<TCameraNodeInterface, TCameraNode>);
    SetNativeWrapperMaker(Kind::Scene, &MakeScene);
    SetNativeWrapperMaker(Kind::Master, &Make<TMasterInterface, TMaster>);
    // From here to `Link`, the families share one wrapper template and differ only in interface
    // type and identity. The two must name the same interface: the first sets the type of the
    // object, the second the identity it is given.
    SetNativeWrapperMaker(Kind::Ambient, &MakeTearOff<IAmbient, &IID_IAmbient>);
    SetNativeWrapperMaker(Kind::Atmosphere, &MakeTearOff<IAtmosphere, &IID_IAtmosphere>);
    SetNativeWrapperMaker(Kind::Background, &MakeTearOff<IBackground, &IID_IBackground>);
    SetNativeWrapperMaker(Kind::Backdrop, &MakeTearOff<IBackdrop, &IID_IBackdrop>);
    SetNativeWrapperMaker(Kind::PostFilter, &MakeTearOff<IPostFilter, &IID_IPostFilter>);
    SetNativeWrapperMaker(Kind::Gel, &MakeTearOff<IGel, &IID_IGel>);
    SetNativeWrapperMaker(Kind::ShadowFeature, &MakeTearOff<IShadowFeature, &IID_IShadowFeature>);
    SetNativeWrapperMaker(Kind::ReflectionFeature, &MakeTearOff<IReflectionFeature, &IID_IReflectionFeature>);
    SetNativeWrapperMaker(Kind::RefractionFeature, &MakeTearOff<IRefractionFeature, &IID_IRefractionFeature>);
    SetNativeWrapperMaker(Kind::DataComponent, &MakeTearOff<IDataComponent, &IID_IDataComponent>);
    SetNativeWrapperMaker(Kind::Link, &MakeTearOff<ILink, &IID_ILink>);
    // Behaviours and deformers have operations beyond those of IUnknown, so they use wrapper
    // classes of their own, although their native is a `TPluginDataComponent` like that of the
    // tear-offs.
    SetNativeWrapperMaker(Kind::Behavior, &Make<TBehaviorInterface, TPluginDataComponent>);
    SetNativeWrapperMaker(Kind::Deformer, &Make<TDeformerInterface, TPluginDataComponent>);
    SetNodeClassFactory(&NewHostNodeByClassId);
}
