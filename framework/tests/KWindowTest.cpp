/*
 * Follows a window from creation to destruction: made in code or read from a 'View' resource,
 * listed, placed, shown through a peer, activated, painted and closed. Tests that need a platform
 * first make a TWindowWorld, whose headless platform records calls, so that results can be read
 * from the window, its peer or the call log. Windows are declared after the world, the resource
 * chain and any log they use, so that they are destroyed before them. Points come in two orders:
 * Point32 is vertical first, while the Point16 values given to events and the mouse are horizontal
 * first.
 */
#include "framework/KWindow.h"

#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFloatWindow.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/ViewTestSupport.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KWindowTestFile {

TEST(KWindow, ListedWindowsLeaveTheListWhenTheyGo) {
    TPointerList& list = GetWindowList();
    // The list is shared by the whole program, so the test compares with the count it finds
    // instead of expecting an empty list.
    const int32_t before = list.Count();
    auto first = std::make_unique<KWindow>();
    KWindow second;
    EXPECT_FALSE(IsInWindowList(first.get())); // made in code: not listed until added
    AddToWindowList(first.get());
    AddToWindowList(&second);
    AddToWindowList(first.get()); // listed once
    ASSERT_EQ(before + 2, list.Count());
    // Positions count from 1. With an empty list at the start, first sits at 1 and second at 2;
    // once first is destroyed, second moves down to 1.
    EXPECT_EQ(first.get(), list.At(before + 1));
    first.reset();
    ASSERT_EQ(before + 1, list.Count());
    EXPECT_EQ(&second, list.At(before + 1));
    EXPECT_TRUE(IsInWindowList(&second));
    EXPECT_FALSE(IsInWindowList(nullptr));
}

namespace {

// A view that logs the events it handles.
class TEventLoggingView final : public KView {
public:
    // Does not call the inherited method: the view notes the number and does nothing else with the
    // event.
    void DoEvent(int32_t number, KObject*, void*) override { fEvents.push_back(number); }
    std::vector<int32_t> fEvents;
};

// A peer that counts its destruction.
class TCountedPeer final : public view_test::TRecordingPeer {
public:
    explicit TCountedPeer(int* destroyed) : fDestroyed(destroyed) {}
    ~TCountedPeer() override { ++*fDestroyed; }

private:
    // Points at a counter of the test, which must outlive the peer because the destructor writes
    // to it.
    int* fDestroyed;
};

} // namespace

TEST(KWindow, RememberedTargetChangesTellTheOldOne) {
    std::unique_ptr<KWindow> window(view_test::NewShownWindow(100, 100));
    auto* first = new TEventLoggingView;
    auto* second = new TEventLoggingView;
    first->InitView(nullptr, window.get(), {}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    second->InitView(nullptr, window.get(), {}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    // Before the first SetTarget the remembered target is null. Setting null later is different:
    // it stores the window itself, as the end of this test shows.
    EXPECT_EQ(nullptr, window->GetTarget());
    window->SetTarget(first);
    window->SetTarget(first); // unchanged: nobody is told
    EXPECT_TRUE(first->fEvents.empty());
    // The view that loses its place is told, and the new one hears nothing: second stays without
    // events until it is replaced in turn.
    window->SetTarget(second);
    EXPECT_EQ((std::vector<int32_t>{kLostWindowTargetEvent}), first->fEvents);
    window->SetTarget(nullptr); // the window itself
    EXPECT_EQ(window.get(), window->GetTarget());
    EXPECT_EQ((std::vector<int32_t>{kLostWindowTargetEvent}), second->fEvents);
}

TEST(KWindow, PeerAnswersForTheTreeAndGoesWithTheWindow) {
    int destroyed = 0;
    auto* window = new KWindow;
    auto* peer = new TCountedPeer(&destroyed);
    window->SetWindowPeer(peer);
    window->SetFrame({0, 0, 50, 50}, false, false);
    KView* view = view_test::NewView(window, {1, 1, 5, 5});
    // The view was given no peer of its own. Its answers on the peer, visibility and waiting
    // updates come from the window above it.
    EXPECT_EQ(peer, view->GetWindowPeer());
    EXPECT_EQ(window, view->GetWindow());
    EXPECT_TRUE(view->IsVisible());
    EXPECT_FALSE(view->HasUpdateRegion());
    view->InvalidateAll();
    EXPECT_TRUE(view->HasUpdateRegion());
    view->UpdateNow();
    EXPECT_EQ(1, peer->Updates());
    // Visibility is asked of the peer at the time of the call, so a change in the peer shows in
    // the view at once.
    peer->SetVisible(false);
    EXPECT_FALSE(view->IsVisible());
    window->SetWindowPeer(new TCountedPeer(&destroyed)); // the old peer goes
    EXPECT_EQ(1, destroyed);
    // Deleting the window takes the second peer along, which brings the count to 2. The test must
    // not delete either peer itself.
    delete window;
    EXPECT_EQ(2, destroyed);
}

TEST(KWindow, FocusResetsTheClipAndTheOrigin) {
    view_test::TRecordingPeer* peer = nullptr;
    std::unique_ptr<KWindow> window(view_test::NewShownWindow(100, 100, &peer));
    KView* view = view_test::NewView(window.get(), {10, 20, 30, 40});
    // Focusing the view first moves the origin and the clip away from the window's own, so that
    // the window's focus has something to put back.
    ASSERT_TRUE(view->Focus(false, nullptr));
    ASSERT_TRUE(window->Focus(false, nullptr));
    EXPECT_EQ(Point16{}, peer->Port().GetOrigin());
    EXPECT_EQ((std::vector<std::string>{"reset"}), peer->Port().ClipCalls());
    EXPECT_EQ(window.get(), window->GetFocusedView());
    EXPECT_EQ(window.get(), window->GetClipView());
}

// Windows read from 'View' resources --------------------------------------------------------------

namespace {

using view_test::ViewDescription;
using view_test::ViewResource;
using namespace window_test;

constexpr int16_t kTitleList = 300;

// The default flags 0xC0 are 0x80 for the close box plus 0x40 for resizable, as the flag table
// further down shows. Location and size are vertical first: 30, 40 and 100 high by 200 wide.
ViewDescription WindowRecord(int16_t kindCode, uint8_t flags = 0xC0, uint8_t moreFlags = 0) {
    ViewDescription description;
    description.className = "KWindow";
    description.location = {30, 40};
    description.size = {100, 200};
    description.kindCode = kindCode;
    description.flags = flags;
    description.moreFlags = moreFlags;
    return description;
}

ViewDescription TitledRecord(int16_t titleIndex) {
    ViewDescription description = WindowRecord(8);
    description.titleList = kTitleList;
    // Counts from 1 within the string list: the record with index 1 gets the first string.
    description.titleIndex = titleIndex;
    return description;
}

std::string TitleOf(KWindow& window) {
    TString255 title;
    window.GetTitle(title);
    return title.GetText();
}

} // namespace

TEST(KWindow, KindCodesGiveTheKindTheZoomBoxAndFloating) {
    struct Case {
        int16_t code;
        int16_t kind;
        bool zoomBox, mayFloat;
    };
    // Adding 12 to a family's base code gives it the zoom box: 0x3C is 0x30 + 12 and 0x4C is 64 +
    // 12. Codes outside the known ones, such as 0, 6, 0x50 and -1, do not fail but give a document
    // window without a zoom box.
    const Case kCases[] = {
        {1, kDialogBoxKind, false, false},         {3, kDialogBoxKind, false, false},
        {5, kDialogBoxKind, false, false},         {8, kDocumentWindowKind, true, false},
        {12, kDocumentWindowKind, true, false},    {0x30, kFloatingWindowKind, false, false},
        {0x3C, kFloatingWindowKind, true, false},  {64, kFloatingWindowKind, false, true},
        {0x4C, kFloatingWindowKind, true, true},   {0x4F, kFloatingWindowKind, false, true},
        {0, kDocumentWindowKind, false, false},    {6, kDocumentWindowKind, false, false},
        {0x50, kDocumentWindowKind, false, false}, {-1, kDocumentWindowKind, false, false},
    };
    for (const Case& c : kCases) {
        // The chain must be in place before MakeWindow looks up id 1000. It is rebuilt for each
        // case, so the same id can serve them all.
        TResourceChain chain({{kViewResourceType, 1000, ViewResource(WindowRecord(c.code))}});
        std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(1000, nullptr));
        const KWindowAttributes& attributes = window->GetAttributes();
        EXPECT_EQ(c.kind, attributes.kind) << c.code;
        EXPECT_EQ(c.zoomBox, attributes.hasZoomBox) << c.code;
        EXPECT_EQ(c.mayFloat, attributes.mayFloat) << c.code;
        EXPECT_FALSE(attributes.floating) << c.code; // floating is the flag byte's, not the kind's
        EXPECT_TRUE(IsInWindowList(window.get()));
        // The far corner is location plus size: 30 + 100 = 130 and 40 + 200 = 240.
        EXPECT_EQ((Rect16{30, 40, 130, 240}), attributes.windowRect);
    }
}

TEST(KWindow, FlagBytesSetTheirFields) {
    struct Case {
        uint8_t flags, moreFlags;
        bool closeBox, resizable, cursorWhileInactive, freeOnClose, main;
        bool floating, hideWhileInactive, activateWhenShown, centerH, centerV;
    };
    // Between the all-clear and the all-set row, each row sets a single bit, so a bit read into
    // the wrong field shows up in two columns. The same value differs between the bytes: 0x10 in
    // the first means freed on close, in the second centred horizontally.
    const Case kCases[] = {
        {0x00, 0x00, false, false, false, false, false, false, false, false, false, false},
        {0x80, 0x00, true, false, false, false, false, false, false, false, false, false},
        {0x40, 0x00, false, true, false, false, false, false, false, false, false, false},
        {0x20, 0x00, false, false, true, false, false, false, false, false, false, false},
        {0x10, 0x00, false, false, false, true, false, false, false, false, false, false},
        {0x04, 0x00, false, false, false, false, true, false, false, false, false, false},
        {0x00, 0x08, false, false, false, false, false, true, false, false, false, false},
        {0x00, 0x04, false, false, false, false, false, false, true, false, false, false},
        {0x00, 0x02, false, false, false, false, false, false, false, true, false, false},
        {0x00, 0x10, false, false, false, false, false, false, false, false, true, false},
        {0x00, 0x20, false, false, false, false, false, false, false, false, false, true},
        {0xFF, 0xFF, true, true, true, true, true, true, true, true, true, true},
    };
    for (const Case& c : kCases) {
        TResourceChain chain(
            {{kViewResourceType, 1000, ViewResource(WindowRecord(8, c.flags, c.moreFlags))}});
        std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(1000, nullptr));
        const std::string which = std::to_string(c.flags) + "/" + std::to_string(c.moreFlags);
        EXPECT_EQ(c.closeBox, window->GetAttributes().hasCloseBox) << which;
        EXPECT_EQ(c.resizable, window->GetAttributes().resizable) << which;
        EXPECT_EQ(c.cursorWhileInactive, window->HandlesCursorWhileInactive()) << which;
        EXPECT_EQ(c.freeOnClose, window->IsFreedOnClose()) << which;
        EXPECT_EQ(c.main, window->IsMainWindow()) << which;
        EXPECT_EQ(c.floating, window->IsFloating()) << which;
        EXPECT_EQ(c.hideWhileInactive, window->CanHideTemporarily()) << which;
        EXPECT_EQ(c.activateWhenShown, window->ActivatesWhenShown()) << which;
        EXPECT_EQ(c.centerH, window->GetCenterHorizontally()) << which;
        EXPECT_EQ(c.centerV, window->GetCenterVertically()) << which;
    }
}

