// draw2d_import/tests/filter/GTFScript.h - a small script of token-function calls, replayed
// through a token-function record: the test filter replays the file it imports, and the tests
// replay scripts straight into a receiver.
//
// One call per line, numbers decimal or 0x-hexadecimal:
//   foreign                       (first line: the filter declares the file foreign)
//   status N                      the status the replay answers at its end
//   begin CLASS TAG [FLAGS]       token 256 with its 10-byte record
//   end | finish                  tokens 257 | 3 without data
//   nodata T | word T V | dword T V
//   text T STRING                 a length-prefixed record (16-bit count, the bytes)
//   bytes T HEX                   a record of raw bytes
//   pieces T SIZE COUNT STRING    a buffer of SIZE bytes (0: the default) filled with STRING, ended
//                                 with COUNT
//   endonly COUNT | abort         ending or dropping pieces that were never begun
//   progress N | message STRING   host callback 13 with N (a non-zero answer ends the replay with
//                                 it) | 8 with the text
#pragma once

#include "interfaces/FilterInterface.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace gtf_script {

inline uint32_t Number(const std::string& text) {
    return uint32_t(std::strtoul(text.c_str(), nullptr, 0));
}

/// The rest of the line after `words` words.
inline std::string Rest(const std::string& line, int words) {
    size_t at = 0;
    for (int i = 0; i < words; ++i) {
        at = line.find_first_not_of(' ', at);
        at = line.find(' ', at);
        if (at == std::string::npos) return "";
    }
    return line.substr(at + 1);
}

/// Whether the script's first line declares the file foreign.
inline bool IsForeign(const std::string& script) {
    return script.compare(0, 7, "foreign") == 0;
}

/// Replays `script` through `gtf` (and `host`, when given); answers the script's status, or the
/// host's non-zero answer to a progress call.
inline int16_t Replay(const std::string& script, const GTFCallbackRecord& gtf, const FilterCallbackRecord* host) {
    int16_t status = 0;
    std::istringstream lines(script);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string op;
        words >> op;
        std::vector<std::string> args;
        for (std::string word; words >> word;) args.push_back(word);
        auto arg = [&](size_t i) { return i < args.size() ? Number(args[i]) : 0u; };
        void* h = gtf.handle;
        if (op == "status") {
            status = int16_t(arg(0));
        } else if (op == "begin") {
            uint8_t record[10];
            const uint32_t classId = arg(0), tag = arg(1), flags = arg(2);
            for (int i = 0; i < 4; ++i) record[i] = uint8_t(classId >> (8 * i));
            for (int i = 0; i < 4; ++i) record[4 + i] = uint8_t(tag >> (8 * i));
            record[8] = uint8_t(flags);
            record[9] = uint8_t(flags >> 8);
            gtf.receiveTokenStructData(h, 256, sizeof record, record);
        } else if (op == "end") {
            gtf.receiveTokenNoData(h, 257);
        } else if (op == "finish") {
            gtf.receiveTokenNoData(h, 3);
        } else if (op == "nodata") {
            gtf.receiveTokenNoData(h, arg(0));
        } else if (op == "word") {
            gtf.receiveTokenWordData(h, arg(0), arg(1));
        } else if (op == "dword") {
            gtf.receiveTokenDWordData(h, arg(0), arg(1));
        } else if (op == "text") {
            const std::string text = Rest(line, 2);
            std::vector<uint8_t> record(2 + text.size());
            record[0] = uint8_t(text.size());
            record[1] = uint8_t(text.size() >> 8);
            std::memcpy(record.data() + 2, text.data(), text.size());
            gtf.receiveTokenStructData(h, arg(0), uint32_t(record.size()), record.data());
        } else if (op == "bytes") {
            std::vector<uint8_t> record;
            const std::string hex = args.size() > 1 ? args[1] : "";
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                record.push_back(uint8_t(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
            gtf.receiveTokenStructData(h, arg(0), uint32_t(record.size()), record.data());
        } else if (op == "pieces") {
            void* buffer = nullptr;
            if (gtf.beginReceiveToken(h, arg(0), arg(1), &buffer) != 0 || !buffer) return -1;
            uint16_t room = 0;
            gtf.getBufSize(h, 0, &room);
            const size_t size = arg(1) ? arg(1) : room;
            const std::string text = Rest(line, 4);
            std::memcpy(buffer, text.data(), text.size() < size ? text.size() : size);
            gtf.endReceiveToken(h, arg(2), 0);
        } else if (op == "endonly") {
            gtf.endReceiveToken(h, arg(0), 0);
        } else if (op == "abort") {
            gtf.abortReceiveToken(h);
        } else if (op == "progress" && host) {
            uint16_t amount = uint16_t(arg(0));
            const int16_t answer = host->callback(0, kFilterMessageProgress, &amount, 0);
            if (answer != 0) return answer;
        } else if (op == "message" && host) {
            std::string text = Rest(line, 1);
            host->callback(0, kFilterMessageText, text.data(), 0);
        }
    }
    return status;
}

} // namespace gtf_script
