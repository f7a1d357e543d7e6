/*
 * Exercises a paint view module in a window of its own, with painting and refreshing done by
 * cooperative threads that run when the test yields. The fixture opens the window, lets a first
 * picture finish and empties the logs, so that a test sees its own effects. Tests then queue masks
 * or strokes, or ask for a shape's area to be refreshed, and yield until a thread ends or stop the
 * threads by hand. Results are read from three places: the renderer's global log, the areas the
 * module drew to the window, and records filled by test strokes. Because time is virtual, tick
 * counts and drawing batches can be checked exactly.
 */
#include "framework/KApplication.h"
#include "paint_view/PaintViewModule.h"

#include "app/TDocumentManager.h"
#include "app/TShellWindow.h"
#include "foundation/CoThreads.h"
#include "foundation/TDynamicArray.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "paint/shapes/TPaintShape.h"
#include "paint_view/PaintBrushKinds.h"
#include "paint_view/TPaintMask.h"
#include "paint_view/TPaintStroke.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "paint_view/tests/MaskPicture.h"
#include "paint_view/tests/PaintViewTestSupport.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"
#include "scene/ChangeQueue.h"
#include "scene/TCameraNode.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_view/EVView.h"
#include "scene_view/tests/ViewModuleTestSupport.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace PaintViewModuleThreadsTestFile {

namespace {

constexpr OSType kTestPaintFamily = 'ptst';

/// The paint view module as the 3D window (or, told so, a modeler window) uses it.
class TTestPaintModule final : public PaintViewModule {
public:
    // The module number comes from the document manager, or is 0 when there is no manager.
    TTestPaintModule()
        : PaintViewModule(GetDocumentManager() ? GetDocumentManager()->NewModuleNumber(false) : 0) {}
    bool IsModelerView() override { return fModeler; }
    /// Keeps each area the view draws to the window.
    void DrawOnPort(KPort* port, const Rect32& area) override {
        // The area is noted before the base class draws it, so fDrawn follows the order of the
        // calls and the window is still updated.
        fDrawn.push_back(area);
        PaintViewModule::DrawOnPort(port, area);
    }

    bool fModeler = false;
    std::vector<Rect32> fDrawn;
};

// Factory given to the test family. Since it makes nothing but TTestPaintModule, the fixture can
// downcast the window's owner with a static_cast.
TExternalComponent* NewTestPaintModule(TComponentInfo*) {
    return new TTestPaintModule;
}

/// What a test stroke did: the tick of each stamp and whether the stroke is gone.
struct TStrokeRecord {
    // Runs in parallel with `stamps`: entry i of both describes the same stamp.
    std::vector<uint32_t> stampTicks;
    std::vector<Point16> stamps;
    // Written by the stroke's destructor, so a record has to outlive its stroke. Tests declare the
    // record first and let the thread finish, or stop it, before the record leaves scope.
    bool deleted = false;
};

/// A stroke that records its stamps (with the tick they were laid at) and its deletion; each
/// stamp lets `ticksPerStamp` ticks pass, as real stamping takes time.
class TRecordingStroke final : public TPaintStroke {
public:
    TRecordingStroke(PaintViewModule& module, TStrokeRecord& record, uint32_t ticksPerStamp = 0)
        : TPaintStroke(&module, module.GetBrush(), nullptr, nullptr, false), fRecord(record),
          fTicksPerStamp(ticksPerStamp) {}
    ~TRecordingStroke() override { fRecord.deleted = true; }