TEST(KWindow, TitleGivesTheShortcutAfterItsFirstSlash) {
    const std::string longTitle(70, 'x');
    struct Case {
        std::string stored;
        std::string title;
        int16_t key;
    };
    // The first slash and the character after it leave the title, and that character becomes the
    // key: "A/BC/D" gives 'B' and "AC/D", with the second slash kept. A slash at the very end is
    // dropped and gives key 0. The <<< and >>> marks go too, while the text between them stays. A
    // title of 70 bytes is cut to 63.
    const std::vector<Case> kCases = {
        {"Open/O", "Open", 'O'},
        {"Open/", "Open", 0},
        {"A/BC/D", "AC/D", 'B'},
        {"Plain", "Plain", 0},
        {"Scene <<<name>>> view/V", "Scene name view", 'V'},
        {longTitle, std::string(63, 'x'), 0},
    };
    std::vector<std::string> stored;
    for (const Case& c : kCases) stored.push_back(c.stored);
    // Record 1000 + i names string i + 1, which is case i. A new case therefore needs a record of
    // its own here, or MakeWindow finds no resource for it.
    TResourceChain chain({{kViewResourceType, 1000, ViewResource(TitledRecord(1))},
                          {kViewResourceType, 1001, ViewResource(TitledRecord(2))},
                          {kViewResourceType, 1002, ViewResource(TitledRecord(3))},
                          {kViewResourceType, 1003, ViewResource(TitledRecord(4))},
                          {kViewResourceType, 1004, ViewResource(TitledRecord(5))},
                          {kViewResourceType, 1005, ViewResource(TitledRecord(6))},
                          {'STR#', kTitleList, resource_test::StringList(stored)}});
    for (size_t i = 0; i < kCases.size(); ++i) {
        std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(static_cast<int16_t>(1000 + i), nullptr));
        EXPECT_EQ(kCases[i].title, TitleOf(*window)) << kCases[i].stored;
        EXPECT_EQ(kCases[i].key, window->GetShortcutKey()) << kCases[i].stored;
    }
}

