// Tests of the planes view and the shared planes window on the Win32 platform's virtual screen,
// with the program's own resource file: the flag word, the clicks and the commands they send to
// the application's current target, the hit map against the picture's palette entries, the
// colours the screen shows, the window made once and docked, the swap of planes views, and the
// window following the palettes.
#include "scene_view/TPlanesView.h"
#include "scene_view/TPlanesWindow.h"

#include "app/tests/ProgramScreen.h"
#include "controls/Toolbars.h"
#include "foundation/KBehavior.h"
#include "foundation/KEvent.h"
#include "framework/KDockManager.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TPlanesViewTestFile {

namespace {

namespace harness = winapi::testing;

constexpr int16_t kPictureWidth = 22;
constexpr int16_t kPictureHeight = 26;
constexpr int16_t kNoRegion = 15;

/// The application's current target in the tests: records the menu commands it performs and
/// allows them only while `allow` is set.
class TCommandRecorder final : public KEventHandler {
public:
    bool CanBeTarget() override { return true; }
    bool AllowsCommand(int32_t) override { return allow; }
    bool DoMenuCommand(int32_t command) override {
        commands.push_back(command);
        return true;
    }
    bool allow = true;
    std::vector<int32_t> commands;
};

/// A behaviour after the palette behaviour that records the events 40 and 41 reaching it.
class TEventRecorder final : public KBehavior {
public:
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        if (eventNumber == 40 || eventNumber == kPalettesShownEvent) events.push_back(eventNumber);
        KBehavior::DoEvent(eventNumber, source, data);
    }
    std::vector<int32_t> events;
};

/// The picture's palette entry at each pixel, read from 'cicn' 9049 by the test itself.
class TPictureEntries {
public:
    TPictureEntries() : fMap(NewPixMap()) { ReadIconResource(*fMap, nullptr, 'cicn', kPlanesPictureId); }
    int16_t At(int16_t v, int16_t h) const {
        int32_t stride = 0;
        const uint8_t* top = fMap->GetBaseAddress(stride);
        const uint8_t pair = top[intptr_t(v) * stride + h / 2];
        fMap->UnlockBits();
        return int16_t(h % 2 == 0 ? pair >> 4 : pair & 0x0F);
    }
    /// The first pixel (v, h) of that entry.
    std::optional<Point32> Find(int16_t entry) const {
        for (int16_t v = 0; v < kPictureHeight; ++v)
            for (int16_t h = 0; h < kPictureWidth; ++h)
                if (At(v, h) == entry) return Point32{v, h};
        return std::nullopt;
    }

private:
    std::unique_ptr<KPixMap> fMap;
};

/// The first point of the view's picture in `region`.
std::optional<Point32> PointIn(const TPlanesView& view, int16_t region) {
    for (int16_t v = 0; v < kPictureHeight; ++v)
        for (int16_t h = 0; h < kPictureWidth; ++h)
            if (view.HitTest(v, h) == region) return Point32{v, h};
    return std::nullopt;
}

uint32_t RGBOf(const RGBColor16& color) {
    return uint32_t(color.red >> 8) << 16 | uint32_t(color.green >> 8) << 8 | uint32_t(color.blue >> 8);
}

/// The program's screen with the dock manager and a recording target; the shared planes window
/// is freed at the end.
class PlanesScreen : public ::testing::Test {
protected:
    PlanesScreen() {
        InitDocking();
        fScreen.Application().SetTarget(&fTarget);
        SetPalettesVisibleFlag(true);
    }
    ~PlanesScreen() override {
        FreeSharedPlanesWindow();
        fScreen.Application().SetTarget(nullptr);
        SetPalettesVisibleFlag(false);
    }

    /// A planes view made in code as a 3D window's pane makes its own.
    static std::unique_ptr<TPlanesView> NewPaneView() {
        auto view = std::make_unique<TPlanesView>();
        view->InitView(nullptr, nullptr, {}, {26, 22}, kSizeKeepCurrent, kSizeKeepCurrent);
        return view;
    }

