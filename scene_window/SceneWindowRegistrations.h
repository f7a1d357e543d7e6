// scene_window/SceneWindowRegistrations.h - what the program's start-up asks of the 3D scene
// window before the window is built: its class registrations, its module, its tool windows and
// the interactive rendering options of the 'zbuf' renderer.
//
// FIXME: least forms; each does nothing until the 3D scene window's work builds it (named per
// entry). Header-only while this folder has no library.
#pragma once

/// The re-registration entry of one of the 3D window's classes ("NumericalPView",
/// "NumericalHPView", "PersWindow", "TCSChooser"); a class registered already stays as it is.
/// FIXME: the numerical views and the perspective window register their classes.
inline void RegisterPersClassEntry(const char* /*className*/) {}

/// The classes of the numerical, camera, alignment and find windows (registered already when
/// they exist, so this changes nothing).
/// FIXME: the tool windows of the 3D window register them.
inline void RegisterToolWindowClasses() {}

/// The perspective module 'pers', its planes window and its preferences.
/// FIXME: the perspective module registers itself here.
inline void RegisterPersComponent() {}

/// The presets of 'IROp' 1000 of the 'zbuf' renderer for the 3D view's preview menu.
/// FIXME: the interactive 3D view's options read the preset list here.
inline void LoadInteractiveRenderOptions() {}
