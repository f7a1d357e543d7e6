// libFuzzer target: the Windows metafile reader over arbitrary bytes (with or without the
// placeable header), playing its records into a sink that takes every call. A failure is the
// expected answer to malformed input; anything else (a crash, a sanitizer report, a hang) is a
// fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target metafile_fuzz; run it with a
// scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/metafile_fuzz -max_total_time=30 -max_len=8192 -timeout=10
//       build-fuzz/corpus/metafile_fuzz draw2d_import/fuzz/corpus/metafile
#include "draw2d_import/MetafileImport.h"

#include "draw2d/TDrawingSink.h"
#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A memory stream over no bytes would take the length of a NUL-terminated text instead.
    if (size == 0 || size > (1u << 20)) return 0;
    TDrawingSink sink;
    TFailureFrame frame;
    try {
        TMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int32_t>(size), kStreamReadable);
        ImportMetafile(stream, sink, false);
        frame.Remove();
    } catch (const TFailure&) { // malformed input fails: that is the reader's answer
    }
    return 0;
}
