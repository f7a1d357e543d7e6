// The node views on the screen, compared with the images in golden/ (TESSERA_UPDATE_GOLDENS=1
// rewrites them): a socket showing a preview draws its down-triangle knob over its top edge,
// and the preview inside shows its shader as rendered; a plug-in shader shows its parameters in
// its component's native panel; the tree drawn over an operator node view.
#include "shader_editor/TShHostView.h"

// The render session's test support scans the format plug-ins the built program has.
#ifndef TESSERA_TEST_PLUGIN_FOLDER
#define TESSERA_TEST_PLUGIN_FOLDER TESSERA_PLUGIN_FOLDER
#endif

#include "components/TResourceGuard.h"
#include "controls/KPlatformDlogView.h"
#include "extension_api/tests/ResourceTestModuleHost.h"
#include "extension_api/tests/resourcemodule/ResourceTestModule.h"
#include "foundation/AppContext.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "framework/KDialogPanel.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "platform/win32/NativeControls.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TComplexShView.h"
#include "shader_editor/TExternalShView.h"
#include "shader_editor/TShParamsView.h"
#include "shader_editor/TShaderPreview.h"
#include "shader_editor/tests/EditorInTheProgram.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TExternalShaderNode.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ShaderViewsScreenTestFile {

namespace {

using shading_test::Held;
using shading_test::NewNode;

/// A window of the program's resources (the value socket's alert, emptied) open on the screen,
/// the program's editor showing flat previews; the shared previews go at the end.
class ShaderViewsOnScreen : public shader_editor_test::ShaderEditorInTheProgram {
protected:
    ShaderViewsOnScreen() {
        fEditor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule());
        EXPECT_NE(nullptr, fEditor);
        fEditor->SetPreviewKind(0);
        fWindow.reset(GetViewServer().MakeWindow(kValueSocketAlert, nullptr));
        while (fWindow->CountSubViews() > 0) delete fWindow->GetSubView(1);
        fWindow->Open();
        fWindow->Select();
        fClient = fWindow.get();
    }
    ~ShaderViewsOnScreen() override { DisposeSharedPreviews(); }

    /// A socket `id` of 50 x 50 at (20, 20) of the client view.
    TShHostView* NewSocket(OSType id) {
        auto* socket = new TShHostView;
        socket->KView::InitView(nullptr, fClient, {20, 20}, {50, 50}, kSizeKeepCurrent, kSizeKeepCurrent);
        socket->SetId(id);
        return socket;
    }
    /// The window painted; the screen rectangle of `view`'s extent grown by `margin`.
    winapi::ScreenRect Painted(KView& view, int16_t margin) {
        HWND native = static_cast<HWND>(fWindow->GetWindowPeer()->GetNativeWindowData());
        InvalidateRect(native, nullptr, true);
        UpdateWindow(native);
        winapi::testing::RunUntilIdle();
        view.Focus(true, nullptr);
        const Rect16 r = view.ViewToPortRect(view.GetExtent());
        Point16 topLeft{static_cast<int16_t>(r.left - margin), static_cast<int16_t>(r.top - margin)};
        Point16 bottomRight{static_cast<int16_t>(r.right + margin), static_cast<int16_t>(r.bottom + margin)};
        fWindow->GetWindowPeer()->LocalToGlobal(topLeft);
        fWindow->GetWindowPeer()->LocalToGlobal(bottomRight);
        return {topLeft.h, topLeft.v, bottomRight.h, bottomRight.v};
    }

    ShaderEditorModule* fEditor = nullptr;
    std::unique_ptr<KWindow> fWindow;
    KView* fClient = nullptr;
};

TEST_F(ShaderViewsOnScreen, ASocketShowingAPreviewDrawsItsTriangleOverTheRenderedShader) {
    ASSERT_NE(nullptr, fClient);
    Held<TPlainColorShader> red(NewNode<TPlainColorShader>('sclr'));
    TColor color;
    color.SetRGB(1, 0, 0);
    red->SetColor(color);
    TShHostView* socket = NewSocket('LEFT');
    auto* preview = dynamic_cast<TShaderPreview*>(
        GetViewServer().MakeViewTree(nullptr, nullptr, kPlaceholderViewId, {0, 0}, true));
    ASSERT_NE(nullptr, preview);
    socket->AddSubView(preview);
    socket->CentreInnerView();
    preview->SetNode(red.get());

    const winapi::ScreenRect rect = Painted(*socket, 4);
    EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(
        TESSERA_SHADER_EDITOR_GOLDEN_DIR "/SocketWithPreview.png", rect));
    // The preview's middle shows the shader's red, not an empty square.
    const winapi::testing::Image image = winapi::testing::CaptureScreen(rect);
    const int h = 4 + 25, v = 4 + 25; // the socket's middle, the preview's too
    EXPECT_EQ(0xFF0000u, image.At(h, v)) << std::hex << image.At(h, v);
    delete socket;
}

