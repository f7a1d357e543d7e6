// extension_api/ModuleSceneHooks.h - the scene's side of the module host: the references a window
// module holds on the node it shows and on that node's scene, and the extension interfaces a
// plug-in window module is handed for a node and for a scene (components/ModuleHost.h).
#pragma once

/// Installs `useObject`, `releaseObject`, `nodeInterface` and `sceneInterface` in the module
/// host's hooks, keeping the other hooks as they are. Main thread, at start-up.
void InstallModuleSceneHooks();
/// Takes out the hooks `InstallModuleSceneHooks` installed, keeping the others.
void RemoveModuleSceneHooks();
