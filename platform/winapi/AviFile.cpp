// platform/winapi/AviFile.cpp: AVI files and their streams, the module "AVIFIL32.DLL".
//
// Opening a file reads its RIFF headers (the file and stream records, the stream formats) and
// then every packet through libavformat into a scratch store: video samples as stored, sound as
// PCM (compressed sound decoded by libavcodec to 16-bit samples at its own rate and channels).
// Files opened for writing keep their samples in the same store, and are written by
// libavformat's AVI muxer when their last reference goes: completely under a temporary name,
// then renamed over the old file. A file opened with OF_WRITE alone keeps its samples.
#include "platform/winapi/detail/TempFile.h"
#include "platform/winapi/detail/Video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace winapi::vfw {
namespace {

constexpr DWORD kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr DWORD kList = MakeFourCC('L', 'I', 'S', 'T');
constexpr DWORD kAvi = MakeFourCC('A', 'V', 'I', ' ');
constexpr DWORD kHeaderList = MakeFourCC('h', 'd', 'r', 'l');
constexpr DWORD kStreamList = MakeFourCC('s', 't', 'r', 'l');
constexpr DWORD kMainHeader = MakeFourCC('a', 'v', 'i', 'h');
constexpr DWORD kStreamHeader = MakeFourCC('s', 't', 'r', 'h');
constexpr DWORD kStreamFormat = MakeFourCC('s', 't', 'r', 'f');
constexpr DWORD kStreamName = MakeFourCC('s', 't', 'r', 'n');
/// The header list is read whole; a larger one is taken for a damaged file.
constexpr uint32_t kMaxHeaderList = 16u << 20;
/// Video positions beyond the samples so far that a packet or a write may open up.
constexpr int64_t kMaxGap = 1 << 20;
constexpr LONG kMaxSamples = 1 << 28;

unsigned gInitCount = 0;

uint32_t Le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

} // namespace

// The RIFF headers ---------------------------------------------------------------------------------

struct MainHeader {
    DWORD microSecPerFrame = 0, maxBytesPerSec = 0, flags = 0, totalFrames = 0, suggestedBuffer = 0;
    DWORD width = 0, height = 0;
};

namespace {

struct HeaderStream {
    AVISTREAMINFO info{};
    Vector<uint8_t> format;
};

struct Headers {
    MainHeader main;
    Vector<HeaderStream> streams;
};

/// Calls `visit(id, data, length)` for each chunk of a list's `size` bytes; a chunk that
/// reaches past the list ends it.
template <class Visit>
void ForEachChunk(const uint8_t* p, size_t size, Visit visit) {
    for (size_t at = 0; at + 8 <= size;) {
        uint32_t length = Le32(p + at + 4);
        if (length > size - at - 8) break;
        visit(Le32(p + at), p + at + 8, length);
        at += 8 + size_t(length) + (length & 1);
    }
}

void ParseStreamList(const uint8_t* p, size_t size, Headers& out) {
    HeaderStream s;
    bool haveHeader = false;
    ForEachChunk(p, size, [&](DWORD id, const uint8_t* data, uint32_t length) {
        if (id == kStreamHeader && length >= 48) {
            AVISTREAMINFO& i = s.info;
            i.fccType = Le32(data);
            i.fccHandler = Le32(data + 4);
            i.dwFlags = Le32(data + 8);
            i.wPriority = Le16(data + 12);
            i.wLanguage = Le16(data + 14);
            i.dwInitialFrames = Le32(data + 16);
            i.dwScale = Le32(data + 20);
            i.dwRate = Le32(data + 24);
            i.dwStart = Le32(data + 28);
            i.dwLength = Le32(data + 32);
            i.dwSuggestedBufferSize = Le32(data + 36);
            i.dwQuality = Le32(data + 40);
            i.dwSampleSize = Le32(data + 44);
            if (length >= 56)
                i.rcFrame = {int16_t(Le16(data + 48)), int16_t(Le16(data + 50)), int16_t(Le16(data + 52)),
                             int16_t(Le16(data + 54))};
            haveHeader = true;
        } else if (id == kStreamFormat) {
            s.format.assign(data, data + length);
        } else if (id == kStreamName) {
            size_t n = std::min<size_t>(length, sizeof s.info.szName - 1);
            std::memcpy(s.info.szName, data, n);
            s.info.szName[n] = 0;
        }
    });
    if (haveHeader) out.streams.push_back(std::move(s));
}

bool ParseHeaderList(const uint8_t* p, size_t size, Headers& out) {
    bool haveMain = false;
    ForEachChunk(p, size, [&](DWORD id, const uint8_t* data, uint32_t length) {
        if (id == kMainHeader && length >= 40) {
            MainHeader& m = out.main;
            m.microSecPerFrame = Le32(data);
            m.maxBytesPerSec = Le32(data + 4);
            m.flags = Le32(data + 12);
            m.totalFrames = Le32(data + 16);
            m.suggestedBuffer = Le32(data + 28);
            m.width = Le32(data + 32);
            m.height = Le32(data + 36);
            haveMain = true;
        } else if (id == kList && length >= 4 && Le32(data) == kStreamList) {
            ParseStreamList(data + 4, length - 4, out);
        }
    });
    return haveMain;
}

/// The headers of the AVI file at `path`: false when it is no AVI file or they are damaged.
bool ReadHeaders(const char* path, Headers& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool ok = false;
    uint8_t riff[12];
    if (std::fread(riff, 1, 12, f) == 12 && Le32(riff) == kRiff && Le32(riff + 8) == kAvi) {
        uint8_t chunk[12];
        // The header list is the first list; chunks before it (JUNK) are skipped.
        for (int i = 0; i < 64 && std::fread(chunk, 1, 8, f) == 8; ++i) {
            uint32_t length = Le32(chunk + 4);
            if (Le32(chunk) == kList) {
                if (length < 4 || std::fread(chunk + 8, 1, 4, f) != 4) break;
                if (Le32(chunk + 8) == kHeaderList) {
                    if (length - 4 > kMaxHeaderList) break;
                    Vector<uint8_t> list(length - 4);
                    if (std::fread(list.data(), 1, list.size(), f) != list.size()) break;
                    ok = ParseHeaderList(list.data(), list.size(), out);
                    break;
                }
                length -= 4;
            }
            if (std::fseek(f, long(length) + long(length & 1), SEEK_CUR) != 0) break;
        }
    }
    std::fclose(f);
    return ok;
}

} // namespace

// The scratch store --------------------------------------------------------------------------------

