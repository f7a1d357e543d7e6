// Test helpers for token streams: a receiver with a logging sink that replays scripts through the
// exported token functions, the little-endian records of scripts written as hexadecimal, and a
// logging sink that also shows the details of the import's styles, stops, runs and layers.
#pragma once

#include "draw2d_import/TFilterRegistry.h"

#include "draw2d/TDrawLayer.h"
#include "draw2d_import/tests/filter/GTFScript.h"
#include "draw2d/tests/support/DrawLog.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "shapes2d/TTextStyle.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace gtf_test {

/// A logging sink whose paths also show the stroke's cap and join and a named gradient's origin,
/// angle and length; gradient stops their ramp and mid point; text runs their font and size;
/// characters their code; layers whether they are visible and locked.
class TDetailLogSink : public TLogSink {
public:
    void BeginPath(const Vector2& p, const TDrawStyle& style) override {
        TLogSink::BeginPath(p, style);
        if (style.hasStroke) log.back() += " cap " + std::to_string(style.cap) + " join " + std::to_string(style.join);
        if (style.NamesGradient()) {
            const TDrawGradient& g = style.gradient;
            log.back() += " at " + drawlog::Point(g.origin) + " angle " + drawlog::Number(g.angle) + " length " +
                          drawlog::Number(g.length) + " type " + std::to_string(g.type);
        }
    }
    void AddGradientStop(const TDrawGradientStop& stop) override {
        TLogSink::AddGradientStop(stop);
        log.back() += " ramp " + drawlog::Number(stop.ramp) + " mid " + drawlog::Number(stop.midPoint);
    }
    void BeginTextRun(const TTextStyle& text, const TDrawStyle& style) override {
        TLogSink::BeginTextRun(text, style);
        log.back() += std::string(" font ") + (text.fFontName.GetByteLength() ? text.fFontName.GetText() : "(none)") +
                      " size " + drawlog::Number(text.fSize) + " style " + std::to_string(text.fStyle);
    }
    void AddCharacter(const TDrawCharacter& character) override {
        TLogSink::AddCharacter(character);
        log.back() += " " + std::to_string(character.code);
    }
    void BeginLayer(const TDrawLayer& layer) override {
        TLogSink::BeginLayer(layer);
        log.back() += std::string(layer.visible ? " visible" : " hidden") + (layer.locked ? " locked" : "");
    }
};

/// A receiver with a logging sink, and the token-function record that names it.
template <class Sink = TLogSink>
struct TStreamReceiver {
    Sink sink;
    TImportFilter filter{'AAA\0', TString255(""), sink};
    GTFCallbackRecord record{};

    TStreamReceiver() {
        InitGTFCallbackRecord();
        record = GetGTFCallbackRecord();
        record.handle = &filter;
    }
    /// Replays the script; answers the failure number raised (1 for none).
    int16_t Replay(const std::string& script) {
        const auto raised = CatchRaisedFailure([&] { gtf_script::Replay(script, record, nullptr); });
        return raised ? raised->Number() : 1;
    }
    std::string Name(const TGTFNode* node) const {
        if (!node) return "(none)";
        TString255 name;
        node->GetName(name);
        return name.GetText();
    }
};

/// `bytes` little-endian bytes of `value` as hexadecimal.
inline std::string Hex(uint32_t value, int bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (int i = 0; i < bytes; ++i, value >>= 8) {
        text += kDigits[(value >> 4) & 0xF];
        text += kDigits[value & 0xF];
    }
    return text;
}
inline std::string Word(uint32_t value) {
    return Hex(value, 2);
}
/// A 16.16 fixed value.
inline std::string Fixed(double value) {
    return Hex(uint32_t(int32_t(std::lround(value * 65536))), 4);
}
inline std::string Fixeds(std::initializer_list<double> values) {
    std::string text;
    for (double value : values) text += Fixed(value);
    return text;
}
/// A colour record of `model` with four 16-bit components; bytes 2 to 5 hold junk that is never read.
inline std::string Color(uint16_t model, uint16_t c1, uint16_t c2, uint16_t c3, uint16_t c4 = 0) {
    return Word(model) + "A5A5A5A5" + Word(c1) + Word(c2) + Word(c3) + Word(c4);
}
inline std::string Rgb(uint16_t r, uint16_t g, uint16_t b) {
    return Color(0x3201, r, g, b);
}
/// A point record: flags, fixed x, fixed y.
inline std::string PointRecord(uint16_t flags, double x, double y) {
    return Word(flags) + Fixed(x) + Fixed(y);
}

/// The lines of `parts` one after the other.
inline std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
}

/// A document holding `resources` and a container holding `drawables`, then the finish token.
inline std::string Picture(const std::string& resources, const std::string& drawables) {
    return "begin 0x01000000 1\n" + resources + "begin 0x08040100 900\n" + drawables + "end\nend\nfinish\n";
}

} // namespace gtf_test
