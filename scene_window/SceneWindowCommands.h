// scene_window/SceneWindowCommands.h - the numbers of the 3D window's commands and trackers, one
// table for every command of the window (and for the menus, keys and messages that make them).
#pragma once

#include "app/TSelectionPropertiesCommand.h"

#include <cstdint>

/// The arrow tool's drag of the selected objects (`TObjectManipulateTracker`).
constexpr int32_t kObjectManipulateCommand = 9450;
/// The same drag while a box corner is dragged (scaling).
constexpr int32_t kObjectCornerDragCommand = 9452;
/// The rotate tool's drag (`TObjectRotateTracker`).
constexpr int32_t kObjectRotateCommand = 9451;
/// Turning the selected cameras and lights towards the selected object (`TPointAtCommand`).
constexpr int32_t kPointAtCommand = 9435;
/// The menu commands of `TSelectionPlacementCommand` and its subclasses (keys use their own).
constexpr int32_t kSelectionPlacementCommands[] = {9431, 9433, 9437, 9438, 9439, 9449, 9499};
/// `TBindCameraToViewCommand`: the standard views' menu commands, first to last (0 from messages).
constexpr int32_t kBindCameraToViewFirst = 9580;
constexpr int32_t kBindCameraToViewLast = 9586;
/// `TApplyCameraPositionCommand` from the menu (0 from the message 'Last').
constexpr int32_t kApplyCameraPositionCommand = 9546;
/// `TSetWorkingBoxCommand`'s menu commands.
constexpr int32_t kSetWorkingBoxCommands[] = {9440, 9455, 9456, 9457};
/// `TCameraTracker` and its subclasses (0 from the keypad and the navigation control).
constexpr int32_t kCameraTrackerCommands[] = {9470, 9471, 9472};
/// `TNumericalPlacementCommand` of the numerical views.
constexpr int32_t kNumericalPlacementCommand = 4006;
// `TSelectionPropertiesCommand` is `kSelectionPropertiesCommand` (9482) of the shell, which the
// palette, the drops and the browser reach without this library.
