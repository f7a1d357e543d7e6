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
constexpr uint32_t kCompressionNone = 0;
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
        Copy,       ///< same bytes (8 bits; 1 bit whose table says a set bit is black)
        InvertBits, ///< 1 bit whose table says a set bit is white
        ExpandBits, ///< 1 bit with a colour table: one index byte per pixel
        SwapColors  ///< blue, green, red (, alpha or unused) stored; red, green, blue (, alpha) handed
    };

    void ReadHeader(TImageDescription& image);
    int64_t FileOffsetOfRow(int32_t row) const {
        return fPixelOffset + int64_t(fBottomUp ? fHeight - 1 - row : row) * fStoredRowBytes;
    }
    void ConvertRowIn(const uint8_t* stored, uint8_t* row) const;
    void ConvertRowOut(const uint8_t* row, uint8_t* stored) const;

    const TPlugInFile* fFile = nullptr;
    int32_t fWidth = 0, fHeight = 0;
    int fBitCount = 0;
    int fPlanes = 1; ///< planes handed to the host for 24 and 32 bits
    bool fBottomUp = true;
    int64_t fPixelOffset = 0;
    int64_t fStoredRowBytes = 0;
    Conversion fConversion = Conversion::Copy;
    int32_t fNextRow = 0;
    std::vector<uint8_t> fStoredRow;
};

void TBmpCodec::StartRead(const TPlugInFile& file, TImageDescription& image) {
    fFile = &file;
    image = TImageDescription{};
    ReadHeader(image);
    fNextRow = 0;
}

void TBmpCodec::ReadHeader(TImageDescription& image) {
    const int64_t length = fFile->GetLength();
    uint8_t head[kFileHeaderSize + kInfoHeaderSize] = {};
    fFile->ReadAt(0, head, kFileHeaderSize + 4);
    if (head[0] != 'B' || head[1] != 'M') FailPlugIn(kCannotRead);
    fPixelOffset = Get32(head + 10);
    const int64_t headerSize = Get32(head + 14);
    const uint8_t* info = head + kFileHeaderSize;

    // Information header: the core form or the information form and its longer versions.
    int64_t width, height, colorsUsed = 0, xPelsPerMetre = 0, yPelsPerMetre = 0, entryBytes;
    uint32_t compression = kCompressionNone;
    if (headerSize == kCoreHeaderSize) {
        fFile->ReadAt(kFileHeaderSize, head + kFileHeaderSize, kCoreHeaderSize);
        width = Get16(info + 4);
        height = Get16(info + 6);
        if (Get16(info + 8) != 1) FailPlugIn(kCannotRead);
        fBitCount = Get16(info + 10);
        entryBytes = 3;
    } else if (headerSize >= kInfoHeaderSize && headerSize <= length) {
        fFile->ReadAt(kFileHeaderSize, head + kFileHeaderSize, kInfoHeaderSize);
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
    if (fBitCount != 1 && fBitCount != 8 && fBitCount != 24 && fBitCount != 32) FailPlugIn(kCannotRead);
    fWidth = int32_t(width);
    fHeight = int32_t(height);

    // Compression: none, or for 32 bits the standard masks given as bit fields (inside headers of
    // 52 bytes and more, else right after the header); an alpha mask comes with 56 bytes and more.
    fPlanes = fBitCount == 32 ? 4 : 3;
    int64_t tableOffset = kFileHeaderSize + headerSize;
    if (compression == kCompressionBitFields && fBitCount == 32) {
        uint8_t masks[16] = {};
        const bool hasAlphaMask = headerSize >= 56;
        fFile->ReadAt(kFileHeaderSize + kInfoHeaderSize, masks, hasAlphaMask ? 16 : 12);
        if (Get32(masks) != 0xFF0000 || Get32(masks + 4) != 0xFF00 || Get32(masks + 8) != 0xFF)
            FailPlugIn(kCannotRead);
        if (hasAlphaMask) {
            const uint32_t alphaMask = Get32(masks + 12);
            if (alphaMask != 0 && alphaMask != 0xFF000000u) FailPlugIn(kCannotRead);
            fPlanes = alphaMask ? 4 : 3;
        }
        if (headerSize < 52) tableOffset += 12;
    } else if (compression != kCompressionNone) {
        FailPlugIn(kCannotRead);
    }

    // Every stored row must lie inside the file.
    fStoredRowBytes = StoredRowBytes(width, fBitCount);
    if (fPixelOffset < tableOffset || fPixelOffset > length ||
        fStoredRowBytes > (length - fPixelOffset) / height)
        FailPlugIn(kCannotRead);

    image.width = fWidth;
    image.height = fHeight;
    image.hRes = PixelsPerMetreToFixedDpi(xPelsPerMetre > 0 ? xPelsPerMetre : 0);
    image.vRes = PixelsPerMetreToFixedDpi(yPelsPerMetre > 0 ? yPelsPerMetre : 0);
    image.depth = 8;
    if (fBitCount > 8) {
        image.mode = TImageMode::RGB;
        image.planes = int16_t(fPlanes);
        fConversion = Conversion::SwapColors;
        return;
    }

    // Colour table: the stated count (at most 2^bits, all of them when 0), between the header
    // and the pixels.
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
    fConversion = Conversion::Copy;
    if (fBitCount == 1) {
        // Black and white tables make a bitmap; any other two colours an indexed image.
        fConversion = Conversion::ExpandBits;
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
    case Conversion::ExpandBits:
        for (int64_t x = 0; x < width; ++x) row[x] = (stored[x / 8] >> (7 - x % 8)) & 1;
        break;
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
    }
}

void TBmpCodec::ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) {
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
