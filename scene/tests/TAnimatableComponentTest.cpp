/*
 * Checks how a component's declared parameters, its animation engine and its sub-components work
 * together. Turning animation on makes the component declare its parameters to an engine, and a
 * sub-component declared on the way gets an engine of its own and the declaring component as its
 * owner. Later calls are forwarded to the engine or passed up to the owner. The engine here is a
 * recording one, so a test calls the component and then reads what arrived through EngineOf. Where
 * the presence or absence of an engine matters, an AnimationEnvironment is set up before the
 * component is switched on.
 */
#include "scene/TAnimatableComponent.h"

#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/SceneFileVersion.h"
#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

namespace TAnimatableComponentTestFile {

namespace {

using namespace anim_test;

/// A component with two values and an optional sub-component; counts its declarations and
/// records the requests its sub-components pass up.
class TTestComponent final : public TAnimatableComponent {
public:
    explicit TTestComponent(TTestComponent* sub = nullptr) : fSub(sub) {}
    // The order of the calls fixes the parameter numbers. With a sub-component, a is 1, sub is 2
    // and b is 3, so moving a declaration changes the indices and identifiers the tests expect.
    void DeclareParameters() override {
        TAnimatableComponent::DeclareParameters();
        ++fDeclareCalls;
        BeginParameterGroup('TEST', nullptr);
        fIndexA = DeclareValue(&fA, "a", 'VALA', 'qfix');
        if (fSub) DeclareSubComponent(fSub, "sub", 'SUB ');
        fIndexB = DeclareValue(&fB, "b", 'VALB', 'long');
    }
    // Either takes the request here, which ends its way up, or leaves it to the base class, which
    // passes it to the owner.
    bool EditParameter(int32_t identifier, int32_t code) override {
        if (!fRecordRequests) return TAnimatableComponent::EditParameter(identifier, code);
        fEdited = {identifier, code};
        return true;
    }
    // Bit 0 of flags chooses between freeing the memory and running the destructor alone. With
    // fKeepMemory set neither happens, so a component on the stack can drop to zero references and
    // still be inspected.
    void DeletingDestructor(uint32_t flags) override {
        ++fDeleteCalls;
        if (fKeepMemory) return;
        if (flags & 1)
            delete this;
        else
            this->~TTestComponent();
    }
    float fA = 0;
    int32_t fB = 0;
    // Not owned: nothing here deletes it, and the tests keep it on the stack beside its parent.
    TTestComponent* fSub;
    int fDeclareCalls = 0;
    // Starts at -1, a value no declaration in these tests returns, so a stored 0 shows that
    // DeclareValue really ran.
    int16_t fIndexA = -1, fIndexB = -1;
    bool fRecordRequests = false;
    std::pair<int32_t, int32_t> fEdited{0, 0};
    int fDeleteCalls = 0;
    bool fKeepMemory = false;
};

TEST(TAnimatableComponent, WithoutEngineAnimationStaysOffAndEveryAnswerIsNeutral) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    TTestComponent sub;
    TTestComponent component(&sub);
    component.EnableAnimation(true);
    EXPECT_FALSE(IsAnimationAvailable());
    EXPECT_EQ(nullptr, component.GetAnimation());
    EXPECT_EQ(1, component.fDeclareCalls) << "declared even without an engine";
    // Without an engine a declaration answers 0, while with one the numbering starts at 1.
    EXPECT_EQ(0, component.fIndexA);
    EXPECT_EQ(0, component.GetParameterCount());
    EXPECT_EQ(nullptr, sub.GetAnimation());
    int32_t first = 0, identifier = 0;
    uint8_t isComponent = 0;
    EXPECT_EQ(nullptr, component.GetParameter(1, &first, &identifier, &isComponent));
    EXPECT_EQ(nullptr, component.GetOwner());
    EXPECT_FALSE(component.IsAnimated(1));
    EXPECT_EQ(0, component.AnimationQuery());
    EXPECT_EQ(0, component.ValueChanged(1));
    // Neither component records requests here, so the call takes the base class path and comes
    // back false.
    EXPECT_FALSE(sub.EditParameter(1, 2));
    EXPECT_FALSE(sub.SelectNodeParameter(1));
}

TEST(TAnimatableComponent, WithoutEngineAStoredAnimationIsSkippedAndNoted) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    TTestComponent component;
    // Checked beforehand so that the later true can only come from ReadAnimation.
    EXPECT_FALSE(WasAnimationDataRead());
    // The nested braces matter: a skip that stopped at the first closing brace would leave the
    // outer one in the stream, and the next token would not be 'next'.
    Reader in(" {\r\n  keys 3\r\n  deep { a 1 }\r\n }\r\nnext 5");
    component.ReadAnimation(*in);
    EXPECT_TRUE(WasAnimationDataRead());
    EXPECT_EQ(nullptr, component.GetAnimation());
    EXPECT_EQ('next', ReadOSTypeToken(*in));
}

