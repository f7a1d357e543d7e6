// draw2d_import/tests/filter/TestFilter.cpp - an import filter for the tests, built once per record
// set (TEST_FILTER_SET). `FLTGetInfo` answers the set's records; `FLTNew` accepts only the filter
// block of the first record; `FLTIsExpectedFormat` declares a file foreign when it begins with
// "foreign"; `FLTImportTokens` replays the file as a token script (GTFScript.h).
#include "draw2d_import/tests/filter/GTFScript.h"
#include "interfaces/FilterInterface.h"
#include "platform/winapi/WinApi.h"

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Record {
    const char* key;  // three characters
    const char* name;
    uint32_t direction;
    uint32_t kind;
    uint16_t length;  // 0: the standard 112
};

constexpr uint32_t kImport = kFilterDirectionImport;
constexpr uint32_t kExport = kFilterDirectionExport;
constexpr uint32_t kKind = kFilterKindFlag;

struct RecordSet {
    uint16_t headerLength;
    uint16_t count; // the count the header claims
    std::vector<Record> records;
};

RecordSet Records() {
    switch (TEST_FILTER_SET) {
    case 1: // two import formats behind a header longer than the usual 24 bytes
        return {32, 2, {{"AAA", "Alpha drawing", kImport, kKind, 0}, {"BBB", "Beta drawing", kImport, kKind, 0}}};
    case 2: // both directions, neither, no kind flag, then one import
        return {24, 4,
                {{"XBO", "Both ways", kImport | kExport, kKind, 0},
                 {"XNO", "No way", 0, kKind, 0},
                 {"XNK", "No kind", kImport, 0x1, 0},
                 {"CCC", "Gamma drawing", kImport, kKind, 0}}};
    case 3: // a name of 32 characters ends the reading
        return {24, 3,
                {{"DDD", "Delta drawing", kImport, kKind, 0},
                 {"DDE", "A name of thirty-two characters.", kImport, kKind, 0},
                 {"EEE", "Epsilon drawing", kImport, kKind, 0}}};
    case 4: // the count claims five records, the block holds one
        return {24, 5, {{"FFF", "Phi drawing", kImport, kKind, 0}}};
    case 5: // a record of length 0
        return {24, 3,
                {{"HHH", "Eta drawing", kImport, kKind, 0},
                 {"ZZZ", "Zero length", kImport, kKind, 0xFFFF},
                 {"III", "Iota drawing", kImport, kKind, 0}}};
    case 6: // found two folders down
        return {24, 1, {{"KKK", "Kappa drawing", kImport, kKind, 0}}};
    case 7: // two records of one key
        return {24, 2, {{"AAA", "First alpha", kImport, kKind, 0}, {"AAA", "Second alpha", kImport, kKind, 0}}};
    case 8: // without FLTImportTokens
        return {24, 1, {{"NTK", "No tokens", kImport, kKind, 0}}};
    default:
        return {24, 0, {}};
    }
}

constexpr uint16_t kStandardLength = 112;

/// The filter block of record `n`: its key and index, then a fixed text.
void FillBlock(uint8_t* block, const Record& record, size_t n) {
    std::memset(block, 0, kFilterBlockSize);
    std::memcpy(block, record.key, 3);
    block[3] = uint8_t('0' + n);
    std::memcpy(block + 4, "filter block", 12);
}

struct Instance {
    int file = -1;
    const FilterCallbackRecord* host = nullptr;
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) int16_t FLTGetInfo(int32_t, int32_t, int32_t, void** info) {
    const RecordSet set = Records();
    size_t size = set.headerLength;
    for (const Record& r : set.records) size += r.length == 0xFFFF ? kStandardLength : (r.length ? r.length : kStandardLength);
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(handle));
    bytes[0] = uint8_t(set.headerLength);
    bytes[kFilterInfoRecordCountOffset] = uint8_t(set.count);
    size_t at = set.headerLength;
    for (size_t n = 0; n < set.records.size(); ++n) {
        const Record& r = set.records[n];
        uint8_t* record = bytes + at;
        const uint16_t length = r.length == 0xFFFF ? 0 : (r.length ? r.length : kStandardLength);
        record[0] = uint8_t(length);
        record[1] = uint8_t(length >> 8);
        std::memcpy(record + kFilterRecordDirectionOffset, &r.direction, 4);
        std::memcpy(record + kFilterRecordKindOffset, &r.kind, 4);
        std::memcpy(record + kFilterRecordKeyOffset, r.key, 3);
        std::memcpy(record + kFilterRecordNameOffset, r.name, std::strlen(r.name) + 1);
        FillBlock(record + kFilterRecordBlockOffset, r, n);
        at += kStandardLength;
    }
    GlobalUnlock(handle);
    *info = handle;
    return 0;
}

__attribute__((visibility("default"))) int16_t FLTNew(void** instance, const uint8_t* block, FilterCallbackRecord* host,
                                                       uint32_t flags) {
    const RecordSet set = Records();
    uint8_t expected[kFilterBlockSize];
    FillBlock(expected, set.records.at(0), 0);
    if (std::memcmp(block, expected, kFilterBlockSize) != 0) return 77; // not the first record's block
    if (flags != (kFilterKindFlag | 1)) return 78;
    auto* made = new Instance;
    made->host = host;
    *instance = made;
    return 0;
}

__attribute__((visibility("default"))) int16_t FLTDelete(void* instance) {
    delete static_cast<Instance*>(instance);
    return 0;
}

__attribute__((visibility("default"))) int16_t FLTSetPrefs(void*, int32_t) {
    return 0;
}

__attribute__((visibility("default"))) int16_t FLTIsExpectedFormat(void* instance, uint8_t* fileRecord) {
    if (!(fileRecord[kFilterFileFlagsOffset] & kFilterFileOpen)) return 2;
    int32_t file = 0;
    std::memcpy(&file, fileRecord + kFilterFileHandleOffset, 4);
    static_cast<Instance*>(instance)->file = file;
    char start[8] = {};
    if (pread(file, start, 7, 0) < 0) return 3;
    return gtf_script::IsForeign(start) ? 1 : 0;
}

#if TEST_FILTER_SET != 8
__attribute__((visibility("default"))) int16_t FLTImportTokens(void* instance, const GTFCallbackRecord* record) {
    std::string script;
    char chunk[256];
    off_t at = 0;
    const int file = static_cast<Instance*>(instance)->file;
    for (ssize_t n; (n = pread(file, chunk, sizeof chunk, at)) > 0; at += n)
        script.append(chunk, size_t(n));
    return gtf_script::Replay(script, *record, static_cast<Instance*>(instance)->host);
}
#endif

} // extern "C"
