// extensions/animation/KeyFrameEngine.h: the key-frame engine of the "Animation" module, one per
// animated component (the 'anim' 'ver1' component, made without a wrapper).
//
// Every public operation takes the engine's own lock, so render threads that evaluate one
// component at the same time see one value; an engine that evaluates a sub-component takes the
// sub-component's engine's lock inside its own (owner before part, never the other way). The one
// exception: `IsAnimated` on a render worker answers without the lock when the answer it kept is
// still current for the time and the engines' edits (extensions/README.md).
#pragma once

#include "extensions/animation/Animation.h"
#include "extensions/common/KeyFrameEdits.h"

#include "scene/TAnimValue.h"
#include "scene/TAnimatableComponent.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class IHostServices;
class ITokenStream;
class ITweener;

namespace animation {

/// The host services, valid from "DllInitVTCom" while the module is loaded.
extern IHostServices* gHost;

/// Answers `IAnimation`, and `IKeyFrameEdits` to the time line component (extensions/common/).
class TKeyFrameEngine final : public IAnimation, public IKeyFrameEdits {
public:
    TKeyFrameEngine() = default;
    TKeyFrameEngine(const TKeyFrameEngine&) = delete;
    TKeyFrameEngine& operator=(const TKeyFrameEngine&) = delete;

    /// The module's engine behind `animation`; null for another engine or null.
    static TKeyFrameEngine* From(IAnimation* animation);

    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT AttachOwner(TAnimatableComponent* owner) override;
    int16_t DeclareValue(void* address, const char* name, OSType key, OSType type) override;
    HRESULT BeginParameterGroup(OSType key, const char* name) override;
    int16_t DeclareSubComponent(TAnimatableComponent* component, const char* name, OSType key) override;
    HRESULT SubComponentReplaced(TAnimatableComponent* component, int16_t index) override;
    HRESULT SetParameterAnimatable(int16_t index, bool on) override;
    HRESULT ClearDeclarations() override;
    int32_t GetParameterCount() override;
    /// `first` receives the parameter's key, `identifier` its index.
    void* GetParameter(int16_t index, int32_t* first, int32_t* identifier, uint8_t* isComponent) override;
    TAnimatableComponent* GetOwner() override;
    /// The number of declared values that have keys.
    int32_t Query() override;
    HRESULT ReadFrom(IUnknown* stream) override;
    HRESULT WriteTo(IUnknown* stream, OSType key) override;
    /// Each value's keys replace those of the target's value at the same index and of the same
    /// type (copies of the values and tweeners).
    HRESULT CopyKeysTo(IAnimation* target) override;
    HRESULT SetTimeManager(IUnknown* timeManager) override;
    /// A value: whether it has keys (and may be animated); when it has, the value at the current
    /// time is written into its address, and the owner is told the value's key when that changed
    /// it (`ParameterUpdated`). A sub-component: whether any of its parameters is
    /// animated, each brought up to date.
    bool IsAnimated(int16_t index) override;
    /// Records a key (see the module's README).
    HRESULT ValueChanged(int32_t index) override;
    /// One sample per `step` ticks from `start` to `end`, both included: the first 32 bits of the
    /// value as its parameter holds it (a byte or a 16-bit value widened). E_INVALIDARG for a
    /// step below 1, a sub-component or a drawing value.
    HRESULT SampleValues(int16_t index, int32_t start, int32_t end, int32_t step, int32_t* values) override;
    /// Answers the number of keys from `start` to `end` (both included); `times` (32-bit ticks)
    /// and `values` (value objects, no reference added) receive them when not null.
    HRESULT GetKeysInRange(int16_t index, int32_t start, int32_t end, void* times, void* values) override;
    /// The value at `time` written at `value`, laid out as the parameter.
    HRESULT GetValueAtTime(void* value, int16_t index, int32_t time) override;
    HRESULT Reserved() override;
    HRESULT SetKeyTweener(int32_t time, int16_t index, TTweener* tweener) override;

    // The time line's key edits (extensions/common/KeyFrameEdits.h).
    HRESULT GetValueName(int16_t index, char* name) override;
    HRESULT MoveKey(int16_t index, int32_t from, int32_t to, IUnknown** replacedValue,
                    IUnknown** replacedTweener) override;
    HRESULT TakeKey(int16_t index, int32_t time, IUnknown** value, IUnknown** tweener) override;
    HRESULT RestoreKey(int16_t index, int32_t time, IUnknown* value, IUnknown* tweener) override;

private:
    struct TKey {
        TAnimKeyRecord record; ///< first, so the record's address is the key's
        ITweener* tweener = nullptr;
    };
    struct TParameter {
        bool isComponent = false;
        void* address = nullptr; ///< the value, or the sub-component
        std::string name;
        OSType key = 0;
        OSType type = 0;
        bool animatable = true;
        std::vector<TKey*> keys;          ///< in time order, records linked
        TAnimValue* between = nullptr;    ///< the blend between two keys, made on first use
        TAnimValue* lastSeen = nullptr;   ///< the value as last seen, for the key at 0 a first change records
        int32_t lastSeenTime = 0;
        /// The last answer of `IsAnimated`, with the time and the edit count it holds for
        /// (read and written atomically; see the source).
        uint64_t answer = 0;
    };

    ~TKeyFrameEngine();

    TParameter* Find(int32_t index);
    TParameter* FindValue(int32_t index);
    int32_t CurrentTime() const;
    bool IsRecording() const;
    /// Takes `timeManager` (a reference) and hands it to the declared sub-components' engines.
    void AdoptTimeManager(IUnknown* timeManager);
    void LinkSubComponent(TAnimatableComponent* component);
    /// The value of `p` at `time` (with keys); null without keys.
    TAnimValue* ValueAt(TParameter& p, int32_t time);
    /// `IsAnimated` of `p` at `time`, evaluated (under the lock).
    bool Evaluate(TParameter& p, int32_t time);
    bool EvaluateComponent(TParameter& p);
    /// Keeps the value at the address as last seen at `time` (once per time unless `always`).
    void NoteLastSeen(TParameter& p, int32_t time, bool always = false);
    TAnimValue* NewValueFromAddress(const TParameter& p);
    /// Inserts a key at `time` holding `value` (taken over) with `tweener` (taken over; the linear
    /// tweener when null), replacing a key already at that time.
    void PutKey(TParameter& p, int32_t time, TAnimValue* value, ITweener* tweener);
    /// The key of `p` at `time` taken out of its list (the caller frees it); null when none.
    static TKey* Unlink(TParameter& p, int32_t time);
    static void Relink(TParameter& p);
    static void ClearKeys(TParameter& p);
    static void FreeParameter(TParameter& p);
    void ReadValueBlock(ITokenStream& stream, TParameter* p);
    void ReadKeyBlock(ITokenStream& stream, TParameter& p);

    std::atomic<ULONG> fCount{1};
    std::recursive_mutex fLock;
    TAnimatableComponent* fOwner = nullptr;
    TAnimatableComponent* fDeclaredIn = nullptr;
    IUnknown* fTimeManager = nullptr;
    std::vector<TParameter> fParameters;
};

} // namespace animation
