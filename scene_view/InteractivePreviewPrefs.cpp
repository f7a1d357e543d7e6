// scene_view/InteractivePreviewPrefs.cpp - the interactive preview preferences block, the preset
// list and its loading from the z-buffer renderer's resources.
#include "scene_view/InteractivePreviewPrefs.h"

#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KMenu.h"

#include <memory>

namespace {

TInteractivePreviewPrefs sPrefs{};

constexpr int16_t kMissingPresetSource = -5;

void DeletePresetName(void* name) {
    delete static_cast<TString255*>(name);
}

/// The list and its names go at program exit.
struct TPresetList {
    TPointerList names;
    ~TPresetList() { names.FreeAll(DeletePresetName); }
};

TPresetList& Presets() {
    static TPresetList presets;
    return presets;
}

} // namespace

TInteractivePreviewPrefs& GetInteractivePreviewPrefs() {
    return sPrefs;
}

TPointerList& GetInteractivePresets() {
    return Presets().names;
}

int32_t CountInteractivePresets() {
    return GetInteractivePresets().Count();
}

void FreeInteractivePresets() {
    GetInteractivePresets().FreeAll(DeletePresetName);
}

void LoadInteractiveRenderOptions() {
    FreeInteractivePresets();
    TComponentRegistry* registry = GetComponentRegistry();
    TComponentInfo* renderer =
        registry ? registry->FindComponent(kPresetRendererFamily, kPresetRendererId) : nullptr;
    if (!renderer) Failure(kMissingPresetSource, 0);

    // The guard leaves the module's resources on every path, a failure's included.
    TResourceGuard guard = TResourceGuard::ForComponentInfo(renderer);
    KResourceRef resource = GetResource(kPresetResourceType, kPresetResourceId);
    if (!resource) Failure(kMissingPresetSource, 0);
    std::unique_ptr<KResourceStream> stream(FailIfNull(NewResourceStream(resource)));
    TPointerList& presets = GetInteractivePresets();
    for (;;) {
        auto name = std::make_unique<TString255>();
        ReadPString(*stream, *name); // a length past the resource's end raises -39
        ResolveResourceText(*name);
        if (name->GetByteLength() == 0) break;
        presets.InsertLast(name.get());
        name.release(); // the list owns it now
    }
}

void InsertPresetMenuItems(void*) {
    const TPointerList& presets = GetInteractivePresets();
    for (int32_t n = 1; n <= presets.Count(); ++n)
        InsertMenuItem(kPresetMenuId, *static_cast<const TString255*>(presets.At(n)), -1, -1, 1);
}
