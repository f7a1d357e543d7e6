// paint/module/TShaderPreviewRenderer.cpp
#include "paint/module/TShaderPreviewRenderer.h"

#include "components/TComponentRegistry.h"
#include "components/TParamBlock.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "image_module/TTessikApplication.h"
#include "image_store/TSharedImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TTileStore.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "rendering/TRenderList.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRendererComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

// Renders a shader into a small image by one of two paths. Render picks the target image, marks it
// not ready, and then either evaluates the shader at every pixel or puts it on the last object of
// a preview scene and runs a renderer component over that. The scene and its renderer are built on
// first need and kept until ReleaseScene. The fields for the current shader and image belong to
// the render under way and are null again after it. Images made here take their tiles from one
// shared store, which has to outlive them.
float gPreviewCoordinateStep = 0.125f;
float gPreviewUVStep = 1.0f / 64.0f;
float gPreviewPixelStep = 1.0f;

namespace {

TTileStore* gPreviewTileStore = nullptr;
TShaderPreviewRenderer* gSharedPreviewRenderer = nullptr;

/// The preview store's geometry: 5 tiles of 0x4000 bytes (one 64 x 64 image of 32 bits each).
constexpr int16_t kPreviewStoreTiles = 5;
constexpr int32_t kPreviewTileBytes = 0x4000;
/// The yield before each row of a direct preview, in ticks.
constexpr int32_t kRowYieldTicks = 15;

// The comparison is exact, so even a tiny component counts as not black and its blend still runs.
bool IsBlack(const TColor& color) {
    float r, g, b;
    color.GetRGB(r, g, b);
    return r == 0 && g == 0 && b == 0;
}

/// The defaults of a direct preview's shading record.
void SetRecordDefaults(ShadingRecord& record, const Vector3& normal) {
    record = ShadingRecord{};
    record.color.SetRGB(1.0f, 0.0f, 0.0f);
    record.specular.SetRGB(0.5f, 0.5f, 0.5f);
    record.diffuse = 0.5f;
    // The two renderer values after the diffuse value.
    const float ones[2] = {1.0f, 1.0f};
    std::memcpy(record.renderer, ones, sizeof ones);
    record.reflection.SetRGB(0, 0, 0);
    record.transparency.SetRGB(0, 0, 0);
    record.extraColor.SetRGB(0, 0, 0);
    record.extraValue = 1.0f;
    record.normal = normal;
}

uint32_t PackedOf(const TColor& color) {
    uint16_t r, g, b;
    color.GetRGB16(r, g, b);
    // Each 16-bit component keeps its high byte, and the top byte of the pixel stays 0: (0xFFFF,
    // 0x8000, 0) gives 0xFF8000.
    return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
}

} // namespace

uint8_t PreviewGreyOfValue(float value) {
    // Without this case 1.0 would wrap round: floor(256) mod 256 is 0, which gives 255, the same
    // grey as 0.0.
    if (value == 1.0f) return 0;
    // In double, v x 256 stays finite for every finite float; the remainder is taken into 0..255.
    double remainder = 0;
    if (std::isfinite(value)) {
        // 0.25 gives 64 and so grey 191. For -0.25 fmod answers -64, which the next line lifts to
        // 192, giving grey 63; unlifted, the result would exceed a byte.
        remainder = std::fmod(std::floor(double(value) * 256.0), 256.0);
        if (remainder < 0) remainder += 256.0;
    }
    return static_cast<uint8_t>(255 - static_cast<int32_t>(remainder));
}

void BlendPreviewColor(TColor& color, const TColor& background, const TColor& amount) {
    float kr, kg, kb;
    amount.GetRGB(kr, kg, kb);
    if (kr == 1.0f && kg == 1.0f && kb == 1.0f) {
        color = background;
        return;
    }
    float cr, cg, cb, br, bg, bb;
    color.GetRGB(cr, cg, cb);
    background.GetRGB(br, bg, bb);
    // With an amount of 0.25, a component of 0.8 over a background of 0.4 becomes 0.6 + 0.1 = 0.7.
    color.SetRGB((1 - kr) * cr + br * kr, (1 - kg) * cg + bg * kg, (1 - kb) * cb + bb * kb);
}

// TShaderPreviewRenderer ----------------------------------------------------------------------------

