// plugins/gif/GifCodec.cpp: reading and writing GIF files.
//
// giflib answers GIF_ERROR instead of jumping, so its calls need no guard. Its input and output
// functions (our file access, and a memory block for writing) raise nothing.
#include "plugins/gif/GifCodec.h"

#include "plugins/common/TPlugInFile.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

/// Bytes of the header ("GIF89a") and of the screen descriptor; a file we write without a global
/// colour table has its first extension or image right after them.
constexpr size_t kHeadBytes = 6 + 7;
constexpr uint8_t kTrailer = 0x3B;
/// The graphics control block's disposal: leave the frame in place.
constexpr int kDisposeNone = 1;
/// Bytes of a graphics control block's data.
constexpr int kControlBlockBytes = 4;
/// Alpha below this writes as the transparent index.
constexpr uint8_t kOpaqueFrom = 128;

/// Where the input function reads.
struct TGifSource {
    const TPlugInFile* file = nullptr;
    int64_t position = 0;
    bool ioFailed = false;
};

int ReadData(GifFileType* gif, GifByteType* data, int length) {
    auto* source = static_cast<TGifSource*>(gif->UserData);
    if (length <= 0) return 0;
    const int64_t n = source->file->ReadSomeAt(source->position, data, size_t(length));
    if (n < 0) {
        source->ioFailed = true;
        return 0;
    }
    source->position += n;
    return int(n);
}

int WriteData(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    if (length <= 0) return 0;
    out->insert(out->end(), data, data + length);
    return length;
}

/// Closes a giflib decoder or encoder on every path.
struct TGifDecoder {
    GifFileType* gif = nullptr;
    ~TGifDecoder() {
        if (gif) DGifCloseFile(gif, nullptr);
    }
};
struct TGifEncoder {
    GifFileType* gif = nullptr;
    ~TGifEncoder() {
        if (gif) EGifCloseFile(gif, nullptr);
    }
};
struct TColorMap {
    ColorMapObject* map = nullptr;
    ~TColorMap() { GifFreeMapObject(map); }
};

// GIF Codec Definition
class TGifCodec final : public TFormatCodec {
public:
    void StartRead(const TPlugInFile& file, TImageDescription& image) override;
    void ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void StartWrite(const TPlugInFile& file, const TImageDescription& image) override;
    void WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void FinishWrite() override;

private:
    int16_t ReadFailure() const { return fSource.ioFailed ? kFileError : kCannotRead; }
    /// Reads a graphics control extension's first block: the transparent index it names.
    void ReadControlBlock(const GifByteType* block);
    /// Decodes the first image onto the screen-sized canvas.
    void DecodeImage();
    /// Starts the encoder: the screen, the extensions, the image descriptor with `colors`
    /// (`count` entries, a power of two) and `transparent` (an index, or NO_TRANSPARENT_COLOR).
    void StartEncoder(const GifColorType* colors, int count, int transparent);
    /// The control extension of a frame or of a still image with a transparent index.
    void PutExtensions(int transparent);
    void PutLine(const uint8_t* row);
    /// Encodes the colour image kept by the writes through a table of its colours.
    void EncodeColourImage();

    TGifSource fSource;
    std::vector<uint8_t> fOutput; ///< the encoder's bytes (outlives the encoder, which may still write)
    TGifDecoder fDecoder;
    TGifEncoder fEncoder;
    const TPlugInFile* fFile = nullptr;
    TImageMode fMode = TImageMode::Indexed;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fNextRow = 0;
    uint8_t fBackground = 0;
    int fTransparent = NO_TRANSPARENT_COLOR; ///< the first image's transparent index
    GifColorType fColors[256] = {};          ///< the table the read indices name
    std::vector<uint8_t> fCanvas;            ///< the screen's indices, made at the first read
    std::vector<GifPixelType> fLine;
    std::vector<uint8_t> fPixels; ///< the rows of a colour image, kept until the table is known
};

void TGifCodec::ReadControlBlock(const GifByteType* block) {
    // The block is its size byte and its data.
    if (!block || block[0] != kControlBlockBytes) FailPlugIn(kCannotRead);
    GraphicsControlBlock control{};
    if (DGifExtensionToGCB(kControlBlockBytes, block + 1, &control) == GIF_ERROR) FailPlugIn(kCannotRead);
    fTransparent = control.TransparentColor;
}

