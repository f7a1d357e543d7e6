// The "Animation" module through the scene: the engine that every animatable component gets, the
// scene's time manager, the tweeners, key recording, scene files and reading from threads.
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extensions/animation/Animation.h"
#include "extensions/common/ModulePlugInObject.h"
#include "foundation/TMemoryStream.h"
#include "imaging/TMovieWriter.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "rendering/tests/MovieServicesStandIn.h"
#include "rendering/tests/QuietRenderer.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/ChangeQueue.h"
#include "scene/MotionPath.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TObjectNode.h"
#include "scene/TTimeSettings.h"
#include "scene/TTransform.h"
#include "scene/tests/NodeTestSupport.h"
#include "shading/ShaderComponents.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TValueShader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace AnimationModuleTestFile {

namespace {

using extension_test::AddGridMesh;
using extension_test::ExtensionHost;
using extension_test::NewSceneWithRoot;

constexpr TTimeOptions kQuiet{};

/// A component declaring one value of each kind the tests key: a direction, a flag and a real.
class TKeyedValues final : public TAnimatableComponent {
public:
    // The indices start at 1 and must follow the order of the DeclareValue calls below, because
    // keys, tweeners and evaluations are all addressed by this position.
    enum Index : int16_t { kDirection = 1, kFlag, kReal };

    void DeclareParameters() override {
        TAnimatableComponent::DeclareParameters();
        BeginParameterGroup('TEST', nullptr);
        // The four-letter key names the value's block in a file and is what ParameterUpdated
        // receives. The last argument is the stored type: a block holding another type is skipped
        // on reading, as the REAL block with a "long" in the reading test shows.
        DeclareValue(&direction, "Direction", 'DIRE', 'dire');
        DeclareValue(&flag, "Flag", 'FLAG', 'bool');
        DeclareValue(&real, "Real", 'REAL', 'qfix');
    }
    // Keeps every report in order, repeats included, so that a test can tell one report from
    // several.
    void ParameterUpdated(OSType key) override { updated.push_back(key); }
    void DeletingDestructor(uint32_t flags) override {
        // Bit 0 asks for the memory to be freed as well; without it the object is only destroyed
        // in place. The destructor is private, so outside code cannot use delete on these values.
        if (flags & 1)
            delete this;
        else
            this->~TKeyedValues();
    }

    std::vector<OSType> updated;
    Vector3 direction{1, 0, 0};
    uint8_t flag = 0;
    float real = 0;

private:
    ~TKeyedValues() = default;
};

/// The times of the keys of the value at `index` of `component`'s animation.
std::vector<int32_t> KeyTimes(TAnimatableComponent& component, int16_t index) {
    IAnimation* animation = component.GetAnimation();
    if (!animation) return {};
    // Asked twice: without output arrays the call only answers how many keys there are, as a
    // positive HRESULT, which sizes the array for the second call. A failure is negative, so it
    // gives an empty list just as zero keys do.
    const HRESULT count = animation->GetKeysInRange(index, INT_MIN, INT_MAX, nullptr, nullptr);
    if (count <= 0) return {};
    std::vector<int32_t> times(size_t(count), 0);
    animation->GetKeysInRange(index, INT_MIN, INT_MAX, times.data(), nullptr);
    return times;
}

/// The behaviour the scene applies in its passes: moves its node to a place.
struct TNoParams {
    int32_t unused = 0;
};
class TMovingBehavior final : public module_support::TPlugInObject<IBehaviorMain, TNoParams, TMovingBehavior> {
public:
    TMovingBehavior(TSceneNode* node, Vector3 to) : fNode(node), fTo(to) {}
    HRESULT Apply(IUnknown*) override {
        // This is the same call a user's edit makes, so it would record keys if recording were not
        // held off while the scene runs its passes. The behaviour test rests on that.
        fNode->SetPosition(fTo);
        return S_OK;
    }

private:
    TSceneNode* fNode;
    Vector3 fTo;
};

// TInterfacesFirst comes before ExtensionHost in the base list, so it is constructed before the
// host and destroyed after it. Keep the order of the bases.
class AnimationModule : private extension_test::TInterfacesFirst, public ExtensionHost {
protected:
    AnimationModule() {
        // The remembered answer about animation is dropped before the scene is made, so that it is
        // found afresh with this test's registry. The destructor drops it again, after the scene
        // is gone, so that the next test does not inherit it.
        ForgetAnimationAvailability();
        fScene = NewSceneWithRoot();
    }
    ~AnimationModule() override {
        fScene.reset();
        ForgetAnimationAvailability();
    }

    /// A group node under the root at `position`.
    TGroupNode* AddNode(Vector3 position) {
        TGroupNode* node = NewGroupNode();
        TTreeItem::InsertChild(fScene->GetTreeRoot(), node);
        // The callers use this while the scene is at time 0, where a change to a value without
        // keys only sets the static value. At another time the same call would record keys.
        node->SetPosition(position);
        return node;
    }
    /// A node keyed linearly from (0, 0, 0) at 0 to (10, 0, 0) at 3600, recorded as a user would;
    /// the scene is left at 3600.
    TGroupNode* AddKeyedNode() {
        TGroupNode* node = AddNode({0, 0, 0});
        // The time has to move before the position changes. The first change away from 0 records
        // two keys, the old place at 0 and the new one at 3600, and it does so for each of the
        // three coordinates, even y and z, which stay 0.
        SetTime(3600);
        node->SetPosition({10, 0, 0});
        return node;
    }
    void SetTime(int32_t time) { fScene->SetTime(time, &kQuiet); }
    /// The node's global position at `time`.
    Vector3 PositionAt(TSceneNode* node, int32_t time) {
        // The scene stays at this time afterwards, so a SetPosition that follows a call records
        // its key here.
        SetTime(time);
        return node->GetGlobalMatrix().translation;
    }
    /// New keyed values, animated, reading the time from the scene's time manager.
    TKeyedValues* NewKeyedValues() {
        auto* values = new TKeyedValues;
        // These values hang on no node of the scene, so animation and the clock are given to them
        // by hand. The caller drops them with Release before the scene and its time manager go.
        values->EnableAnimation(true);
        values->SetAnimationTime(fScene->GetTimeManager());
        return values;
    }
    /// Keyed values whose real goes from 0 at 0 to 8 at 1800.
    TKeyedValues* NewRealKeyedFrom0To8() {
        TKeyedValues* values = NewKeyedValues();
        values->real = 8;
        // The member already holds 8 here, yet the key at 0 gets 0, the value from before the
        // change. With linear blending the real is then 4 at 900, and it stays at 8 after 1800.
        Record(*values, *fScene->GetTimeManager(), 1800, TKeyedValues::kReal);
        return values;
    }
    /// Records the value at `index` of `values` as changed at `time`.
    static void Record(TKeyedValues& values, TTimeManager& clock, int32_t time, int16_t index) {
        // The caller sets the member first. Moving the clock does not evaluate the values by
        // itself, so the new value is still in place when ValueChanged records it. Asking
        // IsAnimated between the two would overwrite it with the value of the old keys.
        clock.SetTime(time);
        values.ValueChanged(index);
    }

