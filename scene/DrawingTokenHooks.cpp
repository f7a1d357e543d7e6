// scene/DrawingTokenHooks.cpp - the installed drawing token hooks.
#include "scene/DrawingTokenHooks.h"

namespace {

// Keeps one program-wide set of hooks, null until installed and replaced as a whole.
TDrawingTokenHooks gDrawingTokenHooks;

} // namespace

TDrawingTokenHooks SetDrawingTokenHooks(TDrawingTokenHooks hooks) noexcept {
    // Copied before the overwrite, so a caller can reinstall it.
    const TDrawingTokenHooks previous = gDrawingTokenHooks;
    gDrawingTokenHooks = hooks;
    return previous;
}

const TDrawingTokenHooks& GetDrawingTokenHooks() noexcept {
    return gDrawingTokenHooks;
}
