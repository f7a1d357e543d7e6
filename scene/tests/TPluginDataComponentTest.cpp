/*
 * Checks plug-in data components: serial numbers, parameters, animation, stored tokens, cloning,
 * and the separate plug-in objects given to threads. CloneWithMode and CopyParameters carry values
 * between components, and the mode and the two types decide what is shared, copied or cloned.
 * Changes to animatable parameters reach the recording engine as indices counted from 1.
 * Components are released before their environment goes, and global counts of live objects reveal
 * leaks. The thread tests use workers started by StartOSThread as well as plain threads that have
 * no table of thread globals.
 */
#include "scene/TPluginDataComponent.h"

#include "foundation/Threads.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace TPluginDataComponentTestFile {

namespace {

using namespace plugin_test;

using Environment = PlugInEnvironment<TPluginDataComponent>;

/// Releases a component at the end of a scope.
struct Held {
    // Takes over the caller's reference without adding one, and accepts null. Tests declare it
    // after the environment, so the component is released while the environment still exists.
    explicit Held(TPluginDataComponent* held) : component(held) {}
    ~Held() {
        if (component) component->Release();
    }
    TPluginDataComponent* operator->() const { return component; }
    TPluginDataComponent& operator*() const { return *component; }
    TPluginDataComponent* component;
};

TEST(TPluginDataComponent, CopiesKeepTheSerialNumberAndNewComponentsTakeTheNext) {
    Environment environment(AnimationEnvironment::Engine::None);
    Held first(environment.New('long'));
    Held second(environment.New('long'));
    EXPECT_EQ(first->GetSerialNumber() + 1, second->GetSerialNumber());
    // No mode draws a new number: a copy counts as the same component, which is how lists match
    // their items.
    for (int16_t mode : {0, 1, 2, 3}) {
        Held copy(first->CloneWithMode(mode));
        EXPECT_EQ(first->GetSerialNumber(), copy->GetSerialNumber()) << mode;
    }
    Held third(environment.New('othr'));
    // The serial number travels with the parameters even between different types, so the 'othr'
    // component gives up the number it was made with.
    TPluginDataComponent::CopyParameters(first.component, 3, third.component);
    EXPECT_EQ(first->GetSerialNumber(), third->GetSerialNumber());
}

TEST(TPluginDataComponent, ARenewedSerialNumberIsTheNextOneAndNoLongerMatchesTheCopies) {
    Environment environment(AnimationEnvironment::Engine::None);
    Held first(environment.New('long'));
    Held copy(first->CloneWithMode(0));
    Held later(environment.New('long'));
    // Renewal draws from the same counter as construction. The copy had the number of `first` and
    // now gets the one after `later`, the newest component so far.
    copy->RenewSerialNumber();
    EXPECT_NE(first->GetSerialNumber(), copy->GetSerialNumber());
    EXPECT_EQ(later->GetSerialNumber() + 1, copy->GetSerialNumber());
}

TEST(TPluginDataComponent, ComponentsMadeOnEightThreadsAtOnceTakeDistinctSerialNumbers) {
    // As render workers make their threads' clones of a scene's components.
    Environment environment(AnimationEnvironment::Engine::None);
    constexpr int kThreads = 8, kEach = 50;
    // Sized before the threads start, so each worker appends to a vector of its own and no lock is
    // needed. The serial number counter is what the threads share.
    std::vector<std::vector<TPluginDataComponent*>> made(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) made[size_t(t)].push_back(new TPluginDataComponent);
        });
    // All workers must have ended before their vectors are read below.
    for (std::thread& worker : workers) worker.join();
    std::set<int32_t> distinct;
    for (const std::vector<TPluginDataComponent*>& list : made)
        for (TPluginDataComponent* component : list) {
            distinct.insert(component->GetSerialNumber());
            component->Release();
        }
    // A number handed out twice would collapse in the set, leaving fewer than 8 * 50 = 400.
    EXPECT_EQ(size_t(kThreads * kEach), distinct.size());
}

