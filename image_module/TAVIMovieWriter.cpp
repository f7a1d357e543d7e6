// image_module/TAVIMovieWriter.cpp
#include "image_module/TAVIMovieWriter.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TDataBlock.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTiledImage.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

/// The compressor type of single-image compression.
constexpr DWORD kCompressorType = MakeFourCC('V', 'I', 'D', 'C');
/// The scratch movie the options dialog shows its stream from, and its frame size.
constexpr char kScratchMovieName[] = "dummy.avi";
constexpr int32_t kScratchFrameSize = 128;

// Low byte first, whatever the byte order of the host: 0x01020304 is stored as 04 03 02 01.
// `GetLe32` reads it back, so stored options mean the same on any machine.
void PutLe32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

uint32_t GetLe32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

/// A 0x00RRGGBB colour into a frame buffer pixel (blue, green, red).
void PutColor(uint8_t* pixel, uint32_t color) {
    pixel[0] = uint8_t(color);
    pixel[1] = uint8_t(color >> 8);
    pixel[2] = uint8_t(color >> 16);
}

/// A 5-5-5 pixel as 0x00RRGGBB, each field widened to 8 bits.
uint32_t WidenFiveFiveFive(uint16_t pixel) {
    // The top three bits are repeated at the bottom, so the full range is reached: 0 stays 0, 31
    // becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. A plain shift would leave white at 248.
    auto widen = [](uint32_t c) { return c << 3 | c >> 2; };
    return widen(pixel >> 10 & 31) << 16 | widen(pixel >> 5 & 31) << 8 | widen(pixel & 31);
}

/// A packed device-independent bitmap in a global block: the header, the colour entries
/// (zero) and the rows.
class GlobalDib {
public:
    GlobalDib(int32_t width, int32_t height, int16_t bits) {
        // Only indexed depths carry colour entries: 8 bits give 256 of them, 24 bits none.
        const uint32_t colors = bits <= 8 ? 1u << bits : 0;
        fRowBytes = FrameBufferRowBytes(width, bits);
        // The height is clamped before the cast, since a negative one would turn into a huge
        // unsigned number. The product is taken in 64 bits so the check below sees the true size.
        const uint64_t rows = uint64_t(std::max(height, 0)) * uint64_t(fRowBytes);
        // The limit is the largest signed 32-bit value, because `ImageBytes` returns the size of
        // the rows as a LONG.
        if (width <= 0 || height <= 0 || rows > UINT32_MAX / 2) Failure(-1);
        // GHND asks for a movable block filled with zeros. It has to be locked before it has an
        // address, and the picture starts out black.
        fMemory = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + colors * 4 + rows);
        fHeader = fMemory ? static_cast<BITMAPINFOHEADER*>(GlobalLock(fMemory)) : nullptr;
        if (!fHeader) {
            // A constructor that raises never gets its destructor run, so the block must be freed
            // here.
            if (fMemory) GlobalFree(fMemory);
            Failure(-108);
        }
        BITMAPINFOHEADER& h = *fHeader;
        h.biSize = sizeof h;
        h.biWidth = width;
        // A positive height means bottom-up rows: the first row in memory is the lowest one of the
        // picture. `FillFrameBuffer` relies on this.
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = WORD(bits);
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(rows + colors * 4);
        h.biClrUsed = colors;
        // This is the offset from the header to the pixels: 40 bytes at 24 bits, 40 + 256 x 4 =
        // 1064 at 8 bits.
        fFormatSize = LONG(sizeof h + colors * 4);
    }
    ~GlobalDib() {
        if (!fMemory) return;
        GlobalUnlock(fMemory);
        GlobalFree(fMemory);
    }
    GlobalDib(const GlobalDib&) = delete;
    GlobalDib& operator=(const GlobalDib&) = delete;
    /// Hands the block over (the caller unlocks and frees it).
    HGLOBAL Release() {
        // The block stays locked when it is handed over, so a header pointer taken earlier remains
        // valid. Clearing the member keeps the destructor from freeing what the caller now owns.
        HGLOBAL memory = fMemory;
        fMemory = nullptr;
        return memory;
    }
    BITMAPINFOHEADER* Header() const { return fHeader; }
    uint8_t* Bits() const { return reinterpret_cast<uint8_t*>(fHeader) + fFormatSize; }
    LONG FormatSize() const { return fFormatSize; }
    int32_t RowBytes() const { return fRowBytes; }
    LONG ImageBytes() const { return LONG(fHeader->biHeight) * fRowBytes; }

