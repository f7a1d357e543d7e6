// tools/rescomp/ResourceFork.cpp - the classic resource-fork layout.
#include "tools/rescomp/ResourceFork.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "tools/rescomp/Compiler.h"

namespace rescomp {

// Lays out a set of resources as one big-endian file: a 256-byte header area, the data, then the
// map that locates each resource. Sorting comes first, because both the duplicate check and the
// grouping by type look only at neighbours. The data is built before the map, since the map needs
// the recorded offsets and the data length.
std::vector<uint8_t> BuildResourceFork(std::vector<Resource> resources) {
    std::stable_sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
    // The stable sort keeps equal keys in input order, so the later definition is reported and the
    // earlier one named as the first.
    for (size_t i = 1; i < resources.size(); ++i)
        if (resources[i].type == resources[i - 1].type && resources[i].id == resources[i - 1].id)
            throw std::runtime_error(resources[i].where + ": " + CodeText(resources[i].type) + " " +
                                     std::to_string(resources[i].id) + " is defined twice (first at " +
                                     resources[i - 1].where + ")");

    constexpr uint32_t kDataOffset = 256;
    Bytes data;
    std::vector<uint32_t> offsets;
    for (const Resource& r : resources) {
        // Tested before the offset is recorded, so each offset fits 24 bits.
        if (data.Size() > 0xFFFFFF) throw std::runtime_error("the data area passes 16 MB");
        offsets.push_back(static_cast<uint32_t>(data.Size()));
        data.U32(static_cast<int64_t>(r.bytes.size()));
        data.Append(r.bytes);
    }

    // Types in order, each with its first resource and count.
    std::vector<std::pair<size_t, size_t>> types; // first index, count
    for (size_t i = 0; i < resources.size(); ++i) {
        if (types.empty() || resources[types.back().first].type != resources[i].type) types.push_back({i, 0});
        ++types.back().second;
    }
    const uint32_t mapOffset = kDataOffset + static_cast<uint32_t>(data.Size());
    constexpr uint32_t kTypeListOffset = 28;
    const size_t typeListSize = 2 + 8 * types.size();
    // Two types with three resources give 28 + (2 + 16) + 36 = 82 bytes.
    const size_t mapSize = kTypeListOffset + typeListSize + 12 * resources.size();

    Bytes header;
    header.U32(kDataOffset);
    header.U32(mapOffset);
    header.U32(static_cast<int64_t>(data.Size()));
    header.U32(static_cast<int64_t>(mapSize));

    Bytes map;
    map.Append(header.Get());
    map.U32(0); // next map
    map.U16(0); // file reference
    map.U16(0); // attributes
    map.U16(kTypeListOffset);
    map.U16(static_cast<int64_t>(mapSize)); // the (empty) name list at the end
    map.U16(static_cast<int64_t>(types.size()) - 1);
    // Counted from the start of the type list, not of the map, so the first reference list begins
    // right behind the type entries.
    size_t referenceAt = typeListSize;
    for (auto [first, count] : types) {
        if (count > 0x8000 || referenceAt > 0xFFFF) throw std::runtime_error("too many resources");
        map.U32(resources[first].type);
        map.U16(static_cast<int64_t>(count) - 1);
        map.U16(static_cast<int64_t>(referenceAt));
        referenceAt += 12 * count;
    }
    for (size_t i = 0; i < resources.size(); ++i) {
        map.U16(resources[i].id);
        map.U16(0xFFFF);     // no name
        // The limit on the data area leaves the top byte zero, so one 32-bit write also clears the
        // attributes.
        map.U32(offsets[i]); // attributes byte 0, then the 24-bit offset
        map.U32(0);
    }

    Bytes file;
    file.Append(header.Get());
    file.Zeros(kDataOffset - header.Size());
    file.Append(data.Get());
    file.Append(map.Get());
    return file.Get();
}

} // namespace rescomp
