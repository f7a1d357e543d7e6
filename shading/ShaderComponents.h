// shading/ShaderComponents.h - the shader family "shdr" and its built-in components, and the
// simple shader that 3D paint and the shading page build from plain values.
//
// Names and categories of the built-in components come from the resource file: names from
// string lists 9920 (the leaf and operator nodes) and 9923 (the complex shader and the global
// mixer), categories from list 9919 (1 leaves, 2 operators, 4 whole shaders); the family's name
// is item 8 of list 5110.
#pragma once

#include "interfaces/ShaderInterface.h"

#include <cstdint>

class TColor;
class TComponentRegistry;
class TComplexShader;
class TShaderNode;

/// Registers the view classes of the shader editor and of the map panels through the lent
/// registration; nothing when none was lent.
void RegisterShaderViewClasses();

/// Lends the registration of the shader editor's view classes (shader_editor/, above this
/// library), which `RegisterShaderViewClasses` calls; null: none.
void SetShaderViewClassRegistrar(void (*registrar)());

/// Lends the registration of the formula editor's classes (formula/, above this library),
/// which `RegisterShaderComponents` calls second; null: none.
void SetFormulaClassRegistrar(void (*registrar)());

/// Registers, once at start-up: the shader editor's view classes (one plug-in shader view made
/// and deleted), the formula editor's classes, then the family "shdr" (plug-in shaders through
/// `TExternalShaderNode` and `TShaderFunctionTable`, default "sclr"), then the built-in
/// components "scmp", "sgmx", "sval", "sclr", "smap", "smov", "smix", "sadd", "smul", "smin" in
/// that order.
void RegisterShaderComponents(TComponentRegistry& registry);

/// A new node of component `id` of the family, made by the registry (the caller holds its
/// reference); raises -5 when there is no registry or it cannot make one.
TShaderNode* NewShaderNode(OSType id);
/// A new node of the family's default component ("sclr"); raises -5 as `NewShaderNode`.
TShaderNode* NewDefaultShaderNode();

/// A complex shader built from plain values: a duplicate (mode 0) of `existing`, or a new
/// "scmp" from the registry; slot 1 a new "sclr" of `color`; slots 6 ("tran"), 5 ("refl"), 2
/// ("spec") and 3 ("diff") new "sval" nodes of the values. Slots 4, 7 and 8 keep what `existing`
/// had. The caller holds the reference of the answer; raises -5 when the family or one of its
/// components is not registered.
TComplexShader* MakeSimpleShader(const TColor& color, float transparency, float reflection, float specular,
                                 float diffuse, TComplexShader* existing);
