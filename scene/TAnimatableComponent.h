// scene/TAnimatableComponent.h - the animatable part of every data object whose values can
// change over time, and the key-frame engine interface it talks to.
//
// A derived class declares its animatable values (by address, display name, key and value type)
// and its animatable sub-components to an attached animation, in a fixed order; the 1-based
// position of a value in that order is the index by which the class later reports a change of
// it. The animation is the component 'anim' 'ver1' of an extension module, made through the
// component registry. Without one, animation is never on, every forwarding operation answers
// 0, false or null and does nothing, and the program works on static values.
//
// Reference counts change with interlocked operations; everything else on the main thread,
// except the evaluation guard (`TEvaluationGuard`) that render workers take.
#pragma once

#include "components/ExtensionInterfaces.h" // GetStreamExtension
#include "foundation/TokenText.h"
#include "interfaces/ComponentInterfaces.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class TAnimatableComponent;
class TComponentRegistry;
class TCriticalSection;
class TStream;
class TTimeManager;
class TTweener;

/// {930CE073-9F0B-11D0-8531-00A0C90C1BF1}: the id an animatable component answers with itself (the
/// extension interfaces answer a different id, `IID_AnimatableComponent`, for a native's face).
constexpr IID IID_AnimatablePart = {
    0x930CE073, 0x9F0B, 0x11D0, {0x85, 0x31, 0x00, 0xA0, 0xC9, 0x0C, 0x1B, 0xF1}};

/// The key-frame engine's family and component id.
constexpr OSType kAnimationFamily = 'anim';
constexpr OSType kAnimationComponentID = 'ver1';

/// The key-frame engine ('anim' 'ver1') as the program calls it. Operations are numbered from 1
/// with the three of IUnknown first; the engine's own list counts them from 0 ("slot n" there is
/// operation n + 1 here). Indices of declared parameters are 1-based.
class IAnimation : public IUnknown {
public:
    /// 4: the component whose parameters this animation holds.
    virtual HRESULT AttachOwner(TAnimatableComponent* owner) = 0;
    /// 5: declares one value; answers the index given to it.
    virtual int16_t DeclareValue(void* address, const char* name, OSType key, OSType type) = 0;
    /// 6: names the owner's group of parameters (`name` may be null).
    virtual HRESULT BeginParameterGroup(OSType key, const char* name) = 0;
    /// 7: declares a sub-component (null for none); answers the index given to it.
    virtual int16_t DeclareSubComponent(TAnimatableComponent* component, const char* name, OSType key) = 0;
    /// 8: the sub-component declared at `index` was replaced (null for none).
    virtual HRESULT SubComponentReplaced(TAnimatableComponent* component, int16_t index) = 0;
    /// 9: whether the parameter at `index` may be animated.
    virtual HRESULT SetParameterAnimatable(int16_t index, bool on) = 0;
    /// 10: forgets every declaration.
    virtual HRESULT ClearDeclarations() = 0;
    /// 11: the number of declared parameters (values and sub-components).
    virtual int32_t GetParameterCount() = 0;
    /// 12: the value's address or the sub-component at `index`; two engine-defined words (the
    /// second identifies the parameter to the owner) and whether it is a sub-component.
    virtual void* GetParameter(int16_t index, int32_t* first, int32_t* identifier, uint8_t* isComponent) = 0;
    /// 13: the component in which the owner is declared as a sub-component, or null.
    virtual TAnimatableComponent* GetOwner() = 0;
    /// 14: an engine-defined value.
    virtual int32_t Query() = 0;
    /// 15: reads the animation's block from a token stream interface (`IID_ITokenStream`).
    virtual HRESULT ReadFrom(IUnknown* stream) = 0;
    /// 16: writes the animation under `key` to a token stream interface.
    virtual HRESULT WriteTo(IUnknown* stream, OSType key) = 0;
    /// 17: copies the keys into another animation.
    virtual HRESULT CopyKeysTo(IAnimation* target) = 0;
    /// 18: the time manager's plug-in object (null for none), from which the current time is read.
    virtual HRESULT SetTimeManager(IUnknown* timeManager) = 0;
    /// 19: whether the parameter at `index` is animated.
    virtual bool IsAnimated(int16_t index) = 0;
    /// 20: the program changed the value at `index`.
    virtual HRESULT ValueChanged(int32_t index) = 0;
    /// 21: the values of parameter `index` from `start` to `end` every `step` ticks.
    virtual HRESULT SampleValues(int16_t index, int32_t start, int32_t end, int32_t step,
                                 int32_t* values) = 0;
    /// 22: the keys of parameter `index` between `start` and `end`: their times and values.
    virtual HRESULT GetKeysInRange(int16_t index, int32_t start, int32_t end, void* times, void* values) = 0;
    /// 23: the value of parameter `index` at `time`, into `value`.
    virtual HRESULT GetValueAtTime(void* value, int16_t index, int32_t time) = 0;
    /// 24: not called by the program.
    virtual HRESULT Reserved() = 0;
    /// 25: the tweener of the key at `time` of the value at `index`.
    virtual HRESULT SetKeyTweener(int32_t time, int16_t index, TTweener* tweener) = 0;

protected:
    ~IAnimation() = default;
};

