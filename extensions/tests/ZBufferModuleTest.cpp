// The module "ZBuffer" as the program uses it: the renderer 'zbuf' found by the scan, made
// through the registry and driven as the 3D views drive it (prepare, begin, draw the instances,
// end, copy to a port), checked against the camera's own projection of the geometry, and as the
// render session drives it for a still.
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extensions/tests/RayTracerScenes.h"
#include "extensions/tests/SessionOutputs.h"
#include "extensions/tests/ZBufferScenes.h"

#include "components/ComponentHost.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "paint/shapes/InitPaint.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRenderSettings.h"
#include "scene/TCameraNode.h"
#include "scene/TShadingElement.h"
#include "scene/TTreeItem.h"
#include "shading/ShaderComponents.h"
#include "shading/TImageMap.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace ZBufferModuleTestFile {

namespace {

using extension_test::ExtensionHost;
using extension_test::TInterfacesFirst;
using raytracer_test::At;
using raytracer_test::RayScene;
using zbuffer_test::Preview;

// Both sizes are even, which the test of 2 by 2 blocks needs to stay inside the frame. Pictures
// are row by row, so pixel (x, y) is at y * kWidth + x.
constexpr int kWidth = 64, kHeight = 48;
// The packed form is red, green, blue from the high byte down: 0.2 * 255 = 51 (0x33), 0.4 * 255 =
// 102 (0x66), 0.6 * 255 = 153 (0x99). Red and blue are both non-zero, so a test that expects one
// of them to be 0 also rules out the background.
constexpr uint32_t kBackground = 0x336699; // the display record (0.2, 0.4, 0.6)

/// The scanned program with the shaders and painted-shape lists started as the program's
/// start-up does (objects take their colours from their shading).
class ZBufferModule : private OSThreadingScope, private TInterfacesFirst, public ExtensionHost {
protected:
    // The registry belongs to a base and so exists here. The shader components are added to it
    // before any test builds a material.
    ZBufferModule() {
        RegisterShaderComponents(*fRegistry);
        RegisterMapFactories();
        InitPaint();
    }
    // Undoes the process-wide part of the set-up while the bases, and with them the registry, are
    // still alive. Clearing the maker keeps later tests from making shading elements through one
    // installed for this fixture.
    ~ZBufferModule() override {
        DisposePaint();
        InstallShadingElementMaker(nullptr);
    }

    /// A new 'zbuf' through the registry with the background (0.2, 0.4, 0.6) (one reference, the
    /// caller's); null when it cannot be made.
    TRendererComponent* NewZBuffer(float detail = 1.0f) {
        // The cast also turns a component of another class into null, so callers have a single
        // value to check.
        auto* renderer = dynamic_cast<TRendererComponent*>(fRegistry->NewComponent('rend', 'zbuf'));
        if (!renderer) return nullptr;
        // SetParam takes the address of the value, whose type must be the one the parameter has: a
        // float here, int16_t for the switches set in the tests. ParametersChanged follows so that
        // the renderer takes up the new value before it draws.
        renderer->GetParams().SetParam('FLAT', &detail);
        renderer->ParametersChanged();
        renderer->SetDisplayRecord(zbuffer_test::DisplayRecordOf(0.2f, 0.4f, 0.6f));
        return renderer;
    }
};

// Components are counted by reference, so the holder gives back its one reference instead of
// deleting. A clone or another holder can outlive it.
struct ReleaseComponent {
    void operator()(TExternalObject* object) const {
        if (object) object->Release();
    }
};
using HeldRenderer = std::unique_ptr<TRendererComponent, ReleaseComponent>;

/// A master of `type` coloured `colour` (diffuse 1).
TPluginPrimitive* AddColoured(TScene& scene, OSType type, const char* name, raytracer_test::Rgb colour) {
    TPluginPrimitive* master = raytracer_test::AddPrimitive(scene, type, name);
    // The new shader comes with a reference of the caller's. It is released only after ShadeMaster
    // has attached the shader to the master, which has to keep it alive from then on.
    TComplexShader* shader = raytracer_test::NewMaterialShader(raytracer_test::Surface(colour, 1));
    raytracer_test::ShadeMaster(*master, shader);
    shader->Release();
    return master;
}

/// A grey ground of 4000 x 4000 at the origin: its triangles reach far beyond any frame.
void PlaceGround(TScene& scene) {
    TPluginPrimitive* plane = AddColoured(scene, 'plan', "Ground", {0.7f, 0.7f, 0.7f});
    // The sides of 4000 reach 2000 from the origin in each direction, the figure the test for gaps
    // relies on.
    const float size[2] = {4000, 4000};
    plane->GetComponent()->SetParameter('size', size);
    // Facets built for the former size would still describe the old plane, so they are dropped
    // after the parameter is set and before the instance is placed.
    plane->DropFacets();
    raytracer_test::Place(scene, plane, "Ground", At(0, 0, 0));
}

/// The cube (edges of 2 around the origin, turned so that three faces show) before a conical
/// camera, lit by one point light near the camera.
RayScene CubeScene() {
    RayScene s{extension_test::NewSceneWithRoot()};
    TScene& scene = *s.scene;
    TPluginPrimitive* cube = AddColoured(scene, 'cube', "Cube", {0.9f, 0.5f, 0.2f});
    // The columns are the images of the cube's own axes and form the product Rz(0.5) * Rx(0.35): a
    // point is first turned by 0.35 about the cube's x axis, then by 0.5 about the vertical z
    // axis. They stay of unit length and at right angles, so the edges keep their length of 2 and
    // CubeCorners can use plain corners of +1 and -1.
    Matrix3 turn;
    const float a = 0.5f, b = 0.35f;
    // Turned about the vertical axis, then tipped towards the camera.
    turn.SetColumns({std::cos(a), std::sin(a), 0}, {-std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b)},
                    {std::sin(a) * std::sin(b), -std::cos(a) * std::sin(b), std::cos(b)});
    raytracer_test::Place(scene, cube, "Cube", At(0, 0, 0), turn);
    raytracer_test::AddPointLight(scene, At(-3, 5, -8), {1, 1, 1});
    // The camera is kept in the returned scene as the one looked through. It is made for the same
    // frame size that the tests pass to Preview; a different size would change the projection.
    s.camera = raytracer_test::AddCamera(scene, At(0, 1, -7), At(0, 0, 0), 50, kWidth, kHeight);
    return s;
}

/// The eight corners of the cube of `CubeScene` in the scene's frame.
std::vector<Vector3> CubeCorners(TScene& scene) {
    // The corners come from the instance matrix that the scene tree reports, the same kind of
    // entry a renderer is given to draw, and not from the numbers in CubeScene. A change of the
    // placement there is followed here without an edit.
    TSceneNode* cube = scene.FindNodeByName(TString255("Cube"));
    int32_t count = 0;
    TInstanceEntry* entries = nullptr;
    TSceneNode* root = scene.GetTreeRoot();
    root->GetInstanceMatrices(count, entries);
    AffineMatrix global;
    for (int32_t i = 0; i < count; ++i) {
        void* face = nullptr;
        // The query adds a reference, which is released at once because the pointer serves only to
        // compare identities; the entry still holds the object. A single instance is accepted
        // without a match, since it can be nothing but the cube.
        if (entries[i].object->QueryInterface(IID_ISceneNode, &face) == S_OK) {
            static_cast<IUnknown*>(face)->Release();
            if (face == cube->GetExtensionInterface() || count == 1) global = entries[i].global;
        }
    }
    // The entries belong to the root and must not be read after this call. The matrix was copied
    // out above for that reason.
    root->ReleaseInstanceMatrices();
    std::vector<Vector3> corners;
    // The three bits of k choose the signs of x, y and z: k = 5 (binary 101) gives (1, -1, 1). The
    // tests rely on this numbering to pick a face or to tell which corners share one.
    for (int k = 0; k < 8; ++k)
        corners.push_back(global.TransformPoint({k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f}));
    return corners;
}

