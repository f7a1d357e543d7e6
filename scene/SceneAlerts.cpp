// scene/SceneAlerts.cpp - alerts of the scene model.
#include "scene/SceneAlerts.h"

#include "foundation/CoThreads.h"
#include "foundation/FailureAlert.h"

// Forwards the alert to the failure alert services; with none installed it shows nothing yet still
// answers 0, as after a shown alert.
int16_t ShowSceneAlert(int16_t id, const char* text0) {
    if (!IsProgramThread()) return -1;
    KFailureAlertServices* services = GetFailureAlertServices();
    if (!services) return 0;
    const TErrorText first(text0), empty;
    services->ShowAlert(id, first, empty, empty);
    return 0;
}
