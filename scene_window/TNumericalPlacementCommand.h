// scene_window/TNumericalPlacementCommand.h - the undoable command that the numerical views post
// to set a node's name, global placement and axis scale typed in the numerical window. Main
// thread only.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "scene/TTransform.h"
#include "scene_window/SceneWindowCommands.h"

#include <cstdint>
#include <memory>

class ModuleBase;
class TSceneNode;
class TSelection;

/// The message broadcast after the command changed its node.
constexpr int32_t kNumericalPlacedMessage = 73;
/// The component id of the affine scaling deformer that a reset axis scale takes off.
constexpr OSType kAffineDeformer = 'affi';

/// Sets `node`'s name, global placement (carrying the hot point, see `GetPlacementWithHotPoint`)
/// and, when given, axis scale. Posted to the module's command handler (also the changed
/// object); can undo, causes change. Keeps a clone of the node taken at creation for the undo.
class TNumericalPlacementCommand final : public KCommand {
public:
    /// `axisScale` null: the axis scale is left alone. `value` is the numerical state's command in
    /// progress while the command runs.
    TNumericalPlacementCommand(TSceneNode* node, const TTransform& placement, const TString& name,
                               TSelection* selection, ModuleBase* module, int32_t number,
                               const Vector3* axisScale, int32_t value);
    ~TNumericalPlacementCommand() override;

    /// A linked node asks dialog 9368 once at the outermost level (its 'over' takes the link off
    /// for the change); then name, placement and axis scale are set, behaviours applied (alert
    /// 9367 first), the link put back and message 73 broadcast.
    void DoIt() override;
    /// The node back as it was at creation, selected.
    void UndoIt() override;
    /// Name, placement and axis scale set again, without the dialog; the node selected.
    void RedoIt() override;

    TSceneNode* GetNode() const { return fNode; }
    const TTransform& GetPlacement() const { return fPlacement; }
    /// Null when the command leaves the axis scale alone.
    const Vector3* GetAxisScale() const { return fAxisScale.get(); }

private:
    /// Name, then placement and axis scale when they differ; `alert`: behaviours warned of.
    void SetValues(bool alert);
    /// `change` with the selection framed: a node not selected (nor an ancestor) is selected
    /// alone after it.
    template <class Change>
    void Framed(Change change);

    TSceneNode* fNode;
    TSceneNode* fCreationCopy = nullptr;
    TTransform fPlacement;
    TString31 fName;
    TSelection* fSelection;
    ModuleBase* fModule;
    int32_t fValue;
    std::unique_ptr<Vector3> fAxisScale;
};
