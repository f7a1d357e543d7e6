// shader_editor/ShaderEditorRegistrations.cpp
#include "shader_editor/ShaderEditorRegistrations.h"

#include "app/ProgramCommandNames.h"
#include "app/TDocumentManager.h"
#include "components/TComponentRegistry.h"
#include "foundation/ResourceFile.h"
#include "framework/KApplication.h"
#include "shader_editor/EffectPreviews.h"
#include "shader_editor/EffectViews.h"
#include "shader_editor/ShEditWindowViews.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/ShaderViewAdorners.h"
#include "shader_editor/TBumpAmplitudeSlider.h"
#include "shader_editor/TComplexShView.h"
#include "shader_editor/TComponentDocument.h"
#include "shader_editor/TCompositeShView.h"
#include "shader_editor/TDirectionSphereView.h"
#include "shader_editor/TExternalShView.h"
#include "shader_editor/THostContainer.h"
#include "shader_editor/TMapPanels.h"
#include "shader_editor/TMapShView.h"
#include "shader_editor/TShHostView.h"
#include "shader_editor/TShParamsView.h"
#include "shader_editor/TShaderParamsCommand.h"
#include "shader_editor/TShaderPreview.h"
#include "shader_editor/TShaderView.h"
#include "shader_editor/TValueShView.h"
#include "shading/BGAdorner.h"

namespace {

// Makes the shading editors known to the program at start-up. Both editor families go through one
// shared helper, which registers the family, adds its module to the component registry and passes
// it to the document manager; modules of either family come from the one factory function here.
// The remaining functions forward to the registration calls of the view, preview and document
// window classes, so that callers need only this small set of entry points.
TExternalComponent* NewShaderEditorModule(TComponentInfo*) {
    return new ShaderEditorModule;
}

// Reads the family's name from the editor's string list first, because the family is registered
// under that text before its module is added. Answers what AddModule gave, which may be null.
TModuleInfo* RegisterEditorFamily(TComponentRegistry& registry, OSType family, int16_t nameItem,
                                  int16_t moduleRecord) {
    TString255 name;
    GetIndexedString(name, kShaderEditorStrings, nameItem);
    registry.RegisterFamily(name.GetText(), family, nullptr, nullptr, 'void', nullptr, 1);
    TModuleInfo* info = registry.AddModule(&NewShaderEditorModule, moduleRecord);
    // A module without a descriptor is not passed on, and without a document manager the
    // descriptor is still answered.
    if (info)
        if (TDocumentManager* manager = GetDocumentManager()) manager->AddModuleFamily(info);
    return info;
}

} // namespace

// The window view classes are registered even when there is no registry. Only the first family's
// descriptor is answered: the result of the second is dropped, and a null one stops neither the
// popup menu nor the command name.
TModuleInfo* RegisterShaderEditor() {
    RegisterShEditWindowViewClasses();
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return nullptr;
    TModuleInfo* info = RegisterEditorFamily(*registry, kShaderEditorFamily, 1, kShaderEditorModuleRecord);
    RegisterEditorFamily(*registry, kShaderDocEditorFamily, 3, kShaderDocEditorModuleRecord);
    if (KApplication* application = GetApplication()) application->AddPopupMenu(kShaderEditorPopupMenu);
    // A node's parameter change has no menu item: its Undo and Redo texts take its own name.
    AddProgramCommandName(kShaderParamsCommand);
    return info;
}

void RegisterShaderEditorViewClasses() {
    RegisterHostContainerClasses();
    RegisterNodeViewClasses();
    RegisterShParamsViewClass();
    RegisterShHostViewClass();
    RegisterShaderPreviewClass();
    RegisterShaderViewAdornerClasses();
    RegisterExternalShViewClass();
    RegisterComplexShViewClasses();
    RegisterBumpAmplitudeSliderClass();
    RegisterLeafShViewClasses();
    RegisterCompositeShViewClasses();
    RegisterMapShViewClass();
    RegisterMapPanelClasses();
    // RegisterShaderEditor makes this same call, so it can run twice in one session.
    RegisterShEditWindowViewClasses(); // the complex shader's view scrolls in a THostScroller
    RegisterDirectionSphereViewClass();
}

void RegisterRenderEffectViews() {
    RegisterEffectViewClasses();
}

void RegisterEffectPreviews() {
    RegisterEffectPreviewClasses();
    RegisterBGAdornerClass();
}

void RegisterComponentDocWindows() {
    RegisterComponentDocClasses();
}
