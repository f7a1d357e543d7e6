// extensions/tests/RayTracerScenes.h: what the ray tracer's tests and benches share, without any
// test framework: the three scenes they render (built in the program's frame from positions
// given with x to the right, y up and z away from the camera), an output image, and a render of
// one frame on worker threads as the render session drives a renderer (one clone per thread,
// tiles of 64 x 64 pixels handed out row by row).
#pragma once

#include "components/TComponentRegistry.h"
#include "extension_api/TImageInterfaces.h"
#include "extension_api/tests/SceneBuilders.h"
#include "extensions/raytracer/RayTracer.h"
#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "imaging/TPixelAccessor.h"
#include "interfaces/IImage.h"
#include "interfaces/IScene.h"
#include "paint/shapes/TPaintShapeList.h"
#include "rendering/TRenderList.h"
#include "rendering/TRendererComponent.h"
#include "scene/NewMaster.h"
#include "scene/RenderPreparation.h"
#include "scene/TCameraNode.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginPrimitive.h"
#include "shading/ShaderComponents.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TImageMap.h"
#include "shading/TMapShader.h"
#include "shading/TValueShader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

namespace raytracer_test {

/// A point given with x to the right, y up and z away from the camera, in the program's frame
/// (x to the right, y away, z up: the two frames differ by one mirror, the swap of y and z).
constexpr Vector3 At(float x, float y, float z) {
    return {x, z, y};
}

struct Rgb {
    float r = 0, g = 0, b = 0;
};

/// What the lighting model reads of a surface.
struct Material {
    Rgb colour;
    float diffuse = 0.8f;
    Rgb specular;
    float exponent = 0;
    float reflection = 0;
    Rgb transparency;
    float refractionIndex = 1;
};

/// A surface of colour `colour` and diffuse `diffuse`, with highlight `specular` of `exponent`.
inline Material Surface(Rgb colour, float diffuse, Rgb specular = {}, float exponent = 0) {
    Material m;
    m.colour = colour;
    m.diffuse = diffuse;
    m.specular = specular;
    m.exponent = exponent;
    return m;
}

inline TColor ColourOf(Rgb c) {
    TColor colour;
    colour.SetRGB(c.r, c.g, c.b);
    return colour;
}

/// A complex shader of plain nodes for `material` (the caller holds its reference); with
/// `colourNode`, that node (whose reference it takes) gives the colour.
inline TComplexShader* NewMaterialShader(const Material& material, TShaderNode* colourNode = nullptr) {
    auto* shader = static_cast<TComplexShader*>(NewShaderNode('scmp'));
    auto putColour = [&](uint32_t channel, Rgb value) {
        auto* node = static_cast<TPlainColorShader*>(NewShaderNode('sclr'));
        node->SetColor(ColourOf(value));
        TShaderNode* slot = node;
        shader->SetSubNode(ChannelToIndex(channel), slot, false);
    };
    auto putValue = [&](uint32_t channel, float value) {
        auto* node = static_cast<TValueShader*>(NewShaderNode('sval'));
        node->SetValue(value);
        TShaderNode* slot = node;
        shader->SetSubNode(ChannelToIndex(channel), slot, false);
    };
    if (colourNode) {
        TShaderNode* slot = colourNode;
        shader->SetSubNode(ChannelToIndex(kColorChannel), slot, false);
    } else {
        putColour(kColorChannel, material.colour);
    }
    putValue(kDiffuseChannel, material.diffuse);
    putColour(kSpecularChannel, material.specular);
    putValue(kExtraValueChannel, material.exponent);
    putValue(kReflectionChannel, material.reflection);
    putColour(kTransparencyChannel, material.transparency);
    return shader;
}

/// `shader` (not taken) becomes the base shader of `master`'s shading.
inline void ShadeMaster(TMaster& master, TShaderNode* shader) {
    master.CreateDefaultShading();
    if (auto* list = dynamic_cast<TPaintShapeList*>(master.GetShading())) list->SetBaseShader(shader);
}

/// The side of the ground plane (centred on the origin).
constexpr float kGroundSize = 4000;

/// A 2 x 2 checker of `a` and `b` as a tiled image map without interpolation, repeated so that
/// each of its pixels covers one unit square of the ground plane (the caller holds its
/// reference).
inline TShaderNode* NewCheckerNode(Rgb a, Rgb b) {
    auto* map = new TImageMap;
    map->AllocateMap(2, 2, 32);
    const Rgb cells[4] = {a, b, b, a};
    TPixelAccessor pixels(*map);
    for (int i = 0; i < 4; ++i) {
        pixels.MoveTo(i % 2, i / 2);
        const Rgb c = cells[i];
        pixels.SetPixel32(uint32_t(c.r * 255 + 0.5f) << 16 | uint32_t(c.g * 255 + 0.5f) << 8 |
                          uint32_t(c.b * 255 + 0.5f));
    }
    auto* node = static_cast<TMapShader*>(NewShaderNode('smap'));
    node->SetMap(map);
    node->GetParams().SetTiled(true);
    node->GetParams().SetInterpolate(false);
    node->GetParams().SetRepeatAcross(int16_t(kGroundSize / 2));
    node->GetParams().SetRepeatDown(int16_t(kGroundSize / 2));
    return node;
}

/// A plug-in primitive master of `type` named `name` in `scene`.
inline TPluginPrimitive* AddPrimitive(TScene& scene, OSType type, const char* name) {
    auto* primitive = dynamic_cast<TPluginPrimitive*>(NewMaster(type));
    primitive->SetName(TString31(name));
    scene.AddMaster(primitive);
    return primitive;
}

/// An instance of `master` named `name` at `position` turned by `matrix`, in the scene's tree.
inline TPrimitiveInstance* Place(TScene& scene, TMaster* master, const char* name, Vector3 position,
                                 const Matrix3& matrix = Matrix3{}) {
    TPrimitiveInstance* instance = NewPrimitiveInstance();
    instance->SetName(TString255(name));
    instance->SetMaster(master);
    instance->SetPosition(position);
    instance->SetMatrix(matrix);
    TTreeItem::InsertChild(scene.GetTreeRoot(), instance);
    return instance;
}

/// A point light at `position` of colour `colour`.
inline TLightNode* AddPointLight(TScene& scene, Vector3 position, Rgb colour) {
    TLightNode* light = NewLightNode('poin');
    TTreeItem::InsertChild(scene.GetTreeRoot(), light);
    light->SetPosition(position);
    const TColor c = ColourOf(colour);
    light->SetLightParameter('colo', &c);
    return light;
}

/// The frame of a `width` x `height` output on `camera`'s film.
inline BBox2 FilmFrame(TCameraNode& camera, int width, int height) {
    BBox2 frame;
    TOutputFormat format;
    format.width = float(width);
    format.height = float(height);
    camera.GetFrameRect(frame, &format);
    return frame;
}

/// A conical camera at `eye` looking at `target` (z up), with a horizontal field of view of
/// `degrees` over the frame of a `width` x `height` output.
inline TCameraNode* AddCamera(TScene& scene, Vector3 eye, Vector3 target, float degrees, int width, int height) {
    TCameraNode* camera = NewCameraNode('coni');
    camera->SetName(TString255("Camera"));
    TTreeItem::InsertChild(scene.GetTreeRoot(), camera);
    Vector3 forward = SubtractVector3(target, eye);
    forward = forward.Scaled(1 / std::sqrt(DotProduct3(forward, forward)));
    Vector3 right = CrossProduct(forward, Vector3{0, 0, 1});
    right = right.Scaled(1 / std::sqrt(DotProduct3(right, right)));
    const Vector3 up = CrossProduct(right, forward);
    Matrix3 axes;
    axes.SetColumns(right, up, forward.Scaled(-1));
    camera->SetPosition(eye);
    camera->SetMatrix(axes);
    const BBox2 frame = FilmFrame(*camera, width, height);
    const float points = (frame.maximum.x - frame.minimum.x) / 2 / std::tan(degrees * float(std::numbers::pi) / 360);
    const OSType lens = 'Zoom';
    const float millimetres = points / 2.8346457f;
    camera->GetCameraComponent()->SetParameter('foca', &lens);
    camera->GetCameraComponent()->SetParameter('zoom', &millimetres);
    return camera;
}

/// A scene and its camera.
struct RayScene {
    std::unique_ptr<TScene> scene;
    TCameraNode* camera = nullptr;
};

/// The settings every scene shares: a white ambient of brightness 0.1 ('cobr') and the
/// background (0.05, 0.05, 0.10) through the background component 'colo', when they can be made.
inline void SetCommonEffects(TScene& scene) {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return;
    if (TExternalComponent* made = registry->NewComponent('ambi', 'cobr')) {
        const TColor white = ColourOf({1, 1, 1});
        const float brightness = 0.1f;
        made->GetParams().SetParam('colo', &white);
        made->GetParams().SetParam('brig', &brightness);
        made->ParametersChanged();
        scene.SetAmbient(static_cast<TPluginDataComponent*>(made)); // takes the reference
    }
    if (TExternalComponent* made = registry->NewComponent('back', raytracer::kColourBackgroundType)) {
        const TColor colour = ColourOf({0.05f, 0.05f, 0.10f});
        made->GetParams().SetParam('colo', &colour);
        made->ParametersChanged();
        scene.SetBackground(static_cast<TPluginDataComponent*>(made)); // takes the reference
    }
}

/// The scene's ambient light, as the render session asks the scene for it.
inline TColor AmbientLightOf(TScene& scene) {
    TColor light;
    void* object = nullptr;
    IUnknown* face = scene.GetExtensionInterface();
    if (face && face->QueryInterface(IID_IScene, &object) == S_OK && object) {
        static_cast<IScene*>(object)->GetAmbientLight(&light);
        static_cast<IScene*>(object)->Release();
    }
    return light;
}

/// A ground plane y = 0 reaching the horizon, shaded by `shader` (not taken).
inline void AddGround(TScene& scene, TShaderNode* shader) {
    TPluginPrimitive* plane = AddPrimitive(scene, 'plan', "Ground");
    const float size[2] = {kGroundSize, kGroundSize};
    plane->GetComponent()->SetParameter('size', size);
    plane->DropFacets();
    ShadeMaster(*plane, shader);
    Place(scene, plane, "Ground", At(0, 0, 0));
}

/// The simple scene: a red sphere on a grey plane under one point light.
inline RayScene SimpleScene(int width, int height) {
    RayScene s{extension_test::NewSceneWithRoot()};
    TScene& scene = *s.scene;
    SetCommonEffects(scene);
    TComplexShader* grey = NewMaterialShader(Surface({0.6f, 0.6f, 0.6f}, 0.8f));
    AddGround(scene, grey);
    grey->Release();
    TPluginPrimitive* sphere = AddPrimitive(scene, 'sp  ', "Sphere");
    TComplexShader* red = NewMaterialShader(Surface({0.8f, 0.2f, 0.2f}, 0.8f));
    ShadeMaster(*sphere, red);
    red->Release();
    Place(scene, sphere, "Sphere", At(0, 1, 0));
    AddPointLight(scene, At(-6, 10, -8), {1, 1, 1});
    s.camera = AddCamera(scene, At(0, 2, -6), At(0, 0.8f, 0), 60, width, height);
    return s;
}

/// A scene with the common effects and a ground plane with a checker of unit squares in
/// (0.75, 0.75, 0.75) and (0.25, 0.25, 0.30), diffuse 0.8.
inline RayScene CheckerScene() {
    RayScene s{extension_test::NewSceneWithRoot()};
    SetCommonEffects(*s.scene);
    TComplexShader* checker =
        NewMaterialShader(Surface({}, 0.8f), NewCheckerNode({0.75f, 0.75f, 0.75f}, {0.25f, 0.25f, 0.30f}));
    AddGround(*s.scene, checker);
    checker->Release();
    return s;
}

/// Ten by ten diffuse, reflective and glass spheres on a checker under two point lights.
inline RayScene SpheresScene(int width, int height) {
    RayScene s = CheckerScene();
    TScene& scene = *s.scene;
    TComponentRegistry* registry = GetComponentRegistry();
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const Rgb colour{0.3f + 0.07f * float(i), 0.35f + 0.05f * float(j), 0.9f - 0.06f * float(i)};
            Material m;
            switch ((i + j) % 3) {
            case 0:
                m = Surface(colour, 0.8f);
                break;
            case 1:
                m = Surface(colour, 0.5f, {0.6f, 0.6f, 0.6f}, 40);
                m.reflection = 0.5f;
                break;
            default:
                m = Surface(colour, 0.1f, {0.8f, 0.8f, 0.8f}, 80);
                m.transparency = {0.95f * 0.9f, 0.97f * 0.9f, 0.9f};
                m.refractionIndex = 1.5f;
                break;
            }
            char name[32];
            std::snprintf(name, sizeof name, "Sphere %d %d", i, j);
            TPluginPrimitive* sphere = AddPrimitive(scene, 'sp  ', name);
            const float radius = 0.42f;
            sphere->GetComponent()->SetParameter('radi', &radius);
            sphere->DropFacets();
            TComplexShader* shader = NewMaterialShader(m);
            ShadeMaster(*sphere, shader);
            shader->Release();
            TPrimitiveInstance* placed = Place(scene, sphere, name, At(float(i) - 4.5f, 0.42f, float(j) - 4.5f));
            if (m.refractionIndex != 1 && registry)
                if (TExternalComponent* made = registry->NewComponent('fraF', raytracer::kFallbackFeatureType)) {
                    made->GetParams().SetParam('IOR ', &m.refractionIndex);
                    made->ParametersChanged();
                    placed->SetRefractionFeature(static_cast<TPluginDataComponent*>(made));
                    made->Release();
                }
        }
    AddPointLight(scene, At(-12, 18, -10), {0.9f, 0.9f, 0.9f});
    AddPointLight(scene, At(10, 14, -14), {0.5f, 0.5f, 0.55f});
    s.camera = AddCamera(scene, At(0, 6.5f, -10.5f), At(0, 0, 0.3f), 60, width, height);
    return s;
}

