// platform/winapi/VideoForWindows.h: Video for Windows over FFmpeg's libraries.
//
// The built-in modules "AVIFIL32.DLL" (AVI files and streams, the save options dialog, saving)
// and "MSVFW32.DLL" (DrawDib and the installable compressors) answer the entry points below by
// name (winapi/ModuleTable.h); callers cast GetProcAddress's answer to these types. Records,
// codes and values are those of the published interface. Four-character codes are in file
// order, first character in the lowest byte (MakeFourCC).
//
// Reading goes through libavformat (packets), libavcodec (frames and sound) and libswscale
// (frame conversion); the file's own RIFF headers give the file and stream records. Files are
// written by libavformat's AVI muxer when their last reference goes, under a temporary name
// renamed over the old file; their main header holds the microseconds per frame rounded to the
// nearest, as the file handler writes them. Motion JPEG ('MJPG') is compressed by libavcodec; uncompressed
// frames ('DIB ') need no compressor. Main thread only.
#pragma once

#include "platform/winapi/WinApi.h"

#include <cstddef>
#include <cstdint>

constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
    return DWORD(uint8_t(a)) | (DWORD(uint8_t(b)) << 8) | (DWORD(uint8_t(c)) << 16) | (DWORD(uint8_t(d)) << 24);
}

// Files, streams and frame objects: opaque handles with reference counts.
struct IAVIFile;
struct IAVIStream;
struct IGetFrame;
using PAVIFILE = IAVIFile*;
using PAVISTREAM = IAVIStream*;
using PGETFRAME = IGetFrame*;

constexpr DWORD streamtypeVIDEO = MakeFourCC('v', 'i', 'd', 's');
constexpr DWORD streamtypeAUDIO = MakeFourCC('a', 'u', 'd', 's');
constexpr DWORD comptypeDIB = MakeFourCC('D', 'I', 'B', ' ');
constexpr DWORD ICTYPE_VIDEO = MakeFourCC('v', 'i', 'd', 'c');

// AVIFileOpen's modes
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_CREATE = 0x1000;

// Results: AVIERR_OK or MAKE_AVIERR(n), that is 0x80044000 + n.
constexpr HRESULT MakeAviError(int n) {
    return HRESULT(0x80044000u + unsigned(n));
}
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = MakeAviError(101);
constexpr HRESULT AVIERR_BADFORMAT = MakeAviError(102);
constexpr HRESULT AVIERR_MEMORY = MakeAviError(103);
constexpr HRESULT AVIERR_INTERNAL = MakeAviError(104);
constexpr HRESULT AVIERR_BADFLAGS = MakeAviError(105);
constexpr HRESULT AVIERR_BADPARAM = MakeAviError(106);
constexpr HRESULT AVIERR_BADSIZE = MakeAviError(107);
constexpr HRESULT AVIERR_BADHANDLE = MakeAviError(108);
constexpr HRESULT AVIERR_FILEREAD = MakeAviError(109);
constexpr HRESULT AVIERR_FILEWRITE = MakeAviError(110);
constexpr HRESULT AVIERR_FILEOPEN = MakeAviError(111);
constexpr HRESULT AVIERR_COMPRESSOR = MakeAviError(112);
constexpr HRESULT AVIERR_NOCOMPRESSOR = MakeAviError(113);
constexpr HRESULT AVIERR_READONLY = MakeAviError(114);
constexpr HRESULT AVIERR_NODATA = MakeAviError(115);
constexpr HRESULT AVIERR_BUFFERTOOSMALL = MakeAviError(116);
constexpr HRESULT AVIERR_CANTCOMPRESS = MakeAviError(117);
constexpr HRESULT AVIERR_USERABORT = MakeAviError(198);
constexpr HRESULT AVIERR_ERROR = MakeAviError(199);

/// The file record (no pointers: 108 bytes as published).
struct AVIFILEINFO {
    DWORD dwMaxBytesPerSec;
    DWORD dwFlags;
    DWORD dwCaps;
    DWORD dwStreams;
    DWORD dwSuggestedBufferSize;
    DWORD dwWidth;
    DWORD dwHeight;
    DWORD dwScale; ///< microseconds per frame (with dwRate 1,000,000)
    DWORD dwRate;
    DWORD dwLength; ///< frames
    DWORD dwEditCount;
    char szFileType[64];
};
static_assert(sizeof(AVIFILEINFO) == 108);
constexpr DWORD AVIFILEINFO_HASINDEX = 0x00000010;
constexpr DWORD AVIFILEINFO_MUSTUSEINDEX = 0x00000020;
constexpr DWORD AVIFILEINFO_ISINTERLEAVED = 0x00000100;
constexpr DWORD AVIFILECAPS_CANREAD = 0x00000001;
constexpr DWORD AVIFILECAPS_CANWRITE = 0x00000002;
constexpr DWORD AVIFILECAPS_ALLKEYFRAMES = 0x00000010;
constexpr DWORD AVIFILECAPS_NOCOMPRESSION = 0x00000020;

