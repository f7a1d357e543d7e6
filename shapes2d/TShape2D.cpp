// shapes2d/TShape2D.cpp - shape tree nodes and groups.
#include "shapes2d/TShape2D.h"

#include "foundation/Failure.h"
#include "shapes2d/TPathShape.h"

#include <algorithm>
#include <memory>

void TShapeBounds::AddPoint(float x, float y) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

void TShapeBounds::AddBounds(const TShapeBounds& other) {
    if (other.IsEmpty()) return;
    AddPoint(other.minX, other.minY);
    AddPoint(other.maxX, other.maxY);
}

// TShape2D ===================================================================================

void TShape2D::InvalidateBounds() {
    fBoundsValid = 0;
    if (fParent && fParent->fBoundsValid) fParent->InvalidateBounds();
}

const TShapeBounds& TShape2D::GetBounds() {
    if (!fBoundsValid) {
        ComputeBounds();
        fBoundsValid = 1;
    }
    return fBounds;
}

int32_t TShape2D::CountPaths() {
    int32_t count = 0;
    ForEachPath([](TPathShape*, void* data) { ++*static_cast<int32_t*>(data); }, &count);
    return count;
}

TPathShape* TShape2D::GetNthPath(int32_t n) {
    struct Search {
        int32_t left;
        TPathShape* found = nullptr;
    } search{n};
    ForEachPath(
        [](TPathShape* path, void* data) {
            auto& s = *static_cast<Search*>(data);
            if (--s.left == 0) s.found = path;
        },
        &search);
    return search.found;
}

// TShapeGroup ================================================================================

TShapeGroup::~TShapeGroup() {
    RemoveAllChildren(Delete::Yes);
}

TShape2D* TShapeGroup::Clone() const {
    auto copy = std::make_unique<TShapeGroup>();
    copy->fFillMode = fFillMode;
    CloneChildrenInto(*copy);
    return copy.release();
}

void TShapeGroup::CloneChildrenInto(TShapeGroup& copy) const {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) {
        // Held until the group owns it, so that a failure on the way frees it.
        std::unique_ptr<TShape2D> child(GetChild(i)->Clone());
        copy.AddChild(child.get());
        child.release();
    }
}

void TShapeGroup::ForEachPath(ShapePathFunction function, void* data) {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->ForEachPath(function, data);
}

void TShapeGroup::ForEachPoint(ShapePointFunction function, void* data) {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->ForEachPoint(function, data);
}

void TShapeGroup::GetStyle(TDrawStyle& style) const {
    if (fChildren.Count() > 0) {
        GetChild(1)->GetStyle(style);
        return;
    }
    style = TDrawStyle();
    style.hasStroke = 1;
}

void TShapeGroup::SetStyle(const TDrawStyle& style) {
    for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->SetStyle(style);
}

int32_t TShapeGroup::CountSegments() const {
    int32_t count = 0;
    for (int32_t i = 1; i <= fChildren.Count(); ++i) count += GetChild(i)->CountSegments();
    return count;
}

void TShapeGroup::ComputeBounds() {
    fBounds = TShapeBounds{};
    for (int32_t i = 1; i <= fChildren.Count(); ++i) fBounds.AddBounds(GetChild(i)->GetBounds());
}

void TShapeGroup::AddChild(TShape2D* child) {
    fChildren.Append(child);
    child->SetParent(this);
    InvalidateBounds();
}

void TShapeGroup::RemoveChild(TShape2D* child) {
    if (!child || fChildren.IndexOf(child) == 0) Failure(kShapeMissingFailure);
    fChildren.Remove(child);
    child->SetParent(nullptr);
    InvalidateBounds();
}

void TShapeGroup::RemoveAllChildren(Delete deleteChildren) {
    if (deleteChildren == Delete::Yes) {
        while (fChildren.Count() > 0) {
            auto* child = static_cast<TShape2D*>(fChildren.At(1));
            fChildren.DeleteAt(1);
            delete child;
        }
    } else {
        for (int32_t i = 1; i <= fChildren.Count(); ++i) GetChild(i)->SetParent(nullptr);
        fChildren.RemoveAll();
    }
    InvalidateBounds();
}
