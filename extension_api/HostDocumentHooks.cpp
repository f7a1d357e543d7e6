// extension_api/HostDocumentHooks.cpp
#include "extension_api/HostDocumentHooks.h"

namespace {

// Starts with null members, so callers must test a hook before calling it.
THostDocumentHooks gHooks;

} // namespace

void SetHostDocumentHooks(const THostDocumentHooks& hooks) {
    gHooks = hooks;
}

const THostDocumentHooks& GetHostDocumentHooks() {
    return gHooks;
}
