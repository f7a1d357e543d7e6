// Tests of the image view's selection trackers, driven by scripted mouse input on the headless
// screen: rectangles at two zoom levels, a click, free-hand outlines compared with a reference
// fill, an outline wholly outside the image, and subtracting.
#include "image_module/TSelectionTracker.h"

#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "framework/ModifierKeys.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TImageSelection.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikView.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPixelAccessor.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace TSelectionTrackerTestFile {

namespace {

using imaging_test::ImagingTest;
using window_test::NewListedWindow;
using window_test::TWindowWorld;

constexpr int16_t kSize = 32;
/// Where the image view's window lies on the screen.
constexpr int32_t kWindowLeft = 100, kWindowTop = 100;

std::string ToText(const Rect16& r) {
    std::ostringstream out;
    out << "{" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << "}";
    return out.str();
}

/// The window's port: keeps origin and clip, takes pens, and records the lines drawn.
class TLinePort final : public KPort {
public:
    explicit TLinePort(std::vector<Rect16>& lines) : fLines(lines) {}
    void SetOrigin(int16_t h, int16_t v) override { fOrigin = {h, v}; }
    void GetOrigin(int16_t& h, int16_t& v) override {
        h = fOrigin.h;
        v = fOrigin.v;
    }
    void SetClipRegion() override { fClip = {-32767, -32767, 32767, 32767}; }
    void ClipRect(const Rect16& rect) override { fClip = fClip.Intersect(rect); }
    void GetClipRect(Rect16& rect) override { rect = fClip; }
    void SetPen(int32_t, int32_t, int16_t, uint16_t, uint16_t, uint16_t) override {}
    void SetPenNormal() override {}
    void EraseRect(const Rect16&) override {}
    /// Kept as {v1, h1, v2, h2}.
    void DrawLine(int16_t h1, int16_t v1, int16_t h2, int16_t v2) override { fLines.push_back({v1, h1, v2, h2}); }

private:
    std::vector<Rect16>& fLines;
    Point16 fOrigin;
    Rect16 fClip{-32767, -32767, 32767, 32767};
};

/// A document whose image view is made in code.
class TViewDocument : public TPlugInImageDocument {
public:
    TViewDocument() : TPlugInImageDocument(nullptr, nullptr, false) {}
    using TPlugInImageDocument::SetImageView;
};

/// A tracker that moves the mouse along a path of view points, one step per loop turn, and lets
/// go at its end.
template <class Tracker>
class TScripted final : public Tracker {
public:
    /// `origin`: where the view's (0, 0) lies on the screen.
    TScripted(THeadlessPlatform& platform, Point32 origin, std::vector<Point32> path, TPlugInImageDocument* document,
              Point32 start)
        : Tracker(0, document, start), fPlatform(platform), fOrigin(origin), fPath(std::move(path)) {}
    bool IsTrackingDone() override {
        if (fNext >= fPath.size()) return true;
        const Point32 point = fPath[fNext++] + fOrigin;
        fPlatform.SetMouse(Point16{int16_t(point.h), int16_t(point.v)});
        return false;
    }
    /// The drag's moved flag, for strokes fed without the tracking loop.
    void SetMoved(bool moved) { this->fMoved = moved; }

private:
    THeadlessPlatform& fPlatform;
    Point32 fOrigin;
    std::vector<Point32> fPath;
    size_t fNext = 0;
};

class TSelectionTrackerTest : public ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        fWorld.Platform().SetPortMaker([this] { return new TLinePort(fLines); });
        fWindow = NewListedWindow({kWindowTop, kWindowLeft, kWindowTop + 400, kWindowLeft + 400}, "image");
        fWindow->Open();
        fDocument = std::make_unique<TViewDocument>();
        fDocument->MakeImage(kSize, kSize, 4, 8);
        fView = new TTessikView;
        fView->InitView(fDocument.get(), fWindow.get(), {}, {kSize, kSize}, kSizeKeepCurrent, kSizeKeepCurrent);
        fView->SetSynchronous(true);
        fDocument->SetImageView(fView);
    }
    void TearDown() override {
        fWorld.Platform().SetModifierKeys(0);
        fDocument->SetImageView(nullptr);
        fWindow.reset();
        fDocument.reset();
        ImagingTest::TearDown();
    }

    /// Drags with the modifier keys from `start` along `path` (view points) at zoom `level` and
    /// performs the command the drag ends with.
    template <class Tracker>
    void Drag(int16_t level, uint32_t keys, Point32 start, std::vector<Point32> path) {
        fView->SetZoom(level);
        // The view is centred in its window.
        const Point32 origin = Point32{kWindowTop, kWindowLeft} + fView->GetLocation();
        fWorld.Platform().SetModifierKeys(keys);
        fWorld.Platform().SetMouse((origin + start).ToPoint16());
        fWorld.Platform().SetButtonsDown(true, false);
        auto* tracker = new TScripted<Tracker>(fWorld.Platform(), origin, std::move(path), fDocument.get(), start);
        EXPECT_EQ(fView->GetTracker(), tracker) << "attached while it lives";
        KTracker* result = fWorld.Application().TrackMouse(start, {1, 1}, tracker);
        fWorld.Platform().SetButtonsDown(false, false);
        fWorld.Platform().SetModifierKeys(0);
        ASSERT_EQ(result, tracker);
        result->DoIt();
        delete result;
        EXPECT_EQ(fView->GetTracker(), nullptr) << "detached when done";
    }
    TImageSelection& Selection() { return *fDocument->GetSelection(); }
    /// The selected pixels as rows of '#' and '.'; empty without a mask.
    std::vector<std::string> Selected() {
        std::vector<std::string> rows;
        TPaletteImage* mask = Selection().GetMask();
        if (!mask) return rows;
        TPixelAccessor pixels(*mask);
        for (int32_t v = 0; v < kSize; ++v) {
            std::string row;
            for (int32_t h = 0; h < kSize; ++h) {
                pixels.MoveToForReading(h, v);
                uint32_t pixel = 0;
                pixels.GetPixel(&pixel);
                row += mask->IsFillPixel(&pixel) ? '.' : '#';
            }
            rows.push_back(row);
        }
        return rows;
    }
    /// Rows of '#' where `inside` (h, v) holds.
    template <class Inside>
    static std::vector<std::string> Expected(Inside inside) {
        std::vector<std::string> rows;
        for (int32_t v = 0; v < kSize; ++v) {
            std::string row;
            for (int32_t h = 0; h < kSize; ++h) row += inside(h, v) ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
    static std::vector<std::string> ExpectedRect(const Rect16& r) {
        return Expected([&](int32_t h, int32_t v) { return h >= r.left && h < r.right && v >= r.top && v < r.bottom; });
    }

    std::vector<Rect16> fLines; // drawn in the window's port; outlives it
    TWindowWorld fWorld;
    std::unique_ptr<KWindow> fWindow;
    std::unique_ptr<TViewDocument> fDocument;
    TTessikView* fView = nullptr; // the window's
};

TEST_F(TSelectionTrackerTest, ARectangleSelectsBothCornerPixelsAtEveryZoomLevel) {
    struct Case {
        int16_t level;
        Point32 start, end; // {v, h}
        Rect16 bounds;
    };
    const Case kCases[] = {
        {0, {10, 20}, {5, 8}, {5, 8, 11, 21}},
        {1, {20, 40}, {10, 16}, {5, 8, 11, 21}},
        {0, {2, 3}, {2, 9}, {2, 3, 3, 10}},      // one row
        {2, {8, 12}, {40, 20}, {2, 3, 10, 5}},   // corners rounded to pixel boundaries
        {-1, {4, 2}, {9, 7}, {8, 4, 20, 16}},    // a reduced view: each view pixel is two
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " bounds " << ToText(c.bounds));
        Drag<TRectSelectionTracker>(c.level, 0, c.start, {c.end});
        EXPECT_EQ(ToText(Selection().GetBounds()), ToText(c.bounds));
        EXPECT_EQ(Selected(), ExpectedRect(c.bounds));
    }
}

