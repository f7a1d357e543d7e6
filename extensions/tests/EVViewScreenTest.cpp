// The interactive 3D view with the shipped renderers on the Win32 platform's virtual screen: what
// the view's window shows is read back from the screen. The z-buffer preview and the ray-traced
// rectangle of a sphere cover the same pixels; a drag step of one cube of several redraws only the
// selection's old and new places; an empty scene's preview is the background colour of the 3D
// window's preferences; an incomplete picture shows the checkerboard; and a pick on a cube names
// the face it hit.
#include "app/TDocumentManager.h"
#include "app/TShellWindow.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extension_api/tests/SceneBuilders.h"
#include "extensions/tests/FilmView.h"
#include "extensions/tests/RayTracerScenes.h"
#include "foundation/CoThreads.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/WorkerResourceContexts.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"
#include "paint/shapes/InitPaint.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TObjectNode.h"
#include "scene/TSelection.h"
#include "scene/TShadingElement.h"
#include "scene/ViewPreferenceValues.h"
#include "scene_view/EVView.h"
#include "scene_view/ViewModule.h"
#include "scene_view/ViewPreferences.h"
#include "shading/ShaderComponents.h"
#include "shading/TImageMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace EVViewScreenTestFile {

namespace {

namespace harness = winapi::testing;
using extension_test::ExtensionHost;
using extension_test::TInterfacesFirst;
using raytracer_test::At;

/// A view module whose selection is a set the test fills and whose two selection regions are
/// the rectangle the test sets.
class TScreenModule final : public ViewModule {
public:
    TSelection* GetSelection() override { return &fSelection; }
    void GetSelectionRegions(Rect16& first, Rect16& second) override { first = second = fRegion; }

    TSelection fSelection;
    Rect16 fRegion{};
};

/// What a view shows on the screen: its frame's pixels (0xRRGGBB), rows top down.
struct TPicture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int32_t h, int32_t v) const { return pixels[size_t(v) * size_t(width) + size_t(h)]; }
};

/// The shipped modules, the Win32 platform over the virtual screen with an active application,
/// and cooperative threads; `NewView` puts a 3D view in a shown shell window.
class EVViewScreen : private OSThreadingScope, private TInterfacesFirst, public ExtensionHost {
protected:
    EVViewScreen() {
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        fWorld = std::make_unique<procedure_test::TProcedureWorld>([] {
            KWinPlatform system;
            return new KApplication;
        });
        fPlatform = std::make_unique<KWinPlatform>();
        fWorld->Application().SetActive(true, false);
        harness::RunUntilIdle();
        InitCoThreads();
        RegisterShaderComponents(*fRegistry);
        RegisterMapFactories();
        InitPaint();
    }
    ~EVViewScreen() override {
        fWorld->Application().SetTarget(nullptr);
        if (fWindow) fWindow->SetOwner(nullptr);
        fModule.SetView(nullptr); // the window deletes it
        fWindow.reset();
        DisposeCoThreads();
        fPlatform.reset();
        fWorld.reset();
        ResetNativeControlHosting();
        DisposePaint();
        InstallShadingElementMaker(nullptr);
    }

    /// A `width` x `height` view filling a new shown shell window, attached to the module, showing
    /// `scene` through `camera`, its page the camera's film frame zoomed to the view's width.
    /// Nothing is drawn yet.
    EVView& NewView(TScene& scene, TCameraNode* camera, int32_t width, int32_t height) {
        // Room for the window's caption and borders around the view.
        const Rect32 frame{60, 60, 60 + height + 60, 60 + width + 40};
        fWindow = window_test::NewListedWindow<TShellWindow>(frame);
        KWindowAttributes& attributes = fWindow->GetAttributes();
        attributes.windowRect = frame.ToRect16();
        NewWindowPeer(attributes, *fWindow);
        fWindow->SetShown(true, true);
        fWindow->SetOwner(&fModule);
        fView = raytracer_test::NewFilmView(*fWindow, fModule, scene.GetTreeRoot(), *camera, int16_t(width),
                                            int16_t(height));
        harness::RunUntilIdle();
        return *fView;
    }

