// What the tests and the bench of the properties palette's pages share: the scene's component
// families that the pages choose from ('defo', 'link', 'lite', 'gel ', 'came', 'shdF', 'fleF',
// 'fraF', 'treb'), each with two built-in components of the family's class, named by their ids.
// Their plug-in objects clone themselves and answer the interface that the 3D views show (a
// deformer's also the deformer interface, leaving space as it is); they show the plain 'View' 8502
// of the program's resources.
#pragma once

#include "app/ComponentPages.h"
#include "components/TComponentRegistry.h"
#include "components/tests/TestPlugInObject.h"
#include "interfaces/DeformerInterface.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TCameraComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLightComponent.h"
#include "scene/TLinkComponent.h"
#include "scene/TPluginDataComponent.h"

namespace page_test {

class TTestObject final : public component_test::TTestPlugInObject<TTestObject, IComponentMain, 16> {
public:
    void* FindOtherInterface(const IID& iid) {
        return IsEqualGUID(iid, IID_ShownComponentItem) ? static_cast<IComponentMain*>(this) : nullptr;
    }
};

class TTestDeformerObject final
    : public component_test::TTestPlugInObject<TTestDeformerObject, IComponentMain, 16, IDeformerInterface> {
public:
    void* FindOtherInterface(const IID& iid) {
        if (IsEqualGUID(iid, IID_ShownComponentItem)) return static_cast<IComponentMain*>(this);
        return IsEqualGUID(iid, IID_DeformerInterface) ? static_cast<IDeformerInterface*>(this) : nullptr;
    }
    HRESULT SetBox(const Vector3*, const Vector3*) override { return S_OK; }
    HRESULT DeformPoint(const Vector3*, Vector3*) override { return S_OK; }
    HRESULT DeformFacets(float, const MeshRecord*, MeshRecord*) override { return E_NOTIMPL; }
    HRESULT DeformBox(const BBox3*, BBox3*) override { return S_OK; }
};

template <class Component, class Object = TTestObject>
TExternalComponent* NewTestComponent(TComponentInfo*) {
    auto* component = new Component;
    component->SetPlugInObject(static_cast<IComponentMain*>(new Object));
    return component;
}

/// The view the test components show.
constexpr int16_t kPlainComponentView = 8502;

/// Registers the families and their components in `registry`.
inline void RegisterPageComponentFamilies(TComponentRegistry& registry) {
    RegisterDeformerFamily(registry);
    RegisterLinkFamily(registry);
    RegisterLightFamilies(registry);
    RegisterCameraFamily(registry);
    RegisterFeatureFamilies(registry);
    RegisterBehaviorFamily(registry);
    const struct {
        OSType family;
        OSType ids[2];
        ComponentCreator creator;
    } builtIns[] = {
        {kDeformerFamily, {'bend', 'twst'}, &NewTestComponent<TDeformerComponent, TTestDeformerObject>},
        {kLinkFamily, {'axis', 'ball'}, &NewTestComponent<TLinkComponent>},
        {kLightFamily, {'spot', 'dist'}, &NewTestComponent<TLightComponent>},
        {kGelFamily, {'tint', 'bmap'}, &NewTestComponent<TGelComponent>},
        {kCameraFamily, {'coni', 'orth'}, &NewTestComponent<TCameraComponent>},
        {'shdF', {'shd1', 'shd2'}, &NewTestComponent<TPluginDataComponent>},
        {'fleF', {'fle1', 'fle2'}, &NewTestComponent<TPluginDataComponent>},
        {'fraF', {'fra1', 'fra2'}, &NewTestComponent<TPluginDataComponent>},
        {kBehaviorFamily, {'beh1', 'beh2'}, &NewTestComponent<TBehaviorComponent>},
    };
    for (const auto& b : builtIns)
        for (OSType id : b.ids) {
            // The popup lists each name once: the id names the component.
            const char name[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), 0};
            registry.AddBuiltInComponent(b.family, name, id, b.creator, nullptr, nullptr, 0);
            registry.FindComponent(b.family, id)->SetResourceID(kPlainComponentView);
        }
}

} // namespace page_test
