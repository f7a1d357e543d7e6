#include "shape_editor/TShapeEditor.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KUIDefaults.h"
#include "shape_editor/tests/ShapeEditorScene.h"
#include "shapes2d/tests/ShapeTestMapper.h"

#include <gtest/gtest.h>

namespace TShapeEditorTestFile {

using namespace shape_editor_test;

TEST(TShapeEditor, ANullPaneViewOrPortRaisesMinus5) {
    TEditorScene scene;
    EXPECT_FAILURE(TShapeEditor(nullptr, scene.port.get()), -5);
    EXPECT_FAILURE(TShapeEditor(&scene.pane, nullptr), -5);
}

TEST(TShapeEditor, ExtraKeysFollowBitValue2OfTheLookFlags) {
    TEditorScene scene;
    const uint8_t saved = GetUIDefaults().nativeLook;
    struct Case {
        uint8_t look;
        bool extraKeys;
    };
    for (const Case& c : {Case{0, false}, Case{2, true}, Case{1, false}, Case{0xFD, false}, Case{3, true}}) {
        GetUIDefaults().nativeLook = c.look;
        TShapeEditor editor(&scene.pane, scene.port.get());
        EXPECT_EQ(editor.HasExtraKeys(), c.extraKeys) << int(c.look);
        EXPECT_FALSE(editor.IsHostEditor());
    }
    GetUIDefaults().nativeLook = saved;
}

TEST(TShapeEditor, TheBaseAsksThePaneViewForTheCommandHandler) {
    TEditorScene scene;
    KView owner; // a view's owner performs its commands
    scene.pane.SetDocument(&owner);
    TShapeEditor editor(&scene.pane, scene.port.get());
    EXPECT_EQ(editor.GetCommandHandler(), &owner);
    scene.pane.SetDocument(nullptr);
}

TEST(TShapeEditor, SetDocumentPassesTheLinkAndDetachesWhenTheDrawingIsDeleted) {
    TEditorScene scene;
    CountingMapper mapper;
    auto drawing = std::make_unique<TShapeDrawing>();
    TShapeEditor editor(&scene.pane, scene.port.get());
    EXPECT_EQ(editor.GetLink(), nullptr);
    editor.SetDocument(drawing.get(), &mapper);
    EXPECT_EQ(editor.GetDrawing(), drawing.get());
    EXPECT_EQ(drawing->GetLink(), &mapper);
    EXPECT_EQ(editor.GetLink(), &mapper);

    drawing.reset();
    EXPECT_EQ(editor.GetDrawing(), nullptr);
    EXPECT_EQ(editor.GetLink(), nullptr);
}

TEST(TShapeEditor, AnEditorGoneOrMovedOnLeavesTheWatcherListOfItsDrawing) {
    TEditorScene scene;
    auto first = std::make_unique<TShapeDrawing>();
    auto second = std::make_unique<TShapeDrawing>();
    {
        TShapeEditor editor(&scene.pane, scene.port.get());
        editor.SetDocument(first.get(), nullptr);
        editor.SetDocument(second.get(), nullptr);
        first.reset(); // no longer watched: the editor keeps the second drawing
        EXPECT_EQ(editor.GetDrawing(), second.get());
    }
    // The editor is gone; deleting its last drawing must not call back into it.
    second.reset();
}

} // namespace TShapeEditorTestFile