    /// A click at `point` of the view, with Alt or without.
    static bool Click(TPlanesView& view, Point32 point, bool alt) {
        KEvent event(nullptr);
        event.fLeftButton = true;
        event.fOptionModifier = alt;
        return view.DoMouseDown(point, event, nullptr);
    }

    /// The colour the screen shows at `point` of `view` (in a shown window).
    static uint32_t PixelAt(const harness::Image& image, KView& view, Point32 point) {
        view.Focus(true, nullptr);
        Point16 global = view.ViewToPortPoint(point);
        view.GetWindow()->GetWindowPeer()->LocalToGlobal(global);
        return image.At(global.h, global.v) & 0xFFFFFF;
    }

    /// Draws the shared window at once and writes the screen into the test's temporary folder.
    static harness::Image DumpScreen(const char* pngName) {
        TPlanesWindow& window = *GetSharedPlanesWindow();
        window.InvalidateAll();
        harness::RunUntilIdle();
        window.DrawNow();
        harness::RunUntilIdle();
        harness::Image image = harness::CaptureScreen();
        const std::string path = (std::filesystem::path(::testing::TempDir()) / pngName).string();
        std::string error;
        EXPECT_TRUE(harness::WritePng(path, image, &error)) << error;
        return image;
    }

    app_test::TProgramScreen fScreen;
    TCommandRecorder fTarget;
};

TEST_F(PlanesScreen, TheFlagWordSetsAndReadsTheStateWithoutACommand) {
    auto view = NewPaneView();
    EXPECT_EQ(16, view->GetFlags()) << "a new view: plane 0 shown and current, the preview hidden";

    struct Case {
        int32_t word;
        int32_t read;
        int16_t current;
        bool shown[4];
    };
    const Case kCases[] = {
        {16, 16, 0, {true, false, false, false}},
        {0x72, 0x72, 2, {true, true, true, false}},
        {0x83, 0x83, 3, {false, false, false, true}},
        {0x1F1, 0xF1, 1, {true, true, true, true}}, // bits above 7 are dropped
        {0, 0, 0, {false, false, false, false}},
    };
    for (const Case& c : kCases) {
        view->SetFlags(c.word, true);
        EXPECT_EQ(c.read, view->GetFlags()) << c.word;
        EXPECT_EQ(c.current, view->GetCurrentPlane()) << c.word;
        for (int16_t plane = 0; plane < 4; ++plane)
            EXPECT_EQ(c.shown[plane], view->IsPlaneShown(plane)) << c.word;
    }
    EXPECT_TRUE(fTarget.commands.empty()) << "restoring a word reaches no one";
}

TEST_F(PlanesScreen, SettersSendTheirCommandOnlyForAChange) {
    auto view = NewPaneView();
    struct Step {
        const char* what;
        void (*act)(TPlanesView&);
        int32_t flags;
        std::vector<int32_t> commands;
    };
    const Step kSteps[] = {
        {"the current plane again", [](TPlanesView& v) { v.SetCurrentPlane(0, true); }, 16, {}},
        {"a current plane outside 0..3", [](TPlanesView& v) { v.SetCurrentPlane(4, true); }, 16, {}},
        {"plane 0 shown again", [](TPlanesView& v) { v.SetPlane0Shown(true, true); }, 16, {}},
        {"a shown flag outside 0..3", [](TPlanesView& v) { v.SetPlaneShown(-1, true, true); }, 16, {}},
        {"plane 2 current",
         [](TPlanesView& v) { v.SetCurrentPlane(2, false); },
         0x12,
         {kCurrentPlaneCommand}},
        {"the preview shown",
         [](TPlanesView& v) { v.SetPlane3Shown(true, false); },
         0x92,
         {kPlaneShownCommand}},
        {"plane 0 hidden", [](TPlanesView& v) { v.SetPlane0Shown(false, true); }, 0x82, {kPlaneShownCommand}},
        {"plane 1 shown", [](TPlanesView& v) { v.SetPlane1Shown(true, true); }, 0xA2, {kPlaneShownCommand}},
        {"plane 2 shown", [](TPlanesView& v) { v.SetPlane2Shown(true, true); }, 0xE2, {kPlaneShownCommand}},
    };
    for (const Step& step : kSteps) {
        fTarget.commands.clear();
        step.act(*view);
        EXPECT_EQ(step.flags, view->GetFlags()) << step.what;
        EXPECT_EQ(step.commands, fTarget.commands) << step.what;
    }

    // A target that does not allow the command still sees the view change, but no command.
    fTarget.allow = false;
    fTarget.commands.clear();
    view->SetCurrentPlane(1, false);
    view->SetPlane1Shown(false, false);
    EXPECT_EQ(0xC1, view->GetFlags());
    EXPECT_TRUE(fTarget.commands.empty());
}

