// shapes2d/TShapeDocument.cpp - the shape document.
#include "shapes2d/TShapeDocument.h"

TShapeDocument::TShapeDocument() : fRoot(std::make_unique<TShapeGroup>()) {}

TShapeDocument::~TShapeDocument() = default;

TShapeDocument* TShapeDocument::Clone() const {
    auto copy = std::make_unique<TShapeDocument>();
    for (int32_t i = 1; i <= fRoot->CountChildren(); ++i) {
        std::unique_ptr<TShape2D> child(fRoot->GetChild(i)->Clone());
        copy->fRoot->AddChild(child.get());
        child.release();
    }
    return copy.release();
}
