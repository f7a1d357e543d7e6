// libFuzzer target: the Illustrator/EPS reader over arbitrary bytes, drawing into a sink that
// takes every call. Text finds the fonts of a small test font source (one TrueType family with
// four faces, one with two), installed once. A failure is the expected answer to malformed input;
// anything else (a crash, a sanitizer report, a hang) is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target ai_reader_fuzz; run it with a
// scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/ai_reader_fuzz -max_total_time=30 -max_len=8192 -timeout=10
//       build-fuzz/corpus/ai_reader_fuzz draw2d_import/fuzz/corpus/ai_reader
#include "draw2d_import/TAIReader.h"

#include "draw2d/TDrawingSink.h"
#include "foundation/tests/FuzzInput.h"
#include "shapes2d/tests/TestFontSource.h"

#include <cstddef>
#include <cstdint>

namespace {

struct TFonts {
    test_fonts::FontStringLists strings{{"Tess"}};
    test_fonts::TestFontSource source{
        {{"Tess", kFontTrueType, {0, 1, 2, 3}}, {"Mono", kFontTrueType, {0, 1}}}};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static TFonts fonts; // kept for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TDrawingSink sink;
    ReadFuzzInput(data, size, 1u << 20,
                  [&](TStream& stream) { ReadIllustratorFile(stream, sink, nullptr, nullptr); });
    return 0;
}
