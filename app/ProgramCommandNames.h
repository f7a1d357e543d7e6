// app/ProgramCommandNames.h - the names of the program's commands that no menu item carries: the
// Undo and Redo items name them by 'STR ' of their command number. One namer for the program,
// installed once at start-up; it asks the extension commands' namer first. Main thread only.
#pragma once

#include <cstdint>

class KCommand;
class TString;

/// Names command `number` in the Undo and Redo items by its 'STR ' resource of the same number.
void AddProgramCommandName(int32_t number);
/// Adds a namer of a window's commands (by their class, where numbers cannot tell them apart): it
/// is asked after the extension commands' namer and before the names by number, in the order of
/// adding; null answers leave the command to the next.
void AddProgramCommandNamer(const TString* (*namer)(KCommand* command));
/// The name of `command`: the extension's own name for an extension command, else the first
/// added namer's, else the 'STR ' of its number when that number was added; null otherwise (the
/// menu text of the number is used).
const TString* NameOfProgramCommand(KCommand* command);
/// Installs `NameOfProgramCommand` as the application's command namer.
void InstallProgramCommandNamer();
