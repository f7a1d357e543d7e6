// Tests of the dock manager and the dockable windows: layout and insets, the docked size, the
// drag between floating and docked, hiding and showing, and the dock state as token text.
#include "framework/KDockManager.h"

#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDockableWindow.h"
#include "framework/ModifierKeys.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/ViewTestSupport.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace KDockManagerTestFile {

using namespace window_test;

namespace {

// The frame's client area of every test: 1000 x 700 on the headless 1280 x 1024 screen, the
// frame maximised, so that the client area's top edge lies at 1024 - 700 = 324.
constexpr int16_t kClientWidth = 1000;
constexpr int16_t kClientHeight = 700;

// An application that keeps the document-area insets it is given.
class TInsetApplication : public KApplication {
public:
    void SetClientInsets(const Rect16& insets) override {
        fInsets = insets;
        ++fInsetCalls;
    }
    Rect16 fInsets;
    int fInsetCalls = 0;
};

// The headless platform, the application and the dock manager; plain UI looks.
class TDockWorld {
public:
    TDockWorld() : fPlatform("/nowhere/tessera") {
        fPlatform.SetPortMaker([this] { return new TWindowPort(fDrawn); });
        fApplication = new TInsetApplication;
        fApplication->SetFrameClientSize(kClientWidth, kClientHeight);
        GetUIDefaults().look3D = 0;
        GetUIDefaults().newShell = 0;
        InitDocking();
        InitWindowClasses();
    }
    ~TDockWorld() {
        fWindows.clear();
        delete fApplication; // frees the dock manager
    }

    TInsetApplication& Application() { return *fApplication; }
    THeadlessPlatform& Platform() { return fPlatform; }
    KDockManager& Manager() { return *GetDockManager(); }

    /// A shown dockable window of that class, frame, title and size determiners, owned by the
    /// world, first docked at `side`. Showing docks it there again.
    template <class Window = KDockableWindow>
    Window* Add(const Rect32& frame, const char* title, int32_t horizontal = kSizeKeepCurrent,
                int32_t vertical = kSizeKeepCurrent, int16_t side = kDockTop) {
        auto window = NewListedWindow<Window>(frame, title);
        window->SetDeterminers(horizontal, vertical);
        window->DockWindow(side, false);
        window->Open();
        Window* raw = window.get();
        fWindows.push_back(std::move(window));
        return raw;
    }

private:
    TSavedUIDefaults fSavedDefaults;
    std::vector<std::string> fDrawn;
    THeadlessPlatform fPlatform;
    TInsetApplication* fApplication;
    std::vector<std::unique_ptr<KWindow>> fWindows;
};

// A resizable bar holding one subview of that size {width, height}: it answers the subview's
// size plus 4 on each side.
KResizableDockableWindow* AddBar(TDockWorld& world, const char* title, Point16 content) {
    auto* bar = world.Add<KResizableDockableWindow>({100, 100, 140, 200}, title);
    view_test::NewView(bar, {0, 0, content.v, content.h});
    return bar;
}

} // namespace

// Layout ------------------------------------------------------------------------------------------

TEST(KDockManager, TwoTopBarsWiderThanTheClientAreaFormTwoRowsAndTheTopInsetIsTheirHeights) {
    TDockWorld world;
    KResizableDockableWindow* first = AddBar(world, "First", {500, 20});
    KResizableDockableWindow* second = AddBar(world, "Second:tools", {600, 18});
    first->DockWindow(kDockTop, false);
    second->DockWindow(kDockTop, true);

    // 4 around each subview: 508 x 28 and 608 x 26, 1116 together in 1000.
    EXPECT_EQ((Point32{28, 508}), first->GetSize());
    EXPECT_EQ((Point32{26, 608}), second->GetSize());
    EXPECT_EQ((Point32{0, 0}), first->GetLocation());
    EXPECT_EQ((Point32{28, 0}), second->GetLocation());
    EXPECT_TRUE(first->GetAttributes().docked);
    EXPECT_EQ((Rect16{28 + 26, 0, 0, 0}), world.Application().fInsets);

    // Side by side when both fit: one row, the taller one sets the inset.
    world.Manager().Relayout({1200, kClientHeight});
    EXPECT_EQ((Point32{0, 508}), second->GetLocation());
    EXPECT_EQ((Rect16{28, 0, 0, 0}), world.Application().fInsets);
}