private:
    HGLOBAL fMemory = nullptr;
    BITMAPINFOHEADER* fHeader = nullptr;
    LONG fFormatSize = 0;
    int32_t fRowBytes = 0;
};

/// A locked global block of a compressed image; unlocked and freed on every way out.
class CompressedImage {
public:
    // A null block and a block that can't be locked both leave `Bytes` null, so callers need that
    // one check only.
    explicit CompressedImage(HANDLE block)
        : fBlock(block), fBytes(block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr) {}
    ~CompressedImage() {
        if (!fBlock) return;
        if (fBytes) GlobalUnlock(fBlock);
        GlobalFree(fBlock);
    }
    CompressedImage(const CompressedImage&) = delete;
    CompressedImage& operator=(const CompressedImage&) = delete;
    uint8_t* Bytes() const { return fBytes; }
    size_t Size() const { return fBlock ? size_t(GlobalSize(fBlock)) : 0; }

private:
    HANDLE fBlock;
    uint8_t* fBytes;
};

} // namespace

int32_t FrameBufferRowBytes(int32_t width, int32_t bits) {
    // Rows are padded to whole 32-bit words. Five pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes of which 15 hold pixels. The product is 64 bits wide so that a large
    // width can't overflow it.
    return int32_t((int64_t(bits) * width + 31) / 32 * 4);
}

TAVIMovieWriter* NewAVIMovieWriter() {
    // Callers get null here and can go without the writer, where the constructor itself would
    // raise.
    return AreVideoServicesUsable() ? new TAVIMovieWriter : nullptr;
}

TAVIMovieWriter::TAVIMovieWriter() : fServices(GetVideoServices()) {
    // This has to come before the first use of `Entries`, which follows the services pointer
    // without checking it.
    if (!AreVideoServicesUsable()) Failure(-5);
    // The library counts these calls; the destructor's `aviFileExit` is the matching one.
    Entries().aviFileInit();
    KFileType type;
    MakeAVIFileType(type);
    SetFileType(type);
}

TAVIMovieWriter::~TAVIMovieWriter() {
    // The order matters: streams, file and the dialog's option blocks are released through the
    // library, so that must happen before the file layer is ended.
    Close(false);
    FreeOptionBlocks();
    Entries().aviFileExit();
}

bool TAVIMovieWriter::Compresses() const {
    // `Open` uses this to pick the stream frames go to, and whether appending needs a compressor
    // of its own.
    return fOptions.fccHandler != 0 && fOptions.fccHandler != comptypeDIB;
}

// Options ------------------------------------------------------------------------------------------------

void TAVIMovieWriter::FreeOptionBlocks() {
    // The blocks come from two allocators. Copies made by `SetCompressOptions` belong to
    // `FreeBlock`, while blocks the dialog allocated must go back through the library, and
    // `fOwnCopies` tells which kind the record holds.
    if (fOwnCopies) {
        FreeBlock(fOptions.lpFormat);
        FreeBlock(fOptions.lpParms);
    } else if (fOptions.lpFormat || fOptions.lpParms) {
        Entries().aviSaveOptionsFree(1, &fOptionsPointer);
    }
    // With pointers and sizes cleared, another call finds nothing to free. The other option values
    // are kept.
    fOptions.lpFormat = fOptions.lpParms = nullptr;
    fOptions.cbFormat = fOptions.cbParms = 0;
    fOwnCopies = 0;
}

void TAVIMovieWriter::SetCompressOptions(const AVICOMPRESSOPTIONS& options) {
    const AVICOMPRESSOPTIONS given = options; // `options` may be this writer's own record
    void* formatCopy = nullptr;
    if (given.lpFormat && given.cbFormat) {
        formatCopy = AllocBlock(given.cbFormat);
        std::memcpy(formatCopy, given.lpFormat, given.cbFormat);
    }
    // The holder frees this copy if allocating the second one fails. The writer's own record
    // hasn't been touched by then, so it keeps its old options.
    std::unique_ptr<void, BlockFreer> heldFormat(formatCopy);
    void* parmsCopy = nullptr;
    if (given.lpParms && given.cbParms) {
        parmsCopy = AllocBlock(given.cbParms);
        std::memcpy(parmsCopy, given.lpParms, given.cbParms);
    }
    std::unique_ptr<void, BlockFreer> heldParms(parmsCopy);
    // The old blocks go only now that both copies exist: when the caller passes this writer's own
    // record, `given` points at the very blocks freed here.
    FreeOptionBlocks();
    fOptions = given;
    fOptions.lpFormat = heldFormat.release();
    // A size is kept only with a block, so a pointer given with size 0 ends up as null and 0.
    fOptions.cbFormat = fOptions.lpFormat ? given.cbFormat : 0;
    fOptions.lpParms = heldParms.release();
    fOptions.cbParms = fOptions.lpParms ? given.cbParms : 0;
    fOwnCopies = 1;
}

