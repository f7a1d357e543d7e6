// The token text format's data: "$" binary blocks, hex words, hex data lines with their 'MORE'
// continuation lines, raw or hex bytes, and PackBits runs.
//
// Every length that comes from the stream is checked against the bytes left in it before
// anything is stored, so that a damaged length fails at once instead of reading on or copying
// past the data.
#include "foundation/Failure.h"
#include "foundation/TokenText.h"
#include "foundation/detail/TokenScanner.h"

#include <algorithm>
#include <array>

using namespace token_detail;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int32_t kHexLineBytes = 64;

// Eight hex digits, other bytes passed over; a "$" before the eighth is pushed back.
int64_t ScanHexValue(TStream& stream) {
    TStreamByteReader in(stream);
    NoByteSink none;
    return ScanHex32(in, none);
}

// One data byte, raw or as two hex digits; false (after raising) when the stream fails.
bool ReadDataByte(TStream& stream, ByteForm form, uint8_t& byte) {
    if (form == ByteForm::Raw) {
        if (GetByte(stream, byte)) return true;
        FailEndOfStream();
        return false;
    }
    const uint8_t high = ReadHexDigit(stream);
    const uint8_t low = ReadHexDigit(stream);
    byte = static_cast<uint8_t>(high << 4 | low);
    return true;
}

// Hex digits for `count` bytes into `text` (2 * count bytes).
void FormatHex(const uint8_t* bytes, int32_t count, int32_t step, char* text) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t byte = bytes[static_cast<ptrdiff_t>(i) * step];
        text[2 * i] = kHexDigits[byte >> 4];
        text[2 * i + 1] = kHexDigits[byte & 15];
    }
}

// `count` bytes `step` apart, raw or hex, through a local buffer.
void WriteSpacedBytes(TStream& stream, const uint8_t* bytes, int32_t count, int32_t step, ByteForm form) {
    char text[2 * 1024];
    const int32_t chunk = form == ByteForm::Raw ? 2 * 1024 : 1024;
    for (int32_t done = 0; done < count; done += chunk) {
        const int32_t n = std::min(chunk, count - done);
        const uint8_t* from = bytes + static_cast<ptrdiff_t>(done) * step;
        if (form == ByteForm::Hex) {
            FormatHex(from, n, step, text);
            PutBytes(stream, text, 2 * n);
        } else if (step == 1) {
            PutBytes(stream, from, n);
        } else {
            for (int32_t i = 0; i < n; ++i)
                text[i] = static_cast<char>(from[static_cast<ptrdiff_t>(i) * step]);
            PutBytes(stream, text, n);
        }
    }
}

} // namespace

// Readers --------------------------------------------------------------------------------------

int32_t ReadHex32(TStream& stream) {
    const int64_t value = ScanHexValue(stream);
    if (value == kHexEnd) {
        FailEndOfStream();
        return -1;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value == kHexStopped ? 0xFFFFFFFF : value));
}

int32_t ReadBinaryBlockLength(TStream& stream) {
    TStreamByteReader in(stream);
    uint8_t c;
    do {
        if (!in.Get(c)) {
            FailEndOfStream();
            return -1;
        }
    } while (c != '$');
    NoByteSink none;
    const int64_t count = ScanHex32(in, none);
    if (count == kHexEnd) {
        FailEndOfStream();
        return -1;
    }
    if (count == kHexStopped) {
        Failure(-1, 0);
        return -1;
    }
    if (!in.Get(c)) { // the separator
        FailEndOfStream();
        return -1;
    }
    // The data and the closing "$" must still be there.
    if (count + 1 > BytesLeft(in.Stream())) {
        FailEndOfStream();
        return -1;
    }
    return static_cast<int32_t>(count);
}

