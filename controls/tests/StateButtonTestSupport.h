// Test helper for state buttons and the tab view: a port that keeps its origin and clip and
// records the titles, fills, text colours and outlines drawn (every character 7 pixels wide).
#pragma once

#include "framework/KPort.h"

#include <string>
#include <vector>

namespace state_button_test {

class TStateButtonPort final : public KPort {
public:
    void SetOrigin(int16_t h, int16_t v) override { fOrigin = {h, v}; }
    void GetOrigin(int16_t& h, int16_t& v) override {
        h = fOrigin.h;
        v = fOrigin.v;
    }
    void SetClipRegion() override { fClip = {-32767, -32767, 32767, 32767}; }
    void ClipRect(const Rect16& rect) override { fClip = rect; }
    void GetClipRect(Rect16& rect) override { rect = fClip; }
    void SetFont(const KFontSpec& font) override { fFontStyles.push_back(font.GetStyle()); }
    void FillRectRGB(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue) override {
        fDrawing.push_back("fill " + ToText(rect) + " " + Colour(red, green, blue));
    }
    void SetTextColor(const RGBColor16& color) override {
        fDrawing.push_back("color " + Colour(color.red, color.green, color.blue));
    }
    void DrawText(const Rect16& rect, const TString& text, int16_t, int16_t) override {
        fDrawing.push_back("text " + ToText(rect) + " " + text.GetText());
    }
    int16_t TextWidth(const TString& text) override { return static_cast<int16_t>(7 * text.GetCharCount()); }
    void FrameRect(const Rect16& rect) override { fDrawing.push_back("frame " + ToText(rect)); }
    void SetPen(int32_t, int32_t, int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetPenNormal() override {}
    void DrawLine(int16_t, int16_t, int16_t, int16_t) override {}
    void LineTo(int16_t, int16_t) override {}
    void FrameRoundRect(const Rect16& rect, int16_t radius) override {
        fDrawing.push_back("round " + ToText(rect) + " " + std::to_string(radius));
    }
    void FillRoundRect(const Rect16& rect, uint16_t red, uint16_t green, uint16_t blue, int16_t radius) override {
        fDrawing.push_back("fill round " + ToText(rect) + " " + std::to_string(radius) + " " + Colour(red, green, blue));
    }
    void SetBackColor(const RGBColor16&) override {}

    /// "fill <rect> r g b", "fill round <rect> radius r g b", "round <rect> radius", "color r g b",
    /// "text <rect> <text>", "frame <rect>"; rectangles as top left bottom right.
    std::vector<std::string> fDrawing;
    /// The style of every font set, in order.
    std::vector<uint8_t> fFontStyles;

private:
    static std::string Colour(uint16_t red, uint16_t green, uint16_t blue) {
        return std::to_string(red) + " " + std::to_string(green) + " " + std::to_string(blue);
    }
    static std::string ToText(const Rect16& r) {
        return std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) + " " +
               std::to_string(r.right);
    }

    Point16 fOrigin;
    Rect16 fClip{-32767, -32767, 32767, 32767};
};

} // namespace state_button_test
