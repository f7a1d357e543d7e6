// scene/SceneWizardHooks.cpp - the installed scene wizard table.
#include "scene/SceneWizardHooks.h"

namespace {

TSceneWizardHooks gSceneWizardHooks;

} // namespace

TSceneWizardHooks SetSceneWizardHooks(const TSceneWizardHooks& hooks) noexcept {
    // Copied before the overwrite, so the caller can reinstall it later.
    const TSceneWizardHooks previous = gSceneWizardHooks;
    gSceneWizardHooks = hooks;
    return previous;
}

const TSceneWizardHooks& GetSceneWizardHooks() noexcept {
    // A held reference also sees tables installed afterwards.
    return gSceneWizardHooks;
}
