// Test helper of the shader editor: the application on the virtual screen with the program's
// resource file, the shader family and the editor registered as the start-up registers them.
#pragma once

#include "app/ShaderEditorAccess.h"
#include "app/TSceneDocument.h"
#include "app/tests/SceneApplicationSupport.h"
#include "controls/TColorChooser.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extension_api/tests/ModuleFamilies.h"
#include "framework/KMenu.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "rendering/SceneRenderSessions.h"
#include "shader_editor/ShaderEditorRegistrations.h"
#include "shading/ShaderComponents.h"

namespace shader_editor_test {

/// The application on the screen with the program's resource file, the extension families,
/// listening modules of 'pers' and 'tlin', the shader family and the editor registered as the
/// start-up registers them, and the scenes' render sessions.
class ShaderEditorInTheProgram : private extension_test::TInterfacesFirst,
                                 public app_test::SceneApplicationWindows {
protected:
    ShaderEditorInTheProgram() : SceneApplicationWindows({kPerspectiveModule, kTimeLineModule}) {
        extension_test::RegisterModuleFamilies(*GetComponentRegistry());
        InitMenus();
        RegisterShaderComponents(*GetComponentRegistry());
        RegisterShaderEditor();
        InstallRenderSessionHooks();
    }
    ~ShaderEditorInTheProgram() override {
        KApplication& application = Application();
        while (application.GetDocuments().Count() > 0)
            static_cast<KDocument*>(application.GetDocuments().At(application.GetDocuments().Count()))
                ->CloseAndFree();
        if (ModuleBase* editor = FindShaderEditorModule()) delete editor->GetWindow();
        delete GetColorWindow(); // the colour nodes of the editor's tree made it
        DisposeSharedPreviews(); // the previews' renderer and tiles made for this application
        RemoveRenderSessionHooks();
        delete GetMenuBar();
        delete GetPopupMenus();
    }
};

} // namespace shader_editor_test
