// The module "RayTracer" as the program uses it: its components found by the scan, the renderer
// made through the registry and driven as the render session drives it (a clone per worker
// thread, tiles of 64 x 64), checked against exact geometry, the lighting model and itself.
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extensions/tests/RayTracerScenes.h"
#include "extensions/tests/SessionOutputs.h"

#include "app/TSceneDocument.h"
#include "components/ComponentHost.h"
#include "components/ExtensionInterfaces.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/NodeClassFactory.h"
#include "extension_api/SceneInterfaces.h"
#include "extension_api/THostServices.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/TempFolder.h"
#include "foundation/tests/support/WorkerResourceContexts.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "image_store/TStoredImage.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/ICameraNode.h"
#include "interfaces/IObjectNode.h"
#include "interfaces/NativeWrappers.h"
#include "paint/shapes/InitPaint.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"
#include "scene/TLightNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TShadingElement.h"
#include "shading/ShaderComponents.h"
#include "shading/TImageMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace RayTracerModuleTestFile {

namespace {

using extension_test::ExtensionHost;
using extension_test::TInterfacesFirst;
using raytracer_test::OutputImage;
using raytracer_test::RayScene;
using extension_test::SessionOutputs;

// Takes the four bytes from the highest down, so 'rend' reads back as "rend". The braces choose
// the character-list constructor, so the result has four characters even when one of them is zero.
std::string IdText(OSType code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

/// A frame rendered with the object-number and u, v G-buffers (slots 8, 9 and 10).
struct TMappedFrame {
    // The frame is rendered inside the constructor, so the four images are complete as soon as the
    // object exists. The buffer list is a local that only points at the images, which is enough
    // because it is needed only until RenderFrame returns.
    TMappedFrame(TRendererComponent& renderer, RayScene& scene, int width, int height, int threads)
        : output(width, height), objects(width, height), us(width, height), vs(width, height) {
        // The slot numbers are the contract with the renderer: the tests read slot 8 as object
        // numbers and slots 9 and 10 as fixed-point u and v. Swapping 9 and 10 would swap the
        // coordinates without any error here.
        TGBufferList buffers;
        buffers.images[8] = objects.Get();
        buffers.images[9] = us.Get();
        buffers.images[10] = vs.Get();
        raytracer_test::RenderFrame(renderer, scene, threads, output.Get(), &buffers);
    }
    OutputImage output, objects, us, vs;
};

/// The scanned program with OS threads on (real locks, as on the program's machines), each worker
/// with resources of its own, and the shaders and painted-shape lists started as the program's
/// start-up does.
class RayTracerModule : private OSThreadingScope, private TInterfacesFirst, public ExtensionHost {
protected:
    // The bases are built from left to right, so the threading scope and TInterfacesFirst are in
    // place before the host is, and go away after it. The member fWorkerResources is also ready
    // before this body runs.
    RayTracerModule() {
        RegisterShaderComponents(*fRegistry);
        RegisterMapFactories();
        InitPaint();
    }
    // This body runs before the members and bases are destroyed, so the shape lists and the
    // shading element maker are put away while the host still stands. Passing null leaves no maker
    // installed for the next test.
    ~RayTracerModule() override {
        DisposePaint();
        InstallShadingElementMaker(nullptr);
    }

    /// A new ray tracer through the registry with anti-aliasing `antiAliasing` (one reference,
    /// the caller's); null when it cannot be made.
    TRendererComponent* NewRayTracer(bool antiAliasing) {
        // A null component stays null through the cast, so the single test below covers both a
        // component that was not made and one that is not a renderer.
        auto* renderer = dynamic_cast<TRendererComponent*>(fRegistry->NewComponent('rend', 'abRT'));
        if (!renderer) return nullptr;
        // SetParam takes the address of the value, so the flag has to sit in a one-byte variable
        // of its own. ParametersChanged comes after the write, so that the component is told once
        // the new value is in place.
        const uint8_t on = antiAliasing ? 1 : 0;
        renderer->GetParams().SetParam('AAon', &on);
        renderer->ParametersChanged();
        return renderer;
    }

private:
    // As a member of the fixture it outlasts the test body, and so every render a test starts. It
    // is destroyed before the host base is.
    WorkerResourceContexts fWorkerResources{TESSERA_DTA_PATH};
};

/// Releases a component at the end of a scope.
struct ReleaseComponent {
    // Components are reference counted, so they are given up with Release and not with delete.
    // HeldRenderer thereby owns exactly the one reference that NewRayTracer or NewComponent
    // returned.
    void operator()(TExternalObject* object) const {
        if (object) object->Release();
    }
};
using HeldRenderer = std::unique_ptr<TRendererComponent, ReleaseComponent>;

/// The film point and the camera ray of pixel (x, y) as the renderer makes them.
struct CameraRay {
    // The direction need not have unit length. MeetsSphere divides by its squared length, and the
    // shadow tests rely on this when they pass the whole vector from a ground point to the light.
    Vector3 origin, direction;
};
// Samples the pixel's centre and turns y round, because rows count downwards while film y grows
// upwards. With origin (32, 24) and scale 10, pixel (0, 0) gives ((0.5 - 32) / 10, (24 - 0.5) /
// 10) = (-3.15, 2.35). Returns nothing when the camera lacks the interface or makes no ray for the
// point.
std::optional<CameraRay> RayOfPixel(TCameraNode& camera, Vector2 origin, float scale, int x, int y) {
    Vector2 film{(float(x) + 0.5f - origin.x) / scale, (origin.y - (float(y) + 0.5f)) / scale};
    void* face = nullptr;
    // The query hands over a reference of its own, which is released below before the result is
    // looked at, so neither way out leaks it. The cast from void* is right only for the very
    // interface that was asked for.
    if (camera.GetExtensionInterface()->QueryInterface(IID_ICameraNode, &face) != S_OK) return std::nullopt;
    auto* node = static_cast<ICameraNode*>(face);
    CameraRay ray;
    const bool made = node->UVToRay(&film, &ray.origin, &ray.direction) != 0;
    node->Release();
    if (!made) return std::nullopt;
    return ray;
}

/// Calls `visit`(x, y, ray) with the camera ray of every pixel of a `width` x `height` frame of
/// `camera`, as the renderer makes it.
template <class Visit>
void ForEachPixelRay(TCameraNode& camera, int width, int height, Visit visit) {
    // The mapping from pixels to film depends only on the camera and the frame size, so it is
    // worked out once. The size must be that of the rendered frame; with another one the rays
    // would no longer belong to the pixels they are compared with.
    Vector2 origin;
    float scale = 0;
    raytracer_test::FilmMapping(camera, width, height, origin, scale);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::optional<CameraRay> ray = RayOfPixel(camera, origin, scale, x, y);
            // A failed ASSERT returns from this function only, not from the test that called it,
            // and one inside `visit` leaves only that call. The tests therefore check afterwards
            // how many pixels they really looked at.
            ASSERT_TRUE(ray) << "pixel " << x << ", " << y;
            visit(x, y, *ray);
        }
}

/// The object number the renderer writes for `node`: its object index + 1.
int32_t ObjectNumberOf(TSceneNode* node) {
    // Adding one keeps 0 free for pixels that show no object: index 0 is written as 1. A node
    // without the interface leaves the index at -1 and so also yields 0, which is why the tests
    // compare numbers taken from nodes known to be objects.
    void* face = nullptr;
    int32_t index = -1;
    if (node->GetExtensionInterface()->QueryInterface(IID_IObjectNode, &face) == S_OK) {
        static_cast<IObjectNode*>(face)->GetObjectIndex(&index);
        static_cast<IObjectNode*>(face)->Release();
    }
    return index + 1;
}

/// The node named `name`.
TSceneNode* ChildNamed(TScene& scene, const char* name) {
    // The callers cast the result to the node type they expect without a check, so the name has to
    // belong to a node of that type in the scene that is passed.
    return scene.FindNodeByName(TString255(name));
}

/// The G-buffer list of one object-number image.
struct ObjectChannel {
    // The list refers to the image held beside it, so the two live and die together and the list
    // may be handed to a render for as long as this object exists.
    explicit ObjectChannel(int width, int height) : image(width, height, 0) { list.images[8] = image.Get(); }
    OutputImage image;
    TGBufferList list;
};

/// Whether the ray meets the sphere of `centre` and `radius`, in double precision.
bool MeetsSphere(const CameraRay& ray, Vector3 centre, double radius) {
    // Works relative to the centre and solves a*t*t + 2*b*t + c = 0. Only the far root has to be
    // positive, so a ray that starts inside counts as a hit and a sphere behind does not. From (0,
    // 0, -5) along (0, 0, 1) with radius 1: a = 1, b = -5, c = 24, discriminant 1, far root 6, a
    // hit. Along (0, 0, -1) the far root is -4, a miss.
    const double ox = double(ray.origin.x) - centre.x, oy = double(ray.origin.y) - centre.y,
                 oz = double(ray.origin.z) - centre.z;
    const double dx = ray.direction.x, dy = ray.direction.y, dz = ray.direction.z;
    const double a = dx * dx + dy * dy + dz * dz, b = ox * dx + oy * dy + oz * dz;
    const double c = ox * ox + oy * oy + oz * oz - radius * radius;
    // This is a quarter of the usual discriminant, because b holds half of the linear term. Zero
    // means that the ray just touches the sphere, and that counts as a meeting.
    const double discriminant = b * b - a * c;
    if (discriminant < 0) return false;
    return (-b + std::sqrt(discriminant)) / a > 0;
}

/// The ray parameter of the ray's hit with the triangle (double precision), or -1.
double TriangleHit(const double o[3], const double d[3], const double p[9]) {
    // The Moeller-Trumbore test; `p` holds three corners of three coordinates each. For the
    // corners (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.25, -1) along (0, 0, 1): a = -1, u
    // = 0.25, v = 0.25 and the result is 1.
    const double e1[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]}, e2[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
    const double h[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const double a = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
    // Zero means that the ray runs parallel to the triangle's plane or that the triangle has no
    // area. The sign is not looked at, so a triangle is hit from both of its sides.
    if (a == 0) return -1;
    const double f = 1 / a, s[3] = {o[0] - p[0], o[1] - p[1], o[2] - p[2]};
    const double u = f * (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]);
    if (u < 0 || u > 1) return -1;
    const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const double v = f * (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]);
    if (v < 0 || u + v > 1) return -1;
    // The value is negative for a triangle behind the origin, so callers have to ask for a result
    // above 0 rather than for one other than -1.
    return f * (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]);
}

