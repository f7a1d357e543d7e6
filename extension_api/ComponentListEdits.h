// extension_api/ComponentListEdits.h - inserting into and removing from the component lists of a
// node (behaviours, data components) or of a scene's effects (post filters, data components) on
// behalf of an extension.
//
// An edit never changes the owner's list in place: it takes a copy of the list (or a new empty
// one), edits the copy and hands it to the owner, which replaces its list by it; the copy is then
// destroyed. Positions count from 1.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

class TOwningComponentList;
class TPluginDataComponent;

/// The list an edit works on and how its owner takes the edited list.
struct TListEditTarget {
    /// The owner's list as it stands; null when it has none.
    TOwningComponentList* current = nullptr;
    /// A new, empty list of the kind.
    TOwningComponentList* (*newList)() = nullptr;
    /// The owner replaces its list by `list` (the caller keeps `list`).
    void (*install)(void* owner, TOwningComponentList* list) = nullptr;
    void* owner = nullptr;
};

/// Inserts `component` (its reference is taken over; null: E_FAIL) at `position`, or appends it
/// when the position is above the count. A position below 1 gives E_INVALIDARG (the component is
/// released).
HRESULT InsertIntoList(const TListEditTarget& target, TPluginDataComponent* component, int32_t position);
/// Removes the component at `position`: E_INVALIDARG outside 1..count, E_FAIL for an empty place.
HRESULT RemoveFromList(const TListEditTarget& target, int32_t position);
