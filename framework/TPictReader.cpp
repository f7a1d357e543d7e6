// framework/TPictReader.cpp - the picture reader.
#include "framework/TPictReader.h"

#include "foundation/ResourceFile.h"
#include "framework/KPixMap.h"
#include "framework/detail/ResourceDecoding.h"

#include <algorithm>

using namespace decoding_detail;

namespace {

// `ReadPicture` demands the words 0x0011, 0x02FF and 0x0C00 in this order right after the frame,
// and 0x00FF ends its opcode loop.
constexpr uint16_t kVersionOpcode = 0x0011;
constexpr uint16_t kVersion2 = 0x02FF;
constexpr uint16_t kHeaderOpcode = 0x0C00;
constexpr uint16_t kEndOpcode = 0x00FF;
constexpr int32_t kHeaderBytes = 24;
// Room a packed row may take beyond its row length.
constexpr int32_t kPackedSlack = 100;
// Row lengths from here on carry a 16-bit packed byte count.
constexpr int32_t kLongCountRowLength = 251;
// Row lengths below this are stored unpacked.
constexpr int32_t kPackedRowLength = 8;

// Reads through a signed value and casts back, so that a length above 32767 stays positive once
// widened: 0xFFFE gives 65534, not -2.
uint16_t ReadWord(TStream& stream) {
    int16_t value = 0;
    ReadShort(stream, value);
    return uint16_t(value);
}

uint8_t ReadCount(TStream& stream) {
    uint8_t count = 0;
    ReadByte(stream, count);
    return count;
}

// PackBits: a flag n of 0..127 copies the next n + 1 bytes, 129..255 repeats the next byte
// 257 - n times, 128 is skipped. Unpacks `count` bytes into at most `room` bytes (the rest is
// dropped); answers the bytes unpacked.
int32_t UnpackBits(const uint8_t* packed, int32_t count, uint8_t* out, int32_t room) {
    // Example: the bytes FE 41 02 10 20 30 with room for 5 give 41 41 41 10 20. Flag 254 repeats
    // 0x41 three times; flag 2 announces three bytes, of which two still fit.
    int32_t in = 0, done = 0;
    while (in < count) {
        const uint8_t flag = packed[in++];
        if (flag < 128) {
            // A literal run cut short by the end of the packed bytes copies what is there. `in`
            // moves on by `n`, not by `kept`, so that the next flag is found even when `out` is
            // full.
            const int32_t n = std::min<int32_t>(flag + 1, count - in);
            const int32_t kept = std::min(n, room - done);
            std::copy_n(packed + in, kept, out + done);
            done += kept;
            in += n;
        } else if (flag > 128 && in < count) {
            // The repeated byte is consumed even when `kept` is 0, which keeps `in` on a flag.
            const int32_t kept = std::min(257 - flag, room - done);
            std::fill_n(out + done, kept, packed[in++]);
            done += kept;
        }
    }
    return done;
}

} // namespace

// Reads and drops in pieces of up to 1024 bytes: 2500 goes as 1024, 1024 and 452. A short read
// fails the resource; zero or a negative count reads nothing.
void SkipStreamBytes(TStream& stream, int32_t n) {
    uint8_t buffer[1024];
    while (n > 0) {
        const int32_t piece = std::min<int32_t>(n, sizeof buffer);
        if (stream.Read(buffer, piece) != piece) FailMalformedResource();
        n -= piece;
    }
}

// TPictReader Definition

