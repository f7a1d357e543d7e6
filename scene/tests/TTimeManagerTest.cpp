/*
 * Exercises TTimeManager in two states: with a COM-style plug-in behind it, to which it passes
 * time, mode and its stream block, and without one, when it is a dummy that gives fixed answers.
 * RecordingTimeManager stands at the far end of that path and exposes what reached it. For
 * NewTimeManager, TimeManagerEnvironment loads a module, hands it DispatchingFactory and registers
 * a component, so a request travels through registry and module to the recording plug-in. Whether
 * animation is available is remembered between calls, so one test clears that answer before asking
 * again.
 */
#include "scene/TTimeManager.h"

#include "foundation/tests/support/TokenStreams.h"
#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <memory>
#include <string>

namespace TTimeManagerTestFile {

namespace {

using namespace anim_test;

/// The interface id under which the test module's time manager is registered.
constexpr IID kTestTimeManagerIID = {0x5678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};

/// A time manager plug-in that keeps its time and mode, and stores the time as "TIME n".
class RecordingTimeManager final : public ITimeManager {
public:
    // Counts the living instances, so a test can tell that releasing the wrapper also destroyed
    // the plug-in behind it.
    static inline int sLive = 0;
    RecordingTimeManager() { ++sLive; }

    // Answers to IUnknown and the test id alone. As COM asks, a refused query nulls the result,
    // and a granted one adds a reference that the caller must release.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, kTestTimeManagerIID)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        // The count is copied out first because fCount is gone once the object has deleted itself.
        const ULONG left = --fCount;
        if (left == 0) {
            --sLive;
            delete this;
        }
        return left;
    }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT SetTime(int32_t time) override {
        fTime = time;
        return S_OK;
    }
    int32_t GetTime() override { return fTime; }
    HRESULT ReadFrom(IUnknown* stream) override {
        // The cast is unchecked: the stream argument must be a StreamExtension, whose fStream is
        // the token stream to read from.
        TStream& in = static_cast<StreamExtension*>(stream)->fStream;
        ExpectOpenBrace(in);
        if (ReadOSTypeToken(in) != 'TIME') return E_FAIL;
        fTime = ReadIntToken(in);
        ExpectCloseBrace(in);
        return S_OK;
    }
    // Writes the bare entry without braces, while ReadFrom consumes both braces itself. The
    // wrapper's Write puts "TMgr {" and "}" around whatever comes from here.
    HRESULT WriteTo(IUnknown* stream) override {
        WriteIntToken(static_cast<StreamExtension*>(stream)->fStream, 'TIME', fTime);
        return S_OK;
    }
    // Hands back the mode being replaced, so it has to be saved before fMode is overwritten.
    HRESULT SetMode(uint8_t mode, uint8_t* previous) override {
        *previous = fMode;
        fMode = mode;
        return S_OK;
    }

    int32_t fTime = 0;
    uint8_t fMode = 0;

private:
    // Starts at 1: whoever creates the object already owns a reference and need not call AddRef.
    ULONG fCount = 1;
};

/// A wrapper holding a recording plug-in (the wrapper keeps the one reference).
std::unique_ptr<TTimeManager> ManagerWithPlugIn(RecordingTimeManager*& plugIn) {
    auto manager = std::make_unique<TTimeManager>();
    // The caller's pointer is borrowed. It is good for looking inside the plug-in as long as the
    // returned manager lives, and must not be released.
    plugIn = new RecordingTimeManager;
    manager->SetPlugInObject(plugIn);
    return manager;
}

/// Makes the key-frame engine for the engine's interface id and the recording time manager for
/// the time manager's.
class DispatchingFactory final : public IClassFactory {
public:
    explicit DispatchingFactory(IClassFactory& engines) : fEngines(engines) {}
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = this;
        return S_OK;
    }
    // The factory is a member of TimeManagerEnvironment, so its lifetime does not depend on
    // references; the counts are constants and Release deletes nothing.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override {
        // One module serves both kinds of object, so the interface id decides: anything but the
        // time manager's id goes on to the engine factory.
        if (!IsEqualGUID(iid, kTestTimeManagerIID)) return fEngines.CreateInstance(outer, iid, object);
        *object = static_cast<ITimeManager*>(new RecordingTimeManager);
        return S_OK;
    }
    HRESULT LockServer(int) override { return S_OK; }

private:
    IClassFactory& fEngines;
};

/// The animation environment with the key-frame engine installed, family 'TMgr' registered and,
/// when asked, the recording time manager installed as 'TMgr' 'ver1' in the same test module.
class TimeManagerEnvironment {
public:
    enum class Manager { None, Installed };

