// modeler_windows/ModelerShaderDropTarget.h - a shader dragged over the object of a modeler
// window: the place under the mouse that takes it, on the object node picked there.
#pragma once

#include "controls/KDragTracker.h"

class EVView;
class ModelerModuleBase;
class TSceneNode;

/// The drag flavour of a shader.
constexpr OSType kModelerShaderFlavor = 'shdr';

class ModelerShaderDropTarget final : public KDropTarget {
public:
    /// A target on `node` (picked in `view`) for `module`, which is both owner and target.
    ModelerShaderDropTarget(ModelerModuleBase& module, EVView& view, TSceneNode* node);

    /// 'shdr' when it is offered; nothing else.
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// The same node, view and modules, and the same place for the base.
    bool IsEqual(KDropTarget* other) override;
    /// A 'shdr' item (`data`: the shader) posts the module's apply-shader command for the node.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;

    TSceneNode* GetNode() const { return fNode; }

private:
    TSceneNode* fNode;
    EVView* fModuleView;
    ModelerModuleBase* fOwner;
    ModelerModuleBase* fTarget;
};
