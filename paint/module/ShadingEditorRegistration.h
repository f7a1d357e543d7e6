// paint/module/ShadingEditorRegistration.h - the start-up registration of the shading editor.
#pragma once

/// The shading editor module 'shmn' and the paint tool 9800.
/// FIXME: does nothing until the shading editor is built.
void RegisterShadingEditor();
