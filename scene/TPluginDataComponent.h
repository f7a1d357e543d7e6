// scene/TPluginDataComponent.h - plug-in components whose parameters a template describes and
// a key-frame engine may animate, their per-thread clones, and the feature families.
//
// A plug-in data component is a component instance (its parameter block laid out by the
// template, the component's parameter map) and at the same time an animatable component that
// declares every animatable template entry. Copies between such components report every value
// that changed and keep the serial number of their source, so that lists can match items by
// identity. `TThreadClonedComponent` gives every render thread a private clone of the plug-in
// object; the main thread always uses the component itself.
//
// Copy modes: 0 copies values and reports each change; 1 also copies the animation's keys; 2
// makes a clone for a new owner (with shared parameters the plug-in object is shared); 3 copies
// values into an existing component and reports each change.
#pragma once

#include "components/TExternalComponent.h"
#include "scene/TAnimatableComponent.h"

class TComponentRegistry;
class TCriticalSection;
class TPointerList;
class TThreadGlobal;

/// {930CE071-9F0B-11D0-8531-00A0C90C1BF1}: the interface through which a plug-in takes part in
/// its component's animation. Operations numbered from 1, IUnknown's first.
constexpr IID IID_AnimationClient = {
    0x930CE071, 0x9F0B, 0x11D0, {0x85, 0x31, 0x00, 0xA0, 0xC9, 0x0C, 0x1B, 0xF1}};

class IAnimationClient : public IUnknown {
public:
    /// 4: the component's animatable part.
    virtual HRESULT SetAnimatable(TAnimatableComponent* component) = 0;
    /// 5: the component has declared its parameters.
    virtual HRESULT EndDeclaration() = 0;
    /// 6: the declared value with this key was updated.
    virtual HRESULT ParameterUpdated(OSType key) = 0;
    /// 7: a copy with the keys (mode 1) went to the component holding this plug-in object.
    virtual HRESULT SetCopyTarget(IUnknown* object) = 0;

protected:
    ~IAnimationClient() = default;
};

class TPluginDataComponent : public TExternalComponent, public TAnimatableComponent {
public:
    /// Takes the next serial number.
    TPluginDataComponent();
    /// Releases the animation client and lets go of the objects behind pointer parameters.
    ~TPluginDataComponent() override;

    // Both bases count with the animatable part's count.
    ULONG AddRef() override;
    ULONG Release() override;
    /// The animatable part (no reference added) for `IID_AnimatablePart`, the holder for
    /// IID_IUnknown, E_NOTIMPL for others.
    HRESULT QueryInterface(const IID& iid, void** object) override;

    /// Also asks the object for the animation client and, when offered, tells it this component.
    void SetPlugInObject(IUnknown* object) override;
    /// `CloneWithMode` (0): the copy serves both as instance and as animatable part.
    TPluginDataComponent* Clone() override;
    /// `CopyParameters` (this, 0, target) when the target is a plug-in data component.
    void CopyTo(TExternalComponent* target) override;
    /// A new component of the same class with `CopyParameters` (this, mode, new).
    virtual TPluginDataComponent* CloneWithMode(int16_t mode);

    /// Hands the key to the animation client.
    void ParameterUpdated(OSType key) override;
    /// The group (component id, descriptor name), then every animatable template entry in
    /// order, then the client's end of declaration.
    void DeclareParameters() override;
    void DeletingDestructor(uint32_t flags) override;

    /// Makes `target` equal to `source` in copy mode `mode` (see the file comment); the target
    /// takes the source's serial number.
    static void CopyParameters(TPluginDataComponent* source, int16_t mode, TPluginDataComponent* target);
    /// Copies one parameter by type; `code` is mode * 65536 + the entry's 1-based animatable
    /// index (0 when not animatable). In modes 0 and 3 a changed value is reported.
    void CopyParameterWithCode(OSType type, void* target, const void* source, int32_t code);

    /// Writes the parameter and reports it when it is animatable.
    void SetParameter(OSType key, const void* value);
    void GetTemplateParameter(OSType key, void* value);
    /// The component id within its family.
    OSType GetType() const;
    const char* GetDescriptorName() const;
    /// The 'MAPV' movie map when the template has 'mtim' ('long') and 'MAPV' ('mvtr'); else null.
    TTokenObject* GetMovieMapParameter();
    /// Takes over `other`'s animation and records this component's current values into it.
    void AdoptAnimation(TPluginDataComponent* other);

