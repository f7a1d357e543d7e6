// paint/shapes/TPaintShapeItems.cpp
#include "paint/shapes/TPaintShapeItems.h"

#include "paint/shapes/TPaintShape.h"
#include "scene/ParameterName.h"

namespace {

/// The display name of the shapes' declarations.
constexpr int32_t kShapeName = 54;

} // namespace

TPaintShapeItems::~TPaintShapeItems() {
    while (Count() > 0) RemoveItem(Items().Pop());
}

TComponentList* TPaintShapeItems::CloneList(int16_t mode) {
    auto* copy = new TPaintShapeItems;
    CopyTo(mode, *copy);
    return copy;
}

void TPaintShapeItems::DeclareParameters() {
    TComponentList::DeclareParameters();
    BeginParameterGroup('SElL', nullptr);
}

void TPaintShapeItems::DeclareItem(int32_t, void* item) {
    DeclareSubComponent(static_cast<TPaintShapeBase*>(item), ParameterName(kShapeName), 'SEl#');
}

void TPaintShapeItems::CopyFrom(TComponentList& other) {
    bool changed = false;
    for (int32_t i = 1; i <= other.Count(); ++i) {
        auto* source = static_cast<TPaintShapeBase*>(other.At(i));
        int32_t found = 0;
        for (int32_t j = 1; j <= Count() && !found; ++j)
            if (GetShape(j)->GetID() == source->GetID()) found = j;
        if (found) {
            void* item = Items().At(found);
            Items().DeleteAt(found);
            Items().InsertAt(i, item);
            SetItem(i, source);
        } else {
            Items().InsertAt(i, NewItem(0, source));
        }
        changed = true;
    }
    while (Count() > other.Count()) {
        RemoveItem(Items().Pop());
        changed = true;
    }
    if (changed) Redeclare();
}

void* TPaintShapeItems::NewItem(int16_t mode, void* source) {
    return source ? static_cast<TPaintShapeBase*>(source)->Clone(mode) : nullptr;
}

void TPaintShapeItems::RemoveItem(void* item) {
    if (item) static_cast<TPaintShapeBase*>(item)->Release();
}

void TPaintShapeItems::SetItem(int32_t index, void* item) {
    auto* source = static_cast<TPaintShapeBase*>(item);
    auto* shape = GetShape(index);
    if (shape && shape->GetTokenKey() != source->GetTokenKey()) {
        RemoveItem(shape);
        shape = nullptr;
    }
    if (!shape) {
        shape = source->Clone(0);
        Items().SetAt(index, shape);
        ReplaceSubComponent(shape, static_cast<int16_t>(index));
    }
    shape->SetShader(source->GetShader());
    shape->SetOpacity(source->GetOpacity());
    const UVRect& b = source->GetBounds();
    shape->SetBounds(b.top, b.left, b.bottom, b.right, false);
    shape->SetIsEx(source->IsEx());
}

void TPaintShapeItems::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TPaintShapeItems();
}
