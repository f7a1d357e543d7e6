// plugins/jpeg/JpegCodec.cpp: reading and writing JPEG files.
//
// libjpeg reports errors through its error manager, which here long-jumps back out of the call.
// As with libpng, every call into it sits in a small function below that sets the jump point and
// holds no object with a destructor, and the source and destination managers (our file access)
// raise nothing: they report a failure through libjpeg's error exit. Those functions answer false
// when libjpeg gave up.
#include "plugins/jpeg/JpegCodec.h"

#include "plugins/common/TPlugInFile.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Moves JPEG data between the host's file and rows of samples through libjpeg, one buffer at a
// time. Reading goes through StartRead and then ReadRows; writing through StartWrite, WriteRows
// for every row, then FinishWrite, and a quality from TakeOptions counts only if taken before
// StartWrite. The callbacks find the codec's state by casting the manager pointers libjpeg holds
// back to the structs around them. A guarded function's false becomes FailPlugIn in the codec's
// methods, where ioFailed picks kFileError over the code for bad data or parameters.
constexpr size_t kChunk = 65536;
/// Progressive files with more scans than this are refused: each scan passes over the whole image.
constexpr int kMostScans = 1000;
constexpr uint8_t kOptionsSignature[2] = {'J', 'Q'};

/// The error manager, with the jump point and what went wrong outside libjpeg.
struct TJpegErrors {
    // Must stay the first member: the callbacks cast libjpeg's pointer to this manager back to
    // TJpegErrors.
    jpeg_error_mgr manager;
    jmp_buf jump;
    bool ioFailed = false; ///< the operating system refused (not a damaged file)
};

// libjpeg counts on its error exit not returning, so control goes to the setjmp of the guarded
// function now running.
void LeaveOnError(j_common_ptr info) {
    longjmp(reinterpret_cast<TJpegErrors*>(info->err)->jump, 1);
}
void IgnoreMessage(j_common_ptr) {}

/// Where the source and destination managers read or write.
struct TJpegStream {
    const TPlugInFile* file = nullptr;
    int64_t position = 0;
    // Its size is both the amount asked for per read and the room offered for output. It must not
    // be empty, since a read of zero bytes is taken as the end of the file.
    std::vector<uint8_t> buffer;
};

// As in TJpegErrors, the manager comes first so that info->src can be cast back to the whole
// struct; TJpegDestination does the same for info->dest.
struct TJpegSource {
    jpeg_source_mgr manager;
    TJpegStream* stream;
};

struct TJpegDestination {
    jpeg_destination_mgr manager;
    TJpegStream* stream;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
    auto* source = reinterpret_cast<TJpegSource*>(info->src);
    TJpegStream& stream = *source->stream;
    const int64_t n = stream.file->ReadSomeAt(stream.position, stream.buffer.data(), stream.buffer.size());
    // The flag has to be set before ERREXIT, which jumps away and does not come back.
    if (n < 0) reinterpret_cast<TJpegErrors*>(info->err)->ioFailed = true;
    // A file that ends before its image does is damaged: no end marker is made up for it.
    if (n <= 0) ERREXIT(info, JERR_INPUT_EOF);
    // From here on the position is the file offset just past the buffered bytes, not that of the
    // next byte to decode. SkipInputData relies on this.
    stream.position += n;
    source->manager.next_input_byte = stream.buffer.data();
    source->manager.bytes_in_buffer = size_t(n);
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<TJpegSource*>(info->src);
    if (count <= 0) return;
    const size_t skip = size_t(count);
    if (skip <= source->manager.bytes_in_buffer) {
        source->manager.next_input_byte += skip;
        source->manager.bytes_in_buffer -= skip;
        return;
    }
    // The buffered bytes are already counted in the position, so only the rest is added: a skip of
    // 300 with 100 bytes buffered moves it by 200. The emptied buffer makes libjpeg call
    // FillInputBuffer for the next byte, and a skip past the end of the file shows up there as a
    // read of zero bytes.
    source->stream->position += int64_t(skip - source->manager.bytes_in_buffer);
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
}

void InitDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<TJpegDestination*>(info->dest);
    destination->manager.next_output_byte = destination->stream->buffer.data();
    destination->manager.free_in_buffer = destination->stream->buffer.size();
}

