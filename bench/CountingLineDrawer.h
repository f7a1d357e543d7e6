// bench/CountingLineDrawer.h - a line drawer that only counts the lines it is given, so that a
// drawing bench measures the drawing's own work.
#pragma once

#include "interfaces/LineDrawerInterface.h"

#include <cstdint>

namespace bench_drawing {

/// Counts the lines drawn; takes everything else and does nothing.
class CountingDrawer final : public ILineDrawer {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetPenWidth(float) override { return S_OK; }
    HRESULT SetColor(int32_t, float, float, float, float) override { return S_OK; }
    HRESULT SetTransform(const Vector2*, const Vector2*) override { return S_OK; }
    HRESULT MoveTo(const Vector3*) override { return S_OK; }
    HRESULT LineTo(const Vector3*) override {
        ++lines;
        return S_OK;
    }
    HRESULT DrawMarker(uint32_t) override { return S_OK; }

    int64_t lines = 0;
};

} // namespace bench_drawing
