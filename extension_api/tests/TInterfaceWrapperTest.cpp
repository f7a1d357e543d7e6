/*
 * Checks that the wrappers around one native behave as a single COM object: a query on one of them
 * is answered for the whole chain, and references are counted on the native. The fixture builds a
 * native with three linked wrappers and an information wrapper, and the tests then ask through
 * several of them. A request the chain cannot answer goes to the extension's plug-in object, and
 * an outer of the native's own can be placed in front of the chain. Linking and outer handling run
 * through the process-wide gNativeWrapperHooks, which must be set before use and put back
 * afterwards. The closing test follows a failure out of RunForModuleHit, as an exception to a host
 * frame or as a long jump to a module's frame.
 */
#include "extension_api/TInterfaceWrapper.h"

#include "interfaces/NativeWrappers.h"
#include "scene/TAnimatableComponent.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace TInterfaceWrapperTestFile {

namespace {

// Three interfaces of one native, least specific first, and their identities.
constexpr IID IID_ITestBase = {0x5E1A0001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 1}};
// These identities differ only in their last byte, so a comparison that stopped short of the full
// identifier would mix them up.
constexpr IID IID_ITestMiddle = {0x5E1A0001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 2}};
constexpr IID IID_ITestTop = {0x5E1A0001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 3}};
// Answered only by the extension's own plug-in object.
constexpr IID IID_ITestPlugInOnly = {0x5E1A0001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 4}};
// No object in these tests answers this one, so it must end in E_NOINTERFACE whichever wrapper is
// asked.
constexpr IID IID_ITestNobody = {0x5E1A0001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 5}};

// The protected, non-virtual destructor keeps callers from deleting through the interface;
// lifetime goes through Release or the native. The two interfaces below follow the same pattern.
class ITestBase : public IUnknown {
public:
    virtual int32_t Base() = 0;

protected:
    ~ITestBase() = default;
};
class ITestMiddle : public IUnknown {
public:
    virtual int32_t Middle() = 0;

protected:
    ~ITestMiddle() = default;
};
class ITestTop : public IUnknown {
public:
    virtual int32_t Top() = 0;

protected:
    ~ITestTop() = default;
};

/// The extension's own object behind a component: answers IUnknown and one identity of its own.
class TPlugInObject final : public IUnknown {
public:
    // The result is cleared before the identity is checked, so a refusal leaves null behind. The
    // wrapper tests rely on this when a forwarded request fails.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_ITestPlugInOnly)) return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    // Reaching 0 deletes nothing, because the tests keep this object on the stack. They compare
    // fCount with its starting value of 1 to see that references were given back.
    ULONG Release() override { return --fCount; }
    ULONG fCount = 1;
};

/// A native with an animatable face that owns its wrappers, as the scene's natives do.
class TTestNative final : public TAnimatableComponent {
public:
    explicit TTestNative(bool* destroyed = nullptr) : fDestroyed(destroyed) {}
    // The native owns its three wrappers, which hold no reference of their own in its count. The
    // information wrapper has no field here because it hangs on the top wrapper. A native that
    // never made wrappers passes null three times.
    ~TTestNative() {
        DeleteInterfaceWrapper(fTop);
        DeleteInterfaceWrapper(fMiddle);
        DeleteInterfaceWrapper(fBase);
        // Set after the wrappers are gone. The flag belongs to the fixture, which outlives the
        // native.
        if (fDestroyed) *fDestroyed = true;
    }
    // Bit 0 of the flags asks for the memory to be freed as well. Without it only the destructor
    // runs, and the storage stays with whoever provided it.
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~TTestNative();
    }
    /// The native's count, read without changing it.
    ULONG Count() {
        AddRef();
        return Release();
    }

    IUnknown* fBase = nullptr;
    IUnknown* fMiddle = nullptr;
    IUnknown* fTop = nullptr;
    // Borrowed, unlike the three wrappers above: the destructor does not touch it, and the test
    // that sets it keeps the object alive.
    IUnknown* fPlugIn = nullptr;

private:
    bool* fDestroyed;
};

class TBaseWrapper final : public TInterfaceWrapperOf<ITestBase> {
public:
    // The native is passed twice: once as the native itself and once as the animatable face, which
    // takes the reference counts and answers IID_AnimatableComponent.
    explicit TBaseWrapper(TTestNative* native) : TInterfaceWrapperOf(native, native, &IID_ITestBase) {}
    int32_t Base() override { return 1; }
};

