// paint/shapes/InitPaint.h - the start-up of the paint code: the two shaders that every run
// shares, read from the resource file.
#pragma once

class TShaderNode;

/// New shading elements of the scene become painted-shape lists. Once per run: makes the default paint shader (resource 'SHAD' 9800) and the new-shape shader
/// ('SHAD' 9801), each a shader component id followed by its block; answers the new-shape
/// shader. Raises -5 when a resource is missing, a token failure for a damaged one. Both shaders
/// live for the whole run (the caller holds no reference).
TShaderNode* InitPaint();
/// The default paint shader (the base shader of new base shapes); null before `InitPaint`.
TShaderNode* GetDefaultPaintShader();
/// The shader given to shapes made with the palette's New button; null before `InitPaint`.
TShaderNode* GetNewShapeShader();
/// Releases both shaders (the end of a run, or a test whose component registry goes away).
void DisposePaint();
