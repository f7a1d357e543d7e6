// shading/ControlMenuBehavior.h - the behaviour that gives a control of the shader editors a
// pop-up menu.
//
// FIXME: the shader editor's control menus complete this behaviour; until they exist it adds
// nothing to the control it is attached to, and only its class is registered. Main thread only.
#pragma once

#include "foundation/KBehavior.h"

/// A control's pop-up menu. Registered as "ControlMenuBehavior".
class ControlMenuBehavior : public KBehavior {
public:
    ControlMenuBehavior() = default;
};

/// Registers "ControlMenuBehavior" with the class registry; a later call changes nothing.
void RegisterControlMenuBehavior();