TEST_F(TSelectionTrackerTest, AClickWithoutADragLeavesNoMaskAndTheWholeImage) {
    Drag<TRectSelectionTracker>(0, 0, {3, 3}, {{9, 9}});
    ASSERT_TRUE(Selection().HasMask());
    Drag<TRectSelectionTracker>(0, 0, {12, 12}, {});
    EXPECT_FALSE(Selection().HasMask());
    EXPECT_EQ(ToText(Selection().GetBounds()), ToText({0, 0, kSize, kSize}));
}

TEST_F(TSelectionTrackerTest, ASubtractedRectangleClearsItsPixels) {
    Drag<TRectSelectionTracker>(0, 0, {0, 0}, {{15, 15}});
    Drag<TRectSelectionTracker>(0, kCtrlKeyMask, {4, 6}, {{7, 9}});
    EXPECT_EQ(Selected(), Expected([](int32_t h, int32_t v) {
                  return h < 16 && v < 16 && !(h >= 6 && h < 10 && v >= 4 && v < 8);
              }));
    EXPECT_EQ(ToText(Selection().GetBounds()), ToText({0, 0, 16, 16}));
    // Shift adds, Shift+Ctrl keeps only what both hold.
    Drag<TRectSelectionTracker>(0, kShiftKeyMask, {20, 20}, {{21, 21}});
    EXPECT_EQ(ToText(Selection().GetBounds()), ToText({0, 0, 22, 22}));
    Drag<TRectSelectionTracker>(0, kShiftKeyMask | kCtrlKeyMask, {14, 14}, {{25, 25}});
    EXPECT_EQ(Selected(), Expected([](int32_t h, int32_t v) {
                  return (h >= 14 && h < 16 && v >= 14 && v < 16) || (h >= 20 && h < 22 && v >= 20 && v < 22);
              }));
}