// Registration -------------------------------------------------------------------------------------

TEST_F(RayTracerModule, TheScanRegistersTheRendererItsFeaturesAndTheBackground) {
    // The registry is filled by the scan, so without it the checks below would only repeat the
    // same failure for each component.
    ASSERT_TRUE(fScanned);
    const std::pair<OSType, OSType> components[] = {
        {'rend', 'abRT'}, {'shdF', 'RayT'}, {'fleF', 'RayT'}, {'fraF', 'RayT'}, {'back', 'colo'}};
    for (const auto& [family, id] : components) {
        EXPECT_NE(nullptr, Find(family, id)) << IdText(family) << " " << IdText(id);
        // Finding the entry shows only that the component was registered. Making one shows that
        // its code can be reached and built as well; the new component carries a reference that
        // has to be given back.
        TExternalComponent* made = fRegistry->NewComponent(family, id);
        EXPECT_NE(nullptr, made) << IdText(family) << " " << IdText(id) << " is made";
        if (made) made->Release();
    }
    EXPECT_EQ(0, fAlerts.Count());
}

// Two ids besides the renderer's own must lead to it. The renderer's own id is in the list too, so
// that adding the aliases cannot cost it its place.
TEST_F(RayTracerModule, SettingsNamingTheOldRayTracersRenderWithIt) {
    AddRendererAliases(*fRegistry);
    for (OSType alias : {OSType('rayt'), OSType('kbmR'), OSType('abRT')}) {
        HeldRenderer renderer(dynamic_cast<TRendererComponent*>(fRegistry->NewComponent('rend', alias)));
        ASSERT_NE(nullptr, renderer) << IdText(alias);
        void* statistics = nullptr;
        // The statistics interface serves as the mark of identity: the ids asked for differ, but
        // what answers must offer this interface. The reference it yields is released through
        // IUnknown, since nothing is read from it.
        EXPECT_EQ(S_OK, renderer->GetRendererInterface()->QueryInterface(raytracer::IID_IRayTracerStatistics,
                                                                          &statistics))
            << IdText(alias) << " is the ray tracer";
        if (statistics) static_cast<IUnknown*>(statistics)->Release();
        EXPECT_TRUE(renderer->SupportsThreads());
    }
}

// The feature components must be installed before the instance and the light are constructed, as
// it is their construction that is expected to pick up the defaults.
TEST_F(RayTracerModule, NewInstancesAndLightsTakeItsFeaturesByDefault) {
    InstallFeatureComponents();
    {
        // The inner block destroys the instance and the light, with the features they hold, before
        // the feature components are removed. Without it they would live until the end of the
        // test, past the removal.
        TPrimitiveInstance instance;
        ASSERT_NE(nullptr, instance.GetReflectionFeature());
        ASSERT_NE(nullptr, instance.GetRefractionFeature());
        EXPECT_EQ('RayT', instance.GetReflectionFeature()->GetType());
        EXPECT_EQ('RayT', instance.GetRefractionFeature()->GetType());
        TLightNode light;
        ASSERT_NE(nullptr, light.GetShadowFeature());
        EXPECT_EQ('RayT', light.GetShadowFeature()->GetType());
    }
    RemoveFeatureComponents();
}

// Writes the index as a parameter and reads it back through the interface, so that the way from
// the one to the other is tested. The comparisons can be exact because both 1.0 and 1.5 have exact
// float values. The blank in 'IOR ' is part of the four-character code.
TEST_F(RayTracerModule, TheRefractionFeatureCarriesItsIndexOfRefraction) {
    TExternalComponent* feature = fRegistry->NewComponent('fraF', 'RayT');
    ASSERT_NE(nullptr, feature);
    float index = 0;
    feature->GetParams().GetParam('IOR ', &index);
    EXPECT_EQ(1.0f, index) << "the default: light passes unbent";
    const float glass = 1.5f;
    feature->GetParams().SetParam('IOR ', &glass);
    feature->ParametersChanged();
    void* answer = nullptr;
    ASSERT_EQ(S_OK, feature->GetMainInterface()->QueryInterface(raytracer::IID_IRefractionIndex, &answer));
    EXPECT_EQ(1.5f, static_cast<raytracer::IRefractionIndex*>(answer)->GetRefractionIndex());
    static_cast<IUnknown*>(answer)->Release();
    feature->Release();
}

// Geometry -----------------------------------------------------------------------------------------

TEST_F(RayTracerModule, AThumbnailShowsTheSceneThroughItsCurrentCamera) {
    RayScene s = raytracer_test::SimpleScene(64, 64);
    // The thumbnail call is given no camera, so the scene has to name one itself before the call.
    s.scene->SetDefaultCamera(s.camera);
    TStoredImage image;
    ASSERT_TRUE(RenderSceneThumbnail(*s.scene, image));
    ASSERT_EQ(64, image.GetWidth());
    ASSERT_EQ(64, image.GetHeight());
    ASSERT_EQ(32, image.GetDepth());
    // The background (0.05, 0.05, 0.10) above the horizon; below it the grey ground and the red
    // sphere.
    constexpr uint32_t kBackground = 0x000D0D1A;
    // The background constant follows from the scene's colour: 0.05 x 255 = 12.75 rounds to 0x0D
    // and 0.10 x 255 = 25.5 rounds to 0x1A.
    TPixelAccessor& pixels = image.GetAccessor();
    int scene = 0, red = 0, topBackground = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            pixels.MoveToForReading(x, y);
            // The top byte carries no colour and is masked off, so that the comparison with the
            // background depends on red, green and blue alone.
            const uint32_t pixel = pixels.GetPixel32() & 0xFFFFFF;
            const int r = int(pixel >> 16), g = int(pixel >> 8 & 0xFF);
            scene += pixel != kBackground;
            // Only a clearly red pixel passes. A grey one has equal red and green, and the
            // background has 13 in both, where 13 > 26 is false.
            red += r > 2 * g;
            // Only the first row is counted, so the expected 64 means that every pixel of that row
            // shows the sky.
            topBackground += y == 0 && pixel == kBackground;
        }
    EXPECT_EQ(64, topBackground) << "the sky";
    EXPECT_GT(scene, 64 * 64 / 3) << "the ground and the sphere";
    EXPECT_GT(red, 0) << "the sphere";
}

