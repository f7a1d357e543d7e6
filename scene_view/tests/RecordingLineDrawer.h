// Test helper: a line drawer that records what it is asked to draw, as short texts in order
// ("SetColor 1 0 0", "MoveTo 10 20", "LineTo 3.5 4", "DrawMarker 0x1ffffff"; numbers as %g), with
// the points of its moves and lines kept exactly. Lives on the stack: counting only.
#pragma once

#include "foundation/Vector.h"
#include "interfaces/LineDrawerInterface.h"

#include <cstdio>
#include <string>
#include <vector>

namespace scene_view_test {

class TRecordingLineDrawer final : public ILineDrawer {
public:
    struct Stroke {
        bool line; // false: a move
        Vector2 point;
    };

    TRecordingLineDrawer() = default;
    ~TRecordingLineDrawer() = default;
    TRecordingLineDrawer(const TRecordingLineDrawer&) = delete;
    TRecordingLineDrawer& operator=(const TRecordingLineDrawer&) = delete;

    HRESULT QueryInterface(const IID&, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++fCount; }
    ULONG Release() override { return --fCount; }
    HRESULT SetPenWidth(float width) override {
        Record("SetPenWidth %g", width);
        return S_OK;
    }
    HRESULT SetColor(int32_t, float red, float green, float blue, float) override {
        Record("SetColor %g %g %g", red, green, blue);
        return S_OK;
    }
    HRESULT SetTransform(const Vector2* offset, const Vector2* scale) override {
        Record("SetTransform %g %g %g %g", offset ? offset->x : 0, offset ? offset->y : 0,
               scale ? scale->x : 1, scale ? scale->y : 1);
        return S_OK;
    }
    HRESULT MoveTo(const Vector3* point) override {
        Record("MoveTo %g %g", point->x, point->y);
        fStrokes.push_back({false, {point->x, point->y}});
        return S_OK;
    }
    HRESULT LineTo(const Vector3* point) override {
        Record("LineTo %g %g", point->x, point->y);
        fStrokes.push_back({true, {point->x, point->y}});
        return S_OK;
    }
    HRESULT DrawMarker(uint32_t mask) override {
        Record("DrawMarker %#x", mask);
        return S_OK;
    }

    const std::vector<std::string>& Calls() const { return fCalls; }
    const std::vector<Stroke>& Strokes() const { return fStrokes; }
    /// How many calls begin with `name`.
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& call : fCalls) n += call.compare(0, name.size(), name) == 0;
        return n;
    }
    void Clear() {
        fCalls.clear();
        fStrokes.clear();
    }

private:
    template <typename... Values>
    void Record(const char* format, Values... values) {
        char text[160];
        std::snprintf(text, sizeof text, format, values...);
        fCalls.push_back(text);
    }

    ULONG fCount = 1;
    std::vector<std::string> fCalls;
    std::vector<Stroke> fStrokes;
};

} // namespace scene_view_test
