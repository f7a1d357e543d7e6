// Test helper: builds small resource files in the classic layout (and damaged variants).
#pragma once

#include "foundation/ResourceFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace resource_test {

using Bytes = std::vector<uint8_t>;

struct Resource {
    OSType type;
    int16_t id;
    Bytes bytes;
};

// Appends the low 16 bits, high byte first, and drops whatever lies above them. Put32 relies on
// this when it passes the whole value for its lower half.
inline void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v >> 16);
    Put16(b, v);
}
// Overwrites four bytes that must already exist; the vector does not grow.
inline void Set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

/// A 'STR#' list of the texts.
inline Bytes StringList(const std::vector<std::string>& texts) {
    // Two-byte count, then each text behind a length byte, so a text may have at most 255 bytes.
    // {"a", "b"} becomes 0, 2, 1, 'a', 1, 'b'.
    Bytes b;
    Put16(b, static_cast<uint32_t>(texts.size()));
    for (const std::string& t : texts) {
        b.push_back(static_cast<uint8_t>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

/// Offsets inside a built file, for damaging it.
struct Layout {
    size_t mapOffset = 0, typeList = 0, references = 0;
};

/// Header, data area at 16, map; resources grouped by type in the order given.
inline Bytes BuildResourceFile(const std::vector<Resource>& resources, Layout* layout = nullptr) {
    // The header stays zero until the sizes of data and map are known. Offsets of resources count
    // from the start of the data area, not of the file.
    Bytes file(16, 0), data;
    std::vector<uint32_t> offsets;
    for (const Resource& r : resources) {
        offsets.push_back(static_cast<uint32_t>(data.size()));
        Put32(data, static_cast<uint32_t>(r.bytes.size()));
        data.insert(data.end(), r.bytes.begin(), r.bytes.end());
    }
    std::vector<OSType> types;
    for (const Resource& r : resources)
        if (std::find(types.begin(), types.end(), r.type) == types.end()) types.push_back(r.type);
    Bytes map(16, 0);
    Put32(map, 0);
    Put16(map, 0);
    Put16(map, 0);
    // Lands at byte 24 of the map and gives the start of the type list, counted from the start of
    // the map.
    Put16(map, 28);
    Put16(map, 0);
    // Counts are stored less one, here and for the resources of each type.
    Put16(map, static_cast<uint32_t>(types.size() - 1));
    // Reference lists are located from the start of the type list: 2 bytes of count and 8 per type
    // come first, so with two types the first list is at 18.
    size_t referenceAt = 2 + 8 * types.size();
    Bytes references;
    for (OSType type : types) {
        uint32_t count = 0;
        for (size_t i = 0; i < resources.size(); ++i) {
            if (resources[i].type != type) continue;
            Put16(references, static_cast<uint16_t>(resources[i].id));
            Put16(references, 0xFFFF);
            // The offset is a 24-bit field; its top byte in these four stays 0 as long as the data
            // area is below 16 MB.
            Put32(references, offsets[i]);
            Put32(references, 0);
            ++count;
        }
        Put32(map, type);
        Put16(map, count - 1);
        Put16(map, static_cast<uint32_t>(referenceAt));
        referenceAt += 12 * count;
    }
    map.insert(map.end(), references.begin(), references.end());
    const uint32_t mapOffset = static_cast<uint32_t>(16 + data.size());
    Set32(file, 0, 16);
    Set32(file, 4, mapOffset);
    Set32(file, 8, static_cast<uint32_t>(data.size()));
    Set32(file, 12, static_cast<uint32_t>(map.size()));
    file.insert(file.end(), data.begin(), data.end());
    file.insert(file.end(), map.begin(), map.end());
    if (layout) *layout = {mapOffset, mapOffset + 28, mapOffset + 28 + 2 + 8 * types.size()};
    return file;
}

/// Writes the bytes to a fresh file in the test's temporary folder; answers its path.
inline std::string WriteTempFile(const Bytes& bytes, const std::string& name) {
    // The process id keeps test processes running side by side from overwriting each other's
    // files; the same name within one process replaces the earlier file.
    const std::string path = ::testing::TempDir() + "/" + std::to_string(getpid()) + "_" + name;
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before its path is handed out.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

/// Closes a file at the end of a scope.
struct FileCloser {
    // A unique_ptr calls its deleter only for a non-null pointer, so a failed open is never passed
    // on to be closed.
    void operator()(KResourceFile* file) const { CloseResourceFile(file); }
};

} // namespace resource_test
