// scene_window/SceneWindowRegistrations.h - what the program's start-up asks of the 3D scene
// window before the window is built: its class registrations, its module and its tool windows.
//
// Each entry does no more than it says until the 3D scene window's work builds it (the item is
// named per entry).
#pragma once

#include "app/TDocumentManager.h"
#include "scene_view/ViewPreferences.h"
#include "scene_window/AlignmentWindow.h"
#include "scene_window/CameraWindow.h"
#include "scene_window/FindAndReplaceWindow.h"
#include "scene_window/NumericalViews.h"
#include "scene_window/NumericalWindow.h"
#include "scene_window/PersWindow.h"
#include "scene_window/TCameraToolView.h"
#include "scene_window/TNavigationControl.h"

#include <string_view>

/// The re-registration entry of one of the 3D window's classes ("NumericalPView",
/// "NumericalHPView", "PersWindow", "TCSChooser"): the registry refuses a class registered
/// already, so nothing changes; the call links the class into the program. The numerical
/// distance view comes with the position view.
inline void RegisterPersClassEntry(const char* className) {
    const std::string_view name(className);
    if (name == "PersWindow") RegisterPersWindowClass();
    if (name == "NumericalPView") {
        RegisterNumericalPViewClass();
        RegisterNumericalDistViewClass();
    }
    if (name == "NumericalHPView") RegisterNumericalHPViewClass();
    if (name == "TCSChooser") RegisterCSChooserClass();
}

/// The classes of the numerical, camera, alignment and find windows, in that order, under their
/// upper-cased names (registered already when they exist, so this changes nothing but links
/// them); the numerical and camera windows' hooks go into the document manager.
inline void RegisterToolWindowClasses() {
    RegisterNumericalWindowClass();
    RegisterNavigationControlClass();
    RegisterCameraWindowClasses();
    RegisterAlignmentWindowClasses();
    RegisterFindWindowClass();
    RegisterCameraToolViewClass();
}

/// The perspective module: the family 'pers' (named by item 1 of 'STR#' 9450) with default
/// 'void', the module of 'Modu' 9400 made by `NewPersModule`, added to the document manager; the
/// modeler of 'sc  ' and 'scn '; the creation tools (in the object palette 9412 when the UI
/// defaults ask for one, else in the main tool bar 5000 before 9402); the planes window, dimmed
/// and docked on side 2; the 3D view preferences; popup menu 9360. Start-up, once.
void RegisterPersComponent();
