// The socket: its size around the node view it holds, its drawing (label or background, the
// connector knob), and how it takes a node dropped into it.
#include "shader_editor/TShHostView.h"

#include "foundation/KEvent.h"
#include "foundation/TString.h"
#include "framework/KDrawers.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "framework/tests/MenuTestSupport.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/TShParamsView.h"
#include "shader_editor/TShaderDragSource.h"
#include "shader_editor/tests/ShapePort.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace TShHostViewTestFile {

namespace {

using shader_editor_test::TShapePort;

/// A view made in code with a frame in pixels.
template <class View = KView>
View* NewFramed(KView* superview, const Rect32& frame, OSType id = kBlankId) {
    // With a superview the new view is left to it and goes when it goes; with nullptr the caller
    // owns the result, so the tests keep their root views in a unique_ptr.
    auto* view = new View;
    view->SetId(id);
    view->SetFrame(frame, false, false);
    if (superview) superview->AddSubView(view);
    return view;
}

/// A node view that is a preview (not a full view).
class TPreviewLike final : public TShaderView {
public:
    TPreviewLike() { fFullView = false; }
};

// The inner view goes to the middle of the socket: for 40 by 30 in 50 by 50 the left edge is (50 -
// 40) / 2 = 5 and the top is (50 - 30) / 2 = 10. The current frame follows the inner view's size,
// not its place: 7 is added to the width and 6 to the height.
TEST(TShHostView, CentresItsInnerViewAndGrowsForALargerOne) {
    std::unique_ptr<TShHostView> socket(NewFramed<TShHostView>(nullptr, {0, 0, 50, 50}, 'LEFT'));
    KView* inner = NewFramed<TShaderView>(socket.get(), {0, 0, 40, 30}, kEditViewId);
    socket->CentreInnerView();
    EXPECT_EQ((Rect32{5, 10, 45, 40}), inner->GetFrame());
    EXPECT_EQ((Rect32{0, 0, 40 + 7, 30 + 6}), socket->GetCurrentFrame());

    // A side grows only when the inner view exceeds it: the width goes from 50 to 60, so the left
    // edge is 0, while the height stays 50 and the top stays 10.
    inner->SetFrame({0, 0, 60, 30}, false, false);
    socket->CentreInnerView();
    EXPECT_EQ((Point32{60, 50}), socket->GetSize());
    EXPECT_EQ((Rect32{0, 10, 60, 40}), inner->GetFrame());
}

TEST(TShHostView, AnEmptySocketDrawsItsLabelAndAFullOneItsBackground) {
    std::unique_ptr<TShHostView> socket(NewFramed<TShHostView>(nullptr, {0, 0, 50, 50}, 'LEFT'));
    socket->AddDrawer(new TWhiteBackgroundAdorner, 95, false);
    TString255 label;
    label.SetText("Left");
    socket->SetText(label, false);
    TShapePort empty;
    socket->Draw(empty, socket->GetExtent());
    EXPECT_TRUE(empty.Has("Text"));

    // The added node view is the only change between the two draws, so the missing label in the
    // second is its doing. A second port keeps the records of the first draw out of the check.
    NewFramed<TShaderView>(socket.get(), {0, 0, 20, 20}, kEditViewId);
    TShapePort holding;
    socket->Draw(holding, socket->GetExtent());
    EXPECT_FALSE(holding.Has("Text"));
    EXPECT_TRUE(holding.Has("Fill 0 0 50 50") || holding.Has("EraseRect 0 0 50 50"));
}

// Crosses two socket ids with the two kinds of inner view. A preview gets a triangle 10 wide with
// its tip at (25, 3), a full view gets the outline of a 4 by 4 square, and the main socket gets
// neither.
TEST(TShHostView, TheMainSocketNeverDrawsAKnob) {
    struct Case {
        OSType id;
        bool preview;
        const char* knob; ///< the expected record's start; null: no knob
    };
    // The top centre of a 50-wide socket is (h 25, v 0).
    const Case kCases[] = {{'LEFT', true, "Polyline 20,-2 30,-2 25,3 20,-2"},
                           {'LEFT', false, "FrameRect -2 23 2 27"},
                           {kMainSocketId, true, nullptr},
                           {kMainSocketId, false, nullptr}};
    for (const Case& c : kCases) {
        std::unique_ptr<TShHostView> socket(NewFramed<TShHostView>(nullptr, {0, 0, 50, 50}, c.id));
        if (c.preview)
            NewFramed<TPreviewLike>(socket.get(), {0, 0, 20, 20}, kEditViewId);
        else
            NewFramed<TShaderView>(socket.get(), {0, 0, 20, 20}, kEditViewId);
        TShapePort port;
        socket->DrawHilite(port, socket->GetExtent());
        // Outline and fill are both looked for, so a main socket that drew just one of them would
        // still fail.
        const bool drawsPolygon = port.Has("Polyline") || port.Has("FillPolygon");
        if (!c.knob) {
            EXPECT_FALSE(drawsPolygon);
            EXPECT_FALSE(port.Has("FrameRect -2 23 2 27"));
        } else {
            EXPECT_TRUE(port.Has(c.knob)) << c.knob;
            if (c.preview) EXPECT_TRUE(port.Has("FillPolygon 20,-2 30,-2 25,3 20,-2"));
        }
    }
}

TEST(TShHostView, ADropTargetTakesOnlyShaderDrags) {
    std::unique_ptr<TShHostView> socket(NewFramed<TShHostView>(nullptr, {0, 0, 50, 50}, 'LEFT'));
    TShaderDragSource source(nullptr, nullptr);
    OSType chosen = 0;
    std::unique_ptr<KObject> target(socket->MakeDropTarget({5, 5}, source.GetFlavors(), chosen));
    ASSERT_NE(nullptr, dynamic_cast<TShaderDropTarget*>(target.get()));
    EXPECT_EQ(kShaderNodeFlavor, chosen);

    // The list carries the four-character code itself in the pointer's place, so an entry is a
    // value to cast back, not an address to follow.
    TPointerList other;
    other.Append(reinterpret_cast<void*>(static_cast<intptr_t>('TEXT')));
    EXPECT_EQ(nullptr, socket->MakeDropTarget({5, 5}, other, chosen));
}

} // namespace

} // namespace TShHostViewTestFile

