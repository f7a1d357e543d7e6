// libFuzzer target: the icon decoders and the picture reader over arbitrary resource bytes. The
// first byte of an input picks the resource type (its value modulo 7: 'PICT', 'cicn', 'ICN#',
// 'ICON', 'SICN', 'icl8', 'ics8') and, by its bit 3, whether the pixel map hands out its rows
// top-down or bottom-up; the other bytes are the resource. The pixel map is an in-memory one of
// exactly its size, so that a byte written outside it is a sanitizer report. A failure is the
// expected answer to malformed input; anything else (a crash, a sanitizer report, a hang) is a
// fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target icon_decode_fuzz; run it with a
// scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/icon_decode_fuzz -max_total_time=30 -max_len=8192 -timeout=10
//       build-fuzz/corpus/icon_decode_fuzz framework/fuzz/corpus
#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"
#include "framework/KPixMap.h"
#include "framework/tests/MemoryPixMap.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr OSType kTypes[] = {'PICT', 'cicn', 'ICN#', 'ICON', 'SICN', 'icl8', 'ics8'};
// Larger pixel maps fail as out of memory: the frame of a picture is read from the input.
constexpr int64_t kMaxPixelBytes = int64_t(1) << 22;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 24)) return 0;
    const OSType type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
    TMemoryPixMap::Options options;
    options.rows = (data[0] & 8) ? TMemoryPixMap::Rows::BottomUp : TMemoryPixMap::Rows::TopDown;
    options.maxBytes = kMaxPixelBytes;
    TMemoryPixMap map(options);
    // A memory stream over no bytes is made over null (with bytes and a length of 0 it would
    // measure a NUL-terminated text).
    void* resource = size > 1 ? const_cast<uint8_t*>(data + 1) : nullptr;
    TFailureFrame frame;
    try {
        TMemoryStream stream(resource, static_cast<int32_t>(size - 1), kStreamReadable);
        DecodeIconResource(map, type, stream);
        frame.Remove();
    } catch (const TFailure&) { // malformed input fails: that is the decoders' answer
    }
    return 0;
}
