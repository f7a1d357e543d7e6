// scene_window/PersDropTargets.h - the places of the 3D window that take a drop: the painted
// surface of an object for a shader, and the scene shown for new nodes and effects. The module
// makes them for a point (`PersModule::MakeDropTarget`); the drops themselves are the module's
// (PersDrops.cpp). Main thread only.
#pragma once

#include "controls/KDragTracker.h"
#include "scene_window/TNewObjectDragSource.h"

class PersModule;
class TSceneNode;

/// The drag flavours the 3D window takes: a shader, and the scene items (objects, whole scenes,
/// cameras, lights; the creation tools' new objects are `kNewObjectFlavor`) and post-render
/// filters.
constexpr OSType kPersShaderFlavor = 'shdr';
constexpr OSType kPersObjectFlavor = 'obj ';
constexpr OSType kPersSceneFlavor = 'scn ';
constexpr OSType kPersCameraFlavor = 'camd';
constexpr OSType kPersLightFlavor = 'litd';
constexpr OSType kPersPostFilterFlavor = 'post';

/// A shader dropped onto the object the paint module found under the mouse.
class TPersShaderDropTarget final : public KDropTarget {
public:
    /// The picked `node` (not owned) in `view` (weak) of `module` (not owned), which both owns
    /// the target and takes the drop.
    TPersShaderDropTarget(KView* view, TSceneNode* node, PersModule* module);

    /// 'shdr' when it is offered.
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// None: the object itself is the place.
    void DrawFeedback(KPort& port, bool show) override;
    /// The same node and modules, and the same view.
    bool IsEqual(KDropTarget* other) override;
    /// A 'shdr' drop (`data`: the shader, handed over) goes to `PersModule::DropShader`.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;

    TSceneNode* GetNode() const { return fNode; }

private:
    TSceneNode* fNode;
    PersModule* fOwner;
    PersModule* fTarget;
};

/// Scene items and effects dropped onto the scene the 3D window shows.
class TPersSceneDropTarget final : public KDropTarget {
public:
    /// The shown `root` (not owned) in `view` (weak) of `module` (not owned).
    TPersSceneDropTarget(KView* view, TSceneNode* root, PersModule* module);

    /// The first of 'obj ', 'newo', 'scn ', 'camd', 'litd', 'post' that is offered.
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// The same root and module, and the same view.
    bool IsEqual(KDropTarget* other) override;
    /// The drop at `point` (the view's coordinates), handed to `PersModule::DropOnScene`; the
    /// data is the module's from here.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;

    TSceneNode* GetRoot() const { return fRoot; }

private:
    TSceneNode* fRoot;
    PersModule* fModule;
};
