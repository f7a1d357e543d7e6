// app/TSpeedoMeterModule.cpp - the thread monitor's window module.
#include "app/TSpeedoMeterModule.h"

#include "app/TDocumentManager.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "framework/KWindow.h"

namespace {

int16_t NextUnnumbered() {
    TDocumentManager* manager = GetDocumentManager();
    return manager ? manager->NewModuleNumber(false) : 0;
}

} // namespace

TSpeedoMeterModule::TSpeedoMeterModule() : ModuleBase(NextUnnumbered()) {}

TSpeedoMeterModule::~TSpeedoMeterModule() {
    // Without a window the list is gone or was let go when the window left.
    if (GetWindow()) TSpeedoMeterModule::DestroyViewPane();
}

void TSpeedoMeterModule::AttachObject(TSceneNode*) {}

void TSpeedoMeterModule::CreateViewPane() {
    KWindow* window = FailIfNull(GetWindow());
    auto* list = FailIfNull(dynamic_cast<TSpeedoMeterListView*>(window->FindSubView('PLST')));
    fModel.fListView = list;
    list->SetModel(&fModel);
    // The threads are listed from the start, not only at the list's first idle refresh.
    list->UpdateThreadList(fModel);
    list->AdjustRows();
}

void TSpeedoMeterModule::DestroyViewPane() {
    if (fModel.fListView && fModel.fListView->GetModel() == &fModel) fModel.fListView->SetModel(nullptr);
    fModel.fListView = nullptr;
}

KView* TSpeedoMeterModule::GetViewPane() {
    return fModel.fListView;
}

TExternalComponent* NewSpeedoMeterModule(TComponentInfo*) {
    return new TSpeedoMeterModule;
}

TModuleInfo* RegisterSpeedoMeterModule() {
    RegisterSpeedoMeterClasses();
    TComponentRegistry* registry = GetComponentRegistry();
    TModuleInfo* info = registry ? registry->AddModule(&NewSpeedoMeterModule, kSpeedoMeterModuleRecord) : nullptr;
    if (info)
        if (TDocumentManager* manager = GetDocumentManager()) manager->AddModuleFamily(info);
    return info;
}
