// rendering/tests/QuietRenderer.h - a renderer plug-in object whose operations all succeed and do
// nothing, for tests and benchmarks that override the few they watch.
#pragma once

#include "components/tests/TestPlugInObject.h"
#include "interfaces/RendererInterface.h"

namespace render_test {

/// Every renderer operation answers S_OK and does nothing; the renderer renders on several
/// threads, has no idle ticks, no job interface and no preferred tile size. `Derived` overrides
/// what it watches and copies through `TQuietRenderer`'s copy constructor.
template <class Derived>
class TQuietRenderer : public component_test::TTestPlugInObject<Derived, IRendererMain, 8> {
public:
    HRESULT SetScene(IUnknown*) override { return S_OK; }
    HRESULT SetCamera(IUnknown*) override { return S_OK; }
    HRESULT SetRenderList(IRenderList*) override { return S_OK; }
    HRESULT SetAmbientLight(const TColor*) override { return S_OK; }
    HRESULT Reset(int32_t) override { return S_OK; }
    uint32_t GetIdleTicks() override { return 0; }
    HRESULT SetOutput(IUnknown*) override { return S_OK; }
    HRESULT SetOptions(uint8_t, int16_t) override { return S_OK; }
    IUnknown* GetJobInterface() override { return nullptr; }
    HRESULT PrepareRender(const Rect16*, const Vector2*, float, RenderProgressProc, void*) override { return S_OK; }
    HRESULT RenderRect(int16_t, const Rect16*) override { return S_OK; }
    uint8_t SupportsThreads() override { return 1; }
    HRESULT GetTileSize(const Rect16*, int16_t*, int16_t*) override { return S_FALSE; }
    HRESULT EndRender() override { return S_OK; }

protected:
    TQuietRenderer() = default;
    TQuietRenderer(const TQuietRenderer& other) : component_test::TTestPlugInObject<Derived, IRendererMain, 8>(other) {}
};

} // namespace render_test
