// Test helper of the shader editor's node views: a headless window world with the shading names
// in front of the program's resource file, the editor's view classes, the program's editor and a
// window to make the views in.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/WindowTestSupport.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/ShaderEditorRegistrations.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace shader_editor_test {

/// The program's editor of the tests: the edit commands it posts wait in a queue until the test
/// runs them through its command handler (undo and redo there too).
class TQueueingEditor final : public ShaderEditorModule {
public:
    ~TQueueingEditor() override {
        handler.FreeUndoList();
        for (KCommand* command : queued) delete command;
    }
    /// Performs the queued commands, and those they post, in order.
    void RunPosted() {
        while (!queued.empty()) {
            KCommand* command = queued.front();
            queued.erase(queued.begin());
            handler.PerformCommand(command);
        }
    }

    KCommandHandler handler;
    std::vector<KCommand*> queued;

protected:
    void PostEditCommand(KCommand* command) override { queued.push_back(command); }
};

class NodeViewWorld : public ::testing::Test {
protected:
    /// `more` resources join the shading names in front of the program's file.
    explicit NodeViewWorld(std::vector<resource_test::Resource> more = {})
        : fShading(shading_test::AnimationEnvironment::Engine::None, std::move(more)) {
        fWorld.Platform().SetPortMaker([] { return new THeadlessPort; });
        RegisterShaderEditorViewClasses();
        fProgram = OpenResourceFile(TESSERA_DTA_PATH);
        GetAppContext()->GetCurrentChain()->SetNextFile(fProgram);
    }
    ~NodeViewWorld() override {
        fEditor.SelectSocket(nullptr, true);
        fWindow.reset();
        GetAppContext()->GetCurrentChain()->SetNextFile(nullptr);
        CloseResourceFile(fProgram);
    }

    /// The view tree of `id` in the window (the window's top node view).
    template <class View>
    View* MakeView(int16_t id) {
        auto* view =
            dynamic_cast<View*>(GetViewServer().MakeViewTree(nullptr, fWindow.get(), id, {0, 0}, true));
        EXPECT_NE(nullptr, view);
        return view;
    }
    /// Posts a step that answers the next modal window: `body` sees it, then it is dismissed with
    /// `item`.
    void AnswerNextAlert(OSType item, std::function<void(KWindow&)> body = {}) {
        fWorld.Application().PostEvent(new window_test::TTestEvent([this, item, body] {
            KWindow* alert = fWorld.Platform().GetFrontWindow();
            if (!alert) return;
            if (body) body(*alert);
            alert->DismissDialog(item, false);
        }));
    }

    window_test::TWindowWorld fWorld;
    shading_test::ShadingEnvironment fShading;
    KResourceFile* fProgram = nullptr;
    TQueueingEditor fEditor;
    std::unique_ptr<KWindow> fWindow{window_test::NewListedWindow({0, 0, 400, 400})};
};

} // namespace shader_editor_test
