// A file format plug-in for the host tests, over a tiny file format of its own ("TFMT"): a
// 24-byte little-endian head (magic "TFMT", width, height, horizontal and vertical resolution in
// 16.16 fixed point, flags) and rows of interleaved 8-bit samples (3 for RGB, 4 for CMYK).
// Flags: 1 hand back image resources naming 150 dpi, 2 declare them 4096 bytes longer than the
// handle, 4 CMYK samples, 8 answer a plane range past the last plane, 16 answer a rectangle one
// row past the image.
//
// Entry 2 reads and writes; entry 3 is the same plug-in kept loaded by the host; entry 10 fails
// in the continue call of the write phase after writing half of its pixels. Entry 11 acquires a
// 3 x 2 RGB image at 0.5 dpi and notes the selectors it saw in its data cell (bit n for
// selector n); entry 12 exports and notes the image mode it was handed.
#include "interfaces/PlugInInterface.h"

#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

struct Head {
    char magic[4];
    int32_t width, height, hRes, vRes, flags;
};
static_assert(sizeof(Head) == 24);

/// The pixels of the sequence that runs (one at a time); a static block, so that nothing is lost
/// when the host ends a sequence early and unloads the library.
struct State {
    std::vector<uint8_t> pixels;
    size_t bytes = 0;
    bool delivered = false;
    int32_t planes = 3;
    int32_t flags = 0;
};
State gState;

void Reset() {
    gState.pixels.clear();
    gState.bytes = 0;
    gState.delivered = false;
    gState.planes = 3;
    gState.flags = 0;
}

bool ReadAt(int fd, void* buffer, size_t n, off_t offset) {
    return pread(fd, buffer, n, offset) == ssize_t(n);
}

bool WriteAt(int fd, const void* buffer, size_t n, off_t offset) {
    return pwrite(fd, buffer, n, offset) == ssize_t(n);
}

void PutBig16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 8), p[1] = uint8_t(v);
}

void PutBig32(uint8_t* p, uint32_t v) {
    PutBig16(p, v >> 16), PutBig16(p + 2, v & 0xFFFF);
}

/// An image resource block holding record 1005 with 150 dpi.
void HandBackResolution(PlugInFormatRecord& r, bool overstate) {
    PlugInHandle handle = r.hostNewHdl(28);
    if (!handle) return;
    auto* p = reinterpret_cast<uint8_t*>(*handle);
    std::memset(p, 0, 28);
    PutBig32(p, '8BIM');
    PutBig16(p + 4, 1005);
    PutBig32(p + 8, 16);
    PutBig32(p + 12, 150u << 16);
    PutBig16(p + 16, 1), PutBig16(p + 18, 1);
    PutBig32(p + 20, 150u << 16);
    PutBig16(p + 24, 1), PutBig16(p + 26, 1);
    r.imageRsrcData = handle;
    r.imageRsrcSize = overstate ? 28 + 4096 : 28;
}

PlugInResult Read(int16_t selector, PlugInFormatRecord& r) {
    int fd = int(r.dataFork);
    switch (selector) {
    case kFormatReadPrepare:
        Reset();
        return kPlugInNoError;
    case kFormatReadStart: {
        Head head;
        if (!ReadAt(fd, &head, sizeof head, 0) || std::memcmp(head.magic, "TFMT", 4) != 0) return -1;
        if (head.width <= 0 || head.height <= 0 || head.width > 32767 || head.height > 32767) return -1;
        gState.planes = head.flags & 4 ? 4 : 3;
        gState.flags = head.flags;
        r.imageMode = head.flags & 4 ? kModeCMYK : kModeRGB;
        r.imageSize = {int16_t(head.height), int16_t(head.width)};
        r.depth = 8;
        r.planes = int16_t(gState.planes);
        r.imageHRes = head.hRes;
        r.imageVRes = head.vRes;
        if (head.flags & 1) HandBackResolution(r, (head.flags & 2) != 0);
        return kPlugInNoError;
    }
    case kFormatReadContinue: {
        if (gState.delivered) {
            r.data = nullptr;
            return kPlugInNoError;
        }
        size_t rowBytes = size_t(r.imageSize.h) * size_t(gState.planes);
        gState.bytes = rowBytes * size_t(r.imageSize.v);
        gState.pixels.assign(gState.bytes, 0);
        if (!ReadAt(fd, gState.pixels.data(), gState.bytes, sizeof(Head))) return -1;
        gState.delivered = true;
        r.data = gState.pixels.data();
        r.theRect = {0, 0, r.imageSize.v, r.imageSize.h};
        r.loPlane = 0;
        r.hiPlane = int16_t(gState.planes - 1);
        r.colBytes = int16_t(gState.planes);
        r.rowBytes = int32_t(rowBytes);
        r.planeBytes = 1;
        if (gState.flags & 8) r.hiPlane = 16;
        if (gState.flags & 16) r.theRect.bottom = int16_t(r.imageSize.v + 1);
        return kPlugInNoError;
    }
    case kFormatReadFinish:
        Reset();
        return kPlugInNoError;
    }
    return -1;
}

