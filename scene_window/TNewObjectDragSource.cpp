// scene_window/TNewObjectDragSource.cpp - the creation tools' new objects and their drag source.
#include "scene_window/TNewObjectDragSource.h"

#include "modelers/ObjectCatalog.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"

namespace {

// A tool number becomes a scene node here: two fixed tools make a light or a camera, and other
// numbers index the object catalogue. The drag source stores only the number and makes the node
// when its data is asked for, so a drag that never delivers leaves no node to dispose of.
constexpr OSType kSpotLightComponent = 'spot', kConicalCameraComponent = 'coni';

} // namespace

TSceneNode* NewNodeForTool(int16_t tool) {
    switch (tool) {
    case kNewLightTool:
        return NewLightNode(kSpotLightComponent);
    case kNewCameraTool:
        return NewCameraNode(kConicalCameraComponent);
    default:
        break;
    }
    ObjectCatalog* catalog = GetObjectCatalog();
    const int32_t item = tool - kCatalogToolBase;
    // Items count from 1: tool 15003 asks for item 3, while 15000 gives 0 and smaller numbers go
    // negative, so both end as null.
    if (!catalog || item < 1 || item > catalog->CountEntries()) return nullptr;
    TMaster* prototype = catalog->GetEntry(item);
    return prototype ? prototype->MakeInstance() : nullptr;
}

TNewObjectDragSource::TNewObjectDragSource(int16_t tool, KView* context) : fTool(tool), fContext(context) {
    AddFlavor(kNewObjectFlavor);
}

void* TNewObjectDragSource::GetData(OSType flavor, int32_t /*action*/) {
    return flavor == kNewObjectFlavor ? NewNodeForTool(fTool) : nullptr;
}

KDragSource* MakeNewObjectDragSource(int16_t tool, KView* context) {
    return new TNewObjectDragSource(tool, context);
}