class TMiddleWrapper final : public TInterfaceWrapperOf<ITestMiddle> {
public:
    explicit TMiddleWrapper(TTestNative* native) : TInterfaceWrapperOf(native, native, &IID_ITestMiddle) {}
    int32_t Middle() override { return 2; }
};

/// The outermost kind, standing for a component that forwards to the extension's object.
class TTopWrapper final : public TInterfaceWrapperOf<ITestTop> {
public:
    explicit TTopWrapper(TTestNative* native) : TInterfaceWrapperOf(native, native, &IID_ITestTop) {}
    int32_t Top() override { return 3; }

protected:
    // Read from the native at the time of the query, so a test can exchange or remove the plug-in
    // object without rebuilding the chain.
    IUnknown* GetPlugInObject() override { return static_cast<TTestNative*>(GetNative())->fPlugIn; }
};

/// A component information object: no identity of its own here, counted through its maker.
class TInfoWrapper final : public TInterfaceWrapperOf<IUnknown> {
public:
    // Without a face there is nothing to count on. Once SetComponentInfo has attached it to a
    // wrapper, it counts and answers through that wrapper; on its own it counts nothing, as a
    // later test shows.
    explicit TInfoWrapper(TTestNative* native) : TInterfaceWrapperOf(native, nullptr, nullptr) {}
};

/// The native with its chain made the way natives' getters make it: each wrapper first, then the
/// less specific one linked inside it.
class InterfaceWrapperTest : public testing::Test {
protected:
    void SetUp() override {
        // Must come before the LinkNativeWrappers calls below, which reach the linking code
        // through this hook.
        gNativeWrapperHooks.link = &LinkInterfaceWrappers;
        fNative = new TTestNative(&fDestroyed);
        fNative->fBase = NewInterfaceWrapper<TBaseWrapper>(fNative);
        fNative->fMiddle = NewInterfaceWrapper<TMiddleWrapper>(fNative);
        // The outer wrapper comes first, the inner one second. At this point the middle wrapper is
        // the outermost; linking it inside the top one later must also move the innermost
        // wrapper's outer on to the top.
        LinkNativeWrappers(fNative->fMiddle, fNative->fBase);
        auto* top = NewInterfaceWrapper<TTopWrapper>(fNative);
        // The top wrapper takes ownership of the information object, so nobody else may delete it.
        top->SetComponentInfo(NewInterfaceWrapper<TInfoWrapper>(fNative));
        fNative->fTop = top;
        LinkNativeWrappers(fNative->fTop, fNative->fMiddle);
    }
    void TearDown() override {
        // A test may already have dropped the last reference. Releasing again would then touch
        // freed memory, which is why the flag is checked first.
        if (!fDestroyed) fNative->Release();
        gNativeWrapperHooks.link = nullptr;
    }
    // Looked up through the top wrapper at each call, so it follows a replaced information object
    // and must not be used after the object was removed.
    IUnknown* Info() { return AsHostWrapper(fNative->fTop)->GetComponentInfo()->GetInterface(); }

    bool fDestroyed = false;
    TTestNative* fNative = nullptr;
};

TEST_F(InterfaceWrapperTest, NativeObjectIsAnsweredByEveryWrapperWithoutACount) {
    for (IUnknown* wrapper : {fNative->fBase, fNative->fMiddle, fNative->fTop, Info()}) {
        void* native = reinterpret_cast<void*>(1);
        EXPECT_EQ(S_OK, wrapper->QueryInterface(IID_NativeObject, &native));
        EXPECT_EQ(static_cast<void*>(fNative), native);
        // Unlike an ordinary query, IID_NativeObject hands out a bare pointer with no reference,
        // so the caller must not release it. The count staying at 1 proves that.
        EXPECT_EQ(1u, fNative->Count());
        EXPECT_EQ(static_cast<void*>(fNative), QueryNativeObject(wrapper));
    }
}

