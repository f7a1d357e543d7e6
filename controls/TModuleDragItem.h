// controls/TModuleDragItem.h - the drag item of a window module: it offers the flavour 'mtdr'
// only, and its data is the module. The component host makes it through the maker the program
// installs at start-up (components/ModuleHost.h), since the host may not include the controls.
#pragma once

#include "controls/KDragTracker.h"

class ModuleBase;

/// The drag flavour of a window module: its data is the module.
constexpr OSType kModuleDragFlavor = 'mtdr';

class TModuleDragItem final : public KDragSource {
public:
    /// Offers 'mtdr' for `module` (not owned).
    explicit TModuleDragItem(ModuleBase* module);
    /// The module for 'mtdr' (any action); null for every other flavour.
    void* GetData(OSType flavor, int32_t action) override;
    /// The view the drag starts from, as set by the view that starts it; null until then.
    KView* GetSourceView() override { return fSourceView; }
    void SetSourceView(KView* view) { fSourceView = view; }

private:
    ModuleBase* fModule;
    KView* fSourceView = nullptr;
};

/// A new `TModuleDragItem` for `module`, owned by the caller: the maker the program installs
/// with `SetModuleDragItemMaker`.
KDragSource* MakeModuleDragItem(ModuleBase* module);
