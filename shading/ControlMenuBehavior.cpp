// shading/ControlMenuBehavior.cpp - the control menu behaviour's class registration.
#include "shading/ControlMenuBehavior.h"

#include "foundation/KObject.h"

void RegisterControlMenuBehavior() {
    static TRegisteredClass<ControlMenuBehavior> behaviorClass("ControlMenuBehavior");
}