TEST_F(InterfaceWrapperTest, EveryWrapperOfTheChainAnswersWhatTheOutermostAnswers) {
    // The downcast goes through ITestTop because fTop is stored as an IUnknown pointer and the
    // wrapper inherits it by way of that interface. The assertion further down checks that the way
    // back gives the same address.
    TTopWrapper* top = static_cast<TTopWrapper*>(static_cast<ITestTop*>(fNative->fTop));
    struct Case {
        const char* name;
        const IID& iid;
        IUnknown* expected;
    };
    // IUnknown must give the same pointer whichever wrapper is asked, since COM callers compare it
    // to tell whether two interfaces belong to one object. Here that pointer is the outermost
    // wrapper.
    const Case cases[] = {
        {"IUnknown", IID_IUnknown, fNative->fTop},
        {"the outermost", IID_ITestTop, fNative->fTop},
        {"the middle", IID_ITestMiddle, fNative->fMiddle},
        {"the innermost", IID_ITestBase, fNative->fBase},
        {"component information", IID_IComponentInfo, Info()},
        {"animatable face", IID_AnimatableComponent, static_cast<IUnknown*>(fNative)},
    };
    ASSERT_EQ(fNative->fTop, static_cast<IUnknown*>(static_cast<ITestTop*>(top)));
    for (IUnknown* asked : {fNative->fBase, fNative->fMiddle, fNative->fTop, Info()}) {
        for (const Case& c : cases) {
            void* answer = nullptr;
            EXPECT_EQ(S_OK, asked->QueryInterface(c.iid, &answer)) << c.name;
            EXPECT_EQ(static_cast<void*>(c.expected), answer) << c.name;
            // An answer adds exactly one reference, taking the native from 1 to 2, whichever
            // interface was returned; releasing the answer brings it back to 1.
            EXPECT_EQ(2u, fNative->Count()) << c.name << ": the answer carries one reference";
            if (answer) static_cast<IUnknown*>(answer)->Release();
            EXPECT_EQ(1u, fNative->Count()) << c.name;
        }
    }
}

// The outer link skips levels while the inner link does not: the innermost wrapper points straight
// at the top, but the top reaches it only by way of the middle one.
TEST_F(InterfaceWrapperTest, InnerWrappersHaveTheOutermostAsTheirOuter) {
    EXPECT_EQ(nullptr, AsHostWrapper(fNative->fTop)->GetOuter());
    EXPECT_EQ(fNative->fTop, AsHostWrapper(fNative->fMiddle)->GetOuter());
    EXPECT_EQ(fNative->fTop, AsHostWrapper(fNative->fBase)->GetOuter());
    EXPECT_EQ(AsHostWrapper(fNative->fMiddle), AsHostWrapper(fNative->fTop)->GetInner());
    EXPECT_EQ(AsHostWrapper(fNative->fBase), AsHostWrapper(fNative->fMiddle)->GetInner());
    EXPECT_EQ(fNative->fTop, AsHostWrapper(Info())->GetOuter()) << "counts through its maker";
}

// One running count is seen from four objects: it climbs from 1 to 5 and returns to 1. The
// releases come in a different order from the additions, so a count kept per wrapper would give
// other numbers.
TEST_F(InterfaceWrapperTest, AddRefOnAWrapperAndOnItsOuterChangeTheNativesOneCount) {
    EXPECT_EQ(2u, fNative->fBase->AddRef());
    EXPECT_EQ(3u, fNative->fTop->AddRef());
    EXPECT_EQ(4u, Info()->AddRef());
    EXPECT_EQ(5u, fNative->fMiddle->AddRef());
    EXPECT_EQ(4u, fNative->fTop->Release());
    EXPECT_EQ(3u, fNative->fBase->Release());
    EXPECT_EQ(2u, fNative->fMiddle->Release());
    EXPECT_EQ(1u, Info()->Release());
    EXPECT_FALSE(fDestroyed);
}

TEST_F(InterfaceWrapperTest, TheLastReleaseThroughAWrapperDestroysTheNativeAndItsWrappers) {
    // The wrapper being called is itself deleted during this call, because the native's destructor
    // removes it. Nothing of the native or its wrappers may be touched afterwards, and TearDown
    // skips its own release.
    EXPECT_EQ(0u, fNative->fBase->Release());
    EXPECT_TRUE(fDestroyed); // the sanitizer sees any wrapper or information object left behind
}

