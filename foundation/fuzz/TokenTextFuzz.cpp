// libFuzzer target: the token text reader over arbitrary bytes. The input is read as a stream of
// top-level entries by an object that knows a key for every value reader (and nested blocks,
// filtered blocks, copies and skips); unknown keys go to the root, which skips them. A failure
// is the expected answer to malformed input; anything else (a crash, a sanitizer report, a hang)
// is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target token_text_fuzz; run it with a
// scratch folder first (new inputs go there) and the seeds of corpus/ second:
//   build-fuzz/fuzz/token_text_fuzz -max_total_time=30 -max_len=4096 -timeout=10
//       build-fuzz/corpus/token_text_fuzz foundation/fuzz/corpus/token_text
#include "foundation/Matrix.h"
#include "foundation/NumberText.h"
#include "foundation/Quaternion.h"
#include "foundation/TColor.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"
#include "foundation/TokenText.h"
#include "foundation/Vector.h"
#include "foundation/tests/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Deeper nesting of objects is the object structure's business, not the reader's: real classes
// nest a fixed number of levels.
constexpr int kMaxObjectDepth = 32;
// Largest buffer the target allocates for a count read from the input (after the reader's own
// check of the count against the bytes left).
constexpr int32_t kMaxUnpacked = 1 << 16;

class TAnyObject : public TTokenObject {
public:
    explicit TAnyObject(int depth) : fDepth(depth) {}

    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'int ':
            ReadIntToken(stream);
            return true;
        case 'bool':
            ReadBoolToken(stream);
            return true;
        case 'type':
            ReadOSTypeToken(stream);
            return true;
        case 'str ':
            ReadStringToken(stream);
            return true;
        case 'str1': {
            TString15 small;
            ReadTokenIntoString(stream, small);
            return true;
        }
        case 'long': {
            THeapString text;
            ReadLongStringToken(stream, text);
            return true;
        }
        case 'path':
            ReadPathNameToken(stream);
            return true;
        case 'shrt': {
            int16_t values[4];
            ReadShortArray(stream, 4, values);
            return true;
        }
        case 'ints': {
            int32_t values[3];
            ReadIntArray(stream, 3, values);
            return true;
        }
        case 'hexw': {
            uint32_t words[8];
            ReadHexWords(stream, 8, words);
            return true;
        }
        case 'hexd': {
            // A count, then the hex data lines.
            const int32_t count = ReadIntToken(stream);
            FailIfDataPastEnd(stream, count, ByteForm::Hex);
            std::vector<uint8_t> bytes(static_cast<size_t>(count));
            ReadHexDataToken(stream, count, bytes.data());
            return true;
        }
        case 'bin ': {
            const int32_t length = ReadBinaryBlockLength(stream);
            std::vector<uint8_t> bytes(static_cast<size_t>(length));
            ReadBytes(stream, length, bytes.data(), ByteForm::Raw);
            SkipToBinaryEnd(stream);
            return true;
        }
        case 'pack':
        case 'pckh': {
            const int32_t count = ReadIntToken(stream);
            if (count < 0 || count > kMaxUnpacked) return true;
            std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
            UnpackBitsFromStream(bytes.data(), stream, count, 2,
                                 key == 'pack' ? ByteForm::Raw : ByteForm::Hex);
            return true;
        }
        case 'colr': {
            TColor color;
            ReadColorTokens(stream, color);
            return true;
        }
        case 'ctxt': {
            TColor color;
            ReadColorText(stream, color);
            return true;
        }
        case 'flt ':
            ReadFloatToken(stream);
            return true;
        case 'vec3': {
            Vector3 v;
            ReadVector3Value(stream, v);
            return true;
        }
        case 'mat ': {
            Matrix3 m;
            ReadMatrix3Value(stream, m);
            return true;
        }
        case 'arr ': {
            float values[5];
            ReadFloatArray(stream, 5, values);
            return true;
        }
        case 'time':
            ReadTimeValue(stream);
            return true;
        case 'ornt': {
            Orientation orientation;
            ReadOrientationText(stream, orientation);
            return true;
        }
        case 'v3tx': {
            Vector3 v;
            ReadVector3Text(stream, v);
            return true;
        }
        case 'chld': {
            if (fDepth >= kMaxObjectDepth) return TTokenObject::ReadToken(key, stream);
            TAnyObject child(fDepth + 1);
            child.ReadBlock(stream);
            return true;
        }
        case 'filt':
            ReadFilteredBlock('****', stream, nullptr);
            return true;
        case 'copy': {
            TMemoryStream copy(TMemoryStream::Growing::Yes, 0);
            CopyBlockToStream(stream, copy);
            return true;
        }
        case 'skip':
            SkipTokenValue(stream);
            return true;
        case 'open':
            ExpectOpenBrace(stream);
            return true;
        case 'shut':
            ExpectCloseBrace(stream);
            return true;
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }

    void ReadFilteredToken(OSType key, TStream& stream, void*) override {
        if (key == 'int ') {
            ReadIntToken(stream);
        } else {
            SkipTokenValue(stream);
        }
    }

private:
    int fDepth;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadFuzzInput(data, size, 1u << 24, [](TStream& stream) {
        ResetTokenFormat(true);
        TAnyObject object(0);
        object.ReadFromStream(stream);
    });
    return 0;
}
