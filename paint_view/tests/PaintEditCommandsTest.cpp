// The paint edit commands on a list of shapes A, B, C (A on top) of the module's target: Clear,
// Cut, Copy and Paste, the order commands, applying shaders to shapes and to objects, and the
// references the commands hold in every state they can be deleted in.
#include "paint_view/PaintEditCommands.h"

#include "controls/KClipboardBehavior.h"
#include "foundation/TPointerList.h"
#include "paint_view/TPaintShapeClipboard.h"
#include "paint_view/tests/PaintModuleWindow.h"
#include "scene/ChangeQueue.h"
#include "scene/TMaster.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene/tests/NodeTestSupport.h"
#include "shading/TValueShader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace PaintEditCommandsTestFile {

using paint_view_test::PaintedPlane;

// Fixture with a target plane that carries three shapes. Commands go through the module's handler,
// so each test can undo, redo or delete them as the program would. The fixture never releases the
// shape pointers: a test that needs a shape after the list has let it go must take a reference
// first.
class PaintEditCommands : public paint_view_test::PaintModuleWindow {
protected:
    PaintEditCommands() {
        // A behavior that is already installed is kept. The tests use GetClipboardBehavior()
        // without checking it, so one has to exist from here on.
        if (!GetClipboardBehavior()) InstallClipboard();
        fPlane = AddTargetPlane(20);
        // Added bottom first: A ends on top.
        fC = fPlane->AddShape('srct', {0.6f, 0.6f, 0.9f, 0.9f}, false);
        fB = fPlane->AddShape('sovl', {0.3f, 0.3f, 0.6f, 0.6f}, false);
        fA = fPlane->AddShape('srct', {0.1f, 0.1f, 0.4f, 0.4f}, false);
    }

    TPaintShapeList& List() { return fPlane->Shapes(); }
    /// The list's items as names ("A", "B", "C", "?" for others), top first.
    std::string Items() {
        std::string names;
        // List positions start at 1, and 1 is the top shape.
        for (int32_t i = 1; i <= List().CountShapes(); ++i) {
            TPaintShapeBase* shape = List().GetShape(i);
            // Shapes are told apart by address, so a pasted copy of A shows as "?" even though its
            // kind and bounds equal A's.
            names += shape == fA ? "A" : shape == fB ? "B" : shape == fC ? "C" : "?";
        }
        return names;
    }
    // Clears the old selection first, so the shapes given are the whole selection afterwards. An
    // empty list deselects everything.
    void Select(std::initializer_list<TPaintShapeBase*> shapes) {
        List().SetAllSelected(false);
        for (TPaintShapeBase* shape : shapes) shape->SetSelected(true);
    }
    /// `command` performed by the module's handler (kept for undo).
    void Perform(KCommand* command) { Handler().PerformCommand(command); }
    // A failed ASSERT leaves only this helper. The calling test goes on, with the failure
    // recorded.
    void Undo() { ASSERT_NE(nullptr, Handler().UndoRedo(kUndoCommand)); }
    void Redo() { ASSERT_NE(nullptr, Handler().UndoRedo(kRedoCommand)); }

    PaintedPlane* fPlane = nullptr;
    TPaintShapeBase* fA = nullptr;
    TPaintShapeBase* fB = nullptr;
    TPaintShapeBase* fC = nullptr;
};

TEST_F(PaintEditCommands, ClearTakesTheSelectedShapesOutAndUndoPutsThemBackWhereTheyWere) {
    Select({fB});
    Perform(new TClearShapesCommand(&Module()));
    EXPECT_EQ("AC", Items());
    Undo();
    // B has to return between A and C; putting it back on top would give "BAC".
    EXPECT_EQ("ABC", Items());
    Redo();
    EXPECT_EQ("AC", Items());
}

TEST_F(PaintEditCommands, CutPutsOneCopyOnTheClipboardAndUndoRestoresTheShape) {
    Select({fA});
    Perform(new TCutShapesCommand(&Module()));
    EXPECT_EQ("BC", Items());
    // The cast gives null for empty contents as well as for contents of another class, so the one
    // assertion covers both.
    auto* contents = dynamic_cast<TPaintShapeClipboard*>(GetClipboardBehavior()->GetContents());
    ASSERT_NE(nullptr, contents);
    EXPECT_EQ(1, contents->CountShapes());
    Undo();
    EXPECT_EQ("ABC", Items());
}

