// shader_editor/ShaderEditorRegistrations.h - what the program's start-up registers of the
// shading editors: the shader editor's families, the render-effect views and previews, the
// component document windows.
#pragma once

class TModuleInfo;

/// The families "shed" and "shdd" with their modules ('Modu' 9700 and 9701) added to the
/// document manager, and the popup menu 'CMNU' 9706. Answers the "shed" descriptor (null when
/// the registry or the record is missing).
TModuleInfo* RegisterShaderEditor();
/// The classes of the node views, their sockets and previews, and the direction sphere of
/// parameter dialogs, registered by name; the program lends it to `SetShaderViewClassRegistrar`
/// (shading/ShaderComponents.h).
void RegisterShaderEditorViewClasses();
/// The render-effect view classes and the spot light's views (idempotent).
void RegisterRenderEffectViews();
/// The render-effect and gel preview classes and "BGAdorner".
void RegisterEffectPreviews();
/// The component document window class and the component documents' makers of the families
/// "defo", "link", "post" and "treb" in the shell's table (app/ComponentDocumentMakers.h).
/// Repeating it changes nothing.
void RegisterComponentDocWindows();
