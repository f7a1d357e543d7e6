// image_module/TAVIMovie.cpp
#include "image_module/TAVIMovie.h"

#include "controls/TProgressTask.h"
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "platform/winapi/ComLibrary.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <strings.h>

namespace {

const TVideoServices* gServices = nullptr;

/// The progress task of the save that runs (the save callback carries no context).
TProgressTask* gSaveProgress = nullptr;

/// The most bytes a stream format may take: a sound format's extra bytes are counted in 16
/// bits, a picture format's colour table holds at most 256 entries.
constexpr LONG kMaxFormatBytes = 1 << 20;

void FailUnless(bool ok) {
    if (!ok) Failure(kAVIFailure);
}

int32_t Clamp32(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

BOOL ReportSaveProgress(int percent) {
    if (gSaveProgress) gSaveProgress->SetProgress(percent, 100);
    return FALSE; // never cancels
}

/// Makes `progress` the save callback's target for the span of a save.
class SaveProgressScope {
public:
    explicit SaveProgressScope(TProgressTask* progress) : fOld(gSaveProgress) { gSaveProgress = progress; }
    ~SaveProgressScope() { gSaveProgress = fOld; }
    SaveProgressScope(const SaveProgressScope&) = delete;
    SaveProgressScope& operator=(const SaveProgressScope&) = delete;

private:
    TProgressTask* fOld;
};

/// The registry keys opened on the way to the AVI file handler; closed on every way out.
class RegistryKeys {
public:
    RegistryKeys() = default;
    ~RegistryKeys() {
        for (int i = fCount - 1; i >= 0; --i) RegCloseKey(fKeys[i]);
    }
    RegistryKeys(const RegistryKeys&) = delete;
    RegistryKeys& operator=(const RegistryKeys&) = delete;
    /// Opens `name` under the last key opened (HKEY_CLASSES_ROOT first); -1 when it is missing.
    HKEY Open(const char* name) {
        HKEY parent = fCount ? fKeys[fCount - 1] : HKEY_CLASSES_ROOT;
        HKEY key = nullptr;
        if (RegOpenKey(parent, name, &key) != ERROR_SUCCESS || !key) Failure(-1);
        fKeys[fCount++] = key;
        return key;
    }

private:
    HKEY fKeys[3] = {};
    int fCount = 0;
};

/// The class id of the AVI file handler: the default value of
/// HKEY_CLASSES_ROOT\avifile\Extensions\AVI read as a class id text.
CLSID FindAVIFileHandler() {
    RegistryKeys keys;
    keys.Open("avifile");
    keys.Open("Extensions");
    HKEY avi = keys.Open("AVI");
    char text[256] = {};
    LONG size = sizeof text;
    if (RegQueryValue(avi, nullptr, text, &size) != ERROR_SUCCESS) Failure(-1);
    text[sizeof text - 1] = 0;
    WCHAR wide[256] = {};
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 256) <= 0) Failure(-1);
    CLSID handler{};
    if (CLSIDFromString(wide, &handler) != S_OK) Failure(-1);
    return handler;
}

/// Checks a stream's picture format: a header whose own size and colour table lie within the
/// `size` bytes read.
void CheckPictureFormat(const uint8_t* format, LONG size) {
    BITMAPINFOHEADER header;
    FailUnless(size >= LONG(sizeof header));
    std::memcpy(&header, format, sizeof header);
    FailUnless(header.biSize >= sizeof header && header.biSize <= DWORD(size));
    if (header.biBitCount <= 8) {
        const DWORD most = DWORD(1) << header.biBitCount;
        FailUnless(header.biClrUsed <= most);
        // A table of fewer entries than the header announces is not read past the format.
        const uint64_t table = uint64_t(header.biClrUsed) * 4;
        FailUnless(header.biSize + table <= uint64_t(size));
    }
}

/// Where a checked frame keeps its colours and rows.
struct FrameLayout {
    const uint8_t* colorEntries = nullptr;
    int32_t colors = 0; ///< the colours-used count
    const uint8_t* rows = nullptr;
    int32_t rowBytes = 0;
};

