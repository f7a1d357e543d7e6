// paint_view/TPaintShapeClipboard.cpp
#include "paint_view/TPaintShapeClipboard.h"

#include "foundation/TPointerList.h"
#include "paint/shapes/TPaintShape.h"

// Holds cut or copied shapes and hands out only clones, so the contents can be pasted repeatedly;
// a null list becomes an empty one, which keeps `fShapes` non-null throughout.
TPaintShapeClipboard::TPaintShapeClipboard(TPointerList* shapes)
    : KClipboardData(kPaintShapeClipboardKind), fShapes(shapes ? shapes : new TPointerList) {}

TPaintShapeClipboard::~TPaintShapeClipboard() {
    // The list counts from 1, and null entries are skipped.
    for (int32_t i = 1; i <= fShapes->Count(); ++i)
        if (auto* shape = static_cast<TPaintShapeBase*>(fShapes->At(i))) shape->Release();
    delete fShapes;
}

TPointerList* TPaintShapeClipboard::GetShapes() const {
    return ClonePaintShapes(*fShapes);
}

int32_t TPaintShapeClipboard::CountShapes() const {
    return fShapes->Count();
}
