// scene/SceneAlerts.h - alerts the scene model shows while it reads or prepares scenes.
//
// FIXME: the scene library does not reach the framework's alerts; like the component host's
// alerts they go through the failure alert services, which answer no item (0).
#pragma once

#include "foundation/TString.h"

#include <cstdint>

/// Shows alert `id` with `text0` as "^0" (empty for none). Answers -1 without showing it while a
/// cooperative thread other than the program thread runs (nobody can answer it then); else the
/// item hit.
int16_t ShowSceneAlert(int16_t id, const char* text0 = "");
