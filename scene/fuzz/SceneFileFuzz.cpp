// libFuzzer target: the scene stream reader over arbitrary bytes. Each input is read into a new
// scene, as opening a scene file does; a failure is the expected answer to malformed input, and
// anything else (a crash, a sanitizer report, a hang, a leak) is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target scene_file_fuzz; run it with a
// scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/scene_file_fuzz -max_total_time=60 -max_len=8192 -timeout=10
//       build-fuzz/corpus/scene_file_fuzz scene/fuzz/corpus
#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "scene/TScene.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A memory stream over no bytes would take the length of a NUL-terminated text instead.
    if (size == 0 || size > (1u << 24)) return 0;
    ResetTokenFormat(true);
    // A failed read leaves what was read so far; the scene must still go cleanly.
    TScene scene;
    TFailureFrame frame;
    try {
        TMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int32_t>(size), kStreamReadable);
        scene.ReadFromStream(stream, "Fuzz");
        frame.Remove();
    } catch (const TFailure&) { // malformed input fails: that is the reader's answer
    }
    return 0;
}
