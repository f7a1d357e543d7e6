// plugins/bmp/BmpCodec.cpp: reading and writing BMP files.
#include "plugins/bmp/BmpCodec.h"

#include "plugins/common/TPlugInFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kFileHeaderSize = 14;
constexpr int64_t kCoreHeaderSize = 12;
constexpr int64_t kInfoHeaderSize = 40;
constexpr int64_t kLongestHeaderSize = 124;
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitFields = 3;

uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

/// Bytes of one stored row: bits rounded up to whole 32-bit words.
int64_t StoredRowBytes(int64_t width, int bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

/// One colour of a 16 or 32-bit pixel given by a bit mask.
class TBitField {
public:
    /// Takes the mask; false when its bits are not one contiguous run (0 is no field).
    bool Set(uint32_t mask) {
        fMask = mask;
        if (!mask) return true;
        fShift = __builtin_ctz(mask);
        fBits = __builtin_popcount(mask);
        const uint64_t run = uint64_t(mask) >> fShift;
        return (run & (run + 1)) == 0;
    }
    uint32_t Mask() const { return fMask; }
    /// The field of `pixel` as 8 bits: its top 8 bits, or its bits repeated when it is narrower.
    uint8_t Extract(uint32_t pixel) const {
        const uint32_t value = (pixel & fMask) >> fShift;
        if (fBits >= 8) return uint8_t(value >> (fBits - 8));
        uint32_t repeated = 0;
        int filled = 0;
        for (; filled < 8; filled += fBits) repeated = repeated << fBits | value;
        return uint8_t(repeated >> (filled - 8));
    }

private:
    uint32_t fMask = 0;
    int fShift = 0;
    int fBits = 0;
};

/// The bytes of a file between two offsets, read a window at a time (run-length data is read a
/// byte or two at a time).
class TByteReader {
public:
    void Open(const TPlugInFile& file, int64_t begin, int64_t end) {
        fFile = &file;
        fEnd = end;
        fPosition = fWindowStart = fWindowEnd = begin;
    }
    /// Moves to `position`; the bytes already read stay at hand.
    void Seek(int64_t position) {
        fPosition = position;
        if (position < fWindowStart || position >= fWindowEnd) fWindowStart = fWindowEnd = position;
    }
    int64_t Position() const { return fPosition; }
    /// The next byte; data that ends first raises kCannotRead.
    uint8_t Next() {
        if (fPosition >= fWindowEnd) {
            if (fPosition >= fEnd) FailPlugIn(kCannotRead);
            const int64_t count = std::min<int64_t>(sizeof fWindow, fEnd - fPosition);
            fFile->ReadAt(fPosition, fWindow, size_t(count));
            fWindowStart = fPosition;
            fWindowEnd = fPosition + count;
        }
        return fWindow[fPosition++ - fWindowStart];
    }

private:
    const TPlugInFile* fFile = nullptr;
    int64_t fEnd = 0;
    int64_t fPosition = 0;
    int64_t fWindowStart = 0, fWindowEnd = 0;
    uint8_t fWindow[4096];
};

// BMP Codec Definition
class TBmpCodec final : public TFormatCodec {
public:
    void StartRead(const TPlugInFile& file, TImageDescription& image) override;
    void ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void StartWrite(const TPlugInFile& file, const TImageDescription& image) override;
    void WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void FinishWrite() override {}

private:
    /// How stored rows and interface rows differ.
    enum class Conversion {
        Copy,          ///< same bytes (8 bits; 1 bit whose table says a set bit is black)
        InvertBits,    ///< 1 bit whose table says a set bit is white
        ExpandIndices, ///< 1 or 4 bits with a colour table: one index byte per pixel
        SwapColors,    ///< blue, green, red (, alpha or unused) stored; red, green, blue (, alpha) handed
        BitFields,     ///< 16 or 32-bit pixels whose colours the masks give
        RunLength      ///< RLE4 or RLE8 data decoded into index bytes
    };
    /// Where the run-length data of one stored row begins: the file position of its first code
    /// (-1 for a row the data leaves out, all index 0) and the column it writes first.
    struct TRowStart {
        int64_t position = -1;
        int32_t x = 0;
    };
    /// How the codes of one stored row end: the column and the rows to go down next (0 at the
    /// end of the picture).
    struct TRowEnd {
        int32_t x = 0;
        int32_t rows = 0;
    };

    void ReadHeader(TImageDescription& image);
    void ReadMasks(const uint8_t* info, int64_t headerSize, uint32_t compression, int64_t& tableOffset);
    void ReadColorTable(TImageDescription& image, int64_t tableOffset, int64_t colorsUsed,
                        int64_t entryBytes);
    int64_t FileOffsetOfRow(int32_t row) const {
        return fPixelOffset + int64_t(fBottomUp ? fHeight - 1 - row : row) * fStoredRowBytes;
    }
    void ConvertRowIn(const uint8_t* stored, uint8_t* row) const;
    void ConvertRowOut(const uint8_t* row, uint8_t* stored) const;
    void FindRunLengthRows();
    TRowEnd DecodeRunLengthRow(int32_t x, uint8_t* indices);

    const TPlugInFile* fFile = nullptr;
    int32_t fWidth = 0, fHeight = 0;
    int fBitCount = 0;
    int fPlanes = 1; ///< planes handed to the host for 16, 24 and 32 bits
    bool fBottomUp = true;
    int64_t fPixelOffset = 0;
    int64_t fStoredRowBytes = 0;
    Conversion fConversion = Conversion::Copy;
    TBitField fFields[4]; ///< red, green, blue, alpha
    int32_t fNextRow = 0;
    std::vector<uint8_t> fStoredRow;
    TByteReader fRunLength;
    std::vector<TRowStart> fRowStarts; ///< per stored row (bottom first), found at the first read
};

void TBmpCodec::StartRead(const TPlugInFile& file, TImageDescription& image) {
    fFile = &file;
    image = TImageDescription{};
    ReadHeader(image);
    fNextRow = 0;
}

void TBmpCodec::ReadHeader(TImageDescription& image) {
    const int64_t length = fFile->GetLength();
    uint8_t head[kFileHeaderSize + kLongestHeaderSize] = {};
    fFile->ReadAt(0, head, kFileHeaderSize + 4);
    if (head[0] != 'B' || head[1] != 'M') FailPlugIn(kCannotRead);
    fPixelOffset = Get32(head + 10);
    const int64_t headerSize = Get32(head + 14);
    const uint8_t* info = head + kFileHeaderSize;

    // Information header: the core form, the information form and its versions 2 to 5.
    int64_t width, height, colorsUsed = 0, xPelsPerMetre = 0, yPelsPerMetre = 0, entryBytes;
    uint32_t compression = kCompressionNone;
    if (headerSize == kCoreHeaderSize) {
        fFile->ReadAt(kFileHeaderSize, head + kFileHeaderSize, kCoreHeaderSize);
        width = Get16(info + 4);
        height = Get16(info + 6);
        if (Get16(info + 8) != 1) FailPlugIn(kCannotRead);
        fBitCount = Get16(info + 10);
        if (fBitCount != 1 && fBitCount != 4 && fBitCount != 8 && fBitCount != 24) FailPlugIn(kCannotRead);
        entryBytes = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        fFile->ReadAt(kFileHeaderSize, head + kFileHeaderSize, size_t(headerSize));
        width = int32_t(Get32(info + 4));
        height = int32_t(Get32(info + 8));
        if (Get16(info + 12) != 1) FailPlugIn(kCannotRead);
        fBitCount = Get16(info + 14);
        compression = Get32(info + 16);
        xPelsPerMetre = int32_t(Get32(info + 24));
        yPelsPerMetre = int32_t(Get32(info + 28));
        colorsUsed = Get32(info + 32);
        entryBytes = 4;
    } else {
        FailPlugIn(kCannotRead);
    }
    fBottomUp = height > 0;
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || height > INT32_MAX) FailPlugIn(kCannotRead);
    fWidth = int32_t(width);
    fHeight = int32_t(height);

    // Bit counts by compression: run-length data is stored bottom-up only.
    switch (compression) {
    case kCompressionNone:
        if (fBitCount != 1 && fBitCount != 4 && fBitCount != 8 && fBitCount != 16 && fBitCount != 24 &&
            fBitCount != 32)
            FailPlugIn(kCannotRead);
        break;
    case kCompressionRle8:
    case kCompressionRle4:
        if (fBitCount != (compression == kCompressionRle8 ? 8 : 4) || !fBottomUp) FailPlugIn(kCannotRead);
        break;
    case kCompressionBitFields:
        if (fBitCount != 16 && fBitCount != 32) FailPlugIn(kCannotRead);
        break;
    default:
        FailPlugIn(kCannotRead);
    }
    int64_t tableOffset = kFileHeaderSize + headerSize;
    fPlanes = 3;
    if (fBitCount == 16 || fBitCount == 32) ReadMasks(info, headerSize, compression, tableOffset);

    // Uncompressed rows must all lie inside the file; run-length data is checked as it is read.
    fStoredRowBytes = StoredRowBytes(width, fBitCount);
    const bool runLength = compression == kCompressionRle8 || compression == kCompressionRle4;
    if (fPixelOffset < tableOffset || fPixelOffset > length ||
        (!runLength && fStoredRowBytes > (length - fPixelOffset) / height))
        FailPlugIn(kCannotRead);

    image.width = fWidth;
    image.height = fHeight;
    image.hRes = PixelsPerMetreToFixedDpi(xPelsPerMetre > 0 ? xPelsPerMetre : 0);
    image.vRes = PixelsPerMetreToFixedDpi(yPelsPerMetre > 0 ? yPelsPerMetre : 0);
    image.depth = 8;
    if (fBitCount > 8) {
        image.mode = TImageMode::RGB;
        image.planes = int16_t(fPlanes);
        fConversion = fBitCount == 24 ? Conversion::SwapColors : Conversion::BitFields;
        return;
    }
    ReadColorTable(image, tableOffset, colorsUsed, entryBytes);
    if (runLength) fConversion = Conversion::RunLength;
}

