// scene_view/InteractivePreviewPrefs.cpp - the interactive preview preferences block and the
// preset list.
//
// FIXME(3D views 3): the block is registered as a preference page and the presets are loaded
// from the renderer's resources.
#include "scene_view/InteractivePreviewPrefs.h"

#include "foundation/TPointerList.h"

namespace {
TInteractivePreviewPrefs sPrefs{};
}

TInteractivePreviewPrefs& GetInteractivePreviewPrefs() {
    return sPrefs;
}

TPointerList& GetInteractivePresets() {
    static TPointerList presets;
    return presets;
}

int32_t CountInteractivePresets() {
    return GetInteractivePresets().Count();
}
