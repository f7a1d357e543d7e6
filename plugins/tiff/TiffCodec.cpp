// plugins/tiff/TiffCodec.cpp: reading and writing TIFF files.
#include "plugins/tiff/TiffCodec.h"

#include "plugins/common/TPlugInFile.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

/// CMYK images: a mode of the interface that only this codec among ours hands and takes, so it is
/// not one of `TImageMode`'s names (the others switch over those).
constexpr TImageMode kCmyk = TImageMode(kModeCMYK);

/// The largest single block libtiff may allocate for one file (strips, tiles, tables).
constexpr tmsize_t kMaxLibraryBlock = tmsize_t(256) << 20;

/// Where libtiff's client procedures read or write.
struct TTiffStream {
    const TPlugInFile* file = nullptr;
    int64_t position = 0;
    bool ioFailed = false; ///< the operating system refused (not a short file)
};

TTiffStream* StreamOf(thandle_t handle) {
    return static_cast<TTiffStream*>(handle);
}

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    TTiffStream* stream = StreamOf(handle);
    if (size < 0) return -1;
    const int64_t n = stream->file->ReadSomeAt(stream->position, buffer, size_t(size));
    if (n < 0) {
        stream->ioFailed = true;
        return -1;
    }
    stream->position += n;
    return tmsize_t(n);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
    TTiffStream* stream = StreamOf(handle);
    if (size < 0 || !stream->file->TryWriteAt(stream->position, buffer, size_t(size))) {
        stream->ioFailed = true;
        return -1;
    }
    stream->position += size;
    return size;
}

toff_t SizeProc(thandle_t handle) {
    try {
        return toff_t(StreamOf(handle)->file->GetLength());
    } catch (const TPlugInError&) { // the library takes 0 for a file it cannot measure
        return 0;
    }
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    TTiffStream* stream = StreamOf(handle);
    const int64_t base = whence == SEEK_CUR   ? stream->position
                         : whence == SEEK_END ? int64_t(SizeProc(handle))
                                              : 0;
    int64_t target = 0;
    if (__builtin_add_overflow(base, int64_t(offset), &target) || target < 0) return toff_t(-1);
    stream->position = target;
    return toff_t(target);
}

int CloseProc(thandle_t) {
    return 0;
} // the host owns the file

int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void UnmapProc(thandle_t, void*, toff_t) {}

/// libtiff's messages are not shown: a failed call is answered with the plug-in's result code.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

/// A colour sample premultiplied by its alpha made straight again (0 where nothing shows).
uint8_t Unpremultiply(uint8_t colour, uint8_t alpha) {
    if (alpha == 0) return 0;
    return uint8_t(std::min(255, (colour * 255 + alpha / 2) / alpha));
}

/// Unpremultiplies `count` pixels of red, green, blue and alpha.
void UnpremultiplyPixels(uint8_t* pixels, int64_t count) {
    for (int64_t i = 0; i < count; ++i, pixels += 4)
        for (int c = 0; c < 3; ++c) pixels[c] = Unpremultiply(pixels[c], pixels[3]);
}

TIFF* OpenTiff(TTiffStream& stream, const char* mode) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) FailPlugIn(kOutOfMemory);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryBlock);
    TIFFOpenOptionsSetErrorHandlerExtR(options, QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, QuietHandler, nullptr);
    TIFF* tiff = TIFFClientOpenExt("image", mode, &stream, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                   MapProc, UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return tiff;
}

// TIFF Codec Definition
class TTiffCodec final : public TFormatCodec {
public:
    ~TTiffCodec() override;
    void StartRead(const TPlugInFile& file, TImageDescription& image) override;
    void ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void StartWrite(const TPlugInFile& file, const TImageDescription& image) override;
    void WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void FinishWrite() override;

private:
    /// How rows are read.
    enum class Path {
        Scanlines, ///< strips whose samples are already the interface's layout
        Tiles,     ///< tiles of that layout
        GreyAlpha, ///< strips of grey and alpha samples (8 or 16 bits), spread to RGBA here
        Rgba       ///< libtiff's conversion of anything else to RGBA
    };

