// platform/winapi/VideoCodecs.cpp: the video modules' handle table, packed DIB arithmetic, and
// frames decoded (libavcodec, libswscale, or copied when uncompressed) and compressed (Motion
// JPEG through libavcodec).
#include "platform/winapi/detail/Video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace winapi::vfw {
namespace {

using LiveSet = std::unordered_set<const void*, std::hash<const void*>, std::equal_to<const void*>,
                                   MallocAllocator<const void*>>;

// Holds the address of each Object from its constructor to its destructor. The set is made on
// first use and never freed, so an object destroyed late in the shutdown can still take itself
// out.
LiveSet& TheLiveSet() {
    static LiveSet* live = MallocNew<LiveSet>(); // outlives every static destructor
    return *live;
}

} // namespace

// The address stored is that of the Object base. A handle must therefore be made from an Object
// pointer, as ICOpen and DrawDibOpen do, or the lookup in IsLive would compare a different
// address.
Object::Object(Kind k) : kind(k) {
    TheLiveSet().insert(this);
}

Object::~Object() {
    TheLiveSet().erase(this);
    magic = 0;
}

// The set is searched by address before anything is read through the pointer, so a stale or
// invented handle is refused without touching its memory. The kind test then keeps a handle of one
// type from being used as another.
bool IsLive(const void* handle, Kind kind) {
    if (!handle || !TheLiveSet().count(handle)) return false;
    const auto* o = static_cast<const Object*>(handle);
    return o->magic == Object::kMagic && o->kind == kind;
}

unsigned CountLive(Kind kind) {
    unsigned n = 0;
    for (const void* p : TheLiveSet())
        if (static_cast<const Object*>(p)->kind == kind) ++n;
    return n;
}

// Returns a copy of the matching pointers, so that a caller may delete the objects while it walks
// the result. Each destructor erases from the live set, which would upset a loop running over the
// set itself.
Vector<Object*> LiveObjects(Kind kind) {
    Vector<Object*> out;
    for (const void* p : TheLiveSet())
        if (static_cast<const Object*>(p)->kind == kind) out.push_back(const_cast<Object*>(static_cast<const Object*>(p)));
    return out;
}

// Works byte by byte on ASCII letters and leaves digits, spaces and zero bytes alone. The bytes of
// "mjpg", 0x67706A6D, become 0x47504A4D, and a code of 0 stays 0.
DWORD UpperFourCC(DWORD code) {
    DWORD out = 0;
    for (int i = 0; i < 4; ++i) {
        char c = char(code >> (8 * i));
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        out |= DWORD(uint8_t(c)) << (8 * i);
    }
    return out;
}

// Packed DIBs --------------------------------------------------------------------------------------

size_t DibStride(int width, int bits) {
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // gives 4 words, so the stride is 16 bytes for 15 bytes of pixels.
    return (size_t(width) * size_t(bits) + 31) / 32 * 4;
}

// A biClrUsed of zero stands for the full table, and larger counts are cut to what the depth can
// index. At 8 bits, 0 gives 256, 16 gives 16 and 1000 gives 256.
int ColorEntries(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    int max = 1 << h.biBitCount;
    return h.biClrUsed ? int(std::min<DWORD>(h.biClrUsed, DWORD(max))) : max;
}

bool IsUncompressed(const BITMAPINFOHEADER& h) {
    return h.biCompression == BI_RGB || h.biCompression == comptypeDIB;
}

// The sign of the height gives only the row order, so it is dropped here. A 24-bit picture of 5 by
// -3 takes 16 * 3 = 48 bytes.
size_t ImageBytes(const BITMAPINFOHEADER& h) {
    return DibStride(h.biWidth, h.biBitCount) * size_t(h.biHeight < 0 ? -h.biHeight : h.biHeight);
}