/// The stream record (no pointers: 140 bytes as published). Frames per second are
/// dwRate / dwScale; sound streams count samples (blocks of dwSampleSize bytes).
struct AVISTREAMINFO {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate;
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize; ///< 0 for video
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    char szName[64];
};
static_assert(sizeof(AVISTREAMINFO) == 140);
constexpr DWORD AVISTREAMINFO_DISABLED = 0x00000001;
constexpr DWORD AVISTREAMINFO_FORMATCHANGES = 0x00010000;

/// A stream's compression choice. Its two pointers make it 56 bytes here (44 in 32-bit form).
struct AVICOMPRESSOPTIONS {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwKeyFrameEvery;
    DWORD dwQuality; ///< 0 to 10000
    DWORD dwBytesPerSecond;
    DWORD dwFlags;
    LPVOID lpFormat; ///< the compressor's output format
    DWORD cbFormat;
    LPVOID lpParms; ///< the compressor's state (ICM_GETSTATE)
    DWORD cbParms;
    DWORD dwInterleaveEvery;
};
static_assert(sizeof(AVICOMPRESSOPTIONS) == 56);
using LPAVICOMPRESSOPTIONS = AVICOMPRESSOPTIONS*;
constexpr DWORD AVICOMPRESSF_INTERLEAVE = 0x00000001;
constexpr DWORD AVICOMPRESSF_DATARATE = 0x00000002;
constexpr DWORD AVICOMPRESSF_KEYFRAMES = 0x00000004;
constexpr DWORD AVICOMPRESSF_VALID = 0x00000008;

// AVISaveOptions' flags
constexpr UINT ICMF_CHOOSE_KEYFRAME = 0x0001;
constexpr UINT ICMF_CHOOSE_DATARATE = 0x0002;
constexpr UINT ICMF_CHOOSE_PREVIEW = 0x0004;
constexpr UINT ICMF_CHOOSE_ALLCOMPRESSORS = 0x0008;

// AVIStreamWrite's flags and AVIStreamRead's count for "as much as fits"
constexpr DWORD AVIIF_KEYFRAME = 0x00000010;
constexpr LONG AVISTREAMREAD_CONVENIENT = -1;
/// AVIStreamGetFrameOpen's wish for the best display format.
inline BITMAPINFOHEADER* const AVIGETFRAMEF_BESTDISPLAYFMT = reinterpret_cast<BITMAPINFOHEADER*>(1);

#pragma pack(push, 2)
/// A sound format (18 bytes as published).
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);
constexpr WORD WAVE_FORMAT_PCM = 1;

/// The wave-out buffer header: four pointer-sized fields make it 48 bytes here (32 in 32-bit
/// form), so a block of header and 16384 bytes of sound is 16432 bytes.
struct WAVEHDR {
    LPSTR lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    uintptr_t dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    uintptr_t reserved;
};
static_assert(sizeof(WAVEHDR) == 48);

// Installable compressors ----------------------------------------------------------------------

struct HIC__;
using HIC = HIC__*;
constexpr UINT ICMODE_COMPRESS = 1;
constexpr UINT ICMODE_DECOMPRESS = 2;
constexpr UINT ICMODE_FASTDECOMPRESS = 3;
constexpr UINT ICMODE_QUERY = 4;

constexpr LRESULT ICERR_OK = 0;
constexpr LRESULT ICERR_UNSUPPORTED = -1;
constexpr LRESULT ICERR_BADFORMAT = -2;
constexpr LRESULT ICERR_MEMORY = -3;
constexpr LRESULT ICERR_INTERNAL = -4;
constexpr LRESULT ICERR_BADPARAM = -6;
constexpr LRESULT ICERR_BADSIZE = -7;
constexpr LRESULT ICERR_BADHANDLE = -8;
constexpr LRESULT ICERR_ERROR = -100;

