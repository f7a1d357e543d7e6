// bench/TTextShapeBench.cpp: building and laying out a text in shapes2d/TTextShape.cpp: a text
// of 255 characters in DejaVu Sans at 24 points (glyph outlines from the installed platform's
// font source, placement, line ends), made and freed once per iteration.
#include "shapes2d/TTextShape.h"

#include "platform/win32/FontList.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kCharacters = 255;

std::string BenchText() {
    const std::string pangram = "The quick brown fox jumps over the lazy dog. ";
    std::string text;
    while (text.size() < size_t(kCharacters)) text += pangram;
    text.resize(size_t(kCharacters));
    text[100] = '\r'; // two line ends
    text[200] = '\r';
    return text;
}

void Build255CharacterText(benchmark::State& state) {
    InstallPlatformFontServices();
    TTextStyle style;
    style.fFontName.SetText("DejaVu Sans");
    style.fFontKind = kFontTrueType;
    style.fSize = 24;
    TDrawParagraph paragraph;
    paragraph.alignment = 1;
    const std::string characters = BenchText();
    int32_t paths = 0;
    for (auto _ : state) {
        TTextShape text;
        text.BeginText(TDrawFillMode(), paragraph);
        text.BeginRun(style, TDrawStyle());
        for (char c : characters) {
            text.AddCharacter(TDrawCharacter(uint8_t(c)));
            text.EndCharacter();
        }
        text.EndRun();
        text.EndText();
        paths = text.CountPaths();
        benchmark::DoNotOptimize(paths);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCharacters);
    state.counters["paths"] = double(paths);
    SetFontSource(nullptr);
}
BENCHMARK(Build255CharacterText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