    explicit TimeManagerEnvironment(Manager manager) {
        // The family is registered in both modes. With Manager::None it then exists without a
        // component, which is the case the fallback test needs.
        RegisterTimeManagerFamily(fAnimation.Registry());
        if (manager == Manager::None) return;
        fModule = dlopen(TESSERA_FORWARDING_MODULE, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(nullptr, fModule) << dlerror();
        if (!fModule) return;
        // The module gets its class object before the component is registered, so the factory is
        // in place by the time a manager can be requested.
        reinterpret_cast<void (*)(IClassFactory*)>(dlsym(fModule, "SetForwardedClassObject"))(&fFactory);
        auto* module = new TPlugInModule(TESSERA_FORWARDING_MODULE);
        fAnimation.Registry().AdoptModule(module);
        const GUID classID = {0x5678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
        fAnimation.Registry().AddPlugInComponent(kTimeManagerFamily, "Clock", kTimeManagerComponentID, module,
                                                 &kTestTimeManagerIID, &classID, nullptr, nullptr, 0);
    }
    ~TimeManagerEnvironment() {
        // A destructor's body runs before its members are destroyed, so this handle is closed
        // first and fAnimation goes afterwards.
        if (fModule) dlclose(fModule);
    }
    TimeManagerEnvironment(const TimeManagerEnvironment&) = delete;
    TimeManagerEnvironment& operator=(const TimeManagerEnvironment&) = delete;

    TComponentRegistry& Registry() { return fAnimation.Registry(); }

private:
    // Declared before the environment, which hands the module's class object back on its way out.
    DispatchingFactory fFactory{fAnimation.fFactory};
    AnimationEnvironment fAnimation{AnimationEnvironment::Engine::Installed};
    void* fModule = nullptr;
};

// Availability ---------------------------------------------------------------------------------

TEST(IsAnimationAvailable, AsksTheRegistryOnlyOnce) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    EXPECT_TRUE(IsAnimationAvailable());
    EXPECT_TRUE(IsAnimationAvailable());
    // Two questions but one engine made: the second answer comes from memory, without creating
    // another object.
    EXPECT_EQ(1, environment.fFactory.fMade);
    EXPECT_EQ(0, RecordingAnimation::sLive) << "the engine made to ask is released";
}

TEST(IsAnimationAvailable, WithoutRegistryOrEngineAnimationIsOff) {
    ForgetAnimationAvailability();
    EXPECT_FALSE(IsAnimationAvailable()) << "no registry";
    // The "no registry" answer just given would otherwise be remembered, and the second check
    // would not reach the new environment.
    ForgetAnimationAvailability();
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    EXPECT_FALSE(IsAnimationAvailable()) << "no 'anim' 'ver1'";
}

// The dummy manager ----------------------------------------------------------------------------

TEST(TTimeManager, TheDummyAnswersTimeZeroAndModeTrue) {
    TTimeManager manager;
    // Without a plug-in there is nowhere to keep the time, so 900 is dropped and GetTime still
    // answers 0.
    manager.SetTime(900);
    EXPECT_EQ(0, manager.GetTime());
    EXPECT_TRUE(manager.SetMode(false));
    EXPECT_TRUE(manager.SetMode(true));
    // Even the dummy writes its key and an empty pair of braces, so a reader finds a well-formed
    // block.
    EXPECT_EQ("TMgr {\r\n }\r\n", Written([&](TStream& out) { manager.Write(out, 'TMgr'); }));
}

// The plug-in's operations ---------------------------------------------------------------------

TEST(TTimeManager, PassesTimeAndModeToThePlugIn) {
    RecordingTimeManager* plugIn = nullptr;
    auto manager = ManagerWithPlugIn(plugIn);
    manager->SetTime(2700);
    EXPECT_EQ(2700, plugIn->fTime);
    plugIn->fTime = 450;
    EXPECT_EQ(450, manager->GetTime());
    // The plug-in's mode starts at 0, so the first switch answers false and the switch back
    // answers true.
    EXPECT_FALSE(manager->SetMode(true)) << "answers the mode it replaced";
    EXPECT_EQ(1, plugIn->fMode);
    EXPECT_TRUE(manager->SetMode(false));
    EXPECT_EQ(0, plugIn->fMode);
}

TEST(TTimeManager, ThePlugInWritesAndReadsItsBlockThroughTheStream) {
    RecordingTimeManager* plugIn = nullptr;
    auto manager = ManagerWithPlugIn(plugIn);
    plugIn->fTime = 1234;
    const std::string text = Written([&](TStream& out) {
        // The extension has to exist on the stream before Write: it is the interface the plug-in
        // receives, and without it the block stays empty.
        StreamExtension extension(out);
        manager->Write(out, 'TMgr');
    });
    EXPECT_EQ("TMgr {\r\n TIME 1234\r\n }\r\n", text);

    RecordingTimeManager* readPlugIn = nullptr;
    auto read = ManagerWithPlugIn(readPlugIn);
    // The trailing "next" shows where reading stopped. It would not be the next token if Read took
    // too little or too much.
    Reader in(text + "next 1");
    StreamExtension extension(*in);
    // The caller takes the key; Read expects the stream to stand at the opening brace.
    EXPECT_EQ('TMgr', ReadOSTypeToken(*in));
    read->Read(*in);
    EXPECT_EQ(1234, read->GetTime());
    EXPECT_EQ('next', ReadOSTypeToken(*in));
}

// Reading needs both a plug-in and a stream extension, and the three cases lack one or both. The
// nested braces check that skipping pairs them up instead of stopping at the first closing one.
TEST(TTimeManager, ABlockNothingCanReadIsSkipped) {
    struct Case {
        bool plugIn, extension;
    };
    const Case kCases[] = {{false, false}, {false, true}, {true, false}};
    for (const Case& c : kCases) {
        RecordingTimeManager* plugIn = nullptr;
        auto manager = c.plugIn ? ManagerWithPlugIn(plugIn) : std::make_unique<TTimeManager>();
        Reader in("{ TIME 77 { nested } } next 1");
        std::unique_ptr<StreamExtension> extension;
        if (c.extension) extension = std::make_unique<StreamExtension>(*in);
        manager->Read(*in);
        EXPECT_EQ('next', ReadOSTypeToken(*in)) << "plug-in " << c.plugIn << ", extension " << c.extension;
        // Holds with a plug-in too: its time is still 0 because the 77 was skipped, not delivered.
        EXPECT_EQ(0, manager->GetTime());
    }
}

TEST(TTimeManager, WithoutStreamInterfaceThePlugInWritesNothing) {
    RecordingTimeManager* plugIn = nullptr;
    auto manager = ManagerWithPlugIn(plugIn);
    plugIn->fTime = 99;
    EXPECT_EQ("TMgr {\r\n }\r\n", Written([&](TStream& out) { manager->Write(out, 'TMgr'); }));
}

// Making managers ------------------------------------------------------------------------------

TEST(NewTimeManager, WithoutAnimationMakesTheDummy) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    RegisterTimeManagerFamily(environment.Registry());
    TTimeManager* manager = NewTimeManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(nullptr, manager->GetPlugInObject());
    EXPECT_EQ(0, manager->GetTime());
    EXPECT_TRUE(manager->SetMode(false));
    // NewTimeManager returns a reference that belongs to the caller, who gives it up with Release
    // instead of delete.
    manager->Release();
}

