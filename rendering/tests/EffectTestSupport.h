// Test plug-ins of the render effects and of volumetric primitives, and a scene to hold them.
//
// Every effect and volume call appends a line to `gEffectCalls`: "<object> <operation>
// <arguments>", the object named by the test ("fog", "sky"; a per-thread clone adds "'").
#pragma once

#include "components/tests/TestPlugInObject.h"
#include "interfaces/AmbientInterface.h"
#include "interfaces/PrimitiveInterface.h"
#include "interfaces/RenderEffectInterfaces.h"
#include "rendering/RenderEffectComponents.h"
#include "rendering/tests/RenderTestSupport.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

namespace effect_test {

inline std::vector<std::string> gEffectCalls;
/// The interface queries of every effect object (any thread).
inline std::atomic<int> gEffectQueries{0};

inline std::string Text(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

inline std::string Text(const Vector3& v) {
    return Text(v.x) + "," + Text(v.y) + "," + Text(v.z);
}

inline std::string Text(const Vector2& v) {
    return Text(v.x) + "," + Text(v.y);
}

/// The colour every effect call leaves: red 1, green 0.5, blue 0.25, so a test sees that the
/// effect ran.
inline TColor MarkColour() {
    TColor colour;
    colour.SetRGB(1, 0.5f, 0.25f);
    return colour;
}

/// A plug-in object of one effect kind that logs its calls under its name.
template <class Derived, class Main>
class TNamedEffect : public component_test::TTestPlugInObject<Derived, Main, 8> {
public:
    explicit TNamedEffect(std::string name) : fName(std::move(name)) {}
    TNamedEffect(const TNamedEffect& other)
        : component_test::TTestPlugInObject<Derived, Main, 8>(other), fName(other.fName + "'") {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        ++gEffectQueries;
        return component_test::TTestPlugInObject<Derived, Main, 8>::QueryInterface(iid, object);
    }

protected:
    HRESULT Log(const std::string& call, TColor* colour) {
        gEffectCalls.push_back(fName + " " + call);
        *colour = MarkColour();
        return S_OK;
    }

private:
    std::string fName;
};

class TTestAtmosphere final : public TNamedEffect<TTestAtmosphere, IAtmosphereMain> {
public:
    using TNamedEffect::TNamedEffect;
    HRESULT ApplyLocal(const Vector3* start, const Vector3* end, TColor* colour) override {
        return Log("local " + Text(*start) + " " + Text(*end), colour);
    }
    HRESULT ApplyGlobal(const Vector3* origin, const Vector3* direction, TColor* colour) override {
        return Log("global " + Text(*origin) + " " + Text(*direction), colour);
    }
};

class TTestBackground final : public TNamedEffect<TTestBackground, IBackgroundMain> {
public:
    using TNamedEffect::TNamedEffect;
    HRESULT GetDirectionColor(const Vector3* direction, TColor* colour) override {
        return Log("direction " + Text(*direction), colour);
    }
};

class TTestBackdrop final : public TNamedEffect<TTestBackdrop, IBackdropMain> {
public:
    using TNamedEffect::TNamedEffect;
    HRESULT GetUVColor(const Vector2* point, const BBox2* frame, TColor* colour) override {
        return Log("uv " + Text(*point) + " " + Text(frame->minimum) + " " + Text(frame->maximum), colour);
    }
};

class TTestAmbient final : public TNamedEffect<TTestAmbient, IAmbientMain> {
public:
    using TNamedEffect::TNamedEffect;
    HRESULT GetAmbientLight(TColor* light) override { return Log("ambient", light); }
};

/// A new component of `family` (through the family's own instance factory, as a COM plug-in
/// is made) holding `object`; the caller releases it.
inline TPluginDataComponent* NewEffect(TComponentRegistry& registry, OSType family, IUnknown* object) {
    TComponentFamily* record = registry.FindFamily(family);
    EXPECT_NE(nullptr, record);
    auto* component = static_cast<TPluginDataComponent*>(record->instanceFactory());
    component->SetPlugInObject(object);
    return component;
}

/// A volumetric primitive's plug-in object: a primitive of a given bounding box (everything else
/// left to the host's defaults) with the volume interface, which logs each stretch it is handed.
class TTestVolume final : public IVolumePrimitive, public IPrimitiveInterface {
public:
    TTestVolume(std::string name, bool volumetric, const BBox3& bounds)
        : fName(std::move(name)), fVolumetric(volumetric), fBounds(bounds) {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IVolumePrimitive))
            *object = static_cast<IVolumePrimitive*>(this);
        else if (IsEqualGUID(iid, IID_PrimitiveInterface))
            *object = static_cast<IPrimitiveInterface*>(this);
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override {
        if (--fCount > 0) return fCount;
        delete this;
        return 0;
    }

    // Volume interface
    uint8_t IsVolumetric() override { return fVolumetric ? 1 : 0; }
    HRESULT ApplyVolume(const TVolumeHit* hit, TColor* colour) override {
        gEffectCalls.push_back(fName + " volume " + Text(hit->entry) + " " + Text(hit->exit) + " key " +
                               Text(hit->key));
        *colour = MarkColour();
        return S_OK;
    }

    // Primitive interface
    HRESULT GetBoundingBox(BBox3* box) override {
        *box = fBounds;
        return S_OK;
    }
    HRESULT ForEachPatch(PrimitivePatchFunction, void*) override { return kPrimitiveNotImplemented; }
    HRESULT ForEachRenderedFacet(FacetFunction, void*, float) override { return kPrimitiveNotImplemented; }
    HRESULT GetLevelCount(int16_t*) override { return kPrimitiveNotImplemented; }
    HRESULT GetLevelTolerance(int32_t, float*) override { return kPrimitiveNotImplemented; }
    HRESULT TessellateAtTolerance(float, MeshRecord*) override { return kPrimitiveNotImplemented; }
    HRESULT TessellateLevel(int32_t, MeshRecord*) override { return kPrimitiveNotImplemented; }
    HRESULT GetNbrUVSpace(int32_t*) override { return kPrimitiveNotImplemented; }
    HRESULT GetUVSpace(int32_t, UVSpaceRecord*) override { return kPrimitiveNotImplemented; }
    HRESULT UV2XYZ(Vector2, int16_t, Vector3*, uint8_t*) override { return kPrimitiveNotImplemented; }

private:
    ~TTestVolume() = default;

    std::string fName;
    bool fVolumetric;
    BBox3 fBounds;
    ULONG fCount = 1;
};

/// The volume the next 'vlmP' primitive is made with.
struct TNextVolume {
    std::string name;
    bool volumetric = true;
    BBox3 bounds;
};
inline TNextVolume gNextVolume;

constexpr OSType kVolumePrimitive = 'vlmP';

inline TExternalComponent* CreateVolumePrimitive(TComponentInfo*) {
    auto* component = new TPrimitiveComponent;
    component->SetPlugInObject(static_cast<IVolumePrimitive*>(new TTestVolume(gNextVolume.name, gNextVolume.volumetric, gNextVolume.bounds)));
    return component;
}

/// The rendering environment with the primitive families and the volume primitive 'vlmP'.
class TEffectEnvironment : public render_test::TRenderEnvironment {
public:
    TEffectEnvironment() {
        gEffectCalls.clear();
        RegisterPrimitiveFamilies(Registry());
        Registry().AddBuiltInComponent('prim', "Volume", kVolumePrimitive, &CreateVolumePrimitive, nullptr, nullptr, 0);
    }