    /// The view's page (its own coordinates) as the screen shows it.
    TPicture Shown() {
        harness::RunUntilIdle();
        const harness::Image screen = harness::CaptureScreen();
        const Rect32 frame = fView->GetExtent();
        TPicture picture{frame.right - frame.left, frame.bottom - frame.top, {}};
        fView->Focus(true, nullptr);
        for (int32_t v = frame.top; v < frame.bottom; ++v)
            for (int32_t h = frame.left; h < frame.right; ++h) {
                Point16 global = fView->ViewToPortPoint(Point32{v, h});
                fWindow->GetWindowPeer()->LocalToGlobal(global);
                picture.pixels.push_back(screen.At(global.h, global.v) & 0xFFFFFF);
            }
        return picture;
    }

    /// Writes the whole screen beside the test's temporary files.
    static void Dump(const char* name) {
        const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
        std::string error;
        EXPECT_TRUE(harness::WritePng(path, harness::CaptureScreen(), &error)) << error;
    }

    /// The view pixels a cube of side 2 centred at `centre` covers, grown by `margin`.
    Rect16 CubeBox(Vector3 centre, int16_t margin) {
        const BBox2 film = fView->ProjectBoxOnFilm(
            BBox3{{centre.x - 1, centre.y - 1, centre.z - 1}, {centre.x + 1, centre.y + 1, centre.z + 1}});
        const float s = fView->GetScale(), w = fView->GetPageWidth() / 2, h = fView->GetPageHeight() / 2;
        return {int16_t(std::floor(h - s * film.maximum.y) - margin),
                int16_t(std::floor(w + s * film.minimum.x) - margin),
                int16_t(std::ceil(h - s * film.minimum.y) + margin),
                int16_t(std::ceil(w + s * film.maximum.x) + margin)};
    }

    WorkerResourceContexts fWorkerResources{TESSERA_DTA_PATH};
    TSavedUIDefaults fSavedDefaults;
    std::unique_ptr<procedure_test::TProcedureWorld> fWorld;
    std::unique_ptr<KWinPlatform> fPlatform;
    TScreenModule fModule;
    std::unique_ptr<TScene> fScene; // outlives the window's view
    std::unique_ptr<TShellWindow> fWindow;
    EVView* fView = nullptr; // the window's
};

/// Pixels that differ from the picture's top-left one (the background).
std::vector<bool> Covered(const TPicture& picture) {
    std::vector<bool> mask;
    for (uint32_t pixel : picture.pixels) mask.push_back(pixel != picture.pixels.front());
    return mask;
}

/// A red sphere at the origin seen along +z from 10 units away, lit from the camera.
std::unique_ptr<TScene> SphereScene(TCameraNode*& camera, int32_t width, int32_t height) {
    std::unique_ptr<TScene> scene = extension_test::NewSceneWithRoot();
    raytracer_test::SetCommonEffects(*scene);
    TPluginPrimitive* sphere = raytracer_test::AddPrimitive(*scene, 'sp  ', "Sphere");
    TComplexShader* red =
        raytracer_test::NewMaterialShader(raytracer_test::Surface({0.8f, 0.2f, 0.2f}, 0.8f));
    raytracer_test::ShadeMaster(*sphere, red);
    red->Release();
    raytracer_test::Place(*scene, sphere, "Sphere", At(0, 0, 0));
    raytracer_test::AddPointLight(*scene, At(0, 0, -10), {1, 1, 1});
    camera = raytracer_test::AddCamera(*scene, At(0, 0.001f, -10), At(0, 0, 0), 30, width, height);
    return scene;
}

} // namespace