// Points without a projection are left out, so the result can be shorter than the input and its
// indices then no longer match. A caller that uses corner numbers must check the count first, as
// the wireframe test does.
std::vector<Vector2> Projected(const Preview& preview, const std::vector<Vector3>& points) {
    std::vector<Vector2> out;
    for (const Vector3& p : points) {
        const std::optional<Vector2> pixel = preview.Project(p);
        if (pixel) out.push_back(*pixel);
    }
    return out;
}

// Twice the signed area of the triangle o, a, b; the sign tells on which side of the line from o
// to a the point b lies. Divided by the length of that line it is a distance: o (0, 0), a (2, 0),
// b (1, 3) gives 6, and 6 / 2 = 3. The products are taken in double so that their difference keeps
// its precision.
double Cross(Vector2 o, Vector2 a, Vector2 b) {
    return double(a.x - o.x) * double(b.y - o.y) - double(a.y - o.y) * double(b.x - o.x);
}

/// The convex hull, counter-clockwise in a frame whose y grows downwards... either way round:
/// `SignedDistances` works with its orientation.
std::vector<Vector2> Hull(std::vector<Vector2> p) {
    // Sorting by x and then y lets one sweep from left to right build one chain of the outline and
    // a sweep back build the other. Equal points end up side by side, where the turn test removes
    // the copies.
    std::sort(p.begin(), p.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Twice the number of points leaves room for both chains before they are trimmed.
    std::vector<Vector2> h(2 * p.size());
    size_t k = 0;
    // A point is dropped when the step to the next one doesn't turn in the positive sense. The
    // test with <= 0 also removes points on a straight edge, so the edges that remain have a
    // length to divide by and positive Cross values on their inner side.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The way back starts at the last point but one, as the last is already in place. The bound t
    // keeps this sweep from removing points of the first chain.
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The second chain ends on the point the first began with, so that repeated point is cut off.
    h.resize(k - 1);
    return h;
}

/// The smallest distance of `q` inside every edge of the convex polygon (negative outside: the
/// largest distance outside any edge, with the sign turned).
double InsideDistance(const std::vector<Vector2>& hull, Vector2 q) {
    // For the square from (0, 0) to (10, 10), the point (3, 5) gives 3 and (12, 5) gives -2.
    // Beyond a corner the value measures to the edge's line and not to the corner: (13, 14) gives
    // -4 although the corner is 5 away. The sign depends on the orientation that Hull produces; a
    // polygon listed the other way round would have it reversed.
    double inside = 1e30;
    for (size_t i = 0; i < hull.size(); ++i) {
        const Vector2 a = hull[i], b = hull[(i + 1) % hull.size()];
        const double length = std::hypot(double(b.x - a.x), double(b.y - a.y));
        inside = std::min(inside, Cross(a, b, q) / length);
    }
    return inside;
}

/// The distance from `q` to the segment a-b.
double SegmentDistance(Vector2 a, Vector2 b, Vector2 q) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    // The share t of the way along the segment is clamped so that a point past an end is measured
    // to that end: for (0, 0) to (10, 0) and q (13, 4), t goes from 1.3 to 1 and the distance is
    // 5. A segment without length takes t = 0, which avoids a division by zero and measures to a.
    double t = l2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - q.x, a.y + t * dy - q.y);
}

Vector3 Sub3(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector2 Centre(int x, int y) {
    // Pixel 3 spans 3 to 4 and is judged at 3.5. Truncating a projected position, as the tests do
    // to find a pixel, is the matching way back.
    return {float(x) + 0.5f, float(y) + 0.5f};
}

int Level(uint32_t pixel, int shift) {
    // The shift binds tighter than the mask, so shifts of 16, 8 and 0 give red, green and blue:
    // 0x336699 with shift 8 gives 0x66.
    return int(pixel >> shift & 0xFF);
}

// Registration --------------------------------------------------------------------------------------

TEST_F(ZBufferModule, TheScanRegistersTheRendererWithItsInteractiveAndLockInterfacesAndPresets) {
    EXPECT_TRUE(fAlerts.shown.empty());
    TComponentInfo* info = Find('rend', 'zbuf');
    ASSERT_NE(nullptr, info);
    // This must come before the loop, whose second identifier is one of the aliases.
    AddRendererAliases(*fRegistry);
    for (OSType id : {OSType('zbuf'), OSType('kbmZ')}) {
        HeldRenderer renderer(dynamic_cast<TRendererComponent*>(fRegistry->NewComponent('rend', id)));
        ASSERT_NE(nullptr, renderer);
        EXPECT_NE(nullptr, renderer->GetInteractiveInterface()) << "SetPlugInObject found the interactive interface";
        // The lock interface is handed out with a reference of its own, so the test gives it back;
        // otherwise the renderer would outlive its holder.
        IRendererLock* lock = renderer->GetLockInterface();
        EXPECT_NE(nullptr, lock);
        if (lock) lock->Release();
        EXPECT_EQ(nullptr, renderer->GetGBufferInterface()) << "no G-buffers";
        EXPECT_FALSE(renderer->SupportsThreads());
        EXPECT_EQ(S_OK, renderer->CopyImage(nullptr, Rect16{})) << "the probe: the renderer keeps an image";
    }

    // The presets, read from the module's resources as the program's start-up reads them.
    TResourceGuard guard = TResourceGuard::ForComponentInfo(info);
    // Read while the guard above is in force, so that the search begins with the module's
    // resources and not with those of whoever was current. The guard stays until the test ends,
    // which also covers the reads of the data below.
    KResourceRef presets = GetResource('IROp', 1000);
    ASSERT_TRUE(presets);
    std::vector<std::string> names;
    const uint8_t* data = presets->GetData();
    const int32_t size = presets->GetSize();
    int32_t at = 0;
    // Each name is a length byte followed by its characters, and a zero length ends the list. The
    // offset goes 0, 12, 28, 44 for names of 11, 15 and 15 characters, and the closing byte takes
    // it to 45, which must be the size. The length is checked against the size before the
    // characters are read.
    while (at < size) {
        const int32_t length = data[at++];
        ASSERT_LE(at + length, size);
        if (length == 0) break;
        names.emplace_back(reinterpret_cast<const char*>(data + at), size_t(length));
        at += length;
    }
    EXPECT_EQ((std::vector<std::string>{"Every pixel", "Every 2nd pixel", "Every 3rd pixel"}), names);
    EXPECT_EQ(size, at) << "one empty string ends the list";
}

// Modes ------------------------------------------------------------------------------------------------

TEST_F(ZBufferModule, FlatShadingCoversExactlyTheProjectedHullOfTheCube) {
    RayScene s = CubeScene();
    HeldRenderer renderer(NewZBuffer());
    ASSERT_NE(nullptr, renderer);
    Preview preview(*renderer, s, kWidth, kHeight);
    // The expected outline comes from the camera's projection and not from the renderer's pixels,
    // so the two are independent of each other.
    const std::vector<Vector2> hull = Hull(Projected(preview, CubeCorners(*s.scene)));
    ASSERT_GE(hull.size(), 4u);
    const std::vector<uint32_t> pixels = preview.Picture(zbuffer::kModeFlat);
    ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
    int inside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Pixels closer than 1 to the outline are left undecided, because which of them get
            // filled depends on the rounding at the edge. Away from that band a wrong pixel on
            // either side is an error.
            const double d = InsideDistance(hull, Centre(x, y));
            const uint32_t pixel = pixels[size_t(y * kWidth + x)];
            if (d >= 1) {
                ++inside;
                EXPECT_NE(kBackground, pixel) << "inside at " << x << ", " << y;
            } else if (d < -1) {
                EXPECT_EQ(kBackground, pixel) << "outside at " << x << ", " << y;
            }
        }
    // The checks inside the loop run only for pixels that qualify, so a hull that is tiny or off
    // the frame would pass them without testing anything. This count rules that out.
    EXPECT_GT(inside, 200) << "the cube fills a good part of the frame";
}