TEST_F(InterfaceWrapperTest, IdentitiesOnlyTheExtensionKnowsGoToItsPlugInObject) {
    TPlugInObject plugIn;
    struct Case {
        const char* name;
        IUnknown* plugIn;
        const IID& iid;
        HRESULT result;
    };
    const Case cases[] = {
        {"with a plug-in object", &plugIn, IID_ITestPlugInOnly, S_OK},
        {"an identity nobody answers", &plugIn, IID_ITestNobody, E_NOINTERFACE},
        {"without a plug-in object", nullptr, IID_ITestPlugInOnly, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        // The last case sets null, so the native keeps no pointer to the stack object once this
        // test has ended.
        fNative->fPlugIn = c.plugIn;
        // The innermost wrapper has no plug-in object of its own, so its success shows that the
        // request travels up to the top wrapper, the only one here that overrides GetPlugInObject.
        for (IUnknown* asked : {fNative->fTop, fNative->fBase}) {
            void* answer = reinterpret_cast<void*>(1);
            EXPECT_EQ(c.result, asked->QueryInterface(c.iid, &answer)) << c.name;
            // The answer is the plug-in object itself, not a wrapper around it. A refusal must
            // replace the start value with null.
            EXPECT_EQ(c.result == S_OK ? static_cast<void*>(&plugIn) : nullptr, answer) << c.name;
            if (answer) static_cast<IUnknown*>(answer)->Release();
        }
    }
    // The reference was taken and given back on the plug-in object; the native's count is not
    // involved in such an answer.
    EXPECT_EQ(1u, plugIn.fCount);
    EXPECT_EQ(1u, fNative->Count());
}

TEST_F(InterfaceWrapperTest, NullResultPointerIsRefused) {
    // There is nowhere to write null here, so the error code alone carries the refusal, and no
    // reference may be taken.
    EXPECT_EQ(E_POINTER, fNative->fTop->QueryInterface(IID_IUnknown, nullptr));
    EXPECT_EQ(1u, fNative->Count());
}

TEST_F(InterfaceWrapperTest, ReplacingTheComponentInformationDeletesTheOldOne) {
    TInterfaceWrapper* top = AsHostWrapper(fNative->fTop);
    auto* second = NewInterfaceWrapper<TInfoWrapper>(fNative);
    // The call deletes the first information object and makes the top wrapper the outer of the new
    // one, with no separate linking step.
    top->SetComponentInfo(second);
    EXPECT_EQ(second, top->GetComponentInfo());
    EXPECT_EQ(fNative->fTop, second->GetOuter());
    top->SetComponentInfo(nullptr); // the sanitizer sees a leak or a double free
    void* answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, fNative->fTop->QueryInterface(IID_IComponentInfo, &answer));
    EXPECT_EQ(nullptr, answer);
}

/// An extension's own object that implements a host interface: its second word is not a native.
struct TForeignObject {
    // Stands where a C++ object keeps its table pointer, so the struct can pass for an interface
    // pointer; the word after it lies where a host-made wrapper keeps its native.
    const void* table;
    uintptr_t secondWord;
};

TEST_F(InterfaceWrapperTest, OnlyHostMadeWrappersAreReadBeyondTheirTable) {
    // The second word of a host-made wrapper is its native.
    EXPECT_EQ(static_cast<void*>(fNative),
              *reinterpret_cast<void**>(reinterpret_cast<char*>(fNative->fMiddle) + sizeof(void*)));
    EXPECT_EQ(static_cast<void*>(fNative), GetHostWrapperNative(fNative->fMiddle));
    EXPECT_TRUE(IsHostWrapper(Info()));

    TPlugInObject extensionObject; // a real object of the extension: its table is not the host's
    EXPECT_FALSE(IsHostWrapper(&extensionObject));
    EXPECT_EQ(nullptr, GetHostWrapperNative(&extensionObject));
    EXPECT_EQ(nullptr, AsHostWrapper(&extensionObject));

    // Same table contents as nothing the host made, second word a poison value.
    static const void* const foreignTable[3] = {};
    // Code that took the second word for a native without first checking the table would return
    // this poison value instead of null.
    TForeignObject foreign{foreignTable, 0xDEADBEEFu};
    EXPECT_EQ(nullptr, GetHostWrapperNative(reinterpret_cast<IUnknown*>(&foreign)));
    EXPECT_EQ(nullptr, GetHostWrapperNative(nullptr));
    EXPECT_EQ(nullptr, QueryNativeObject(nullptr));
}