    /// A new effect component of `family` on `object`; the caller releases it.
    TPluginDataComponent* NewEffect(OSType family, IUnknown* object) {
        return effect_test::NewEffect(Registry(), family, object);
    }
};

/// A scene whose root group holds the nodes the test adds.
class TVolumeScene {
public:
    TVolumeScene() {
        fRoot = NewGroupNode();
        fRoot->SetScene(&fScene);
        fScene.SetTreeRoot(fRoot);
    }

    /// A visible primitive instance under `parent` (the root when null) of a new volume
    /// primitive named `name` whose bounding box is `bounds`.
    TPrimitiveInstance* AddVolume(const std::string& name, const BBox3& bounds, bool volumetric = true,
                                  TGroupNode* parent = nullptr) {
        gNextVolume = {name, volumetric, bounds};
        auto* primitive = new TPluginPrimitive(kVolumePrimitive);
        fScene.AddMaster(primitive);
        TPrimitiveInstance* node = NewPrimitiveInstance();
        node->SetMaster(primitive);
        TTreeItem::InsertChild(parent ? parent : fRoot, node);
        return node;
    }
    TGroupNode* AddGroup() {
        TGroupNode* group = NewGroupNode();
        TTreeItem::InsertChild(fRoot, group);
        return group;
    }

    TScene& Scene() { return fScene; }

private:
    TScene fScene;
    TGroupNode* fRoot = nullptr;
};

} // namespace effect_test