    // Replaces the real stamping without calling the base class: no paint is laid, and the
    // stroke's effect is just what the record shows.
    void StampAt(Point16 point) override {
        fRecord.stamps.push_back(point);
        // Read before the clock moves, so it is the tick at which the stamp began.
        fRecord.stampTicks.push_back(TickCount());
        // One tick is passed as 16 clock units, so ticksPerStamp 1 advances the clock by 16 and 0
        // leaves it alone. Widening before the multiplication keeps a large count from overflowing
        // 32 bits.
        winapi::AdvanceClock(uint64_t(fTicksPerStamp) * 16);
    }

private:
    TStrokeRecord& fRecord;
    uint32_t fTicksPerStamp;
};

/// The pixels the log's one-pixel draws rendered, in order, as (h, v).
std::vector<std::pair<int, int>> RenderedPixels() {
    // Picks out log lines of mode 6 and keeps the top left corner of their rectangle. The log
    // writes top before left, so "BeginDraw 4,5,5,6 6" becomes (5, 4).
    std::vector<std::pair<int, int>> pixels;
    for (const std::string& line : evview_test::gLog) {
        int top, left, bottom, right, mode;
        // All five fields must have been read before `mode` is looked at; other log lines stop at
        // the first test and leave the variables unset.
        if (std::sscanf(line.c_str(), "BeginDraw %d,%d,%d,%d %d", &top, &left, &bottom, &right, &mode) == 5 &&
            mode == 6)
            pixels.emplace_back(left, top);
    }
    return pixels;
}

/// A closed rectangle polygon, right and bottom exclusive.
KPolygon* RectanglePolygon(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    // Returns a new polygon that the caller must own or pass on. The arguments come in rectangle
    // order (top, left, bottom, right), while MoveTo and LineTo take the horizontal coordinate
    // first. The last LineTo returns to the start to close the outline.
    auto* polygon = new KPolygon;
    polygon->MoveTo(left, top);
    polygon->LineTo(right, top);
    polygon->LineTo(right, bottom);
    polygon->LineTo(left, bottom);
    polygon->LineTo(left, top);
    return polygon;
}

/// The program thread yields until `done` holds (a bounded number of turns).
template <class Test>
void YieldUntil(Test done) {
    // The condition is tested before each yield, so one that already holds costs no turn. Running
    // out of turns is not reported here; the caller's next expectations have to show it. To wait
    // for a thread, take its id beforehand, because the module's own id goes back to 0 when the
    // thread ends.
    for (int i = 0; i < 100000 && !done(); ++i) CoYield(0);
}

/// A paint view module in a window of its own over the scene, with the Win32 platform's pixel
/// maps, the recording renderer and cooperative threads on the virtual clock.
class PaintThreads : public ::testing::Test {
protected:
    PaintThreads() {
        // The family has to be registered before the window is opened, since the request names the
        // module to create by its family.
        fWorld.Manager().AddModuleFamily(
            view_module_test::AddTestFamily(kTestPaintFamily, &NewTestPaintModule));
        TModuleRequest request;
        request.family = kTestPaintFamily;
        request.object = fWorld.Scene().GetTreeRoot();
        request.size = {120, 120};
        request.location = {700, 500};
        fWindow = fWorld.Manager().OpenModuleWindow(request);
        // The owner of the shell window is the module that the factory made for this request.
        fModule = static_cast<TTestPaintModule*>(dynamic_cast<TShellWindow*>(fWindow)->GetOwner());
        fWindow->Open();
        // A first picture, so that the view draws from the renderer's image.
        EVView& view = *fModule->GetView();
        view.ComputeOrigin();
        view.RedrawIfNeeded();
        // The id is taken right after the redraw is started. Waiting for that thread to vanish
        // keeps its drawing from running on into the test.
        const int32_t redraw = view.GetRedrawThread();
        YieldUntil([&] { return !CoThreadExists(redraw); });
        // Both records are emptied once the first picture is done, so tests can compare them with
        // exact expected lists.
        evview_test::gLog.clear();
        fModule->fDrawn.clear();
    }
    ~PaintThreads() override {
        // The window goes while fWorld still exists, as members are destroyed after this body. The
        // mask size source is set through a free function, so it is reset here to keep it from
        // reaching the next test.
        delete fWindow;
        SetPaintMaskSizeSource(nullptr);
    }

