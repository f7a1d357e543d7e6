// extension_api/tests/ResourceTestModuleHost.h - the resource test module's components in a
// registry, as the extension scan would register them, for the tests of the views over them.
#pragma once

#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"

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

} // namespace extension_test