TPictReader::TPictReader()
    : fOpcodes(static_cast<TPictOpcodeEntry*>(NewZeroedBlock(kTableSize, sizeof(TPictOpcodeEntry)))) {
    // `DispatchOpcode` reads an entry in three ways: a handler, a fixed number of data bytes, or
    // -1 for a 16-bit byte count that precedes the data. The table has to reach beyond 0xA1, the
    // highest index written here.
    TPictOpcodeEntry* table = fOpcodes.get();
    auto lengths = [table](int first, int last, int32_t length) {
        for (int op = first; op <= last; ++op) table[op] = {length, nullptr};
    };
    // The length of 0 has no effect here, since the handler is tested before the length.
    auto handlers = [table](int first, int last, void (TPictReader::*handler)(TStream&)) {
        for (int op = first; op <= last; ++op) table[op] = {0, handler};
    };
    lengths(0x00, 0x00, 0);
    handlers(0x01, 0x01, &TPictReader::SkipRegion);
    lengths(0x02, 0x02, 8);
    lengths(0x03, 0x03, 2);
    // A single data byte leaves the stream at an odd position; the alignment step in `ReadPicture`
    // takes the pad byte before the next opcode.
    lengths(0x04, 0x04, 1);
    lengths(0x05, 0x05, 2);
    lengths(0x06, 0x07, 4);
    lengths(0x08, 0x08, 2);
    lengths(0x09, 0x0A, 8);
    lengths(0x0B, 0x0C, 4);
    lengths(0x0D, 0x0D, 2);
    lengths(0x0E, 0x0F, 4);
    lengths(0x10, 0x10, 8);
    lengths(0x11, 0x11, 1);
    handlers(0x12, 0x14, &TPictReader::ReadPixPattern);
    lengths(0x15, 0x16, 2);
    lengths(0x17, 0x19, 0);
    lengths(0x1A, 0x1B, 6);
    lengths(0x1C, 0x1C, 0);
    lengths(0x1D, 0x1D, 6);
    lengths(0x1E, 0x1E, 0);
    lengths(0x1F, 0x1F, 6);
    lengths(0x20, 0x20, 8);
    lengths(0x21, 0x21, 4);
    lengths(0x22, 0x22, 6);
    lengths(0x23, 0x23, 2);
    lengths(0x24, 0x27, -1);
    // The template argument is the number of bytes before the text's count byte.
    handlers(0x28, 0x28, &TPictReader::SkipText<4>);
    handlers(0x29, 0x2A, &TPictReader::SkipText<1>);
    handlers(0x2B, 0x2B, &TPictReader::SkipText<2>);
    lengths(0x2C, 0x2F, -1);
    // In each group of sixteen the first eight opcodes carry a rectangle and the last eight
    // nothing: 0x40 to 0x47 skip 8 bytes, 0x48 to 0x4F none.
    for (int base = 0x30; base <= 0x50; base += 0x10) {
        lengths(base, base + 7, 8);
        lengths(base + 8, base + 15, 0);
    }
    lengths(0x60, 0x67, 12);
    lengths(0x68, 0x6F, 4);
    handlers(0x70, 0x77, &TPictReader::SkipRegion); // polygons: a size word, like regions
    lengths(0x78, 0x7F, 0);
    handlers(0x80, 0x87, &TPictReader::SkipRegion);
    lengths(0x88, 0x8F, 0);
    handlers(0x90, 0x90, &TPictReader::ReadImageOpcode<ImageForm::Bits, false>);
    handlers(0x91, 0x91, &TPictReader::ReadImageOpcode<ImageForm::Bits, true>);
    lengths(0x92, 0x97, -1);
    handlers(0x98, 0x98, &TPictReader::ReadImageOpcode<ImageForm::PackedBits, false>);
    handlers(0x99, 0x99, &TPictReader::ReadImageOpcode<ImageForm::PackedBits, true>);
    handlers(0x9A, 0x9A, &TPictReader::ReadImageOpcode<ImageForm::DirectBits, false>);
    handlers(0x9B, 0x9B, &TPictReader::ReadImageOpcode<ImageForm::DirectBits, true>);
    lengths(0x9C, 0x9F, -1);
    lengths(0xA0, 0xA0, 2);
    handlers(0xA1, 0xA1, &TPictReader::SkipLongComment);
}

// The map is only remembered here. Its pixels are allocated at the first image opcode, so a
// picture without one leaves the map untouched.
void TPictReader::Read(TStream& stream, KPixMap* pixMap) {
    if (!pixMap) FailMalformedResource();
    fPixMap = pixMap;
    DecodeResource([&] { ReadPicture(stream); });
}

void TPictReader::ReadPicture(TStream& stream) {
    ReadWord(stream); // the picture size: not used
    ReadRect16(stream, fFrame);
    if (ReadWord(stream) != kVersionOpcode || ReadWord(stream) != kVersion2 || ReadWord(stream) != kHeaderOpcode)
        FailMalformedResource();
    SkipStreamBytes(stream, kHeaderBytes);
    // Cleared for each picture, so that a further `Read` allocates its own map anew.
    fPixMapAllocated = false;
    // A width of 32768 to 65535 wraps to a negative number, which `ReadPixelImage` then refuses.
    fFrameWidth = int16_t(fFrame.right - fFrame.left);
    for (;;) {
        // Opcodes start at even positions, so odd-sized data is followed by one pad byte. This
        // relies on the picture itself starting at an even position.
        if (stream.GetPosition() & 1) SkipStreamBytes(stream, 1);
        const uint16_t opcode = ReadWord(stream);
        if (opcode == kEndOpcode) return;
        DispatchOpcode(stream, opcode);
    }
}