int32_t ReadHexWords(TStream& stream, int32_t count, uint32_t* values) {
    int32_t read = 0;
    while (read < count) {
        const int64_t value = ScanHexValue(stream);
        if (value == kHexEnd) {
            FailEndOfStream();
            break;
        }
        if (value == kHexStopped) break;
        values[read++] = static_cast<uint32_t>(value);
    }
    return read;
}

void SkipToBinaryEnd(TStream& stream) {
    TStreamByteReader in(stream);
    uint8_t c;
    do {
        if (!in.Get(c)) return FailEndOfStream();
    } while (c != '$');
}

uint8_t ReadHexDigit(TStream& stream) {
    TStreamByteReader in(stream);
    for (;;) {
        uint8_t c;
        if (!in.Get(c)) {
            FailEndOfStream();
            return 0;
        }
        if (c == '\r' || c == '\n') continue;
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            FailBadToken();
            return 0;
        }
        return static_cast<uint8_t>(digit);
    }
}

void FailIfDataPastEnd(TStream& stream, int64_t count, ByteForm form) {
    if (count < 0) return FailBadToken();
    const int64_t textBytes = form == ByteForm::Hex ? 2 * count : count;
    if (textBytes > BytesLeft(stream)) FailEndOfStream();
}

namespace {

// `HexDigitValue` of every byte.
constexpr auto kHexValues = [] {
    std::array<int8_t, 256> values{};
    for (int c = 0; c < 256; ++c) values[c] = static_cast<int8_t>(HexDigitValue(static_cast<uint8_t>(c)));
    return values;
}();

// `ReadBytes` without the length check (done once by the caller).
void ReadCheckedBytes(TStream& stream, int32_t count, uint8_t* bytes, ByteForm form) {
    if (form == ByteForm::Raw) {
        if (stream.Read(bytes, count) != count) FailEndOfStream();
        return;
    }
    // Digits are read in runs: every digit still wanted takes at least one byte, so a run never
    // reads past the data. CR and LF between digits are passed over.
    const int64_t wanted = 2 * static_cast<int64_t>(count);
    uint8_t run[512];
    int32_t runLength = 0, next = 0;
    for (int64_t digits = 0; digits < wanted;) {
        if (next == runLength) {
            runLength =
                stream.Read(run, static_cast<int32_t>(std::min<int64_t>(sizeof run, wanted - digits)));
            next = 0;
            if (runLength <= 0) return FailEndOfStream();
        }
        const uint8_t c = run[next++];
        // A table, not comparisons: random digits would mispredict every other branch.
        const int8_t digit = kHexValues[c];
        if (digit < 0) {
            if (c == '\r' || c == '\n') continue;
            return FailBadToken();
        }
        if ((digits & 1) == 0 && next < runLength && digits + 1 < wanted) {
            // Both digits of a byte at once, the usual case.
            const int8_t low = kHexValues[run[next]];
            if (low >= 0) {
                bytes[digits >> 1] = static_cast<uint8_t>(digit << 4 | low);
                ++next;
                digits += 2;
                continue;
            }
        }
        uint8_t& byte = bytes[digits >> 1];
        byte = (digits & 1) == 0 ? static_cast<uint8_t>(digit << 4) : static_cast<uint8_t>(byte | digit);
        ++digits;
    }
}

} // namespace

void ReadBytes(TStream& stream, int32_t count, uint8_t* bytes, ByteForm form) {
    if (count == 0) return;
    FailIfDataPastEnd(stream, count, form);
    if (count > 0) ReadCheckedBytes(stream, count, bytes, form);
}

void ReadHexDataToken(TStream& stream, int32_t count, uint8_t* bytes) {
    if (count == 0) return;
    FailIfDataPastEnd(stream, count, ByteForm::Hex);
    if (count < 0) return;
    for (int32_t done = 0; done < count;) {
        if (done > 0 && ReadOSTypeToken(stream) != 'MORE') return FailBadToken();
        // The line's digits begin after the blank behind the key.
        {
            TStreamByteReader in(stream);
            uint8_t c;
            do {
                if (!in.Get(c)) return FailEndOfStream();
            } while (IsBlank(c));
            in.PushBack(c);
        }
        const int32_t line = std::min(kHexLineBytes, count - done);
        ReadCheckedBytes(stream, line, bytes + done, ByteForm::Hex);
        done += line;
    }
}