/// The animatable part. Virtual operations come in this order (operation n counted from 1, the
/// three of IUnknown first); there is no C++ virtual destructor: operation 19 is the deleting
/// destructor, so that the table is the one extension code sees.
class TAnimatableComponent : public IUnknown {
public:
    /// Animation off, reference count 1, the lock made (none while OS threading is off).
    TAnimatableComponent();
    TAnimatableComponent(const TAnimatableComponent&) = delete;
    TAnimatableComponent& operator=(const TAnimatableComponent&) = delete;

    /// 1: this component, without a reference added, for `IID_AnimatablePart`; E_NOTIMPL
    /// for any other id (IUnknown's too).
    HRESULT QueryInterface(const IID& iid, void** object) override;
    /// 2: interlocked increment; the new count.
    ULONG AddRef() override;
    /// 3: interlocked decrement; at 0 the component deletes itself (operation 19); below 0
    /// raises -1. Answers the count the decrement produced.
    ULONG Release() override;
    /// 4: one of the declared values with this key changed; nothing in the base.
    virtual void ParameterUpdated(OSType key);
    /// 5: passes the request to the owner under the identifier of the parameter that holds this
    /// component; false without owner.
    virtual bool EditParameter(int32_t identifier, int32_t code);
    /// 6: the animatable part of a copy; the base raises -1.
    virtual TAnimatableComponent* Clone();
    /// 7: destroys and frees the component.
    virtual void Destroy();
    /// 8: `GetAnimation` of `component`.
    virtual IAnimation* GetAnimationOf(TAnimatableComponent* component);
    /// 9, 10: passed to the owner like `EditParameter`.
    virtual bool SelectNodeParameter(int32_t identifier);
    virtual bool SelectMasterParameter(int32_t identifier);
    /// 11: tells the animation that the value at 1-based `index` changed; answers 0.
    virtual int32_t ValueChanged(int32_t index);
    /// 12: whether the parameter at `index` is animated.
    virtual bool IsAnimated(int16_t index);
    /// 13: declares one value; the index the animation gives it, 0 without animation.
    virtual int16_t DeclareValue(void* address, const char* name, OSType key, OSType type);
    /// 14: declares a sub-component, first switching its animation to match this one's; the
    /// index given to it, 0 without animation.
    virtual int16_t DeclareSubComponent(TAnimatableComponent* component, const char* name, OSType key);
    /// 15: the animation forgets every declaration; answers 0.
    virtual int32_t ClearParameters();
    /// 16: whether the parameter at 1-based `index` may be animated; answers 0.
    virtual int32_t AnimationNotify(int16_t index, bool on);
    /// 17: the sub-component declared at `index` was replaced by `component` (null for none),
    /// whose animation is turned on when this one has one.
    virtual void ReplaceSubComponent(TAnimatableComponent* component, int16_t index);
    /// 18: the attached animation; null while animation is off.
    virtual IAnimation* GetAnimation();
    /// 19: the deleting destructor: runs the destructor and, with bit 0 of `flags`, frees the
    /// memory. Every concrete class overrides it for its own type.
    virtual void DeletingDestructor(uint32_t flags);
    /// 20: the number of declared parameters; 0 without animation.
    virtual int32_t GetParameterCount();
    /// 21: the parameter at 1-based `index` (see `IAnimation::GetParameter`); null without
    /// animation.
    virtual void* GetParameter(int16_t index, int32_t* first, int32_t* identifier, uint8_t* isComponent);
    /// 22: the component in which this one is declared; null without animation.
    virtual TAnimatableComponent* GetOwner();
    /// 23: the animation's query value; 0 without animation.
    virtual int32_t AnimationQuery();
    /// 24: declares the values and sub-components; nothing in the base. Overrides call the base
    /// first, then `BeginParameterGroup`, then declare in their fixed order.
    virtual void DeclareParameters();

