// tools/rescomp/ResourceFork.h - writes resources as a classic resource fork (big-endian).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rescomp {

struct Resource {
    uint32_t type;
    int16_t id;
    std::vector<uint8_t> bytes;
    std::string where; ///< source file and line, for messages
};

/// The file: header (data offset 256, map offset, both lengths), data area (a 32-bit length
/// before each resource's bytes), map (header copy, type list, reference lists, empty name
/// list). Types and ids in ascending order. Throws std::runtime_error for a duplicate or for a
/// data area beyond the 24-bit offsets.
std::vector<uint8_t> BuildResourceFork(std::vector<Resource> resources);

} // namespace rescomp