TMovieWriter* TAVIMovieWriter::Clone() {
    // Held until the options are copied, so a failed copy doesn't leak the new writer. Only the
    // options carry over; the clone has no file, streams or frame buffer.
    auto clone = std::make_unique<TAVIMovieWriter>();
    clone->SetCompressOptions(fOptions);
    return clone.release();
}

TDataBlock* TAVIMovieWriter::GetOptions() {
    // A size counts only when its block exists, so the stored sizes match the bytes that follow. A
    // 40-byte format and 10 bytes of parameters make 44 + 40 + 10 = 94 bytes, with the format at
    // 44 and the parameters at 84.
    const uint32_t formatSize = fOptions.lpFormat ? fOptions.cbFormat : 0;
    const uint32_t parmsSize = fOptions.lpParms ? fOptions.cbParms : 0;
    const uint64_t size = uint64_t(kStoredAVIOptionsSize) + formatSize + parmsSize;
    if (size > INT32_MAX) Failure(-1);
    // The caller owns the returned block.
    auto block = std::make_unique<TDataBlock>(nullptr, int32_t(size));
    uint8_t* at = block->GetData();
    const uint32_t record[11] = {fOptions.fccType,  fOptions.fccHandler,      fOptions.dwKeyFrameEvery,
                                 fOptions.dwQuality, fOptions.dwBytesPerSecond, fOptions.dwFlags,
                                 0,                  formatSize,               0,
                                 parmsSize,          fOptions.dwInterleaveEvery};
    for (int i = 0; i < 11; ++i) PutLe32(at + 4 * i, record[i]);
    if (formatSize) std::memcpy(at + kStoredAVIOptionsSize, fOptions.lpFormat, formatSize);
    if (parmsSize) std::memcpy(at + kStoredAVIOptionsSize + formatSize, fOptions.lpParms, parmsSize);
    return block.release();
}

void TAVIMovieWriter::SetOptions(TDataBlock* options) {
    if (!options) return;
    const int32_t size = options->GetSize();
    const uint8_t* data = options->GetData();
    // A shorter block fills the start of a zeroed record; no blocks follow it.
    uint8_t record[kStoredAVIOptionsSize] = {};
    if (size > 0) std::memcpy(record, data, size_t(std::min(size, kStoredAVIOptionsSize)));
    AVICOMPRESSOPTIONS loaded{};
    // The offsets follow the order in which `GetOptions` writes its eleven values. Those at 24 and
    // 32 are the pointer slots and are skipped. From a 24-byte block the six values up to the
    // flags are read, and the interleave value comes out as 0.
    loaded.fccType = GetLe32(record);
    loaded.fccHandler = GetLe32(record + 4);
    loaded.dwKeyFrameEvery = GetLe32(record + 8);
    loaded.dwQuality = GetLe32(record + 12);
    loaded.dwBytesPerSecond = GetLe32(record + 16);
    loaded.dwFlags = GetLe32(record + 20);
    loaded.dwInterleaveEvery = GetLe32(record + 40);
    if (size >= kStoredAVIOptionsSize) {
        const uint32_t formatSize = GetLe32(record + 28), parmsSize = GetLe32(record + 36);
        // The sizes come from the block: both must lie within it.
        if (uint64_t(kStoredAVIOptionsSize) + formatSize + parmsSize > uint64_t(size)) Failure(-1);
        // These pointers only borrow from the caller's block. `SetCompressOptions` copies what
        // they point at before this method returns; the casts are there because the record's
        // fields aren't const.
        loaded.lpFormat = formatSize ? const_cast<uint8_t*>(data + kStoredAVIOptionsSize) : nullptr;
        loaded.cbFormat = formatSize;
        loaded.lpParms = parmsSize ? const_cast<uint8_t*>(data + kStoredAVIOptionsSize + formatSize) : nullptr;
        loaded.cbParms = parmsSize;
    }
    SetCompressOptions(loaded);
}