TEST(TPluginDataComponent, DeclaresTheAnimatableTemplateEntriesInOrder) {
    gOptions.animationClient = true;
    Environment environment(AnimationEnvironment::Engine::Installed);
    Held component(environment.New('full'));
    component->EnableAnimation(true);
    RecordingAnimation* engine = EngineOf(*component);
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(std::vector<OSType>({'full'}), engine->fGroups);
    // 'text' ('c255') is animatable but of a type that is not declared; 'stat' is not animatable.
    EXPECT_EQ(
        std::vector<OSType>({'flag', 'shor', 'numb', 'real', 'pair', 'vect', 'dirn', 'colr', 'rota', 'skip'}),
        engine->Keys());
    EXPECT_EQ("param", engine->fDeclarations[0].name);
    EXPECT_EQ('ROTA', engine->fDeclarations[8].type);
    OSType type;
    int32_t offset;
    ASSERT_TRUE(component->GetParams().FindParam('numb', type, offset));
    // The engine gets the address of the value inside the component's own block, here for the
    // third declaration. The block must not move while the engine holds that address.
    EXPECT_EQ(component->GetParams().GetBlock() + offset, engine->fDeclarations[2].address);
    // The plug-in is told once that the declarations are complete, not once for each of the ten
    // entries.
    EXPECT_EQ(1, PlugInOf(*component)->fDeclarationEnds);
    EXPECT_EQ(static_cast<TAnimatableComponent*>(component.component), PlugInOf(*component)->fAnimatable);
}

TEST(TPluginDataComponent, SetParameterReportsAnimatableEntriesByTheirIndex) {
    Environment environment(AnimationEnvironment::Engine::Installed);
    Held component(environment.New('full'));
    component->EnableAnimation(true);
    const int32_t value = 42;
    // The value is stored, but an entry that is not animatable has no index to report.
    component->SetParameter('stat', &value);
    EXPECT_TRUE(EngineOf(*component)->fChanges.empty()) << "not animatable";
    EXPECT_EQ(42, ParamOf<int32_t>(*component, 'stat'));
    // Reported as 3, because 'flag' and 'shor' come before it among the animatable entries.
    component->SetParameter('numb', &value);
    component->SetParameter('skip', &value);
    // 'skip' is the eleventh animatable entry ('text' counts although it is not declared).
    EXPECT_EQ(std::vector<int32_t>({3, 11}), EngineOf(*component)->fChanges);
    EXPECT_EQ(42, ParamOf<int32_t>(*component, 'numb'));
}

TEST(TPluginDataComponent, CopiesBetweenComponentsOfOneTypeReportOnlyChangedValues) {
    Environment environment(AnimationEnvironment::Engine::Installed);
    Held source(environment.New('full'));
    Held target(environment.New('full'));
    target->EnableAnimation(true);
    const int32_t number = 7, other = 9;
    const float real = 2.5f;
    source->SetParameter('numb', &number);
    source->SetParameter('real', &real);
    source->SetParameter('stat', &other);
    source->SetParameter('skip', &other);
    TTestPlugIn* kept = PlugInOf(*target);
    // Four values differ but only three are reported: 'numb' as 3, 'real' as 4 and 'skip' as 11.
    // The change to 'stat' is copied silently, and entries with equal values cause no report.
    TPluginDataComponent::CopyParameters(source.component, 3, target.component);
    EXPECT_EQ(kept, PlugInOf(*target)) << "the same kind keeps its plug-in object";
    EXPECT_EQ(std::vector<int32_t>({3, 4, 11}), EngineOf(*target)->fChanges);
    EXPECT_EQ(7, ParamOf<int32_t>(*target, 'numb'));
    EXPECT_EQ(9, ParamOf<int32_t>(*target, 'stat'));
    EXPECT_GT(PlugInOf(*target)->fChanges, 0);
}

TEST(TPluginDataComponent, CopiesToAnotherTypeTakeAClonedObjectAndSkipExcludedEntries) {
    Environment environment(AnimationEnvironment::Engine::None);
    Held source(environment.New('full'));
    Held target(environment.New('long'));
    const int32_t number = 5;
    source->SetParameter('numb', &number);
    source->SetParameter('skip', &number);
    // The target cannot keep a plug-in object of another type, so it takes a clone of the source's
    // object and becomes a 'full' itself.
    TPluginDataComponent::CopyParameters(source.component, 0, target.component);
    EXPECT_EQ('full', target->GetType());
    EXPECT_NE(PlugInOf(*source), PlugInOf(*target));
    EXPECT_EQ(5, ParamOf<int32_t>(*target, 'numb'));
    EXPECT_EQ(5, ParamOf<int32_t>(*target, 'skip')) << "the plug-in's clone carries it";
}