void TPictReader::DispatchOpcode(TStream& stream, uint16_t opcode) {
    if (opcode < kTableSize) {
        const TPictOpcodeEntry& entry = fOpcodes.get()[opcode];
        if (entry.handler) (this->*entry.handler)(stream);
        else if (entry.length == -1) SkipStreamBytes(stream, ReadWord(stream));
        else SkipStreamBytes(stream, entry.length);
        return;
    }
    int32_t length = 0;
    if (opcode <= 0x00AF) {
        SkipStreamBytes(stream, ReadWord(stream));
    } else if (opcode <= 0x00CF) {
        // no data
    } else if (opcode <= 0x00FE) {
        ReadLong(stream, length);
        SkipStreamBytes(stream, length);
    } else if (opcode == kHeaderOpcode) {
        SkipStreamBytes(stream, kHeaderBytes);
    } else if (opcode <= 0x7FFF) {
        // The high byte counts data words: opcode 0x0200 skips 4 bytes. For 0x0C00 the rule would
        // give the same 24 bytes as the branch above.
        SkipStreamBytes(stream, 2 * (opcode >> 8));
    } else if (opcode <= 0x80FF) {
        // no data
    } else {
        ReadLong(stream, length);
        SkipStreamBytes(stream, length);
    }
}

// The size word counts its own two bytes: a size of 10 leaves 8 to skip.
void TPictReader::SkipRegion(TStream& stream) {
    SkipStreamBytes(stream, int32_t(ReadWord(stream)) - 2);
}

template <int Leading>
void TPictReader::SkipText(TStream& stream) {
    SkipStreamBytes(stream, Leading);
    SkipStreamBytes(stream, ReadCount(stream));
}

// The first two bytes are passed over; the word after them is the byte count of the data.
void TPictReader::SkipLongComment(TStream& stream) {
    SkipStreamBytes(stream, 2);
    SkipStreamBytes(stream, ReadWord(stream));
}

void TPictReader::ReadPixPattern(TStream& stream) {
    const uint16_t type = ReadWord(stream);
    if (type == 2) {
        // Dithered: the pattern and five colour bytes; the next opcode's alignment takes the sixth.
        SkipStreamBytes(stream, 8 + 5);
    } else if (type == 1) {
        // Full: the pattern, then a pixel image read in the forms of an image and dropped.
        SkipStreamBytes(stream, 8);
        // The top bit is a flag, not part of the length: 0x8040 means rows of 64 bytes.
        const int32_t rowLength = ReadWord(stream) & 0x7FFF;
        const TPixMapRecord record = ReadPixMapRecord(stream);
        ReadColorTable(stream);
        // Without a target the rows are still unpacked one by one, because only their own counts
        // tell where the image ends.
        UnpackRows(stream, record, rowLength, true, nullptr);
    } else {
        // The length of another type's data is not known here, so the stream could not be brought
        // to the next opcode.
        FailMalformedResource();
    }
}

template <TPictReader::ImageForm Form, bool WithRegion>
void TPictReader::ReadImageOpcode(TStream& stream) {
    if (Form == ImageForm::DirectBits) SkipStreamBytes(stream, 4); // base address
    ReadPixelImage(stream, WithRegion, Form != ImageForm::Bits);
}

void TPictReader::ReadPixelImage(TStream& stream, bool withRegion, bool packed) {
    // Only pixel maps: old 1-bit bitmaps have no flag in their row bytes.
    const uint16_t rowBytes = ReadWord(stream);
    if ((rowBytes & 0x8000) == 0) FailMalformedResource();
    const int32_t rowLength = rowBytes & 0x7FFF;
    const TPixMapRecord record = ReadPixMapRecord(stream);
    const int16_t count = record.componentCount;
    // A pixel must have room for its components: three of 5 bits fit in 16, three of 8 bits do
    // not.
    if ((record.pixelType != 0 && record.pixelType != 16) || (count != 1 && count != 3 && count != 4) ||
        record.pixelSize < int32_t(count) * record.componentSize || record.pixelSize < 1 || record.pixelSize > 32)
        FailMalformedResource();
    if (record.pixelType == 0) ReadColorTable(stream);
    // Source and destination rectangles and the transfer mode: not used.
    Rect16 source, destination;
    ReadRect16(stream, source);
    ReadRect16(stream, destination);
    ReadWord(stream);
    if (withRegion) SkipRegion(stream);
    // The first image fixes the map's depth, and the frame its size; later images of the same
    // picture are written into the same map.
    if (!fPixMapAllocated) {
        // Computed in 32 bits, so that a height above 32767 is refused instead of wrapping.
        const int32_t frameHeight = int32_t(fFrame.bottom) - fFrame.top;
        if (fFrameWidth <= 0 || frameHeight <= 0 || frameHeight > INT16_MAX) FailMalformedResource();
        fPixMap->Allocate(record.pixelSize, fFrameWidth, int16_t(frameHeight), false);
        fPixMapAllocated = true;
    }
    UnpackRows(stream, record, rowLength, packed, fPixMap);
    fPixMap->UnlockBits();
}