TEST_F(RayTracerModule, TheObjectChannelMarksExactlyThePixelsWhoseRayMeetsTheSphere) {
    constexpr int kWidth = 128, kHeight = 96;
    RayScene s = raytracer_test::SimpleScene(kWidth, kHeight);
    HeldRenderer renderer(NewRayTracer(false));
    ASSERT_NE(nullptr, renderer);
    OutputImage output(kWidth, kHeight);
    ObjectChannel objects(kWidth, kHeight);
    raytracer_test::RenderFrame(*renderer, s, 2, output.Get(), &objects.list);

    const int32_t sphere = ObjectNumberOf(ChildNamed(*s.scene, "Sphere"));
    const int32_t ground = ObjectNumberOf(ChildNamed(*s.scene, "Ground"));
    ASSERT_NE(sphere, ground);
    int sphereCount = 0, wrong = 0;
    // The same camera that rendered the frame makes the rays, so each pixel is judged by its own
    // ray. The exact radius is used with no margin: a single pixel at the rim that falls the other
    // way fails the test.
    ForEachPixelRay(*s.camera, kWidth, kHeight, [&](int x, int y, const CameraRay& ray) {
        const bool meets = MeetsSphere(ray, raytracer_test::At(0, 1, 0), 1.0);
        const int32_t marked = int32_t(objects.image.At(x, y));
        sphereCount += meets;
        // Unequal in either direction is wrong: a pixel whose ray meets the sphere without the
        // mark, and a pixel with the mark whose ray misses.
        if (meets != (marked == sphere)) {
            ++wrong;
            ADD_FAILURE() << "pixel " << x << ", " << y << ": marked " << marked << ", meets the sphere " << meets;
        }
        // A ray that misses the sphere may leave the scene, which is written as 0, or meet the
        // ground. Any other number would belong to no object in this picture.
        if (!meets && marked != 0) {
            EXPECT_EQ(ground, marked) << "pixel " << x << ", " << y;
        }
    });
    EXPECT_GT(sphereCount, 1000) << "the sphere fills a good part of the picture";
    EXPECT_EQ(0, wrong);
}

TEST_F(RayTracerModule, ASphereMovedOnlyAndOneTurnedAndScaledAreEachHitExactlyWhereTheyAre) {
    // A sphere placed by a translation alone is traced in the world; one whose placement turns or
    // scales it is traced through its frame. Both must be met exactly where they stand.
    constexpr int kWidth = 96, kHeight = 72;
    // `radius` is the radius in the world after the matrix has been applied. The master's sphere
    // has radius 1, so a scale of 0.6 makes it 0.6.
    struct Case {
        const char* what;
        Matrix3 matrix;
        float radius;
    };
    Matrix3 scaled, turnedAndScaled;
    // The columns are the images of the x, y and z axes. In the second matrix x goes to 0.6 y and
    // y to -0.6 x, a quarter turn about z together with the scaling.
    scaled.SetColumns({0.6f, 0, 0}, {0, 0.6f, 0}, {0, 0, 0.6f});
    turnedAndScaled.SetColumns({0, 0.6f, 0}, {-0.6f, 0, 0}, {0, 0, 0.6f});
    const Case kCases[] = {
        {"moved only", Matrix3{}, 1}, {"scaled", scaled, 0.6f}, {"turned and scaled", turnedAndScaled, 0.6f}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RayScene s = raytracer_test::SimpleScene(kWidth, kHeight);
        auto* sphere = static_cast<TObjectNode*>(ChildNamed(*s.scene, "Sphere"));
        // The sphere is centred on the origin of its own frame, so the matrix leaves the centre
        // alone. All three cases can therefore be checked against this one point.
        const Vector3 centre = raytracer_test::At(0.7f, 1, 0.5f);
        sphere->SetPosition(centre);
        sphere->SetMatrix(c.matrix);
        HeldRenderer renderer(NewRayTracer(false));
        ASSERT_NE(nullptr, renderer);
        OutputImage output(kWidth, kHeight);
        ObjectChannel objects(kWidth, kHeight);
        raytracer_test::RenderFrame(*renderer, s, 2, output.Get(), &objects.list);

        const int32_t number = ObjectNumberOf(sphere);
        int met = 0, wrong = 0;
        // A rim pixel is one whose ray meets the slightly larger sphere but misses the slightly
        // smaller one. For radius 0.6 these are 0.6012 and 0.5988, a band wide enough for the
        // rounding of the placement in floats.
        ForEachPixelRay(*s.camera, kWidth, kHeight, [&](int x, int y, const CameraRay& ray) {
            // Pixels at the rim may fall either way.
            if (MeetsSphere(ray, centre, c.radius * 1.002) != MeetsSphere(ray, centre, c.radius * 0.998))
                return;
            const bool meets = MeetsSphere(ray, centre, c.radius);
            met += meets;
            if (meets != (int32_t(objects.image.At(x, y)) == number)) ++wrong;
        });
        EXPECT_GT(met, 150);
        EXPECT_EQ(0, wrong);
    }
}

TEST_F(RayTracerModule, TheObjectChannelMarksExactlyThePixelsWhoseRayMeetsATriangleOfTheTorus) {
    constexpr int kWidth = 64, kHeight = 48;
    RayScene s = raytracer_test::MeshScene(kWidth, kHeight);
    HeldRenderer renderer(NewRayTracer(false));
    ASSERT_NE(nullptr, renderer);
    OutputImage output(kWidth, kHeight);
    ObjectChannel objects(kWidth, kHeight);
    raytracer_test::RenderFrame(*renderer, s, 3, output.Get(), &objects.list);

    // The placed triangles, in double precision, and the sphere that holds them all.
    auto* torus = static_cast<TPrimitiveInstance*>(ChildNamed(*s.scene, "Torus"));
    ASSERT_NE(nullptr, torus);
    std::vector<FacetRecord> facets;
    // The callback is a plain function with a data pointer, so the lambda captures nothing and
    // reaches the vector through that pointer. Each record is copied, and the copies do not depend
    // on how long the one passed in lasts.
    static_cast<TPrimitive*>(torus->GetMaster())
        ->ForEachFacet([](const FacetRecord& f, void* data) { static_cast<std::vector<FacetRecord>*>(data)->push_back(f); },
                       &facets, 0);
    // Guards the check itself: with a coarser or an empty mesh, the comparison below would test
    // much less than it seems to.
    ASSERT_EQ(100000u, facets.size());
    const AffineMatrix placement = torus->GetGlobalMatrix();
    std::vector<std::array<double, 9>> triangles;
    for (const FacetRecord& f : facets) {
        std::array<double, 9> t;
        // Turns each corner into world coordinates, reading the matrix as rows of three. Corner 1,
        // row 2 goes to t[5] and is m[6] x + m[7] y + m[8] z + translation.z. The translation is
        // indexed from its x, which relies on x, y and z lying side by side.
        for (int k = 0; k < 3; ++k) {
            const float* m = placement.matrix.m;
            const Vector3 p = f.vertex[k].position;
            for (int row = 0; row < 3; ++row)
                t[3 * k + row] = double(m[3 * row]) * p.x + double(m[3 * row + 1]) * p.y + double(m[3 * row + 2]) * p.z +
                                 double((&placement.translation.x)[row]);
        }
        triangles.push_back(t);
    }
    const int32_t number = ObjectNumberOf(torus);
    int torusCount = 0, wrong = 0;
    ForEachPixelRay(*s.camera, kWidth, kHeight, [&](int x, int y, const CameraRay& ray) {
        bool meets = false;
        // Spares most rays the walk through 100,000 triangles. The radius must enclose the whole
        // placed torus; if it were too small, real hits would be counted as misses and correct
        // marks reported as wrong.
        if (MeetsSphere(ray, placement.translation, 2.81)) {
            const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
            const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
            // One hit in front of the camera is enough, so the search stops at the first and not
            // at the nearest. The comparison therefore needs a scene in which nothing stands in
            // front of the torus.
            for (const auto& t : triangles)
                if (TriangleHit(o, d, t.data()) > 0) {
                    meets = true;
                    break;
                }
        }
        torusCount += meets;
        const bool marked = int32_t(objects.image.At(x, y)) == number;
        if (meets != marked) {
            ++wrong;
            ADD_FAILURE() << "pixel " << x << ", " << y << ": marked " << marked << ", meets the torus " << meets;
        }
    });
    EXPECT_GT(torusCount, 300);
    EXPECT_EQ(0, wrong);
}