    /// The paint family registered as at start-up, its preferences read by the module with the
    /// paint timing `timing`.
    PaintPrefs& GivePreferences(int32_t timing) {
        // Menus come first because registering the shading editor adds to them, and the module can
        // read its preferences only after the registration.
        fWorld.Application().InitMenus(); // the registration adds the paint popup menu
        RegisterShadingEditor();
        fModule->RefreshPaintPreferences();
        PaintPrefs* prefs = fModule->GetPaintPrefs();
        // An ASSERT cannot be used in a function that returns a value, so a missing record is
        // reported by EXPECT and the static stand-by below gives the caller a valid reference to
        // go on with.
        EXPECT_NE(nullptr, prefs);
        static PaintPrefs none;
        if (!prefs) return none;
        prefs->paintTiming = timing;
        return *prefs;
    }
    /// A stroke of the module's brush through `points`, recording into `record`.
    TRecordingStroke* NewStroke(TStrokeRecord& record, std::initializer_list<Point16> points,
                                uint32_t ticksPerStamp = 0) {
        // The points are added before the stroke is queued, so the thread finds the path as given.
        // The caller passes the stroke to AppendStroke; from then on it is deleted when finished
        // or when the threads are stopped, and the pointer must not be used after that.
        auto* stroke = new TRecordingStroke(*fModule, record, ticksPerStamp);
        for (Point16 point : points) stroke->AddPoint(point);
        return stroke;
    }
    /// The view looking down on the scene through an orthographic camera at (0, 0, 100): a global
    /// point (x, y) shows at the view's centre moved by (x, -y) pixels.
    EVView& CameraView() {
        TCameraNode* camera = fWorld.AddCamera();
        camera->SetPosition({0, 0, 100});
        EVView& view = *fModule->GetView();
        view.SetCamera(camera);
        // The origin is computed again because the fixture's first call ran before this camera was
        // set.
        view.ComputeOrigin();
        return view;
    }
    /// `object` put in the scene (which owns it) and made the outline projector's target.
    template <class Object>
    Object* Target(Object* object, bool useMaster = false) {
        // The object joins the scene before it becomes the target. Objects from earlier calls are
        // not removed, so a test that loops leaves them in the scene.
        TTreeItem::InsertChild(fWorld.Scene().GetTreeRoot(), object);
        fModule->GetOutlineProjector()->SetTarget(object, 0, useMaster);
        return object;
    }
    /// The change messages of `notice` about `node` that `recorder` saw.
    static int CountNotices(const node_test::MessageRecorder& recorder, uint32_t notice, TSceneNode* node) {
        int count = 0;
        // Code and node must both match, so the same notice about another node is not counted.
        // Each match adds 1 through the bool's conversion to int.
        for (const auto& message : recorder.messages) count += message.code == notice && message.data == node;
        return count;
    }

    /// The pending refreshes' element `i` (1-based).
    PendingMaskRefresh Pending(int32_t i) const {
        // The entry is copied, but its mask pointer still leads to the queued mask. Read the mask
        // before yielding or stopping the threads, both of which can empty the queue. The list
        // must exist and `i` must lie between 1 and PendingCount().
        return *reinterpret_cast<const PendingMaskRefresh*>(fModule->GetPendingRefreshes()->Get(i));
    }
    /// A point of the view whose pixels the window shows, `inset` pixels inside the visible part.
    Point16 Visible(int16_t inset) const {
        // The same inset is applied on both axes, from the top left corner of the visible part.
        // Masks placed here fall on pixels that the window really draws.
        const Rect32& visible = fModule->GetView()->GetVisibleRect();
        return {int16_t(visible.left + inset), int16_t(visible.top + inset)};
    }
    int32_t PendingCount() const {
        // The list may not exist before the first refresh is queued; that counts as empty.
        return fModule->GetPendingRefreshes() ? fModule->GetPendingRefreshes()->Count() : 0;
    }

    // Declared before the two pointers and destroyed after the destructor body. The fixture
    // deletes fWindow itself and never deletes fModule directly.
    view_module_test::TModuleWorld fWorld;
    KWindow* fWindow = nullptr;
    TTestPaintModule* fModule = nullptr;
};

} // namespace

// Masks -------------------------------------------------------------------------------------------

TEST_F(PaintThreads, TheCombinedBoundsEncloseBothPolygonsAndAreZerosWithoutThem) {
    // `b` reaches further left than `a`, and `a` further on the other three sides, so neither
    // polygon's bounds will do for both: the result runs from top 2, left -1 to bottom 6, right 9.
    std::unique_ptr<KPolygon> a(RectanglePolygon(2, 3, 6, 9)), b(RectanglePolygon(4, -1, 5, 5));
    EXPECT_EQ((Rect16{0, 0, 0, 0}), PaintViewModule::CombinedPolygonBounds(nullptr, nullptr));
    EXPECT_EQ(a->GetBounds(), PaintViewModule::CombinedPolygonBounds(a.get(), nullptr));
    EXPECT_EQ(b->GetBounds(), PaintViewModule::CombinedPolygonBounds(nullptr, b.get()));
    EXPECT_EQ(a->GetBounds().Enclosing(b->GetBounds()),
              PaintViewModule::CombinedPolygonBounds(a.get(), b.get()));
}

