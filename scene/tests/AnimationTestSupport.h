// A recording key-frame engine for the tests of animatable classes, made through the component
// registry from a real module (the forwarding module hands out this program's class object), and
// a resource chain holding the parameter and family names.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TTimeManager.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <set>
#include <string>
#include <vector>

namespace anim_test {

/// One declaration the engine received.
struct Declaration {
    bool isComponent = false;
    void* address = nullptr; ///< the value, or the sub-component
    std::string name;
    OSType key = 0;
    OSType type = 0;
};

/// The engine: records what the program tells it and answers from what it recorded. The
/// identifier of parameter i is 100 + i.
class RecordingAnimation final : public IAnimation {
public:
    // Goes up in the constructor and down in Release when the last reference goes, so a test can
    // see whether each engine made was given back.
    static inline int sLive = 0;
    RecordingAnimation() { ++sLive; }

    // Any identifier is answered with the object itself; the caller gets a counted reference that
    // it must release.
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        // The new count is kept in a local because fCount is gone once the object has deleted
        // itself.
        const ULONG left = --fCount;
        if (left == 0) {
            --sLive;
            delete this;
        }
        return left;
    }
    HRESULT AttachOwner(TAnimatableComponent* owner) override {
        fOwner = owner;
        return S_OK;
    }
    int16_t DeclareValue(void* address, const char* name, OSType key, OSType type) override {
        // A null name is stored as an empty string, since a std::string must not be built from a
        // null pointer.
        fDeclarations.push_back({false, address, name ? name : "", key, type});
        // The index is the size after the push, so indices start at 1: the first declaration gets
        // 1 and sits at fDeclarations[0].
        return static_cast<int16_t>(fDeclarations.size());
    }
    HRESULT BeginParameterGroup(OSType key, const char*) override {
        // A group goes on its own list and takes no index, so the numbering of the parameters
        // around it stays unbroken.
        fGroups.push_back(key);
        return S_OK;
    }
    // Sub-components share one index sequence with the values; their type is recorded as 0. The
    // engine of the sub-component, if it has one, learns the owner of this engine as its parent,
    // so AttachOwner has to come first or the parent is recorded as null.
    int16_t DeclareSubComponent(TAnimatableComponent* component, const char* name, OSType key) override {
        fDeclarations.push_back({true, component, name ? name : "", key, 0});
        if (component)
            if (auto* sub = static_cast<RecordingAnimation*>(component->GetAnimation()))
                sub->fDeclaredIn = fOwner;
        return static_cast<int16_t>(fDeclarations.size());
    }
    HRESULT SubComponentReplaced(TAnimatableComponent* component, int16_t index) override {
        fReplaced.push_back({index, component});
        // The call is recorded whatever the index is, but an address is exchanged only for an
        // index from 1 to the number of declarations.
        if (index >= 1 && index <= static_cast<int16_t>(fDeclarations.size()))
            fDeclarations[index - 1].address = component;
        return S_OK;
    }
    HRESULT SetParameterAnimatable(int16_t index, bool on) override {
        // Only calls that switch a parameter off leave a trace in the set.
        if (!on) fNotAnimatable.insert(index);
        return S_OK;
    }
    HRESULT ClearDeclarations() override {
        // Numbering starts again at 1 after this. The groups, changes and other records stay, so a
        // test can still look at them.
        fDeclarations.clear();
        ++fClears;
        return S_OK;
    }
    int32_t GetParameterCount() override { return static_cast<int32_t>(fDeclarations.size()); }
    // Index 3, for instance, reads fDeclarations[2] and gives the identifier 103. For an index out
    // of range the result is null and the three output values are left unwritten.
    void* GetParameter(int16_t index, int32_t* first, int32_t* identifier, uint8_t* isComponent) override {
        if (index < 1 || index > GetParameterCount()) return nullptr;
        *first = 0;
        *identifier = 100 + index;
        *isComponent = fDeclarations[index - 1].isComponent;
        return fDeclarations[index - 1].address;
    }
    // The answer is the component that declared this engine's component as its sub-component, not
    // the one given to AttachOwner. It is null until such a declaration is made.
    TAnimatableComponent* GetOwner() override { return fDeclaredIn; }
    int32_t Query() override { return 77; }
    // Both stream methods are defined further down because they need the complete StreamExtension
    // type.
    HRESULT ReadFrom(IUnknown* stream) override;
    HRESULT WriteTo(IUnknown* stream, OSType key) override;
    HRESULT CopyKeysTo(IAnimation* target) override {
        // The pointer is kept without taking a reference, so it serves for comparing and does not
        // keep the target alive.
        fCopiedTo = target;
        return S_OK;
    }
    HRESULT SetTimeManager(IUnknown* timeManager) override {
        fTimeManager = timeManager;
        return S_OK;
    }
    // No method of the engine fills fAnimated; a test inserts the indices that are to count as
    // animated.
    bool IsAnimated(int16_t index) override { return fAnimated.count(index) != 0; }
    HRESULT ValueChanged(int32_t index) override {
        fChanges.push_back(index);
        return S_OK;
    }
    HRESULT SampleValues(int16_t, int32_t, int32_t, int32_t, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetKeysInRange(int16_t, int32_t, int32_t, void*, void*) override { return E_NOTIMPL; }
    HRESULT GetValueAtTime(void*, int16_t, int32_t) override { return E_NOTIMPL; }
    HRESULT Reserved() override { return E_NOTIMPL; }
    HRESULT SetKeyTweener(int32_t, int16_t, TTweener*) override { return E_NOTIMPL; }

    /// The keys of the declarations, in order.
    std::vector<OSType> Keys() const {
        std::vector<OSType> keys;
        for (const Declaration& d : fDeclarations) keys.push_back(d.key);
        return keys;
    }

    TAnimatableComponent* fOwner = nullptr;
    TAnimatableComponent* fDeclaredIn = nullptr;
    std::vector<Declaration> fDeclarations;
    std::vector<OSType> fGroups;
    std::vector<int32_t> fChanges;
    std::vector<std::pair<int16_t, TAnimatableComponent*>> fReplaced;
    std::set<int16_t> fAnimated;
    std::set<int16_t> fNotAnimatable;
    int fClears = 0;
    int fReads = 0;
    IAnimation* fCopiedTo = nullptr;
    IUnknown* fTimeManager = nullptr;

private:
    // The first reference belongs to whoever creates the engine, which is why CreateInstance can
    // hand out a new one without calling AddRef.
    ULONG fCount = 1;
};

/// The engine of a component (null when its animation is off).
inline RecordingAnimation* EngineOf(TAnimatableComponent& component) {
    // The cast holds only for engines made by RecordingFactory.
    return static_cast<RecordingAnimation*>(component.GetAnimation());
}

// Makes the engines and counts them. It lives as a member of AnimationEnvironment, so its
// reference counts are constants and a Release never deletes it.
class RecordingFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, const IID&, void** object) override {
        ++fMade;
        *object = new RecordingAnimation;
        return S_OK;
    }
    HRESULT LockServer(int) override { return S_OK; }
    int fMade = 0;
};