void TGifCodec::StartRead(const TPlugInFile& file, TImageDescription& image) {
    fSource.file = &file;
    int error = 0;
    fDecoder.gif = DGifOpen(&fSource, ReadData, &error);
    if (!fDecoder.gif) FailPlugIn(error == D_GIF_ERR_NOT_ENOUGH_MEM ? kOutOfMemory : ReadFailure());
    GifFileType* gif = fDecoder.gif;
    if (gif->SWidth <= 0 || gif->SHeight <= 0) FailPlugIn(kCannotRead);
    // Up to the first image, past any extensions; the last control extension before it names
    // its transparent index.
    fTransparent = NO_TRANSPARENT_COLOR;
    for (GifRecordType record = UNDEFINED_RECORD_TYPE; record != IMAGE_DESC_RECORD_TYPE;) {
        if (DGifGetRecordType(gif, &record) == GIF_ERROR) FailPlugIn(ReadFailure());
        if (record == TERMINATE_RECORD_TYPE) FailPlugIn(kCannotRead);
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) FailPlugIn(ReadFailure());
            if (code == GRAPHICS_EXT_FUNC_CODE) ReadControlBlock(block);
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) FailPlugIn(ReadFailure());
        }
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) FailPlugIn(ReadFailure());
    const ColorMapObject* colors = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
    if (!colors || colors->ColorCount < 1 || colors->ColorCount > 256 || !colors->Colors)
        FailPlugIn(kCannotRead);

    image = TImageDescription{};
    // A transparent index makes the image RGB with alpha, where the host takes it.
    const bool alpha = fTransparent != NO_TRANSPARENT_COLOR && HostTakes(kModeRGB);
    image.mode = alpha ? TImageMode::RGB : TImageMode::Indexed;
    image.width = gif->SWidth;
    image.height = gif->SHeight;
    image.planes = alpha ? 4 : 1;
    std::fill(std::begin(fColors), std::end(fColors), GifColorType{});
    std::copy_n(colors->Colors, colors->ColorCount, fColors);
    if (!alpha)
        for (int i = 0; i < 256; ++i) {
            image.red[i] = fColors[i].Red;
            image.green[i] = fColors[i].Green;
            image.blue[i] = fColors[i].Blue;
        }
    // The screen around the image is transparent when the image has a transparent index.
    if (fTransparent != NO_TRANSPARENT_COLOR)
        fBackground = uint8_t(fTransparent);
    else
        fBackground = gif->SColorMap ? uint8_t(gif->SBackGroundColor) : 0;
    fMode = image.mode;
    fWidth = image.width;
    fHeight = image.height;
    fNextRow = 0;
}

void TGifCodec::DecodeImage() {
    GifFileType* gif = fDecoder.gif;
    const GifImageDesc& desc = gif->Image;
    if (desc.Width < 0 || desc.Height < 0 || desc.Left < 0 || desc.Top < 0) FailPlugIn(kCannotRead);
    fCanvas.assign(size_t(fWidth) * size_t(fHeight), fBackground);
    fLine.resize(size_t(std::max(desc.Width, 1)));
    // Interlaced images store every eighth row from 0, every eighth from 4, every fourth from 2,
    // then every second from 1.
    static const int kStarts[] = {0, 4, 2, 1};
    static const int kSteps[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int start = desc.Interlace ? kStarts[pass] : 0;
        const int step = desc.Interlace ? kSteps[pass] : 1;
        for (int y = start; y < desc.Height; y += step) {
            if (desc.Width > 0 && DGifGetLine(gif, fLine.data(), desc.Width) == GIF_ERROR)
                FailPlugIn(ReadFailure());
            // The image may reach past the screen: only the part on it is kept.
            const int64_t row = int64_t(desc.Top) + y;
            if (row >= fHeight || desc.Left >= fWidth) continue;
            const int64_t count = std::min<int64_t>(desc.Width, fWidth - desc.Left);
            std::copy_n(fLine.data(), count, fCanvas.data() + row * fWidth + desc.Left);
        }
    }
}