TEST_F(PaintThreads, TheNormalPenMarksTheUnionAndTheInvertingPenWhatOnlyOnePolygonCovers) {
    struct Case {
        bool normalPen;
        const char* picture;
    };
    // The polygons cover columns 20..25, rows 10..13 and columns 23..28, rows 12..15. With the
    // origin at (19, 9) their overlap, columns 23..25 and rows 12..13, lands at columns 4..6 and
    // rows 3..4, the hole in the second picture. The joint bounds of 9 x 6 plus a margin of one
    // pixel on each side give 11 x 8.
    const Case kCases[] = {
        {true, "...........\n"
               ".######....\n"
               ".######....\n"
               ".#########.\n"
               ".#########.\n"
               "....######.\n"
               "....######.\n"
               "...........\n"},
        {false, "...........\n"
                ".######....\n"
                ".######....\n"
                ".###...###.\n"
                ".###...###.\n"
                "....######.\n"
                "....######.\n"
                "...........\n"},
    };
    for (const Case& c : kCases) {
        fModule->MakeMaskRefresh(RectanglePolygon(10, 20, 14, 26), RectanglePolygon(12, 23, 16, 29),
                                 c.normalPen);
        ASSERT_EQ(1, PendingCount());
        // Read before any yield, while the refresh thread has not yet taken the mask from the
        // queue.
        const PendingMaskRefresh refresh = Pending(1);
        EXPECT_EQ((Point16{19, 9}), refresh.origin) << "the mask's margin lies above and left of the bounds";
        EXPECT_EQ(c.picture, paint_view_test::MaskPicture(*refresh.mask)) << "normal pen " << c.normalPen;
        EXPECT_NE(0, fModule->GetRefreshThread()) << "queueing starts the refresh thread";
        // Empties the queue and ends the thread, so in the next round Pending(1) is that round's
        // mask.
        fModule->StopPaintThreads();
        EXPECT_EQ(0, PendingCount());
        EXPECT_EQ(0, fModule->GetRefreshThread());
    }
}

TEST_F(PaintThreads, RenderingAMaskRendersTheMarkedPixelsAndTheirSideBordersThenDrawsOnce) {
    TPaintMask mask;
    mask.Allocate({10, 10});
    mask.GetPort().FillRectRGB({4, 5, 7, 8}, 0, 0, 0); // 3 x 3 at columns 5..7, rows 4..6
    mask.ReleasePort();
    const Point16 origin = Visible(4);
    // The last two arguments are the mode and the tick budget. Nothing moves the clock here, so
    // the budget of 40 is never spent and no batch is drawn early.
    fModule->RenderMaskArea(&mask, origin, 0, 40);

    // The row pass takes each marked row with one pixel more at either end: 3 rows of 5. The
    // column pass does the same downwards: 3 columns of 5. The nine marked pixels are rendered in
    // both passes, hence 30 draws but 21 distinct pixels.
    std::vector<std::pair<int, int>> expected;
    for (int v = 4; v <= 6; ++v)
        for (int h = 4; h <= 8; ++h) expected.emplace_back(origin.h + h, origin.v + v);
    for (int h = 5; h <= 7; ++h)
        for (int v = 3; v <= 7; ++v) expected.emplace_back(origin.h + h, origin.v + v);
    const std::vector<std::pair<int, int>> rendered = RenderedPixels();
    EXPECT_EQ(expected, rendered) << "15 in the row pass, then 15 in the column pass";
    const std::set<std::pair<int, int>> distinct(rendered.begin(), rendered.end());
    EXPECT_EQ(21u, distinct.size()) << "the square and its four side borders, no corners";
    // The area is 12 x 12 although the mask was allocated as 10 x 10, since the margin adds a
    // pixel on each side.
    EXPECT_EQ((std::vector<Rect32>{{origin.v, origin.h, origin.v + 12, origin.h + 12}}), fModule->fDrawn)
        << "the area drawn once, at the end, when no tick passed";
}