TEST_F(EVViewScreen, TheRayTracedRectangleOfACentredSphereCoversThePixelsOfTheZBufferPreview) {
    ASSERT_TRUE(Find('rend', 'zbuf') && Find('rend', 'abRT') && Find('prim', 'sp  ') && Find('came', 'coni'));
    constexpr int32_t kWidth = 96, kHeight = 64;
    TCameraNode* camera = nullptr;
    fScene = SphereScene(camera, kWidth, kHeight);
    EVView& view = NewView(*fScene, camera, kWidth, kHeight);
    ASSERT_EQ((Rect32{0, 0, kHeight, kWidth}), view.GetExtent()) << "the page is the view";
    ASSERT_NE(view.GetExtent(), view.GetFrame()) << "centred in a larger window";
    view.SetPreviewFlag(true);
    view.SetRenderMode(5, true);
    view.ComputeOrigin();
    view.UpdateArea(view.GetExtent(), 60000);
    ASSERT_TRUE(view.IsImageComplete());
    const TPicture preview = Shown();
    Dump("EVViewSpherePreview.png");

    view.RenderRect(view.GetExtent());
    const TPicture traced = Shown();
    Dump("EVViewSphereTraced.png");

    const std::vector<bool> previewMask = Covered(preview), tracedMask = Covered(traced);
    const auto inPreview = [&](int32_t h, int32_t v) {
        return h >= 0 && v >= 0 && h < kWidth && v < kHeight && previewMask[size_t(v) * kWidth + size_t(h)];
    };
    int32_t covered = 0;
    for (bool in : previewMask) covered += in;
    // Radius 1 at 10 units through 30 degrees over 96 pixels: about 36 pixels across.
    EXPECT_GT(covered, 900);
    EXPECT_LT(covered, 1150);
    EXPECT_TRUE(inPreview(kWidth / 2, kHeight / 2)) << "the sphere sits in the middle";
    EXPECT_NE(preview.pixels, traced.pixels) << "the ray tracer drew its own picture";
    // The preview's polygons lie inside the sphere's outline and the ray tracer samples pixel
    // centres (and blends its outline's pixels): the masks may differ only on the preview's
    // outline, a pixel whose neighbours are both covered and uncovered.
    int32_t outline = 0;
    for (int32_t v = 0; v < kHeight; ++v)
        for (int32_t h = 0; h < kWidth; ++h) {
            if (previewMask[size_t(v) * kWidth + size_t(h)] == tracedMask[size_t(v) * kWidth + size_t(h)])
                continue;
            bool in = false, out = false;
            for (int32_t dv = -1; dv <= 1; ++dv)
                for (int32_t dh = -1; dh <= 1; ++dh) (inPreview(h + dh, v + dv) ? in : out) = true;
            EXPECT_TRUE(in && out) << "pixel " << h << "," << v << " differs away from the outline";
            ++outline;
        }
    EXPECT_LT(outline, 60) << "a band along the outline, not a shifted disc";
}

