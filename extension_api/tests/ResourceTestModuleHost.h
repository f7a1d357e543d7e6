// extension_api/tests/ResourceTestModuleHost.h - the resource test module's components in a
// registry, as the extension scan would register them, for the tests of the views over them.
#pragma once

#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"

#include <dlfcn.h>

namespace extension_test {

/// Registers the family "Test" (`kParamTestFamily`) with `newInstance` as its instance factory,
/// then the resource test module (adopted by `registry`) and its components, at the levels a
/// scan gives them (the family 2, 'view' 1). Answers the module.
inline TPlugInModule* RegisterResourceTestModule(TComponentRegistry& registry,
                                                 TExternalComponent* (*newInstance)()) {
    registry.RegisterFamily("Test", kParamTestFamily, nullptr, newInstance, 'void', nullptr);
    auto* module = new TPlugInModule(TESSERA_RESOURCE_TEST_MODULE);
    registry.AdoptModule(module);
    const TApiLevel levels[] = {{kParamTestFamily, 2}, {'view', 1}};
    TScanContext context;
    context.registry = &registry;
    context.levels = levels;
    context.hostVersion = 5;
    LoadModuleComponentsFromFile(module, context);
    return module;
}

/// The parameter test component's recording in the loaded test module, held open while it
/// lives so that the recording outlives the components.
class TParamTestRecording {
public:
    TParamTestRecording() = default;
    ~TParamTestRecording() {
        if (fLibrary) dlclose(fLibrary);
    }
    TParamTestRecording(const TParamTestRecording&) = delete;
    TParamTestRecording& operator=(const TParamTestRecording&) = delete;

    /// Opens the module and finds its two functions; false when any is missing.
    bool Open() {
        fLibrary = dlopen(TESSERA_RESOURCE_TEST_MODULE, RTLD_NOW);
        if (!fLibrary) return false;
        calls = reinterpret_cast<ParamTestCallsFunction>(dlsym(fLibrary, "ParamTestComponentCalls"));
        reset = reinterpret_cast<ParamTestResetFunction>(dlsym(fLibrary, "ParamTestComponentReset"));
        return calls && reset;
    }

    ParamTestCallsFunction calls = nullptr;
    ParamTestResetFunction reset = nullptr;

private:
    void* fLibrary = nullptr;
};

} // namespace extension_test
