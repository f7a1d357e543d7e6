// shapes2d/tests/TestFontSource.h - a font source for the text tests: families of both kinds,
// faces, and glyphs drawn as squares in units of size / 72 ('O' of two contours with quad-tos,
// 'L' of one, any other outlined character one square), with the advances the test gives.
#pragma once

#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "shapes2d/TFontSource.h"
#include "shapes2d/TTextStyle.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test_fonts {

struct Family {
    std::string name;
    int16_t kind = kFontTrueType;
    /// The styles of the faces, in the order the source finds them.
    std::vector<int16_t> faces = {0};
};

/// A resource file holding the preferred default fonts ('STR#' 1512) and the font scan's message
/// ('STR#' 1516) as the current chain, for its life.
class FontStringLists {
public:
    explicit FontStringLists(const std::vector<std::string>& defaultNames,
                             const std::string& message = "Reading fonts") {
        using namespace resource_test;
        InitAppContext(new KAppContext);
        const Bytes file = BuildResourceFile({{'STR#', kDefaultFontNamesList, StringList(defaultNames)},
                                              {'STR#', kFontScanMessageList, StringList({message})}});
        fFile = OpenResourceFile(WriteTempFile(file, "fonts.DTA").c_str());
        GetAppContext()->SetCurrentChain(fFile);
    }
    ~FontStringLists() {
        GetAppContext()->SetCurrentChain(nullptr);
        CloseResourceFile(fFile);
        FreeAppContext();
    }
    FontStringLists(const FontStringLists&) = delete;
    FontStringLists& operator=(const FontStringLists&) = delete;

private:
    KResourceFile* fFile;
};

/// A progress that records its calls as text ("Begin <message> <steps>", "Step", "End").
class RecordingProgress final : public TFontScanProgress {
public:
    bool Begin(const TString& message, int32_t steps) override {
        calls.push_back("Begin " + std::string(message.GetText()) + " " + std::to_string(steps));
        return begins;
    }
    void Step() override { calls.push_back("Step"); }
    void End() override { calls.push_back("End"); }

    /// False: another task shows.
    bool begins = true;
    std::vector<std::string> calls;
};

class TestFontSource final : public TFontSource {
public:
    /// Installs itself (and `progress`, when given) with a fresh font list; the destructor
    /// removes both and drops the list.
    explicit TestFontSource(std::vector<Family> families, TFontScanProgress* progress = nullptr)
        : fFamilies(std::move(families)) {
        ResetFontList();
        fPreviousSource = SetFontSource(this);
        fPreviousProgress = SetFontScanProgress(progress);
    }
    ~TestFontSource() override {
        ResetFontList();
        SetFontSource(fPreviousSource);
        SetFontScanProgress(fPreviousProgress);
    }
    TestFontSource(const TestFontSource&) = delete;
    TestFontSource& operator=(const TestFontSource&) = delete;

    bool AdobeTypeManagerAvailable() override { return type1Available; }
    bool TrueTypeFontsAvailable() override { return true; }

    void EnumerateFontFamilies(TFontList& list, const TFontEnumerationOptions& options) override {
        int index = 0;
        for (const Family& family : fFamilies) {
            if (index++ == failAtFamily) Failure(-108);
            const bool trueType = family.kind == kFontTrueType;
            if (trueType ? !options.takeTrueType : !options.takeType1) continue;
            auto style = std::make_unique<TTextStyle>();
            style->fFontName.SetText(family.name.c_str());
            style->fFontKind = family.kind;
            if (!trueType) {
                if (family.faces.empty()) continue;
                for (int16_t face : family.faces) style->AddStyleBit(face);
                style->SetStyleBits(family.faces.front());
            }
            list.AddFont(std::move(style));
        }
    }

    void EnumerateFontStyles(TTextStyle& style) override {
        ++styleLoads;
        for (const Family& family : fFamilies) {
            if (family.name != style.fFontName.GetText() || family.kind != kFontTrueType) continue;
            for (int16_t face : family.faces) {
                style.AddStyleBit(face);
                style.SetStyle(face);
            }
        }
    }

    void OutlineCharacter(const TDrawCharacter& character, const TTextStyle& style, const TOutlineSink& sink,
                          Vector2& advance, void* context) override {
        if (outlines++ == failAtOutline) Failure(-108);
        const float u = style.fSize / 72;
        auto p = [u](float x, float y) { return Vector2{x * u, y * u}; };
        switch (character.code) {
        case 'O':
            sink.beginContour(p(0, 0), 1, context);
            sink.quadTo(p(4, 0), p(8, 0), context);
            sink.lineTo(p(8, 8), context);
            sink.quadTo(p(4, 8), p(0, 8), context);
            sink.lineTo(p(0, 0), context);
            sink.endContour(context);
            sink.beginContour(p(2, 2), 0, context);
            sink.lineTo(p(2, 6), context);
            sink.quadTo(p(4, 6), p(6, 6), context);
            sink.lineTo(p(6, 2), context);
            sink.lineTo(p(2, 2), context);
            sink.endContour(context);
            break;
        case 'L':
            sink.beginContour(p(0, 0), 1, context);
            for (Vector2 q : {p(6, 0), p(6, 2), p(2, 2), p(2, 8), p(0, 8), p(0, 0)}) sink.lineTo(q, context);
            sink.endContour(context);
            break;
        default:
            sink.beginContour(p(0, 0), 1, context);
            for (Vector2 q : {p(8, 0), p(8, 8), p(0, 8), p(0, 0)}) sink.lineTo(q, context);
            sink.endContour(context);
            break;
        }
        const auto found = advances.find(character.code);
        advance = {found != advances.end() ? found->second : 10.0f, 0};
    }

    void ReleaseFont(void*) override { ++releasedFonts; }

    bool type1Available = true;
    /// The advance of a character by code (10 when not given).
    std::map<int32_t, float> advances;
    /// Raise -108 at this 0-based family or outline call (-1: never).
    int failAtFamily = -1;
    int failAtOutline = -1;
    int styleLoads = 0;
    int outlines = 0;
    int releasedFonts = 0;

private:
    std::vector<Family> fFamilies;
    TFontSource* fPreviousSource = nullptr;
    TFontScanProgress* fPreviousProgress = nullptr;
};

/// A style of the test font "Tess" at `size` points, leading 1.5, without spacing.
inline TTextStyle TessStyle(float size = 72) {
    TTextStyle style;
    style.fFontName.SetText("Tess");
    style.fFontKind = kFontTrueType;
    style.fFontNumber = 1;
    style.fSize = size;
    style.fLeading = 1.5f;
    return style;
}

} // namespace test_fonts