    /// The scene written as a file of `version`.
    std::string Written(int16_t version) {
        TMemoryStream out(TMemoryStream::Growing::Yes, 0);
        fScene->WriteFile(fScene->GetTreeRoot(), out, nullptr, true, "Test", version, 0, 1.0f);
        // The offset after writing is the length of the file, which can be less than the buffer
        // has grown to. The bytes are copied into the string before the stream and its buffer go.
        return std::string(reinterpret_cast<const char*>(out.GetStart()), size_t(out.Offset()));
    }
    static std::unique_ptr<TScene> Read(const std::string& text) {
        auto read = std::make_unique<TScene>();
        // The stream takes a non-const pointer but is opened for reading only, which is why the
        // cast does no harm to the text. The text has to stay alive until ReadFromStream returns.
        TMemoryStream in(const_cast<char*>(text.data()), int32_t(text.size()), kStreamReadable);
        read->ReadFromStream(in, "Test");
        return read;
    }

    std::unique_ptr<TScene> fScene;
};

/// The module with the shaders and painted-shape lists started as the program starts them, so
/// that masters carry shader trees.
class AnimationModuleWithShaders : public AnimationModule {
protected:
    AnimationModuleWithShaders() {
        RegisterShaderComponents(*fRegistry);
        InitPaint();
    }
    ~AnimationModuleWithShaders() override {
        // The scene is reset here although the base destructor does it too, because the base runs
        // after this body, when the paint lists are already disposed of.
        fScene.reset(); // the shaders' registry goes with the test
        DisposePaint();
        InstallShadingElementMaker(nullptr);
    }

    /// A distant light under the root whose colour is red.
    TLightNode* AddRedLight() {
        TLightNode* light = NewLightNode('dist');
        TTreeItem::InsertChild(fScene->GetTreeRoot(), light);
        TColor red;
        red.SetRGB(1, 0, 0);
        // Both tests that use this have the scene at 3600, so red is recorded as a key there and
        // the key at 0 keeps the colour the light was made with.
        light->GetLightComponent()->SetParameter('colo', &red);
        return light;
    }

    /// A mesh "Ball", instanced under the root, shaded by a complex shader of a white colour and
    /// the diffuse value `diffuse`; answers that shader as the master holds it.
    TComplexShader* AddShadedBall(float diffuse) {
        TMeshPrimitive* ball = AddGridMesh(*fScene, "Ball", 2);
        TPrimitiveInstance* instance = NewPrimitiveInstance();
        instance->SetMaster(ball);
        TTreeItem::InsertChild(fScene->GetTreeRoot(), instance);
        auto* list = dynamic_cast<TPaintShapeList*>(ball->GetShading());
        if (!list) return nullptr;
        TColor white;
        white.SetRGB(1, 1, 1);
        TComplexShader* shader = MakeSimpleShader(white, 0, 0, 0, diffuse, nullptr);
        list->SetBaseShader(shader);
        // The list holds the shader from here on, so the reference from MakeSimpleShader is given
        // back.
        shader->Release();
        // The shader is looked up through the scene rather than returned from the local pointer,
        // so that the tests change the one a renderer would find.
        return BallShaderOf(*fScene);
    }
    /// The base shader of "Ball" in `scene`, as a renderer finds it (the master's shading brought
    /// up to the scene's time); null when the tree is not there.
    static TComplexShader* BallShaderOf(TScene& scene) {
        TMaster* ball = scene.FindMaster(TString31("Ball"));
        auto* list = ball ? dynamic_cast<TPaintShapeList*>(ball->GetShading()) : nullptr;
        TPrimitivePaintShape* base = list ? list->GetBaseShape() : nullptr;
        return base ? dynamic_cast<TComplexShader*>(base->GetShader()) : nullptr;
    }
};

void ExpectVector(Vector3 expected, Vector3 actual, const std::string& what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4f) << what;
}

// The components -------------------------------------------------------------------------------

TEST_F(AnimationModule, TheModuleMakesAnimationAvailableAndEveryNodeDeclaresItsParameters) {
    for (const auto& [family, id] : std::vector<std::pair<OSType, OSType>>{
             {'anim', 'ver1'}, {'TMgr', 'ver1'}, {'twee', 'line'}, {'twee', 'hold'}, {'twee', 'ease'}, {'twee', 'smoo'}}) {
        TComponentInfo* info = Find(family, id);
        ASSERT_NE(nullptr, info);
        // The storage kind tells a component that a scanned module supplies from one built into
        // the program, so finding the identifier alone would not be enough.
        EXPECT_EQ(TComponentInfo::Kind::COM, info->GetStorageKind());
    }
    EXPECT_TRUE(IsAnimationAvailable());
    EXPECT_NE(nullptr, fScene->GetTimeManager()->GetPlugInObject()) << "the scene has the module's time manager";

    TGroupNode* node = AddNode({1, 2, 3});
    ASSERT_NE(nullptr, node->GetAnimation()) << "a node in a scene with animation is animated";
    const std::vector<OSType> declared = {'EXIS', 'CAST', 'TRAN', 'LINK', 'DEFO', 'BehL', 'dtaL', 'ISDE'};
    ASSERT_EQ(int32_t(declared.size()), node->GetParameterCount());
    for (size_t i = 0; i < declared.size(); ++i) {
        int32_t key = 0, identifier = 0;
        // Starts at a value other than 0, so that the first two parameters, which are plain
        // values, pass the check below only when the call really writes 0.
        uint8_t isComponent = 2;
        void* parameter = node->GetParameter(int16_t(i + 1), &key, &identifier, &isComponent);
        EXPECT_EQ(declared[i], OSType(key)) << i;
        EXPECT_EQ(int32_t(i + 1), identifier);
        // Both sides are truth values: the transform's address must come back for 'TRAN' and for
        // no other key. The cast matters, since a void pointer compares equal only when both
        // addresses are those of the same base.
        EXPECT_EQ(declared[i] == 'TRAN', parameter == static_cast<TAnimatableComponent*>(node->GetLocalTransform())) << i;
        EXPECT_EQ(i >= 2, isComponent != 0) << i;
    }
    // The transform and its position follow, each naming its owner.
    TTransform* transform = node->GetLocalTransform();
    EXPECT_EQ(5, transform->GetParameterCount());
    EXPECT_EQ(static_cast<TAnimatableComponent*>(node), transform->GetOwner());
    EXPECT_EQ(3, transform->GetPositionPart().GetParameterCount());
    EXPECT_EQ(static_cast<TAnimatableComponent*>(transform), transform->GetPositionPart().GetOwner());
    EXPECT_EQ(E_NOTIMPL, node->GetAnimation()->Reserved()) << "the unnamed operation";
}

