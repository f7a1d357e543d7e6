// organizer/hierarchy/HierMenuCommands.h - the hierarchy's menu commands: their numbers, the
// checks they run before they change or open the selected nodes, export of a node, import of
// files into the tree and the new camera window. Failures are raised; failure 0 with message
// 0x820000 stops a command quietly. Main thread only.
#pragma once

#include "foundation/KEventHandler.h"

#include <cstdint>
#include <vector>

class HierModule;
class KCommandHandler;
class TSceneNode;
class TSelection;

/// The menu commands the hierarchy carries out or enables.
namespace HierCommand {
constexpr int32_t kExport = 37, kImport = 38;
constexpr int32_t kCut = 103, kCopy = 104, kPaste = 105, kClear = 106, kSelectAll = 110;
constexpr int32_t kGroup = 140, kUngroup = 141, kGroupOrUngroup = 142;
constexpr int32_t kCastShadows = 144, kCastNoShadows = 145;
constexpr int32_t kDuplicate = 1060, kSelectAllObjects = 5006, kMotionPath = 5350;
constexpr int32_t kNewGroup = 9300, kCloseGroups = 9301, kExplode = 9302, kCounted = 9303;
constexpr int32_t kDuplicateSymmetric = 9304, kProperties = 9311, kNewCamera = 9323;
constexpr int32_t kTreeDownwards = 9324, kTreeRight = 9325, kTimeLine = 9326, kCentreParents = 9327;
constexpr int32_t kBakeKeys = 9369;
constexpr int32_t kShowLevel1 = 9416, kShowLevel0 = 9417, kShowLevel3 = 9418, kShowLevel4 = 9419;
constexpr int32_t kNewGroup2 = 9421, kExplode2 = 9422, kOpenAllGroups = 9423, kCloseGroups2 = 9424;
constexpr int32_t kCloseAllGroups = 9425, kOpenNode = 9426, kOpenNodeNew = 9427, kShowParent = 9428;
constexpr int32_t kNewCameraWindow = 9429, kAlignment = 9432, kApplication9434 = 9434;
constexpr int32_t kPartner9435 = 9435, kShowLevelAll = 9444, kMotionPath2 = 9445;
constexpr int32_t kNewCamera2 = 9447, kNewLight = 9448, kFitToScene = 9456, kApplyEdited = 9458;
constexpr int32_t kOpenWithModeler = 9459;
/// The Insert menu: its last items are the object catalogue's.
constexpr int16_t kInsertMenu = 34;
} // namespace HierCommand

/// The alerts of the checks: 9300 a node some window works through ("^0" its name), 9302 a scene
/// instance with children, 9305 a node a window was opened for; 9325 (a 'View' with a skip box)
/// the question before scene instances are exploded.
constexpr int16_t kNodeInUseAlert = 9300, kInstanceWithChildrenAlert = 9302, kNodeOpenedAlert = 9305,
                  kExplodeInstancesAlert = 9325;
/// The list of the fourth display mode's names (item 2 with an animation engine).
constexpr int16_t kHierFourthModeNames = 9460;
/// The messages the checks and the camera window send to other modules.
constexpr OSType kWorkingCameraMessage = 'WKCa', kImportMessage = 'Impo', kSwitchCameraMessage = 'CaSw';

/// Every node of every subtree of `selection`, each node before its subtree, depth first.
std::vector<TSceneNode*> SelectedSubtreeNodes(const TSelection& selection);

/// Ends the command (failure 0) with an alert when a node of a selected subtree is the default
/// camera of the scene of `handler` (a scene document; alert 9300), the camera an open module
/// of that document works through (it answers 'WKCa' for the node; 9300), or the object such a
/// module was opened for (9305). Nothing without a selection.
void CheckNodesInUse(TSelection* selection, KCommandHandler* handler);

/// Before selected scene instances are exploded: an instance that has children shows alert 9302
/// with its name and ends the command (failure 0); otherwise, when there is one and the
/// hierarchy's preferences exist, alert 9325 with the skip flag of the preferences (written back);
/// not confirmed, the command stops quietly (0x820000).
void CheckSelectedSceneInstances(TSelection* selection);

/// The save dialog for command 37 over the file types of `handler` (a file document) with the
/// node's name; confirmed, the exporter of the chosen type writes the node with its scene (a node
/// without a scene whose editor kind is 'pers': its master and the master's root). Failures: 1006
/// without exporter, 1012 for a node without scene that is no such master's.
void ExportSelection(TSceneNode* node, KCommandHandler* handler);

/// The open dialog for command 38; the first chosen file is read by its importer (failure -30009
/// without one) into the scene of `root` (an importer that wants the top scene) or into a new
/// scene whose tree is then appended under `root`. A refused preparation or option dialog stops
/// quietly. The chosen files and the importer are released on every way out.
void ImportIntoTree(TSceneNode* root);

/// Command 9429: with the document manager's 'afca' flag and a 3D view ('pers') sharing the
/// selection, a new camera (asked with the new window's camera dialog) for a new window on the
/// attached node; otherwise only the new window.
void NewCameraWindow(HierModule& module);