TEST_F(ZBufferModule, TheBackgroundModesDrawOnlyTheBackground) {
    RayScene s = CubeScene();
    HeldRenderer renderer(NewZBuffer());
    Preview preview(*renderer, s, kWidth, kHeight);
    // The cube stays in the scene for both modes, so a picture with nothing but background shows
    // that the mode left it out and not that there was nothing to draw.
    for (int16_t mode : {zbuffer::kModeBackground, zbuffer::kModeBoxes}) {
        preview.Picture(zbuffer::kModeFlat); // a picture first, which the mode must cover
        const std::vector<uint32_t> pixels = preview.Picture(mode);
        ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
        EXPECT_EQ(size_t(kWidth * kHeight), size_t(std::count(pixels.begin(), pixels.end(), kBackground)))
            << "mode " << mode;
    }
}

TEST_F(ZBufferModule, WithDRLCTheIconsOfLightsAndCamerasShowWhereTheyAreButNotTheCameraLookedThrough) {
    // A light and a second camera either side of the origin, before the camera looked through.
    RayScene s{extension_test::NewSceneWithRoot()};
    const Vector3 lightAt = At(2, 0, 0), otherAt = At(-2, 0, 0);
    raytracer_test::AddPointLight(*s.scene, lightAt, {1, 1, 1});
    // This camera is put into the tree by hand and is not stored in s.camera, so it is an ordinary
    // object in view and not the eye of the preview.
    TCameraNode* other = NewCameraNode('coni');
    TTreeItem::InsertChild(s.scene->GetTreeRoot(), other);
    other->SetPosition(otherAt);
    s.camera = raytracer_test::AddCamera(*s.scene, At(0, 0, -10), At(0, 0, 0), 50, kWidth, kHeight);
    // The run with 0 is the control: it shows that the same two pixels are background without the
    // switch, so what the run with 1 finds there comes from the icons. Each run has a new
    // renderer, so no picture or setting carries over.
    for (const int16_t icons : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(icons ? "DRLC 1" : "DRLC 0");
        HeldRenderer renderer(NewZBuffer());
        ASSERT_NE(nullptr, renderer);
        renderer->GetParams().SetParam('DRLC', &icons);
        renderer->ParametersChanged();
        Preview preview(*renderer, s, kWidth, kHeight);
        const std::vector<uint32_t> pixels = preview.Picture(zbuffer::kModeFlat);
        ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
        const std::optional<Vector2> light = preview.Project(lightAt), camera = preview.Project(otherAt);
        ASSERT_TRUE(light && camera);
        // Truncating the projected position gives the pixel that contains it. There is no bounds
        // check, so the two objects have to project inside the frame, as they do from 10 units
        // away.
        auto at = [&](Vector2 p) { return pixels[size_t(int(p.y) * kWidth + int(p.x))]; };
        if (icons) {
            EXPECT_NE(kBackground, at(*light)) << "the bulb at the light";
            // Red above blue also excludes the background, whose red (0x33) is below its blue
            // (0x99).
            EXPECT_GT(Level(at(*light), 16), Level(at(*light), 0)) << "a yellow bulb";
            EXPECT_NE(kBackground, at(*camera)) << "the other camera's body";
        } else {
            EXPECT_EQ(kBackground, at(*light));
            EXPECT_EQ(kBackground, at(*camera));
        }
        // Nothing else: not the camera looked through, whose icon sits at the eye.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Vector2 p = Centre(x, y);
                // A radius of 10 pixels leaves room for each icon without fixing its exact shape.
                // Both runs use it, so with the icons off the rest of the frame is checked as
                // well.
                const bool nearIcon = std::hypot(p.x - light->x, p.y - light->y) < 10 ||
                                      std::hypot(p.x - camera->x, p.y - camera->y) < 10;
                if (!nearIcon) EXPECT_EQ(kBackground, pixels[size_t(y * kWidth + x)]) << "at " << x << ", " << y;
            }
    }
}

TEST_F(ZBufferModule, WireframeDrawsEveryFacetEdgeAndNothingAwayFromThem) {
    RayScene s = CubeScene();
    HeldRenderer renderer(NewZBuffer());
    Preview preview(*renderer, s, kWidth, kHeight);
    const std::vector<Vector2> corners = Projected(preview, CubeCorners(*s.scene));
    // All eight must be present because the pairs below index this list by corner number.
    ASSERT_EQ(8u, corners.size());
    const std::vector<uint32_t> pixels = preview.Picture(zbuffer::kModeWireframe);
    ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
    for (const Vector2& c : corners) {
        const int x = int(std::floor(c.x)), y = int(std::floor(c.y));
        EXPECT_NE(kBackground, pixels[size_t(y * kWidth + x)]) << "corner at " << x << ", " << y;
    }
    // The edges of the cube's triangles, back ones and diagonals included: any two corners of
    // one face (corners differing in one coordinate bit set).
    std::vector<std::pair<Vector2, Vector2>> edges;
    // Two corners lie on one face when at least one bit of their numbers agrees. Of the 28 pairs
    // that leaves 24, the 12 edges and both diagonals of the 6 faces; the 4 diagonals through the
    // inside have all bits different (a ^ b = 7). For a = 1 and b = 2, a ^ b is 3 and bit 2
    // agrees, so they share z. Both diagonals of a face are allowed, so the test doesn't depend on
    // how a face is split into triangles.
    for (int a = 0; a < 8; ++a)
        for (int b = a + 1; b < 8; ++b)
            for (int fixed = 0; fixed < 3; ++fixed)
                if (((a ^ b) >> fixed & 1) == 0) {
                    edges.push_back({corners[size_t(a)], corners[size_t(b)]});
                    // The ends of an edge agree in two bits, so without the break their pair would
                    // be entered twice.
                    break;
                }
    int away = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double nearest = 1e30;
            for (const auto& [a, b] : edges) nearest = std::min(nearest, SegmentDistance(a, b, Centre(x, y)));
            // Pixels up to 1 away from a line may be drawn or not, as with the outline in the flat
            // test; only the others must be background.
            if (nearest <= 1) continue;
            ++away;
            EXPECT_EQ(kBackground, pixels[size_t(y * kWidth + x)]) << "away from the edges at " << x << ", " << y;
        }
    EXPECT_GT(away, 1000);
}