/// Checks a packed frame that the decompressor handed out, whose extent only its header tells:
/// header size 40 to 1024, width and height 1 to 32767, a depth of 1, 4, 8, 16, 24 or 32 bits,
/// uncompressed rows, at most 2^depth (and 256) colours, and an image size, when given, that
/// holds every row. Raises 1100 otherwise.
FrameLayout CheckFrame(const void* dib) {
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib, sizeof header);
    FailUnless(header.biSize >= sizeof header && header.biSize <= 1024);
    FailUnless(header.biWidth > 0 && header.biWidth <= INT16_MAX && header.biHeight > 0 &&
               header.biHeight <= INT16_MAX);
    const uint16_t bits = header.biBitCount;
    FailUnless(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
    FailUnless(header.biCompression == BI_RGB);
    const uint32_t most = bits <= 8 ? 1u << bits : 256u;
    FailUnless(header.biClrUsed <= most);
    FrameLayout layout;
    layout.rowBytes = int32_t((uint32_t(bits) * uint32_t(header.biWidth) + 31) / 32 * 4);
    const uint64_t imageBytes = uint64_t(layout.rowBytes) * uint64_t(header.biHeight);
    FailUnless(header.biSizeImage == 0 || header.biSizeImage >= imageBytes);
    const auto* bytes = static_cast<const uint8_t*>(dib);
    layout.colorEntries = bytes + header.biSize;
    layout.colors = int32_t(header.biClrUsed);
    // Palette frames keep a whole table when they do not count their colours.
    const uint32_t tableEntries = header.biClrUsed ? header.biClrUsed : bits <= 8 ? most : 0;
    layout.rows = layout.colorEntries + size_t(tableEntries) * 4;
    return layout;
}

/// The frame's colour entries (blue, green, red, reserved) as 0x00RRGGBB words.
void ReadColors(const FrameLayout& layout, uint32_t* table) {
    for (int32_t i = 0; i < layout.colors; ++i) {
        const uint8_t* entry = layout.colorEntries + size_t(i) * 4;
        table[i] = uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
    }
}

} // namespace

void SetVideoServices(const TVideoServices* services) {
    gServices = services;
}

const TVideoServices* GetVideoServices() {
    return gServices;
}

void MakeAVIFileType(KFileType& type) {
    TString255 name;
    GetIndexedString(name, kAVITypeNameList, kAVITypeNameItem);
    type.SetName(name);
    type.AddType(kAVIFileType);
    type.SetKey(kAVIFileType);
}

bool AreVideoServicesUsable() {
    // The entry points are resolved only while the libraries are loaded.
    return gServices && gServices->entries && gServices->entries->aviFileInit && gServices->entries->aviFileOpen;
}

TAVIMovie* NewAVIMovie() {
    return AreVideoServicesUsable() ? new TAVIMovie : nullptr;
}

// The movie --------------------------------------------------------------------------------------------

TAVIMovie::TAVIMovie() : fServices(gServices) {
    if (!AreVideoServicesUsable()) Failure(-5);
    Entries().aviFileInit();
    for (int32_t i = 0; i < kMaxAVIStreams; ++i) fOptionPointers[i] = &fOptions[i];
    KFileType type;
    MakeAVIFileType(type);
    SetFileType(type);
}

TAVIMovie::~TAVIMovie() {
    Close();
    Entries().aviFileExit();
}

PAVISTREAM TAVIMovie::GetStream(int32_t index) const {
    return index >= 0 && index < fStreamCount ? fStreams[index] : nullptr;
}

int32_t TAVIMovie::SampleTime(int32_t index, LONG sample) const {
    // The published conversion truncates: a frame's time is the millisecond it begins in, so
    // that the end of the last frame reads as that frame under the movie's own frame rule.
    FailUnless(fStreamRates[index] != 0 && sample >= 0);
    const unsigned __int128 scaled = (unsigned __int128)(uint64_t(sample) * fStreamScales[index]) * 1000u;
    const unsigned __int128 time = scaled / fStreamRates[index];
    return time > INT32_MAX ? INT32_MAX : int32_t(time);
}

