// shading/ShadingRegistrations.h - what the program's start-up registers of the shading editors:
// the render-effect views and previews, the component document windows, the shader editor.
//
// FIXME: least forms until the shading editors are built (named per entry).
#pragma once

class KDocument;
class ModuleBase;
class TRenderingEffects;

/// The render-effect view classes.
/// FIXME: the render-effect editors register their views.
void RegisterRenderEffectViews();
/// The effect preview classes.
/// FIXME: the render-effect editors register their previews.
void RegisterEffectPreviews();
/// The component document window classes.
/// FIXME: the component document windows register their classes.
void RegisterComponentDocWindows();
/// The shader editor modules 'shed' and 'shdd' and the tools 9700 and 9701.
/// FIXME: the shader editor window registers them.
void RegisterShaderEditor();
/// The shader editor module, opened when none exists; null when it cannot be.
/// FIXME: null until the shader editor window exists.
ModuleBase* GetShaderEditorModule();
/// Offers a scene's rendering effects to their editor for `document`; answers whether they
/// changed.
/// FIXME: the render-effect editors open here; no change until then.
bool OpenRenderEffectsEditor(TRenderingEffects* effects, KDocument* document);
