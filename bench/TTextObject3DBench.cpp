// bench/TTextObject3DBench.cpp: the mesh build of a 3D text of 20 characters in Liberation Sans
// (glyph outlines from the installed platform's font source) with a straight bevel at the back
// and at the front: the path and the four sections regenerated from the text, then the skins and
// caps built (builds per second). The geometry is dropped before every build.
#include "modelers/freeform/TTextObject3D.h"
#include "modelers/freeform/TExtrusionSection.h"

#include "platform/win32/FontList.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/TTextStyle.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr const char kText[] = "Bevelled 3D text: 20";
static_assert(sizeof(kText) - 1 == 20);

TTextShape* MakeText() {
    TTextStyle style;
    style.fFontName.SetText("Liberation Sans");
    style.fFontKind = kFontTrueType;
    style.fSize = 72;
    auto text = std::make_unique<TTextShape>();
    text->BeginText(TDrawFillMode(), TDrawParagraph());
    text->BeginRun(style, TDrawStyle());
    for (const char* c = kText; *c; ++c) {
        text->AddCharacter(TDrawCharacter(uint8_t(*c)));
        text->EndCharacter();
    }
    text->EndRun();
    text->EndText();
    return text.release();
}

void BuildBevelledTextMesh(benchmark::State& state) {
    InstallPlatformFontServices();
    auto* object = new TTextObject3D;
    object->SetText(MakeText());
    object->SetBevelKind(kBevelStraight, true);
    object->SetBevelKind(kBevelStraight, false);
    int32_t entries = 0;
    for (auto _ : state) {
        object->DropFacets();
        object->EnsureMesh();
        entries = object->GetCacheCount();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
    state.counters["vertices"] = double(object->GetVertexCount());
    // The glyph contours of one section: none means the font was not found.
    TExtrusionSection* face = object->GetSection(1);
    state.counters["contours"] = face && face->GetDrawing() ? double(face->GetDrawing()->CountPaths()) : 0.0;
    object->Release();
    SetFontSource(nullptr);
}
BENCHMARK(BuildBevelledTextMesh)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
