// Test helpers for the token text of the drawing value types.
#pragma once

#include "foundation/TTokenObject.h"
#include "foundation/tests/support/TokenStreams.h"

#include <sstream>
#include <string>
#include <vector>

/// `object` written as a block under `key`.
inline std::string WrittenBlock(TTokenObject& object, OSType key) {
    return Written([&](TStream& out) { object.WriteBlock(out, key); });
}

/// The keys directly inside the outermost block of `text`, in order (nested blocks' keys left
/// out); the key of a nested block is listed.
inline std::vector<std::string> BlockKeys(const std::string& text) {
    std::vector<std::string> keys;
    std::istringstream lines(text);
    std::string line;
    int depth = 0;
    while (std::getline(lines, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        line = line.substr(first);
        if (line == "}") {
            --depth;
            continue;
        }
        if (depth == 1) keys.push_back(line.substr(0, line.find_first_of(" {")));
        if (line.back() == '{') ++depth;
    }
    return keys;
}

/// Reads `object`'s block back from text written by `WrittenBlock`.
inline void ReadBlockFrom(TTokenObject& object, const std::string& text) {
    Reader in(text.substr(text.find('{')));
    object.ReadBlock(*in);
}
