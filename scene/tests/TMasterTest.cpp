/*
 * Exercises the behaviour shared by masters: creation by type code, identity and copying, the
 * instance list, preparation for a time change, reading and writing, animation, and change
 * notices. TCountingMaster stands for a concrete master and records what happens inside its
 * update, while TRecordingNode records what a master sends to its instances. Preparation follows
 * one path: MarkTimeChanged makes the master unprepared, and Prepare then runs UpdateForTime once,
 * also when several threads ask together. Several tests replace program-wide state, such as the
 * master creator, the broadcast target or the current selection, and put it back before they end.
 */
#include "scene/TMaster.h"

#include "foundation/CoThreads.h"
#include "foundation/Threads.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/TokenStreams.h"
#include "foundation/tests/support/WorkCoThread.h"
#include "interfaces/BBox.h"
#include "scene/ChangeQueue.h"
#include "scene/NewMaster.h"
#include "scene/SceneFileVersion.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/TOutlinePrimitive.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene/TShadingElement.h"
#include "scene/TSurfacePrimitive.h"
#include "scene/UniqueIds.h"
#include "scene/tests/AnimationTestSupport.h"
#include "scene/tests/NativeInterfaceStandIns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace TMasterTestFile {

namespace {

using namespace anim_test;

/// A master that counts its updates, can be told to fail one, and whose reader corrects the
/// value of 'fixd'.
class TCountingMaster final : public TMaster {
public:
    OSType GetTokenKey() override { return 'cnt '; }
    // Notes the depth and prepared state as seen from inside the update, which a test could not
    // observe after Prepare returns. The count goes up before a requested failure is raised, so a
    // failed run counts too. failNext is cleared first, which lets the next attempt succeed.
    void UpdateForTime() override {
        ++updates;
        depthSeen = GetPreparationDepth();
        preparedSeen = IsPrepared();
        // Keeps the update running for 20 ms so that other threads arrive while it is still
        // unfinished.
        if (pause) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (inner) inner->Prepare();
        if (failNext) {
            failNext = false;
            Failure(-43);
        }
    }
    // Counts how often the interface is really made, then leaves the making to the base class.
    IUnknown* GetExtensionInterface() override {
        ++interfacesMade;
        return TMaster::GetExtensionInterface();
    }
    // Takes the number after 'fixd' off the stream even though it is not kept, so that reading
    // goes on at the next key, and marks the read as corrected. Other keys go to the base class.
    bool ReadToken(OSType key, TStream& stream) override {
        if (key != 'fixd') return TMaster::ReadToken(key, stream);
        ReadIntToken(stream);
        SetReadRepaired();
        return true;
    }

    // Atomic because the thread test may enter the update or the interface maker from several
    // threads if the locking fails, and the count must still be right then.
    std::atomic<int> updates{0};
    std::atomic<int> interfacesMade{0};
    // The starting values -1 and true differ from the 1 and false expected inside an update, so a
    // test cannot pass on values that were never recorded.
    int32_t depthSeen = -1;
    bool preparedSeen = true;
    bool pause = false;
    bool failNext = false;
    // Another master to prepare from within this one's update, or null for none; it is not owned.
    TMaster* inner = nullptr;
};

/// A node that records the messages of its master.
class TRecordingNode final : public TObjectNode {
public:
    TTreeItem* Clone(int32_t, TMasterMap*) override { return nullptr; }
    using TObjectNode::Clone;
    void Dispose(TPointerList*) override {}
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    int32_t GetSubtype() override { return kPrimitiveInstanceSubtype; }
    // Bit 0 of the flags decides whether the memory is freed as well: with it set the node is
    // deleted, without it only the destructor runs and the storage stays with its owner, as for a
    // node on the stack.
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~TRecordingNode();
    }
    // Appends the node's name and the code, so code 4 sent to node "b" is recorded as "b4". Nodes
    // sharing one list thereby show the order of delivery.
    int32_t Message(int32_t code) override {
        codes->push_back(name + std::to_string(code));
        return code;
    }
    void InvalidateShading() override { ++invalidations; }
    // Not owned, and must be set before a message arrives, because Message uses it without a null
    // check. InvalidateShading does not need it.
    std::vector<std::string>* codes = nullptr;
    std::string name;
    int invalidations = 0;
};

