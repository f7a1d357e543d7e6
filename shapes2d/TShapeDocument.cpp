// shapes2d/TShapeDocument.cpp - the shape document.
#include "shapes2d/TShapeDocument.h"

TShapeDocument::TShapeDocument() : fRoot(std::make_unique<TShapeGroup>()) {}

TShapeDocument::~TShapeDocument() = default;

TShapeDocument* TShapeDocument::Clone() const {
    auto copy = std::make_unique<TShapeDocument>();
    fRoot->CloneChildrenInto(*copy->fRoot);
    return copy.release();
}
