// scene/ModelerRegistryHooks.cpp
#include "scene/ModelerRegistryHooks.h"

namespace {

TModelerRegistryHooks gHooks;

} // namespace

TModelerRegistryHooks SetModelerRegistryHooks(const TModelerRegistryHooks& hooks) {
    // Copied by value, since a reference would show the new hooks after the assignment.
    const TModelerRegistryHooks previous = gHooks;
    gHooks = hooks;
    return previous;
}

OSType GetModelerForTag(OSType tag) {
    // Tested apart from the count hook, so either may be installed alone.
    return gHooks.getModelerFor ? gHooks.getModelerFor(tag) : 0;
}

int32_t CountModelersOfKindForTag(OSType tag, int32_t kind) {
    return gHooks.countModelersOfKind ? gHooks.countModelersOfKind(tag, kind) : 0;
}