TEST_F(PlanesScreen, ClicksToggleAndAltClicksMakeAPlaneCurrent) {
    auto view = NewPaneView();
    struct Case {
        const char* what;
        int16_t region; ///< -1: outside the picture
        bool alt;
        int32_t flags;
        std::vector<int32_t> commands;
    };
    const Case kClicks[] = {
        {"region 1 toggles plane 1", 1, false, 0x30, {kPlaneShownCommand}},
        {"Alt on region 2 makes plane 2 current", 2, true, 0x32, {kCurrentPlaneCommand}},
        {"Alt on the preview does nothing", 3, true, 0x32, {}},
        {"Alt on the current plane does nothing", 2, true, 0x32, {}},
        {"the preview toggles", 3, false, 0xB2, {kPlaneShownCommand}},
        {"region 1 again hides plane 1", 1, false, 0x92, {kPlaneShownCommand}},
        {"outside the picture nothing", -1, false, 0x92, {}},
        {"Alt outside the picture nothing", -1, true, 0x92, {}},
    };
    for (const Case& c : kClicks) {
        std::optional<Point32> point = c.region < 0 ? Point32{27, 25} : PointIn(*view, c.region);
        ASSERT_TRUE(point) << "the hit map has no region " << c.region;
        fTarget.commands.clear();
        EXPECT_TRUE(Click(*view, *point, c.alt)) << c.what << ": the click is always taken";
        EXPECT_EQ(c.flags, view->GetFlags()) << c.what;
        EXPECT_EQ(c.commands, fTarget.commands) << c.what;
    }
}

TEST_F(PlanesScreen, HitTestAnswersTheHitMapInsideThePictureOnly) {
    auto view = NewPaneView();
    const Point16 kOutside[] = {{22, 0}, {0, 26}, {-1, 0}, {0, -1}, {22, 26}, {28, 30}}; // {h, v}
    for (Point16 p : kOutside) EXPECT_EQ(-1, view->HitTest(p)) << "v " << p.v << " h " << p.h;
    EXPECT_EQ(-1, view->HitTest(0, 22));
    EXPECT_EQ(-1, view->HitTest(26, 0));

    // Every pixel of a region's palette entry answers that region: the hit map and the picture
    // agree, the high half of a byte being the even pixel.
    const int16_t kRegionOfEntry[16] = {-1, 0, 1, 1, 2, 0, 2, 3, 3, -1, -1, -1, 3, -1, -1, -1};
    const TPictureEntries picture;
    bool seen[4] = {};
    for (int16_t v = 0; v < kPictureHeight; ++v)
        for (int16_t h = 0; h < kPictureWidth; ++h) {
            const int16_t region = view->HitTest(v, h);
            EXPECT_TRUE((region >= 0 && region <= 3) || region == kNoRegion) << v << ", " << h;
            if (const int16_t expected = kRegionOfEntry[picture.At(v, h)]; expected >= 0) {
                EXPECT_EQ(expected, region) << "entry " << picture.At(v, h) << " at " << v << ", " << h;
                seen[expected] = true;
            }
        }
    for (bool s : seen) EXPECT_TRUE(s) << "each region is drawn";
}

