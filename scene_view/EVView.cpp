// scene_view/EVView.cpp - the interactive 3D view.
#include "scene_view/EVView.h"

#include "rendering/TRendererComponent.h"
#include "scene_view/TViewDrawingPort.h"
#include "scene_view/ViewModule.h"

EVView::EVView() {}

EVView::~EVView() {}

OSType EVView::GetTypeKey() {
    return kEVViewTypeKey;
}

void EVView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
}

void EVView::ComputeOrigin() {
    KView::ComputeOrigin();
}

void EVView::Draw(KPort& port, const Rect32& area) {
    KView::Draw(port, area);
}

void EVView::InvalidateAll() {
    KView::InvalidateAll();
}

bool EVView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    return KView::DoMouseDown(point, event, data);
}

void EVView::DoContextMenu(Point32 point, KEvent& event, void* data) {
    KView::DoContextMenu(point, event, data);
}

void EVView::MouseEnterLeave(bool entered) {
    KView::MouseEnterLeave(entered);
}

bool EVView::HandleCursor(Point32 point) {
    return KView::HandleCursor(point);
}

void EVView::ReadFields(TStream& stream) {
    KView::ReadFields(stream);
}

int32_t EVView::GetContextMenuID() {
    return KView::GetContextMenuID();
}

KObject* EVView::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    return KView::MakeDropTarget(point, flavors, out);
}

void EVView::StopRedrawThread(bool) {}

void EVView::Notify(int32_t, intptr_t) {}