TEST_F(AnimationModule, TheTimeManagerKeepsTimeAndModeAndStoresTheTime) {
    TTimeManager* clock = fScene->GetTimeManager();
    auto* manager = static_cast<ITimeManager*>(clock->GetPlugInObject());
    EXPECT_EQ(E_NOTIMPL, manager->Reserved1());
    EXPECT_EQ(E_NOTIMPL, manager->Reserved2());
    EXPECT_EQ(0, clock->GetTime());
    // SetMode answers the mode that was set before. The first call answers true because recording
    // starts switched on, and the second answers false because the first switched it off.
    EXPECT_TRUE(clock->SetMode(false)) << "on when made";
    EXPECT_FALSE(clock->SetMode(true));
    SetTime(2700);
    EXPECT_EQ(2700, clock->GetTime());
    // Setting the mode to what it should already be is a way to read it without changing it.
    EXPECT_TRUE(clock->SetMode(true)) << "the passes of SetTime restore the mode";

    std::unique_ptr<TScene> read = Read(Written(5));
    EXPECT_EQ(2700, read->GetTime()) << "the scene file keeps the time";
}

// Evaluation ------------------------------------------------------------------------------------

TEST_F(AnimationModule, ANodeKeyedLinearlyIsInterpolatedAndHeldBeyondItsKeys) {
    TGroupNode* node = AddKeyedNode();
    // The x values follow 10 * time / 3600, so 900 gives 2.5, and times outside the keys take the
    // nearest key's value. The times jump back and forth, so a value left over from the case
    // before would show.
    const struct {
        int32_t time;
        float x;
    } cases[] = {{1800, 5}, {0, 0}, {-500, 0}, {900, 2.5f}, {3600, 10}, {9000, 10}, {3599, 10 * 3599 / 3600.0f}};
    for (const auto& c : cases) ExpectVector({c.x, 0, 0}, PositionAt(node, c.time), std::to_string(c.time));

    // With the hold tweener on the first keys the node stays until the next key.
    TAnimPosition& position = node->GetLocalTransform()->GetPositionPart();
    TTweener* hold = TTweener::InitWithType(animation::kHoldTweener);
    // A tweener belongs to a key and governs the stretch from it to the next one. The key is named
    // by its time, here 0, and each coordinate has its own keys, so all three need the call.
    for (int16_t i = 1; i <= 3; ++i) position.SetKeyTweener(0, i, hold);
    hold->Release();
    ExpectVector({0, 0, 0}, PositionAt(node, 3599), "hold");
    ExpectVector({10, 0, 0}, PositionAt(node, 3600), "hold, at the next key");
}

TEST_F(AnimationModule, AnAnimatedPlacementIsReportedOnlyWhenAnEvaluationChangesIt) {
    // A 3D view draws on the report and reads the placement as it draws: a report on every read
    // had it draw for ever.
    TGroupNode* node = AddKeyedNode();
    SetTime(1800);
    node_test::MessageRecorder recorder;
    for (int read = 0; read < 3; ++read) node->GetLocalTransform();
    ExpectVector({5, 0, 0}, node->GetLocalTransform()->GetPosition(), "at 1800");
    // Zero reports are accepted too: SetTime may have evaluated the node already, before the
    // recorder existed. What must not happen is one report for each of the four reads.
    EXPECT_GE(1, recorder.Count(ChangeMessage::kAnimatedValueUpdated))
        << "reads at one time report once at most";
    // The time manager alone moves (as a render does): the next read brings the value up to date
    // and reports it, once.
    fScene->GetTimeManager()->SetTime(2700);
    recorder.messages.clear();
    for (int read = 0; read < 3; ++read) node->GetLocalTransform();
    ExpectVector({7.5f, 0, 0}, node->GetLocalTransform()->GetPosition(), "at 2700");
    EXPECT_EQ(1, recorder.Count(ChangeMessage::kAnimatedValueUpdated));
}