TShaderPreviewRenderer::TShaderPreviewRenderer(int32_t userValue, PreviewCallback callback, void* callbackData)
    : fUserValue(userValue), fCallback(callback), fCallbackData(callbackData) {
    // The steps are shared by the whole module, so making another renderer resets them for
    // existing ones too. Over 64 pixels the texture coordinates run from 0 to 7.875 and UV from 0
    // to 63/64.
    gPreviewCoordinateStep = 0.125f;
    gPreviewUVStep = 1.0f / std::sqrt(4096.0f);
}

TShaderPreviewRenderer::~TShaderPreviewRenderer() {
    ReleaseScene();
}

void TShaderPreviewRenderer::SetCallback(PreviewCallback callback, void* data) {
    fCallback = callback;
    fCallbackData = data;
}

void TShaderPreviewRenderer::SetBackgrounds(const TColor& first, const TColor& second) {
    fBackground1 = first;
    fBackground2 = second;
}

TSharedImage* TShaderPreviewRenderer::RenderPreview(TShaderNode& node, const Rect16& area, int32_t kind,
                                                    int32_t option) {
    // The choice stays in force after this call: it replaces what SetUseScene set, also for later
    // direct calls of Render.
    fUseScene = kind != 0 ? 1 : 0;
    return Render(node, area, option);
}

TSharedImage* TShaderPreviewRenderer::Render(TShaderNode& shader, const Rect16& area, int32_t value) {
    // Stays null when the shader brings its own image, so the failure path deletes only an image
    // this call made.
    TSharedImage* made = nullptr;
    TFailureFrame frame;
    try {
        // 1.
        fShader = &shader;
        fArea = area;
        fRenderValue = value;
        // 2. The shader's own image, else a new white one in the preview store.
        fImage = shader.GetImage();
        if (!fImage) {
            made = new TSharedImage;
            made->SetTileStore(GetPreviewTileStore(true));
            made->Allocate(fWidth, fHeight, 32);
            fImage = made;
        }
        // 3. The shader drops what it cached, so that the preview shows its current values.
        shader.Invalidate();
        fImage->SetReady(false);
        // 4.
        if (fUseScene)
            RenderScene();
        else
            RenderDirect();
        // 5.
        if (fCallback) PostCallback(fCallback, fCallbackData);
        // Set last, so that a failure in either path, or while posting the callback, leaves the
        // image not ready.
        fImage->SetReady(true);
        frame.Remove();
    } catch (const TFailure& failure) {
        // A new image nobody has seen goes again; the shader's own stays (not ready).
        delete made;
        // The job fields are cleared here as well, because Failure passes the error on and the
        // clearing below is not reached.
        fImage = nullptr;
        fShader = nullptr;
        Failure(failure.Number(), failure.Message());
    }
    TSharedImage* image = fImage;
    fImage = nullptr;
    fShader = nullptr;
    return image;
}