namespace TShHostViewTestFile {

namespace {

/// The socket menu as a test resource: three items of the editor's commands.
std::vector<resource_test::Resource> SocketMenu() {
    return {{'CMNU', kSocketMenu,
             menu_test::CMNU(kSocketMenu, "Socket", {{"Go Into", 9706}, {"Go Back", 9705}, {"Clear", 106}})}};
}

TEST(TShHostView, ARightClickOpensTheSocketMenuWithTheShaderComponents) {
    menu_test::TMenuTestPlatform platform;
    shading_test::ShadingEnvironment shading(shading_test::AnimationEnvironment::Engine::None, SocketMenu());
    ShaderEditorModule editor;
    std::unique_ptr<TShHostView> socket(NewFramed<TShHostView>(nullptr, {0, 0, 50, 50}, 'LEFT'));
    std::vector<std::string> texts;
    std::vector<int32_t> commands;
    // The menu is read from inside the tracking callback, so the callback must be set before
    // DoContextMenu runs.
    platform.SetTracking([&](menu_test::TRecordingMenu& menu) {
        commands = menu_test::CommandsInOrder(menu, kSocketMenu);
        // Only the socket menu's own items are collected: the category titles are among them, the
        // components inside the submenus are not.
        for (const auto& shown : menu.Menus())
            if (shown.number == kSocketMenu)
                for (const auto& item : shown.items) texts.push_back(item.text);
        return 0;
    });
    KEvent event(nullptr);
    socket->DoContextMenu({10, 10}, event, nullptr);

    // The kept items, then the test registry's shader components in one submenu per category.
    EXPECT_EQ((std::vector<std::string>{"Go Into", "Go Back", "Clear", "Shaders", "Leaves", "Operators"}),
              texts);
    // Guards the `begin() + 3` below; the list may be longer, since the component items can add
    // commands of their own.
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ((std::vector<int32_t>{9706, 9705, 106}),
              std::vector<int32_t>(commands.begin(), commands.begin() + 3));
    // This must stop the test when it fails, because `front()` on an empty table would be
    // undefined.
    ASSERT_EQ(10u, editor.GetComponentTable().size());
    EXPECT_EQ('scmp', editor.GetComponentTable().front().componentId);
}

} // namespace

} // namespace TShHostViewTestFile
