// Tests of the find window's name matching and its search through the scene tree from the
// selected node, wrapping round once.
#include "scene_window/FindAndReplaceWindow.h"

#include "foundation/TString.h"
#include "scene/TSceneNode.h"
#include "scene_window/tests/DragTestSupport.h"

#include <gtest/gtest.h>

namespace FindAndReplaceWindowTestFile {

namespace {

using namespace drag_test;

struct MatchCase {
    const char* name;
    const char* text;
    OSType mode;
    bool matches;
};

TEST(FindMatchesTest, ComparesUpperCasedTextsPerMode) {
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
    BoxObject node;
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.text);
        THeapString name(c.name), text(c.text);
        EXPECT_EQ(c.matches ? &node : nullptr, FindAndReplaceWindow::Matches(&node, name, text, c.mode));
    }
}

class FindNodeTest : public ::testing::Test {
protected:
    FindNodeTest() {
        for (const char* name : {"Box 1", "Cube", "Small box"}) {
            TSceneNode* node = fWorld.AddCube({0, 0, 0});
            node->SetName(THeapString(name));
            fNodes.push_back(node);
        }
    }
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
    EXPECT_EQ(fNodes[2], FindFrom(fNodes[1]));
}

TEST_F(FindNodeTest, TheSelectedNodeAloneIsNeverFound) {
    EXPECT_EQ(nullptr, FindFrom(fNodes[1], "CUBE"));
    EXPECT_EQ(fNodes[1], FindFrom(fNodes[0], "CUBE"));
    EXPECT_EQ(nullptr, FindFrom(nullptr, "SPHERE"));
}

TEST_F(FindNodeTest, WithoutACurrentSelectionNothingHappens) {
    EXPECT_NO_THROW(FindAndReplaceWindow::Find(THeapString("BOX"), kFindContains));
}

} // namespace

} // namespace FindAndReplaceWindowTestFile
