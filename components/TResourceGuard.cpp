// components/TResourceGuard.cpp
#include "components/TResourceGuard.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"

#include <atomic>

namespace {

// Process-wide; null stands for the program's own instance.
std::atomic<HINSTANCE> gCurrentInstance{nullptr};

constexpr int16_t kNoInstance = -30009;

KResourceFile* CurrentChain() {
    KAppContext* context = GetAppContext();
    return context ? context->GetCurrentChain() : nullptr;
}

// Failure does not return for a null instance. An instance without a descriptor gives null, and
// the guard then enters nothing.
TComponentInfo* InfoOfInstance(TExternalComponent* instance) {
    if (!instance) Failure(kNoInstance, 0);
    return instance ? instance->GetComponentInfo() : nullptr;
}

} // namespace

HINSTANCE GetCurrentInstance() {
    HINSTANCE instance = gCurrentInstance.load();
    if (!instance) {
        instance = GetModuleHandle(nullptr);
        gCurrentInstance.store(instance);
    }
    return instance;
}

void SetCurrentInstance(HINSTANCE instance) {
    gCurrentInstance.store(instance);
}

// If the saved chain starts at P and entering put M in front, M is closed and P becomes current
// again. If nothing was entered, both are equal and no file is closed.
void RestoreResourceChain(KResourceFile* saved) {
    KAppContext* context = GetAppContext();
    if (!context) return;
    KResourceFile* current = context->GetCurrentChain();
    // Closing the first file empties the chain when the file goes; the saved chain follows.
    if (current && current != saved) CloseResourceFile(current);
    context->SetCurrentChain(saved);
}

// The chain and instance are saved before anything is entered. The instance is read raw, so null
// stays null and is restored as such.
TResourceGuard::TResourceGuard(TPlugInModule* module, TComponentInfo* info)
    : fSavedChain(CurrentChain()), fSavedInstance(gCurrentInstance.load()) {
    if (module)
        module->EnterResources();
    else if (info)
        info->EnterResources();
}

TResourceGuard TResourceGuard::ForComponentInfo(TComponentInfo* info) {
    return TResourceGuard(nullptr, info);
}

TResourceGuard TResourceGuard::ForModule(TPlugInModule* module) {
    return TResourceGuard(module, nullptr);
}

// The descriptor is looked up before the chain is saved, so a null instance fails with nothing to
// undo.
TResourceGuard::TResourceGuard(TExternalComponent* instance)
    : TResourceGuard(nullptr, InfoOfInstance(instance)) {}

void TResourceGuard::Restore() {
    if (fRestored) return;
    // Set before the work, so the destructor does nothing after an explicit Restore, as in
    // CallInComponent.
    fRestored = true;
    RestoreResourceChain(fSavedChain);
    gCurrentInstance.store(fSavedInstance);
}
