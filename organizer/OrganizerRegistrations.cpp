// organizer/OrganizerRegistrations.cpp - the organiser's start-up registrations.
#include "organizer/OrganizerRegistrations.h"

#include "app/ProgramCommandNames.h"
#include "app/TDocumentManager.h"
#include "app/TLibraryDocument.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "components/ModuleInfo.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "controls/KButtonDialog.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "organizer/browser/BrowserCommands.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/BrowserPages.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TBrowserTabView.h"
#include "organizer/browser/TShaderDocument.h"
#include "organizer/browser/TShaderListDocument.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/timeline/TimeLineRegistrations.h"
#include "shader_editor/ShEditWindowViews.h"

void RegisterTimeLineFamily() {
    RegisterTimeLineFamilyComponent();
}

void RegisterBrowserModule() {
    // The window's classes in their order: the tab view, the two lists, the eight pages.
    RegisterBrowserTabView();
    RegisterBrowserPageClasses();
    RegisterButtonDialogs();
    // The shaders page's apply panel holds the shading subsystem's apply button.
    RegisterShEditWindowViewClasses();
    // The shader files' and shader lists' documents, and library files saved under a new name,
    // reach the browser.
    RegisterShaderDocumentMaker();
    RegisterShaderListDocumentMaker();
    SetLibraryFileSavedHook(&AddSavedLibraryFile);
    // No menu item carries the move: the Undo and Redo items name it.
    AddProgramCommandName(kMoveLibraryItemCommand);
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    TString255 name;
    GetIndexedString(name, kBrowserStrings, 1);
    registry->RegisterFamily(name.GetText(), kBrowserModule, nullptr, nullptr, 'void', nullptr, 1);
    TModuleInfo* info = registry->AddModule(&NewBrowserModule, kBrowserModuleRecord);
    if (!info) return;
    // The defaults stand until stored preferences are read over them.
    info->ReadDefaultPrefs();
    if (TDocumentManager* manager = GetDocumentManager()) manager->AddModuleFamily(info);
}

void RegisterHierarchyModule() {
    RegisterHierComponent();
}

void RegisterTimeLineModule() {
    RegisterTimeLineViews(); // the time controller's class, before the installation opens it
    InstallTimeLine();
}