void TGifCodec::ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) {
    if (count > fHeight - fNextRow) FailPlugIn(kBadParameters);
    if (fCanvas.empty()) DecodeImage();
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* indices = fCanvas.data() + int64_t(fNextRow + i) * fWidth;
        uint8_t* row = rows + i * rowBytes;
        if (fMode == TImageMode::Indexed) {
            std::copy_n(indices, fWidth, row);
            continue;
        }
        for (int32_t x = 0; x < fWidth; ++x, row += 4) {
            const GifColorType& color = fColors[indices[x]];
            row[0] = color.Red;
            row[1] = color.Green;
            row[2] = color.Blue;
            row[3] = indices[x] == fTransparent ? 0 : 255;
        }
    }
    fNextRow += count;
}

void TGifCodec::PutExtensions(int transparent) {
    GifFileType* gif = fEncoder.gif;
    TAnimation* animation = GetAnimation();
    if (!animation && transparent == NO_TRANSPARENT_COLOR) return;
    if (animation && animation->framesWritten == 0 && animation->loop) {
        // NETSCAPE2.0: sub-block 1 holds the repeat count, 0 for ever.
        static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType kRepeat[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, sizeof kApplication, kApplication) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, sizeof kRepeat, kRepeat) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif) == GIF_ERROR)
            FailPlugIn(kOutOfMemory);
    }
    GraphicsControlBlock control{};
    control.DisposalMode = animation ? kDisposeNone : DISPOSAL_UNSPECIFIED;
    control.TransparentColor = transparent;
    control.DelayTime = animation ? int(std::lround(100.0 / std::max(animation->frameRate, 1))) : 0;
    GifByteType block[kControlBlockBytes];
    const size_t size = EGifGCBToExtension(&control, block);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(size), block) == GIF_ERROR)
        FailPlugIn(kOutOfMemory);
}

void TGifCodec::StartEncoder(const GifColorType* colors, int count, int transparent) {
    TColorMap map;
    map.map = GifMakeMapObject(count, colors);
    if (!map.map) FailPlugIn(kOutOfMemory);
    int error = 0;
    fOutput.clear();
    fEncoder.gif = EGifOpen(&fOutput, WriteData, &error);
    if (!fEncoder.gif) FailPlugIn(kOutOfMemory);
    // Extensions need the 89a header.
    EGifSetGifVersion(fEncoder.gif, GetAnimation() != nullptr || transparent != NO_TRANSPARENT_COLOR);
    if (EGifPutScreenDesc(fEncoder.gif, fWidth, fHeight, 8, 0, nullptr) == GIF_ERROR)
        FailPlugIn(kOutOfMemory);
    PutExtensions(transparent);
    if (EGifPutImageDesc(fEncoder.gif, 0, 0, fWidth, fHeight, false, map.map) == GIF_ERROR)
        FailPlugIn(kOutOfMemory);
}

void TGifCodec::StartWrite(const TPlugInFile& file, const TImageDescription& image) {
    const bool oneBit = image.mode == TImageMode::Bitmap && image.depth == 1 && image.planes == 1;
    const bool oneByte = (image.mode == TImageMode::Grayscale || image.mode == TImageMode::Indexed) &&
                         image.depth == 8 && image.planes == 1;
    // Colour with alpha is written through a table of its colours (what a file with a transparent
    // index reads as); colour without alpha the host reduces to a table first.
    const bool withAlpha = image.mode == TImageMode::RGB && image.depth == 8 && image.planes == 4;
    // GIF sides are 16-bit.
    if (!(oneBit || oneByte || withAlpha) || image.width <= 0 || image.height <= 0 || image.width > 0xFFFF ||
        image.height > 0xFFFF)
        FailPlugIn(kBadParameters);
    TAnimation* animation = GetAnimation();
    const bool first = !animation || animation->framesWritten == 0;
    if (animation && !first && (image.width > animation->width || image.height > animation->height))
        FailPlugIn(kBadParameters); // a frame larger than the animation's screen
    fFile = &file;
    fMode = image.mode;
    fWidth = image.width;
    fHeight = image.height;
    fNextRow = 0;
    fLine.resize(size_t(fWidth));
    if (withAlpha) {
        // The table is known once every row is in.
        fPixels.clear();
        fPixels.reserve(size_t(fWidth) * size_t(fHeight) * 4);
        return;
    }

    // The colour table: a bitmap's white and black, a grey ramp, or the image's.
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i) {
        if (oneBit)
            colors[i].Red = colors[i].Green = colors[i].Blue = i == 0 ? 255 : 0;
        else if (image.mode == TImageMode::Grayscale)
            colors[i].Red = colors[i].Green = colors[i].Blue = GifByteType(i);
        else
            colors[i] = {image.red[i], image.green[i], image.blue[i]};
    }
    StartEncoder(colors, oneBit ? 2 : 256, NO_TRANSPARENT_COLOR);
}

