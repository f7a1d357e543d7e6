// libFuzzer target: opening an AVI file over arbitrary bytes. Each input is written to a scratch
// file and opened as an AVI movie through the stand-in's video modules, as the program lends
// them; a small movie's first and last frames are fetched and its colour table asked for. A
// failure is the expected answer to malformed input, and anything else (a crash, a sanitizer
// report, a hang, a leak) is a fault.
//
// Build (clang) with TESSERA_FUZZ and TESSERA_SANITIZE on, target avi_open_fuzz; run it with a
// scratch folder first (new inputs go there) and seed movies second (scripts/fuzz makes them
// with ffmpeg):
//   build-fuzz/fuzz/avi_open_fuzz -max_total_time=60 -max_len=65536 -timeout=10
//       build-fuzz/corpus/avi_open_fuzz build-fuzz/seeds/avi
#include "foundation/Failure.h"
#include "foundation/Memory.h"
#include "image_module/TAVIMovie.h"
#include "imaging/TPaletteImage.h"
#include "platform/winapi/VideoForWindows.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

int32_t GreyTables(int16_t id, RGBColor* colors, int32_t capacity) {
    const int32_t count = id >= 1 && id <= 8 ? 1 << id : 0;
    if (count == 0 || count > capacity) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto level = static_cast<uint16_t>(i * 0xFFFF / (count - 1));
        colors[i] = {level, level, level};
    }
    return count;
}

template <class F>
void Resolve(HMODULE module, const char* name, F& entry) {
    entry = reinterpret_cast<F>(GetProcAddress(module, name));
}

std::string gScratchPath;

void RemoveScratchFile() {
    unlink(gScratchPath.c_str());
}

/// The entry points resolved by name from the two modules, as the platform layer resolves them,
/// lent once; the scratch file the inputs are written to (removed at exit).
const std::string& Start() {
    std::string& path = gScratchPath;
    if (!path.empty()) return path;
    static TVideoEntryPoints e;
    static TVideoServices services;
    HMODULE avi = LoadLibrary("AVIFIL32.DLL"), video = LoadLibrary("MSVFW32.DLL");
    Resolve(avi, "AVIFileInit", e.aviFileInit);
    Resolve(avi, "AVIFileExit", e.aviFileExit);
    Resolve(avi, "AVIFileRelease", e.aviFileRelease);
    Resolve(avi, "AVISaveOptionsFree", e.aviSaveOptionsFree);
    Resolve(avi, "AVISaveOptions", e.aviSaveOptions);
    Resolve(avi, "AVIFileInfoA", e.aviFileInfo);
    Resolve(avi, "AVIFileOpenA", e.aviFileOpen);
    Resolve(avi, "AVISaveVA", e.aviSaveV);
    Resolve(avi, "AVIFileGetStream", e.aviFileGetStream);
    Resolve(avi, "AVIStreamRelease", e.aviStreamRelease);
    Resolve(avi, "AVIStreamStart", e.aviStreamStart);
    Resolve(avi, "AVIStreamLength", e.aviStreamLength);
    Resolve(avi, "AVIStreamTimeToSample", e.aviStreamTimeToSample);
    Resolve(avi, "AVIStreamGetFrame", e.aviStreamGetFrame);
    Resolve(avi, "AVIStreamReadFormat", e.aviStreamReadFormat);
    Resolve(avi, "AVIStreamInfoA", e.aviStreamInfo);
    Resolve(avi, "AVIStreamGetFrameOpen", e.aviStreamGetFrameOpen);
    Resolve(avi, "AVIStreamSampleToTime", e.aviStreamSampleToTime);
    Resolve(avi, "AVIFileCreateStreamA", e.aviFileCreateStream);
    Resolve(avi, "AVIStreamSetFormat", e.aviStreamSetFormat);
    Resolve(avi, "AVIMakeCompressedStream", e.aviMakeCompressedStream);
    Resolve(avi, "AVIStreamWrite", e.aviStreamWrite);
    Resolve(avi, "AVIStreamRead", e.aviStreamRead);
    Resolve(video, "DrawDibSetPalette", e.drawDibSetPalette);
    Resolve(video, "DrawDibOpen", e.drawDibOpen);
    Resolve(video, "DrawDibDraw", e.drawDibDraw);
    Resolve(video, "ICOpen", e.icOpen);
    Resolve(video, "ICImageCompress", e.icImageCompress);
    Resolve(video, "ICClose", e.icClose);
    Resolve(video, "ICSendMessage", e.icSendMessage);
    services.entries = &e;
    Resolve(video, "DrawDibClose", services.drawDibClose);
    SetVideoServices(&services);
    SetSystemColorTableReader(GreyTables);
    char pattern[] = "/tmp/avi-open-fuzz-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    path = pattern;
    std::atexit(RemoveScratchFile);
    return path;
}

/// Frames are fetched only from movies small enough for a fuzzing run's memory.
constexpr int64_t kMostPixels = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string& path = Start();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    TFailureFrame frame;
    try {
        TAVIMovie movie;
        TString255 name;
        name.SetText(path.c_str());
        movie.SetPath(name);
        if (int64_t(movie.GetWidth()) * movie.GetHeight() <= kMostPixels) {
            TPaletteImage image;
            movie.GetFrame(image, movie.GetStartTime(), true);
            movie.GetFrame(image, movie.GetEndTime(), false);
            uint32_t* table = nullptr;
            int16_t count = 0;
            movie.GetColorTable(table, count);
            FreeBlock(table);
        }
        frame.Remove();
    } catch (const TFailure&) { // malformed input fails: that is the reader's answer
    }
    return 0;
}