/// The torus of the mesh scene: 250 x 200 vertices, 100,000 triangles, facing out, in the x-z
/// plane of the description's frame (its axis the y axis).
inline TMeshPrimitive* NewTorusMesh() {
    constexpr int kI = 250, kJ = 200;
    constexpr double R = 2.0, r = 0.8, pi = std::numbers::pi;
    std::vector<FacetVertex> vertices(size_t(kI) * kJ);
    for (int i = 0; i < kI; ++i)
        for (int j = 0; j < kJ; ++j) {
            const double a = 2 * pi * i / kI, b = 2 * pi * j / kJ;
            FacetVertex& v = vertices[size_t(i) * kJ + size_t(j)];
            v.position = At(float((R + r * std::cos(b)) * std::cos(a)), float(r * std::sin(b)),
                            float((R + r * std::cos(b)) * std::sin(a)));
            v.normal = At(float(std::cos(b) * std::cos(a)), float(std::sin(b)), float(std::cos(b) * std::sin(a)));
            v.uv = {float(double(i) / kI), float(double(j) / kJ)};
        }
    auto* mesh = static_cast<TMeshPrimitive*>(NewMaster('im  '));
    mesh->SetName(TString31("Torus"));
    auto vertex = [&](int i, int j) { return vertices[size_t(i % kI) * kJ + size_t(j % kJ)]; };
    for (int i = 0; i < kI; ++i)
        for (int j = 0; j < kJ; ++j) {
            // The frame change is a mirror: the corners go in reverse order to keep facing out.
            FacetRecord first, second;
            first.vertex[0] = vertex(i, j);
            first.vertex[2] = vertex(i, j + 1);
            first.vertex[1] = vertex(i + 1, j + 1);
            second.vertex[0] = vertex(i, j);
            second.vertex[2] = vertex(i + 1, j + 1);
            second.vertex[1] = vertex(i + 1, j);
            mesh->AddFacet(first);
            mesh->AddFacet(second);
        }
    return mesh;
}

