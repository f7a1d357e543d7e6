// imaging/PlugInCalls.cpp - the acquire, export, filter and file format call sequences.
#include "imaging/PlugInCalls.h"

#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/TFileStream.h"
#include "foundation/TString.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TPlugInRecord.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 16.16 fixed point: 72 × 65536 = 0x480000.
constexpr PlugInFixed k72dpi = 0x480000;

// Small helpers -----------------------------------------------------------------------------------

PlugInBoolean NeverAbort() {
    // Zero means "carry on". FillCommon installs this when the caller gives no abort procedure, so
    // code that asks for an abort needs no null check.
    return 0;
}

// Installed by FillCommon when the caller gives no progress procedure, so the CMYK conversion and
// the plug-ins can report without a null check.
void NoProgress(int32_t, int32_t) {}

// Inverted rectangles count as empty too: top 5 with bottom 3 is empty whatever its width. The
// export and filter loops end on this test.
bool IsEmpty(const PlugInRect& r) {
    return !(r.top < r.bottom && r.left < r.right);
}

// Compares the four edges, not the area, so two different empty rectangles are unequal.
bool SameRect(const PlugInRect& a, const PlugInRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The edge is widened first, so the difference is taken in 32 bits.
int32_t Width(const PlugInRect& r) {
    return int32_t(r.right) - r.left;
}

int32_t Height(const PlugInRect& r) {
    return int32_t(r.bottom) - r.top;
}

/// A block of the program's allocator held for a scope (null for 0 bytes).
class TBlock {
public:
    TBlock() = default;
    explicit TBlock(size_t bytes) { Reset(bytes); }
    ~TBlock() { FreeBlock(fData); }
    TBlock(const TBlock&) = delete;
    TBlock& operator=(const TBlock&) = delete;
    // The old contents are not carried over. Reset(0) just gives the memory back.
    void Reset(size_t bytes) {
        FreeBlock(fData);
        // Cleared before the new block is requested: if that request raises a failure, the
        // destructor must not meet the pointer that was just freed.
        fData = nullptr;
        // The zero fill matters to the callers that lay a plug-in record over the block: fields
        // they don't set start as zero or null.
        if (bytes) fData = static_cast<uint8_t*>(NewZeroedBlock(bytes, 1));
    }
    // The block keeps ownership. The pointer dies with the next Reset or with the scope, so a
    // record that holds it has to be cleared by then.
    uint8_t* Get() const { return fData; }

private:
    uint8_t* fData = nullptr;
};

/// The most planes a plug-in block may address in the image.
int32_t PlaneLimit(const TTiledImage& image) {
    // Two channels still allow 4 planes, while 6 channels allow 6.
    if (image.GetChannelCount() > 1) return std::max<int32_t>(4, image.GetChannelCount());
    // A single-channel image is judged by its pixel size: 24 bits and more hold up to four byte
    // planes, 16 bits three colour planes, and smaller pixels one.
    if (image.GetBitsPerPixel() >= 24) return 4;
    if (image.GetDepth() == 16) return 3;
    return 1;
}

/// Fails with -1 unless the rectangle lies inside the image and the planes inside its limits.
void CheckBlock(const TTiledImage& image, const PlugInRect& rect, int16_t loPlane, int16_t hiPlane) {
    // The far edges are exclusive, so bottom may equal the height and right the width. An empty
    // rectangle is refused as well, which is why the loops test for one before they get here.
    if (IsEmpty(rect) || rect.top < 0 || rect.left < 0 || rect.bottom > image.GetHeight() ||
        rect.right > image.GetWidth())
        Failure(kPlugInGeneralError);
    // Planes are an inclusive range. The limit of 15 comes from the plane map's 16 entries and
    // holds even when the image has more channels.
    if (loPlane < 0 || hiPlane < loPlane || hiPlane >= PlaneLimit(image) || hiPlane > 15)
        Failure(kPlugInGeneralError);
}

/// A plug-in's block of pixels: data, depth, steps and planes.
struct PixelBlock {
    void* data = nullptr;
    int16_t depth = 8;
    // A step counts samples, not bytes: interleaved three-plane pixels have step 3 at 8 bits and
    // at 16 bits alike.
    int32_t columnStep = 1; ///< in samples
    int32_t rowBytes = 0;
    int32_t planeBytes = 0;
    // The identity map. The export and filter blocks leave it as it is, because the host lays
    // those buffers out itself.
    int16_t planeMap[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    PlugInRect rect{};
    int16_t loPlane = 0;
    // Inclusive, so the defaults 0 and 0 describe one plane.
    int16_t hiPlane = 0;
};

// Turns the block into the form that ReadRect and WriteRect take. Only the pointer is passed on,
// so the pixels must stay valid until the copy is done.
TPixelBufferDesc DescribeBlock(const PixelBlock& block) {
    TPixelBufferDesc desc;
    desc.kind = TPixelBufferDesc::kBuffer;
    desc.data = static_cast<uint8_t*>(block.data);
    desc.bitsPerComponent = block.depth;
    // Held to 1..16: a step of 0 becomes 1 and a step of 20 becomes 16.
    desc.components = int16_t(std::clamp<int32_t>(block.columnStep, 1, 16));
    desc.rowBytes = block.rowBytes;
    desc.planeBytes = block.planeBytes;
    // The map may come from a plug-in, so each entry is masked to 0..15; 17 becomes 1.
    for (int i = 0; i < 16; ++i) desc.channelOffsets[i] = int16_t(block.planeMap[i] & 15);
    return desc;
}

Rect32 ToRect32(const PlugInRect& r) {
    return {r.top, r.left, r.bottom, r.right};
}

/// Copies the block into the image (checked first).
void WriteBlock(TTiledImage& image, const PixelBlock& block) {
    CheckBlock(image, block.rect, block.loPlane, block.hiPlane);
    // The check comes first, so a bad rectangle or plane range fails even when there is no data to
    // copy.
    if (!block.data) return;
    // The block's channels count from 0 while the image's start at loPlane. Planes 1 to 3 give {0,
    // 1, 3}: three channels, written from plane 1 on.
    ChannelRange range{0, block.loPlane, int16_t(block.hiPlane - block.loPlane + 1)};
    image.WriteRect(ToRect32(block.rect), DescribeBlock(block), range);
}

/// Copies the image's pixels into the block (checked first).
void ReadBlock(TTiledImage& image, const PixelBlock& block) {
    CheckBlock(image, block.rect, block.loPlane, block.hiPlane);
    if (!block.data) return;
    // The mirror of WriteBlock: the image side starts at loPlane and the block side at 0, so
    // planes 1 to 3 give {1, 0, 3}.
    ChannelRange range{block.loPlane, 0, int16_t(block.hiPlane - block.loPlane + 1)};
    image.ReadRect(ToRect32(block.rect), DescribeBlock(block), range);
}

/// The column step in samples of a plug-in's `colBytes` at `depth` bits.
int32_t ColumnStep(int32_t colBytes, int16_t depth) {
    // One-bit pixels have no whole-byte step, so colBytes is ignored for them.
    if (depth == 1) return 1;
    // Depths below 8 count as one byte per sample; depth 5 gives 5 / 8 = 0, which becomes 1.
    int32_t bytes = depth / 8 > 0 ? depth / 8 : 1;
    // With colBytes 6, a depth of 16 gives step 3 and a depth of 8 gives step 6. A colBytes of 0
    // still gives 1.
    return std::max(1, colBytes / bytes);
}

/// The plane map of the file format hand-over: entries 0-3 from planeMap[0-3] with the value 3
/// replaced by planeMap[4]; entries 4-14 from planeMap[5-15].
void BuildFormatPlaneMap(const int16_t planeMap[16], int16_t out[16]) {
    // The identity map 0, 1, 2, 3, 4, 5 … 15 comes out as 0, 1, 2, 4, 5, 6 … 15, 15: value 3 is
    // skipped and the later entries move down by one.
    for (int i = 0; i < 4; ++i) out[i] = planeMap[i] == 3 ? planeMap[4] : planeMap[i];
    for (int i = 4; i < 15; ++i) out[i] = planeMap[i + 1];
    // The shift leaves the last entry without a source, so it gets a fixed value.
    out[15] = 15;
}

/// The block a plug-in's record hands over (acquire, export and format records share the field
/// names): its plane map as given, or built for the file format hand-over.
enum class PlaneMapUse { AsGiven, FormatHandOver };
template <class Record>
PixelBlock BlockOfRecord(const Record& r, PlaneMapUse use) {
    // Copies the description, not the pixels: data still points at the plug-in's buffer, so the
    // result has to be used before the next call to the plug-in.
    PixelBlock pixels;
    pixels.data = r.data;
    pixels.depth = r.depth;
    // Must be given the record's own depth, because colBytes is in bytes and the step is in
    // samples.
    pixels.columnStep = ColumnStep(r.colBytes, r.depth);
    pixels.rowBytes = r.rowBytes;
    pixels.planeBytes = r.planeBytes;
    if (use == PlaneMapUse::AsGiven)
        std::copy(r.planeMap, r.planeMap + 16, pixels.planeMap);
    else
        BuildFormatPlaneMap(r.planeMap, pixels.planeMap);
    pixels.rect = r.theRect;
    pixels.loPlane = r.loPlane;
    pixels.hiPlane = r.hiPlane;
    return pixels;
}

/// Loads the entry for one sequence and unloads it at the end.
class TEntryScope {
public:
    // The members start as null and the load fills them. If the load raises a failure, the
    // destructor does not run and nothing is unloaded here.
    explicit TEntryScope(TPlugInRecord& record) : fRecord(record) {
        LoadPlugInEntry(record, fLibrary, fEntry);
    }
    // Also runs while a failure unwinds. The sequences declare this scope before their suites and
    // record block, so the library goes after those.
    ~TEntryScope() { fRecord.Unload(fLibrary); }
    TEntryScope(const TEntryScope&) = delete;
    TEntryScope& operator=(const TEntryScope&) = delete;
    HMODULE Library() const { return fLibrary; }
    PlugInEntryProc Entry() const { return fEntry; }

private:
    TPlugInRecord& fRecord;
    HMODULE fLibrary = nullptr;
    PlugInEntryProc fEntry = nullptr;
};

/// Calls selectors of one record with the record's data cell.
class TCaller {
public:
    // Borrows the library and the entry, so a caller must not outlive the TEntryScope they came
    // from.
    TCaller(TPlugInRecord& record, HMODULE library, PlugInEntryProc entry)
        : fRecord(record), fLibrary(library), fEntry(entry) {}
    // Hands the result back without judging it, for callers that must tidy up before they fail.
    PlugInResult Call(int16_t selector, void* block) {
        // Preset to 0, so an entry that never sets its result counts as successful.
        PlugInResult result = 0;
        // The data cell belongs to the record, not to this object, so what a plug-in keeps there
        // does not depend on one TCaller's lifetime.
        fRecord.CallEntry(fLibrary, fEntry, selector, block, fRecord.GetDataCell(), &result);
        return result;
    }
    /// Calls and fails with a non-zero result.
    void CallOrFail(int16_t selector, void* block) {
        // No finish call is made here. Where a plug-in must be told to finish after an error, use
        // ContinueOrFinish or a plain Call.
        if (PlugInResult result = Call(selector, block)) Failure(result);
    }
    /// Calls continue; a non-zero result, or a zero result while `abort` answers true (which
    /// becomes -1), calls `finish` with a scratch result and fails.
    void ContinueOrFinish(int16_t selector, int16_t finish, void* block, PlugInAbortProc abort = nullptr) {
        PlugInResult result = Call(selector, block);
        // Asked only after a successful call, so the plug-in's own error number takes precedence
        // over the general one.
        if (result == 0 && abort && abort()) result = kPlugInGeneralError;
        if (result != 0) {
            // The finish call's result is dropped, so the failure reports the error that ended the
            // loop.
            Call(finish, block);
            Failure(result);
        }
    }

private:
    TPlugInRecord& fRecord;
    HMODULE fLibrary;
    PlugInEntryProc fEntry;
};

/// The fields every record shares.
template <class Record>
void FillCommon(Record& r, const TPlugInCallbacks& callbacks, TPlugInSuites& suites) {
    // Expects a zeroed record, since just the shared fields are set here. After this both
    // procedures are non-null and can be called directly.
    r.abortProc = callbacks.abortProc ? callbacks.abortProc : &NeverAbort;
    r.progressProc = callbacks.progressProc ? callbacks.progressProc : &NoProgress;
    r.hostSig = kHostSignature;
    r.hostProc = &PlugInHostProcedure;
    r.platformData = RefreshPlugInPlatformData();
    r.bufferProcs = suites.GetBufferProcs();
    r.handleProcs = suites.GetHandleProcs();
    r.resourceProcs = nullptr;
    r.processEvent = nullptr;
    r.displayPixels = nullptr;
    // Identity map as the starting point; a plug-in that lays its planes out differently
    // overwrites it.
    for (int16_t i = 0; i < 16; ++i) r.planeMap[i] = i;
}

/// Raises the failure again with the message the sequence's kind keeps.
enum class MessageRule { Replace, KeepWhenSet, KeepWhenSetOrMemory };
void RaiseAgain(const TFailure& failure, MessageRule rule) {
    // The error number always survives; the rule decides about the message alone.
    int32_t message = kPlugInSequenceMessage;
    if (rule != MessageRule::Replace && failure.Message() != 0) message = failure.Message();
    // For -108 the message is passed on even when it is 0. KeepWhenSet would turn that 0 into the
    // sequence message.
    if (rule == MessageRule::KeepWhenSetOrMemory && failure.Number() == -108) message = failure.Message();
    Failure(failure.Number(), message);
}

/// Runs `body` under a failure frame; a failure is raised again by `rule`.
template <class Body>
void RunSequence(MessageRule rule, Body&& body) {
    TFailureFrame frame;
    try {
        // The objects inside the body are destroyed before the handler runs, so by the time the
        // failure is raised again the plug-in is unloaded and its record freed.
        body();
        frame.Remove();
    } catch (const TFailure& failure) { // raised again with the sequence's message
        RaiseAgain(failure, rule);
    }
}

/// Fails unless the plug-in's image size is usable; -1 with message -59230 above the limit.
void CheckImageSize(const PlugInPoint& size) {
    // Tested before the lower bound, so a size with one side too large and the other 0 still gets
    // the specific message.
    if (size.h > kMaxPlugInImageSide || size.v > kMaxPlugInImageSide)
        Failure(kPlugInGeneralError, kImageTooLargeMessage);
    if (size.h <= 0 || size.v <= 0) Failure(kPlugInGeneralError);
}

/// A resolution below 1 dpi or above 9999.99 dpi becomes 72 dpi.
PlugInFixed ClampResolution(PlugInFixed resolution) {
    // 0x10000 is 1.0 in 16.16 and 655359999 is one unit below 10000.0. A plug-in that leaves 0
    // therefore gets 72 dpi.
    return resolution < 0x10000 || resolution > 655359999 ? k72dpi : resolution;
}

PlugInFixed ImageResolution(float dpi) {
    // Written as a negation so that NaN takes this way out too, along with zero and negative
    // values.
    if (!(dpi > 0)) return k72dpi;
    double fixed = double(dpi) * 65536.0;
    // Saturates instead of overflowing: 32768 dpi would be 2^31, one more than the type holds.
    return fixed >= double(INT32_MAX) ? INT32_MAX : PlugInFixed(fixed);
}

void SetResolution(TPaletteImage& image, PlugInFixed h, PlugInFixed v) {
    // The way back from 16.16: 0x480000 / 65536 gives 72.0.
    image.SetDPI(float(h) / 65536.0f, float(v) / 65536.0f);
}

void SetColorsFromLUTs(TPaletteImage& image, int16_t depth, const uint8_t* red, const uint8_t* green,
                       const uint8_t* blue) {
    // Deeper images have no table to fill. The upper bound also keeps the index within tables of
    // 256 entries.
    if (depth < 1 || depth > 8) return;
    int32_t count = 1 << depth;
    image.ResizeColorTable(int16_t(count));
    // Multiplying by 257 repeats the byte in both halves, so the full range is reached: 0x80
    // becomes 0x8080 and 0xFF becomes 0xFFFF.
    for (int32_t i = 0; i < count; ++i)
        image.SetColor(i,
                       RGBColor{uint16_t(red[i] * 257), uint16_t(green[i] * 257), uint16_t(blue[i] * 257)});
}

void FillLUTsFromImage(const TPaletteImage& image, uint8_t* red, uint8_t* green, uint8_t* blue) {
    // A shorter table leaves the remaining entries as they were, which is zero in a freshly made
    // record.
    int32_t count = std::min<int32_t>(image.GetColorCount(), 256);
    for (int32_t i = 0; i < count; ++i) {
        RGBColor c = image.GetColorEntry(i);
        // Keeps the high byte, which undoes the × 257 of SetColorsFromLUTs exactly.
        red[i] = uint8_t(c.red >> 8), green[i] = uint8_t(c.green >> 8), blue[i] = uint8_t(c.blue >> 8);
    }
}

/// A length-prefixed copy of the text (cut at 255 bytes).
void ToPascal(const TString& text, uint8_t* out) {
    // The length has to fit in the one byte before the text, so the output needs room for up to
    // 256 bytes.
    int32_t length = std::min<int32_t>(text.GetByteLength(), 255);
    out[0] = uint8_t(length);
    std::memcpy(out + 1, text.GetText(), size_t(length));
}

void FromPascal(const uint8_t* in, TString& text) {
    // The first byte is the length. It is cut to what the target string can hold.
    text.SetBytes(in + 1, std::min<int32_t>(in[0], text.GetCapacity()));
}

/// Holds the busy flag of a record for a scope, after waiting for it to be idle.
class TBusyScope {
public:
    explicit TBusyScope(TPlugInRecord& record) : fRecord(record) {
        // The wait has to come before the flag is set, or it would be waiting for this scope's own
        // flag.
        record.WaitUntilIdle();
        record.SetBusy(true);
    }
    // Runs on failure too, so a sequence that breaks off does not leave the record marked busy.
    ~TBusyScope() { fRecord.SetBusy(false); }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    TPlugInRecord& fRecord;
};

/// Fills a host file record with the path.
void FillFileSpec(PlugInFileSpec& spec, const char* path) {
    std::memset(&spec, 0, sizeof spec);
    // A path beyond 255 bytes is cut, because the length is stored in one byte.
    size_t length = std::min<size_t>(std::strlen(path), 255);
    spec.name[0] = uint8_t(length);
    std::memcpy(spec.name + 1, path, length);
}

} // namespace

// Pieces ------------------------------------------------------------------------------------------

void BuildGreyRamp(TPaletteImage& image, int16_t depth) {
    // Depth 0 would give one entry and divide by zero below; depths above 8 have no table.
    if (depth < 1 || depth > 8) return;
    int32_t count = 1 << depth;
    image.ResizeColorTable(int16_t(count));
    for (int32_t i = 0; i < count; ++i) {
        // Spreads the entries evenly from black to white: depth 2 gives 0, 21845, 43690 and 65535,
        // and depth 8 gives i × 257.
        auto grey = uint16_t(i * 65535 / (count - 1));
        image.SetColor(i, RGBColor{grey, grey, grey});
    }
}

bool HasGreyRampTable(const TPaletteImage& image) {
    // Only a full 8-bit table can qualify. A 16-entry ramp is refused even when its colours are
    // all grey.
    if (image.GetColorCount() != 256) return false;
    for (int32_t i = 0; i < 256; ++i) {
        RGBColor c = image.GetColorEntry(i);
        // Only the high bytes are compared, so small differences in the low bytes don't matter.
        // The ramp BuildGreyRamp makes at depth 8 passes, since i × 257 >> 8 is i.
        if (c.red >> 8 != i || c.green >> 8 != i || c.blue >> 8 != i) return false;
    }
    return true;
}

uint32_t CMYKToRGB(uint32_t pixel) {
    // Black sits in the top byte and the three colours below it, in the places that red, green and
    // blue take in the result.
    uint32_t black = pixel >> 24;
    // Ink adds up and is taken from white: colour 100 with black 50 gives 105, while 200 with 100
    // passes 255 and gives 0.
    auto part = [&](uint32_t colour) { return colour + black >= 256 ? 0u : 255u - (colour + black); };
    // The top byte of the result stays 0, as in the other 0x00RRGGBB pixels.
    return part(pixel >> 16 & 0xFF) << 16 | part(pixel >> 8 & 0xFF) << 8 | part(pixel & 0xFF);
}

PlugInHandle BuildImageResources(const TTiledImage& image, PlugInFixed hRes, PlugInFixed vRes, int16_t planes,
                                 int32_t& size) {
    // The resources are collected here first, because the handle is allocated at its final size.
    // The caller owns the handle that is returned and has to dispose of it.
    std::string bytes;
    // High byte first, whatever the machine's own order; ApplyImageResources reads the same way.
    auto u16 = [&](uint32_t v) { bytes.push_back(char(v >> 8)), bytes.push_back(char(v)); };
    auto u32 = [&](uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); };
    // 1005: the resolution.
    u32('8BIM'), u16(1005), u16(0), u32(16);
    // Adds up to the 16 bytes announced above: for each direction four bytes of 16.16 resolution
    // and two 16-bit values. The vertical resolution therefore starts at byte 8.
    u32(uint32_t(hRes)), u16(1), u16(1), u32(uint32_t(vRes)), u16(1), u16(1);
    // 1006: the names of channels 4 onwards.
    if (image.GetChannelCount() >= 4) {
        std::string names;
        // Bounded by the planes handed over, not by the image: 5 planes name channels 4 and 5,
        // while 3 planes leave the list empty.
        for (int32_t channel = 4; channel <= planes && channel <= 16; ++channel) {
            TString255 name;
            if (!image.GetChannelName(channel, name)) name.SetText("");
            names.push_back(char(name.GetByteLength()));
            names.append(name.GetText(), size_t(name.GetByteLength()));
        }
        // A zero byte closes the list; the reader stops there.
        names.push_back(0);
        // Resource data has an even length, and the size written below includes the padding. The
        // name "Mask" takes 1 + 4 + 1 = 6 bytes, "Alpha" 7 and so 8.
        if (names.size() % 2) names.push_back(0);
        u32('8BIM'), u16(1006), u16(0), u32(uint32_t(names.size()));
        bytes += names;
    }
    PlugInHandle handle = NewPlugInHandle(int32_t(bytes.size()));
    // Checked before the copy. At this point nothing but the string is held, and that frees
    // itself.
    if (!handle) Failure(-108);
    std::memcpy(*handle, bytes.data(), bytes.size());
    // Set last, so after a failure the caller's size is unchanged.
    size = int32_t(bytes.size());
    return handle;
}