constexpr UINT ICM_USER = 0x4000;
constexpr UINT ICM_RESERVED = 0x5000;
/// dw1 a buffer (null: answers the state's size), dw2 its size; answers the bytes copied.
constexpr UINT ICM_GETSTATE = ICM_RESERVED + 0;
/// dw1 a state from ICM_GETSTATE (null: the defaults), dw2 its size; answers the bytes used.
constexpr UINT ICM_SETSTATE = ICM_RESERVED + 1;
/// dw1 an ICINFO, dw2 its size; answers the bytes filled.
constexpr UINT ICM_GETINFO = ICM_RESERVED + 2;
constexpr UINT ICM_GETDEFAULTQUALITY = ICM_RESERVED + 30;
/// dw1 input BITMAPINFO, dw2 output BITMAPINFO (null: answers its size).
constexpr UINT ICM_COMPRESS_GET_FORMAT = ICM_USER + 4;
/// dw1 input, dw2 output: answers the largest compressed frame.
constexpr UINT ICM_COMPRESS_GET_SIZE = ICM_USER + 5;
/// dw1 input, dw2 output or null: ICERR_OK when the compressor takes them.
constexpr UINT ICM_COMPRESS_QUERY = ICM_USER + 6;
constexpr UINT ICM_COMPRESS_BEGIN = ICM_USER + 7;
/// dw1 an ICCOMPRESS.
constexpr UINT ICM_COMPRESS = ICM_USER + 8;
constexpr UINT ICM_COMPRESS_END = ICM_USER + 9;
/// dw1 input BITMAPINFO, dw2 output BITMAPINFO (null: answers its size).
constexpr UINT ICM_DECOMPRESS_GET_FORMAT = ICM_USER + 10;
constexpr UINT ICM_DECOMPRESS_QUERY = ICM_USER + 11;
constexpr UINT ICM_DECOMPRESS_BEGIN = ICM_USER + 12;
/// dw1 an ICDECOMPRESS.
constexpr UINT ICM_DECOMPRESS = ICM_USER + 13;
constexpr UINT ICM_DECOMPRESS_END = ICM_USER + 14;

constexpr DWORD VIDCF_QUALITY = 0x0001;
constexpr DWORD VIDCF_TEMPORAL = 0x0004;
constexpr DWORD VIDCF_FASTTEMPORALC = 0x0020;
constexpr DWORD ICCOMPRESS_KEYFRAME = 0x00000001;
constexpr DWORD ICQUALITY_DEFAULT = 0xFFFFFFFF;

/// A compressor's description (no pointers).
struct ICINFO {
    DWORD dwSize;
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwVersion;
    DWORD dwVersionICM;
    WCHAR szName[16];
    WCHAR szDescription[128];
    WCHAR szDriver[128];
};
static_assert(sizeof(ICINFO) == 568);

struct ICCOMPRESS {
    DWORD dwFlags; ///< ICCOMPRESS_KEYFRAME
    BITMAPINFOHEADER* lpbiOutput;
    LPVOID lpOutput;
    BITMAPINFOHEADER* lpbiInput;
    LPVOID lpInput;
    DWORD* lpckid;
    DWORD* lpdwFlags; ///< receives AVIIF_KEYFRAME
    LONG lFrameNum;
    DWORD dwFrameSize;
    DWORD dwQuality;
    BITMAPINFOHEADER* lpbiPrev;
    LPVOID lpPrev;
};

struct ICDECOMPRESS {
    DWORD dwFlags;
    BITMAPINFOHEADER* lpbiInput; ///< biSizeImage: the bytes at lpInput
    LPVOID lpInput;
    BITMAPINFOHEADER* lpbiOutput;
    LPVOID lpOutput;
    DWORD ckid;
};

// DrawDib ----------------------------------------------------------------------------------------

struct HDRAWDIB__;
using HDRAWDIB = HDRAWDIB__*;
constexpr UINT DDF_SAME_HDC = 0x0004;

// Entry points, by module -------------------------------------------------------------------------

/// The save progress callback: the percentage done; non-zero stops the save.
using AVISAVECALLBACK = BOOL (*)(int percent);