    /// Whether the parameter at `index` is animated and the caches drawn from it are refreshed
    /// here: on the program's thread only. A render's workers read what the frame's preparation
    /// refreshed (`PrepareNodesForRenderWorkers`), at the one time the frame is rendered at.
    bool RefreshesFromAnimation(int16_t index);
    /// Turns animation on (a new 'anim' 'ver1' when animation is available, the parameters
    /// declared once, the declared sub-components turned on too) or off (released).
    void EnableAnimation(bool on);
    /// Hands the animation the time manager's plug-in object (null for no manager).
    void SetAnimationTime(TTimeManager* timeManager);
    /// Tells the animation the tweener of the key at `time` of the value at `index`.
    void SetKeyTweener(int32_t time, int16_t index, TTweener* tweener);
    /// Writes the animation under `key` when the scene file version being written is 4 or more.
    void WriteAnimation(TStream& stream, OSType key);
    /// Brings every declared value, and those of the declared sub-components, to the time of
    /// the animation's time manager: the animation sets a value only when it is read. Nothing
    /// without animation.
    void EvaluateDeclaredValues();
    /// Reads a stored animation (turning animation on) or skips it when animation is not
    /// available; notes that animation data was read either way.
    void ReadAnimation(TStream& stream);
    /// Mode 1 only: animation on `target` to match this one and the keys copied into it.
    void CopyAnimationTo(int16_t mode, TAnimatableComponent* target);
    /// Names the group of parameters (`name` may be null); nothing without animation.
    void BeginParameterGroup(OSType key, const char* name);

protected:
    /// Releases the animation and deletes the lock. Not virtual: see operation 19.
    ~TAnimatableComponent();

private:
    friend class TEvaluationGuard;
    /// The identifier under which the owner declared this component; raises -1 when the owner
    /// does not hold it.
    int32_t FindIdentifierInOwner(TAnimatableComponent* owner);

    IAnimation* fAnimation = nullptr;
    int32_t fRefCount = 1;
    TCriticalSection* fLock = nullptr;
    int32_t fBusy = 0;
};

/// The evaluation guard: render workers evaluate components while the main thread may set the
/// time. `Lock` enters the component's critical section only when the component is animated or
/// already being evaluated, so static components are read without locking; it answers whether
/// the parameter is animated (the caller then refreshes what it cached). The destructor unlocks.
class TEvaluationGuard {
public:
    TEvaluationGuard() = default;
    ~TEvaluationGuard() { Unlock(); }
    TEvaluationGuard(const TEvaluationGuard&) = delete;
    TEvaluationGuard& operator=(const TEvaluationGuard&) = delete;

    bool Lock(TAnimatableComponent* component, int16_t index);
    /// Clears the busy flag and leaves the section when it was entered; nothing when not locked.
    void Unlock();

private:
    TAnimatableComponent* fComponent = nullptr;
    bool fEntered = false;
};

/// The flag that a stored animation was met: cleared when a scene read starts, set by every
/// `ReadAnimation`, so that the reader can warn about animation no extension can play.
void ClearAnimationDataRead();
bool WasAnimationDataRead();

/// Registers family 'anim': display name string 2 of list 9340, no function table, no
/// instance factory, default 'void'. Only extension modules supply its components.
void RegisterAnimFamily(TComponentRegistry& registry);
