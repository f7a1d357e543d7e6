// plugins/tests/PlugInHarness.h: loads one of our format plug-ins by path and drives it as the
// host does (options, estimate and write phases; read prepare, start, continue ..., finish), on a
// format record the test fills, with images held as plain byte rows.
#pragma once

#include "interfaces/PlugInInterface.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

/// The plug-in folder of the build and the file of each format plug-in.
inline std::string PlugInPath(const char* name) {
    return std::string(TESSERA_PLUGIN_FOLDER "/") + name;
}

/// An image in the interface's layout: rows of `RowBytes()`, bitmaps packed from the top bit (a
/// set bit black), other modes one byte per sample with the planes interleaved.
struct TTestImage {
    int16_t mode = kModeRGB;
    int16_t depth = 8;
    int16_t planes = 3;
    int32_t width = 0;
    int32_t height = 0;
    PlugInFixed hRes = 72 << 16;
    PlugInFixed vRes = 72 << 16;
    uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
    std::vector<uint8_t> pixels;

    int64_t RowBytes() const { return depth == 1 ? (int64_t(width) + 7) / 8 : int64_t(width) * planes; }
    uint8_t* Row(int32_t y) { return pixels.data() + y * RowBytes(); }
    const uint8_t* Row(int32_t y) const { return pixels.data() + y * RowBytes(); }
};

/// Bytes of a file.
inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return bytes;
    uint8_t chunk[4096];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    close(fd);
    return bytes;
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0) return;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
}

class TFormatPlugIn {
public:
    explicit TFormatPlugIn(const char* name) {
        fModule = dlopen(PlugInPath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (fModule) fEntry = reinterpret_cast<PlugInEntryProc>(dlsym(fModule, "ENTRYPOINT1"));
    }
    ~TFormatPlugIn() {
        DisposeHandle(options);
        if (fModule) dlclose(fModule);
    }
    TFormatPlugIn(const TFormatPlugIn&) = delete;
    TFormatPlugIn& operator=(const TFormatPlugIn&) = delete;

    bool IsLoaded() const { return fEntry != nullptr; }
    void* Module() const { return fModule; }

    /// The plug-in data cell the host keeps for the plug-in record.
    intptr_t data = 0;
    /// The memory the host offers (`maxData`); small values make many bands.
    int32_t maxData = 0;
    /// The modes the host takes when reading (`hostModes`): bitmap to CMYK.
    int16_t hostModes = 31;
    /// Called by the record's abort test; true stops the plug-in.
    static inline bool abortNow = false;
    /// Continue calls in the last sequence.
    int32_t continueCalls = 0;

    /// The stored options the plug-in left in `revertInfo`, handed back in every later phase as
    /// the host does (null: none).
    PlugInHandle options = nullptr;

    PlugInResult Call(int16_t selector, PlugInFormatRecord& record) {
        PlugInResult result = 12345;
        fEntry(selector, &record, &data, &result);
        return result;
    }

    /// A call with a private selector, whose parameter block is a plain value.
    PlugInResult CallWithValue(int16_t selector, intptr_t value) {
        PlugInResult result = 12345;
        fEntry(selector, reinterpret_cast<void*>(value), &data, &result);
        return result;
    }

    /// The host's part of a save: the options, estimate and write phases into `path`.
    PlugInResult Write(const TTestImage& image, const std::string& path) {
        const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0644);
        if (fd < 0) return -36;
        PlugInResult result = kPlugInNoError;
        for (int16_t phaseStart : {kFormatOptionsPrepare, kFormatEstimatePrepare, kFormatWritePrepare}) {
            result = RunWritePhase(phaseStart, image, phaseStart == kFormatOptionsPrepare ? 0 : fd);
            if (result != kPlugInNoError) break;
        }
        close(fd);
        return result;
    }