void TAVIMovie::SetPath(const TString& path) {
    Close();
    TMovieRef::SetPath(path);
    SetColorTable(nullptr, -1);
    const TVideoEntryPoints& e = Entries();
    TFailureFrame frame;
    try {
        // 1. The file and its record.
        FailUnlessAVIOK(e.aviFileOpen(&fFile, GetPath().GetText(), OF_READ | OF_SHARE_DENY_WRITE, nullptr));
        AVIFILEINFO info{};
        FailUnlessAVIOK(e.aviFileInfo(fFile, &info, sizeof info));
        // 2. Rate rounded to whole frames per second, size and the stream count.
        fFileRate = info.dwRate;
        fFileScale = info.dwScale;
        const uint64_t rate = info.dwScale ? (uint64_t(info.dwRate) + info.dwScale / 2) / info.dwScale : 0;
        FailUnless(info.dwWidth <= UINT16_MAX && info.dwHeight <= UINT16_MAX);
        FailUnless(info.dwStreams <= DWORD(kMaxAVIStreams));
        fStreamCount = int16_t(info.dwStreams);
        // 3. Every stream by index.
        for (int32_t i = 0; i < fStreamCount; ++i) {
            FailUnlessAVIOK(e.aviFileGetStream(fFile, &fStreams[i], 0, i));
            FailUnless(fStreams[i] != nullptr);
        }
        // 4. Each stream's options, times, decompressor and DrawDib handle.
        int32_t startTime = 0, endTime = 0;
        for (int32_t i = 0; i < fStreamCount; ++i) SetUpStream(i, startTime, endTime);
        fOwnOptions = 1;
        // 5. The depth: the deepest first frame.
        int16_t depth = 0;
        for (int32_t i = 0; i < fStreamCount; ++i)
            if (const BITMAPINFOHEADER* first = FirstFrame(i)) depth = std::max<int16_t>(depth, int16_t(first->biBitCount));
        SetFormat(uint16_t(info.dwWidth), uint16_t(info.dwHeight), depth, int16_t(std::min<uint64_t>(rate, INT16_MAX)),
                  startTime, endTime);
        frame.Remove();
    } catch (const TFailure& failure) {
        Close();
        Failure(failure.Number(), failure.Message());
    }
}

void TAVIMovie::SetUpStream(int32_t index, int32_t& startTime, int32_t& endTime) {
    const TVideoEntryPoints& e = Entries();
    PAVISTREAM stream = fStreams[index];
    AVISTREAMINFO info{};
    FailUnlessAVIOK(e.aviStreamInfo(stream, &info, sizeof info));
    fStreamRates[index] = info.dwRate;
    fStreamScales[index] = info.dwScale;
    AVICOMPRESSOPTIONS& options = fOptions[index];
    options = {};
    options.fccType = info.fccType;
    const bool video = info.fccType == streamtypeVIDEO, sound = info.fccType == streamtypeAUDIO;
    if (video) {
        options.fccHandler = 0;
        options.dwKeyFrameEvery = 7;
        options.dwQuality = info.dwQuality;
        options.dwBytesPerSecond = 60000;
        options.dwFlags = info.dwFlags;
    }
    if (video || sound) {
        // The format as the stream reports it; one larger than it said is refused.
        LONG size = 0;
        FailUnlessAVIOK(e.aviStreamReadFormat(stream, e.aviStreamStart(stream), nullptr, &size));
        FailUnless(size > 0 && size <= kMaxFormatBytes);
        auto* format = static_cast<uint8_t*>(NewZeroedBlock(size_t(size), 1));
        fSoundFormats[index] = format;
        LONG read = size;
        FailUnlessAVIOK(e.aviStreamReadFormat(stream, e.aviStreamStart(stream), format, &read));
        FailUnless(read == size);
        if (video) {
            CheckPictureFormat(format, size);
            // Only the sound's options keep a format.
            FreeBlock(format);
            fSoundFormats[index] = nullptr;
        } else {
            options.dwFlags |= AVICOMPRESSF_VALID;
            options.dwInterleaveEvery = 5;
            options.lpFormat = format;
            options.cbFormat = DWORD(size);
        }
    }
    const LONG start = e.aviStreamStart(stream), length = e.aviStreamLength(stream);
    FailUnless(start >= 0 && length >= 0 && int64_t(start) + length <= INT32_MAX);
    startTime = std::min(startTime, SampleTime(index, start));
    endTime = std::max(endTime, SampleTime(index, start + length));
    if (video) {
        fDecompressors[index] = e.aviStreamGetFrameOpen(stream, AVIGETFRAMEF_BESTDISPLAYFMT);
        if (fDecompressors[index]) {
            fDrawDibs[index] = e.drawDibOpen();
            if (fDrawDibs[index]) e.drawDibSetPalette(fDrawDibs[index], fServices->palette ? fServices->palette() : nullptr);
            if (!fFirstVideo) fFirstVideo = stream;
        }
    } else if (sound && !fFirstAudio) {
        fFirstAudio = stream;
    }
}

TMovieRef* TAVIMovie::NewInstance() {
    return new TAVIMovie;
}

// Frames ---------------------------------------------------------------------------------------------------

const BITMAPINFOHEADER* TAVIMovie::FetchFrame(int32_t index, int32_t time) {
    if (index < 0 || index >= fStreamCount || !fDecompressors[index]) return nullptr;
    const TVideoEntryPoints& e = Entries();
    PAVISTREAM stream = fStreams[index];
    const LONG start = e.aviStreamStart(stream), length = e.aviStreamLength(stream);
    FailUnless(start >= 0 && length >= 0 && int64_t(start) + length <= INT32_MAX);
    if (length == 0) return nullptr;
    LONG sample = start + length - 1; // at or after the end: the last sample
    if (time < SampleTime(index, start + length)) {
        sample = time <= SampleTime(index, start) ? start : e.aviStreamTimeToSample(stream, time);
        FailUnless(sample >= start);
        sample = std::min(sample, start + length - 1);
    }
    const void* dib = e.aviStreamGetFrame(fDecompressors[index], sample);
    if (!dib) return nullptr;
    CheckFrame(dib);
    return static_cast<const BITMAPINFOHEADER*>(dib);
}