void TShaderPreviewRenderer::RenderDirect() {
    TShaderNode& shader = *fShader;
    // 1. A primitive painted shape is the shading state over the patch.
    struct Held {
        // Held by a local object so that the shape is released on every way out, including a
        // failure raised by the shader in the middle of a row.
        TPrimitivePaintShape* shape = new TPrimitivePaintShape;
        ~Held() { shape->Release(); }
    } held;
    TPrimitivePaintShape& shape = *held.shape;
    shape.SetBoundsRect(UVRect{0, 0, float(fHeight), float(fWidth)});
    UVSpaceRecord space;
    space.minimum = {0, 0};
    space.maximum = {1, 1};
    PaintShapeBounds element = shape.GetBoundsRecord();
    // Covering the whole patch, it lays pictures over the patch's UV range.
    element.mapBox = UVRect{space.minimum.y, space.minimum.x, space.maximum.y, space.maximum.x};

    // 2.
    const Vector3 normal{0, 0, 1};
    ShadingRecord record;
    SetRecordDefaults(record, normal);
    SurfacePoint point;
    point.normal = normal;
    // One step of 1/64 in u moves the position by 1, so a whole unit of u spans 64. The v
    // derivative is negative because v grows with the row number while the y position falls.
    point.dPdu = {gPreviewPixelStep / gPreviewUVStep, 0, 0};
    point.dPdv = {0, -gPreviewPixelStep / gPreviewUVStep, 0};
    ShadeRequest request;
    // The request holds pointers, so what the loop writes into the point and the record reaches
    // the shader without filling the request again.
    request.point = &point;
    request.record = &record;
    request.uvSpace = &space;

    const uint32_t channel = shader.GetChannel();
    const bool complex = shader.IsGlobalShader();
    TPixelAccessor pixels(*fImage);
    // 3.
    for (int32_t i = 0; i < fHeight; ++i) {
        // Other threads may run here, so the shader and the image must stay alive across the whole
        // loop, not just for one row.
        CoYieldBackground(kRowYieldTicks);
        pixels.MoveTo(0, i);
        for (int32_t j = 0; j < fWidth; ++j) {
            // Row 0 lies at y = 64 and row 63 at y = 1. Pixel j = 16, i = 10 gets position (16,
            // 54, 0), texture coordinates (2, 1.25, 0), u = 0.25 and v = 0.15625.
            point.position = {j * gPreviewPixelStep, (fHeight - i) * gPreviewPixelStep, 0};
            // The texture coordinates go to the caller's part of the point, in both slots.
            const Vector3 coordinates{j * gPreviewCoordinateStep, i * gPreviewCoordinateStep, 0};
            std::memcpy(point.caller, &coordinates, sizeof coordinates);
            std::memcpy(point.caller + sizeof coordinates, &coordinates, sizeof coordinates);
            point.u = j * gPreviewUVStep;
            point.v = i * gPreviewUVStep;
            // Set again for each pixel, since the shader gets the element by pointer and may leave
            // another coverage in it.
            element.coverage = 1.0f;
            uint32_t pixel = 0;
            // A global shader takes the full shading path in the last branch, even when its
            // channel is a colour or a value.
            if (!complex && IsColorChannel(channel)) {
                TColor color = record.color;
                shader.GetColor(color, request, &element);
                pixel = PackedOf(color);
            } else if (!complex && (IsValueChannel(channel) || channel == kNormalChannel)) {
                float v = 0;
                shader.GetValue(v, request, &element);
                // The multiplication copies the grey byte into all three components: 191 (0xBF)
                // becomes 0xBFBFBF.
                pixel = PreviewGreyOfValue(v) * 0x010101u;
            } else {
                // The shader writes its results into the record, so the previous pixel's
                // transparency, reflection and extra colour have to go first.
                SetRecordDefaults(record, normal);
                request.channels = kAllChannels;
                shader.ShadeChannel(request, &element);
                TColor color = record.color;
                // The order matters: transparency mixes in the first background, reflection then
                // mixes the second one into that result, and the extra colour is added on top.
                // Only the addition needs a limit: 0.8 + 0.5 is held at 1.0.
                if (!IsBlack(record.transparency)) BlendPreviewColor(color, fBackground1, record.transparency);
                if (!IsBlack(record.reflection)) BlendPreviewColor(color, fBackground2, record.reflection);
                if (!IsBlack(record.extraColor)) {
                    float cr, cg, cb, ar, ag, ab;
                    color.GetRGB(cr, cg, cb);
                    record.extraColor.GetRGB(ar, ag, ab);
                    color.SetRGB(std::fmin(cr + ar, 1.0f), std::fmin(cg + ag, 1.0f), std::fmin(cb + ab, 1.0f));
                }
                pixel = PackedOf(color);
            }
            pixels.SetPixel32(pixel);
            pixels.NextColumn();
        }
    }
}

void TShaderPreviewRenderer::RenderScene() {
    // 1.
    BuildPreviewScene();
    // 2.
    fImage->DiscardTiles();
    // 3. The scene's last object carries the shader on its base shape.
    const int32_t count = fPreviewScene->GetObjectCount();
    // Objects are counted from 1 here, so the count itself is the index of the last one.
    TObjectNode* node = count > 0 ? fPreviewScene->GetObject(count) : nullptr;
    if (!node) Failure(-5);
    TPrimitivePaintShape* base = nullptr;
    // The object's own shading comes first; its master's is consulted only when that gives no base
    // shape.
    if (auto* own = static_cast<TPaintShapeList*>(node->GetShadingElement())) base = own->GetBaseShape();
    if (!base && node->GetMaster())
        if (auto* shading = static_cast<TPaintShapeList*>(node->GetMaster()->GetShading()))
            base = shading->GetBaseShape();
    if (!base) Failure(-5);
    // A clone of the shader, not its values copied into the shape's old one: the old one may be
    // of the same kind and animated in the scene.
    base->SetShader(nullptr);
    base->SetShader(fShader);
    node->InvalidateShading();
    // 4.
    const Rect16 area{0, 0, fHeight, fWidth};
    const Vector2 centre{fWidth / 2.0f, fHeight / 2.0f};
    // 5.
    const int32_t preview = 1;
    fRenderer->GetParams().SetParam(kPreviewRendererOption, &preview);
    fRenderer->ParametersChanged();
    // This method holds its own reference to the output. On both ways out it is released only
    // after the renderer has been told to let go of it.
    IUnknown* output = MakeOutputInterface(fImage);
    fRenderer->SetOutput(output);
    TFailureFrame frame;
    try {
        fRenderer->PrepareRender(area, centre, kPreviewFilmScale, nullptr, nullptr);
        fRenderer->RenderRect(6, area);
        fRenderer->EndRender();
        fRenderer->SetOutput(nullptr);
        if (output) output->Release();
        frame.Remove();
    } catch (const TFailure& failure) {
        // The renderer ends its frame and lets go of the output also after a failure.
        fRenderer->EndRender();
        fRenderer->SetOutput(nullptr);
        if (output) output->Release();
        Failure(failure.Number(), failure.Message());
    }
}

