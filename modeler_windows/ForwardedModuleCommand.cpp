// modeler_windows/ForwardedModuleCommand.cpp - the partner-module command of the dialog-like
// modeler windows.
#include "modeler_windows/ForwardedModuleCommand.h"

#include "components/ModuleBase.h"
#include "foundation/KEvent.h"
#include "framework/KView.h"

// Turns a key press into a partner command number and runs such a number on a module, which the
// command object keeps referenced for as long as it lives.
ForwardedModuleCommand::ForwardedModuleCommand(ModuleBase& module, int32_t command)
    : KCommand(0, nullptr, false, false, nullptr), fModule(module), fHold(&module), fCommand(command) {}

void ForwardedModuleCommand::DoIt() {
    fModule.DoCommand(fCommand);
}

int32_t DialogModelerKeyCommand(uint16_t character, bool ctrl) {
    // Character 30 counts only together with Ctrl; without it the key falls through to 0, no
    // command.
    if (character == kEnterCharacter || character == kReturnCharacter || (character == kCtrlEnterCharacter && ctrl))
        return kPartnerEnterCommand;
    if (character == kEscapeCharacter) return kPartnerSecondCommand;
    return 0;
}

bool ReturnAppliesBehavior::DoKeyEvent(KEvent& event) {
    auto* field = dynamic_cast<KView*>(GetOwner());
    // The qualified call bypasses any override in the field's own class, which a virtual call
    // would enter again.
    if (field && event.fCharacter == kReturnCharacter && !event.IsShiftKeyDown())
        return field->KView::DoKeyEvent(event); // on to the superviews and the window
    return KBehavior::DoKeyEvent(event);
}
