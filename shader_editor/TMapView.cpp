// shader_editor/TMapView.cpp
#include "shader_editor/TMapView.h"

#include "imaging/TPaletteImage.h"
#include "shading/TImageMap.h"
#include "shading/TMapDocument.h"

TMapView::~TMapView() {
    if (fOwned) delete fMap;
}

void TMapView::SetMap(TImageMap* map, void*, bool, bool owned) {
    if (map != fMap && fOwned) delete fMap;
    fMap = map;
    fOwned = owned ? 1 : 0;
}

TImageMap* TMapView::GetMap() {
    return fMap;
}

void TMapView::SetMapAndNotify(TImageMap* map) {
    SetMap(map, nullptr, true, true);
    HandleEvent(kMapChangedEvent, this, nullptr);
}

void TMapView::TakeMapImage(TMapDocument& document) {
    SetMapAndNotify(document.MakeImageMap());
}

void TMapView::ClearMap() {
    fMap = nullptr;
}

void TMapView::ReleaseMapDocument(TMapDocument& document) {
    TPaletteImage* image = document.ForgetImage();
    if (image != fMap) delete image; // an image the map was copied from
    document.SetChangeCount(0);
    if (!document.StaysOpen()) document.CloseAndFree();
}
