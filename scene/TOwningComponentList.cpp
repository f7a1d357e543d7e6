// scene/TOwningComponentList.cpp
#include "scene/TOwningComponentList.h"

#include "scene/ParameterName.h"
#include "scene/TPluginDataComponent.h"

namespace {

// The list stores untyped pointers, so each item must have been put in as a TPluginDataComponent
// pointer for this cast to hold.
TPluginDataComponent* AsComponent(void* item) {
    return static_cast<TPluginDataComponent*>(item);
}

/// Display names of the items of each list.
constexpr int32_t kBehaviorName = 56;
constexpr int32_t kDataComponentName = 64;
constexpr int32_t kPostFilterName = 31;

// Needs the concrete list type to create the copy, which is why each list has its own CloneList.
// The caller receives the new list.
template <class List>
TComponentList* CloneListOf(List& list, int16_t mode) {
    auto* copy = new List;
    list.CopyTo(mode, *copy);
    return copy;
}

} // namespace

// Each item is popped before its reference is dropped, so the list never holds a released pointer;
// empty places are popped and skipped. During destruction the call resolves to this class's
// RemoveItem, not to an override further down.
TOwningComponentList::~TOwningComponentList() {
    while (Count() > 0) RemoveItem(Items().Pop());
}

TPluginDataComponent* TOwningComponentList::ItemAt(int32_t index) const {
    return AsComponent(At(index));
}

void TOwningComponentList::CopyFrom(TComponentList& other) {
    // Items are matched by the components' serial numbers.
    auto same = [](void* item, void* source) {
        TPluginDataComponent* a = item ? AsComponent(item) : nullptr;
        TPluginDataComponent* b = source ? AsComponent(source) : nullptr;
        // An empty place matches nothing, not even another empty place.
        return a && b && a->GetSerialNumber() == b->GetSerialNumber();
    };
    if (SyncByIdentity(other, same, false)) Redeclare();
}

void TOwningComponentList::UpdateAnimatedItems() {
    // Parameter numbers and item positions run together from 1, so parameter 3 being animated
    // notifies item 3. Empty places are passed over.
    for (int32_t i = 1; i <= Count(); ++i)
        if (IsAnimated(static_cast<int16_t>(i)) && ItemAt(i)) ItemAt(i)->ParametersChanged();
}

void* TOwningComponentList::NewItem(int16_t mode, void* source) {
    return source ? AsComponent(source)->CloneWithMode(mode) : nullptr;
}

void TOwningComponentList::RemoveItem(void* item) {
    if (item) AsComponent(item)->Release();
}

void TOwningComponentList::SetItem(int32_t index, void* source) {
    TPluginDataComponent* item = ItemAt(index);
    // The call gets the address of a local pointer and may change it, so the result has to be
    // written back to the list afterwards.
    SetSubComponent(this, &item, static_cast<int16_t>(index), AsComponent(source));
    Items().SetAt(index, item);
}

void TOwningComponentList::DeclareItemAs(void* item, int32_t nameIndex, OSType key) {
    // The untyped pointer goes back to its stored type first and to the base class second; a
    // direct cast to the base could give a wrong address if the base does not start the object.
    TAnimatableComponent* part = item ? static_cast<TAnimatableComponent*>(AsComponent(item)) : nullptr;
    DeclareSubComponent(part, ParameterName(nameIndex), key);
}

// The lists --------------------------------------------------------------------------------------

TComponentList* TBehaviorList::CloneList(int16_t mode) {
    return CloneListOf(*this, mode);
}

void TBehaviorList::DeclareParameters() {
    TComponentList::DeclareParameters();
    BeginParameterGroup('BehL', nullptr);
}

// The position is ignored: all items share one name and key, so only their order tells them apart.
void TBehaviorList::DeclareItem(int32_t, void* item) {
    DeclareItemAs(item, kBehaviorName, 'Beh#');
}

void TBehaviorList::DeletingDestructor(uint32_t flags) {
    // Bit 0 decides whether the memory is freed too: flags 1 or 3 delete the list, 0 or 2 only
    // destroy it in place. The items are released either way.
    if (flags & 1)
        delete this;
    else
        this->~TBehaviorList();
}

TComponentList* TDataComponentList::CloneList(int16_t mode) {
    return CloneListOf(*this, mode);
}

void TDataComponentList::DeclareParameters() {
    TComponentList::DeclareParameters();
    BeginParameterGroup('dtaL', nullptr);
}

void TDataComponentList::DeclareItem(int32_t, void* item) {
    DeclareItemAs(item, kDataComponentName, 'dta#');
}

void TDataComponentList::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TDataComponentList();
}

bool TDataComponentList::SetItemOfDescriptor(TPluginDataComponent* component) {
    for (int32_t i = 1; i <= Count(); ++i) {
        TPluginDataComponent* item = ItemAt(i);
        // Compares descriptors, not serial numbers, and stops at the first match: with items made
        // from A, B and B, a component of B sets item 2 and leaves item 3 alone. The component
        // must not be null once the list holds an item.
        if (item && item->GetComponentInfo() == component->GetComponentInfo()) {
            SetItem(i, component);
            return true;
        }
    }
    return false;
}

TComponentList* TPostFilterList::CloneList(int16_t mode) {
    return CloneListOf(*this, mode);
}

void TPostFilterList::DeclareParameters() {
    TComponentList::DeclareParameters();
    BeginParameterGroup('PElL', nullptr);
}

void TPostFilterList::DeclareItem(int32_t, void* item) {
    DeclareItemAs(item, kPostFilterName, 'pst#');
}

// With bit 0 clear the storage stays with the caller, and the list must not be used again.
void TPostFilterList::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TPostFilterList();
}