TEST_F(ZBufferModule, TheNearerCubeShowsInTheOverlayWhateverTheOrderOfTheInstances) {
    struct Case {
        bool nearFirst;
        int16_t mode;
    };
    // Both orders are needed: a renderer that merely painted each instance over the last would
    // still be right when the far cube comes first. Both shaded modes are run because each has to
    // compare depths.
    const Case kCases[] = {{true, zbuffer::kModeFlat}, {false, zbuffer::kModeFlat},
                           {true, zbuffer::kModeSmooth}, {false, zbuffer::kModeSmooth}};
    for (const Case& c : kCases) {
        RayScene s{extension_test::NewSceneWithRoot()};
        TScene& scene = *s.scene;
        TPluginPrimitive* red = AddColoured(scene, 'cube', "Red", {1, 0, 0});
        // The two colours share no channel, so a zero in one channel tells which cube a pixel
        // shows.
        TPluginPrimitive* blue = AddColoured(scene, 'cube', "Blue", {0, 0, 1});
        // The near (red) cube hides the middle of the far (blue) one.
        const Vector3 nearAt = At(-0.5f, 0, -1.5f), farAt = At(0.5f, 0, 2);
        if (c.nearFirst) {
            raytracer_test::Place(scene, red, "Near", nearAt);
            raytracer_test::Place(scene, blue, "Far", farAt);
        } else {
            raytracer_test::Place(scene, blue, "Far", farAt);
            raytracer_test::Place(scene, red, "Near", nearAt);
        }
        s.camera = raytracer_test::AddCamera(scene, At(0, 0, -9), At(0, 0, 0), 50, kWidth, kHeight);
        HeldRenderer renderer(NewZBuffer());
        Preview preview(*renderer, s, kWidth, kHeight);
        const std::vector<uint32_t> pixels = preview.Picture(c.mode);
        ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
        // The overlap: the projections of both cubes' centres lie in it.
        for (Vector3 point : {At(0, 0, -2.5f), At(0.2f, 0.3f, -2.5f), At(-0.2f, -0.3f, -2.5f)}) {
            const std::optional<Vector2> at = preview.Project(point);
            ASSERT_TRUE(at);
            const uint32_t pixel = pixels[size_t(int(at->y) * kWidth + int(at->x))];
            EXPECT_GT(Level(pixel, 16), 0) << "near first " << c.nearFirst << ", mode " << c.mode;
            EXPECT_EQ(0, Level(pixel, 0)) << "near first " << c.nearFirst << ", mode " << c.mode;
        }
        // Beside the near cube the far one shows.
        const std::optional<Vector2> far = preview.Project(At(1.3f, 0, 1));
        ASSERT_TRUE(far);
        const uint32_t pixel = pixels[size_t(int(far->y) * kWidth + int(far->x))];
        EXPECT_EQ(0, Level(pixel, 16)) << "near first " << c.nearFirst << ", mode " << c.mode;
        EXPECT_GT(Level(pixel, 0), 0) << "near first " << c.nearFirst << ", mode " << c.mode;
    }
}

