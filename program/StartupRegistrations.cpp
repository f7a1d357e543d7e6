// program/StartupRegistrations.cpp - the one list of what the program's libraries register at
// start-up. The order within each step is the start-up order the program keeps: a family or class
// registered later may stand on one registered before it.
#include "program/StartupRegistrations.h"

#include "app/SceneOps.h"
#include "app/ShellRegistrations.h"
#include "app/TSceneApplication.h"
#include "app/TSpeedoMeterModule.h"
#include "components/T3DImportComponent.h"
#include "components/TPlugInModule.h"
#include "components/TPlugInModuleWrapper.h"
#include "controls/ViewClassRegistrations.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/ModuleSceneHooks.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/TExternalView.h"
#include "extension_views/ExtensionViews.h"
#include "extension_views/TweenerChooser.h"
#include "formula/FormulaEditor.h"
#include "foundation/Failure.h"
#include "framework/KIconCache.h"
#include "image_module/TQueueBehavior.h"
#include "modeler_windows/ModelerRegistrations.h"
#include "modelers/freeform/IconFamilies.h"
#include "organizer/OrganizerRegistrations.h"
#include "organizer/sliders/ValueSliders.h"
#include "organizer/timeline/TimeLineRegistrations.h"
#include "paint/shapes/InitPaint.h"
#include "paint_view/PaintViewModule.h"
#include "render_windows/RenderWindowsRegistrations.h"
#include "render_windows/SceneSettingsWindow.h"
#include "rendering/RenderEffectFamilies.h"
#include "scene/TCameraComponent.h"
#include "scene/TLightComponent.h"
#include "scene/TLinkComponent.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TTweener.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/ObjectEditViews.h"
#include "scene_view/TPlanesWindow.h"
#include "scene_view/ZoomViewClasses.h"
#include "scene_window/PersModule.h"
#include "scene_window/SceneWindowRegistrations.h"
#include "shader_editor/ShaderEditorRegistrations.h"
#include "shading/ShaderComponents.h"

