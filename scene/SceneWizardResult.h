// scene/SceneWizardResult.h - furnishing a new scene from the scene wizard's result: ready-made
// scenes ('SCEN'), backgrounds ('BACK'), light sets ('STUD', 'STUO') and texts, all resources
// of the resource file the wizard hands over, replace the scene's default content. Nodes with
// keep flag 0 (the default light, merged nodes, light-set lights) are that default content.
// The wizard itself, its result and the windows are reached through SceneWizardHooks.h. Main
// thread.
#pragma once

#include <cstdint>

class KResourceFile;
class ModuleBase;
class TScene;
class TWizardResult;

using OSType = uint32_t;

/// The scene wizard's category and kind.
constexpr OSType kSceneWizardCategory = 'docn';
constexpr OSType kSceneWizardKind = 'scen';
/// The resource types a scene wizard's steps name.
constexpr OSType kWizardSceneType = 'SCEN';
constexpr OSType kWizardBackgroundType = 'BACK';
constexpr OSType kWizardLightSettingsType = 'STUD';
constexpr OSType kWizardCameraLightType = 'STUO';
/// The base scene of every light set.
constexpr int16_t kLightSetBaseScene = 1000;
/// The editor of 3D text nodes.
constexpr OSType kTextEditorKind = 'mtxt';

/// What the wizard's callback receives: the scene and its module.
struct TSceneWizardTarget {
    TScene* scene = nullptr;
    ModuleBase* module = nullptr;
};

/// Whether a wizard of category 'docn' and kind 'scen' is installed. Looked up on the first
/// call; later calls answer the same until `ForgetSceneWizard`.
bool HasSceneWizard();
/// Forgets the answer of `HasSceneWizard`: the next call looks the wizard up again. Whoever
/// installs or removes the wizard list calls it.
void ForgetSceneWizard() noexcept;
/// Runs the scene wizard with `ApplySceneWizardResult` as its callback on `target`. False when
/// no scene is given or no wizard is installed; otherwise what the wizard answers.
bool RunSceneWizard(TSceneWizardTarget* target);

/// Applies `result` to the target's scene with the resources of `file` (the application's
/// resource chain when null), under the busy cursor:
/// 1. the scene's lights are removed, last to first;
/// 2. the nodes with keep flag 0 are remembered for removal, the 3D text nodes counted;
/// 3. the steps, in order: type 1 merges 'SCEN' <value>; type 2 sets the background ('back')
///    or the backdrop ('drop') from 'BACK' <value> (another key fails with -5); type 3 merges
///    'SCEN' 1000, gives its lights the light and gel of the lights of 'STUD' <value> (as many
///    as both have) and appends a clone of the first light of 'STUO' <value> (failure -1
///    without one) under the default camera, when there is one; type 4 gives the 3D text nodes
///    beyond those counted the step's strings, in order (an empty string changes nothing);
///    type 5 marks the first camera for removal. A value of 0 or a missing resource does
///    nothing;
/// 4. the remembered nodes are removed with their subtrees (each once, also when an ancestor is
///    remembered too), except cameras that another open module claims ('WKCa');
/// 5. the module's 3D view stops its background redraw thread.
/// Failures end the busy cursor and are raised again.
void ApplySceneWizardResult(TSceneWizardTarget* target, const TWizardResult* result, KResourceFile* file);
