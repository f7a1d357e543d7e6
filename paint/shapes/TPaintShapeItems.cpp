// paint/shapes/TPaintShapeItems.cpp
#include "paint/shapes/TPaintShapeItems.h"

#include "paint/shapes/TPaintShape.h"
#include "scene/ParameterName.h"

namespace {

/// The display name of the shapes' declarations.
constexpr int32_t kShapeName = 54;

} // namespace

// The list holds one reference to each shape, and `RemoveItem` gives it back as the shape is
// popped.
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
    // Shapes are matched by id; every source shape counts as a change.
    auto same = [](void* item, void* source) {
        // `CopyTo` gives a clone its source's id, so the shapes of a cloned list still match the
        // ones they came from.
        return static_cast<TPaintShapeBase*>(item)->GetID() == static_cast<TPaintShapeBase*>(source)->GetID();
    };
    if (SyncByIdentity(other, same, true)) Redeclare();
}

void* TPaintShapeItems::NewItem(int16_t mode, void* source) {
    // The clone comes with a reference that the list then owns; a null source gives a null item.
    return source ? static_cast<TPaintShapeBase*>(source)->Clone(mode) : nullptr;
}

void TPaintShapeItems::RemoveItem(void* item) {
    if (item) static_cast<TPaintShapeBase*>(item)->Release();
}

// `item` must not be null: either its kind is compared or it is cloned.
void TPaintShapeItems::SetItem(int32_t index, void* item) {
    auto* source = static_cast<TPaintShapeBase*>(item);
    auto* shape = GetShape(index);
    // The setters below carry no kind-specific data such as vertices or a mask, so an item of
    // another kind cannot be updated in place.
    if (shape && shape->GetTokenKey() != source->GetTokenKey()) {
        RemoveItem(shape);
        shape = nullptr;
    }
    if (!shape) {
        shape = source->Clone(0);
        Items().SetAt(index, shape);
        // The index is narrowed to 16 bits, so it must not exceed 32767.
        ReplaceSubComponent(shape, static_cast<int16_t>(index));
    }
    // A fresh clone passes through these setters as well, although it already holds the values.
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
