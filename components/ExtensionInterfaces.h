// components/ExtensionInterfaces.h: how the component host reaches the extension interfaces.
//
// The extension interfaces (extension_api/) are built on the component host, so the host does
// not call them by name: they hand it their start, their end and the host service object once,
// before the registry is made. Without them the registry starts and ends nothing and modules'
// "DllInitVTCom" receives null.
#pragma once

#include "platform/com/ComTypes.h"

struct TExtensionInterfaceHooks {
    /// Runs right after the registry is made.
    void (*init)() = nullptr;
    /// Runs first in the registry's shutdown.
    void (*shutdown)() = nullptr;
    /// The host service object "DllInitVTCom" receives (not counted; null for none).
    IUnknown* (*hostServices)() = nullptr;
};

/// Installs the hooks (an empty set removes them).
void SetExtensionInterfaceHooks(const TExtensionInterfaceHooks& hooks);
const TExtensionInterfaceHooks& GetExtensionInterfaceHooks();
