// interfaces/NativeWrappers.h: how the program's own objects below the extension interfaces
// (scene nodes, scenes, masters, primitives, components) make, link and delete the interface
// objects that wrap them for extension modules.
//
// Header-only, so that the scene model includes it without linking the extension interfaces,
// which sit above it. A native's interface getter makes its wrapper on the first request
// (`MakeNativeWrapper` with its kind and itself), keeps it, and deletes it in its destructor
// (`DeleteNativeWrapper`). A native that makes a specific wrapper first makes its own, then asks
// its base class's getter for the less specific one and links the two (`LinkNativeWrappers`: the
// inner one's outer becomes the new wrapper); a native whose own interface object controls a
// chain makes it the chain's outer (`SetNativeWrapperOuter`). The extension interfaces install
// the hooks when they are installed (`InstallExtensionAPI`) and each wrapper kind's maker with
// it; without them no wrapper is made and getters answer null.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

/// The kinds of natives that make wrappers. The native handed to a maker is a pointer to the
/// kind's own class, converted to `void*`: `TSceneNode*` for `SceneNode`, `TGroupNode*` for
/// `GroupNode`, `TObjectNode*` for `ObjectNode`, `TLightNode*`, `TCameraNode*`, `TScene*`,
/// `TMaster*`, the primitive's class for the primitive kinds, and the component
/// (`TPluginDataComponent*` or the family's own class) for the component kinds.
enum class NativeWrapperKind : int32_t {
    SceneNode,
    GroupNode,
    ObjectNode,
    LightNode,
    CameraNode,
    Scene,
    Master,
    Primitive,
    MeshPrimitive,
    PolySurface,
    PabSurface,
    PatchSurface,
    OutlinePrimitive,
    PluginPrimitive,
    Ambient,
    Atmosphere,
    Background,
    Backdrop,
    PostFilter,
    Gel,
    ShadowFeature,
    ReflectionFeature,
    RefractionFeature,
    DataComponent,
    Link,
    Behavior,
    Deformer,
    Count
};

/// Makes the wrapper of `native` (see `NativeWrapperKind`); null when it cannot.
using NativeWrapperMaker = IUnknown* (*)(void* native);

struct TNativeWrapperHooks {
    NativeWrapperMaker makers[static_cast<int32_t>(NativeWrapperKind::Count)] = {};
    /// Links `inner` inside `wrapper` (both host-made).
    void (*link)(IUnknown* wrapper, IUnknown* inner) = nullptr;
    /// Deletes a host-made wrapper.
    void (*destroy)(IUnknown* wrapper) = nullptr;
    /// Makes `outer` the controlling outer of the host-made `wrapper` and of its inner chain.
    void (*setOuter)(IUnknown* wrapper, IUnknown* outer) = nullptr;
    /// What the host-made `wrapper` answers for `iid` on its own, its outer left out.
    HRESULT (*queryOwn)(IUnknown* wrapper, const IID& iid, void** object) = nullptr;
};

/// The program's hooks: set while the extension interfaces are installed, before any native asks.
inline TNativeWrapperHooks gNativeWrapperHooks;

/// The new wrapper of `native` (its kind's class, as `void*`), not counted: the native keeps it
/// and deletes it with `DeleteNativeWrapper`. Null when the kind has no maker.
inline IUnknown* MakeNativeWrapper(NativeWrapperKind kind, void* native) {
    NativeWrapperMaker maker = gNativeWrapperHooks.makers[static_cast<int32_t>(kind)];
    return maker ? maker(native) : nullptr;
}

/// Links the less specific wrapper `inner` inside `wrapper`; nothing when either is null.
inline void LinkNativeWrappers(IUnknown* wrapper, IUnknown* inner) {
    if (wrapper && inner && gNativeWrapperHooks.link) gNativeWrapperHooks.link(wrapper, inner);
}

/// Deletes a wrapper its native made (null is ignored), whatever its count.
inline void DeleteNativeWrapper(IUnknown* wrapper) {
    if (wrapper && gNativeWrapperHooks.destroy) gNativeWrapperHooks.destroy(wrapper);
}

/// Makes `outer`, an interface object of the native's own, the controlling outer of the wrapper
/// chain whose outermost wrapper is `wrapper`: the chain's queries go to `outer` and its counts
/// with them. Nothing when `wrapper` is null or no hook is installed. `outer` answers what it does
/// not know itself with `QueryNativeWrapperOwn`.
inline void SetNativeWrapperOuter(IUnknown* wrapper, IUnknown* outer) {
    if (wrapper && gNativeWrapperHooks.setOuter) gNativeWrapperHooks.setOuter(wrapper, outer);
}

/// What `wrapper` answers for `iid` without asking its outer (for the outer that passes a request
/// on). The result is set to null first; E_NOINTERFACE when the wrapper is null, no hook is
/// installed or nothing matches.
inline HRESULT QueryNativeWrapperOwn(IUnknown* wrapper, const IID& iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!wrapper || !gNativeWrapperHooks.queryOwn) return E_NOINTERFACE;
    return gNativeWrapperHooks.queryOwn(wrapper, iid, object);
}

/// Installs the maker of one kind (null removes it).
inline void SetNativeWrapperMaker(NativeWrapperKind kind, NativeWrapperMaker maker) {
    gNativeWrapperHooks.makers[static_cast<int32_t>(kind)] = maker;
}