TEST(TPluginDataComponent, SharedParametersShareTheObjectInModeTwo) {
    Environment environment(AnimationEnvironment::Engine::None);
    Held source(environment.New('long'));
    // Sharing needs both this flag and mode 2. With the flag still on, the mode 0 copy below gets
    // a plug-in object of its own.
    source->SetSharedParameters(true);
    Held shared(source->CloneWithMode(2));
    EXPECT_EQ(PlugInOf(*source), PlugInOf(*shared));
    Held copied(source->CloneWithMode(0));
    EXPECT_NE(PlugInOf(*source), PlugInOf(*copied));
}

TEST(TPluginDataComponent, TheAnimationClientHearsUpdatesAndModeOneCopies) {
    gOptions.animationClient = true;
    Environment environment(AnimationEnvironment::Engine::Installed);
    Held source(environment.New('long'));
    // Called before animation is enabled, so the plug-in must hear of the update even when the
    // component has no animation of its own.
    source->ParameterUpdated('numb');
    EXPECT_EQ(std::vector<OSType>({'numb'}), PlugInOf(*source)->fUpdated);
    source->EnableAnimation(true);
    // Mode 1 takes the animation along. The source's engine is given the copy's animation as its
    // target, and the source's plug-in is given the copy's plug-in object.
    Held copy(source->CloneWithMode(1));
    EXPECT_NE(nullptr, copy->GetAnimation());
    EXPECT_EQ(copy->GetAnimation(), EngineOf(*source)->fCopiedTo);
    EXPECT_EQ(copy->TExternalObject::GetPlugInObject(), PlugInOf(*source)->fCopyTarget);
}

TEST(SetSubComponent, KeepsAnObjectOfTheSameTypeAndReplacesAnother) {
    Environment environment(AnimationEnvironment::Engine::Installed);
    Held owner(environment.New('long'));
    owner->EnableAnimation(true);
    // A plain pointer, because SetSubComponent may release this object and write another into the
    // slot. A Held would go on pointing at the old one and release it again.
    TPluginDataComponent* slot = environment.New('long');
    TPluginDataComponent* kept = slot;
    Held sameType(environment.New('long'));
    const int32_t number = 12;
    sameType->SetParameter('numb', &number);
    // The types match, so the values are copied into the object already in the slot. Its address
    // stays valid, so the engine needs no replacement.
    SetSubComponent(owner.component, &slot, 2, sameType.component);
    EXPECT_EQ(kept, slot);
    EXPECT_EQ(12, ParamOf<int32_t>(*slot, 'numb'));
    EXPECT_TRUE(EngineOf(*owner)->fReplaced.empty());

    // The replaced object is released: one plug-in object more (the clone) and one less.
    Held otherType(environment.New('full'));
    // Counted after `otherType` is made, so its own plug-in object does not disturb the
    // comparison.
    const int livePlugIns = gLivePlugIns;
    SetSubComponent(owner.component, &slot, 2, otherType.component);
    EXPECT_EQ(livePlugIns, gLivePlugIns) << "the replaced object went";
    EXPECT_EQ('full', slot->GetType());
    EXPECT_EQ(otherType->GetSerialNumber(), slot->GetSerialNumber()) << "a clone of the source";
    ASSERT_EQ(1u, EngineOf(*owner)->fReplaced.size());
    EXPECT_EQ(static_cast<TAnimatableComponent*>(slot), EngineOf(*owner)->fReplaced[0].second);

    // Null empties the slot, and the engine is told of it with a null replacement.
    SetSubComponent(owner.component, &slot, 2, nullptr);
    EXPECT_EQ(nullptr, slot);
    EXPECT_EQ(nullptr, EngineOf(*owner)->fReplaced.back().second);
}

TEST(TPluginDataComponent, StoredMapKeysAreReadAsTheMovieMap) {
    param_test::ObjectMakerScope maker;
    Environment environment(AnimationEnvironment::Engine::None);
    // The three keys all lead to the same movie map parameter. A new component for each key makes
    // the null check before reading meaningful.
    for (OSType key : {'bkmp', 'glmp', 'MAPV'}) {
        Held component(environment.New('movi'));
        EXPECT_EQ(nullptr, component->GetMovieMapParameter());
        // The text holds only the body of the map, since its key is passed separately to
        // ReadInstanceToken.
        Reader in("{\r\n valu 7\r\n}\r\n");
        EXPECT_TRUE(component->ReadInstanceToken(key, *in));
        auto* map = dynamic_cast<param_test::TTestRecord*>(component->GetMovieMapParameter());
        ASSERT_NE(nullptr, map);
        EXPECT_EQ(7, map->fValue);
    }
    EXPECT_EQ(0, param_test::gLiveObjects) << "the maps left with their components";
}

