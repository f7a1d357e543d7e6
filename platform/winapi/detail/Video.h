// platform/winapi/detail/Video.h: what the Video for Windows files share (AviFile.cpp,
// AviSave.cpp, VideoCodecs.cpp, VideoCompressors.cpp).
#pragma once

#include "platform/winapi/ModuleTable.h"
#include "platform/winapi/VideoForWindows.h"
#include "platform/winapi/detail/MallocAllocator.h"

#include <cstddef>
#include <cstdint>

namespace winapi::vfw {

constexpr DWORD kMotionJpeg = MakeFourCC('M', 'J', 'P', 'G');

// Handles -------------------------------------------------------------------------------------

enum class Kind { File, Stream, Frames, Compressor, DrawDib };

/// Every handle of the video modules points at one of these; a handle is live while it is in
/// the table of live objects.
struct Object {
    static constexpr uint32_t kMagic = 0x56465731; // 'VFW1'
    uint32_t magic = kMagic;
    Kind kind;
    explicit Object(Kind k);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};
bool IsLive(const void* handle, Kind kind);
template <class T>
T* As(const void* handle, Kind kind) {
    return IsLive(handle, kind) ? static_cast<T*>(const_cast<Object*>(static_cast<const Object*>(handle))) : nullptr;
}
unsigned CountLive(Kind kind);
/// Every live object of a kind (to free them at unloading).
Vector<Object*> LiveObjects(Kind kind);

/// A four-character code with its letters in upper case ('mjpg' is 'MJPG').
DWORD UpperFourCC(DWORD code);

// Packed DIBs --------------------------------------------------------------------------------

/// Bytes of one row: rows are padded to 4 bytes.
size_t DibStride(int width, int bits);
/// The colour entries that follow a header (none above 8 bits).
int ColorEntries(const BITMAPINFOHEADER& header);
/// Reads a BITMAPINFOHEADER from `size` bytes and checks it: size field 40 or more and within
/// the bytes, positive width, non-zero height, both at most 32768, planes 1, a known depth,
/// and for uncompressed formats the colour table within the bytes. False otherwise.
bool ReadDibHeader(const void* bytes, size_t size, BITMAPINFOHEADER& header);
/// Whether the format stores uncompressed rows (BI_RGB or 'DIB ').
bool IsUncompressed(const BITMAPINFOHEADER& header);
/// Bytes of the uncompressed rows of a header.
size_t ImageBytes(const BITMAPINFOHEADER& header);

// Frames -------------------------------------------------------------------------------------

/// Turns stored samples of one video format into packed DIBs: uncompressed formats by copying
/// and converting, compressed ones through libavcodec and libswscale.
class FrameDecoder {
public:
    FrameDecoder();
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;
    /// Prepares for samples of `format` (header, colour table, codec bytes) producing DIBs of
    /// `outBits` bits (24, or 8 for palette formats, which keep the format's colour table).
    /// False when the format cannot be decoded or converted so.
    bool Open(const uint8_t* format, size_t formatSize, int outBits);
    /// Whether `outBits` can be produced from `format` (24 always, 8 for palette formats).
    static bool CanProduce(const uint8_t* format, size_t formatSize, int outBits);
    /// Decodes the next sample (after `Restart` the first must be a key frame); true when the
    /// DIB now holds the frame of this sample.
    bool Decode(const uint8_t* data, size_t size);
    /// Forgets the frames decoded so far.
    void Restart();
    /// The packed DIB: header, colour table, bottom-up rows.
    uint8_t* Dib();
    size_t DibSize() const;

private:
    struct Impl;
    Impl* fImpl;
};

/// Compresses packed 24-bit frames with one compressor ('MJPG'; 'DIB ' or 0 copies them),
/// keeping the encoder between frames of one size and quality.
class FrameEncoder {
public:
    FrameEncoder();
    ~FrameEncoder();
    FrameEncoder(const FrameEncoder&) = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;
    /// Whether `handler` is a compressor offered here.
    static bool Knows(DWORD handler);
    /// The output format for input `in` (24-bit uncompressed, bottom-up); false when `in` is
    /// not such a format.
    static bool OutputFormat(DWORD handler, const BITMAPINFOHEADER& in, BITMAPINFOHEADER& out);
    /// Compresses one frame (`bits`: ImageBytes(in) bytes) at `quality` (0 to 10000) into
    /// `out`; every frame is a key frame.
    bool Encode(DWORD handler, const BITMAPINFOHEADER& in, const uint8_t* bits, DWORD quality,
                Vector<uint8_t>& out);

private:
    struct Impl;
    Impl* fImpl;
};

/// A compressor's state block (ICM_GETSTATE, ICM_SETSTATE, the save options' parameters).
struct CompressorState {
    DWORD size = sizeof(CompressorState);
    DWORD handler = 0;
    DWORD quality = 7500;
};
constexpr DWORD kDefaultQuality = 7500;

// The AVIFile entries, for the save code ---------------------------------------------------------

ULONG AVIFileRelease(PAVIFILE file);
ULONG AVIStreamRelease(PAVISTREAM stream);
HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, CLSID* handler);
HRESULT AVIFileCreateStreamA(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFO* info);
HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFO* info, LONG size);
LONG AVIStreamLength(PAVISTREAM stream);
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options,
                                CLSID* handler);
HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG* size);
HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG bufferSize, LONG* bytes,
                      LONG* samplesRead);
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, LPVOID format, LONG size);
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer, LONG bufferSize, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten);
PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, BITMAPINFOHEADER* wanted);
LPVOID AVIStreamGetFrame(PGETFRAME frames, LONG position);
/// Releases the caller's reference; when it is the last one, answers whether the file was
/// written (AVIERR_FILEWRITE when not).
HRESULT WriteAndRelease(PAVIFILE file);
/// Releases the caller's reference and drops what was written: the old file stays.
void DiscardAndRelease(PAVIFILE file);
/// Frees a frame object before its stream goes.
void CloseFrames(PGETFRAME frames);
/// The blocks AVISaveOptions made and AVISaveOptionsFree did not free yet.
unsigned CountSaveOptionBlocks();
/// Whether sample `position` of a video stream is a key frame (true for sound).
bool IsKeySample(PAVISTREAM stream, LONG position);
/// The file handler's class id; the one AVIFileOpenA and AVISaveVA take (besides null).
bool IsAviHandler(const CLSID* handler);

HRESULT AVISaveVA(LPCSTR path, CLSID* handler, AVISAVECALLBACK callback, int count, PAVISTREAM* streams,
                  LPAVICOMPRESSOPTIONS* options);
BOOL AVISaveOptions(HWND window, UINT flags, int count, PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options);
HRESULT AVISaveOptionsFree(int count, LPAVICOMPRESSOPTIONS* options);

// Module exports ---------------------------------------------------------------------------------

constexpr size_t kAviFileExportCount = 23;
extern const ModuleExport kAviFileExports[kAviFileExportCount];
constexpr size_t kVideoExportCount = 8;
extern const ModuleExport kVideoExports[kVideoExportCount];
/// Frees the DrawDib handles and compressors still open ("MSVFW32.DLL" unloaded).
void UnloadVideoModule();

} // namespace winapi::vfw
