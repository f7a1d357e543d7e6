// shader_editor/TShaderDragSource.h - the drag of one shader node (flavour "shdr") between the
// sockets of the shader editor: the source that hands out the node or a copy of it, the drop
// target of a socket, and the start of a drag from a node view. Main thread only.
#pragma once

#include "controls/KDragTracker.h"

class KEvent;
class TShaderNode;

/// The flavour of a drag that carries one shader node.
constexpr OSType kShaderNodeFlavor = 'shdr';

/// Offers "shdr": a copy of the node for a drop elsewhere, the node itself for a drop within the
/// view the drag started from. Neither the view nor the node is owned.
class TShaderDragSource final : public KDragSource {
public:
    TShaderDragSource(KView* view, TShaderNode* node);
    /// "shdr" with `kDropCopy`: a new copy (`Duplicate` mode 1) whose reference the drop target
    /// takes over; otherwise the node itself. Null for other flavours.
    void* GetData(OSType flavor, int32_t action) override;
    KView* GetSourceView() override { return fView; }
    TShaderNode* GetNode() const { return fNode; }

private:
    KView* fView;
    TShaderNode* fNode;
};

/// A socket as the place of a drop.
class TShaderDropTarget final : public KDropTarget {
public:
    TShaderDropTarget(KView* socket, uint32_t channel);
    /// "shdr" when offered.
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// The same socket and the same channel.
    bool IsEqual(KDropTarget* other) override;
    /// The socket becomes the editor's selected node view (forced) unless it is already, then
    /// the editor posts its replace command with the node. A copy handed over (`kDropCopy`) is
    /// released once the command holds its own reference.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;
    uint32_t GetChannel() const { return fChannel; }

private:
    uint32_t fChannel;
};

/// Posts a drag of `node` from `view` starting at `point` (the view's coordinates), with the
/// view's extent as the drag rectangle; the tracker owns its source.
void StartShaderDrag(KView& view, TShaderNode* node, Point32 point);
