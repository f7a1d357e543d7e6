// modeler_windows/ForwardedModuleCommand.cpp - the partner-module command of the dialog-like
// modeler windows.
#include "modeler_windows/ForwardedModuleCommand.h"

#include "components/ModuleBase.h"

ForwardedModuleCommand::ForwardedModuleCommand(ModuleBase& module, int32_t command)
    : KCommand(0, nullptr, false, false, nullptr), fModule(module), fHold(&module), fCommand(command) {}

void ForwardedModuleCommand::DoIt() {
    fModule.DoCommand(fCommand);
}

int32_t DialogModelerKeyCommand(uint16_t character, bool ctrl) {
    if (character == kEnterCharacter || character == kReturnCharacter || (character == kCtrlEnterCharacter && ctrl))
        return kPartnerEnterCommand;
    if (character == kEscapeCharacter) return kPartnerSecondCommand;
    return 0;
}
