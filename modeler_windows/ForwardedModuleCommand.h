// modeler_windows/ForwardedModuleCommand.h - what the dialog-like modeler windows (the 3D text
// editor, the primitive editor, the external modelers) share: their view tree beside the
// parameter views, and the command that hands Enter (9428) and 9458 to the partner module.
#pragma once

#include "components/TExternalComponent.h"
#include "foundation/KCommand.h"

#include <cstdint>

class ModuleBase;

/// The view tree the dialog-like modeler windows add beside their own views.
constexpr int16_t kModelerDialogViewTree = 16103;
/// The commands the dialog-like modeler windows hand to their partner module.
constexpr int32_t kPartnerEnterCommand = 9428;
constexpr int32_t kPartnerSecondCommand = 9458;
/// The keys that run `kPartnerEnterCommand`: Enter, and Ctrl with character code 30.
constexpr uint16_t kEnterCharacter = 3;
constexpr uint16_t kCtrlEnterCharacter = 30;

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