// Tries a strange object as the outer, the same object as the inner, and null as the outer. The
// existing chain and the strange object's count must come through unchanged.
TEST_F(InterfaceWrapperTest, LinkingIgnoresObjectsTheHostDidNotMake) {
    TPlugInObject extensionObject;
    LinkInterfaceWrappers(&extensionObject, fNative->fBase);
    LinkInterfaceWrappers(fNative->fBase, &extensionObject);
    LinkInterfaceWrappers(nullptr, fNative->fBase);
    EXPECT_EQ(fNative->fTop, AsHostWrapper(fNative->fBase)->GetOuter());
    EXPECT_EQ(nullptr, AsHostWrapper(fNative->fBase)->GetInner());
    EXPECT_EQ(1u, extensionObject.fCount);
}

// The native's own interface object made the outer of its chain: it answers one identity of its
// own and passes every other request back to the chain's outermost wrapper.
constexpr IID IID_ITestOwnObject = {0x5E1A0001, 0x0001, 0x0001, {1, 2, 3, 4, 5, 6, 7, 6}};

class TOwnObject final : public IUnknown {
public:
    explicit TOwnObject(TTestNative* native) : fNative(native) {}
    HRESULT QueryInterface(const IID& iid, void** object) override {
        // The rest goes to the chain's own answer and not to the top wrapper's QueryInterface.
        // That wrapper has this object as its outer, so an ordinary query would come straight back
        // here without end.
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_ITestOwnObject))
            return QueryNativeWrapperOwn(fNative->fTop, iid, object);
        *object = this;
        AddRef();
        return S_OK;
    }
    // Counting is left to the native, so this object has no lifetime of its own and can live on
    // the test's stack.
    ULONG AddRef() override { return fNative->AddRef(); }
    ULONG Release() override { return fNative->Release(); }

private:
    TTestNative* fNative;
};

TEST_F(InterfaceWrapperTest, AnOuterOfTheNativesOwnAnswersForTheChainAndPassesTheRestBack) {
    const TNativeWrapperHooks saved = gNativeWrapperHooks;
    // Both hooks have to be in place first: one lets SetNativeWrapperOuter reach the wrappers, the
    // other serves the queries that TOwnObject passes back.
    gNativeWrapperHooks.setOuter = &SetInterfaceWrapperOuter;
    gNativeWrapperHooks.queryOwn = &QueryInterfaceWrapperOwn;
    TOwnObject own(fNative);
    SetNativeWrapperOuter(fNative->fTop, &own);
    struct Case {
        const char* name;
        const IID& iid;
        IUnknown* expected;
    };
    // Compared with the plain chain, IUnknown now leads to the new outer, while the wrappers still
    // answer for their own interfaces. The null entry stands for a refusal.
    const Case cases[] = {
        {"IUnknown", IID_IUnknown, &own},
        {"the outer's own", IID_ITestOwnObject, &own},
        {"the outermost wrapper", IID_ITestTop, fNative->fTop},
        {"an inner wrapper", IID_ITestBase, fNative->fBase},
        {"animatable face", IID_AnimatableComponent, static_cast<IUnknown*>(fNative)},
        {"nobody", IID_ITestNobody, nullptr},
    };
    for (IUnknown* asked : {fNative->fBase, fNative->fMiddle, fNative->fTop, Info()}) {
        for (const Case& c : cases) {
            void* answer = reinterpret_cast<void*>(1);
            EXPECT_EQ(c.expected ? S_OK : E_NOINTERFACE, asked->QueryInterface(c.iid, &answer)) << c.name;
            EXPECT_EQ(static_cast<void*>(c.expected), answer) << c.name;
            if (answer) static_cast<IUnknown*>(answer)->Release();
            EXPECT_EQ(1u, fNative->Count()) << c.name;
        }
        void* native = nullptr;
        EXPECT_EQ(S_OK, asked->QueryInterface(IID_NativeObject, &native));
        EXPECT_EQ(static_cast<void*>(fNative), native);
    }
    // The reference is added through one wrapper and dropped through another, giving 2 and then 1
    // on the native.
    EXPECT_EQ(2u, fNative->fBase->AddRef()) << "counts go through the outer to the native";
    EXPECT_EQ(1u, fNative->fMiddle->Release());

    // Objects the host did not make are left alone and answer nothing through the hook.
    TPlugInObject extensionObject;
    SetInterfaceWrapperOuter(&extensionObject, &own);
    void* answer = reinterpret_cast<void*>(1);
    // The object would answer IUnknown if it were asked directly, so the refusal shows that the
    // hook does not call it at all.
    EXPECT_EQ(E_NOINTERFACE, QueryNativeWrapperOwn(&extensionObject, IID_IUnknown, &answer));
    EXPECT_EQ(nullptr, answer);
    EXPECT_EQ(1u, extensionObject.fCount);
    gNativeWrapperHooks = saved;
}

