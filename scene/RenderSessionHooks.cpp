// scene/RenderSessionHooks.cpp
#include "scene/RenderSessionHooks.h"

namespace {

const TRenderSessionHooks* gRenderSessionHooks = nullptr;

} // namespace

// Only the pointer is kept, so the hooks must outlive their registration; the returned pointer
// lets a caller restore the earlier ones.
const TRenderSessionHooks* SetRenderSessionHooks(const TRenderSessionHooks* hooks) noexcept {
    const TRenderSessionHooks* previous = gRenderSessionHooks;
    gRenderSessionHooks = hooks;
    return previous;
}

const TRenderSessionHooks* GetRenderSessionHooks() noexcept {
    return gRenderSessionHooks;
}
