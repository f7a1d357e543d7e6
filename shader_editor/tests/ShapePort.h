// Test helper of the shader editor's views: a port that records the shapes drawn into it.
#pragma once

#include "foundation/TString.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"

#include <string>
#include <vector>

namespace shader_editor_test {

/// A port that records the shapes drawn ("FramePolygon h,v h,v ...", "FillPolygon ...", "Polyline ...",
/// "FrameRect t l b r", "EraseRect t l b r", "Fill t l b r", "SetPen width red", "Text",
/// "Line h,v h,v", "FrameOval t l b r", "FillOval t l b r").
class TShapePort final : public KPort {
public:
    void FramePolygon(const KPolygon& polygon) override {
        records.push_back("FramePolygon" + Points(polygon));
    }
    void Polyline(const KPolygon& polygon) override { records.push_back("Polyline" + Points(polygon)); }
    void FillPolygon(const KPolygon& polygon, uint16_t, uint16_t, uint16_t) override {
        records.push_back("FillPolygon" + Points(polygon));
    }
    void FrameRect(const Rect16& r) override { records.push_back("FrameRect" + Rect(r)); }
    void DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2) override {
        records.push_back("Line " + std::to_string(h1) + "," + std::to_string(v1) + " " + std::to_string(h2) +
                          "," + std::to_string(v2));
    }
    void FrameOval(const Rect16& r) override { records.push_back("FrameOval" + Rect(r)); }
    void FillOval(const Rect16& r, uint16_t, uint16_t, uint16_t) override {
        records.push_back("FillOval" + Rect(r));
    }
    /// Every text is 20 pixels wide.
    int16_t TextWidth(const TString&) override { return 20; }
    void EraseRect(const Rect16& r) override { records.push_back("EraseRect" + Rect(r)); }
    void FillRectRGB(const Rect16& r, uint16_t, uint16_t, uint16_t) override {
        records.push_back("Fill" + Rect(r));
    }
    void DrawText(const Rect16&, const TString&, int16_t, int16_t) override { records.push_back("Text"); }
    void SetPen(int32_t, int32_t, int16_t width, uint16_t red, uint16_t, uint16_t) override {
        records.push_back("SetPen " + std::to_string(width) + " " + std::to_string(red));
    }
    void SetPenNormal() override {}
    void SetFont(const KFontSpec&) override {}

    bool Has(const std::string& prefix) const {
        for (const std::string& record : records)
            if (record.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::vector<std::string> records;

private:
    static std::string Points(const KPolygon& polygon) {
        std::string text;
        const int32_t* points = polygon.GetPoints();
        for (int32_t i = 0; i < polygon.CountPoints(); ++i)
            text += " " + std::to_string(points[2 * i]) + "," + std::to_string(points[2 * i + 1]);
        return text;
    }
    static std::string Rect(const Rect16& r) {
        return " " + std::to_string(r.top) + " " + std::to_string(r.left) + " " + std::to_string(r.bottom) +
               " " + std::to_string(r.right);
    }
};

} // namespace shader_editor_test
