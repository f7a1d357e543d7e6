// modeler_windows/TPrimitiveParamsCommand.h - the undoable change of a plug-in primitive's
// parameters made in the primitive editor.
#pragma once

#include "components/TExternalComponent.h"
#include "foundation/KCommand.h"

#include <cstdint>

class PrimitiveEditorModule;
class TPluginDataComponent;

/// The command's number (its name in Undo and Redo).
constexpr int32_t kPrimitiveParamsCommand = 9484;

/// A change already applied when it is posted: `DoIt` does nothing more. Undoable; not marked as
/// causing a change. Holds the module (a reference) and two clones of the component, the
/// parameters before and after the change, released when the command is destroyed.
class TPrimitiveParamsCommand final : public KCommand {
public:
    /// Takes the references of `before` and `after` (neither null); posts to the module's
    /// command handler.
    TPrimitiveParamsCommand(PrimitiveEditorModule& module, TPluginDataComponent* before,
                            TPluginDataComponent* after);
    ~TPrimitiveParamsCommand() override;
    TPrimitiveParamsCommand(const TPrimitiveParamsCommand&) = delete;
    TPrimitiveParamsCommand& operator=(const TPrimitiveParamsCommand&) = delete;

    /// The master and the module take the `before` clone.
    void UndoIt() override;
    /// The master and the module take the `after` clone.
    void RedoIt() override;

    TPluginDataComponent* GetBefore() const { return fBefore; }
    TPluginDataComponent* GetAfter() const { return fAfter; }

private:
    void Give(TPluginDataComponent* component);

    PrimitiveEditorModule& fModule;
    TComponentHold fHold; ///< keeps the module while the command may undo
    TPluginDataComponent* fBefore;
    TPluginDataComponent* fAfter;
};
