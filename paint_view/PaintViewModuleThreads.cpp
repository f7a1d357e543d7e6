// paint_view/PaintViewModuleThreads.cpp - the paint view module's paint and refresh threads and
// the view refresh after shape edits.
// Filled by the drawing/threads work.
#include "paint_view/PaintViewModule.h"

#include "framework/KPolygon.h"
#include "paint_view/TPaintMask.h"
#include "paint_view/TPaintStroke.h"

// Disposes of the strokes, masks and polygons handed to the module: each is owned by the call that
// receives it and deleted there, so a caller must not touch it afterwards. The remaining methods
// take no ownership and leave their arguments alone.
void PaintViewModule::AppendStroke(TPaintStroke* stroke) {
    delete stroke;
}
void PaintViewModule::StartPaintThread(bool) {}
void PaintViewModule::StartRefreshThread() {}
void PaintViewModule::StopPaintThreads() {}
void PaintViewModule::QueueMaskRefresh(TPaintMask* mask, Point16) {
    delete mask;
}
void PaintViewModule::MakeMaskRefresh(KPolygon* polygonA, KPolygon* polygonB, bool) {
    delete polygonA;
    delete polygonB;
}
// The mask stays the caller's, unlike in QueueMaskRefresh; TPaintStroke::RefreshDabs passes one
// that lives on its stack.
void PaintViewModule::RenderMaskArea(TPaintMask*, Point16, int32_t, int32_t) {}
void PaintViewModule::RefreshShapeArea(TPaintShapeBase*, const UVRect*, const UVRect*) {}
Rect16 PaintViewModule::CombinedPolygonBounds(const KPolygon*, const KPolygon*) {
    return {};
}
void PaintViewModule::RefreshShape(TPaintShapeBase*) {}
void PaintViewModule::RefreshShapes(TPointerList*) {}
void PaintViewModule::PaintThreadMain(int32_t, void*) {}
void PaintViewModule::RefreshThreadMain(int32_t, void*) {}