TEST_F(AnimationModule, ValueTypesAndTweenersBlendAsTheyShould) {
    TTimeManager& clock = *fScene->GetTimeManager();
    TKeyedValues* values = NewKeyedValues();
    // Direction (1, 0, 0) at 0 and (0, 1, 0) at 1800; flag false at 0 and true at 1800; the real
    // 0, 10, 0 at 0, 1800 and 3600.
    Record(*values, clock, 0, TKeyedValues::kDirection); // a static change at 0 records nothing
    EXPECT_TRUE(KeyTimes(*values, TKeyedValues::kDirection).empty());
    values->direction = {0, 1, 0};
    values->flag = 1;
    values->real = 10;
    // Each value had no keys before, so each gets one at 1800 and one at 0 with its old value:
    // direction (1, 0, 0), flag 0 and real 0.
    for (int16_t i = 1; i <= 3; ++i) Record(*values, clock, 1800, i);
    values->real = 0;
    // The real now has keys, so this change just adds a third one, at 3600.
    Record(*values, clock, 3600, TKeyedValues::kReal);
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes(*values, TKeyedValues::kDirection));
    EXPECT_EQ((std::vector<int32_t>{0, 1800, 3600}), KeyTimes(*values, TKeyedValues::kReal));

    auto at = [&](int32_t time, int16_t index) {
        clock.SetTime(time);
        // Asking whether a value is animated also evaluates it at the clock's time and writes the
        // result into the member. The checks that read direction, flag or real depend on this call
        // coming first.
        EXPECT_TRUE(values->IsAnimated(index));
    };
    at(900, TKeyedValues::kDirection);
    // The blended direction keeps unit length. A plain blend halfway between the two keys would
    // give (0.5, 0.5, 0), whose length is only about 0.707.
    ExpectVector({0.70710678f, 0.70710678f, 0}, values->direction, "direction halfway");
    at(1799, TKeyedValues::kFlag);
    EXPECT_EQ(0, values->flag) << "a flag holds until the next key";
    at(1800, TKeyedValues::kFlag);
    EXPECT_EQ(1, values->flag);

    // The ease value at 450 is a quarter of the way: 3 * 0.25^2 - 2 * 0.25^3 = 0.15625, times 10.
    // The smooth value at 900 fits a cubic whose slope at a key is half the difference of its
    // neighbours, the end key counting as its own neighbour: slopes 5 at 0 and 0 at 1800 add (5 -
    // 0) / 8 = 0.625 to the middle value 5.
    const struct {
        OSType tweener;
        int32_t time;
        float value;
    } tweens[] = {{animation::kLinearTweener, 900, 5},      {animation::kLinearTweener, 2700, 5},
                  {animation::kHoldTweener, 1700, 0},       {animation::kEaseTweener, 450, 1.5625f},
                  {animation::kEaseTweener, 900, 5},        {animation::kSmoothTweener, 900, 5.625f},
                  {animation::kSmoothTweener, 1800, 10},    {animation::kSmoothTweener, 2700, 5.625f}};
    for (const auto& t : tweens) {
        TTweener* tweener = TTweener::InitWithType(t.tweener);
        // The keys at 0 and 1800 start the two stretches. The last key, at 3600, starts none, so
        // it needs no tweener.
        for (int32_t key : {0, 1800}) values->SetKeyTweener(key, TKeyedValues::kReal, tweener);
        tweener->Release();
        at(t.time, TKeyedValues::kReal);
        EXPECT_NEAR(t.value, values->real, 1e-4f) << t.time;
        // Starts at a value that no case expects, so a call that answers S_OK without writing
        // would fail the check.
        float sampled = -1;
        EXPECT_EQ(S_OK, values->GetAnimation()->GetValueAtTime(&sampled, TKeyedValues::kReal, t.time));
        EXPECT_NEAR(t.value, sampled, 1e-4f) << "value at a time, " << t.time;
    }
    values->Release();
}

TEST_F(AnimationModule, SamplesAndKeyRangesAnswerTheTimeLine) {
    TKeyedValues* values = NewRealKeyedFrom0To8();
    IAnimation* animation = values->GetAnimation();

    int32_t samples[5] = {};
    // From 0 to 3600 in steps of 900, both ends included, makes five samples, which is the size
    // the array must have. Those after the last key, at 1800, repeat its 8.
    ASSERT_EQ(S_OK, animation->SampleValues(TKeyedValues::kReal, 0, 3600, 900, samples));
    const float expected[5] = {0, 4, 8, 8, 8};
    for (int i = 0; i < 5; ++i) {
        float sample;
        // The samples come back in 32-bit integers whatever the value's type, so a real has to be
        // taken out by its bits; a conversion would read them as a whole number.
        std::memcpy(&sample, &samples[i], sizeof sample);
        EXPECT_FLOAT_EQ(expected[i], sample) << i;
    }
    EXPECT_EQ(E_INVALIDARG, animation->SampleValues(TKeyedValues::kReal, 0, 3600, 0, samples));
    // The range starts just after the key at 0 and includes its ends as far as they matter here,
    // so only the key at 1800 is counted.
    EXPECT_EQ(1, animation->GetKeysInRange(TKeyedValues::kReal, 1, 3600, nullptr, nullptr));
    EXPECT_EQ(0, animation->GetKeysInRange(TKeyedValues::kDirection, 0, 3600, nullptr, nullptr));
    EXPECT_EQ(1, animation->Query()) << "one value has keys";
    values->Release();
}

