// organizer/hierarchy/HierEditCommands.cpp - cut, copy, paste, clear and the duplicates.
#include "organizer/hierarchy/HierEditCommands.h"

#include "organizer/hierarchy/HierModule.h"
#include "scene/TSelection.h"

THierEditCommand::THierEditCommand(HierModule& module, int32_t command, TSceneNode* workingBox)
    : KCommand(command, module.GetCommandHandler(), true, command != kHierCopyCommand, nullptr),
      fModule(module), fWorkingBox(workingBox), fClearedPositions(sizeof(TTreePosition)) {}
THierEditCommand::~THierEditCommand() = default;
void THierEditCommand::DoIt() {}
void THierEditCommand::RedoIt() {}
void THierEditCommand::UndoIt() {}
