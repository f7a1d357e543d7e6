// rendering/RenderEffectFamilies.cpp
#include "rendering/RenderEffectFamilies.h"

#include "components/TComponentRegistry.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "rendering/TRendererComponent.h"

void RegisterRenderEffectFamilies(TComponentRegistry& registry) {
    TString63 name;
    GetIndexedString(name, kRenderFamilyNameList, kRendererFamilyNameIndex);
    registry.RegisterFamily(name.GetText(), kRendererFamily, nullptr, &NewRendererComponentInstance,
                            kZBufferRendererType, nullptr, 1);
}