TEST(KWindow, TitleNameFillsTheMarkedRange) {
    struct Case {
        const char* stored;
        std::vector<std::string> names; // given one after the other
        std::vector<std::string> titles;
    };
    // The name replaces the text between the marks, and the range must then take on the new
    // length. In the first row it starts at offset 6 with the 4 bytes of "name", shrinks to 3 for
    // "Doc" and grows to 13 for "A longer name". Without that, the second name would overwrite the
    // wrong bytes. A title without a complete pair of marks stays as it is.
    const Case kCases[] = {
        {"Scene <<<name>>> view",
         {"Doc", "A longer name", ""},
         {"Scene Doc view", "Scene A longer name view", "Scene  view"}},
        {"<<<>>>: tools", {"Doc"}, {"Doc: tools"}},
        {"Plain", {"Doc"}, {"Plain"}},
        {"", {"Doc", "Other"}, {"Doc", "Other"}},
        {"Half <<<open", {"Doc"}, {"Half <<<open"}},
    };
    for (const Case& c : kCases) {
        TResourceChain chain({{kViewResourceType, 1000, ViewResource(TitledRecord(1))},
                              {'STR#', kTitleList, resource_test::StringList({c.stored})}});
        std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(1000, nullptr));
        for (size_t i = 0; i < c.names.size(); ++i) {
            // The names go to the same window one after the other, so each replacement starts from
            // the range the previous one left.
            window->SetTitleName(TString255(c.names[i].c_str()));
            EXPECT_EQ(c.titles[i], TitleOf(*window)) << c.stored << " <- " << c.names[i];
        }
    }
}

TEST(KWindow, ShortRecordFailsAndLeavesNoWindowListed) {
    const int32_t before = GetWindowList().Count();
    // Writes a record by hand because ViewResource gives whole ones. After the handler and view
    // fields come the kind code and a single further byte, and then the object ends.
    const auto bytes = view_test::StreamBytes([](TObjectStreamWriter& writer) {
        writer.WriteShort(1);
        writer.BeginObjectByName("KWindow");
        view_test::WriteHandlerFields(writer, kBlankId);
        view_test::WriteViewFields(writer, ViewDescription{});
        writer.WriteShort(8);
        writer.WriteByte(0x80); // the target-view id is cut short
        writer.EndObject();
    });
    TResourceChain chain({{kViewResourceType, 1000, bytes}});
    EXPECT_FAILURE(GetViewServer().MakeWindow(1000, nullptr), kResourceFileDamaged);
    // The failure comes in the middle of reading the window. An unchanged count shows that the
    // half-read window did not stay behind in the list.
    EXPECT_EQ(before, GetWindowList().Count());
}

// Placement ---------------------------------------------------------------------------------------

TEST(KWindow, StaggerStopsAfterTheFiftiethAttempt) {
    struct Case {
        const char* name;
        Rect16 documentArea;
        std::vector<Point32> others;
        Point32 expected;
        bool done;
    };
    std::vector<Point32> diagonal; // a window on every diagonal step, well past 50 of them
    // Makes 61 windows, the last at 960, 960. Fifty steps of 16 lead to 800, 800, where the search
    // stops although a window stands there as well.
    for (int32_t k = 0; k <= 60; ++k) diagonal.push_back({16 * k, 16 * k});
    // Two windows collide when their corners are less than 16 apart on both axes: 16, 16 is far
    // enough from 0, 0, but 15, -15 is not. In the last row the limit is 100 high, just like the
    // window, so no step down fits. The steps then go right, past 0, 16 and 32 to 48. Staggering
    // counts as done where the window had to move.
    const std::vector<Case> kCases = {
        {"every diagonal step collides", {0, 0, 1024, 1280}, diagonal, {800, 800}, true},
        {"nobody near", {0, 0, 1024, 1280}, {{16, 16}, {0, 100}}, {0, 0}, false},
        {"15 pixels away still collides", {0, 0, 1024, 1280}, {{15, -15}}, {16, 16}, true},
        {"the diagonal leaves the limit: steps go right",
         {0, 0, 100, 1280},
         {{0, 0}, {0, 16}, {0, 32}},
         {0, 48},
         true},
    };
    for (const Case& c : kCases) {
        TWindowWorld world;
        world.Platform().SetDocumentArea(c.documentArea);
        std::vector<std::unique_ptr<KWindow>> others;
        // The corner is vertical first, which matches the top, left, bottom, right order of the
        // rectangle.
        for (Point32 at : c.others) others.push_back(NewListedWindow({at.v, at.h, at.v + 100, at.h + 100}));
        auto palette = NewListedWindow<KFloatWindow>({0, 0, 100, 100}); // floating: never in the way
        auto window = NewListedWindow({0, 0, 100, 100});
        window->Stagger();
        EXPECT_EQ(c.expected, window->GetLocation()) << c.name;
        EXPECT_EQ(c.done, window->IsStaggerDone()) << c.name;
    }
}

// Zooming out stores the current size and zooming in brings it back. The peer is checked as well
// as the window, because both must follow.
TEST(KWindow, ZoomingAndZoomingBackRestoresTheSize) {
    TWindowWorld world;
    auto window = NewListedWindow({10, 10, 110, 210});
    window->Open();
    window->Zoom(kZoomOutEvent);
    // The document area (the screen) inset by 20, within the maximum size 1280 x 1016.
    EXPECT_EQ((Point32{984, 1240}), window->GetSize());
    EXPECT_EQ((Point32{100, 200}), window->GetSizeBeforeZoom());
    // The cast holds because the headless platform makes the peers here. The pointer is good until
    // the window hides, since hiding drops the peer.
    auto* peer = static_cast<THeadlessWindowPeer*>(window->GetWindowPeer());
    // Zooming keeps the corner at 10, 10 and changes the size alone. The screen is 1024 by 1280,
    // so the size is 984 by 1240 and the far edges lie at 994 and 1250.
    EXPECT_EQ((Rect16{10, 10, 994, 1250}), peer->GetAttributes().windowRect);
    window->Zoom(kZoomInEvent);
    EXPECT_EQ((Point32{100, 200}), window->GetSize());
    EXPECT_EQ((Rect16{10, 10, 110, 210}), peer->GetAttributes().windowRect);

    window->SetPlacement({40, 40}, {300, 500}); // a smaller maximum {width, height}
    window->Zoom(kZoomOutEvent);
    // The maximum is given as width and height, while the size is read vertical first, hence 500,
    // 300. Both values are below the 984 and 1240 of the inset area, so the maximum decides.
    EXPECT_EQ((Point32{500, 300}), window->GetSize());
}

TEST(KWindow, KeepOnScreenMovesWindowsBackInside) {
    struct Case {
        Point32 location;
        bool whole;
        Point32 expected;
    };
    // The axes are corrected separately on a screen of 1024 by 1280. Too far down means 1024 - 20
    // = 1004 for the corner. With the whole window asked for, its 50 pixels count too: 1024 - 50 -
    // 20 = 954 and 1280 - 50 - 20 = 1210. A position that already satisfies the rule is left
    // alone.
    const Case kCases[] = {
        {{-30, -5}, false, {20, 20}},      // before the start: 20 inside
        {{1100, 100}, false, {1004, 100}}, // beyond the end: 20 inside the end
        {{1000, 100}, false, {1000, 100}}, // the start lies inside
        {{1000, 100}, true, {954, 100}},   // the far edge counts: the whole window 20 inside
        {{100, 1250}, true, {100, 1210}},  {{200, 300}, true, {200, 300}},
    };
    for (const Case& c : kCases) {
        TWindowWorld world;
        auto window = NewListedWindow({0, 0, 50, 50});
        window->Open();
        window->SetLocation(c.location, false);
        window->KeepOnScreen(c.whole);
        EXPECT_EQ(c.expected, window->GetLocation()) << c.location.v << "," << c.location.h << " " << c.whole;
    }
    TWindowWorld world;
    auto hidden = NewListedWindow({-30, -30, 20, 20});
    hidden->KeepOnScreen(true); // without a peer nothing moves
    EXPECT_EQ((Point32{-30, -30}), hidden->GetLocation());
}