TEST_F(PaintEditCommands, CopyLeavesTheListAndPasteAddsCopiesOnTopWithTheOthersDeselected) {
    Select({fA, fC});
    Perform(new TCopyShapesCommand(&Module()));
    EXPECT_EQ("ABC", Items());
    // B is selected only so that the paste has something to deselect; the copies come from the
    // clipboard, not from this selection.
    Select({fB});
    Perform(new TPasteShapesCommand(&Module()));
    EXPECT_EQ("??ABC", Items());
    EXPECT_FALSE(fB->IsSelected()) << "the others are deselected";
    EXPECT_EQ('srct', List().GetShape(1)->GetTokenKey());
    // The copies keep the order of their originals: A's copy lies above C's.
    EXPECT_EQ(fA->GetBounds(), List().GetShape(1)->GetBounds());
    EXPECT_EQ(fC->GetBounds(), List().GetShape(2)->GetBounds());
    Undo();
    EXPECT_EQ("ABC", Items());
}

TEST_F(PaintEditCommands, PasteWithOtherClipboardContentsAddsNothingButIsRecorded) {
    GetClipboardBehavior()->SetContents(new KClipboardData('TEXT'), 0, false);
    Perform(new TPasteShapesCommand(&Module()));
    EXPECT_EQ("ABC", Items());
    EXPECT_EQ(1, Handler().CountCommands());
}

TEST_F(PaintEditCommands, DeletingAnUndonePasteReleasesTheCopies) {
    auto* shapes = new TPointerList;
    // The clipboard's list needs a reference of its own, because the plane's list goes on holding
    // A.
    fA->AddRef();
    shapes->Append(fA);
    GetClipboardBehavior()->SetContents(new TPaintShapeClipboard(shapes), 0, false);
    Perform(new TPasteShapesCommand(&Module()));
    TPaintShapeBase* copy = List().GetShape(1);
    // The paste clones again even though the clipboard holds A itself, so A never appears in the
    // list twice.
    ASSERT_NE(fA, copy);
    copy->AddRef(); // the test's own, to see that every other goes
    Undo();
    // After the undo the list no longer holds the copy, so the undone command is the last holder
    // besides the test. Deleting it must leave just the test's reference, and the Release below
    // then answers 0.
    Handler().FreeUndoList();
    EXPECT_EQ(0u, copy->Release()) << "the command released the copies it held";
}

TEST_F(PaintEditCommands, ToFrontAndToBackMoveTheSelectedShapesAsBlocks) {
    struct Case {
        const char* name;
        std::function<KCommand*(PaintViewModule*)> make;
        std::vector<char> selected;
        const char* after;
    };
    // The moved shapes keep their order among themselves: B and C to the front of ABC gives BCA.
    // Moving them to the top one after the other, B first, would give CBA.
    const Case cases[] = {
        {"to front B, C", [](PaintViewModule* m) { return new TShapesToFrontCommand(m); }, {'B', 'C'}, "BCA"},
        {"to front C", [](PaintViewModule* m) { return new TShapesToFrontCommand(m); }, {'C'}, "CAB"},
        {"to back A, B", [](PaintViewModule* m) { return new TShapesToBackCommand(m); }, {'A', 'B'}, "CAB"},
        {"to back A, C", [](PaintViewModule* m) { return new TShapesToBackCommand(m); }, {'A', 'C'}, "BAC"},
    };
    for (const Case& c : cases) {
        List().SetAllSelected(false);
        for (char name : c.selected) (name == 'A' ? fA : name == 'B' ? fB : fC)->SetSelected(true);
        Perform(c.make(&Module()));
        EXPECT_EQ(c.after, Items()) << c.name;
        Undo();
        EXPECT_EQ("ABC", Items()) << c.name;
        Redo();
        EXPECT_EQ(c.after, Items()) << c.name;
        // Leaves the list at ABC, where the next case starts.
        Undo();
    }
}

TEST_F(PaintEditCommands, ForwardAndBackwardStepOneLayerAndAtTheEndsChangeNothingButAreRecorded) {
    struct Case {
        const char* name;
        bool forward;
        char shape;
        const char* after;
    };
    // The first two cases step past an end of the list and change nothing. The other two swap with
    // one neighbour: C forward passes B and gives ACB, A backward passes B and gives BAC.
    const Case cases[] = {{"forward A", true, 'A', "ABC"},
                          {"backward C", false, 'C', "ABC"},
                          {"forward C", true, 'C', "ACB"},
                          {"backward A", false, 'A', "BAC"}};
    for (const Case& c : cases) {
        // Empties the undo list so that the count of 1 below belongs to this case alone.
        Handler().FreeUndoList();
        TPaintShapeBase* shape = c.shape == 'A' ? fA : c.shape == 'B' ? fB : fC;
        // Both branches need a common type: the cast makes the first a KCommand pointer, and the
        // second converts to it.
        KCommand* command = c.forward
                                ? static_cast<KCommand*>(new TShapeForwardCommand(&Module(), &List(), shape))
                                : new TShapeBackwardCommand(&Module(), &List(), shape);
        Perform(command);
        EXPECT_EQ(c.after, Items()) << c.name;
        EXPECT_EQ(1, Handler().CountCommands()) << c.name;
        Undo();
        EXPECT_EQ("ABC", Items()) << c.name;
    }
}

