// scene/TOwningComponentList.h - component lists that own their plug-in data components, and
// the lists of behaviours, data components and post-render filters.
//
// An owning list holds one reference on each item. Made equal to another list, it keeps its
// items whose identity (the serial number every plug-in data component keeps through copies)
// is found in the other list, moved to their new places, and copies the values into them.
#pragma once

#include "scene/TComponentList.h"

class TPluginDataComponent;

class TOwningComponentList : public TComponentList {
public:
    TOwningComponentList() = default;

    /// Item `index` (1-based); null outside 1..count or for an empty place.
    TPluginDataComponent* ItemAt(int32_t index) const;

    /// By identity: items found in `other` by serial number are moved to their place and set,
    /// the others made anew; extra items are released. Declares again once when anything moved,
    /// came or went.
    void CopyFrom(TComponentList& other) override;
    /// For each animated parameter i, item i hears that its parameters changed.
    void UpdateAnimatedItems() override;
    /// The source's clone in mode `mode` (null for null).
    void* NewItem(int16_t mode, void* source) override;
    void RemoveItem(void* item) override;
    /// `SetSubComponent` on the item at `index`, the result stored there.
    void SetItem(int32_t index, void* source) override;

protected:
    /// Releases every item.
    ~TOwningComponentList();
    /// `DeclareSubComponent` of the item with one display name and key for all items.
    void DeclareItemAs(void* item, int32_t nameIndex, OSType key);
};

/// The behaviours of a scene node: group 'BehL', items 'Beh#'.
class TBehaviorList final : public TOwningComponentList {
public:
    TComponentList* CloneList(int16_t mode) override;
    void DeclareParameters() override;
    void DeclareItem(int32_t index, void* item) override;
    void DeletingDestructor(uint32_t flags) override;
};

/// The data components of a scene node or of rendering effects: group 'dtaL', items 'dta#'.
class TDataComponentList final : public TOwningComponentList {
public:
    TComponentList* CloneList(int16_t mode) override;
    void DeclareParameters() override;
    void DeclareItem(int32_t index, void* item) override;
    void DeletingDestructor(uint32_t flags) override;
    /// Makes the first item made from `component`'s descriptor equal to it; false when there
    /// is none.
    bool SetItemOfDescriptor(TPluginDataComponent* component);
};

/// The post-render filters of rendering effects: group 'PElL', items 'pst#'.
class TPostFilterList final : public TOwningComponentList {
public:
    TComponentList* CloneList(int16_t mode) override;
    void DeclareParameters() override;
    void DeclareItem(int32_t index, void* item) override;
    void DeletingDestructor(uint32_t flags) override;
};