// "AVIFIL32.DLL"
using AVIFILEINITPROC = void (*)();
using AVIFILEEXITPROC = void (*)();
/// Both answer the references left; the last one closes (a file being written is written).
using AVIFILERELEASEPROC = ULONG (*)(PAVIFILE file);
using AVISTREAMRELEASEPROC = ULONG (*)(PAVISTREAM stream);
/// `handler` null or the AVI file handler's class id.
using AVIFILEOPENPROC = HRESULT (*)(PAVIFILE* file, LPCSTR path, UINT mode, CLSID* handler);
using AVIFILEINFOPROC = HRESULT (*)(PAVIFILE file, AVIFILEINFO* info, LONG size);
/// The `index`th stream (0-based, in file order) of `type` (0: any).
using AVIFILEGETSTREAMPROC = HRESULT (*)(PAVIFILE file, PAVISTREAM* stream, DWORD type, LONG index);
using AVIFILECREATESTREAMPROC = HRESULT (*)(PAVIFILE file, PAVISTREAM* stream, AVISTREAMINFO* info);
using AVISTREAMINFOPROC = HRESULT (*)(PAVISTREAM stream, AVISTREAMINFO* info, LONG size);
using AVISTREAMSTARTPROC = LONG (*)(PAVISTREAM stream);
using AVISTREAMLENGTHPROC = LONG (*)(PAVISTREAM stream);
/// Milliseconds to the sample shown at that time, and a sample to its first millisecond.
using AVISTREAMTIMETOSAMPLEPROC = LONG (*)(PAVISTREAM stream, LONG time);
using AVISTREAMSAMPLETOTIMEPROC = LONG (*)(PAVISTREAM stream, LONG sample);
/// A null `format` answers the size in *size.
using AVISTREAMREADFORMATPROC = HRESULT (*)(PAVISTREAM stream, LONG position, LPVOID format, LONG* size);
using AVISTREAMREADPROC = HRESULT (*)(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer,
                                      LONG bufferSize, LONG* bytes, LONG* samplesRead);
using AVISTREAMGETFRAMEOPENPROC = PGETFRAME (*)(PAVISTREAM stream, BITMAPINFOHEADER* wanted);
/// A packed DIB owned by the frame object, valid until its next call; null on failure.
using AVISTREAMGETFRAMEPROC = LPVOID (*)(PGETFRAME frames, LONG position);
using AVISTREAMSETFORMATPROC = HRESULT (*)(PAVISTREAM stream, LONG position, LPVOID format, LONG size);
using AVISTREAMWRITEPROC = HRESULT (*)(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer,
                                       LONG bufferSize, DWORD flags, LONG* samplesWritten, LONG* bytesWritten);
using AVIMAKECOMPRESSEDSTREAMPROC = HRESULT (*)(PAVISTREAM* compressed, PAVISTREAM source,
                                                AVICOMPRESSOPTIONS* options, CLSID* handler);
using AVISAVEOPTIONSPROC = BOOL (*)(HWND window, UINT flags, int count, PAVISTREAM* streams,
                                    LPAVICOMPRESSOPTIONS* options);
using AVISAVEOPTIONSFREEPROC = HRESULT (*)(int count, LPAVICOMPRESSOPTIONS* options);
using AVISAVEVPROC = HRESULT (*)(LPCSTR path, CLSID* handler, AVISAVECALLBACK callback, int count,
                                 PAVISTREAM* streams, LPAVICOMPRESSOPTIONS* options);

// "MSVFW32.DLL"
using DRAWDIBOPENPROC = HDRAWDIB (*)();
using DRAWDIBCLOSEPROC = BOOL (*)(HDRAWDIB dd);
using DRAWDIBSETPALETTEPROC = BOOL (*)(HDRAWDIB dd, HPALETTE palette);
/// `bits` null: the bits follow the header's colour table. A width or height of -1 (source or
/// destination) means the DIB's own.
using DRAWDIBDRAWPROC = BOOL (*)(HDRAWDIB dd, HDC dc, int xDst, int yDst, int dxDst, int dyDst,
                                 BITMAPINFOHEADER* header, LPVOID bits, int xSrc, int ySrc, int dxSrc, int dySrc,
                                 UINT flags);
using ICOPENPROC = HIC (*)(DWORD type, DWORD handler, UINT mode);
using ICCLOSEPROC = LRESULT (*)(HIC compressor);
using ICSENDMESSAGEPROC = LRESULT (*)(HIC compressor, UINT message, uintptr_t dw1, uintptr_t dw2);
/// A global block holding the output header (the compressor's format, `out` when given) and the
/// compressed bits; *size its bits' size. Null on failure.
using ICIMAGECOMPRESSPROC = HANDLE (*)(HIC compressor, UINT flags, BITMAPINFO* in, LPVOID bits,
                                       BITMAPINFO* out, LONG quality, LONG* size);

namespace winapi {

/// AVIFileInit calls not yet matched by AVIFileExit.
unsigned AviFileInitCount();
/// DrawDib handles and compressors open (both freed when "MSVFW32.DLL" is unloaded).
unsigned LiveDrawDibHandles();
unsigned LiveCompressors();
/// Files, streams and frame objects alive.
unsigned LiveAviObjects();
/// The format and parameter blocks AVISaveOptions made that AVISaveOptionsFree has not freed.
unsigned LiveSaveOptionBlocks();

} // namespace winapi
