// organizer/browser/TShaderDocument.h - the shader document: one shader kept in a library file of
// its own (document kind 14, family 'shdr'), edited in a shader editor window of family 'shdd'.
//
// File, in order: the library header (TLibraryDocument.h), the shader as
// `shdr { id { parameters } }`, its preview image as 'prvw' when the shader has one, the
// shared-object table 'TABL' (the maps the shader refers to). The whole write is one
// shared-object pass named after the file's path, and reading runs inside a read pass of that
// name. Main thread.
#pragma once

#include "shader_editor/TComponentDocument.h"

#include <cstdint>

class ShaderEditorModule;
class TShaderNode;

/// The family of the shader document, which is also its library kind.
constexpr OSType kShaderDocumentFamily = 'shdr';

/// A single-component document of the shader family. Virtual operations after the component
/// document's, in slot order: `ShowShader`.
class TShaderDocument : public TDeformLinkDocument {
public:
    /// The document for `file` (owned from here on; may be null) of `family` ('shdr').
    TShaderDocument(KFileSpec* file, OSType family);
    /// Lets go of the editor module (the base releases the shader).
    ~TShaderDocument() override;

    /// The library document's; then, with a browser that has a 'shdr' page, the item of the saved
    /// file (in the family of its folder) renders its preview again and the page is redrawn.
    void SavedAs(const TString& name) override;

    /// Opens a shader editor window ('shdd', a new window through the document manager), opens
    /// and selects it, and keeps its module (-5 when no module could be had).
    void MakeWindows() override;
    /// Writes the file (see the file comment): the shader is the editor's own, when there is an
    /// editor with a shader.
    void WriteBody(TStream& stream) override;
    /// Reads the shader inside a shared-object read pass named after the file's path.
    void ReadBody(TStream& stream) override;

    /// Gives the editor a copy of the shader; a document without a shader first takes a copy of
    /// the program's default paint shader (none before the paint start-up). Nothing reaches an
    /// editor before the windows exist.
    virtual void ShowShader();

    /// Makes `shader` (may be null; stays the caller's) the shader written next.
    void SetShader(TShaderNode* shader);
    /// The shader; null when none. Not referenced for the caller.
    TShaderNode* GetShader() const;
    /// The editor module the window operation opened; null before.
    ShaderEditorModule* GetEditor() const { return fEditor; }

protected:
    /// `ShowShader`.
    void ShowCurrent() override;

private:
    ShaderEditorModule* fEditor = nullptr; ///< one reference
};

/// Enters the shader document's maker in the shell's table of component-document makers for the
/// family 'shdr' (the application's document kinds 14 and 24 make it through the table).
void RegisterShaderDocumentMaker();