    /// 'ACom' reads the animation; 'bkmp' and 'glmp' are read as 'MAPV'; the others as parameters.
    bool ReadInstanceToken(OSType key, TStream& stream) override;
    /// The parameters, then the animation under 'ACom' when animation is on.
    void WriteInstanceTokens(TStream& stream) override;

    int32_t GetSerialNumber() const { return fSerialNumber; }
    /// Takes the next serial number, as a new component does: copies made before no longer
    /// match this component by identity.
    void RenewSerialNumber();
    bool HasSharedParameters() const { return fSharedParameters; }
    void SetSharedParameters(bool shared) { fSharedParameters = shared; }
    IAnimationClient* GetAnimationClient() const { return fAnimationClient; }
    /// The component's extension interface object (not counted for the caller), made on the
    /// first call for the families that have one (interfaces/NativeWrappers.h) and destroyed with the
    /// component; a copy starts without one. Null without interface makers. Main thread.
    IUnknown* GetExtensionInterface();

protected:
    /// The 1-based index of `key` among the animatable template entries; 0 when it is not one.
    int32_t AnimatableIndex(OSType key);

private:
    bool fSharedParameters = false;
    IAnimationClient* fAnimationClient = nullptr;
    int32_t fSerialNumber;
    IUnknown* fExtensionInterface = nullptr;
};

/// Makes the component in `*slot` (owned by `owner`, declared there at `index`) equal to
/// `source`: a component of another type is released; an empty slot receives a clone (mode 2) and
/// the owner is told; then the values are copied (mode 3). Without a source the slot is emptied.
void SetSubComponent(TAnimatableComponent* owner, TPluginDataComponent** slot, int16_t index,
                     TPluginDataComponent* source);

/// A plug-in data component that gives every render thread its own clone of itself, made on
/// first use and destroyed when the thread ends or with the owner. A thread without per-thread
/// globals (not started by `StartOSThread`) keeps its clones in a list of its own.
class TThreadClonedComponent : public TPluginDataComponent {
public:
    TThreadClonedComponent() = default;
    /// Destroys every clone, frees the per-thread slot and the lock.
    ~TThreadClonedComponent() override;

    /// Makes the per-thread slot and the lock and turns cloning on.
    void Init();
    /// The own plug-in object when cloning is off, for a clone, or on the main thread; else the
    /// calling thread's clone's, made on first use.
    IUnknown* GetPlugInObject() const override;
    /// The main interface of the object `GetPlugInObject` answers, not counted for the caller and
    /// valid while that object is: render workers call their clone through it without asking
    /// for it and counting it on every call. Null when the object has none.
    IComponentMain* GetThreadMainInterface() const;
    /// A new component, cloning on when this one has it, with `CopyParameters`.
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    /// A clone that is not being copied passes it to its owner; otherwise the wrapper's
    /// notification, and every clone's too when cloning is on.
    void ParametersChanged() override;
    void DeletingDestructor(uint32_t flags) override;

    bool IsClone() const { return fIsClone; }
    bool IsCloningOn() const { return fCloning; }
    int32_t CountClones() const;

protected:
    /// A new, empty component of this class (the clone's kind).
    virtual TThreadClonedComponent* NewSameKind();

private:
    /// The clones of a thread without per-thread globals.
    struct TOtherThreadClones;

    static void ReleaseThreadClone(intptr_t value);
    /// This component, or the calling thread's clone of it (see `GetPlugInObject`).
    const TThreadClonedComponent* ThreadComponent() const;
    TThreadClonedComponent* MakeThreadClone();
    /// The calling thread's clone when the thread has no per-thread globals, made on first use.
    TThreadClonedComponent* OtherThreadClone();

    TThreadGlobal* fSlot = nullptr;
    TPointerList* fClones = nullptr;
    TThreadClonedComponent* fOwner = nullptr;
    TCriticalSection* fLock = nullptr;
    TOtherThreadClones* fOtherThread = nullptr; // a clone's list when its thread has no globals
    bool fIsClone = false;
    bool fCloning = false;
    bool fBeingCopied = false;
};

/// A new component of `family` and `id` made by the registry, with its reference; null when it
/// cannot be made or is no plug-in data component (what was made is then released).
TPluginDataComponent* NewPluginDataComponent(OSType family, OSType id);

/// Registers 'shdF', 'fleF', 'fraF' (thread-cloned) and 'data' (plug-in data components):
/// names from string list 5407 (9 to 12), no function table, default '****', an adapter that
/// answers its argument.
void RegisterFeatureFamilies(TComponentRegistry& registry);
