// plugins/png/PngCodec.cpp: reading and writing PNG files.
//
// libpng reports errors by long-jumping out of its calls. Every call into it therefore sits in a
// small function below that sets the jump point and holds no object with a destructor, and the
// callbacks it runs (our file access) raise nothing and call png_error instead. Those functions
// answer false when libpng gave up.
#include "plugins/png/PngCodec.h"

#include "plugins/common/TPlugInFile.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace {

/// Where the callbacks read or write.
struct TPngStream {
    // Borrowed, not owned: only the address is kept, so the caller's file must outlive the last
    // libpng call made through this stream.
    const TPlugInFile* file = nullptr;
    int64_t position = 0;
    bool ioFailed = false; ///< the operating system refused (not a short file)
};

// libpng asks for bytes in file order without giving an offset, so the offset is kept in the
// stream and moves only after a complete transfer.
void ReadData(png_structp png, png_bytep data, size_t length) {
    auto* stream = static_cast<TPngStream*>(png_get_io_ptr(png));
    const int64_t n = stream->file->ReadSomeAt(stream->position, data, length);
    // A negative count marks a refusal by the system, while a smaller count means the file ended
    // early. Both leave through png_error, and only this flag lets FailureCode tell them apart
    // afterwards.
    if (n < 0) stream->ioFailed = true;
    if (n != int64_t(length)) png_error(png, "short file");
    stream->position += n;
}

void WriteData(png_structp png, png_bytep data, size_t length) {
    auto* stream = static_cast<TPngStream*>(png_get_io_ptr(png));
    if (!stream->file->TryWriteAt(stream->position, data, length)) {
        // Set before png_error, which does not return.
        stream->ioFailed = true;
        png_error(png, "write failed");
    }
    stream->position += int64_t(length);
}

// libpng needs a flush function beside a custom writer: given null, it may fall back to its own,
// which treats the stream pointer as a C FILE.
void FlushData(png_structp) {}
void IgnoreWarning(png_structp, png_const_charp) {}
// libpng requires that an error handler never returns. The jump lands in the guarded function that
// last called setjmp, which then sees 1 instead of 0 and answers false.
void LeaveOnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Guarded libpng calls -------------------------------------------------------------------------

/// Reads the chunks up to the image data and sets the transformations that give the interface's
/// layout. `mode` receives the image mode, `planes` the samples per pixel handed out.
bool ReadInfoGuarded(png_structp png, png_infop info, TImageMode* mode, int* planes) {
    // The jump point belongs to this call's stack frame and is dead once the function returns, so
    // each guarded function sets its own before calling libpng.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Keeps the high byte of each sample: 0xABCD becomes 0xAB.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && !transparency) {
        if (bitDepth == 1) {
            *mode = TImageMode::Bitmap;
            png_set_invert_mono(png); // PNG's set bit is white, the interface's black
        } else {
            *mode = TImageMode::Grayscale;
            // Scales the samples to the full range as well as widening them: the 2-bit grey 2
            // becomes 0xAA.
            if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
        }
        *planes = 1;
    } else if (colorType == PNG_COLOR_TYPE_PALETTE && !transparency) {
        *mode = TImageMode::Indexed;
        *planes = 1;
        // Unpacks to one index per byte without scaling, since index 3 must remain 3 to find its
        // palette entry.
        if (bitDepth < 8) png_set_packing(png);
    } else {
        *mode = TImageMode::RGB;
        *planes = transparency || (colorType & PNG_COLOR_MASK_ALPHA) ? 4 : 3;
        // The palette colour type includes the colour bit, so the grey-to-RGB step below skips it.
        // A grey file with a transparency chunk passes through that step and the alpha step, and
        // comes out with 4 planes.
        if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
        if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        if (transparency) png_set_tRNS_to_alpha(png);
    }
    // Must precede png_read_update_info. With it libpng merges each pass into the full-size rows
    // it is given; the returned pass count is not needed, because StartRead works it out from the
    // interlace type.
    png_set_interlace_handling(png);
    // Makes png_get_rowbytes report the row size after the transformations, which StartRead
    // compares with the description.
    png_read_update_info(png, info);
    return true;
}

bool ReadRowsGuarded(png_structp png, png_bytep* rows, int32_t count) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int32_t i = 0; i < count; ++i) png_read_row(png, rows[i], nullptr);
    return true;
}

