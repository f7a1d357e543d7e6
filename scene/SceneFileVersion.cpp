// scene/SceneFileVersion.cpp
#include "scene/SceneFileVersion.h"

namespace {

// Keeps one version shared by all scenes, 4 until the first set call.
int16_t gSceneFileVersion = 4;

} // namespace

int16_t GetSceneFileVersion() {
    return gSceneFileVersion;
}

void SetSceneFileVersion(int16_t version) {
    gSceneFileVersion = version;
}