void TGifCodec::PutLine(const uint8_t* row) {
    // giflib masks the line it is given in place, so it gets a copy.
    if (fMode == TImageMode::Bitmap)
        for (int32_t x = 0; x < fWidth; ++x) fLine[size_t(x)] = (row[x / 8] >> (7 - x % 8)) & 1;
    else
        std::copy_n(row, fWidth, fLine.data());
    if (EGifPutLine(fEncoder.gif, fLine.data(), fWidth) == GIF_ERROR) FailPlugIn(kOutOfMemory);
}

void TGifCodec::WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) {
    if (count > fHeight - fNextRow) FailPlugIn(kBadParameters);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* row = rows + i * rowBytes;
        if (fMode == TImageMode::RGB)
            fPixels.insert(fPixels.end(), row, row + int64_t(fWidth) * 4);
        else
            PutLine(row);
    }
    fNextRow += count;
}

void TGifCodec::EncodeColourImage() {
    // The opaque colours in the order met, then one entry for every transparent pixel, in the
    // colour of the first of them.
    GifColorType colors[256] = {};
    int count = 0;
    int transparent = NO_TRANSPARENT_COLOR;
    GifColorType clearColor{};
    std::unordered_map<uint32_t, uint8_t> indexOf;
    std::vector<uint8_t> indices(fPixels.size() / 4);
    std::vector<size_t> clear; // the transparent pixels
    for (size_t i = 0; i < indices.size(); ++i) {
        const uint8_t* p = fPixels.data() + i * 4;
        if (p[3] < kOpaqueFrom) {
            if (clear.empty()) clearColor = {p[0], p[1], p[2]};
            clear.push_back(i);
            continue;
        }
        const uint32_t key = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        auto [at, added] = indexOf.try_emplace(key, uint8_t(count));
        if (added) {
            if (count == 256) FailPlugIn(kBadParameters); // more colours than a table holds
            colors[count++] = {p[0], p[1], p[2]};
        }
        indices[i] = at->second;
    }
    if (!clear.empty()) {
        if (count == 256) FailPlugIn(kBadParameters); // no entry left for the transparent pixels
        transparent = count;
        colors[transparent] = clearColor;
        for (size_t i : clear) indices[i] = uint8_t(transparent);
    }
    fPixels.clear();
    fPixels.shrink_to_fit();
    int tableSize = 2; // a power of two
    while (tableSize < std::max(count, transparent + 1)) tableSize *= 2;
    StartEncoder(colors, tableSize, transparent);
    for (int32_t y = 0; y < fHeight; ++y) PutLine(indices.data() + int64_t(y) * fWidth);
}

void TGifCodec::FinishWrite() {
    if (fNextRow != fHeight) FailPlugIn(kBadParameters);
    if (fMode == TImageMode::RGB) EncodeColourImage();
    const int closed = EGifCloseFile(fEncoder.gif, nullptr);
    fEncoder.gif = nullptr;
    if (closed == GIF_ERROR || fOutput.size() <= kHeadBytes || fOutput.back() != kTrailer)
        FailPlugIn(kOutOfMemory);
    TAnimation* animation = GetAnimation();
    if (!animation || animation->framesWritten == 0) {
        fFile->WriteAt(0, fOutput.data(), fOutput.size());
        if (animation) {
            animation->width = fWidth;
            animation->height = fHeight;
            animation->endOffset = int64_t(fOutput.size()) - 1;
            animation->framesWritten = 1;
        }
        return;
    }
    // A later frame: its extensions and image, without the header and screen, over the trailer.
    const size_t frameBytes = fOutput.size() - kHeadBytes;
    fFile->WriteAt(animation->endOffset, fOutput.data() + kHeadBytes, frameBytes);
    animation->endOffset += int64_t(frameBytes) - 1;
    ++animation->framesWritten;
}

} // namespace

std::unique_ptr<TFormatCodec> MakeGifCodec() {
    return std::make_unique<TGifCodec>();
}
