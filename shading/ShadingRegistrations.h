// shading/ShadingRegistrations.h - what the shell asks of the shading editors that it cannot
// include: the render-effect editor.
#pragma once

class KDocument;
class TRenderingEffects;

/// Offers a scene's rendering effects to their editor for `document`; answers whether they
/// changed.
/// FIXME(Shader editor 6): the render-effect editors open here; no change until then.
bool OpenRenderEffectsEditor(TRenderingEffects* effects, KDocument* document);
