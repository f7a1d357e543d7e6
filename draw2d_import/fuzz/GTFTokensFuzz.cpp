// libFuzzer target: the token functions and the node tree they build, fed as an import filter
// feeds them. An input is a token script (tests/filter/GTFScript.h: one call a line, "begin",
// "end", "word", "text", "bytes", "pieces", "finish"...) replayed into a receiver whose finish
// draws into a sink that takes every call. The filter that replays it keeps the protocol: the
// records it hands over are as long as their tokens read (a record is followed by zero bytes, a
// length-prefixed one by as many elements as its count says), and it asks for no piece buffer
// larger than 64 KB. A failure is the expected answer to a malformed stream; anything else (a
// crash, a sanitizer report, a hang) is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target gtf_tokens_fuzz; run it with a
// scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/gtf_tokens_fuzz -max_total_time=30 -max_len=4096 -timeout=10
//       build-fuzz/corpus/gtf_tokens_fuzz draw2d_import/fuzz/corpus/gtf_tokens
#include "draw2d_import/TFilterRegistry.h"

#include "draw2d/TDrawingSink.h"
#include "draw2d_import/tests/filter/GTFScript.h"
#include "foundation/Failure.h"
#include "foundation/TString.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The largest element of a length-prefixed token (a gradient segment), and the zero bytes that
// follow any record: more than any fixed record of the protocol holds.
constexpr size_t kLargestElement = 30;
constexpr size_t kRecordRoom = 64;
constexpr uint32_t kLargestPieceBuffer = 1u << 16;

const GTFCallbackRecord* gExports = nullptr;

bool IsLengthPrefixed(uint32_t token) {
    const uint16_t t = uint16_t(token);
    return (t >= 262 && t <= 267) || t == 279 || t == 290 || (t >= 343 && t <= 345) || t == 347 || t == 358;
}

int16_t StructData(void* handle, uint32_t token, uint32_t size, const void* record) {
    // The count of a length-prefixed record is read as the receiver reads it: from the record
    // and the zero bytes after it.
    std::vector<uint8_t> padded(size + kRecordRoom, 0);
    if (size > 0) std::memcpy(padded.data(), record, size);
    if (IsLengthPrefixed(token)) {
        const size_t count = size_t(padded[0] | padded[1] << 8);
        padded.resize(std::max(padded.size(), 2 + count * kLargestElement + kRecordRoom), 0);
    }
    return gExports->receiveTokenStructData(handle, token, size, padded.data());
}

int16_t BeginPieces(void* handle, uint32_t token, uint32_t size, void** buffer) {
    if (size > kLargestPieceBuffer) return -1;
    return gExports->beginReceiveToken(handle, token, size, buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    InitGTFCallbackRecord();
    gExports = &GetGTFCallbackRecord();
    TDrawingSink sink;
    TImportFilter filter('AAA\0', TString255(""), sink);
    GTFCallbackRecord record = *gExports;
    record.handle = &filter;
    record.receiveTokenStructData = &StructData;
    record.beginReceiveToken = &BeginPieces;
    const std::string script(reinterpret_cast<const char*>(data), size);
    TFailureFrame frame;
    try {
        gtf_script::Replay(script, record, nullptr);
        frame.Remove();
    } catch (const TFailure&) { // a malformed stream fails: that is the receiver's answer
    }
    return 0;
}
