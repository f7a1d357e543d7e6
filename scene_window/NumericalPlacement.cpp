// scene_window/NumericalPlacement.cpp - the numerical views' shared state and coordinate systems.
#include "scene_window/NumericalPlacement.h"

#include "components/ModuleBase.h"
#include "foundation/TString.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTransform.h"

// Converts a node's placement between its global form and the form shown in a chosen coordinate
// system, and compares names by their shortened form. LoadEditedPlacement goes from the node to
// the shown values and GlobalFromEdited goes back, so with a global or working-box system an
// unedited placement returns to the node's present one. The function-local static gives callers
// one shared state.
TNumericalState& GetNumericalState() {
    static TNumericalState state;
    return state;
}

void GetPlacementWithHotPoint(TSceneNode& node, TTransform& out) {
    node.GetGlobalTransform(out);
    out.MoveHotPointLocal(node.GetHotPoint());
}

void GetShortName(TSceneNode& node, TString31& out) {
    TString255 name;
    node.GetName(name);
    out.SetText("");
    out.Append(name); // cut at the capacity, never inside a double-byte character
}

bool IsNameEdited(TSceneNode& node, const TString& typed) {
    TString31 shown;
    GetShortName(node, shown);
    return !shown.Equals(typed);
}

TSceneNode* AskWorkingBox(ModuleBase* module) {
    return module ? reinterpret_cast<TSceneNode*>(module->HandleMessage(SelectionMessage::kGetWorkingBox, 0))
                  : nullptr;
}

void LoadEditedPlacement(ENumericalSystem system, TSceneNode& node, TSceneNode* workingBox,
                         TTransform& edited) {
    // The reset comes first because the object system, and the working-box system without a box,
    // return with nothing more written: the identity is then the result.
    edited.Reset();
    switch (system) {
    case ENumericalSystem::kObject:
        return;
    case ENumericalSystem::kGlobal:
        GetPlacementWithHotPoint(node, edited);
        return;
    case ENumericalSystem::kWorkingBox: {
        if (!workingBox) return;
        TTransform global, box, inverse;
        GetPlacementWithHotPoint(node, global);
        workingBox->GetGlobalTransform(box);
        box.GetInverse(inverse);
        // Expresses the global placement relative to the box by putting the box's inverse in
        // front; GlobalFromEdited undoes this with the box itself.
        inverse.Concat(edited, global);
        return;
    }
    }
}

void GlobalFromEdited(ENumericalSystem system, TSceneNode& node, TSceneNode* workingBox,
                      const TTransform& edited, TTransform& global) {
    switch (system) {
    case ENumericalSystem::kObject: {
        TTransform present;
        GetPlacementWithHotPoint(node, present);
        // An unedited identity gives back the present placement here, so PostPlacement sees no
        // change.
        edited.Concat(global, present);
        return;
    }
    case ENumericalSystem::kGlobal:
        global.Assign(edited);
        return;
    case ENumericalSystem::kWorkingBox: {
        if (!workingBox) {
            global.Assign(edited);
            return;
        }
        TTransform box;
        workingBox->GetGlobalTransform(box);
        box.Concat(global, edited);
        return;
    }
    }
}
