/*
 * Checks the motion path of an animated position against an engine whose answers are known in
 * advance. The fixture puts a scripted class factory behind a loadable module and registers that
 * module as the animation component. Enabling animation on the transform's position then yields a
 * scripted engine. Each test fills the shared script with key frames, calls ComputeMotionPath or
 * GetPositionKeyTimes, and compares times and coordinates with what the script and the value
 * formula give. The script must outlive the engines, since they read it by reference at every
 * request.
 */
#include "scene/MotionPath.h"

#include "scene/TAnimValue.h"
#include "scene/TTransform.h"
#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

namespace MotionPathTestFile {

namespace {

// One scripted key frame. Its value is chosen to differ from what ScriptedValue gives at the same
// time, so a test can tell which source a coordinate came from.
struct Key {
    int32_t time;
    float value;
};

/// What the scripted engine answers: key frames per coordinate (1 x, 2 y, 3 z) and, at any time,
/// the value 100 * index + time / 100.
struct Script {
    // Indexed by coordinate number minus one, so a request for coordinate 2 reads keys[1].
    std::vector<Key> keys[3];
    // Counts GetValueAtTime calls alone; samples and key queries leave it unchanged.
    int valueRequests = 0;
};

// Encodes both arguments in the result, so a mixed-up coordinate or time shows in the number:
// coordinate 2 at time 900 gives 200 + 9 = 209.
float ScriptedValue(int16_t index, int32_t time) {
    return 100.0f * index + time / 100.0f;
}

// Positions in the array start at 1, so appending means inserting at Count() + 1.
void PushTick(TDynamicArray& a, int32_t v) {
    a.InsertAt(a.Count() + 1, &v);
}

/// A key-frame engine that answers the three position requests from a script.
class ScriptedAnimation final : public IAnimation {
public:
    explicit ScriptedAnimation(Script& script) : fScript(script) {}
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = this;
        AddRef();
        return S_OK;
    }
    // The count starts at 1 for whoever created the engine, and the private destructor leaves
    // Release as the way to delete it.
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        const ULONG left = --fCount;
        if (left == 0) delete this;
        return left;
    }
    HRESULT AttachOwner(TAnimatableComponent*) override { return S_OK; }
    // Hands out 1, 2, 3 and so on in order of declaration; the key lookup relies on the position's
    // coordinates having the numbers 1 to 3.
    int16_t DeclareValue(void*, const char*, OSType, OSType) override { return ++fDeclared; }
    HRESULT BeginParameterGroup(OSType, const char*) override { return S_OK; }
    int16_t DeclareSubComponent(TAnimatableComponent*, const char*, OSType) override { return ++fDeclared; }
    HRESULT SubComponentReplaced(TAnimatableComponent*, int16_t) override { return S_OK; }
    HRESULT SetParameterAnimatable(int16_t, bool) override { return S_OK; }
    HRESULT ClearDeclarations() override { return S_OK; }
    int32_t GetParameterCount() override { return fDeclared; }
    void* GetParameter(int16_t, int32_t*, int32_t*, uint8_t*) override { return nullptr; }
    TAnimatableComponent* GetOwner() override { return nullptr; }
    int32_t Query() override { return 0; }
    HRESULT ReadFrom(IUnknown*) override { return S_OK; }
    HRESULT WriteTo(IUnknown*, OSType) override { return S_OK; }
    HRESULT CopyKeysTo(IAnimation*) override { return S_OK; }
    HRESULT SetTimeManager(IUnknown*) override { return S_OK; }
    bool IsAnimated(int16_t) override { return true; }
    HRESULT ValueChanged(int32_t) override { return S_OK; }
    /// As the shipped engine: one 32-bit word (the float's bits) per step time up to the end.
    HRESULT SampleValues(int16_t index, int32_t start, int32_t end, int32_t step, int32_t* values) override {
        // A step below 1 would keep the loop from ever reaching the end.
        if (step < 1 || !values) return E_INVALIDARG;
        // Both ends count when they fall on the step: 0 to 1000 by 300 writes four values, for 0,
        // 300, 600 and 900, and none for 1000. The 64-bit counter keeps the last addition from
        // overflowing when the end is near the largest 32-bit time.
        for (int64_t t = start; t <= end; t += step) {
            const float v = ScriptedValue(index, static_cast<int32_t>(t));
            std::memcpy(values++, &v, sizeof v);
        }
        return S_OK;
    }
    /// As the shipped engine: the count of keys in the range; with arrays, their times and value
    /// objects (kept by the engine) written into them.
    HRESULT GetKeysInRange(int16_t index, int32_t start, int32_t end, void* times, void* values) override {
        // Both bounds are inclusive, and either array may be null, so a caller can ask for the
        // count first and pass arrays of that size afterwards. The count travels back as the
        // HRESULT.
        int32_t count = 0;
        for (const Key& k : fScript.keys[index - 1]) {
            if (k.time < start || k.time > end) continue;
            if (times) static_cast<int32_t*>(times)[count] = k.time;
            if (values) static_cast<TAnimValue**>(values)[count] = KeptValue(k.value);
            ++count;
        }
        return count;
    }
    HRESULT GetValueAtTime(void* value, int16_t index, int32_t time) override {
        ++fScript.valueRequests;
        const float v = ScriptedValue(index, time);
        std::memcpy(value, &v, sizeof v);
        return S_OK;
    }
    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT SetKeyTweener(int32_t, int16_t, TTweener*) override { return E_NOTIMPL; }

private:
    ~ScriptedAnimation() {
        // Value objects handed out by GetKeysInRange stay valid until here, so callers must not
        // use them after their last Release of the engine.
        for (TAnimValue* value : fKept) value->Release();
    }
    TAnimValue* KeptValue(float v) {
        TAnimValue* value = NewAnimValue('qfix');
        value->SetValue(&v, 0);
        fKept.push_back(value);
        return value;
    }