/// A component 'objs' whose template holds every kind of object parameter: a movie map, an image
/// map, a texture-mapping record and an image map that copies leave out (flag bit 1).
class ObjectParamsEnvironment {
public:
    ObjectParamsEnvironment()
        : fAnimation(AnimationEnvironment::Engine::None,
                     {{'pMAP', kMap, param_test::PMapBytes(kObjectsMap)}}) {
        // These counts are global. Zeroing them lets each pass of a test expect exact values.
        gLivePlugIns = 0;
        param_test::gLiveObjects = 0;
        TComponentRegistry& registry = fAnimation.Registry();
        registry.RegisterFamily("Test", kTestFamily, nullptr, nullptr, kNoComponent, nullptr);
        registry.AddBuiltInComponent(kTestFamily, "Objects", 'objs', &CreateComponent<TPluginDataComponent>,
                                     nullptr, nullptr, 0);
        // The component finds its template by this number, so it must equal the one under which
        // the 'pMAP' resource was added above.
        registry.FindComponent(kTestFamily, 'objs')->SetResourceID(kMap);
    }
    // The options are global too, so they are reset here to keep them out of the next test.
    ~ObjectParamsEnvironment() { gOptions = {}; }

    /// A new component whose parameters hold the objects read from `text`.
    TPluginDataComponent* New(const char* text) {
        auto* component =
            static_cast<TPluginDataComponent*>(fAnimation.Registry().NewComponent(kTestFamily, 'objs'));
        // The temporary reader lives until the end of this statement, which covers the whole of
        // ReadBlock.
        component->GetParams().ReadBlock(*Reader(text));
        return component;
    }

    // Members are built in this order and destroyed in reverse, so the object maker outlasts the
    // environment.
    param_test::ObjectMakerScope fMaker;
    AnimationEnvironment fAnimation;

private:
    static constexpr int16_t kMap = 310;
    // The third value holds the flags. The 2 on 'keep' is bit 1, which makes parameter copies
    // leave it out, so only the plug-in's clone can bring that map across.
    static inline const std::vector<Param> kObjectsMap = {{'mtim', 'long', 0},
                                                          {'MAPV', 'mvtr', 0},
                                                          {'imag', 'mptr', 1},
                                                          {'minf', 'minf', 0},
                                                          {'keep', 'mptr', 2}};
};

template <class T>
T* ObjectParamOf(TPluginDataComponent& component, OSType key) {
    // Gives null both for an empty parameter and for an object of another type, so a test must
    // check the result before using it.
    return dynamic_cast<T*>(ParamOf<TTokenObject*>(component, key));
}