TEST_F(TSelectionTrackerTest, AFreeHandOutlineFillsThePixelsWhoseCentresLieInside) {
    // A triangle in image pixels; none of the pixel centres lies on its edges.
    const Point32 corners[] = {{2, 3}, {10, 28}, {30, 12}};
    const auto inside = [&](int32_t h, int32_t v) {
        const double x = h + 0.5, y = v + 0.5;
        bool odd = false;
        for (int i = 0, j = 2; i < 3; j = i++) {
            const Point32 a = corners[i], b = corners[j];
            if ((a.v > y) != (b.v > y) && x < a.h + (y - a.v) * (b.h - a.h) / double(b.v - a.v)) odd = !odd;
        }
        return odd;
    };
    const std::vector<std::string> reference = Expected(inside);
    Rect16 selected{kSize, kSize, 0, 0}; // the reference's selected pixels
    for (int16_t v = 0; v < kSize; ++v)
        for (int16_t h = 0; h < kSize; ++h)
            if (inside(h, v))
                selected = {std::min(selected.top, v), std::min(selected.left, h), std::max<int16_t>(selected.bottom, int16_t(v + 1)),
                            std::max<int16_t>(selected.right, int16_t(h + 1))};
    for (const int16_t level : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const auto view = [&](Point32 p) { return Point32{p.v << level, p.h << level}; };
        fLines.clear();
        Drag<TFreeHandSelectionTracker>(level, 0, view(corners[0]), {view(corners[1]), view(corners[2])});
        EXPECT_EQ(Selected(), reference);
        // The feedback: a line to each new point and the point itself, in view coordinates.
        const Point32 b = view(corners[1]), c = view(corners[2]);
        const std::vector<std::string> drawn = [&] {
            std::vector<std::string> texts;
            for (const Rect16& line : fLines) texts.push_back(ToText(line));
            return texts;
        }();
        const Point16 origin = fView->ViewToPortPoint({0, 0});
        const auto port = [&](Point32 from, Point32 to) {
            return ToText({int16_t(from.v + origin.v), int16_t(from.h + origin.h), int16_t(to.v + origin.v),
                           int16_t(to.h + origin.h)});
        };
        EXPECT_EQ(drawn, (std::vector<std::string>{port(view(corners[0]), b), port(b, b), port(b, c), port(c, c)}));
        EXPECT_EQ(ToText(Selection().GetBounds()), ToText(selected));
    }
    // Subtracted from the whole image, the same outline clears exactly those pixels.
    Drag<TRectSelectionTracker>(0, 0, {0, 0}, {{kSize - 1, kSize - 1}});
    Drag<TFreeHandSelectionTracker>(0, kCtrlKeyMask, corners[0], {corners[1], corners[2]});
    EXPECT_EQ(Selected(), Expected([&](int32_t h, int32_t v) { return !inside(h, v); }));
}

TEST_F(TSelectionTrackerTest, AFreeHandStrokeWhollyLeftOfTheImageChangesNothing) {
    Drag<TRectSelectionTracker>(0, 0, {4, 4}, {{9, 9}});
    const std::vector<std::string> before = Selected();
    fWorld.Platform().SetModifierKeys(kShiftKeyMask); // added to the selection
    TScripted<TFreeHandSelectionTracker> tracker(fWorld.Platform(), {}, {}, fDocument.get(), {5, -10});
    fWorld.Platform().SetModifierKeys(0);
    Point32 anchor{5, -10}, previous{5, -10}, current{5, -10};
    tracker.TrackMouse(kTrackBegin, anchor, previous, current, false);
    for (const Point32 point : {Point32{20, -3}, Point32{25, -8}}) {
        previous = current;
        current = point;
        tracker.TrackMouse(kTrackContinue, anchor, previous, current, true);
    }
    ASSERT_EQ(tracker.CountRecordedPoints(), 3);
    tracker.ClipShape({0, 0, kSize, kSize});
    EXPECT_EQ(tracker.GetOutline().CountPoints(), 0);
    tracker.SetMoved(true);
    tracker.DoIt();
    EXPECT_EQ(Selected(), before);
    EXPECT_EQ(ToText(Selection().GetBounds()), ToText({4, 4, 10, 10}));
}

} // namespace

}  // namespace TSelectionTrackerTestFile