/// The torus, tilted 25 degrees about x (its far side rising) and raised by 1.8, on the
/// checker under one point light.
inline RayScene MeshScene(int width, int height) {
    RayScene s = CheckerScene();
    TScene& scene = *s.scene;
    TMeshPrimitive* torus = NewTorusMesh();
    scene.AddMaster(torus);
    TComplexShader* shader = NewMaterialShader(Surface({0.85f, 0.55f, 0.2f}, 0.7f, {0.4f, 0.4f, 0.4f}, 30));
    ShadeMaster(*torus, shader);
    shader->Release();
    // Far side rising: +z (away) turns towards +y (up); in the program's frame y is away, z up.
    const float angle = 25 * float(std::numbers::pi) / 180;
    Matrix3 tilt;
    tilt.SetColumns({1, 0, 0}, {0, std::cos(angle), std::sin(angle)}, {0, -std::sin(angle), std::cos(angle)});
    Place(scene, torus, "Torus", At(0, 1.8f, 0), tilt);
    AddPointLight(scene, At(-8, 14, -10), {1, 1, 1});
    s.camera = AddCamera(scene, At(0, 4.5f, -7.5f), At(0, 0.8f, 0), 55, width, height);
    return s;
}

// Rendering ----------------------------------------------------------------------------------------