void TBmpCodec::ReadMasks(const uint8_t* info, int64_t headerSize, uint32_t compression,
                          int64_t& tableOffset) {
    // Without bit fields: 5-5-5 at 16 bits; blue, green, red and alpha bytes at 32.
    uint32_t masks[4] = {0x7C00, 0x03E0, 0x001F, 0};
    if (fBitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000u;
    if (compression == kCompressionBitFields) {
        // Red, green and blue masks inside headers of 52 bytes and more, else right after the
        // header; an alpha mask inside headers of 56 bytes and more.
        uint8_t bytes[16] = {};
        if (headerSize >= 52) {
            std::memcpy(bytes, info + kInfoHeaderSize, headerSize >= 56 ? 16 : 12);
        } else {
            fFile->ReadAt(kFileHeaderSize + headerSize, bytes, 12);
            tableOffset += 12;
        }
        for (int i = 0; i < 4; ++i) masks[i] = Get32(bytes + 4 * i);
    }
    // Each colour one run of bits inside the pixel, no two overlapping.
    const uint64_t pixelBits = (uint64_t(1) << fBitCount) - 1;
    uint32_t seen = 0;
    for (int i = 0; i < 4; ++i) {
        if (!fFields[i].Set(masks[i]) || (masks[i] & seen) || masks[i] > pixelBits || (i < 3 && !masks[i]))
            FailPlugIn(kCannotRead);
        seen |= masks[i];
    }
    fPlanes = masks[3] ? 4 : 3;
}

void TBmpCodec::ReadColorTable(TImageDescription& image, int64_t tableOffset, int64_t colorsUsed,
                               int64_t entryBytes) {
    // The stated count (at most 2^bits, all of them when 0), between the header and the pixels.
    const int64_t maxColors = int64_t(1) << fBitCount;
    const int64_t colors = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
    if (colors * entryBytes > fPixelOffset - tableOffset) FailPlugIn(kCannotRead);
    uint8_t entries[256 * 4];
    fFile->ReadAt(tableOffset, entries, size_t(colors * entryBytes));
    for (int64_t i = 0; i < colors; ++i) {
        image.blue[i] = entries[i * entryBytes];
        image.green[i] = entries[i * entryBytes + 1];
        image.red[i] = entries[i * entryBytes + 2];
    }
    auto isGrey = [&](int i, int level) {
        return image.red[i] == level && image.green[i] == level && image.blue[i] == level;
    };
    image.planes = 1;
    image.mode = TImageMode::Indexed;
    fConversion = fBitCount == 8 ? Conversion::Copy : Conversion::ExpandIndices;
    if (fBitCount == 1) {
        // Black and white tables make a bitmap; any other two colours an indexed image.
        if (colors == 2 && ((isGrey(0, 0) && isGrey(1, 255)) || (isGrey(0, 255) && isGrey(1, 0)))) {
            image.mode = TImageMode::Bitmap;
            image.depth = 1;
            fConversion = isGrey(0, 0) ? Conversion::InvertBits : Conversion::Copy;
        }
    } else if (colors == 256) {
        bool ramp = true;
        for (int i = 0; i < 256 && ramp; ++i) ramp = isGrey(i, i);
        if (ramp) image.mode = TImageMode::Grayscale;
    }
}

void TBmpCodec::ConvertRowIn(const uint8_t* stored, uint8_t* row) const {
    const int64_t width = fWidth;
    switch (fConversion) {
    case Conversion::Copy:
    case Conversion::InvertBits: {
        const int64_t bytes = fBitCount == 1 ? (width + 7) / 8 : width;
        const uint8_t flip = fConversion == Conversion::InvertBits ? 0xFF : 0;
        for (int64_t i = 0; i < bytes; ++i) row[i] = stored[i] ^ flip;
        if (fBitCount == 1 && width % 8) row[bytes - 1] &= uint8_t(0xFF << (8 - width % 8));
        break;
    }
    case Conversion::ExpandIndices: {
        const int64_t perByte = 8 / fBitCount;
        const uint8_t mask = uint8_t((1 << fBitCount) - 1);
        for (int64_t x = 0; x < width; ++x)
            row[x] = (stored[x / perByte] >> (8 - fBitCount * (x % perByte + 1))) & mask;
        break;
    }
    case Conversion::SwapColors: {
        const int step = fBitCount / 8;
        for (int64_t x = 0; x < width; ++x, stored += step, row += fPlanes) {
            row[0] = stored[2];
            row[1] = stored[1];
            row[2] = stored[0];
            if (fPlanes == 4) row[3] = stored[3];
        }
        break;
    }
    case Conversion::BitFields: {
        const int step = fBitCount / 8;
        for (int64_t x = 0; x < width; ++x, stored += step, row += fPlanes) {
            const uint32_t pixel = step == 2 ? Get16(stored) : Get32(stored);
            for (int i = 0; i < fPlanes; ++i) row[i] = fFields[i].Extract(pixel);
        }
        break;
    }
    case Conversion::RunLength:
        break; // decoded straight into the row
    }
}

// Run-length data: codes of two bytes. A count above 0 repeats the second byte's pixel (RLE8) or
// its two nibbles in turn (RLE4); after a zero, 0 ends the row, 1 the picture, 2 jumps right and
// up by the next two bytes, and 3 to 255 give that many pixels as they stand, padded to whole
// 16-bit words. Some writers run on into the padding of the stored row: those pixels are dropped;
// a run or jump past it, or past the last row, is damage.

TBmpCodec::TRowEnd TBmpCodec::DecodeRunLengthRow(int32_t x, uint8_t* indices) {
    const int32_t limit = int32_t(fStoredRowBytes * 8 / fBitCount);
    auto put = [&](int32_t at, uint8_t index) {
        if (indices && at < fWidth) indices[at] = index;
    };
    while (true) {
        const uint8_t count = fRunLength.Next(), value = fRunLength.Next();
        if (count > 0) {
            if (count > limit - x) FailPlugIn(kCannotRead);
            for (int32_t i = 0; i < count; ++i)
                put(x + i, fBitCount == 8 ? value : (i % 2 ? value & 15 : value >> 4));
            x += count;
            continue;
        }
        switch (value) {
        case 0:
            return {0, 1};
        case 1:
            return {x, 0};
        case 2: {
            const uint8_t right = fRunLength.Next(), up = fRunLength.Next();
            if (right > limit - x) FailPlugIn(kCannotRead);
            x += right;
            if (up) return {x, up};
            break;
        }
        default: {
            if (value > limit - x) FailPlugIn(kCannotRead);
            const int32_t bytes = (value * fBitCount + 7) / 8;
            for (int32_t i = 0; i < bytes; ++i) {
                const uint8_t b = fRunLength.Next();
                if (fBitCount == 8) {
                    put(x + i, b);
                } else {
                    put(x + 2 * i, b >> 4);
                    if (2 * i + 1 < value) put(x + 2 * i + 1, b & 15);
                }
            }
            if (bytes % 2) fRunLength.Next();
            x += value;
        }
        }
    }
}

void TBmpCodec::FindRunLengthRows() {
    // One pass over the codes checks them all and notes where each stored row begins, so that the
    // rows can be handed out top first without holding the picture.
    fRunLength.Open(*fFile, fPixelOffset, fFile->GetLength());
    fRowStarts.assign(size_t(fHeight), TRowStart{});
    int32_t row = 0, x = 0;
    while (row < fHeight) {
        fRowStarts[size_t(row)] = {fRunLength.Position(), x};
        const TRowEnd end = DecodeRunLengthRow(x, nullptr);
        if (end.rows == 0) return;
        if (end.rows > fHeight - row) FailPlugIn(kCannotRead);
        row += end.rows;
        x = end.x;
    }
    // Past the last row only the end of the picture may follow.
    if (fRunLength.Next() != 0 || fRunLength.Next() != 1) FailPlugIn(kCannotRead);
}

void TBmpCodec::ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) {
    if (fConversion == Conversion::RunLength) {
        if (fRowStarts.empty()) FindRunLengthRows();
        for (int32_t i = 0; i < count; ++i, ++fNextRow) {
            if (fNextRow >= fHeight) FailPlugIn(kBadParameters);
            uint8_t* row = rows + i * rowBytes;
            std::memset(row, 0, size_t(fWidth));
            const TRowStart& start = fRowStarts[size_t(fHeight - 1 - fNextRow)];
            if (start.position < 0) continue;
            fRunLength.Seek(start.position);
            DecodeRunLengthRow(start.x, row);
        }
        return;
    }
    // The row buffer is made only now: the host may refuse the size the header gave.
    if (fStoredRow.empty()) fStoredRow.assign(size_t(fStoredRowBytes), 0);
    for (int32_t i = 0; i < count; ++i, ++fNextRow) {
        if (fNextRow >= fHeight) FailPlugIn(kBadParameters);
        fFile->ReadAt(FileOffsetOfRow(fNextRow), fStoredRow.data(), fStoredRow.size());
        ConvertRowIn(fStoredRow.data(), rows + i * rowBytes);
    }
}