void ApplyImageResources(const uint8_t* data, int32_t declared, int32_t available, PlugInFixed& hRes,
                         PlugInFixed& vRes, TTiledImage& image) {
    // Without resources the resolutions and the channel names stay as they are.
    if (!data) return;
    // The plug-in's stated size never reaches past the bytes the handle holds.
    size_t remaining = size_t(std::max(0, std::min(declared, available)));
    const uint8_t* p = data;
    // Bytes are put together one at a time, so neither alignment nor the machine's byte order
    // matters.
    auto u16 = [](const uint8_t* q) { return uint32_t(q[0]) << 8 | q[1]; };
    auto u32 = [&](const uint8_t* q) { return u16(q) << 16 | u16(q + 2); };
    // The walk stops at the first place without the signature. Whatever was applied before that
    // stays applied.
    while (remaining >= 4 && u32(p) == '8BIM') {
        // Signature, id, name (padded to even, two bytes when empty), size, data (padded to even).
        if (remaining < 7) break;
        uint32_t id = u16(p + 4);
        // Length byte plus text, rounded up to even: an empty name takes 2 bytes, 3 characters
        // take 4 and 4 characters take 6.
        size_t nameBytes = (size_t(p[6]) + 2) & ~size_t(1);
        // Signature and id (6), the name, then the four-byte size; with an empty name that makes
        // 12.
        size_t head = 6 + nameBytes + 4;
        // Has to come before the size is read, as a long name may reach past the end.
        if (remaining < head) break;
        size_t length = u32(p + 6 + nameBytes);
        size_t padded = length + (length & 1);
        // Compared with what is left after the head, which cannot wrap thanks to the check above.
        // A last resource of odd length without its padding byte is not applied.
        if (padded > remaining - head) break;
        const uint8_t* body = p + head;
        // Shorter data is skipped, since the vertical resolution is read from byte 8. The two
        // 16-bit values after each resolution are ignored.
        if (id == 1005 && length >= 16) {
            hRes = PlugInFixed(u32(body));
            vRes = PlugInFixed(u32(body + 8));
        } else if (id == 1006) {
            // The resource names channels from 4 on, so the first three get their standard names
            // from the string list.
            for (int32_t channel = 1; channel <= 3; ++channel) {
                TString255 name;
                GetIndexedString(name, kChannelNamesListId, int16_t(channel));
                image.SetChannelName(channel, name);
            }
            size_t at = 0;
            // Names follow each other and are given to channels in turn. A zero byte, the end of
            // the data or channel 16 ends the list.
            for (int32_t channel = 4; channel <= 16 && at < length && body[at] != 0; ++channel) {
                TString255 name;
                // The first byte decides the form: from 32 up it is taken as a character, below
                // that as a length. A byte of 5 means five characters follow.
                if (body[at] >= 32) { // NUL-terminated text
                    size_t end = at;
                    while (end < length && body[end] != 0) ++end;
                    name.SetBytes(body + at, int32_t(std::min<size_t>(end - at, 255)));
                    // Steps over the NUL. If the text ran to the end of the data instead, this
                    // goes past the length and ends the loop.
                    at = end + 1;
                } else { // length-prefixed
                    size_t n = body[at];
                    // Here at is below length, so the subtraction cannot wrap. A name that reaches
                    // past the resource is dropped, and the names before it stay.
                    if (n > length - at - 1) break;
                    name.SetBytes(body + at + 1, int32_t(n));
                    at += 1 + n;
                }
                image.SetChannelName(channel, name);
            }
        }
        // Moves by the padded size so that the next signature is looked for on an even offset from
        // the start.
        p += head + padded;
        remaining -= head + padded;
    }
}

