// Tests of tweeners: the tween through the plug-in, the host object's interfaces, reading and
// the family registrations.
#include "scene/TTweener.h"

#include "components/TComponentRegistry.h"
#include "components/tests/TestPlugInObject.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/TAnimValue.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TTimeManager.h"
#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TTweenerTestFile {

namespace {

/// What the test tweener plug-in answers and what it was asked.
struct TweenScript {
    // By default the plug-in declines the tween, which makes the host ask for a factor and blend
    // the values itself.
    HRESULT tweenAnswer = E_NOTIMPL;
    HRESULT factorAnswer = S_OK;
    float factor = 0.25f;
    bool offersSecond = true;

    int tweens = 0;
    // Stays empty until GetTweenFactor is called, so emptiness shows that the host never asked.
    std::vector<int32_t> factorArguments; ///< time, key time, next key time
    IUnknown* drawnOn = nullptr;
    TAnimValue* drawnFirst = nullptr;
    TAnimValue* drawnSecond = nullptr;
    void* secondaryArgument = nullptr;
};
// Global because the registry creates the plug-ins through a plain function, leaving a test no way
// to hand one its script. All plug-ins alive at once share it.
TweenScript gScript;
int gLiveTweenerPlugIns = 0;

// Reads its answers from gScript at the time of each call, so a test can change them after the
// tweener has been made.
class TTestTweenerPlugIn final
    : public component_test::TTestPlugInObject<TTestTweenerPlugIn, ITweenerPlugIn, 16, ITweenerSecond> {
public:
    TTestTweenerPlugIn() : TTestPlugInObject(&gLiveTweenerPlugIns) {}

    void* FindOtherInterface(const IID& iid) {
        // The cast to ITweenerSecond comes before the conversion to void*, because that base has
        // its own address within the object and the caller will use the pointer as that interface.
        return IsEqualGUID(iid, IID_TweenerSecond) && gScript.offersSecond
                   ? static_cast<ITweenerSecond*>(this)
                   : nullptr;
    }
    HRESULT GetTweenFactor(float* factor, int32_t time, int32_t keyTime, int32_t nextKeyTime) override {
        // Arguments are recorded and the factor is written even when the answer is a failure, so
        // the host has to go by the answer and not by the number.
        gScript.factorArguments = {time, keyTime, nextKeyTime};
        *factor = gScript.factor;
        return gScript.factorAnswer;
    }
    HRESULT DoTween(TAnimValue*, int32_t, TAnimKeyRecord*) override {
        ++gScript.tweens;
        // The result value is left untouched, so any change to it comes from the host.
        return gScript.tweenAnswer;
    }
    HRESULT Draw(IUnknown* view, TAnimValue* first, TAnimValue* second) override {
        // Kept without taking a reference, since the tests only compare the address.
        gScript.drawnOn = view;
        gScript.drawnFirst = first;
        gScript.drawnSecond = second;
        return S_OK;
    }
    HRESULT SecondaryCall(void* argument) override {
        gScript.secondaryArgument = argument;
        return S_OK;
    }

private:
    ~TTestTweenerPlugIn() = default;
};

// Ignores the component info, so 'line' and 'ease' behave alike and differ only in the identifier
// they are registered under.
TExternalComponent* CreateTestTweener(TComponentInfo*) {
    auto* component = new TTweenerComponent;
    // The plug-in has more than one interface base, so the cast names the one the component is
    // handed.
    component->SetPlugInObject(static_cast<ITweenerPlugIn*>(new TTestTweenerPlugIn));
    return component;
}

/// A registry with the animation families and two built-in tweeners, 'line' and 'ease'.
class TweenerEnvironment {
public:
    TweenerEnvironment() : fAnimation(anim_test::AnimationEnvironment::Engine::None) {
        // Starts from the default script, so a test must set its answers after creating the
        // environment. Tests declare it first, which also means that their later references are
        // released while the registry still exists.
        gScript = {};
        gLiveTweenerPlugIns = 0;
        // The families come before the two tweeners, which are added under kTweenerFamily.
        RegisterAnimationFamilies(fAnimation.Registry());
        for (OSType id : {OSType('line'), OSType('ease')})
            fAnimation.Registry().AddBuiltInComponent(kTweenerFamily, "Test tweener", id, &CreateTestTweener,
                                                      nullptr, nullptr, 0);
    }
    // Clears recorded pointers to objects that belonged to the test.
    ~TweenerEnvironment() { gScript = {}; }
    TComponentRegistry& Registry() { return fAnimation.Registry(); }

private:
    anim_test::AnimationEnvironment fAnimation;
};

// Lets unique_ptr give up a counted object through Release instead of delete. A Ref takes over the
// reference it is given without adding one, and a null result is simply not released.
struct ReleaseObject {
    template <class T>
    void operator()(T* object) const {
        object->Release();
    }
};
template <class T>
using Ref = std::unique_ptr<T, ReleaseObject>;

Ref<TAnimValue> Real(float value) {
    Ref<TAnimValue> object(NewAnimValue('qfix'));
    object->SetValue(&value, 0);
    return object;
}

float RealOf(TAnimValue& value) {
    // -1 is a value no test expects, so a read that writes nothing shows up as a mismatch.
    float result = -1;
    value.GetValue(&result, 0, nullptr);
    return result;
}

/// Two keys, 0 at time 10 and 10 at time 30 (16.16), linked in time order.
struct TwoKeys {
    Ref<TAnimValue> first = Real(0), second = Real(10);
    TAnimKeyRecord key{first.get(), nullptr, nullptr, 10 << 16, 0};
    TAnimKeyRecord next{second.get(), &key, nullptr, 30 << 16, 0};
    // The forward link is set once both records exist. The records point at each other inside this
    // object, so it must stay where it was made.
    TwoKeys() { key.next = &next; }
};

TEST(ComputeTween, BlendsByThePlugInsFactorOnlyWhenItLeavesTheTweenToTheHost) {
    struct Case {
        HRESULT tweenAnswer, factorAnswer;
        bool factorAsked;
        float result;
    };
    // In the first case the host computes 0 + 0.25 * (10 - 0) = 2.5. The others expect the
    // starting 7, which is neither a key's value nor the blend, so an untouched result can be
    // recognised.
    const Case cases[] = {
        {E_NOTIMPL, S_OK, true, 2.5f},      // blended at 0.25
        {S_OK, S_OK, false, 7.0f},          // the plug-in did the tween
        {E_FAIL, S_OK, false, 7.0f},        // any other answer counts as done
        {E_NOTIMPL, E_NOTIMPL, true, 7.0f}, // neither: the result stays
    };
    for (const Case& c : cases) {
        // A new environment for each case resets the script, which keeps the tween count at 1 and
        // the factor arguments empty at the start.
        TweenerEnvironment environment;
        gScript.tweenAnswer = c.tweenAnswer;
        gScript.factorAnswer = c.factorAnswer;
        Ref<TTweener> tweener(TTweener::InitWithType('line'));
        TwoKeys keys;
        Ref<TAnimValue> result = Real(7);
        // The host answers S_OK in all four cases, even when the plug-in fails or declines both
        // calls.
        EXPECT_EQ(S_OK, tweener->DoTween(result.get(), 15 << 16, &keys.key));
        EXPECT_EQ(1, gScript.tweens);
        EXPECT_EQ(c.factorAsked, !gScript.factorArguments.empty()) << std::hex << c.tweenAnswer;
        if (c.factorAsked) {
            EXPECT_EQ((std::vector<int32_t>{15 << 16, 10 << 16, 30 << 16}), gScript.factorArguments);
        }
        EXPECT_EQ(c.result, RealOf(*result)) << std::hex << c.tweenAnswer << " " << c.factorAnswer;
    }
}

TEST(ComputeTween, WithoutANextKeyLeavesTheResult) {
    TweenerEnvironment environment;
    Ref<TTweener> tweener(TTweener::InitWithType('line'));
    TwoKeys keys;
    Ref<TAnimValue> result = Real(7);
    // Passes the last key, at time 30, whose next link is null. The default script leaves the
    // tween to the host, which then has no second value to blend towards.
    tweener->DoTween(result.get(), 40 << 16, &keys.next);
    EXPECT_EQ(7.0f, RealOf(*result));
}

TEST(TTweener, InitWithTypeFailsForATweenerThatIsNotInstalled) {
    TweenerEnvironment environment;
    EXPECT_FAILURE(TTweener::InitWithType('none'), -1);
}

TEST(TTweener, AnswersItsTwoInterfacesAndPassesOtherIdsToThePlugIn) {
    TweenerEnvironment environment;
    Ref<TTweener> tweener(TTweener::InitWithType('line'));
    void* object = nullptr;
    ASSERT_EQ(S_OK, tweener->QueryInterface(IID_Tweener, &object));
    // The two interfaces sit at different addresses in the tweener, so each returned pointer is
    // compared with the matching base.
    EXPECT_EQ(static_cast<ITweener*>(tweener.get()), object);
    // QueryInterface added a reference, and object is only a void*, so the release goes through
    // the known interface.
    static_cast<IUnknown*>(static_cast<ITweener*>(tweener.get()))->Release();
    ASSERT_EQ(S_OK, tweener->QueryInterface(IID_IUnknown, &object));
    // IUnknown resolves to the ITweener side, giving the object one fixed identity pointer as COM
    // requires.
    EXPECT_EQ(static_cast<ITweener*>(tweener.get()), object);
    tweener->Release();
    ASSERT_EQ(S_OK, tweener->QueryInterface(IID_TweenerSecond, &object));
    EXPECT_EQ(static_cast<ITweenerSecond*>(tweener.get()), object);
    // One reference from creation and one from the query: both interfaces share a single count.
    EXPECT_EQ(2, tweener->GetRefCount());
    static_cast<ITweenerSecond*>(object)->Release();
    EXPECT_EQ(1, tweener->GetRefCount());

    ASSERT_EQ(S_OK, tweener->QueryInterface(IID_IComponentMain, &object));
    EXPECT_EQ(tweener->GetComponent()->GetPlugInObject(), object);
    // This pointer is the plug-in object itself, so the release balances a reference on the
    // plug-in and not on the tweener.
    static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(E_NOINTERFACE, tweener->QueryInterface(IID_IClassFactory, &object));
}

TEST(TTweener, ReleasingTheLastReferenceReleasesTheComponent) {
    TweenerEnvironment environment;
    // Held as a raw pointer because the test gives up the last reference itself; a Ref would
    // release it a second time.
    TTweener* tweener = TTweener::InitWithType('line');
    EXPECT_EQ(1, gLiveTweenerPlugIns);
    EXPECT_EQ(0u, tweener->Release());
    EXPECT_EQ(0, gLiveTweenerPlugIns);
}

TEST(TTweener, CloneIsEqualToItsOriginalAndAnotherTweenerIsNot) {
    TweenerEnvironment environment;
    Ref<TTweener> line(TTweener::InitWithType('line'));
    Ref<ITweener> clone(line->Clone());
    EXPECT_NE(static_cast<ITweener*>(line.get()), clone.get());
    // The clone has a component of its own, yet still compares equal, so equality does not depend
    // on sharing one.
    EXPECT_NE(line->GetComponent(), static_cast<TTweener*>(clone.get())->GetComponent());
    EXPECT_TRUE(line->IsEqual(clone.get()));
    Ref<TTweener> ease(TTweener::InitWithType('ease'));
    // Both tweeners use the same plug-in class and name, so the component identifier is what tells
    // them apart.
    EXPECT_FALSE(line->IsEqual(ease.get()));
}

TEST(TTweener, SecondaryCallReachesThePlugInsSecondInterface) {
    TweenerEnvironment environment;
    Ref<TTweener> tweener(TTweener::InitWithType('line'));
    int argument = 0;
    EXPECT_EQ(S_OK, tweener->SecondaryCall(&argument));
    EXPECT_EQ(&argument, gScript.secondaryArgument);
    // Withdrawn after the tweener was made and already used, so the second interface has to be
    // asked for at each call.
    gScript.offersSecond = false;
    EXPECT_EQ(E_NOINTERFACE, tweener->SecondaryCall(&argument));
}

/// What the tweener chooser of the window layer was handed, and what it answers.
struct ChooserScript {
    OSType shownType = 0;
    // Starts as true so that the check for a copy fails if the chooser is never called.
    bool shownIsTheTweenersOwn = true;
    void* argument = nullptr;
    OSType answer = 0; ///< 0: cancelled
    TTweenerComponent* tweenersOwn = nullptr;
} gChooser;

TTweenerComponent* ScriptedChooser(TTweenerComponent* current, void* argument) {
    gChooser.shownType = current->GetComponentID();
    gChooser.shownIsTheTweenersOwn = current == gChooser.tweenersOwn;
    gChooser.argument = argument;
    // The chooser owns the reference it is handed and gives it up even when cancelled. The
    // identifier has to be read before this, as the copy may be gone afterwards.
    current->Release();
    if (!gChooser.answer) return nullptr;
    // The new component's reference passes to the caller, which builds the chosen tweener on it.
    return static_cast<TTweenerComponent*>(GetComponentRegistry()->NewComponent(kTweenerFamily, gChooser.answer));
}

/// Installs the scripted chooser for its life.
class ScriptedChooserScope {
public:
    // Setting a chooser returns the one before it, which the destructor puts back. gChooser is
    // cleared here, so a test fills it in after creating the scope.
    ScriptedChooserScope() : fPrevious(SetTweenerChooser(&ScriptedChooser)) { gChooser = {}; }
    ~ScriptedChooserScope() { SetTweenerChooser(fPrevious); }
    // A copy would put the previous chooser back a second time.
    ScriptedChooserScope(const ScriptedChooserScope&) = delete;
    ScriptedChooserScope& operator=(const ScriptedChooserScope&) = delete;

private:
    TweenerChooser fPrevious;
};

// Choosing shows a copy of the tweener's component with the argument, and answers a new tweener
// on the component chosen, or none when the chooser is cancelled or missing.
TEST(TTweener, ChooseAnswersANewTweenerOnTheChosenComponent) {
    TweenerEnvironment environment;
    Ref<TTweener> line(TTweener::InitWithType('line'));
    EXPECT_EQ(nullptr, line->Choose(nullptr)) << "no chooser";
    ScriptedChooserScope scope;
    gChooser.tweenersOwn = line->GetComponent();
    int argument = 0;
    struct Case {
        OSType answer;
        OSType made;
    };
    // Covers cancelling, another kind and the same kind; choosing 'line' again must still give a
    // new tweener, not the old one.
    const Case kCases[] = {{0, 0}, {'ease', 'ease'}, {'line', 'line'}};
    for (const Case& c : kCases) {
        gChooser.answer = c.answer;
        Ref<ITweener> chosen(line->Choose(&argument));
        // Checked before the cancelled case is skipped, since the chooser is shown its copy either
        // way.
        EXPECT_EQ(OSType('line'), gChooser.shownType);
        EXPECT_FALSE(gChooser.shownIsTheTweenersOwn) << "a copy is shown";
        EXPECT_EQ(&argument, gChooser.argument);
        if (!c.made) {
            EXPECT_EQ(nullptr, chosen.get());
            continue;
        }
        ASSERT_NE(nullptr, chosen.get());
        EXPECT_NE(static_cast<ITweener*>(line.get()), chosen.get());
        EXPECT_EQ(c.made, static_cast<TTweener*>(chosen.get())->GetComponent()->GetComponentID());
    }
    EXPECT_EQ(OSType('line'), line->GetComponent()->GetComponentID()) << "the tweener itself is unchanged";
}

/// A view that answers the view interface with a companion object.
class TTestView final : public IUnknown {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!IsEqualGUID(iid, IID_TweenerViewInterface)) return E_NOINTERFACE;
        *object = &fViewInterface;
        fViewInterface.AddRef();
        return S_OK;
    }
    // The view lives on the test's stack, so its count is fixed and never destroys it.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    class TViewInterface final : public IUnknown {
    public:
        HRESULT QueryInterface(const IID&, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return static_cast<ULONG>(++fCount); }
        ULONG Release() override { return static_cast<ULONG>(--fCount); }
        // Starts at 0 rather than 1, so a return to 0 means every reference handed out by the view
        // was released.
        int fCount = 0;
    } fViewInterface;
};

