// libFuzzer target: one format plug-in's read path over arbitrary file bytes. The plug-in's
// entry point is compiled into the target (with the fuzzer's coverage instrumentation) and driven
// as the host reads a file: prepare, start, continue until no data is handed out, finish. A
// result code is the expected answer to a malformed file; a crash, a sanitizer report, a block
// that does not lie inside the image or a hang is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, targets bmp_format_fuzz,
// tiff_format_fuzz, png_format_fuzz, jpeg_format_fuzz, gif_format_fuzz and tga_format_fuzz; run one with a scratch folder first and its seeds second:
//   build-fuzz/fuzz/png_format_fuzz -max_total_time=60 -max_len=65536 -timeout=10
//       build-fuzz/corpus/png plugins/fuzz/corpus/png
#include "interfaces/PlugInInterface.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

extern "C" void ENTRYPOINT1(int16_t selector, void* record, intptr_t* data, PlugInResult* result);

namespace {

/// Images larger than this are refused here before reading, as the host refuses images of more
/// than 16384 pixels on a side: the fuzzer looks for faults, not for the cost of big images.
constexpr int64_t kMaxPixels = int64_t(1) << 20;

/// The file the plug-in reads: a memory file whose descriptor stands for the host's handle.
int FileHandle() {
    static const int handle = memfd_create("format-fuzz", 0);
    return handle;
}

PlugInResult Call(int16_t selector, PlugInFormatRecord& record, intptr_t& cell) {
    PlugInResult result = 1;
    ENTRYPOINT1(selector, &record, &cell, &result);
    return result;
}

/// Reads every byte of the block the record describes, so that the sanitizer sees a block smaller
/// than its description; answers false when the block does not lie inside the image.
bool TouchBlock(const PlugInFormatRecord& r) {
    const PlugInRect& rect = r.theRect;
    if (rect.top < 0 || rect.left < 0 || rect.top >= rect.bottom || rect.left >= rect.right ||
        rect.bottom > r.imageSize.v || rect.right > r.imageSize.h || r.loPlane < 0 || r.loPlane > r.hiPlane ||
        r.hiPlane >= r.planes || r.rowBytes <= 0)
        return false;
    const int64_t width = rect.right - rect.left;
    const int64_t lastRow = r.depth == 1
                                ? (width + 7) / 8
                                : (width - 1) * r.colBytes + (r.hiPlane - r.loPlane) * r.planeBytes + 1;
    const int64_t bytes = (rect.bottom - rect.top - 1) * int64_t(r.rowBytes) + lastRow;
    const volatile uint8_t* block = static_cast<const uint8_t*>(r.data);
    for (int64_t i = 0; i < bytes; ++i) (void)block[i];
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const int handle = FileHandle();
    if (handle < 0 || ftruncate(handle, 0) != 0) abort();
    if (size && pwrite(handle, bytes, size, 0) != ssize_t(size)) abort();

    PlugInFormatRecord record;
    std::memset(&record, 0, sizeof record);
    record.dataFork = handle;
    record.maxData = 4096; // bands of a few rows
    record.imageHRes = record.imageVRes = 72 << 16;
    record.planes = 3;
    record.depth = 8;
    record.hostModes = 31;
    for (int16_t i = 0; i < 16; ++i) record.planeMap[i] = i;
    intptr_t cell = 0;

    if (Call(kFormatReadPrepare, record, cell) != kPlugInNoError) return 0;
    if (Call(kFormatReadStart, record, cell) != kPlugInNoError) return 0;
    const bool usable = record.imageSize.h > 0 && record.imageSize.v > 0 &&
                        int64_t(record.imageSize.h) * record.imageSize.v <= kMaxPixels;
    while (usable) {
        if (Call(kFormatReadContinue, record, cell) != kPlugInNoError || !record.data) break;
        if (!TouchBlock(record)) abort(); // the plug-in described a block outside its image
    }
    Call(kFormatReadFinish, record, cell);
    return 0;
}