void TBmpCodec::StartWrite(const TPlugInFile& file, const TImageDescription& image) {
    fFile = &file;
    // Stored form by mode.
    int colors = 0;
    uint8_t table[256 * 4] = {};
    switch (image.mode) {
    case TImageMode::Bitmap:
        if (image.depth != 1 || image.planes != 1) FailPlugIn(kBadParameters);
        fBitCount = 1;
        colors = 2;
        std::memset(table + 4, 0xFF, 3); // entry 0 black, entry 1 white: a set host bit is black
        fConversion = Conversion::InvertBits;
        break;
    case TImageMode::Grayscale:
    case TImageMode::Indexed:
        if (image.depth != 8 || image.planes != 1) FailPlugIn(kBadParameters);
        fBitCount = 8;
        colors = 256;
        for (int i = 0; i < 256; ++i) {
            const bool grey = image.mode == TImageMode::Grayscale;
            table[4 * i] = grey ? uint8_t(i) : image.blue[i];
            table[4 * i + 1] = grey ? uint8_t(i) : image.green[i];
            table[4 * i + 2] = grey ? uint8_t(i) : image.red[i];
        }
        fConversion = Conversion::Copy;
        break;
    case TImageMode::RGB:
        if (image.depth != 8 || (image.planes != 3 && image.planes != 4)) FailPlugIn(kBadParameters);
        fPlanes = image.planes;
        fBitCount = fPlanes * 8;
        fConversion = Conversion::SwapColors;
        break;
    default:
        FailPlugIn(kBadParameters);
    }
    if (image.width <= 0 || image.height <= 0) FailPlugIn(kBadParameters);
    fWidth = image.width;
    fHeight = image.height;
    fBottomUp = true;
    fStoredRowBytes = StoredRowBytes(fWidth, fBitCount);
    fPixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * colors;
    const int64_t pixelBytes = fStoredRowBytes * fHeight;
    if (pixelBytes > int64_t(UINT32_MAX) - fPixelOffset) FailPlugIn(kBadParameters);

    // Headers and colour table.
    uint8_t head[kFileHeaderSize + kInfoHeaderSize] = {'B', 'M'};
    Put32(head + 2, uint32_t(fPixelOffset + pixelBytes));
    Put32(head + 10, uint32_t(fPixelOffset));
    uint8_t* info = head + kFileHeaderSize;
    Put32(info, kInfoHeaderSize);
    Put32(info + 4, uint32_t(fWidth));
    Put32(info + 8, uint32_t(fHeight));
    Put16(info + 12, 1);
    Put16(info + 14, uint32_t(fBitCount));
    Put32(info + 16, kCompressionNone);
    Put32(info + 20, uint32_t(pixelBytes));
    Put32(info + 24,
          uint32_t(std::min<int64_t>(FixedDpiToPixelsPerMetre(ResolutionToWrite(image.hRes)), INT32_MAX)));
    Put32(info + 28,
          uint32_t(std::min<int64_t>(FixedDpiToPixelsPerMetre(ResolutionToWrite(image.vRes)), INT32_MAX)));
    Put32(info + 32, uint32_t(colors));
    fFile->WriteAt(0, head, sizeof head);
    if (colors) fFile->WriteAt(kFileHeaderSize + kInfoHeaderSize, table, size_t(4 * colors));
    fStoredRow.assign(size_t(fStoredRowBytes), 0);
    fNextRow = 0;
}

