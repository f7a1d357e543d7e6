// The render list: what it takes from the scene, its atmosphere, backdrop and background calls,
// and the volumes a segment crosses.
#include "rendering/TRenderList.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "rendering/tests/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TRenderListTestFile {

namespace {

using namespace effect_test;
using render_test::VirtualSlot;

using Calls = std::vector<std::string>;

/// A list made from the scene as it stands, released at the end of the scope.
class TListHolder {
public:
    // The holder takes over the reference a new list is born with, so it calls no AddRef of its
    // own. Tests set up effects and volumes on the scene first and make the holder last, because
    // the list is built from the scene here.
    explicit TListHolder(TScene& scene, ReportsBackdrop reports = ReportsBackdrop::No)
        : fList(new TRenderList(&scene, reports)) {}
    ~TListHolder() { fList->Release(); }
    // A copy would hold the same pointer and release the one reference a second time, so copying
    // is ruled out.
    TListHolder(const TListHolder&) = delete;
    TListHolder& operator=(const TListHolder&) = delete;
    TRenderList* operator->() const { return fList; }
    TRenderList* Get() const { return fList; }

private:
    TRenderList* fList;
};

/// A colour no effect leaves.
TColor Untouched() {
    // The three components differ from one another and are exact in binary, so a test can compare
    // with EXPECT_EQ and tell a colour left alone from one that was written.
    TColor colour;
    colour.SetRGB(0.125f, 0.25f, 0.375f);
    return colour;
}

/// The effect and volume calls that light from `from` to `to` makes through `list`.
Calls CallsBetween(const TListHolder& list, Vector3 from, Vector3 to) {
    // The log is global and calls append to it, so it is emptied first; the answer then holds just
    // what this one segment caused. The colour is needed by the call and thrown away.
    gEffectCalls.clear();
    TColor colour;
    list->AtmosphereBetween(&from, &to, &colour);
    return gEffectCalls;
}

class RenderList : public ::testing::Test {
protected:
    // Declared before the scene, so it is built first and destroyed last: the effects a scene
    // holds go while the environment still stands.
    TEffectEnvironment fEnvironment;
    TVolumeScene fScene;
};

TEST(RenderListInterface, TheOperationsFollowIUnknownInTheirOrder) {
    const struct {
        const char* name;
        int slot;
        int operation;
    } cases[] = {
        {"AtmosphereBetween", VirtualSlot(&IRenderList::AtmosphereBetween), 4},
        {"AtmosphereAlongRay", VirtualSlot(&IRenderList::AtmosphereAlongRay), 5},
        {"GetBackdropColor", VirtualSlot(&IRenderList::GetBackdropColor), 6},
        {"GetBackgroundColor", VirtualSlot(&IRenderList::GetBackgroundColor), 7},
        {"HasAtmosphere", VirtualSlot(&IRenderList::HasAtmosphere), 8},
        {"HasBackdrop", VirtualSlot(&IRenderList::HasBackdrop), 9},
        {"HasBackground", VirtualSlot(&IRenderList::HasBackground), 10},
        {"AtmosphereBetweenWithShadow", VirtualSlot(&IRenderList::AtmosphereBetweenWithShadow), 11},
    };
    // Operations count from 1 and slots from 0. AtmosphereBetween is operation 4, thus slot 3,
    // right after the three methods of IUnknown in slots 0 to 2. A method moved or inserted in the
    // interface shifts the slots and fails here by name.
    for (const auto& c : cases) EXPECT_EQ(c.operation - 1, c.slot) << c.name;
}

TEST_F(RenderList, WithoutEffectsOrVolumesEveryCallLeavesTheColour) {
    fScene.AddVolume("smoke", {{-1, -1, -1}, {1, 1, 1}}, false); // a primitive that is no volume
    TListHolder list(fScene.Scene());
    EXPECT_EQ(0, list->CountVolumetricObjects());
    EXPECT_EQ(0, list->HasAtmosphere());
    EXPECT_EQ(0, list->HasBackdrop());
    EXPECT_EQ(0, list->HasBackground());

    const Vector3 from{-5, 0, 0}, to{5, 0, 0}, direction{1, 0, 0};
    // One colour goes through all five calls below, so the single comparison at the end covers
    // them together.
    TColor colour = Untouched();
    EXPECT_EQ(S_OK, list->AtmosphereBetween(&from, &to, &colour));
    EXPECT_EQ(S_OK, list->AtmosphereAlongRay(&from, &direction, &colour));
    EXPECT_EQ(S_OK, list->AtmosphereBetweenWithShadow(&from, &to, &colour, 1));
    const Vector2 point{0, 0};
    const BBox2 frame{{-1, -1}, {1, 1}};
    EXPECT_EQ(S_OK, list->GetBackdropColor(&point, &frame, &colour));
    // 7 is neither of the answers the tests expect, so a 0 afterwards shows that the call wrote it
    // even without a background.
    uint8_t found = 7;
    EXPECT_EQ(S_OK, list->GetBackgroundColor(&direction, &colour, &found));
    EXPECT_EQ(0, found);
    EXPECT_EQ(Untouched(), colour);
    EXPECT_EQ(Calls{}, gEffectCalls);
}

TEST_F(RenderList, QueryInterfaceRaisesMinusOne) {
    TListHolder list(fScene.Scene());
    // The pointer starts out non-null, aimed at itself, so the null found afterwards shows that
    // QueryInterface clears its output before it raises.
    void* object = &object;
    EXPECT_FAILURE(list->QueryInterface(IID_IUnknown, &object), -1);
    EXPECT_EQ(nullptr, object);
}

TEST_F(RenderList, CountsItsReferencesAndLetsGoOfTheEffectsWhenDestroyed) {
    fScene.Scene().SetAtmosphere(fEnvironment.NewEffect(kAtmosphereFamily, static_cast<IAtmosphereMain*>(new TTestAtmosphere("fog"))));
    // The count is watched on the object the scene hands back and not on the one passed in, since
    // the scene keeps a clone.
    TPluginDataComponent* atmosphere = fScene.Scene().GetAtmosphere();
    // Reads the count without changing it: AddRef raises it by one and Release returns the value
    // after lowering it again.
    auto references = [atmosphere] {
        atmosphere->AddRef();
        return atmosphere->Release();
    };
    // The starting count depends on what the scene and its environment hold, so the test compares
    // against it rather than a fixed number.
    const ULONG before = references();
    // A plain pointer in place of TListHolder, because the test itself takes the count down to
    // zero and a holder would release once more.
    auto* list = new TRenderList(&fScene.Scene(), ReportsBackdrop::No);
    EXPECT_EQ(before + 1, references()) << "the list holds the scene's atmosphere";
    EXPECT_EQ(2u, list->AddRef());
    EXPECT_EQ(1u, list->Release());
    // This Release destroys the list, which must not be touched after it; the atmosphere's count
    // then falls back to where it began.
    EXPECT_EQ(0u, list->Release());
    EXPECT_EQ(before, references());
}

TEST_F(RenderList, TheSceneMakesItsListOnceAndWithoutABackdropOfItsOwn) {
    TRenderList* list = fScene.Scene().GetRenderList();
    ASSERT_NE(nullptr, list);
    // Asking again must give the same pointer: the scene caches its list until ReleaseRenderList.
    EXPECT_EQ(list, fScene.Scene().GetRenderList());
    EXPECT_EQ(&fScene.Scene(), list->GetScene());
    EXPECT_EQ(0, list->HasBackdrop());
    fScene.Scene().ReleaseRenderList(); // the scene's reference was the only one: the list goes
}

TEST_F(RenderList, TheAtmosphereActsBeforeTheVolumes) {
    fScene.Scene().SetAtmosphere(fEnvironment.NewEffect(kAtmosphereFamily, static_cast<IAtmosphereMain*>(new TTestAtmosphere("fog"))));
    fScene.AddVolume("cloud", {{-1, -1, -1}, {1, 1, 1}});
    TListHolder list(fScene.Scene());
    EXPECT_EQ(1, list->HasAtmosphere());

    const Vector3 from{-4, 0, 0}, to{4, 0, 0};
    TColor colour = Untouched();
    list->AtmosphereBetween(&from, &to, &colour);
    EXPECT_EQ(MarkColour(), colour);
    // The ray reaches 10000 units: the box lies from 0.0001 to 0.0003 of it.
    const Vector3 origin{-2, 0, 0}, direction{1, 0, 0};
    list->AtmosphereAlongRay(&origin, &direction, &colour);
    // The apostrophe in fog' marks the clone. A volume's key is the sum of the fractions of the
    // way at which it is entered and left: from -4 to 4 the box lies between 3/8 and 5/8, which
    // gives 1; along the ray it is 0.0001 + 0.0003 = 0.0004.
    EXPECT_EQ((Calls{"fog' local -4,0,0 4,0,0", "cloud volume -1,0,0 1,0,0 key 1",
                     "fog' global -2,0,0 1,0,0", "cloud volume -1,0,0 1,0,0 key 0.0004"}),
              gEffectCalls)
        << "the scene keeps a clone of the atmosphere it is given";
}

TEST_F(RenderList, AVolumeAloneGivesTheListAnAtmosphere) {
    fScene.AddVolume("cloud", {{-1, -1, -1}, {1, 1, 1}});
    TListHolder list(fScene.Scene());
    EXPECT_EQ(1, list->CountVolumetricObjects());
    EXPECT_EQ(1, list->HasAtmosphere());
}

TEST_F(RenderList, OnlyVisibleVolumetricObjectsAreTaken) {
    fScene.AddVolume("shown", {{-1, -1, -1}, {1, 1, 1}});
    fScene.AddVolume("hidden", {{-1, -1, -1}, {1, 1, 1}})->SetVisible(false);
    TGroupNode* group = fScene.AddGroup();
    fScene.AddVolume("in hidden group", {{-1, -1, -1}, {1, 1, 1}}, true, group);
    // The volume in the group is itself visible, so it can be left out just because a node above
    // it is hidden. The group is hidden before the list is made, as the list takes its volumes at
    // construction.
    group->SetVisible(false);
    fScene.AddVolume("solid", {{-1, -1, -1}, {1, 1, 1}}, false);
    TListHolder list(fScene.Scene());
    EXPECT_EQ(1, list->CountVolumetricObjects());
    EXPECT_EQ(Calls{"shown volume -1,0,0 1,0,0 key 1"}, CallsBetween(list, {-4, 0, 0}, {4, 0, 0}));
}

TEST_F(RenderList, VolumesCrossedByOneSegmentActFarthestFirst) {
    // Added nearest first; the segment runs from x = 0 to x = 10.
    fScene.AddVolume("near", {{1, -1, -1}, {2, 1, 1}});
    fScene.AddVolume("far", {{6, -1, -1}, {8, 1, 1}});
    fScene.AddVolume("middle", {{3, -1, -1}, {5, 1, 1}});
    // It overlaps the segment's range in x but lies at y from 4 to 6 while the segment runs at y =
    // 0, so it must be missing from the calls.
    fScene.AddVolume("aside", {{3, 4, -1}, {5, 6, 1}});
    TListHolder list(fScene.Scene());
    // A larger key acts earlier: far has 0.6 + 0.8 = 1.4, middle 0.3 + 0.5 = 0.8 and near 0.1 +
    // 0.2 = 0.3. The nearest volume thus changes the colour last, over what the ones behind it
    // left.
    EXPECT_EQ((Calls{"far volume 6,0,0 8,0,0 key 1.4", "middle volume 3,0,0 5,0,0 key 0.8",
                     "near volume 1,0,0 2,0,0 key 0.3"}),
              CallsBetween(list, {0, 0, 0}, {10, 0, 0}));
}

TEST_F(RenderList, TheStretchIsClippedToTheSegment) {
    fScene.AddVolume("cloud", {{-2, -2, -2}, {2, 2, 2}});
    // The last case is cut by two different faces. In x the box spans fractions 0.25 to 0.75, in y
    // 2/8.5 = 0.235294 to 6/8.5 = 0.705882. The later entry, 0.25, and the earlier exit, 0.705882,
    // count: they give the points at y = -1.875 and x = 1.64706 and the key 0.955882.
    const struct {
        Vector3 from, to;
        const char* call; // empty: the volume is not reached
    } cases[] = {
        {{0, 0, 0}, {4, 0, 0}, "cloud volume 0,0,0 2,0,0 key 0.5"},    // starts inside
        {{-4, 0, 0}, {0, 0, 0}, "cloud volume -2,0,0 0,0,0 key 1.5"},  // ends inside
        {{-1, -1, 0}, {1, 1, 0}, "cloud volume -1,-1,0 1,1,0 key 1"},  // wholly inside
        {{-4, 3, 0}, {4, 3, 0}, ""},                                   // parallel, outside
        {{-4, 2, 0}, {4, 2, 0}, "cloud volume -2,2,0 2,2,0 key 1"},    // along a face
        {{-8, 0, 0}, {-4, 0, 0}, ""},                                  // short of the box
        {{-4, -4, 0}, {4, 4.5f, 0}, "cloud volume -2,-1.875,0 1.64706,2,0 key 0.955882"},
    };
    TListHolder list(fScene.Scene());
    for (const auto& c : cases)
        EXPECT_EQ(*c.call ? Calls{c.call} : Calls{}, CallsBetween(list, c.from, c.to))
            << Text(c.from) << " to " << Text(c.to);
}

TEST_F(RenderList, AVolumeIsClippedInItsNodesOwnSpace) {
    // The node scales by 2 and moves by 10 along y: its box [-1, 1] covers y from 8 to 12 and
    // x from -2 to 2. The segment ends inside it, at x = 1.
    TPrimitiveInstance* node = fScene.AddVolume("cloud", {{-1, -1, -1}, {1, 1, 1}});
    node->SetScale(2);
    node->SetPosition({0, 10, 0});
    // Dividing by the scale turns x from -7 to 1 into -3.5 to 0.5, and y = 10 becomes 0. The box
    // is entered after 2.5 of 4 units, at 0.625, and the segment ends inside at 1, so the key is
    // 1.625.
    TListHolder list(fScene.Scene());
    // In the node's space the segment runs from -3.5 to 0.5; the stretch from -1 to 0.5.
    EXPECT_EQ(Calls{"cloud volume -1,0,0 0.5,0,0 key 1.625"}, CallsBetween(list, {-7, 10, 0}, {1, 10, 0}));
}

TEST_F(RenderList, WithTheShadowFlagVolumesThatCastNoShadowsAreSkipped) {
    fScene.AddVolume("dark", {{1, -1, -1}, {2, 1, 1}});
    fScene.AddVolume("clear", {{3, -1, -1}, {4, 1, 1}})->SetCastsShadows(false);
    TListHolder list(fScene.Scene());
    const Vector3 from{0, 0, 0}, to{10, 0, 0};
    TColor colour;
    list->AtmosphereBetweenWithShadow(&from, &to, &colour, 1);
    EXPECT_EQ(Calls{"dark volume 1,0,0 2,0,0 key 0.3"}, gEffectCalls);
    // Without emptying the log the second comparison would also see the call made with the flag
    // set.
    gEffectCalls.clear();
    list->AtmosphereBetweenWithShadow(&from, &to, &colour, 0);
    EXPECT_EQ((Calls{"clear volume 3,0,0 4,0,0 key 0.7", "dark volume 1,0,0 2,0,0 key 0.3"}), gEffectCalls);
}

TEST_F(RenderList, TheBackdropAnswersInsideTheFrameOnly) {
    fScene.Scene().SetBackdrop(fEnvironment.NewEffect(kBackdropFamily, static_cast<IBackdropMain*>(new TTestBackdrop("photo"))));
    TListHolder list(fScene.Scene());
    EXPECT_EQ(1, list->HasBackdrop());
    // The frame's edges belong to it: the corners 0,0 and 4,3 are answered, and a point 0.01
    // beyond a side is not.
    const BBox2 frame{{0, 0}, {4, 3}};
    const struct {
        Vector2 point;
        bool inside;
    } cases[] = {
        {{2, 1}, true},     {{0, 0}, true},      {{4, 3}, true},     {{-0.01f, 1}, false},
        {{4.01f, 1}, false}, {{2, -0.01f}, false}, {{2, 3.01f}, false},
    };
    for (const auto& c : cases) {
        gEffectCalls.clear();
        TColor colour = Untouched();
        EXPECT_EQ(S_OK, list->GetBackdropColor(&c.point, &frame, &colour));
        EXPECT_EQ(c.inside ? MarkColour() : Untouched(), colour) << Text(c.point);
        // Inside the frame the effect is called once with the point and the frame passed on
        // unchanged; outside it is not called, so the colour stays as the caller left it.
        EXPECT_EQ(c.inside ? Calls{"photo' uv " + Text(c.point) + " 0,0 4,3"} : Calls{}, gEffectCalls);
    }
}

TEST_F(RenderList, AFixedBackdropColourIsAnsweredEverywhere) {
    fScene.Scene().SetBackdrop(fEnvironment.NewEffect(kBackdropFamily, static_cast<IBackdropMain*>(new TTestBackdrop("photo"))));
    TListHolder list(fScene.Scene());
    TColor fixed;
    fixed.SetRGB(0, 1, 0);
    // Set on the finished list, the fixed colour takes the place of the scene's backdrop effect:
    // it is given even at 9,9, outside the frame, and the log stays empty.
    list->SetFixedBackdropColor(fixed);
    const BBox2 frame{{0, 0}, {4, 3}};
    for (Vector2 point : {Vector2{2, 1}, Vector2{9, 9}}) {
        TColor colour = Untouched();
        list->GetBackdropColor(&point, &frame, &colour);
        EXPECT_EQ(fixed, colour) << Text(point);
    }
    EXPECT_EQ(Calls{}, gEffectCalls);
}

TEST_F(RenderList, AListOfTheViewsReportsABackdropItDoesNotHave) {
    // The flag changes the answer of HasBackdrop alone. GetBackdropColor still finds no effect and
    // leaves the colour, so a caller can't take a 1 to mean that a colour will be written.
    TListHolder list(fScene.Scene(), ReportsBackdrop::Yes);
    EXPECT_EQ(1, list->HasBackdrop());
    const Vector2 point{1, 1};
    const BBox2 frame{{0, 0}, {4, 3}};
    TColor colour = Untouched();
    list->GetBackdropColor(&point, &frame, &colour);
    EXPECT_EQ(Untouched(), colour);
}

TEST_F(RenderList, TheBackgroundGivesItsColourAndFound) {
    fScene.Scene().SetBackground(fEnvironment.NewEffect(kBackgroundFamily, static_cast<IBackgroundMain*>(new TTestBackground("sky"))));
    TListHolder list(fScene.Scene());
    EXPECT_EQ(1, list->HasBackground());
    // A background does not count as an atmosphere; the two answers are independent.
    EXPECT_EQ(0, list->HasAtmosphere());
    const Vector3 direction{0, 0, 1};
    TColor colour = Untouched();
    // Starts at 0 so that the 1 below must come from the call.
    uint8_t found = 0;
    EXPECT_EQ(S_OK, list->GetBackgroundColor(&direction, &colour, &found));
    EXPECT_EQ(1, found);
    EXPECT_EQ(MarkColour(), colour);
    EXPECT_EQ(Calls{"sky' direction 0,0,1"}, gEffectCalls);
}

} // namespace

}  // namespace TRenderListTestFile
