// extension_api/tests/SceneClient.h: an extension written in C that calls the scene and scene
// node interfaces through tables of function pointers in their published order (SceneClient.c).
#pragma once

#include <cstdint>

extern "C" {

/// Through `IScene` position 13 (GetObjectCount).
int32_t SceneClientObjectCount(void* scene);
/// Through `ISceneNode` position 37 (GetPathName) into `path` (256 bytes); answers its result.
int32_t SceneClientPathName(void* node, char* path);
/// The number of operations in the client's tables: up to `IScene` 13 and `ISceneNode` 37.
int32_t SceneClientSceneOperations(void);
int32_t SceneClientNodeOperations(void);
}
