// The node views on the screen, compared with the images in golden/ (TESSERA_UPDATE_GOLDENS=1
// rewrites them): a socket showing a preview draws its down-triangle knob over its top edge,
// and the preview inside shows its shader as rendered.
#include "shader_editor/TShHostView.h"

// The render session's test support scans the format plug-ins the built program has.
#ifndef TESSERA_TEST_PLUGIN_FOLDER
#define TESSERA_TEST_PLUGIN_FOLDER TESSERA_PLUGIN_FOLDER
#endif

#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShParamsView.h"
#include "shader_editor/TShaderPreview.h"
#include "shader_editor/tests/EditorInTheProgram.h"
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
        Point16 topLeft{static_cast<int16_t>(r.top - margin), static_cast<int16_t>(r.left - margin)};
        Point16 bottomRight{static_cast<int16_t>(r.bottom + margin), static_cast<int16_t>(r.right + margin)};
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

} // namespace

} // namespace ShaderViewsScreenTestFile