bool TAVIMovieWriter::DoOptions(int16_t, int16_t) {
    const TVideoEntryPoints& e = Entries();
    TString255 path;
    GetImageScratchFolder(path);
    // The separator is added only when the folder's path doesn't end in one already.
    if (path.GetByteLength() > 0 && path.GetText()[path.GetByteLength() - 1] != '/') path.AppendChar('/');
    path.Append(TString255(kScratchMovieName));
    // 1-2. A scratch movie of one 128 x 128 key frame to show the dialog.
    struct ScratchMovie {
        const TVideoEntryPoints& e;
        const TString& path;
        PAVIFILE file = nullptr;
        PAVISTREAM stream = nullptr;
        ~ScratchMovie() {
            // The stream goes before the file that holds it, and the scratch file is deleted only
            // after both are released. As a destructor this also runs when one of the calls below
            // raises.
            if (stream) e.aviStreamRelease(stream);
            if (file) e.aviFileRelease(file);
            if (KFileSpec* spec = NewFileSpec()) {
                FileSpecHolder holder(spec);
                holder->SetPath(path.GetText(), false);
                if (holder->Exists()) holder->Delete();
            }
        }
    } scratch{e, path};
    // The zeroed block serves as a black picture: 128 pixels of 24 bits make rows of 384 bytes,
    // 49152 bytes in all.
    GlobalDib frame(kScratchFrameSize, kScratchFrameSize, 24);
    FailUnlessAVIOK(e.aviFileOpen(&scratch.file, path.GetText(), OF_CREATE | OF_WRITE, nullptr));
    AVISTREAMINFO info{};
    info.fccType = streamtypeVIDEO;
    info.fccHandler = 0;
    info.dwScale = 1;
    info.dwRate = 1;
    info.dwSuggestedBufferSize = DWORD(-1);
    info.rcFrame = {0, 0, kScratchFrameSize, kScratchFrameSize};
    FailUnlessAVIOK(e.aviFileCreateStream(scratch.file, &scratch.stream, &info));
    // The stream needs its format before it can take a sample.
    FailUnlessAVIOK(e.aviStreamSetFormat(scratch.stream, 0, frame.Header(), frame.FormatSize()));
    FailUnlessAVIOK(e.aviStreamWrite(scratch.stream, 0, 1, frame.Bits(), frame.ImageBytes(), AVIIF_KEYFRAME, nullptr,
                                  nullptr));
    // 3. The dialog on the writer's record; the old blocks stay until it is confirmed.
    void* oldFormat = fOptions.lpFormat;
    void* oldParms = fOptions.lpParms;
    HWND owner = fServices->frameWindow ? fServices->frameWindow() : nullptr;
    const bool chosen =
        e.aviSaveOptions(owner, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE, 1, &scratch.stream, &fOptionsPointer) !=
        FALSE;
    // 5. Confirmed: the record holds the dialog's blocks now.
    if (chosen && fOwnCopies) {
        FreeBlock(oldFormat);
        FreeBlock(oldParms);
        fOwnCopies = 0;
    }
    return chosen;
}

// Writing ----------------------------------------------------------------------------------------------------

void TAVIMovieWriter::MakeFrameBuffer(int32_t width, int32_t height, int16_t bits) {
    FreeFrameBuffer();
    GlobalDib dib(width, height, bits);
    fRowBytes = dib.RowBytes();
    // The header pointer outlives `dib`, because `Release` leaves the block locked;
    // `FreeFrameBuffer` unlocks and frees it later.
    fFrameBuffer = dib.Header();
    fFrameMemory = dib.Release();
}

void TAVIMovieWriter::FreeFrameBuffer() {
    if (fFrameMemory) {
        GlobalUnlock(fFrameMemory);
        GlobalFree(fFrameMemory);
    }
    fFrameMemory = nullptr;
    fFrameBuffer = nullptr;
    fRowBytes = 0;
}

