// Test helper for library files written as text: the lines of a file's header block and the bytes
// that follow it, to compare a rewritten header and check that the rest stayed byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace app_test {

/// The lines of the header block ("3DC {" ... its closing "}") in `text`, their indentation
/// dropped, and the bytes after its closing line. A block that never closes is a test failure.
inline std::pair<std::vector<std::string>, std::string> SplitLibraryHeader(const std::string& text) {
    std::vector<std::string> lines;
    int depth = 0;
    for (size_t at = text.find("3DC {"), end; (end = text.find("\r\n", at)) != std::string::npos;
         at = end + 2) {
        std::string line = text.substr(at, end - at);
        line.erase(0, line.find_first_not_of(' '));
        lines.push_back(line);
        if (line.ends_with("{")) ++depth;
        if (line == "}" && --depth == 0) return {lines, text.substr(end + 2)};
    }
    ADD_FAILURE() << "the header block never closes";
    return {lines, ""};
}

} // namespace app_test