// Compares reference counts from before a command is made with those after it is deleted, in each
// of three states. A reference the command forgets leaves a count too high, and one released twice
// leaves it too low.
TEST_F(PaintEditCommands, EveryCommandDeletedInEveryStateLeavesEachShapeWithTheListsReferencesOnly) {
    enum class State { Done, Undone, Redone };
    struct Case {
        const char* name;
        std::function<KCommand*(PaintViewModule*, TPaintShapeList*, TSceneNode*, TPaintShapeBase*)> make;
    };
    const Case cases[] = {
        {"clear", [](PaintViewModule* m, TPaintShapeList*, TSceneNode*,
                     TPaintShapeBase*) { return new TClearShapesCommand(m); }},
        {"cut", [](PaintViewModule* m, TPaintShapeList*, TSceneNode*,
                   TPaintShapeBase*) { return new TCutShapesCommand(m); }},
        {"copy", [](PaintViewModule* m, TPaintShapeList*, TSceneNode*,
                    TPaintShapeBase*) { return new TCopyShapesCommand(m); }},
        {"paste", [](PaintViewModule* m, TPaintShapeList*, TSceneNode*,
                     TPaintShapeBase*) { return new TPasteShapesCommand(m); }},
        {"to front", [](PaintViewModule* m, TPaintShapeList*, TSceneNode*,
                        TPaintShapeBase*) { return new TShapesToFrontCommand(m); }},
        {"to back", [](PaintViewModule* m, TPaintShapeList*, TSceneNode*,
                       TPaintShapeBase*) { return new TShapesToBackCommand(m); }},
        {"forward", [](PaintViewModule* m, TPaintShapeList* list, TSceneNode*,
                       TPaintShapeBase* b) { return new TShapeForwardCommand(m, list, b); }},
        {"apply shader",
         [](PaintViewModule* m, TPaintShapeList*, TSceneNode* node, TPaintShapeBase*) {
             auto* shader = new TValueShader;
             auto* command = new TApplyShaderToShapesCommand(m, node, false, shader, nullptr);
             // The test's reference ends before the command is performed, so the command must have
             // taken its own when it was made.
             shader->Release();
             return command;
         }},
    };
    for (const Case& c : cases)
        for (State state : {State::Done, State::Undone, State::Redone}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(state)));
            Select({fB});
            {
                auto* shapes = new TPointerList;
                // Gives the paste case something to paste. The clone brings its own reference, so
                // no AddRef is needed and C's count is not touched.
                shapes->Append(fC->Clone(0));
                GetClipboardBehavior()->SetContents(new TPaintShapeClipboard(shapes), 0, false);
            }
            // Taken once the clipboard is filled and before the test's own reference to B, so that
            // neither step blurs the comparison.
            const ULONG a = RefCount(fA), b = RefCount(fB), c3 = RefCount(fC);
            fB->AddRef(); // kept alive by the test when the list lets it go
            Perform(c.make(&Module(), &List(), fPlane, fB));
            // Redone passes through both lines: it is undone here and redone on the next.
            if (state != State::Done) Undo();
            if (state == State::Redone) Redo();
            Handler().FreeUndoList();
            // Whatever the list holds now, the command holds nothing more.
            const bool bInList = List().ContainsShape(fB);
            EXPECT_EQ(a, RefCount(fA));
            // The count b includes the list's reference. If B is still listed, the test's AddRef
            // makes it b + 1. If the list let B go, one reference went and one came, which gives b
            // again.
            EXPECT_EQ(bInList ? b + 1 : b, RefCount(fB));
            EXPECT_EQ(c3, RefCount(fC));
            // Back to A, B, C for the next case.
            TPointerList items;
            for (TPaintShapeBase* shape : {fA, fB, fC}) items.Append(shape);
            // Has to come before the test releases B: after a clear or a cut the test's reference
            // may be the last one, and the list must take B back first.
            List().SetItems(items);
            fB->Release();
            // Replaces whatever a cut or copy left on the clipboard, so that nothing held there
            // carries over into the next case.
            GetClipboardBehavior()->SetContents(new KClipboardData('TEXT'), 0, false);
        }
}

