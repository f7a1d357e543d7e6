// Test plug-ins for plug-in data components, behaviours and component lists: a plug-in object
// with a parameter buffer and, by choice, the clone, animation-client, behaviour and flags
// interfaces; built-in components of a test family whose parameter maps come from the resource
// chain of the animation test environment.
#pragma once

#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "components/tests/ParamTestSupport.h"
#include "components/tests/TestPlugInObject.h"
#include "interfaces/ComponentInterfaces.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TTransform.h"
#include "scene/tests/AnimationTestSupport.h"

#include <cstring>
#include <vector>

namespace plugin_test {

using namespace anim_test;
using param_test::Param;

inline int gLivePlugIns = 0;

/// What the test plug-ins offer besides their parameter buffer.
struct Options {
    bool clones = true;
    bool animationClient = false;
    bool behavior = false;
    HRESULT behaviorAnswer = S_OK;
    bool flags = false;
    uint32_t flagBits = 0;
};
inline Options gOptions;

class TTestPlugIn final
    : public component_test::TTestPlugInObject<TTestPlugIn, IBehaviorMain, 512, IAnimationClient,
                                               IBehaviorPlacement, IBehaviorFlags> {
public:
    explicit TTestPlugIn(Options options) : TTestPlugInObject(&gLivePlugIns), fOptions(options) {}
    /// A copy has the options and the buffer, and nothing of what this one was told.
    TTestPlugIn(const TTestPlugIn& other) : TTestPlugInObject(other), fOptions(other.fOptions) {}

    bool OffersClone() const { return fOptions.clones; }
    void* FindOtherInterface(const IID& iid) {
        if (IsEqualGUID(iid, IID_AnimationClient) && fOptions.animationClient)
            return static_cast<IAnimationClient*>(this);
        if (IsEqualGUID(iid, IID_BehaviorInterface) && fOptions.behavior)
            return static_cast<IBehaviorPlacement*>(this);
        if (IsEqualGUID(iid, IID_BehaviorFlags) && fOptions.flags) return static_cast<IBehaviorFlags*>(this);
        return nullptr;
    }
    // Main interface
    HRESULT Apply(IUnknown* node) override {
        fAppliedTo.push_back(node);
        return S_OK;
    }
    // Animation client
    HRESULT SetAnimatable(TAnimatableComponent* component) override {
        fAnimatable = component;
        return S_OK;
    }
    HRESULT EndDeclaration() override {
        ++fDeclarationEnds;
        return S_OK;
    }
    HRESULT ParameterUpdated(OSType key) override {
        fUpdated.push_back(key);
        return S_OK;
    }
    HRESULT SetCopyTarget(IUnknown* object) override {
        fCopyTarget = object;
        return S_OK;
    }
    // Behaviour
    HRESULT SetGlobalTransform(IUnknown* node, void*, TTransform* transform, int32_t mode) override {
        fAppliedTo.push_back(node);
        fMode = mode;
        fScale = transform ? transform->GetScale() : 0;
        return fOptions.behaviorAnswer;
    }
    HRESULT Reserved4() override { return S_OK; }
    HRESULT Reserved5() override { return S_OK; }
    HRESULT Reserved6() override { return S_OK; }
    HRESULT Reserved7() override { return S_OK; }
    HRESULT Reserved8() override { return S_OK; }
    HRESULT Reserved9() override { return S_OK; }
    HRESULT Reserved10() override { return S_OK; }
    HRESULT Reserved11() override { return S_OK; }
    uint32_t GetFlags() override { return fOptions.flagBits; }

    Options fOptions;
    int fDeclarationEnds = 0;
    TAnimatableComponent* fAnimatable = nullptr;
    std::vector<OSType> fUpdated;
    std::vector<IUnknown*> fAppliedTo;
    IUnknown* fCopyTarget = nullptr;
    int32_t fMode = 0;
    float fScale = 0; ///< the scale of the last placement handed over

private:
    ~TTestPlugIn() = default;
};

inline TTestPlugIn* PlugInOf(TExternalComponent& component) {
    IUnknown* object = component.TExternalObject::GetPlugInObject();
    return object ? static_cast<TTestPlugIn*>(static_cast<IBehaviorMain*>(object)) : nullptr;
}

/// The test family and its components: 'full' (animatable values of every declared type, a
/// value that is not animatable, one excluded from copies), 'long' (one animatable integer),
/// 'othr' (the same map as 'long' under another id) and 'movi' (a movie map parameter).
constexpr OSType kTestFamily = 'tstF';
inline const std::vector<Param> kFullMap = {
    {'flag', 'bool', 1}, {'shor', 'shrt', 1}, {'numb', 'long', 1}, {'real', 'qfix', 1},
    {'pair', 'qfv2', 1}, {'vect', 'qfv3', 1}, {'dirn', 'dire', 1}, {'colr', 'colo', 1},
    {'rota', 'ROTA', 1}, {'text', 'c255', 1}, {'stat', 'long', 0}, {'skip', 'long', 2 | 1}};
inline const std::vector<Param> kLongMap = {{'numb', 'long', 1}, {'stat', 'long', 0}};
inline const std::vector<Param> kMovieMap = {{'mtim', 'long', 0}, {'MAPV', 'mvtr', 0}};

template <class Component>
TExternalComponent* CreateComponent(TComponentInfo*) {
    auto* component = new Component;
    component->SetPlugInObject(static_cast<IBehaviorMain*>(new TTestPlugIn(gOptions)));
    return component;
}

/// The animation environment with the test family's maps and components, made as `Component`.
template <class Component = TPluginDataComponent>
class PlugInEnvironment {
public:
    explicit PlugInEnvironment(AnimationEnvironment::Engine engine)
        : fAnimation(engine, {{'pMAP', 300, param_test::PMapBytes(kFullMap, "param")},
                              {'pMAP', 301, param_test::PMapBytes(kLongMap, "number")},
                              {'pMAP', 302, param_test::PMapBytes(kMovieMap)}}) {
        gLivePlugIns = 0;
        TComponentRegistry& registry = fAnimation.Registry();
        registry.RegisterFamily("Test", kTestFamily, nullptr, nullptr, kNoComponent, nullptr);
        const struct {
            OSType id;
            int16_t map;
        } components[] = {{'full', 300}, {'long', 301}, {'othr', 301}, {'movi', 302}};
        for (auto c : components) {
            registry.AddBuiltInComponent(kTestFamily, "Test component", c.id, &CreateComponent<Component>,
                                         nullptr, nullptr, 0);
            registry.FindComponent(kTestFamily, c.id)->SetResourceID(c.map);
        }
    }
    ~PlugInEnvironment() { gOptions = {}; }

    /// A new component (the caller releases it).
    Component* New(OSType id) {
        return static_cast<Component*>(fAnimation.Registry().NewComponent(kTestFamily, id));
    }
    AnimationEnvironment fAnimation;
};

template <class T>
T ParamOf(TPluginDataComponent& component, OSType key) {
    T value{};
    component.GetTemplateParameter(key, &value);
    return value;
}

} // namespace plugin_test