/// Writes the first `count` bytes of the buffer; a refused write leaves through the error exit.
void WriteBuffer(j_compress_ptr info, size_t count) {
    TJpegStream& stream = *reinterpret_cast<TJpegDestination*>(info->dest)->stream;
    if (!stream.file->TryWriteAt(stream.position, stream.buffer.data(), count)) {
        reinterpret_cast<TJpegErrors*>(info->err)->ioFailed = true;
        ERREXIT(info, JERR_FILE_WRITE);
    }
    stream.position += int64_t(count);
}

boolean EmptyOutputBuffer(j_compress_ptr info) {
    // libjpeg's rule for this call is that the whole buffer is written, whatever free_in_buffer
    // says at that moment.
    WriteBuffer(info, reinterpret_cast<TJpegDestination*>(info->dest)->stream->buffer.size());
    InitDestination(info);
    return TRUE;
}

void TermDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<TJpegDestination*>(info->dest);
    // Only the used part goes out: with 65536 bytes in the buffer and 60000 still free, 5536 are
    // written.
    WriteBuffer(info, destination->stream->buffer.size() - destination->manager.free_in_buffer);
}

// libjpeg calls this progress monitor as it works through the scans, so scan 1001 stops the
// decoding. The error code passed has no effect, as LeaveOnError ignores it; ioFailed stays unset,
// so the file is reported as unreadable.
void CountScans(j_common_ptr common) {
    auto info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->is_decompressor && info->input_scan_number > kMostScans) ERREXIT(info, JERR_NOT_COMPILED);
}

// Guarded libjpeg calls ------------------------------------------------------------------------

bool CreateDecompressGuarded(j_decompress_ptr info, TJpegErrors* errors) {
    // A jump point is valid only while the function that set it is still running, so each guarded
    // function sets its own before calling libjpeg.
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(info);
    return true;
}

bool CreateCompressGuarded(j_compress_ptr info, TJpegErrors* errors) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_compress(info);
    return true;
}

bool ReadHeaderGuarded(j_decompress_ptr info, TJpegErrors* errors) {
    if (setjmp(errors->jump)) return false;
    jpeg_read_header(info, TRUE);
    // libjpeg converts YCCK to CMYK but not CMYK to RGB, so both ink spaces decode to CMYK and
    // ReadRows makes RGB from that when the host needs it.
    switch (info->jpeg_color_space) {
    case JCS_GRAYSCALE:
        info->out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        info->out_color_space = JCS_CMYK;
        break;
    default:
        info->out_color_space = JCS_RGB;
        break;
    }
    // Fills in the output size and component count before decoding starts, which lets StartRead
    // describe the image from the header alone.
    jpeg_calc_output_dimensions(info);
    return true;
}

bool StartDecompressGuarded(j_decompress_ptr info, TJpegErrors* errors) {
    if (setjmp(errors->jump)) return false;
    jpeg_start_decompress(info);
    return true;
}

bool ReadLinesGuarded(j_decompress_ptr info, TJpegErrors* errors, JSAMPROW* rows, int32_t count) {
    if (setjmp(errors->jump)) return false;
    // libjpeg may hand back fewer rows than asked, so the loop goes on from where it stopped. It
    // answers 0 once the image is used up, so the caller must keep count within the rows left or
    // this would not end.
    for (int32_t done = 0; done < count;)
        done += int32_t(jpeg_read_scanlines(info, rows + done, JDIMENSION(count - done)));
    return true;
}

bool StartCompressGuarded(j_compress_ptr info, TJpegErrors* errors, int quality, uint16_t hDpi,
                          uint16_t vDpi) {
    if (setjmp(errors->jump)) return false;
    // The defaults depend on in_color_space and input_components, so StartWrite sets those first.
    // They also reset the quality and density, which therefore follow, and all of it must be in
    // place before jpeg_start_compress.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    info->write_JFIF_header = TRUE;
    info->density_unit = 1; // dots per inch
    info->X_density = hDpi;
    info->Y_density = vDpi;
    jpeg_start_compress(info, TRUE);
    return true;
}

bool WriteLinesGuarded(j_compress_ptr info, TJpegErrors* errors, JSAMPROW* rows, int32_t count) {
    if (setjmp(errors->jump)) return false;
    for (int32_t done = 0; done < count;)
        done += int32_t(jpeg_write_scanlines(info, rows + done, JDIMENSION(count - done)));
    return true;
}

bool FinishCompressGuarded(j_compress_ptr info, TJpegErrors* errors) {
    if (setjmp(errors->jump)) return false;
    // This also runs TermDestination, so the last partly filled buffer reaches the file only here.
    jpeg_finish_compress(info);
    return true;
}