/// The stream extension interface a test stream answers: it holds the stream.
class StreamExtension final : public IUnknown {
public:
    // The extension enters itself in the stream and takes itself out again when destroyed, so the
    // stream has to outlive it.
    explicit StreamExtension(TStream& stream) : fStream(stream) { stream.SetOuter(this); }
    ~StreamExtension() { fStream.SetOuter(nullptr); }
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!IsEqualGUID(iid, IID_ITokenStream)) return E_NOINTERFACE;
        *object = this;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    // Counts only and never deletes: the scope that holds the extension ends its life. A test can
    // compare fCount with 1 to find unbalanced references.
    ULONG Release() override { return --fCount; }
    TStream& fStream;
    ULONG fCount = 1;
};

/// Writes the key and an empty block "{ }"; reads by skipping one block.
inline HRESULT RecordingAnimation::WriteTo(IUnknown* stream, OSType key) {
    TStream& out = static_cast<StreamExtension*>(stream)->fStream;
    BeginTokenBlock(out, key);
    // The block carries one integer, the number of declarations: an engine with three of them
    // writes 3.
    WriteIntToken(out, 'keys', static_cast<int32_t>(fDeclarations.size()));
    EndTokenBlock(out);
    return S_OK;
}
inline HRESULT RecordingAnimation::ReadFrom(IUnknown* stream) {
    // Nothing from the block is kept. The declarations stay as they were, and only fReads tells
    // that a read took place.
    SkipTokenValue(static_cast<StreamExtension*>(stream)->fStream);
    ++fReads;
    return S_OK;
}