// Factory ------------------------------------------------------------------------------------

TEST(NewMaster, MakesTheClassOfEveryCode) {
    struct Case {
        OSType code;
        // Each row brings its own dynamic_cast test, as the class to look for cannot be held as a
        // plain value in the table.
        bool (*isClass)(TMaster*);
        bool scene;
    };
    const Case kCases[] = {
        {'di  ', [](TMaster* m) { return dynamic_cast<TOutlinePrimitive*>(m) != nullptr; }, false},
        {'im  ', [](TMaster* m) { return dynamic_cast<TMeshPrimitive*>(m) != nullptr; }, false},
        {'pa  ', [](TMaster* m) { return dynamic_cast<TPatchSurfacePrimitive*>(m) != nullptr; }, false},
        {'pab ', [](TMaster* m) { return dynamic_cast<TPabSurfacePrimitive*>(m) != nullptr; }, false},
        {'po  ', [](TMaster* m) { return dynamic_cast<TPolySurfacePrimitive*>(m) != nullptr; }, false},
        {'sc  ', [](TMaster* m) { return dynamic_cast<TScene*>(m) != nullptr; }, true},
        // Without the modelers' creator 3D text is a plug-in primitive of its type.
        {'tx  ', [](TMaster* m) { return dynamic_cast<TPluginPrimitive*>(m) != nullptr; }, false},
        {'zzzz', [](TMaster* m) { return dynamic_cast<TPluginPrimitive*>(m) != nullptr; }, false},
    };
    for (const Case& c : kCases) {
        // Four characters of the code and a terminating zero.
        char name[5] = {};
        OSTypeToText(c.code, name);
        TMaster* master = NewMaster(c.code);
        ASSERT_NE(nullptr, master) << name;
        EXPECT_TRUE(c.isClass(master)) << name;
        EXPECT_EQ(c.code, master->GetTokenKey()) << name;
        EXPECT_EQ(c.scene, master->IsSceneMaster()) << name;
        EXPECT_FALSE(master->GetHjmp()) << name;
        EXPECT_TRUE(master->IsPrepared()) << name;
        // Release returns the references left, so 0 shows that the factory handed over exactly one
        // and that this call ended the master.
        EXPECT_EQ(0u, master->Release()) << name << ": made with one reference";
    }
}

TEST(NewMaster, ExtrusionAndTextComeFromTheInstalledCreator) {
    // The creator makes 'ex  ' only; a code it declines goes on to the scene's own classes.
    static std::vector<OSType> asked;
    // The list is static because a lambda used as a plain function pointer cannot capture a local.
    // It outlives the test, so a repeated run has to start by emptying it.
    asked.clear();
    const TMasterCreator previous = SetMasterCreator([](OSType code) -> TMaster* {
        asked.push_back(code);
        return code == 'ex  ' ? new TCountingMaster : nullptr;
    });
    struct Case {
        OSType code;
        bool (*isClass)(TMaster*);
    };
    const Case kCases[] = {
        {'ex  ', [](TMaster* m) { return dynamic_cast<TCountingMaster*>(m) != nullptr; }},
        {'tx  ', [](TMaster* m) { return dynamic_cast<TPluginPrimitive*>(m) != nullptr; }},
        {'im  ', [](TMaster* m) { return dynamic_cast<TMeshPrimitive*>(m) != nullptr; }},
    };
    for (const Case& c : kCases) {
        TMaster* master = NewMaster(c.code);
        ASSERT_NE(nullptr, master);
        EXPECT_TRUE(c.isClass(master)) << c.code;
        master->Release();
    }
    // 'im  ' is made without asking the creator. 'tx  ' was asked, got null, and became a plug-in
    // primitive all the same.
    EXPECT_EQ((std::vector<OSType>{'ex  ', 'tx  '}), asked) << "only the modelers' codes are asked";

    // Without a creator an extrusion is a plug-in primitive of its type.
    SetMasterCreator(nullptr);
    TMaster* plain = NewMaster('ex  ');
    EXPECT_NE(nullptr, dynamic_cast<TPluginPrimitive*>(plain));
    EXPECT_EQ('ex  ', plain->GetTokenKey());
    plain->Release();
    // The creator is shared by the whole program, so the one found at the start goes back in.
    SetMasterCreator(previous);
}