// Acquire -----------------------------------------------------------------------------------------

void AcquireImageWithPlugIn(TPlugInRecord& record, TPaletteImage& target, TTileStore* store,
                            TString& fileName, bool& dirty, const TPlugInCallbacks& callbacks,
                            PlugInImageMadeProc imageMade, void* argument) {
    // The order is prepare, start, allocate the image from what start reported, continue until the
    // plug-in hands over no data, finish. A message raised on the way, such as the one for too
    // large an image, is kept.
    RunSequence(MessageRule::KeepWhenSet, [&] {
        TEntryScope entry(record);
        TPlugInSuites suites;
        TCaller caller(record, entry.Library(), entry.Entry());
        TBlock block(sizeof(PlugInAcquireRecord));
        auto& r = *reinterpret_cast<PlugInAcquireRecord*>(block.Get());
        FillCommon(r, callbacks, suites);
        r.maxData = callbacks.maxData;
        // Defaults for a plug-in that reports no resolution of its own.
        r.imageHRes = r.imageVRes = k72dpi;
        r.hostModes = 15;
        r.dirty = dirty;
        // Plug-ins with interface version 2 or lower are started without a prepare call.
        if (record.GetInterfaceVersion() > 2) caller.CallOrFail(kAcquirePrepare, &r);
        caller.CallOrFail(kAcquireStart, &r);
        // Has to precede Allocate, which takes the sides as the plug-in reported them.
        CheckImageSize(r.imageSize);
        int16_t depth = 0;
        switch (r.imageMode) {
        case kModeBitmap:
            depth = 1;
            break;
        case kModeGrayscale:
        case kModeIndexedColor:
            depth = r.depth;
            break;
        case kModeRGB:
            // A depth of 5 bits per colour is held in 16-bit pixels, any other RGB depth in 32-bit
            // ones.
            depth = r.depth == 5 ? 16 : 32;
            break;
        default:
            Failure(kPlugInGeneralError);
        }
        // Starts white, so areas that the plug-in never delivers stay white. The colour tables can
        // be set only after this, when the image has its depth.
        target.Allocate(store, r.imageSize.h, r.imageSize.v, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, depth, 1);
        if (r.imageMode == kModeGrayscale) BuildGreyRamp(target, depth);
        if (r.imageMode == kModeIndexedColor)
            SetColorsFromLUTs(target, depth, r.redLUT, r.greenLUT, r.blueLUT);
        // The clamped values go back into the record as well, so the plug-in sees the resolution
        // that the image really gets.
        r.imageHRes = ClampResolution(r.imageHRes);
        r.imageVRes = ClampResolution(r.imageVRes);
        SetResolution(target, r.imageHRes, r.imageVRes);
        r.serialNumber = reinterpret_cast<intptr_t>(&target);
        // Called while the image has its size, colours and resolution but no pixels yet, so a
        // caller can show it as it fills.
        if (imageMade) imageMade(&target, argument);
        while (true) {
            caller.ContinueOrFinish(kAcquireContinue, kAcquireFinish, &r);
            // Null data is the plug-in's sign that it has delivered everything.
            if (!r.data) break;
            PixelBlock pixels = BlockOfRecord(r, PlaneMapUse::AsGiven);
            WriteBlock(target, pixels);
        }
        // Reached only from the normal end of the loop; a failed continue has already had its
        // finish call.
        caller.CallOrFail(kAcquireFinish, &r);
        // Read after finish, so the caller's flag and file name change only when the whole
        // sequence succeeded.
        dirty = r.dirty != 0;
        FromPascal(r.filename, fileName);
    });
}