bool WriteInfoGuarded(png_structp png, png_infop info, const TImageDescription* image, png_colorp palette,
                      uint32_t xPerMetre, uint32_t yPerMetre) {
    if (setjmp(png_jmpbuf(png))) return false;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    switch (image->mode) {
    case TImageMode::Bitmap:
        colorType = PNG_COLOR_TYPE_GRAY;
        bitDepth = 1;
        break;
    case TImageMode::Grayscale:
        colorType = PNG_COLOR_TYPE_GRAY;
        break;
    case TImageMode::Indexed:
        colorType = PNG_COLOR_TYPE_PALETTE;
        break;
    case TImageMode::RGB:
        colorType = image->planes == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        break;
    }
    // Comes before the palette, which libpng checks against the colour type and depth set here.
    png_set_IHDR(png, info, png_uint_32(image->width), png_uint_32(image->height), bitDepth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // All 256 entries are written, even if the image uses fewer, so that any index byte has a
    // colour.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 256);
    png_set_pHYs(png, info, xPerMetre, yPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // The counterpart of the inversion in ReadInfoGuarded; it affects the rows written from here
    // on.
    if (image->mode == TImageMode::Bitmap) png_set_invert_mono(png);
    return true;
}

bool WriteRowsGuarded(png_structp png, png_bytep* rows, int32_t count) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int32_t i = 0; i < count; ++i) png_write_row(png, rows[i]);
    return true;
}

bool WriteEndGuarded(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

// PNG Codec Definition
class TPngCodec final : public TFormatCodec {
public:
    ~TPngCodec() override;
    void StartRead(const TPlugInFile& file, TImageDescription& image) override;
    void ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void StartWrite(const TPlugInFile& file, const TImageDescription& image) override;
    void WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void FinishWrite() override;

private:
    /// The code for a libpng failure: a refused read or write, else a damaged file.
    int16_t FailureCode(int16_t damaged) const { return fStream.ioFailed ? kFileError : damaged; }
    std::vector<png_bytep> RowPointers(uint8_t* rows, int64_t rowBytes, int32_t count) const;

    // libpng holds the address of this member, so the codec must stay in place once reading or
    // writing has started.
    TPngStream fStream;
    png_structp fPng = nullptr;
    png_infop fInfo = nullptr;
    // Decides which libpng destroy function the destructor calls.
    bool fWriting = false;
    int32_t fHeight = 0;
    int64_t fRowBytes = 0;
    int fPasses = 1;
    // Rows go strictly from top to bottom; this is the index of the first one not yet handed over.
    int32_t fNextRow = 0;
    /// The whole image of an interlaced file, which arrives in passes over every row.
    std::vector<uint8_t> fInterlaced;
};

// Also cleans up after a start that failed halfway: the libpng destroy calls accept a null info
// pointer, and the write variant a null main pointer too.
TPngCodec::~TPngCodec() {
    if (fWriting)
        png_destroy_write_struct(&fPng, &fInfo);
    else if (fPng)
        png_destroy_read_struct(&fPng, &fInfo, nullptr);
}

// The pointers refer to the caller's buffer and last only as long as it does. Rows are rowBytes
// apart, which may exceed the pixel data; the product is computed in 64 bits.
std::vector<png_bytep> TPngCodec::RowPointers(uint8_t* rows, int64_t rowBytes, int32_t count) const {
    std::vector<png_bytep> pointers(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) pointers[size_t(i)] = rows + i * rowBytes;
    return pointers;
}

void TPngCodec::StartRead(const TPlugInFile& file, TImageDescription& image) {
    fStream.file = &file;
    fPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, LeaveOnError, IgnoreWarning);
    if (!fPng) FailPlugIn(kOutOfMemory);
    fInfo = png_create_info_struct(fPng);
    if (!fInfo) FailPlugIn(kOutOfMemory);
    png_set_read_fn(fPng, &fStream, ReadData);

    TImageMode mode = TImageMode::RGB;
    int planes = 3;
    if (!ReadInfoGuarded(fPng, fInfo, &mode, &planes)) FailPlugIn(FailureCode(kCannotRead));
    const png_uint_32 width = png_get_image_width(fPng, fInfo);
    const png_uint_32 height = png_get_image_height(fPng, fInfo);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) FailPlugIn(kCannotRead);

    // Starts from the defaults, which remain for the resolution when the file gives none in
    // metres, and for palette entries beyond the file's count.
    image = TImageDescription{};
    image.mode = mode;
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.depth = mode == TImageMode::Bitmap ? 1 : 8;
    image.planes = int16_t(planes);
    // libpng writes whole rows straight into buffers sized from the description, so the two sizes
    // must agree exactly. Ten RGB pixels, for example, take 30 bytes by libpng's count.
    if (png_get_rowbytes(fPng, fInfo) != size_t(image.RowBytes())) FailPlugIn(kCannotRead);
    if (mode == TImageMode::Indexed) {
        png_colorp palette = nullptr;
        int count = 0;
        if (!png_get_PLTE(fPng, fInfo, &palette, &count) || count > 256) FailPlugIn(kCannotRead);
        for (int i = 0; i < count; ++i) {
            image.red[i] = palette[i].red;
            image.green[i] = palette[i].green;
            image.blue[i] = palette[i].blue;
        }
    }
    png_uint_32 xPerUnit = 0, yPerUnit = 0;
    int unit = 0;
    // With an unknown unit the two numbers give only the pixel's aspect ratio, so they are not
    // used as a resolution.
    if (png_get_pHYs(fPng, fInfo, &xPerUnit, &yPerUnit, &unit) && unit == PNG_RESOLUTION_METER) {
        image.hRes = PixelsPerMetreToFixedDpi(xPerUnit);
        image.vRes = PixelsPerMetreToFixedDpi(yPerUnit);
    }
    fHeight = image.height;
    fRowBytes = image.RowBytes();
    // PNG's only interlacing scheme, Adam7, has seven passes.
    fPasses = png_get_interlace_type(fPng, fInfo) == PNG_INTERLACE_NONE ? 1 : 7;
    fNextRow = 0;
}

