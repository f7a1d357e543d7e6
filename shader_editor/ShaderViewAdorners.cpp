// shader_editor/ShaderViewAdorners.cpp
#include "shader_editor/ShaderViewAdorners.h"

#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "shader_editor/TShHostView.h"

namespace {

// Two drawers that decide from the view's current content whether to paint: one writes its message
// only while the view has no subviews, the other leaves out the inherited frame while a socket
// holds an operator's view.
TRegisteredClass<TMessageAdorner> gMessageAdornerClass("TMessageAdorner");
TRegisteredClass<THostViewAdorner> gHostViewAdornerClass("THostViewAdorner");

} // namespace

void RegisterShaderViewAdornerClasses() {
    (void)gMessageAdornerClass.GetPosition();
    (void)gHostViewAdornerClass.GetPosition();
}

void TMessageAdorner::ReadFrom(TStream& stream) {
    KDrawer::ReadFrom(stream);
    GetIndexedString(fMessage, kEmptyViewMessageList, 1);
}

void TMessageAdorner::Draw(KPort& port, KView& view, const Rect32&) {
    if (view.CountSubViews() > 0) return;
    port.DrawText(view.GetPortExtent(), fMessage, 1, 2 | 4);
}

void THostViewAdorner::Draw(KPort& port, KView& view, const Rect32& area) {
    // A view that is not a TShHostView fails the cast and gets the plain frame.
    if (auto* socket = dynamic_cast<TShHostView*>(&view))
        if (socket->HoldsOperatorView()) return;
    KFrameDrawer::Draw(port, view, area);
}
