// Tests of the view pane and its history: the pane as 'View' 9400 builds it, the history as a
// stack of entered objects that pops back to an earlier one and puts its saved view back, and
// the history's camera operations and iteration.
#include "scene_view/TViewPane.h"

#include "scene/TGroupNode.h"
#include "scene/TTransform.h"
#include "scene_view/EVView.h"
#include "scene_view/TEVStatusView.h"
#include "scene_view/TPlanesView.h"
#include "scene_view/tests/ViewModuleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace TViewPaneTestFile {

namespace {

using namespace view_module_test;

/// What an entry keeps of the pane, read back for comparison.
struct TPaneState {
    TCameraNode* camera;
    // The planes view's own flags word. It is separate from planesFlags among the pane's values,
    // and the two are compared one by one.
    int32_t planesWord;
    Vector3 position;
    BBox3 box;
    TViewPaneValues values;
};

TPaneState StateOf(TViewPane& pane) {
    // The struct holds copies of the values, so later changes to the pane leave a saved state as
    // it was. The camera is kept as a pointer and compared by identity.
    return {pane.GetCamera(), pane.GetPlanesView()->GetFlags(), pane.GetWorkingBoxTransform().GetPosition(),
            pane.GetWorkingBox(), pane.GetValues()};
}

void ExpectSameState(const TPaneState& expected, const TPaneState& actual) {
    EXPECT_EQ(expected.camera, actual.camera);
    EXPECT_EQ(expected.planesWord, actual.planesWord) << "shown flags and current plane";
    EXPECT_EQ(expected.position.x, actual.position.x);
    EXPECT_EQ(expected.position.z, actual.position.z);
    EXPECT_EQ(expected.box, actual.box);
    EXPECT_EQ(expected.values.zoomLevel, actual.values.zoomLevel);
    EXPECT_EQ(expected.values.standardView, actual.values.standardView);
    EXPECT_EQ(expected.values.planesFlags, actual.values.planesFlags);
    EXPECT_EQ(expected.values.snap, actual.values.snap);
    EXPECT_EQ(expected.values.visibleRect, actual.values.visibleRect);
    EXPECT_EQ(expected.values.displayFlag, actual.values.displayFlag);
}

/// Changes everything an entry keeps, differently for each `seed`.
void ChangePane(TViewPane& pane, TCameraNode* camera, int seed) {
    // The view and the pane each have a camera setter. Both are called so that the two agree,
    // while StateOf reads the pane's.
    pane.GetView()->SetCamera(camera);
    pane.SetCamera(camera);
    // The low bits name the current plane and the bits from 0x10 up the shown ones. Seed 1 gives 1
    // | 0x20 = 0x21, seed 2 gives 0x42 and seed 5 gives 0x22.
    pane.GetPlanesView()->SetFlags(seed % 3 | (0x10 << (seed % 4)), false);
    pane.GetWorkingBoxTransform().SetPosition({float(seed), 0, float(-seed)});
    BBox3 box;
    box.Set({0, 0, 0}, {float(seed), 1, 1});
    pane.SetWorkingBox(box);
    pane.SetZoomLevel(seed);
    pane.SetStandardView(seed % 7);
    pane.SetPlanesFlags(seed * 16);
    pane.SetSnap(seed % 2 == 1);
    pane.SetVisibleRect({seed, seed, seed + 10, seed + 20});
    pane.SetDisplayFlag(seed % 2 == 0);
}

class ViewPane : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the world exists before the
    // pane and outlasts it.
    TModuleWorld fWorld;
    TViewPane fPane{kViewPaneViewId};
};

TEST_F(ViewPane, IsMadeFromItsViewWithPlanesViewHistoryAndInitialValues) {
    ASSERT_NE(nullptr, fPane.GetRootView());
    EXPECT_EQ(fPane.GetRootView()->FindSubView(kPersViewId), fPane.GetView());
    ASSERT_NE(nullptr, fPane.GetPlanesView());
    EXPECT_EQ(nullptr, fPane.GetPlanesView()->GetSuperView()) << "shown only while its window is active";
    // 16 is 0x10: the first plane shown, and plane 0 current.
    EXPECT_EQ(16, fPane.GetPlanesView()->GetFlags());
    EXPECT_NE(nullptr, GetSharedPlanesWindow()) << "the first pane makes the shared planes window";
    EXPECT_EQ(0, fPane.GetHistory().Count());
    EXPECT_TRUE(fPane.GetWorkingBox().IsEmpty());
    EXPECT_EQ(kNoStandardView, fPane.GetStandardView());
    EXPECT_EQ(1, fPane.GetValue());
    EXPECT_EQ(Rect32{}, fPane.GetVisibleRect());
    EXPECT_FALSE(fPane.GetDisplayFlag());
    EXPECT_EQ(&fPane, TViewPane::FromRootView(fPane.GetRootView()));
    EXPECT_EQ(nullptr, TViewPane::FromRootView(fPane.GetView())) << "only a pane's root stands for it";

    // The address is taken before a second pane is made, to tell a reused window from a new one.
    TPlanesWindow* shared = GetSharedPlanesWindow();
    TViewPane second(kViewPaneViewId);
    EXPECT_EQ(shared, GetSharedPlanesWindow()) << "made once";
}

