// paint/module/TShaderPreviewRenderer.h - the small square images that show what a shader looks
// like (shader editor nodes, the shading page, the browser, painted shapes).
//
// A preview is rendered either directly, by evaluating the shader at every pixel of a flat
// 64 x 64 patch, or through the ray tracer component ('rend' 'abRT') on the preview scene read
// from resource 'PRVW' 1000. New preview images live in one small tile store shared by all
// previews, so that only a few are resident at a time.
//
// Main thread (previews are built from cooperative threads of the main thread; the direct path
// yields to background threads before every row).
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TColor.h"
#include "shading/TShaderNode.h"

#include <cstdint>

class TRendererComponent;
class TScene;
class TSceneNode;
class TSharedImage;
class TTileStore;

/// The preview size, in pixels each way.
constexpr int16_t kShaderPreviewSize = 64;
/// The resource the preview scene is read from.
constexpr OSType kPreviewSceneResource = 'PRVW';
constexpr int16_t kPreviewSceneID = 1000;
/// The renderer family and the ray tracer's component id.
constexpr OSType kPreviewRendererFamily = 'rend';
constexpr OSType kPreviewRendererID = 'abRT';
/// The ray tracer's preview option (one level of anti-aliasing).
constexpr OSType kPreviewRendererOption = 'OVER';
/// The film-to-pixel scale of a scene preview: 64 pixels over a film frame 36 units wide.
constexpr float kPreviewFilmScale = 1.7777778f;

/// The steps of the direct path: texture coordinates per pixel, UV per pixel (1 / sqrt(4096))
/// and position per pixel. Set by the renderer's constructor.
extern float gPreviewCoordinateStep;
extern float gPreviewUVStep;
extern float gPreviewPixelStep;

/// The grey byte of a value preview: 0 for v = 1.0, else 255 - (floor(v x 256) mod 256) with the
/// remainder taken in 0..255 (also for negative v); a value that is not finite counts as 0.
uint8_t PreviewGreyOfValue(float value);
/// Blends `color` towards `background` by `amount`: a white amount gives the background, any
/// other gives (1 - k) x c + b x k per component (RGB).
void BlendPreviewColor(TColor& color, const TColor& background, const TColor& amount);

class TShaderPreviewRenderer final : public TPreviewRenderService {
public:
    /// 64 x 64, direct path, both backgrounds white (preset 10); sets the module-wide steps.
    TShaderPreviewRenderer(int32_t userValue, PreviewCallback callback, void* callbackData);
    /// `ReleaseScene`.
    ~TShaderPreviewRenderer();
    TShaderPreviewRenderer(const TShaderPreviewRenderer&) = delete;
    TShaderPreviewRenderer& operator=(const TShaderPreviewRenderer&) = delete;

    /// Called (through a command of number 0 posted to the application) after each render.
    void SetCallback(PreviewCallback callback, void* data);
    /// Nonzero renders through the preview scene, 0 evaluates the shader directly.
    void SetUseScene(int16_t useScene) { fUseScene = useScene; }
    int16_t GetUseScene() const { return fUseScene; }
    void SetBackgrounds(const TColor& first, const TColor& second);

    /// Renders `shader` into its own image, or into a new 64 x 64, 32-bit shared image in the
    /// preview tile store (white) when it has none, and answers that image with its ready flag
    /// set. The image's ready flag is clear while it is rendered; a new image is the caller's
    /// (it has no users yet). A failure is passed on (the image then stays not ready).
    TSharedImage* Render(TShaderNode& shader, const Rect16& area, int32_t value);
    /// The shader node's preview request: `kind` chooses the path (nonzero: the scene), then
    /// `Render`(node, area, option).
    TSharedImage* RenderPreview(TShaderNode& node, const Rect16& area, int32_t kind, int32_t option) override;
    /// The scene object whose shading the next renders show and that object's scene time
    /// (ticks); null and 0 when they show no object.
    void SetPreviewObject(TSceneNode* object, int32_t time) {
        fPreviewObject = object;
        fPreviewTime = time;
    }
    TSceneNode* GetPreviewObject() const { return fPreviewObject; }
    int32_t GetPreviewTime() const { return fPreviewTime; }

    /// When there is no preview scene yet: reads it ('PRVW' 1000; -5 when missing) and makes the
    /// ray tracer on it (-1 when the registry has no 'rend' 'abRT'). A failed read leaves no
    /// scene, so the next call tries again.
    void BuildPreviewScene();
    /// Releases the preview scene and the renderer.
    void ReleaseScene();

    TScene* GetPreviewScene() const { return fPreviewScene; }
    TRendererComponent* GetRenderer() const { return fRenderer; }
    int32_t GetUserValue() const { return fUserValue; }
    int32_t GetRenderValue() const { return fRenderValue; }
    const Rect16& GetArea() const { return fArea; }

private:
    void RenderDirect();
    void RenderScene();
    void ReadPreviewScene();
    void MakeRenderer();

    TShaderNode* fShader = nullptr;
    TRendererComponent* fRenderer = nullptr;
    TSharedImage* fImage = nullptr;
    TScene* fPreviewScene = nullptr;
    int32_t fUserValue;
    int16_t fWidth = kShaderPreviewSize;
    int16_t fHeight = kShaderPreviewSize;
    Rect16 fArea{};
    int16_t fUseScene = 0;
    PreviewCallback fCallback;
    void* fCallbackData;
    TColor fBackground1{10};
    TColor fBackground2{10};
    int32_t fRenderValue = 0;
    TSceneNode* fPreviewObject = nullptr; ///< not owned
    int32_t fPreviewTime = 0;
};

/// The tile store of all preview images: 5 tiles of 0x4000 bytes in the image module's scratch
/// folder, under the image module's tile manager. Made when `make` is set and there is none;
/// otherwise null until made.
TTileStore* GetPreviewTileStore(bool make);
/// Forgets the preview tile store (deleting it when no tile manager owns it). For shutdown and
/// tests; every preview image in it must be gone.
void DeletePreviewTileStore();

/// The one preview renderer that the program's previews share, made on their first demand (no
/// user value, no callback, the direct path; the preview scene is read when a preview first
/// asks for it). It lives until `DisposeSharedPreviews`.
TShaderPreviewRenderer& GetSharedPreviewRenderer();
/// At the program's end, before the component registry and the image module's tile manager go:
/// deletes the shared preview renderer (with its preview scene and ray tracer) and forgets the
/// preview tile store. Nothing of either is left for a later run in the same process.
void DisposeSharedPreviews();