TEST_F(EVViewScreen, ADragStepRedrawsOnlyTheSelectionsOldAndNewPlaces) {
    ASSERT_TRUE(Find('rend', 'zbuf') && Find('prim', 'cube') && Find('came', 'coni'));
    constexpr int32_t kWidth = 96, kHeight = 64;
    fScene = extension_test::NewSceneWithRoot();
    TScene& scene = *fScene;
    raytracer_test::SetCommonEffects(scene);
    TPluginPrimitive* cube = raytracer_test::AddPrimitive(scene, 'cube', "Cube");
    TObjectNode* left = raytracer_test::Place(scene, cube, "Left", At(-6, 0, 0));
    TObjectNode* middle = raytracer_test::Place(scene, cube, "Middle", At(0, 0, 0));
    raytracer_test::Place(scene, cube, "Right", At(6, 0, 0));
    raytracer_test::AddPointLight(scene, At(10, 20, -30), {1, 1, 1});
    TCameraNode* camera =
        raytracer_test::AddCamera(scene, At(0, 0.001f, -30), At(0, 0, 0), 40, kWidth, kHeight);
    EVView& view = NewView(scene, camera, kWidth, kHeight);
    view.SetPreviewFlag(true);
    view.SetRenderMode(3, true);
    view.ComputeOrigin();
    view.UpdateArea(view.GetExtent(), 60000);
    const TPicture before = Shown();

    fModule.fSelection.Select(middle, false, false, false);
    const Rect16 oldPlace = CubeBox(At(0, 0, 0), 2), newPlace = CubeBox(At(0, 3, 0), 2);
    fModule.fRegion = oldPlace;
    view.TrackObjectDrag(0, &fModule);
    middle->SetPosition(At(0, 3, 0));
    // Moved without a notice and outside the selection's places: a drag step leaves it as shown.
    left->SetPosition(At(-6, 3, 0));
    fModule.fRegion = newPlace;
    view.TrackObjectDrag(1, &fModule);
    view.TrackObjectDrag(2, &fModule);
    const TPicture dragged = Shown();
    Dump("EVViewDragStep.png");

    view.UpdateArea(view.GetExtent(), 60000);
    const TPicture whole = Shown();

    // Both places within the frame: the area the step renders is the rectangle holding both.
    const Rect32 frame = view.GetExtent();
    const Rect32 area{std::max<int32_t>(frame.top, std::min(oldPlace.top, newPlace.top)),
                      std::max<int32_t>(frame.left, std::min(oldPlace.left, newPlace.left)),
                      std::min<int32_t>(frame.bottom, std::max(oldPlace.bottom, newPlace.bottom)),
                      std::min<int32_t>(frame.right, std::max(oldPlace.right, newPlace.right))};
    ASSERT_LT(area.top, area.bottom);
    ASSERT_LT(area.left, area.right);
    ASSERT_LT(area.right - area.left, kWidth / 2) << "a part of the frame";
    int32_t differences = 0;
    for (int32_t v = 0; v < kHeight; ++v)
        for (int32_t h = 0; h < kWidth; ++h) {
            const bool inside = v >= area.top && v < area.bottom && h >= area.left && h < area.right;
            const uint32_t expected = inside ? whole.At(h, v) : before.At(h, v);
            if (dragged.At(h, v) != expected && ++differences <= 5)
                ADD_FAILURE() << "pixel " << h << "," << v << (inside ? " inside" : " outside")
                              << " the area";
        }
    EXPECT_EQ(0, differences);

    const uint32_t background = before.At(0, 0);
    const auto centreOf = [](const Rect16& r) {
        return std::pair{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const auto [oldH, oldV] = centreOf(oldPlace);
    const auto [newH, newV] = centreOf(newPlace);
    EXPECT_NE(background, before.At(oldH, oldV));
    EXPECT_EQ(background, dragged.At(oldH, oldV)) << "the old place is cleared";
    EXPECT_EQ(background, before.At(newH, newV));
    EXPECT_NE(background, dragged.At(newH, newV)) << "the new place is drawn";
    const auto [leftH, leftV] = centreOf(CubeBox(At(-6, 0, 0), 0));
    EXPECT_NE(whole.At(leftH, leftV), dragged.At(leftH, leftV))
        << "the unselected cube's old place was not drawn again";
}

TEST_F(EVViewScreen, ThePreviewOfAnEmptySceneIsFilledWithTheBackgroundOfThePreferencesAtEachDraw) {
    ASSERT_TRUE(Find('rend', 'zbuf') && Find('came', 'coni'));
    constexpr int32_t kWidth = 48, kHeight = 32;
    fScene = extension_test::NewSceneWithRoot();
    TCameraNode* camera =
        raytracer_test::AddCamera(*fScene, At(0, 0.001f, -30), At(0, 0, 0), 40, kWidth, kHeight);
    auto manager = std::make_unique<TDocumentManager>();
    RegisterViewPreferences(*manager);
    EVView& view = NewView(*fScene, camera, kWidth, kHeight);
    view.SetPreviewFlag(true);
    struct Case {
        float r, g, b;
        uint32_t shown;
    };
    for (const Case& c : {Case{0.2f, 0.4f, 0.8f, 0x3366CC}, Case{0.8f, 0.6f, 0.2f, 0xCC9933}}) {
        GetViewColorPrefs().displayRecord.SetRGB(c.r, c.g, c.b);
        view.SetRenderMode(5, true);
        view.ComputeOrigin();
        view.UpdateArea(view.GetExtent(), 60000);
        ASSERT_TRUE(view.IsImageComplete());
        const TPicture shown = Shown();
        int32_t other = 0;
        for (uint32_t pixel : shown.pixels) other += pixel != c.shown;
        EXPECT_EQ(0, other) << std::hex << c.shown << ": every pixel is the background";
    }
    manager.reset();
    GetViewColorPrefs() = {};
    SetViewPreferenceFields({});
}

TEST_F(EVViewScreen, AnIncompletePictureShowsTheCheckerboardInTheWindow) {
    ASSERT_TRUE(Find('rend', 'zbuf') && Find('came', 'coni'));
    fScene = extension_test::NewSceneWithRoot();
    TCameraNode* camera = raytracer_test::AddCamera(*fScene, At(0, 0.001f, -30), At(0, 0, 0), 40, 64, 64);
    EVView& view = NewView(*fScene, camera, 64, 64);
    view.ComputeOrigin();
    ASSERT_FALSE(view.IsImageComplete());
    fWindow->InvalidateAll();
    fWindow->UpdateNow();
    const TPicture shown = Shown();
    Dump("EVViewCheckerboard.png");
    struct Case {
        int32_t h, v;
        uint32_t colour;
    };
    const Case cases[] = {{0, 0, 0xFFFFFF},   {16, 16, 0xFFFFFF}, {16, 0, 0x808080},  {0, 16, 0x808080},
                          {15, 15, 0xFFFFFF}, {63, 63, 0xFFFFFF}, {48, 47, 0x808080}, {31, 47, 0x808080}};
    for (const Case& c : cases) EXPECT_EQ(c.colour, shown.At(c.h, c.v)) << c.h << "," << c.v;
}

class EVViewPicking : private OSThreadingScope, private TInterfacesFirst, public ExtensionHost {};

TEST_F(EVViewPicking, AHitOnACubeNamesTheFaceItHitAsThePart) {
    ASSERT_TRUE(Find('rend', 'zbuf') && Find('prim', 'cube') && Find('came', 'coni'));
    // The cube primitive numbers its faces +x, -x, +y, -y, +z, -z from 0 (in its own frame, here
    // the scene's). Six cameras aimed at the cube's centre from six sides (a hair off the up axis
    // where they look along it) see six different faces through the middle pixel.
    const Vector3 kFaceNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const Vector3 eyes[] = {At(40, 0, 0),    At(-40, 0, 0),     At(0, 30, -20),
                            At(0, -30, -20), At(0, 0.001f, 40), At(0, 0.001f, -40)};
    bool seen[6] = {};
    for (const Vector3& eye : eyes) {
        std::unique_ptr<TScene> scene = extension_test::NewSceneWithRoot();
        TPluginPrimitive* cube = raytracer_test::AddPrimitive(*scene, 'cube', "Cube");
        TObjectNode* placed = raytracer_test::Place(*scene, cube, "Cube", At(0, 0, 0));
        TCameraNode* camera = raytracer_test::AddCamera(*scene, eye, At(0, 0, 0), 50, 64, 64);
        EVView view;
        view.SetPageSize(64, 64);
        view.SetScene(scene->GetTreeRoot());
        view.SetCamera(camera);
        TPickRecord record;
        record.part = -1;
        view.PickAt(32, 32, record, nullptr);
        const std::string from =
            "from " + std::to_string(eye.x) + "," + std::to_string(eye.y) + "," + std::to_string(eye.z);
        EXPECT_EQ(placed, record.node) << from;
        ASSERT_TRUE(record.part >= 0 && record.part < 6) << from << ": part " << record.part;
        EXPECT_FALSE(seen[record.part]) << from << ": part " << record.part << " again";
        seen[record.part] = true;
        const Vector3 normal = kFaceNormals[record.part];
        EXPECT_NEAR(normal.x, record.normal.x, 1e-4f) << from;
        EXPECT_NEAR(normal.y, record.normal.y, 1e-4f) << from;
        EXPECT_NEAR(normal.z, record.normal.z, 1e-4f) << from;
        // The point hit lies on that face (the cube spans -1 to 1).
        EXPECT_NEAR(1, DotProduct3(normal, record.position), 1e-4f) << from;
        EXPECT_TRUE(record.u > 0 && record.u < 1 && record.v > 0 && record.v < 1) << from;
    }
}

} // namespace EVViewScreenTestFile
