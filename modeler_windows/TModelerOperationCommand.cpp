// modeler_windows/TModelerOperationCommand.cpp
#include "modeler_windows/TModelerOperationCommand.h"

#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "interfaces/ModelerPlugInInterface.h"
#include "modeler_windows/ExternalModelerModule.h"
#include "scene/TMaster.h"
#include "scene/TPrimitive.h"

// Carries one run of an operation between two plug-in objects: the operation, which does the work
// on the target, and the modeler, which is told the outcome. The constructor gives the run its own
// operation component and introduces the modeler to it. `Prepare` comes before posting, since it
// settles whether the command can be undone. Do, undo and redo then share `Run`, and the
// destructor reports the release to the modeler before letting the references go.
TModelerOperationCommand::TModelerOperationCommand(ExternalModelerModule& module, int32_t command,
                                                   OSType componentId, TExternalComponent* operation,
                                                   IUnknown* target, const TOperationRecord& record,
                                                   bool dialog, bool holdModule)
    : KCommand(command, module.GetCommandHandler(), false, true, nullptr), fModule(module),
      fHoldsModule(holdModule), fRecord(record), fComponentId(componentId), fDialog(dialog) {
    if (operation) {
        // Cloned because the destructor releases `fOperation`: the template or list choice passed
        // in stays with its owner.
        fOperation = static_cast<TExternalComponent*>(operation->Clone());
    } else if (TComponentRegistry* registry = GetComponentRegistry()) {
        fOperation = registry->NewComponent(kModelerOperationFamily, componentId);
    }
    // Also catches a missing registry, which leaves `fOperation` null. From here on the other
    // methods may use `fOperation` unchecked.
    FailIfNull(fOperation);
    IExternalModeler* modeler = fModule.GetModeler();
    if (IModelerOperation* run = Operation()) {
        TFailureFrame frame;
        try {
            CallInComponent(fOperation, [&] { return run->SetModeler(modeler); });
            frame.Remove();
        } catch (const TFailure& failure) { // no destructor runs for a command not made
            fOperation->Release();
            Failure(failure.Number(), failure.Message());
        }
    }
    // The references are taken once nothing can fail any more.
    if (fHoldsModule) fModule.AddRef();
    // May be null; `Run` and the destructor then skip their notifications.
    fModeler = modeler;
    if (fModeler) fModeler->AddRef();
    fTarget = target;
    if (fTarget) fTarget->AddRef();
}

TModelerOperationCommand::~TModelerOperationCommand() {
    if (fModeler) {
        TFailureFrame frame;
        try {
            CallInComponent(&fModule, [&] { return fModeler->OperationReleased(fComponentId); });
            frame.Remove();
        } catch (const TFailure&) { // a destructor cannot pass it on; what follows must still run
        }
        fModeler->Release();
    }
    if (fOperation) fOperation->Release();
    if (fTarget) fTarget->Release();
    // Released last: the call to the modeler above still runs through `fModule`, and this may be
    // the module's last reference.
    if (fHoldsModule) fModule.Release();
}

IModelerOperation* TModelerOperationCommand::Operation() const {
    // The cast is unchecked, so the component must be of a family whose main interface is
    // `IModelerOperation`.
    return fOperation ? static_cast<IModelerOperation*>(fOperation->GetMainInterface()) : nullptr;
}

bool TModelerOperationCommand::CanRun() {
    IModelerOperation* run = Operation();
    return run && CallInComponent(fOperation, [&] { return run->CanRun(fTarget); }) != 0;
}

bool TModelerOperationCommand::Prepare() {
    IModelerOperation* run = Operation();
    if (!run) return false;
    // Starts at 0, so an operation that leaves it unwritten gives a command that cannot be undone.
    int32_t undoable = 0;
    const HRESULT status = CallInComponent(fOperation, [&] { return run->Prepare(fTarget, &undoable); });
    // An operation that refused shows no dialog that could not change the answer.
    if (status == E_ABORT) return false;
    // A cancelled dialog returns before `fCanUndo` is set; only an accepted command takes over the
    // undoable answer.
    if (fDialog && !fOperation->RunParamsDialog()) return false;
    fCanUndo = undoable != 0;
    return true;
}

void TModelerOperationCommand::DoIt() {
    Run(Step::Do);
}

void TModelerOperationCommand::UndoIt() {
    Run(Step::Undo);
}

void TModelerOperationCommand::RedoIt() {
    Run(Step::Redo);
}

void TModelerOperationCommand::Run(Step step) {
    IModelerOperation* run = Operation();
    bool changed = false;
    if (run)
        changed = CallInComponent(fOperation, [&] {
                      return step == Step::Do     ? run->Do(fTarget)
                             : step == Step::Undo ? run->Undo(fTarget)
                                                  : run->Redo(fTarget);
                  }) != 0;
    // The facets go before the modeler is notified and the views are redrawn, so neither works
    // from facets of the old shape. A master that is not a `TPrimitive` has none to drop here.
    if (changed)
        if (auto* primitive = dynamic_cast<TPrimitive*>(fModule.GetMaster())) primitive->DropFacets();
    if (fModeler) {
        // The modeler hears of the step even when nothing changed; the flag (1 or 0) tells it
        // which.
        IUnknown* object = fOperation->GetPlugInObject();
        const int32_t flag = changed ? 1 : 0;
        CallInComponent(&fModule, [&] {
            return step == Step::Do     ? fModeler->OperationDone(object, flag)
                   : step == Step::Undo ? fModeler->OperationUndone(object, flag)
                                        : fModeler->OperationRedone(object, flag);
        });
    }
    // Redrawing depends on the operation's answer, not on `changed`: a step that changed nothing
    // can still ask for it.
    const bool redraw = !run || CallInComponent(fOperation, [&] { return run->NeedsRedraw(fTarget); }) != 0;
    if (redraw) fModule.RedrawViews();
}