TEST(KWindow, CentringTakesTheMiddleOfTheLimitRectangle) {
    TWindowWorld world;
    auto window = NewListedWindow({0, 0, 100, 200});
    // The first argument is for the horizontal axis: (1280 - 200) / 2 = 540, with the vertical
    // position left at 0.
    window->Center(true, false);
    EXPECT_EQ((Point32{0, 540}), window->GetLocation());
    window->Center(false, true);
    // Now the vertical axis: (1024 - 100) / 2 = 462. The 540 from the first call stays, as an axis
    // not asked for is not touched.
    EXPECT_EQ((Point32{462, 540}), window->GetLocation());
    EXPECT_FALSE(window->GetCenterHorizontally()); // the last requests are kept
    EXPECT_TRUE(window->GetCenterVertically());
}

TEST(KWindow, OpeningCentresAndShowsAWindowReadWithTheCentreFlags) {
    TWindowWorld world;
    // The second flag byte 0x32 is 0x10 + 0x20 + 0x02: centred on both axes and activated when
    // shown. Opening therefore replaces the record's location 30, 40.
    TResourceChain chain({{kViewResourceType, 1000, ViewResource(WindowRecord(3, 0x80, 0x32))}});
    std::unique_ptr<KWindow> dialog(GetViewServer().MakeWindow(1000, nullptr));
    dialog->Open();
    EXPECT_EQ((Point32{462, 540}), dialog->GetLocation());
    ASSERT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog.get(), world.Application().GetFrontWindow());
    auto* peer = static_cast<THeadlessWindowPeer*>(dialog->GetWindowPeer());
    // The native window must already stand at the centred place: 462 + 100 = 562 and 540 + 200 =
    // 740.
    EXPECT_EQ((Rect16{462, 540, 562, 740}), peer->GetScreenRect());
    // Opening shows and updates the native window exactly once each; a second entry in either list
    // would mean repeated work.
    EXPECT_EQ((std::vector<std::string>{"ShowWindow "}), world.Platform().CallsStartingWith("ShowWindow"));
    EXPECT_EQ((std::vector<std::string>{"UpdateWindow "}),
              world.Platform().CallsStartingWith("UpdateWindow"));
}

// Showing, hiding and closing ---------------------------------------------------------------------

namespace {

// A window that counts its destruction.
class TCountedWindow final : public KWindow {
public:
    // The counter may be left null, in which case the destructor counts nothing. Tests that make
    // the window through NewListedWindow set the public field afterwards.
    explicit TCountedWindow(int* destroyed = nullptr) : fDestroyed(destroyed) {}
    ~TCountedWindow() override {
        if (fDestroyed) ++*fDestroyed;
    }
    int* fDestroyed;
};

// A floating window that counts how often it heard of a new front window.
class TFrontWatchingPalette final : public KFloatWindow {
public:
    // Counts the call without passing it to the inherited method.
    void FrontWindowChanged() override { ++fFrontChanges; }
    int fFrontChanges = 0;
};

} // namespace

TEST(KWindow, OpeningWithoutAPeerThatCanBeMadeFails) {
    TWindowWorld world;
    world.Platform().SetCanMakeWindows(false);
    auto window = NewListedWindow({0, 0, 100, 100});
    // The failure must leave the window as it was, hidden and without a peer. Showing it directly
    // fails in the same way as opening it.
    EXPECT_FAILURE(window->Open(), -5);
    EXPECT_FAILURE(window->SetShown(true, true), -5);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(nullptr, window->GetWindowPeer());
}

TEST(KWindow, HidingTheFrontWindowRedrawsTheOtherNonFloatingWindowsAtOnce) {
    TWindowWorld world;
    auto back = NewListedWindow({0, 0, 100, 100}, "Back");
    auto palette = NewListedWindow<KFloatWindow>({0, 200, 50, 300}, "Palette");
    auto front = NewListedWindow({50, 50, 150, 150}, "Front");
    back->Open();
    palette->Open();
    front->Open();
    ASSERT_EQ(front.get(), world.Application().GetFrontWindow());
    THeadlessPlatform& platform = world.Platform();
    // Opening the three windows has already logged updates, so the number so far is noted and the
    // entries after it are compared.
    size_t before = platform.CallsStartingWith("UpdateWindow").size();
    front->SetShown(false, true);
    std::vector<std::string> updates = platform.CallsStartingWith("UpdateWindow");
    // The update of Back is logged during the SetShown call itself, with no event processed in
    // between. Palette is missing because it floats, and Front because it is hidden.
    EXPECT_EQ((std::vector<std::string>{"UpdateWindow Back"}),
              std::vector<std::string>(updates.begin() + before, updates.end()));
    EXPECT_EQ(nullptr, front->GetWindowPeer());
    EXPECT_EQ((Rect16{50, 50, 150, 150}), front->GetAttributes().windowRect); // kept for the next peer

    // Front gets a new peer and is the front window again, which the next check needs: hiding Back
    // must then be the hiding of a window behind.
    front->Open();
    before = platform.CallsStartingWith("UpdateWindow").size();
    back->SetShown(false, true); // not the front window: nobody is redrawn
    EXPECT_EQ(before, platform.CallsStartingWith("UpdateWindow").size());
}

TEST(KWindow, ClosingFreesOnlyWindowsFreedOnClose) {
    for (bool freed : {true, false}) {
        TWindowWorld world;
        int destroyed = 0;
        // Released from its smart pointer because Close may delete the window; the pointer would
        // otherwise free it a second time.
        auto* window = NewListedWindow<TCountedWindow>({0, 0, 100, 100}).release();
        window->fDestroyed = &destroyed;
        window->SetFreeOnClose(freed);
        window->Open();
        // Taken after opening and before closing, so that the difference comes from Close alone.
        const int32_t listed = GetWindowList().Count();
        window->Close();
        EXPECT_EQ(freed ? 1 : 0, destroyed);
        EXPECT_EQ(freed ? listed - 1 : listed, GetWindowList().Count());
        // When the window was freed its pointer is dead, so it is looked at and deleted in the
        // other case only.
        if (!freed) {
            EXPECT_FALSE(window->IsVisible());
            delete window;
        }
    }
}

