// scene_window/AlignmentWindow.cpp - the alignment window's settings and Apply, and the command
// that undoes and redoes an Apply.
#include "scene_window/AlignmentWindow.h"

#include "app/TDocumentManager.h"
#include "scene/TBoxNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene_window/PersModule.h"

#include <algorithm>
#include <numeric>

namespace {

TRegisteredClass<AlignmentWindow> gAlignmentWindowClass("AlignmentWindow");

/// The scene's message after an Apply.
constexpr int32_t kAlignedMessage = 73;

/// Item indices sorted by value on `axis`; equal values keep the selection order.
std::vector<size_t> SortedByValue(const std::vector<TAlignItem>& items, int32_t axis) {
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return items[a].value[axis] < items[b].value[axis]; });
    return order;
}

/// Minimum and maximum of an item on `axis`: with Side, value and second value; else the value.
float LowOf(const TAlignItem& item, int32_t axis) {
    return item.value[axis];
}
float HighOf(const TAlignItem& item, int32_t axis, bool side) {
    return side ? item.second[axis] : item.value[axis];
}

/// `which` (1 or 2) of `selection` cycled forward until it is `node`; bounded by the count.
void CycleTo(TSelection& selection, int32_t which, TSceneNode* node) {
    for (int32_t i = 0; i < selection.Count(); ++i) {
        TSceneNode* now = which == 1 ? selection.GetFirstSelected() : selection.GetSecondSelected();
        if (now == node || !node) return;
        selection.CycleFirst(which, false);
    }
}

/// The selection's first and second selected nodes made `first` and `second`.
void SetReferences(TSelection& selection, TSceneNode* first, TSceneNode* second) {
    if (selection.GetSecondSelected() == first) selection.CycleFirst(2, false);
    CycleTo(selection, 1, first);
    CycleTo(selection, 2, second);
}

} // namespace

std::vector<float> ComputeAlignMoves(const std::vector<TAlignItem>& items, int32_t axis,
                                     const TAlignAxisSettings& settings) {
    std::vector<float> moves(items.size(), 0.0f);
    const std::vector<size_t> order = SortedByValue(items, axis);
    // Positions in the sorted order of the first and second references.
    size_t first = order.size(), second = order.size();
    for (size_t j = 0; j < order.size(); ++j) {
        if (items[order[j]].reference == 1 && first == order.size()) first = j;
        if (items[order[j]].reference == 2 && second == order.size()) second = j;
    }
    if (first == order.size()) return moves;
    const TAlignItem& a = items[order[first]];
    const bool side = settings.reference == EAlignReference::kSide;
    auto moveTo = [&](size_t j, float current, float target) { moves[order[j]] = target - current; };
    switch (settings.mode) {
    case EAlignMode::kAlign:
        for (size_t j = 0; j < order.size(); ++j)
            if (j != first) moveTo(j, items[order[j]].value[axis], a.value[axis]);
        break;
    case EAlignMode::kDistribute: {
        if (second == order.size() || second == first) break;
        const size_t lo = std::min(first, second), hi = std::max(first, second);
        const float low = items[order[lo]].value[axis];
        const float step = (items[order[hi]].value[axis] - low) / float(hi - lo);
        for (size_t j = 0; j < order.size(); ++j)
            if (j != lo && j != hi)
                moveTo(j, items[order[j]].value[axis], low + (float(j) - float(lo)) * step);
        break;
    }
    case EAlignMode::kContiguous:
    case EAlignMode::kSpacing: {
        const bool spacing = settings.mode == EAlignMode::kSpacing;
        const float gap = spacing ? settings.spacing : 0.0f;
        // Each item's edges after its move, walking out from A.
        float edge = HighOf(a, axis, side || !spacing);
        for (size_t j = first + 1, k = 1; j < order.size(); ++j, ++k) {
            const TAlignItem& item = items[order[j]];
            if (spacing && !side) {
                moveTo(j, item.value[axis], a.value[axis] + float(k) * gap);
                continue;
            }
            const float move = edge + gap - LowOf(item, axis);
            moves[order[j]] = move;
            edge = HighOf(item, axis, true) + move;
        }
        edge = LowOf(a, axis);
        for (size_t j = first, k = 1; j-- > 0; ++k) {
            const TAlignItem& item = items[order[j]];
            if (spacing && !side) {
                moveTo(j, item.value[axis], a.value[axis] - float(k) * gap);
                continue;
            }
            const float move = edge - gap - HighOf(item, axis, true);
            moves[order[j]] = move;
            edge = LowOf(item, axis) + move;
        }
        break;
    }
    case EAlignMode::kNone:
        break;
    }
    return moves;
}

// The command --------------------------------------------------------------------------------------

