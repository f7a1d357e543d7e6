// Test helper of the browser's items and drags: the application with the program's resources,
// the shader family and the browser registered, a temporary folder, and real library files
// written there with the program's own writers (scene files, shader documents, bare headers).
#pragma once

#include "app/TLibraryDocument.h"
#include "foundation/TFileStream.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KPlatform.h"
#include "organizer/OrganizerRegistrations.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/TLibraryItem.h"
#include "organizer/browser/TShaderDocument.h"
#include "paint/shapes/InitPaint.h"
#include "scene/TGroupNode.h"
#include "scene/TScene.h"
#include "scene/TTreeItem.h"
#include "shader_editor/tests/EditorInTheProgram.h"
#include "shading/ShaderComponents.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace browser_item_test {

/// The placement of a scene file's root and of its two top-level groups "Left" and "Right".
constexpr Vector3 kRootPosition{0, 0, 5};
constexpr Vector3 kLeftPosition{1, 0, 0};
constexpr Vector3 kRightPosition{0, 1, 0};

class BrowserItems : public shader_editor_test::ShaderEditorInTheProgram {
protected:
    BrowserItems() {
        InitPaint();
        RegisterBrowserModule();
    }
    ~BrowserItems() override {
        for (TShaderNode* shader : fHeld) shader->Release();
        DisposePaint();
    }

    /// A new shader of `id`, held to the end of the test.
    TShaderNode* NewShader(OSType id) {
        TShaderNode* shader = NewShaderNode(id);
        EXPECT_NE(nullptr, shader);
        if (shader) fHeld.push_back(shader);
        return shader;
    }

    /// The browser module of a window opened as the start-up opens it.
    BrowserModule& OpenBrowser() {
        TModuleRequest request;
        request.family = kBrowserModule;
        request.object = reinterpret_cast<TSceneNode*>(&fNotANode);
        Keep(fManager->OpenModuleWindow(request));
        BrowserModule* module = GetBrowserModule();
        EXPECT_NE(nullptr, module);
        return *module;
    }

    /// Writes a scene file `name`: a root group at `kRootPosition` holding the groups "Left"
    /// and "Right" at their positions.
    std::string WriteSceneFile(const char* name) {
        const std::string path = fFolder.File(name);
        TScene* scene = new TScene;
        TGroupNode* root = NewGroupNode();
        root->SetScene(scene);
        scene->SetTreeRoot(root);
        root->SetPosition(kRootPosition);
        for (const char* child : {"Left", "Right"}) {
            TGroupNode* group = NewGroupNode();
            group->SetName(TString255(child));
            group->SetPosition(std::string(child) == "Left" ? kLeftPosition : kRightPosition);
            TTreeItem::InsertChild(root, group);
        }
        {
            TFileStream stream(path.c_str(), kStreamWritable, 4096);
            scene->WriteFile(scene->GetTreeRoot(), stream, nullptr, true, path.c_str(), 5, 0, 1.0f);
            stream.Close();
        }
        scene->Release();
        return path;
    }

    /// Writes a shader file `name` holding `shader` with `comment` (a preview when the shader
    /// has an image).
    std::string WriteShaderFile(const char* name, TShaderNode* shader, const char* comment = "") {
        const std::string path = fFolder.File(name);
        TShaderDocument document(nullptr, kShaderDocumentFamily);
        document.SetShader(shader);
        document.SetComment(TString255(comment));
        TFileStream stream(path.c_str(), kStreamWritable, 4096);
        document.WritePrintSettings(stream, 0, false); // what a save writes
        stream.Close();
        return path;
    }

    /// Writes `text` as the file `name`.
    std::string WriteTextFile(const char* name, const std::string& text) {
        const std::string path = fFolder.File(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    /// A `KFileSpec` of `path`.
    static std::unique_ptr<KFileSpec> FileOf(const std::string& path) {
        std::unique_ptr<KFileSpec> file(NewFileSpec());
        file->SetPath(path.c_str(), false);
        return file;
    }

    TempFolder fFolder{"browser-items"};
    std::vector<TShaderNode*> fHeld;
    int fNotANode = 0;
};

} // namespace browser_item_test