// Export ------------------------------------------------------------------------------------------

void ExportImageWithPlugIn(TPlugInRecord& record, TPaletteImage& image, const TString& fileName, bool& dirty,
                           const TPlugInCallbacks& callbacks) {
    // Here the plug-in leads: it names a rectangle and planes in the record, the host fills a
    // buffer with them, and the next continue call uses it. An empty rectangle ends the loop.
    RunSequence(MessageRule::Replace, [&] {
        TEntryScope entry(record);
        TPlugInSuites suites;
        TCaller caller(record, entry.Library(), entry.Entry());
        TBlock block(sizeof(PlugInExportRecord));
        auto& r = *reinterpret_cast<PlugInExportRecord*>(block.Get());
        FillCommon(r, callbacks, suites);
        r.maxData = callbacks.maxData;
        // Height comes first, the vertical coordinate before the horizontal.
        r.imageSize = {int16_t(image.GetHeight()), int16_t(image.GetWidth())};
        int16_t depth = image.GetDepth();
        if (depth == 1) {
            r.imageMode = kModeBitmap, r.depth = 1, r.planes = 1;
        } else if (depth == 16 || depth == 32 || depth == 24) {
            r.imageMode = kModeRGB, r.depth = 8, r.planes = 3;
        } else {
            // Images of fewer than 8 bits are handed over with one byte per pixel too.
            r.depth = 8, r.planes = 1;
            // A 256-entry grey table can go out as plain grey. Any other table has to travel with
            // the pixels as indexed colour.
            r.imageMode = HasGreyRampTable(image) ? kModeGrayscale : kModeIndexedColor;
            if (r.imageMode == kModeIndexedColor) FillLUTsFromImage(image, r.redLUT, r.greenLUT, r.blueLUT);
        }
        float h = 0, v = 0;
        image.GetDPI(h, v);
        r.imageHRes = PlugInFixed(double(h) * 65536.0);
        r.imageVRes = PlugInFixed(double(v) * 65536.0);
        ToPascal(fileName, r.filename);
        r.dirty = dirty;
        r.serialNumber = reinterpret_cast<intptr_t>(&image);
        if (record.GetInterfaceVersion() > 2) caller.CallOrFail(kExportPrepare, &r);
        caller.CallOrFail(kExportStart, &r);
        while (!IsEmpty(r.theRect)) {
            CheckBlock(image, r.theRect, r.loPlane, r.hiPlane);
            int32_t planes = r.hiPlane - r.loPlane + 1;
            // Rows are padded to a multiple of 4: three planes of 5 pixels take 15 bytes and get
            // 16.
            r.rowBytes = (planes * Width(r.theRect) + 3) & ~3;
            TBlock pixels(size_t(Height(r.theRect)) * size_t(r.rowBytes));
            r.data = pixels.Get();
            PixelBlock desc;
            desc.data = r.data;
            desc.depth = r.depth;
            // The planes are interleaved, so the step from one pixel to the next is the number of
            // planes.
            desc.columnStep = planes;
            desc.rowBytes = r.rowBytes;
            desc.rect = r.theRect;
            desc.loPlane = r.loPlane;
            desc.hiPlane = r.hiPlane;
            ReadBlock(image, desc);
            // A plain Call, because the data pointer has to be cleared before finish is called.
            PlugInResult result = caller.Call(kExportContinue, &r);
            // The buffer is freed at the end of this pass, and the record must not keep pointing
            // at it.
            r.data = nullptr;
            if (result != 0) {
                caller.Call(kExportFinish, &r);
                Failure(result);
            }
        }
        caller.CallOrFail(kExportFinish, &r);
        dirty = r.dirty != 0;
    });
}

