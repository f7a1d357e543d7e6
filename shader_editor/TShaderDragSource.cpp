// shader_editor/TShaderDragSource.cpp
#include "shader_editor/TShaderDragSource.h"

#include "framework/KView.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/THostContainer.h"
#include "shading/TShaderNode.h"

#include <memory>

namespace {

/// Copy mode of a dropped duplicate: the animation's keys too.
constexpr int16_t kDropDuplicateMode = 1;

/// The drag of a node view: owns its source.
class TShaderDragTracker final : public KDragTracker {
public:
    // The base class gets the raw pointer while the parameter still owns the source, and moving
    // the `unique_ptr` into `fSource` afterwards does not change the address. The source therefore
    // lives as long as the tracker that uses it.
    TShaderDragTracker(std::unique_ptr<TShaderDragSource> source, KView& view, Point32 point,
                       const Rect32& extent)
        : KDragTracker(source.get(), &view, point, extent, view.ViewToPortRect(extent), false, false, false),
          fSource(std::move(source)) {}

private:
    std::unique_ptr<TShaderDragSource> fSource;
};

} // namespace

TShaderDragSource::TShaderDragSource(KView* view, TShaderNode* node) : fView(view), fNode(node) {
    AddFlavor(kShaderNodeFlavor);
}

void* TShaderDragSource::GetData(OSType flavor, int32_t action) {
    if (flavor != kShaderNodeFlavor || !fNode) return nullptr;
    // Only this branch hands out a reference. `TShaderDropTarget::Drop` tests the same action to
    // decide whether to release, so the two must agree.
    if (action == kDropCopy) return fNode->Duplicate(kDropDuplicateMode);
    return fNode;
}

TShaderDropTarget::TShaderDropTarget(KView* socket, uint32_t channel)
    : KDropTarget(socket), fChannel(channel) {}

bool TShaderDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    if (!KDragSource::HasFlavor(offered, kShaderNodeFlavor)) return false;
    flavor = kShaderNodeFlavor;
    return true;
}

bool TShaderDropTarget::IsEqual(KDropTarget* other) {
    // Null or another kind of target fails the cast and counts as different.
    auto* target = dynamic_cast<TShaderDropTarget*>(other);
    return target && target->fView == fView && target->fChannel == fChannel;
}

void TShaderDropTarget::Drop(KDragSource*, OSType& flavor, void* data, int32_t action, Point32) {
    auto* node = static_cast<TShaderNode*>(data);
    if (flavor != kShaderNodeFlavor || !node) return;
    // The copy is the drop's: released once the command holds its own reference.
    struct TCopyRelease {
        TShaderNode* copy;
        ~TCopyRelease() {
            // Runs on every way out once the guard exists, so a copy is also released when the
            // socket has no editor module.
            if (copy) copy->Release();
        }
    } release{action == kDropCopy ? node : nullptr};
    ShaderEditorModule* module = fView ? GetEditorModuleOf(*fView) : nullptr;
    if (!module) return;
    // The replace command works on the selected node view, so the socket has to be selected before
    // the command is posted.
    if (module->GetSelectedNodeView() != fView) module->SelectSocket(fView, true);
    module->PostReplace(node);
}

void StartShaderDrag(KView& view, TShaderNode* node, Point32 point) {
    const Rect32 extent = view.GetExtent();
    view.PostCommand(
        new TShaderDragTracker(std::make_unique<TShaderDragSource>(&view, node), view, point, extent));
}
