/*
 * Runs the shape-list commands (replace, clipboard, group, ungroup, reorder and centre) on small
 * scenes and checks the root's children after doing, undoing and redoing them. A test builds a
 * scene, makes a command from the scene's handler and editor, and gives it to Perform. Child order
 * is the main evidence: shapes are compared by pointer, and the last child is the one in front.
 * The failure tests either change the drawing between building and performing a command or build
 * one on an unsuitable shape, and expect a failure number.
 */
#include "shape_editor/TShapeListCommands.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "shape_editor/tests/ShapeEditorScene.h"
#include "shapes2d/tests/ShapeTestPaths.h"

#include <gtest/gtest.h>

namespace TShapeListCommandsTestFile {

using namespace shape_editor_test;

// The expected log lines hold these numbers as text, as in "CopyToClipboard 103 2", so a change to
// kCut or kCopy has to be made there too.
constexpr int32_t kCut = 103;
constexpr int32_t kCopy = 104;
constexpr int32_t kPaste = 105;
constexpr int32_t kClear = 106;
constexpr int32_t kGroup = 140;
constexpr int32_t kUngroup = 141;
constexpr int32_t kFront = 1566;
constexpr int32_t kCenter = 1570;

/// A scene whose root holds `count` small squares side by side.
struct TShapesScene : TEditorScene {
    explicit TShapesScene(int count) {
        // Shape n spans x from 20(n-1) to 20(n-1)+10, so shape 3 covers 40 to 50 and neighbours
        // stay 10 apart.
        for (int i = 0; i < count; ++i) shapes.push_back(Add(NewSquare(20.0f * i, 0, 20.0f * i + 10, 10)));
    }
    /// A new list of shapes `numbers` (1-based).
    std::unique_ptr<TPointerList> List(std::initializer_list<int> numbers) const {
        // Numbers start at 1 and are not range-checked: 0 or a number above the scene's count
        // would index outside the vector.
        auto list = std::make_unique<TPointerList>();
        for (int n : numbers) list->Append(shapes[n - 1]);
        return list;
    }
    std::vector<TShape2D*> Order(std::initializer_list<int> numbers) const {
        std::vector<TShape2D*> order;
        for (int n : numbers) order.push_back(shapes[n - 1]);
        return order;
    }
    // Keeps creation order whatever a command does to the root, so a number means the same shape
    // throughout a test.
    std::vector<TShape2D*> shapes;
};

std::unique_ptr<TPointerList> ListOf(std::initializer_list<TShape2D*> shapes) {
    auto list = std::make_unique<TPointerList>();
    for (TShape2D* shape : shapes) list->Append(shape);
    return list;
}

TEST(TReplaceShapesCommand, TheNewShapesTakeThePlaceOfTheOldOneAndUndoRestoresTheOrder) {
    TShapesScene scene(3);
    TShape2D* a = NewSquare(100, 0, 110, 10);
    TShape2D* b = NewSquare(120, 0, 130, 10);
    // Shape 2 is the old one, so its slot between 1 and 3 takes a and b in list order.
    scene.Perform(new TReplaceShapesCommand(1568, &scene.handler, scene.editor.get(), scene.List({2}),
                                            ListOf({a, b}), TReplaceShapesEdit::Select::No));
    EXPECT_EQ(Children(scene.Root()), (std::vector<TShape2D*>{scene.shapes[0], a, b, scene.shapes[2]}));
    scene.Undo();
    EXPECT_EQ(Children(scene.Root()), scene.Order({1, 2, 3}));
    scene.Redo();
    EXPECT_EQ(Children(scene.Root()), (std::vector<TShape2D*>{scene.shapes[0], a, b, scene.shapes[2]}));
}

TEST(TReplaceShapesCommand, PasteAppendsOnTopAndSelects) {
    TShapesScene scene(2);
    TShape2D* pasted = NewSquare(100, 0, 110, 10);
    // With no old shapes there is no slot to fill, so the new shape goes after the last child.
    scene.Perform(new TReplaceShapesCommand(kPaste, &scene.handler, scene.editor.get(), nullptr,
                                            ListOf({pasted}), TReplaceShapesEdit::Select::Yes));
    EXPECT_EQ(Children(scene.Root()), (std::vector<TShape2D*>{scene.shapes[0], scene.shapes[1], pasted}));
    EXPECT_TRUE(static_cast<TPathShape*>(pasted)->IsPathSelected());
    scene.Undo();
    EXPECT_EQ(Children(scene.Root()), scene.Order({1, 2}));
}

TEST(TReplaceShapesCommand, ClearThenUndoBringsTheShapesBackAtTheirPlacesSelected) {
    TShapesScene scene(5);
    // Shapes 2 and 4 are not neighbours, so undo needs a place for each: putting both back at the
    // first gap would give 1, 2, 4, 3, 5.
    scene.Perform(new TReplaceShapesCommand(kClear, &scene.handler, scene.editor.get(), scene.List({2, 4}),
                                            nullptr, TReplaceShapesEdit::Select::Yes));
    EXPECT_EQ(Children(scene.Root()), scene.Order({1, 3, 5}));
    scene.Undo();
    EXPECT_EQ(Children(scene.Root()), scene.Order({1, 2, 3, 4, 5}));
    EXPECT_TRUE(static_cast<TPathShape*>(scene.shapes[1])->IsPathSelected());
    EXPECT_TRUE(static_cast<TPathShape*>(scene.shapes[3])->IsPathSelected());
    EXPECT_FALSE(static_cast<TPathShape*>(scene.shapes[0])->IsPathSelected());
}

TEST(TReplaceShapesCommand, AnOldShapeThatIsNoLongerAChildFailsWithNothingRemoved) {
    TShapesScene scene(3);
    // Built while both shapes are still children, so the failure comes from performing it. Shape 1
    // precedes the missing shape 2 in the list and would be lost if the command removed shapes one
    // by one without checking or restoring.
    auto* command = new TReplaceShapesCommand(kClear, &scene.handler, scene.editor.get(), scene.List({1, 2}),
                                              nullptr, TReplaceShapesEdit::Select::No);
    std::unique_ptr<TShape2D> gone(scene.shapes[1]);
    scene.Root().RemoveChild(gone.get());
    // The framework drops the failed command and passes the failure on.
    EXPECT_FAILURE(scene.Perform(command), 1013);
    EXPECT_EQ(scene.handler.CountCommands(), 0);
    EXPECT_EQ(Children(scene.Root()), scene.Order({1, 3}));
}

TEST(TClipboardCommand, CutCopiesAndRemovesCopyOnlyCopiesAndIsNotKept) {
    TShapesScene scene(3);
    // Copying leaves the drawing alone, so it neither enters the undo list nor counts as a change.
    scene.Perform(new TClipboardCommand(kCopy, &scene.handler, scene.editor.get(), scene.List({2})));
    EXPECT_EQ(scene.log, (CallLog{"CopyToClipboard 104 1", "CommandDone 104"}));
    EXPECT_EQ(Children(scene.Root()), scene.Order({1, 2, 3}));
    EXPECT_EQ(scene.handler.CountCommands(), 0);
    EXPECT_EQ(scene.handler.changes, 0);

    scene.log.clear();
    scene.Perform(new TClipboardCommand(kCut, &scene.handler, scene.editor.get(), scene.List({2, 3})));
    EXPECT_EQ(scene.log, (CallLog{"CopyToClipboard 103 2", "CommandDone 103"}));
    EXPECT_EQ(Children(scene.Root()), scene.Order({1}));
    EXPECT_EQ(scene.handler.CountCommands(), 1);
    EXPECT_EQ(scene.handler.changes, 1);

    scene.Undo();
    EXPECT_EQ(Children(scene.Root()), scene.Order({1, 2, 3}));
    // Drops what undo logged, so that the next comparison shows redo alone: it copies to the
    // clipboard a second time as well as removing the shapes.
    scene.log.clear();
    scene.Redo();
    EXPECT_EQ(scene.log, (CallLog{"CopyToClipboard 103 2", "CommandDone 103"}));
    EXPECT_EQ(Children(scene.Root()), scene.Order({1}));
}

TEST(TGroupCommand, GroupsTheSelectedShapesOnTopAndUndoRestoresTheOrder) {
    TShapesScene scene(5);
    // TGroupCommand gets no list; it picks up the selected shapes, so the selection has to be made
    // before the command is built.
    scene.shapes[1]->SetSelected(true, false, nullptr);
    scene.shapes[3]->SetSelected(true, false, nullptr);
    auto* command = new TGroupCommand(kGroup, &scene.handler, scene.editor.get());
    TShapeGroup* group = command->GetGroup();
    scene.Perform(command);

    // Taking out shapes 2 and 4 leaves 1, 3 and 5, and the group follows as the front child.
    // Inside it the two keep their relative order.
    EXPECT_EQ(Children(scene.Root()),
              (std::vector<TShape2D*>{scene.shapes[0], scene.shapes[2], scene.shapes[4], group}));
    EXPECT_EQ(Children(*group), scene.Order({2, 4}));
    EXPECT_TRUE(group->IsSelected());
    EXPECT_FALSE(scene.shapes[1]->IsSelected());
    EXPECT_FALSE(scene.shapes[3]->IsSelected());

    scene.Undo();
    EXPECT_EQ(Children(scene.Root()), scene.Order({1, 2, 3, 4, 5}));
    EXPECT_TRUE(scene.shapes[1]->IsSelected());
    scene.Redo();
    // GetChild counts from 1: shapes 1, 3 and 5 come first, so the group is child 4. Redo reuses
    // the same group object.
    EXPECT_EQ(scene.Root().GetChild(4), group);
}

TEST(TGroupCommand, AShapeGoneBeforeDoItFailsWithTheRootAsItWas) {
    TShapesScene scene(3);
    scene.shapes[0]->SetSelected(true, false, nullptr);
    scene.shapes[1]->SetSelected(true, false, nullptr);
    auto* command = new TGroupCommand(kGroup, &scene.handler, scene.editor.get());
    std::unique_ptr<TShape2D> gone(scene.shapes[1]);
    scene.Root().RemoveChild(gone.get());
    // The framework frees the failed command, and with it its group: no child may still point at it.
    EXPECT_FAILURE(scene.Perform(command), 1013);
    EXPECT_EQ(Children(scene.Root()), scene.Order({1, 3}));
    // Shape 1 was selected and still present, so a command that moved shapes one by one could have
    // put it into the group before failing on shape 2.
    EXPECT_EQ(scene.shapes[0]->GetParent(), &scene.Root());
}

TEST(TFillGroupCommand, MakesACompoundGroup) {
    TShapesScene scene(2);
    scene.shapes[0]->SetSelected(true, false, nullptr);
    scene.shapes[1]->SetSelected(true, false, nullptr);
    auto* command = new TFillGroupCommand(1563, &scene.handler, scene.editor.get());
    TShapeGroup* group = command->GetGroup();
    scene.Perform(command);
    EXPECT_EQ(group->GetFillMode().type, kDrawCompoundPath);
    EXPECT_EQ(Children(*group), scene.Order({1, 2}));
}

TEST(TUngroupCommand, UngroupThenUndoPutsTheGroupBackOnTop) {
    TShapesScene scene(2);
    auto* group = new TShapeGroup;
    TShape2D* inner1 = NewSquare(100, 0, 110, 10);
    TShape2D* inner2 = NewSquare(120, 0, 130, 10);
    group->AddChild(inner1);
    group->AddChild(inner2);
    scene.Root().InsertFirst(group);
    scene.Perform(new TUngroupCommand(kUngroup, &scene.handler, scene.editor.get(), group));
    EXPECT_EQ(Children(scene.Root()),
              (std::vector<TShape2D*>{scene.shapes[0], scene.shapes[1], inner1, inner2}));
    EXPECT_TRUE(inner1->IsSelected());
    // An ordinary group does not invalidate the whole pane, unlike the clip group in the next
    // test.
    EXPECT_EQ(scene.pane.invalidations, 0);

    scene.Undo();
    EXPECT_EQ(Children(scene.Root()), (std::vector<TShape2D*>{scene.shapes[0], scene.shapes[1], group}));
    EXPECT_EQ(Children(*group), (std::vector<TShape2D*>{inner1, inner2}));
    EXPECT_FALSE(inner1->IsSelected());
}

TEST(TUngroupCommand, AClipGroupInvalidatesTheWholePane) {
    TShapesScene scene(1);
    auto* group = new TShapeGroup;
    TDrawFillMode mode;
    mode.type = kDrawClipGroup;
    group->SetFillMode(mode);
    group->AddChild(NewSquare(0, 0, 5, 5));
    scene.Add(group);
    scene.Perform(new TUngroupCommand(kUngroup, &scene.handler, scene.editor.get(), group));
    // The counter adds up over the test: one for ungrouping, a second for undoing it.
    EXPECT_EQ(scene.pane.invalidations, 1);
    scene.Undo();
    EXPECT_EQ(scene.pane.invalidations, 2);
}

TEST(TReorderCommand, MovesAShapeToTheFrontOrBackAndUndoPutsItBack) {
    struct Case {
        int32_t number;
        int shape;
        std::initializer_list<int> order;
    };
    // Shape 2 sent to the front of 1, 2, 3, 4 becomes the last child, and shape 3 sent to the back
    // becomes the first. Shape 4 is in front already, so its row changes nothing.
    const Case cases[] = {{kFront, 2, {1, 3, 4, 2}}, {1567, 3, {3, 1, 2, 4}}, {kFront, 4, {1, 2, 3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        TShapesScene scene(4);
        const auto direction =
            c.number == kFront ? TReorderEdit::Direction::ToFront : TReorderEdit::Direction::ToBack;
        scene.Perform(new TReorderCommand(c.number, &scene.handler, scene.editor.get(),
                                          scene.shapes[c.shape - 1], direction));
        EXPECT_EQ(Children(scene.Root()), scene.Order(c.order));
        // Even a move that changes nothing stays undoable.
        EXPECT_EQ(scene.handler.CountCommands(), 1);
        scene.Undo();
        EXPECT_EQ(Children(scene.Root()), scene.Order({1, 2, 3, 4}));
    }
}

TEST(TReorderCommand, AShapeThatIsNotTopLevelRaises1021) {
    TShapesScene scene(1);
    auto* group = new TShapeGroup;
    TShape2D* inner = NewSquare(0, 0, 5, 5);
    group->AddChild(inner);
    scene.Add(group);
    // The constructor itself raises the failure, so the command is a temporary that is never
    // performed. The parent of inner is the group, not the root.
    EXPECT_FAILURE(
        TReorderCommand(kFront, &scene.handler, scene.editor.get(), inner, TReorderEdit::Direction::ToFront),
        1021);
}

TEST(TCenterDrawingCommand, MovesTheCentreOfTheBoundsToTheOrigin) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewSquare(10, 0, 30, 20));
    auto* command = new TCenterDrawingCommand(kCenter, &scene.handler, scene.editor.get());
    // The bounds run from (10, 0) to (30, 20), so their centre is (20, 10) and the offset is its
    // negative. The first point then goes from (10, 0) to (-10, -10).
    EXPECT_EQ(command->GetOffset(), (Vector2{-20, -10}));
    scene.Perform(command);
    EXPECT_EQ(path->GetFirstPoint()->Position(), (Vector2{-10, -10}));
    scene.Undo();
    EXPECT_EQ(path->GetFirstPoint()->Position(), (Vector2{10, 0}));

    // An empty drawing has nothing to centre: the offset is zero, and performing the command must
    // still succeed.
    TEditorScene empty;
    auto* none = new TCenterDrawingCommand(kCenter, &empty.handler, empty.editor.get());
    EXPECT_EQ(none->GetOffset(), (Vector2{0, 0}));
    empty.Perform(none);
}

} // namespace TShapeListCommandsTestFile