TEST(TPluginDataComponent, ACopyMadeThroughACloneIsAUserOfEveryMapItShares) {
    // The plug-in's clone copies its buffer, pointers included; the copy must not lean on the
    // source's use of the maps, nor take its record.
    const OSType mapKeys[] = {'MAPV', 'imag', 'keep'};
    for (int16_t mode : {0, 1, 2, 3}) {
        // A fresh environment for each mode, so the counts checked at the end of a pass belong to
        // that mode alone.
        ObjectParamsEnvironment environment;
        // Plain pointers instead of Held, because the test depends on releasing the source before
        // the copy.
        TPluginDataComponent* source =
            environment.New("{ MAPV { valu 1 } imag { valu 2 } minf { valu 3 } keep { valu 4 } }");
        TPluginDataComponent* copy = source->CloneWithMode(mode);
        ASSERT_NE(PlugInOf(*source), PlugInOf(*copy)) << "made through the plug-in's clone";
        for (OSType key : mapKeys) {
            auto* map = ObjectParamOf<param_test::TTestMap>(*copy, key);
            ASSERT_NE(nullptr, map) << mode;
            EXPECT_EQ(ObjectParamOf<param_test::TTestMap>(*source, key), map) << mode;
            // One map object with two users: the source registered first and the copy second. A
            // copied pointer without a registration would leave the count at 1.
            ASSERT_EQ(2, map->CountUsers()) << mode;
            EXPECT_EQ(&copy->GetParams(), map->GetUser(2)) << mode;
        }
        // A record has a single owner. If both components held the same one, each would release
        // it, so the copy needs its own.
        ASSERT_NE(ParamOf<TTokenObject*>(*source, 'minf'), ParamOf<TTokenObject*>(*copy, 'minf'))
            << mode << ": records are owned, never shared";

        // The source goes first; the copy keeps every map it shares.
        source->Release();
        // These line up with `mapKeys`. The 3 is missing because it belongs to the 'minf' record,
        // which is not shared.
        const int32_t values[] = {1, 2, 4};
        for (int i = 0; i < 3; ++i) {
            auto* map = ObjectParamOf<param_test::TTestMap>(*copy, mapKeys[i]);
            ASSERT_NE(nullptr, map);
            EXPECT_EQ(values[i], map->fValue) << mode;
            // The source's use has ended, taking the count from 2 to 1, and the map lives on
            // through the copy alone.
            EXPECT_EQ(1, map->CountUsers()) << mode;
        }
        copy->Release();
        // Releasing the last user must free the three maps, and both records must have gone with
        // their owners.
        EXPECT_EQ(0, param_test::gLiveObjects) << mode;
        EXPECT_EQ(0, gLivePlugIns) << mode;
    }
}

// Through the token face, as a stored component reference writes and reads it.
TEST(TPluginDataComponent, WritesItsAnimationAfterTheParameters) {
    Environment environment(AnimationEnvironment::Engine::Installed);
    Held component(environment.New('long'));
    // Written before animation is enabled, this text serves as the measure of how long the
    // parameters alone are.
    const std::string still = Written([&](TStream& out) { component->GetParams().WriteTokens(out); });
    EXPECT_EQ(std::string::npos, still.find("ACom"));
    component->EnableAnimation(true);
    const std::string text = Written([&](TStream& out) {
        StreamExtension extension(out);
        component->GetParams().WriteTokens(out);
    });
    // The block starts exactly where the plain text ended. If that text had 40 characters, "ACom
    // {" would be found at position 40, directly after the parameters.
    EXPECT_EQ(still.size(), text.find("ACom {")) << text;
    Reader in(" {\r\n keys 1\r\n }\r\n");
    Held read(environment.New('long'));
    StreamExtension extension(*in);
    // The key is passed separately, so the text begins with the body. Reading it must create an
    // animation in a component that had none.
    EXPECT_TRUE(read->GetParams().ReadToken('ACom', *in));
    EXPECT_NE(nullptr, read->GetAnimation());
}

TEST(TPluginDataComponent, AdoptingAnAnimationKeepsTheOwnValues) {
    Environment environment(AnimationEnvironment::Engine::Installed);
    Held own(environment.New('long'));
    Held other(environment.New('long'));
    other->EnableAnimation(true);
    const int32_t mine = 3, theirs = 8;
    own->SetParameter('numb', &mine);
    other->SetParameter('numb', &theirs);
    // `own` has no animation yet and `other` holds 8. Adoption must create one and still leave the
    // 3 in place.
    own->AdoptAnimation(other.component);
    ASSERT_NE(nullptr, own->GetAnimation());
    EXPECT_EQ(3, ParamOf<int32_t>(*own, 'numb'));
    // The other's value came in (reported), then the own value went back (reported again).
    EXPECT_EQ(std::vector<int32_t>({1, 1}), EngineOf(*own)->fChanges);
}

TEST(TThreadClonedComponent, OnTheMainThreadNeverMakesAClone) {
    PlugInEnvironment<TThreadClonedComponent> environment(AnimationEnvironment::Engine::None);
    auto* component = environment.New('long');
    component->Init();
    EXPECT_TRUE(component->IsCloningOn());
    // The qualified call bypasses virtual dispatch and gives the owner's own object, while the
    // plain call chooses by thread. On the main thread the two must agree.
    EXPECT_EQ(component->TExternalObject::GetPlugInObject(), component->GetPlugInObject());
    EXPECT_EQ(0, component->CountClones());
    TPluginDataComponent* copy = component->CloneWithMode(0);
    // Init is not called on the copy, so cloning must already be on when CloneWithMode returns it.
    EXPECT_TRUE(static_cast<TThreadClonedComponent*>(copy)->IsCloningOn());
    copy->Release();
    component->Release();
}

