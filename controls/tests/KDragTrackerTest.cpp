// Drag and drop: a drag released inside its source rectangle is a click on the source; a drag
// that left it drops onto the target under the mouse, in its own window or another, moving
// (action 2) within the source view and copying (action 1) elsewhere; the source's own target
// shows the arrow but takes nothing; elsewhere the no-drop cursor shows and the outline zooms
// back. The outline appears only from the fifth feedback step on. Drags run through the
// application's tracking loop on the headless screen, the mouse following a scripted path.
#include "controls/KDragTracker.h"

#include "controls/KScrollView.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "framework/ModifierKeys.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/Clock.h" // the zoom waits on the tick clock, virtual here

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KDragTrackerTestFile {

using window_test::NewListedWindow;
using window_test::Starting;
using window_test::TWindowWorld;

namespace {

constexpr OSType kText = 'TEXT';
/// Offered before text; no view takes it, so a view sees text only when it sees every flavour.
constexpr OSType kPicture = 'PICT';

std::string P(Point32 p) {
    return std::to_string(p.v) + "," + std::to_string(p.h);
}

/// What happened to the drag, kept outside the tracker (the loop deletes it).
struct TDragLog {
    std::vector<std::string> events; // "click v,h", "drop <view> <flavour> <action> v,h", "data <flavour> <action>"
    std::vector<int16_t> cursors;    // the cursor after each step of the drag
};

/// A target that records its drop.
class TTarget final : public KDropTarget {
public:
    TTarget(KView* view, std::string name, TDragLog& log) : KDropTarget(view), fName(std::move(name)), fLog(log) {}
    void Drop(KDragSource*, OSType& flavor, void*, int32_t action, Point32 point) override {
        fLog.events.push_back("drop " + fName + " " + window_test::IdText(flavor) + " " + std::to_string(action) +
                              " " + P(point));
    }

private:
    std::string fName;
    TDragLog& fLog;
};

/// A view that hands out a target for text.
class TDropView final : public KView {
public:
    TDropView(std::string name, TDragLog& log) : fName(std::move(name)), fLog(log) {}
    KObject* MakeDropTarget(Point32, const TPointerList& flavors, OSType& out) override {
        if (!KDragSource::HasFlavor(flavors, kText)) return nullptr;
        out = kText;
        return new TTarget(this, fName, fLog);
    }

private:
    std::string fName;
    TDragLog& fLog;
};

class TSource final : public KDragSource {
public:
    TSource(KView* view, TDragLog& log) : fView(view), fLog(log) {
        AddFlavor(kPicture);
        AddFlavor(kText);
    }
    KView* GetSourceView() override { return fView; }
    void* GetData(OSType flavor, int32_t action) override {
        fLog.events.push_back("data " + window_test::IdText(flavor) + " " + std::to_string(action));
        return this;
    }

private:
    KView* fView;
    TDragLog& fLog;
};

/// The drag as the mouse makes it: each "is tracking done?" notes the cursor and moves the mouse
/// to the next screen point (h, v); after the last point the button is released.
class TScriptedDrag final : public KDragTracker {
public:
    TScriptedDrag(THeadlessPlatform& platform, std::vector<Point16> path, TDragLog& log, KDragSource* source,
                  KView* view, Point32 start, const Rect16& sourceRect, bool skipStartTarget, size_t altReleasedAt)
        : KDragTracker(source, view, start, view->GetExtent(), sourceRect, false, skipStartTarget, true),
          fPlatform(platform), fPath(std::move(path)), fLog(log), fAltReleasedAt(altReleasedAt) {}
    bool IsTrackingDone() override {
        if (fNext > 0) fLog.cursors.push_back(fPlatform.GetCursorId());
        if (fNext == fAltReleasedAt) fPlatform.SetModifierKeys(0);
        if (fNext >= fPath.size()) return true;
        fPlatform.SetMouse(fPath[fNext++]);
        return false;
    }
    void ClickOnSource(Point32 point) override { fLog.events.push_back("click " + P(point)); }

private:
    THeadlessPlatform& fPlatform;
    std::vector<Point16> fPath;
    size_t fNext = 0;
    TDragLog& fLog;
    size_t fAltReleasedAt; ///< the step before which Alt goes up
};

/// Window A at (100, 100) of 200 x 300 holds the source view "S" {10, 10, 60, 110} and the
/// target view "T" {100, 10, 150, 110}; window B at (100, 500) holds the target view "U" at
/// {10, 10, 60, 110}. Both accept text. On the screen S lies at h 110..210, v 110..160, T at
/// v 200..250, U at h 510..610, v 110..160.
class KDragTrackerTest : public ::testing::Test {
protected:
    KDragTrackerTest() {
        winapi::UseVirtualClock(16 * 1000);
        fWorld.Platform().SetPauseHook([](int32_t milliseconds) { winapi::AdvanceClock(uint64_t(milliseconds)); });
        fA->Open();
        fB->Open();
        fS = Place(new TDropView("S", fLog), fA.get(), {10, 10, 60, 110});
        fT = Place(new TDropView("T", fLog), fA.get(), {100, 10, 150, 110});
        fU = Place(new TDropView("U", fLog), fB.get(), {10, 10, 60, 110});
    }
    ~KDragTrackerTest() override { winapi::UseSystemClock(); }

    KView* Place(KView* view, KView* superview, const Rect32& frame) {
        view->InitView(nullptr, superview, frame.Corner(0), frame.Size(), kSizeKeepCurrent, kSizeKeepCurrent);
        return view;
    }
    /// Drags from (20, 20) of the source view (S, whose (20, 20) is at (130, 130) on the screen,
    /// unless given) along the path and releases; whether the loop ended with a command (deleted
    /// here). With Alt held at the start the drag may be local; Alt goes up before step
    /// `altReleasedAt` (0-based).
    bool Drag(const std::vector<Point16>& path, const Rect16& sourceRect, bool skipStartTarget = false,
              KView* view = nullptr, Point16 start = {130, 130}, bool altHeld = false, size_t altReleasedAt = 99) {
        if (!view) view = fS;
        TSource source(view, fLog);
        fWorld.Platform().SetMouse(start);
        fWorld.Platform().SetButtonsDown(true, false);
        fWorld.Platform().SetModifierKeys(altHeld ? kAltKeyMask : 0);
        auto* tracker = new TScriptedDrag(fWorld.Platform(), path, fLog, &source, view, {20, 20}, sourceRect,
                                          skipStartTarget, altReleasedAt);
        EXPECT_EQ(altHeld, tracker->IsLocalDrag());
        KTracker* result = fWorld.Application().TrackMouse({20, 20}, {1, 1}, tracker);
        fWorld.Platform().SetButtonsDown(false, false);
        delete result;
        return result != nullptr;
    }
    std::vector<std::string> Drawn(const std::string& prefix) { return Starting(fWorld.Drawn(), prefix); }

    TWindowWorld fWorld;
    std::unique_ptr<KWindow> fA = NewListedWindow({100, 100, 300, 400}, "A");
    std::unique_ptr<KWindow> fB = NewListedWindow({100, 500, 300, 800}, "B");
    TDragLog fLog;
    KView* fS = nullptr;
    KView* fT = nullptr;
    KView* fU = nullptr;
};

// S's whole extent, as its port sees it.
constexpr Rect16 kWholeSource{0, 0, 50, 100};
// A small corner of S: leaving it keeps the mouse over S.
constexpr Rect16 kSourceCorner{0, 0, 15, 15};

constexpr const char* kTargetPen = "SetPen 3 0 2 0 0 0";  // 2-pixel solid inverting frame
constexpr const char* kOutlinePen = "SetPen 3 2 2 0 0 0"; // 2-pixel dotted inverting frame
constexpr const char* kZoomPen = "SetPen 3 2 1 0 0 0";    // 1-pixel dotted inverting frame

} // namespace

TEST_F(KDragTrackerTest, ReleasedInsideTheSourceRectangleItIsAClickAndDropsNothing) {
    EXPECT_FALSE(Drag({{131, 131}, {135, 132}, {140, 140}}, kWholeSource));
    EXPECT_EQ((std::vector<std::string>{"click 30,30"}), fLog.events);
    EXPECT_TRUE(Drawn(kOutlinePen).empty());
    EXPECT_TRUE(Drawn(kTargetPen).empty());
}

TEST_F(KDragTrackerTest, ADropMovesWithinTheSourceViewAndCopiesAnywhereElse) {
    struct Case {
        const char* name;
        std::vector<Point16> path;
        Rect16 sourceRect;
        bool skipStartTarget;
        std::vector<std::string> events;
    };
    const Case kCases[] = {
        {"onto T", {{140, 140}, {150, 220}, {150, 221}, {150, 221}}, kWholeSource, false,
         {"data TEXT 1", "drop T TEXT 1 21,40"}},
        {"onto U in the other window", {{140, 140}, {400, 150}, {540, 140}, {541, 140}, {541, 140}}, kWholeSource,
         false, {"data TEXT 1", "drop U TEXT 1 30,31"}},
        {"within S out of its corner", {{131, 131}, {180, 150}, {181, 150}, {181, 150}}, kSourceCorner, true,
         {"data TEXT 2", "drop S TEXT 2 40,71"}},
    };
    for (const Case& c : kCases) {
        fLog = {};
        EXPECT_TRUE(Drag(c.path, c.sourceRect, c.skipStartTarget)) << c.name;
        EXPECT_EQ(c.events, fLog.events) << c.name;
        EXPECT_EQ(kArrowCursor, fLog.cursors.back()) << c.name;
    }
}

// A quick drag: press, move and release come in together, so the one step goes straight to where
// the button went up, outside the source view; the target there takes the drop.
TEST_F(KDragTrackerTest, AQuickDragReleasedOverTDropsThere) {
    TSource source(fS, fLog);
    fWorld.Platform().SetMouse({150, 221});
    fWorld.Platform().SetButtonsDown(false, false);
    fWorld.Platform().SetMouseUpWaiting(true);
    auto* tracker = new KDragTracker(&source, fS, {20, 20}, {0, 0, 50, 100}, kWholeSource, false, false, false);
    KTracker* result = fWorld.Application().TrackMouse({20, 20}, {1, 1}, tracker);
    fWorld.Platform().SetMouseUpWaiting(false);
    EXPECT_NE(nullptr, result);
    delete result;
    EXPECT_EQ((std::vector<std::string>{"data TEXT 1", "drop T TEXT 1 21,40"}), fLog.events);
}

TEST_F(KDragTrackerTest, OverTheSourcesOwnTargetTheArrowShowsButNothingIsTakenOrFramed) {
    // Out of the source's corner and back over S, whose target is the source's own.
    EXPECT_FALSE(Drag({{131, 131}, {180, 150}, {181, 150}, {181, 150}}, kSourceCorner));
    EXPECT_TRUE(fLog.events.empty());
    EXPECT_EQ(kArrowCursor, fLog.cursors.back());
    EXPECT_TRUE(Drawn(kTargetPen).empty()) << "no target feedback";
}

TEST_F(KDragTrackerTest, OverNoTargetTheNoDropCursorShowsAndTheOutlineZoomsBack) {
    // Out of S onto an empty part of window A, then onto the empty screen.
    EXPECT_FALSE(Drag({{140, 140}, {300, 280}, {301, 281}, {700, 900}, {701, 900}, {701, 900}}, kWholeSource));
    EXPECT_TRUE(fLog.events.empty());
    EXPECT_EQ(kNoDropCursor, fLog.cursors[2]);
    EXPECT_EQ(kNoDropCursor, fLog.cursors.back());
    EXPECT_EQ(1u, Drawn(kZoomPen).size()) << "the zoom back";
    const std::vector<std::string> outlines = Drawn(kOutlinePen);
    EXPECT_FALSE(outlines.empty());
    EXPECT_EQ(0u, outlines.size() % 2) << "every outline drawn is removed";
}

TEST_F(KDragTrackerTest, TargetFeedbackIsDrawnOnceAndRemovedOnce) {
    EXPECT_TRUE(Drag({{140, 140}, {150, 220}, {151, 220}, {160, 225}, {161, 225}, {161, 225}}, kWholeSource));
    // T framed when the drag reached it, removed at the drop.
    const std::vector<std::string> frames = Drawn(kTargetPen);
    EXPECT_EQ(2u, frames.size());
}

TEST_F(KDragTrackerTest, WithAltHeldADragStaysInItsScrollViewUntilAltIsReleased) {
    // The source "L" fills a scroll view at {10, 150, 60, 290} of window A: its (20, 20) lies at
    // (270, 130) on the screen.
    auto* scroller = static_cast<KScrollView*>(Place(new KScrollView, fA.get(), {10, 150, 60, 290}));
    KView* list = Place(new TDropView("L", fLog), scroller, {0, 0, 50, 140});
    struct Case {
        const char* name;
        size_t altReleasedAt;
        std::vector<std::string> events;
    };
    const Case kCases[] = {
        // The mouse goes over U in window B, but the drag stays in L, pinned to its right edge.
        {"Alt held", 99, {"data TEXT 2", "drop L TEXT 2 30,140"}},
        // Alt released on the way: the drag crosses to window B.
        {"Alt released", 2, {"data TEXT 1", "drop U TEXT 1 30,31"}},
    };
    for (const Case& c : kCases) {
        fLog = {};
        EXPECT_TRUE(Drag({{275, 135}, {280, 140}, {540, 140}, {541, 140}, {541, 140}}, kSourceCorner, true, list,
                         {270, 130}, true, c.altReleasedAt))
            << c.name;
        EXPECT_EQ(c.events, fLog.events) << c.name;
    }
}

TEST_F(KDragTrackerTest, TheViewsUnderTheMouseAreOfferedTheHoveringDrag) {
    class THoverView final : public KView {
    public:
        explicit THoverView(int& offers) : fOffers(offers) {}
        bool OfferPointerEvent(Point32, const TPointerList& flavors) override {
            if (KDragSource::HasFlavor(flavors, kPicture) && KDragSource::HasFlavor(flavors, kText)) ++fOffers;
            return true;
        }

    private:
        int& fOffers;
    };
    int offers = 0;
    Place(new THoverView(offers), fB.get(), {100, 10, 150, 110}); // at h 510..610, v 200..250
    Drag({{140, 140}, {540, 220}, {541, 221}, {541, 221}}, kWholeSource);
    EXPECT_GT(offers, 0);
}

TEST(KDragTracker, TheOutlineIsDrawnOnlyFromTheFifthFeedbackStepOnceTheSourceIsLeft) {
    TWindowWorld world;
    auto window = NewListedWindow({100, 100, 300, 400});
    window->Open();
    TDragLog log;
    KView* view = new TDropView("S", log);
    view->InitView(nullptr, window.get(), {10, 10}, {50, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
    TSource source(view, log);
    struct Case {
        bool startsOutside;
        int steps;       // feedback calls, alternately showing and removing
        size_t outlines; // outline frames drawn
    };
    const Case kCases[] = {{true, 4, 0}, {true, 5, 1}, {true, 6, 2}, {false, 6, 0}};
    for (const Case& c : kCases) {
        world.Drawn().clear();
        KDragTracker tracker(&source, view, {20, 20}, {0, 0, 50, 100}, kWholeSource, c.startsOutside, true, false);
        for (int step = 1; step <= c.steps; ++step) {
            const Point32 current{20 + step, 20 + step};
            tracker.TrackFeedback(kTrackContinue, {20, 20}, current, current, true, step % 2 == 1);
        }
        EXPECT_EQ(c.outlines, Starting(world.Drawn(), kOutlinePen).size()) << c.startsOutside << " " << c.steps;
    }
}

TEST(KDragTracker, ANullSourceOrSourceViewFails) {
    TWindowWorld world;
    KView view;
    TDragLog log;
    TSource source(&view, log);
    EXPECT_FAILURE(KDragTracker(nullptr, &view, {}, {}, {}, false, true, false), -5);
    EXPECT_FAILURE(KDragTracker(&source, nullptr, {}, {}, {}, false, true, false), -5);
}

TEST(KDropTarget, ForgetsItsViewWhenTheViewGoesAndFramesTheVisibleRectangle) {
    TWindowWorld world;
    auto window = NewListedWindow({100, 100, 300, 400});
    window->Open();
    KView* view = new KView;
    view->InitView(nullptr, window.get(), {10, 20}, {30, 40}, kSizeKeepCurrent, kSizeKeepCurrent);
    KDropTarget target(view);
    KDropTarget same(view);
    EXPECT_TRUE(target.IsEqual(&same));
    ASSERT_TRUE(view->Focus(true, nullptr));
    world.Drawn().clear();
    target.DrawFeedback(*view->GetPort(), true);
    EXPECT_EQ((std::vector<std::string>{"SetPenNormal", kTargetPen, "FrameRect 0 0 30 40", "SetPenNormal"}),
              world.Drawn());
    delete view;
    EXPECT_EQ(nullptr, target.GetView());
    world.Drawn().clear();
    target.DrawFeedback(*window->GetPort(), true);
    EXPECT_TRUE(world.Drawn().empty());
}

} // namespace KDragTrackerTestFile
