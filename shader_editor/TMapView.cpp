// shader_editor/TMapView.cpp
#include "shader_editor/TMapView.h"

#include "foundation/KObject.h"
#include "image_store/TSharedImage.h"
#include "imaging/TPaletteImage.h"
#include "shading/TImageMap.h"
#include "shading/TMapDocument.h"

namespace {

TRegisteredClass<TMapView> gMapViewClass("TMapView");

} // namespace

void RegisterMapViewClass() {
    (void)gMapViewClass.GetPosition();
}

TMapView::~TMapView() {
    if (fOwned && fMap) TSharedImage::ReleaseUser(fMap, this);
}

void TMapView::SetMap(TImageMap* map, void*, bool, bool owned) {
    // Maps are shared (the nodes use them too): the panel is a user, never the sole owner.
    TImageMap* old = fMap;
    const bool oldOwned = fOwned != 0;
    if (map && owned && !(map == old && oldOwned)) map->AddUser(this);
    fMap = map;
    fOwned = owned ? 1 : 0;
    if (old && oldOwned && !(map == old && owned)) TSharedImage::ReleaseUser(old, this);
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

bool TMapView::HandleMapCommand(int32_t) {
    return false;
}

void TMapView::SetupMapMenus() {}
