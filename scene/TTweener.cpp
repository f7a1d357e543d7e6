// scene/TTweener.cpp
#include "scene/TTweener.h"

#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "scene/TAnimValue.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLinkComponent.h"
#include "scene/TTimeManager.h"

#include <utility>

namespace {

constexpr int16_t kTweenerFamilyNameList = 9340;
constexpr int16_t kTweenerFamilyName = 4;

TPlugInFunctionTable* NewTweenerModule(TPlugInModule* module) {
    return new TTweenerModule(module);
}

// Null until SetTweenerChooser installs one; Choose answers null until then.
TweenerChooser gTweenerChooser = nullptr;

TExternalComponent* NewTweenerComponent() {
    return new TTweenerComponent;
}

/// The component as a tweener component; otherwise it is released and null answered.
TTweenerComponent* AsTweenerComponent(TExternalComponent* component) {
    if (!component) return nullptr;
    if (auto* tweener = dynamic_cast<TTweenerComponent*>(component)) return tweener;
    component->Release();
    return nullptr;
}

} // namespace

// Component and module --------------------------------------------------------------------------

TExternalObject* TTweenerComponent::Clone() {
    auto* copy = new TTweenerComponent;
    CopyComponentTo(copy, true);
    return copy;
}

void TTweenerModule::Resolve() {
    TPlugInFunctionTable::Resolve();
    fDraw = Lookup("XTweenerDraw");
    fDoTween = Lookup("XTweenerDoTween");
}

void TTweenerModule::Dispose() {
    // The tweener's own functions are given up before the base table, the reverse of the order in
    // Resolve.
    DisposeFunction(fDraw);
    DisposeFunction(fDoTween);
    TPlugInFunctionTable::Dispose();
}

void ComputeTween(TTweenerComponent& component, TAnimValue* result, int32_t time, TAnimKeyRecord* key) {
    // Each early return leaves result as the caller had it and reports nothing, so
    // TTweener::DoTween answers S_OK even when no value was made.
    if (!component.GetPlugInObject()) return;
    auto* plugIn = static_cast<ITweenerPlugIn*>(component.GetMainInterface());
    if (!plugIn || !result || !key) return;
    // Only E_NOTIMPL asks for the blend. Any other answer ends the work here, a failure code
    // included.
    if (plugIn->DoTween(result, time, key) != E_NOTIMPL) return;
    // The plug-in only shapes the way: blend the two keys by its factor. Without a next key
    // there is nothing to blend toward.
    TAnimKeyRecord* next = key->next;
    if (!next || !key->value || !next->value) return;
    // For keys at 0x10000 and 0x30000 (1.0 and 3.0 in 16.16) and time 0x18000 (1.5), a plug-in
    // that moves evenly answers 0.25, and the result lies a quarter of the way to the next key.
    float factor = 0;
    if (FAILED(plugIn->GetTweenFactor(&factor, time, key->time, next->time))) return;
    result->Interpolate(&factor, key->value, next->value);
}

// Tweener ---------------------------------------------------------------------------------------

TTweener::TTweener(TTweenerComponent* component) : fComponent(component) {}

TTweener::~TTweener() {
    if (fComponent) fComponent->Release();
}

TTweener* TTweener::InitWithType(OSType id) {
    TComponentRegistry* registry = GetComponentRegistry();
    TTweenerComponent* component =
        registry ? AsTweenerComponent(registry->NewComponent(kTweenerFamily, id)) : nullptr;
    // A missing registry, an id that yields no component and a component of another type all
    // arrive here as null; Failure raises, so the tweener is made only on a real component.
    if (!component) Failure(-1);
    return new TTweener(component);
}