TEST(NewMaster, AnUnknownCodeIsAPluginPrimitiveOfThatType) {
    TMaster* master = NewMaster('zzzz');
    auto* primitive = dynamic_cast<TPluginPrimitive*>(master);
    ASSERT_NE(nullptr, primitive);
    EXPECT_EQ(OSType('zzzz'), primitive->GetType());
    EXPECT_EQ(nullptr, primitive->GetDataComponent()) << "no such component is installed";
    master->Release();
}

// Identity -----------------------------------------------------------------------------------

TEST(TMaster, TakesTheIdBetweenItsNeighboursFromTheSharedCounter) {
    // Takes an id on either side of the creation. If the first is n, the master must have n + 1
    // and the second must be n + 2, so making one master uses up exactly one id.
    const uint32_t before = TakeNextUniqueId();
    TMaster* master = NewMaster('im  ');
    const uint32_t after = TakeNextUniqueId();
    EXPECT_EQ(static_cast<int32_t>(before + 1), master->GetUniqueId());
    EXPECT_EQ(before + 2, after);
    master->Release();
}

TEST(TMaster, CopyBaseGivesTheTargetTheSourceIdNameSceneAndAShadingClone) {
    TScene scene;
    TCountingMaster source, target;
    source.SetScene(&scene);
    source.SetName(TString31("Vase"));
    TShadingElement* painted = NewShadingElement();
    // Kind 2 differs from the default kind 3 that the target gets below, so finding 2 there later
    // proves that the source's element was copied.
    painted->SetMappingKind(2);
    source.SetShading(painted);
    // Gives up the test's own reference; the source holds the element from here on.
    painted->Release();
    // The target already has an element of its own, so the copy has to replace one and not just
    // fill an empty place.
    target.CreateDefaultShading();
    ASSERT_NE(source.GetUniqueId(), target.GetUniqueId());

    source.CopyBaseTo(0, &target);
    EXPECT_EQ(source.GetUniqueId(), target.GetUniqueId());
    EXPECT_EQ(&scene, target.GetScene());
    EXPECT_STREQ("Vase", target.GetNameText().GetText());
    ASSERT_NE(nullptr, target.GetShading());
    EXPECT_NE(source.GetShading(), target.GetShading()) << "a clone, not shared";
    EXPECT_EQ(2, target.GetShading()->GetMappingKind());

    // A master without shading clears the target's element when copied, so nothing from the
    // earlier copy is left behind.
    TCountingMaster plain;
    plain.CopyBaseTo(0, &target);
    EXPECT_EQ(nullptr, target.GetShading()) << "the target's element goes when the source has none";
}

TEST(TMaster, DefaultShadingIsMappedByKind3WithoutUVSpaces) {
    TCountingMaster master;
    master.CreateDefaultShading();
    ASSERT_NE(nullptr, master.GetShading());
    EXPECT_EQ(3, master.GetShading()->GetMappingKind());
    TShadingElement* first = master.GetShading();
    master.CreateDefaultShading();
    EXPECT_EQ(first, master.GetShading()) << "an existing element stays";
}

// TCountingMaster overrides none of these operations, so the calls end in the base class, which
// raises -3. A concrete master has to supply the ones it wants used.
TEST(TMaster, AbstractOperationsRaiseMinus3) {
    TCountingMaster master;
    BBox3 box;
    EXPECT_FAILURE(master.Clone(0), -3);
    EXPECT_FAILURE(master.CopyTo(0, &master), -3);
    EXPECT_FAILURE(master.GetIconId(), -3);
    EXPECT_FAILURE(master.MakeInstance(), -3);
    EXPECT_FAILURE(master.GetBoundingBox(box), -3);
}

// Instances ----------------------------------------------------------------------------------

TEST(TMaster, AddingAnInstanceTwiceRaisesAndLeavesItOff) {
    std::vector<std::string> codes;
    TRecordingNode a, b;
    a.codes = b.codes = &codes;
    a.name = "a";
    b.name = "b";
    TCountingMaster master;
    master.AddInstance(&a);
    master.AddInstance(&b);
    // The refused second add also takes out the entry that was already there: the list goes from
    // a, b to just b. Positions in the list count from 1.
    EXPECT_FAILURE(master.AddInstance(&a), -1);
    ASSERT_EQ(1, master.GetInstances().Count());
    EXPECT_EQ(&b, master.GetInstances().At(1));

    // Adding the node again now works and puts it at the end, so the order is b, a and the
    // messages arrive as "b4", "a4".
    master.AddInstance(&a);
    master.SendToInstances(4);
    EXPECT_EQ((std::vector<std::string>{"b4", "a4"}), codes) << "in list order";
    master.InvalidateInstanceShading();
    EXPECT_EQ(1, a.invalidations);
    master.RemoveInstance(&b);
    EXPECT_EQ(1, master.GetInstances().Count());
}

