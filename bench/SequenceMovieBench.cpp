// bench/SequenceMovieBench.cpp: a movie of 100 numbered 1024 x 768 PNG files read through the
// program's PNG plug-in: frames fetched into an image of the movie's size (frames per second),
// and a view stepping through all 100 frames, which refetches the frame cache at every step.
// The files are written once, through the numbered-file writer, under build/bench/sequence/.
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KView.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TSequenceMovie.h"
#include "image_module/TSequenceMovieWriter.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/PlugInInterface.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;
constexpr int32_t kFrames = 100;

/// The program's resources and plug-ins, and the movie's files, made once.
struct Setting {
    Setting()
        : folder(std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path()),
          platform((folder / "bench/tessera").c_str()) {
        TFailureFrame frame; // a failure ends the run instead of passing silently
        InitAppContext(new KAppContext);
        resources = OpenResourceFile((folder / "bin/tessera.DTA").c_str());
        if (!resources) Failure(-43);
        scope.Switch(resources);
        ScanPlugInFolder(plugIns, (folder / "bin/Plug-Ins").c_str(), kPlugInCreator, kFormatKind);
        for (int32_t i = 1; i <= plugIns.Count(); ++i)
            if (auto* record = static_cast<TPlugInRecord*>(plugIns.At(i)); record->GetFirstFileType() == 'PNG\0')
                png = record;
        if (!png) Failure(-5);
        const std::filesystem::path output = folder / "bench/sequence";
        std::filesystem::create_directories(output);
        first = (output / "frame001.png").string();
        if (!std::filesystem::exists(output / "frame100.png")) WriteFrames((output / "frame.png").string());
        frame.Remove();
    }
    ~Setting() {
        FreePlugInList(plugIns);
        scope.Restore();
        CloseResourceFile(resources);
        FreeAppContext();
    }

    /// Frames of a gradient that moves with the frame number.
    void WriteFrames(const std::string& path) {
        TSequenceMovieWriter writer(png);
        writer.SetInteractive(false);
        writer.SetNumbering(1, 3, 0);
        writer.SetFrameCount(kFrames);
        TString255 name;
        name.SetText(path.c_str());
        writer.Open(name, kWidth, kHeight, 24, 10, false);
        TPaletteImage image;
        image.Allocate(nullptr, kWidth, kHeight, RGBColor{}, 24);
        for (int32_t f = 1; f <= kFrames; ++f) {
            TPixelAccessor accessor(image);
            for (int32_t y = 0; y < kHeight; ++y) {
                accessor.MoveTo(0, y);
                for (int32_t x = 0; x < kWidth; ++x, accessor.NextColumn())
                    accessor.SetPixel32(uint32_t((x + f) & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(f));
            }
            writer.WriteFrame(image, f);
        }
        writer.Close(false);
    }

    std::filesystem::path folder;
    KResourceFile* resources = nullptr;
    KResourceFileScope scope;
    THeadlessPlatform platform;
    TPointerList plugIns;
    TPlugInRecord* png = nullptr;
    std::string first;
};

Setting& GetSetting() {
    static Setting setting;
    return setting;
}

std::unique_ptr<TSequenceMovie> OpenMovie() {
    Setting& setting = GetSetting();
    auto movie = std::make_unique<TSequenceMovie>(setting.png);
    TString255 path;
    path.SetText(setting.first.c_str());
    movie->SetPath(path);
    return movie;
}

/// One frame after another into an image of the movie's size (frames per second).
void BM_GetFrame(benchmark::State& state) {
    std::unique_ptr<TSequenceMovie> movie = OpenMovie();
    TPaletteImage image;
    image.Allocate(nullptr, kWidth, kHeight, RGBColor{}, 24);
    int32_t time = movie->GetStartTime();
    for (auto _ : state) {
        movie->GetFrame(image, time, false);
        time = time + 100 < movie->GetEndTime() ? time + 100 : movie->GetStartTime();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GetFrame)->Unit(benchmark::kMillisecond);

/// One frame after another into a new image that takes the movie's size, as the frame cache does.
void BM_GetFrameIntoNewImage(benchmark::State& state) {
    std::unique_ptr<TSequenceMovie> movie = OpenMovie();
    int32_t time = movie->GetStartTime();
    for (auto _ : state) {
        TPaletteImage image;
        movie->GetFrame(image, time, true);
        time = time + 100 < movie->GetEndTime() ? time + 100 : movie->GetStartTime();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetFrameIntoNewImage)->Unit(benchmark::kMillisecond);

/// A view shown each of the 100 frames in turn: every step fetches a new frame cache.
void BM_DrawFrameThrough100Frames(benchmark::State& state) {
    std::unique_ptr<TSequenceMovie> movie = OpenMovie();
    KView view;
    for (auto _ : state)
        for (int32_t f = 1; f <= kFrames; ++f) movie->DrawFrame(view, movie->TimeOfFrame(f) + 1);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_DrawFrameThrough100Frames)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
