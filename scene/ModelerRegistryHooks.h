// scene/ModelerRegistryHooks.h - how the scene model asks the modeler registry, which lies above
// it (the object catalogue of the modelers), which window module edits a master. The catalogue
// installs the hooks while it exists; without them no master has an editor and none is editable.
#pragma once

#include <cstdint>

using OSType = uint32_t;

struct TModelerRegistryHooks {
    /// The modeler that opens masters of `tag` (the registry's `GetModelerFor`).
    OSType (*getModelerFor)(OSType tag) = nullptr;
    /// The number of registered modelers of `tag` with `kind` (`CountModelersOfKind`).
    int32_t (*countModelersOfKind)(OSType tag, int32_t kind) = nullptr;
};

/// Installs `hooks` (empty ones remove them) and answers the previous ones. Main thread.
TModelerRegistryHooks SetModelerRegistryHooks(const TModelerRegistryHooks& hooks);
/// The modeler for `tag` through the hooks; 0 without them.
OSType GetModelerForTag(OSType tag);
/// The count through the hooks; 0 without them.
int32_t CountModelersOfKindForTag(OSType tag, int32_t kind);