TEST(TTweener, DrawHandsThePlugInTheViewInterfaceAndTheValues) {
    TweenerEnvironment environment;
    Ref<TTweener> tweener(TTweener::InitWithType('line'));
    TTestView view;
    TwoKeys keys;
    EXPECT_EQ(S_OK, tweener->Draw(&view, keys.first.get(), keys.second.get()));
    EXPECT_EQ(&view.fViewInterface, gScript.drawnOn);
    EXPECT_EQ(keys.first.get(), gScript.drawnFirst);
    EXPECT_EQ(keys.second.get(), gScript.drawnSecond);
    // The tweener must release the view interface it asked for once the plug-in has drawn.
    EXPECT_EQ(0, view.fViewInterface.fCount);
}

TEST(ReadTweener, ReadsATweenerOrNothing) {
    TweenerEnvironment environment;
    Ref<TTweener> tweener(TTweener::InitWithType('ease'));
    // Only the component reference is written; reading it back has to wrap a new component in a
    // new tweener.
    const std::string text = Written([&](TStream& s) { WriteComponentRef(s, tweener->GetComponent()); });
    Reader reader(text);
    Ref<TTweener> read(ReadTweener(*reader));
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(OSType('ease'), read->GetComponent()->GetComponentID());
    EXPECT_TRUE(read->IsEqual(tweener.get()));

    // A null component reference is valid input and reads as no tweener, without a failure.
    Reader none(Written([](TStream& s) { WriteComponentRef(s, nullptr); }));
    EXPECT_EQ(nullptr, ReadTweener(*none));
}

TEST(RegisterAnimationFamilies, RegistersTheTweenerFamilyAndTheOthers) {
    TweenerEnvironment environment;
    TComponentFamily* tweeners = environment.Registry().FindFamily(kTweenerFamily);
    ASSERT_NE(nullptr, tweeners);
    EXPECT_STREQ("Tweeners", tweeners->name);
    EXPECT_EQ(kNoComponent, tweeners->defaultID);
    ASSERT_NE(nullptr, tweeners->functionTableFactory);
    TPlugInFunctionTable* table = tweeners->functionTableFactory(nullptr);
    EXPECT_NE(nullptr, dynamic_cast<TTweenerModule*>(table));
    // The function table is owned by the caller and deleted directly, whereas the instance below
    // is counted and has to be released.
    delete table;
    ASSERT_NE(nullptr, tweeners->instanceFactory);
    TExternalComponent* instance = tweeners->instanceFactory();
    EXPECT_NE(nullptr, dynamic_cast<TTweenerComponent*>(instance));
    instance->Release();
    for (OSType family : {kAnimationFamily, kBehaviorFamily, OSType('TMgr')})
        EXPECT_NE(nullptr, environment.Registry().FindFamily(family)) << family;
}

} // namespace

}  // namespace TTweenerTestFile
