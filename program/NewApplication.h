// program/NewApplication.h - the maker of the program's application object.
#pragma once

class KApplication;

/// The program's application object, a `TSceneApplication` (the caller, the program entry, runs
/// its start-up and its tear-down). First installs what the program's parts ask of each other
/// and of the platform: render sessions of scenes, the standard controls, the platform's
/// choosers and popups.
KApplication* NewApplication();
