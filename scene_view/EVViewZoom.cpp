// scene_view/EVViewZoom.cpp - the 3D view's page size, scale, zoom levels, zoom cursors,
// centring and frame.
//
// FIXME(3D views 2): the least bodies until the zoom members are built.
#include "scene_view/EVView.h"

#include "scene_view/TViewDrawingPort.h"

void EVView::SetPageSize(float width, float height) {
    fPageWidth = width;
    fPageHeight = height;
    fScale = 1.0f;
    if (fDrawingPort) {
        fDrawingPort->SetHeight(height);
        fDrawingPort->SetOrigin(width / 2, height / 2);
        fDrawingPort->SetScale(1.0f);
    }
}
void EVView::ScaleBy(float) {}
void EVView::SetDefaultPageSize() {}
void EVView::UseResolutionScale(int16_t) {}
void EVView::FitPageToWindow() {}
void EVView::FitPageToBox(const BBox3&) {}
void EVView::ZoomToBox(const BBox3&) {}
int16_t EVView::GetZoomLevel() const {
    return fZoomLevel;
}
void EVView::SetZoomLevel(int16_t level) {
    fZoomLevel = level;
}
void EVView::ApplyZoomLevel(int16_t) {}
int16_t EVView::GetZoomInLevel() {
    return 11;
}
int16_t EVView::GetZoomOutLevel() {
    return -1;
}
float EVView::GetZoomInFactor() {
    return 2.0f;
}
float EVView::GetZoomOutFactor() {
    return 0.5f;
}
void EVView::DoNavigationClick(Point32, KEvent&) {}
void EVView::ZoomAt(const Rect32&, int16_t) {}
void EVView::UpdateZoomCursor() {}
void EVView::SetCursor(int16_t id) {
    fLastCursor = id;
}
int16_t EVView::GetCursorID() {
    return KView::GetCursorID();
}
void EVView::CenterOnPoint(Point32, bool) {}
void EVView::CenterOnFilmPoint(Vector2, bool) {}
void EVView::StartHandScroll(Point32, KEvent&) {}
Rect32 EVView::GetCurrentFrame() {
    return KView::GetCurrentFrame();
}
void EVView::CalcFrame(Rect32& frame) {
    KView::CalcFrame(frame);
}
