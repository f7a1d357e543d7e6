// modeler_windows/TModelerOperationCommand.h - one run of a modeler operation ('mdop') on the
// primitive an external modeler edits: Do, Undo and Redo go to the operation's plug-in object,
// and the modeler's plug-in object hears of each.
//
// The external modeler keeps one command per operation of its own as a template (never posted);
// each run is a new command made from a template or from the operation list's choice. Every
// plug-in call runs inside the component's resources and a failure frame; a missing plug-in
// object answers false (can run, do, undo, redo) or true (needs redraw). Main thread only.
#pragma once

#include "components/TExternalComponent.h"
#include "foundation/KCommand.h"
#include "modeler_windows/ModelerOperations.h"

#include <cstdint>

class ExternalModelerModule;
class IExternalModeler;
class IModelerOperation;

class TModelerOperationCommand final : public KCommand {
public:
    /// A run of the operation `componentId` in `module` on `target` (the primitive's interface;
    /// a reference is taken). The operation is a clone of `operation` when one is given, else a
    /// new component of family 'mdop' with that id (-5 when none can be made); it is told the
    /// modeler's plug-in object. Performed by the module's command handler; not undoable until
    /// prepared; marked as causing a change.
    /// `holdModule` keeps a reference on the module (every command but the module's templates).
    TModelerOperationCommand(ExternalModelerModule& module, int32_t command, OSType componentId,
                             TExternalComponent* operation, IUnknown* target, const TOperationRecord& record,
                             bool dialog, bool holdModule);
    /// Tells the modeler that the run is released (with the component id), releases the
    /// operation, the modeler's object, the target and the module.
    ~TModelerOperationCommand() override;
    TModelerOperationCommand(const TModelerOperationCommand&) = delete;
    TModelerOperationCommand& operator=(const TModelerOperationCommand&) = delete;

    /// The operation's do call; a change drops the primitive's facets; the modeler's
    /// operation-done call; the module's view drawn again when the operation asks for it.
    void DoIt() override;
    /// As `DoIt` with the undo call and operation-undone.
    void UndoIt() override;
    /// As `DoIt` with the redo call and operation-redone.
    void RedoIt() override;

    /// The operation's prepare call; with the dialog flag the operation's parameter dialog
    /// follows (a cancel refuses). Answers whether the command may be posted (prepare did not
    /// answer E_ABORT); the command takes the operation's undoable answer.
    bool Prepare();
    /// Whether the operation can run on the target now.
    bool CanRun();

    OSType GetComponentId() const { return fComponentId; }
    const TOperationRecord& GetRecord() const { return fRecord; }
    TExternalComponent* GetOperation() const { return fOperation; }
    /// The command of its menu item or button; -1 until `ExternalModelerModule::BuildMenus`.
    int32_t GetMenuCommand() const { return fMenuCommand; }
    void SetMenuCommand(int32_t command) { fMenuCommand = command; }
    bool GetDialogFlag() const { return fDialog; }

private:
    enum class Step { Do, Undo, Redo };
    /// One of the three runs.
    void Run(Step step);
    IModelerOperation* Operation() const;

    ExternalModelerModule& fModule;
    bool fHoldsModule;
    IExternalModeler* fModeler = nullptr;     ///< referenced
    TExternalComponent* fOperation = nullptr; ///< one reference
    IUnknown* fTarget = nullptr;              ///< referenced
    TOperationRecord fRecord;
    int32_t fMenuCommand = -1;
    OSType fComponentId;
    bool fDialog;
};
