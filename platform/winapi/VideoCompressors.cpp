// platform/winapi/VideoCompressors.cpp: the module "MSVFW32.DLL": installable compressors of
// type 'vidc' (Motion JPEG and full frames for compressing; every format libavcodec decodes for
// decompressing) and DrawDib over StretchDIBits.
#include "platform/winapi/detail/Video.h"

#include <algorithm>
#include <cstring>

namespace winapi::vfw {
namespace {

// One open HIC. Its mode, fixed by ICOpen, decides whether ICSendMessage passes messages to
// CompressMessage, which uses the encoder, or to DecompressMessage, which uses the decoder.
struct Compressor : Object {
    Compressor() : Object(Kind::Compressor) {}
    DWORD handler = 0; ///< kMotionJpeg or comptypeDIB for compressing; the format's code otherwise
    UINT mode = 0;
    CompressorState state;
    FrameEncoder encoder;
    FrameDecoder decoder;
    Vector<uint8_t> decompressFormat; ///< the input of ICM_DECOMPRESS_BEGIN
    bool decoding = false;
};

// The palette is only borrowed: it is kept for DrawDibDraw, and closing the handle does not delete
// it.
struct DrawDib : Object {
    DrawDib() : Object(Kind::DrawDib) {}
    HPALETTE palette = nullptr;
};

// A handle opened for queries counts as a compressing one; ICOpen lets through only two other
// modes, both for decompressing.
bool Compresses(const Compressor& c) {
    return c.mode == ICMODE_COMPRESS || c.mode == ICMODE_QUERY;
}

/// A header and the colour table after it, as packed bytes (the pointer's owner vouches for
/// the header's own size and table).
Vector<uint8_t> HeaderBytes(const BITMAPINFOHEADER* header) {
    Vector<uint8_t> bytes;
    // Null and odd-sized headers give an empty result, which ReadDibHeader refuses, so callers
    // need no null test of their own before calling Decodes.
    if (!header || header->biSize < sizeof(BITMAPINFOHEADER) || header->biSize > 4096) return bytes;
    // An 8-bit header of 40 bytes with biClrUsed 0 gives 40 + 256 * 4 = 1064 bytes. Codec data
    // after the header is taken only as far as biSize counts it in.
    size_t size = header->biSize + (header->biBitCount <= 8 ? size_t(ColorEntries(*header)) * 4 : 0);
    const auto* p = reinterpret_cast<const uint8_t*>(header);
    bytes.assign(p, p + size);
    return bytes;
}

/// Whether the compressor's handler decodes frames in `format` (its code the handler's).
bool Decodes(const Compressor& c, const Vector<uint8_t>& format) {
    BITMAPINFOHEADER h;
    if (!ReadDibHeader(format.data(), format.size(), h)) return false;
    // The codes are compared in upper case, as the handler is stored that way. The uncompressed
    // handler also takes BI_RGB, whose code 0 differs from its own.
    if (c.handler != 0 && UpperFourCC(h.biCompression) != c.handler &&
        !(c.handler == comptypeDIB && IsUncompressed(h)))
        return false;
    return FrameDecoder::CanProduce(format.data(), format.size(), 24);
}

// Values above 10000, ICQUALITY_DEFAULT among them, fall back to the quality last set through
// ICM_SETSTATE.
DWORD QualityOf(const Compressor& c, DWORD quality) {
    return quality <= 10000 ? quality : c.state.quality;
}

// Cuts the text to size - 1 characters and always ends it with a zero, so size must be at least 1.
void CopyName(WCHAR* out, size_t size, const char* text) {
    size_t i = 0;
    for (; text[i] && i + 1 < size; ++i) out[i] = WCHAR(uint8_t(text[i]));
    out[i] = 0;
}

// The two parameters are read as input and output headers, except for ICM_COMPRESS, where the
// first is an ICCOMPRESS.
LRESULT CompressMessage(Compressor& c, UINT message, uintptr_t dw1, uintptr_t dw2) {
    auto* in = reinterpret_cast<BITMAPINFOHEADER*>(dw1);
    auto* out = reinterpret_cast<BITMAPINFOHEADER*>(dw2);
    BITMAPINFOHEADER format;
    switch (message) {
    case ICM_COMPRESS_QUERY:
        if (!in || !FrameEncoder::OutputFormat(c.handler, *in, format)) return ICERR_BADFORMAT;
        // Without an output header the question is only whether the input can be compressed.
        if (out && (out->biCompression != format.biCompression || out->biWidth != format.biWidth ||
                    out->biHeight != format.biHeight))
            return ICERR_BADFORMAT;
        return ICERR_OK;
    case ICM_COMPRESS_GET_FORMAT:
        if (!in || !FrameEncoder::OutputFormat(c.handler, *in, format)) return ICERR_BADFORMAT;
        // A null output asks for the size of the format instead of the format.
        if (!out) return LRESULT(sizeof format);
        *out = format;
        return ICERR_OK;
    case ICM_COMPRESS_GET_SIZE:
        // For 16 by 16 pixels the rows take 48 * 16 = 768 bytes, so the answer is 2560 for Motion
        // JPEG and 1792 for uncompressed frames.
        if (!in || !FrameEncoder::OutputFormat(c.handler, *in, format)) return ICERR_BADFORMAT;
        // JPEG of noise at the finest quantiser may pass the rows' size.
        return LRESULT(ImageBytes(*in) * (c.handler == kMotionJpeg ? 2 : 1) + 1024);
    case ICM_COMPRESS_BEGIN:
        // Nothing is prepared here; the encoder opens itself at the first frame and again when the
        // size or quality changes.
        return CompressMessage(c, ICM_COMPRESS_QUERY, dw1, dw2);
    case ICM_COMPRESS_END:
        return ICERR_OK;
    case ICM_COMPRESS: {
        auto* job = reinterpret_cast<ICCOMPRESS*>(dw1);
        if (!job || !job->lpbiInput || !job->lpInput || !job->lpOutput || !job->lpbiOutput) return ICERR_BADPARAM;
        Vector<uint8_t> bytes;
        if (!c.encoder.Encode(c.handler, *job->lpbiInput, static_cast<const uint8_t*>(job->lpInput),
                              QualityOf(c, job->dwQuality), bytes))
            return ICERR_BADFORMAT;
        // The job does not tell how large lpOutput is, so the buffer is taken to have the size
        // that ICM_COMPRESS_GET_SIZE answers. Encoding into a temporary first lets a larger result
        // be refused before anything is written.
        LRESULT room = CompressMessage(c, ICM_COMPRESS_GET_SIZE, uintptr_t(job->lpbiInput), 0);
        if (LRESULT(bytes.size()) > room) return ICERR_INTERNAL;
        std::memcpy(job->lpOutput, bytes.data(), bytes.size());
        // Fills in the whole output header; the next line then replaces the estimated image size
        // with the real one.
        FrameEncoder::OutputFormat(c.handler, *job->lpbiInput, *job->lpbiOutput);
        job->lpbiOutput->biSizeImage = DWORD(bytes.size());
        // Each frame is compressed without reference to others, so all of them are key frames.
        if (job->lpdwFlags) *job->lpdwFlags = AVIIF_KEYFRAME;
        return ICERR_OK;
    }
    }
    return ICERR_UNSUPPORTED;
}

LRESULT DecompressMessage(Compressor& c, UINT message, uintptr_t dw1, uintptr_t dw2) {
    auto* in = reinterpret_cast<BITMAPINFOHEADER*>(dw1);
    auto* out = reinterpret_cast<BITMAPINFOHEADER*>(dw2);
    switch (message) {
    case ICM_DECOMPRESS_QUERY:
    case ICM_DECOMPRESS_BEGIN: {
        Vector<uint8_t> format = HeaderBytes(in);
        // Also refuses a null input header, which gives empty bytes; the comparisons below may
        // therefore read through in.
        if (!Decodes(c, format)) return ICERR_BADFORMAT;
        // The output header chooses the depth, 24 bits when there is none. Its width and height
        // must match the input's, as frames are not scaled for the caller.
        int bits = out ? out->biBitCount : 24;
        if ((bits != 24 && bits != 8) || !FrameDecoder::CanProduce(format.data(), format.size(), bits) ||
            (out && (out->biWidth != in->biWidth || std::abs(out->biHeight) != std::abs(in->biHeight))))
            return ICERR_BADFORMAT;
        if (message == ICM_DECOMPRESS_QUERY) return ICERR_OK;
        // The decoding flag is set only after a successful open, and ICM_DECOMPRESS is refused
        // without it.
        if (!c.decoder.Open(format.data(), format.size(), bits)) return ICERR_BADFORMAT;
        c.decompressFormat = format;
        c.decoding = true;
        return ICERR_OK;
    }
    case ICM_DECOMPRESS_GET_FORMAT: {
        Vector<uint8_t> format = HeaderBytes(in);
        if (!Decodes(c, format)) return ICERR_BADFORMAT;
        // A separate decoder works out the answer, so a decompression already running on this
        // handle is not disturbed. Opening it also shows whether libavcodec has a decoder for the
        // code.
        FrameDecoder probe;
        // Indexed output is preferred when the input has a colour table. The answer is then 40 +
        // 1024 = 1064 bytes, otherwise the 40 of the header.
        int bits = FrameDecoder::CanProduce(format.data(), format.size(), 8) ? 8 : 24;
        if (!probe.Open(format.data(), format.size(), bits)) return ICERR_BADFORMAT;
        size_t size = sizeof(BITMAPINFOHEADER) + (bits == 8 ? 256 * 4 : 0);
        if (!out) return LRESULT(size);
        std::memcpy(out, probe.Dib(), size);
        return ICERR_OK;
    }
    case ICM_DECOMPRESS: {
        auto* job = reinterpret_cast<ICDECOMPRESS*>(dw1);
        if (!c.decoding || !job || !job->lpInput || !job->lpbiInput || !job->lpOutput) return ICERR_BADPARAM;
        // The compressed frame's length is taken from biSizeImage of the input header, so the
        // caller must set it for each frame.
        if (!c.decoder.Decode(static_cast<const uint8_t*>(job->lpInput), job->lpbiInput->biSizeImage))
            return ICERR_ERROR;
        BITMAPINFOHEADER h;
        std::memcpy(&h, c.decoder.Dib(), sizeof h);
        size_t table = h.biBitCount == 8 ? 256 * 4 : 0;
        // Only the rows are handed over, behind the decoder's header and table; the caller gets
        // those through ICM_DECOMPRESS_GET_FORMAT. lpOutput must have room for ImageBytes of the
        // decoder's header.
        std::memcpy(job->lpOutput, c.decoder.Dib() + sizeof h + table, ImageBytes(h));
        return ICERR_OK;
    }
    case ICM_DECOMPRESS_END:
        // The decoder stays open but forgets its earlier frames. Another ICM_DECOMPRESS_BEGIN is
        // needed before the next frame.
        c.decoder.Restart();
        c.decoding = false;
        return ICERR_OK;
    }
    return ICERR_UNSUPPORTED;
}

// MSVFW32's entries ----------------------------------------------------------------------------------

HIC ICOpen(DWORD type, DWORD handler, UINT mode) {
    if (UpperFourCC(type) != UpperFourCC(ICTYPE_VIDEO)) return nullptr;
    DWORD code = UpperFourCC(handler);
    bool compress = mode == ICMODE_COMPRESS || mode == ICMODE_QUERY;
    bool decompress = mode == ICMODE_DECOMPRESS || mode == ICMODE_FASTDECOMPRESS;
    if (!compress && !decompress) return nullptr;
    if (compress && !FrameEncoder::Knows(code)) return nullptr;
    if (decompress && code != comptypeDIB && code != 0) {
        // A decompressor exists for every code libavcodec decodes: probe with a small frame.
        BITMAPINFOHEADER probe{sizeof(BITMAPINFOHEADER), 16, 16, 1, 24, handler, 0, 0, 0, 0, 0};
        // The temporary decoder only shows that the code can be opened; the real format arrives
        // later with ICM_DECOMPRESS_BEGIN.
        FrameDecoder decoder;
        if (!decoder.Open(reinterpret_cast<const uint8_t*>(&probe), sizeof probe, 24)) return nullptr;
    }
    Compressor* c = MallocNew<Compressor>();
    // Code 0 is stored as comptypeDIB, so later comparisons have one value for uncompressed
    // frames.
    c->handler = code == 0 ? comptypeDIB : code;
    c->mode = mode;
    c->state.handler = c->handler;
    // The cast through Object yields the address that the Object constructor registered.
    return reinterpret_cast<HIC>(static_cast<Object*>(c));
}

LRESULT ICClose(HIC handle) {
    Compressor* c = As<Compressor>(handle, Kind::Compressor);
    if (!c) return ICERR_BADHANDLE;
    // Destroys the encoder and decoder with it, and the Object destructor takes the handle out of
    // the live set.
    MallocDelete(c);
    return ICERR_OK;
}

LRESULT ICSendMessage(HIC handle, UINT message, uintptr_t dw1, uintptr_t dw2) {
    Compressor* c = As<Compressor>(handle, Kind::Compressor);
    if (!c) return ICERR_BADHANDLE;
    switch (message) {
    case ICM_GETSTATE:
        // A null buffer asks for the size of the state; a buffer that is too small is refused
        // rather than partly filled.
        if (!dw1) return LRESULT(sizeof c->state);
        if (dw2 < sizeof c->state) return ICERR_BADSIZE;
        std::memcpy(reinterpret_cast<void*>(dw1), &c->state, sizeof c->state);
        return LRESULT(sizeof c->state);
    case ICM_SETSTATE: {
        // A null state brings back the default quality.
        if (!dw1) {
            c->state.quality = kDefaultQuality;
            return 0;
        }
        CompressorState given;
        if (dw2 < sizeof given) return 0;
        std::memcpy(&given, reinterpret_cast<const void*>(dw1), sizeof given);
        // A state saved from a compressor with another handler is not accepted. Of an accepted one
        // only the quality is used, capped at 10000.
        if (given.size != sizeof given || UpperFourCC(given.handler) != c->handler) return 0;
        c->state.quality = std::min<DWORD>(given.quality, 10000);
        return LRESULT(sizeof given);
    }
    case ICM_GETINFO: {
        if (!dw1) return LRESULT(sizeof(ICINFO));
        ICINFO info{};
        info.dwSize = sizeof info;
        info.fccType = ICTYPE_VIDEO;
        info.fccHandler = c->handler;
        info.dwFlags = c->handler == kMotionJpeg ? VIDCF_QUALITY : 0;
        info.dwVersion = 1;
        info.dwVersionICM = 0x0104;
        bool jpeg = c->handler == kMotionJpeg;
        CopyName(info.szName, std::size(info.szName), jpeg ? "MJPG" : "DIB");
        CopyName(info.szDescription, std::size(info.szDescription),
                 jpeg ? "Motion JPEG" : c->handler == comptypeDIB ? "Full Frames (Uncompressed)" : "Decoder");
        CopyName(info.szDriver, std::size(info.szDriver), "MSVFW32.DLL");
        // A short buffer receives the beginning of the structure, and the result tells how many
        // bytes were copied.
        size_t n = std::min<size_t>(dw2, sizeof info);
        std::memcpy(reinterpret_cast<void*>(dw1), &info, n);
        return LRESULT(n);
    }
    case ICM_GETDEFAULTQUALITY:
        if (!dw1) return ICERR_BADPARAM;
        *reinterpret_cast<DWORD*>(dw1) = kDefaultQuality;
        return ICERR_OK;
    }
    // The messages of each family have consecutive numbers, so a range test sorts them. A message
    // for the other direction than the handle's mode is answered with ICERR_UNSUPPORTED.
    if (message >= ICM_COMPRESS_GET_FORMAT && message <= ICM_COMPRESS_END)
        return Compresses(*c) ? CompressMessage(*c, message, dw1, dw2) : ICERR_UNSUPPORTED;
    if (message >= ICM_DECOMPRESS_GET_FORMAT && message <= ICM_DECOMPRESS_END)
        return Compresses(*c) ? ICERR_UNSUPPORTED : DecompressMessage(*c, message, dw1, dw2);
    return ICERR_UNSUPPORTED;
}

HANDLE ICImageCompress(HIC handle, UINT, BITMAPINFO* in, LPVOID bits, BITMAPINFO* out, LONG quality, LONG* size) {
    Compressor* c = As<Compressor>(handle, Kind::Compressor);
    if (!c || !Compresses(*c) || !in) return nullptr;
    const BITMAPINFOHEADER& header = in->bmiHeader;
    BITMAPINFOHEADER format;
    if (!FrameEncoder::OutputFormat(c->handler, header, format)) return nullptr;
    if (out && (out->bmiHeader.biCompression != format.biCompression || out->bmiHeader.biWidth != format.biWidth ||
                out->bmiHeader.biHeight != format.biHeight))
        return nullptr;
    // Null bits mean a packed DIB, whose rows follow the header and colour table directly.
    if (!bits) bits = reinterpret_cast<uint8_t*>(in) + header.biSize + size_t(ColorEntries(header)) * 4;
    Vector<uint8_t> bytes;
    if (!c->encoder.Encode(c->handler, header, static_cast<const uint8_t*>(bits),
                           QualityOf(*c, quality < 0 ? ICQUALITY_DEFAULT : DWORD(quality)), bytes))
        return nullptr;
    // The block holds a plain header and then the compressed bytes. On success it is returned
    // unlocked and belongs to the caller; on failure it is freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof format + bytes.size());
    auto* p = static_cast<uint8_t*>(block ? GlobalLock(block) : nullptr);
    if (!p) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    format.biSizeImage = DWORD(bytes.size());
    std::memcpy(p, &format, sizeof format);
    std::memcpy(p + sizeof format, bytes.data(), bytes.size());
    GlobalUnlock(block);
    if (size) *size = LONG(bytes.size());
    return block;
}

HDRAWDIB DrawDibOpen() {
    return reinterpret_cast<HDRAWDIB>(static_cast<Object*>(MallocNew<DrawDib>()));
}

BOOL DrawDibClose(HDRAWDIB handle) {
    DrawDib* d = As<DrawDib>(handle, Kind::DrawDib);
    if (!d) return FALSE;
    MallocDelete(d);
    return TRUE;
}

BOOL DrawDibSetPalette(HDRAWDIB handle, HPALETTE palette) {
    DrawDib* d = As<DrawDib>(handle, Kind::DrawDib);
    if (!d) return FALSE;
    d->palette = palette;
    return TRUE;
}

// Draws the DIB stretched from its source rectangle (counted from its top-left) to the
// destination; on a palette device the handle's palette is realised first.
BOOL DrawDibDraw(HDRAWDIB handle, HDC dc, int xDst, int yDst, int dxDst, int dyDst, BITMAPINFOHEADER* header,
                 LPVOID bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT) {
    DrawDib* d = As<DrawDib>(handle, Kind::DrawDib);
    if (!d || !dc || !header || header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 ||
        header->biHeight == 0)
        return FALSE;
    int width = header->biWidth, height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // A negative source size means the whole picture, and a negative destination size means no
    // stretching. The source must be settled first, because the destination copies it: -1 for all
    // four on a 320 by 240 DIB draws it at 320 by 240.
    if (dxSrc < 0) dxSrc = width;
    if (dySrc < 0) dySrc = height;
    if (dxDst < 0) dxDst = dxSrc;
    if (dyDst < 0) dyDst = dySrc;
    if (!bits) bits = reinterpret_cast<uint8_t*>(header) + header->biSize + size_t(ColorEntries(*header)) * 4;
    // StretchDIBits counts the rows of a bottom-up DIB from its bottom.
    int yFromBottom = header->biHeight > 0 ? height - (ySrc + dySrc) : ySrc;
    HPALETTE old = nullptr;
    // The handle's palette matters only on a device that has one; elsewhere the DIB's own colours
    // are used directly.
    bool palette = d->palette && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
    if (palette) {
        old = SelectPalette(dc, d->palette, FALSE);
        RealizePalette(dc);
    }
    int lines = StretchDIBits(dc, xDst, yDst, dxDst, dyDst, xSrc, yFromBottom, dxSrc, dySrc, bits,
                              reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    // Puts the caller's palette back before returning, as a background palette, so that the
    // restoring does not claim the foreground.
    if (palette) SelectPalette(dc, old, TRUE);
    return lines > 0;
}

} // namespace

// The array's length is fixed by kVideoExportCount, so an entry added or removed here needs that
// constant changed too: too many entries do not compile, and too few leave empty ones at the end.
const ModuleExport kVideoExports[kVideoExportCount] = {
    {"DrawDibSetPalette", AsEntry(&DrawDibSetPalette)},
    {"DrawDibOpen", AsEntry(&DrawDibOpen)},
    {"DrawDibDraw", AsEntry(&DrawDibDraw)},
    {"ICOpen", AsEntry(&ICOpen)},
    {"ICImageCompress", AsEntry(&ICImageCompress)},
    {"ICClose", AsEntry(&ICClose)},
    {"ICSendMessage", AsEntry(&ICSendMessage)},
    {"DrawDibClose", AsEntry(&DrawDibClose)},
};

// Destroys what callers left open. LiveObjects returns a copy, so the deletions may shrink the
// live set during the loop, and the cast to the concrete type lets each object's own members be
// destroyed.
void UnloadVideoModule() {
    for (Object* o : LiveObjects(Kind::DrawDib)) MallocDelete(static_cast<DrawDib*>(o));
    for (Object* o : LiveObjects(Kind::Compressor)) MallocDelete(static_cast<Compressor*>(o));
}

} // namespace winapi::vfw

namespace winapi {

unsigned LiveDrawDibHandles() {
    return vfw::CountLive(vfw::Kind::DrawDib);
}

unsigned LiveCompressors() {
    return vfw::CountLive(vfw::Kind::Compressor);
}

} // namespace winapi