TEST_F(AnimationModule, AMotionPathOverRealKeysFollowsTheKeyedPosition) {
    TGroupNode* node = AddKeyedNode();
    struct Case {
        int32_t end;
        int16_t step;
        std::vector<int32_t> times;
    };
    // In the second case 300 does not divide 1000, so the last stretch is shorter, from 900 to
    // 1000: the path must reach its end time even when the steps do not.
    const Case cases[] = {{3600, 900, {0, 900, 1800, 2700, 3600}}, {1000, 300, {0, 300, 600, 900, 1000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        TPositionTriple path, keys;
        ComputeMotionPath(*node->GetLocalTransform(), path, 0, c.end, c.step, keys);
        std::vector<int32_t> times;
        // The entries of a path are counted from 1.
        for (int32_t i = 1; i <= path.Count(); ++i) {
            times.push_back(path.Time(i));
            // Keyed linearly from x 0 at 0 to 10 at 3600.
            EXPECT_NEAR(10.0f * float(path.Time(i)) / 3600, path.X(i), 1e-4f) << path.Time(i);
            EXPECT_FLOAT_EQ(0, path.Y(i));
        }
        EXPECT_EQ(c.times, times);
    }
    TPositionTriple path, keys;
    ComputeMotionPath(*node->GetLocalTransform(), path, 0, 3600, 1800, keys);
    // The keys of the stretch come back apart from the path's points: the path also has a point at
    // 1800, where there is no key.
    ASSERT_EQ(2, keys.Count()) << "the keys at 0 and 3600";
    EXPECT_EQ(3600, keys.Time(2));
    EXPECT_FLOAT_EQ(10, keys.X(2));
}

TEST_F(AnimationModule, AnEvaluationThatChangesAValueTellsTheOwnerItsKey) {
    TKeyedValues* values = NewRealKeyedFrom0To8();
    // Only the clock moves; the real still holds 8 until the next line asks for it and gets 4.
    fScene->GetTimeManager()->SetTime(900);
    EXPECT_TRUE(values->IsAnimated(TKeyedValues::kReal));
    EXPECT_TRUE(values->IsAnimated(TKeyedValues::kReal)) << "the same value again";
    EXPECT_FALSE(values->IsAnimated(TKeyedValues::kFlag)) << "no keys";
    // One entry stands for three things: the first evaluation changed 8 to 4 and was reported, the
    // second found 4 again and was not, and recording the keys beforehand reported nothing.
    EXPECT_EQ(std::vector<OSType>{'REAL'}, values->updated);
    values->Release();
}

TEST_F(AnimationModule, CopyModeOneGivesTheTargetItsOwnCopyOfTheKeys) {
    TKeyedValues* source = NewRealKeyedFrom0To8();
    TKeyedValues* target = NewKeyedValues();
    source->CopyAnimationTo(1, target);
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes(*target, TKeyedValues::kReal));
    EXPECT_TRUE(KeyTimes(*target, TKeyedValues::kDirection).empty());

    // The source's keys change afterwards; the copy keeps its own.
    source->real = 2;
    // Replaces the source's key at 1800, so that halfway the source gives 1, between 0 and 2,
    // while the target still gives 4, between 0 and 8. Had the two shared their keys, both would
    // give 1. They read the same clock, so one SetTime serves both.
    Record(*source, *fScene->GetTimeManager(), 1800, TKeyedValues::kReal);
    fScene->GetTimeManager()->SetTime(900);
    ASSERT_TRUE(target->IsAnimated(TKeyedValues::kReal));
    EXPECT_FLOAT_EQ(4, target->real);
    ASSERT_TRUE(source->IsAnimated(TKeyedValues::kReal));
    EXPECT_FLOAT_EQ(1, source->real);
    target->Release();
    source->Release();
}

TEST_F(AnimationModule, ReadingSkipsUnknownValuesAndValuesOfAnotherTypeAndConvertsTimes) {
    TKeyedValues* values = NewKeyedValues();
    // A stored time is a count followed by the units per second, so "900,900" is one second, which
    // is 1800 on the scene's clock. UNKN matches no declared value, and REAL holds a "long" where
    // a "qfix" is declared; both blocks must be passed over whole, nested braces included.
    std::string block = "{\r\n"
                        " UNKN {\r\n  qfix 1\r\n  key {\r\n   time 0,1800\r\n   qfix 3\r\n   void 0\r\n   }\r\n  }\r\n"
                        " REAL {\r\n  long 1\r\n  key {\r\n   time 0,1800\r\n   long 5\r\n   void 0\r\n   }\r\n  }\r\n"
                        " DIRE {\r\n  dire 1\r\n  key {\r\n   time 900,900\r\n   dire 0,1,0\r\n   void 0\r\n   }\r\n  }\r\n"
                        " }\r\n"
                        "after 1\r\n";
    TMemoryStream in(block.data(), int32_t(block.size()), kStreamReadable);
    values->ReadAnimation(in);
    EXPECT_TRUE(KeyTimes(*values, TKeyedValues::kReal).empty()) << "stored as another type";
    EXPECT_EQ(std::vector<int32_t>{1800}, KeyTimes(*values, TKeyedValues::kDirection)) << "900 at 900 a second";
    // The token is the first four letters of "after". Had a skipped block ended at the wrong
    // brace, something else would be read here.
    EXPECT_EQ('afte', ReadOSTypeToken(in)) << "the stream stands after the block";
    // Time 0 lies before the only key, at 1800, so the key's value also holds backwards from it.
    fScene->GetTimeManager()->SetTime(0);
    ASSERT_TRUE(values->IsAnimated(TKeyedValues::kDirection));
    ExpectVector({0, 1, 0}, values->direction, "the key read");
    values->Release();
}

// Recording ---------------------------------------------------------------------------------------

TEST_F(AnimationModule, AChangeWithTheModeOnRecordsAKeyAndTheFirstOneKeepsThePreviousValueAtZero) {
    TGroupNode* node = AddNode({2, 0, 0});
    TAnimPosition& position = node->GetLocalTransform()->GetPositionPart();
    SetTime(1800);
    node->SetPosition({6, 0, 0});
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes(position, 1));
    ExpectVector({2, 0, 0}, PositionAt(node, 0), "the key at 0 holds the old place");
    // This read also leaves the scene at 1800, which the next change needs in order to replace
    // that key. With the two reads swapped it would change the key at 0 instead.
    ExpectVector({6, 0, 0}, PositionAt(node, 1800), "the new key");

    // A second change at the same time replaces the key.
    node->SetPosition({7, 0, 0});
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes(position, 1));
    // 3000 lies beyond the last key, so the place there is that of the key at 1800.
    ExpectVector({7, 0, 0}, PositionAt(node, 3000), "replaced");

    // With the mode off nothing is recorded: the keys still place the node.
    SetTime(900);
    // The mode is switched off after SetTime and on again right after the change, so just this one
    // SetPosition goes unrecorded; a recorded one would add a key at 900.
    fScene->GetTimeManager()->SetMode(false);
    node->SetPosition({1, 1, 1});
    fScene->GetTimeManager()->SetMode(true);
    EXPECT_EQ((std::vector<int32_t>{0, 1800}), KeyTimes(position, 1));
    // The time goes away from 900 and back, so that the keys are evaluated anew over the
    // unrecorded (1, 1, 1). Halfway between 2 at 0 and 7 at 1800 the x is 4.5.
    SetTime(0);
    ExpectVector({4.5f, 0, 0}, PositionAt(node, 900), "mode off");
}

TEST_F(AnimationModule, AValueWithoutKeysChangedAtTimeZeroOnlyChangesItsStaticValue) {
    TGroupNode* node = AddNode({2, 0, 0});
    node->SetPosition({3, 0, 0});
    EXPECT_TRUE(KeyTimes(node->GetLocalTransform()->GetPositionPart(), 1).empty());
    ExpectVector({3, 0, 0}, PositionAt(node, 1800), "static");
}

TEST_F(AnimationModule, AChangeMadeByABehaviourWhileTheSceneMovesInTimeRecordsNothing) {
    TGroupNode* node = AddKeyedNode();
    auto* behavior = new TBehaviorComponent;
    behavior->SetPlugInObject(static_cast<IBehaviorMain*>(new TMovingBehavior(node, {4, 4, 4})));
    node->AddBehavior(behavior);

    // Moving the time applies the behaviour, which puts the node at (4, 4, 4). If that counted as
    // an edit, a key at 2700 would appear in the lists below; y is checked as well because its
    // keys all hold 0, so 4 is a change there too.
    SetTime(2700);
    EXPECT_EQ((std::vector<int32_t>{0, 3600}), KeyTimes(node->GetLocalTransform()->GetPositionPart(), 1));
    EXPECT_EQ((std::vector<int32_t>{0, 3600}), KeyTimes(node->GetLocalTransform()->GetPositionPart(), 2));
}

// Scene files -------------------------------------------------------------------------------------

