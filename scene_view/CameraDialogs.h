// scene_view/CameraDialogs.h - the dialogs that configure a camera being made: its name, its
// camera component and where it is placed; one of them also offers a camera of the scene instead.
// The hierarchy's and the 3D window's new-camera commands run them. Main thread only.
#pragma once

#include <cstdint>

class KWindow;
class ModuleBase;
class TCameraNode;
class TSceneNode;
using OSType = uint32_t;

/// The view trees of the two dialogs and the camera chooser's view.
constexpr int16_t kNewCameraDialogView = 2603;
constexpr int16_t kChooseCameraDialogView = 2604;
constexpr int16_t kCameraChooserView = 2620;

/// The subviews the dialogs fill and read (the position cluster's ids are in ObjectEditViews.h).
constexpr OSType kCameraNameFieldId = 'lNam';
constexpr OSType kCameraChooserId = 'COCH';
constexpr OSType kNewWindowCheckBoxId = 'NewP';
constexpr OSType kSceneCamerasPopupId = 'CaNa';
constexpr OSType kCameraChoiceClusterId = 'CLUS';

/// The distance from the origin of a camera placed by a standard view (375 mm in inches).
constexpr float kNewCameraDistance = 375.0f / 25.4f;

/// Whether a confirmed dialog places the camera too, or only names it and sets its component.
enum class PlaceCamera { No, Yes };

/// Runs `dialog` (a view tree holding 'lNam', 'COCH', the position cluster and 'Posi') for
/// `camera`: shows its name and a clone of its component (family 'came'); with 'ok  ' the camera
/// takes the chosen component and name and, with `PlaceCamera::Yes`, its placement: where
/// `reference` is ('CuCa'; nothing without a reference), at the origin ('AtOr'), or at the
/// standard view that 'Posi' shows, bound to that view of `module`. Answers whether 'ok  '
/// confirmed it; a cancelled dialog is closed here, a confirmed one is left to the caller.
/// Raises -5 when a subview is missing.
bool RunCameraDialog(ModuleBase* module, TCameraNode& camera, KWindow& dialog, TSceneNode* reference,
                     PlaceCamera place);

/// The new-camera dialog (view tree 2603): `RunCameraDialog` placing the camera; when confirmed,
/// `newWindow` is whether 'NewP' is checked and the answer is true. The dialog is closed on every
/// way out.
bool NewCameraDialog(ModuleBase* module, TCameraNode& camera, TSceneNode* reference, bool& newWindow);

/// The new window's camera dialog (view tree 2604): 'CaNa' lists the cameras of the scene of the
/// document `module` posts to, in the scene's order, showing `camera` (item 1 when it is not
/// among them); then `RunCameraDialog` placing the camera. When confirmed, `existing` is null
/// for 'NewC' and the camera chosen in 'CaNa' for 'OldC' (left alone otherwise) and the answer
/// is true. The dialog is closed on every way out.
bool ChooseCameraDialog(ModuleBase* module, TCameraNode& camera, TSceneNode* reference,
                        TSceneNode*& existing);