TEST_F(RayTracerModule,
       EachTorusPixelTakesTheTextureCoordinatesOfTheTriangleItsRayMeetsFirstInEveryPartOfTheMesh) {
    // The torus has 100,000 facets: its mesh is built in parts, and a hit in any part must give
    // the point of that part's triangle. The u, v buffers are checked against the nearest
    // triangle found in double precision, wherever the nearest is clear of the next.
    constexpr int kWidth = 48, kHeight = 36;
    RayScene s = raytracer_test::MeshScene(kWidth, kHeight);
    HeldRenderer renderer(NewRayTracer(false));
    ASSERT_NE(nullptr, renderer);
    // All four images come from one render, so a pixel's object number, u and v describe the same
    // hit.
    const TMappedFrame frame(*renderer, s, kWidth, kHeight, 4);
    const OutputImage &objects = frame.objects, &us = frame.us, &vs = frame.vs;

    auto* torus = static_cast<TPrimitiveInstance*>(ChildNamed(*s.scene, "Torus"));
    ASSERT_NE(nullptr, torus);
    std::vector<FacetRecord> facets;
    static_cast<TPrimitive*>(torus->GetMaster())
        ->ForEachFacet([](const FacetRecord& f,
                          void* data) { static_cast<std::vector<FacetRecord>*>(data)->push_back(f); },
                       &facets, 0);
    ASSERT_EQ(100000u, facets.size());
    const AffineMatrix placement = torus->GetGlobalMatrix();
    std::vector<std::array<double, 9>> triangles;
    // The triangles are appended in the order of the facets, so one index serves both lists: the
    // hit found in `triangles` is looked up in `facets` for its texture coordinates.
    for (const FacetRecord& f : facets) {
        std::array<double, 9> t;
        for (int k = 0; k < 3; ++k) {
            const float* m = placement.matrix.m;
            const Vector3 p = f.vertex[k].position;
            for (int row = 0; row < 3; ++row)
                t[3 * k + row] = double(m[3 * row]) * p.x + double(m[3 * row + 1]) * p.y +
                                 double(m[3 * row + 2]) * p.z + double((&placement.translation.x)[row]);
        }
        triangles.push_back(t);
    }
    const int32_t number = ObjectNumberOf(torus);
    std::set<size_t> parts; // runs of 16,384 facets whose triangles were checked
    int checked = 0;
    ForEachPixelRay(*s.camera, kWidth, kHeight, [&](int x, int y, const CameraRay& ray) {
        if (int32_t(objects.At(x, y)) != number) return;
        const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
        const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
        // Keeps the two smallest hits in one pass. For hits at 5, 3 and 4, nearest and next go
        // from (5, none) to (3, 5) and end at (3, 4). When only one triangle is met, next stays
        // infinite.
        double nearest = std::numeric_limits<double>::infinity(), next = nearest;
        size_t found = facets.size();
        for (size_t i = 0; i < triangles.size(); ++i) {
            const double t = TriangleHit(o, d, triangles[i].data());
            // Drops both the -1 of a miss and the triangles behind the camera.
            if (t <= 0) continue;
            if (t < nearest) {
                next = nearest;
                nearest = t;
                found = i;
            } else if (t < next) {
                next = t;
            }
        }
        ASSERT_LT(found, facets.size()) << "pixel " << x << ", " << y << " is marked but meets no triangle";
        // The gap is measured relative to the distance: at distance 10 a second hit within 0.001
        // makes the pixel undecided. An infinite `next` never falls under this, so a lone hit is
        // always checked.
        if (next - nearest < 1e-4 * nearest) return; // an edge or a fold: either triangle may answer
        // The texture coordinates of the hit by the triangle's barycentric weights.
        const double* p = triangles[found].data();
        const double e1[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]},
                     e2[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
        const double h[3] = {o[0] + d[0] * nearest - p[0], o[1] + d[1] * nearest - p[1],
                             o[2] + d[2] * nearest - p[2]};
        auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        // Solves for the weights of corners 1 and 2 by projecting the hit onto both edges. With e1
        // = (2,0,0), e2 = (0,2,0) and h = (1,0.5,0): a11 = a22 = 4, a12 = 0, b1 = 2, b2 = 1, det =
        // 16, so w1 = 0.5, w2 = 0.25 and w0 = 0.25.
        const double a11 = dot(e1, e1), a12 = dot(e1, e2), a22 = dot(e2, e2), b1 = dot(h, e1),
                     b2 = dot(h, e2);
        const double det = a11 * a22 - a12 * a12;
        const double w1 = (b1 * a22 - b2 * a12) / det, w2 = (b2 * a11 - b1 * a12) / det, w0 = 1 - w1 - w2;
        const FacetRecord& f = facets[found];
        const double u = w0 * f.vertex[0].uv.x + w1 * f.vertex[1].uv.x + w2 * f.vertex[2].uv.x;
        const double v = w0 * f.vertex[0].uv.y + w1 * f.vertex[1].uv.y + w2 * f.vertex[2].uv.y;
        // The buffers hold fixed-point numbers in which 65536 stands for 1, so 32768 is read as
        // 0.5. They are read as signed, so that a negative coordinate stays negative. The
        // tolerance of 0.001 is about 65 steps.
        EXPECT_NEAR(u, int32_t(us.At(x, y)) / 65536.0, 1e-3)
            << "pixel " << x << ", " << y << ", facet " << found;
        EXPECT_NEAR(v, int32_t(vs.At(x, y)) / 65536.0, 1e-3)
            << "pixel " << x << ", " << y << ", facet " << found;
        // The index of the facet gives its run: facet 40,000 lies in run 2. The 100,000 facets
        // make runs 0 to 6, of which at least three must have been checked.
        parts.insert(found / 16384);
        ++checked;
    });
    EXPECT_GT(checked, 100);
    EXPECT_GE(parts.size(), 3u) << "hits in several parts of the mesh";
}

/// A node's shading context that keeps, for every shading request, the UV space number of the
/// point and a copy of the UV space record the renderer handed in (none when it handed none).
class UVSpaceRecorder final : public TShadingContext {
public:
    struct Seen {
        int32_t number;
        std::optional<UVSpaceRecord> space;
    };
    // Several workers call this at once. What the request points at is copied here, since only the
    // copy is sure to last beyond the call, and the copy is made before the lock is taken so that
    // the lock covers just the append. The request's shading record is left as it came.
    void ApplyShadingContext(void* request) override {
        const auto* shade = static_cast<const ShadeRequest*>(request);
        std::optional<UVSpaceRecord> space;
        if (shade->uvSpace) space = *shade->uvSpace;
        std::lock_guard<std::mutex> lock(fLock);
        // The point's callerWord is the UV space number that the test later looks up in the
        // master.
        fSeen.push_back({shade->point->callerWord, space});
    }
    void ComputeShadingSummary(TShadingSummary&) override {}
    // Moves the list out and leaves the recorder empty. The guard is destroyed only after the
    // returned vector has been built, so the move itself happens under the lock.
    std::vector<Seen> TakeSeen() {
        std::lock_guard<std::mutex> lock(fLock);
        return std::move(fSeen);
    }

private:
    std::mutex fLock;
    std::vector<Seen> fSeen;
};

