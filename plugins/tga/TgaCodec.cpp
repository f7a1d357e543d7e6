// plugins/tga/TgaCodec.cpp: reading and writing Targa files.
#include "plugins/tga/TgaCodec.h"

#include "plugins/common/TPlugInFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kHeaderSize = 18;
/// Image types: the low three bits give the kind, 8 marks run-length encoding.
constexpr int kColourMapped = 1;
constexpr int kTrueColour = 2;
constexpr int kGrey = 3;
constexpr int kRunLength = 8;
/// Descriptor bits: the attribute (alpha) bit count, columns right to left, rows top to bottom.
constexpr uint8_t kAlphaBitsMask = 0x0F;
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopToBottom = 0x20;
/// The longest packet of the run-length encoding.
constexpr int32_t kLongestPacket = 128;
constexpr size_t kReadChunk = 65536;
/// The stored options: a signature, then whether rows are run-length encoded.
constexpr uint8_t kOptionsSignature[2] = {'T', 'G'};

uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void Put16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

/// A 5-bit sample as 8 bits (31 is 255), as other readers of these files make it.
uint8_t Expand5(uint32_t v) {
    return uint8_t((v & 31) * 255 / 31);
}

/// Red, green and blue of a 15 or 16-bit pixel (stored little-endian: a top bit, then 5 bits
/// each of red, green and blue).
void Unpack16(const uint8_t* p, uint8_t& red, uint8_t& green, uint8_t& blue) {
    const uint16_t v = Get16(p);
    red = Expand5(v >> 10);
    green = Expand5(v >> 5);
    blue = Expand5(v);
}

/// The encoding the stored options hold: 1 run-length, 0 uncompressed, -1 when they are missing
/// or not ours.
int StoredEncoding(const PlugInFormatRecord& record) {
    const PlugInHandle options = record.revertInfo;
    if (!options || !*options || !record.handleProcs || !record.handleProcs->getSizeProc) return -1;
    if (record.handleProcs->getSizeProc(options) < kTgaOptionsSize) return -1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(*options);
    if (bytes[0] != kOptionsSignature[0] || bytes[1] != kOptionsSignature[1] || bytes[2] > 1) return -1;
    return bytes[2];
}

/// Reads a file front to back in chunks; a file that ends first raises kCannotRead.
class TChunkReader {
public:
    void Start(const TPlugInFile& file, int64_t offset, int64_t end) {
        fFile = &file;
        fOffset = offset;
        fEnd = end;
        fBuffer.assign(kReadChunk, 0);
        fNext = fCount = 0;
    }
    uint8_t Byte() {
        if (fNext == fCount) Fill();
        return fBuffer[fNext++];
    }
    void Bytes(uint8_t* out, size_t count) {
        while (count) {
            if (fNext == fCount) Fill();
            const size_t take = std::min(count, fCount - fNext);
            std::memcpy(out, fBuffer.data() + fNext, take);
            fNext += take;
            out += take;
            count -= take;
        }
    }

private:
    void Fill() {
        if (fOffset >= fEnd) FailPlugIn(kCannotRead);
        fCount = size_t(std::min<int64_t>(int64_t(fBuffer.size()), fEnd - fOffset));
        fFile->ReadAt(fOffset, fBuffer.data(), fCount);
        fOffset += int64_t(fCount);
        fNext = 0;
    }

    const TPlugInFile* fFile = nullptr;
    int64_t fOffset = 0;
    int64_t fEnd = 0;
    std::vector<uint8_t> fBuffer;
    size_t fNext = 0;
    size_t fCount = 0;
};

// Targa Codec Definition
class TTgaCodec final : public TFormatCodec {
public:
    void StartRead(const TPlugInFile& file, TImageDescription& image) override;
    void ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void StartWrite(const TPlugInFile& file, const TImageDescription& image) override;
    void WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void FinishWrite() override;
    void MakeOptions(PlugInFormatRecord& record) override;
    void TakeOptions(const PlugInFormatRecord& record) override;

private:
    void ReadColourMap(const uint8_t* header, int64_t mapOffset, TImageDescription& image);
    /// The next `count` pixels of the run-length encoded data, as stored.
    void DecodeRuns(uint8_t* out, int64_t count);
    /// The stored row `fileRow` (0 the first in the file).
    const uint8_t* StoredRow(int32_t fileRow);
    /// One stored row in the interface's layout.
    void ConvertRow(const uint8_t* stored, uint8_t* row) const;
    /// Appends pixel `x` of an interface row as stored.
    void StorePixel(const uint8_t* row, int32_t x, std::vector<uint8_t>& out) const;
    void EncodeRow(const uint8_t* row, std::vector<uint8_t>& out) const;