TEST_F(PaintThreads, RowsAreDrawnInBatchesOnceTheBudgetIsSpentButNeverFewerThanFour) {
    TPaintMask mask;
    // The size is given as width, then height: 4 x 10, or 6 x 12 with the margin. The fill marks
    // everything but the margin.
    mask.Allocate({4, 10});
    mask.GetPort().FillRectRGB({1, 1, 11, 5}, 0, 0, 0);
    mask.ReleasePort();
    // Each rendered pixel takes a tick: every row spends the budget of 1.
    evview_test::gOptions.onDraw = [](int16_t, const std::function<bool()>&) { winapi::AdvanceClock(16); };
    const Point16 o = Visible(4);
    fModule->RenderMaskArea(&mask, o, 0, 1);
    // The options are global, so the hook is removed before the checks; otherwise later tests'
    // draws would move the clock too.
    evview_test::gOptions.onDraw = nullptr;
    // A marked row renders six pixels and so takes six ticks, well over the budget of 1, yet
    // drawing waits for four rows. The 12 rows, margin included, make three batches. The column
    // pass adds no batches of its own, and the closing draw covers the whole area.
    const std::vector<Rect32> expected{{o.v, o.h, o.v + 4, o.h + 6},
                                       {o.v + 4, o.h, o.v + 8, o.h + 6},
                                       {o.v + 8, o.h, o.v + 12, o.h + 6},
                                       {o.v, o.h, o.v + 12, o.h + 6}};
    EXPECT_EQ(expected, fModule->fDrawn) << "three batches of four rows, then the whole area";
}

TEST_F(PaintThreads, Mode1BringsTheAreaGrownByOnePixelUpToDate) {
    TPaintMask mask;
    // Nothing is marked, so the drawn area comes from the mask's size alone: 4 x 2 is 6 x 4 with
    // the margin, and one pixel more on every side gives 8 x 6 starting at o - 1.
    mask.Allocate({4, 2});
    const Point16 o = Visible(4);
    fModule->RenderMaskArea(&mask, o, 1, 40);
    EXPECT_TRUE(RenderedPixels().empty());
    EXPECT_EQ((std::vector<Rect32>{{o.v - 1, o.h - 1, o.v + 5, o.h + 7}}), fModule->fDrawn);
}

// Threads on the virtual clock ----------------------------------------------------------------------

TEST_F(PaintThreads, TwoQuickRefreshesQueueTwoMasksAndTheSecondIsRenderedFirst) {
    // There is no yield between the two calls, so the first mask is still waiting when the second
    // is queued.
    fModule->MakeMaskRefresh(RectanglePolygon(0, 0, 1, 1), nullptr, true);
    fModule->MakeMaskRefresh(RectanglePolygon(50, 50, 51, 51), nullptr, true);
    ASSERT_EQ(2, PendingCount());
    const int32_t thread = fModule->GetRefreshThread();
    ASSERT_NE(0, thread);
    YieldUntil([&] { return !CoThreadExists(thread); });
    const std::vector<std::pair<int, int>> rendered = RenderedPixels();
    ASSERT_EQ(12u, rendered.size()) << "3 pixels in each pass of each mask";
    // The masks lie far apart, so the column tells them apart: pixels of the one at (50, 50) have
    // h of 40 or more and must fill the first six places.
    for (size_t i = 0; i < rendered.size(); ++i)
        EXPECT_EQ(i < 6, rendered[i].first >= 40) << "the newest mask first; pixel " << i;
    EXPECT_EQ(0, PendingCount());
    EXPECT_EQ(0, fModule->GetRefreshThread());
}

TEST_F(PaintThreads, AStrokeIsAppendedAtTheEndOfTheQueue) {
    TStrokeRecord first, second;
    auto* a = new TRecordingStroke(*fModule, first);
    auto* b = new TRecordingStroke(*fModule, second);
    fModule->AppendStroke(a);
    fModule->AppendStroke(b);
    EXPECT_EQ(a, fModule->GetStrokeQueue());
    EXPECT_EQ(b, a->fNext);
    // No paint thread was started, yet stopping still empties the queue and deletes both strokes.
    fModule->StopPaintThreads();
    EXPECT_EQ(nullptr, fModule->GetStrokeQueue());
    EXPECT_TRUE(first.deleted && second.deleted);
}