TEST_F(ZBufferModule, FlatFacesHoldOneValueAndSmoothShadingVariesGentlyTowardsTheLight) {
    // Mode 3: the face towards the camera is one value, away from its edges.
    {
        RayScene s = CubeScene();
        HeldRenderer renderer(NewZBuffer());
        Preview preview(*renderer, s, kWidth, kHeight);
        const std::vector<Vector3> corners = CubeCorners(*s.scene);
        // The face -y of the cube's own frame (corners without bit 1) faces the camera.
        std::vector<Vector3> face;
        // By the numbering in CubeCorners these are corners 0, 1, 4 and 5. Taken in that order
        // they would cross over, so Hull below puts them in order around the face.
        for (int k = 0; k < 8; ++k)
            if (!(k & 2)) face.push_back(corners[size_t(k)]);
        const std::vector<Vector2> quad = Hull(Projected(preview, face));
        const std::vector<uint32_t> pixels = preview.Picture(zbuffer::kModeFlat);
        ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
        std::vector<uint32_t> values;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (InsideDistance(quad, Centre(x, y)) >= 1) values.push_back(pixels[size_t(y * kWidth + x)]);
        // A face too small or out of view would make the comparison that follows meaningless, so a
        // fair number of pixels is demanded first.
        ASSERT_GT(values.size(), 40u);
        EXPECT_EQ(values.size(), size_t(std::count(values.begin(), values.end(), values.front())));
    }
    // Mode 5: a sphere lit from the front left, seen large enough that its shading must vary by
    // a few levels from pixel to pixel inside its outline (facets shaded flat step by dozens).
    {
        constexpr int kSphereWidth = 128, kSphereHeight = 96;
        RayScene s{extension_test::NewSceneWithRoot()};
        TScene& scene = *s.scene;
        TPluginPrimitive* sphere = AddColoured(scene, 'sp  ', "Sphere", {0.9f, 0.9f, 0.9f});
        raytracer_test::Place(scene, sphere, "Sphere", At(0, 0, 0));
        // Light of 0.6 on a surface of 0.9 gives at most 0.54 in diffuse light. That leaves
        // headroom, since a highlight cut off at full level would be a flat patch with no
        // brightest pixel to locate.
        raytracer_test::AddPointLight(scene, At(-10, 0, -10), {0.6f, 0.6f, 0.6f});
        s.camera = raytracer_test::AddCamera(scene, At(0, 0, -3), At(0, 0, 0), 50, kSphereWidth, kSphereHeight);
        HeldRenderer renderer(NewZBuffer());
        Preview preview(*renderer, s, kSphereWidth, kSphereHeight);
        const std::vector<uint32_t> pixels = preview.Picture(zbuffer::kModeSmooth);
        ASSERT_EQ(size_t(kSphereWidth * kSphereHeight), pixels.size());
        const std::optional<Vector2> centre = preview.Project(At(0, 0, 0)), side = preview.Project(At(1, 0, 0));
        ASSERT_TRUE(centre && side);
        // The radius is measured in pixels from two projected points of the scene, so it follows
        // the camera's angle and the frame size.
        const float radius = std::fabs(side->x - centre->x);
        auto inner = [&](int x, int y) {
            // Three quarters of the radius stays clear of the outline, where shading changes fast
            // and the step to the background would count as a difference.
            return std::hypot(float(x) + 0.5f - centre->x, float(y) + 0.5f - centre->y) < 0.75f * radius;
        };
        int brightestX = -1, brightest = -1, largestStep = 0, compared = 0;
        for (int y = 0; y < kSphereHeight; ++y)
            for (int x = 0; x < kSphereWidth; ++x) {
                if (!inner(x, y)) continue;
                const uint32_t p = pixels[size_t(y * kSphereWidth + x)];
                // The strict comparison keeps the first pixel in row order when several are
                // equally bright. Green stands for all channels here, as both the sphere and the
                // light are grey.
                if (Level(p, 8) > brightest) {
                    brightest = Level(p, 8);
                    brightestX = x;
                }
                // Looking right and down compares each neighbouring pair once. A neighbour past
                // the frame is never read as long as the inner disc lies inside the frame, because
                // it is tested before the index is formed.
                for (auto [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                    if (!inner(nx, ny)) continue;
                    const uint32_t q = pixels[size_t(ny * kSphereWidth + nx)];
                    ++compared;
                    for (int shift : {0, 8, 16}) largestStep = std::max(largestStep, std::abs(Level(p, shift) - Level(q, shift)));
                }
            }
        EXPECT_GT(compared, 2000);
        EXPECT_LE(largestStep, 8) << "neighbouring pixels differ by a few levels only";
        // The part of the sphere turned straight at the light lies about 0.7 to the left and
        // projects at roughly 0.92 of the radius, outside the disc searched. The brightest pixel
        // is therefore expected near the disc's left rim, and 0.3 leaves a wide margin.
        EXPECT_LT(float(brightestX) + 0.5f, centre->x - 0.3f * radius) << "the brightest pixel lies towards the light";
    }
}

TEST_F(ZBufferModule, AGroundReachingBehindTheCameraLeavesNoGapBetweenItsTriangles) {
    // The ground's triangles cross the near plane and reach far beyond the frame: both cuts
    // must fall on the same points for the triangles sharing an edge.
    RayScene s{extension_test::NewSceneWithRoot()};
    TScene& scene = *s.scene;
    PlaceGround(scene);
    struct Case {
        Vector3 eye, target;
        int width, height;
    };
    // The first case is a large frame and the other three look across the ground in different
    // directions, so shared edges are cut at varied slopes.
    const Case kCases[] = {{At(0, 4.5f, -7.5f), At(0, 0.8f, 0), 1024, 768},
                           {At(2, 1.5f, -3), At(-3, 0.5f, 6), 256, 192},
                           {At(-3, 3, 1), At(6, 0.2f, 9), 256, 192},
                           {At(1, 0.8f, 2), At(-8, 0.4f, -3), 256, 192}};
    for (const Case& c : kCases) {
        const Vector3 eye = c.eye, target = c.target;
        const int kGroundWidth = c.width, kGroundHeight = c.height;
        // The difference of addresses is the case number for the messages. It works because c is a
        // reference into the array and not a copy.
        const int k = int(&c - kCases);
        // Each pass adds another camera to the same scene and makes it the one looked through; the
        // earlier ones stay in the tree.
        s.camera = raytracer_test::AddCamera(scene, eye, target, 55, kGroundWidth, kGroundHeight);
        HeldRenderer renderer(NewZBuffer());
        Preview preview(*renderer, s, kGroundWidth, kGroundHeight);
        const std::vector<uint32_t> pixels = preview.Picture(zbuffer::kModeFlat);
        ASSERT_EQ(size_t(kGroundWidth * kGroundHeight), pixels.size());
        // The ground reaches 2000 units from the origin every way: every pixel 2 rows below the
        // projection of the ground's point 500 units ahead shows the ground.
        const Vector3 ahead = Sub3(target, eye);
        // Height is the third coordinate in the scene's frame, so x and y alone give the
        // horizontal distance. Scaling by it puts the point exactly 500 units ahead along the
        // ground at height 0, however steeply the camera looks down.
        const float length = std::hypot(ahead.x, ahead.y);
        const std::optional<Vector2> far = preview.Project({eye.x + 500 * ahead.x / length, eye.y + 500 * ahead.y / length, 0});
        ASSERT_TRUE(far) << "camera " << k;
        int ground = 0;
        // Rows grow downwards, so the search starts below the projected point: at 100.4 the first
        // row is 102. The lower limit of 0 covers a point that projects above the frame.
        for (int y = std::max(0, int(std::floor(far->y)) + 2); y < kGroundHeight; ++y)
            for (int x = 0; x < kGroundWidth; ++x) {
                ++ground;
                EXPECT_NE(kBackground, pixels[size_t(y * kGroundWidth + x)]) << "gap at " << x << ", " << y << ", camera " << k;
            }
        // More than a quarter of the frame must have been looked at, or a horizon too far down
        // would let the test pass on a few rows.
        EXPECT_GT(ground, kGroundWidth * kGroundHeight / 4) << "camera " << k;
    }
}

TEST_F(ZBufferModule, TheSecondPresetFillsEveryAligned2By2BlockWithOneValue) {
    RayScene s = CubeScene();
    HeldRenderer renderer(NewZBuffer());
    const int16_t step = 2, on = 1;
    // Both parameters are 16-bit, so the variables must be int16_t because their addresses are
    // passed. One ParametersChanged after the pair is enough.
    renderer->GetParams().SetParam('RAST', &step);
    renderer->GetParams().SetParam('DLit', &on);
    renderer->ParametersChanged();
    Preview preview(*renderer, s, kWidth, kHeight);
    const std::vector<uint32_t> pixels = preview.Picture(zbuffer::kModeSmoothPreview);
    ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
    int objectBlocks = 0;
    // Blocks are aligned to the frame's corner, so steps of 2 visit each block once at its top
    // left pixel. The other three pixels are compared with that one, and reading them stays in
    // range because width and height are even.
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2) {
            const uint32_t p = pixels[size_t(y * kWidth + x)];
            EXPECT_EQ(p, pixels[size_t(y * kWidth + x + 1)]) << x << ", " << y;
            EXPECT_EQ(p, pixels[size_t((y + 1) * kWidth + x)]) << x << ", " << y;
            EXPECT_EQ(p, pixels[size_t((y + 1) * kWidth + x + 1)]) << x << ", " << y;
            if (p != kBackground) ++objectBlocks;
        }
    // Blocks of pure background agree trivially; this makes sure that many of those compared show
    // the cube.
    EXPECT_GT(objectBlocks, 50);
}

// Ports, overlays and the lock ---------------------------------------------------------------------------

TEST_F(ZBufferModule, CopyImageDrawsTheAreaOnceAtItsPortPosition) {
    RayScene s = CubeScene();
    HeldRenderer renderer(NewZBuffer());
    Preview preview(*renderer, s, kWidth, kHeight);
    // Taken with no offset, this is the reference in view coordinates for the partial copy made
    // later.
    const std::vector<uint32_t> whole = preview.Picture(zbuffer::kModeFlat);
    ASSERT_EQ(size_t(kWidth * kHeight), whole.size());
    // The view's offset maps view (h, v) to port (h - 5, v - 7).
    preview.Draw(zbuffer::kModeFlat, preview.Frame(), [] {}, Point16{-5, -7});
    zbuffer_test::RecordingDrawPort port;
    const Rect16 area{10, 20, 30, 44}; // top, left, bottom, right
    EXPECT_EQ(S_OK, renderer->CopyImage(&port, area));
    // The area must arrive in one call. Its size is 44 - 20 = 24 by 30 - 10 = 20, and its corner
    // lands at row 10 - 7 = 3, column 20 - 5 = 15.
    ASSERT_EQ(1u, port.calls.size());
    const auto& call = port.calls.front();
    EXPECT_EQ(10 - 7, call.v);
    EXPECT_EQ(20 - 5, call.h);
    EXPECT_EQ(24, call.width);
    EXPECT_EQ(20, call.height);
    for (int y = 0; y < call.height; ++y)
        for (int x = 0; x < call.width; ++x)
            ASSERT_EQ(whole[size_t((10 + y) * kWidth + 20 + x)], call.pixels[size_t(y * call.width + x)]) << x << ", " << y;
}

