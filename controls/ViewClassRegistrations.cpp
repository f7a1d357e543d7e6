// controls/ViewClassRegistrations.cpp
#include "controls/ViewClassRegistrations.h"

// FIXME: the easy/expert switch registers its class here.
void RegisterEasyExpertSwitch() {}

// FIXME: the tab views register their classes here.
void RegisterTabViews() {}
