// app/ShaderEditorAccess.cpp
#include "app/ShaderEditorAccess.h"

#include "app/TDocumentManager.h"

namespace {
ModuleBase* gShaderEditorModule = nullptr;
}

ModuleBase* GetShaderEditorModule() {
    if (gShaderEditorModule) return gShaderEditorModule;
    TDocumentManager* manager = GetDocumentManager();
    if (!manager || !manager->FindModuleFamily('shed')) return nullptr;
    TModuleRequest request;
    request.family = 'shed';
    KWindow* window = manager->OpenModuleWindow(request);
    // The module sets itself as the program's editor when it is made; another one of the family
    // (a second window) is answered as the window's module.
    if (gShaderEditorModule) return gShaderEditorModule;
    return window ? manager->FindModuleOfWindow(window) : nullptr;
}

ModuleBase* FindShaderEditorModule() {
    return gShaderEditorModule;
}

void SetShaderEditorModule(ModuleBase* module) {
    gShaderEditorModule = module;
}
