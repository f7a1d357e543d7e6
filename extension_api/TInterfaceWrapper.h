// extension_api/TInterfaceWrapper.h - the base of the interface objects that wrap a native object
// of the program (a scene node, a master, a component ...) for extension modules, and the checks
// by which host operations reach the native behind an interface pointer an extension hands in.
//
// Layout. A wrapper's first word is its interface table and its second word its native object
// (`TInterfaceWrapperOf<I>` puts `TInterfaceWrapper` right behind the table, native first). Host
// operations that accept only host-made wrappers (attaching a link, deformer, gel, feature or
// background component; the selection's operations) read the native from the wrapper's state,
// but only after `GetHostWrapperNative` found the first word among the tables of the wrappers
// the host made: an extension's own object is never read beyond its table, and gives null. Every
// other host operation that takes an interface asks it for `IID_NativeObject`
// (`QueryNativeObject`) and accepts any object that answers.
//
// Chains. A native has at most one wrapper of each kind. The most specific is the outermost and
// controls the others: its inner wrapper is the less specific one of the same native (a light's
// `ILightNode` holds its `IObjectNode`, which holds its `ISceneNode`), and every wrapper of a
// chain has the outermost one as its outer. `SetInner` links a new, more specific wrapper around
// an existing one; `SetOuter` sets the outer along a whole chain.
//
// QueryInterface, in this order:
//   1. the result is set to null (E_POINTER for a null result pointer);
//   2. `IID_NativeObject`: the native, S_OK, no reference taken;
//   3. a wrapper with an outer answers what its outer answers (kinds that are always outermost
//      are never given one);
//   4. `IID_IUnknown` and the wrapper's own identity: the wrapper; the identity of a wrapper of
//      its inner chain: that wrapper; `IID_IComponentInfo`: its component information object;
//      `IID_AnimatableComponent`: the native's animatable face;
//   5. when found: a reference is added and S_OK answered;
//   6. a kind whose component has a plug-in object (`GetPlugInObject`) passes the query to it, so
//      that the extension's own object answers identities the host does not know;
//   7. otherwise E_NOINTERFACE.
//
// Counting. AddRef and Release go to the outer when there is one, otherwise to the native's
// animatable face (interlocked; the last release destroys the native and with it its wrappers);
// 0 without either. A wrapper never keeps its native alive on its own: an extension that holds a
// wrapper holds a reference on the native. A component information object counts through the
// wrapper that made it (its outer).
//
// Ownership. A native makes each of its wrappers on the first request through its interface
// getter (`NewInterfaceWrapper`, reached from below through interfaces/NativeWrappers.h),
// keeps it and deletes it in its destructor (`DeleteInterfaceWrapper`); getters hand the wrapper
// out without a reference. A wrapper owns its component information object.
//
// Every operation of an interface offered to extension modules runs its body in `RunForModule`
// (foundation/Failure.h): a failure raised by host code unwinds as an exception to the frame
// around the call into the module. The wrappers take no locks.
//
// Building a wrapper kind:
//
//     class TSceneNodeInterface final : public TInterfaceWrapperOf<ISceneNode> {
//     public:
//         explicit TSceneNodeInterface(TSceneNode* node)
//             : TInterfaceWrapperOf(node, node, &IID_ISceneNode) {} // native, animatable face
//         HRESULT SetName(const char* name) override {
//             return RunForModule([&] { ...; return S_OK; });
//         }
//         ...
//     private:
//         TSceneNode* Node() const { return static_cast<TSceneNode*>(GetNative()); }
//     };
//     IUnknown* wrapper = NewInterfaceWrapper<TSceneNodeInterface>(node);  // never `new`
//
// The native is stored as a pointer to the kind's native class (`TSceneNode*` above, never a
// pointer to one of its other bases), so that `static_cast` from `GetNative()` and from the
// answer of `IID_NativeObject` gives it back.
#pragma once

#include "foundation/Failure.h"
#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <utility>

class TAnimatableComponent;

/// The state of a wrapper, right behind its interface table; the native is the second word.
class TInterfaceWrapper {
public:
    TInterfaceWrapper(const TInterfaceWrapper&) = delete;
    TInterfaceWrapper& operator=(const TInterfaceWrapper&) = delete;