// Filter ------------------------------------------------------------------------------------------

namespace {

/// The pass loop of a filter: input, mask and output blocks around each continue call.
void RunFilterPasses(TCaller& caller, PlugInFilterRecord& r, TTiledImage& input, TTiledImage& output,
                     TTiledImage* mask) {
    // Declared outside the loop because the input block can serve several passes.
    TBlock inBlock, maskBlock, outBlock;
    // Needed because lastIn starts empty: an empty first input rectangle could otherwise look
    // unchanged and skip the setup.
    bool first = true;
    PlugInRect lastIn{};
    int16_t lastLo = 0, lastHi = 0;
    while (!IsEmpty(r.inRect) || !IsEmpty(r.outRect)) {
        // 1. The input block, read again only when its rectangle or planes changed.
        if (first || !SameRect(r.inRect, lastIn) || r.inLoPlane != lastLo || r.inHiPlane != lastHi) {
            first = false;
            lastIn = r.inRect, lastLo = r.inLoPlane, lastHi = r.inHiPlane;
            r.inData = nullptr;
            // Freed before the new block is requested, so old and new input are not held at the
            // same time.
            inBlock.Reset(0);
            if (!IsEmpty(r.inRect)) {
                CheckBlock(input, r.inRect, r.inLoPlane, r.inHiPlane);
                int32_t planes = r.inHiPlane - r.inLoPlane + 1;
                // Input rows are packed without padding, unlike the mask and output rows: three
                // planes of 5 pixels take 15 bytes here.
                r.inRowBytes = planes * Width(r.inRect);
                inBlock.Reset(size_t(Height(r.inRect)) * size_t(r.inRowBytes));
                r.inData = inBlock.Get();
                PixelBlock in;
                in.data = r.inData;
                in.columnStep = planes;
                in.rowBytes = r.inRowBytes;
                in.rect = r.inRect;
                in.loPlane = r.inLoPlane;
                in.hiPlane = r.inHiPlane;
                ReadBlock(input, in);
            } else {
                r.inRowBytes = 0;
            }
            // The mask, at the column step and plane range of the out-planes.
            if (mask && r.haveMask && !IsEmpty(r.maskRect)) {
                int16_t lo = r.outLoPlane, hi = std::max(r.outLoPlane, r.outHiPlane);
                if (lo < 0 || hi > 15) Failure(kPlugInGeneralError);
                int32_t planes = hi - lo + 1;
                r.maskRowBytes = (planes * Width(r.maskRect) + 3) & ~3;
                maskBlock.Reset(size_t(Height(r.maskRect)) * size_t(r.maskRowBytes));
                r.maskData = maskBlock.Get();
                PixelBlock m;
                m.data = r.maskData;
                m.columnStep = planes;
                m.rowBytes = r.maskRowBytes;
                m.rect = r.maskRect;
                m.loPlane = lo;
                // Cut to the planes the mask really has. A one-plane mask with out-planes 0 to 2
                // is read for plane 0; with out-planes 1 to 2 nothing is read.
                m.hiPlane = int16_t(std::min<int32_t>(hi, PlaneLimit(*mask) - 1));
                if (m.hiPlane >= m.loPlane) ReadBlock(*mask, m);
            }
        }
        // 2. The output block: the destination's current pixels.
        PlugInRect outRect = r.outRect;
        // Copies, because during the continue call the plug-in puts the next pass's rectangle and
        // planes into the record. The write back needs those of this pass.
        int16_t outLo = r.outLoPlane, outHi = r.outHiPlane;
        r.outData = nullptr;
        outBlock.Reset(0);
        PixelBlock out;
        if (!IsEmpty(outRect)) {
            CheckBlock(output, outRect, outLo, outHi);
            int32_t planes = outHi - outLo + 1;
            r.outRowBytes = (planes * Width(outRect) + 3) & ~3;
            outBlock.Reset(size_t(Height(outRect)) * size_t(r.outRowBytes));
            r.outData = outBlock.Get();
            out.data = r.outData;
            out.columnStep = planes;
            out.rowBytes = r.outRowBytes;
            out.rect = outRect;
            out.loPlane = outLo;
            out.hiPlane = outHi;
            // Filled beforehand so that pixels the plug-in leaves alone are written back
            // unchanged.
            ReadBlock(output, out);
        }
        // 3. Continue.
        caller.ContinueOrFinish(kFilterContinue, kFilterFinish, &r, r.abortProc);
        // 4. The input block goes when the plug-in moved on; the mask block of this pass goes.
        if (!SameRect(r.inRect, lastIn) || r.inLoPlane != lastLo || r.inHiPlane != lastHi) {
            // If the rectangle and planes are the same, the block stays and the next pass uses it
            // without reading again.
            inBlock.Reset(0);
            r.inData = nullptr;
        }
        maskBlock.Reset(0);
        r.maskData = nullptr;
        // 5. The output block back where it was read from.
        if (out.data) WriteBlock(output, out);
        outBlock.Reset(0);
        // The block is gone, so the record has to forget it before the plug-in is called again.
        r.outData = nullptr;
    }
    // The input block ends with this function, but the record goes on to the finish call.
    r.inData = nullptr;
}

} // namespace

