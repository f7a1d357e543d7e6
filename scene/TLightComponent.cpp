// scene/TLightComponent.cpp - light and gel components, their module tables and families.
#include "scene/TLightComponent.h"

#include "components/TComponentRegistry.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"

namespace {

constexpr int16_t kLightFamilyNameList = 5110;

TPlugInFunctionTable* NewLightModuleTable(TPlugInModule* module) {
    return new TLightModule(module);
}

TPlugInFunctionTable* NewGelModuleTable(TPlugInModule* module) {
    return new TGelModule(module);
}

TExternalComponent* NewLightComponentInstance() {
    return new TLightComponent;
}

TExternalComponent* NewGelComponentInstance() {
    return new TGelComponent;
}

TExternalComponent* SameLightOrGel(TExternalComponent* instance) {
    return instance;
}

} // namespace

ILightMain* TLightComponent::GetLightInterface() const {
    if (!GetPlugInObject()) return nullptr;
    // The cast is unchecked: it relies on the main interface of a component of this family being
    // an ILightMain.
    return static_cast<ILightMain*>(GetMainInterface());
}

TPluginDataComponent* TLightComponent::CloneWithMode(int16_t mode) {
    auto* copy = new TLightComponent;
    // The copy starts as a fresh component and receives its contents here. The caller owns it;
    // TLightNode::CopyFrom hands it straight to a slot.
    CopyParameters(this, mode, copy);
    return copy;
}

void TLightComponent::DeletingDestructor(uint32_t flags) {
    // Bit 0 asks for the memory to be freed as well. Without it only the destructor runs and the
    // storage stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TLightComponent();
}

IGelMain* TGelComponent::GetGelInterface() const {
    if (!GetPlugInObject()) return nullptr;
    return static_cast<IGelMain*>(GetMainInterface());
}

TPluginDataComponent* TGelComponent::CloneWithMode(int16_t mode) {
    auto* copy = new TGelComponent;
    CopyParameters(this, mode, copy);
    return copy;
}

void TGelComponent::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TGelComponent();
}

bool GetGelValue(TGelComponent* gel, Vector2 coordinates, TColor& colour) {
    // A null gel is treated like one without a plug-in object.
    IGelMain* main = gel ? gel->GetGelInterface() : nullptr;
    if (!main) {
        colour.SetPreset(10);
        // True matters to TLightNode::Illuminate, which takes false to mean that the gel blocks
        // the light entirely.
        return true;
    }
    return main->GetValue(&coordinates, &colour) != 0;
}

// The order must follow the Entry enumeration, because EntryName uses an entry as the index. The
// assertion below checks only the count, not the order.
const char* const TLightModule::kEntryNames[8] = {
    "XLightGetColor",     "XLightSetTransform", "XLightGetDirection",   "XLightIsVisibleInPers",
    "XLightShadowEffect", "XLightGetNewTrace",  "XLightGetPrimitiveID", "XLightForEachShadowBuffer"};
static_assert(TLightModule::kEntryCount == 8);

const char* TLightModule::EntryName(Entry entry) {
    return kEntryNames[entry];
}

void TGelModule::Resolve() {
    TPlugInFunctionTable::Resolve();
    fGetValue = Lookup("XGelGetValue");
}

void TGelModule::Dispose() {
    // The gel's own function goes first and the base's part last, the reverse of Resolve.
    DisposeFunction(fGetValue);
    TPlugInFunctionTable::Dispose();
}

void RegisterLightFamilies(TComponentRegistry& registry) {
    struct Family {
        OSType family;
        int16_t nameIndex;
        FunctionTableFactory table;
        InstanceFactory instance;
        OSType defaultID;
    };
    // A further family needs only a row here; the loop gives each row the same instance hook and
    // flag.
    const Family families[] = {
        {kLightFamily, 5, &NewLightModuleTable, &NewLightComponentInstance, kDefaultLightType},
        {kGelFamily, 6, &NewGelModuleTable, &NewGelComponentInstance, kNoComponent},
    };
    for (const Family& f : families) {
        TString63 name;
        // The displayed name comes from the string list, so the row holds its index rather than
        // the text.
        GetIndexedString(name, kLightFamilyNameList, f.nameIndex);
        registry.RegisterFamily(name.GetText(), f.family, f.table, f.instance, f.defaultID, &SameLightOrGel,
                                1);
    }
}