// Takes 44 bytes, starting after the row bytes, which the callers read first. The pack type is
// dropped: whether rows are packed follows from the opcode and the row length.
TPictReader::TPixMapRecord TPictReader::ReadPixMapRecord(TStream& stream) {
    TPixMapRecord record;
    int16_t version = 0, packType = 0;
    int32_t packSize = 0, hRes = 0, vRes = 0, planeBytes = 0, table = 0, reserved = 0;
    ReadRect16(stream, record.bounds);
    ReadShort(stream, version);
    ReadShort(stream, packType);
    ReadLong(stream, packSize);
    ReadLong(stream, hRes);
    ReadLong(stream, vRes);
    ReadShort(stream, record.pixelType);
    ReadShort(stream, record.pixelSize);
    ReadShort(stream, record.componentCount);
    ReadShort(stream, record.componentSize);
    ReadLong(stream, planeBytes);
    ReadLong(stream, table);
    ReadLong(stream, reserved);
    return record;
}

// Moves the stream past the table and checks its indices; the colours are not put into the map.
// With 256 entries an index of 256 fails, unless the flag makes positions count.
void TPictReader::ReadColorTable(TStream& stream) {
    int16_t flags = 0;
    const int32_t count = ReadColorTableHeader(stream, flags);
    // With the top flag bit set each entry's index is its position.
    const bool indexIsPosition = (flags & 0x8000) != 0;
    for (int32_t i = 0; i < count; ++i) {
        int16_t index = 0;
        ReadColorTableEntry(stream, index);
        if (!indexIsPosition && index > count - 1) FailMalformedResource();
    }
}

void TPictReader::UnpackRows(TStream& stream, const TPixMapRecord& record, int32_t rowLength, bool packed,
                             KPixMap* target) {
    const bool raw = !packed || rowLength < kPackedRowLength;
    const int32_t workSize = rowLength + kPackedSlack;
    // The packed bytes of a row, then the row unpacked (at most its row length).
    std::unique_ptr<uint8_t, BlockFreer> buffer(static_cast<uint8_t*>(AllocBlock(size_t(workSize) + rowLength)));
    uint8_t* work = buffer.get();
    // One block holds both parts: for rows of 600 bytes the packed bytes have the first 700 and
    // the unpacked row the 600 after them.
    uint8_t* row = work + workSize;

    std::unique_ptr<TPixelRows> rows;
    int16_t offsets[3] = {0, 0, 0}, pixelBytes = 0;
    // From 24 bits on, a row holds its components one after another, a whole plane each, and must
    // be interleaved; shallower rows are copied as they are.
    const bool planes = record.pixelSize >= 24;
    if (target) {
        rows = std::make_unique<TPixelRows>(*target);
        if (planes) target->GetPixelLayout(offsets[0], offsets[1], offsets[2], pixelBytes);
    }
    const int32_t planeBytes = std::max(0, int32_t(record.bounds.right) - record.bounds.left);
    // With four components the first plane is alpha, which the map has no place for.
    const int32_t firstColorPlane = record.componentCount == 4 ? 1 : 0;

    for (int32_t v = record.bounds.top; v < record.bounds.bottom; ++v) {
        int32_t unpacked = rowLength;
        if (raw) {
            ReadBytesOrFail(stream, row, rowLength);
        } else {
            // The width of the count depends on the row length: rows of 250 bytes have a one-byte
            // count, rows of 251 a word. A wrong choice would put every later row out of step.
            const int32_t count = rowLength >= kLongCountRowLength ? ReadWord(stream) : ReadCount(stream);
            // Keeps the read below within the work part of the buffer.
            if (count > workSize) FailMalformedResource();
            ReadBytesOrFail(stream, work, count);
            unpacked = UnpackBits(work, count, row, rowLength);
        }
        if (!rows) continue;
        if (!planes) {
            rows->CopyToRow(v, row, unpacked);
            continue;
        }
        uint8_t* pixels = rows->Row(v);
        // A row the map does not give is passed over only after its bytes were read, so the next
        // row starts at the right place.
        if (!pixels) continue;
        const int64_t rowBytes = rows->GetRowBytes();
        for (int channel = 0; channel < 3; ++channel) {
            // For 100 pixels across, the colour planes start at 0, 100 and 200, or at 100, 200 and
            // 300 when alpha comes first.
            const int64_t planeStart = int64_t(firstColorPlane + channel) * planeBytes;
            // A row that unpacked short fills what it can: with three planes of 100 and 250 bytes,
            // the last channel gets 50 pixels. A negative result writes none.
            const int64_t available = std::min<int64_t>(planeBytes, unpacked - planeStart);
            for (int64_t i = 0; i < available; ++i) {
                const int64_t at = offsets[channel] + i * pixelBytes;
                // The image may be wider than the frame that sized the map; the bytes beyond the
                // map's row are dropped.
                if (at >= 0 && at < rowBytes) pixels[at] = row[planeStart + i];
            }
        }
    }
}