    /// The wrapped native (never null).
    void* GetNative() const { return fNative; }
    /// The wrapper that controls this one (the outermost of its chain); null while this one is
    /// outermost.
    IUnknown* GetOuter() const { return fOuter; }
    /// The less specific wrapper of the same native inside this one, or null.
    TInterfaceWrapper* GetInner() const { return fInner; }
    /// This wrapper as an interface pointer (what `IID_IUnknown` and its identity answer).
    IUnknown* GetInterface() const { return fInterface; }
    /// Its identity; null for a kind that has none of its own.
    const IID* GetIdentity() const { return fIdentity; }
    /// The native's animatable face (counts and answers `IID_AnimatableComponent`), or null.
    TAnimatableComponent* GetAnimatableFace() const { return fAnimatable; }
    /// The component information object, or null.
    TInterfaceWrapper* GetComponentInfo() const { return fComponentInfo; }

    /// Makes `outer` the outer of this wrapper and of every wrapper of its inner chain.
    void SetOuter(IUnknown* outer);
    /// Links `inner`, a less specific wrapper of the same native, inside this one: `inner` and its
    /// chain get this wrapper's outer, or this wrapper when it is outermost.
    void SetInner(TInterfaceWrapper* inner);
    /// Hands this wrapper the component information object (a wrapper made with
    /// `NewInterfaceWrapper`, or null) and deletes the one it had; `info` gets this wrapper as its
    /// outer, so it counts through it.
    void SetComponentInfo(TInterfaceWrapper* info);
    /// QueryInterface steps 1, 2, 4, 5 and 7: what this wrapper answers on its own, its outer left
    /// out (for an outer that is not a wrapper and passes on what it does not know).
    HRESULT AnswerOwnQuery(const IID& iid, void** object);

protected:
    /// `face` is the derived wrapper's interface pointer, `native` the object it wraps (not null),
    /// `animatable` its animatable face (may be null), `identity` the kind's identity (null for
    /// none; a static identity, kept by address).
    TInterfaceWrapper(IUnknown* face, void* native, TAnimatableComponent* animatable, const IID* identity)
        : fNative(native), fInterface(face), fIdentity(identity), fAnimatable(animatable) {}
    /// Deletes the component information object.
    ~TInterfaceWrapper();

    /// QueryInterface steps 1 to 5 (a wrapper with an outer answers what the outer answers): true
    /// with `result` set when they decide; false when nothing was found and the plug-in object is
    /// to be asked (step 6).
    bool AnswerQuery(const IID& iid, void** object, HRESULT& result);
    /// Steps 2, 4 and 5 (the result already null): true with `result` set when found.
    bool AnswerOwn(const IID& iid, void** object, HRESULT& result);
    /// AddRef and Release by the counting rule above.
    ULONG CountUp();
    ULONG CountDown();

    /// How the whole wrapper is deleted through its most derived class (`TInterfaceWrapperOf`).
    using Deleter = void (*)(TInterfaceWrapper* wrapper);
    void SetDeleter(Deleter deleter) { fDelete = deleter; }

private:
    friend void DeleteInterfaceWrapper(IUnknown* wrapper);

    void* fNative; // the second word of the wrapper: keep it first
    IUnknown* fOuter = nullptr;
    TInterfaceWrapper* fInner = nullptr;
    TInterfaceWrapper* fComponentInfo = nullptr;
    IUnknown* fInterface;
    const IID* fIdentity;
    TAnimatableComponent* fAnimatable;
    Deleter fDelete = nullptr;
};

/// The base of a wrapper kind offering `Interface`: the interface's table first, then the state.
/// QueryInterface, AddRef and Release are those of the rules above; a derived kind implements the
/// interface's own operations and, when its component forwards to the extension, `GetPlugInObject`.
template <class Interface>
class TInterfaceWrapperOf : public Interface, public TInterfaceWrapper {
public:
    HRESULT QueryInterface(const IID& iid, void** object) final {
        return RunForModule([&] {
            HRESULT result;
            if (AnswerQuery(iid, object, result)) return result;
            IUnknown* plugIn = GetPlugInObject();
            return plugIn ? plugIn->QueryInterface(iid, object) : E_NOINTERFACE;
        });
    }
    ULONG AddRef() final {
        return RunForModule([&] { return CountUp(); });
    }
    ULONG Release() final {
        return RunForModule([&] { return CountDown(); });
    }

