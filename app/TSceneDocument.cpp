// app/TSceneDocument.cpp - the scene document: construction, the scene's lifetime, its windows,
// reading and writing through the 3D importers and exporters, closing and the commands.
#include "app/TSceneDocument.h"

#include "foundation/Failure.h"

// FIXME: the scene document's operations are being filled in; each raises -3 until then.

TDragPreference& GetDragPreference() {
    static TDragPreference preference;
    return preference;
}

TSceneDocumentBase::TSceneDocumentBase(KFileSpec* file, OSType type) : KFileDocument(file, type) {}

TSceneDocument::TSceneDocument(KFileSpec* file, OSType type) : TSceneDocumentBase(file, type) {}

TSceneDocument::~TSceneDocument() = default;

void TSceneDocument::Changed(int32_t change, KObject* source) { KFileDocument::Changed(change, source); }
bool TSceneDocument::DoMenuCommand(int32_t command) { return KFileDocument::DoMenuCommand(command); }
void TSceneDocument::DoSetupMenus() { KFileDocument::DoSetupMenus(); }
bool TSceneDocument::AllowsCommand(int32_t command) { return KFileDocument::AllowsCommand(command); }
OSType TSceneDocument::GetTypeKey() { return kSceneDocumentTypeKey; }
bool TSceneDocument::AddsToRecentFiles(int32_t, OSType) { return true; }
void TSceneDocument::FreeContent() { ReleaseScene(); }
void TSceneDocument::InitContent() { ResetContents(); }
void TSceneDocument::OpenDocument(bool reopening) { KFileDocument::OpenDocument(reopening); }
void TSceneDocument::OpenWindows() { Failure(-3); }
void TSceneDocument::Close() { Failure(-3); }
void TSceneDocument::Revert() { Failure(-3); }
void TSceneDocument::SetName(const TString& name) { KFileDocument::SetName(name); }
void TSceneDocument::AddToWindowMenu(int16_t menu) { KFileDocument::AddToWindowMenu(menu); }
bool TSceneDocument::SavesAsCopy(int32_t, OSType type) { return IsForeignSaveType(type); }
bool TSceneDocument::ReadsAsImport(OSType type) { return IsForeignReadType(type); }
void TSceneDocument::PrepareSave(KFileSpec& file, int32_t command, bool copy, OSType type) {
    CheckSave(file, command, copy, type);
}
void TSceneDocument::GetFileTypes(int32_t, TPointerList&) { Failure(-3); }
void TSceneDocument::GetFileTypesAndDefault(int32_t, TPointerList&, OSType&) { Failure(-3); }
int16_t TSceneDocument::SaveDialogHook(int16_t, intptr_t, intptr_t, intptr_t) { Failure(-3); return 1; }
bool TSceneDocument::ReadsFileItself(bool, OSType) { return true; }
void TSceneDocument::EstimateFileSize(OSType type, int32_t& bytes) { CalcDiskSpace(type, bytes); }
void TSceneDocument::WriteFile(KFileSpec&, OSType) { Failure(-3); }
void TSceneDocument::ReadFile(KFileSpec&, OSType) { Failure(-3); }
void TSceneDocument::ReleaseScene() {}
void TSceneDocument::ResetContents() { Failure(-3); }
void TSceneDocument::CheckSave(KFileSpec&, int32_t, bool, OSType) { Failure(-3); }
bool TSceneDocument::IsForeignSaveType(OSType) { Failure(-3); return true; }
bool TSceneDocument::IsForeignReadType(OSType) { Failure(-3); return true; }
void TSceneDocument::CalcDiskSpace(OSType, int32_t&) { Failure(-3); }
void TSceneDocument::SetComment(const TString&) { Failure(-3); }
void TSceneDocument::GetComment(TString&) { Failure(-3); }
void TSceneDocument::ReloadSceneSettingsWindow() {}
void TSceneDocument::SetScene(TScene*) { Failure(-3); }
bool TSceneDocument::IsRendering() const { return false; }
bool TSceneDocument::MakeThumbnail(TStoredImage&) { Failure(-3); return false; }
void TSceneDocument::SetupPlaybackCommands() {}
bool TSceneDocument::DoPlaybackCommand(int32_t) { return false; }
void TSceneDocument::GetFilePath(TString&) {}
void TSceneDocument::NameScene() {}
ModuleBase* TSceneDocument::ModuleOfWindow(KWindow*) const { return nullptr; }