/// A 32-bit tiled image of `width` x `height` with its `IImage` (one reference, released with the
/// object), every pixel `fill`.
class OutputImage {
public:
    OutputImage(int width, int height, uint32_t fill = 0) : fWidth(width), fHeight(height) {
        IUnknown* object = NewTiledImageObject();
        void* image = nullptr;
        object->QueryInterface(IID_IImage, &image);
        object->Release();
        fImage = static_cast<IImage*>(image);
        fImage->LayOutTiles(width, height, 32, fill, 1);
    }
    ~OutputImage() { fImage->Release(); }
    OutputImage(const OutputImage&) = delete;
    OutputImage& operator=(const OutputImage&) = delete;

    IImage* Get() const { return fImage; }
    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    /// The 32-bit word of pixel (x, y).
    uint32_t At(int x, int y) const {
        fImage->MoveTo(int16_t(x), int16_t(y));
        return fImage->GetPixel32();
    }
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < fHeight; ++y)
            for (int x = 0; x < fWidth; ++x) pixels.push_back(At(x, y));
        return pixels;
    }

private:
    int fWidth, fHeight;
    IImage* fImage = nullptr;
};

/// The film-to-pixel mapping of a `width` x `height` frame of `camera`, as the render session
/// computes it.
inline void FilmMapping(TCameraNode& camera, int width, int height, Vector2& origin, float& scale) {
    const BBox2 film = FilmFrame(camera, width, height);
    const float filmWidth = film.maximum.x - film.minimum.x, filmHeight = film.maximum.y - film.minimum.y;
    scale = std::max(float(width) / filmWidth, float(height) / filmHeight);
    origin = {-(film.minimum.x / filmWidth) * float(width), film.maximum.y / filmHeight * float(height)};
}