void TAVIMovieWriter::Open(const TString& path, int16_t width, int16_t height, int16_t depth, int16_t frameRate,
                           bool reopen) {
    // Whatever an earlier `Open` left is released first, as the handles are overwritten below.
    Close(false);
    // 1. The settings.
    TMovieWriter::Open(path, width, height, depth, frameRate, reopen);
    fCompressor = nullptr;
    const TVideoEntryPoints& e = Entries();
    TFailureFrame frame;
    try {
        // 2. A new file, or the old one to append to.
        FailUnlessAVIOK(e.aviFileOpen(&fFile, GetOpenedPath().GetText(), reopen ? OF_WRITE : OF_CREATE | OF_WRITE,
                                   nullptr));
        // 3. The stream's record.
        AVISTREAMINFO info{};
        info.fccType = streamtypeVIDEO;
        info.fccHandler = 0;
        info.dwScale = 1;
        // Rate over scale is the number of frames per second, so 25 over 1 plays at 25. A negative
        // rate is raised to 0 before the cast to unsigned.
        info.dwRate = DWORD(std::max<int16_t>(GetFrameRate(), 0));
        // One uncompressed frame: 320 x 240 gives 960 x 240 = 230400 bytes.
        info.dwSuggestedBufferSize = DWORD(std::max(height, int16_t(0))) * DWORD(FrameBufferRowBytes(width, 24));
        info.rcFrame = {0, 0, width, height};
        // 4. The streams: compressed through a compressing stream, or when appending frame by frame.
        if (!reopen) {
            // Without compression both stream members end up holding the same stream, which
            // `Close` must release only once. `info` is used for a new stream only; when
            // appending, the file's stream keeps its own rate and size.
            FailUnlessAVIOK(e.aviFileCreateStream(fFile, &fRawStream, &info));
            if (Compresses())
                FailUnlessAVIOK(e.aviMakeCompressedStream(&fCompressedStream, fRawStream, &fOptions, nullptr));
            else
                fCompressedStream = fRawStream;
        } else {
            FailUnlessAVIOK(e.aviFileGetStream(fFile, &fRawStream, streamtypeVIDEO, 0));
            fCompressedStream = fRawStream;
            if (Compresses()) {
                // Set only when appending with compression, and `WriteFrame` takes a non-null
                // compressor as the sign to compress each image itself.
                fCompressor = e.icOpen(kCompressorType, fOptions.fccHandler, ICMODE_COMPRESS);
                if (!fCompressor) Failure(kAVIFailure);
                // Hands the compressor the settings block from the options, so that appended
                // frames use the chosen parameters.
                e.icSendMessage(fCompressor, ICM_SETSTATE, uintptr_t(fOptions.lpParms), fOptions.cbParms);
            }
        }
        // 5. The 24-bit frame buffer.
        MakeFrameBuffer(width, height, 24);
        // 6. A new stream takes the frames' format.
        if (!reopen)
            FailUnlessAVIOK(e.aviStreamSetFormat(fCompressedStream, 0, fFrameBuffer, LONG(fFrameBuffer->biSize)),
                         kAVIFormatFailure);
        frame.Remove();
    } catch (const TFailure& failure) {
        // Handles not reached yet are still null, so `Close` releases just what was opened. The
        // same failure is then raised again for the caller.
        Close(false);
        Failure(failure.Number(), failure.Message());
    }
}

void TAVIMovieWriter::FillFrameBuffer(TTiledImage& image) {
    const int32_t frameHeight = fFrameBuffer->biHeight;
    uint8_t* bits = reinterpret_cast<uint8_t*>(fFrameBuffer) + fFrameBuffer->biSize;
    // The picture's top row lies last in memory. With 240 rows of 960 bytes it starts at 239 x 960
    // = 229440.
    uint8_t* lastRow = bits + int64_t(frameHeight - 1) * fRowBytes;
    // Only the area that image and buffer share is copied, so nothing is read past the one or
    // written past the other.
    const int32_t width = std::min<int32_t>(image.GetWidth(), fFrameBuffer->biWidth);
    const int32_t height = std::min<int32_t>(image.GetHeight(), frameHeight);
    if (width <= 0 || height <= 0) return;
    const int16_t depth = image.GetDepth();
    if (depth < 24) {
        // Pixel by pixel through the colour table (5-5-5 pixels through their fields).
        const uint32_t* table = image.GetColorTable();
        const int32_t colors = table ? image.GetColorCount() : 0;
        TPixelAccessor at(image);
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = lastRow - int64_t(y) * fRowBytes;
            at.MoveToForReading(0, y);
            for (int32_t x = 0; x < width; ++x, at.NextColumnForReading()) {
                uint32_t color = 0;
                if (depth == 16) {
                    color = WidenFiveFiveFive(at.GetPixel16());
                } else {
                    // Below 8 bits the index is taken from the high end of the byte: at depth 4,
                    // 0xA0 gives 10; at depth 1, 0x80 gives 1.
                    const uint32_t index = depth == 8 ? at.GetPixel8() : uint32_t(at.GetPixel8()) >> (8 - depth);
                    // An index past the table gives black, and so does every index when the image
                    // has no table.
                    color = int64_t(index) < colors ? table[index] : 0;
                }
                PutColor(row + 3 * x, color);
            }
        }
        return;
    }
    // Red, green and blue of deeper images into blue-green-red rows, last row first.
    TPixelBufferDesc desc;
    desc.kind = TPixelBufferDesc::kTile;
    desc.data = lastRow;
    // A negative row length makes the read start at the last row in memory and go upwards, which
    // turns the top-down image into bottom-up rows without a second copy.
    desc.rowBytes = -fRowBytes;
    desc.bitsPerComponent = 8;
    desc.components = 3;
    image.ReadRect(Rect32{0, 0, height, width}, desc, ChannelRange{0, 0, 3});
}