TEST_F(RayTracerModule, EveryShadingRequestCarriesTheMastersUVSpaceOfTheHitsNumber) {
    // The host shades a hit in the master's UV space of the hit's number; the renderer reads the
    // spaces once per frame and hands the record in. The cylinder's side (space 0, wrapping in u)
    // and caps (1 and 2, plain) tell the numbers apart; the sphere has one space, the plane its own.
    constexpr int kWidth = 64, kHeight = 48;
    RayScene s = raytracer_test::SimpleScene(kWidth, kHeight);
    TPluginPrimitive* cylinder = raytracer_test::AddPrimitive(*s.scene, 'cyli', "Cylinder");
    // The cylinder stands beside the sphere, so that both its side and a cap stay in view. The
    // test asks for at least two different space numbers from it.
    raytracer_test::Place(*s.scene, cylinder, "Cylinder", raytracer_test::At(2.2f, 0.5f, 0));
    std::map<std::string, TObjectNode*> nodes;
    for (const char* name : {"Sphere", "Ground", "Cylinder"}) {
        nodes[name] = static_cast<TObjectNode*>(ChildNamed(*s.scene, name));
        ASSERT_NE(nullptr, nodes[name]) << name;
    }
    struct ShadedNodes { // each node's own recorder, so that the requests are told apart
        UVSpaceRecorder sphere, ground, cylinder;
    } recorders;
    // The nodes now refer to locals of this test, so the contexts have to be taken off again
    // before those locals end.
    nodes["Sphere"]->SetShadingContext(&recorders.sphere);
    nodes["Ground"]->SetShadingContext(&recorders.ground);
    nodes["Cylinder"]->SetShadingContext(&recorders.cylinder);
    HeldRenderer renderer(NewRayTracer(false));
    ASSERT_NE(nullptr, renderer);
    OutputImage output(kWidth, kHeight);
    raytracer_test::RenderFrame(*renderer, s, 2, output.Get());
    // The recorders were declared after the scene and are therefore destroyed before it. Setting
    // null first means that no node is left referring to a recorder that is gone.
    for (TObjectNode* node : {nodes["Sphere"], nodes["Ground"], nodes["Cylinder"]})
        node->SetShadingContext(nullptr);

    std::set<int32_t> cylinderNumbers;
    for (const auto& [name, seen] :
         {std::pair{"Sphere", recorders.sphere.TakeSeen()}, std::pair{"Ground", recorders.ground.TakeSeen()},
          std::pair{"Cylinder", recorders.cylinder.TakeSeen()}}) {
        auto* primitive = static_cast<TPrimitive*>(nodes[name]->GetMaster());
        EXPECT_FALSE(seen.empty()) << name << " is shaded";
        for (const UVSpaceRecorder::Seen& request : seen) {
            if (std::string(name) == "Cylinder") cylinderNumbers.insert(request.number);
            // A number outside the master's range must come with no record at all. For a master
            // with three spaces the valid numbers are 0 to 2, so both -1 and 3 take this branch.
            if (request.number < 0 || request.number >= primitive->GetNbrUVSpace()) {
                EXPECT_FALSE(request.space)
                    << name << ", space " << request.number << " is none of the master's";
                continue;
            }
            // The expected record is asked of the master afresh, so the test compares what the
            // renderer read for the frame with the source and not with a copy of its own.
            UVSpaceRecord expected;
            primitive->GetUVSpace(request.number, expected);
            ASSERT_TRUE(request.space) << name << ", space " << request.number;
            EXPECT_EQ(expected, *request.space) << name << ", space " << request.number;
        }
    }
    EXPECT_GE(cylinderNumbers.size(), 2u) << "the side and a cap of the cylinder are seen";
}

/// A shading context whose summary is the default (the same record everywhere) and which counts
/// its requests; it gives every point the same colour and, with `followsNormal`, the point's
/// normal as the shading normal.
class CountingShading final : public TShadingContext {
public:
    explicit CountingShading(bool followsNormal) : fFollowsNormal(followsNormal) {}
    // Starts from a fresh record, so nothing of an earlier request can show through. The atomic
    // counter can be relaxed: nothing else is ordered by it, and the total is read only after the
    // render has returned.
    void ApplyShadingContext(void* request) override {
        const auto* shade = static_cast<const ShadeRequest*>(request);
        *shade->record = ShadingRecord{};
        shade->record->color.SetRGB(0.5f, 0.5f, 0.5f);
        shade->record->diffuse = 1;
        // This one assignment makes the record differ from hit to hit. Without it the same record
        // holds for every point, which is what allows the renderer to keep it.
        if (fFollowsNormal) shade->record->normal = shade->point->normal;
        fRequests.fetch_add(1, std::memory_order_relaxed);
    }
    void ComputeShadingSummary(TShadingSummary&) override {}
    int Requests() const { return fRequests.load(); }

private:
    bool fFollowsNormal;
    std::atomic<int> fRequests{0};
};

TEST_F(RayTracerModule, AShadingTheSameEverywhereIsAskedForOncePerWorkerUnlessItFollowsTheNormal) {
    // Each worker shades the sphere twice at its first hit (the normal as given and turned round)
    // and keeps the record; a record that follows the normal is asked for at every hit.
    constexpr int kWidth = 64, kHeight = 48, kThreads = 2;
    for (const bool followsNormal : {false, true}) {
        SCOPED_TRACE(followsNormal ? "follows the normal" : "the same everywhere");
        RayScene s = raytracer_test::SimpleScene(kWidth, kHeight);
        auto* sphere = static_cast<TObjectNode*>(ChildNamed(*s.scene, "Sphere"));
        CountingShading shading(followsNormal);
        // The context is a local of the loop body, so it is detached again right after the render,
        // while the node and the context both still exist.
        sphere->SetShadingContext(&shading);
        HeldRenderer renderer(NewRayTracer(false));
        ASSERT_NE(nullptr, renderer);
        OutputImage output(kWidth, kHeight);
        ObjectChannel objects(kWidth, kHeight);
        raytracer_test::RenderFrame(*renderer, s, kThreads, output.Get(), &objects.list);
        sphere->SetShadingContext(nullptr);

        const int32_t number = ObjectNumberOf(sphere);
        std::set<uint32_t> colours;
        int pixels = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (int32_t(objects.image.At(x, y)) == number) {
                    // Only pixels marked as the sphere are counted, which makes this the number of
                    // camera hits that the count of requests is measured against.
                    ++pixels;
                    colours.insert(output.At(x, y) & 0xFFFFFF);
                }
        ASSERT_GT(pixels, 200);
        if (followsNormal) {
            EXPECT_GE(shading.Requests(), pixels) << "every camera hit is shaded";
        } else {
            // The lower limit is one worker's two requests, since one worker may have met every
            // hit. The upper limit is two for each of the two workers, so 4; more would mean that
            // a kept record was asked for again.
            EXPECT_GE(shading.Requests(), 2);
            EXPECT_LE(shading.Requests(), 2 * kThreads);
        }
        // With one colour for every point, the different shades can only come from the light
        // meeting the sphere's own normals. Keeping the record must not flatten the sphere.
        EXPECT_GT(colours.size(), 20u) << "the light falls on the sphere by its normals either way";
    }
}