TEST_F(PaintEditCommands, AShapeTheListDropsMeanwhileComesBackAliveOnUndo) {
    // An unpainted region picked in the list: picking another shape drops it from the list.
    auto* region = new TRegionPaintShape;
    // The region gets bounds but no mask, which is what makes it empty for the list.
    region->SetBounds(0, 0, 1, 1, false);
    region->SetSelected(true);
    List().AddShape(region);
    Perform(new TShapesToBackCommand(&Module()));
    EXPECT_EQ("ABC?", Items());
    List().SetPicked(region);
    // Moving the pick from the region to A is what makes the list drop the region. From here on
    // the test relies on the command's reference to keep it alive.
    List().SetPicked(fA);
    EXPECT_FALSE(List().ContainsShape(region)) << "the list dropped the empty region";
    Undo();
    // The region was on top before the command, so undo puts it back at position 1 although the
    // list had dropped it in between. The address alone would not show that the object is alive,
    // so the next line also calls it.
    ASSERT_EQ(region, List().GetShape(1));
    EXPECT_EQ('srgn', List().GetShape(1)->GetTokenKey());
    Redo();
    EXPECT_EQ("ABC?", Items());
}

TEST_F(PaintEditCommands, ApplyingAShaderToTwoShapesAndUndoingGivesEachItsOwnFormerShader) {
    // A and B have shaders of the kind applied, C has none.
    for (auto [shape, formerValue] : {std::pair{fA, 0.2f}, std::pair{fB, 0.5f}}) {
        auto* former = new TValueShader;
        former->SetValue(formerValue);
        shape->SetShader(former);
        // The shape keeps its own reference, so the test gives its one back at once.
        former->Release();
    }
    // Answers -1 for no shader or one of another kind, a number none of the shaders in this test
    // has.
    auto value = [](TPaintShapeBase* shape) {
        auto* shader = dynamic_cast<TValueShader*>(shape->GetShader());
        return shader ? shader->GetConstantValue() : -1.0f;
    };
    Select({fA, fC});
    auto* applied = new TValueShader;
    applied->SetValue(0.9f);
    Perform(new TApplyShaderToShapesCommand(&Module(), fPlane, false, applied, nullptr));
    EXPECT_NE(applied, fA->GetShader()) << "each shape keeps a copy";
    // The test lets go before undo and redo, so the redo below has to work from what the command
    // itself holds.
    applied->Release();
    EXPECT_FLOAT_EQ(0.9f, value(fA));
    // B is not selected and keeps its 0.5 through the whole run.
    EXPECT_FLOAT_EQ(0.5f, value(fB));
    EXPECT_FLOAT_EQ(0.9f, value(fC));
    Undo();
    EXPECT_FLOAT_EQ(0.2f, value(fA));
    EXPECT_FLOAT_EQ(0.5f, value(fB));
    // C had no shader, so undo must remove the applied one and not leave a default in its place.
    EXPECT_EQ(nullptr, fC->GetShader());
    Redo();
    EXPECT_FLOAT_EQ(0.9f, value(fA));
    EXPECT_FLOAT_EQ(0.9f, value(fC));
}

TEST_F(PaintEditCommands, TheShaderEditorsChangeAppliesTheShaderToTheSelectedShapesThroughTheUndoList) {
    Select({fB});
    auto* shader = new TValueShader;
    shader->SetValue(0.4f);
    // The message carries the bare shader pointer as a number. The test keeps its reference until
    // the posted work has run, since the shader is still needed then.
    Module().HandleMessage('ESCh', reinterpret_cast<intptr_t>(shader));
    RunPosted();
    shader->Release();
    auto* applied = dynamic_cast<TValueShader*>(fB->GetShader());
    ASSERT_NE(nullptr, applied);
    EXPECT_FLOAT_EQ(0.4f, applied->GetConstantValue());
    EXPECT_EQ(nullptr, fA->GetShader());
    // Shows that the change came through a command on the undo list and not by setting the shader
    // directly, which the undo below depends on.
    ASSERT_NE(nullptr, dynamic_cast<TApplyShaderToShapesCommand*>(Handler().GetLastCommand()));
    Undo();
    EXPECT_EQ(nullptr, fB->GetShader());
}

