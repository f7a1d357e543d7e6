// organizer/timeline/TimeLineRegistrations.h - the time line's part of the start-up: its family,
// its installation (the menu bar, the hooks the time trackers reach it through) and its views.
// Main thread, at start-up and at the end of the run.
#pragma once

#include <cstdint>

class TToolbarView;

/// The 'tlin' component's menu bar.
constexpr int16_t kTimeLineMenuBar = 9300;

/// Family 'tlin' named by 'STR#' 9340 item 1, the factory making `TimeLineModule`, default
/// component 'void'.
void RegisterTimeLineFamilyComponent();
/// The tool before which the creation tools go in the time line's tool bar.
constexpr int16_t kTimeLineCreationToolsBefore = 9402;

/// Fills `toolbar` with the object creation tools at `position` (the 3D window's
/// `FillCreationToolbar`, a library above this one; the program installs it at start-up).
using TCreationToolsFiller = void (*)(TToolbarView& toolbar, int16_t position);
/// Installs `filler` (null removes it); answers the one before.
TCreationToolsFiller SetCreationToolsFiller(TCreationToolsFiller filler);

/// The 'tlin' component (when the registry holds it) gets menu bar 9300; the time trackers'
/// hooks (scene/TimeLineHooks.h) are installed, the floating time controller of template 12006
/// opens and the component's tool bar, when it exists, gets the creation tools before tool
/// 9402 through the installed filler, all once.
void InstallTimeLine();
/// The time trackers' hooks alone, installed once (`InstallTimeLine`'s step), with the document
/// manager's call of `UpdateTimeControllerForFrontDocument` when the front document changes.
void InstallTimeLineHooks();
/// The time controller, when there is one, shows the front document's time and rate.
void UpdateTimeControllerForFrontDocument();
/// The time controller, when it is still there (a start that failed closes no window), goes
/// before the application terminates: its window needs the platform's graphics.
void CloseTimeController();
/// The hooks go again at the end of the run, after the application terminated.
void RemoveTimeLine();
/// The six view classes of the time line window and the time controller, each registered once;
/// answers 6.
int32_t RegisterTimeLineViews();