void TPngCodec::ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) {
    // Compared by subtraction so that a large count cannot overflow. With 10 rows of which 8 are
    // done, a count of 3 is refused.
    if (count > fHeight - fNextRow) FailPlugIn(kBadParameters);
    if (fPasses == 1) {
        std::vector<png_bytep> pointers = RowPointers(rows, rowBytes, count);
        if (!ReadRowsGuarded(fPng, pointers.data(), count)) FailPlugIn(FailureCode(kCannotRead));
    } else {
        // Interlaced: every pass covers the whole image, so it is read whole on the first call.
        if (fInterlaced.empty()) {
            // Stays allocated until the codec goes, since later calls copy their rows from it.
            fInterlaced.assign(size_t(fRowBytes * fHeight), 0);
            std::vector<png_bytep> pointers = RowPointers(fInterlaced.data(), fRowBytes, fHeight);
            // Each pass gets the same row buffers, because libpng adds that pass's pixels to those
            // already there.
            for (int pass = 0; pass < fPasses; ++pass)
                if (!ReadRowsGuarded(fPng, pointers.data(), fHeight)) FailPlugIn(FailureCode(kCannotRead));
        }
        // Copies only the pixel bytes, leaving any padding in the caller's rows untouched.
        for (int32_t i = 0; i < count; ++i)
            std::copy_n(fInterlaced.data() + (fNextRow + i) * fRowBytes, fRowBytes, rows + i * rowBytes);
    }
    fNextRow += count;
}

void TPngCodec::StartWrite(const TPlugInFile& file, const TImageDescription& image) {
    // Only these layouts have a matching colour type in WriteInfoGuarded, which relies on this
    // check and does not repeat it.
    const bool oneBit = image.mode == TImageMode::Bitmap && image.depth == 1 && image.planes == 1;
    const bool oneByte = (image.mode == TImageMode::Grayscale || image.mode == TImageMode::Indexed) &&
                         image.depth == 8 && image.planes == 1;
    const bool rgb =
        image.mode == TImageMode::RGB && image.depth == 8 && (image.planes == 3 || image.planes == 4);
    if (!(oneBit || oneByte || rgb) || image.width <= 0 || image.height <= 0) FailPlugIn(kBadParameters);

    fStream.file = &file;
    // Set before the structure is created, so that the destructor takes the write branch however
    // far this function gets.
    fWriting = true;
    fPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, LeaveOnError, IgnoreWarning);
    if (!fPng) FailPlugIn(kOutOfMemory);
    fInfo = png_create_info_struct(fPng);
    if (!fInfo) FailPlugIn(kOutOfMemory);
    png_set_write_fn(fPng, &fStream, WriteData, FlushData);

    png_color palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = {image.red[i], image.green[i], image.blue[i]};
    // Capped at INT32_MAX because PNG integers are limited to 31 bits.
    const auto perMetre = [](int32_t fixedDpi) {
        return uint32_t(std::min<int64_t>(FixedDpiToPixelsPerMetre(ResolutionToWrite(fixedDpi)), INT32_MAX));
    };
    if (!WriteInfoGuarded(fPng, fInfo, &image, palette, perMetre(image.hRes), perMetre(image.vRes)))
        FailPlugIn(FailureCode(kBadParameters));
    fHeight = image.height;
    fNextRow = 0;
}

void TPngCodec::WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) {
    if (count > fHeight - fNextRow) FailPlugIn(kBadParameters);
    // libpng only reads the rows (its own transformations work on a copy).
    std::vector<png_bytep> pointers = RowPointers(const_cast<uint8_t*>(rows), rowBytes, count);
    if (!WriteRowsGuarded(fPng, pointers.data(), count)) FailPlugIn(FailureCode(kBadParameters));
    fNextRow += count;
}

void TPngCodec::FinishWrite() {
    // A file with fewer rows than its header promises would be damaged, so the end chunk is
    // written only once the last row is in.
    if (fNextRow != fHeight) FailPlugIn(kBadParameters);
    if (!WriteEndGuarded(fPng, fInfo)) FailPlugIn(FailureCode(kBadParameters));
}

} // namespace

// An instance serves one read or one write: its libpng structures are made by the start call and
// released only by the destructor.
std::unique_ptr<TFormatCodec> MakePngCodec() {
    return std::make_unique<TPngCodec>();
}
