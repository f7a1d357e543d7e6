// controls/TModuleDragItem.cpp
#include "controls/TModuleDragItem.h"

// Wraps a module pointer as drag data: the constructor offers one flavour, and GetData returns the
// pointer for it.
TModuleDragItem::TModuleDragItem(ModuleBase* module) : fModule(module) {
    AddFlavor(kModuleDragFlavor);
}

void* TModuleDragItem::GetData(OSType flavor, int32_t) {
    return flavor == kModuleDragFlavor ? static_cast<void*>(fModule) : nullptr;
}

KDragSource* MakeModuleDragItem(ModuleBase* module) {
    return new TModuleDragItem(module);
}
