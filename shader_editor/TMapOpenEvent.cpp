// shader_editor/TMapOpenEvent.cpp
#include "shader_editor/TMapOpenEvent.h"

#include "foundation/TString.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "shader_editor/TMapView.h"
#include "shading/TImageMap.h"

TMapOpenEvent::TMapOpenEvent(TMapView* panel, int32_t storage, const TPointerList& files, OSType fileKind)
    : TImageOpenEvent(kChooseMapCommand, files, static_cast<int32_t>(fileKind)), fPanel(panel),
      fStorage(storage), fFileKind(fileKind), fFile(nullptr, DeleteFileSpec) {
    // Without a file `fFile` stays null, and `DeliverResult` hands `SetStorage` a path it never
    // filled in.
    if (files.Count() < 1) return;
    // Lists count from 1. The event keeps its own copy, so the path is still at hand when the
    // result arrives.
    fFile.reset(NewFileSpec());
    fFile->CopyFrom(*static_cast<KFileSpec*>(files.At(1)));
}

TMapOpenEvent::~TMapOpenEvent() = default;

void TMapOpenEvent::DeliverResult(TPaletteImage* result) {
    // `Exists` compares addresses only, so a panel deleted in the meantime is not touched here.
    if (!result || !TMapView::Exists(fPanel)) {
        TImageOpenEvent::DeliverResult(result);
        return;
    }
    auto* map = dynamic_cast<TImageMap*>(result);
    if (!map) {
        // Movie maps pass the cast above and keep their class.
        map = new TImageMap;
        map->CopyImageFrom(*result);
        delete result;
    }
    TString255 path;
    if (fFile) fFile->GetPathString(path);
    map->SetStorage(fStorage ? TImageMap::kStoreReference : TImageMap::kStorePixels, path);
    fPanel->SetMapAndNotify(map);
}
