// shapes2d/TShapeDocument.cpp - the shape document and the shapes it builds from drawing calls.
#include "shapes2d/TShapeDocument.h"

#include "foundation/Failure.h"
#include "shapes2d/TPathShape.h"

TShapeDocument::TShapeDocument() : fRoot(std::make_unique<TShapeGroup>()) {}

TShapeDocument::~TShapeDocument() = default;

TShapeDocument* TShapeDocument::Clone() const {
    auto copy = std::make_unique<TShapeDocument>();
    fRoot->CloneChildrenInto(*copy->fRoot);
    return copy.release();
}

// Building from drawing calls ---------------------------------------------------------------------

TShapeGroup* TShapeDocument::CurrentGroup() const {
    if (!fCurrentGroup) Failure(kShapeMissingFailure);
    return fCurrentGroup;
}

TPathShape* TShapeDocument::CurrentPath() const {
    if (!fCurrentPath) Failure(kShapeMissingFailure);
    return fCurrentPath;
}

void TShapeDocument::BeginPicture(const TDrawBounds& bounds) {
    fBoundsRecord.transform = bounds.transform;
    fCurrentGroup = fRoot.get();
}

void TShapeDocument::BeginGroup(const TDrawFillMode& mode) {
    TShapeGroup* parent = CurrentGroup();
    if (!parent) return;
    auto group = std::make_unique<TShapeGroup>();
    group->SetFillMode(mode);
    parent->AddChild(group.get());
    fCurrentGroup = group.release();
}

void TShapeDocument::BeginPath(const Vector2& start, const TDrawStyle& style) {
    fCurrentStyle = style;
    TShapeGroup* parent = CurrentGroup();
    if (!parent) return;
    auto path = std::make_unique<TPathShape>();
    path->SetStyle(fCurrentStyle);
    path->BeginAt(start);
    parent->AddChild(path.get());
    fCurrentPath = path.release();
}

void TShapeDocument::LineTo(const Vector2& end) {
    if (TPathShape* path = CurrentPath()) path->LineTo(end);
}

void TShapeDocument::CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) {
    if (TPathShape* path = CurrentPath()) path->CurveTo(control1, control2, end);
}

void TShapeDocument::EndPath() {
    TPathShape* path = CurrentPath();
    if (!path) return;
    path->CloseIfEndsMeet();
    fCurrentPath = nullptr;
    // Its bounds and those of every group around it follow the new segments.
    path->InvalidateBounds();
}

void TShapeDocument::EndGroup() {
    TShapeGroup* group = CurrentGroup();
    if (!group) return;
    // FIXME: a group whose fill mode carries a transform applies it to its content here, once
    // shapes can be transformed.
    group->InvalidateBounds();
    fCurrentGroup = static_cast<TShapeGroup*>(group->GetParent());
}
