// extensions/tests/ZBufferScenes.h: what the z-buffer renderer's tests and bench share, without
// any test framework: a recording drawing port, the preview cycle as the 3D views drive it
// (prepare a frame, begin, draw the scene's instances, end, copy), and the projection of scene
// points to view pixels through the camera's own mapping.
#pragma once

#include "extensions/tests/RayTracerScenes.h"
#include "extensions/zbuffer/ZBuffer.h"
#include "interfaces/ICameraNode.h"
#include "interfaces/IServiceObjects.h"
#include "interfaces/LineDrawerInterface.h"
#include "interfaces/RendererInterface.h"
#include "rendering/TRendererComponent.h"
#include "scene/TSceneNode.h"

#include <cstring>
#include <optional>
#include <vector>

namespace zbuffer_test {

/// A drawing port that keeps the pixels of every `DrawPixels` call and ignores the rest.
class RecordingDrawPort final : public IDrawPort {
public:
    struct PixelCall {
        int32_t v = 0, h = 0, width = 0, height = 0;
        std::vector<uint32_t> pixels; ///< row by row, top-down
    };
    std::vector<PixelCall> calls;

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(iid == IID_IUnknown || iid == IID_IDrawPort)) return E_NOINTERFACE;
        *object = static_cast<IDrawPort*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT MoveTo(int32_t, int32_t) override { return S_OK; }
    HRESULT LineTo(int32_t, int32_t) override { return S_OK; }
    HRESULT SetPen(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT SetPenNormal() override { return S_OK; }
    HRESULT DrawLine(int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT EraseRect(const int32_t*) override { return S_OK; }
    HRESULT InvertRect(const int32_t*) override { return S_OK; }
    HRESULT FrameRect(const int32_t*) override { return S_OK; }
    HRESULT FillRectRGB(const int32_t*, uint16_t, uint16_t, uint16_t) override { return S_OK; }
    HRESULT DrawText(const int32_t*, const char*, int16_t, int32_t) override { return S_OK; }
    HRESULT DrawImage(IUnknown*, const int16_t*, const int32_t*) override { return S_OK; }
    HRESULT DrawIcon(int32_t, int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
    int16_t TextWidth(const char*) override { return 0; }
    HRESULT FrameOval(const int32_t*) override { return S_OK; }
    HRESULT FillOval(const int32_t*, int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT DrawPixels(int32_t v, int32_t h, const void* pixels, int32_t width, int32_t height,
                       int32_t rowBytes) override {
        PixelCall call{v, h, width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(&call.pixels[size_t(y) * size_t(width)], static_cast<const uint8_t*>(pixels) + size_t(y) * size_t(rowBytes),
                        size_t(width) * 4);
        calls.push_back(std::move(call));
        return S_OK;
    }
    HRESULT GetDeviceContext(void** context) override {
        if (context) *context = nullptr;
        return S_OK;
    }
};

/// A display record holding the colour (r, g, b) in the RGB model.
inline TDisplayRecord DisplayRecordOf(float r, float g, float b) {
    TDisplayRecord record{};
    const float components[4] = {r, g, b, 0};
    record.values[0] = 0;
    std::memcpy(&record.values[1], components, sizeof components);
    return record;
}

/// A `width` x `height` preview of a scene through its camera, driven as the 3D views drive the
/// renderer; the frame's film-to-pixel mapping is the render session's, so that stills of the
/// same size match it pixel for pixel.
class Preview {
public:
    Preview(TRendererComponent& renderer, raytracer_test::RayScene& s, int width, int height,
            RenderProgressProc abort = nullptr, void* context = nullptr)
        : fRenderer(renderer), fScene(s), fWidth(width), fHeight(height) {
        raytracer_test::FilmMapping(*s.camera, width, height, fOrigin, fScale);
        fRenderer.SetScene(s.scene->GetTreeRoot());
        fRenderer.SetCamera(s.camera);
        fRenderer.SetAmbientLight(raytracer_test::AmbientLightOf(*s.scene));
        fRenderer.PrepareRender(Frame(), fOrigin, fScale, abort, context);
    }

    Rect16 Frame() const { return {0, 0, int16_t(fHeight), int16_t(fWidth)}; }
    Vector2 Origin() const { return fOrigin; }
    float Scale() const { return fScale; }

    /// Begins a draw of `area` in `mode` (the offset maps the view onto the port), lets `between`
    /// draw on the overlay target, draws the scene's instances and ends the draw.
    template <class Between>
    void Draw(int16_t mode, Rect16 area, Between between, Point16 offset = {}) {
        fRenderer.BeginDraw(&fPort, area, offset, mode);
        between();
        int32_t count = 0;
        TInstanceEntry* entries = nullptr;
        TSceneNode* root = fScene.scene->GetTreeRoot();
        root->GetInstanceMatrices(count, entries);
        struct Release {
            TSceneNode* root;
            ~Release() { root->ReleaseInstanceMatrices(); }
        } release{root};
        fRenderer.DrawInstances(count, entries);
        fRenderer.EndDraw();
    }
    void Draw(int16_t mode) {
        Draw(mode, Frame(), [] {});
    }

    /// The whole frame as `CopyImage` hands it to a port.
    std::vector<uint32_t> Copy() {
        RecordingDrawPort port;
        const Rect16 frame = Frame();
        fRenderer.CopyImage(&port, frame);
        if (port.calls.size() != 1) return {};
        return port.calls.front().pixels;
    }
    /// Draws the whole frame in `mode` and copies it.
    std::vector<uint32_t> Picture(int16_t mode) {
        Draw(mode);
        return Copy();
    }

    /// The view pixel position of a scene point through the camera's placement and its own
    /// projection.
    std::optional<Vector2> Project(Vector3 point) const {
        void* face = nullptr;
        if (fScene.camera->GetExtensionInterface()->QueryInterface(IID_ICameraNode, &face) != S_OK) return std::nullopt;
        auto* camera = static_cast<ICameraNode*>(face);
        Vector2 uv;
        float depth = 0;
        const bool projects = camera->XYZToUV(&point, &uv, &depth) != 0;
        camera->Release();
        if (!projects) return std::nullopt;
        return Vector2{fOrigin.x + fScale * uv.x, fOrigin.y - fScale * uv.y};
    }

    RecordingDrawPort fPort;

private:
    TRendererComponent& fRenderer;
    raytracer_test::RayScene& fScene;
    int fWidth, fHeight;
    Vector2 fOrigin;
    float fScale = 1;
};

} // namespace zbuffer_test