TEST_F(PaintEditCommands, AListCommandWithoutAShapeListFailsWithMinus5) {
    // A surface without a painted-shape list of its own.
    auto* bare = new paint_view_test::PlaneObject(20);
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), bare);
    try {
        // The constructor itself throws, so no command exists afterwards and its destructor does
        // not run. Reaching the next line means that the missing list went unnoticed.
        TApplyShaderToShapesCommand command(&Module(), bare, false, nullptr, nullptr);
        ADD_FAILURE() << "made without a list";
    } catch (const TFailure& failure) {
        EXPECT_EQ(-5, failure.Number());
    }
}

// Applying a shader to objects ---------------------------------------------------------------------

TEST_F(PaintEditCommands, AShaderAppliedToTwoInstancesThroughTheirMasterSends53AndUndoRestoresIt) {
    auto* master = new TMeshPrimitive;
    fWorld.Scene().AddMaster(master);
    if (!master->GetShading()) master->CreateDefaultShading();
    auto* masterList = dynamic_cast<TPaintShapeList*>(master->GetShading());
    ASSERT_NE(nullptr, masterList);
    // Starts the master without a base shader, so that a complete undo can be recognised by a null
    // base shape.
    masterList->SetBaseShader(nullptr);
    TObjectNode* instances[2];
    // A reference to the array element, so the assignment in the loop fills the array.
    for (TObjectNode*& instance : instances) {
        instance = NewPrimitiveInstance();
        instance->SetMaster(master);
        TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), instance);
    }
    auto base = [&] {
        auto* shader = dynamic_cast<TValueShader*>(masterList->GetBaseShader());
        return shader ? shader->GetConstantValue() : -1.0f;
    };

    auto* shader = new TValueShader;
    shader->SetValue(0.8f);
    // Created after the scene is set up, so the messages of the setup are not counted.
    node_test::MessageRecorder recorder;
    for (TObjectNode* instance : instances) {
        // Made without a target; the node set on the next line names the one instance this command
        // works on.
        auto* command = new TApplyShaderToObjectsCommand(&Module(), nullptr, true, shader);
        command->SetNode(instance);
        Perform(command);
    }
    shader->Release();
    EXPECT_FLOAT_EQ(0.8f, base());
    for (TObjectNode* instance : instances) {
        int notices = 0;
        for (const auto& message : recorder.messages)
            notices +=
                message.code == ChangeMessage::kMasterShadingAssignmentChanged && message.data == instance;
        // Both commands change the same master's list, yet each notice names the instance the
        // shader was applied through, so each instance is counted exactly once.
        EXPECT_EQ(1, notices);
    }
    // There are two commands on the undo list, and the newer is undone first. Only after the
    // second undo is the master back where it was before either of them.
    Undo();
    Undo();
    EXPECT_EQ(nullptr, masterList->GetBaseShape()) << "the master had no base shader before";
}

TEST_F(PaintEditCommands, OneCommandOverASelectionOfTwoInstancesOfOneMasterUndoesToTheFormerShader) {
    auto* master = new TMeshPrimitive;
    fWorld.Scene().AddMaster(master);
    if (!master->GetShading()) master->CreateDefaultShading();
    auto* masterList = dynamic_cast<TPaintShapeList*>(master->GetShading());
    ASSERT_NE(nullptr, masterList);
    masterList->SetBaseShader(nullptr);
    TSelection selection;
    Module().SetSelection(&selection);
    for (int i = 0; i < 2; ++i) {
        TObjectNode* instance = NewPrimitiveInstance();
        instance->SetMaster(master);
        TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), instance);
        selection.Select(instance, false, false, false);
    }
    // Following has to be switched on before the selection is handed over on the next line, so
    // that the target takes in both instances.
    Module().GetTarget().SetFollowsSelection(true);
    Module().GetTarget().FollowSelection(&selection);
    auto* shader = new TValueShader;
    auto* command = new TApplyShaderToObjectsCommand(&Module(), &Module().GetTarget(), true, shader);
    shader->Release();
    Perform(command);
    // The command may still be read after Perform, because the handler keeps it for undo.
    EXPECT_EQ(2, command->GetNodes().Count());
    ASSERT_NE(nullptr, masterList->GetBaseShape());
    Undo();
    // Both nodes lead to the same master. Only the record taken at the first node shows the state
    // without a shader; one taken at the second, after the first was changed, would hold the new
    // shader, so it must not be the one that remains.
    EXPECT_EQ(nullptr, masterList->GetBaseShape()) << "the first instance's record is the one from before";
    // The selection is a local object, so the module has to let go of it before the test returns.
    Module().SetSelection(nullptr);
}

} // namespace PaintEditCommandsTestFile