    /// One phase of a save (`prepare` is its first selector) of `image` into the open file `fd`.
    PlugInResult RunWritePhase(int16_t prepare, const TTestImage& image, int fd) {
        PlugInFormatRecord record = MakeRecord(fd);
        DescribeImage(image, record);
        record.revertInfo = options;
        const PlugInResult result =
            RunPhase(prepare, record, [&](PlugInFormatRecord& r) { CopyIntoBlock(image, r); });
        options = record.revertInfo;
        return result;
    }

    /// The host's handle suite, for the options the plug-ins store: a head whose first field is
    /// the data pointer, then the size, then the data.
    static PlugInHandle NewHandle(int32_t size) {
        if (size < 0) return nullptr;
        auto* block = static_cast<char*>(std::calloc(1, sizeof(THandleHead) + size_t(size)));
        if (!block) return nullptr;
        auto* head = reinterpret_cast<THandleHead*>(block);
        head->data = block + sizeof(THandleHead);
        head->size = size;
        return &head->data;
    }
    static void DisposeHandle(PlugInHandle handle) { std::free(handle); }
    static int32_t HandleSize(PlugInHandle handle) {
        return handle ? reinterpret_cast<THandleHead*>(handle)->size : 0;
    }

    /// The host's part of an open: reads `path` into `image`.
    PlugInResult Read(const std::string& path, TTestImage& image) {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) return -36;
        PlugInFormatRecord record = MakeRecord(fd);
        record.imageHRes = record.imageVRes = 72 << 16;
        record.planes = 3;
        record.depth = 8;
        record.hostModes = hostModes;
        PlugInResult result = Call(kFormatReadPrepare, record);
        if (result == kPlugInNoError) result = Call(kFormatReadStart, record);
        if (result == kPlugInNoError) {
            image = TTestImage{};
            image.mode = record.imageMode;
            image.width = record.imageSize.h;
            image.height = record.imageSize.v;
            image.depth = record.depth;
            image.planes = record.planes;
            image.hRes = record.imageHRes;
            image.vRes = record.imageVRes;
            std::memcpy(image.red, record.redLUT, 256);
            std::memcpy(image.green, record.greenLUT, 256);
            std::memcpy(image.blue, record.blueLUT, 256);
            if (image.width <= 0 || image.height <= 0 || image.width > 16384 || image.height > 16384)
                result = kPlugInGeneralError; // as the host does, before anything is allocated
            else
                image.pixels.assign(size_t(image.RowBytes() * image.height), 0);
        }
        continueCalls = 0;
        while (result == kPlugInNoError) {
            result = Call(kFormatReadContinue, record);
            if (result != kPlugInNoError || !record.data) break;
            ++continueCalls;
            if (!CopyFromBlock(record, image)) result = kPlugInGeneralError;
        }
        if (result == kPlugInNoError) result = Call(kFormatReadFinish, record);
        close(fd);
        return result;
    }

