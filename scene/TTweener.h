// scene/TTweener.h - tweeners: components of family 'twee' that shape how an animated value
// moves from one key to the next, and the host object through which the key-frame engine
// uses them.
//
// The engine hands a tweener the key a time lies after; the tweener's plug-in object either
// computes the whole value itself or answers the fraction of the way to the next key, which
// the value object then blends. Tweeners count references without interlocking: they are used
// under the lock of the component being evaluated.
#pragma once

#include "components/TExternalComponent.h"
#include "components/TPlugInFunctionTable.h"
#include "interfaces/ComponentInterfaces.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class TAnimValue;
class TComponentRegistry;
class TStream;
struct TAnimKeyRecord;

constexpr OSType kTweenerFamily = 'twee';

/// {5C9601AE-7CC3-101C-885F-04021C007002}: the tweener's main interface.
constexpr IID IID_Tweener = {0x5C9601AE, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {5C9601AF-7CC3-101C-885F-04021C007002}: its second interface (and the plug-in's).
constexpr IID IID_TweenerSecond = {
    0x5C9601AF, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {A4CECAE0-3A0D-101C-885F-04021C007002}: the view interface a view hands to a tweener's draw.
constexpr IID IID_TweenerViewInterface = {
    0xA4CECAE0, 0x3A0D, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

/// {5C9601A4-7CC3-101C-885F-04021C007002}: the interface through which the tweener chooser hands
/// the chosen component's plug-in object the chooser's argument (operation 4, as
/// `ITweenerSecond`).
constexpr IID IID_TweenerChooserArgument = {
    0x5C9601A4, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

/// The main interface of a tweener's plug-in object: the component main interface, then:
class ITweenerPlugIn : public IComponentMain {
public:
    /// 11: the fraction of the way from the key (at `keyTime`) to the next key (at
    /// `nextKeyTime`) at `time` (all 16.16 fixed), into `factor`.
    virtual HRESULT GetTweenFactor(float* factor, int32_t time, int32_t keyTime, int32_t nextKeyTime) = 0;
    /// 12: the whole value at `time` after `key` into `result`; E_NOTIMPL to have the host
    /// blend by the factor of operation 11 instead.
    virtual HRESULT DoTween(TAnimValue* result, int32_t time, TAnimKeyRecord* key) = 0;
    /// 13: draws the tweener between two values on a view interface.
    virtual HRESULT Draw(IUnknown* view, TAnimValue* first, TAnimValue* second) = 0;

protected:
    ~ITweenerPlugIn() = default;
};

/// The second interface of a plug-in object (and of `TTweener`): operation 4.
class ITweenerSecond : public IUnknown {
public:
    virtual HRESULT SecondaryCall(void* argument) = 0;

protected:
    ~ITweenerSecond() = default;
};

/// The instance wrapper of family 'twee'.
class TTweenerComponent final : public TExternalComponent {
public:
    /// A new wrapper with this one's component and parameters.
    TExternalObject* Clone() override;
};

/// The function table of a tweener module: "XTweenerDraw" and "XTweenerDoTween".
class TTweenerModule final : public TPlugInFunctionTable {
public:
    explicit TTweenerModule(TPlugInModule* module) : TPlugInFunctionTable(module) {}
    void Resolve() override;
    void Dispose() override;
    PlugInFunction GetDraw() const { return fDraw; }
    PlugInFunction GetDoTween() const { return fDoTween; }

private:
    PlugInFunction fDraw = &MissingCallbackStub;
    PlugInFunction fDoTween = &MissingCallbackStub;
};

/// The value at `time` after `key` into `result`: the plug-in's own tween (operation 12), or,
/// when it answers E_NOTIMPL, `result` blended between the key's value and the next key's by the
/// plug-in's factor (operation 11). Nothing without plug-in object, key or next key.
void ComputeTween(TTweenerComponent& component, TAnimValue* result, int32_t time, TAnimKeyRecord* key);

/// The main interface of the host's tweener object. Operations in slot order (numbered from 1,
/// the three of IUnknown first).
class ITweener : public IUnknown {
public:
    /// 4: both on the same component with equal parameters.
    virtual bool IsEqual(ITweener* other) = 0;
    /// 5: a new tweener on a clone of the component.
    virtual ITweener* Clone() = 0;
    /// 6: `ComputeTween`; answers 0.
    virtual HRESULT DoTween(TAnimValue* result, int32_t time, TAnimKeyRecord* key) = 0;
    /// 7: the plug-in draws between the two values on the view's view interface.
    virtual HRESULT Draw(IUnknown* view, TAnimValue* first, TAnimValue* second) = 0;
    /// 8: lets the user choose a tweener, starting from this one's component; a new tweener, or
    /// null when cancelled (or without a chooser, `SetTweenerChooser`).
    virtual ITweener* Choose(void* argument) = 0;

protected:
    ~ITweener() = default;
};

/// The host's tweener: the main interface, the second interface, the component, the count.
class TTweener final : public ITweener, public ITweenerSecond {
public:
    /// Takes over the caller's reference to `component` (not null). Count 1.
    explicit TTweener(TTweenerComponent* component);
    TTweener(const TTweener&) = delete;
    TTweener& operator=(const TTweener&) = delete;

    /// A tweener on a new component of family 'twee' with `id`; raises -1 when none can be made.
    static TTweener* InitWithType(OSType id);

    /// IID_IUnknown and IID_Tweener answer the main interface, IID_TweenerSecond the second
    /// one (with a reference added); any other id goes to the plug-in object.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// At 0 releases the component and frees the tweener.
    ULONG Release() override;

    bool IsEqual(ITweener* other) override;
    ITweener* Clone() override;
    HRESULT DoTween(TAnimValue* result, int32_t time, TAnimKeyRecord* key) override;
    HRESULT Draw(IUnknown* view, TAnimValue* first, TAnimValue* second) override;
    ITweener* Choose(void* argument) override;
    /// The plug-in object's second interface, operation 4; E_NOINTERFACE without one.
    HRESULT SecondaryCall(void* argument) override;

    TTweenerComponent* GetComponent() const { return fComponent; }
    int32_t GetRefCount() const { return fRefCount; }

private:
    ~TTweener();

    TTweenerComponent* fComponent;
    int32_t fRefCount = 1;
};

/// Poses the tweener chooser dialog showing `current` (a clone, the dialog's from here on) and
/// handing `argument` to each chosen component's plug-in object; answers the component chosen
/// with OK (one reference, the caller's) or null. Lent by the window layer that owns the dialog.
using TweenerChooser = TTweenerComponent* (*)(TTweenerComponent* current, void* argument);
/// Installs the chooser (null: none) and answers the one before. Main thread, at start-up.
TweenerChooser SetTweenerChooser(TweenerChooser chooser) noexcept;

/// Reads a component reference; null for 'void' (or a component that is not a tweener),
/// otherwise a new tweener on the component.
TTweener* ReadTweener(TStream& stream);

/// Registers 'twee' (string 4 of list 9340, `TTweenerModule` tables, `TTweenerComponent`
/// instances, default 'void'), then the other families of the animation subsystem in order:
/// 'anim', 'defo', 'link', 'treb', 'TMgr'.
void RegisterAnimationFamilies(TComponentRegistry& registry);
