// shading/ShadingRegistrations.h - what the shell asks of the shading editors that it cannot
// include: the render-effect editor.
#pragma once

class KDocument;
class TRenderingEffects;

/// The request to open an editor for one of a scene's rendering effects for `document`: it opens
/// nothing and answers false, so that the caller changes nothing.
bool OpenRenderEffectsEditor(TRenderingEffects* effects, KDocument* document);