TEST(TAnimatableComponent, AnswersOnlyItsOwnInterfaceWithoutAddingAReference) {
    TTestComponent component;
    void* object = nullptr;
    EXPECT_EQ(S_OK, component.QueryInterface(IID_AnimatablePart, &object));
    EXPECT_EQ(static_cast<TAnimatableComponent*>(&component), object);
    // A new component holds one reference, so AddRef gives 2; had the query added one as well,
    // this would be 3. The Release below takes it back to 1.
    EXPECT_EQ(2u, component.AddRef()) << "the query added no reference";
    EXPECT_EQ(E_NOTIMPL, component.QueryInterface(IID_IUnknown, &object));
    EXPECT_EQ(1u, component.Release());
}

TEST(TAnimatableComponent, ReleaseToZeroDeletesAndBelowZeroFails) {
    TTestComponent component;
    // The component lives on the stack, so the deletion that follows the last Release must not
    // touch its memory.
    component.fKeepMemory = true;
    EXPECT_EQ(0u, component.Release());
    EXPECT_EQ(1, component.fDeleteCalls);
    // The count is already zero, so one more Release is reported as a failure with code -1 instead
    // of wrapping round.
    EXPECT_FAILURE(component.Release(), -1);
}

TEST(TAnimatableComponent, CloneOfTheBaseFails) {
    TTestComponent component;
    EXPECT_FAILURE(component.Clone(), -1);
}

TEST(TAnimatableComponent, DeclarationsReachTheEngineInOrderAndSubComponentsFollow) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTestComponent sub;
    TTestComponent component(&sub);
    component.EnableAnimation(true);
    RecordingAnimation* engine = EngineOf(component);
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(&component, engine->fOwner);
    EXPECT_EQ(std::vector<OSType>({'TEST'}), engine->fGroups);
    EXPECT_EQ(std::vector<OSType>({'VALA', 'SUB ', 'VALB'}), engine->Keys());
    // The engine is given the address of the field itself, so the component must stay in place for
    // as long as the engine uses it.
    EXPECT_EQ(&component.fA, engine->fDeclarations[0].address);
    EXPECT_EQ('long', engine->fDeclarations[2].type);
    EXPECT_EQ(1, component.fIndexA);
    EXPECT_EQ(3, component.fIndexB);
    // The sub-component got its own engine and declared to it.
    RecordingAnimation* subEngine = EngineOf(sub);
    ASSERT_NE(nullptr, subEngine);
    EXPECT_NE(engine, subEngine);
    // This one has no sub-component of its own, so just its two values are declared.
    EXPECT_EQ(std::vector<OSType>({'VALA', 'VALB'}), subEngine->Keys());
    EXPECT_EQ(&component, sub.GetOwner());
    // The sub-component counts as one parameter of its owner; its own two values are not added,
    // which gives 3 and not 5.
    EXPECT_EQ(3, component.GetParameterCount());
}

