// controls/ViewClassRegistrations.h - view classes the program's start-up registers by name.
//
// FIXME: least forms until the easy/expert switch and the tab views' registration are built.
#pragma once

/// The easy/expert switch view.
/// FIXME: the easy/expert switch registers its class.
void RegisterEasyExpertSwitch();
/// The tab view classes.
/// FIXME: the tab views register their classes here.
void RegisterTabViews();