TEST_F(AnimationModuleWithShaders, KeysOfATransformALightAndAShaderSurviveAVersion5FileAndAVersion3FileHasNone) {
    TGroupNode* node = AddKeyedNode();
    const float c = std::cos(1.0f), s = std::sin(1.0f);
    const Matrix3 turned{{c, -s, 0, s, c, 0, 0, 0, 1}};
    node->SetMatrix(turned); // keyed at 3600, identity at 0
    TLightNode* light = AddRedLight();
    // The ball's shader goes from a white colour and diffuse 0.25 at 0 to blue and 0.75 at 3600.
    TComplexShader* shader = AddShadedBall(0.25f);
    ASSERT_NE(nullptr, shader);
    // Slot 3 of the complex shader holds the diffuse value and slot 1 the colour. The scene is
    // still at 3600 from AddKeyedNode, so changing them now records keys there and keeps the first
    // values at 0.
    auto* diffuse = dynamic_cast<TValueShader*>(shader->GetSubNode(3));
    auto* colour = dynamic_cast<TPlainColorShader*>(shader->GetSubNode(1));
    ASSERT_TRUE(diffuse && colour);
    diffuse->SetValue(0.75f);
    TColor blue;
    blue.SetRGB(0, 0, 1);
    colour->SetColor(blue);

    // Collects what a scene shows at four times, nine numbers for each: x and two matrix entries
    // of the node (0 to 2), the light's red, green and blue (3 to 5), then the shader's diffuse
    // value, red and blue (6 to 8). It takes any scene, so the original and the one read back are
    // measured alike, and it leaves the scene at 3600.
    auto sample = [](TScene& scene) {
        std::vector<float> values;
        TSceneNode* n = static_cast<TSceneNode*>(scene.GetTreeRoot()->FirstChild());
        auto* l = static_cast<TLightNode*>(scene.GetLight(1));
        for (int32_t time : {0, 900, 1800, 3600}) {
            scene.SetTime(time, &kQuiet);
            const AffineMatrix& m = n->GetGlobalMatrix();
            values.insert(values.end(), {m.translation.x, m.matrix.m[0], m.matrix.m[1]});
            TColor colour;
            l->GetLightComponent()->GetTemplateParameter('colo', &colour);
            float r, g, b;
            colour.GetRGB(r, g, b);
            values.insert(values.end(), {r, g, b});
            // What a renderer gets of the ball's shader at this time.
            ShadingRecord record;
            SurfacePoint point;
            UVSpaceRecord space;
            const ShadeRequest request{&point, &record, &space};
            PaintShapeBounds element;
            // Looked up again at every time, because the lookup is what brings the master's
            // shading up to the scene's time. A pointer kept from an earlier round might show that
            // round's values.
            TComplexShader* ballShader = BallShaderOf(scene);
            EXPECT_NE(nullptr, ballShader) << time;
            if (ballShader) ballShader->ShadeChannel(request, &element);
            record.color.GetRGB(r, g, b);
            values.insert(values.end(), {record.diffuse, r, b});
        }
        return values;
    };
    const std::vector<float> expected = sample(*fScene);
    constexpr size_t kPerTime = 9;
    ASSERT_EQ(4 * kPerTime, expected.size());
    ASSERT_NE(expected[0], expected[kPerTime]) << "the node moves";
    // Index 4 is the light's green, compared between the first time and the last: it must fall as
    // the light turns red.
    ASSERT_NE(expected[3 + 1], expected[3 * kPerTime + 3 + 1]) << "the colour changes";
    const float atTimes[4] = {0, 900, 1800, 3600};
    // Checks the original against its keys before it serves as the measure for the copy, since two
    // scenes that both stood still would agree as well. At 900 the diffuse value must be 0.25 +
    // 0.5 * 0.25 = 0.375 and the red 0.75.
    for (size_t i = 0; i < 4; ++i) {
        const float t = atTimes[i] / 3600;
        EXPECT_NEAR(0.25f + 0.5f * t, expected[i * kPerTime + 6], 1e-5f) << "the diffuse value at " << atTimes[i];
        EXPECT_NEAR(1 - t, expected[i * kPerTime + 7], 1e-4f) << "the shader's red at " << atTimes[i];
    }

    const std::string first = Written(5);
    std::unique_ptr<TScene> read = Read(first);
    ASSERT_EQ(1, read->GetLightCount());
    const std::vector<float> readBack = sample(*read);
    ASSERT_EQ(expected.size(), readBack.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(expected[i], readBack[i], 1e-5f) << i;
    // A file holds the values as they stand at the scene's time, along with that time, so both
    // scenes must be at 3600, where the first file was written, for the bytes to match.
    read->SetTime(3600, &kQuiet);
    fScene->SetTime(3600, &kQuiet);
    // Written works on fScene, so the scene that was read takes its place for one call. The swap
    // back matters: the version 3 file below is to come from the original.
    std::swap(fScene, read);
    EXPECT_EQ(first, Written(5)) << "the second write is the first byte for byte";
    std::swap(fScene, read);

    std::unique_ptr<TScene> old = Read(Written(3));
    auto* oldNode = static_cast<TSceneNode*>(old->GetTreeRoot()->FirstChild());
    // Query counts the values that have keys, so 0 means that no animation came with the file.
    EXPECT_EQ(0, oldNode->GetLocalTransform()->GetPositionPart().GetAnimation()->Query());
    EXPECT_EQ(0, oldNode->GetLocalTransform()->GetAnimation()->Query());
    EXPECT_EQ(0, static_cast<TLightNode*>(old->GetLight(1))->GetLightComponent()->GetAnimation()->Query());
    TComplexShader* oldShader = BallShaderOf(*old);
    ASSERT_NE(nullptr, oldShader);
    for (int32_t slot : {1, 3}) {
        IAnimation* animation = oldShader->GetSubNode(slot)->GetAnimation();
        // A shader without an animation object has no keys either, so null counts as 0.
        EXPECT_EQ(0, animation ? animation->Query() : 0) << "slot " << slot;
    }
}

TEST_F(AnimationModuleWithShaders, AFileWrittenRightAfterTheTimeMovesHoldsTheValuesOfThatTime) {
    // A node, a light's colour and the ball's shader, keyed at 0 and at 3600.
    TGroupNode* node = AddKeyedNode();
    TLightNode* light = AddRedLight();
    TComplexShader* shader = AddShadedBall(0.25f);
    ASSERT_NE(nullptr, shader);
    auto* diffuse = dynamic_cast<TValueShader*>(shader->GetSubNode(3));
    ASSERT_NE(nullptr, diffuse);
    diffuse->SetValue(0.75f);
    // Everything a renderer or a window reads at the scene's time.
    auto readAll = [&] {
        (void)node->GetGlobalMatrix();
        TColor colour;
        light->GetLightComponent()->GetTemplateParameter('colo', &colour);
        ShadingRecord record;
        SurfacePoint point;
        UVSpaceRecord space;
        const ShadeRequest request{&point, &record, &space};
        PaintShapeBounds element;
        if (TComplexShader* ballShader = BallShaderOf(*fScene)) ballShader->ShadeChannel(request, &element);
    };
    // The scene is at 3600 when the loop begins, so each round really changes the time, backwards
    // as well as forwards.
    for (int32_t time : {1800, 0, 900, 3600}) {
        SCOPED_TRACE(time);
        SetTime(time);
        // Written before anything asks for a value. If a value were brought up to date only when
        // read, this file would hold the one from the previous time, and the file written after
        // readAll would differ from it.
        const std::string first = Written(5);
        readAll();
        EXPECT_EQ(first, Written(5)) << "nothing read before the write";
    }
}

// Threads -------------------------------------------------------------------------------------------

TEST_F(AnimationModule, EightThreadsReadingTheAnimatedValueAtOneTimeGetTheSameValue) {
    TGroupNode* node = AddKeyedNode();
    SetTime(1800);
    TAnimPosition& position = node->GetLocalTransform()->GetPositionPart();
    // One list per thread, all made before the first thread starts, so the references the threads
    // hold stay valid and no thread writes to another's list.
    std::vector<std::vector<Vector3>> seen(8);
    std::vector<std::thread> threads;
    for (auto& mine : seen)
        threads.emplace_back([&position, &mine] {
            for (int round = 0; round < 200; ++round) {
                float coordinates[3] = {};
                for (int16_t i = 1; i <= 3; ++i) {
                    // The guard covers one coordinate and is dropped at the end of each round of
                    // this loop, so the position has to be read while it is held. Just the
                    // coordinate it was locked for is taken from that read.
                    TEvaluationGuard guard;
                    EXPECT_TRUE(guard.Lock(&position, i)) << "each coordinate is keyed";
                    const Vector3 now = position.Get();
                    coordinates[i - 1] = i == 1 ? now.x : i == 2 ? now.y : now.z;
                }
                mine.push_back({coordinates[0], coordinates[1], coordinates[2]});
            }
        });
    for (std::thread& t : threads) t.join();
    for (const auto& mine : seen) {
        ASSERT_EQ(200u, mine.size());
        // Compared exactly, not within a tolerance: 1800 is halfway from 0 to 10, and every thread
        // must get the very same 5.
        for (const Vector3& v : mine) EXPECT_TRUE(v == (Vector3{5, 0, 0}));
    }
}

TEST_F(AnimationModule, AWorkerReadsTheValuesOfEachTimeAndTheKeysRecordedBetweenItsReads) {
    TKeyedValues* values = NewRealKeyedFrom0To8();
    TTimeManager& clock = *fScene->GetTimeManager();
    struct Seen {
        bool animated = false;
        float real = 0;
    };
    // What a render worker reads, asking three times as every hit would.
    auto onWorker = [values](int16_t index) {
        Seen seen;
        // Each read gets a new thread, which is joined at once, so no two threads touch the values
        // together. The matter here is whether a thread other than the recording one sees the
        // current time and keys.
        std::thread([&] {
            // Values in braces are evaluated from left to right, so IsAnimated has brought the
            // real up to date before it is read. As arguments of a function call they would have
            // no such order.
            for (int read = 0; read < 3; ++read) seen = {values->IsAnimated(index), values->real};
        }).join();
        return seen;
    };
    enum class Before { Nothing, FlagKeyedAt900, RealKeyedTo2At900 };
    struct Case {
        Before before;
        int32_t time;
        int16_t index;
        bool animated;
        float real;
    };
    // The cases run in order on the same values, so each builds on the ones before. The real runs
    // from 0 to 8 over 1800, hence 4 at 900, until the key of 2 is put there. The flag cases show
    // 4 because the real is left as the case before evaluated it.
    const Case cases[] = {
        {Before::Nothing, 900, TKeyedValues::kReal, true, 4},
        {Before::Nothing, 1800, TKeyedValues::kReal, true, 8},
        {Before::Nothing, 900, TKeyedValues::kReal, true, 4}, // back to a time read before
        {Before::Nothing, 900, TKeyedValues::kFlag, false, 4},
        {Before::FlagKeyedAt900, 900, TKeyedValues::kFlag, true, 4},
        {Before::RealKeyedTo2At900, 900, TKeyedValues::kReal, true, 2}, // same time, new keys
        {Before::Nothing, 1800, TKeyedValues::kReal, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << ", index " << c.index);
        if (c.before == Before::FlagKeyedAt900) {
            values->flag = 1;
            Record(*values, clock, 900, TKeyedValues::kFlag);
        } else if (c.before == Before::RealKeyedTo2At900) {
            values->real = 2;
            Record(*values, clock, 900, TKeyedValues::kReal);
            values->real = 7; // only an evaluation of the new keys brings back the 2
        }
        clock.SetTime(c.time);
        const Seen seen = onWorker(c.index);
        EXPECT_EQ(c.animated, seen.animated);
        EXPECT_NEAR(c.real, seen.real, 1e-3);
    }
    values->Release();
}

// Rendering an animation --------------------------------------------------------------------------

constexpr OSType kFrameMovieType = 'TFM#';
constexpr OSType kPlaceRenderer = 'plce';

/// A movie format whose writers count the frames they are handed.
class TFrameCounter final : public TMovieWriter {
public:
    // Shared by all writers of the format, so the test can read it without holding the writer that
    // the render used. It keeps its count between tests, so the fixture sets it to 0.
    static inline int32_t sFrames = 0;
    TFrameCounter() {
        KFileType type;
        type.SetKey(kFrameMovieType);
        type.AddType(kFrameMovieType);
        SetFileType(type);
    }
    void WriteFrame(TTiledImage&, int32_t) override { ++sFrames; }
};

using TFrameMovies = render_test::TMovieServicesStandIn<TFrameCounter, kFrameMovieType>;

/// A renderer that notes, as it prepares each frame, the scene's time and where the watched node
/// stands.
class TPlaceRenderer final : public render_test::TQuietRenderer<TPlaceRenderer> {
public:
    // Both pointers must be set before a render starts, since PrepareRender uses them unchecked.
    // They do not own what they point to, and the fixture clears them when the scene goes.
    static inline TScene* sScene = nullptr;
    static inline TSceneNode* sNode = nullptr;
    static inline std::vector<std::pair<int32_t, float>> sPlaces;

    HRESULT PrepareRender(const Rect16*, const Vector2*, float, RenderProgressProc, void*) override {
        // Asking for the global matrix here, as the frame is prepared, gives the place the node
        // would be drawn at, next to the time it belongs to.
        sPlaces.push_back({sScene->GetTime(), sNode->GetGlobalMatrix().translation.x});
        return S_OK;
    }
    uint8_t SupportsThreads() override { return 0; }
};

TExternalComponent* CreatePlaceRenderer(TComponentInfo*) {
    auto* renderer = new TRendererComponent;
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TPlaceRenderer));
    return renderer;
}