// Copies the header out, so the bytes need no alignment. The copy happens before the checks, so h
// may hold refused values when the result is false.
bool ReadDibHeader(const void* bytes, size_t size, BITMAPINFOHEADER& h) {
    if (!bytes || size < sizeof(BITMAPINFOHEADER)) return false;
    std::memcpy(&h, bytes, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size) return false;
    // The bounds make negating the height harmless and keep a 24-bit picture to at most 98304 *
    // 32768 bytes, which still fits the 32-bit biSizeImage that Open fills in.
    if (h.biWidth <= 0 || h.biWidth > 32768 || h.biHeight == 0 || h.biHeight > 32768 || h.biHeight < -32768)
        return false;
    if (h.biPlanes != 1) return false;
    switch (h.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    case 0: // compressed formats may leave the depth open
    // DecodeRaw has no row layout for a depth of 0 or 12, so these pass only with a compression
    // code.
    case 12:
        if (IsUncompressed(h)) return false;
        break;
    default:
        return false;
    }
    // Only uncompressed formats must bring their whole colour table. A compressed format without
    // one passes, and Open then leaves its table empty.
    if (IsUncompressed(h) && h.biSize + size_t(ColorEntries(h)) * 4 > size) return false;
    return true;
}

// Decoding -----------------------------------------------------------------------------------------

namespace {

/// The scaler's form of a frame's pixel format: the JPEG (full-range) formats as their plain
/// ones, with the range given apart.
AVPixelFormat PlainFormat(int format, int range, bool& fullRange) {
    // The frame's own range tag decides first. The J formats mean full range by themselves, so
    // they set the flag even when the tag says nothing.
    fullRange = range == AVCOL_RANGE_JPEG;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        fullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        fullRange = true;
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        fullRange = true;
        return AV_PIX_FMT_YUV411P;
    }
    return AVPixelFormat(format);
}

/// Sets the ranges of a scaler between YUV and RGB (RGB is always full range).
void SetRanges(SwsContext* scaler, bool sourceFull, bool targetFull) {
    // Brightness 0 with contrast and saturation at 1 << 16, which is 1.0 in 16.16 fixed point,
    // leaves the picture unadjusted, so only the ranges matter.
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(scaler, coefficients, sourceFull, coefficients, targetFull, 0, 1 << 16, 1 << 16);
}

} // namespace

/// The libavcodec and libswscale objects of one decoder or encoder.
struct CodecObjects {
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;

    CodecObjects() = default;
    CodecObjects(const CodecObjects&) = delete;
    CodecObjects& operator=(const CodecObjects&) = delete;
    ~CodecObjects() { Close(); }
    // May be called repeatedly: the first three calls take the pointer's address and null it,
    // while sws_freeContext takes the pointer by value, so the scaler is nulled by hand. It must
    // come before another Allocate, which overwrites the pointers without freeing them.
    void Close() {
        avcodec_free_context(&codec);
        av_frame_free(&frame);
        av_packet_free(&packet);
        sws_freeContext(scaler);
        scaler = nullptr;
    }
    /// A context for `codec` with a frame and a packet; false when memory is short.
    bool Allocate(const AVCodec* with) {
        // When one allocation fails, the others stay in place until Close or the destructor frees
        // them.
        codec = avcodec_alloc_context3(with);
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        return codec && frame && packet;
    }
};

/// What the scaler may write beyond the rows of its output: its vector code stores whole registers.
constexpr size_t kScalerSlack = 64;

// For uncompressed input the codec objects stay null and DecodeRaw fills the rows. Otherwise
// libavcodec decodes into the frame and Convert writes the rows from it. Both write into the same
// buffer, which Open sizes once.
struct FrameDecoder::Impl : CodecObjects {
    BITMAPINFOHEADER in{};
    Vector<RGBQUAD> table; ///< the format's colours (palette formats)
    int width = 0, height = 0, outBits = 24;
    bool raw = false;
    Vector<uint8_t> extra; ///< the codec's bytes after the header
    bool needsPalette = false; ///< the next packet carries the colour table
    /// The frame handed out: header, table and rows (`dibSize` bytes), then `kScalerSlack` bytes
    /// that the scaler's vector code may write past the end of the last row it fills.
    Vector<uint8_t> dib;
    size_t dibSize = 0;

    // Points at the lowest row of the picture, since the output is bottom-up. The pointer holds
    // only until the next Open, which may reallocate the buffer.
    uint8_t* Rows() { return dib.data() + sizeof(BITMAPINFOHEADER) + (outBits == 8 ? 256 * 4 : 0); }
    size_t OutStride() const { return DibStride(width, outBits); }

