// libFuzzer target: the PostScript scanner over arbitrary bytes. The first byte picks the use: even,
// objects are read to the end of the stream and handled as the reader handles them (operands onto
// an operand stack, array ends closing arrays, the texts of text objects asked for); odd, the
// header searches and comment words of the reader's header. A failure is the expected answer to
// malformed input; anything else (a crash, a sanitizer report, a hang) is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target ps_scanner_fuzz; run it with a
// scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/ps_scanner_fuzz -max_total_time=30 -max_len=4096 -timeout=10
//       build-fuzz/corpus/ps_scanner_fuzz draw2d_import/fuzz/corpus/ps_scanner
#include "draw2d_import/PSScanner.h"

#include "foundation/Failure.h"
#include "foundation/tests/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void ReadObjects(TPSScanner& scanner) {
    TPSOperandStack stack;
    while (std::unique_ptr<TPSObject> object = scanner.NextObject()) {
        int16_t code = 0;
        object->GetCode(code);
        if (auto* text = dynamic_cast<TPSTextObject*>(object.get())) {
            // The text of an empty one fails alone; the scan goes on.
            TFailureFrame textFrame;
            try {
                volatile size_t length = std::strlen(text->GetText());
                (void)length;
                textFrame.Remove();
            } catch (const TFailure&) {
            }
        }
        if (object->IsOperand()) {
            stack.Push(std::move(object));
        } else if (code == kPSArrayEndCode) {
            stack.EndArray();
        }
    }
}

void ReadHeader(TPSScanner& scanner) {
    scanner.SkipTo("%!PS-Adobe");
    if (scanner.SkipToEither("%AI3_TileBox:", "%%BeginSetup")) scanner.SkipTo("%%BeginSetup");
    for (int i = 0; i < 4; ++i) {
        TString255 word;
        scanner.ReadCommentWord(word);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses the header or the objects; the rest is the text.
    if (size == 0) return 0;
    ReadFuzzInput(data + 1, size - 1, 1u << 20, [&](TStream& stream) {
        TPSScanner scanner(stream);
        if (data[0] & 1)
            ReadHeader(scanner);
        else
            ReadObjects(scanner);
    });
    return 0;
}
