// modeler_windows/TPrimitiveParamsCommand.cpp
#include "modeler_windows/TPrimitiveParamsCommand.h"

#include "modeler_windows/PrimitiveEditorModule.h"
#include "scene/TPluginDataComponent.h"

// Undo and redo share one path: each hands its stored clone to Give, which passes it to the master
// first and then to the module.
TPrimitiveParamsCommand::TPrimitiveParamsCommand(PrimitiveEditorModule& module, TPluginDataComponent* before,
                                                 TPluginDataComponent* after)
    : KCommand(kPrimitiveParamsCommand, module.GetCommandHandler(), true, false, nullptr), fModule(module),
      fHold(&module), fBefore(before), fAfter(after) {}

TPrimitiveParamsCommand::~TPrimitiveParamsCommand() {
    if (fBefore) fBefore->Release();
    if (fAfter) fAfter->Release();
}

void TPrimitiveParamsCommand::UndoIt() {
    Give(fBefore);
}

void TPrimitiveParamsCommand::RedoIt() {
    Give(fAfter);
}

// The command keeps its reference here, so the same clone can be handed out again on a later undo
// or redo.
void TPrimitiveParamsCommand::Give(TPluginDataComponent* component) {
    fModule.ApplyToMaster(component);
    fModule.SetComponent(component);
}