/// Sample bytes kept in an unnamed temporary file, so that long movies do not fill memory.
class Store {
public:
    ~Store() {
        if (fFile) std::fclose(fFile);
    }
    bool Append(const void* data, size_t size, uint64_t& at) {
        if (!fFile && !(fFile = std::tmpfile())) return false;
        if (size && (std::fseek(fFile, 0, SEEK_END) != 0 || std::fwrite(data, 1, size, fFile) != size)) return false;
        at = fEnd;
        fEnd += size;
        return true;
    }
    bool Read(uint64_t at, void* out, size_t size) const {
        if (size == 0) return true;
        if (!fFile || at + size > fEnd) return false;
        std::fflush(fFile);
        return pread(fileno(fFile), out, size, off_t(at)) == ssize_t(size);
    }

private:
    FILE* fFile = nullptr;
    uint64_t fEnd = 0;
};

struct Sample {
    uint64_t offset = 0;
    uint32_t size = 0; ///< 0: an empty (dropped) frame
    bool key = false;
};

/// A run of sound samples in the store.
struct SoundChunk {
    uint64_t offset = 0;
    uint32_t bytes = 0;
    int64_t first = 0; ///< the first sample's number
};

struct File;
struct Frames;

struct Stream : Object {
    Stream() : Object(Kind::Stream) {}
    ~Stream() override;
    File* file = nullptr; ///< null: a compressing stream whose file is gone
    ULONG refs = 0;
    AVISTREAMINFO info{};
    Vector<uint8_t> format;
    Vector<Sample> samples;     ///< video
    Vector<SoundChunk> sound;   ///< sound
    int64_t soundLength = 0;    ///< samples of sound
    Vector<Frames*> frames;     ///< frame objects opened on the stream
    // A compressing stream in front of `target` (AVIMakeCompressedStream).
    Stream* target = nullptr;
    DWORD handler = 0;
    DWORD quality = kDefaultQuality;
    FrameEncoder* encoder = nullptr;
    bool IsVideo() const { return info.fccType == streamtypeVIDEO; }
    bool IsSound() const { return info.fccType == streamtypeAUDIO; }
    WORD BlockAlign() const {
        if (format.size() < 16) return 0;
        return Le16(format.data() + 12);
    }
    LONG Length() const { return LONG(IsVideo() ? int64_t(samples.size()) : std::min<int64_t>(soundLength, kMaxSamples)); }
};

struct Frames : Object {
    Frames() : Object(Kind::Frames) {}
    Stream* stream = nullptr;
    FrameDecoder decoder;
    LONG last = -1; ///< the sample the decoder holds; -1: none
};

struct File : Object {
    File() : Object(Kind::File) {}
    ~File() override {
        for (Stream* s : streams) MallocDelete(s);
        for (Stream* w : compressing) w->target = nullptr, w->file = nullptr;
    }
    ULONG refs = 1;
    String path;
    bool writable = false;
    String tempPath; ///< the temporary file the muxer writes
    MainHeader main;
    Vector<Stream*> streams;
    Vector<Stream*> compressing; ///< compressing streams in front of this file's streams
    Store store;
};

Stream::~Stream() {
    for (Frames* f : frames) MallocDelete(f);
    MallocDelete(encoder);
}

