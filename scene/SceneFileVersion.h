// scene/SceneFileVersion.h - the version of the scene file being written.
//
// One process-wide value that every token writer of a scene stream consults: the animation
// blocks, for one, are written only from version 4 on.
// The scene file writer sets it when it writes (3, 4 or 5).
#pragma once

#include <cstdint>

/// The format version text a scene or library file header carries ('vs  '), and the newest one
/// the scene reader accepts.
inline constexpr char kSceneFormatVersionText[] = "5.0";
/// The program named under 'sf  ' in the header of scene and library files.
inline constexpr char kSceneWriterName[] = "Tessera";

/// The version being written; 4 at start-up.
int16_t GetSceneFileVersion();
void SetSceneFileVersion(int16_t version);
