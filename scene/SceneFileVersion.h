// scene/SceneFileVersion.h - the version of the scene file being written.
//
// One process-wide value that every token writer of a scene stream consults: the animation
// blocks, for one, are written only from version 4 on.
// The scene file writer sets it when it writes (3, 4 or 5).
#pragma once

#include <cstdint>

/// The version being written; 4 at start-up.
int16_t GetSceneFileVersion();
void SetSceneFileVersion(int16_t version);