TEST(InterfaceWrapper, AWrapperWithoutAnimatableFaceCountsNothing) {
    // A stack native with no chain: the information wrapper has neither an outer nor a face, so
    // its counts stay at 0 and cannot destroy the native.
    TTestNative native;
    auto* info = NewInterfaceWrapper<TInfoWrapper>(&native);
    EXPECT_EQ(0u, info->AddRef());
    EXPECT_EQ(0u, info->Release());
    void* answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, info->QueryInterface(IID_AnimatableComponent, &answer));
    EXPECT_EQ(nullptr, answer);
    // No wrapper took this object over, so the test has to delete it itself.
    DeleteInterfaceWrapper(info);
}

// Counts destroyed TCleanUp locals, which shows whether a body's destructors ran when a failure
// left it. It is set back to 0 before each measured call.
int gCleanUps = 0;

struct TCleanUp {
    ~TCleanUp() { ++gCleanUps; }
};

/// A per-hit host call whose body fails with `number` (none for 0) while a local is alive.
int HitCall(int16_t number) {
    return RunForModuleHit([&] {
        // Made before the failure, so its destructor has to run on the way out.
        TCleanUp cleanUp;
        // With a frame in place this does not return. Without one it does, and the body goes on to
        // answer 7.
        if (number) Failure(number, 0x00020005);
        return 7;
    });
}

/// A module's frame record: 64 bytes of resume state, number, reserved, message, link.
struct ModuleFrame {
    uint8_t resume[64] = {};
    int16_t number = 0;
    uint16_t reserved = 0;
    int32_t message = 0;
    ModuleFrame* link = nullptr;
};
// The record is cast to TFailureFrame below, so its size must match the host's layout: 64 + 2 + 2
// + 4 bytes and then the link pointer.
static_assert(sizeof(ModuleFrame) == TFailureFrameLayout::kSize);

TEST(RunForModuleHit, AFailureReachesTheInnermostFrameAsUnderRunForModule) {
    // Kept so that each part can check that the chain of frames is back where it began, and so
    // that the last part can restore it.
    TFailureFrame* const outer = *GetTopHandler();
    gCleanUps = 0;
    {
        TFailureFrame host;
        try {
            HitCall(-36);
            ADD_FAILURE() << "the call returned";
        } catch (const TFailure& failure) {
            EXPECT_EQ(&host, failure.Frame()) << "the host frame outside the call receives it";
            EXPECT_EQ(-36, failure.Number());
        }
    }
    EXPECT_EQ(1, gCleanUps);
    EXPECT_EQ(outer, *GetTopHandler());

    // Under a module's frame the boundary is kept: the module is resumed by its long jump, after
    // the body's locals are gone.
    gCleanUps = 0;
    ModuleFrame module;
    // A module links its frame by hand: the previous top goes into link, then the record becomes
    // the top. In the failing path the host unlinks it again, which the check against outer
    // confirms.
    module.link = reinterpret_cast<ModuleFrame*>(*GetTopHandler());
    *GetTopHandler() = reinterpret_cast<TFailureFrame*>(&module);
    // Works like setjmp: it returns 0 when first called and a second time, with another value,
    // when the failure jumps back. Execution then skips the block and reaches the checks on the
    // record, where number and message have been filled in.
    if (CatchFailure(reinterpret_cast<TFailureFrame*>(&module)) == 0) {
        HitCall(-43);
        ADD_FAILURE() << "the call returned";
        *GetTopHandler() = reinterpret_cast<TFailureFrame*>(module.link);
    }
    EXPECT_EQ(-43, module.number);
    EXPECT_EQ(0x00020005, module.message);
    EXPECT_EQ(1, gCleanUps);
    EXPECT_EQ(outer, *GetTopHandler());

    // Without a failure, and without any frame, the body's answer comes back.
    EXPECT_EQ(7, HitCall(0));
    *GetTopHandler() = nullptr;
    // With no frame to go to, the failure comes back to its caller, and the body carries on to its
    // normal answer.
    EXPECT_EQ(7, HitCall(-44)) << "without a frame a failure returns";
    *GetTopHandler() = outer;
}

} // namespace

}  // namespace TInterfaceWrapperTestFile
