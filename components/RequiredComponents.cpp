// components/RequiredComponents.cpp
#include "components/RequiredComponents.h"

#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"

// Decodes the entries into a new list that the caller owns. The resource reference is held until
// the return, which keeps the bytes available during the loop.
TComponentIdList ReadComponentIdList(uint32_t type, int16_t id) {
    KResourceRef resource = GetResource(type, id);
    if (!resource) {
        Failure(-5, 0);
        return nullptr;
    }
    TComponentIdList list(new TDynamicArray(sizeof(TRequiredComponent)));
    // The division drops an incomplete tail: 30 bytes give 2 entries and the last 6 bytes are
    // ignored.
    const int32_t count = resource->GetSize() / int32_t(sizeof(TRequiredComponent));
    if (count > 0) list->Reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = resource->GetData() + 12 * i;
        TRequiredComponent component{BigEndian32(entry), BigEndian32(entry + 4), BigEndian32(entry + 8)};
        // Positions are 1-based, so inserting at the count plus one appends and keeps the
        // resource's order.
        list->InsertAt(list->Count() + 1, &component);
    }
    return list;
}

TComponentIdList ReadRequiredComponents(int16_t id) {
    return ReadComponentIdList('reqX', id);
}

TComponentIdList ReadReplacementList() {
    return ReadComponentIdList('repX', 1000);
}

// The span points into the list's own storage, so it must not be used after the list is changed or
// freed. The assertion guarantees that elements lie without padding between them, as the cast
// requires.
std::span<const TRequiredComponent> ComponentIdEntries(const TDynamicArray* list) {
    if (!list || list->Count() == 0) return {};
    static_assert(TDynamicArray::StrideFor(sizeof(TRequiredComponent)) == sizeof(TRequiredComponent));
    return {reinterpret_cast<const TRequiredComponent*>(list->Data()), size_t(list->Count())};
}

bool IsComponentListed(const TDynamicArray* list, uint32_t family, uint32_t id) {
    for (const TRequiredComponent& entry : ComponentIdEntries(list))
        if (entry.family == family && entry.id == id) return true;
    return false;
}

// An empty or null list passes. Without a registry, the first entry with a nonzero flag makes the
// answer false.
bool CheckRequiredComponents(TComponentIdList list) {
    TComponentRegistry* registry = GetComponentRegistry();
    for (const TRequiredComponent& entry : ComponentIdEntries(list.get()))
        if (entry.flag != 0 && !(registry && registry->FindComponent(entry.family, entry.id))) return false;
    return true;
}