    const TPlugInFile* fFile = nullptr;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int fPixelBytes = 1;     ///< stored bytes per pixel
    int fPlanes = 1;         ///< interface samples per pixel
    bool fRunLength = false; ///< reading: the file's encoding; writing: the stored options'
    bool fTopToBottom = false;
    bool fRightToLeft = false;
    int64_t fDataOffset = 0;
    int64_t fStoredRowBytes = 0;
    int32_t fNextRow = 0;
    std::vector<uint8_t> fStored; ///< one stored row, or every row of a bottom-up encoded file
    bool fWholeDecoded = false;
    TChunkReader fReader;
    int32_t fPacketLeft = 0; ///< pixels left in the current packet
    bool fPacketRepeats = false;
    uint8_t fRepeated[4] = {};
    int64_t fWriteOffset = 0;
};

void TTgaCodec::ReadColourMap(const uint8_t* header, int64_t mapOffset, TImageDescription& image) {
    const int first = Get16(header + 3);
    const int length = Get16(header + 5);
    const int entryBits = header[7];
    if (length < 1 || first + length > 256) FailPlugIn(kCannotRead);
    const int entryBytes = (entryBits + 7) / 8; // the caller checked the entry size
    std::vector<uint8_t> map(size_t(length) * entryBytes);
    fFile->ReadAt(mapOffset, map.data(), map.size());
    for (int i = 0; i < length; ++i) {
        const uint8_t* entry = map.data() + i * entryBytes;
        if (entryBytes == 2) {
            Unpack16(entry, image.red[first + i], image.green[first + i], image.blue[first + i]);
            continue;
        }
        image.blue[first + i] = entry[0];
        image.green[first + i] = entry[1];
        image.red[first + i] = entry[2];
    }
}

void TTgaCodec::StartRead(const TPlugInFile& file, TImageDescription& image) {
    fFile = &file;
    const int64_t length = file.GetLength();
    uint8_t header[kHeaderSize];
    file.ReadAt(0, header, sizeof header);
    const int mapType = header[1];
    const int type = header[2];
    const int kind = type & ~kRunLength;
    const int pixelBits = header[16];
    const uint8_t descriptor = header[17];
    if (mapType > 1 || (type & ~(kRunLength | 7)) || kind < kColourMapped || kind > kGrey)
        FailPlugIn(kCannotRead);

    image = TImageDescription{};
    image.width = Get16(header + 12);
    image.height = Get16(header + 14);
    if (image.width == 0 || image.height == 0) FailPlugIn(kCannotRead);
    if (kind == kColourMapped && pixelBits == 8 && mapType == 1) {
        image.mode = TImageMode::Indexed;
        image.planes = 1;
    } else if (kind == kGrey && pixelBits == 8) {
        image.mode = TImageMode::Grayscale;
        image.planes = 1;
    } else if (kind == kTrueColour && (pixelBits == 24 || pixelBits == 32)) {
        image.mode = TImageMode::RGB;
        // 32-bit pixels whose fourth byte is not declared as alpha are plain colour.
        image.planes = pixelBits == 32 && (descriptor & kAlphaBitsMask) ? 4 : 3;
    } else if (kind == kTrueColour && (pixelBits == 15 || pixelBits == 16)) {
        image.mode = TImageMode::RGB;
        // The top bit of a 16-bit pixel is its alpha (set: opaque) when the descriptor declares it.
        image.planes = pixelBits == 16 && (descriptor & kAlphaBitsMask) ? 4 : 3;
    } else {
        FailPlugIn(kCannotRead);
    }

    // The image identification, then the colour map (any entry size; kept only for mapped images).
    const int64_t mapOffset = kHeaderSize + header[0];
    int64_t mapBytes = 0;
    if (mapType == 1) {
        const int entryBits = header[7];
        if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32) FailPlugIn(kCannotRead);
        mapBytes = int64_t(Get16(header + 5)) * ((entryBits + 7) / 8);
    }
    fDataOffset = mapOffset + mapBytes;
    if (fDataOffset > length) FailPlugIn(kCannotRead);
    if (image.mode == TImageMode::Indexed) ReadColourMap(header, mapOffset, image);

    fWidth = image.width;
    fHeight = image.height;
    fPixelBytes = (pixelBits + 7) / 8;
    fPlanes = image.planes;
    fRunLength = (type & kRunLength) != 0;
    fTopToBottom = (descriptor & kTopToBottom) != 0;
    fRightToLeft = (descriptor & kRightToLeft) != 0;
    fStoredRowBytes = int64_t(fWidth) * fPixelBytes;
    // Uncompressed pixels must all be in the file; encoded ones cannot be more than the data's
    // longest repeat packets (a head and one pixel for 128 pixels) hold.
    const int64_t pixels = int64_t(fWidth) * fHeight;
    if (!fRunLength && fDataOffset + fStoredRowBytes * fHeight > length) FailPlugIn(kCannotRead);
    if (fRunLength && pixels > (length - fDataOffset) / (1 + fPixelBytes) * kLongestPacket)
        FailPlugIn(kCannotRead);
    fNextRow = 0;
    fPacketLeft = 0;
    fWholeDecoded = false;
    if (fRunLength) fReader.Start(file, fDataOffset, length);
}