inline raytracer::TRayCounts RayCounts(TRendererComponent& renderer);

/// One frame rendered by `renderer` on `threads` of the program's worker threads (OS threading
/// must be on), each with a clone of its own (made and released on the thread), tiles of 64 x 64 handed out row by row; `buffers` (or
/// null) go to each clone's G-buffer interface; `progress` is handed to each clone. The first
/// failure of any worker is raised again once all have ended. Answers the rays of the frame.
inline raytracer::TRayCounts RenderFrame(TRendererComponent& renderer, RayScene& s, int threads, IImage* output,
                        const TGBufferList* buffers = nullptr, RenderProgressProc progress = nullptr,
                        void* context = nullptr) {
    int32_t width = 0, height = 0, depth = 0, channels = 0;
    uint32_t fill = 0;
    output->GetInfo(&width, &height, &depth, &channels, &fill);
    Vector2 origin;
    float scale = 1;
    FilmMapping(*s.camera, width, height, origin, scale);
    TSceneNode* root = s.scene->GetTreeRoot();
    IRenderList* list = s.scene->GetRenderList();
    const TColor ambient = AmbientLightOf(*s.scene);
    // What the workers read of the scene, prepared before they start (as the render session does).
    PrepareNodesForRenderWorkers(root, s.camera);
    std::atomic<int> next{0};
    const int columns = (width + 63) / 64, rows = (height + 63) / 64;
    std::mutex failureLock;
    std::exception_ptr failure;
    std::atomic<bool> failed = false; // read by the other workers between tiles
    auto work = [&] {
        TRendererComponent* clone = nullptr;
        TFailureFrame frame; // as every render worker has: the renderer's failures land here
        try {
            clone = static_cast<TRendererComponent*>(renderer.Clone());
            clone->SetScene(root);
            clone->SetCamera(s.camera);
            clone->SetRenderList(list);
            clone->SetAmbientLight(ambient);
            clone->SetOutput(output);
            if (buffers)
                if (IRendererGBuffers* gbuffers = clone->GetGBufferInterface()) {
                    gbuffers->SetGBuffers(buffers);
                    gbuffers->Release();
                }
            try {
                clone->PrepareRender(Rect16{0, 0, int16_t(height), int16_t(width)}, origin, scale, progress, context);
                for (int tile = next++; tile < columns * rows && !failed; tile = next++) {
                    const int16_t top = int16_t(tile / columns * 64), left = int16_t(tile % columns * 64);
                    clone->RenderRect(5, Rect16{top, left, int16_t(std::min<int>(top + 64, height)),
                                                int16_t(std::min<int>(left + 64, width))});
                }
            } catch (...) {
                clone->EndRender();
                throw;
            }
            clone->EndRender();
            frame.Remove();
        } catch (...) {
            std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
            failed = true;
        }
        if (clone) clone->Release();
    };
    const raytracer::TRayCounts before = RayCounts(renderer);
    // The program's worker threads (per-thread globals, and with them the per-thread clones of
    // the scene's effects), served until each has ended, as the render process serves them.
    TCallMarshaller mailbox;
    struct Body {
        static void Run(OSThreadId, void* data) { (*static_cast<decltype(work)*>(data))(); }
    };
    int running = 0;
    for (int i = 0; i < threads; ++i) {
        StartOSThread(0, &Body::Run, &work, &mailbox);
        ++running;
    }
    while (running > 0) {
        TMainThreadCall* call = nullptr;
        if (!mailbox.Receive(call)) continue;
        if (!call) --running;
        mailbox.Reply(call ? call->Perform(TMainThreadCall::Marshal::No) : 0);
    }
    if (failure) std::rethrow_exception(failure);
    raytracer::TRayCounts counts = RayCounts(renderer);
    counts.camera -= before.camera;
    counts.reflected -= before.reflected;
    counts.refracted -= before.refracted;
    counts.shadow -= before.shadow;
    return counts;
}

/// The rays `renderer` and its clones traced so far.
inline raytracer::TRayCounts RayCounts(TRendererComponent& renderer) {
    raytracer::TRayCounts counts;
    void* statistics = nullptr;
    if (renderer.GetRendererInterface()->QueryInterface(raytracer::IID_IRayTracerStatistics, &statistics) == S_OK) {
        static_cast<raytracer::IRayTracerStatistics*>(statistics)->GetRayCounts(&counts);
        static_cast<raytracer::IRayTracerStatistics*>(statistics)->Release();
    }
    return counts;
}

} // namespace raytracer_test