TEST_F(ViewPane, HistoryPushesNewObjectsAndPopsBackToAnEarlierOneRestoringItsSavedView) {
    TSceneNode* a = NewGroupNode();
    TSceneNode* b = NewGroupNode();
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), a);
    TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), b);
    TCameraNode* first = fWorld.AddCamera();
    TCameraNode* second = fWorld.AddCamera();
    TViewHistory& history = fPane.GetHistory();

    ChangePane(fPane, first, 1);
    // EnterObject answers true when it pushes a new entry. It answers false both for the object
    // already on top and for one it goes back to.
    EXPECT_TRUE(fPane.EnterObject(a));
    EXPECT_EQ(1, history.Count());

    // Leaving A for B: entry 2 keeps the view as it was when A was left.
    ChangePane(fPane, second, 2);
    // Taken right before B is entered, because entering is the moment at which the view left
    // behind is saved.
    const TPaneState leftA = StateOf(fPane);
    EXPECT_TRUE(fPane.EnterObject(b));
    EXPECT_EQ(2, history.Count());
    EXPECT_EQ(a, history.GetPreviousObject());

    // Seed 5 with the first camera differs from seed 2 with the second in each field that is
    // compared, so a value the history failed to put back would show below.
    ChangePane(fPane, first, 5);
    const TPaneState inB = StateOf(fPane);
    EXPECT_FALSE(fPane.EnterObject(b)) << "the last entry's object again";
    EXPECT_EQ(2, history.Count());
    ExpectSameState(inB, StateOf(fPane));

    // A is found further down the stack: the count goes from 2 to 1 and the pane gets the seed 2
    // view saved in B's entry, not the seed 1 view from before A was entered.
    EXPECT_FALSE(fPane.EnterObject(a));
    EXPECT_EQ(1, history.Count()) << "the entries after A's are dropped";
    ExpectSameState(leftA, StateOf(fPane));
    // With one entry left there is nothing before it to name.
    EXPECT_EQ(nullptr, history.GetPreviousObject());
}

TEST_F(ViewPane, HistoryCamerasAreFoundReplacedAndItsObjectsIteratedInOrder) {
    std::vector<TSceneNode*> objects;
    for (int i = 0; i < 3; ++i) {
        objects.push_back(NewGroupNode());
        TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), objects.back());
    }
    TCameraNode* old = fWorld.AddCamera();
    TCameraNode* kept = fWorld.AddCamera();
    TCameraNode* replacement = fWorld.AddCamera();
    // One camera appears twice with another between them, so a replacement that stopped at the
    // first match would be noticed.
    TCameraNode* cameras[] = {old, kept, old};
    for (int i = 0; i < 3; ++i) {
        // An entry takes the camera that the view shows at the time of entering, so the camera has
        // to be set first.
        fPane.GetView()->SetCamera(cameras[i]);
        ASSERT_TRUE(fPane.EnterObject(objects[size_t(i)]));
    }
    EXPECT_TRUE(fPane.GetHistory().UsesCamera(old));
    // The replacement is in the scene but in no entry, and the history answers for its entries
    // alone.
    EXPECT_FALSE(fPane.GetHistory().UsesCamera(replacement));

    fPane.GetHistory().ReplaceCamera(old, replacement);
    EXPECT_FALSE(fPane.GetHistory().UsesCamera(old));
    std::vector<TCameraNode*> named;
    // Entries are numbered from 1 up to and including Count.
    for (int32_t i = 1; i <= fPane.GetHistory().Count(); ++i)
        named.push_back(fPane.GetHistory().GetEntry(i)->camera);
    EXPECT_EQ((std::vector<TCameraNode*>{replacement, kept, replacement}), named);

    TViewHistoryIterator it(fPane.GetHistory());
    std::vector<TSceneNode*> seen;
    // First and Next give null at the end, which stops the loop. The check below asks once more to
    // see that the iterator does not start over.
    for (TSceneNode* object = it.First(); object; object = it.Next()) seen.push_back(object);
    EXPECT_EQ(objects, seen);
    EXPECT_EQ(nullptr, it.Next()) << "stays past the end";
}

} // namespace

} // namespace TViewPaneTestFile