TEST_F(ZBufferModule, LinesDrawnWhileLockedShowInTheCopyAndAreGoneAfterUnlock) {
    RayScene s = CubeScene();
    HeldRenderer renderer(NewZBuffer());
    Preview preview(*renderer, s, kWidth, kHeight);
    const std::vector<uint32_t> clean = preview.Picture(zbuffer::kModeFlat);
    IRendererLock* lock = renderer->GetLockInterface();
    ASSERT_NE(nullptr, lock);
    const Rect16 frame = preview.Frame();
    // The order matters: the frame is locked, drawn on and copied, and only then unlocked, since
    // unlocking is what must bring the former pixels back.
    lock->Lock(&frame);
    const TLineDrawerPlacement placement;
    auto* drawer = static_cast<ILineDrawer*>(renderer->GetLineDrawer(&placement));
    ASSERT_NE(nullptr, drawer);
    // The three middle arguments are red, green and blue.
    drawer->SetColor(0, 0, 1, 0, 0); // pure green, in no other pixel
    // The ends are pixel centres, and both end pixels belong to the line, so columns 2 to 60 of
    // row 40 must be green. The default placement leaves the coordinates as they are.
    const Vector3 from{2.5f, 40.5f, 0}, to{60.5f, 40.5f, 0};
    drawer->MoveTo(&from);
    drawer->LineTo(&to);
    // The drawer is given back before the picture is copied and before the frame is unlocked.
    renderer->ReleaseLineDrawer(drawer);
    const std::vector<uint32_t> locked = preview.Copy();
    lock->Unlock();
    lock->Release();
    const std::vector<uint32_t> after = preview.Copy();
    ASSERT_EQ(clean.size(), locked.size());
    for (int x = 2; x <= 60; ++x) EXPECT_EQ(0x00FF00u, locked[size_t(40 * kWidth + x)]) << x;
    // Comparing whole pictures also catches damage away from the line.
    EXPECT_EQ(clean, after) << "the clean pixels are back";
}

TEST_F(ZBufferModule, TheLineDrawersMarkersArePicturesAroundTheCurrentPixel) {
    struct Case {
        uint32_t mask;
        const char* picture; // 5 rows of 5, top row first
    };
    // Bit 24 is the top left cell and bit 0 the bottom right, going along the rows: the cell at
    // row r and column c, counted from 0, is bit 24 - (5 r + c). In 0x33DE6 bits 17 and 16 are
    // set, which gives columns 2 and 3 of row 1. That mask is also the lopsided one, so it would
    // show a picture drawn mirrored or upside down.
    const Case kCases[] = {{0x1FFFFFF, "##### ##### ##### ##### #####"},
                           {0x33DE6, "..... ..##. .#### .#### ..##."},
                           {0xEDC76E, ".###. ##.## #...# ##.## .###."},
                           {0x23880, "..... ..#.. .###. ..#.. ....."},
                           {0, "..... ..... ..... ..... ....."}};
    RayScene s = CubeScene();
    HeldRenderer renderer(NewZBuffer());
    Preview preview(*renderer, s, kWidth, kHeight);
    for (const Case& c : kCases) {
        // A bare background for each case removes the marker of the one before.
        preview.Picture(zbuffer::kModeBackground);
        const TLineDrawerPlacement placement{{2, 2}, {1, 3}}; // pixel = 2 p + (1, 3)
        auto* drawer = static_cast<ILineDrawer*>(renderer->GetLineDrawer(&placement));
        ASSERT_NE(nullptr, drawer);
        drawer->SetColor(0, 1, 1, 1, 0);
        // 2 * 5.25 + 1 = 11.5 and 2 * 10.25 + 3 = 23.5, both in the middle of a pixel, so small
        // rounding errors can't move the marker. The third coordinate has no influence on the
        // expected position.
        const Vector3 at{5.25f, 10.25f, 7}; // pixel (11, 23)
        drawer->MoveTo(&at);
        drawer->DrawMarker(c.mask);
        renderer->ReleaseLineDrawer(drawer);
        const std::vector<uint32_t> pixels = preview.Copy();
        ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
        std::string picture;
        int outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool set = pixels[size_t(y * kWidth + x)] == 0xFFFFFF;
                // The square covers columns 9 to 13 and rows 21 to 25. A space goes before the
                // first cell of each row but the top one, which gives the text the form used in
                // the table.
                if (std::abs(x - 11) <= 2 && std::abs(y - 23) <= 2) {
                    if (x == 9 && y > 21) picture += ' ';
                    picture += set ? '#' : '.';
                } else {
                    // White pixels beyond the square are counted, so a marker that is too large
                    // fails even when its middle is right.
                    outside += set;
                }
            }
        EXPECT_EQ(c.picture, picture) << std::hex << c.mask;
        EXPECT_EQ(0, outside) << std::hex << c.mask;
    }
}

TEST_F(ZBufferModule, ACloneDrawsTheSameSceneOnItsOwnCache) {
    RayScene s = CubeScene();
    HeldRenderer renderer(NewZBuffer());
    Preview preview(*renderer, s, kWidth, kHeight);
    const std::vector<uint32_t> picture = preview.Picture(zbuffer::kModeFlat);
    HeldRenderer clone(static_cast<TRendererComponent*>(renderer->Clone()));
    ASSERT_NE(nullptr, clone);
    // The clone keeps the scene, the camera, the lights and the background it was told of.
    clone->PrepareRender(preview.Frame(), preview.Origin(), preview.Scale(), nullptr, nullptr);
    zbuffer_test::RecordingDrawPort port;
    // Begin, draw, end and copy have to come in this order. The instance entries belong to the
    // root and are released only after DrawInstances has used them.
    auto draw = [&](int16_t mode) {
        clone->BeginDraw(&port, preview.Frame(), Point16{}, mode);
        int32_t count = 0;
        TInstanceEntry* entries = nullptr;
        s.scene->GetTreeRoot()->GetInstanceMatrices(count, entries);
        clone->DrawInstances(count, entries);
        s.scene->GetTreeRoot()->ReleaseInstanceMatrices();
        clone->EndDraw();
        // Whatever the draw itself sent to the port is discarded, so that what remains comes from
        // CopyImage alone. If that isn't exactly one call, the empty result fails the comparison.
        port.calls.clear();
        clone->CopyImage(&port, preview.Frame());
        return port.calls.size() == 1 ? port.calls.front().pixels : std::vector<uint32_t>{};
    };
    EXPECT_EQ(picture, draw(zbuffer::kModeFlat));
    // What the clone draws stays in its own cache.
    clone->SetDisplayRecord(zbuffer_test::DisplayRecordOf(1, 1, 1));
    const std::vector<uint32_t> white = draw(zbuffer::kModeBackground);
    EXPECT_EQ(size_t(kWidth * kHeight), size_t(std::count(white.begin(), white.end(), 0xFFFFFFu)));
    // The original's picture is copied after the clone has painted its own white; with a shared
    // cache the white would show here.
    EXPECT_EQ(picture, preview.Copy());
}