TEST(KDockManager, InsetsGrowByTheThreeDLookAndShrinkWithTheNewShell) {
    struct Case {
        uint8_t look3D, newShell;
        Rect16 insets;
        Point32 topPlace;
    };
    // A bar 30 high at the top and one 30 wide on the left.
    const Case cases[] = {
        {0, 0, {30, 30, 0, 0}, {0, 0}},
        {1, 0, {31, 31, 0, 0}, {0, 0}},
        {1, 1, {30, 30, 0, 0}, {1, 1}}, // the free area starts at (1, 1), and the adjustment is -1
        {0, 1, {31, 31, 0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        TDockWorld world;
        GetUIDefaults().look3D = c.look3D;
        GetUIDefaults().newShell = c.newShell;
        KDockableWindow* top = world.Add({0, 0, 30, 300}, "Top", kSizeKeepCurrent, kSizeStored);
        KDockableWindow* left = world.Add({0, 0, 100, 30}, "Left", kSizeStored, kSizeKeepCurrent, kDockLeft);
        top->DockWindow(kDockTop, false);
        left->DockWindow(kDockLeft, true);
        EXPECT_EQ(c.insets, world.Application().fInsets) << int(c.look3D) << int(c.newShell);
        EXPECT_EQ(c.topPlace, top->GetLocation()) << int(c.look3D) << int(c.newShell);
        // The left bar starts below the top row.
        EXPECT_EQ(top->GetLocation().v + 30, left->GetLocation().v);
    }
}

TEST(KDockableWindow, TheVerticalDeterminerFiveKeepsItsOwnHeightAtTheTop) {
    struct Case {
        int32_t vertical;
        int32_t height;
    };
    // Determiner 5 keeps the 50 pixels; any other gives the band, 30.
    const Case cases[] = {{kSizeStored, 50}, {kSizeKeepCurrent, 30}, {kSizeFollowSuperView, 30}};
    for (const Case& c : cases) {
        TDockWorld world;
        KDockableWindow* window = world.Add({200, 200, 250, 400}, "Palette", kSizeKeepCurrent, c.vertical);
        window->DockWindow(kDockTop, true);
        EXPECT_EQ(c.height, window->GetSize().v) << c.vertical;
        EXPECT_EQ(c.height, world.Application().fInsets.top) << c.vertical;
    }
}

// Docking -----------------------------------------------------------------------------------------

// A peer that keeps what the window asks of its native parent: true a child of the frame.
class TParentRecordingPeer : public view_test::TRecordingPeer {
public:
    void SetParentToDesktop(bool child) override { fChild.push_back(child); }
    void SetShown(bool shown, bool) override { SetVisible(shown); }
    std::vector<bool> fChild;
};

TEST(KDockableWindow, DockedItsNativeWindowIsAChildOfTheFrameAndFloatingAPopup) {
    TDockWorld world;
    KDockableWindow* window = world.Add({400, 400, 430, 500}, "Palette");
    auto* peer = new TParentRecordingPeer;
    window->SetWindowPeer(peer); // the window owns it
    struct Case {
        int16_t side;
        bool child;
    };
    const Case kCases[] = {{kDockFloating, false}, {kDockLeft, true}, {kDockTop, true}, {kDockFloating, false}};
    for (const Case& c : kCases) {
        peer->fChild.clear();
        window->DockWindow(c.side, true);
        EXPECT_EQ(std::vector<bool>{c.child}, peer->fChild) << c.side;
    }
}

TEST(KDockableWindow, DockingArrangesTheContentAlongTheSide) {
    struct Case {
        int16_t side;
        Point32 third; ///< where the third of three 20 x 20 subviews goes
    };
    const Case kCases[] = {{kDockTop, {4, 52}}, {kDockLeft, {52, 4}}, {kDockBottom, {4, 52}}, {kDockRight, {52, 4}}};
    for (const Case& c : kCases) {
        TDockWorld world;
        auto* bar = world.Add<KResizableDockableWindow>({100, 100, 140, 200}, "Bar");
        for (int i = 0; i < 3; ++i) view_test::NewView(bar, {0, 0, 20, 20});
        bar->DockWindow(c.side, true);
        EXPECT_EQ(c.third, bar->GetSubView(3)->GetLocation()) << c.side;
    }
}

// Dragging ----------------------------------------------------------------------------------------

TEST(KDockDragTracker, CtrlHeldKeepsTheWindowFloating) {
    struct Case {
        bool ctrl;
        int16_t side;
    };
    const Case cases[] = {{false, kDockTop}, {true, kDockFloating}};
    for (const Case& c : cases) {
        TDockWorld world;
        KDockableWindow* window = world.Add({400, 400, 430, 500}, "Palette");
        window->DockWindow(kDockFloating, true);
        ASSERT_FALSE(window->GetAttributes().docked);
        world.Platform().SetModifierKeys(c.ctrl ? kCtrlKeyMask : 0);

        KDockDragTracker tracker(window, {410, 410});
        Point32 anchor{410, 410}, previous = anchor, current = anchor;
        tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
        current = {330, 500}; // inside the top band: 324 +- 30
        tracker.TrackMouse(kTrackContinue, anchor, previous, current, true);
        EXPECT_EQ(c.side, tracker.GetSide()) << c.ctrl;
        tracker.MoveWindow();

        EXPECT_EQ(c.side, window->GetDockSide()) << c.ctrl;
        EXPECT_EQ(!c.ctrl, window->GetAttributes().docked) << c.ctrl;
        if (c.ctrl) {
            EXPECT_EQ((Point32{400 - 80, 400 + 90}), window->GetLocation()); // moved by the way
        }
    }
}

TEST(KDockManager, BandsLieAlongTheClientAreaEdges) {
    TDockWorld world;
    struct Case {
        Point16 point; // (h, v) on the screen
        int16_t side;
    };
    // The client area: top 324, bottom 1024, left 0, right 1280 (the maximised frame's screen).
    const Case cases[] = {{{640, 300}, kDockTop},   {{640, 353}, kDockTop},    {{640, 354}, kDockFloating},
                          {{10, 600}, kDockLeft},   {{1270, 600}, kDockRight}, {{640, 1000}, kDockBottom},
                          {{640, 100}, kDockFloating}};
    for (const Case& c : cases) EXPECT_EQ(c.side, world.Manager().DockSideAt(c.point)) << c.point.h << "," << c.point.v;
    world.Application().SetFrameState(kWindowStateMinimised);
    EXPECT_EQ(kDockFloating, world.Manager().DockSideAt({640, 300}));
}

TEST(KDockDragTracker, DroppedOnADockedBarTheWindowGoesBeforeIt) {
    TDockWorld world;
    KDockableWindow* first = world.Add({0, 0, 30, 300}, "First");
    KDockableWindow* second = world.Add({400, 400, 430, 500}, "Second");
    first->DockWindow(kDockTop, true);
    second->DockWindow(kDockFloating, true);
    ASSERT_EQ(first, world.Manager().GetWindow(1));

    KDockDragTracker tracker(second, {410, 410});
    Point32 anchor{410, 410}, previous = anchor, current = anchor;
    tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
    current = {330, 500};
    tracker.TrackMouse(kTrackContinue, anchor, previous, current, true);
    // The headless platform finds no window under a point: the window goes to the end.
    tracker.MoveWindow();
    EXPECT_EQ(second, world.Manager().GetWindow(2));
    EXPECT_EQ(kDockTop, second->GetDockSide());
    EXPECT_TRUE(second->IsDockedVisible());
    world.Manager().MoveWindowBefore(second, first);
    EXPECT_EQ(second, world.Manager().GetWindow(1));
}

// Hiding and showing ------------------------------------------------------------------------------

TEST(KDockableWindow, HiddenAndShownAgainItReturnsToItsSide) {
    TDockWorld world;
    KDockableWindow* window = world.Add({0, 0, 300, 40}, "Side", kSizeStored, kSizeKeepCurrent, kDockRight);
    window->DockWindow(kDockRight, true);
    EXPECT_EQ((Point32{0, kClientWidth - 40}), window->GetLocation());
    EXPECT_EQ(40, world.Application().fInsets.right);

    window->SetShown(false, true);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(window->GetAttributes().hiddenWhileDocked);
    EXPECT_EQ(kDockRight, window->GetDockSide());
    EXPECT_EQ(0, world.Application().fInsets.right); // out of the layout

    window->SetShown(true, true);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(kDockRight, window->GetDockSide());
    EXPECT_TRUE(window->GetAttributes().docked);
    EXPECT_EQ((Point32{0, kClientWidth - 40}), window->GetLocation());
    EXPECT_EQ(40, world.Application().fInsets.right);
}

// Dock state --------------------------------------------------------------------------------------

TEST(KDockManager, TheDockStateReadBackRestoresOrderSidesBoundsAndVisibility) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    struct Expected {
        int16_t side;
        bool visible;
        Rect32 undocked, docked;
    };
    std::vector<Expected> expected;
    {
        TDockWorld world;
        SetDockingLocked(true);
        KDockableWindow* top = world.Add({0, 0, 30, 300}, "Top:bar");
        KDockableWindow* right = world.Add({0, 0, 200, 40}, "Right", kSizeStored, kSizeKeepCurrent, kDockRight);
        KDockableWindow* floating = world.Add({150, 160, 190, 360}, "Floating");
        top->DockWindow(kDockTop, false);
        right->DockWindow(kDockRight, false);
        floating->DockWindow(kDockFloating, true);
        right->SetShown(false, true);
        for (KDockableWindow* w : {top, right, floating})
            expected.push_back({w->GetDockSide(), w->IsVisible(), w->GetUndockedBounds(), w->GetDockedBounds()});
        world.Manager().WriteState(stream);
        SetDockingLocked(false);
    }
    ASSERT_EQ(kDockFloating, expected[2].side);
    ASSERT_FALSE(expected[1].visible);

    TDockWorld world;
    // Made in another order, floating and shown.
    KDockableWindow* floating = world.Add({10, 10, 40, 110}, "Floating");
    KDockableWindow* right = world.Add({10, 10, 200, 40}, "Right:other", kSizeStored, kSizeKeepCurrent, kDockRight);
    KDockableWindow* top = world.Add({10, 10, 40, 310}, "Top");
    stream.Seek(0, SeekMode::FromStart);
    char key[256];
    ASSERT_EQ(0, ReadNextToken(stream, key, TokenKeep::No));
    ASSERT_EQ('dock', TextToOSType(key));
    world.Manager().ReadState(stream);

    EXPECT_TRUE(IsDockingLocked());
    SetDockingLocked(false);
    const KDockableWindow* order[] = {top, right, floating};
    for (int32_t i = 1; i <= 3; ++i) {
        const KDockableWindow* window = world.Manager().GetWindow(i);
        const Expected& e = expected[size_t(i - 1)];
        ASSERT_EQ(order[i - 1], window) << i;
        EXPECT_EQ(e.side, window->GetDockSide()) << i;
        EXPECT_EQ(e.visible, const_cast<KDockableWindow*>(window)->IsVisible()) << i;
        EXPECT_EQ(e.undocked, window->GetUndockedBounds()) << i;
        EXPECT_EQ(e.docked, window->GetDockedBounds()) << i;
    }
    EXPECT_EQ((Point32{150, 160}), floating->GetLocation());
    EXPECT_TRUE(top->GetAttributes().docked);
    EXPECT_EQ(30, world.Application().fInsets.top);
}

TEST(KDockManager, AMalformedDockStateRaisesTheReadersFailure) {
    TDockWorld world;
    world.Add({0, 0, 30, 300}, "Top");
    auto stream = TMemoryStream::FromText("'lock' 1\r\n");
    EXPECT_FAILURE(world.Manager().ReadState(*stream), -36);
}

}  // namespace KDockManagerTestFile