void FilterImageWithPlugIn(TPlugInRecord& record, TPaletteImage& source, TPaletteImage*& destination,
                           TPaletteImage* mask, PlugInRect filterRect, TTileStore* store,
                           PlugInHandle& parameters, const TPlugInCallbacks& callbacks, bool askParameters,
                           bool run) {
    // Asking for parameters and running are separate steps: either can be left out, and finish is
    // called after both. The source is read and not written; the results go into the destination.
    RunSequence(MessageRule::Replace, [&] {
        TEntryScope entry(record);
        TPlugInSuites suites;
        TCaller caller(record, entry.Library(), entry.Entry());
        // The record keeps at least its 32-bit size, zero-filled.
        TBlock block(std::max(sizeof(PlugInFilterRecord), kFilterRecordSize32));
        auto& r = *reinterpret_cast<PlugInFilterRecord*>(block.Get());
        FillCommon(r, callbacks, suites);
        r.maxSpace = callbacks.maxData;
        r.imageSize = {int16_t(source.GetHeight()), int16_t(source.GetWidth())};
        // Always announced as RGB: a source of 8 bits or fewer is converted to 32-bit pixels
        // before the passes.
        r.planes = 3;
        r.imageMode = kModeRGB;
        r.filterRect = filterRect;
        r.background = {0xFFFF, 0xFFFF, 0xFFFF};
        r.foreground = {0, 0, 0};
        // The caller's handle is lent to the plug-in, which may replace it in the parameters call.
        r.parameters = parameters;
        float h = 0, v = 0;
        source.GetDPI(h, v);
        r.imageHRes = PlugInFixed(double(h) * 65536.0);
        r.imageVRes = PlugInFixed(double(v) * 65536.0);
        r.haveMask = mask != nullptr;
        r.autoMask = 1;
        r.serialNumber = reinterpret_cast<intptr_t>(&source);
        auto aborted = [&] { return r.abortProc() != 0; };
        if (aborted()) Failure(kPlugInGeneralError);
        if (askParameters) {
            PlugInResult result = caller.Call(kFilterParameters, &r);
            // Taken back before the result is looked at, so a handle the plug-in made is not lost
            // when it reports an error.
            parameters = r.parameters;
            if (result == 0 && aborted()) result = kPlugInGeneralError;
            if (result != 0) Failure(result);
        }
        if (run) {
            PlugInResult result = caller.Call(kFilterPrepare, &r);
            if (result == 0 && aborted()) result = kPlugInGeneralError;
            if (result != 0) Failure(result);
            caller.CallOrFail(kFilterStart, &r);
            // The plug-in can change the mode during start, and the passes below handle nothing
            // but RGB.
            if (r.imageMode != kModeRGB) Failure(kPlugInGeneralError);
            // The destination, and the image the plug-in reads from.
            // A destination made here goes again when the sequence fails.
            struct MadeDestination {
                TPaletteImage*& cell;
                bool made = false, kept = false;
                ~MadeDestination() {
                    // The member is a reference to the caller's pointer, so the caller is left
                    // with null and not with a deleted image.
                    if (made && !kept) delete cell, cell = nullptr;
                }
            } made{destination};
            // The flag is set after the allocation, so it stands for an image that exists. A
            // destination the caller passed in is never deleted here.
            if (!destination) destination = new TPaletteImage, made.made = true;
            std::unique_ptr<TPaletteImage> clone;
            TTiledImage* input = &source;
            Rect32 whole{0, 0, source.GetHeight(), source.GetWidth()};
            // Deep pixels can be read directly. The destination starts as a copy, so whatever the
            // filter doesn't touch keeps the source's pixels.
            if (source.GetDepth() > 8) {
                destination->Allocate(store, source.GetWidth(), source.GetHeight(), source.GetFillColor(),
                                      source.GetDepth(), source.GetChannelCount());
                TTiledImage::CopyScaled(source, *destination, whole, whole);
            } else {
                destination->Allocate(store, source.GetWidth(), source.GetHeight(),
                                      RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, 32, 1);
                // Through the colour table, a row at a time: each pixel becomes 0x00RRGGBB.
                TBlock row(size_t(source.GetWidth()) * 4);
                TPixelBufferDesc desc;
                desc.kind = TPixelBufferDesc::kBuffer;
                desc.data = row.Get();
                desc.bitsPerComponent = 32;
                desc.components = 1;
                desc.rowBytes = source.GetWidth() * 4;
                for (int32_t y = 0; y < source.GetHeight(); ++y) {
                    Rect32 line{y, 0, y + 1, source.GetWidth()};
                    source.ReadRect(line, desc, ChannelRange{0, 0, 1});
                    destination->WriteRect(line, desc, ChannelRange{0, 0, 1});
                }
                // The source holds colour numbers the filter can't use, so it reads a converted
                // copy. It can't read the destination, because earlier passes have already changed
                // pixels there.
                clone = std::make_unique<TPaletteImage>();
                clone->Allocate(store, source.GetWidth(), source.GetHeight(),
                                RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, 32, 1);
                TTiledImage::CopyScaled(*destination, *clone, whole, whole);
                input = clone.get();
            }
            // Taken from the record, which the plug-in may have changed since it was filled.
            SetResolution(*destination, r.imageHRes, r.imageVRes);
            RunFilterPasses(caller, r, *input, *destination, mask);
            // From here the destination stays, even if the finish call below fails.
            made.kept = true;
        }
        caller.CallOrFail(kFilterFinish, &r);
    });
}

// File format: writing ----------------------------------------------------------------------------