    Script& fScript;
    ULONG fCount = 1;
    int16_t fDeclared = 0;
    std::vector<TAnimValue*> fKept;
};

class ScriptedFactory final : public IClassFactory {
public:
    explicit ScriptedFactory(Script& script) : fScript(script) {}
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = this;
        return S_OK;
    }
    // The factory is a member of the fixture, not a heap object, so the counts are fixed and
    // Release deletes nothing.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // Every call makes a new engine, whose first reference belongs to the caller; all of them read
    // the same script.
    HRESULT CreateInstance(IUnknown*, const IID&, void** object) override {
        *object = new ScriptedAnimation(fScript);
        return S_OK;
    }
    HRESULT LockServer(int) override { return S_OK; }

private:
    Script& fScript;
};

/// A transform whose position is animated by the scripted engine.
class MotionPathFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fModule = dlopen(TESSERA_FORWARDING_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, fModule) << dlerror();
        fSetForward = reinterpret_cast<void (*)(IClassFactory*)>(dlsym(fModule, "SetForwardedClassObject"));
        ASSERT_NE(nullptr, fSetForward);
        // The factory has to be in place before animation is enabled below, because that is when
        // the engine is created through it.
        fSetForward(&fFactory);
        auto* module = new TPlugInModule(TESSERA_FORWARDING_MODULE);
        fEnv.Registry().AdoptModule(module);
        const GUID id = {0x4321, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
        fEnv.Registry().AddPlugInComponent(kAnimationFamily, "Key frames", kAnimationComponentID, module, &id,
                                           &id, nullptr, nullptr, 0);
        fTransform.GetPositionPart().EnableAnimation(true);
        ASSERT_NE(nullptr, fTransform.GetPositionPart().GetAnimation());
    }
    void TearDown() override {
        // The engine goes first, while the module is still loaded. Then the module's pointer to
        // the factory is cleared, as the factory dies with the fixture.
        fTransform.GetPositionPart().EnableAnimation(false);
        if (fModule) {
            fSetForward(nullptr);
            dlclose(fModule);
        }
    }

    static std::vector<int32_t> Times(const TPositionTriple& t) {
        std::vector<int32_t> out;
        for (int32_t i = 1; i <= t.Count(); ++i) out.push_back(t.Time(i));
        return out;
    }

    // Members are destroyed in reverse order, so the transform goes before the factory and script
    // its engine depends on, and the environment with the registry goes last.
    anim_test::AnimationEnvironment fEnv{anim_test::AnimationEnvironment::Engine::None};
    Script fScript;
    ScriptedFactory fFactory{fScript};
    void* fModule = nullptr;
    void (*fSetForward)(IClassFactory*) = nullptr;
    TTransform fTransform;
};