void TTgaCodec::DecodeRuns(uint8_t* out, int64_t count) {
    while (count > 0) {
        if (fPacketLeft == 0) {
            const uint8_t head = fReader.Byte();
            fPacketLeft = (head & 0x7F) + 1;
            fPacketRepeats = (head & 0x80) != 0;
            if (fPacketRepeats) fReader.Bytes(fRepeated, size_t(fPixelBytes));
        }
        const int32_t take = int32_t(std::min<int64_t>(count, fPacketLeft));
        if (fPacketRepeats)
            for (int32_t i = 0; i < take; ++i)
                std::memcpy(out + i * fPixelBytes, fRepeated, size_t(fPixelBytes));
        else
            fReader.Bytes(out, size_t(take) * size_t(fPixelBytes));
        out += int64_t(take) * fPixelBytes;
        count -= take;
        fPacketLeft -= take;
    }
}

const uint8_t* TTgaCodec::StoredRow(int32_t fileRow) {
    if (!fRunLength) {
        fStored.resize(size_t(fStoredRowBytes));
        fFile->ReadAt(fDataOffset + fileRow * fStoredRowBytes, fStored.data(), fStored.size());
        return fStored.data();
    }
    if (fTopToBottom) {
        // The rows arrive in the file's order: decode the next one.
        fStored.resize(size_t(fStoredRowBytes));
        DecodeRuns(fStored.data(), fWidth);
        return fStored.data();
    }
    // Bottom-up: the first row handed out is the file's last, so the whole image is decoded once.
    if (!fWholeDecoded) {
        fStored.assign(size_t(fStoredRowBytes * fHeight), 0);
        DecodeRuns(fStored.data(), int64_t(fWidth) * fHeight);
        fWholeDecoded = true;
    }
    return fStored.data() + fileRow * fStoredRowBytes;
}

void TTgaCodec::ConvertRow(const uint8_t* stored, uint8_t* row) const {
    for (int32_t x = 0; x < fWidth; ++x) {
        const uint8_t* p = stored + int64_t(fRightToLeft ? fWidth - 1 - x : x) * fPixelBytes;
        uint8_t* q = row + int64_t(x) * fPlanes;
        if (fPixelBytes == 1) {
            q[0] = p[0];
            continue;
        }
        if (fPixelBytes == 2) {
            Unpack16(p, q[0], q[1], q[2]);
            if (fPlanes == 4) q[3] = p[1] & 0x80 ? 255 : 0;
            continue;
        }
        q[0] = p[2]; // stored blue, green, red (alpha)
        q[1] = p[1];
        q[2] = p[0];
        if (fPlanes == 4) q[3] = p[3];
    }
}

void TTgaCodec::ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) {
    if (count > fHeight - fNextRow) FailPlugIn(kBadParameters);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t y = fNextRow + i;
        ConvertRow(StoredRow(fTopToBottom ? y : fHeight - 1 - y), rows + i * rowBytes);
    }
    fNextRow += count;
}