TEST(TAnimatableComponent, TurningOnTwiceDeclaresOnceAndOffReleasesTheEngine) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    // Taken as a baseline because the counter is static and shared by all recording engines; the
    // checks compare against it and not against zero.
    const int live = RecordingAnimation::sLive;
    {
        TTestComponent component;
        component.EnableAnimation(true);
        component.EnableAnimation(true);
        EXPECT_EQ(1, component.fDeclareCalls);
        EXPECT_EQ(live + 1, RecordingAnimation::sLive);
        component.EnableAnimation(false);
        EXPECT_EQ(nullptr, component.GetAnimation());
        EXPECT_EQ(live, RecordingAnimation::sLive);
        // Switched on again so that the destructor has an engine to release when the scope ends.
        component.EnableAnimation(true);
    }
    EXPECT_EQ(live, RecordingAnimation::sLive) << "the destructor releases the engine";
}

TEST(TAnimatableComponent, DeclaringUnderAnOwnerWithoutAnimationSwitchesTheSubComponentOff) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTestComponent sub;
    sub.EnableAnimation(true);
    ASSERT_NE(nullptr, sub.GetAnimation());
    TTestComponent owner;
    // The owner was never switched on, so the declaration answers 0 and the sub-component loses
    // the engine it had, keeping both in the same state.
    EXPECT_EQ(0, owner.DeclareSubComponent(&sub, "sub", 'SUB '));
    EXPECT_EQ(nullptr, sub.GetAnimation());
}

TEST(TAnimatableComponent, ForwardingOperationsReachTheEngine) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTestComponent component;
    component.EnableAnimation(true);
    RecordingAnimation* engine = EngineOf(component);
    // Set directly on the recording engine, so the two IsAnimated answers below must come from
    // there.
    engine->fAnimated = {2};
    component.ValueChanged(2);
    component.AnimationNotify(1, false);
    EXPECT_TRUE(component.IsAnimated(2));
    EXPECT_FALSE(component.IsAnimated(1));
    EXPECT_EQ(std::vector<int32_t>({2}), engine->fChanges);
    EXPECT_EQ(std::set<int16_t>({1}), engine->fNotAnimatable);
    // Without an engine the answer is 0, so a different number shows that the query was forwarded.
    EXPECT_EQ(77, component.AnimationQuery());
    EXPECT_EQ(0, component.ClearParameters());
    EXPECT_EQ(1, engine->fClears);
    EXPECT_EQ(engine, component.GetAnimationOf(&component));
}

TEST(TAnimatableComponent, ReplacingASubComponentTurnsItsAnimationOn) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTestComponent component;
    component.EnableAnimation(true);
    TTestComponent replacement;
    component.ReplaceSubComponent(&replacement, 2);
    EXPECT_NE(nullptr, replacement.GetAnimation());
    // A null replacement is passed on to the engine too, as the second recorded entry shows; there
    // is just no component to switch on.
    component.ReplaceSubComponent(nullptr, 2);
    const auto& replaced = EngineOf(component)->fReplaced;
    ASSERT_EQ(2u, replaced.size());
    EXPECT_EQ(&replacement, replaced[0].second);
    EXPECT_EQ(nullptr, replaced[1].second);
}

TEST(TAnimatableComponent, RequestsPassToTheOwnerUnderTheParameterIdentifier) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTestComponent sub;
    TTestComponent owner(&sub);
    owner.fRecordRequests = true;
    owner.EnableAnimation(true);
    // The 0 given here does not reach the owner. The identifier is replaced by the one the
    // sub-component has in its owner, while the code 9 travels unchanged.
    EXPECT_TRUE(sub.EditParameter(0, 9));
    // The sub-component is parameter 2 of its owner: identifier 102.
    EXPECT_EQ(std::make_pair(102, 9), owner.fEdited);
}

