// scene_window/NumericalPlacement.h - what the numerical views share: the program's numerical
// state and the coordinate systems in which a placement is shown and typed. Main thread only.
#pragma once

#include <cstdint>

class ModuleBase;
class TSceneNode;
class TString;
class TString31;
class TTransform;

/// The state the numerical views and their command share, one per program.
struct TNumericalState {
    int32_t commandInProgress = 0; ///< the running numerical command's value, 0 when none
    int16_t applyNesting = 0;      ///< above 0 while a view applies (refreshes are ignored)
    int16_t linkDialogNesting = 0; ///< the nesting of the linked-object question
    uint8_t overrideLink = 0;      ///< the user chose to take the link off for the change
};

/// The program's numerical state.
TNumericalState& GetNumericalState();

/// The coordinate systems of the chooser (its value; 2 for a view without one).
enum class ENumericalSystem : int32_t {
    kObject = 0,    ///< the identity, applied after the object's present global placement
    kGlobal = 1,    ///< the object's global placement
    kWorkingBox = 2 ///< relative to the working box's global placement
};

/// The node's global placement carrying its own hot point: the position is where the hot point
/// lies, and the object is where `GetGlobalTransform` puts it.
void GetPlacementWithHotPoint(TSceneNode& node, TTransform& out);
/// The node's name as the views keep it: its first 31 characters.
void GetShortName(TSceneNode& node, TString31& out);
/// The name typed for `node` differs from its own. The views keep 31 characters: a longer name
/// counts as unchanged while its first 31 are, so that it is never cut short unasked.
bool IsNameEdited(TSceneNode& node, const TString& typed);
/// The working box of `module` ('GtWB'); null without a module or a box.
TSceneNode* AskWorkingBox(ModuleBase* module);
/// The placement of `node` shown in `system` (`workingBox` null: the identity in system 2).
void LoadEditedPlacement(ENumericalSystem system, TSceneNode& node, TSceneNode* workingBox,
                         TTransform& edited);
/// The global placement that `edited`, typed in `system`, stands for.
void GlobalFromEdited(ENumericalSystem system, TSceneNode& node, TSceneNode* workingBox,
                      const TTransform& edited, TTransform& global);