TEST(KWindow, CloseBoxDismissesAModalDialogAndPostsACloseCommandOtherwise) {
    TWindowWorld world;
    int destroyed = 0;
    // Released because the close command deletes the window: windows made in code are freed on
    // close unless told otherwise.
    auto* window = NewListedWindow<TCountedWindow>({0, 0, 100, 100}).release();
    window->fDestroyed = &destroyed;
    window->Open();
    window->HandleWindowEvent(*NewWindowEvent(kWindowCloseEvent, window));
    // The close box only queues a command, so the window still lives when its event handler
    // returns. The loop below runs events until the command is gone, since others may be waiting
    // ahead of it.
    ASSERT_TRUE(world.Application().HasQueuedEvent(kCloseWindowCommand, 0));
    EXPECT_EQ(0, destroyed);
    while (world.Application().HasQueuedEvent(kCloseWindowCommand, 0)) world.Application().ProcessNextEvent();
    EXPECT_EQ(1, destroyed); // the command closed it, and it is freed on close

    // Stays with its smart pointer, because dismissing a modal dialog ends the dialog but does not
    // free the window.
    auto dialog = NewListedWindow({0, 0, 100, 100});
    dialog->MakeDialogBehavior(true);
    dialog->ShowDialog();
    ASSERT_TRUE(dialog->IsModalDialog());
    dialog->HandleWindowEvent(*NewWindowEvent(kWindowCloseEvent, dialog.get()));
    EXPECT_TRUE(dialog->IsDismissed());
    EXPECT_EQ(kCloseBoxItem, dialog->GetDialogBehavior()->GetDismissingItem());
    EXPECT_FALSE(world.Application().HasQueuedEvent(kCloseWindowCommand, 0));
}

TEST(KWindow, ACloseCommandWhoseWindowWentDoesNothing) {
    TWindowWorld world;
    auto window = NewListedWindow({0, 0, 100, 100});
    auto command = std::make_unique<KCloseWindowCommand>(window.get());
    EXPECT_EQ(window.get(), command->GetWindow());
    // The command is told when its window goes: GetWindow then gives null instead of a stale
    // pointer, and DoIt must cope with that. A queued close command can thus outlive its window.
    window.reset();
    EXPECT_EQ(nullptr, command->GetWindow());
    command->DoIt();
}

TEST(KWindow, NativeMovesAndResizesAreNotPushedBack) {
    TWindowWorld world;
    auto window = NewListedWindow({10, 20, 110, 220});
    window->Open();
    auto* peer = static_cast<THeadlessWindowPeer*>(window->GetWindowPeer());
    // The event carries the new place horizontal first, so 70, 60 becomes the location 60, 70.
    // With the size unchanged the far corner is 160, 270.
    window->HandleWindowEvent(*NewWindowEvent(kWindowMovedEvent, window.get(), {70, 60}));
    EXPECT_EQ((Point32{60, 70}), window->GetLocation());
    EXPECT_EQ((Rect16{60, 70, 160, 270}), window->GetAttributes().windowRect);
    // The headless window does not move by itself, so the peer's old rectangle proves that nothing
    // was sent back to it. Pushing a native move back could start an endless exchange of moves.
    EXPECT_EQ((Rect16{10, 20, 110, 220}),
              peer->GetAttributes().windowRect); // the native window is already there
    // Width and height in the event, so 300, 150 gives a size of 150 high and 300 wide.
    window->HandleWindowEvent(*NewWindowEvent(kWindowResizedEvent, window.get(), {300, 150}));
    EXPECT_EQ((Point32{150, 300}), window->GetSize());
    EXPECT_EQ((Rect16{10, 20, 110, 220}), peer->GetAttributes().windowRect);
    window->SetLocation({5, 5}, false); // a move of the program's is pushed
    // This push carries the earlier resize along: 5 + 150 = 155 and 5 + 300 = 305.
    EXPECT_EQ((Rect16{5, 5, 155, 305}), peer->GetAttributes().windowRect);

    // A native zoom event takes the same path as a call of Zoom: zooming out stores the size 150,
    // 300, and zooming in returns to it.
    window->HandleWindowEvent(*NewWindowEvent(kZoomOutEvent, window.get()));
    EXPECT_EQ((Point32{150, 300}), window->GetSizeBeforeZoom());
    window->HandleWindowEvent(*NewWindowEvent(kZoomInEvent, window.get()));
    EXPECT_EQ((Point32{150, 300}), window->GetSize());
}

TEST(KWindow, WindowEventsOfAWindowThatCannotFocusAreIgnored) {
    TWindowWorld world;
    auto window = NewListedWindow({10, 20, 110, 220}); // never shown: no peer
    // Focusing needs a peer, so without one the move is dropped and the location stays. The close
    // event is handled without focus and still queues its command.
    window->HandleWindowEvent(*NewWindowEvent(kWindowMovedEvent, window.get(), {70, 60}));
    EXPECT_EQ((Point32{10, 20}), window->GetLocation());
    window->HandleWindowEvent(*NewWindowEvent(kWindowCloseEvent, window.get())); // still taken
    EXPECT_TRUE(world.Application().HasQueuedEvent(kCloseWindowCommand, 0));
}

TEST(KWindow, TemporaryHidingIsForWindowsHiddenWhileInactive) {
    TWindowWorld world;
    auto palette = NewListedWindow<KFloatWindow>({0, 0, 50, 100});
    auto document = NewListedWindow({100, 100, 200, 200});
    palette->Open();
    document->Open();
    // Both windows get the same call, but the document is not marked as hidden while inactive and
    // stays visible. The palette remembers that its hiding was temporary, which RestorePeer then
    // undoes.
    palette->HidePeerTemporarily();
    document->HidePeerTemporarily();
    EXPECT_FALSE(palette->IsVisible());
    EXPECT_TRUE(palette->IsHiddenTemporarily());
    EXPECT_TRUE(document->IsVisible());
    palette->RestorePeer();
    EXPECT_TRUE(palette->IsVisible());
    EXPECT_FALSE(palette->IsHiddenTemporarily());
}

TEST(KWindow, TitlesGoToThePeerCutTo63Bytes) {
    TWindowWorld world;
    auto window = NewListedWindow({0, 0, 50, 50}, "First");
    window->Open();
    window->SetTitle(TString255(std::string(70, 'y').c_str()));
    TString255 native;
    // Asks the peer directly, so the cut is seen where the native title is set. The title given
    // has 70 bytes.
    window->GetWindowPeer()->GetTitle(native);
    EXPECT_EQ(std::string(63, 'y'), native.GetText());
    // Hiding drops the peer, so the window has to fetch the title from it first or the text would
    // be lost.
    window->SetShown(false, false);
    EXPECT_EQ(std::string(63, 'y'), TitleOf(*window)); // kept from the peer when it hid
}

// Activation and targets --------------------------------------------------------------------------

TEST(KWindow, ActivationHandsTheRememberedTargetToTheApplication) {
    TWindowWorld world;
    KApplication& application = world.Application();
    auto window = NewListedWindow({0, 0, 100, 100});
    KView* field = view_test::NewView(window.get(), {10, 10, 20, 50});
    // The window is inactive, so the field is merely remembered; the application's target does not
    // change until the window is activated.
    window->SetTarget(field);

    window->DoActivate(true); // not visible yet: nothing
    EXPECT_FALSE(window->IsActive());
    EXPECT_EQ(&application, application.GetTarget());

    window->Open();
    window->DoActivate(true);
    EXPECT_TRUE(window->IsActive());
    EXPECT_EQ(field, application.GetTarget());
    // Deactivating hands the target back to the application, and the window keeps its own
    // remembered target for the next activation.
    window->DoActivate(false);
    EXPECT_FALSE(window->IsActive());
    EXPECT_EQ(&application, application.GetTarget());

    window->DoActivate(true);
    window->SetShown(false, true); // an active window that hides deactivates
    EXPECT_FALSE(window->IsActive());
    EXPECT_EQ(&application, application.GetTarget());
}