namespace {

// The modelers' objects load their icon families into the program's icon cache, which their
// library may not include. A family that cannot be loaded only leaves the object without its
// icon in the lists: the object is still made.
void LoadIntoIconCache(int16_t family, int16_t variants) {
    TFailureFrame frame;
    try {
        (void)GetIconCache().LoadIcon(static_cast<uint16_t>(family), variants);
        frame.Remove();
    } catch (const TFailure&) {
    }
}

// Step 3: the extension interfaces and the host callbacks, before the component registry.
constexpr TStartupRegistration kExtensionSupport[] = {
    {"InstallExtensionAPI",
     [](TComponentRegistry*) {
         InstallExtensionAPI();
         InstallSceneInterfaces();
         InstallModuleSceneHooks();
         InstallExtensionViews();
     }},
    {"InstallPlugInCallbacks", [](TComponentRegistry*) { InstallPlugInCallbacks(); }},
    // The value sliders are registered with the link family (step 7), which the scene registers.
    {"SetLinkViewsRegistrar",
     [](TComponentRegistry*) {
         SetLinkViewsRegistrar([] {
             RecordNestedRegistration("RegisterValueSliders");
             RegisterValueSliders();
         });
     }},
};

// Step 3, once the registry exists.
constexpr TStartupRegistration kAfterRegistry[] = {
    {"RegisterPlanesWindowClasses", [](TComponentRegistry*) { RegisterPlanesWindowClasses(); }},
};

// Step 5: the families and classes of the subsystems.
constexpr TStartupRegistration kFamilies[] = {
    {"RegisterBatchQueueClasses",
     [](TComponentRegistry*) {
         RegisterBatchQueueClasses();
         // The render queue window's root view and the presets' dialogs, with the queue's classes.
         RegisterRenderWindows();
     }},
    {"RegisterShaderFamily",
     [](TComponentRegistry* registry) {
         SetShaderViewClassRegistrar(&RegisterShaderEditorViewClasses);
         SetFormulaClassRegistrar(&RegisterFormulaClasses);
         RegisterShaderComponents(*registry);
     }},
    {"RegisterEasyExpertSwitch", [](TComponentRegistry*) { RegisterEasyExpertSwitch(); }},
    {"GetIconCache",
     [](TComponentRegistry*) {
         (void)GetIconCache();
         SetIconFamilyLoader(&LoadIntoIconCache);
     }},
    {"RegisterPrimitiveFamilies", [](TComponentRegistry* registry) { RegisterPrimitiveFamilies(*registry); }},
    {"RegisterLightFamilies", [](TComponentRegistry* registry) { RegisterLightFamilies(*registry); }},
    {"RegisterCameraFamily", [](TComponentRegistry* registry) { RegisterCameraFamily(*registry); }},
    {"RegisterRenderEffectFamilies",
     [](TComponentRegistry* registry) { RegisterRenderEffectFamilies(*registry); }},
    {"RegisterPrimRendererFamily",
     [](TComponentRegistry* registry) { RegisterPrimRendererFamily(*registry); }},
    {"RegisterImportExportFamilies",
     [](TComponentRegistry* registry) { RegisterImportExportFamilies(*registry); }},
    // The re-registration entries of the 3D window's classes.
    {"NumericalPView", [](TComponentRegistry*) { RegisterPersClassEntry("NumericalPView"); }},
    {"NumericalHPView", [](TComponentRegistry*) { RegisterPersClassEntry("NumericalHPView"); }},
    {"PersWindow", [](TComponentRegistry*) { RegisterPersClassEntry("PersWindow"); }},
    {"TCSChooser", [](TComponentRegistry*) { RegisterPersClassEntry("TCSChooser"); }},
    {"RegisterSceneSettingsClasses", [](TComponentRegistry*) { RegisterSceneSettingsClasses(); }},
};

// Step 7: more families and classes.
constexpr TStartupRegistration kMoreFamilies[] = {
    {"RegisterWizardList", [](TComponentRegistry*) { RegisterWizardList(); }},
    {"RegisterTimeLineFamily", [](TComponentRegistry*) { RegisterTimeLineFamily(); }},
    {"RegisterAnimationFamilies", [](TComponentRegistry* registry) { RegisterAnimationFamilies(*registry); }},
    {"RegisterRenderEffectViews", [](TComponentRegistry*) { RegisterRenderEffectViews(); }},
    {"RegisterEffectPreviews", [](TComponentRegistry*) { RegisterEffectPreviews(); }},
    {"RegisterSceneOpFamily", [](TComponentRegistry*) { RegisterSceneOpFamily(); }},
    {"RegisterModuleFamily", [](TComponentRegistry* registry) { RegisterModuleFamily(*registry); }},
    {"RegisterModelerOperationFamily", [](TComponentRegistry*) { RegisterModelerOperationFamily(); }},
    {"RegisterViewComponentFamily", [](TComponentRegistry* registry) { RegisterViewFamily(*registry); }},
    {"RegisterFeatureFamilies", [](TComponentRegistry* registry) { RegisterFeatureFamilies(*registry); }},
};

// Step 15, after the extension scan: the tweener chooser views and 3D paint.
constexpr TStartupRegistration kPaint[] = {
    {"RegisterTweenerViews", [](TComponentRegistry*) { RegisterTweenerViews(); }},
    {"InitPaint", [](TComponentRegistry*) { (void)InitPaint(); }},
};

// Step 23: the modules and windows of the subsystems; the thread monitor last.
constexpr TStartupRegistration kModules[] = {
    {"RegisterBrowserModule", [](TComponentRegistry*) { RegisterBrowserModule(); }},
    {"RegisterComponentDocWindows", [](TComponentRegistry*) { RegisterComponentDocWindows(); }},
    {"RegisterTabViews", [](TComponentRegistry*) { RegisterTabViews(); }},
    {"RegisterToolWindowClasses", [](TComponentRegistry*) { RegisterToolWindowClasses(); }},
    {"RegisterPropertiesPalette", [](TComponentRegistry*) { RegisterPropertiesPalette(); }},
    {"RegisterSceneSettingsPageClasses", [](TComponentRegistry*) { RegisterSceneSettingsPageClasses(); }},
    {"Drag", [](TComponentRegistry*) { RegisterDragPreference(); }},
    {"RegisterHierarchyModule", [](TComponentRegistry*) { RegisterHierarchyModule(); }},
    // The 3D window's pane classes belong with the perspective module that shows the pane.
    {"RegisterPersComponent",
     [](TComponentRegistry*) {
         RegisterZoomViewClasses();
         RegisterObjectEditViews();
         RegisterPersComponent();
     }},
    {"RegisterFreeFormModeler", [](TComponentRegistry*) { RegisterFreeFormModeler(); }},
    {"RegisterTextModeler", [](TComponentRegistry*) { RegisterTextModeler(); }},
    {"RegisterPrimitiveEditor", [](TComponentRegistry*) { RegisterPrimitiveEditor(); }},
    {"RegisterModelerModuleBase", [](TComponentRegistry*) { RegisterModelerModuleBase(); }},
    {"RegisterShadingEditor", [](TComponentRegistry*) { RegisterShadingEditor(); }},
    {"RegisterShaderEditor", [](TComponentRegistry*) { (void)RegisterShaderEditor(); }},
    {"RegisterTimeLineModule",
     [](TComponentRegistry*) {
         SetCreationToolsFiller(&FillCreationToolbar); // the 3D window's, for the time line's tool bar
         RegisterTimeLineModule();
     }},
    {"RegisterSceneOpHost", [](TComponentRegistry*) { RegisterSceneOpHost(); }},
    {"RegisterModelerOperations", [](TComponentRegistry*) { RegisterModelerOperations(); }},
    {"RegisterSpeedoMeterModule", [](TComponentRegistry*) { (void)RegisterSpeedoMeterModule(); }},
};

// Step 28: the interactive rendering options of the 'zbuf' renderer.
constexpr TStartupRegistration kLastSteps[] = {
    {"LoadInteractiveRenderOptions", [](TComponentRegistry*) { LoadInteractiveRenderOptions(); }},
};

} // namespace

const TStartupRegistrations& ProgramRegistrations() {
    static const TStartupRegistrations registrations{
        kExtensionSupport, kAfterRegistry, kFamilies, kMoreFamilies, kPaint, kModules, kLastSteps};
    return registrations;
}
