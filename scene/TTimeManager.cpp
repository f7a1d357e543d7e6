// scene/TTimeManager.cpp
#include "scene/TTimeManager.h"

#include "components/TComponentRegistry.h"
#include "scene/TAnimatableComponent.h"

namespace {

enum class Availability { Unknown, No, Yes };
Availability gAnimationAvailability = Availability::Unknown;

} // namespace

bool IsAnimationAvailable() {
    if (gAnimationAvailability == Availability::Unknown) {
        TComponentRegistry* registry = GetComponentRegistry();
        IUnknown* object =
            registry ? registry->NewCOMObject(kAnimationFamily, kAnimationComponentID) : nullptr;
        gAnimationAvailability = object ? Availability::Yes : Availability::No;
        if (object) object->Release();
    }
    return gAnimationAvailability == Availability::Yes;
}

void ForgetAnimationAvailability() {
    gAnimationAvailability = Availability::Unknown;
}