TEST_F(MotionPathFixture, PathMergesSampleAndKeyTimes) {
    struct Case {
        const char* name;
        std::vector<Key> xKeys;
        int32_t start, end;
        int16_t step;
        std::vector<int32_t> pathTimes;
    };
    // Sampling 0 to 1800 by 600 gives 0, 600, 1200 and 1800; the key at 900 is slotted in, while
    // the one at 0 adds no second entry. An end off the step is appended, and once only even if a
    // key lies there too.
    const Case cases[] = {
        {"key between samples", {{0, 5}, {900, 7}}, 0, 1800, 600, {0, 600, 900, 1200, 1800}},
        {"no keys, end off the step", {}, 0, 1000, 300, {0, 300, 600, 900, 1000}},
        {"key at a sample time", {{600, 42}}, 0, 1200, 600, {0, 600, 1200}},
        {"key at the end", {{1000, 1}}, 0, 1000, 400, {0, 400, 800, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fScript.keys[0] = c.xKeys;
        TPositionTriple path, keys;
        ComputeMotionPath(fTransform, path, c.start, c.end, c.step, keys);
        EXPECT_EQ(c.pathTimes, Times(path));
        EXPECT_EQ(c.xKeys.size(), static_cast<size_t>(keys.Count()));
    }
}

TEST_F(MotionPathFixture, KeyBetweenSamplesKeepsItsValueAndSamplesKeepTheirs) {
    fScript.keys[0] = {{0, 5}, {900, 7}};
    TPositionTriple path, keys;
    ComputeMotionPath(fTransform, path, 0, 1800, 600, keys);
    ASSERT_EQ(5, path.Count());
    // Entry 1 (time 0) is a key at a sample time: the sampled values win.
    EXPECT_FLOAT_EQ(ScriptedValue(1, 0), path.X(1));
    // Entry 3 is the key at 900: its own x, y and z from the engine's value at that time.
    EXPECT_EQ(900, path.Time(3));
    // The key's 7 is expected here, where the formula would give 109; y and z have no keys and
    // take 209 and 309.
    EXPECT_FLOAT_EQ(7, path.X(3));
    EXPECT_FLOAT_EQ(ScriptedValue(2, 900), path.Y(3));
    EXPECT_FLOAT_EQ(ScriptedValue(3, 900), path.Z(3));
    // The entry after the inserted key still holds the sample for 1200, 312, so the insertion
    // shifts no sampled value to another time.
    EXPECT_FLOAT_EQ(ScriptedValue(3, 1200), path.Z(4));
}

TEST_F(MotionPathFixture, KeyTripleTakesMissingCoordinatesFromTheEngine) {
    fScript.keys[0] = {{0, 1}, {300, 2}};
    fScript.keys[1] = {{300, 20}};
    TPositionTriple path, keys;
    ComputeMotionPath(fTransform, path, 0, 600, 600, keys);
    ASSERT_EQ((std::vector<int32_t>{0, 300}), Times(keys));
    // The rows are {1, 200, 300} at time 0 and {2, 20, 303} at 300: y has a key at 300 but none at
    // 0, and z has none at all.
    const float expected[2][3] = {{1, ScriptedValue(2, 0), ScriptedValue(3, 0)},
                                  {2, 20, ScriptedValue(3, 300)}};
    for (int32_t i = 1; i <= 2; ++i) {
        EXPECT_FLOAT_EQ(expected[i - 1][0], keys.X(i));
        EXPECT_FLOAT_EQ(expected[i - 1][1], keys.Y(i));
        EXPECT_FLOAT_EQ(expected[i - 1][2], keys.Z(i));
    }
    // Only the coordinates without a key at a time were asked: y and z at 0, z at 300.
    EXPECT_EQ(3, fScript.valueRequests);
}

TEST_F(MotionPathFixture, KeyTimesAreTheUnionInOrder) {
    // Time 600 is keyed in both x and y and must come out once.
    fScript.keys[0] = {{0, 1}, {600, 1}};
    fScript.keys[1] = {{300, 1}, {600, 2}};
    fScript.keys[2] = {{2000, 1}}; // outside the range
    TDynamicArray times(sizeof(int32_t));
    PushTick(times, 99); // emptied first
    GetPositionKeyTimes(fTransform, times, 0, 1800);
    std::vector<int32_t> got;
    for (int32_t i = 1; i <= times.Count(); ++i) {
        int32_t t;
        std::memcpy(&t, times.Get(i), sizeof t);
        got.push_back(t);
    }
    EXPECT_EQ((std::vector<int32_t>{0, 300, 600}), got);
}

TEST_F(MotionPathFixture, AnEndOffTheStepTakesTheEnginesValueThere) {
    TPositionTriple path, keys;
    ComputeMotionPath(fTransform, path, 0, 1000, 300, keys);
    ASSERT_EQ(5, path.Count());
    EXPECT_FLOAT_EQ(ScriptedValue(1, 900), path.X(4));
    // The next step after 900 would be 1200, past the end, so the last entry is a value asked for
    // at 1000: 110 for x and 310 for z.
    EXPECT_FLOAT_EQ(ScriptedValue(1, 1000), path.X(5));
    EXPECT_FLOAT_EQ(ScriptedValue(3, 1000), path.Z(5));
}

// Without a valid step nothing can be sampled, yet the key triple is still filled, as it does not
// depend on the step.
TEST_F(MotionPathFixture, StepBelowOneGivesNoPath) {
    fScript.keys[0] = {{0, 1}};
    TPositionTriple path, keys;
    ComputeMotionPath(fTransform, path, 0, 600, 0, keys);
    EXPECT_EQ(0, path.Count());
    EXPECT_EQ(1, keys.Count());
}

TEST(MotionPath, WithoutAnimationBothOutputsAreEmpty) {
    TTransform transform;
    TPositionTriple path, keys;
    // Both outputs start with an entry, so the test shows they are emptied and not merely left
    // alone.
    path.Append(1, 2, 3, 4);
    keys.Append(1, 2, 3, 4);
    ComputeMotionPath(transform, path, 0, 1800, 600, keys);
    EXPECT_EQ(0, path.Count());
    EXPECT_EQ(0, keys.Count());
    TDynamicArray times(sizeof(int32_t));
    PushTick(times, 5);
    GetPositionKeyTimes(transform, times, 0, 1800);
    EXPECT_EQ(0, times.Count());
}

} // namespace

}  // namespace MotionPathTestFile