void RunFormatPlugInPhase(TPlugInRecord& record, TPaletteImage& image, FormatPhase phase, TFileStream* stream,
                          const char* path, const TPlugInCallbacks& callbacks, HMODULE library,
                          PlugInEntryProc entry) {
    // Outside the try block, because the handler still needs the handles in this record.
    TBlock block(sizeof(PlugInFormatRecord));
    auto& r = *reinterpret_cast<PlugInFormatRecord*>(block.Get());
    TFailureFrame frame;
    try {
        // Inside the try block, so the record is idle again before the handler runs.
        TBusyScope busy(record);
        TPlugInSuites suites;
        TCaller caller(record, library, entry);
        // Relies on the selectors being numbered in groups of four, in the order of the phases:
        // prepare, start, continue, finish. The phase with value 2 starts at kFormatOptionsPrepare
        // + 8.
        const int16_t first = int16_t(kFormatOptionsPrepare + 4 * int16_t(phase));
        const int16_t prepare = first, start = first + 1, next = first + 2, finish = first + 3;
        // The record.
        FillCommon(r, callbacks, suites);
        r.maxData = callbacks.maxData;
        r.imageSize = {int16_t(image.GetHeight()), int16_t(image.GetWidth())};
        // The record points at this local, so the pointer is good for the calls in this block and
        // no longer.
        PlugInFileSpec spec;
        if (phase != FormatPhase::Options && stream && path) {
            FillFileSpec(spec, path);
            r.fileSpec = &spec;
            r.dataFork = stream->GetOSHandle();
        }
        int16_t channels = image.GetChannelCount();
        int16_t depth = image.GetDepth();
        if (channels <= 1) {
            if (depth == 1) {
                r.imageMode = kModeBitmap, r.depth = 1, r.planes = 1;
            } else if (depth >= 16) {
                r.imageMode = kModeRGB, r.depth = 8, r.planes = 3;
            } else {
                r.depth = 8, r.planes = 1;
                // Indexed colour is forced only for a plug-in that writes indexed colour but not
                // grey. In the other cases a grey table goes out as grey.
                if (!record.WritesIndexedColor() || record.WritesGrayscale())
                    r.imageMode = HasGreyRampTable(image) ? kModeGrayscale : kModeIndexedColor;
                else
                    r.imageMode = kModeIndexedColor;
                if (r.imageMode == kModeIndexedColor)
                    FillLUTsFromImage(image, r.redLUT, r.greenLUT, r.blueLUT);
            }
        } else {
            r.imageMode = kModeRGB;
            // One channel is not counted as a plane, so 5 channels give 4 planes; reading adds it
            // again. Plug-ins that can't take extra planes get the three colours.
            if (record.WritesMultiChannelRGB())
                r.planes = int16_t(channels - 1), r.depth = image.GetBitsPerComponent();
            else if (record.WritesRGBWithAlpha())
                r.planes = int16_t(channels - 1), r.depth = 8;
            else
                r.planes = 3, r.depth = 8;
        }
        float h = 0, v = 0;
        image.GetDPI(h, v);
        // Unlike in the export sequence, a missing resolution is sent as 72 dpi and a huge one is
        // capped.
        r.imageHRes = ImageResolution(h);
        r.imageVRes = ImageResolution(v);
        r.revertInfo = record.GetOptions();
        r.hostNewHdl = &NewPlugInHandle;
        r.hostDisposeHdl = &DisposePlugInHandle;
        r.serialNumber = reinterpret_cast<intptr_t>(&image);
        // Has to follow the resolution and plane fields, which it takes from the record.
        r.imageRsrcData = BuildImageResources(image, r.imageHRes, r.imageVRes, r.planes, r.imageRsrcSize);
        // The calls.
        if (phase == FormatPhase::Estimate && stream) stream->WriteBuffer();
        caller.CallOrFail(prepare, &r);
        caller.CallOrFail(start, &r);
        // The start call may already provide a buffer. Each round fills it from the image and
        // continue lets the plug-in use it; null data ends the loop.
        while (r.data) {
            PixelBlock pixels = BlockOfRecord(r, PlaneMapUse::FormatHandOver);
            ReadBlock(image, pixels);
            // A plain Call, because on an error the stream has to be refreshed between the finish
            // call and the failure.
            PlugInResult result = caller.Call(next, &r);
            if (result != 0) {
                caller.Call(finish, &r);
                if (phase == FormatPhase::Write && stream) stream->Refresh();
                Failure(result);
            }
        }
        caller.CallOrFail(finish, &r);
        // The plug-in wrote through the system handle, behind the stream's back, so the stream has
        // to catch up.
        if (phase == FormatPhase::Write && stream) stream->Refresh();
        DisposePlugInHandle(r.imageRsrcData);
        // Cleared so that a failure after this point does not make the handler dispose of the
        // handle twice.
        r.imageRsrcData = nullptr;
        record.SetOptions(r.revertInfo);
        frame.Remove();
    } catch (const TFailure& failure) { // raised again once the handles are settled
        DisposePlugInHandle(r.imageRsrcData);
        // Options are taken over when the user cancelled; after other errors the record's options
        // are not set here.
        if (failure.Number() == kPlugInUserCancelled) record.SetOptions(r.revertInfo);
        RaiseAgain(failure, MessageRule::Replace);
    }
}

void RunFormatPlugIn(TPlugInRecord& record, TPaletteImage& image, FormatPhase phase, TFileStream* stream,
                     const char* path, const TPlugInCallbacks& callbacks) {
    // Loads the plug-in for this one phase. To run several phases under one load, call
    // RunFormatPlugInPhase directly.
    RunSequence(MessageRule::Replace, [&] {
        TEntryScope entry(record);
        RunFormatPlugInPhase(record, image, phase, stream, path, callbacks, entry.Library(), entry.Entry());
    });
}

bool AskFormatOptions(TPlugInRecord& record, TPaletteImage& image) {
    // The empty callbacks are fine here, because FillCommon puts its own procedures in place of
    // null ones.
    RunFormatPlugIn(record, image, FormatPhase::Options, nullptr, nullptr, TPlugInCallbacks{});
    return record.HasOptions();
}

namespace {

/// A new file beside `path` that becomes `path` only when `Commit` is called; otherwise it is
/// removed at the end of the scope.
class TReplacementFile {
public:
    explicit TReplacementFile(const char* path) : fTarget(path) {
        // "<folder>/.<name>.<process>.<attempt>.tmp": hidden, so that no scan picks it up.
        size_t slash = fTarget.rfind('/');
        // Without a slash the name starts at 0: "a.tif" gives ".a.tif.<process>.0.tmp" in the
        // current folder.
        size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        for (int attempt = 0; attempt < 100 && fPath.empty(); ++attempt) {
            char suffix[48];
            std::snprintf(suffix, sizeof suffix, ".%ld.%d.tmp", long(getpid()), attempt);
            // The same folder as the target, because rename cannot move a file to another file
            // system.
            std::string candidate(fTarget, 0, nameStart);
            candidate.push_back('.');
            candidate.append(fTarget, nameStart, std::string::npos);
            candidate.append(suffix);
            // 0666 less the umask, as a newly created file of the program would get.
            int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                // Creating the file was enough to reserve its name; it is opened again by path for
                // writing.
                close(fd);
                fPath = candidate;
            } else if (errno != EEXIST) {
                // Another number helps only when the name is taken. Other errors would come back
                // each time.
                break;
            }
        }
        if (fPath.empty() || fPath.size() > 255) {
            // A constructor that fails gets no destructor call, so the file has to be removed
            // here.
            if (!fPath.empty()) unlink(fPath.c_str());
            fPath.clear();
            Failure(-36);
        }
        // A replaced file keeps its permissions.
        struct stat status;
        // If there is no file at the path yet, the permissions from the umask stay.
        if (stat(path, &status) == 0) chmod(fPath.c_str(), status.st_mode & 07777);
    }
    ~TReplacementFile() {
        // An empty path means there is nothing to remove, either because Commit succeeded or
        // because no file was made.
        if (!fPath.empty()) unlink(fPath.c_str());
    }
    TReplacementFile(const TReplacementFile&) = delete;
    TReplacementFile& operator=(const TReplacementFile&) = delete;
    const char* GetPath() const { return fPath.c_str(); }
    /// Puts the new file in the old one's place; -36 when that cannot be done.
    void Commit() {
        // Replaces the old file in one step, so another program sees either the old file or the
        // new one in full.
        if (rename(fPath.c_str(), fTarget.c_str()) != 0) Failure(-36);
        // The file now has its final name; clearing the path keeps the destructor from trying to
        // remove the temporary one.
        fPath.clear();
    }

private:
    std::string fTarget;
    std::string fPath;
};

} // namespace

void WriteImageWithFormatPlugIn(TPlugInRecord* record, TPaletteImage& image, const char* path,
                                const TPlugInCallbacks& callbacks) {
    if (!record || !path) Failure(-5);
    // The calls work on a copy. The test against record further down allows for Clone returning
    // the record itself.
    TPlugInRecord* copy = record->Clone();
    TFailureFrame frame;
    try {
        TReplacementFile file(path);
        {
            // Open on the replacement file. The plug-in is told the final path in its file record
            // but writes through this stream's handle.
            TFileStream stream(file.GetPath(), 3, 0);
            // Options once per plug-in: a copy that produced them hands them to its record.
            if (!copy->HasOptions() && !copy->IsHostPlugIn()) {
                RunFormatPlugIn(*copy, image, FormatPhase::Options, nullptr, nullptr, callbacks);
                if (copy != record && copy->HasOptions()) {
                    PlugInHandle options = copy->GetOptions();
                    // The record needs a handle of its own, since the copy is released at the end
                    // together with its options.
                    DuplicatePlugInHandle(options);
                    record->SetOptions(options);
                }
            }
            {
                // One load covers both phases, so the plug-in stays in memory between estimate and
                // write.
                TEntryScope entry(*copy);
                RunFormatPlugInPhase(*copy, image, FormatPhase::Estimate, &stream, path, callbacks,
                                     entry.Library(), entry.Entry());
                RunFormatPlugInPhase(*copy, image, FormatPhase::Write, &stream, path, callbacks,
                                     entry.Library(), entry.Entry());
            }
            // Closed before Commit, so the file is complete when it takes the old one's place.
            stream.Close();
        }
        // FIXME: the file gets the plug-in's first file type and the progress view is reset once
        // file specs and progress views exist.
        file.Commit();
        frame.Remove();
    } catch (const TFailure& failure) { // the copy goes, the old file stays
        // The replacement file went during unwinding, before this handler runs. Number and message
        // are passed on unchanged.
        ReleasePlugInCopy(copy);
        Failure(failure.Number(), failure.Message());
        return;
    }
    ReleasePlugInCopy(copy);
}