/// Runs `body` on a worker thread and serves its marshaller until it has ended.
void RunOnWorker(std::function<void()> body) {
    // The thread receives the address of the local `body`. This holds because the loop below does
    // not return before the worker has ended.
    TCallMarshaller marshaller;
    StartOSThread(
        0, [](OSThreadId, void* data) { (*static_cast<std::function<void()>*>(data))(); }, &body,
        &marshaller);
    for (;;) {
        TMainThreadCall* call = nullptr;
        // A receive that brings nothing is simply tried again.
        if (!marshaller.Receive(call)) continue;
        // The reply is sent before the test for the end, so the final null call is answered as
        // well.
        marshaller.Reply(0);
        if (!call) break; // the worker ended
    }
}

TEST(TThreadClonedComponent, EveryWorkerGetsOneCloneThatGoesWithTheWorker) {
    // Made outside the inner scope, so threading stays set up until the component and its
    // environment have gone.
    OSThreadingScope threading("2");
    {
        PlugInEnvironment<TThreadClonedComponent> environment(AnimationEnvironment::Engine::None);
        auto* component = environment.New('long');
        component->Init();
        const int32_t number = 17;
        component->SetParameter('numb', &number);
        IUnknown* own = component->TExternalObject::GetPlugInObject();
        IUnknown* first = nullptr;
        IUnknown* second = nullptr;
        int32_t clones = 0;
        // The lambda writes to locals of this test, which is sound because RunOnWorker waits for
        // the worker.
        RunOnWorker([&] {
            first = component->GetPlugInObject();
            second = component->GetPlugInObject();
            // Counted on the worker while its clone still exists. Once RunOnWorker returns, the
            // same call must give 0.
            clones = component->CountClones();
        });
        EXPECT_NE(own, first);
        EXPECT_EQ(first, second) << "one clone per thread";
        EXPECT_EQ(1, clones);
        EXPECT_EQ(0, component->CountClones()) << "the clone went with its thread";
        EXPECT_EQ(own, component->GetPlugInObject()) << "the main thread uses the owner";
        component->Release();
    }
}

/// A thread not started by `StartOSThread` (it has no per-thread globals) that runs the steps
/// it is given one at a time, each to its end before `Run` returns, until `End`.
class OtherThread {
public:
    OtherThread() : fThread([this] { Serve(); }) {}
    ~OtherThread() { End(); }

    // Hands over a step and waits until the thread has cleared it, so results written by the step
    // can be read on return. It must not be called after End, when nobody is left to clear the
    // step.
    void Run(std::function<void()> step) {
        std::unique_lock<std::mutex> hold(fMutex);
        fStep = std::move(step);
        fChanged.notify_all();
        fChanged.wait(hold, [this] { return !fStep; });
    }
    void End() {
        // Makes a second call harmless, as when a test calls End itself and the destructor
        // follows.
        if (!fThread.joinable()) return;
        {
            std::lock_guard<std::mutex> hold(fMutex);
            // Set under the mutex, so the thread cannot miss the wake-up between testing its
            // condition and starting to wait.
            fEnding = true;
            fChanged.notify_all();
        }
        fThread.join();
    }

private:
    void Serve() {
        std::unique_lock<std::mutex> hold(fMutex);
        for (;;) {
            fChanged.wait(hold, [this] { return fEnding || fStep; });
            // A pending step is still run when the end has been requested; the thread leaves only
            // when there is none.
            if (!fStep) return;
            // Runs with the mutex held, so a step must not call Run or End on the same object.
            fStep();
            // An empty function is the sign of completion that Run waits for, so it is cleared
            // only after the step has returned.
            fStep = nullptr;
            fChanged.notify_all();
        }
    }

    std::mutex fMutex;
    std::condition_variable fChanged;
    std::function<void()> fStep;
    bool fEnding = false;
    // Declared last, so the mutex, the condition and the flags are ready before the thread starts
    // using them.
    std::thread fThread;
};

