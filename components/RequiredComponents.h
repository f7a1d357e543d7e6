// components/RequiredComponents.h: the program's lists of required and of replaced components.
//
// 'reqX' 1000 names the components start-up checks for (and the only ones a safe start
// registers); 'repX' 1000 names the components that are replaced by their family's default
// without asking when a scene names them. Both are big-endian sequences of 12-byte entries.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

class TDynamicArray;

/// One entry of a component list.
struct TRequiredComponent {
    uint32_t family;
    uint32_t id;
    uint32_t flag; ///< 'reqX': 0 = not checked at start-up; 'repX': not looked at
};
static_assert(sizeof(TRequiredComponent) == 12);

/// A component list: a `TDynamicArray` of `TRequiredComponent`, 1-based.
using TComponentIdList = std::unique_ptr<TDynamicArray>;

/// The list in resource (`type`, `id`) of the current chain (count = size / 12); raises -5 when
/// the resource is missing.
TComponentIdList ReadComponentIdList(uint32_t type, int16_t id);
/// 'reqX' `id`.
TComponentIdList ReadRequiredComponents(int16_t id);
/// 'repX' 1000.
TComponentIdList ReadReplacementList();

/// The entries, for walking; empty for a null list.
std::span<const TRequiredComponent> ComponentIdEntries(const TDynamicArray* list);
/// Whether (family, id) is listed (the flag is not looked at).
bool IsComponentListed(const TDynamicArray* list, uint32_t family, uint32_t id);

/// True when every entry whose flag is not 0 is registered; frees the list in every case.
bool CheckRequiredComponents(TComponentIdList list);