// File format: reading ----------------------------------------------------------------------------

void ReadImageWithFormatPlugIn(TPlugInRecord& record, TPaletteImage& image, TTileStore* store,
                               TFileStream& stream, const char* path, const TPlugInCallbacks& callbacks,
                               PlugInImageMadeProc imageMade, void* argument) {
    RunSequence(MessageRule::KeepWhenSetOrMemory, [&] {
        TBusyScope busy(record);
        // The plug-in reads through the system handle, so bytes still waiting in the stream have
        // to reach the file first.
        stream.WriteBuffer();
        TEntryScope entry(record);
        TPlugInSuites suites;
        TCaller caller(record, entry.Library(), entry.Entry());
        TBlock block(sizeof(PlugInFormatRecord));
        auto& r = *reinterpret_cast<PlugInFormatRecord*>(block.Get());
        FillCommon(r, callbacks, suites);
        r.maxData = callbacks.maxData;
        PlugInFileSpec spec;
        FillFileSpec(spec, path ? path : "");
        r.fileSpec = &spec;
        r.dataFork = stream.GetOSHandle();
        // Starting values for plug-ins that don't report them: 72 dpi, three planes, 8 bits.
        r.imageHRes = r.imageVRes = k72dpi;
        r.planes = 3;
        r.depth = 8;
        r.hostModes = 31;
        r.hostNewHdl = &NewPlugInHandle;
        r.hostDisposeHdl = &DisposePlugInHandle;
        // The image resources handed back are disposed, and options handed back on a failure
        // are kept by the record rather than lost.
        struct HandleKeeper {
            TPlugInRecord& record;
            PlugInFormatRecord& r;
            // Declared after the record block and so destroyed before it, while the handles in the
            // record can still be read.
            bool done = false;
            ~HandleKeeper() {
                DisposePlugInHandle(r.imageRsrcData);
                // With null the options the record already has are left alone.
                if (!done && r.revertInfo) record.SetOptions(r.revertInfo);
            }
        } keeper{record, r};
        caller.CallOrFail(kFormatReadPrepare, &r);
        caller.CallOrFail(kFormatReadStart, &r);
        CheckImageSize(r.imageSize);
        int16_t depth = 0, channels = 1;
        switch (r.imageMode) {
        case kModeBitmap:
            depth = 1;
            break;
        case kModeGrayscale:
        case kModeIndexedColor:
            depth = r.depth;
            break;
        case kModeRGB:
            // RGB with more than three planes falls through and is stored like a multichannel
            // image.
            if (r.planes <= 3) {
                depth = r.depth == 5 ? 16 : 32;
                break;
            }
            [[fallthrough]];
        case kModeMultichannel:
            if (r.planes < 1 || r.planes > 15 || r.depth != 8) Failure(kPlugInGeneralError);
            // One channel more than planes: 4 planes give 5 channels and 40 bits, and 15 planes
            // reach the limit of 16 channels and 128 bits.
            depth = int16_t(r.depth * (r.planes + 1));
            channels = int16_t(r.planes + 1);
            break;
        case kModeCMYK:
            // The four inks fill a 32-bit pixel as they come and are turned into RGB after the
            // last block has arrived.
            depth = 32;
            break;
        default:
            Failure(kPlugInGeneralError);
        }
        image.Allocate(store, r.imageSize.h, r.imageSize.v, RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, depth,
                       channels);
        // After Allocate, because it names the image's channels, and before the clamping, because
        // a resolution found here replaces the record's.
        ApplyImageResources(GetPlugInHandleData(r.imageRsrcData), r.imageRsrcSize,
                            GetPlugInHandleSize(r.imageRsrcData), r.imageHRes, r.imageVRes, image);
        r.imageHRes = ClampResolution(r.imageHRes);
        r.imageVRes = ClampResolution(r.imageVRes);
        SetResolution(image, r.imageHRes, r.imageVRes);
        if (r.imageMode == kModeGrayscale) BuildGreyRamp(image, depth);
        if (r.imageMode == kModeIndexedColor)
            SetColorsFromLUTs(image, depth, r.redLUT, r.greenLUT, r.blueLUT);
        r.serialNumber = reinterpret_cast<intptr_t>(&image);
        // The caller gets the image before its pixels. A CMYK image still holds ink values until
        // the end of the sequence.
        if (imageMade) imageMade(&image, argument);
        while (true) {
            caller.CallOrFail(kFormatReadContinue, &r);
            if (!r.data) break;
            // CMYK needs its four planes as given. The hand-over map would replace plane 3, the
            // black one in an identity map, with planeMap[4].
            PixelBlock pixels = BlockOfRecord(r, r.imageMode == kModeCMYK ? PlaneMapUse::AsGiven
                                                                          : PlaneMapUse::FormatHandOver);
            WriteBlock(image, pixels);
        }
        caller.CallOrFail(kFormatReadFinish, &r);
        // The plug-in moved through the file by its system handle, so the stream's own view of it
        // is renewed.
        stream.Refresh();
        if (r.imageMode == kModeCMYK) {
            // In place, a row at a time, with progress every 256 pixels.
            int32_t width = image.GetWidth(), height = image.GetHeight();
            int32_t total = width * height, done = 0;
            r.progressProc(0, 0xFFFF);
            // One row is enough, because each is read, converted and written back before the next.
            TBlock row(size_t(width) * 4);
            TPixelBufferDesc desc;
            desc.kind = TPixelBufferDesc::kBuffer;
            desc.data = row.Get();
            desc.bitsPerComponent = 32;
            desc.components = 1;
            desc.rowBytes = width * 4;
            for (int32_t y = 0; y < height; ++y) {
                Rect32 line{y, 0, y + 1, width};
                image.ReadRect(line, desc, ChannelRange{0, 0, 1});
                auto* words = reinterpret_cast<uint32_t*>(row.Get());
                for (int32_t x = 0; x < width; ++x) {
                    // Safe to do in place, as each result depends on its own pixel alone.
                    words[x] = CMYKToRGB(words[x]);
                    if (++done % 256 == 0) r.progressProc(done, total);
                }
                image.WriteRect(line, desc, ChannelRange{0, 0, 1});
            }
        }
        record.SetOptions(r.revertInfo);
        // Set after the options are handed over, so the keeper does not do it a second time. Until
        // then a failure leaves that to the keeper.
        keeper.done = true;
    });
}

void ReadImageFileWithPlugIn(TPlugInRecord* record, TPaletteImage& image, TTileStore* store, const char* path,
                             const TPlugInCallbacks& callbacks, PlugInImageMadeProc imageMade,
                             void* argument) {
    // Both are checked before the file is opened, since the record is dereferenced below.
    if (!record || !path) Failure(-5);
    TFileStream stream(path, 1, 0);
    ReadImageWithFormatPlugIn(*record, image, store, stream, path, callbacks, imageMade, argument);
    // FIXME: the progress view is reset here once progress views exist.
}

void AboutPlugIn(TPlugInRecord& record) {
    // Runs without RunSequence, so a failure in loading keeps its own number and message.
    TEntryScope entry(record);
    PlugInAboutRecord about;
    FillPlugInAboutRecord(about);
    // A local cell, so the About call does not touch the data that the plug-in keeps in its
    // record's cell.
    intptr_t data = 0;
    PlugInResult result = 0;
    // The result is not looked at; whatever the About call answers, nothing depends on it.
    record.CallEntry(entry.Library(), entry.Entry(), kSelectorAbout, &about, &data, &result);
}
