// image_module/TAVIMovieWriter.h - writes rendered frames into an AVI file, one video stream of
// 24-bit frames compressed with the compressor chosen in the compression dialog (none for 'DIB '
// or handler 0), as a new file or appended to the movie the writer wrote before.
//
// Frame f is written at sample f - 1 as a key frame. Appending keeps the file's stream and its
// format and compresses each frame on its own with a compressor opened for the handler.
//
// Options travel as a block (little-endian): the 44-byte compression-options record (type,
// handler, key frame every, quality, bytes per second, flags, format pointer, format size,
// parameter pointer, parameter size, interleave every; the pointers mean nothing), the format
// block, the parameter block. A block shorter than the record fills its start, the rest zero.
// Failing library calls raise 1100 (1066 when the stream refuses the frame format). Main
// thread only.
#pragma once

#include "image_module/TAVIMovie.h"
#include "imaging/TMovieWriter.h"

#include <cstdint>

/// The stored record's size, and that of its first six values alone.
constexpr int32_t kStoredAVIOptionsSize = 44;
constexpr int32_t kShortAVIOptionsSize = 24;

/// The row length of a frame buffer: ((bits x width + 31) / 32) x 4 bytes.
int32_t FrameBufferRowBytes(int32_t width, int32_t bits);

class TAVIMovieWriter;
/// A new AVI writer (owned by the caller); null while no video services are lent.
TAVIMovieWriter* NewAVIMovieWriter();

class TAVIMovieWriter : public TMovieWriter {
public:
    /// A writer with zeroed options (no compressor); calls the file layer's initialisation.
    /// Raises -5 without usable video services.
    TAVIMovieWriter();
    /// Closes, frees the options' blocks (its own copies, or the dialog's through its call) and
    /// ends the file layer.
    ~TAVIMovieWriter() override;

    /// A new writer with a copy of the options (format and parameter blocks duplicated).
    TMovieWriter* Clone() override;
    bool AreOptionsSet() override { return true; }
    bool HasOptions() override { return true; }
    /// The compression dialog (key frames, data rate) on a 128 x 128 scratch movie "dummy.avi"
    /// in the image scratch folder, which is deleted afterwards; true when confirmed.
    bool DoOptions(int16_t depthCode, int16_t bitsPerChannel) override;
    /// Creates the file (or, with `reopen`, opens it to append to its first video stream) and
    /// the 24-bit frame buffer of the writer's size.
    void Open(const TString& path, int16_t width, int16_t height, int16_t depth, int16_t frameRate,
              bool reopen) override;
    /// Writes `image` as frame `frame` (from 1): images below 24 bits through their colour
    /// table, deeper ones by their red, green and blue channels.
    void WriteFrame(TTiledImage& image, int32_t frame) override;
    /// Closes the compressor, the streams and the file (written now) and frees the frame buffer.
    void Close(bool flag) override;
    /// The stored block of the options.
    TDataBlock* GetOptions() override;
    /// Takes the options of a stored block (null: none); the writer owns copies of its format
    /// and parameter blocks. Raises -1 when the block's sizes reach past its end.
    void SetOptions(TDataBlock* options) override;

    const AVICOMPRESSOPTIONS& GetCompressOptions() const { return fOptions; }
    void SetCompressOptions(const AVICOMPRESSOPTIONS& options);
    /// The frame buffer (header, then rows bottom-up); null while closed.
    const BITMAPINFOHEADER* GetFrameBuffer() const { return fFrameBuffer; }
    int32_t GetFrameRowBytes() const { return fRowBytes; }

private:
    const TVideoEntryPoints& Entries() const { return *fServices->entries; }
    /// Whether the handler asks for a compressor (neither 0 nor 'DIB ').
    bool Compresses() const;
    /// Frees the options' format and parameter blocks (own copies, or the dialog's).
    void FreeOptionBlocks();
    /// Makes and locks the frame buffer of `width` x `height` at `bits`.
    void MakeFrameBuffer(int32_t width, int32_t height, int16_t bits);
    void FreeFrameBuffer();
    /// Copies the image's pixels into the frame buffer, last row first.
    void FillFrameBuffer(TTiledImage& image);

    const TVideoServices* fServices;
    PAVIFILE fFile = nullptr;
    PAVISTREAM fRawStream = nullptr;
    PAVISTREAM fCompressedStream = nullptr;
    AVICOMPRESSOPTIONS fOptions = {};
    AVICOMPRESSOPTIONS* fOptionsPointer = &fOptions;
    HIC fCompressor = nullptr;
    HGLOBAL fFrameMemory = nullptr;
    BITMAPINFOHEADER* fFrameBuffer = nullptr;
    int32_t fRowBytes = 0;
    uint8_t fOwnCopies = 0;
};