// Preparation --------------------------------------------------------------------------------

TEST(TMaster, PrepareRunsTheUpdateOnceAfterATimeChangeAndNeverWithout) {
    TCountingMaster master;
    master.Prepare();
    EXPECT_EQ(0, master.updates) << "no time change";
    // Marking the change only makes the master unprepared; the update waits for the first Prepare,
    // and the second one finds nothing left to do.
    master.MarkTimeChanged();
    EXPECT_FALSE(master.IsPrepared());
    master.Prepare();
    master.Prepare();
    EXPECT_EQ(1, master.updates);
    // The depth is 1 while the update runs and back at 0 once Prepare has returned.
    EXPECT_EQ(1, master.depthSeen);
    EXPECT_FALSE(master.preparedSeen) << "not prepared while updating";
    EXPECT_TRUE(master.IsPrepared());
    EXPECT_EQ(0, master.GetPreparationDepth());
}

TEST(TMaster, PrepareNestsThroughTheMastersItPrepares) {
    TCountingMaster outer, inner;
    // The outer update calls Prepare on the inner master, so one call from the test must run both
    // updates, once each, and bring the depth back to 0.
    outer.inner = &inner;
    outer.MarkTimeChanged();
    inner.MarkTimeChanged();
    outer.Prepare();
    EXPECT_EQ(1, outer.updates);
    EXPECT_EQ(1, inner.updates);
    EXPECT_TRUE(outer.IsPrepared());
    EXPECT_TRUE(inner.IsPrepared());
    EXPECT_EQ(0, outer.GetPreparationDepth());
}

TEST(TMaster, AFailedUpdateRestoresTheDepthAndIsTriedAgain) {
    OSThreadingScope threading("2"); // a real lock, which the failure must leave
    TCountingMaster master;
    master.MarkTimeChanged();
    master.failNext = true;
    EXPECT_FAILURE(master.Prepare(), -43);
    // The failure passes out through Prepare, which must still undo its depth. The master stays
    // unprepared, so the time change is not lost and a later call can try again.
    EXPECT_EQ(0, master.GetPreparationDepth());
    EXPECT_FALSE(master.IsPrepared());
    std::thread other([&] { master.Prepare(); }); // blocks forever if the lock were kept
    other.join();
    // Two runs: the one that failed, which was counted before it raised, and the successful one on
    // the other thread.
    EXPECT_EQ(2, master.updates);
    EXPECT_TRUE(master.IsPrepared());
}

TEST(TMaster, EightThreadsPrepareAndMakeTheInterfaceOnce) {
    OSThreadingScope threading("8");
    ASSERT_TRUE(IsOSThreadingOn());
    // Declared before the master and therefore destroyed after it, so the makers stay in place for
    // the master's whole life.
    native_test::TStandInMakers makers;
    TCountingMaster master;
    master.pause = true;
    master.MarkTimeChanged();
    constexpr int kThreads = 8;
    // Holds the threads back until all eight have started, so that their calls to Prepare overlap.
    // Together with the pause in the update this makes a thread that returns too early visible.
    std::latch start(kThreads);
    std::vector<IUnknown*> interfaces(kThreads, nullptr);
    // Uses int and not bool because vector<bool> packs its elements into shared words, and threads
    // writing neighbouring ones would then race.
    std::vector<int> prepared(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            master.Prepare();
            // Read straight after Prepare returns: a thread that did not wait for the running
            // update would still find the master unprepared and store 0.
            prepared[t] = master.IsPrepared();
            interfaces[t] = master.GetExtensionInterfaceLocked();
        });
    }
    // Joining comes before the checks, so the results are complete and no thread is still writing
    // them.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(1, master.updates);
    EXPECT_EQ(1, master.interfacesMade);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(1, prepared[t]) << "thread " << t << " returned before the update ended";
        EXPECT_EQ(interfaces[0], interfaces[t]) << "thread " << t;
    }
    EXPECT_NE(nullptr, interfaces[0]);
}