    /// The code for a libtiff failure: a refused read or write, else a damaged file.
    int16_t FailureCode(int16_t damaged) const { return fStream.ioFailed ? kFileError : damaged; }
    void DescribeOwnLayout(uint16_t photometric, uint16_t bits, uint16_t samples, TImageDescription& image);
    void PrepareTiles();
    void LoadTileRow(int32_t top);
    void ReadRgbaRows(uint8_t* rows, int64_t rowBytes, int32_t count);
    void SpreadGreyAlpha(uint8_t* row) const;
    void LoadRaster(int32_t top, int32_t rows);

    TTiffStream fStream;
    TIFF* fTiff = nullptr;
    bool fWriting = false;
    Path fPath = Path::Scanlines;
    bool fInvert = false;        ///< the file uses the other grey convention: every bit is inverted
    bool fPremultiplied = false; ///< colours come premultiplied by alpha: made straight
    int64_t fBitsPerPixel = 8;
    TIFFRGBAImage fRgba = {};
    bool fRgbaBegun = false;
    int32_t fWidth = 0, fHeight = 0, fNextRow = 0;
    int fPlanes = 3;
    int fSampleBytes = 1;
    int64_t fRowBytes = 0;
    std::vector<uint32_t> fRaster; ///< converted rows `fRasterTop` on (`fRasterRows` of them)
    int32_t fRasterTop = 0, fRasterRows = 0;
    int32_t fRgbaUnit = 0; ///< rows converted at once: a strip or tile row; 0 the band asked for
    std::vector<uint8_t> fRow;
    // Tiles: the size of one, and every tile of the tile row beginning at `fTileRowTop`.
    uint32_t fTileWidth = 0, fTileHeight = 0;
    int64_t fTileRowBytes = 0;
    std::vector<uint8_t> fTile;
    std::vector<uint8_t> fTileRow;
    int32_t fTileRowTop = -1;
};

TTiffCodec::~TTiffCodec() {
    if (fRgbaBegun) TIFFRGBAImageEnd(&fRgba);
    if (!fTiff) return;
    if (fWriting)
        TIFFCleanup(fTiff); // an unfinished write: nothing more goes into the file
    else
        TIFFClose(fTiff);
}

void TTiffCodec::DescribeOwnLayout(uint16_t photometric, uint16_t bits, uint16_t samples,
                                   TImageDescription& image) {
    image.depth = 8;
    image.planes = int16_t(samples);
    fBitsPerPixel = int64_t(bits) * samples;
    if (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) {
        // The interface's bitmap sets black bits; its grays run from black.
        image.mode = bits == 1 ? TImageMode::Bitmap : TImageMode::Grayscale;
        image.depth = int16_t(bits);
        const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
        fInvert = whiteIsZero != (bits == 1);
    } else if (photometric == PHOTOMETRIC_SEPARATED) {
        image.mode = kCmyk;
    } else if (photometric == PHOTOMETRIC_PALETTE) {
        image.mode = TImageMode::Indexed;
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(fTiff, TIFFTAG_COLORMAP, &red, &green, &blue)) FailPlugIn(kCannotRead);
        // Maps written with 8-bit values instead of 16-bit ones are taken as they stand.
        bool eightBit = true;
        for (int i = 0; i < 256 && eightBit; ++i) eightBit = red[i] < 256 && green[i] < 256 && blue[i] < 256;
        const int shift = eightBit ? 0 : 8;
        for (int i = 0; i < 256; ++i) {
            image.red[i] = uint8_t(red[i] >> shift);
            image.green[i] = uint8_t(green[i] >> shift);
            image.blue[i] = uint8_t(blue[i] >> shift);
        }
    } else {
        image.mode = TImageMode::RGB;
        // Alpha the file calls associated comes with premultiplied colours.
        uint16_t extraCount = 0;
        uint16_t* extra = nullptr;
        fPremultiplied = samples == 4 && TIFFGetField(fTiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) &&
                         extraCount > 0 && extra[0] == EXTRASAMPLE_ASSOCALPHA;
    }
}

