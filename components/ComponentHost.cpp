// components/ComponentHost.cpp
#include "components/ComponentHost.h"

#include "components/ExtensionScan.h"
#include "components/RequiredComponents.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/TDynamicArray.h"

// Brings the component host up and takes it down, with the registry as the state its steps share.
// Built-in families go in before the scanned modules, and the aliases follow the scan because
// their targets may come from it. A missing required component ends start-up with a failure, even
// when no alert service exists to report it.
void AddRendererAliases(TComponentRegistry& registry) {
    registry.AddAlias('rend', 'kbmR', 'abRT');
    registry.AddAlias('rend', 'rayt', 'abRT');
    registry.AddAlias('rend', 'kbmZ', 'zbuf');
}

void StartComponentHost(const TComponentHostStartup& startup) {
    InstallPlugInCallbacks();
    TComponentRegistry* registry = CreateComponentRegistry();
    if (startup.registerFamilies) startup.registerFamilies(*registry, startup.data);
    TComponentIdList required = ReadRequiredComponents(kRequiredComponentsID);
    // The scan only borrows the list. It must run before the check below, which takes over
    // ownership and leaves `required` empty.
    ScanExtensionModules(startup.programFolder, startup.safeStart ? required.get() : nullptr);
    AddRendererAliases(*registry);
    if (!CheckRequiredComponents(std::move(required))) {
        if (KFailureAlertServices* services = GetFailureAlertServices()) {
            TErrorText empty;
            services->ShowAlert(kAlertRequiredComponentMissing, empty, empty, empty);
        }
        Failure(0, kSilentFailureMessage);
    }
}

void ShutDownComponentHost() {
    FreeComponentLock();
    DeleteComponentRegistry();
    RemovePlugInCallbacks();
}