    bool DecodeRaw(const uint8_t* data, size_t size);
    bool Convert();
};

FrameDecoder::FrameDecoder() : fImpl(MallocNew<Impl>()) {}

FrameDecoder::~FrameDecoder() {
    MallocDelete(fImpl);
}

// Judges the header and table alone; whether libavcodec has a decoder is found out in Open. Output
// of 8 bits needs 8-bit input with its table present, because indices and colours are passed on
// unchanged.
bool FrameDecoder::CanProduce(const uint8_t* format, size_t formatSize, int outBits) {
    BITMAPINFOHEADER h;
    if (!ReadDibHeader(format, formatSize, h)) return false;
    if (outBits == 24) return true;
    return outBits == 8 && h.biBitCount == 8 && h.biSize + size_t(ColorEntries(h)) * 4 <= formatSize;
}

bool FrameDecoder::Open(const uint8_t* format, size_t formatSize, int outBits) {
    Impl& d = *fImpl;
    d.Close();
    if (!CanProduce(format, formatSize, outBits)) return false;
    ReadDibHeader(format, formatSize, d.in);
    d.width = d.in.biWidth;
    d.height = d.in.biHeight < 0 ? -d.in.biHeight : d.in.biHeight;
    d.outBits = outBits;
    d.table.clear();
    int entries = ColorEntries(d.in);
    // The table is taken only when all of its bytes are there. An empty table later means that
    // there is no palette to send with the packets.
    if (d.in.biBitCount <= 8 && d.in.biSize + size_t(entries) * 4 <= formatSize) {
        d.table.resize(size_t(entries));
        std::memcpy(d.table.data(), format + d.in.biSize, size_t(entries) * 4);
    }
    // Counted from the end of the plain header whatever biSize says, so a longer header's extra
    // bytes and a colour table are part of what the codec receives.
    d.extra.assign(format + sizeof(BITMAPINFOHEADER), format + formatSize);
    d.raw = IsUncompressed(d.in);
    if (d.raw && d.in.biBitCount <= 8 && d.table.empty()) return false;

    // The output: header, a table of 256 entries for 8 bits, bottom-up rows.
    size_t tableBytes = outBits == 8 ? 256 * 4 : 0;
    // For 5 by 3 pixels at 24 bits this is 40 + 0 + 16 * 3 = 88 bytes, and the buffer itself gets
    // 64 more. DibSize reports 88, without the slack.
    d.dibSize = sizeof(BITMAPINFOHEADER) + tableBytes + d.OutStride() * size_t(d.height);
    d.dib.assign(d.dibSize + kScalerSlack, 0);
    BITMAPINFOHEADER out{};
    out.biSize = sizeof out;
    out.biWidth = d.width;
    out.biHeight = d.height;
    out.biPlanes = 1;
    out.biBitCount = WORD(outBits);
    out.biCompression = BI_RGB;
    out.biSizeImage = DWORD(d.OutStride() * size_t(d.height));
    out.biClrUsed = outBits == 8 ? 256 : 0;
    std::memcpy(d.dib.data(), &out, sizeof out);
    // A table shorter than 256 entries leaves the rest black, as the buffer was just filled with
    // zeros.
    if (outBits == 8) std::memcpy(d.dib.data() + sizeof out, d.table.data(), d.table.size() * 4);
    if (d.raw) return true;

    const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
    AVCodecID id = av_codec_get_id(tags, d.in.biCompression);
    const AVCodec* decoder = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (!decoder || !d.Allocate(decoder)) return false;
    // The frame size, the code and the depth are known from the DIB header rather than the
    // packets, so they must be set before avcodec_open2.
    d.codec->width = d.width;
    d.codec->height = d.height;
    d.codec->codec_tag = d.in.biCompression;
    d.codec->bits_per_coded_sample = d.in.biBitCount;
    // Frame threading would delay pictures by some packets, while Decode expects the picture of
    // the packet it has just sent.
    d.codec->thread_count = 1;
    if (!d.extra.empty()) {
        // Allocated by FFmpeg's allocator because avcodec_free_context releases it. The zeroed
        // padding is required since bit readers may run past the end; extradata_size leaves it
        // out.
        d.codec->extradata = static_cast<uint8_t*>(av_mallocz(d.extra.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!d.codec->extradata) return false;
        std::memcpy(d.codec->extradata, d.extra.data(), d.extra.size());
        d.codec->extradata_size = int(d.extra.size());
    }
    if (avcodec_open2(d.codec, decoder, nullptr) < 0) return false;
    d.needsPalette = !d.table.empty();
    return true;
}

// Drops what the codec remembers of earlier frames, so decoding should go on from a key frame. The
// palette is marked to be sent again with the next packet. Uncompressed input has no codec to
// flush.
void FrameDecoder::Restart() {
    if (fImpl->codec) avcodec_flush_buffers(fImpl->codec);
    fImpl->needsPalette = !fImpl->table.empty();
}

uint8_t* FrameDecoder::Dib() {
    return fImpl->dib.data();
}

size_t FrameDecoder::DibSize() const {
    return fImpl->dibSize;
}

// Uncompressed rows: copied, or converted to 24 bits through the table or from 16 and 32 bits.
bool FrameDecoder::Impl::DecodeRaw(const uint8_t* data, size_t size) {
    // The input's stride follows its own depth, and the data must cover every row before any is
    // read. Surplus bytes are ignored.
    size_t stride = DibStride(width, in.biBitCount);
    if (size < stride * size_t(height)) return false;
    bool topDown = in.biHeight < 0;
    size_t outStride = OutStride();
    for (int y = 0; y < height; ++y) { // y counts output rows from the bottom
        // With three rows stored top-down, output row 0 comes from stored row 2; bottom-up input
        // keeps its order.
        const uint8_t* from = data + stride * size_t(topDown ? height - 1 - y : y);
        uint8_t* to = Rows() + outStride * size_t(y);
        if (outBits == 8 || in.biBitCount == 24) {
            std::memcpy(to, from, std::min(stride, outStride));
            continue;
        }
        for (int x = 0; x < width; ++x, to += 3) {
            switch (in.biBitCount) {
            case 32:
                // Both layouts begin with blue, green, red, so the fourth byte is simply dropped.
                std::memcpy(to, from + size_t(x) * 4, 3);
                break;
            case 16: {
                unsigned v = from[size_t(x) * 2] | (unsigned(from[size_t(x) * 2 + 1]) << 8); // 5-5-5
                // Widens 5 bits to 8 with rounding: 31 gives 7920 / 31 = 255 and 16 gives 4095 /
                // 31 = 132. The top bit of the word is not used.
                to[0] = uint8_t(((v & 0x1F) * 255 + 15) / 31);
                to[1] = uint8_t((((v >> 5) & 0x1F) * 255 + 15) / 31);
                to[2] = uint8_t((((v >> 10) & 0x1F) * 255 + 15) / 31);
                break;
            }
            default: { // 1, 4 or 8 bits through the table
                int bits = in.biBitCount;
                size_t bit = size_t(x) * bits;
                // Pixels are packed from the high bits down. At 4 bits, pixel 2 starts at bit 8
                // and is shifted by 4, the high half of byte 1; pixel 3 starts at bit 12 and is
                // shifted by 0, the low half.
                unsigned index = (from[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A short table does not cover every index a pixel can hold; indices beyond it
                // become black.
                RGBQUAD q = index < table.size() ? table[index] : RGBQUAD{0, 0, 0, 0};
                to[0] = q.rgbBlue;
                to[1] = q.rgbGreen;
                to[2] = q.rgbRed;
                break;
            }
            }
        }
    }
    return true;
}

bool FrameDecoder::Impl::Convert() {
    size_t outStride = OutStride();
    uint8_t* bottom = Rows() + outStride * size_t(height - 1);
    if (outBits == 8) {
        // Palette indices cannot be blended, so the frame is never scaled here: a larger one is
        // cropped to its top-left part and a smaller one refused.
        if (frame->format != AV_PIX_FMT_PAL8 || frame->width < width || frame->height < height) return false;
        // The frame's rows run top-down while the output's run bottom-up. The line size may be
        // negative, hence the signed arithmetic.
        for (int y = 0; y < height; ++y)
            std::memcpy(bottom - outStride * size_t(y), frame->data[0] + ptrdiff_t(frame->linesize[0]) * y,
                        size_t(width));
        return true;
    }
    bool fullRange = false;
    AVPixelFormat source = PlainFormat(frame->format, frame->color_range, fullRange);
    // Returns the same scaler while the sizes and format stay the same, and otherwise frees it and
    // makes a new one, so a stream may change its frame size midway. The result must replace the
    // old pointer.
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, source, width, height, AV_PIX_FMT_BGR24,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    SetRanges(scaler, fullRange, true);
    // Starting at the last row in memory with a negative stride makes the scaler turn the picture
    // over as it writes.
    uint8_t* planes[4] = {bottom, nullptr, nullptr, nullptr};
    int strides[4] = {-int(outStride), 0, 0, 0}; // rows bottom-up
    return sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides) == height;
}

bool FrameDecoder::Decode(const uint8_t* data, size_t size) {
    Impl& d = *fImpl;
    if (size == 0 || d.dib.empty()) return false;
    if (d.raw) return d.DecodeRaw(data, size);
    // The packet's size is an int and its padding is added on top, so the limit leaves room for
    // both.
    if (!d.codec || size > size_t(INT32_MAX) - AV_INPUT_BUFFER_PADDING_SIZE) return false;
    av_packet_unref(d.packet);
    if (av_new_packet(d.packet, int(size)) < 0) return false;
    // The packet owns a padded copy, so the caller's buffer need not outlive the call or have
    // spare bytes at its end.
    std::memcpy(d.packet->data, data, size);
    if (d.needsPalette) {
        // Palette decoders take the colours as the demuxer hands them over: 0xAARRGGBB words.
        uint8_t* palette = av_packet_new_side_data(d.packet, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE);
        if (palette) {
            // Pure red becomes the word 0xFFFF0000. Entries that the table lacks are not written.
            for (size_t i = 0; i < d.table.size() && i < 256; ++i) {
                uint32_t c = 0xFF000000u | (uint32_t(d.table[i].rgbRed) << 16) |
                             (uint32_t(d.table[i].rgbGreen) << 8) | d.table[i].rgbBlue;
                std::memcpy(palette + i * 4, &c, 4);
            }
        }
        d.needsPalette = false;
    }
    if (avcodec_send_packet(d.codec, d.packet) < 0) return false;
    bool got = false;
    // Takes out all frames that are ready; each overwrites the last, so the newest stays in the
    // buffer. A packet that yields no frame gives false and leaves the earlier picture there.
    while (avcodec_receive_frame(d.codec, d.frame) == 0) {
        got = d.Convert();
        av_frame_unref(d.frame);
    }
    return got;
}

// Compressing ----------------------------------------------------------------------------------

struct FrameEncoder::Impl : CodecObjects {
    // The size and quantiser of the open codec, which OpenJpeg compares to decide whether it can
    // be reused.
    int width = 0, height = 0, scale = 0;
    int64_t next = 0;

    bool OpenJpeg(int w, int h, int q);
};

FrameEncoder::FrameEncoder() : fImpl(MallocNew<Impl>()) {}

FrameEncoder::~FrameEncoder() {
    MallocDelete(fImpl);
}

bool FrameEncoder::Knows(DWORD handler) {
    handler = UpperFourCC(handler);
    return handler == 0 || handler == comptypeDIB || handler == kMotionJpeg;
}

// Only bottom-up 24-bit rows are accepted. The objects in and out must be distinct, because out is
// cleared before the size is read from in. The biSizeImage set here is that of the uncompressed
// rows; callers replace it once the real size is known.
bool FrameEncoder::OutputFormat(DWORD handler, const BITMAPINFOHEADER& in, BITMAPINFOHEADER& out) {
    handler = UpperFourCC(handler);
    if (!Knows(handler) || !IsUncompressed(in) || in.biBitCount != 24 || in.biHeight <= 0 || in.biWidth <= 0)
        return false;
    out = BITMAPINFOHEADER{};
    out.biSize = sizeof out;
    out.biWidth = in.biWidth;
    out.biHeight = in.biHeight;
    out.biPlanes = 1;
    out.biBitCount = 24;
    out.biCompression = handler == kMotionJpeg ? kMotionJpeg : BI_RGB;
    out.biSizeImage = DWORD(ImageBytes(in));
    return true;
}

namespace {

// The encoder's quantiser from a quality of 0 to 10000: 31 (coarsest) to 2 (finest).
int QuantiserOf(DWORD quality) {
    // The default marker is tested before the cap, which would otherwise turn it into the finest
    // quality. A quality of 7500 gives 2 + 2500 * 29 / 10000 = 9.
    if (quality == ICQUALITY_DEFAULT) quality = kDefaultQuality;
    quality = std::min<DWORD>(quality, 10000);
    return 2 + int((10000 - quality) * 29 / 10000);
}

} // namespace

bool FrameEncoder::Impl::OpenJpeg(int w, int h, int q) {
    // Close leaves the size and scale as they were, so the codec pointer must be tested too.
    if (codec && width == w && height == h && scale == q) return true;
    Close();
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!encoder || !Allocate(encoder)) return false;
    codec->width = w;
    codec->height = h;
    codec->pix_fmt = AV_PIX_FMT_YUV422P; // full range, as JPEG has it
    codec->color_range = AVCOL_RANGE_JPEG;
    codec->time_base = AVRational{1, 25};
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    // The quality is given in lambda units, and equal limits pin the quantiser to q for each
    // frame.
    codec->global_quality = q * FF_QP2LAMBDA;
    codec->qmin = codec->qmax = q;
    codec->thread_count = 1;
    if (avcodec_open2(codec, encoder, nullptr) < 0) return false;
    frame->format = codec->pix_fmt;
    frame->color_range = AVCOL_RANGE_JPEG;
    frame->width = w;
    frame->height = h;
    // Allocates the planes from the format and size just set, so those assignments must come
    // first.
    if (av_frame_get_buffer(frame, 0) < 0) return false;
    scaler = sws_getContext(w, h, AV_PIX_FMT_BGR24, w, h, codec->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    SetRanges(scaler, true, true);
    width = w;
    height = h;
    scale = q;
    return true;
}

bool FrameEncoder::Encode(DWORD handler, const BITMAPINFOHEADER& in, const uint8_t* bits, DWORD quality,
                          Vector<uint8_t>& out) {
    BITMAPINFOHEADER format;
    if (!bits || !OutputFormat(handler, in, format)) return false;
    if (UpperFourCC(handler) != kMotionJpeg) {
        // Handler 0 and comptypeDIB end here: the rows are stored as they are and no codec is
        // opened.
        out.assign(bits, bits + ImageBytes(in));
        return true;
    }
    Impl& e = *fImpl;
    int q = QuantiserOf(quality);
    // A failed open may leave a codec behind, and closing it keeps the next call from taking it
    // for a usable one.
    if (!e.OpenJpeg(in.biWidth, in.biHeight, q)) {
        e.Close();
        return false;
    }
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame one of its own before the scaler writes into it.
    if (av_frame_make_writable(e.frame) < 0) return false;
    size_t stride = DibStride(in.biWidth, 24);
    const uint8_t* planes[4] = {bits + stride * size_t(in.biHeight - 1), nullptr, nullptr, nullptr};
    int strides[4] = {-int(stride), 0, 0, 0}; // the DIB's rows are bottom-up
    sws_scale(e.scaler, planes, strides, 0, in.biHeight, e.frame->data, e.frame->linesize);
    // Timestamps must rise from frame to frame. The counter is not reset when the codec is
    // reopened.
    e.frame->pts = e.next++;
    e.frame->quality = q * FF_QP2LAMBDA;
    if (avcodec_send_frame(e.codec, e.frame) < 0) return false;
    bool got = false;
    while (avcodec_receive_packet(e.codec, e.packet) == 0) {
        out.assign(e.packet->data, e.packet->data + e.packet->size);
        got = true;
        av_packet_unref(e.packet);
    }
    return got;
}

} // namespace winapi::vfw
