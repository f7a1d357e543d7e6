// libFuzzer target: the extrusion master reader over arbitrary bytes (its key and block), with the
// outline reader of the sections' 'pv' blocks and the old-format path conversion. Each input is
// read into a new extrusion object, which is then written back at file versions 3 and 5 (a read
// object must always write). A failure is the expected answer to malformed input; anything else
// (a crash, a sanitizer report, a hang, a leak) is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target extrusion_body_fuzz; run it with
// a scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/extrusion_body_fuzz -max_total_time=30 -max_len=8192 -timeout=10
//       build-fuzz/corpus/extrusion_body_fuzz modelers/fuzz/corpus
#include "modelers/freeform/TExtrusionObject.h"

#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "scene/SceneFileVersion.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A memory stream over no bytes would take the length of a NUL-terminated text instead.
    if (size == 0 || size > (1u << 20)) return 0;
    ResetTokenFormat(true);
    auto* object = new TExtrusionObject;
    TFailureFrame frame;
    try {
        TMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int32_t>(size), kStreamReadable);
        object->ReadKeyAndBlock(stream);
        for (int16_t version : {int16_t(3), int16_t(5)}) {
            SetSceneFileVersion(version);
            TMemoryStream out(TMemoryStream::Growing::Yes, 0);
            object->WriteBlock(out, 'ex  ');
        }
        frame.Remove();
    } catch (const TFailure&) { // malformed input fails: that is the reader's answer
    }
    object->Release();
    return 0;
}