void TShaderPreviewRenderer::BuildPreviewScene() {
    // The scene pointer stands for both parts: a failure to make the renderer releases the scene
    // again, so a scene left from an earlier build has its renderer too.
    if (fPreviewScene) return;
    ReadPreviewScene();
    TFailureFrame frame;
    try {
        MakeRenderer();
        frame.Remove();
    } catch (const TFailure& failure) {
        // Without a renderer the scene is of no use: the next build starts over.
        ReleaseScene();
        Failure(failure.Number(), failure.Message());
    }
}

void TShaderPreviewRenderer::ReadPreviewScene() {
    KResourceRef resource = GetResource(kPreviewSceneResource, kPreviewSceneID);
    if (!resource) Failure(-5);
    std::unique_ptr<KResourceStream> stream(NewResourceStream(resource));
    auto* scene = new TScene;
    TFailureFrame frame;
    try {
        scene->EnableAnimation(true);
        scene->ReadFromStream(*stream);
        frame.Remove();
    } catch (const TFailure& failure) {
        delete scene;
        Failure(failure.Number(), failure.Message());
    }
    // The field is set only once the whole scene has been read, so a half-read one never looks
    // like a finished build.
    fPreviewScene = scene;
}

void TShaderPreviewRenderer::MakeRenderer() {
    TComponentRegistry* registry = GetComponentRegistry();
    TExternalComponent* component =
        registry ? registry->NewComponent(kPreviewRendererFamily, kPreviewRendererID) : nullptr;
    if (!component) Failure(-1);
    fRenderer = static_cast<TRendererComponent*>(component);
    fRenderer->SetScene(fPreviewScene->GetTreeRoot());
    fRenderer->SetCamera(static_cast<TCameraNode*>(fPreviewScene->GetDefaultCamera()));
    fRenderer->SetRenderList(fPreviewScene->GetRenderList());
}

void TShaderPreviewRenderer::ReleaseScene() {
    // The renderer goes first because it was given the scene's tree, camera and render list; it
    // must not be left pointing into a deleted scene.
    if (fRenderer) fRenderer->Release();
    fRenderer = nullptr;
    delete fPreviewScene;
    fPreviewScene = nullptr;
}

// The preview tile store ------------------------------------------------------------------------------

TTileStore* GetPreviewTileStore(bool make) {
    if (!gPreviewTileStore && make) {
        TString255 folder;
        GetImageScratchFolder(folder);
        gPreviewTileStore = new TTileStore(GetTileMemoryManager(), folder, 1, kPreviewStoreTiles, kPreviewTileBytes);
    }
    return gPreviewTileStore;
}

void DeletePreviewTileStore() {
    // A store under a manager is the manager's to delete.
    if (gPreviewTileStore && !gPreviewTileStore->GetManager()) delete gPreviewTileStore;
    gPreviewTileStore = nullptr;
}

// The shared preview renderer -------------------------------------------------------------------------

TShaderPreviewRenderer& GetSharedPreviewRenderer() {
    if (!gSharedPreviewRenderer) gSharedPreviewRenderer = new TShaderPreviewRenderer(0, nullptr, nullptr);
    return *gSharedPreviewRenderer;
}

void DisposeSharedPreviews() {
    // The global is null before the destructor runs, so a request made during the teardown cannot
    // get the dying renderer.
    delete std::exchange(gSharedPreviewRenderer, nullptr);
    DeletePreviewTileStore();
}
