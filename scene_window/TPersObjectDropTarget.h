// scene_window/TPersObjectDropTarget.h - the 3D window's drop target for the object under the
// mouse: the node target's flavours and drops, without feedback, tied to its module as well.
// Main thread only.
#pragma once

#include "scene_view/THierDropTarget.h"

class PersModule;

class TPersObjectDropTarget final : public THierDropTarget {
public:
    /// The picked `node` (not owned) in `view` (weak) of `module` (not owned).
    TPersObjectDropTarget(KView* view, TSceneNode* node, PersModule* module);

    /// Nothing: the object itself is the place.
    void DrawFeedback(KPort& port, bool show) override;
    /// Same view, node and module.
    bool IsEqual(KDropTarget* other) override;

    PersModule* GetModule() const { return fModule; }

private:
    PersModule* fModule;
};
