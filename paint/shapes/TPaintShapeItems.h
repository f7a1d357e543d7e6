// paint/shapes/TPaintShapeItems.h - the painted shapes of a painted-shape list, item 1 the top
// layer: a component list whose items are `TPaintShapeBase` shapes, each declared to the list's
// animation as the sub-component 'SEl#'.
#pragma once

#include "scene/TComponentList.h"

class TPaintShapeBase;

class TPaintShapeItems final : public TComponentList {
public:
    TPaintShapeItems() = default;

    /// A new list holding `Clone`(mode) of every shape.
    TComponentList* CloneList(int16_t mode) override;
    /// The items declared again, then the group 'SElL'.
    void DeclareParameters() override;
    /// The shape as the sub-component 'SEl#' named parameter name 54.
    void DeclareItem(int32_t index, void* item) override;
    /// Synchronises with `other` by shape id, keeping the existing shape objects (so that their
    /// animation stays attached): a shape of the same id is moved into place and updated, a new
    /// one cloned; surplus shapes are deleted; declared again when anything changed.
    void CopyFrom(TComponentList& other) override;
    /// The source shape's `Clone`(mode).
    void* NewItem(int16_t mode, void* source) override;
    /// Releases the shape.
    void RemoveItem(void* item) override;
    /// Item `index` takes `source`'s shader, opacity, bounds (map box following) and isEx; an
    /// item of another kind is first replaced by a clone of `source`.
    void SetItem(int32_t index, void* source) override;
    void DeletingDestructor(uint32_t flags) override;

    /// Shape `index` (1-based); null outside 1..count.
    TPaintShapeBase* GetShape(int32_t index) const { return static_cast<TPaintShapeBase*>(At(index)); }

private:
    /// Releases every shape.
    ~TPaintShapeItems();
};
