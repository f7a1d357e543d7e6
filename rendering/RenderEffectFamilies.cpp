// rendering/RenderEffectFamilies.cpp
#include "rendering/RenderEffectFamilies.h"

#include "components/TComponentRegistry.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "interfaces/AmbientInterface.h"
#include "interfaces/RenderEffectInterfaces.h"
#include "rendering/RenderEffectComponents.h"
#include "rendering/TRenderList.h"
#include "rendering/TRendererComponent.h"

namespace {

// One row of the registration table: a family's code, the index of its name in the string list,
// its two factories and the component it defaults to. The fields are filled by position, so their
// order must match the rows below.
struct TRenderFamily {
    OSType family;
    int16_t nameIndex;
    FunctionTableFactory table;
    InstanceFactory instance;
    OSType defaultID;
};

// Only the renderer row has no function-table factory, and only the renderer and ambient rows name
// a default component; the other four use kNoComponent.
const TRenderFamily kRenderFamilies[] = {
    {kRendererFamily, kRendererFamilyNameIndex, nullptr, &NewRendererComponentInstance, kZBufferRendererType},
    {kAtmosphereFamily, 2, &NewAtmosphereFunctionTable, &NewAtmosphereComponentInstance, kNoComponent},
    {kBackgroundFamily, 3, &NewBackgroundFunctionTable, &NewBackgroundComponentInstance, kNoComponent},
    {kAmbientFamily, 11, &NewAmbientFunctionTable, &NewAmbientComponentInstance, kDefaultAmbientType},
    {kBackdropFamily, 12, &NewBackdropFunctionTable, &NewBackdropComponentInstance, kNoComponent},
    {kPostFilterFamily, 13, &NewPostFilterFunctionTable, &NewPostFilterComponentInstance, kNoComponent},
};

} // namespace

void RegisterRenderEffectFamilies(TComponentRegistry& registry) {
    for (const TRenderFamily& f : kRenderFamilies) {
        TString63 name;
        // The name is looked up by the row's own index, not its position: the fourth row, ambient,
        // reads string 11.
        GetIndexedString(name, kRenderFamilyNameList, f.nameIndex);
        registry.RegisterFamily(name.GetText(), f.family, f.table, f.instance, f.defaultID, nullptr, 1);
    }
    // Runs once, after all six families are registered.
    InstallRenderListMaker();
}