void UnpackBitsFromStream(uint8_t* bytes, TStream& stream, int32_t count, int32_t step, ByteForm form) {
    int32_t done = 0;
    auto store = [&](uint8_t byte) {
        if (done < count) bytes[static_cast<ptrdiff_t>(done++) * step] = byte;
    };
    while (done < count) {
        uint8_t header, byte;
        if (!ReadDataByte(stream, form, header) || !ReadDataByte(stream, form, byte)) return;
        if (header >= 128) {
            // A repeat record: the byte 257 - header times.
            for (int n = 257 - header; n > 0 && done < count; --n) store(byte);
        } else {
            // A literal record of header + 1 bytes, read whole even when fewer are wanted.
            store(byte);
            for (int n = header; n > 0; --n) {
                if (!ReadDataByte(stream, form, byte)) return;
                store(byte);
            }
        }
    }
}

// Writers --------------------------------------------------------------------------------------

void WriteHex32(TStream& stream, uint32_t value) {
    char text[8];
    for (int i = 7; i >= 0; --i, value >>= 4) text[i] = kHexDigits[value & 15];
    PutBytes(stream, text, 8);
}

void BeginBinaryBlock(TStream& stream, OSType key, int32_t count) {
    WriteTokenIndent(stream);
    WriteTokenKey(stream, key);
    PutBytes(stream, " $", 2);
    WriteHex32(stream, static_cast<uint32_t>(count));
    PutByte(stream, '\r');
}

void EndBinaryBlock(TStream& stream) {
    PutBytes(stream, "$\r\n", 3);
}

void WriteHexDataToken(TStream& stream, OSType key, int32_t count, const uint8_t* bytes) {
    char text[2 * kHexLineBytes];
    for (int32_t done = 0; done < count; done += kHexLineBytes) {
        const int32_t line = std::min(kHexLineBytes, count - done);
        WriteTokenIndent(stream);
        WriteTokenKey(stream, done == 0 ? key : 'MORE');
        PutByte(stream, ' ');
        FormatHex(bytes + done, line, 1, text);
        PutBytes(stream, text, 2 * line);
        PutNewLine(stream);
    }
}

void WriteBytes(TStream& stream, int32_t count, const uint8_t* bytes, ByteForm form) {
    WriteSpacedBytes(stream, bytes, count, 1, form);
}

void PackBitsToStream(const uint8_t* bytes, TStream& stream, int32_t count, int32_t step, ByteForm form) {
    auto at = [&](int32_t i) { return bytes[static_cast<ptrdiff_t>(i) * step]; };
    uint8_t record[1 + 128];
    for (int32_t i = 0; i < count;) {
        if (i + 1 < count && at(i) == at(i + 1)) {
            // Two equal bytes open a repeat record of up to 128.
            int32_t run = 2;
            while (run < 128 && i + run < count && at(i + run) == at(i)) ++run;
            record[0] = static_cast<uint8_t>(1 - run);
            record[1] = at(i);
            WriteSpacedBytes(stream, record, 2, 1, form);
            i += run;
            continue;
        }
        // Literal bytes up to 127, ending before three equal bytes.
        int32_t length = 0;
        while (length < 127 && i + length < count) {
            const int32_t j = i + length;
            if (j + 2 < count && at(j) == at(j + 1) && at(j) == at(j + 2)) break;
            record[1 + length] = at(j);
            ++length;
        }
        record[0] = static_cast<uint8_t>(length - 1);
        WriteSpacedBytes(stream, record, 1 + length, 1, form);
        i += length;
    }
}