// Reading and writing ------------------------------------------------------------------------

TEST(TMaster, HjmpIsTrueWhenTheBodyDoesNotStoreIt) {
    struct Case {
        const char* body;
        bool hjmp;
    };
    const Case kCases[] = {{"{\r\n nm \"Cup\"\r\n}", true},
                           {"{\r\n nm \"Cup\"\r\n hjmp 0\r\n}", false},
                           {"{\r\n hjmp 1\r\n}", true}};
    for (const Case& c : kCases) {
        TCountingMaster master;
        Reader in(c.body);
        // Reading a block without the key gives true, although a newly made master has false. A
        // stored value wins either way, so "hjmp 0" stays false.
        master.ReadBlock(*in);
        EXPECT_EQ(c.hjmp, master.GetHjmp()) << c.body;
    }
    TCountingMaster fresh;
    EXPECT_FALSE(fresh.GetHjmp());
}

TEST(TMaster, ACorrectedReadShowsAlert9806WithTheName) {
    TAlertRecorder alerts;
    TCountingMaster master;
    // The 'fixd' key makes the reader mark the read as corrected, and the alert then carries the
    // name read from the same block.
    Reader in("{\r\n nm \"Teapot\"\r\n fixd 7\r\n}");
    EXPECT_NO_FAILURE(master.ReadBlock(*in));
    EXPECT_EQ((std::vector<std::pair<int16_t, std::string>>{{9806, "Teapot"}}), alerts.IdsAndFirstTexts());

    // The same master is read again without 'fixd'. Had the mark survived the first read, a second
    // alert would appear here.
    Reader clean("{\r\n nm \"Teapot\"\r\n}");
    master.ReadBlock(*clean);
    EXPECT_EQ(1u, alerts.Count()) << "the flag is cleared before every read";
}

TEST(TMaster, ACorrectedReadWhoseAlertIsRefusedRaisesMinus30015) {
    // From a cooperative thread other than the program thread the alert cannot be shown.
    TAlertRecorder alerts;
    InitCoThreads();
    TCountingMaster master;
    int16_t raised = 0;
    bool ended = false;
    auto body = [&] {
        Reader in("{\r\n nm \"Teapot\"\r\n fixd 7\r\n}");
        // The frame is removed by hand only when ReadBlock returns normally; the line is skipped
        // when it raises.
        TFailureFrame frame;
        try {
            master.ReadBlock(*in);
            frame.Remove();
        } catch (const TFailure& failure) { // what the test inspects
            raised = failure.Number();
        }
        // Shows that the body ran to its end, so a cooperative thread that never ran is not
        // mistaken for a read without a failure.
        ended = true;
    };
    RunOnWorkCoThread(body);
    ASSERT_TRUE(ended);
    EXPECT_EQ(-30015, raised);
    EXPECT_EQ(0u, alerts.Count());
    // The failure does not roll the master back: the name read before it was raised is still
    // there.
    EXPECT_STREQ("Teapot", master.GetNameText().GetText()) << "half read";
}

TEST(TMaster, NameAndHjmpSurviveAWriteAndRead) {
    TCountingMaster master;
    master.SetName(TString31("Lamp \"A\""));
    master.SetHjmp(true);
    // WriteTokens writes the tokens without the enclosing braces, so the braces are added below to
    // form a block that ReadBlock accepts. Quotes inside the name are written with a backslash and
    // must come back without it.
    const std::string text = Written([&](TStream& out) { master.WriteTokens(out); });
    EXPECT_EQ("nm \"Lamp \\\"A\\\"\"\r\nhjmp 1\r\n", text);

    TCountingMaster copy;
    Reader in("{\r\n" + text + "}");
    copy.ReadBlock(*in);
    EXPECT_STREQ("Lamp \"A\"", copy.GetNameText().GetText());
    EXPECT_TRUE(copy.GetHjmp());

    master.SetHjmp(false);
    EXPECT_EQ("nm \"Lamp \\\"A\\\"\"\r\nhjmp 0\r\n", Written([&](TStream& out) { master.WriteTokens(out); }));
}