TEST_F(PaintThreads, WithPaintTiming2ThePaintThreadStartsDuringTheStrokeOtherwiseOnlyWhenForced) {
    struct Case {
        int32_t timing;
        bool force, starts;
    };
    const Case kCases[] = {
        {2, false, true}, {0, false, false}, {1, false, false}, {0, true, true}, {1, true, true}};
    // Without preferences not even a forced start would work, so they are given once and each case
    // just changes the timing in place.
    GivePreferences(0);
    for (const Case& c : kCases) {
        fModule->GetPaintPrefs()->paintTiming = c.timing;
        // The queue is empty throughout: whether a thread starts is decided here by timing and
        // force, not by waiting strokes. Its id is set at once, before the thread has had a turn.
        fModule->StartPaintThread(c.force);
        EXPECT_EQ(c.starts, fModule->GetPaintThread() != 0) << "timing " << c.timing << " force " << c.force;
        fModule->StopPaintThreads();
    }
}

TEST_F(PaintThreads, WithoutPreferencesNoPaintThreadStarts) {
    // States the premise: the fixture alone leaves the module without preferences, and `force`
    // does not make up for that.
    ASSERT_EQ(nullptr, fModule->GetPaintPrefs());
    fModule->StartPaintThread(true);
    EXPECT_EQ(0, fModule->GetPaintThread());
}

TEST_F(PaintThreads, WithAnotherPaintTimingTheStrokeIsPaintedOnlyAfterRelease) {
    GivePreferences(0);
    TStrokeRecord record;
    TRecordingStroke* stroke = NewStroke(record, {{10, 10}, {14, 10}});
    fModule->AppendStroke(stroke);
    fModule->StartPaintThread(false); // while the mouse moves
    // Gives a wrongly started thread plenty of turns to lay a stamp.
    for (int i = 0; i < 100; ++i) CoYield(0);
    EXPECT_TRUE(record.stamps.empty()) << "nothing painted while tracking";

    // The stroke must be marked complete for the thread to delete it and end; the wait below
    // depends on that.
    stroke->SetComplete();
    fModule->StartPaintThread(true); // at mouse-up
    const int32_t thread = fModule->GetPaintThread();
    YieldUntil([&] { return !CoThreadExists(thread); });
    // The path is stamped pixel by pixel from the pixel after its start, so going from 10 to 14
    // gives four stamps and (10, 10) itself gets none.
    EXPECT_EQ((std::vector<Point16>{{11, 10}, {12, 10}, {13, 10}, {14, 10}}), record.stamps);
    EXPECT_TRUE(record.deleted) << "a finished stroke leaves the queue";
    EXPECT_EQ(nullptr, fModule->GetStrokeQueue());
    EXPECT_EQ(0, fModule->GetPaintThread());
}

TEST_F(PaintThreads, ASinglePendingPointIsPaintedOnceMoreThan60TicksHavePassed) {
    GivePreferences(2);
    TStrokeRecord record;
    TRecordingStroke* stroke = NewStroke(record, {{20, 30}});
    fModule->AppendStroke(stroke);
    // Taken before the thread starts, so the wait is measured from the earliest tick at which the
    // point could be seen.
    const uint32_t start = TickCount();
    fModule->StartPaintThread(false);
    // The stamp takes no time and the test never advances the clock, so the ticks pass while
    // yielding. The delay must exceed 60, which makes 61 the first tick that qualifies.
    YieldUntil([&] { return !record.stamps.empty(); });
    ASSERT_EQ(1u, record.stamps.size());
    EXPECT_EQ(start + 61, record.stampTicks[0]) << "not at exactly 60 ticks";
    EXPECT_EQ((Point16{20, 30}), record.stamps[0]);
    // The stroke is not complete yet, so it is still queued and its pointer may be used.
    ASSERT_NE(nullptr, stroke->GetPoints()) << "the next batch starts from the painted point";
    EXPECT_EQ(1u, stroke->GetPoints()->size());

    stroke->SetComplete();
    const int32_t thread = fModule->GetPaintThread();
    YieldUntil([&] { return !CoThreadExists(thread); });
    EXPECT_TRUE(record.deleted);
}