/// The quality the stored options hold, or -1 when they are missing or not ours.
int StoredQuality(const PlugInFormatRecord& record) {
    const PlugInHandle options = record.revertInfo;
    if (!options || !*options || !record.handleProcs || !record.handleProcs->getSizeProc) return -1;
    // The size is checked before any byte is read. Signature bytes followed by 75 answer 75, and
    // by 101 answer -1; 0 is a valid quality, so callers test for a negative answer.
    if (record.handleProcs->getSizeProc(options) < kJpegOptionsSize) return -1;
    const auto* bytes = reinterpret_cast<const uint8_t*>(*options);
    if (bytes[0] != kOptionsSignature[0] || bytes[1] != kOptionsSignature[1] || bytes[2] > 100) return -1;
    return bytes[2];
}

/// A resolution in 16.16 pixels per inch as the whole pixels per inch of the JFIF density.
uint16_t DensityOf(int32_t fixedDpi) {
    // Rounds to the nearest whole number: 19693568 from ResolutionToWrite is 300.5 and gives 301.
    // The clamp keeps the result within the 16-bit field and above 0, which StartRead would take
    // as no density.
    return uint16_t(std::clamp<long>(std::lround(ResolutionToWrite(fixedDpi) / 65536.0), 1, 65535));
}

// JPEG Codec Definition
class TJpegCodec final : public TFormatCodec {
public:
    TJpegCodec();
    ~TJpegCodec() override;
    void StartRead(const TPlugInFile& file, TImageDescription& image) override;
    void ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void StartWrite(const TPlugInFile& file, const TImageDescription& image) override;
    void WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) override;
    void FinishWrite() override;
    void MakeOptions(PlugInFormatRecord& record) override;
    void TakeOptions(const PlugInFormatRecord& record) override;

private:
    int16_t FailureCode(int16_t damaged) const { return fErrors.ioFailed ? kFileError : damaged; }
    std::vector<JSAMPROW> RowPointers(uint8_t* rows, int64_t rowBytes, int32_t count) const;

    // The libjpeg structs below keep pointers to these members, so the codec must stay at one
    // address while either struct is in use.
    TJpegErrors fErrors;
    TJpegStream fStream;
    TJpegSource fSource;
    TJpegDestination fDestination;
    jpeg_progress_mgr fProgress;
    jpeg_decompress_struct fDecompress;
    jpeg_compress_struct fCompress;
    // This and fWriting are set once the matching libjpeg struct has been created, and tell the
    // destructor which one to destroy.
    bool fReading = false;
    bool fWriting = false;
    bool fStarted = false;
    bool fInvertedInks = false; ///< Adobe's CMYK files store 255 for no ink
    bool fCmykToRgb = false;    ///< the host takes no CMYK
    int fQuality = kDefaultJpegQuality;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fNextRow = 0;
    std::vector<uint8_t> fCmykRow;
};

TJpegCodec::TJpegCodec() {
    // Fills in all the default handlers, so the replacements must come after it. The default error
    // exit would end the host's process.
    jpeg_std_error(&fErrors.manager);
    fErrors.manager.error_exit = LeaveOnError;
    fErrors.manager.output_message = IgnoreMessage;
    // Warnings are dropped as well, so damage that libjpeg can decode past does not fail the read.
    fErrors.manager.emit_message = [](j_common_ptr, int) {};
}

TJpegCodec::~TJpegCodec() {
    if (fReading) jpeg_destroy_decompress(&fDecompress);
    if (fWriting) jpeg_destroy_compress(&fCompress);
}

std::vector<JSAMPROW> TJpegCodec::RowPointers(uint8_t* rows, int64_t rowBytes, int32_t count) const {
    std::vector<JSAMPROW> pointers(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) pointers[size_t(i)] = rows + i * rowBytes;
    return pointers;
}

