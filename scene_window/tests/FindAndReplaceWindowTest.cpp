// Tests of the find window's name matching and its search through the scene tree from the
// selected node, wrapping round once.
#include "scene_window/FindAndReplaceWindow.h"

#include "app/TDocumentManager.h"
#include "controls/KGroupView.h"
#include "foundation/KObject.h"
#include "foundation/TString.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TSceneNode.h"
#include "scene_window/AlignmentWindow.h"
#include "scene_window/SceneWindowRegistrations.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace FindAndReplaceWindowTestFile {

namespace {

using namespace drag_test;

// One row of the matching table: a node name, the text searched for, the mode, and whether the
// node is expected to come back.
struct MatchCase {
    const char* name;
    const char* text;
    OSType mode;
    bool matches;
};

TEST(FindMatchesTest, ComparesUpperCasedTextsPerMode) {
    // Names and texts differ in case on purpose, as in "Small box" against "BOX". The last row
    // passes a mode that is none of the four known ones and expects no match, although "box" does
    // occur in "Small box".
    const MatchCase cases[] = {
        {"Small box", "BOX", kFindContains, true},
        {"Small box", "boxes", kFindContains, false},
        {"Box 1", "box", kFindStartsWith, true},
        {"Small box", "box", kFindStartsWith, false},
        {"Small box", "BOX", kFindEndsWith, true},
        {"Box 1", "box", kFindEndsWith, false},
        {"Cube", "xCube", kFindEndsWith, false}, // one character longer than the name
        {"Cube", "Cubes", kFindEndsWith, false},
        {"box box", "box", kFindEndsWith, false}, // the first occurrence must end the name
        {"Small Box", "small box", kFindIs, true},
        {"Small Box", "small bo", kFindIs, false},
        {"Small box", "box", 'XXXX', false},
    };
    // One node serves all rows because its own name plays no part: the name is passed separately,
    // and the node is what comes back on a match, with null otherwise.
    BoxObject node;
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.text);
        THeapString name(c.name), text(c.text);
        EXPECT_EQ(c.matches ? &node : nullptr, FindAndReplaceWindow::Matches(&node, name, text, c.mode));
    }
}

// Three cubes under the root, in tree order. "BOX" fits the first and the last but not "Cube"
// between them, so a search has to step over a node, and going past the end can be told from going
// on.
class FindNodeTest : public ::testing::Test {
protected:
    FindNodeTest() {
        for (const char* name : {"Box 1", "Cube", "Small box"}) {
            TSceneNode* node = fWorld.AddCube({0, 0, 0});
            node->SetName(THeapString(name));
            fNodes.push_back(node);
        }
    }
    // `start` stands for the selected node, and null for no selection. The tree searched is always
    // that of the world's root.
    TSceneNode* FindFrom(TSceneNode* start, const char* text = "BOX") {
        return FindAndReplaceWindow::FindNode(fWorld.Root(), start, THeapString(text), kFindContains);
    }

    TDragWorld fWorld;
    std::vector<TSceneNode*> fNodes;
};

TEST_F(FindNodeTest, StartsAfterTheSelectedNodeAndWrapsOnce) {
    EXPECT_EQ(fNodes[0], FindFrom(nullptr)) << "nothing selected";
    EXPECT_EQ(fNodes[2], FindFrom(fNodes[0]));
    EXPECT_EQ(fNodes[0], FindFrom(fNodes[2])) << "wrapped round";
    // Starting on "Cube" gives the next match below it, index 2, not the first one in the tree,
    // index 0.
    EXPECT_EQ(fNodes[2], FindFrom(fNodes[1]));
}

TEST_F(FindNodeTest, TheSelectedNodeAloneIsNeverFound) {
    // The search comes round to its starting node and stops there without testing it, so the one
    // fitting name gives null. From another start the same text finds it.
    EXPECT_EQ(nullptr, FindFrom(fNodes[1], "CUBE"));
    EXPECT_EQ(fNodes[1], FindFrom(fNodes[0], "CUBE"));
    EXPECT_EQ(nullptr, FindFrom(nullptr, "SPHERE"));
}

TEST_F(FindNodeTest, WithoutACurrentSelectionOrHierarchyNothingHappens) {
    TDocumentManager& manager = *GetDocumentManager();
    // The loop replaces the manager's current selection, so the present one is kept here and put
    // back after the last check.
    TSelection* saved = manager.GetCurrentSelection();
    for (TSelection* current : {static_cast<TSelection*>(nullptr), &fWorld.Selection()}) {
        manager.SetCurrentSelection(current);
        EXPECT_NO_THROW(FindAndReplaceWindow::Find(THeapString("BOX"), kFindContains));
        // Two of the cubes fit "BOX", so a search that did run would leave a node selected.
        EXPECT_TRUE(fWorld.Selection().IsEmpty());
    }
    manager.SetCurrentSelection(saved);
}

TEST(FindWindowTest, TheTemplateMakesAFindWindowKeptOutOfWorkspacesAndForgottenWhenDeleted) {
    // Made before the window and destroyed after it, so the window is built, drawn and deleted
    // while the world exists.
    TDragWorld world;
    TDocumentManager& manager = *GetDocumentManager();
    auto* window = dynamic_cast<FindAndReplaceWindow*>(manager.MakeFloatingWindow(kFindWindowCommand));
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->IsKeptInWorkspace()) << "although it has a close box";
    for (OSType id : {'NAME', 'MODE', 'FIND'}) EXPECT_NE(nullptr, window->FindSubView(id)) << id;
    auto* modes = dynamic_cast<KGroupView*>(window->FindSubView('MODE'));
    ASSERT_NE(nullptr, modes);
    // The mode constants double as the view ids of the group's buttons, so a changed constant must
    // be changed in the window's template too.
    for (OSType id : {kFindContains, kFindStartsWith, kFindEndsWith, kFindIs})
        EXPECT_NE(nullptr, modes->FindSubView(id)) << id;
    window->Open();
    namespace harness = winapi::testing;
    harness::RunUntilIdle();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / "find-window.png").string();
    std::string error;
    // Checks that the picture can be written, not what it shows.
    EXPECT_TRUE(harness::WritePng(path, harness::CaptureScreen(), &error)) << error;
    delete window;
    // The manager has to drop its pointer when the window is deleted from outside, or its next use
    // would reach a dead window.
    EXPECT_EQ(nullptr, manager.GetFindWindow());
}

TEST(ToolWindowClassesTest, EachIsMadeByItsUpperCasedName) {
    RegisterToolWindowClasses();
    RegisterToolWindowClasses(); // a second registration changes nothing
    for (const char* name : {"ALIGNMENTWINDOW", "TALIGNINCLUDEVIEW", "FINDANDREPLACEWINDOW"}) {
        std::unique_ptr<KObject> object = NewObjectByName(name);
        EXPECT_NE(nullptr, object) << name;
    }
    // Mixed-case names find the same classes as the upper-cased ones above. The object made lives
    // until the end of the full expression, long enough for the cast and the comparison.
    EXPECT_NE(nullptr, dynamic_cast<AlignmentWindow*>(NewObjectByName("AlignmentWindow").get()));
    EXPECT_NE(nullptr, dynamic_cast<TAlignIncludeView*>(NewObjectByName("TAlignIncludeView").get()));
    EXPECT_NE(nullptr, dynamic_cast<FindAndReplaceWindow*>(NewObjectByName("FindAndReplaceWindow").get()));
}

} // namespace

} // namespace FindAndReplaceWindowTestFile
