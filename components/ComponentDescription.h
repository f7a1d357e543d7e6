// components/ComponentDescription.h: the component description records of extension modules
// and the API-level check that admits them.
//
// A module describes each component in a 'Comp' or 'COMP' resource (big-endian, 432 bytes);
// 'GUID' resources of the same id make it a COM component. The program's 'APIL' resource lists
// the minimum API level of each family, its 'APIV' resource the host's own level.
#pragma once

#include "foundation/TString.h"
#include "platform/com/ComTypes.h"

#include <cstdint>
#include <span>

/// One component description record.
struct TComponentDescription {
    uint32_t family = 0;
    uint32_t id = 0;
    TString63 name;       ///< platform variant resolved by the caller
    TString63 secondName; ///< "Hidden" hides the component
    uint32_t flags = 0;
    TString31 version;
    TString255 information;
    int32_t apiLevel = 0; ///< counts only for 'COMP' records
};

/// The size of a description record.
constexpr int32_t kComponentDescriptionSize = 432;

/// Reads the length-prefixed string in a field of `fieldSize` bytes; raises -1 when its length
/// byte runs past the field or past the capacity of `text`.
void ReadFieldString(const uint8_t* field, int32_t fieldSize, TString& text);

/// Reads a description record; raises -1 when the bytes are fewer than a record or a string's
/// length byte runs past its field.
void ReadComponentDescription(std::span<const uint8_t> bytes, TComponentDescription& record);

/// Reads a 'GUID' resource (32 bytes: interface id, then class id, each {32, 16, 16 bits,
/// 8 bytes} big-endian); raises -1 when the bytes are fewer.
void ReadComponentGuids(std::span<const uint8_t> bytes, IID& interfaceID, CLSID& classID);

/// The API level list: the minimum level of each listed family.
struct TApiLevel {
    uint32_t family;
    int32_t minimum;
};

/// Reads 'APIL' (a 32-bit count, then count pairs {family, minimum level}) into `levels`
/// (allocated with the program's allocator, freed with `FreeBlock`); answers the count.
/// Raises -1 when the count is negative or the bytes are too few for it.
int32_t ReadApiLevels(std::span<const uint8_t> bytes, TApiLevel*& levels);

/// Reads 'APIV' (one 32-bit number); raises -1 when the bytes are fewer than 4.
int32_t ReadHostApiVersion(std::span<const uint8_t> bytes);

/// 1 when the family is not listed or the level is above the host version; -1 when the level is
/// below the family's minimum; 0 when the component is accepted.
int16_t CheckRequiredVersion(int32_t level, uint32_t family, std::span<const TApiLevel> levels,
                             int32_t hostVersion);

/// The start-up text shown while a module is read: `prefix` followed by `fileName`, cut to 34
/// characters and "..." when longer than 37.
void MakeScanDisplayName(const TString& prefix, const char* fileName, TString& display);