void TBmpCodec::ConvertRowOut(const uint8_t* row, uint8_t* stored) const {
    const int64_t width = fWidth;
    if (fConversion == Conversion::SwapColors) {
        for (int64_t x = 0; x < width; ++x, row += fPlanes, stored += fPlanes) {
            stored[0] = row[2];
            stored[1] = row[1];
            stored[2] = row[0];
            if (fPlanes == 4) stored[3] = row[3];
        }
        return;
    }
    const int64_t bytes = fBitCount == 1 ? (width + 7) / 8 : width;
    const uint8_t flip = fConversion == Conversion::InvertBits ? 0xFF : 0;
    for (int64_t i = 0; i < bytes; ++i) stored[i] = row[i] ^ flip;
    if (fBitCount == 1 && width % 8) stored[bytes - 1] &= uint8_t(0xFF << (8 - width % 8));
}

void TBmpCodec::WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) {
    for (int32_t i = 0; i < count; ++i, ++fNextRow) {
        if (fNextRow >= fHeight) FailPlugIn(kBadParameters);
        ConvertRowOut(rows + i * rowBytes, fStoredRow.data());
        fFile->WriteAt(FileOffsetOfRow(fNextRow), fStoredRow.data(), fStoredRow.size());
    }
}

} // namespace

std::unique_ptr<TFormatCodec> MakeBmpCodec() {
    return std::make_unique<TBmpCodec>();
}
