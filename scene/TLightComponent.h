// scene/TLightComponent.h - lights and gels: the components of families 'lite' and 'gel ' that a
// light node carries, the interfaces their plug-in objects offer, and their module tables.
//
// A light plug-in answers, for a point of the scene, the direction towards the light, the
// distance and the colour that arrives there; the host hands it the light node's global
// placement first. A gel filters that colour by the direction in the light's own space.
#pragma once

#include "components/ComponentInterfaces.h"
#include "components/TPlugInFunctionTable.h"
#include "foundation/Matrix.h"
#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "scene/TPluginDataComponent.h"

class TComponentRegistry;

constexpr OSType kLightFamily = 'lite';
constexpr OSType kGelFamily = 'gel ';
constexpr OSType kShadowFeatureFamily = 'shdF';
constexpr OSType kDefaultLightType = 'spot';
constexpr OSType kDistantLightType = 'dist';

/// The placement a light plug-in receives: the rotation matrix and the translation.
struct TLightTransformRecord {
    Matrix3 rotation;
    Vector3 translation;
};
static_assert(sizeof(TLightTransformRecord) == 48, "nine floats and three");

/// Called once for each shadow buffer of a light (the buffer and the caller's data).
using ShadowBufferFunction = void (*)(void* buffer, void* data);

/// The main interface of a light's plug-in object: the component main interface (operations 1
/// to 10), then these, from operation 11 on.
class ILightMain : public IComponentMain {
public:
    /// 11: the light's global placement.
    virtual HRESULT SetTransform(const TLightTransformRecord* record) = 0;
    /// 12: the unit direction from `point` towards the light and the distance; true when the
    /// point can receive light.
    virtual uint8_t GetDirection(const Vector3* point, Vector3* direction, float* distance) = 0;
    /// 13: the colour that arrives at `point` from `direction` at `distance`; true when lit.
    virtual uint8_t GetColor(const Vector3* point, const Vector3* direction, float distance, TColor* colour,
                             int32_t flags) = 0;
    /// 14: whether the light shows in perspective views.
    virtual uint8_t IsVisibleInPerspective() = 0;
    /// 15: the light's effect on a shadow value.
    virtual HRESULT ShadowEffect(float* value, int32_t flags) = 0;
    /// 16: not called by the host.
    virtual HRESULT GetNewTrace() = 0;
    /// 17: the type of the icon primitive that shows the light; S_OK when it answers one.
    virtual HRESULT GetIconType(OSType* type) = 0;
    /// 18: calls `function` for each shadow buffer.
    virtual HRESULT ForEachShadowBuffer(ShadowBufferFunction function, void* data) = 0;

protected:
    ~ILightMain() = default;
};

/// The main interface of a gel's plug-in object: operation 11 after the component main
/// interface.
class IGelMain : public IComponentMain {
public:
    /// 11: the gel's colour at the 2D direction coordinates; false blocks the light.
    virtual uint8_t GetValue(const Vector2* coordinates, TColor* colour) = 0;

protected:
    ~IGelMain() = default;
};

/// A light ('lite'): reading and writing are those of a plug-in data component.
class TLightComponent final : public TPluginDataComponent {
public:
    TLightComponent() = default;
    /// The plug-in object's light interface (no reference added); null without one.
    ILightMain* GetLightInterface() const;
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    void DeletingDestructor(uint32_t flags) override;
};

/// A gel ('gel ').
class TGelComponent final : public TPluginDataComponent {
public:
    TGelComponent() = default;
    /// The plug-in object's gel interface (no reference added); null without one.
    IGelMain* GetGelInterface() const;
    /// The gel's extension interface object.
    // FIXME: null until the extension interfaces exist.
    IUnknown* GetExtensionInterface() { return nullptr; }
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    void DeletingDestructor(uint32_t flags) override;
};

/// The gel's value at `coordinates` into `colour`: the plug-in's answer; white and true without
/// a plug-in object.
bool GetGelValue(TGelComponent* gel, Vector2 coordinates, TColor& colour);

/// The function table of a light module.
class TLightModule final : public TPlugInFunctionTable {
public:
    explicit TLightModule(TPlugInModule* module) : TPlugInFunctionTable(module) {}
    void Resolve() override;
    void Dispose() override;

    enum Entry {
        kGetColor,
        kSetTransform,
        kGetDirection,
        kIsVisibleInPers,
        kShadowEffect,
        kGetNewTrace,
        kGetPrimitiveID,
        kForEachShadowBuffer,
        kEntryCount
    };
    /// The entry's name as the module registers it.
    static const char* EntryName(Entry entry);
    PlugInFunction GetEntry(Entry entry) const { return fEntries[entry]; }

private:
    PlugInFunction fEntries[kEntryCount] = {&MissingCallbackStub, &MissingCallbackStub, &MissingCallbackStub,
                                            &MissingCallbackStub, &MissingCallbackStub, &MissingCallbackStub,
                                            &MissingCallbackStub, &MissingCallbackStub};
};

/// The function table of a gel module: "XGelGetValue".
class TGelModule final : public TPlugInFunctionTable {
public:
    explicit TGelModule(TPlugInModule* module) : TPlugInFunctionTable(module) {}
    void Resolve() override;
    void Dispose() override;
    PlugInFunction GetGetValue() const { return fGetValue; }

private:
    PlugInFunction fGetValue = &MissingCallbackStub;
};

/// Registers 'lite' (string 5 of list 5110, `TLightModule`, `TLightComponent`, default 'spot')
/// and 'gel ' (string 6, `TGelModule`, `TGelComponent`, default 'void'); both keep the instance
/// read from a list as it is and carry the family flag 1.
void RegisterLightFamilies(TComponentRegistry& registry);