void TAVIMovieWriter::WriteFrame(TTiledImage& image, int32_t frame) {
    // Both exist only between a successful `Open` and `Close`.
    if (!fFrameBuffer || !fCompressedStream) Failure(kAVIFailure);
    if (frame < 1) Failure(-1);
    // 1. The pixels.
    FillFrameBuffer(image);
    const TVideoEntryPoints& e = Entries();
    uint8_t* bits = reinterpret_cast<uint8_t*>(fFrameBuffer) + fFrameBuffer->biSize;
    const LONG imageBytes = LONG(fFrameBuffer->biHeight) * fRowBytes;
    if (fCompressor) {
        // 2. One image compressed on its own, written as it came out.
        LONG size = 0;
        // The image is compressed without reference to an earlier one, which is why it can be
        // marked as a key frame. The holder frees the block on the failures below as well as after
        // the write.
        CompressedImage compressed(e.icImageCompress(fCompressor, 0, reinterpret_cast<BITMAPINFO*>(fFrameBuffer), bits,
                                                     nullptr, LONG(fOptions.dwQuality), &size));
        if (!compressed.Bytes()) Failure(kAVIFailure);
        // The block holds the output header, then the compressed bits.
        BITMAPINFOHEADER header;
        // The block must be large enough for a header before one is read from it, and a negative
        // size would become huge in the unsigned sum below.
        if (compressed.Size() < sizeof header || size < 0) Failure(kAVIFailure);
        std::memcpy(&header, compressed.Bytes(), sizeof header);
        // The header may be longer than the basic 40 bytes, so its own size tells where the data
        // starts. With a 40-byte header and 1000 bytes of data the block must hold at least 1040;
        // the 64-bit sum can't wrap.
        if (header.biSize < sizeof header || uint64_t(header.biSize) + uint64_t(size) > compressed.Size())
            Failure(kAVIFailure);
        // The data is compressed already, so it goes to the raw stream.
        FailUnlessAVIOK(e.aviStreamWrite(fRawStream, frame - 1, 1, compressed.Bytes() + header.biSize, size,
                                      AVIIF_KEYFRAME, nullptr, nullptr));
        return;
    }
    // 3. The frame buffer itself, through the compressing stream when there is one.
    FailUnlessAVIOK(e.aviStreamWrite(fCompressedStream, frame - 1, 1, bits, imageBytes, AVIIF_KEYFRAME, nullptr, nullptr));
}

void TAVIMovieWriter::Close(bool) {
    const TVideoEntryPoints& e = Entries();
    // The destructor, `Open` and its failure path all come through here, so each handle is checked
    // and then cleared, and a second call finds nothing to release.
    if (fCompressor) e.icClose(fCompressor);
    fCompressor = nullptr;
    // The compressing stream is built on the raw one and goes first. When both members hold the
    // same stream, only the release below applies.
    if (fCompressedStream && fCompressedStream != fRawStream) e.aviStreamRelease(fCompressedStream);
    fCompressedStream = nullptr;
    if (fRawStream) e.aviStreamRelease(fRawStream);
    fRawStream = nullptr;
    if (fFile) e.aviFileRelease(fFile);
    fFile = nullptr;
    FreeFrameBuffer();
}