TEST_F(ZBufferModule, TheOverlayTargetsLinesLieBehindTheObjects) {
    RayScene s = CubeScene();
    HeldRenderer renderer(NewZBuffer());
    Preview preview(*renderer, s, kWidth, kHeight);
    const std::vector<Vector2> hull = Hull(Projected(preview, CubeCorners(*s.scene)));
    // A horizontal line across the whole frame through the cube's middle row.
    const int row = kHeight / 2;
    // The line is drawn from within the callback handed to Draw. The ASSERT inside it leaves just
    // the callback, so the pixel checks below still run and fail if there was no target.
    preview.Draw(zbuffer::kModeFlat, preview.Frame(), [&] {
        auto* target = static_cast<ILineDrawer*>(renderer->GetOverlayTarget());
        ASSERT_NE(nullptr, target);
        const Vector2 offset{0, 0}, scale{1, 1};
        target->SetTransform(&offset, &scale);
        target->SetColor(0, 0, 1, 0, 0);
        // The ends are the centres of the first and last pixels of the row, so each column outside
        // the cube has to be green.
        const Vector3 from{0.5f, float(row) + 0.5f, 0}, to{float(kWidth) - 0.5f, float(row) + 0.5f, 0};
        target->MoveTo(&from);
        target->LineTo(&to);
        renderer->ReleaseOverlayTarget(target);
    });
    const std::vector<uint32_t> pixels = preview.Copy();
    ASSERT_EQ(size_t(kWidth * kHeight), pixels.size());
    int shown = 0, hidden = 0;
    for (int x = 0; x < kWidth; ++x) {
        // The same margin of 1 pixel as in the flat test leaves out the columns where the cube's
        // outline crosses the row.
        const double d = InsideDistance(hull, Centre(x, row));
        const uint32_t pixel = pixels[size_t(row * kWidth + x)];
        if (d >= 1) {
            ++hidden;
            EXPECT_NE(0x00FF00u, pixel) << "the cube covers the line at " << x;
        } else if (d < -1) {
            ++shown;
            EXPECT_EQ(0x00FF00u, pixel) << "the line beside the cube at " << x;
        }
    }
    // Both parts need a good number of columns: without hidden ones nothing shows that the line
    // lies behind, without shown ones nothing shows that it was drawn.
    EXPECT_GT(hidden, 10);
    EXPECT_GT(shown, 10);
}

// Stopping, single pixels and stills ------------------------------------------------------------------

struct AbortCounter {
    int calls = 0;
    static uint8_t Answer(int16_t, void* context) {
        auto* self = static_cast<AbortCounter*>(context);
        // The first question is answered with 0 and each one from the second on with 1. The count
        // is never reset, so a later draw that still asked this counter would stop at its first
        // question.
        return ++self->calls >= 2 ? 1 : 0;
    }
};

TEST_F(ZBufferModule, AnAbortStopsTheDrawWith1638AndTheNextDrawCompletes) {
    RayScene s{extension_test::NewSceneWithRoot()};
    TScene& scene = *s.scene;
    TMeshPrimitive* grid = extension_test::AddGridMesh(scene, "Grid", 600, 30, 0.1f);
    raytracer_test::Place(scene, grid, "Grid", At(-1.5f, -1, 0));
    s.camera = raytracer_test::AddCamera(scene, At(0, 4, -0.5f), At(0, 0, 0), 60, kWidth, kHeight);
    HeldRenderer renderer(NewZBuffer());
    // The preview keeps the counter's address as its context, so the counter is declared first and
    // destroyed last.
    AbortCounter counter;
    Preview preview(*renderer, s, kWidth, kHeight, &AbortCounter::Answer, &counter);
    EXPECT_FAILURE(preview.Draw(zbuffer::kModeFlat), 1638);
    // Exactly two also means that the draw asked nothing more once it had been told to stop.
    EXPECT_EQ(2, counter.calls) << "asked after 256 and after 512 triangles";
    // Without the abort the same area renders whole, and as a fresh renderer renders it.
    HeldRenderer fresh(NewZBuffer());
    Preview reference(*fresh, s, kWidth, kHeight);
    const std::vector<uint32_t> expected = reference.Picture(zbuffer::kModeFlat);
    // Preparing again with null in place of the abort function and its context detaches the
    // counter. The picture that follows must match that of a renderer which was never interrupted,
    // so nothing left over from the broken draw may show.
    renderer->PrepareRender(preview.Frame(), preview.Origin(), preview.Scale(), nullptr, nullptr);
    EXPECT_EQ(expected, preview.Picture(zbuffer::kModeFlat));
    // Two empty pictures would be equal too, so the grid has to be visible.
    EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](uint32_t p) { return p != kBackground; }), 100);
}

/// Switches the loaded module's pixel work between its raster threads (any count but 1) and
/// the drawing thread alone (1) for the draws that follow; back to the threads when it goes.
class RasterThreads {
public:
    explicit RasterThreads(int32_t count) { Set(count); }
    ~RasterThreads() { Set(0); }
    RasterThreads(const RasterThreads&) = delete;
    RasterThreads& operator=(const RasterThreads&) = delete;

private:
    static void Set(int32_t count) {
        std::string path;
        // Walks the loaded objects until the callback returns a non-zero value. The name can be
        // null or empty, as it is for the main program, and the full path found is what dlopen
        // gets below.
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* data) {
                const std::string name = info->dlpi_name ? info->dlpi_name : "";
                if (!name.ends_with("/ZBuffer.so")) return 0;
                *static_cast<std::string*>(data) = name;
                return 1;
            },
            &path);
        ASSERT_FALSE(path.empty()) << "the ZBuffer module is loaded";
        // RTLD_NOLOAD yields a handle to the copy already in the process and loads nothing, so the
        // switch reaches the module that the renderers run from. The call still adds a reference,
        // which dlclose gives back without unloading the module.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(nullptr, handle);
        // The function is found by its plain name, so the module must export it under exactly this
        // name and with one int32_t argument; the cast can't check either.
        auto* set = reinterpret_cast<void (*)(int32_t)>(dlsym(handle, "ZBufferSetRasterThreads"));
        EXPECT_NE(nullptr, set);
        if (set) set(count);
        dlclose(handle);
    }
};