void TJpegCodec::StartRead(const TPlugInFile& file, TImageDescription& image) {
    fStream.file = &file;
    fStream.buffer.assign(kChunk, 0);
    // Creation can already report errors, so err is set first. It clears the other fields, which
    // is why src and progress are attached afterwards.
    fDecompress.err = &fErrors.manager;
    if (!CreateDecompressGuarded(&fDecompress, &fErrors)) FailPlugIn(kOutOfMemory);
    fReading = true;
    fSource.manager.init_source = InitSource;
    fSource.manager.fill_input_buffer = FillInputBuffer;
    fSource.manager.skip_input_data = SkipInputData;
    fSource.manager.resync_to_restart = jpeg_resync_to_restart;
    fSource.manager.term_source = TermSource;
    // With nothing buffered, libjpeg calls FillInputBuffer for the very first byte.
    fSource.manager.bytes_in_buffer = 0;
    fSource.manager.next_input_byte = nullptr;
    fSource.stream = &fStream;
    fDecompress.src = &fSource.manager;
    fProgress.progress_monitor = CountScans;
    fDecompress.progress = &fProgress;

    if (!ReadHeaderGuarded(&fDecompress, &fErrors)) FailPlugIn(FailureCode(kCannotRead));
    const int components = fDecompress.output_components;
    const JDIMENSION width = fDecompress.output_width, height = fDecompress.output_height;
    // The sizes are unsigned in libjpeg and become int32_t below, so larger values are refused
    // first.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) FailPlugIn(kCannotRead);
    image = TImageDescription{};
    image.width = int32_t(width);
    image.height = int32_t(height);
    if (fDecompress.out_color_space == JCS_GRAYSCALE && components == 1) {
        image.mode = TImageMode::Grayscale;
        image.planes = 1;
    } else if (fDecompress.out_color_space == JCS_RGB && components == 3) {
        image.mode = TImageMode::RGB;
        image.planes = 3;
    } else if (fDecompress.out_color_space == JCS_CMYK && components == 4) {
        fInvertedInks = fDecompress.saw_Adobe_marker;
        fCmykToRgb = !HostTakes(kModeCMYK);
        image.mode = fCmykToRgb ? TImageMode::RGB : TImageMode(kModeCMYK);
        image.planes = fCmykToRgb ? 3 : 4;
    } else {
        FailPlugIn(kCannotRead);
    }
    if (fDecompress.saw_JFIF_marker && fDecompress.X_density && fDecompress.Y_density) {
        // Unit 1: dots per inch; 2: dots per centimetre; 0: an aspect ratio only.
        const double perInch = fDecompress.density_unit == 1   ? 1.0
                               : fDecompress.density_unit == 2 ? 2.54
                                                               : 0.0;
        // At 118 dots per centimetre this passes 118 * 2.54 = 299.72. Without a JFIF marker or
        // with a zero density, the description keeps its initial resolution.
        image.hRes = DpiToFixed(fDecompress.X_density * perInch);
        image.vRes = DpiToFixed(fDecompress.Y_density * perInch);
    }
    fWidth = image.width;
    fHeight = image.height;
    fNextRow = 0;
}

void TJpegCodec::ReadRows(uint8_t* rows, int64_t rowBytes, int32_t count) {
    // With 100 rows and 90 already read, a count of 11 is refused here, before ReadLinesGuarded
    // could loop on a finished image.
    if (count > fHeight - fNextRow) FailPlugIn(kBadParameters);
    // Decoding starts here: a progressive file is read whole by the start.
    if (!fStarted) {
        if (!StartDecompressGuarded(&fDecompress, &fErrors)) FailPlugIn(FailureCode(kCannotRead));
        fStarted = true;
        // The caller's rows were laid out from the size StartRead gave, so decoding at another
        // size could run past them.
        if (int32_t(fDecompress.output_width) != fWidth || int32_t(fDecompress.output_height) != fHeight)
            FailPlugIn(kCannotRead);
    }
    if (!fCmykToRgb && !fInvertedInks) {
        // Samples that need no change are decoded straight into the caller's rows. The vector
        // lives in this frame, outside the guarded function, so a jump does not skip its
        // destructor.
        std::vector<JSAMPROW> pointers = RowPointers(rows, rowBytes, count);
        if (!ReadLinesGuarded(&fDecompress, &fErrors, pointers.data(), count))
            FailPlugIn(FailureCode(kCannotRead));
    } else {
        // CMYK takes four bytes a pixel, more than an RGB row may have room for, so each row is
        // decoded here and then converted.
        fCmykRow.resize(size_t(fWidth) * 4);
        JSAMPROW pointer = fCmykRow.data();
        for (int32_t i = 0; i < count; ++i) {
            if (!ReadLinesGuarded(&fDecompress, &fErrors, &pointer, 1)) FailPlugIn(FailureCode(kCannotRead));
            uint8_t* row = rows + i * rowBytes;
            for (int32_t x = 0; x < fWidth; ++x) {
                // With fInvertedInks a stored 55 means ink 200. For RGB, ink 200 with black 30
                // gives 255 - 230 = 25, while black 100 brings the sum to 300 and the result is
                // held at 0.
                uint8_t ink[4];
                for (int c = 0; c < 4; ++c)
                    ink[c] = uint8_t(fInvertedInks ? 255 - fCmykRow[x * 4 + c] : fCmykRow[x * 4 + c]);
                if (!fCmykToRgb) {
                    std::copy_n(ink, 4, row + x * 4);
                    continue;
                }
                // As the host turns CMYK into RGB: each colour 0 when its ink and black reach 256.
                for (int c = 0; c < 3; ++c) row[x * 3 + c] = uint8_t(std::max(0, 255 - (ink[c] + ink[3])));
            }
        }
    }
    fNextRow += count;
}

