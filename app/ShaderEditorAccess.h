// app/ShaderEditorAccess.h - the program's shader editor module as the shell and the window
// libraries reach it: the first editor module made sets itself here and clears itself when it
// goes. Main thread only.
#pragma once

class ModuleBase;
class TSceneNode;
class TShaderNode;

/// What the shell asks of the shader editor module (which implements it): follow the shader of a
/// window module, and preview `shader` (a copy is kept) for `object` (null for none).
class ShaderEditorFace {
public:
    virtual void FollowShader(ModuleBase* module) = 0;
    virtual void SetPreviewObject(ModuleBase* module, TShaderNode* shader, TSceneNode* object) = 0;

protected:
    ~ShaderEditorFace() = default;
};

/// The program's shader editor module; when none is set, the module the document manager opens
/// for family 'shed' (a new window); null when none can be made. Not referenced.
ModuleBase* GetShaderEditorModule();
/// The program's shader editor module, without opening one; null when none is set.
ModuleBase* FindShaderEditorModule();
/// Sets the program's shader editor module (null clears it).
void SetShaderEditorModule(ModuleBase* module);
