// components/TExternalComponent.h: component instances and how they are stored.
//
// Every instance of a plug-in component, and the wrapper of most built-in ones, derives from
// `TExternalComponent`: it pairs the component's descriptor with the plug-in's COM object and
// shows the plug-in's parameter buffer as a token face (`TParamBlock`). The wrappers of each
// family add the family's operations.
//
// Stored form, alone (`WriteComponentRef`):   family { id { parameters [xdat {...}] isEx 1 } }
//                or absent:                   void 0
//        in a list (`WriteComponentList`):    key { id { ... } void { } id { ... } }
// A stored id that is not installed is skipped: null alone, and the list gets shorter.
//
// Instances are reference counted (1 when made; `Release` to 0 deletes) with interlocked
// operations, so render threads may add and release references; everything else runs on the
// thread that owns the instance.
#pragma once

#include "components/TParamBlock.h"
#include "foundation/TokenText.h"
#include "platform/com/ComTypes.h"

#include <cstdint>
#include <memory>

class IComponentMain;
class KEventHandler;
class TComponentInfo;
class TParamDialog;
class TPointerList;
class TStream;
class TString;

/// Reference-counted holder of a plug-in object.
///
/// Virtual operations in slot order: `QueryInterface`, `AddRef`, `Release`, the destructor,
/// `SetPlugInObject`, `Clone`, `GetPlugInObject`, `GetHostObject`.
class TExternalObject : public IUnknown {
public:
    TExternalObject() = default;
    TExternalObject(const TExternalObject&) = delete;
    TExternalObject& operator=(const TExternalObject&) = delete;

    /// The holder itself for IID_IUnknown; E_NOTIMPL for any other id.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// At 0 deletes the holder; below 0 (a release without its reference) raises -1 while the
    /// debug flag is set.
    ULONG Release() override;
    /// Releases the plug-in object.
    virtual ~TExternalObject();

    /// Stores the object, taking over the caller's reference (the old one is not released).
    virtual void SetPlugInObject(IUnknown* object);
    /// A new holder of the same kind with a copy of this one (`CopyObjectTo` with cloning).
    virtual TExternalObject* Clone();
    virtual IUnknown* GetPlugInObject() const { return fObject; }
    /// An object the host hands to the plug-in; null here.
    virtual void* GetHostObject();

    /// Makes `target` hold this holder's component: with `clone`, a clone of the plug-in object
    /// when it offers one, else (for another component) the target's object is dropped; a target
    /// left without an object gets a new one of this descriptor. The object the target lost is
    /// released last.
    void CopyObjectTo(TExternalObject* target, bool clone);

    /// The descriptor (an alias's descriptor for an alias); not owned.
    TComponentInfo* GetComponentInfo() const { return fInfo; }
    void SetComponentInfo(TComponentInfo* info) { fInfo = info; }
    int32_t GetRefCount() const { return fRefCount; }

protected:
    IUnknown* fObject = nullptr;
    TComponentInfo* fInfo = nullptr;
    int32_t fRefCount = 1;
};

/// A component instance.
///
/// Virtual operations in slot order: those of `TExternalObject`, then `CopyTo`,
/// `CopyParameter`, `GetViewResourceID`, `ParametersChanged`, `HandleEvent`.
class TExternalComponent : public TExternalObject {
public:
    TExternalComponent();
    /// Releases the main interface, then (in the base) the plug-in object.
    ~TExternalComponent() override;

    /// Stores the object, then asks it for its main interface (null when refused).
    void SetPlugInObject(IUnknown* object) override;
    /// A new `TExternalComponent` with `CopyComponentTo` (cloning).
    TExternalObject* Clone() override;

    /// `CopyComponentTo`(target, true).
    virtual void CopyTo(TExternalComponent* target);
    /// Copies one parameter value by type: 'ROTA', 'bool', 'colo', 'dire', 'qfv3', 'qfv2',
    /// 'long', 'qfix', 'qf16', 'scen', 'tree' (pointer-sized), 'shrt' by their bytes, 'c255' as
    /// a C text, 'cstr' into the destination's existing heap string; the others ('minf',
    /// 'mptr', 'mvtr', 'ptr ', 'str#', 'view') are not copied.
    virtual void CopyParameter(OSType type, void* destination, const void* source);
    /// 2624 when the descriptor has a view description, else 2620 when the component has no
    /// resource file of its own, else `GetResourceID`.
    virtual int16_t GetViewResourceID();
    /// Tells the plug-in object that parameters changed, inside the component's resource guard.
    virtual void ParametersChanged();
    /// Hands an event to the plug-in object (see the .cpp) inside the component's resource guard
    /// and a failure frame; while it runs `IsInComponentEvent` answers true.
    virtual void HandleEvent(OSType senderID, KEventHandler* sender, int32_t message);