TEST(TAnimatableComponent, ACopyOnlyInModeOneTakesTheAnimation) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTestComponent source;
    source.EnableAnimation(true);
    TTestComponent target;
    // The target starts without animation, and these modes must leave it that way even though the
    // source has an engine.
    for (int16_t mode : {0, 2, 3}) {
        source.CopyAnimationTo(mode, &target);
        EXPECT_EQ(nullptr, target.GetAnimation()) << mode;
    }
    source.CopyAnimationTo(1, &target);
    ASSERT_NE(nullptr, target.GetAnimation());
    // The target gets an engine of its own, and the source's engine is told to copy into that one.
    EXPECT_EQ(target.GetAnimation(), EngineOf(source)->fCopiedTo);
    TTestComponent still;
    still.EnableAnimation(true);
    TTestComponent off;
    off.CopyAnimationTo(1, &still);
    EXPECT_EQ(nullptr, still.GetAnimation()) << "an unanimated source switches the target off";
}

TEST(TAnimatableComponent, WriteAnimationWritesFromVersionFourOnly) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTestComponent component;
    component.EnableAnimation(true);
    struct Case {
        int16_t version;
        const char* expected;
    };
    const Case cases[] = {{3, ""}, {4, "ACom {\r\n keys 2\r\n }\r\n"}, {5, "ACom {\r\n keys 2\r\n }\r\n"}};
    for (const Case& c : cases) {
        // The version is global state and not an argument of WriteAnimation, so it has to be set
        // before each write.
        SetSceneFileVersion(c.version);
        const std::string text = Written([&](TStream& out) {
            StreamExtension extension(out);
            component.WriteAnimation(out, 'ACom');
        });
        EXPECT_EQ(c.expected, text) << c.version;
    }
    // Version 4 does write, as the table shows, so the empty text below is due to the component
    // having no animation.
    SetSceneFileVersion(4);
    TTestComponent off;
    EXPECT_EQ("", Written([&](TStream& out) {
                  StreamExtension extension(out);
                  off.WriteAnimation(out, 'ACom');
              }));
}

TEST(TAnimatableComponent, ReadAnimationTurnsAnimationOnAndLetsTheEngineRead) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTestComponent component;
    Reader in(" {\r\n keys 2\r\n }\r\nnext 1");
    StreamExtension extension(*in);
    component.ReadAnimation(*in);
    ASSERT_NE(nullptr, component.GetAnimation());
    EXPECT_EQ(1, EngineOf(component)->fReads);
    EXPECT_TRUE(WasAnimationDataRead());
    // The engine must consume its block up to and including the closing brace, or the reader that
    // follows would start in the wrong place.
    EXPECT_EQ('next', ReadOSTypeToken(*in));
}

TEST(TAnimatableComponent, TheAnimationReadsTheTimeFromTheTimeManagersObject) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    // The counts are fixed and Release deletes nothing, so the clock can live on the stack
    // whatever references are taken.
    struct TClock final : IUnknown {
        HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return 2; }
        ULONG Release() override { return 1; }
    } clock;
    TTimeManager manager;
    manager.SetPlugInObject(&clock);
    TTestComponent component;
    component.SetAnimationTime(&manager); // animation off: nothing to tell
    component.EnableAnimation(true);
    component.SetAnimationTime(&manager);
    EXPECT_EQ(&clock, EngineOf(component)->fTimeManager);
    // A null manager clears the time source held by the engine instead of leaving the old one in
    // place.
    component.SetAnimationTime(nullptr);
    EXPECT_EQ(nullptr, EngineOf(component)->fTimeManager);
    // Detaches the clock while both it and the manager are still alive.
    manager.SetPlugInObject(nullptr);
}

TEST(TEvaluationGuard, ReportsWhetherTheParameterIsAnimated) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    TTestComponent component;
    component.EnableAnimation(true);
    EngineOf(component)->fAnimated = {1};
    TEvaluationGuard guard;
    EXPECT_TRUE(guard.Lock(&component, 1));
    // Unlocked before the same guard is used again for another parameter.
    guard.Unlock();
    EXPECT_FALSE(guard.Lock(&component, 2));
    // The first guard has not been unlocked since its call for parameter 2, yet a second guard on
    // the same parameter returns at once with false.
    TEvaluationGuard second;
    EXPECT_FALSE(second.Lock(&component, 2)) << "a static parameter never waits";
}

} // namespace

}  // namespace TAnimatableComponentTestFile
