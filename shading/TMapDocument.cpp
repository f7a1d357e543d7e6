// shading/TMapDocument.cpp
#include "shading/TMapDocument.h"

#include "imaging/TPaletteImage.h"
#include "shading/TImageMap.h"
#include "shading/TTextureMapParams.h"

#include <memory>

TMapDocument::TMapDocument(KFileSpec* file, TPlugInRecord* formatPlugIn)
    : TPlugInImageDocument(file, formatPlugIn, false) {
    // Its file is read before the command that opened it goes on, not in a module process.
    SetSynchronousReading(true);
}

TMapDocument::~TMapDocument() {
    delete fMapParameters;
}

OSType TMapDocument::GetTypeKey() {
    return kMapDocumentKey;
}

bool TMapDocument::AddsToRecentFiles(int32_t, OSType) {
    return false;
}

bool TMapDocument::HasFile(KFileSpec&) {
    return false;
}

void TMapDocument::OpenWindows() {
    if (fAllowsWindows) TPlugInImageDocument::OpenWindows();
}

void TMapDocument::MakeWindows() {
    if (fAllowsWindows) TPlugInImageDocument::MakeWindows();
}

void TMapDocument::SetMapIdentity(int32_t identity) {
    fMapIdentity = identity;
}

void TMapDocument::SetImage(TPaletteImage* image) {
    TPaletteImage* cell = image;
    int16_t zoom = 0;
    TString255 name; // empty: the name stays
    intptr_t peerA = 0, peerB = 0;
    SwapContents(cell, zoom, name, peerA, peerB);
    if (cell != image) delete cell;
}

TPaletteImage* TMapDocument::ForgetImage() {
    TPaletteImage* cell = nullptr;
    int16_t zoom = 0;
    TString255 name;
    intptr_t peerA = 0, peerB = 0;
    SwapContents(cell, zoom, name, peerA, peerB);
    return cell;
}

void TMapDocument::SetMapParameters(TTextureMapParams* parameters) {
    TTextureMapParams* copy = parameters ? parameters->Clone() : nullptr;
    delete fMapParameters;
    fMapParameters = copy;
}

TImageMap* TMapDocument::MakeImageMap() {
    auto map = std::make_unique<TImageMap>();
    // FIXME: the cooperative flag of the map's image is cleared too once the palette image lets
    // it be set.
    map->SetOpenEnded(false);
    if (TPaletteImage* image = GetImage()) map->CopyImageFrom(*image);
    if (fMapParameters) fMapParameters->CopyTo(1, map->GetOwnParams());
    return map.release();
}
