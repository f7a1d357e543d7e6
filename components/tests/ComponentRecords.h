// Builders of component description records for the scan tests.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Writes the highest byte first: 0x12345678 is shifted by 24, 16, 8 and 0 and stored as 12 34 56
// 78. The vector is not grown, so it must already reach at + 4.
inline void PutLong(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

// Stores a length byte and the characters without a terminator. The field width is not checked: a
// name at 8 may have 63 characters before it runs into the field at 72.
inline void PutPString(std::vector<uint8_t>& bytes, size_t at, const char* text) {
    size_t length = std::strlen(text);
    bytes[at] = uint8_t(length);
    std::memcpy(&bytes[at + 1], text, length);
}

/// A 432-byte description record.
inline std::vector<uint8_t> MakeRecord(uint32_t family, uint32_t id, const char* name, const char* secondName,
                                       uint32_t flags, const char* version, const char* information,
                                       uint32_t level) {
    std::vector<uint8_t> bytes(432);
    PutLong(bytes, 0, family);
    PutLong(bytes, 4, id);
    PutPString(bytes, 8, name);
    PutPString(bytes, 72, secondName);
    PutLong(bytes, 136, flags);
    PutPString(bytes, 140, version);
    PutPString(bytes, 172, information);
    PutLong(bytes, 428, level);
    return bytes;
}

/// A 32-byte 'GUID' resource.
inline std::vector<uint8_t> MakeGuids(const IID& iid, const CLSID& clsid) {
    std::vector<uint8_t> bytes(32);
    size_t at = 0;
    // The interface id fills bytes 0 to 15 and the class id 16 to 31. Data4 is a byte array and is
    // copied as it is; only the three numbers need ordering.
    for (const GUID* g : {&iid, &clsid}) {
        PutLong(bytes, at, g->Data1);
        bytes[at + 4] = uint8_t(g->Data2 >> 8);
        bytes[at + 5] = uint8_t(g->Data2);
        bytes[at + 6] = uint8_t(g->Data3 >> 8);
        bytes[at + 7] = uint8_t(g->Data3);
        std::memcpy(&bytes[at + 8], g->Data4, 8);
        at += 16;
    }
    return bytes;
}
