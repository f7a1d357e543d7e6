// organizer/hierarchy/HierNodeCommands.cpp - insertion, adding and moving of nodes.
#include "organizer/hierarchy/HierNodeCommands.h"

#include "organizer/hierarchy/HierModule.h"
#include "scene/TSelection.h"

TInsertNodesCommand::TInsertNodesCommand(HierModule& module, const TPointerList& nodes, TSceneNode* reference,
                                         HierInsertPlace place, HierOpenInWindow open)
    : KCommand(kInsertNodesCommand, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fReference(reference), fBefore(place == HierInsertPlace::Before ? 1 : 0),
      fOpenInWindow(open == HierOpenInWindow::Yes ? 1 : 0) {
    fNodes.InsertRange(nodes, 1, nodes.Count(), 1);
}
TInsertNodesCommand::~TInsertNodesCommand() = default;
void TInsertNodesCommand::DoIt() {}
void TInsertNodesCommand::RedoIt() {}
void TInsertNodesCommand::UndoIt() {}

TAddNodesCommand::TAddNodesCommand(HierModule& module, const TPointerList& dropped,
                                   const TPointerList& toReplace)
    : KCommand(toReplace.Count() ? kReplaceNodesCommand : kInsertNodesCommand, module.GetCommandHandler(),
               true, true, nullptr),
      fModule(module), fReplacedPositions(sizeof(TTreePosition)) {
    fDropped.InsertRange(dropped, 1, dropped.Count(), 1);
    fToReplace.InsertRange(toReplace, 1, toReplace.Count(), 1);
}
TAddNodesCommand::~TAddNodesCommand() = default;
void TAddNodesCommand::DoIt() {}
void TAddNodesCommand::RedoIt() {}
void TAddNodesCommand::UndoIt() {}

TMoveNodesCommand::TMoveNodesCommand(HierModule& module, const TPointerList& nodes, TSceneNode* reference,
                                     HierInsertPlace place)
    : KCommand(0, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fPositions(sizeof(TTreePosition)), fReference(reference),
      fBefore(place == HierInsertPlace::Before ? 1 : 0) {
    fNodes.InsertRange(nodes, 1, nodes.Count(), 1);
}
TMoveNodesCommand::~TMoveNodesCommand() = default;
void TMoveNodesCommand::DoIt() {}
void TMoveNodesCommand::RedoIt() {}
void TMoveNodesCommand::UndoIt() {}
