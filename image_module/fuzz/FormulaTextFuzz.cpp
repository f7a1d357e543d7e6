// libFuzzer target: the formula text file, read as the formula views load it: a text document
// on a file of the input's bytes reads it through its file handler. The text must be exactly the
// file's bytes (NULs, line ends and all); a failure is the expected answer to a file that cannot
// be read; anything else (a crash, a sanitizer report, a hang, a text that differs) is a fault.
// The headless platform and the program's resource file stand in for the application.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target formula_text_fuzz; run it with
// a scratch folder first (new inputs go there) and the seeds of corpus/formula_text second:
//   build-fuzz/fuzz/formula_text_fuzz -max_total_time=30 -max_len=4096 -timeout=10
//       build-fuzz/corpus/formula_text_fuzz image_module/fuzz/corpus/formula_text
#include "image_module/TTextDocument.h"

#include "foundation/Failure.h"
#include "framework/tests/DocumentTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Made on first use and kept for the whole run (its folder goes when the run ends).
document_test::TDocumentWorld& World() {
    static document_test::TDocumentWorld world;
    return world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string path = World().File("formula.txt");
    document_test::WriteWhole(path, std::string(reinterpret_cast<const char*>(data), size));
    TFailureFrame frame;
    try {
        std::unique_ptr<TTextDocument> document(new TTextDocument(document_test::SpecOf(path)));
        document->ReadFile();
        const THeapString& text = document->GetText();
        if (size_t(text.GetByteLength()) != size ||
            (size > 0 && std::memcmp(text.GetText(), data, size) != 0))
            std::abort(); // the formula is not the file's bytes
        frame.Remove();
    } catch (const TFailure&) { // a file that cannot be read fails: that is the reader's answer
    }
    return 0;
}