/// A render session's environment with the scanned modules and the place renderer preferred.
class AnimationRender : private extension_test::TInterfacesFirst, public ::testing::Test {
protected:
    AnimationRender() {
        ForgetAnimationAvailability();
        TComponentRegistry& registry = *GetComponentRegistry();
        RegisterAnimationFamilies(registry);
        ScanExtensionModules(TESSERA_PROGRAM_FOLDER, nullptr);
        registry.AddBuiltInComponent(kRendererFamily, "Places", kPlaceRenderer, &CreatePlaceRenderer, nullptr,
                                     nullptr, 0);
        // Preferred by its identifier after it has been registered, so that the session renders
        // with it rather than with a real renderer.
        SetPreferredRendererID(kPlaceRenderer);
        fScene = NewSceneWithRoot();
        TPlaceRenderer::sScene = fScene.get();
        TPlaceRenderer::sPlaces.clear();
        TFrameCounter::sFrames = 0;
    }
    ~AnimationRender() override {
        fScene.reset();
        TPlaceRenderer::sScene = nullptr;
        TPlaceRenderer::sNode = nullptr;
        ForgetAnimationAvailability();
    }

    // Members are made in this order before the constructor's body runs and freed in reverse, so
    // the movie services and the session environment outlive the scene.
    TFrameMovies fMovies;
    session_test::TSessionEnvironment fSession;
    std::unique_ptr<TScene> fScene;
};