TEST(KWindow, FloatingWindowsHearOfTheFrontWindowAndKeepTheTarget) {
    TWindowWorld world;
    KApplication& application = world.Application();
    auto palette = NewListedWindow<TFrontWatchingPalette>({0, 0, 50, 100});
    auto document = NewListedWindow({100, 100, 200, 200});
    palette->Open(); // a floating window activates when shown
    EXPECT_TRUE(palette->IsActive());
    EXPECT_EQ(&application, application.GetTarget()); // its remembered target is itself
    document->Open();
    document->DoActivate(true);
    // Opening and activating the document told the palette once in all. Neither activating the
    // palette nor deactivating the document adds to that, as the same count at the end shows.
    EXPECT_EQ(1, palette->fFrontChanges);
    // The document was given no target, so activating it makes the window itself the application's
    // target.
    EXPECT_EQ(document.get(), application.GetTarget());
    palette->DoActivate(true);
    document->DoActivate(false);
    EXPECT_EQ(1, palette->fFrontChanges);
}

TEST(KWindow, FloatingWindowsPassEventsToTheFrontWindowsTarget) {
    TWindowWorld world;
    auto palette = NewListedWindow<KFloatWindow>({0, 0, 50, 100});
    auto document = NewListedWindow({100, 100, 200, 200});
    palette->Open();
    document->Open();
    EXPECT_EQ(&world.Application(), document->GetNextHandler());
    // The chain of a floating window leads through the front window, so keys and commands a
    // palette does not handle can act on the document. Once the document remembers a target, the
    // chain starts at that view instead.
    EXPECT_EQ(document.get(), palette->GetNextHandler());
    KView* field = view_test::NewView(document.get(), {10, 10, 20, 50});
    document->SetTarget(field);
    EXPECT_EQ(field, palette->GetNextHandler());
}

TEST(KWindow, ViewsBecomingTargetAreRemembered) {
    TWindowWorld world;
    auto window = NewListedWindow({0, 0, 100, 100});
    auto other = NewListedWindow({0, 0, 100, 100});
    KView* field = view_test::NewView(window.get(), {10, 10, 20, 50});
    KView* stranger = view_test::NewView(other.get(), {10, 10, 20, 50});
    // The stranger belongs to another window. Its event is ignored, or this window would remember
    // a view outside its own tree.
    window->HandleEvent(kBecameTargetEvent, stranger, nullptr);
    EXPECT_EQ(nullptr, window->GetTarget());
    field->BecomeTarget(); // its event 26 travels up to the window
    EXPECT_EQ(field, window->GetTarget());

    KView* help = view_test::NewView(window.get(), {0, 0, 10, 10});
    help->SetId('help');
    window->SetHelpID(77);
    // Event 3 from the view with the id 'help' makes the window ask for help; the 77 at the end of
    // the logged call is the window's help id.
    window->HandleEvent(3, help, nullptr);
    EXPECT_EQ((std::vector<std::string>{"ShowHelp 153 77"}), world.Platform().CallsStartingWith("ShowHelp"));
}

namespace {

// Records the commands menu setup enables.
class TRecordingEnabler final : public KMenuCommandEnabler {
public:
    // Registers itself for the whole program and unregisters in the destructor, so that menu setup
    // in later tests does not call an object that is gone.
    TRecordingEnabler() { SetMenuCommandEnabler(this); }
    ~TRecordingEnabler() { SetMenuCommandEnabler(nullptr); }
    void EnableCommand(int32_t command, bool enable) override {
        // Other commands are left out, so that the counts below speak for the close command alone.
        if (command == kCloseWindowCommand) fClose.push_back(enable);
    }
    std::vector<bool> fClose;
};

} // namespace

TEST(KWindow, TheCloseCommandFollowsTheCloseBox) {
    TWindowWorld world;
    TRecordingEnabler enabler;
    auto window = NewListedWindow({0, 0, 100, 100});
    window->DoSetupMenus();
    // GetAttributes gives a reference, so this changes the window itself, and the next menu setup
    // reports the command as disabled.
    window->GetAttributes().hasCloseBox = false;
    window->DoSetupMenus();
    EXPECT_EQ((std::vector<bool>{true, false}), enabler.fClose);
    window->MakeDialogBehavior(true);
    window->ShowDialog();
    window->DoSetupMenus(); // a modal dialog enables nothing
    // Still the two entries from before: the modal setup adds none, not even one that disables the
    // command.
    EXPECT_EQ(2u, enabler.fClose.size());

    // A floating window passes the command on to the front window, which closes itself.
    auto palette = NewListedWindow<KFloatWindow>({0, 0, 50, 100});
    EXPECT_EQ(window.get(), world.Application().GetFrontWindow());
    for (KWindow* asked : std::initializer_list<KWindow*>{window.get(), palette.get()}) {
        const KEventQueue& queue = world.Application().GetEventQueue();
        const int32_t queued = queue.Count();
        // The close box was turned off above, yet the command is taken: the box decides whether
        // the menu item is enabled, not what the command does.
        EXPECT_TRUE(asked->DoMenuCommand(kCloseWindowCommand));
        ASSERT_EQ(queued + 1, queue.Count());
        // The queue counts from 1, so the entry at Count() is the one just added. The cast gives
        // null for another kind of event.
        auto* command = dynamic_cast<KCloseWindowCommand*>(queue.At(queue.Count()));
        ASSERT_TRUE(command);
        // Holds for the palette too: the command names the front window as the one to close, not
        // the window that was asked.
        EXPECT_EQ(window.get(), command->GetWindow());
    }
}

// Window state ------------------------------------------------------------------------------------

TEST(KWindow, SavedStateOfAFloatingWindowIsRelativeToTheFrameClientOrigin) {
    TWindowWorld world;
    // Horizontal first: 30 to the right and 20 down. Saving subtracts it, 120 - 20 = 100 and 230 -
    // 30 = 200, and restoring adds it again. The saved place thus stays right when the frame's
    // client area lies elsewhere later.
    world.Platform().SetFrameClientOrigin({30, 20});
    auto palette = NewListedWindow<KFloatWindow>({120, 230, 170, 330});
    KWindowAttributes state;
    palette->SaveState(state);
    EXPECT_TRUE(state.floating);
    EXPECT_EQ((Rect16{100, 200, 150, 300}), state.windowRect);
    EXPECT_EQ(kWindowStateNormal, state.windowState);
    auto restored = NewListedWindow<KFloatWindow>({0, 0, 40, 80});
    restored->RestoreState(state);
    EXPECT_EQ((Rect32{120, 230, 170, 330}), restored->GetFrame());
}