TEST_F(ZBufferModule, TheRasterThreadsDrawEveryModeByteForByteAsTheDrawingThreadAlone) {
    // A ground cut by the near plane and reaching beyond the guard square, a cube standing in
    // it and a grid through both that reaches behind the camera, of enough triangles to be set
    // up on the raster threads: triangles across many bands, shared edges and equal depths.
    RayScene s{extension_test::NewSceneWithRoot()};
    TScene& scene = *s.scene;
    PlaceGround(scene);
    raytracer_test::Place(scene, AddColoured(scene, 'cube', "Cube", {0.9f, 0.5f, 0.2f}), "Cube",
                          At(0, 0, 0.5f));
    TMeshPrimitive* grid = extension_test::AddGridMesh(scene, "Grid", 9000, 90, 0.1f);
    raytracer_test::Place(scene, grid, "Grid", At(-4.5f, 0.6f, -4));
    raytracer_test::AddPointLight(scene, At(-3, 5, 8), {1, 1, 1});
    constexpr int kBandsWidth = 160, kBandsHeight = 120;
    s.camera = raytracer_test::AddCamera(scene, At(2, 4, 3), At(0, 0, 0.5f), 60, kBandsWidth, kBandsHeight);
    struct Case {
        int16_t mode, step;
    };
    // The first three modes run at full resolution. The preview mode runs with steps of 2 and 3,
    // since 160 divides by 2 but not by 3 and so both whole and cut blocks occur at the right
    // edge.
    const Case kCases[] = {{zbuffer::kModeWireframe, 1},
                           {zbuffer::kModeFlat, 1},
                           {zbuffer::kModeSmooth, 1},
                           {zbuffer::kModeSmoothPreview, 2},
                           {zbuffer::kModeSmoothPreview, 3}};
    for (const Case& c : kCases) {
        std::vector<uint32_t> pictures[2];
        // The drawing thread alone goes first and fills pictures[0], the reference; 0 selects the
        // raster threads for pictures[1]. A new renderer each time keeps the second run from
        // reusing the first one's cache.
        for (int32_t threads : {1, 0}) {
            HeldRenderer renderer(NewZBuffer());
            const int16_t on = 1;
            renderer->GetParams().SetParam('RAST', &c.step);
            renderer->GetParams().SetParam('DLit', &on);
            renderer->ParametersChanged();
            Preview preview(*renderer, s, kBandsWidth, kBandsHeight);
            // The switch belongs to the module and not to a renderer, so it is held just around
            // this draw; the destructor returns it to the threads at the end of the pass.
            RasterThreads use(threads);
            pictures[threads == 1 ? 0 : 1] = preview.Picture(c.mode);
        }
        ASSERT_EQ(size_t(kBandsWidth * kBandsHeight), pictures[0].size()) << "mode " << c.mode;
        // The bound is 160 * 120 / 32 = 600 pixels, low enough for the thin lines of the wireframe
        // and still proof that something was drawn.
        EXPECT_GT(std::count_if(pictures[0].begin(), pictures[0].end(),
                                [](uint32_t p) { return p != kBackground; }),
                  kBandsWidth * kBandsHeight / 32)
            << "mode " << c.mode;
        // The pictures are compared as one condition so that a failure prints the mode and step
        // instead of 19200 pixels.
        EXPECT_TRUE(pictures[0] == pictures[1]) << "mode " << c.mode << " step " << c.step;
    }
}

TEST_F(ZBufferModule, OnePixelDrawnAgainHoldsWhatTheSmoothDrawGaveIt) {
    RayScene s = CubeScene();
    HeldRenderer renderer(NewZBuffer());
    Preview preview(*renderer, s, kWidth, kHeight);
    const std::vector<uint32_t> smooth = preview.Picture(zbuffer::kModeSmooth);
    preview.Picture(zbuffer::kModeWireframe); // the cache now holds another picture
    for (auto [h, v] : {std::pair{32, 24}, std::pair{20, 30}, std::pair{45, 15}, std::pair{1, 1}}) {
        zbuffer_test::RecordingDrawPort port;
        // The order is top, left, bottom, right, so v comes before h. The rectangle holds the
        // single pixel because its bottom and right are exclusive.
        const Rect16 pixel{int16_t(v), int16_t(h), int16_t(v + 1), int16_t(h + 1)};
        renderer->BeginDraw(&port, pixel, Point16{}, zbuffer::kModePixel);
        // No entries are passed, so the colour has to come from what the renderer kept of the
        // scene from the earlier draws.
        renderer->DrawInstances(1, nullptr);
        renderer->EndDraw();
        // The pixel reaches the port through the draw itself; CopyImage is not called here.
        ASSERT_EQ(1u, port.calls.size());
        EXPECT_EQ(1, port.calls.front().width);
        EXPECT_EQ(smooth[size_t(v * kWidth + h)], port.calls.front().pixels.front()) << h << ", " << v;
    }
}

TEST_F(ZBufferModule, SettingsNamingTheZBufferRenderAStillThroughTheSessionAsItsSmoothPreviewDraws) {
    constexpr int kStillWidth = 128, kStillHeight = 96;
    constexpr uint32_t kPngType = 0x504E4700; // 'PNG' and a zero byte
    AddRendererAliases(*fRegistry);
    extension_test::SessionOutputs outputs("ZBufferTest", "zbuffer-session");
    struct Case {
        OSType renderer;
        const char* file;
    };
    for (const Case& c : {Case{'zbuf', "zbuf.png"}, Case{'kbmZ', "kbmZ.png"}}) {
        RayScene s = CubeScene();
        const std::string path = outputs.File(c.file);
        {
            // The session and settings go at the end of this block, before the file is read back,
            // so neither still holds the output at that point.
            TRenderSession session(s.scene.get());
            TRenderSettings settings;
            HeldRenderer named(dynamic_cast<TRendererComponent*>(fRegistry->NewComponent('rend', c.renderer)));
            ASSERT_NE(nullptr, named);
            settings.SetRenderer(named.get()); // the settings keep a clone
            settings.SetSize(float(kStillWidth), float(kStillHeight));
            settings.SetResolution(72);
            // The camera is chosen by name, so this must be the name that the scene's camera
            // carries.
            settings.SetCameraName(TString255("Camera"));
            settings.SetOutputOption(kOutputToChosenFile);
            settings.SetOutputFile(TString255(path.c_str()));
            settings.SetOutputFormat(kPngType, nullptr);
            ASSERT_NE(nullptr, settings.GetRenderer());
            // The failure is caught as a value so that the test can report its number instead of
            // being left by it.
            const auto failure = CatchRaisedFailure([&] { session.StartRender(settings, false, true, 0); });
            ASSERT_FALSE(failure) << "failure " << failure->Number();
        }
        int32_t width = 0, height = 0;
        const std::vector<uint32_t> written = extension_test::SessionOutputs::ReadBack(path, width, height);
        ASSERT_EQ(kStillWidth, width);
        ASSERT_EQ(kStillHeight, height);

        // The interactive smooth draw of the same frame, with the background a still gets.
        HeldRenderer renderer(dynamic_cast<TRendererComponent*>(fRegistry->NewComponent('rend', 'zbuf')));
        ASSERT_NE(nullptr, renderer);
        Preview preview(*renderer, s, kStillWidth, kStillHeight);
        const std::vector<uint32_t> drawn = preview.Picture(zbuffer::kModeSmooth);
        EXPECT_TRUE(drawn == written) << "the still differs from the preview";
        // The first pixel, in the corner, stands for the background. Two blank pictures would be
        // equal as well, so more than 1000 of the 128 * 96 = 12288 pixels must differ from it.
        EXPECT_GT(std::count_if(drawn.begin(), drawn.end(), [&](uint32_t p) { return p != drawn.front(); }), 1000)
            << "the cube is in the picture";
    }
}

} // namespace
} // namespace ZBufferModuleTestFile
