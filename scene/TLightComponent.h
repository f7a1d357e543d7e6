// scene/TLightComponent.h - lights and gels: the components of families 'lite' and 'gel ' that a
// light node carries, the interfaces their plug-in objects offer, and their module tables.
//
// A light plug-in answers, for a point of the scene, the direction towards the light, the
// distance and the colour that arrives there; the host hands it the light node's global
// placement first. A gel filters that colour by the direction in the light's own space.
#pragma once

#include "components/TPlugInFunctionTable.h"
#include "interfaces/LightInterface.h"
#include "scene/TPluginDataComponent.h"

class TComponentRegistry;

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
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    void DeletingDestructor(uint32_t flags) override;
};

/// The gel's value at `coordinates` into `colour`: the plug-in's answer; white and true without
/// a plug-in object.
bool GetGelValue(TGelComponent* gel, Vector2 coordinates, TColor& colour);

/// The function table of a light module.
class TLightModule final : public TNamedEntryTable<8> {
public:
    explicit TLightModule(TPlugInModule* module) : TNamedEntryTable(module, kEntryNames) {}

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
    PlugInFunction GetEntry(Entry entry) const { return EntryAt(entry); }

private:
    static const char* const kEntryNames[8];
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
