// paint_view/PaintViewModuleDrawing.cpp - the paint view module's mouse, cursor and drawing over
// the view.
// Filled by the drawing/threads work.
#include "paint_view/PaintViewModule.h"

#include "paint_view/TShapeOutlineProjector.h"

bool PaintViewModule::DoMouseDown(Point32, KEvent&) {
    return true;
}
bool PaintViewModule::AdjustCursor(Point32) {
    return false;
}
void PaintViewModule::MouseEnterLeave(bool) {}
void PaintViewModule::ShowBrushOutline(Point32) {}
void PaintViewModule::HideBrushOutline() {}
void PaintViewModule::DrawOverlay(const Rect32& area, ILineDrawer* drawer) {
    ViewModule::DrawOverlay(area, drawer);
}
void PaintViewModule::DrawOverRender(KPort* port, const Rect32& clip) {
    ViewModule::DrawOnPort(port, clip);
}
void PaintViewModule::DrawOutlines(const Rect32&, ILineDrawer*, bool) {}
void PaintViewModule::DrawHandles(ILineDrawer*, bool, const Rect32&) {}
void PaintViewModule::ShowHandles(bool) {}
bool PaintViewModule::GetHandleRect(const UVRect&, int16_t, Rect16&) {
    return false;
}
TShapeOutlineProjector* PaintViewModule::GetOutlineProjector() {
    return fOutlineProjector.get();
}
