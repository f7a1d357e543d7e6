// app/TDocumentManager.cpp - the document manager.
#include "app/TDocumentManager.h"

namespace {

TDocumentManager* gDocumentManager = nullptr;

} // namespace

uint8_t gKeyCoordinatesTogether = 1;

TDocumentManager::TDocumentManager() {
    if (!gDocumentManager) gDocumentManager = this;
}

TDocumentManager::~TDocumentManager() {
    if (gDocumentManager == this) gDocumentManager = nullptr;
}

void TDocumentManager::AddModuleFamily(TModuleInfo*) {}
TModuleInfo* TDocumentManager::FindModuleFamily(OSType) const { return nullptr; }
ModuleBase* TDocumentManager::NewModule(OSType) { return nullptr; }
TPreferenceEntry* TDocumentManager::AddPreference(OSType, int16_t, int16_t, int16_t, void*, const char*) { return nullptr; }
TPreferenceEntry* TDocumentManager::FindPreferenceEntry(OSType) const { return nullptr; }
int16_t TDocumentManager::NewModuleNumber(bool) { return 0; }
void TDocumentManager::FreeModuleNumber(int16_t) {}
void TDocumentManager::DeleteClientDataOfModule(int16_t, void*) {}
KWindow* TDocumentManager::OpenModuleWindow(const TModuleRequest&) { return nullptr; }
KWindow* TDocumentManager::OpenModule(const TModuleRequest&) { return nullptr; }
void TDocumentManager::InstallModule(ModuleBase*, bool) {}
void TDocumentManager::RemoveWindow(KWindow*) {}
void TDocumentManager::RemoveModule(ModuleBase*, bool) {}
ModuleBase* TDocumentManager::FindModuleOfWindow(KWindow*) const { return nullptr; }
TSceneNode* TDocumentManager::GetModuleObject(ModuleBase*) const { return nullptr; }
int32_t TDocumentManager::CountDocumentViews(KCommandHandler*) const { return 0; }
ModuleBase* TDocumentManager::GetOpenModule(int32_t) const { return nullptr; }
void TDocumentManager::Broadcast(TScene*, int32_t, intptr_t, bool) {}
void TDocumentManager::NotifyWindows(TSelection*, bool, bool, TScene*, int32_t, intptr_t, bool) {}
void TDocumentManager::NotifySelectionWindows(TSelection*, uint8_t, uint8_t, TScene*, int32_t, intptr_t, uint8_t) {}
void TDocumentManager::SetCurrentSelection(TSelection*) {}
void TDocumentManager::RemoveSelection(TSelection*) {}
KWindow* TDocumentManager::MakeFloatingWindow(int32_t) { return nullptr; }
bool TDocumentManager::DoWindowCommand(int32_t) { return false; }
void TDocumentManager::SetupMenus() {}
bool TDocumentManager::SetPalettesVisible(bool, bool) { return false; }
bool TDocumentManager::ArePalettesVisible() const { return false; }
void TDocumentManager::RestorePalettes() {}
void TDocumentManager::SendWindowMenuPosition(intptr_t) {}
void TDocumentManager::HideWindowMenus() {}
void TDocumentManager::RestoreWindowMenus() {}
void TDocumentManager::RebuildWindowMenus() {}
void TDocumentManager::SetFreeMemoryCheck(FreeMemoryCheck) {}
void TDocumentManager::PutNumbered(ModuleBase*) {}
KWindow** TDocumentManager::FloatingWindowField(int32_t) { return nullptr; }
void TDocumentManager::ShowFloatingWindow(int32_t) {}

TDocumentManager* GetDocumentManager() {
    return gDocumentManager;
}

void BroadcastMessage(TScene*, int32_t, intptr_t, bool) {}
void RefreshSelectionWindows(bool) {}

void TModuleIterator::Init(intptr_t value) { fValue = value; fIndex = 0; }
ModuleBase* TModuleIterator::First() { return nullptr; }
ModuleBase* TModuleIterator::Next() { return nullptr; }
bool TModuleIterator::More() const { return false; }