    /// Deleted only through `DeleteInterfaceWrapper` (by the owning native).
    virtual ~TInterfaceWrapperOf() = default;

protected:
    TInterfaceWrapperOf(void* native, TAnimatableComponent* animatable, const IID* identity)
        : TInterfaceWrapper(static_cast<Interface*>(this), native, animatable, identity) {
        SetDeleter([](TInterfaceWrapper* wrapper) { delete static_cast<TInterfaceWrapperOf*>(wrapper); });
    }

    /// The interface of the plug-in object of the component this wrapper stands for, asked for
    /// identities the host does not answer (no reference added); null in kinds that do not forward
    /// to the extension, and while the component has no plug-in object.
    virtual IUnknown* GetPlugInObject() { return nullptr; }
};

/// Remembers the interface table of `face` as one of a host-made wrapper whose state is `wrapper`.
/// `NewInterfaceWrapper` does this for the interface of every wrapper it makes; a kind with a
/// second face (a second table) registers that one too.
void RegisterWrapperTable(const IUnknown* face, const TInterfaceWrapper& wrapper);
/// Whether `object`'s table is one of a wrapper the host made (null: false). Reads only the first
/// word.
bool IsHostWrapper(const IUnknown* object);

/// A new wrapper of kind `Wrapper`, made with `args`; its table is remembered as a host-made one.
/// Every wrapper is made this way (never by a plain `new`) and deleted by
/// `DeleteInterfaceWrapper`.
template <class Wrapper, class... Args>
Wrapper* NewInterfaceWrapper(Args&&... args) {
    Wrapper* wrapper = new Wrapper(std::forward<Args>(args)...);
    static const bool registered =
        (RegisterWrapperTable(static_cast<TInterfaceWrapper*>(wrapper)->GetInterface(), *wrapper), true);
    (void)registered;
    return wrapper;
}

/// The host-made wrapper behind `object`, or null for anything else (an extension's own object is
/// not read beyond its first word).
TInterfaceWrapper* AsHostWrapper(IUnknown* object);
/// The native object of a host-made wrapper, read from its state (the second word) after its table
/// was checked; null for null and for any object the host did not make. For the operations that
/// accept only host-made wrappers.
void* GetHostWrapperNative(IUnknown* object);
/// What `object` answers for `IID_NativeObject` (no reference is taken); null for null and for an
/// object that does not answer. For the operations that accept any object that answers.
void* QueryNativeObject(IUnknown* object);

/// `RunForModule` for the calls a renderer makes per pixel or per hit: when the innermost failure
/// frame is a host frame (or there is none) the body runs without a boundary frame of its own,
/// since a failure raised in it reaches that frame as the same exception either way; under a
/// module frame it runs in `RunForModule`. The same rule: it must be the whole body of the call.
template <class Body>
auto RunForModuleHit(Body&& body) -> decltype(body()) {
    const TFailureFrame* top = *GetTopHandler();
    if (!top || !top->IsModuleFrame()) return body();
    return RunForModule(std::forward<Body>(body));
}

/// Deletes a host-made wrapper with its component information object; null is ignored. Only the
/// native that owns the wrapper calls it, from its destructor.
void DeleteInterfaceWrapper(IUnknown* wrapper);
/// Links the host-made wrapper `inner` inside the host-made `wrapper` (`TInterfaceWrapper::SetInner`);
/// nothing when either is null or not host-made.
void LinkInterfaceWrappers(IUnknown* wrapper, IUnknown* inner);
/// `TInterfaceWrapper::SetOuter` of the host-made `wrapper`; nothing for null or another object.
void SetInterfaceWrapperOuter(IUnknown* wrapper, IUnknown* outer);
/// `TInterfaceWrapper::AnswerOwnQuery` of the host-made `wrapper`; E_NOINTERFACE (result null) for
/// null or another object.
HRESULT QueryInterfaceWrapperOwn(IUnknown* wrapper, const IID& iid, void** object);
