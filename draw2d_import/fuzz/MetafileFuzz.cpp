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
#include "foundation/tests/FuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDrawingSink sink;
    ReadFuzzInput(data, size, 1u << 20, [&](TStream& stream) { ImportMetafile(stream, sink, false); });
    return 0;
}
