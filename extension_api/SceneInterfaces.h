// extension_api/SceneInterfaces.h - installing the interface objects of the scene model: the
// makers through which nodes, masters, scenes and components make them (NativeWrappers.h).
#pragma once

/// Installs the makers of the node, master, scene and component kinds, and the node class factory
/// of the host services' `CreateInstance`. The wrapper hooks themselves (link and delete) are
/// installed with the extension interfaces.
void InstallSceneInterfaces();