TEST(KWindow, RestoredStatesKeepTheMinimumSizeAndPlaceMaximisedWindows) {
    struct Case {
        const char* name;
        Rect16 rect;
        int16_t state;
        bool resizable;
        Rect32 frame;
    };
    // The stored 10 by 10 is raised to the minimum of 40 by 40, hence 50 and 60. A window that is
    // not resizable keeps its own 60 by 70 whatever was stored: 10 + 60 = 70 and 20 + 70 = 90.
    // Maximised windows go to 50, 50 with 300 by 400, or with their own size: 110 and 120.
    const Case kCases[] = {
        {"normal", {10, 20, 110, 220}, kWindowStateNormal, true, {10, 20, 110, 220}},
        {"below the minimum", {10, 20, 20, 30}, kWindowStateNormal, true, {10, 20, 50, 60}},
        {"not resizable", {10, 20, 110, 220}, kWindowStateNormal, false, {10, 20, 70, 90}},
        {"maximised", {10, 20, 110, 220}, kWindowStateMaximised, true, {50, 50, 350, 450}},
        {"maximised, not resizable", {10, 20, 110, 220}, kWindowStateMaximised, false, {50, 50, 110, 120}},
    };
    for (const Case& c : kCases) {
        TWindowWorld world;
        auto window = NewListedWindow({0, 0, 60, 70});
        window->GetAttributes().resizable = c.resizable;
        KWindowAttributes state;
        state.windowRect = c.rect;
        state.windowState = c.state;
        window->SetWindowState(state);
        EXPECT_EQ(c.frame, window->GetFrame()) << c.name;
        // The state is kept even where the window may not be resized, so a fixed window can still
        // count as maximised.
        EXPECT_EQ(c.state, window->GetPeerState()) << c.name;
    }
}

TEST(KWindow, OnlyWindowsThatMayFloatSwitchFloating) {
    TWindowWorld world;
    auto window = NewListedWindow({0, 0, 60, 70});
    window->Open();
    // Without mayFloat the request is dropped without a failure, and the window stays as it is.
    window->SetFloating(true);
    EXPECT_FALSE(window->IsFloating());
    window->GetAttributes().mayFloat = true;
    window->SetFloating(true);
    EXPECT_TRUE(window->IsFloating());
    EXPECT_TRUE(window->HandlesCursorWhileInactive());
    // The switch must reach the peer's attributes as well, or the window and its native side would
    // disagree.
    EXPECT_TRUE(window->GetWindowPeer()->GetAttributes().floating);
    window->SetFloating(false);
    EXPECT_FALSE(window->IsFloating());
    EXPECT_FALSE(window->HandlesCursorWhileInactive()); // as it was before it floated
    EXPECT_FALSE(window->GetWindowPeer()->GetAttributes().floating);
}

// Geometry ----------------------------------------------------------------------------------------

TEST(KWindow, AxesThatFillTheirSuperviewFillTheFrameClientArea) {
    TWindowWorld world;
    // Tells the application the size of the frame's client area, 800 wide and 600 high, which the
    // filling axes use below.
    auto resized = NewWindowEvent(kFrameResizedEvent, nullptr, {800, 600});
    // Dispatching frees the event, so the smart pointer has to give it up first.
    world.Application().DispatchEvent(*resized.release()); // frees the event
    auto window = NewListedWindow({10, 20, 110, 220});
    window->SetDeterminers(kSizeFillSuperView, kSizeKeepCurrent);
    Rect32 frame = window->GetFrame();
    window->CalcFrame(frame);
    // The horizontal axis fills: the left edge stays at 20 and the right one becomes 20 + 800 =
    // 820.
    EXPECT_EQ((Rect32{10, 20, 110, 820}), frame);
    window->SetDeterminers(kSizeKeepCurrent, kSizeFillSuperView);
    // Read afresh, because CalcFrame worked on the copy: the window still has its width of 200.
    // This time the bottom becomes 10 + 600 = 610.
    frame = window->GetFrame();
    window->CalcFrame(frame);
    EXPECT_EQ((Rect32{10, 20, 610, 220}), frame);
}

TEST(KWindow, GrowBoxAndHitParts) {
    struct Case {
        int16_t unitH, unitV;
        Rect16 growBox;
    };
    // The box hangs on the bottom right corner 100, 200 and follows the dialog base units: 14
    // pixels square for 8 by 16, 18 for 10 by 20.
    const Case kCases[] = {{8, 16, {86, 186, 100, 200}}, {10, 20, {82, 182, 100, 200}}};
    for (const Case& c : kCases) {
        TWindowWorld world;
        world.Platform().SetDialogBaseUnits(c.unitH, c.unitV);
        auto window = NewListedWindow({0, 0, 100, 200});
        Rect16 rect;
        window->GetGrowBoxRect(rect);
        EXPECT_EQ(c.growBox, rect) << c.unitH;
    }
    // Needs neither a world nor a peer, since the frame is enough to tell the parts here.
    KWindow window;
    window.SetFrame({0, 0, 100, 200}, false, false);
    EXPECT_EQ(kHitContent, window.HitPart({50, 50}));
    EXPECT_EQ(kHitContent, window.HitPart({100, 200})); // edges included
    EXPECT_EQ(kHitOutside, window.HitPart({101, 50}));
}

// Painting ----------------------------------------------------------------------------------------

TEST(KWindow, UpdatesPaintTheWaitingAreaOnce) {
    TWindowWorld world;
    auto window = NewListedWindow({0, 0, 100, 200});
    window->Open();
    auto* peer = static_cast<THeadlessWindowPeer*>(window->GetWindowPeer());
    KView* view = view_test::NewView(window.get(), {10, 10, 20, 50});
    view->InvalidateAll();
    // The peer gathers the area in window coordinates, so the view's own 10 by 40 pixels appear
    // shifted by its location 10, 10.
    EXPECT_EQ((Rect16{10, 10, 20, 50}), peer->GetUpdateArea());
    EXPECT_TRUE(window->HasUpdateRegion());
    window->HandleUpdate();
    EXPECT_FALSE(window->HasUpdateRegion());
    EXPECT_FALSE(window->IsPainting());
    EXPECT_FALSE(peer->IsPainting());
    // Painting focuses views, and that focus must be given up at the end, just as the painting
    // marks of window and peer are cleared.
    EXPECT_EQ(nullptr, window->GetFocusedView());
}

TEST(KWindow, AFailureWhilePaintingTheIconEndsThePaintingAndPassesOn) {
    TWindowWorld world;
    auto window = NewListedWindow({0, 0, 40, 60});
    window->Open();
    auto* peer = static_cast<THeadlessWindowPeer*>(window->GetWindowPeer());
    window->InvalidateAll();
    // Drops what opening the window drew, so that the list below holds the icon drawing alone.
    world.Drawn().clear();
    // The headless platform makes no pixel maps: the icon cache cannot be made.
    EXPECT_FAILURE(window->HandleIconUpdate(), -5);
    // The background and the frame are drawn in the size of the window, 40 by 60, before the
    // failure comes. Nothing follows the frame.
    const std::vector<std::string> drawn = {"SetOrigin 0 0", "SetClipRegion", "SetOrigin 0 0",
                                            "EraseRect 0 0 40 60", "FrameRect 0 0 40 60"};
    EXPECT_EQ(drawn, world.Drawn());
    EXPECT_FALSE(window->IsPainting());
    EXPECT_FALSE(peer->IsPainting());
    window->InvalidateAll();
    // A painting mark left set by the first failure could make this call return early; failing
    // with -5 again shows that it reached the same point.
    EXPECT_FAILURE(window->HandleIconUpdate(), -5); // not stuck in painting
}

// Views in a window -------------------------------------------------------------------------------

