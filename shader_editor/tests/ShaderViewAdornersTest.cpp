// The drawers of the node views and the preview menu: the empty view's message, the socket frame
// left out around operator views, and the preview items with their frames and not-ready text.
#include "shader_editor/ShaderViewAdorners.h"

#include "shader_editor/TShHostView.h"
#include "shader_editor/TShaderPreview.h"
#include "shader_editor/tests/ShapePort.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ShaderViewAdornersTestFile {

namespace {

using shader_editor_test::TShapePort;
using shading_test::Held;
using shading_test::TColorNode;

/// A node view with sockets.
class TOperatorView final : public TShaderView {
public:
    TOperatorView() { fHasSockets = true; }
};

TEST(TMessageAdorner, ShowsItsMessageOnlyInAnEmptyView) {
    TMessageAdorner adorner;
    KView view;
    view.SetFrame({0, 0, 40, 40}, false, false);
    TShapePort empty;
    adorner.Draw(empty, view, view.GetExtent());
    EXPECT_TRUE(empty.Has("Text"));

    auto* subview = new KView;
    view.AddSubView(subview);
    TShapePort holding;
    adorner.Draw(holding, view, view.GetExtent());
    EXPECT_FALSE(holding.Has("Text"));
}

TEST(THostViewAdorner, LeavesOutTheFrameAroundAnOperatorView) {
    THostViewAdorner adorner;
    TShHostView socket;
    socket.SetFrame({0, 0, 40, 40}, false, false);
    auto* inner = new TOperatorView;
    inner->SetId(kEditViewId);
    socket.AddSubView(inner);
    TShapePort port;
    adorner.Draw(port, socket, socket.GetExtent());
    EXPECT_TRUE(port.records.empty());
    EXPECT_TRUE(socket.HoldsOperatorView());
}

TEST(TShaderPreviewMenu, ItemsAreFramedByTheirHighlightAndMarkedWhileNotReady) {
    shading_test::ShadingEnvironment shading;
    Held<TColorNode> node(new TColorNode);
    TShaderPreviewMenu menu({node.get(), nullptr});
    EXPECT_EQ(2, menu.GetItemCount());
    EXPECT_EQ(TShaderPreviewMenu::kItemSize, menu.GetItemWidth());

    struct Case {
        bool highlighted;
        const char* pen;
    };
    const Case kCases[] = {{true, "SetPen 2 0"}, {false, "SetPen 2 65535"}};
    for (const Case& c : kCases) {
        TShapePort port;
        menu.DrawItemInto(port, 1, {10, 20}, c.highlighted);
        EXPECT_TRUE(port.Has(c.pen)) << c.pen;
        // The item at h 10, v 20, 36 x 36, framed inset by 1.
        EXPECT_TRUE(port.Has("FrameRect 21 11 55 45"));
        EXPECT_TRUE(port.Has("Text")) << "the preview is not ready";
    }
    TShapePort none;
    menu.DrawItemInto(none, 2, {0, 0}, false);
    menu.DrawItemInto(none, 3, {0, 0}, false);
    EXPECT_TRUE(none.records.empty());
}

} // namespace

} // namespace ShaderViewAdornersTestFile
