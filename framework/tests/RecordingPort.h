// Test helper: a port that records the drawing calls made on it as short texts, in order
// ("SetPen 4 0 1 65535 0 0", "MoveTo 10 20", ...). Text is 6 pixels a character, '.' 1 pixel.
#pragma once

#include "foundation/TString.h"
#include "framework/KFontSpec.h"
#include "framework/KPort.h"

#include <string>
#include <vector>

// SetPen, SetPenNormal and AttachPixMap also change the state that the getters below read; the
// drawing calls leave nothing but their text.
class TRecordingPort final : public KPort {
public:
    static constexpr int16_t kCharWidth = 6;
    static constexpr int16_t kDotWidth = 1;

    using KPort::DrawPixMap;

    // Passes the values on to the pen state as well, so that the pen getters agree with the last
    // recorded call.
    void SetPen(int32_t mode, int32_t style, int16_t width, uint16_t red, uint16_t green,
                uint16_t blue) override {
        Record("SetPen", {mode, style, width, red, green, blue});
        SetPenState(mode, style, width, {red, green, blue});
    }
    void SetPenNormal() override {
        Record("SetPenNormal", {});
        KPort::SetPenNormal();
    }
    void DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2) override { Record("DrawLine", {h1, v1, h2, v2}); }
    void MoveTo(int16_t h, int16_t v) override { Record("MoveTo", {h, v}); }
    void LineTo(int16_t h, int16_t v) override { Record("LineTo", {h, v}); }
    void FrameRect(const Rect16& r) override { Record("FrameRect", {r.top, r.left, r.bottom, r.right}); }
    void FillRectRGB(const Rect16& r, uint16_t red, uint16_t green, uint16_t blue) override {
        Record("FillRectRGB", {r.top, r.left, r.bottom, r.right, red, green, blue});
    }
    // Sums fixed widths, so layouts can be worked out by hand: "Go." is 6 + 6 + 1 = 13, and empty
    // text is 0. Measuring adds no entry to the calls.
    int16_t TextWidth(const TString& text) override {
        int16_t width = 0;
        for (const char* c = text.GetText(); *c; ++c) width = int16_t(width + (*c == '.' ? kDotWidth : kCharWidth));
        return width;
    }
    // Builds its text directly because Record takes only numbers and the font name is a string.
    void SetFont(const KFontSpec& font) override {
        fCalls.push_back(std::string("SetFont ") + font.GetName() + " " + std::to_string(font.GetSize()));
    }
    // The text gives the source rectangle, then the destination, each as top, left, bottom, right,
    // then the mode. The pixel map itself is not read.
    void DrawPixMap(KPixMap&, const Rect16& s, const Rect16& d, int16_t mode) override {
        Record("DrawPixMap", {s.top, s.left, s.bottom, s.right, d.top, d.left, d.bottom, d.right, mode});
    }
    // Returns the former pixel map so that a caller can attach it again. The text holds only h and
    // v; which map is attached shows in GetAttachedPixMap.
    KPixMap* AttachPixMap(KPixMap* pixMap, int16_t h, int16_t v) override {
        Record("AttachPixMap", {h, v});
        KPixMap* previous = fPixMap;
        fPixMap = pixMap;
        return previous;
    }

    const std::vector<std::string>& Calls() const { return fCalls; }
    // Drops only the texts; the pen state and the attached pixel map stay as they are.
    void ClearCalls() { fCalls.clear(); }
    const RGBColor16& GetTextColor() const { return fTextColor; }
    const RGBColor16& GetPenColor() const { return fPenColor; }
    int32_t GetPenMode() const { return fPenMode; }
    int32_t GetPenStyle() const { return fPenStyle; }
    int16_t GetPenWidth() const { return fPenWidth; }
    KPixMap* GetAttachedPixMap() const { return fPixMap; }

private:
    // Values are widened to 32 bits, so a full colour component reads 65535 and not -1. With no
    // values the text is the bare name.
    void Record(const char* name, std::initializer_list<int32_t> values) {
        std::string call = name;
        for (int32_t v : values) call += " " + std::to_string(v);
        fCalls.push_back(call);
    }

    std::vector<std::string> fCalls;
};