TEST_F(RayTracerModule, TheUVBuffersHoldTheSpheresMappingThoughItsShadingReadsNone) {
    // The sphere's plain colour reads no texture coordinates, so its shading rays leave them out;
    // the camera hits written to the u and v buffers still carry them.
    constexpr int kWidth = 64, kHeight = 48;
    RayScene s = raytracer_test::SimpleScene(kWidth, kHeight);
    HeldRenderer renderer(NewRayTracer(false));
    ASSERT_NE(nullptr, renderer);
    const TMappedFrame frame(*renderer, s, kWidth, kHeight, 2);
    const OutputImage &objects = frame.objects, &us = frame.us, &vs = frame.vs;

    const int32_t number = ObjectNumberOf(ChildNamed(*s.scene, "Sphere"));
    const Vector3 centre = raytracer_test::At(0, 1, 0);
    int checked = 0;
    ForEachPixelRay(*s.camera, kWidth, kHeight, [&](int x, int y, const CameraRay& ray) {
        if (int32_t(objects.At(x, y)) != number) return;
        // The nearest hit of the unit sphere, in double precision, in the sphere's frame.
        const double o[3] = {double(ray.origin.x) - centre.x, double(ray.origin.y) - centre.y,
                             double(ray.origin.z) - centre.z};
        const double d[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
        // `b` is again half of the linear term. The sphere is only moved, not turned, so
        // subtracting the centre is all it takes to get into its frame.
        const double a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2], b = o[0] * d[0] + o[1] * d[1] + o[2] * d[2];
        const double c = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - 1;
        const double discriminant = b * b - a * c;
        ASSERT_GE(discriminant, 0) << "pixel " << x << ", " << y;
        // The smaller root is the side that faces the camera, which is right because the camera
        // stands outside the sphere.
        const double t = (-b - std::sqrt(discriminant)) / a;
        const double p[3] = {o[0] + t * d[0], o[1] + t * d[1], o[2] + t * d[2]};
        // u is the angle about z as a part of a full turn. The angle comes back between -pi and
        // pi, so negative values are moved up by one turn: the point (0, -1, 0) gives -0.25 and
        // becomes 0.75.
        double u = std::atan2(p[1], p[0]) / (2 * std::numbers::pi);
        if (u < 0) u += 1;
        // v runs from 0 at the lowest point to 1 at the top, with 0.5 at the middle. Rounding can
        // push p[2] a little past 1, where the arcsine has no value, so it is clamped first.
        const double v = std::asin(std::clamp(p[2], -1.0, 1.0)) / std::numbers::pi + 0.5;
        if (u < 0.01 || u > 0.99) return; // the seam: either side may answer
        EXPECT_NEAR(u, int32_t(us.At(x, y)) / 65536.0, 1e-3) << "pixel " << x << ", " << y;
        EXPECT_NEAR(v, int32_t(vs.At(x, y)) / 65536.0, 1e-3) << "pixel " << x << ", " << y;
        ++checked;
    });
    EXPECT_GT(checked, 200);
}

// Lighting -----------------------------------------------------------------------------------------

TEST_F(RayTracerModule, ShadowsHoldTheAmbientLevelAndTheSkyTheBackground) {
    constexpr int kWidth = 128, kHeight = 96;
    RayScene s = raytracer_test::SimpleScene(kWidth, kHeight);
    HeldRenderer renderer(NewRayTracer(false));
    ASSERT_NE(nullptr, renderer);
    OutputImage output(kWidth, kHeight);
    const raytracer::TRayCounts counts = raytracer_test::RenderFrame(*renderer, s, 2, output.Get());

    // These repeat positions that the scene itself contains and have to follow it. If the light or
    // the sphere were moved there, the shadow worked out here would lie in the wrong place.
    const Vector3 light = raytracer_test::At(-6, 10, -8), centre = raytracer_test::At(0, 1, 0);
    int shadowed = 0, sky = 0, lit = 0;
    ForEachPixelRay(*s.camera, kWidth, kHeight, [&](int x, int y, const CameraRay& ray) {
        // Passes over the sphere and a narrow rim around it, so that the rest of the test deals
        // only with sky and ground.
        if (MeetsSphere(ray, centre, 1.02)) return;
        const uint32_t pixel = output.At(x, y) & 0xFFFFFF;
        if (ray.direction.z > 0) { // leaves the scene
            ++sky;
            EXPECT_EQ(0x0D0D1Au, pixel) << "pixel " << x << ", " << y;
            return;
        }
        // The ground point, and whether the sphere (with a margin) hides the light from it.
        const float t = -ray.origin.z / ray.direction.z;
        const Vector3 ground{ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y, 0};
        // The direction is the whole way to the light, with the light at parameter 1. MeetsSphere
        // does not ask whether a hit comes before that, so the light has to stand beyond the
        // sphere as seen from the ground.
        const CameraRay towards{ground, SubtractVector3(light, ground)};
        // The two radii leave the edge of the shadow out: below 0.95 the point is surely dark,
        // beyond 1.2 surely lit, and between them nothing is claimed. The expected value is 0.1 x
        // 0.6 x 255 = 15.3, written as 15 or 0x0F.
        if (MeetsSphere(towards, centre, 0.95)) {
            ++shadowed;
            EXPECT_EQ(0x0F0F0Fu, pixel) << "pixel " << x << ", " << y << ": ambient 0.1 x grey 0.6";
        } else if (!MeetsSphere(towards, centre, 1.2)) {
            ++lit;
            EXPECT_GT(pixel & 0xFF, 0x0Fu) << "pixel " << x << ", " << y << ": lit";
        }
    });
    EXPECT_GT(shadowed, 20);
    EXPECT_GT(sky, 100);
    EXPECT_GT(lit, 1000);
    EXPECT_EQ(uint64_t(kWidth * kHeight), counts.camera) << "one camera ray a pixel without anti-aliasing";
    // Nothing in this scene reflects or lets light through, so not one such ray may be traced.
    EXPECT_EQ(0u, counts.reflected + counts.refracted);
    EXPECT_GT(counts.shadow, 0u);
}