    /// Copies the "isEx" flag and the component (`CopyObjectTo`); the target fetches its map and
    /// block again; with `copyParameters` every parameter of the map (`CopyParameter`), then
    /// `ParametersChanged` on the target.
    void CopyComponentTo(TExternalComponent* target, bool copyParameters);
    /// The main interface's view resource id (asked inside the component's resource guard); -1
    /// without plug-in object; the descriptor's resource id when the answer is below 1.
    int16_t GetResourceID();
    OSType GetComponentID() const;
    /// The descriptor's name (empty without descriptor).
    const TString& GetName() const;
    /// Same descriptor and every compared parameter equal: 'bool' as truth values, 'c255' and
    /// 'cstr' as strings (case-sensitive), 'colo' as colours, 'long' and 'shrt' as integers,
    /// 'scen' and 'tree' as whole pointers, 'qfix' as floats, 'qfv2' and 'qfv3' as vectors. Other
    /// types are not compared.
    bool IsEqual(TExternalComponent* other);
    /// `DialogToParams`, then `ParametersChanged`.
    void SetParamsFromDialog(TParamDialog& dialog);
    /// Shows the component's parameter dialog modally: the view tree of `GetViewResourceID`
    /// (built in the component's resources) bound to the component in window 2622, titled with
    /// the component's name. Confirmed with "ok  ", the view's values go into the parameters
    /// (`SetParamsFromDialog`). True when there was nothing to show (id -1, or no such view) or
    /// it was confirmed; false when dismissed otherwise. A failure closes the window and passes
    /// on.
    bool RunParamsDialog();

    /// The token face: key = the component id, block = the plug-in's parameter buffer, map = the
    /// descriptor's. Setting a parameter through it is followed by `ParametersChanged`.
    TParamBlock& GetParams() { return fParams; }
    /// The face's tokens: the parameters, 'xdat' when the plug-in object and the stream offer
    /// their persistence interfaces, then 'isEx'.
    void WriteParamTokens(TStream& stream);
    /// 'isEx' into the flag, 'xdat' to the plug-in (skipped when it cannot read it), every other
    /// key to the parameter block.
    bool ReadParamToken(OSType key, TStream& stream);
    /// What the token face stores for the instance (and so what `WriteComponentRef` and
    /// `ReadComponentRef` write and read): `WriteParamTokens` and `ReadParamToken` here; derived
    /// instances add their own blocks.
    virtual void WriteInstanceTokens(TStream& stream) { WriteParamTokens(stream); }
    virtual bool ReadInstanceToken(OSType key, TStream& stream) { return ReadParamToken(key, stream); }

    /// Carried for the component's users; 1 when made.
    bool GetIsEx() const { return (fIsEx & 0xFF) != 0; }
    void SetIsEx(bool isEx) { fIsEx = isEx ? 1 : 0; }
    IComponentMain* GetMainInterface() const { return fMain; }

private:
    class TFace final : public TParamBlock {
    public:
        explicit TFace(TExternalComponent& owner) : fOwner(owner) {}
        bool ReadToken(OSType key, TStream& stream) override;
        void WriteTokens(TStream& stream) override;
        OSType GetTokenKey() override;
        void SetParam(OSType key, const void* source) override;
        uint8_t* GetParamBlock() override;
        TDynamicArray* GetParamMap() override;

    private:
        friend class TExternalComponent;
        TExternalComponent& fOwner;
    };

    TFace fParams;
    uint32_t fIsEx = 1;
    IComponentMain* fMain = nullptr;
};

/// Holds one reference to a component (null: none) for a call that may make its holder let go of it.
class TComponentHold {
public:
    explicit TComponentHold(TExternalComponent* component) : fComponent(component) {
        if (fComponent) fComponent->AddRef();
    }
    ~TComponentHold() {
        if (fComponent) fComponent->Release();
    }
    TComponentHold(const TComponentHold&) = delete;
    TComponentHold& operator=(const TComponentHold&) = delete;

private:
    TExternalComponent* fComponent;
};

/// Whether a component is handling an event (`TExternalComponent::HandleEvent`); the platform
/// layer's event handling reads it.
bool IsInComponentEvent();
/// Sets the flag `IsInComponentEvent` answers (for hosts that run modal loops inside a
/// component's event and put it back afterwards).
void SetInComponentEvent(bool in);

// Persistence ---------------------------------------------------------------------------------

/// `family { id { tokens } }`, or `void 0` for null.
void WriteComponentRef(TStream& stream, TExternalComponent* instance);
/// Reads what `WriteComponentRef` wrote. The family key is read unless `family` is given, the
/// opening brace and the id unless `id` is given. Null for 'void', and for an id the registry
/// cannot make (its block is skipped). A component read gets `ParametersChanged`.
TExternalComponent* ReadComponentRef(TStream& stream, OSType family = 0, OSType id = 0);
/// `key { id { tokens } ... }`, an empty `void { }` block for each null entry.
void WriteComponentList(TStream& stream, OSType key, TPointerList* list);
/// A list of one.
void WriteComponentAsList(TStream& stream, OSType key, TExternalComponent* instance);
/// Reads the block after a list's key: components of `family` (each through the family's
/// adapter), null entries for 'void'; ids the registry cannot make are skipped. The caller
/// owns the list and a reference to each component.
std::unique_ptr<TPointerList> ReadComponentList(TStream& stream, OSType family);
/// Reads a list and keeps its first entry (may be null); the others are released.
TExternalComponent* ReadFirstComponent(TStream& stream, OSType family);