const BITMAPINFOHEADER* TAVIMovie::FirstFrame(int32_t index) {
    if (index < 0 || index >= fStreamCount || !fDecompressors[index]) return nullptr;
    const LONG start = Entries().aviStreamStart(fStreams[index]);
    FailUnless(start >= 0);
    return FetchFrame(index, SampleTime(index, start));
}

void TAVIMovie::GetFrame(TTiledImage& image, int32_t time, bool allocate) {
    int32_t index = 0;
    while (index < fStreamCount && fStreams[index] != fFirstVideo) ++index;
    if (!fFirstVideo || index == fStreamCount) return;
    const BITMAPINFOHEADER* header = FetchFrame(index, time);
    FailUnless(header != nullptr);
    const FrameLayout layout = CheckFrame(header);
    const int16_t bits = int16_t(header->biBitCount);
    // 1. The image takes the frame's size; 16 and 24 bits become 32.
    if (allocate) {
        const int16_t depth = bits == 16 || bits == 24 ? 32 : bits;
        if (auto* palette = dynamic_cast<TPaletteImage*>(&image))
            palette->Allocate(palette->GetStore(), header->biWidth, header->biHeight, RGBColor{}, depth);
        else
            image.LayOutTiles(image.GetStore(), header->biWidth, header->biHeight, 0, depth, 1);
    }
    // 2. The rows, bottom-up: the description starts at the last row and steps back.
    TPixelBufferDesc desc;
    desc.kind = TPixelBufferDesc::kBuffer;
    desc.bitsPerComponent = bits;
    desc.components = 1;
    desc.rowBytes = -layout.rowBytes;
    desc.data = const_cast<uint8_t*>(layout.rows) + int64_t(header->biHeight - 1) * layout.rowBytes;
    if (bits == 16 || bits == 24) {
        // Device-independent bitmaps keep blue, green, red.
        desc.channelOffsets[0] = 2;
        desc.channelOffsets[1] = 1;
        desc.channelOffsets[2] = 0;
    }
    // Never more rows or columns than the frame holds.
    const Rect32 rect{0, 0, std::min<int32_t>(image.GetHeight(), header->biHeight),
                      std::min<int32_t>(image.GetWidth(), header->biWidth)};
    if (rect.bottom > 0 && rect.right > 0) image.WriteRect(rect, desc, ChannelRange{0, 0, 1});
    // 3. The frame's colours.
    if (layout.colors > 0) {
        if (auto* palette = dynamic_cast<TPaletteImage*>(&image)) {
            uint32_t table[256];
            ReadColors(layout, table);
            palette->SetColorTable(table, int16_t(layout.colors));
        }
    }
}

int32_t TAVIMovie::TimeToFrame(int32_t time) {
    const uint32_t perMillisecond = fFileRate / 1000;
    if (perMillisecond == 0 || fFileScale == 0) return 1;
    // The division by 1000 comes first, in integers, then the scale.
    const int64_t elapsed = int64_t(time) - GetStartTime();
    return Clamp32(elapsed * perMillisecond / int64_t(fFileScale) + 1);
}

int32_t TAVIMovie::FrameToTime(int32_t frame) {
    const uint32_t perMillisecond = fFileRate / 1000;
    if (perMillisecond == 0) return GetStartTime();
    const __int128 elapsed = (__int128(frame) - 1) * fFileScale / perMillisecond;
    return Clamp32(int64_t(std::clamp<__int128>(GetStartTime() + elapsed, INT64_MIN, INT64_MAX)));
}

int16_t TAVIMovie::GetColorTable(uint32_t*& table, int16_t& count) {
    if (GetColorCount() < 0) {
        if (GetDepth() > 8) {
            SetColorTable(nullptr, 0);
        } else {
            // The last stream whose first frame has the movie's depth stands.
            for (int32_t i = 0; i < fStreamCount; ++i) {
                const BITMAPINFOHEADER* first = FirstFrame(i);
                if (!first || first->biBitCount != uint16_t(GetDepth())) continue;
                const FrameLayout layout = CheckFrame(first);
                uint32_t entries[256];
                ReadColors(layout, entries);
                SetColorTable(entries, int16_t(layout.colors));
            }
        }
    }
    return TMovieRef::GetColorTable(table, count);
}

