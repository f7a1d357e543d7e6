// scene/TBehaviorComponent.cpp
#include "scene/TBehaviorComponent.h"

#include "components/TComponentRegistry.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"

namespace {

// Forwards calls on a behaviour to its plug-in object and registers the behaviour family. Apart
// from Apply, each forwarding call queries the plug-in object for the interface it needs and
// releases it before returning, so nothing is kept between calls. A missing plug-in object or
// interface gives false or 0 instead of a failure. The two factory functions reach the registry
// through RegisterBehaviorFamily, which pairs the module's function table with the component type.
constexpr int16_t kBehaviorFamilyNameList = 9340;

/// An interface of the plug-in object, or null; the caller releases it.
template <class Interface>
Interface* Query(IUnknown* object, const IID& iid) {
    void* answer = nullptr;
    if (!object || FAILED(object->QueryInterface(iid, &answer))) return nullptr;
    return static_cast<Interface*>(answer);
}

TPlugInFunctionTable* NewBehaviorModule(TPlugInModule* module) {
    return new TBehaviorModule(module);
}

TExternalComponent* NewBehaviorComponent() {
    return new TBehaviorComponent;
}

} // namespace

void TBehaviorComponent::Apply(IUnknown* node) {
    if (!GetPlugInObject()) return;
    // The main interface is not released here, unlike the interfaces that Query hands out, and the
    // result of Apply is dropped.
    if (auto* main = static_cast<IBehaviorMain*>(GetMainInterface())) main->Apply(node);
}

bool TBehaviorComponent::HasBehaviorInterface() {
    IBehaviorPlacement* behavior = Query<IBehaviorPlacement>(GetPlugInObject(), IID_BehaviorInterface);
    if (!behavior) return false;
    behavior->Release();
    return true;
}

bool TBehaviorComponent::SetGlobalTransform(IUnknown* node, void* target, TTransform* transform,
                                            int32_t mode) {
    IBehaviorPlacement* behavior = Query<IBehaviorPlacement>(GetPlugInObject(), IID_BehaviorInterface);
    if (!behavior) return false;
    const HRESULT result = behavior->SetGlobalTransform(node, target, transform, mode);
    behavior->Release();
    // Only S_OK counts as placed: S_FALSE, though a success code, gives false just as an error
    // does.
    return result == S_OK;
}

uint32_t TBehaviorComponent::GetFlags() {
    IBehaviorFlags* flags = Query<IBehaviorFlags>(GetPlugInObject(), IID_BehaviorFlags);
    if (!flags) return 0;
    const uint32_t answer = flags->GetFlags();
    flags->Release();
    return answer;
}

TPluginDataComponent* TBehaviorComponent::CloneWithMode(int16_t mode) {
    auto* copy = new TBehaviorComponent;
    CopyParameters(this, mode, copy);
    return copy;
}

void TBehaviorComponent::DeletingDestructor(uint32_t flags) {
    // With bit 0 clear only the destructor runs and the memory stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TBehaviorComponent();
}

void TBehaviorModule::Resolve() {
    TPlugInFunctionTable::Resolve();
    fApply = Lookup("Apply");
    fSetGlobalTransform = Lookup("SetGlobalTransform");
}

void TBehaviorModule::Dispose() {
    // Runs in the reverse order of Resolve: this table's own entries first, then the base's.
    DisposeFunction(fApply);
    DisposeFunction(fSetGlobalTransform);
    TPlugInFunctionTable::Dispose();
}

void RegisterBehaviorFamily(TComponentRegistry& registry) {
    TString63 name;
    GetIndexedString(name, kBehaviorFamilyNameList, 5);
    registry.RegisterFamily(name.GetText(), kBehaviorFamily, &NewBehaviorModule, &NewBehaviorComponent,
                            kNoComponent, nullptr, 1);
}