PlugInResult Write(int16_t selector, PlugInFormatRecord& r, bool failHalfWay) {
    int fd = int(r.dataFork);
    switch (selector) {
    case kFormatOptionsStart: {
        // Options: a counter of how often they were asked for.
        int32_t count = 0;
        if (r.revertInfo) std::memcpy(&count, *r.revertInfo, 4);
        PlugInHandle options = r.hostNewHdl(4);
        if (!options) return kPlugInMemoryFull;
        ++count;
        std::memcpy(*options, &count, 4);
        if (r.revertInfo) r.hostDisposeHdl(r.revertInfo);
        r.revertInfo = options;
        return kPlugInNoError;
    }
    case kFormatWriteStart: {
        if (r.imageMode != kModeRGB || r.planes != 3 || r.depth != 8) return -1;
        Head head{{'T', 'F', 'M', 'T'}, r.imageSize.h, r.imageSize.v, r.imageHRes, r.imageVRes, 0};
        if (!WriteAt(fd, &head, sizeof head, 0)) return -1;
        Reset();
        gState.bytes = size_t(r.imageSize.h) * 3 * size_t(r.imageSize.v);
        gState.pixels.assign(gState.bytes, 0);
        r.data = gState.pixels.data();
        r.theRect = {0, 0, r.imageSize.v, r.imageSize.h};
        r.loPlane = 0;
        r.hiPlane = 2;
        r.colBytes = 3;
        r.rowBytes = r.imageSize.h * 3;
        r.planeBytes = 1;
        return kPlugInNoError;
    }
    case kFormatWriteContinue: {
        r.data = nullptr;
        size_t bytes = failHalfWay ? gState.bytes / 2 : gState.bytes;
        if (!WriteAt(fd, gState.pixels.data(), bytes, sizeof(Head))) return -1;
        return failHalfWay ? -1 : kPlugInNoError;
    }
    case kFormatWriteFinish:
        Reset();
        return kPlugInNoError;
    }
    return kPlugInNoError; // the other options and estimate calls have nothing to do
}

void Run(int16_t selector, void* block, intptr_t* data, PlugInResult* result, bool failHalfWay) {
    *result = kPlugInNoError;
    if (selector == kSelectorAbout) return;
    auto& r = *static_cast<PlugInFormatRecord*>(block);
    if (selector <= kFormatReadFinish) {
        *result = Read(selector, r);
        if (selector == kFormatReadFinish) ++*data; // counts the reads through this data cell
    } else {
        *result = Write(selector, r, failHalfWay);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT2(int16_t selector, void* block,
                                                                   intptr_t* data, PlugInResult* result) {
    Run(selector, block, data, result, false);
}

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT3(int16_t selector, void* block,
                                                                   intptr_t* data, PlugInResult* result) {
    Run(selector, block, data, result, false);
}

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT10(int16_t selector, void* block,
                                                                    intptr_t* data, PlugInResult* result) {
    Run(selector, block, data, result, true);
}

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT11(int16_t selector, void* block,
                                                                    intptr_t* data, PlugInResult* result) {
    static uint8_t pixels[2 * 3 * 3];
    *result = kPlugInNoError;
    *data |= intptr_t(1) << selector;
    if (selector == kSelectorAbout) return;
    auto& r = *static_cast<PlugInAcquireRecord*>(block);
    switch (selector) {
    case kAcquireStart:
        r.imageMode = kModeRGB;
        r.depth = 8;
        r.planes = 3;
        r.imageSize = {2, 3};
        r.imageHRes = r.imageVRes = 0x8000;
        break;
    case kAcquireContinue:
        if (r.data) {
            r.data = nullptr;
            break;
        }
        for (size_t i = 0; i < sizeof pixels; ++i) pixels[i] = uint8_t(10 * i);
        r.data = pixels;
        r.theRect = {0, 0, 2, 3};
        r.loPlane = 0;
        r.hiPlane = 2;
        r.colBytes = 3;
        r.rowBytes = 9;
        r.planeBytes = 1;
        break;
    case kAcquireFinish:
        r.dirty = 1;
        r.filename[0] = 4;
        std::memcpy(r.filename + 1, "scan", 4);
        break;
    }
}

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT12(int16_t selector, void* block,
                                                                    intptr_t* data, PlugInResult* result) {
    *result = kPlugInNoError;
    if (selector == kSelectorAbout) return;
    auto& r = *static_cast<PlugInExportRecord*>(block);
    switch (selector) {
    case kExportStart:
        *data = r.imageMode;
        r.theRect = {0, 0, r.imageSize.v, r.imageSize.h};
        r.loPlane = 0;
        r.hiPlane = int16_t(r.planes - 1);
        break;
    case kExportContinue:
        r.theRect = {0, 0, 0, 0};
        break;
    }
}
