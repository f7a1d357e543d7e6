// scene_window/SceneWindowCommandNames.cpp - the 3D window's command names.
#include "scene_window/SceneWindowCommandNames.h"

#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "scene_view/PickContext.h"
#include "scene_window/AlignmentWindow.h"
#include "scene_window/SceneWindowCommands.h"
#include "scene_window/TCameraFrameTracker.h"
#include "scene_window/TCameraPlacementCommand.h"
#include "scene_window/TCameraTracker.h"
#include "scene_window/TCreateObjectTracker.h"
#include "scene_window/TNavigationControl.h"
#include "scene_window/TObjectManipulateTracker.h"
#include "scene_window/TObjectRotateTracker.h"
#include "scene_window/TSelectionPlacementCommand.h"

#include <cstdint>

namespace {

// Finds the name of a 3D window command from its run-time class and reads it from a string list.
// `NameOfSceneWindowCommand` asks `NameIndexOf` for an item number, where 0 stands for "no name",
// and turns 0, a null command or an empty string into null. The text is returned in one static
// buffer shared by all calls.
constexpr int16_t kCommandNames = 14020;

/// Items of 'STR#' 14020.
enum : int16_t {
    // The items count up from 1 in the order of the string list, so a new name belongs at the end
    // of both; 0 stays free for "no name".
    kMoveName = 1,
    kScaleName,
    kMoveHotPointName,
    kRotateName,
    kOrbitCameraName,
    kTurnCameraName,
    kPanCameraName,
    kMoveCameraName,
    kMoveFrameName,
    kInsertName,
    kPlaceCameraName,
    kAlignName,
};

// The order of the tests matters, since `dynamic_cast` also accepts derived classes:
// `TCameraTracker` comes after the orbit, look and pan trackers, because tested earlier it would
// give its general name to any class derived from it.
int16_t NameIndexOf(KCommand* command) {
    if (auto* drag = dynamic_cast<TObjectManipulateTracker*>(command)) {
        if (drag->GetCommandNumber() == kObjectCornerDragCommand) return kScaleName;
        // Reached only when no corner is dragged; a drag without a press pick counts as a plain
        // move.
        const PickContext* press = drag->GetPressPick();
        return press && press->GetHitPart() == kPickHitHotPoint ? kMoveHotPointName : kMoveName;
    }
    if (dynamic_cast<TObjectRotateTracker*>(command)) return kRotateName;
    if (dynamic_cast<TMoveCommand*>(command)) return kMoveName;
    if (dynamic_cast<TCameraOrbitTracker*>(command)) return kOrbitCameraName;
    if (dynamic_cast<TCameraLookTracker*>(command) || dynamic_cast<TCameraKeyRotateCommand*>(command))
        return kTurnCameraName;
    if (dynamic_cast<TCameraPanTracker*>(command)) return kPanCameraName;
    if (dynamic_cast<TCameraTracker*>(command) || dynamic_cast<TNavigationTracker*>(command)) return kMoveCameraName;
    if (dynamic_cast<TCameraFrameTracker*>(command)) return kMoveFrameName;
    if (dynamic_cast<TCreateObjectTracker*>(command)) return kInsertName;
    if (dynamic_cast<TCameraPlacementCommand*>(command)) return kPlaceCameraName;
    if (dynamic_cast<TAlignCommand*>(command)) return kAlignName;
    return 0;
}

} // namespace

const TString* NameOfSceneWindowCommand(KCommand* command) {
    const int16_t index = command ? NameIndexOf(command) : 0;
    if (index == 0) return nullptr;
    // The text lives until the next name is asked for; the menus copy it at once.
    static TString255 name;
    GetIndexedString(name, kCommandNames, index);
    return name.GetCharCount() > 0 ? &name : nullptr;
}