namespace {

// A view that logs what reaches it: drawing (the area), activation, clicks and offered keys.
class TLoggingView final : public KView {
public:
    // Keeps a reference, so the log has to outlive the view. The tests declare the log before the
    // window for that reason.
    explicit TLoggingView(std::vector<std::string>& log) : fLog(log) {}
    void Draw(KPort&, const Rect32& area) override {
        fLog.push_back("draw " + std::to_string(area.top) + " " + std::to_string(area.left) + " " +
                       std::to_string(area.bottom) + " " + std::to_string(area.right));
    }
    void DoActivate(bool active) override {
        fLog.push_back(active ? "activate" : "deactivate");
        KView::DoActivate(active);
    }
    bool DoMouseDown(Point32 point, KEvent&, void*) override {
        fLog.push_back("click " + std::to_string(point.v) + " " + std::to_string(point.h));
        // True means the click was taken.
        return true;
    }
    bool OfferKey(KEvent& event) override {
        fLog.push_back("offered " + std::string(1, char(event.fCharacter)));
        return true;
    }

private:
    std::vector<std::string>& fLog;
};

TLoggingView* NewLoggingView(KView* superview, const Rect32& frame, std::vector<std::string>& log) {
    auto* view = new TLoggingView(log);
    // The superview takes the new view into its tree. Callers keep the pointer for looking at the
    // view and do not delete it.
    view->InitView(nullptr, superview, frame.Corner(0), frame.Size(), kSizeKeepCurrent, kSizeKeepCurrent);
    return view;
}

} // namespace

TEST(KWindow, UpdatesDrawTheViewsInTheWaitingArea) {
    TWindowWorld world;
    std::vector<std::string> log;
    auto window = NewListedWindow({0, 0, 100, 200});
    NewLoggingView(window.get(), {10, 20, 40, 60}, log);
    window->Open(); // the first update draws what opening invalidated
    log.clear();
    window->GetWindowPeer()->InvalidateRect({0, 0, 15, 30});
    window->UpdateNow();
    // The view covers 10, 20 to 40, 60, so its part of the invalid area is 10, 20 to 15, 30. Less
    // the view's corner, that is 0, 0 to 5, 10 in its own coordinates.
    EXPECT_EQ((std::vector<std::string>{"draw 0 0 5 10"}), log); // the view's part of the area
    window->UpdateNow();                                         // nothing waits any more
    EXPECT_EQ(1u, log.size());
}

TEST(KWindow, HidingTheFrontWindowDrawsTheWindowsBehindIt) {
    TWindowWorld world;
    std::vector<std::string> log;
    auto back = NewListedWindow({0, 0, 100, 100}, "Back");
    auto front = NewListedWindow({0, 0, 100, 100}, "Front");
    NewLoggingView(back.get(), {0, 0, 10, 10}, log);
    back->Open();
    front->Open();
    // The headless platform does not invalidate what a hidden window uncovers, so the test does
    // it.
    back->InvalidateAll(); // what the front window covered
    log.clear();
    front->SetShown(false, true);
    EXPECT_EQ((std::vector<std::string>{"draw 0 0 10 10"}), log);
}

TEST(KWindow, ActivationChangesTheViewsHiliteOnlyWhenItChanges) {
    TWindowWorld world;
    std::vector<std::string> log;
    auto window = NewListedWindow({0, 0, 100, 100});
    NewLoggingView(window.get(), {0, 0, 10, 10}, log);
    window->Open();
    // Called twice in each direction: the repeated call finds the window already in that state,
    // and the views hear nothing.
    window->Activate(true);
    window->Activate(true);
    window->Activate(false);
    window->Activate(false);
    EXPECT_EQ((std::vector<std::string>{"activate", "deactivate"}), log);
}

TEST(KWindow, MouseDownsReachTheViewUnderThePoint) {
    TWindowWorld world;
    std::vector<std::string> log;
    auto window = NewListedWindow({50, 50, 150, 250});
    KView* view = NewLoggingView(window.get(), {10, 20, 40, 60}, log);
    // Lets the click make the view the application's target, which is checked at the end.
    view->SetCanBeTarget(true);
    window->Open();
    auto click = NewWindowEvent(kMouseDownEvent, window.get());
    click->fWhere = {30, 15}; // h, v in the window
    window->HandleWindowEvent(*click);
    // The point arrives vertical first and relative to the view at 10, 20: 15 - 10 = 5 and 30 - 20
    // = 10.
    EXPECT_EQ((std::vector<std::string>{"click 5 10"}), log);
    EXPECT_EQ(view, world.Application().GetTarget());
}

TEST(KWindow, TheWindowUnderTheMouseChoosesTheCursor) {
    TWindowWorld world;
    std::vector<std::string> log;
    auto window = NewListedWindow({100, 100, 200, 300});
    KView* view = NewLoggingView(window.get(), {10, 20, 40, 60}, log);
    view->SetCursorID(3);
    window->Open();
    window->Activate(true); // an inactive window leaves the cursor alone
    struct Case {
        Point16 mouse;
        int16_t cursor;
    };
    // Screen points, horizontal first. 125, 115 lies 15 down and 25 across in the window, within
    // the view at 10, 20 to 40, 60, so its cursor 3 is used. 105, 105 hits the window beside the
    // view, and 900, 900 misses the window; both give the arrow.
    const Case kCases[] = {{{125, 115}, 3}, {{105, 105}, kArrowCursor}, {{900, 900}, kArrowCursor}};
    for (const Case& c : kCases) {
        world.Platform().SetMouse(c.mouse);
        world.Application().UpdateCursor();
        EXPECT_EQ(c.cursor, world.Platform().GetCursorId()) << c.mouse;
    }
}

TEST(KAcceleratorKeyBehavior, LettersAndDigitsAreOfferedToTheViews) {
    struct Case {
        uint16_t key;
        std::vector<std::string> log;
    };
    // Letters are offered in upper case, 'x' as 'X', and digits as they are. Punctuation and the
    // control code 13 are not offered at all.
    const Case kCases[] = {
        {'x', {"offered X"}}, {'Q', {"offered Q"}}, {'5', {"offered 5"}}, {'!', {}}, {13, {}}};
    for (const Case& c : kCases) {
        TWindowWorld world;
        std::vector<std::string> log;
        auto window = NewListedWindow({0, 0, 100, 100});
        NewLoggingView(window.get(), {0, 0, 10, 10}, log);
        window->AddBehavior(new KAcceleratorKeyBehavior);
        window->Open();
        // Kept in a variable, because the event is looked at again after it was handled: the view
        // saw 'X', but the event must still hold 'x'.
        auto event = NewKeyEvent(c.key);
        window->HandleKeyEvent(*event);
        EXPECT_EQ(c.log, log) << c.key;
        EXPECT_EQ(c.key, event->fCharacter); // the chain goes on with the key as it came
    }
    TWindowWorld world;
    std::vector<std::string> log;
    auto hidden = NewListedWindow({0, 0, 100, 100});
    NewLoggingView(hidden.get(), {0, 0, 10, 10}, log);
    hidden->AddBehavior(new KAcceleratorKeyBehavior);
    hidden->HandleKeyEvent(*NewKeyEvent('x')); // an invisible owner offers nothing
    EXPECT_TRUE(log.empty());
}

}  // namespace KWindowTestFile