void TJpegCodec::MakeOptions(PlugInFormatRecord& record) {
    // Valid options are kept as they are. When the host cannot allocate a handle, the record is
    // left alone and TakeOptions falls back to the default quality.
    if (StoredQuality(record) >= 0 || !record.hostNewHdl) return;
    PlugInHandle options = record.hostNewHdl(kJpegOptionsSize);
    if (!options) FailPlugIn(kOutOfMemory);
    auto* bytes = reinterpret_cast<uint8_t*>(*options);
    bytes[0] = kOptionsSignature[0];
    bytes[1] = kOptionsSignature[1];
    bytes[2] = uint8_t(kDefaultJpegQuality);
    bytes[3] = 0;
    // The old handle is released only once its replacement exists, so a failed allocation leaves
    // the record as it was.
    if (record.revertInfo && record.hostDisposeHdl) record.hostDisposeHdl(record.revertInfo);
    record.revertInfo = options;
}

void TJpegCodec::TakeOptions(const PlugInFormatRecord& record) {
    const int quality = StoredQuality(record);
    fQuality = quality >= 0 ? quality : kDefaultJpegQuality;
}

void TJpegCodec::StartWrite(const TPlugInFile& file, const TImageDescription& image) {
    // Only 8-bit grey or three-plane RGB is written; CMYK is refused, although StartRead can hand
    // it out.
    const bool grey = image.mode == TImageMode::Grayscale && image.depth == 8 && image.planes == 1;
    const bool rgb = image.mode == TImageMode::RGB && image.depth == 8 && image.planes == 3;
    // JPEG sides are 16-bit.
    if (!(grey || rgb) || image.width <= 0 || image.height <= 0 || image.width > JPEG_MAX_DIMENSION ||
        image.height > JPEG_MAX_DIMENSION)
        FailPlugIn(kBadParameters);
    fStream.file = &file;
    fStream.position = 0;
    fStream.buffer.assign(kChunk, 0);
    fCompress.err = &fErrors.manager;
    if (!CreateCompressGuarded(&fCompress, &fErrors)) FailPlugIn(kOutOfMemory);
    fWriting = true;
    fDestination.manager.init_destination = InitDestination;
    fDestination.manager.empty_output_buffer = EmptyOutputBuffer;
    fDestination.manager.term_destination = TermDestination;
    fDestination.stream = &fStream;
    fCompress.dest = &fDestination.manager;
    fCompress.image_width = JDIMENSION(image.width);
    fCompress.image_height = JDIMENSION(image.height);
    fCompress.input_components = image.planes;
    fCompress.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    if (!StartCompressGuarded(&fCompress, &fErrors, fQuality, DensityOf(image.hRes), DensityOf(image.vRes)))
        FailPlugIn(FailureCode(kBadParameters));
    fHeight = image.height;
    fNextRow = 0;
}

void TJpegCodec::WriteRows(const uint8_t* rows, int64_t rowBytes, int32_t count) {
    if (count > fHeight - fNextRow) FailPlugIn(kBadParameters);
    // libjpeg only reads the rows.
    std::vector<JSAMPROW> pointers = RowPointers(const_cast<uint8_t*>(rows), rowBytes, count);
    if (!WriteLinesGuarded(&fCompress, &fErrors, pointers.data(), count))
        FailPlugIn(FailureCode(kBadParameters));
    fNextRow += count;
}

void TJpegCodec::FinishWrite() {
    // All rows must have been written: ending early would leave the file without its last buffer
    // and end marker.
    if (fNextRow != fHeight) FailPlugIn(kBadParameters);
    if (!FinishCompressGuarded(&fCompress, &fErrors)) FailPlugIn(FailureCode(kBadParameters));
}

} // namespace

std::unique_ptr<TFormatCodec> MakeJpegCodec() {
    return std::make_unique<TJpegCodec>();
}
