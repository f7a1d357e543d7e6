// scene_window/SceneWindowCommandNames.h - the names the Undo and Redo items give the 3D window's
// drags and commands. Their command numbers cannot name them: no menu item carries most of them,
// and several are shared (9471 is the camera's turn and the keys' move, 9472 the camera's pan,
// its keypad steps and the View menu's Actual Size, 9495 an unsized creation and Reset Film
// Offset). The commands that a menu item of their own number names are left to it. Main thread
// only.
#pragma once

class KCommand;
class TString;

/// The name of `command` by its class ('STR#' 14020), the manipulation drag by what it drags
/// (a corner scales, the hot point moves the hot point, anything else moves); null for commands
/// of other windows and for those a menu item of their number names.
const TString* NameOfSceneWindowCommand(KCommand* command);