TEST(TThreadClonedComponent, AThreadWithoutGlobalsKeepsOneClonePerOwnerUntilItEnds) {
    OSThreadingScope threading("2");
    PlugInEnvironment<TThreadClonedComponent> environment(AnimationEnvironment::Engine::None);
    TThreadClonedComponent* owners[] = {environment.New('long'), environment.New('long')};
    for (TThreadClonedComponent* owner : owners) owner->Init();
    // Indexed by owner and then by call, so a row compares two calls for one owner and a column
    // compares the two owners.
    IUnknown* objects[2][2] = {};
    int32_t clones[2] = {};
    {
        // The inner scope ends this thread before the counts are checked for 0 below.
        OtherThread thread;
        for (int call = 0; call < 2; ++call) {
            thread.Run([&] {
                // Confirms that the clones have to be kept without the table of thread globals.
                EXPECT_FALSE(HasThreadGlobalTable());
                for (int i = 0; i < 2; ++i) objects[i][call] = owners[i]->GetPlugInObject();
            });
        }
        thread.Run([&] {
            // Counted on the thread after both rounds, so a clone made anew on the second call
            // would show up as 2.
            for (int i = 0; i < 2; ++i) clones[i] = owners[i]->CountClones();
        });
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NE(owners[i]->TExternalObject::GetPlugInObject(), objects[i][0]);
            EXPECT_EQ(objects[i][0], objects[i][1]) << "one clone per owner and thread";
            EXPECT_EQ(1, clones[i]);
        }
        EXPECT_NE(objects[0][0], objects[1][0]) << "each owner has its own clone";
    }
    for (TThreadClonedComponent* owner : owners) {
        EXPECT_EQ(0, owner->CountClones()) << "the clones went with their thread";
        owner->Release();
    }
}

TEST(TThreadClonedComponent, AnOwnerReleasedBeforeAThreadWithoutGlobalsEndsTakesItsCloneAlong) {
    OSThreadingScope threading("2");
    PlugInEnvironment<TThreadClonedComponent> environment(AnimationEnvironment::Engine::None);
    OtherThread thread;
    TThreadClonedComponent* first = environment.New('long');
    first->Init();
    // Makes a clone that belongs to the other thread, which stays alive after this step.
    thread.Run([&] { first->GetPlugInObject(); });
    ASSERT_EQ(1, first->CountClones());
    first->Release(); // destroys the clone while its thread lives on
    // The new owner may be allocated at the address of the released one. The thread must not
    // mistake the destroyed clone for its own, so a count of 1 and an object different from the
    // owner's are expected.
    TThreadClonedComponent* second = environment.New('long');
    second->Init();
    IUnknown* object = nullptr;
    thread.Run([&] { object = second->GetPlugInObject(); });
    EXPECT_EQ(1, second->CountClones()) << "a new owner gets a clone of its own";
    EXPECT_NE(second->TExternalObject::GetPlugInObject(), object);
    thread.End(); // frees only the second owner's clone
    EXPECT_EQ(0, second->CountClones());
    second->Release();
}

TEST(RegisterFeatureFamilies, RegistersTheFourFamilies) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    RegisterFeatureFamilies(environment.Registry());
    struct Case {
        OSType family;
        const char* name;
        bool threadCloned;
    };
    const Case cases[] = {{'shdF', "Shadow", true},
                          {'fleF', "Flare", true},
                          {'fraF', "Fractal", true},
                          {'data', "Data", false}};
    for (const Case& c : cases) {
        TComponentFamily* family = environment.Registry().FindFamily(c.family);
        ASSERT_NE(nullptr, family);
        EXPECT_STREQ(c.name, family->name);
        // The families name no default component and have no function table factory, so only the
        // instance factory is exercised.
        EXPECT_EQ(kNoDefaultComponent, family->defaultID);
        EXPECT_EQ(nullptr, family->functionTableFactory);
        TExternalComponent* instance = family->instanceFactory();
        // The adapter must give back the very component that the factory made.
        EXPECT_EQ(instance, family->adapter(instance));
        // Null for the 'data' family, whose instances are plain data components. The other three
        // families make components that clone per thread.
        auto* cloned = dynamic_cast<TThreadClonedComponent*>(instance);
        EXPECT_EQ(c.threadCloned, cloned != nullptr);
        if (cloned) {
            // Cloning must be on as the factory returns the instance, without a call to Init here.
            EXPECT_TRUE(cloned->IsCloningOn());
        }
        EXPECT_NE(nullptr, dynamic_cast<TPluginDataComponent*>(instance));
        // The factory's result belongs to the caller, so it is released in each pass.
        instance->Release();
    }
}

} // namespace

}  // namespace TPluginDataComponentTestFile
