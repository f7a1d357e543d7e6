// scene/TTimeManager.h - the scene's time manager and the program-wide test whether animation is
// available at all.
//
// The real time manager ('TMgr' 'ver1') and the key-frame engine ('anim' 'ver1') are components
// of extension modules; without them every scene gets a time manager that answers time 0.
// FIXME: the time settings record, `NewTimeManager`, the manager's operations and persistence
// and the 'TMgr' family come with the time settings issue; this holds what the animatable base
// calls.
#pragma once

#include "components/TExternalComponent.h"

/// Family and component id of the time manager.
constexpr uint32_t kTimeManagerFamily = 'TMgr';
constexpr uint32_t kTimeManagerComponentID = 'ver1';

/// The wrapper of the scene's time manager component; without plug-in object it is the dummy
/// manager. Its plug-in object is what animations read the current time from.
class TTimeManager : public TExternalObject {};

/// Whether an 'anim' 'ver1' component can be made: the first call asks the registry to make one
/// (and releases it); every call answers that first result.
bool IsAnimationAvailable();
/// Makes the next `IsAnimationAvailable` ask the registry again (a registry made anew).
void ForgetAnimationAvailability();
