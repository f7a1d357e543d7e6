/*
 * Checks what TScene does when its time is set and when behaviours are applied. Each test builds
 * its own TimedScene and reads the outcome from the clock, the master's prepared state and the
 * root's cached box; Settle brings those to a clean state, so a later change must come from the
 * call under test. The behaviour tests follow the three passes through broadcast messages, node
 * flags and the list of modes set on the clock.
 */
#include "scene/TScene.h"

#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/NewMaster.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TGroupNode.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene/tests/PluginTestSupport.h"
#include "scene/tests/TimeTestSupport.h"

#include <gtest/gtest.h>

namespace SceneTimeTestFile {

namespace {

using node_test::BoxObject;
using node_test::MessageRecorder;
using time_test::KeptTime;

/// A scene with a time-keeping manager, one master and a root with one object below it.
struct TimedScene {
    TimedScene() {
        clock = time_test::InstallKeptTime(*scene.GetTimeManager());
        master = NewMaster('im  ');
        scene.AddMaster(master);
        root = NewGroupNode();
        root->SetScene(&scene);
        scene.SetTreeRoot(root);
        object = new BoxObject;
        TTreeItem::InsertChild(root, object);
    }
    /// Whether the master was told that the time changed since `Settle`.
    bool MasterStale() const { return !master->IsPrepared(); }
    /// Whether the root's cached box was freed since `Settle`.
    bool RootFreed() const { return !root->IsBoxValid(); }
    // Preparing the master and asking the root for its box fill the caches that MasterStale and
    // RootFreed look at. Call it after the last set-up step, since a SetTime during set-up may
    // free them again and raise the set count.
    void Settle() {
        master->Prepare();
        BBox3 box;
        root->GetBoundingBox(box, 0);
        clock->fSetCount = 0;
    }