TEST(TMaster, AShadingElementIsWrittenAndReadAsItsBlock) {
    TCountingMaster master;
    master.CreateDefaultShading();
    const std::string text = Written([&](TStream& out) { master.WriteTokens(out); });
    // A master without UV spaces is mapped by projection (kind 3); the kind survives the read.
    EXPECT_EQ("nm \"\"\r\nsh {\r\n mapk 3\r\n }\r\nhjmp 0\r\n", text);

    TCountingMaster copy;
    Reader in("{\r\n" + text + "}");
    copy.ReadBlock(*in);
    ASSERT_NE(nullptr, copy.GetShading());
    EXPECT_EQ(3, copy.GetShading()->GetMappingKind());
    // Writing the copy again must give the same text, which covers the whole output and not only
    // the mapping kind.
    EXPECT_EQ(text, Written([&](TStream& out) { copy.WriteTokens(out); }));

    TCountingMaster cut; // a block cut short: the half-read element goes, the failure passes on
    Reader bad("{\r\n sh {\r\n");
    EXPECT_FAILURE(cut.ReadBlock(*bad), -1);
    EXPECT_EQ(nullptr, cut.GetShading());
}

TEST(TMaster, TheAnimationIsWrittenOnlyForVersionsAbove3) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TCountingMaster master;
    master.EnableAnimation(true);
    ASSERT_NE(nullptr, master.GetAnimation());
    master.SetName(TString31("Box"));
    struct Case {
        int16_t version;
        std::string text;
    };
    const Case kCases[] = {{3, "nm \"Box\"\r\nhjmp 0\r\n"},
                           {4, "anim {\r\n keys 1\r\n }\r\nnm \"Box\"\r\nhjmp 0\r\n"},
                           {5, "anim {\r\n keys 1\r\n }\r\nnm \"Box\"\r\nhjmp 0\r\n"}};
    for (const Case& c : kCases) {
        // The version is a program-wide setting that WriteTokens depends on, so each case sets it
        // first and 4 is set again after the loop. Version 3 leaves the 'anim' block out, while 4
        // and 5 write the same text.
        SetSceneFileVersion(c.version);
        EXPECT_EQ(c.text, Written([&](TStream& out) {
                      StreamExtension extension(out);
                      master.WriteTokens(out);
                  }))
            << "version " << c.version;
    }
    SetSceneFileVersion(4);

    TCountingMaster copy;
    Reader in("{\r\n" + kCases[1].text + "}");
    {
        // Placed in a block of its own, so the extension lasts for the read only and is gone
        // before the results are checked.
        StreamExtension extension(*in);
        copy.ReadBlock(*in);
    }
    ASSERT_NE(nullptr, copy.GetAnimation()) << "reading 'anim' turns animation on";
    // The copy started without animation; its engine came into being through the 'anim' block and
    // was asked to read exactly once.
    EXPECT_EQ(1, EngineOf(copy)->fReads);
    EXPECT_STREQ("Box", copy.GetNameText().GetText());
}

TEST(TMaster, DeclaresItsShadingAsSubComponentCSDE) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TCountingMaster master;
    master.EnableAnimation(true);
    RecordingAnimation* engine = EngineOf(master);
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ((std::vector<OSType>{'INSB'}), engine->fGroups);
    EXPECT_EQ((std::vector<OSType>{'CSDE'}), engine->Keys());
    EXPECT_EQ(1, TMaster::GetShadingParameterIndex());

    master.CreateDefaultShading();
    // Creating the element after the declaration tells the engine about it: the one recorded
    // replacement carries the master's present shading.
    ASSERT_EQ(1u, engine->fReplaced.size());
    EXPECT_EQ(master.GetShading(), engine->fReplaced[0].second);

    std::vector<std::string> codes;
    TRecordingNode node;
    node.codes = &codes;
    master.AddInstance(&node);
    // Called only for its side effect: getting the shading may invalidate the instances, and the
    // result is not needed.
    master.GetShading();
    EXPECT_EQ(0, node.invalidations) << "static shading";
    // Marks parameter 1, the shading's index, as animated in the recording engine. The very same
    // GetShading call now invalidates the node once.
    engine->fAnimated.insert(1);
    master.GetShading();
    EXPECT_EQ(1, node.invalidations) << "animated shading invalidates the instances' caches";
    EXPECT_FALSE(master.EditParameter(101, 0)) << "the 3D window's hook answers false";
}

