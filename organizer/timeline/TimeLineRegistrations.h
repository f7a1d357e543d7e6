// organizer/timeline/TimeLineRegistrations.h - the time line's part of the start-up: its family,
// its installation (the menu bar, the hooks the time trackers reach it through) and its views.
// Main thread, at start-up and at the end of the run.
#pragma once

#include <cstdint>

/// The 'tlin' component's menu bar.
constexpr int16_t kTimeLineMenuBar = 9300;

/// Family 'tlin' named by 'STR#' 9340 item 1, the factory making `TimeLineModule`, default
/// component 'void'.
void RegisterTimeLineFamilyComponent();
/// The 'tlin' component (when the registry holds it) gets menu bar 9300; the time trackers'
/// hooks (scene/TimeLineHooks.h) are installed once.
/// FIXME(Time line 2): the floating time controller window of template 12006 opens once, and the
/// module's tool bar takes the creation tools.
void InstallTimeLine();
/// The hooks go again at the end of the run.
void RemoveTimeLine();
/// The view classes of the time line window; answers the number registered.
/// FIXME(Time line 2): the track area, the ruler, the tab view and the controller's views.
int32_t RegisterTimeLineViews();
