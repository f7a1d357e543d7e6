// organizer/hierarchy/HierGroupCommands.cpp - group, ungroup, cast shadows and show level.
#include "organizer/hierarchy/HierGroupCommands.h"

#include "organizer/hierarchy/HierModule.h"
#include "scene/TSelection.h"

bool CheckGroupSelection(HierModule&) {
    return false;
}

TGroupCommand::TGroupCommand(HierModule& module)
    : KCommand(kGroupCommand, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fPositions(sizeof(TTreePosition)) {}
TGroupCommand::~TGroupCommand() = default;
void TGroupCommand::DoIt() {}
void TGroupCommand::RedoIt() {}
void TGroupCommand::UndoIt() {}

TUngroupCommand::TUngroupCommand(HierModule& module)
    : KCommand(kUngroupCommand, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fChildPositions(sizeof(TTreePosition)), fGroupPositions(sizeof(TTreePosition)) {}
TUngroupCommand::~TUngroupCommand() = default;
void TUngroupCommand::DoIt() {}
void TUngroupCommand::RedoIt() {}
void TUngroupCommand::UndoIt() {}

TCastShadowsCommand::TCastShadowsCommand(HierModule& module, int32_t command)
    : KCommand(command, module.GetCommandHandler(), true, true, nullptr), fModule(module), fOldFlags(1),
      fNewFlag(command == kCastShadowsOnCommand ? 1 : 0) {}
TCastShadowsCommand::~TCastShadowsCommand() = default;
void TCastShadowsCommand::DoIt() {}
void TCastShadowsCommand::RedoIt() {}
void TCastShadowsCommand::UndoIt() {}

TShowLevelCommand::TShowLevelCommand(HierModule& module, int32_t command)
    : KCommand(command, module.GetCommandHandler(), true, true, nullptr), fModule(module), fOldLevels(4),
      fNewLevel(LevelForCommand(command)), fCommand(command) {}
TShowLevelCommand::~TShowLevelCommand() = default;
void TShowLevelCommand::DoIt() {}
void TShowLevelCommand::RedoIt() {}
void TShowLevelCommand::UndoIt() {}
int32_t TShowLevelCommand::LevelForCommand(int32_t) {
    return 0;
}