    TScene scene;
    KeptTime* clock = nullptr;
    TMaster* master = nullptr;
    TGroupNode* root = nullptr;
    BoxObject* object = nullptr;
};

TEST(TScene, SettingTheSameTimeAgainRunsOnlyWhenForced) {
    struct Case {
        const char* what;
        bool withRecord;
        uint32_t options;
        bool runs;
    };
    // An options word of 1 asks for a broadcast but does not force, so it must not rerun an
    // unchanged time; only the row with kForceTimeChange expects a set count of 1.
    const Case cases[] = {
        {"quiet record", true, 0, false},
        {"broadcasting record without force", true, 1, false},
        {"forced", true, kForceTimeChange, true},
        {"no record", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimedScene timed;
        const TTimeOptions first;
        timed.scene.SetTime(900, &first);
        EXPECT_EQ(900, timed.scene.GetTime());
        timed.Settle();

        const TTimeOptions again{c.options};
        // A null record passes here because 900 is already the scene's time; with a new time it
        // fails with -1, as WithoutRecordNothingChangesBeforeTheFailure shows.
        timed.scene.SetTime(900, c.withRecord ? &again : nullptr);
        EXPECT_EQ(c.runs ? 1 : 0, timed.clock->fSetCount);
        EXPECT_EQ(c.runs, timed.MasterStale());
        EXPECT_EQ(c.runs, timed.RootFreed()) << "the tree's caches";
    }
}

TEST(TScene, TheFirstTimeIsAlwaysSetAndMovesEveryMasterAndTheTree) {
    TimedScene timed;
    timed.Settle();
    timed.scene.SetTime(0);
    EXPECT_EQ(1, timed.clock->fSetCount) << "time 0 equals the manager's, but was never set";
    EXPECT_TRUE(timed.MasterStale());
    EXPECT_TRUE(timed.RootFreed());
}

TEST(TScene, WithoutRecordNothingChangesBeforeTheFailure) {
    TimedScene timed;
    timed.Settle();
    // The failure must come before any state is touched, so time, count, master and box all keep
    // their settled values.
    EXPECT_FAILURE(timed.scene.SetTime(1800, nullptr), -1);
    EXPECT_EQ(0, timed.scene.GetTime());
    EXPECT_EQ(0, timed.clock->fSetCount);
    EXPECT_FALSE(timed.MasterStale());
    EXPECT_FALSE(timed.RootFreed());

    timed.scene.SetTime(0);
    EXPECT_EQ(1, timed.clock->fSetCount) << "the failed call did not count as a first setting";
}

TEST(TScene, OnlyANonZeroOptionsWordIsBroadcast) {
    for (uint32_t options : {0u, 1u}) {
        // Declared before the scene, so the recorder is destroyed after it and also hears messages
        // from building it; the count and the loop therefore look at one message code only.
        MessageRecorder recorder;
        TimedScene timed;
        const TTimeOptions record{options};
        timed.scene.SetTime(3600, &record);
        ASSERT_EQ(options ? 1 : 0, recorder.Count(ChangeMessage::kSceneTimeChanged)) << options;
        if (!options) continue;
        for (const MessageRecorder::Message& m : recorder.messages)
            if (m.code == ChangeMessage::kSceneTimeChanged) {
                EXPECT_EQ(&timed.scene, m.sender);
                // The receiver gets the caller's own record by address, not a copy.
                EXPECT_EQ(&record, m.data);
            }
    }
}

// Behaviour passes --------------------------------------------------------------------------------

using BehaviorEnvironment = plugin_test::PlugInEnvironment<TBehaviorComponent>;

/// A behaviour of the test family; `withInterface` says whether its plug-in offers the behaviour
/// interface.
TBehaviorComponent* NewBehavior(BehaviorEnvironment& environment, bool withInterface) {
    // The options are global, so they are reset first to drop what an earlier call left, and set
    // before New so that the component is made under them.
    plugin_test::gOptions = {};
    plugin_test::gOptions.behavior = withInterface;
    return environment.New('long');
}

TEST(TScene, MixedBehavioursAreAppliedAndTheirNodeReportedAndInvalidated) {
    struct Case {
        std::vector<bool> interfaces;
        int propertyMessages; // pass 1
        int invalidations;    // pass 3
    };
    // A single behaviour without the interface is enough for one property message and one geometry
    // message about the node; {true, true} sends neither.
    const Case cases[] = {{{true, false}, 1, 1}, {{true, true}, 0, 0}, {{false}, 1, 1}};
    for (const Case& c : cases) {
        BehaviorEnvironment environment(anim_test::AnimationEnvironment::Engine::None);
        TimedScene timed;
        std::vector<TBehaviorComponent*> behaviors;
        for (bool withInterface : c.interfaces) {
            behaviors.push_back(NewBehavior(environment, withInterface));
            timed.object->AddBehavior(behaviors.back());
        }
        // Created after the behaviours are attached, so that messages from attaching them are not
        // counted.
        MessageRecorder recorder;
        timed.scene.SetTime(1800);
        for (TBehaviorComponent* behavior : behaviors)
            EXPECT_EQ(1u, plugin_test::PlugInOf(*behavior)->fAppliedTo.size())
                << "every behaviour, in pass 2";
        int properties = 0, geometry = 0;
        for (const MessageRecorder::Message& m : recorder.messages) {
            if (m.data != static_cast<TSceneNode*>(timed.object)) continue;
            properties += m.code == ChangeMessage::kNodePropertiesChanged;
            geometry += m.code == ChangeMessage::kNodeGeometryChanged;
        }
        EXPECT_EQ(c.propertyMessages, properties) << c.interfaces.size();
        EXPECT_EQ(c.invalidations, geometry) << c.interfaces.size();
        EXPECT_EQ(0u, timed.object->GetChangeFlags()) << "pass 3 clears the flags it set";
        EXPECT_EQ(0u, timed.root->GetChangeFlags());
    }
}

TEST(TScene, BehaviourPassesHoldTheModeAndPutItBack) {
    TimedScene timed;
    auto* other = new BoxObject;
    TTreeItem::InsertChild(timed.root, other);
    // The start mode of 1 differs from the 0 the passes set, so the restore shows up in the list.
    timed.clock->fMode = 1;

    timed.scene.ApplyBehaviors(false, nullptr);
    EXPECT_EQ((std::vector<uint8_t>{0, 1}), timed.clock->fModes) << "set for the passes, then restored";

    timed.clock->fModes.clear();
    timed.scene.ApplyBehaviors(false, timed.object);
    // Per pass: root false, object true, other false; framed by the set and the restore.
    const std::vector<uint8_t> pass = {0, 1, 0};
    // With a chosen node the list has 11 entries: one set, three passes over three nodes, one
    // restore.
    std::vector<uint8_t> expected = {0};
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
    expected.push_back(1);
    EXPECT_EQ(expected, timed.clock->fModes);
}

/// Raises a failure when the scene reports changed node properties (what pass 1 sends).
class FailingOnProperties final : public KChangeBroadcastTarget {
public:
    // Takes the place of the current target for its lifetime; the destructor puts that one back,
    // even when a test leaves early.
    FailingOnProperties() : fPrevious(SetChangeBroadcastTarget(this)) {}
    ~FailingOnProperties() { SetChangeBroadcastTarget(fPrevious); }
    void Broadcast(TScene*, uint32_t message, void*, WindowRefresh) override {
        if (message == ChangeMessage::kNodePropertiesChanged) Failure(1234, 0);
    }
    void RefreshSelectionWindows(WindowRefresh) override {}

private:
    KChangeBroadcastTarget* fPrevious;
};

TEST(TScene, AFailingBehaviourPassRestoresTheModeAndReachesTheCaller) {
    BehaviorEnvironment environment(anim_test::AnimationEnvironment::Engine::None);
    TimedScene timed;
    // The behaviour lacks the interface, which is what makes pass 1 send the property message that
    // raises 1234.
    timed.object->AddBehavior(NewBehavior(environment, false));
    timed.clock->fMode = 1;
    // Declared last: nothing sent during set-up reaches it, and it is removed before the scene is
    // torn down.
    FailingOnProperties failing;
    EXPECT_FAILURE(timed.scene.SetTime(600), 1234);
    EXPECT_EQ(1, timed.clock->fMode);
    EXPECT_EQ(600, timed.scene.GetTime()) << "the time had moved before the passes";
}

} // namespace

}  // namespace SceneTimeTestFile