namespace {

void FreeFrames(Stream& s) {
    for (Frames* f : s.frames) MallocDelete(f);
    s.frames.clear();
}

/// "file:" keeps libavformat from taking a path with a colon for an address.
String Url(const String& path) {
    return String("file:") + path;
}

// Reading ------------------------------------------------------------------------------------------

/// Decodes one compressed sound stream to interleaved 16-bit samples.
struct SoundDecoder {
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int channels = 0;
    bool announced = false; ///< the stream's format is the PCM that comes out
    Vector<uint8_t> out;
    ~SoundDecoder() {
        avcodec_free_context(&codec);
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
    }
    bool Open(const AVCodecParameters* parameters) {
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        if (!decoder) return false;
        codec = avcodec_alloc_context3(decoder);
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        return codec && frame && packet && avcodec_parameters_to_context(codec, parameters) >= 0 &&
               avcodec_open2(codec, decoder, nullptr) >= 0;
    }
    /// Sends a packet (null: the end) and appends what comes out to `out`.
    bool Feed(const AVPacket* p) {
        if (avcodec_send_packet(codec, p) < 0) return true; // a damaged packet is skipped
        while (avcodec_receive_frame(codec, frame) == 0) {
            bool ok = Convert();
            av_frame_unref(frame);
            if (!ok) return false;
        }
        return true;
    }
    bool Convert() {
        if (!resampler) {
            channels = frame->ch_layout.nb_channels;
            if (channels <= 0 || frame->sample_rate <= 0) return false;
            if (swr_alloc_set_opts2(&resampler, &frame->ch_layout, AV_SAMPLE_FMT_S16, frame->sample_rate,
                                    &frame->ch_layout, AVSampleFormat(frame->format), frame->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(resampler) < 0)
                return false;
        }
        int room = swr_get_out_samples(resampler, frame->nb_samples);
        if (room < 0) return false;
        size_t at = out.size();
        out.resize(at + size_t(room) * size_t(channels) * 2);
        uint8_t* target = out.data() + at;
        int n = swr_convert(resampler, &target, room, const_cast<const uint8_t**>(frame->extended_data),
                            frame->nb_samples);
        if (n < 0) return false;
        out.resize(at + size_t(n) * size_t(channels) * 2);
        return true;
    }
    /// The PCM format of what comes out.
    Vector<uint8_t> Format() const {
        WAVEFORMATEX w{};
        w.wFormatTag = WAVE_FORMAT_PCM;
        w.nChannels = WORD(channels);
        w.nSamplesPerSec = DWORD(codec->sample_rate);
        w.nBlockAlign = WORD(channels * 2);
        w.nAvgBytesPerSec = w.nSamplesPerSec * w.nBlockAlign;
        w.wBitsPerSample = 16;
        Vector<uint8_t> bytes(sizeof w);
        std::memcpy(bytes.data(), &w, sizeof w);
        return bytes;
    }
};

bool IsPcm(const Vector<uint8_t>& format) {
    if (format.size() < 16 || Le16(format.data()) != WAVE_FORMAT_PCM) return false;
    WORD channels = Le16(format.data() + 2), block = Le16(format.data() + 12), bits = Le16(format.data() + 14);
    return channels > 0 && block > 0 && (bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
           block == channels * ((bits + 7) / 8);
}

/// A PCM format as an 18-byte WAVEFORMATEX.
void NormalisePcm(Vector<uint8_t>& format) {
    format.resize(sizeof(WAVEFORMATEX));
    format[16] = format[17] = 0;
}

bool AddSound(File& f, Stream& s, const uint8_t* data, size_t bytes) {
    WORD block = s.BlockAlign();
    if (block == 0) return false;
    bytes -= bytes % block;
    if (bytes == 0) return true;
    if (bytes > UINT32_MAX) return false;
    SoundChunk c;
    c.bytes = uint32_t(bytes);
    c.first = s.soundLength;
    if (!f.store.Append(data, bytes, c.offset)) return false;
    s.sound.push_back(c);
    s.soundLength += int64_t(bytes / block);
    return true;
}

/// Feeds a packet (null: the end) of compressed sound and stores the PCM that comes out.
bool TakeSound(File& f, Stream& s, SoundDecoder& d, const AVPacket* packet) {
    if (!d.Feed(packet)) return false;
    if (d.out.empty()) return true;
    if (!d.announced) {
        s.format = d.Format();
        d.announced = true;
    }
    bool ok = AddSound(f, s, d.out.data(), d.out.size());
    d.out.clear();
    return ok;
}

bool PutVideoSample(File& f, Stream& s, int64_t position, const uint8_t* data, size_t size, bool key) {
    if (position < 0 || position > int64_t(s.samples.size()) + kMaxGap || position >= kMaxSamples ||
        size > UINT32_MAX)
        return false;
    Sample sample;
    sample.size = uint32_t(size);
    sample.key = key;
    if (!f.store.Append(data, size, sample.offset)) return false;
    if (size_t(position) >= s.samples.size()) s.samples.resize(size_t(position) + 1);
    s.samples[size_t(position)] = sample;
    return true;
}

/// Reads every packet of the file into the store.
HRESULT ReadPackets(File& f) {
    AVFormatContext* context = nullptr;
    String url = Url(f.path);
    if (avformat_open_input(&context, url.c_str(), av_find_input_format("avi"), nullptr) < 0)
        return AVIERR_FILEREAD;
    size_t count = std::min<size_t>(context->nb_streams, f.streams.size());
    Vector<SoundDecoder*> decoders(count, nullptr);
    HRESULT result = AVIERR_OK;
    // The demuxer's streams are the headers' streams in order; a picture or sound stream of
    // another kind there means they do not match.
    for (size_t i = 0; i < count; ++i) {
        AVMediaType kind = context->streams[i]->codecpar->codec_type;
        if ((f.streams[i]->IsVideo() && kind != AVMEDIA_TYPE_VIDEO) ||
            (f.streams[i]->IsSound() && kind != AVMEDIA_TYPE_AUDIO))
            result = AVIERR_BADFORMAT;
    }
    for (size_t i = 0; i < count && result == AVIERR_OK; ++i) {
        Stream& s = *f.streams[i];
        if (!s.IsSound() || IsPcm(s.format)) continue;
        decoders[i] = MallocNew<SoundDecoder>();
        s.info.dwScale = 0; // the record is made anew for the PCM that comes out
        if (!decoders[i]->Open(context->streams[i]->codecpar)) {
            MallocDelete(decoders[i]); // a sound this build cannot decode stays silent
            decoders[i] = nullptr;
            s.format.clear();
        }
    }
    AVPacket* packet = av_packet_alloc();
    while (result == AVIERR_OK && packet && av_read_frame(context, packet) >= 0) {
        size_t i = size_t(packet->stream_index);
        if (i < count) {
            Stream& s = *f.streams[i];
            if (s.IsVideo()) {
                int64_t position = packet->pts != AV_NOPTS_VALUE   ? packet->pts
                                   : packet->dts != AV_NOPTS_VALUE ? packet->dts
                                                                   : int64_t(s.samples.size());
                if (!PutVideoSample(f, s, position, packet->data, size_t(packet->size),
                                    (packet->flags & AV_PKT_FLAG_KEY) != 0))
                    result = AVIERR_FILEREAD;
            } else if (s.IsSound() && decoders[i]) {
                if (!TakeSound(f, s, *decoders[i], packet)) result = AVIERR_FILEREAD;
            } else if (s.IsSound() && IsPcm(s.format)) {
                if (!AddSound(f, s, packet->data, size_t(packet->size))) result = AVIERR_FILEREAD;
            }
        }
        av_packet_unref(packet);
    }
    for (size_t i = 0; i < count; ++i) {
        if (!decoders[i]) continue;
        Stream& s = *f.streams[i];
        if (result == AVIERR_OK && !TakeSound(f, s, *decoders[i], nullptr)) result = AVIERR_FILEREAD;
        if (!decoders[i]->announced) s.format.clear(); // nothing came out
        MallocDelete(decoders[i]);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return result;
}

/// The stream records of a read file: the lengths are what was read; sound is PCM.
void SettleStreams(File& f) {
    for (Stream* s : f.streams) {
        AVISTREAMINFO& i = s->info;
        i.dwStart = 0;
        i.dwLength = DWORD(s->Length());
        i.dwCaps = AVIFILECAPS_CANREAD | (f.writable ? AVIFILECAPS_CANWRITE : 0);
        i.dwEditCount = i.dwFormatChangeCount = 0;
        if (s->IsSound() && s->format.size() >= 16) {
            bool decoded = i.dwSampleSize == 0 || i.dwSampleSize != s->BlockAlign();
            NormalisePcm(s->format);
            WORD block = s->BlockAlign();
            DWORD rate = Le32(s->format.data() + 4);
            if (decoded || i.dwScale == 0 || i.dwRate == 0) {
                i.fccHandler = 0;
                i.dwScale = block;
                i.dwRate = rate * block;
            }
            i.dwSampleSize = block;
        }
        if (s->IsVideo()) i.dwSampleSize = 0;
    }
}

HRESULT OpenExisting(File& f) {
    Headers headers;
    if (access(f.path.c_str(), R_OK) != 0) return AVIERR_FILEOPEN;
    if (!ReadHeaders(f.path.c_str(), headers)) return AVIERR_BADFORMAT;
    f.main = headers.main;
    for (HeaderStream& h : headers.streams) {
        Stream* s = MallocNew<Stream>();
        s->file = &f;
        s->info = h.info;
        s->format = std::move(h.format);
        f.streams.push_back(s);
    }
    HRESULT result = ReadPackets(f);
    if (result != AVIERR_OK) return result;
    SettleStreams(f);
    return AVIERR_OK;
}

// Writing --------------------------------------------------------------------------------------------

AVRational Reduced(DWORD num, DWORD den) {
    int n = 0, d = 0;
    av_reduce(&n, &d, int64_t(num), int64_t(den), INT32_MAX);
    return AVRational{n, d};
}

/// Describes a stream to the muxer; false for a stream it cannot write.
bool DescribeStream(const Stream& s, AVStream& out) {
    AVCodecParameters& p = *out.codecpar;
    if (s.IsVideo()) {
        BITMAPINFOHEADER h;
        if (!ReadDibHeader(s.format.data(), s.format.size(), h) || s.info.dwScale == 0 || s.info.dwRate == 0)
            return false;
        if (h.biHeight < 0 && !IsUncompressed(h)) return false;
        p.codec_type = AVMEDIA_TYPE_VIDEO;
        p.width = h.biWidth;
        p.height = h.biHeight < 0 ? -h.biHeight : h.biHeight; // top-down rows are turned over
        p.bits_per_coded_sample = h.biBitCount;
        if (IsUncompressed(h)) {
            p.codec_id = AV_CODEC_ID_RAWVIDEO;
            p.codec_tag = 0;
            // The muxer keeps room for the colour table of a palette format.
            p.format = h.biBitCount == 8 ? AV_PIX_FMT_PAL8 : h.biBitCount == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_NONE;
        } else {
            const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
            p.codec_id = av_codec_get_id(tags, h.biCompression);
            p.codec_tag = h.biCompression;
            if (p.codec_id == AV_CODEC_ID_NONE) return false;
            size_t extra = s.format.size() - sizeof(BITMAPINFOHEADER);
            if (extra) {
                p.extradata = static_cast<uint8_t*>(av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
                if (!p.extradata) return false;
                std::memcpy(p.extradata, s.format.data() + sizeof(BITMAPINFOHEADER), extra);
                p.extradata_size = int(extra);
            }
        }
        out.time_base = Reduced(s.info.dwScale, s.info.dwRate);
        out.avg_frame_rate = Reduced(s.info.dwRate, s.info.dwScale);
        return out.time_base.num > 0 && out.time_base.den > 0;
    }
    if (!s.IsSound() || !IsPcm(s.format)) return false;
    WORD channels = Le16(s.format.data() + 2), bits = Le16(s.format.data() + 14);
    DWORD rate = Le32(s.format.data() + 4);
    if (rate == 0 || rate > INT32_MAX) return false;
    p.codec_type = AVMEDIA_TYPE_AUDIO;
    p.codec_id = bits == 8    ? AV_CODEC_ID_PCM_U8
                 : bits == 16 ? AV_CODEC_ID_PCM_S16LE
                 : bits == 24 ? AV_CODEC_ID_PCM_S24LE
                              : AV_CODEC_ID_PCM_S32LE;
    p.sample_rate = int(rate);
    av_channel_layout_default(&p.ch_layout, channels);
    p.block_align = s.BlockAlign();
    p.bits_per_coded_sample = bits;
    p.bit_rate = int64_t(rate) * p.block_align * 8;
    out.time_base = AVRational{1, int(rate)};
    return true;
}

/// One packet to write: a video sample or a sound chunk, in time order.
struct Pending {
    double time;
    size_t stream;
    size_t item;
};

bool WritePacket(AVFormatContext* context, AVPacket* packet, const File& f, const Stream& s, size_t index,
                 const Pending& p, AVRational from) {
    uint64_t offset;
    size_t size;
    int64_t pts;
    bool key = true;
    if (s.IsVideo()) {
        const Sample& sample = s.samples[p.item];
        offset = sample.offset;
        size = sample.size;
        pts = int64_t(p.item);
        key = sample.key;
    } else {
        const SoundChunk& c = s.sound[p.item];
        offset = c.offset;
        size = c.bytes;
        pts = c.first;
    }
    if (size > size_t(INT32_MAX) - AV_INPUT_BUFFER_PADDING_SIZE || av_new_packet(packet, int(size)) < 0)
        return false;
    bool ok = f.store.Read(offset, packet->data, size);
    BITMAPINFOHEADER h;
    if (ok && s.IsVideo() && ReadDibHeader(s.format.data(), s.format.size(), h) && IsUncompressed(h) &&
        h.biHeight < 0 && size >= ImageBytes(h)) {
        // The file stores rows bottom-up: a top-down sample is turned over.
        size_t stride = DibStride(h.biWidth, h.biBitCount);
        Vector<uint8_t> row(stride);
        for (size_t top = 0, bottom = size_t(-h.biHeight) - 1; top < bottom; ++top, --bottom) {
            std::memcpy(row.data(), packet->data + top * stride, stride);
            std::memcpy(packet->data + top * stride, packet->data + bottom * stride, stride);
            std::memcpy(packet->data + bottom * stride, row.data(), stride);
        }
    }
    if (ok && s.IsVideo() && p.item == 0 && s.format.size() >= sizeof(BITMAPINFOHEADER)) {
        // An uncompressed palette format hands its colours to the muxer with the first frame.
        BITMAPINFOHEADER h;
        if (ReadDibHeader(s.format.data(), s.format.size(), h) && IsUncompressed(h) && h.biBitCount <= 8) {
            if (uint8_t* palette = av_packet_new_side_data(packet, AV_PKT_DATA_PALETTE, AVPALETTE_SIZE)) {
                int entries = ColorEntries(h);
                for (int i = 0; i < entries; ++i) {
                    const uint8_t* q = s.format.data() + h.biSize + size_t(i) * 4;
                    uint32_t c = 0xFF000000u | (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
                    std::memcpy(palette + size_t(i) * 4, &c, 4);
                }
            }
        }
    }
    packet->stream_index = int(index);
    packet->pts = packet->dts = av_rescale_q(pts, from, context->streams[index]->time_base);
    packet->duration = s.IsVideo() ? av_rescale_q(1, from, context->streams[index]->time_base) : 0;
    if (key) packet->flags |= AV_PKT_FLAG_KEY;
    ok = ok && av_interleaved_write_frame(context, packet) >= 0;
    av_packet_unref(packet);
    return ok;
}

/// Writes every stream of `f` into its temporary file with the AVI muxer.
bool Mux(File& f) {
    AVFormatContext* context = nullptr;
    String url = Url(f.tempPath);
    if (avformat_alloc_output_context2(&context, nullptr, "avi", url.c_str()) < 0 || !context) return false;
    bool ok = !f.streams.empty();
    Vector<AVRational> bases;
    for (Stream* s : f.streams) {
        AVStream* out = ok ? avformat_new_stream(context, nullptr) : nullptr;
        ok = out && DescribeStream(*s, *out);
        if (ok) bases.push_back(out->time_base);
    }
    ok = ok && avio_open(&context->pb, url.c_str(), AVIO_FLAG_WRITE) >= 0;
    // Uncompressed rows are stored bottom-up, as DIBs keep them.
    AVDictionary* settings = nullptr;
    av_dict_set(&settings, "flipped_raw_rgb", "1", 0);
    ok = ok && avformat_write_header(context, &settings) >= 0;
    av_dict_free(&settings);
    if (ok) {
        Vector<Pending> pending;
        for (size_t i = 0; i < f.streams.size(); ++i) {
            const Stream& s = *f.streams[i];
            double unit = double(bases[i].num) / bases[i].den;
            if (s.IsVideo()) {
                for (size_t j = 0; j < s.samples.size(); ++j)
                    if (s.samples[j].size) pending.push_back({double(j) * unit, i, j});
            } else {
                for (size_t j = 0; j < s.sound.size(); ++j)
                    pending.push_back({double(s.sound[j].first) * unit, i, j});
            }
        }
        std::stable_sort(pending.begin(), pending.end(),
                         [](const Pending& a, const Pending& b) { return a.time < b.time; });
        AVPacket* packet = av_packet_alloc();
        ok = packet != nullptr;
        for (const Pending& p : pending) {
            if (!ok) break;
            ok = WritePacket(context, packet, f, *f.streams[p.stream], p.stream, p, bases[p.stream]);
        }
        av_packet_free(&packet);
        ok = av_write_trailer(context) >= 0 && ok;
    }
    if (context->pb) ok = avio_closep(&context->pb) >= 0 && ok;
    avformat_free_context(context);
    return ok;
}

/// The muxer truncates the main header's microseconds per frame; the file handler rounds them
/// to the nearest, as readers of its files count on (33367 at 29.97 frames a second, 66667 at
/// 15). The header is where the muxer puts it: the first chunk of the header list.
bool RoundFrameTime(const File& f) {
    const Stream* video = nullptr;
    for (const Stream* s : f.streams)
        if (s->IsVideo() && s->info.dwRate) {
            video = s;
            break;
        }
    if (!video) return true;
    const uint64_t micro = (uint64_t(video->info.dwScale) * 1000000 + video->info.dwRate / 2) / video->info.dwRate;
    FILE* file = std::fopen(f.tempPath.c_str(), "r+b");
    if (!file) return false;
    uint8_t head[36];
    bool ok = std::fread(head, 1, sizeof head, file) == sizeof head;
    if (ok && Le32(head + 12) == kList && Le32(head + 20) == kHeaderList && Le32(head + 24) == kMainHeader &&
        Le32(head + 28) >= 40) {
        uint8_t value[4];
        const uint32_t rounded = uint32_t(std::min<uint64_t>(micro, UINT32_MAX));
        for (int i = 0; i < 4; ++i) value[i] = uint8_t(rounded >> (8 * i));
        ok = std::fseek(file, 32, SEEK_SET) == 0 && std::fwrite(value, 1, 4, file) == 4;
    }
    return std::fclose(file) == 0 && ok;
}

/// The last reference went: a written file is muxed and renamed over the old one (unless its
/// writes are dropped). False when writing failed (the old file stays as it was).
bool CloseFile(File* f, bool write = true) {
    bool ok = true;
    if (f->writable && !f->tempPath.empty()) {
        ok = write && Mux(*f) && RoundFrameTime(*f) && std::rename(f->tempPath.c_str(), f->path.c_str()) == 0;
        if (ok) f->tempPath.clear();
        if (!f->tempPath.empty()) unlink(f->tempPath.c_str());
    }
    MallocDelete(f);
    return ok;
}

ULONG ReleaseFile(File* f) {
    if (f->refs == 0) return 0;
    ULONG left = --f->refs;
    if (left == 0) CloseFile(f);
    return left;
}

void AddStreamRef(Stream& s) {
    if (s.refs++ == 0 && s.file) ++s.file->refs;
}

ULONG ReleaseStream(Stream* s) {
    if (s->refs == 0) return 0;
    ULONG left = --s->refs;
    if (left) return left;
    if (s->target) { // a compressing stream goes away with its last reference
        Stream* target = s->target;
        if (s->file) std::erase(s->file->compressing, s);
        MallocDelete(s);
        ReleaseStream(target);
        return 0;
    }
    if (!s->file) { // a compressing stream whose file went
        MallocDelete(s);
        return 0;
    }
    FreeFrames(*s);
    ReleaseFile(s->file);
    return 0;
}

/// The file record: from the main header of a read file, or from the streams.
AVIFILEINFO FileInfo(const File& f) {
    AVIFILEINFO info{};
    info.dwFlags = f.main.flags & (AVIFILEINFO_HASINDEX | AVIFILEINFO_MUSTUSEINDEX | AVIFILEINFO_ISINTERLEAVED);
    info.dwCaps = AVIFILECAPS_CANREAD | (f.writable ? AVIFILECAPS_CANWRITE : 0);
    info.dwStreams = DWORD(f.streams.size());
    info.dwMaxBytesPerSec = f.main.maxBytesPerSec;
    info.dwSuggestedBufferSize = f.main.suggestedBuffer;
    info.dwWidth = f.main.width;
    info.dwHeight = f.main.height;
    info.dwRate = 1000000;
    info.dwScale = f.main.microSecPerFrame;
    DWORD length = 0;
    bool video = false;
    for (const Stream* s : f.streams) {
        if (!s->IsVideo()) continue;
        length = std::max(length, DWORD(s->Length()));
        if (!video && s->info.dwRate) {
            if (!info.dwScale)
                info.dwScale = DWORD(std::min<uint64_t>(uint64_t(s->info.dwScale) * 1000000 / s->info.dwRate, UINT32_MAX));
            if (!info.dwWidth) info.dwWidth = DWORD(std::max(0, s->info.rcFrame.right - s->info.rcFrame.left));
            if (!info.dwHeight) info.dwHeight = DWORD(std::max(0, s->info.rcFrame.bottom - s->info.rcFrame.top));
            BITMAPINFOHEADER h;
            if ((!info.dwWidth || !info.dwHeight) && ReadDibHeader(s->format.data(), s->format.size(), h)) {
                info.dwWidth = DWORD(h.biWidth);
                info.dwHeight = DWORD(h.biHeight < 0 ? -h.biHeight : h.biHeight);
            }
        }
        video = true;
    }
    info.dwLength = video ? length : f.main.totalFrames;
    std::strcpy(info.szFileType, "AVI");
    return info;
}

Stream* LiveStream(PAVISTREAM handle) {
    return As<Stream>(handle, Kind::Stream);
}

/// The stream that holds the samples: a compressing stream's target.
Stream* DataStream(PAVISTREAM handle) {
    Stream* s = LiveStream(handle);
    if (s && s->target) return s->target;
    return s && s->file ? s : nullptr;
}

bool SameFormat(const Vector<uint8_t>& a, const void* b, size_t size) {
    return a.size() == size && std::memcmp(a.data(), b, size) == 0;
}

} // namespace

bool IsAviHandler(const CLSID* handler) {
    // {00020000-0000-0000-C000-000000000046}: the AVI file handler.
    constexpr CLSID kAviFile = {0x00020000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    return !handler || *handler == kAviFile;
}

HRESULT WriteAndRelease(PAVIFILE handle) {
    File* f = As<File>(handle, Kind::File);
    if (!f) return AVIERR_BADHANDLE;
    if (f->refs > 1) {
        ReleaseFile(f);
        return AVIERR_OK;
    }
    f->refs = 0;
    return CloseFile(f) ? AVIERR_OK : AVIERR_FILEWRITE;
}

void DiscardAndRelease(PAVIFILE handle) {
    File* f = As<File>(handle, Kind::File);
    if (!f) return;
    if (f->refs > 1) {
        // Streams still hold the file: its writes go when they let it go.
        if (!f->tempPath.empty()) unlink(f->tempPath.c_str());
        f->tempPath.clear();
        ReleaseFile(f);
        return;
    }
    f->refs = 0;
    CloseFile(f, false);
}

void CloseFrames(PGETFRAME handle) {
    Frames* frames = As<Frames>(handle, Kind::Frames);
    if (!frames) return;
    std::erase(frames->stream->frames, frames);
    MallocDelete(frames);
}

bool IsKeySample(PAVISTREAM handle, LONG position) {
    Stream* s = DataStream(handle);
    if (!s || !s->IsVideo()) return true;
    return position >= 0 && size_t(position) < s->samples.size() && s->samples[size_t(position)].key;
}

// The entries ------------------------------------------------------------------------------------------

namespace {

void AVIFileInit() {
    ++gInitCount;
}

void AVIFileExit() {
    if (gInitCount) --gInitCount;
}

HRESULT AVIFileInfoA(PAVIFILE handle, AVIFILEINFO* info, LONG size) {
    File* f = As<File>(handle, Kind::File);
    if (!f) return AVIERR_BADHANDLE;
    if (!info || size <= 0) return AVIERR_BADPARAM;
    AVIFILEINFO record = FileInfo(*f);
    std::memcpy(info, &record, std::min<size_t>(size_t(size), sizeof record));
    return AVIERR_OK;
}

HRESULT AVIFileGetStream(PAVIFILE handle, PAVISTREAM* stream, DWORD type, LONG index) {
    if (stream) *stream = nullptr;
    File* f = As<File>(handle, Kind::File);
    if (!f) return AVIERR_BADHANDLE;
    if (!stream || index < 0) return AVIERR_BADPARAM;
    for (Stream* s : f->streams) {
        if (type && s->info.fccType != type) continue;
        if (index-- > 0) continue;
        AddStreamRef(*s);
        *stream = reinterpret_cast<PAVISTREAM>(static_cast<Object*>(s));
        return AVIERR_OK;
    }
    return AVIERR_NODATA;
}

LONG AVIStreamStart(PAVISTREAM handle) {
    return DataStream(handle) ? 0 : -1;
}

// Time and samples: a sample shows from its first millisecond (rounded up) until the next one's.
LONG AVIStreamTimeToSample(PAVISTREAM handle, LONG time) {
    Stream* s = DataStream(handle);
    if (!s || time < 0 || s->info.dwScale == 0) return -1;
    int64_t sample = int64_t(time) * s->info.dwRate / (int64_t(s->info.dwScale) * 1000);
    return LONG(std::min<int64_t>(sample, INT32_MAX));
}

LONG AVIStreamSampleToTime(PAVISTREAM handle, LONG sample) {
    Stream* s = DataStream(handle);
    if (!s || sample < 0 || s->info.dwRate == 0) return -1;
    int64_t scaled = int64_t(sample) * s->info.dwScale * 1000;
    int64_t time = (scaled + s->info.dwRate - 1) / s->info.dwRate;
    return LONG(std::min<int64_t>(time, INT32_MAX));
}

} // namespace

LONG AVIStreamLength(PAVISTREAM handle) {
    Stream* s = DataStream(handle);
    return s ? s->Length() : -1;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, AVICOMPRESSOPTIONS* options,
                                CLSID*) {
    if (compressed) *compressed = nullptr;
    Stream* target = LiveStream(source);
    if (!target) return AVIERR_BADHANDLE;
    if (!compressed || !options) return AVIERR_BADPARAM;
    if (target->target || !target->file || !target->IsVideo()) return AVIERR_UNSUPPORTED;
    if (!target->file->writable) return AVIERR_READONLY;
    DWORD handler = UpperFourCC(options->fccHandler);
    if (!FrameEncoder::Knows(handler)) return AVIERR_NOCOMPRESSOR;
    Stream* s = MallocNew<Stream>();
    s->file = target->file;
    s->target = target;
    s->handler = handler;
    s->info = target->info;
    s->info.fccHandler = handler;
    s->quality = options->dwQuality <= 10000 ? options->dwQuality : kDefaultQuality;
    s->encoder = MallocNew<FrameEncoder>();
    s->refs = 1;
    target->file->compressing.push_back(s);
    AddStreamRef(*target);
    *compressed = reinterpret_cast<PAVISTREAM>(static_cast<Object*>(s));
    return AVIERR_OK;
}

ULONG AVIFileRelease(PAVIFILE handle) {
    File* f = As<File>(handle, Kind::File);
    return f ? ReleaseFile(f) : 0;
}

ULONG AVIStreamRelease(PAVISTREAM handle) {
    Stream* s = LiveStream(handle);
    return s ? ReleaseStream(s) : 0;
}

HRESULT AVIFileOpenA(PAVIFILE* file, LPCSTR path, UINT mode, CLSID* handler) {
    if (file) *file = nullptr;
    if (!file || !path || !*path) return AVIERR_BADPARAM;
    if (!IsAviHandler(handler)) return AVIERR_UNSUPPORTED;
    File* f = MallocNew<File>();
    f->path = path;
    f->writable = (mode & (OF_WRITE | OF_READWRITE | OF_CREATE)) != 0;
    HRESULT result = AVIERR_OK;
    if (!(mode & OF_CREATE)) result = OpenExisting(*f);
    if (result == AVIERR_OK && f->writable) {
        // The temporary file is made now, so that an unwritable folder fails here.
        FILE* temp = detail::CreateTempBeside(path, f->tempPath);
        if (temp)
            std::fclose(temp);
        else
            result = AVIERR_FILEOPEN;
    }
    if (result != AVIERR_OK) {
        f->writable = false;
        MallocDelete(f);
        return result;
    }
    *file = reinterpret_cast<PAVIFILE>(static_cast<Object*>(f));
    return AVIERR_OK;
}

HRESULT AVIFileCreateStreamA(PAVIFILE handle, PAVISTREAM* stream, AVISTREAMINFO* info) {
    if (stream) *stream = nullptr;
    File* f = As<File>(handle, Kind::File);
    if (!f) return AVIERR_BADHANDLE;
    if (!stream || !info) return AVIERR_BADPARAM;
    if (!f->writable) return AVIERR_READONLY;
    if (info->fccType != streamtypeVIDEO && info->fccType != streamtypeAUDIO) return AVIERR_UNSUPPORTED;
    if (info->dwScale == 0 || info->dwRate == 0) return AVIERR_BADPARAM;
    Stream* s = MallocNew<Stream>();
    s->file = f;
    s->info = *info;
    s->info.szName[sizeof s->info.szName - 1] = 0;
    s->info.dwStart = 0;
    s->info.dwLength = 0;
    s->info.dwCaps = AVIFILECAPS_CANREAD | AVIFILECAPS_CANWRITE;
    f->streams.push_back(s);
    AddStreamRef(*s);
    *stream = reinterpret_cast<PAVISTREAM>(static_cast<Object*>(s));
    return AVIERR_OK;
}

HRESULT AVIStreamInfoA(PAVISTREAM handle, AVISTREAMINFO* info, LONG size) {
    Stream* s = LiveStream(handle);
    Stream* data = DataStream(handle);
    if (!s || !data) return AVIERR_BADHANDLE;
    if (!info || size <= 0) return AVIERR_BADPARAM;
    AVISTREAMINFO record = data->info;
    record.dwLength = DWORD(data->Length());
    if (s->target) record.fccHandler = s->handler;
    std::memcpy(info, &record, std::min<size_t>(size_t(size), sizeof record));
    return AVIERR_OK;
}

HRESULT AVIStreamReadFormat(PAVISTREAM handle, LONG, LPVOID format, LONG* size) {
    Stream* s = DataStream(handle);
    if (!s) return AVIERR_BADHANDLE;
    if (!size) return AVIERR_BADPARAM;
    if (s->format.empty()) return AVIERR_NODATA;
    LONG needed = LONG(s->format.size());
    if (!format) {
        *size = needed;
        return AVIERR_OK;
    }
    if (*size < 0) return AVIERR_BADPARAM;
    std::memcpy(format, s->format.data(), size_t(std::min(*size, needed)));
    bool fits = *size >= needed;
    *size = needed;
    return fits ? AVIERR_OK : AVIERR_BUFFERTOOSMALL;
}

HRESULT AVIStreamRead(PAVISTREAM handle, LONG start, LONG samples, LPVOID buffer, LONG bufferSize, LONG* bytes,
                      LONG* samplesRead) {
    if (bytes) *bytes = 0;
    if (samplesRead) *samplesRead = 0;
    Stream* s = DataStream(handle);
    if (!s) return AVIERR_BADHANDLE;
    LONG length = s->Length();
    if (start < 0 || (buffer && bufferSize < 0)) return AVIERR_BADPARAM;
    if (start >= length) return AVIERR_OK; // nothing left to read
    LONG wanted = samples < 0 ? length - start : std::min(samples, length - start);
    size_t room = buffer ? size_t(bufferSize) : SIZE_MAX;
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    LONG count = 0;
    if (s->IsVideo()) {
        // Whole samples, as stored.
        for (; count < wanted; ++count) {
            const Sample& sample = s->samples[size_t(start + count)];
            if (sample.size > room - done) break;
            if (out && !s->file->store.Read(sample.offset, out + done, sample.size)) return AVIERR_FILEREAD;
            done += sample.size;
        }
    } else {
        WORD block = s->BlockAlign();
        if (block == 0) return AVIERR_NODATA;
        LONG fit = LONG(std::min<size_t>(room / block, size_t(wanted)));
        count = fit;
        done = size_t(fit) * block;
        if (out) {
            // The chunks that hold samples [start, start + fit).
            int64_t first = start, last = int64_t(start) + fit;
            auto it = std::upper_bound(s->sound.begin(), s->sound.end(), first,
                                       [](int64_t v, const SoundChunk& c) { return v < c.first; });
            if (it != s->sound.begin()) --it;
            size_t at = 0;
            for (; it != s->sound.end() && it->first < last; ++it) {
                int64_t chunkEnd = it->first + it->bytes / block;
                int64_t from = std::max(first, it->first), to = std::min(last, chunkEnd);
                if (from >= to) continue;
                size_t n = size_t(to - from) * block;
                if (!s->file->store.Read(it->offset + uint64_t(from - it->first) * block, out + at, n))
                    return AVIERR_FILEREAD;
                at += n;
            }
        }
    }
    if (count == 0 && wanted > 0 && buffer) return AVIERR_BUFFERTOOSMALL;
    if (bytes) *bytes = LONG(std::min<size_t>(done, INT32_MAX));
    if (samplesRead) *samplesRead = count;
    return AVIERR_OK;
}

PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM handle, BITMAPINFOHEADER* wanted) {
    Stream* s = DataStream(handle);
    if (!s || !s->IsVideo() || s->format.empty()) return nullptr;
    int bits = 24;
    if (wanted && wanted != AVIGETFRAMEF_BESTDISPLAYFMT) {
        bits = wanted->biBitCount;
        if (bits != 24 && bits != 8) return nullptr;
    } else if (FrameDecoder::CanProduce(s->format.data(), s->format.size(), 8)) {
        bits = 8; // a palette stream keeps its colours
    }
    Frames* frames = MallocNew<Frames>();
    frames->stream = s;
    if (!frames->decoder.Open(s->format.data(), s->format.size(), bits)) {
        MallocDelete(frames);
        return nullptr;
    }
    s->frames.push_back(frames);
    return reinterpret_cast<PGETFRAME>(static_cast<Object*>(frames));
}

LPVOID AVIStreamGetFrame(PGETFRAME handle, LONG position) {
    Frames* f = As<Frames>(handle, Kind::Frames);
    if (!f) return nullptr;
    Stream& s = *f->stream;
    if (position < 0 || size_t(position) >= s.samples.size()) return nullptr;
    // The sample shown: the last one with data; decoding starts at the key frame before it.
    LONG shown = position;
    while (shown >= 0 && s.samples[size_t(shown)].size == 0) --shown;
    if (shown < 0) return nullptr;
    if (f->last == shown) return f->decoder.Dib();
    LONG key = shown;
    while (key > 0 && !(s.samples[size_t(key)].key && s.samples[size_t(key)].size)) --key;
    LONG from = key;
    if (f->last >= key && f->last < shown) {
        from = f->last + 1;
    } else {
        f->decoder.Restart();
    }
    f->last = -1;
    bool decoded = false;
    Vector<uint8_t> bytes;
    for (LONG i = from; i <= shown; ++i) {
        const Sample& sample = s.samples[size_t(i)];
        if (sample.size == 0) continue;
        bytes.resize(sample.size);
        if (!s.file->store.Read(sample.offset, bytes.data(), sample.size)) return nullptr;
        decoded = f->decoder.Decode(bytes.data(), bytes.size());
    }
    if (!decoded) {
        f->decoder.Restart();
        return nullptr;
    }
    f->last = shown;
    return f->decoder.Dib();
}

HRESULT AVIStreamSetFormat(PAVISTREAM handle, LONG, LPVOID format, LONG size) {
    Stream* s = LiveStream(handle);
    Stream* data = DataStream(handle);
    if (!s || !data) return AVIERR_BADHANDLE;
    if (!format || size <= 0) return AVIERR_BADPARAM;
    if (!data->file->writable) return AVIERR_READONLY;
    Vector<uint8_t> bytes(static_cast<const uint8_t*>(format), static_cast<const uint8_t*>(format) + size);
    if (s->target) {
        // The frames given are 24-bit rows; the stream below stores the compressor's output.
        BITMAPINFOHEADER in, out;
        if (!ReadDibHeader(format, size_t(size), in) || !FrameEncoder::OutputFormat(s->handler, in, out))
            return AVIERR_BADFORMAT;
        s->format = bytes;
        bytes.assign(reinterpret_cast<const uint8_t*>(&out), reinterpret_cast<const uint8_t*>(&out) + sizeof out);
    } else if (s->IsVideo()) {
        BITMAPINFOHEADER h;
        if (!ReadDibHeader(format, size_t(size), h)) return AVIERR_BADFORMAT;
    } else if (!IsPcm(bytes)) {
        return AVIERR_BADFORMAT;
    } else {
        NormalisePcm(bytes);
    }
    bool hasSamples = !data->samples.empty() || data->soundLength > 0;
    if (hasSamples && !SameFormat(data->format, bytes.data(), bytes.size())) return AVIERR_UNSUPPORTED;
    data->format = std::move(bytes);
    if (data->IsSound()) {
        data->info.dwSampleSize = data->BlockAlign();
    }
    return AVIERR_OK;
}

HRESULT AVIStreamWrite(PAVISTREAM handle, LONG start, LONG samples, LPVOID buffer, LONG bufferSize, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten) {
    if (samplesWritten) *samplesWritten = 0;
    if (bytesWritten) *bytesWritten = 0;
    Stream* s = LiveStream(handle);
    Stream* data = DataStream(handle);
    if (!s || !data) return AVIERR_BADHANDLE;
    File& f = *data->file;
    if (!f.writable) return AVIERR_READONLY;
    if (data->format.empty()) return AVIERR_BADFORMAT;
    if (!buffer || bufferSize < 0 || samples <= 0) return AVIERR_BADPARAM;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t size = size_t(bufferSize);
    if (data->IsVideo()) {
        if (samples != 1) return AVIERR_BADPARAM;
        LONG position = start < 0 ? LONG(data->samples.size()) : start;
        Vector<uint8_t> compressed;
        BITMAPINFOHEADER h;
        bool key = (flags & AVIIF_KEYFRAME) != 0;
        if (s->target) {
            if (!ReadDibHeader(s->format.data(), s->format.size(), h) || size < ImageBytes(h)) return AVIERR_BADSIZE;
            if (!s->encoder->Encode(s->handler, h, bytes, s->quality, compressed)) return AVIERR_COMPRESSOR;
            bytes = compressed.data();
            size = compressed.size();
            key = true;
        } else if (ReadDibHeader(data->format.data(), data->format.size(), h) && IsUncompressed(h)) {
            if (size < ImageBytes(h)) return AVIERR_BADSIZE;
            size = ImageBytes(h);
        }
        bool replacing = size_t(position) < data->samples.size();
        if (!PutVideoSample(f, *data, position, bytes, size, key)) return AVIERR_FILEWRITE;
        if (replacing)
            for (Frames* frames : data->frames) frames->last = -1; // a sample changed under them
    } else {
        WORD block = data->BlockAlign();
        if (block == 0) return AVIERR_BADFORMAT;
        if (start >= 0 && start != data->soundLength) return AVIERR_UNSUPPORTED; // sound is appended
        if (size / block < size_t(samples)) return AVIERR_BADSIZE;
        size = size_t(samples) * block;
        if (!AddSound(f, *data, bytes, size)) return AVIERR_FILEWRITE;
    }
    if (samplesWritten) *samplesWritten = samples;
    if (bytesWritten) *bytesWritten = LONG(std::min<size_t>(size, INT32_MAX));
    return AVIERR_OK;
}

const ModuleExport kAviFileExports[kAviFileExportCount] = {
    {"AVIFileInit", AsEntry(&AVIFileInit)},
    {"AVIFileExit", AsEntry(&AVIFileExit)},
    {"AVIFileRelease", AsEntry(&AVIFileRelease)},
    {"AVISaveOptionsFree", AsEntry(&AVISaveOptionsFree)},
    {"AVISaveOptions", AsEntry(&AVISaveOptions)},
    {"AVIFileInfoA", AsEntry(&AVIFileInfoA)},
    {"AVIFileOpenA", AsEntry(&AVIFileOpenA)},
    {"AVISaveVA", AsEntry(&AVISaveVA)},
    {"AVIFileGetStream", AsEntry(&AVIFileGetStream)},
    {"AVIStreamRelease", AsEntry(&AVIStreamRelease)},
    {"AVIStreamStart", AsEntry(&AVIStreamStart)},
    {"AVIStreamLength", AsEntry(&AVIStreamLength)},
    {"AVIStreamTimeToSample", AsEntry(&AVIStreamTimeToSample)},
    {"AVIStreamGetFrame", AsEntry(&AVIStreamGetFrame)},
    {"AVIStreamReadFormat", AsEntry(&AVIStreamReadFormat)},
    {"AVIStreamInfoA", AsEntry(&AVIStreamInfoA)},
    {"AVIStreamGetFrameOpen", AsEntry(&AVIStreamGetFrameOpen)},
    {"AVIStreamSampleToTime", AsEntry(&AVIStreamSampleToTime)},
    {"AVIFileCreateStreamA", AsEntry(&AVIFileCreateStreamA)},
    {"AVIStreamSetFormat", AsEntry(&AVIStreamSetFormat)},
    {"AVIMakeCompressedStream", AsEntry(&AVIMakeCompressedStream)},
    {"AVIStreamWrite", AsEntry(&AVIStreamWrite)},
    {"AVIStreamRead", AsEntry(&AVIStreamRead)},
};

} // namespace winapi::vfw

namespace winapi {

unsigned AviFileInitCount() {
    return vfw::gInitCount;
}

unsigned LiveAviObjects() {
    return vfw::CountLive(vfw::Kind::File) + vfw::CountLive(vfw::Kind::Stream) + vfw::CountLive(vfw::Kind::Frames);
}

} // namespace winapi
