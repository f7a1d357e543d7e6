// modeler_windows/ModelerRegistrations.cpp
#include "modeler_windows/ModelerRegistrations.h"

#include "app/TDocumentManager.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/ModelerModuleBase.h"
#include "modeler_windows/ModelerOperations.h"
#include "modeler_windows/ModelerWizard.h"
#include "modeler_windows/PrimitiveEditorModule.h"
#include "modeler_windows/TOModelerList.h"
#include "modeler_windows/TextEditorModule.h"
#include "modelers/ObjectCatalog.h"
#include "scene/SceneWizardHooks.h"

namespace {

// The descriptor argument is there only to fit the creator signature that AddModule takes; the
// three creators ignore it.
TExternalComponent* NewModelerModuleBase(TComponentInfo*) {
    return new ModelerModuleBase;
}

TExternalComponent* NewFreeFormModelerModule(TComponentInfo*) {
    return new FreeFormModelerModule;
}

TExternalComponent* NewTextEditorModule(TComponentInfo*) {
    return new TextEditorModule;
}

/// The family `family` named `name`, with the one module of 'Modu' `record` that `creator`
/// makes, added to the document manager.
void RegisterModelerFamily(OSType family, const TString& name, ComponentCreator creator, int16_t record) {
    // Without a registry neither the family nor the module is made, but what the caller has
    // already entered in the catalogue stays.
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    // The family has to exist before its module is added. It gets no instance functions here; the
    // creator goes to AddModule instead.
    registry->RegisterFamily(name.GetText(), family, nullptr, nullptr, 'void', nullptr, 1);
    TModuleInfo* info = registry->AddModule(creator, record);
    // Both pointers are tested together: a module that could not be added, or a missing document
    // manager, ends the registration quietly.
    if (TDocumentManager* manager = GetDocumentManager(); info && manager) manager->AddModuleFamily(info);
}

} // namespace

void RegisterModelerOperationFamily() {
    RegisterModelerFamilies();
}

void RegisterFreeFormModeler() {
    // The wizard objects of the catalogue run their wizards through this.
    RegisterModelerWizards();
    // One string serves both registrations, so the catalogue and the family show the same name.
    TString255 name;
    GetIndexedString(name, kFreeFormStrings, 1);
    if (ObjectCatalog* catalog = GetObjectCatalog())
        catalog->RegisterModeler(kFreeFormFamily, kExtrusionTag, name, ModelerEntry::kNative);
    RegisterModelerFamily(kFreeFormFamily, name, &NewFreeFormModelerModule, kFreeFormModuleRecord);
}

void RegisterTextModeler() {
    // Done first, so that the view classes are known before the module that uses them is
    // registered.
    RegisterTextEditorClasses();
    TString255 name;
    GetIndexedString(name, kTextEditorStrings, 1);
    if (ObjectCatalog* catalog = GetObjectCatalog())
        catalog->RegisterModeler(kTextEditorFamily, kTextObjectTag, name, ModelerEntry::kNative);
    RegisterModelerFamily(kTextEditorFamily, name, &NewTextEditorModule, kTextEditorModuleRecord);
    // The scene wizard's text step reaches 3D text objects through this.
    TSceneWizardHooks hooks = GetSceneWizardHooks();
    // Only this member of the fetched copy is changed before it is stored again, so hooks set by
    // others are kept.
    hooks.setText = &SetTextObjectString;
    SetSceneWizardHooks(hooks);
}

void RegisterPrimitiveEditor() {
    RegisterPrimitiveEditorModule();
}

void RegisterModelerModuleBase() {
    InstallModelerChooser();
    // Any primitive without a modeler of its own opens in the plain modeler.
    TString255 name;
    GetIndexedString(name, kModelerBaseStrings, 1);
    // Sets a fallback rather than an entry for one tag, unlike the free-form and text modelers.
    if (ObjectCatalog* catalog = GetObjectCatalog()) catalog->SetDefaultModeler(kModelerBaseFamily, name);
    RegisterModelerFamily(kModelerBaseFamily, name, &NewModelerModuleBase, kModelerBaseModuleRecord);
}

// Needs RegisterModelerOperationFamily to have run before it: with the families unknown, the
// descriptor lists come back empty and nothing is installed.
void RegisterModelerOperations() {
    InstallExternalModelers();
}