TEST(TMaster, AnimatedShadingInvalidatesTheInstancesOnTheProgramsThreadOnly) {
    OSThreadingScope threading;
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TCountingMaster master;
    master.EnableAnimation(true);
    RecordingAnimation* engine = EngineOf(master);
    ASSERT_NE(nullptr, engine);
    master.CreateDefaultShading();
    std::vector<std::string> codes;
    TRecordingNode node;
    node.codes = &codes;
    master.AddInstance(&node);
    engine->fAnimated.insert(TMaster::GetShadingParameterIndex());
    // The thread is joined at once, so the count below is settled when it is checked. The same
    // call on the test's own thread then raises it to 1.
    std::thread([&] { master.GetShading(); }).join();
    EXPECT_EQ(0, node.invalidations) << "a render worker reads what the frame's preparation refreshed";
    master.GetShading();
    EXPECT_EQ(1, node.invalidations);
}

// Scene and notifications --------------------------------------------------------------------

TEST(TMaster, AnimationFollowsTheSceneItJoins) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TScene animated, still;
    animated.EnableAnimation(true);
    still.EnableAnimation(false); // a new scene has animation on
    TCountingMaster master;
    master.SetScene(&animated);
    EXPECT_EQ(&animated, master.GetScene());
    EXPECT_NE(nullptr, master.GetAnimation());
    // Moving to a scene without animation also takes away the master's own, so a pointer from
    // GetAnimation should not be kept across SetScene.
    master.SetScene(&still);
    EXPECT_EQ(nullptr, master.GetAnimation());
    master.SetScene(nullptr);
    EXPECT_EQ(nullptr, master.GetScene());
}

// Keeps each posted change instead of passing it on, so a test can check sender, message and data
// in order. Requests to refresh the selection windows are ignored.
class RecordingBroadcast final : public KChangeBroadcastTarget {
public:
    void Broadcast(TScene* sender, uint32_t message, void* data, WindowRefresh) override {
        posts.push_back({sender, message, data});
    }
    void RefreshSelectionWindows(WindowRefresh) override {}
    struct Post {
        TScene* sender;
        uint32_t message;
        void* data;
    };
    std::vector<Post> posts;
};

TEST(TMaster, RenamingPostsTheNameChangeForItsScene) {
    RecordingBroadcast target;
    KChangeBroadcastTarget* previous = SetChangeBroadcastTarget(&target);
    TScene scene;
    TCountingMaster master;
    master.SetScene(&scene);
    master.SetName(TString31("Chair"));
    scene.SetName(TString31("Room"));
    // The former target returns before the checks, so the program is not left with a pointer to
    // this local object when one of them ends the test.
    SetChangeBroadcastTarget(previous);
    // Exactly two posts for two renames, so joining the scene did not post anything itself.
    ASSERT_EQ(2u, target.posts.size());
    EXPECT_EQ(&scene, target.posts[0].sender);
    EXPECT_EQ(0x80000001u, target.posts[0].message);
    // The data pointer is compared as the address of the TMaster part, since a void pointer loses
    // its type and has to be turned back into the same class it was made from.
    EXPECT_EQ(static_cast<void*>(static_cast<TMaster*>(&master)), target.posts[0].data);
    EXPECT_EQ(&scene, target.posts[1].sender);
    EXPECT_EQ(static_cast<void*>(&scene), target.posts[1].data) << "a scene posts about itself";
    TString31 name;
    master.GetName(name);
    EXPECT_STREQ("Chair", name.GetText());
}

TEST(TMaster, SelectingAParameterAddsItToTheCurrentSelection) {
    TCountingMaster master;
    EXPECT_FALSE(master.SelectMasterParameter(5)) << "no current selection";
    TSelection selection;
    SetCurrentSelection(&selection);
    EXPECT_TRUE(master.SelectMasterParameter(5));
    // The current selection is a pointer to a local object, so it is cleared before that object
    // goes away. The selection itself can still be queried afterwards.
    SetCurrentSelection(nullptr);
    TMaster* selected = nullptr;
    int32_t parameter = 0;
    selection.GetSelectedMasterParameter(selected, parameter);
    EXPECT_EQ(&master, selected);
    EXPECT_EQ(5, parameter);
}

} // namespace

}  // namespace TMasterTestFile