TEST_F(ShaderViewsOnScreen, APlugInShaderWithoutAResourceFileShowsItsParametersInItsNativePanel) {
    // The module's parameter test component as a plug-in shader: no resource file of its own,
    // its dialog template only in the module's resources.
    TAlertRecorder alerts; // the module's deliberately refused records
    extension_test::RegisterResourceTestModule(*GetComponentRegistry(), &NewExternalShaderNode);
    ASSERT_TRUE(RegisterColorButtonClass()); // as the program's start does
    extension_test::TParamTestRecording recording;
    ASSERT_TRUE(recording.Open());
    const TParamTestAnswers answers;
    recording.reset(&answers, nullptr, nullptr);
    Held<TExternalShaderNode> node(static_cast<TExternalShaderNode*>(
        GetComponentRegistry()->NewComponent(kParamTestFamily, kParamTestComponentID)));
    ASSERT_NE(nullptr, node.get());
    ASSERT_EQ(kPlugInEditorView, node->GetEditorViewID()) << "no resource file";
    const int32_t level = 40, steps = 7;
    node->GetParams().SetParam('trak', &level);
    node->GetParams().SetParam('spin', &steps);

    auto* view = dynamic_cast<TExternalShView*>(
        GetViewServer().MakeViewTree(nullptr, fWindow.get(), kExternalShaderViewId, {10, 10}, true));
    ASSERT_NE(nullptr, view);
    KResourceFile* chain = GetAppContext()->GetCurrentChain();
    const HINSTANCE instance = GetCurrentInstance();
    view->SetNode(node.get());
    EXPECT_EQ(chain, GetAppContext()->GetCurrentChain()) << "the module's resources are left";
    EXPECT_EQ(instance, GetCurrentInstance());

    KDialogPanel* panel = view->GetPanel()->GetPanel();
    ASSERT_NE(nullptr, panel) << "the template is found inside the component's resources";
    const auto panelLong = [&](OSType key) {
        int32_t value = -1;
        EXPECT_TRUE(panel->GetValue(key, 'long', &value));
        return value;
    };
    EXPECT_EQ(40, panelLong('trak'));
    EXPECT_EQ(7, panelLong('spin'));
    EXPECT_EQ(view->GetPanel()->GetSize(), view->GetSize()) << "the view takes the panel's size";
    // The parameters' limits reach the panel: the track bar stops at 100.
    int32_t outside = 150;
    panel->SetValue('trak', 'long', &outside);
    EXPECT_EQ(100, panelLong('trak'));

    // And back into the parameters.
    view->CommitNode();
    int32_t committed = 0;
    node->GetParams().GetParam('trak', &committed);
    EXPECT_EQ(100, committed);
    delete view;
}

TEST_F(ShaderViewsOnScreen, TheTreeOfAnAdderOverTwoValues) {
    ASSERT_NE(nullptr, fClient);
    Held<TCompositeShaderNode> adder(NewNode<TCompositeShaderNode>('sadd'));
    for (OSType socket : {OSType('LEFT'), OSType('RGHT')}) {
        auto* value = NewNode<TValueShader>('sval');
        value->SetValue(socket == 'LEFT' ? 0.25f : 0.75f);
        adder->SetSubNodeByID(socket, value);
    }
    auto* view = dynamic_cast<TNodeShView*>(
        GetViewServer().MakeViewTree(nullptr, fClient, kOperatorEditorView, {6, 6}, true));
    ASSERT_NE(nullptr, view);
    view->SetNode(adder.get());
    fEditor->RelayoutEditor(view);
    // Connectors with the 2-pixel pen to the square knobs of the full value views, the stem's
    // square (the editor's first level) and the oval label with the component's name.
    EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(TESSERA_SHADER_EDITOR_GOLDEN_DIR "/AdderTree.png",
                                                     Painted(*view, 2)));
    delete view;
}

} // namespace

} // namespace ShaderViewsScreenTestFile