TEST_F(RayTracerModule, TheSpheresRenderTheSameAfterTheirSceneFileIsReadBack) {
    constexpr int kWidth = 96, kHeight = 72;
    RayScene made = raytracer_test::SpheresScene(kWidth, kHeight);
    RayScene read{RoundTripScene(*made.scene)};
    // The camera pointer must come from the scene that was read back; the one in `made` belongs to
    // the other scene.
    read.camera = dynamic_cast<TCameraNode*>(ChildNamed(*read.scene, "Camera"));
    ASSERT_NE(nullptr, read.camera);
    HeldRenderer renderer(NewRayTracer(false));
    ASSERT_NE(nullptr, renderer);
    OutputImage before(kWidth, kHeight), after(kWidth, kHeight);
    const raytracer::TRayCounts counts = raytracer_test::RenderFrame(*renderer, made, 2, before.Get());
    const raytracer::TRayCounts again = raytracer_test::RenderFrame(*renderer, read, 2, after.Get());
    // The file keeps reals to a few digits: a pixel on an edge may fall the other way.
    const std::vector<uint32_t> a = before.Pixels(), b = after.Pixels();
    int differing = 0;
    // A pixel counts as differing when its worst channel is off by more than 2. The channels are
    // turned into int before the subtraction, since an unsigned difference would wrap round. Of
    // the 6912 pixels at most 12 may differ, as 6912 / 500 is 13 and the limit itself is excluded.
    for (size_t i = 0; i < a.size(); ++i) {
        int largest = 0;
        for (int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
        differing += largest > 2;
    }
    EXPECT_LT(differing, int(a.size()) / 500) << "materials, features and effects come back";
    EXPECT_GT(counts.refracted, 0u);
    // Pixels at an edge may fall either way, and each can add or lose refracted rays, so this
    // count is allowed to differ by one per cent.
    EXPECT_NEAR(double(counts.refracted), double(again.refracted), double(counts.refracted) / 100)
        << "the glass keeps its transparency";
    EXPECT_EQ(counts.reflected, again.reflected);
}

TEST_F(RayTracerModule, ABlockerThatCastsNoShadowOrIsTransparentLetsTheLightThrough) {
    constexpr int kWidth = 64, kHeight = 48;
    enum class Blocker { Opaque, CastsNoShadow, HalfTransparent };
    std::map<Blocker, std::vector<uint32_t>> pictures;
    // Each picture gets a scene of its own, so a change made for one blocker cannot carry over
    // into the next.
    for (Blocker blocker : {Blocker::Opaque, Blocker::CastsNoShadow, Blocker::HalfTransparent}) {
        RayScene s = raytracer_test::SimpleScene(kWidth, kHeight);
        auto* sphere = static_cast<TObjectNode*>(ChildNamed(*s.scene, "Sphere"));
        if (blocker == Blocker::CastsNoShadow) sphere->SetCastsShadows(false);
        if (blocker == Blocker::HalfTransparent) {
            raytracer_test::Material material = raytracer_test::Surface({0.8f, 0.2f, 0.2f}, 0.8f);
            material.transparency = {0.5f, 0.5f, 0.5f};
            TComplexShader* glass = raytracer_test::NewMaterialShader(material);
            raytracer_test::ShadeMaster(*sphere->GetMaster(), glass);
            // Gives back the reference that NewMaterialShader returned, now that the master has
            // been given the shader.
            glass->Release();
        }
        HeldRenderer renderer(NewRayTracer(false));
        ASSERT_NE(nullptr, renderer);
        OutputImage output(kWidth, kHeight);
        raytracer_test::RenderFrame(*renderer, s, 2, output.Get());
        pictures[blocker] = output.Pixels();
    }
    // The ground pixels in the sphere's shadow: the light passes all, none or half of the way.
    RayScene s = raytracer_test::SimpleScene(kWidth, kHeight);
    const Vector3 light = raytracer_test::At(-6, 10, -8), centre = raytracer_test::At(0, 1, 0);
    int shadowed = 0;
    ForEachPixelRay(*s.camera, kWidth, kHeight, [&](int x, int y, const CameraRay& ray) {
        // Leaves out the sphere itself, whose look differs between the three pictures, and the
        // rays that never come down to the ground. What remains can be compared pixel by pixel.
        if (MeetsSphere(ray, centre, 1.02) || ray.direction.z >= 0) return;
        const float t = -ray.origin.z / ray.direction.z;
        const Vector3 ground{ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y, 0};
        if (!MeetsSphere(CameraRay{ground, SubtractVector3(light, ground)}, centre, 0.95)) return;
        ++shadowed;
        // The pixels lie row after row, so in this frame 64 wide the pixel (3, 2) is number 131.
        const size_t i = size_t(y) * kWidth + size_t(x);
        // The ground is grey, so one channel stands for all three. The expected order is opaque <
        // half transparent < no shadow, with the opaque one at the ambient level of 15.
        const uint32_t opaque = pictures[Blocker::Opaque][i] & 0xFF, none = pictures[Blocker::CastsNoShadow][i] & 0xFF,
                       half = pictures[Blocker::HalfTransparent][i] & 0xFF;
        EXPECT_EQ(15u, opaque) << "pixel " << x << ", " << y;
        EXPECT_GT(none, opaque + 5) << "pixel " << x << ", " << y;
        EXPECT_GT(half, opaque) << "pixel " << x << ", " << y;
        EXPECT_LT(half, none) << "pixel " << x << ", " << y;
    });
    EXPECT_GT(shadowed, 5);
}

TEST_F(RayTracerModule, ALightHiddenBetweenFramesOfOneRendererIsOffForTheWholeNextFrameOnly) {
    // What each worker keeps of a light holds for one frame: the next frame sees the change.
    constexpr int kWidth = 64, kHeight = 48;
    RayScene s = raytracer_test::SimpleScene(kWidth, kHeight);
    ASSERT_EQ(1, s.scene->GetLightCount());
    // Lights are counted from 1, so with a single light in the scene this is that light.
    TObjectNode* light = s.scene->GetLight(1);
    HeldRenderer renderer(NewRayTracer(false));
    ASSERT_NE(nullptr, renderer);
    std::vector<std::vector<uint32_t>> frames;
    // All three frames use the same renderer and scene, and only the visibility changes between
    // them. A value kept from the frame before would show as a lit second frame or a dark third
    // one.
    for (bool visible : {true, false, true}) {
        light->SetVisible(visible);
        OutputImage output(kWidth, kHeight);
        raytracer_test::RenderFrame(*renderer, s, 2, output.Get());
        frames.push_back(output.Pixels());
    }
    EXPECT_EQ(frames[0], frames[2]) << "the light comes back whole";
    // Without the light no pixel is brighter than with it, and most fall to the ambient level.
    int darker = 0;
    // The comparison adds 5 to the darker value instead of subtracting, because the values are
    // unsigned and a difference below zero would wrap to a huge number.
    for (size_t i = 0; i < frames[0].size(); ++i) {
        const uint32_t lit = frames[0][i] & 0xFF, dark = frames[1][i] & 0xFF;
        EXPECT_LE(dark, lit) << "pixel " << i;
        darker += dark + 5 < lit;
    }
    EXPECT_GT(darker, int(frames[0].size()) / 2) << "the hidden light lights nothing";
}

// Threads ------------------------------------------------------------------------------------------

TEST_F(RayTracerModule, FourAndEightThreadsRenderTheSpheresAsOneDoesByteForByte) {
    constexpr int kWidth = 320, kHeight = 240;
    RayScene s = raytracer_test::SpheresScene(kWidth, kHeight);
    HeldRenderer renderer(NewRayTracer(true));
    ASSERT_NE(nullptr, renderer);
    OutputImage one(kWidth, kHeight);
    // The frame of a single thread is the reference. Its ray counts are kept as well, since equal
    // pictures could still hide work that was done twice or left out.
    const raytracer::TRayCounts counts = raytracer_test::RenderFrame(*renderer, s, 1, one.Get());
    for (int threads : {4, 8}) {
        OutputImage several(kWidth, kHeight);
        const raytracer::TRayCounts again = raytracer_test::RenderFrame(*renderer, s, threads, several.Get());
        EXPECT_TRUE(one.Pixels() == several.Pixels()) << threads << " threads";
        EXPECT_EQ(counts.camera, again.camera) << threads << " threads";
        EXPECT_EQ(counts.shadow, again.shadow) << threads << " threads";
    }
    // More rays than the 76,800 pixels shows that anti-aliasing really took extra samples.
    // Otherwise the comparison would leave out the part of the work where neighbouring tiles
    // matter to each other.
    EXPECT_GT(counts.camera, uint64_t(kWidth * kHeight)) << "edges are refined";
    EXPECT_GT(counts.reflected, 0u);
    EXPECT_GT(counts.refracted, 0u);
}

TEST_F(RayTracerModule, EightThreadsOnAFreshSceneRenderEachBenchSceneAsOneThreadDoes) {
    // The bench's scenes, small: eight tiles of 64 x 64, one for each thread (without
    // anti-aliasing, whose shared samples order the workers' shading). Eight threads render
    // first, on a scene whose placements, boxes and shading summaries nothing has asked for yet:
    // what the workers read is prepared before they start (a ThreadSanitizer build reports any
    // worker that writes it).
    constexpr int kWidth = 256, kHeight = 128;
    struct Case {
        const char* name;
        RayScene (*make)(int width, int height);
    };
    const Case kCases[] = {{"simple", &raytracer_test::SimpleScene},
                           {"spheres", &raytracer_test::SpheresScene},
                           {"mesh", &raytracer_test::MeshScene}};
    // One renderer draws all the scenes with both thread counts, so anything it kept from an
    // earlier scene or frame would show as a difference too.
    HeldRenderer renderer(NewRayTracer(false));
    ASSERT_NE(nullptr, renderer);
    for (const Case& c : kCases) {
        RayScene s = c.make(kWidth, kHeight);
        OutputImage eight(kWidth, kHeight), one(kWidth, kHeight);
        const raytracer::TRayCounts several = raytracer_test::RenderFrame(*renderer, s, 8, eight.Get());
        const raytracer::TRayCounts single = raytracer_test::RenderFrame(*renderer, s, 1, one.Get());
        EXPECT_TRUE(one.Pixels() == eight.Pixels()) << c.name;
        EXPECT_EQ(single.camera, several.camera) << c.name;
        EXPECT_EQ(single.shadow, several.shadow) << c.name;
        EXPECT_EQ(single.reflected + single.refracted, several.reflected + several.refracted) << c.name;
        EXPECT_GE(several.camera, uint64_t(kWidth * kHeight)) << c.name << ": a ray a pixel at least";
        EXPECT_GT(several.shadow, 0u) << c.name << ": the lights are traced";
    }
}

// Stopping -----------------------------------------------------------------------------------------

/// The threads of the process.
int ThreadCount() {
    // Linux lists one entry for each thread of the process in this folder, the main thread
    // included.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

/// The thread count once threads that earlier renders ended have left the process: a thread leaves
/// a moment after it has said that it ended.
int SettledThreadCount() {
    // Takes a reading every 10 ms and is content after five equal ones in a row; a change starts
    // the count again. It gives up after 500 readings, about five seconds, and then returns the
    // last one, so it cannot hang.
    int last = ThreadCount(), same = 0;
    for (int wait = 0; wait < 500 && same < 5; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int now = ThreadCount();
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

// The progress callback runs on several workers at once, so all the fields are atomic. `calls`
// counts the calls made before the stop was seen, `afterStop` those that came after it.
struct StopRecord {
    std::atomic<int> calls{0};
    std::atomic<int> afterStop{0};
    std::atomic<bool> stop{false};
};

// Failure leaves by an exception, so neither branch falls through. The atomic increment hands each
// caller a different number, so exactly one of them sees 10 and raises the stop. Later callers
// find the flag and fail in their turn; returning 0 lets the render go on.
uint8_t StopAfterTenRows(int16_t, void* context) {
    auto* record = static_cast<StopRecord*>(context);
    if (record->stop) {
        ++record->afterStop;
        Failure(1638, 0);
    }
    if (++record->calls == 10) {
        record->stop = true;
        Failure(1638, 0);
    }
    return 0;
}

TEST_F(RayTracerModule, AStopFromTheProgressCallbackEndsEveryWorkerWithinARow) {
    constexpr int kWidth = 256, kHeight = 192, kThreads = 3;
    RayScene s = raytracer_test::SpheresScene(kWidth, kHeight);
    HeldRenderer renderer(NewRayTracer(false));
    ASSERT_NE(nullptr, renderer);
    OutputImage output(kWidth, kHeight);
    StopRecord record;
    {
        // Worker threads stay parked for the next frame: a first render parks them, so that a
        // thread the stopped render leaves behind shows in the count.
        HeldRenderer first(NewRayTracer(false));
        // The frame is tiny because only the worker threads matter here, not the picture. The same
        // number of threads is used as in the render that is stopped.
        OutputImage small(16, 12);
        raytracer_test::RenderFrame(*first, s, kThreads, small.Get());
    }
    // Waits for the count to come to rest first. A thread still on its way out would be counted
    // here and make the later comparison fail.
    const int threadsBefore = SettledThreadCount();
    int16_t failure = 0;
    try {
        // The failure raised on a worker has to arrive here, on the thread that asked for the
        // frame, and with its number unchanged. Only TFailure is caught, so any other exception
        // ends the test.
        raytracer_test::RenderFrame(*renderer, s, kThreads, output.Get(), nullptr, &StopAfterTenRows, &record);
    } catch (const TFailure& f) {
        failure = f.Number();
    }
    EXPECT_EQ(1638, failure);
    // A worker that calls after the stop fails in that call and cannot come back, so each of the
    // two others adds at most one.
    EXPECT_LE(record.afterStop.load(), kThreads - 1) << "each other worker stops at its next row";
    // Threads may take a moment to leave, so this waits up to about ten seconds for the number to
    // fall. The check after it asks for equality, so a parked thread that was lost fails it as
    // well.
    for (int wait = 0; wait < 1000 && ThreadCount() > threadsBefore; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(threadsBefore, SettledThreadCount()) << "no thread is left behind";
    const raytracer::TRayCounts counts = raytracer_test::RayCounts(*renderer); // made for this render
    // Half the frame is 24,576 rays. Staying below that shows that the tiles still waiting were
    // given up and not drawn to the end.
    EXPECT_LT(counts.camera, uint64_t(kWidth * kHeight) / 2);
}


// Through the render session -----------------------------------------------------------------------

TEST_F(RayTracerModule, EachSceneRendersThroughTheSessionOnWorkersToAPngAsTheRendererDrawsIt) {
    struct Case {
        const char* name;
        RayScene (*make)(int width, int height);
        int width, height;
    };
    const Case kCases[] = {{"simple", &raytracer_test::SimpleScene, 1024, 768},
                           {"spheres", &raytracer_test::SpheresScene, 160, 120},
                           {"mesh", &raytracer_test::MeshScene, 160, 120}};
    constexpr uint32_t kPngType = 0x504E4700; // 'PNG' and a zero byte
    SessionOutputs outputs("RayTracerTest", "raytracer-session");
    for (const Case& c : kCases) {
        RayScene s = c.make(c.width, c.height);
        const std::string path = outputs.File(std::string(c.name) + ".png");
        raytracer::TRayCounts counts;
        {
            // The block ends the session before the file is read back. The ray counts are copied
            // out into `counts` first, since the renderer they come from is reached through the
            // session.
            TRenderSession session(s.scene.get());
            TRenderSettings settings;
            settings.SetSize(float(c.width), float(c.height));
            // At 72 to the inch the size given is also the size in pixels, so 1024 x 768 must come
            // back from the file as 1024 x 768.
            settings.SetResolution(72);
            settings.SetCameraName(TString255("Camera"));
            settings.SetOutputOption(kOutputToChosenFile);
            settings.SetOutputFile(TString255(path.c_str()));
            settings.SetOutputFormat(kPngType, nullptr);
            // The settings keep this renderer, so it is not released here. Anti-aliasing is
            // switched off because the test expects exactly one camera ray a pixel and compares
            // with a renderer made without it.
            TRendererComponent* renderer = settings.GetRenderer();
            ASSERT_NE(nullptr, renderer) << c.name;
            const uint8_t off = 0;
            renderer->GetParams().SetParam('AAon', &off);
            renderer->ParametersChanged();
            // Turns a raised failure into a value, so that the test can report the scene and the
            // failure number instead of ending on an exception.
            const auto failure = CatchRaisedFailure([&] { session.StartRender(settings, false, true, 0); });
            ASSERT_FALSE(failure) << c.name << ": failure " << failure->Number();
            // Asks the renderer in the session's own settings, the one that drew the frame, and
            // not the one reached through the local `settings`.
            counts = raytracer_test::RayCounts(*session.GetRenderSettings().GetRenderer());
        }
        EXPECT_EQ(uint64_t(c.width) * uint64_t(c.height), uint64_t(counts.camera)) << c.name << ": one ray a pixel";

        int32_t width = 0, height = 0;
        const std::vector<uint32_t> written = SessionOutputs::ReadBack(path, width, height);
        ASSERT_EQ(c.width, width) << c.name;
        ASSERT_EQ(c.height, height) << c.name;

        // The renderer driven on its own draws the same picture.
        HeldRenderer renderer(NewRayTracer(false));
        OutputImage direct(c.width, c.height);
        raytracer_test::RenderFrame(*renderer, s, 4, direct.Get());
        std::vector<uint32_t> expected = direct.Pixels();
        // The pixels read back from the file carry nothing in the top byte, so it is cleared here
        // as well before the two are compared whole.
        for (uint32_t& pixel : expected) pixel &= 0xFFFFFF;
        EXPECT_TRUE(expected == written) << c.name << ": the session's picture differs";
        // Only the simple scene has exact colours known beforehand: the background in the corner
        // and the ambient level in the shadow. They show that the picture is right and not merely
        // the same both ways.
        if (c.make == &raytracer_test::SimpleScene) {
            EXPECT_EQ(0x0D0D1Au, written[0]) << "the top-left ray leaves the scene";
            EXPECT_GT(std::count(written.begin(), written.end(), 0x0F0F0Fu), 1000) << "ground in the sphere's shadow";
        }
    }
}

} // namespace
} // namespace RayTracerModuleTestFile
