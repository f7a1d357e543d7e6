// modeler_windows/ForwardedModuleCommand.h - what the dialog-like modeler windows (the 3D text
// editor, the primitive editor, the external modelers) share: their view tree beside the
// parameter views, and the command that hands Enter (9428) and 9458 to the partner module.
#pragma once

#include "components/TExternalComponent.h"
#include "foundation/KBehavior.h"
#include "foundation/KCommand.h"

#include <cstdint>

class ModuleBase;

/// The view tree the dialog-like modeler windows add beside their own views.
constexpr int16_t kModelerDialogViewTree = 16103;
/// The commands the dialog-like modeler windows hand to their partner module.
constexpr int32_t kPartnerEnterCommand = 9428;
constexpr int32_t kPartnerSecondCommand = 9458;
/// The keys that run `kPartnerEnterCommand`: Enter, Return (the windows say "Press Enter", and
/// a keyboard's Enter is its Return key), and Ctrl with character code 30; Escape runs
/// `kPartnerSecondCommand`, which restores the object as it was when the window opened.
constexpr uint16_t kEnterCharacter = 3;
constexpr uint16_t kReturnCharacter = 13;
constexpr uint16_t kCtrlEnterCharacter = 30;
constexpr uint16_t kEscapeCharacter = 27;

/// The partner command a key runs in a dialog-like modeler window: `kPartnerEnterCommand` for
/// Enter, Return and Ctrl with character code 30, `kPartnerSecondCommand` for Escape; 0 for any
/// other key.
int32_t DialogModelerKeyCommand(uint16_t character, bool ctrl);

/// A behaviour for the multi-line text field of a dialog-like modeler window: Return without
/// Shift goes past the field to its window, and so to the module (which applies); Shift+Return
/// breaks the line in the field. Other keys go to the field.
class ReturnAppliesBehavior final : public KBehavior {
public:
    bool DoKeyEvent(KEvent& event) override;
};

/// A command (number 0, not undoable) whose `DoIt` runs command `command` on `module`
/// (`ModuleBase::DoCommand`). Holds a reference on the module until it is freed.
class ForwardedModuleCommand final : public KCommand {
public:
    ForwardedModuleCommand(ModuleBase& module, int32_t command);

    void DoIt() override;

    ModuleBase& GetModule() const { return fModule; }
    int32_t GetForwardedCommand() const { return fCommand; }

private:
    ModuleBase& fModule;
    TComponentHold fHold;
    int32_t fCommand;
};