void TAVIMovie::DrawFrame(KView& view, int32_t time) {
    const Rect32 extent = view.GetExtent();
    bool first = true;
    for (int32_t i = 0; i < fStreamCount; ++i) {
        const BITMAPINFOHEADER* header = FetchFrame(i, time);
        if (!header) continue;
        if (!view.Focus(true, nullptr)) return;
        KPort* port = view.GetPort();
        void* context = nullptr;
        if (port) port->GetNativeContext(context);
        if (!context) return;
        Entries().drawDibDraw(fDrawDibs[i], static_cast<HDC>(context), 0, 0, extent.right - extent.left,
                              extent.bottom - extent.top, const_cast<BITMAPINFOHEADER*>(header), nullptr, 0, 0,
                              header->biWidth, header->biHeight, first ? 0 : DDF_SAME_HDC);
        first = false;
    }
}

// Saving and options -----------------------------------------------------------------------------------

void TAVIMovie::SaveAs(KFileSpec& destination, TProgressTask* progress, bool flag) {
    if (CopiesOnSave()) return TMovieRef::SaveAs(destination, progress, flag);
    TString1023 path;
    destination.GetPathString(path);
    SaveProgressScope scope(progress);
    CLSID handler = FindAVIFileHandler();
    FailUnlessAVIOK(Entries().aviSaveV(path.GetText(), &handler, &ReportSaveProgress, fStreamCount, fStreams,
                                    fOptionPointers));
}

bool TAVIMovie::DoOptions() {
    HWND owner = fServices->frameWindow ? fServices->frameWindow() : nullptr;
    const bool chosen = Entries().aviSaveOptions(owner, ICMF_CHOOSE_KEYFRAME | ICMF_CHOOSE_DATARATE | ICMF_CHOOSE_PREVIEW,
                                                 fStreamCount, fStreams, fOptionPointers) != FALSE;
    fOwnOptions = 0;
    if (chosen) SetCopyOnSave(false);
    return chosen;
}

void TAVIMovie::DeleteFiles(const TString& path) {
    if (fFile && strcasecmp(path.GetText(), GetPath().GetText()) == 0) Close();
    TMovieRef::DeleteFiles(path);
}

void TAVIMovie::Close() {
    const TVideoEntryPoints& e = Entries();
    if (!fOwnOptions && fStreamCount > 0) {
        // The dialog's release call frees the dialog's blocks, never the sound formats the
        // movie read itself.
        for (int32_t i = 0; i < fStreamCount; ++i)
            if (fOptions[i].lpFormat && fOptions[i].lpFormat == fSoundFormats[i]) {
                fOptions[i].lpFormat = nullptr;
                fOptions[i].cbFormat = 0;
            }
        e.aviSaveOptionsFree(fStreamCount, fOptionPointers);
    }
    for (int32_t i = 0; i < kMaxAVIStreams; ++i) {
        FreeBlock(fSoundFormats[i]);
        fSoundFormats[i] = nullptr;
        fOptions[i] = {};
        if (fDrawDibs[i] && fServices->drawDibClose) fServices->drawDibClose(fDrawDibs[i]);
        fDrawDibs[i] = nullptr;
        // A stream's decompressor goes with the stream.
        fDecompressors[i] = nullptr;
        if (fStreams[i]) e.aviStreamRelease(fStreams[i]);
        fStreams[i] = nullptr;
        fStreamRates[i] = fStreamScales[i] = 0;
    }
    fFirstVideo = fFirstAudio = nullptr;
    fStreamCount = 0;
    fOwnOptions = 1;
    if (fFile) {
        for (int guard = 0; guard < 1024 && e.aviFileRelease(fFile) > 0; ++guard) {
        }
        fFile = nullptr;
    }
}

// Sound ------------------------------------------------------------------------------------------------------

bool TAVIMovie::PlaySound(int32_t time) {
    if (!fFirstAudio) return true;
    if (!fServices->playSound) return false;
    LONG sample = Entries().aviStreamTimeToSample(fFirstAudio, std::max(time, 0));
    if (sample < 0) sample = -1; // from the stream's start
    HWND window = fServices->frameWindow ? fServices->frameWindow() : nullptr;
    return fServices->playSound(window, fFirstAudio, sample, -1);
}

void TAVIMovie::StopSound() {
    if (fServices->stopSound) fServices->stopSound();
}

void FailUnlessAVIOK(HRESULT result, int16_t failure) {
    if (result != AVIERR_OK) Failure(failure);
}