/// The names the animatable classes look up: parameter names (list 9341, string i + 1 for
/// index i), the unnamed parameter (9343) and the family names (9340).
inline std::vector<std::string> ParameterNames() {
    // The place in the list is the index: "Scale" has index 6 and is string 7. A name put in the
    // middle would shift those behind it.
    return {"Object", "Position", "X", "Y", "Z", "Hot point", "Scale", "Orientation", "Axis scale"};
}

/// A registry with family 'anim' (and, when asked, the recording engine as 'anim' 'ver1' in the
/// forwarding module), and a resource chain with the name lists. One per test.
class AnimationEnvironment {
public:
    enum class Engine { None, Installed };

    /// `resources` join the name lists in the resource file.
    explicit AnimationEnvironment(Engine engine, std::vector<resource_test::Resource> resources = {}) {
        // This state outlives a single test, so it is dropped before anything is built.
        ForgetAnimationAvailability();
        ClearAnimationDataRead();
        InitAppContext(new KAppContext);
        using namespace resource_test;
        resources.push_back({'STR#', 9341, StringList(ParameterNames())});
        resources.push_back({'STR#', 9343, StringList({"Parameter"})});
        resources.push_back(
            {'STR#', 9340, StringList({"Tweeners", "Animation", "Time", "Tweeners", "Behaviours", "Links"})});
        resources.push_back(
            {'STR#', 5407,
             StringList({"1", "2", "3", "4", "5", "6", "7", "8", "Shadow", "Flare", "Fractal", "Data"})});
        // What the registry reads from the program's resources.
        for (const Resource& r : component_test::DefaultProgramResources()) resources.push_back(r);
        // The file is built from the list as it stands here, so every resource must have been
        // added before.
        const Bytes file = BuildResourceFile(resources);
        fResources = OpenResourceFile(WriteTempFile(file, "names.DTA").c_str());
        // The chain is made current before the registry is created, because the registry reads its
        // resources through it.
        GetAppContext()->SetCurrentChain(fResources);
        fRegistry = CreateComponentRegistry();
        RegisterAnimFamily(*fRegistry);
        if (engine == Engine::Installed) Install();
    }
    ~AnimationEnvironment() {
        // The registry goes first, while the module and the resources it may still use are there.
        // The chain is then detached before its file is closed, and the context is freed after
        // both.
        DeleteComponentRegistry();
        if (fModule) {
            // The library can stay loaded after dlclose if another handle is open, so its pointer
            // to fFactory is cleared before the factory dies.
            reinterpret_cast<void (*)(IClassFactory*)>(dlsym(fModule, "SetForwardedClassObject"))(nullptr);
            dlclose(fModule);
        }
        GetAppContext()->SetCurrentChain(nullptr);
        CloseResourceFile(fResources);
        FreeAppContext();
        ForgetAnimationAvailability();
    }
    AnimationEnvironment(const AnimationEnvironment&) = delete;
    AnimationEnvironment& operator=(const AnimationEnvironment&) = delete;

    TComponentRegistry& Registry() { return *fRegistry; }
    // The module holds the address of this member, so the environment must stay in place while the
    // module can make engines.
    RecordingFactory fFactory;

private:
    // A separate void function, because the ASSERT macros return from the function they stand in
    // and cannot be used in a constructor. If one fails, the constructor carries on without the
    // engine registered.
    void Install() {
        // Opening the same path again yields the same loaded library, so the class object set
        // through this handle is also the one seen through another handle to it.
        fModule = dlopen(TESSERA_FORWARDING_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, fModule) << dlerror();
        auto set = reinterpret_cast<void (*)(IClassFactory*)>(dlsym(fModule, "SetForwardedClassObject"));
        ASSERT_NE(nullptr, set);
        set(&fFactory);
        auto* module = new TPlugInModule(TESSERA_FORWARDING_MODULE);
        fRegistry->AdoptModule(module);
        // The value plays no part in the recording classes: both the factory and the engine accept
        // any identifier.
        const GUID id = {0x1234, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
        fRegistry->AddPlugInComponent(kAnimationFamily, "Key frames", kAnimationComponentID, module, &id, &id,
                                      nullptr, nullptr, 0);
    }

    TComponentRegistry* fRegistry = nullptr;
    KResourceFile* fResources = nullptr;
    void* fModule = nullptr;
};

} // namespace anim_test
