// modeler_windows/PrimitiveMView.cpp
#include "modeler_windows/PrimitiveMView.h"

#include "app/TDocumentManager.h"
#include "foundation/KObject.h"
#include "framework/KWindow.h"
#include "modeler_windows/PrimitiveEditorModule.h"
#include "modeler_windows/TPrimitiveParamsCommand.h"
#include "scene/TPluginDataComponent.h"

#include <memory>

namespace {

TRegisteredClass<PrimitiveMView> gPrimitiveMViewClass("PrimitiveMView");

/// The primitive editor whose window holds `view`; null when none does.
PrimitiveEditorModule* OwningEditor(KView& view) {
    TDocumentManager* manager = GetDocumentManager();
    KWindow* window = view.GetWindow();
    if (!manager || !window) return nullptr;
    return dynamic_cast<PrimitiveEditorModule*>(manager->FindModuleOfWindow(window));
}

/// A clone released on every way out unless a command takes it.
struct TCloneReleaser {
    void operator()(TPluginDataComponent* component) const { component->Release(); }
};
using TOwnedClone = std::unique_ptr<TPluginDataComponent, TCloneReleaser>;

} // namespace

PrimitiveMView::~PrimitiveMView() {
    if (fSnapshot) fSnapshot->Release();
    if (fComponent) fComponent->Release();
}

void PrimitiveMView::SetComponent(TPluginDataComponent* component) {
    if (component) component->AddRef();
    if (fComponent) fComponent->Release();
    fComponent = component;
    RenewSnapshot();
}

void PrimitiveMView::RenewSnapshot() {
    // The new clone is made first: a failed clone leaves the previous snapshot in place.
    TPluginDataComponent* snapshot = fComponent ? fComponent->Clone() : nullptr;
    if (fSnapshot) fSnapshot->Release();
    fSnapshot = snapshot;
}

bool PrimitiveMView::IsChangeEvent(int32_t eventNumber) {
    switch (eventNumber) {
    case 4:    // check box
    case 11:   // popup
    case 12:   // radio button
    case 1500: // slider
    case 1600: // value changed
        return true;
    default:
        return false;
    }
}

void PrimitiveMView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (fComponent && IsChangeEvent(eventNumber)) {
        if (PrimitiveEditorModule* module = OwningEditor(*this)) {
            // The parameter view has put its controls into the component already.
            module->ApplyToMaster();
            TOwnedClone before(fSnapshot ? fSnapshot->Clone() : fComponent->Clone());
            TOwnedClone after(fComponent->Clone());
            if (KCommandHandler* handler = module->GetCommandHandler()) {
                auto* command = new TPrimitiveParamsCommand(*module, before.get(), after.get());
                before.release(); // the command's now
                after.release();
                handler->PostCommand(command);
            }
            RenewSnapshot();
        }
    }
    KView::DoEvent(eventNumber, source, data);
}