void TTiffCodec::StartRead(const TPlugInFile& file, TImageDescription& image) {
    fStream.file = &file;
    fTiff = OpenTiff(fStream, "rm");
    if (!fTiff) FailPlugIn(FailureCode(kCannotRead));

    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, photometric = 0xFFFF, planar = PLANARCONFIG_CONTIG, inks = INKSET_CMYK;
    if (!TIFFGetField(fTiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(fTiff, TIFFTAG_IMAGELENGTH, &height))
        FailPlugIn(kCannotRead);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) FailPlugIn(kCannotRead);
    TIFFGetFieldDefaulted(fTiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(fTiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(fTiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(fTiff, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(fTiff, TIFFTAG_INKSET, &inks);

    image = TImageDescription{};
    image.width = fWidth = int32_t(width);
    image.height = fHeight = int32_t(height);

    // Our own layouts come straight from the strips or tiles; libtiff converts everything else.
    // (Its conversion cannot read uncompressed tiles without mapping the file into memory, which
    // we do not do: a file that shrinks under a mapping stops the program.)
    const bool contiguous = planar == PLANARCONFIG_CONTIG || samples == 1;
    const bool grey = (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) &&
                      samples == 1 && (bits == 1 || bits == 8);
    const bool palette = photometric == PHOTOMETRIC_PALETTE && samples == 1 && bits == 8;
    const bool rgb = photometric == PHOTOMETRIC_RGB && bits == 8 && (samples == 3 || samples == 4);
    const bool cmyk = photometric == PHOTOMETRIC_SEPARATED && inks == INKSET_CMYK && bits == 8 &&
                      samples == 4 && HostTakes(kModeCMYK);
    // Grey with alpha: libtiff's conversion keeps no alpha of 16-bit grey, so strips of it are
    // read here.
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    const bool greyAlpha = (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) &&
                           samples == 2 && (bits == 8 || bits == 16) && contiguous && !TIFFIsTiled(fTiff) &&
                           TIFFGetField(fTiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount == 1;
    if (greyAlpha) {
        fPath = Path::GreyAlpha;
        image.mode = TImageMode::RGB;
        image.depth = 8;
        image.planes = 4;
        fSampleBytes = bits / 8;
        fInvert = photometric == PHOTOMETRIC_MINISWHITE;
        fPremultiplied = extra[0] == EXTRASAMPLE_ASSOCALPHA;
        const uint64_t lineBytes = uint64_t(width) * 2 * uint64_t(fSampleBytes);
        if (lineBytes > uint64_t(kMaxLibraryBlock) || TIFFScanlineSize64(fTiff) != lineBytes)
            FailPlugIn(kCannotRead);
        fRow.assign(size_t(lineBytes), 0);
    } else if (contiguous && (grey || palette || rgb || cmyk)) {
        DescribeOwnLayout(photometric, bits, samples, image);
        fRowBytes = image.RowBytes();
        if (TIFFIsTiled(fTiff)) {
            fPath = Path::Tiles;
            PrepareTiles();
        } else {
            fPath = Path::Scanlines;
            if (TIFFScanlineSize64(fTiff) != uint64_t(fRowBytes)) FailPlugIn(kCannotRead);
        }
    } else {
        char message[1024] = {};
        if (!TIFFRGBAImageOK(fTiff, message) || !TIFFRGBAImageBegin(&fRgba, fTiff, 0, message))
            FailPlugIn(kCannotRead);
        fRgbaBegun = true;
        fRgba.req_orientation = ORIENTATION_TOPLEFT;
        fPath = Path::Rgba;
        image.mode = TImageMode::RGB;
        image.depth = 8;
        image.planes = fRgba.alpha ? 4 : 3;
        // Associated alpha comes premultiplied; the conversion premultiplies unassociated alpha
        // too, but only in RGB files (grey ones keep their colours straight).
        fPremultiplied = fRgba.alpha == EXTRASAMPLE_ASSOCALPHA ||
                         (fRgba.alpha == EXTRASAMPLE_UNASSALPHA && photometric == PHOTOMETRIC_RGB);
        // libtiff decodes whole strips or tiles: a strip or row of tiles is converted at once, so
        // that bands of fewer rows do not decode it again each time (unless that is too big).
        uint32_t unit = 0;
        if (TIFFIsTiled(fTiff) ? TIFFGetField(fTiff, TIFFTAG_TILELENGTH, &unit)
                               : TIFFGetFieldDefaulted(fTiff, TIFFTAG_ROWSPERSTRIP, &unit))
            fRgbaUnit = int32_t(std::clamp<uint32_t>(unit, 1, height));
        if (uint64_t(fRgbaUnit) * width * 4 > uint64_t(kMaxLibraryBlock)) fRgbaUnit = 0;
    }
    fPlanes = image.planes;
    fRowBytes = image.RowBytes();

    // Resolution: pixels per inch or per centimetre; none without a unit.
    float xRes = 0, yRes = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(fTiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    const double scale = unit == RESUNIT_INCH ? 1.0 : unit == RESUNIT_CENTIMETER ? 2.54 : 0.0;
    if (TIFFGetField(fTiff, TIFFTAG_XRESOLUTION, &xRes)) image.hRes = DpiToFixed(xRes * scale);
    if (TIFFGetField(fTiff, TIFFTAG_YRESOLUTION, &yRes)) image.vRes = DpiToFixed(yRes * scale);
    fNextRow = 0;
}

void TTiffCodec::PrepareTiles() {
    if (!TIFFGetField(fTiff, TIFFTAG_TILEWIDTH, &fTileWidth) ||
        !TIFFGetField(fTiff, TIFFTAG_TILELENGTH, &fTileHeight))
        FailPlugIn(kCannotRead);
    // Tiles of bits must begin on whole bytes; the tile must be the size its layout says, and it
    // and the row of tiles must fit in the memory we allow the library.
    if (fTileWidth == 0 || fTileHeight == 0 || (fTileWidth * fBitsPerPixel) % 8 != 0) FailPlugIn(kCannotRead);
    fTileRowBytes = int64_t(fTileWidth) * fBitsPerPixel / 8;
    const uint64_t tileBytes = uint64_t(fTileRowBytes) * fTileHeight;
    if (TIFFTileSize64(fTiff) != tileBytes || tileBytes > uint64_t(kMaxLibraryBlock) ||
        uint64_t(fRowBytes) * std::min<uint64_t>(fTileHeight, uint64_t(fHeight)) > uint64_t(kMaxLibraryBlock))
        FailPlugIn(kCannotRead);
}

void TTiffCodec::LoadTileRow(int32_t top) {
    const int64_t rows = std::min<int64_t>(fTileHeight, fHeight - top);
    if (fTile.empty()) {
        fTile.assign(size_t(fTileRowBytes * fTileHeight), 0);
        fTileRow.assign(size_t(fRowBytes * std::min<int64_t>(fTileHeight, fHeight)), 0);
    }
    for (int64_t left = 0, x = 0; x < fWidth; x += fTileWidth, left += fTileRowBytes) {
        if (TIFFReadTile(fTiff, fTile.data(), uint32_t(x), uint32_t(top), 0, 0) < 0)
            FailPlugIn(FailureCode(kCannotRead));
        const int64_t bytes = std::min(fTileRowBytes, fRowBytes - left);
        for (int64_t r = 0; r < rows; ++r)
            std::copy_n(fTile.data() + r * fTileRowBytes, bytes, fTileRow.data() + r * fRowBytes + left);
    }
    fTileRowTop = top;
}

void TTiffCodec::ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) {
    if (count > fHeight - fNextRow) FailPlugIn(kBadParameters);
    if (fPath == Path::Rgba) return ReadRgbaRows(rows, rowBytes, count);
    for (int32_t i = 0; i < count; ++i, ++fNextRow) {
        uint8_t* row = rows + i * rowBytes;
        if (fPath == Path::GreyAlpha) {
            if (TIFFReadScanline(fTiff, fRow.data(), uint32_t(fNextRow), 0) < 0)
                FailPlugIn(FailureCode(kCannotRead));
            SpreadGreyAlpha(row);
            continue;
        }
        if (fPath == Path::Scanlines) {
            if (TIFFReadScanline(fTiff, row, uint32_t(fNextRow), 0) < 0) FailPlugIn(FailureCode(kCannotRead));
        } else {
            const int32_t top = int32_t(fNextRow / fTileHeight * fTileHeight);
            if (top != fTileRowTop) LoadTileRow(top);
            std::copy_n(fTileRow.data() + (fNextRow - top) * fRowBytes, fRowBytes, row);
        }
        if (fInvert)
            for (int64_t b = 0; b < fRowBytes; ++b) row[b] = uint8_t(~row[b]);
        if (fPremultiplied) UnpremultiplyPixels(row, fWidth);
        if (fBitsPerPixel == 1 && fWidth % 8) row[fRowBytes - 1] &= uint8_t(0xFF << (8 - fWidth % 8));
    }
}

void TTiffCodec::SpreadGreyAlpha(uint8_t* row) const {
    // The high byte of a 16-bit sample (libtiff hands them over in the machine's order).
    auto sample = [&](int64_t index) {
        if (fSampleBytes == 1) return fRow[size_t(index)];
        uint16_t word;
        std::memcpy(&word, fRow.data() + index * 2, sizeof word);
        return uint8_t(word >> 8);
    };
    for (int32_t x = 0; x < fWidth; ++x) {
        uint8_t grey = sample(2 * int64_t(x));
        if (fInvert) grey = uint8_t(~grey);
        row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = grey;
        row[4 * x + 3] = sample(2 * int64_t(x) + 1);
    }
    if (fPremultiplied) UnpremultiplyPixels(row, fWidth);
}

void TTiffCodec::LoadRaster(int32_t top, int32_t rows) {
    // Rows from libtiff, one 32-bit word per pixel.
    fRaster.assign(size_t(fWidth) * size_t(rows), 0);
    fRgba.row_offset = top;
    fRgba.col_offset = 0;
    if (!TIFFRGBAImageGet(&fRgba, fRaster.data(), uint32_t(fWidth), uint32_t(rows)))
        FailPlugIn(FailureCode(kCannotRead));
    fRasterTop = top;
    fRasterRows = rows;
}

void TTiffCodec::ReadRgbaRows(uint8_t* rows, int64_t rowBytes, int32_t count) {
    for (int32_t i = 0; i < count; ++i, ++fNextRow) {
        if (fNextRow < fRasterTop || fNextRow >= fRasterTop + fRasterRows) {
            if (fRgbaUnit) {
                const int32_t top = fNextRow / fRgbaUnit * fRgbaUnit;
                LoadRaster(top, std::min(fRgbaUnit, fHeight - top));
            } else {
                LoadRaster(fNextRow, count - i);
            }
        }
        const uint32_t* source = fRaster.data() + size_t(fNextRow - fRasterTop) * size_t(fWidth);
        uint8_t* row = rows + i * rowBytes;
        for (int32_t x = 0; x < fWidth; ++x, row += fPlanes) {
            row[0] = uint8_t(TIFFGetR(source[x]));
            row[1] = uint8_t(TIFFGetG(source[x]));
            row[2] = uint8_t(TIFFGetB(source[x]));
            if (fPlanes == 4) row[3] = uint8_t(TIFFGetA(source[x]));
        }
        if (fPremultiplied) UnpremultiplyPixels(rows + i * rowBytes, fWidth);
    }
}

void TTiffCodec::StartWrite(const TPlugInFile& file, const TImageDescription& image) {
    uint16_t photometric, bits = 8, samples = 1;
    switch (image.mode) {
    case TImageMode::Bitmap:
        photometric = PHOTOMETRIC_MINISWHITE; // a set bit is black, as in the interface
        bits = 1;
        if (image.depth != 1 || image.planes != 1) FailPlugIn(kBadParameters);
        break;
    case TImageMode::Grayscale:
    case TImageMode::Indexed:
        photometric = image.mode == TImageMode::Grayscale ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE;
        if (image.depth != 8 || image.planes != 1) FailPlugIn(kBadParameters);
        break;
    case TImageMode::RGB:
        photometric = PHOTOMETRIC_RGB;
        samples = uint16_t(image.planes);
        if (image.depth != 8 || (samples != 3 && samples != 4)) FailPlugIn(kBadParameters);
        break;
    default:
        if (image.mode != kCmyk || image.depth != 8 || image.planes != 4) FailPlugIn(kBadParameters);
        photometric = PHOTOMETRIC_SEPARATED;
        samples = 4;
    }
    if (image.width <= 0 || image.height <= 0) FailPlugIn(kBadParameters);

    fStream.file = &file;
    fWriting = true;
    fTiff = OpenTiff(fStream, "w");
    if (!fTiff) FailPlugIn(FailureCode(kFileError));
    fWidth = image.width;
    fHeight = image.height;
    fRowBytes = image.RowBytes();
    bool ok = TIFFSetField(fTiff, TIFFTAG_IMAGEWIDTH, uint32_t(fWidth)) &&
              TIFFSetField(fTiff, TIFFTAG_IMAGELENGTH, uint32_t(fHeight)) &&
              TIFFSetField(fTiff, TIFFTAG_BITSPERSAMPLE, bits) &&
              TIFFSetField(fTiff, TIFFTAG_SAMPLESPERPIXEL, samples) &&
              TIFFSetField(fTiff, TIFFTAG_PHOTOMETRIC, photometric) &&
              TIFFSetField(fTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(fTiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
              TIFFSetField(fTiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(fTiff, TIFFTAG_XRESOLUTION, float(ResolutionToWrite(image.hRes) / 65536.0)) &&
              TIFFSetField(fTiff, TIFFTAG_YRESOLUTION, float(ResolutionToWrite(image.vRes) / 65536.0)) &&
              TIFFSetField(fTiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (ok && image.mode == TImageMode::RGB && samples == 4) {
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(fTiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), extra);
    }
    if (ok && image.mode == kCmyk) ok = TIFFSetField(fTiff, TIFFTAG_INKSET, INKSET_CMYK);
    if (ok && image.mode == TImageMode::Indexed) {
        uint16_t red[256], green[256], blue[256];
        for (int i = 0; i < 256; ++i) {
            red[i] = uint16_t(image.red[i] * 257);
            green[i] = uint16_t(image.green[i] * 257);
            blue[i] = uint16_t(image.blue[i] * 257);
        }
        ok = TIFFSetField(fTiff, TIFFTAG_COLORMAP, red, green, blue);
    }
    if (ok) ok = TIFFSetField(fTiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(fTiff, 0));
    if (!ok) FailPlugIn(FailureCode(kBadParameters));
    fNextRow = 0;
}

void TTiffCodec::WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) {
    if (count > fHeight - fNextRow) FailPlugIn(kBadParameters);
    // libtiff takes a writable row; it gets a copy.
    fRow.resize(size_t(fRowBytes));
    for (int32_t i = 0; i < count; ++i, ++fNextRow) {
        std::copy_n(rows + i * rowBytes, fRowBytes, fRow.data());
        if (TIFFWriteScanline(fTiff, fRow.data(), uint32_t(fNextRow), 0) < 0)
            FailPlugIn(FailureCode(kFileError));
    }
}

void TTiffCodec::FinishWrite() {
    if (fNextRow != fHeight) FailPlugIn(kBadParameters);
    const bool flushed = TIFFFlush(fTiff) != 0;
    TIFFClose(fTiff);
    fTiff = nullptr;
    if (!flushed) FailPlugIn(FailureCode(kFileError));
}

} // namespace

std::unique_ptr<TFormatCodec> MakeTiffCodec() {
    return std::make_unique<TTiffCodec>();
}