TEST_F(PaintThreads, StoppingInTheMiddleOfAStrokeKeepsTheDabsLaidAndDiscardsTheRest) {
    GivePreferences(2);
    TStrokeRecord record;
    // Every stamp takes a tick, so the thread gives way during the stroke.
    fModule->AppendStroke(NewStroke(record, {{0, 0}, {200, 0}}, 1));
    fModule->StartPaintThread(false);
    const int32_t thread = fModule->GetPaintThread();
    // The path would give 200 stamps. As each takes a tick, the thread yields on the way and the
    // test gets its turn with part of the path unpainted; the count may already be past 10 by
    // then.
    YieldUntil([&] { return record.stamps.size() >= 10; });
    const size_t laid = record.stamps.size();
    ASSERT_GE(laid, 10u);
    ASSERT_LT(laid, 200u) << "the stroke is still being painted";

    fModule->StopPaintThreads();
    EXPECT_FALSE(CoThreadExists(thread));
    EXPECT_EQ(0, fModule->GetPaintThread());
    EXPECT_EQ(nullptr, fModule->GetStrokeQueue());
    EXPECT_TRUE(record.deleted);
    // Further turns would let a surviving thread go on stamping and change the count.
    for (int i = 0; i < 100; ++i) CoYield(0);
    EXPECT_EQ(laid, record.stamps.size()) << "the laid dabs stay, the rest is never painted";
}

TEST_F(PaintThreads, TheStatusIsAtLeast4WhileAThreadRunsElseAtLeast1) {
    GivePreferences(2);
    // The message carries the address of a 16-bit value for the module to fill in. Starting from 0
    // means that an unanswered message fails the check for at least 1.
    auto status = [&] {
        int16_t value = 0;
        fModule->HandleMessage('GSTA', reinterpret_cast<intptr_t>(&value));
        return value;
    };
    EXPECT_GE(status(), 1);
    EXPECT_LT(status(), 4) << "no thread runs";

    fModule->MakeMaskRefresh(RectanglePolygon(0, 0, 1, 1), nullptr, true);
    EXPECT_GE(status(), 4) << "the refresh thread runs";
    fModule->StopPaintThreads();
    EXPECT_LT(status(), 4);

    TStrokeRecord record;
    fModule->AppendStroke(NewStroke(record, {{0, 0}}));
    fModule->StartPaintThread(false);
    EXPECT_GE(status(), 4) << "the paint thread runs";
    // Deletes the queued stroke while `record` still exists, as the stroke's destructor writes to
    // it.
    fModule->StopPaintThreads();
}

// RefreshShapeArea ------------------------------------------------------------------------------------

TEST_F(PaintThreads, AWrappingRectangleAtRenderMode4Or5DeclaresTheTargetsShadingChanged) {
    struct Case {
        int32_t renderMode;
        bool useMaster;
        uint32_t notice;
    };
    // Both render modes behave alike; whether the master is used decides which notice is expected.
    const Case kCases[] = {{4, false, ChangeMessage::kShadingAssignmentChanged},
                           {5, false, ChangeMessage::kShadingAssignmentChanged},
                           {4, true, ChangeMessage::kMasterShadingAssignmentChanged},
                           {5, true, ChangeMessage::kMasterShadingAssignmentChanged}};
    EVView& view = CameraView();
    for (const Case& c : kCases) {
        auto* sphere = Target(new paint_view_test::SphereObject(40), c.useMaster);
        view.SetRenderMode(c.renderMode, false);
        TRectPaintShape shape;
        // A UVRect lists v, u, v, u. Both areas span v 0.6 to 0.7, but the first runs over u 0.1
        // to 0.2 and the second over u 0.0 to 0.8, which is the one that wraps.
        const UVRect unwrapped{0.6f, 0.1f, 0.7f, 0.2f}, wrapping{0.6f, 0.0f, 0.7f, 0.8f};
        // Created after the target and render mode are set, and anew in each round, so it holds
        // just the messages of the refresh.
        node_test::MessageRecorder recorder;
        fModule->RefreshShapeArea(&shape, &unwrapped, &wrapping);
        EXPECT_EQ(1, CountNotices(recorder, c.notice, sphere))
            << "mode " << c.renderMode << " master " << c.useMaster;
        EXPECT_EQ(0, PendingCount()) << "no mask is queued";
    }
}