TAlignCommand::TAlignCommand(std::unique_ptr<std::vector<TAlignUndoEntry>> undo, TSelection* selection,
                             PersModule& module, KWindow* window, uint32_t axisMask)
    : KCommand(kAlignCommand, module.GetCommandHandler(), true, true, module.GetCommandHandler()),
      fUndo(std::move(undo)), fWindow(window), fModule(module), fSelection(selection), fAxisMask(axisMask),
      fFirst(selection ? selection->GetFirstSelected() : nullptr),
      fSecond(selection ? selection->GetSecondSelected() : nullptr) {}

TAlignCommand::~TAlignCommand() = default;

void TAlignCommand::DoIt() {
    TScene* scene = fModule.GetScene();
    if (!scene) return;
    scene->ApplyBehaviors(false, nullptr);
    BroadcastMessage(scene, kAlignedMessage, 0, false);
}

void TAlignCommand::UndoIt() {
    Restore(true);
}

void TAlignCommand::RedoIt() {
    Restore(false);
}

void TAlignCommand::Restore(bool undo) {
    if (fSelection) fSelection->DeselectAll(true, true, false);
    for (TAlignUndoEntry& entry : *fUndo) {
        entry.node->SetGlobalTransform(undo ? entry.before : entry.after, 0);
        entry.node->InvalidateSubtree();
        if (fSelection) fSelection->Select(entry.node, true, false, false);
    }
    if (fSelection) SetReferences(*fSelection, fFirst, fSecond);
    DoIt();
}

bool TAlignCommand::CanMerge(const TSelection& selection, uint32_t axisMask) const {
    if (axisMask != fAxisMask) return false;
    const size_t shorter = std::min(size_t(selection.Count()), fUndo->size());
    for (size_t i = 0; i < shorter; ++i)
        if (selection.At(int32_t(i) + 1) != (*fUndo)[i].node) return false;
    return selection.GetFirstSelected() == fFirst && selection.GetSecondSelected() == fSecond;
}

// The window ---------------------------------------------------------------------------------------

int32_t RegisterAlignmentWindowClasses() {
    return RegisterClassCreator(&gAlignmentWindowClass);
}

AlignmentWindow::~AlignmentWindow() {
    if (TDocumentManager* manager = GetDocumentManager()) manager->ForgetFloatingWindow(this);
}

bool AlignmentWindow::IsDistributing() const {
    if (!fExpanded) return fAxes[0].mode == EAlignMode::kDistribute;
    return std::any_of(std::begin(fAxes), std::end(fAxes),
                       [](const TAlignAxisSettings& axis) { return axis.mode == EAlignMode::kDistribute; });
}

void AlignmentWindow::SetAxisSettings(int32_t axis, const TAlignAxisSettings& settings) {
    if (axis >= 0 && axis < 3) fAxes[axis] = settings;
}

void AlignmentWindow::ApplySettings(TSelection& selection, PersModule& module) {
    KCommandHandler* handler = module.GetCommandHandler();
    // Applying again with the same axes to the same selection starts from before the last Apply.
    if (auto* last = dynamic_cast<TAlignCommand*>(handler ? handler->GetLastCommand() : nullptr))
        if (last->IsDone() && last->CanMerge(selection, fAxisMask)) {
            last->UndoIt();
            last->SetDone(false);
        }
    // The working box's frame without its scale.
    TTransform frame;
    if (TBoxNode* box = module.GetReferenceNode()) box->GetGlobalTransform(frame);
    frame.SetAxisScale({1, 1, 1});
    frame.SetScale(1);
    const int32_t codes[3] = {int32_t(fAxes[0].reference), int32_t(fAxes[1].reference),
                              int32_t(fAxes[2].reference)};

    auto undo = std::make_unique<std::vector<TAlignUndoEntry>>();
    std::vector<TAlignItem> items;
    {
        TSelectionIterator it(selection, true);
        for (TSceneNode* node = it.First(); it.More(); node = it.Next()) {
            TAlignUndoEntry& entry = undo->emplace_back();
            entry.node = node;
            node->GetGlobalTransform(entry.before);
            TAlignItem& item = items.emplace_back();
            item.node = node;
            item.reference = int16_t(selection.WhichSelected(node));
            node->GetAlignmentValues(codes, &frame, item.value, item.second);
        }
        for (int32_t axis = 0; axis < 3; ++axis) {
            if (!(fAxisMask & (1u << axis))) continue;
            const std::vector<float> moves = ComputeAlignMoves(items, axis, fAxes[axis]);
            for (size_t i = 0; i < items.size(); ++i) {
                if (moves[i] == 0) continue;
                Vector3 along{0, 0, 0};
                (axis == 0 ? along.x : axis == 1 ? along.y : along.z) = moves[i];
                items[i].node->TranslateGlobal(frame.TransformVector(along));
                items[i].node->InvalidateSubtree();
                // Later axes see the moved values.
                items[i].value[axis] += moves[i];
                items[i].second[axis] += moves[i];
            }
        }
    }
    for (TAlignUndoEntry& entry : *undo) entry.node->GetGlobalTransform(entry.after);
    if (handler)
        handler->PostCommand(new TAlignCommand(std::move(undo), &selection, module, this, fAxisMask));
}
