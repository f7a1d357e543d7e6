// components/ComponentDescription.cpp
#include "components/ComponentDescription.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"

// Decodes the big-endian records that describe extension components and judges their API levels.
// The record readers check the byte count before they use fixed offsets, and raise -1 instead of
// returning a partial result. ReadComponentDescription takes its text fields through
// ReadFieldString, and ReadComponentGuids takes both ids through ReadGuid. CheckRequiredVersion
// works on pairs of the kind ReadApiLevels allocates.
void ReadFieldString(const uint8_t* field, int32_t fieldSize, TString& text) {
    int32_t length = field[0];
    // The length byte uses up one byte of the field, so a 64-byte field holds at most 63 bytes of
    // text: length 63 passes, 64 raises.
    if (length >= fieldSize || length > text.GetCapacity()) Failure(-1, 0);
    text.SetBytes(field + 1, length);
}

namespace {

void ReadGuid(const uint8_t* p, GUID& guid) {
    guid.Data1 = BigEndian32(p);
    guid.Data2 = BigEndian16(p + 4);
    guid.Data3 = BigEndian16(p + 6);
    // The last eight bytes are copied in stored order; only the first three parts are numbers that
    // need big-endian conversion.
    for (int i = 0; i < 8; ++i) guid.Data4[i] = p[8 + i];
}

} // namespace

void ReadComponentDescription(std::span<const uint8_t> bytes, TComponentDescription& record) {
    // This one check covers every offset below. The fields adjoin without gaps: 8 + 64 = 72, 72 +
    // 64 = 136, 136 + 4 = 140, 140 + 32 = 172, 172 + 256 = 428, and the last four bytes end at
    // 432.
    if (bytes.size() < size_t(kComponentDescriptionSize)) Failure(-1, 0);
    const uint8_t* p = bytes.data();
    record.family = BigEndian32(p);
    record.id = BigEndian32(p + 4);
    ReadFieldString(p + 8, 64, record.name);
    ReadFieldString(p + 72, 64, record.secondName);
    record.flags = BigEndian32(p + 136);
    ReadFieldString(p + 140, 32, record.version);
    ReadFieldString(p + 172, 256, record.information);
    record.apiLevel = static_cast<int32_t>(BigEndian32(p + 428));
}

void ReadComponentGuids(std::span<const uint8_t> bytes, IID& interfaceID, CLSID& classID) {
    if (bytes.size() < 32) Failure(-1, 0);
    ReadGuid(bytes.data(), interfaceID);
    ReadGuid(bytes.data() + 16, classID);
}

int32_t ReadApiLevels(std::span<const uint8_t> bytes, TApiLevel*& levels) {
    // Cleared before anything can raise, so the caller never keeps a stale pointer; a count of 0
    // also leaves it null.
    levels = nullptr;
    if (bytes.size() < 4) Failure(-1, 0);
    int32_t count = static_cast<int32_t>(BigEndian32(bytes.data()));
    // Dividing the bytes that are left avoids multiplying an unchecked count. With 20 bytes, (20 -
    // 4) / 8 = 2, so a count of 3 raises; surplus bytes are ignored.
    if (count < 0 || (bytes.size() - 4) / 8 < size_t(count)) Failure(-1, 0);
    if (count == 0) return 0;
    levels = static_cast<TApiLevel*>(AllocBlock(sizeof(TApiLevel) * size_t(count)));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* pair = bytes.data() + 4 + 8 * i;
        levels[i] = {BigEndian32(pair), static_cast<int32_t>(BigEndian32(pair + 4))};
    }
    return count;
}

int32_t ReadHostApiVersion(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) Failure(-1, 0);
    return bytes.size() < 4 ? 0 : static_cast<int32_t>(BigEndian32(bytes.data()));
}

int16_t CheckRequiredVersion(int32_t level, uint32_t family, std::span<const TApiLevel> levels,
                             int32_t hostVersion) {
    // The first entry of the family decides, and later duplicates are not reached. With minimum 3
    // and host version 5, level 2 gives -1, levels 3 to 5 give 0 and level 6 gives 1.
    for (const TApiLevel& entry : levels) {
        if (entry.family != family) continue;
        if (level < entry.minimum) return -1;
        if (level > hostVersion) return 1;
        return 0;
    }
    return 1;
}

void MakeScanDisplayName(const TString& prefix, const char* fileName, TString& display) {
    THeapString text(prefix);
    THeapString name(fileName);
    text.Insert(name, text.GetCharCount() + 1);
    if (text.GetCharCount() > 37) {
        // Positions count from 1. A text of 38 characters keeps 1 to 34, and the dots inserted at
        // 35 bring it to 37.
        text.Delete(35, text.GetCharCount());
        THeapString dots("...");
        text.Insert(dots, 35);
    }
    // The cut above counts characters, but the capacity limits bytes, so the byte length is
    // clamped separately.
    display.SetBytes(text.GetText(), text.GetByteLength() > display.GetCapacity() ? display.GetCapacity()
                                                                                  : text.GetByteLength());
}