HRESULT TTweener::QueryInterface(const IID& iid, void** object) {
    // Both bases derive from IUnknown, so the cast has to name one of them. Using ITweener for
    // both ids gives the same IUnknown pointer each time, which COM takes as the object's
    // identity.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_Tweener)) {
        *object = static_cast<ITweener*>(this);
    } else if (IsEqualGUID(iid, IID_TweenerSecond)) {
        *object = static_cast<ITweenerSecond*>(this);
    } else {
        IUnknown* plugIn = fComponent->GetPlugInObject();
        // By COM rule the plug-in object adds its own reference on success, so this path must not
        // reach the AddRef below.
        if (plugIn) return plugIn->QueryInterface(iid, object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG TTweener::AddRef() {
    return static_cast<ULONG>(++fRefCount);
}

ULONG TTweener::Release() {
    // Kept in a local because fRefCount is gone once the object is deleted.
    const int32_t left = --fRefCount;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

bool TTweener::IsEqual(ITweener* other) {
    // A null or an ITweener of another class fails the cast and counts as unequal.
    auto* tweener = dynamic_cast<TTweener*>(other);
    return tweener && fComponent->IsEqual(tweener->fComponent);
}

ITweener* TTweener::Clone() {
    auto* copy = static_cast<TTweenerComponent*>(fComponent->Clone());
    return new TTweener(copy);
}

HRESULT TTweener::DoTween(TAnimValue* result, int32_t time, TAnimKeyRecord* key) {
    ComputeTween(*fComponent, result, time, key);
    return S_OK;
}

HRESULT TTweener::Draw(IUnknown* view, TAnimValue* first, TAnimValue* second) {
    auto* plugIn = static_cast<ITweenerPlugIn*>(fComponent->GetMainInterface());
    if (!view || !plugIn || !fComponent->GetPlugInObject()) return E_FAIL;
    void* viewInterface = nullptr;
    // A view that reports success but hands back null is treated like one without the interface.
    // The reference gained here is released after drawing.
    if (FAILED(view->QueryInterface(IID_TweenerViewInterface, &viewInterface)) || !viewInterface)
        return E_NOINTERFACE;
    auto* port = static_cast<IUnknown*>(viewInterface);
    const HRESULT result = plugIn->Draw(port, first, second);
    port->Release();
    return result;
}

ITweener* TTweener::Choose(void* argument) {
    // Tested before the clone is made, since the clone is handed to the chooser and nothing else
    // here would release it.
    if (!gTweenerChooser) return nullptr;
    // The chooser gets a clone, so this tweener keeps its own component whatever is chosen or
    // cancelled.
    auto* current = static_cast<TTweenerComponent*>(fComponent->Clone());
    TTweenerComponent* chosen = gTweenerChooser(current, argument);
    return chosen ? new TTweener(chosen) : nullptr;
}

HRESULT TTweener::SecondaryCall(void* argument) {
    IUnknown* plugIn = fComponent->GetPlugInObject();
    void* answer = nullptr;
    // Asks the plug-in object directly: this tweener's own QueryInterface would answer this id
    // with the tweener itself, and the call would recurse without end.
    if (!plugIn || FAILED(plugIn->QueryInterface(IID_TweenerSecond, &answer)) || !answer)
        return E_NOINTERFACE;
    auto* second = static_cast<ITweenerSecond*>(answer);
    const HRESULT result = second->SecondaryCall(argument);
    second->Release();
    return result;
}

TweenerChooser SetTweenerChooser(TweenerChooser chooser) noexcept {
    // Answering the previous chooser lets a caller put it back later.
    return std::exchange(gTweenerChooser, chooser);
}

TTweener* ReadTweener(TStream& stream) {
    // The reference that was read passes to the new tweener; a component of another type has
    // already been released by AsTweenerComponent.
    TTweenerComponent* component = AsTweenerComponent(ReadComponentRef(stream));
    return component ? new TTweener(component) : nullptr;
}

void RegisterAnimationFamilies(TComponentRegistry& registry) {
    TString63 name;
    GetIndexedString(name, kTweenerFamilyNameList, kTweenerFamilyName);
    registry.RegisterFamily(name.GetText(), kTweenerFamily, &NewTweenerModule, &NewTweenerComponent,
                            kNoComponent, nullptr, 1);
    RegisterAnimFamily(registry);
    RegisterDeformerFamily(registry);
    RegisterLinkFamily(registry);
    RegisterBehaviorFamily(registry);
    RegisterTimeManagerFamily(registry);
}
