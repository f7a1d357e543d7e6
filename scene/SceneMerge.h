// scene/SceneMerge.h - merging a stored scene stream into a scene, and reading a resource of
// the program's resource file as a stream. The merge is what the scene wizard furnishes a new
// scene with (SceneWizardResult.h); it also serves on its own. Main thread.
#pragma once

#include <cstdint>

class KResourceFile;
class ModuleBase;
class TScene;
class TStream;

using OSType = uint32_t;

/// The titles of the merge's two progress tasks (reading, then counting the merged nodes).
constexpr int16_t kSceneMergeStrings = 5201;

/// Reads a scene from `stream` (with the extension host's progress task, titled by string 1 of
/// 'STR#' 5201 and sized by the stream's length) and merges it into `target`: each child of its
/// root, with its subtree, is cloned with keep flag 0 and appended under `target`'s root, while
/// a progress task titled by string 2 counts the nodes. A merged camera becomes the default
/// camera and `module` (when given) is told 'CaSw' with it. The read scene's ambient,
/// atmosphere, background and backdrop, when set, are copied into `target`. The read scene is
/// released and the progress tasks ended on every path; a failure while reading leaves
/// `target` unchanged and is raised again.
void MergeSceneFile(TScene* target, ModuleBase* module, TStream& stream);

/// Releases a scene held by a `std::unique_ptr` (a scene read for a merge).
struct TSceneReleaser {
    void operator()(TScene* scene) const;
};

/// What `LoadResourceStream` hands the resource to.
using ResourceStreamCallback = void (*)(void* data, TStream& stream);

/// Resource `type` `id` of `file` (the application's resource chain when null) as a memory
/// stream handed to `callback` with `data`. False when the resource is missing; otherwise true.
/// The resource is freed afterwards, also when `callback` fails (the failure is raised again).
bool LoadResourceStream(KResourceFile* file, OSType type, int16_t id, ResourceStreamCallback callback,
                        void* data);