TEST_F(PlanesScreen, SizeAndPlaceInTheSuperview) {
    auto view = NewPaneView();
    EXPECT_EQ(kPlanesViewSize, view->GetSize16());
    EXPECT_EQ(kPlanesViewTypeKey, view->GetTypeKey());
    KView superview;
    superview.InitView(nullptr, nullptr, {0, 0}, {60, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
    superview.AddSubView(view.get());
    view->SetLocation({20, 30}, false);
    superview.SetSize({80, 90}, false);
    EXPECT_EQ((Point32{2, 5}), view->GetLocation()) << "kept at (2, 5) when the superview is resized";
    superview.RemoveSubView(view.get());
}

TEST_F(PlanesScreen, MadeOnceDockedWithItsDimmedDefaultView) {
    EXPECT_EQ(nullptr, GetSharedPlanesWindow());
    EXPECT_EQ(nullptr, GetDefaultPlanesView());
    TPlanesWindow& window = MakeSharedPlanesWindow();
    EXPECT_EQ(&window, &MakeSharedPlanesWindow()) << "made once";
    EXPECT_EQ(&window, GetSharedPlanesWindow());
    TPlanesView* defaultView = GetDefaultPlanesView();
    ASSERT_NE(nullptr, defaultView);
    EXPECT_EQ(defaultView, window.FindSubView(kDefaultPlanesViewId));
    EXPECT_EQ(&window, defaultView->GetSuperView());
    EXPECT_TRUE(defaultView->IsDimmed());
    EXPECT_EQ(16, defaultView->GetFlags());
    EXPECT_TRUE(window.IsDocked());
    EXPECT_EQ(kPlanesWindowDockSide, window.GetDockSide());
    EXPECT_TRUE(window.IsVisible());
    Point16 asked{100, 100};
    EXPECT_EQ(kPlanesViewSize, window.GetSize16(kHorizontalStrip, asked, false)) << "its planes view's size";

    // The program's quit deletes the window with every other: the shared pointers let go.
    delete &window;
    EXPECT_EQ(nullptr, GetSharedPlanesWindow());
    EXPECT_EQ(nullptr, GetDefaultPlanesView());
}

TEST_F(PlanesScreen, APanesViewTakesTheWindowAndTheDefaultComesBack) {
    TPlanesWindow& window = MakeSharedPlanesWindow();
    TPlanesView* defaultView = GetDefaultPlanesView();
    auto pane = NewPaneView();
    pane->SetFlags(0x21, false); // plane 1 shown and current
    const TPictureEntries picture;
    const RGBColor16* state = pane->GetStateColors();
    ASSERT_GE(pane->CountStateColors(), 6);

    ShowPlanesViewInSharedWindow(*pane);
    ASSERT_EQ(1, window.CountSubViews());
    EXPECT_EQ(pane.get(), window.GetSubView(1));
    EXPECT_EQ(nullptr, defaultView->GetSuperView());
    EXPECT_EQ(kPlanesViewPlace, pane->GetLocation());
    {
        const harness::Image image = DumpScreen("PlanesWindowActive.png");
        struct Pixel {
            int16_t entry;
            int16_t stateColor;
            const char* why;
        };
        const Pixel kPixels[] = {
            {3, 1, "the current plane's first entry"},
            {2, 4, "plane 1's second entry: shown"},
            {1, 0, "plane 0 hidden"},
            {6, 0, "plane 2 hidden"},
            {12, 0, "the preview hidden"},
            {11, 5, "the outline"},
            {0, 2, "the background"},
        };
        for (const Pixel& p : kPixels) {
            std::optional<Point32> at = picture.Find(p.entry);
            ASSERT_TRUE(at) << "the picture has no entry " << p.entry;
            EXPECT_EQ(RGBOf(state[p.stateColor]), PixelAt(image, *pane, *at)) << p.why;
        }
    }

    // Everything shown and plane 2 current: the preview's three tones, plane 2's two entries.
    pane->SetFlags(0xF2, true);
    {
        const harness::Image image = DumpScreen("PlanesWindowAllShown.png");
        const int16_t kEntryColors[][2] = {{12, 4}, {7, 3}, {8, 2}, {6, 1}, {4, 4}, {1, 4}, {5, 4}, {3, 4}};
        for (const auto& [entry, stateColor] : kEntryColors) {
            std::optional<Point32> at = picture.Find(entry);
            ASSERT_TRUE(at);
            EXPECT_EQ(RGBOf(state[stateColor]), PixelAt(image, *pane, *at)) << "entry " << entry;
        }
    }
    pane->SetFlags(0x21, false);

    RestoreDefaultPlanesView();
    ASSERT_EQ(1, window.CountSubViews());
    EXPECT_EQ(defaultView, window.GetSubView(1));
    EXPECT_EQ(nullptr, pane->GetSuperView());
    EXPECT_EQ(kPlanesViewPlace, defaultView->GetLocation());
    {
        const harness::Image image = DumpScreen("PlanesWindowDimmed.png");
        // Dimmed: every region in the background colour, the outline in the dimmed text colour.
        for (int16_t entry : {1, 2, 3, 4, 5, 6, 7, 8, 12}) {
            std::optional<Point32> at = picture.Find(entry);
            ASSERT_TRUE(at);
            EXPECT_EQ(RGBOf(state[2]), PixelAt(image, *defaultView, *at)) << "entry " << entry;
        }
        EXPECT_EQ(RGBOf(GetUIDefaults().greyText), PixelAt(image, *defaultView, *picture.Find(11)));
    }

    // Showing the pane's view again, then freeing the window: the pane keeps its view.
    ShowPlanesViewInSharedWindow(*pane);
    FreeSharedPlanesWindow();
    EXPECT_EQ(nullptr, pane->GetSuperView());
    EXPECT_EQ(nullptr, GetSharedPlanesWindow());
    EXPECT_EQ(0x21, pane->GetFlags());
}

TEST_F(PlanesScreen, APanesViewDeletedInTheWindowLeavesItEmpty) {
    TPlanesWindow& window = MakeSharedPlanesWindow();
    auto pane = NewPaneView();
    ShowPlanesViewInSharedWindow(*pane);
    pane.reset();
    EXPECT_EQ(0, window.CountSubViews());
    RestoreDefaultPlanesView();
    ASSERT_EQ(1, window.CountSubViews());
    EXPECT_EQ(GetDefaultPlanesView(), window.GetSubView(1));
}

TEST_F(PlanesScreen, ThePaletteBehaviourShowsTheWindowWithThePalettes) {
    KApplication& application = fScreen.Application();
    InstallPlanesPaletteBehavior(application);
    InstallPlanesPaletteBehavior(application);
    int32_t installed = 0;
    for (KBehavior* b = application.GetFirstBehavior(); b; b = b->GetNext())
        installed += b->GetId() == kPlanesPaletteBehaviorId;
    EXPECT_EQ(1, installed) << "attached once";
    auto* after = new TEventRecorder;
    application.AddBehavior(after);

    application.HandleEvent(kPalettesShownEvent, nullptr, nullptr); // no window yet: nothing
    TPlanesWindow& window = MakeSharedPlanesWindow();
    struct Step {
        bool palettes;
        int32_t event;
        bool visible;
    };
    const Step kSteps[] = {
        {false, kPalettesShownEvent, false},
        {true, 40, false}, // another event changes nothing
        {true, kPalettesShownEvent, true},
        {true, kPalettesShownEvent, true},
    };
    for (const Step& s : kSteps) {
        SetPalettesVisibleFlag(s.palettes);
        application.HandleEvent(s.event, nullptr, nullptr);
        EXPECT_EQ(s.visible, window.IsVisible()) << s.event << " palettes " << s.palettes;
    }
    EXPECT_EQ((std::vector<int32_t>{41, 41, 40, 41, 41}), after->events) << "every event goes on";
    application.RemoveBehavior(after);
    delete after;
    KBehavior* planes = application.FindBehavior(kPlanesPaletteBehaviorId);
    application.RemoveBehavior(planes);
    delete planes;
}

} // namespace

} // namespace TPlanesViewTestFile