TEST(NewTimeManager, WithAnimationTheRegistryMakesTheModulesManager) {
    TimeManagerEnvironment environment(TimeManagerEnvironment::Manager::Installed);
    TTimeManager* manager = NewTimeManager();
    ASSERT_NE(nullptr, manager);
    ASSERT_NE(nullptr, manager->GetPlugInObject());
    // Exactly one plug-in was made, which shows that the request got through to DispatchingFactory
    // and that the wrapper holds the result.
    EXPECT_EQ(1, RecordingTimeManager::sLive);
    ASSERT_NE(nullptr, manager->GetComponentInfo());
    EXPECT_EQ(kTimeManagerFamily, manager->GetComponentInfo()->GetFamily());
    manager->SetTime(3600);
    EXPECT_EQ(3600, manager->GetTime());
    EXPECT_FALSE(manager->SetMode(true));
    manager->Release();
    EXPECT_EQ(0, RecordingTimeManager::sLive);
}

TEST(NewTimeManager, WithAnimationButNoManagerComponentFallsBackOnTheDummy) {
    TimeManagerEnvironment environment(TimeManagerEnvironment::Manager::None);
    // Makes sure the dummy below comes from the missing component and not from animation being
    // off.
    ASSERT_TRUE(IsAnimationAvailable());
    TTimeManager* manager = NewTimeManager();
    ASSERT_NE(nullptr, manager) << "a scene always gets a manager to ask";
    EXPECT_EQ(nullptr, manager->GetPlugInObject());
    EXPECT_EQ(0, manager->GetTime());
    manager->Release();
}

TEST(RegisterTimeManagerFamily, NamesTheFamilyAndMakesDummiesForIt) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    RegisterTimeManagerFamily(environment.Registry());
    TComponentFamily* family = environment.Registry().FindFamily(kTimeManagerFamily);
    ASSERT_NE(nullptr, family);
    EXPECT_STREQ("Time", family->name);
    EXPECT_EQ(kNoComponent, family->defaultID);
    EXPECT_EQ(nullptr, family->functionTableFactory);
    // Calls the family's factory directly, without NewTimeManager, and checks by dynamic_cast that
    // the object is a wrapper with no plug-in yet.
    TExternalComponent* made = family->instanceFactory();
    auto* manager = dynamic_cast<TTimeManager*>(made);
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(nullptr, manager->GetPlugInObject());
    made->Release();
}

} // namespace

}  // namespace TTimeManagerTestFile
