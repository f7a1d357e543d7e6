// scene_window/PersPicking.cpp - the perspective module's hit test of the object under a point.
#include "scene_window/PersModule.h"

#include "scene/TCameraNode.h"
#include "scene/TTreeItem.h"
#include "scene_view/EVView.h"
#include "scene_view/PickContext.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_window/TPersNodeData.h"

TSceneNode* PersModule::PickObject(PickContext& pick, bool) {
    // FIXME(3D views 8): the selection's recorded node first, the records' own hit tests with
    // their flags and views, the ray through the point, the long press and the list pick. Until
    // then the smallest camera-view box under the point wins.
    EVView* view = GetView();
    if (!view || !fShownRoot || !view->GetDrawingPort()) return nullptr;
    TCameraNode* camera = view->GetCamera();
    const Point16 mouse{pick.GetMouseH(), pick.GetMouseV()};
    TSceneNode* winner = nullptr;
    TPersNodeData* winnerRecord = nullptr;
    float smallest = 0;
    TTreeIterator walk;
    walk.InitFiltered(fShownRoot, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
    for (TTreeItem* item = walk.First(); item; item = walk.Next()) {
        auto* node = static_cast<TSceneNode*>(item);
        if (node == fShownRoot || node == camera || !node->IsClosedUnit()) continue;
        TPersNodeData* record = GetNodeData(node);
        if (!record) continue;
        ProjectedBoxHit hit;
        const float area = record->GetViewBox().HitTest(*view->GetDrawingPort(), mouse, pick.GetViewPoint(),
                                                        ProjectedBox::kInsidePart, hit);
        if (area > 0 && (!winner || area < smallest)) {
            winner = node;
            winnerRecord = record;
            smallest = area;
        }
    }
    if (!winner) return nullptr;
    pick.SetHitNode(winner);
    pick.SetHitPart(kPickHitInsideBox);
    pick.SetPlaneIndex(kPickPlaneCamera);
    pick.SetPlanes(GetPlane(fCurrentPlane).GetProjector(), GetPlane((fCurrentPlane + 1) % 3).GetProjector());
    // The point of the winner's box under the mouse, in scene coordinates.
    BBox3 box;
    winner->GetBoundingBox(box, 0);
    Vector3 onBox = box.GetCenter();
    winnerRecord->GetViewBox().PointOnBox(pick.GetViewPoint(), onBox);
    TTransform placement;
    winner->GetGlobalTransform(placement);
    pick.MovePlanesThrough(placement.TransformPoint(onBox));
    return winner;
}