void TTgaCodec::StartWrite(const TPlugInFile& file, const TImageDescription& image) {
    const bool oneByte = (image.mode == TImageMode::Grayscale || image.mode == TImageMode::Indexed) &&
                         image.depth == 8 && image.planes == 1;
    const bool rgb =
        image.mode == TImageMode::RGB && image.depth == 8 && (image.planes == 3 || image.planes == 4);
    if (!(oneByte || rgb) || image.width <= 0 || image.height <= 0 || image.width > 0xFFFF ||
        image.height > 0xFFFF)
        FailPlugIn(kBadParameters);
    fFile = &file;
    fWidth = image.width;
    fHeight = image.height;
    fPlanes = image.planes;
    fPixelBytes = image.planes;
    fNextRow = 0;

    uint8_t header[kHeaderSize] = {};
    const bool mapped = image.mode == TImageMode::Indexed;
    header[1] = mapped ? 1 : 0;
    const int kind = mapped ? kColourMapped : oneByte ? kGrey : kTrueColour;
    header[2] = uint8_t(kind | (fRunLength ? kRunLength : 0));
    if (mapped) {
        Put16(header + 5, 256);
        header[7] = 24;
    }
    Put16(header + 12, uint32_t(fWidth));
    Put16(header + 14, uint32_t(fHeight));
    header[16] = uint8_t(fPixelBytes * 8);
    header[17] = uint8_t(kTopToBottom | (fPlanes == 4 ? 8 : 0));
    std::vector<uint8_t> head(header, header + kHeaderSize);
    if (mapped)
        for (int i = 0; i < 256; ++i) head.insert(head.end(), {image.blue[i], image.green[i], image.red[i]});
    file.WriteAt(0, head.data(), head.size());
    fWriteOffset = int64_t(head.size());
}

void TTgaCodec::StorePixel(const uint8_t* row, int32_t x, std::vector<uint8_t>& out) const {
    const uint8_t* p = row + int64_t(x) * fPixelBytes;
    if (fPixelBytes == 1)
        out.push_back(p[0]);
    else
        out.insert(out.end(), {p[2], p[1], p[0]});
    if (fPixelBytes == 4) out.push_back(p[3]);
}

void TTgaCodec::EncodeRow(const uint8_t* row, std::vector<uint8_t>& out) const {
    const int n = fPixelBytes;
    const auto same = [&](int32_t a, int32_t b) {
        return std::memcmp(row + a * n, row + b * n, size_t(n)) == 0;
    };
    const auto put = [&](int32_t x) { StorePixel(row, x, out); };
    for (int32_t x = 0; x < fWidth;) {
        int32_t run = 1;
        while (x + run < fWidth && run < kLongestPacket && same(x, x + run)) ++run;
        if (run > 1) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            put(x);
            x += run;
            continue;
        }
        // A raw packet up to the next pair of equal pixels.
        int32_t raw = 1;
        while (x + raw < fWidth && raw < kLongestPacket &&
               !(x + raw + 1 < fWidth && same(x + raw, x + raw + 1)))
            ++raw;
        out.push_back(uint8_t(raw - 1));
        for (int32_t i = 0; i < raw; ++i) put(x + i);
        x += raw;
    }
}

void TTgaCodec::WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) {
    if (count > fHeight - fNextRow) FailPlugIn(kBadParameters);
    std::vector<uint8_t> encoded;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* row = rows + i * rowBytes;
        if (fRunLength)
            EncodeRow(row, encoded);
        else
            for (int32_t x = 0; x < fWidth; ++x) StorePixel(row, x, encoded);
    }
    fFile->WriteAt(fWriteOffset, encoded.data(), encoded.size());
    fWriteOffset += int64_t(encoded.size());
    fNextRow += count;
}

void TTgaCodec::FinishWrite() {
    if (fNextRow != fHeight) FailPlugIn(kBadParameters);
}

void TTgaCodec::MakeOptions(PlugInFormatRecord& record) {
    if (StoredEncoding(record) >= 0 || !record.hostNewHdl) return;
    PlugInHandle options = record.hostNewHdl(kTgaOptionsSize);
    if (!options) FailPlugIn(kOutOfMemory);
    auto* bytes = reinterpret_cast<uint8_t*>(*options);
    bytes[0] = kOptionsSignature[0];
    bytes[1] = kOptionsSignature[1];
    bytes[2] = 1;
    bytes[3] = 0;
    if (record.revertInfo && record.hostDisposeHdl) record.hostDisposeHdl(record.revertInfo);
    record.revertInfo = options;
}

void TTgaCodec::TakeOptions(const PlugInFormatRecord& record) {
    fRunLength = StoredEncoding(record) != 0;
}

} // namespace

std::unique_ptr<TFormatCodec> MakeTgaCodec() {
    return std::make_unique<TTgaCodec>();
}
