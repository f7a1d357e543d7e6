// modeler_windows/TModelerOperationList.cpp
#include "modeler_windows/TModelerOperationList.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "interfaces/ModelerPlugInInterface.h"
#include "modeler_windows/ExternalModelerModule.h"
#include "modeler_windows/TModelerOperationCommand.h"

#include <memory>

namespace {

// Lets the user pick one of a modeler's operations and run it. The choice is the chooser's slot
// instance; the module's template for the same component id decides whether it is listed, supplies
// its record and tells whether the button is enabled. A press of the button makes a separate
// command from the choice and hands it to the module, so the choice stays available for the next
// run.
constexpr int32_t kButtonEvent = 3;
constexpr int32_t kPopupEvent = 11;

} // namespace

TModelerOperationList::~TModelerOperationList() {
    // The chooser keeps no reference of its own: the list is the owner of what it chose.
    TExternalComponent* chosen = GetSlotInstance();
    // Emptied before the release, so that the base destructor, which runs afterwards, finds no
    // pointer to a freed component.
    SetSlotInstance(nullptr);
    if (chosen) chosen->Release();
}

void TModelerOperationList::DoPostCreate(KContentHandler* document) {
    TComponentChooserView::DoPostCreate(document);
    fRunButton = FindSubView(kOperationRunButtonId);
}

void TModelerOperationList::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kButtonEvent && fRunButton && source == fRunButton) {
        RunSelected();
        return;
    }
    // The chooser handles the event first, because `RefreshRunButton` reads the slot instance.
    TComponentChooserView::DoEvent(eventNumber, source, data);
    if (eventNumber == kPopupEvent) RefreshRunButton();
}

bool TModelerOperationList::AcceptsComponent(TComponentInfo* descriptor) {
    if (!fModule || !descriptor) return false;
    TModelerOperationCommand* found = fModule->FindTemplate(descriptor->GetID());
    return found && found->GetRecord().kind == kModelerOperationButton;
}

void TModelerOperationList::SetModule(ExternalModelerModule* module) {
    // Set before `SetFamily`, since `AcceptsComponent` filters by this module's templates.
    fModule = module;
    SetFamily(kModelerOperationFamily, 0, nullptr, false);
    RefreshRunButton();
}

bool TModelerOperationList::RunSelected() {
    TExternalComponent* chosen = GetSlotInstance();
    if (!fModule || !chosen) return false;
    TModelerOperationCommand* found = fModule->FindTemplate(chosen->GetComponentID());
    if (!found) return false;
    // Held by the `unique_ptr` until posted: a refusal below deletes the command, and its
    // destructor then tells the modeler of the release and drops the module reference.
    auto command = std::make_unique<TModelerOperationCommand>(*fModule, 0, chosen->GetComponentID(), chosen,
                                                              fModule->GetPrimitiveInterface(),
                                                              found->GetRecord(), false, true);
    if (!command->CanRun() || !command->Prepare()) return false;
    fModule->PostOperation(command.release());
    return true;
}

void TModelerOperationList::RefreshRunButton() {
    if (!fRunButton) return;
    TExternalComponent* chosen = GetSlotInstance();
    TModelerOperationCommand* found =
        fModule && chosen ? fModule->FindTemplate(chosen->GetComponentID()) : nullptr;
    // The template is asked, not the chosen component, so the answer concerns the target the
    // template was made with.
    fRunButton->SetEnabled(found && found->CanRun(), true);
}