TEST_F(AnimationRender, EveryFrameOfTheMovieShowsTheKeyedNodeWhereItsKeysPutIt) {
    ASSERT_TRUE(IsAnimationAvailable());
    TGroupNode* node = NewGroupNode();
    TTreeItem::InsertChild(fScene->GetTreeRoot(), node);
    // The key is recorded with the scene at 3600 and the scene is then taken back to 0, so the
    // render itself has to move the time for the node to move.
    fScene->SetTime(3600, &kQuiet);
    node->SetPosition({10, 0, 0});
    fScene->SetTime(0, &kQuiet);
    TPlaceRenderer::sNode = node;

    TRenderSession session(fScene.get());
    TRenderSettings settings;
    session_test::TSessionEnvironment::StillSettings(settings, 16, 4, kFrameMovieType, fSession.File("movie.tfm"));
    settings.SetAnimation(true);
    TTimeSettings* time = settings.GetTimeSettings();
    ASSERT_NE(nullptr, time);
    time->SetMovieWriter(&fMovies.fFormat);
    time->SetStartTime(0);
    time->SetEndTime(3600);
    // 0 to 3600 is two seconds at 1800 units a second, so 6 frames a second make 12 frames, 300
    // units apart. The last one is at 3300: the end time gets no frame of its own.
    time->SetFrameRate(6);
    session.StartRender(settings, false, true, 0);

    EXPECT_EQ(12, TFrameCounter::sFrames);
    ASSERT_EQ(12u, TPlaceRenderer::sPlaces.size());
    for (int32_t frame = 0; frame < 12; ++frame) {
        EXPECT_EQ(300 * frame, TPlaceRenderer::sPlaces[size_t(frame)].first);
        // Frame 6, for example, is at 1800, where x must be 5. A render that moved the clock
        // without evaluating the node would show the same x in each frame.
        EXPECT_NEAR(10 * 300 * frame / 3600.0f, TPlaceRenderer::sPlaces[size_t(frame)].second, 1e-4f) << frame;
    }
}

// Without the module ----------------------------------------------------------------------------------

TEST_F(AnimationModule, WithoutTheModuleAnimationIsOffAndStoredAnimationIsSkipped) {
    TGroupNode* keyed = AddKeyedNode();
    // Halfway between the keys x is 5, which neither key holds. The value found after reading can
    // therefore come only from the place written with the node, not from a key.
    PositionAt(keyed, 1800); // the node is written as it stands
    const std::string file = Written(5);
    // The scene must go before the registry is deleted below, as its parts were made from
    // components of that registry.
    fScene.reset();
    // The program as it starts without the module: no extension folder scanned.
    DeleteComponentRegistry();
    fRegistry = CreateComponentRegistry();
    RegisterFamilies(*fRegistry);
    // The constructor's scene was made with the module there, so the remembered answer has to be
    // dropped before the question is asked of the new registry.
    ForgetAnimationAvailability();
    EXPECT_FALSE(IsAnimationAvailable());

    // Cleared just before reading, so the flag tells about this file and not about an earlier one.
    ClearAnimationDataRead();
    std::unique_ptr<TScene> read = Read(file);
    EXPECT_TRUE(WasAnimationDataRead());
    EXPECT_EQ(0, read->GetTime()) << "the dummy time manager answers 0";
    auto* node = static_cast<TSceneNode*>(read->GetTreeRoot()->FirstChild());
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(nullptr, node->GetAnimation());
    EXPECT_EQ(0, node->GetParameterCount());
    EXPECT_FALSE(node->IsAnimated(1));
    ExpectVector({5, 0, 0}, node->GetPosition(), "the value stored as it was when written");
    // At 3600 the stored keys would put the node at 10. It stays at 5, so the keys were passed
    // over and not merely left unused at time 0.
    read->SetTime(3600, &kQuiet);
    ExpectVector({5, 0, 0}, node->GetGlobalMatrix().translation, "static");
}

} // namespace

}  // namespace AnimationModuleTestFile
