// organizer/hierarchy/HierMarqueeTracker.cpp - the rubber band of the tree pane.
#include "organizer/hierarchy/HierMarqueeTracker.h"

#include "foundation/Rect16.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "organizer/hierarchy/HierModule.h"
#include "organizer/hierarchy/HierNodeData.h"
#include "scene/TNodeClientData.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

#include <algorithm>

namespace {

using HierMarquee = HierNodeData::MarqueeState;

/// The rectangle between two points, sides ordered.
Rect32 MarqueeRect(Point32 a, Point32 b) {
    return {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
}

/// Calls `visit` on every node shown below `node`, in display order (entering open nodes only).
template <class Visit>
void ForMarqueeShownBelow(TSceneNode* node, Visit visit) {
    for (TTreeItem* item = node->FirstChild(); item; item = item->NextSibling()) {
        auto* child = static_cast<TSceneNode*>(item);
        visit(child);
        if (child->IsOpen()) ForMarqueeShownBelow(child, visit);
    }
}

} // namespace

THierMarqueeTracker::THierMarqueeTracker(HierModule& module, KView* treeView, KView* scroller, Point32 start)
    : KTracker(kHierMarqueeCommand, module.GetCommandHandler(), false, false, nullptr, treeView, scroller,
               start),
      fModule(module) {}

THierMarqueeTracker::~THierMarqueeTracker() = default;

void THierMarqueeTracker::TrackFeedback(int32_t, Point32 anchor, Point32, Point32 current, bool, bool) {
    KPort* port = GetPort();
    if (!port) return;
    port->SetPenState(kPenModeInvert, kPenDotted, 1, kBlackRGB);
    port->FrameRect(MarqueeRect(anchor, current).ToRect16());
}

KCommand* THierMarqueeTracker::TrackMouse(int32_t phase, Point32& anchor, Point32&, Point32& current,
                                          bool moved) {
    if (phase == kTrackBegin)
        StartStates();
    else if (phase == kTrackContinue && moved)
        ApplyRect(MarqueeRect(anchor, current));
    else if (phase == kTrackEnd)
        EndStates();
    return this;
}

void THierMarqueeTracker::StartStates() {
    TSceneNode* root = fModule.GetRootNode();
    if (!root) return;
    ForMarqueeShownBelow(root, [this](TSceneNode* node) {
        HierNodeData& record = *fModule.GetNodeData(node);
        record.SetMarqueeState(HierMarquee::Current, record.IsSelected());
        record.SetMarqueeState(HierMarquee::Start, record.IsSelected());
    });
}

/// Gives `node` the state `selected`, with its highlight here and in the partner module.
static void SetMarqueeNodeState(HierModule& module, TSceneNode* node, bool selected) {
    HierNodeData& record = *module.GetNodeData(node);
    if (record.GetMarqueeState(HierMarquee::Current) == selected) return;
    record.SetMarqueeState(HierMarquee::Current, selected);
    TNodeClientData::SetSelected(&record, selected, true, 0);
    auto* partner = static_cast<ModuleBase*>(module.GetSelectionData());
    if (partner && partner != &module)
        TNodeClientData::SetSelected(GetNodeClientData(node, partner), selected, true, 0);
}

/// The states of `first` and its following siblings (and of their open subtrees) for `area`;
/// true when every one of them ends selected.
static bool ApplyMarqueeToSiblings(HierModule& module, TSceneNode* first, const Rect32& area) {
    bool allSelected = true;
    for (TTreeItem* item = first; item; item = item->NextSibling()) {
        auto* node = static_cast<TSceneNode*>(item);
        HierNodeData& record = *module.GetNodeData(node);
        const bool start = record.GetMarqueeState(HierMarquee::Start);
        bool state;
        if (record.MeetsIconOrName(area)) {
            // Met: the opposite of the start, and the open subtree follows.
            state = !start;
            SetMarqueeNodeState(module, node, state);
            if (node->IsOpen())
                ForMarqueeShownBelow(node,
                                     [&](TSceneNode* below) { SetMarqueeNodeState(module, below, state); });
        } else {
            const bool belowSelected =
                !node->IsOpen() || !node->FirstChild() ||
                ApplyMarqueeToSiblings(module, static_cast<TSceneNode*>(node->FirstChild()), area);
            state = start && belowSelected;
            SetMarqueeNodeState(module, node, state);
        }
        allSelected = allSelected && state;
    }
    return allSelected;
}

void THierMarqueeTracker::ApplyRect(const Rect32& area) {
    TSceneNode* root = fModule.GetRootNode();
    if (root && root->FirstChild())
        ApplyMarqueeToSiblings(fModule, static_cast<TSceneNode*>(root->FirstChild()), area);
}

void THierMarqueeTracker::EndStates() {
    TSceneNode* root = fModule.GetRootNode();
    TSelection* selection = fModule.GetSelection();
    if (!root || !selection) return;
    ForMarqueeShownBelow(root, [&](TSceneNode* node) {
        HierNodeData& record = *fModule.GetNodeData(node);
        const bool result = record.GetMarqueeState(HierMarquee::Current);
        record.SetMarqueeState(HierMarquee::Result, result);
        if (result == record.GetMarqueeState(HierMarquee::Start)) return;
        if (result)
            selection->Select(node, true, true, false);
        else
            selection->Deselect(node, true, false);
    });
}