private:
    struct THandleHead {
        char* data;
        int32_t size;
    };

    static PlugInBoolean AbortTest() { return abortNow; }

    PlugInFormatRecord MakeRecord(int fd) {
        PlugInFormatRecord record;
        std::memset(&record, 0, sizeof record);
        fHandleProcs = {kHandleProcsVersion, kHandleProcsCount, NewHandle, DisposeHandle,
                        HandleSize,          nullptr,           nullptr,   nullptr};
        record.handleProcs = &fHandleProcs;
        record.hostNewHdl = NewHandle;
        record.hostDisposeHdl = DisposeHandle;
        record.dataFork = fd;
        record.maxData = maxData;
        record.abortProc = AbortTest;
        for (int16_t i = 0; i < 16; ++i) record.planeMap[i] = i;
        return record;
    }

    static void DescribeImage(const TTestImage& image, PlugInFormatRecord& record) {
        record.imageMode = image.mode;
        record.imageSize = {int16_t(image.height), int16_t(image.width)};
        record.depth = image.depth;
        record.planes = image.planes;
        record.imageHRes = image.hRes;
        record.imageVRes = image.vRes;
        std::memcpy(record.redLUT, image.red, 256);
        std::memcpy(record.greenLUT, image.green, 256);
        std::memcpy(record.blueLUT, image.blue, 256);
    }

    template <typename Fill>
    PlugInResult RunPhase(int16_t prepare, PlugInFormatRecord& record, Fill fill) {
        PlugInResult result = Call(prepare, record);
        if (result == kPlugInNoError) result = Call(int16_t(prepare + 1), record);
        continueCalls = 0;
        while (result == kPlugInNoError && record.data) {
            fill(record);
            ++continueCalls;
            result = Call(int16_t(prepare + 2), record);
            if (result != kPlugInNoError) {
                PlugInFormatRecord scratch = record;
                Call(int16_t(prepare + 3), scratch);
                return result;
            }
        }
        if (result == kPlugInNoError) result = Call(int16_t(prepare + 3), record);
        return result;
    }

    /// Sample (x, y, plane) of a block the plug-in described.
    static uint8_t* BlockSample(const PlugInFormatRecord& r, int32_t x, int32_t y, int32_t plane) {
        return static_cast<uint8_t*>(r.data) + (y - r.theRect.top) * int64_t(r.rowBytes) +
               (x - r.theRect.left) * int64_t(r.colBytes) + (plane - r.loPlane) * int64_t(r.planeBytes);
    }

    static bool RectInside(const PlugInFormatRecord& r, const TTestImage& image) {
        return r.theRect.top >= 0 && r.theRect.left >= 0 && r.theRect.top < r.theRect.bottom &&
               r.theRect.left < r.theRect.right && r.theRect.bottom <= image.height &&
               r.theRect.right <= image.width && r.loPlane >= 0 && r.loPlane <= r.hiPlane &&
               r.hiPlane < image.planes;
    }

    static void CopyIntoBlock(const TTestImage& image, PlugInFormatRecord& r) {
        if (!RectInside(r, image)) return;
        for (int32_t y = r.theRect.top; y < r.theRect.bottom; ++y)
            for (int32_t x = r.theRect.left; x < r.theRect.right; ++x) {
                if (image.depth == 1) {
                    uint8_t* row = static_cast<uint8_t*>(r.data) + (y - r.theRect.top) * int64_t(r.rowBytes);
                    const int32_t bx = x - r.theRect.left;
                    const bool set = image.Row(y)[x / 8] & (0x80 >> (x % 8));
                    row[bx / 8] =
                        uint8_t(set ? row[bx / 8] | (0x80 >> (bx % 8)) : row[bx / 8] & ~(0x80 >> (bx % 8)));
                    continue;
                }
                for (int32_t p = r.loPlane; p <= r.hiPlane; ++p)
                    *BlockSample(r, x, y, p) = image.Row(y)[x * image.planes + p];
            }
    }

    static bool CopyFromBlock(const PlugInFormatRecord& r, TTestImage& image) {
        if (!RectInside(r, image)) return false;
        for (int32_t y = r.theRect.top; y < r.theRect.bottom; ++y)
            for (int32_t x = r.theRect.left; x < r.theRect.right; ++x) {
                if (image.depth == 1) {
                    const uint8_t* row =
                        static_cast<const uint8_t*>(r.data) + (y - r.theRect.top) * int64_t(r.rowBytes);
                    const int32_t bx = x - r.theRect.left;
                    const uint8_t bit = uint8_t(0x80 >> (x % 8));
                    if (row[bx / 8] & (0x80 >> (bx % 8)))
                        image.Row(y)[x / 8] |= bit;
                    else
                        image.Row(y)[x / 8] &= uint8_t(~bit);
                    continue;
                }
                for (int32_t p = r.loPlane; p <= r.hiPlane; ++p)
                    image.Row(y)[x * image.planes + p] = *BlockSample(r, x, y, p);
            }
        return true;
    }

    void* fModule = nullptr;
    PlugInEntryProc fEntry = nullptr;
    PlugInHandleProcs fHandleProcs{};
};