TEST_F(PaintThreads, AtRenderMode5AMovedRectangleRefreshesWhereItChangedAndAnOvalBothAreas) {
    EVView& view = CameraView();
    Target(new paint_view_test::PlaneObject(200));
    view.SetRenderMode(5, false);
    // The shape moves by 0.05 in u. On a plane of 200 that is from x -20..20 to x -10..30, so the
    // areas share x -10..20, and a strip 10 wide is left on each side.
    const UVRect from{0.40f, 0.40f, 0.60f, 0.60f}, to{0.40f, 0.45f, 0.60f, 0.65f};
    TRectPaintShape rectangle; // no shader: it does not use its UV space
    TOvalPaintShape oval;
    struct Case {
        TPaintShapeBase* shape;
        bool centreMarked;
    };
    // For the rectangle the shared part looks the same before and after the move, so it stays
    // unmarked; for the oval the whole of both areas is marked.
    for (const Case& c : {Case{&rectangle, false}, Case{&oval, true}}) {
        fModule->RefreshShapeArea(c.shape, &from, &to);
        ASSERT_EQ(1, PendingCount());
        TPaintMask& mask = *Pending(1).mask;
        const Point16 size = mask.GetSize();
        // The samples are read between LockBits and UnlockBits. The middle column falls in the
        // shared part, while column 2 and the third from the right fall in the two side strips.
        mask.LockBits();
        mask.MoveTo(int16_t(size.h / 2), int16_t(size.v / 2));
        EXPECT_EQ(c.centreMarked, mask.IsMarked()) << "the overlap of both areas";
        mask.MoveTo(2, int16_t(size.v / 2));
        EXPECT_TRUE(mask.IsMarked()) << "where the shape was";
        mask.MoveTo(int16_t(size.h - 3), int16_t(size.v / 2));
        EXPECT_TRUE(mask.IsMarked()) << "where it is now";
        mask.UnlockBits();
        // Discards the queued mask, so the `mask` reference must not be used beyond this point.
        fModule->StopPaintThreads();
    }
}

TEST_F(PaintThreads, BelowRenderMode5TheGrownBoundsAreBroughtUpToDateWithoutAMask) {
    EVView& view = CameraView();
    Target(new paint_view_test::PlaneObject(400));
    view.SetRenderMode(4, false);
    TRectPaintShape rectangle;
    // u 0.5 .. 0.6 and v 0.15 .. 0.275 lie at x 0 .. 40 and y -140 .. -90: in the part of the
    // view the window shows.
    const UVRect bounds{0.15f, 0.5f, 0.275f, 0.6f};
    // The middle of x 0..40 is 20 and that of y -140..-90 is -115. As y points up and rows count
    // down, the point lies 115 rows below the view's centre. Point32 takes the vertical coordinate
    // first.
    const Point32 centre{int32_t(view.GetPageHeight() / 2) + 115, int32_t(view.GetPageWidth() / 2) + 20};
    // Guards the premise: the check on the drawn area means something only if the window shows
    // this point.
    ASSERT_TRUE(view.GetVisibleRect().ContainsPoint(centre));
    // Setting the camera and render mode may have drawn already; the count of 1 is for the refresh
    // alone.
    fModule->fDrawn.clear();
    fModule->RefreshShapeArea(&rectangle, nullptr, &bounds);
    EXPECT_EQ(0, PendingCount());
    ASSERT_EQ(1u, fModule->fDrawn.size()) << "the area is brought up to date at once";
    EXPECT_TRUE(fModule->fDrawn[0].ContainsPoint(centre));
}

TEST(TRectPaintShape, UsesItsUVSpaceOnlyWithAMapInItsShader) {
    // Declared first, so the environment exists before any shading node is made and outlives them
    // all.
    shading_test::ShadingEnvironment shading;
    struct Case {
        OSType shader; // 0: none
        bool uses;
    };
    for (const Case& c :
         {Case{0, false}, Case{'sclr', false}, Case{'sval', false}, Case{'smap', true}, Case{'smov', true}}) {
        TRectPaintShape shape;
        // A shader of 0 skips this step and so tests a shape that was never given one.
        if (c.shader) {
            shading_test::Held<> node(shading_test::NewNode(c.shader));
            shape.SetShader(node.get());
        }
        EXPECT_EQ(c.uses, shape.UsesUVSpace()) << evview_test::KeyText(c.shader);
    }
}

} // namespace PaintViewModuleThreadsTestFile
