// Tests of how paths answer the editor: hit testing, click selection, selection feedback and
// moving selected points.
#include "shapes2d/TPathShape.h"

#include "ShapeTestPaths.h"
#include "draw2d/tests/support/DrawLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace TPathShapeSelectionTestFile {

namespace {

/// Device pixels are user units with v flipped (v = -y). A hit test answers whether the
/// straight-edged paths drawn since `BeginHitTest` contain the pixel (even-odd).
class TFlippedSink : public TDrawingSink {
public:
    void DevicePointToUser(Vector2& user, int16_t h, int16_t v) override { user = {float(h), float(-v)}; }
    void UserPointToDevice(int16_t& h, int16_t& v, const Vector2& user) override {
        h = TruncateToDevice(user.x);
        v = TruncateToDevice(-user.y);
    }
    // The pixel is kept in user coordinates, so EndPath can compare it with the outline directly.
    // Clearing the result here lets one sink serve several hit tests in a row.
    void BeginHitTest(int16_t h, int16_t v) override {
        fTesting = true;
        fPixel = {float(h), float(-v)};
        fInside = false;
    }
    bool EndHitTest() override {
        fTesting = false;
        return fInside;
    }
    // Starting a path drops the previous outline, so each path is judged by its own points.
    void BeginPath(const Vector2& p, const TDrawStyle&) override { fOutline.assign(1, p); }
    void LineTo(const Vector2& p) override { fOutline.push_back(p); }
    void EndPath() override {
        if (!fTesting) return;
        bool inside = false;
        // Each point is joined to the one before it, and the first to the last, which closes the
        // outline. An edge toggles the result when it crosses the pixel's height to the right of
        // it. For the square from 0 to 100 and the point (50, 50), the edge at x = 100 toggles and
        // the one at x = 0 does not, so the point is inside.
        for (size_t i = 0, j = fOutline.size() - 1; i < fOutline.size(); j = i++) {
            const Vector2 a = fOutline[i], b = fOutline[j];
            // With one end strictly above and the other not, a corner shared by two edges is not
            // counted twice, and level edges drop out before the division by b.y - a.y.
            if ((a.y > fPixel.y) != (b.y > fPixel.y) &&
                fPixel.x < (b.x - a.x) * (fPixel.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        // Even-odd holds within one path only; across paths, lying inside one of them is enough,
        // so overlapping paths do not cancel out.
        fInside = fInside || inside;
    }

private:
    bool fTesting = false;
    bool fInside = false;
    Vector2 fPixel;
    std::vector<Vector2> fOutline;
};
using TFlippedLogSink = TLogging<TFlippedSink>;

// What the details hold depends on the part. For a segment, detail1 is the segment's address and
// detail2 the parameter in 1/65536 steps; for a point or handle, detail1 is the point's address,
// and for a handle detail2 is the address of its segment.
struct Hit {
    bool found = false;
    TShape2D* shape = nullptr;
    int16_t part = 0;
    intptr_t detail1 = 0, detail2 = 0;
};

/// Hit tests `shape` at the device pixel (h, v) of `sink`.
Hit HitAt(TShape2D& shape, TDrawingSink& sink, int16_t h, int16_t v, uint32_t flags, bool choose = false) {
    TShapeHitRequest request;
    request.Set(sink, h, v, nullptr);
    Hit hit;
    hit.found = shape.HitTest(sink, request, choose, flags, hit.shape, hit.part, hit.detail1, hit.detail2, nullptr);
    return hit;
}

template <class T>
intptr_t AsDetail(const T* pointer) {
    return reinterpret_cast<intptr_t>(pointer);
}

/// An open path of cubics through (0,0), (100,0), (200,0), (300,0), each curve's controls 30
/// above its ends, with end handles.
std::unique_ptr<TPathShape> MakeFourPointPath() {
    auto path = std::make_unique<TPathShape>();
    path->BeginAt({0, 0});
    // x takes the values 0, 100 and 200, which gives three curves and four points on the path.
    for (float x = 0; x < 300; x += 100) path->CurveTo({x + 30, 30}, {x + 70, 30}, {x + 100, 0});
    // The ends at x = 0 and x = 300 do not meet, so the path stays open and keeps its two end
    // handles.
    path->CloseIfEndsMeet();
    path->UpdateEnds();
    return path;
}

std::vector<TControlPoint*> AllPoints(TPathShape& path) {
    std::vector<TControlPoint*> points;
    // The callback captures nothing; the vector reaches it through the untyped data pointer and is
    // cast back. The collected pointers are the path's live points, so writing through them
    // changes the path.
    path.ForEachPoint([](TControlPoint* p, void* data) { static_cast<std::vector<TControlPoint*>*>(data)->push_back(p); },
                      &points);
    return points;
}

/// The selected flags in `ForEachPoint` order: for the four-point path P1, its controls, P2, ...
/// P4, the first-end and the last-end handle.
std::string Flags(TPathShape& path) {
    std::string flags;
    for (const TControlPoint* p : AllPoints(path)) flags += p->selected ? '1' : '0';
    return flags;
}

void SetFlags(TPathShape& path, const std::string& flags) {
    const std::vector<TControlPoint*> points = AllPoints(path);
    // Guards the indexing below. A failed ASSERT_EQ leaves only this helper, and the calling test
    // goes on.
    ASSERT_EQ(points.size(), flags.size());
    for (size_t i = 0; i < points.size(); ++i) points[i]->selected = flags[i] == '1' ? 1 : 0;
}

/// A filter with the modifier bytes given by index set.
TShapeSelectFilter Modifiers(std::initializer_list<int> bytes) {
    TShapeSelectFilter filter;
    // Bytes are addressed by their offset, so these tests depend on the filter's layout: in the
    // click cases 3 stands for Shift and 5 for Alt. An index must lie within the filter's size.
    for (int byte : bytes) reinterpret_cast<uint8_t*>(&filter)[byte] = 1;
    return filter;
}

} // namespace

// Hit testing ================================================================================

TEST(TPathShapeHitTest, SegmentsAreHitWithin3PixelsWithTheirParameter) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.LineTo({200, 0});
    path.CloseIfEndsMeet();
    struct Case {
        int16_t h, v;
        bool hit;
        float parameter;
    };
    // The line runs along y = 0, so v is the distance in pixels: 3 on either side hits and 4
    // misses. At h = 137 the parameter is 137 / 200 = 0.685.
    const Case kCases[] = {{100, -3, true, 0.5f}, {100, 3, true, 0.5f}, {100, -4, false, 0},
                           {137, -2, true, 0.685f}, {60, 4, false, 0}};
    for (const Case& c : kCases) {
        TFlippedSink sink;
        const Hit hit = HitAt(path, sink, c.h, c.v, kShapePartSegment);
        EXPECT_EQ(c.hit, hit.found) << c.h << "," << c.v;
        // The details are compared only for a hit that was both expected and found; after a miss
        // there is no segment to check.
        if (!c.hit || !hit.found) continue;
        EXPECT_EQ(&path, hit.shape);
        EXPECT_EQ(kShapePartSegment, hit.part);
        EXPECT_EQ(AsDetail(path.GetSegment(1)), hit.detail1);
        // A parameter of 0.5 arrives as 32768. The tolerance of 0.02 amounts to 4 units along this
        // line of 200.
        EXPECT_NEAR(c.parameter, hit.detail2 / 65536.0, 0.02) << c.h;
    }
}

TEST(TPathShapeHitTest, ControlPointsNeedFlags4And8AndNameTheirSegment) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.CurveTo({50, 100}, {150, 100}, {200, 0});
    path.CloseIfEndsMeet();
    TCubicSegment* cubic = static_cast<TCubicSegment*>(path.GetSegment(1));
    TFlippedSink sink;

    // The pixel is the user point (52, 98), 2 units from the first control point (50, 100) on both
    // axes.
    const Hit handle = HitAt(path, sink, 52, -98, kShapePartPoint | kShapePartHandle);
    ASSERT_TRUE(handle.found);
    EXPECT_EQ(kShapePartHandle, handle.part);
    EXPECT_EQ(AsDetail(cubic->GetControl1()), handle.detail1);
    EXPECT_EQ(AsDetail(cubic), handle.detail2);

    // The same pixel without the handle flag finds nothing, so a control point is not reported as
    // a plain point.
    EXPECT_FALSE(HitAt(path, sink, 52, -98, kShapePartPoint).found);
    const Hit end = HitAt(path, sink, 198, 1, kShapePartPoint);
    ASSERT_TRUE(end.found);
    EXPECT_EQ(kShapePartPoint, end.part);
    EXPECT_EQ(AsDetail(cubic->GetEnd()), end.detail1);
}

TEST(TPathShapeHitTest, InsideIsDecidedByTheSinkAndEarlierHitsWin) {
    std::unique_ptr<TPathShape> square(NewSquare(0, 0, 100, 100));
    {
        TFlippedLogSink sink;
        const Hit inside = HitAt(*square, sink, 50, -50, kShapePartInside);
        ASSERT_TRUE(inside.found);
        EXPECT_EQ(kShapePartInside, inside.part);
        EXPECT_EQ(1u, sink.Lines("BeginHitTest 50,-50").size());
        // The logged 1 is the sink's own answer, which shows that the inside result was taken from
        // it.
        EXPECT_EQ(std::vector<std::string>{"EndHitTest 1"}, sink.Lines("EndHitTest"));
    }
    {
        TFlippedSink sink;
        EXPECT_FALSE(HitAt(*square, sink, 150, -50, kShapePartInside).found);
    }
    {
        // The corner found with flag 4 comes back as it is; the sink is not asked.
        TFlippedLogSink sink;
        // The user point (101, 99) is 1 unit from the corner on both axes but outside the square,
        // so only the point test can produce this hit.
        const Hit corner = HitAt(*square, sink, 101, -99, kShapePartPoint | kShapePartInside);
        ASSERT_TRUE(corner.found);
        EXPECT_EQ(kShapePartPoint, corner.part);
        EXPECT_EQ(AsDetail(square->GetPoint(3)), corner.detail1);
        EXPECT_TRUE(sink.Lines("BeginHitTest").empty());
    }
}

TEST(TPathShapeHitTest, AChoosingGroupAnswersTheSmallerOfTwoHitPaths) {
    TShapeGroup group;
    TPathShape* big = NewSquare(0, 0, 100, 100);
    TPathShape* small = NewSquare(40, 40, 60, 60);
    group.AddChild(big);
    group.AddChild(small);
    TFlippedSink sink;
    // (50, 50) lies in both squares, and the one 20 units wide is chosen over the one of 100. (20,
    // 20) lies only in the big one, which is then the answer.
    EXPECT_EQ(small, HitAt(group, sink, 50, -50, kShapePartInside, true).shape);
    EXPECT_EQ(big, HitAt(group, sink, 20, -20, kShapePartInside, true).shape);
}

TEST(TPathShapeHitTest, PiecesWhosePointsAreNotFiniteEndTheSearch) {
    TPathShape path;
    path.BeginAt({0, 0});
    // Comparisons with NaN are false, so a search that waits for pieces to become small might not
    // end. The test passes only if HitTest returns, and does so without a hit.
    path.CurveTo({NAN, INFINITY}, {-INFINITY, 1e30f}, {NAN, NAN});
    path.CloseIfEndsMeet();
    TFlippedSink sink;
    const Hit hit = HitAt(path, sink, 20000, -20000, kShapePartSegment);
    EXPECT_FALSE(hit.found);
}

// Clicks =====================================================================================

TEST(TPathShapeClickSelect, ClicksSelectPointsHandlesAndThePath) {
    // Flags: P1 c c P2 c c P3 c c P4, first-end and last-end handle.
    struct Case {
        // The two flag strings are read by position: points 1 to 4 are at indices 0, 3, 6 and 9,
        // the controls between them, and the end handles at 10 and 11.
        const char* what;
        const char* before;
        bool pathSelected;
        int16_t kind;
        int target; // point index for kind 4, segment index otherwise
        std::initializer_list<int> modifiers;
        const char* after;
        bool pathSelectedAfter;
    };
    // Choosing point 2 (index 3) also takes both controls of the curves on either side, indices 1
    // to 5, and Shift adds or removes that whole run while leaving index 9 alone. Clicking segment
    // 3 while point 1 is selected keeps point 1 and adds points 3 and 4, the controls of curves 2
    // and 3 and the last-end handle. With no point selected, the same click selects everything.
    const Case kCases[] = {
        {"point without modifiers", "100000001100", true, 4, 2, {}, "011111000000", true},
        {"Shift selects", "000000000100", true, 4, 2, {3}, "011111000100", true},
        {"Shift deselects", "011111000100", true, 4, 2, {3}, "000000000100", true},
        {"Alt takes the path", "000000000000", false, 4, 2, {5}, "111111111111", true},
        {"Alt-Shift on a selected point", "111111111111", true, 4, 2, {3, 5}, "000000000000", false},
        {"inside a path not path-selected", "100100000001", false, 1, 0, {}, "000000000000", true},
        {"segment with a point selected", "100000000000", true, 2, 3, {}, "100011111101", true},
        {"segment without a point selected", "000000000000", true, 2, 3, {}, "111111111111", true},
        {"Shift inside a path-selected path", "000000000000", true, 1, 0, {3}, "000000000000", false},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<TPathShape> path = MakeFourPointPath();
        // Path selection is a state apart from the point flags, so a click sets it up. It has to
        // come before SetFlags, because an inside click on a path not yet selected clears the
        // flags, as the sixth case expects.
        if (c.pathSelected) path->ClickSelect(1, nullptr, nullptr, Modifiers({}));
        SetFlags(*path, c.before);
        ASSERT_EQ(c.pathSelected, path->IsPathSelected()) << c.what;
        // The target is passed untyped, so the pointer must be of the type that the kind stands
        // for: a point for 4, a segment for 2.
        void* target = c.kind == 4 ? static_cast<void*>(path->GetPoint(c.target))
                                   : static_cast<void*>(path->GetSegment(c.target));
        path->ClickSelect(c.kind, target, nullptr, Modifiers(c.modifiers));
        EXPECT_EQ(c.after, Flags(*path)) << c.what;
        EXPECT_EQ(c.pathSelectedAfter, path->IsPathSelected()) << c.what;
    }
}

TEST(TPathShapeClickSelect, ShiftSelectionMovesTheSelectionCyclically) {
    struct Case {
        bool backward;
        int selected;
    };
    // Starting from point 4 of 4, a forward step wraps round to point 1 and a backward step goes
    // to point 3.
    for (const Case c : {Case{false, 1}, Case{true, 3}}) {
        std::unique_ptr<TPathShape> square(NewSquare(0, 0, 100, 100));
        square->GetPoint(4)->selected = 1;
        square->ShiftSelection(c.backward);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(i == c.selected, square->GetPoint(i)->selected != 0) << i;
        // No click selected the path beforehand, so the shift itself leaves it path-selected.
        EXPECT_TRUE(square->IsPathSelected());
    }
}

// Feedback ===================================================================================

TEST(TPathShapeDrawSelection, ALoneStartPointDrawsOnlyItsHandle) {
    for (const bool selected : {true, false}) {
        TPathShape path;
        path.BeginAt({5, 6});
        // Feedback is drawn only for a path-selected path; the unselected one at the end of this
        // test logs nothing. The point's flag is set after the click, which may change it.
        path.ClickSelect(1, nullptr, nullptr, Modifiers({}));
        path.GetStartPoint()->selected = selected;
        TLogSink sink;
        path.DrawSelection(sink, false, nullptr);
        // The last number is the handle's style: 0 for a selected point and 1 for an unselected
        // one. The next test expects 2 for an end handle.
        EXPECT_EQ(std::vector<std::string>{selected ? "DrawHandle 5,6 0" : "DrawHandle 5,6 1"}, sink.log);
    }
    TPathShape unselected;
    unselected.BeginAt({5, 6});
    TLogSink sink;
    unselected.DrawSelection(sink, false, nullptr);
    EXPECT_TRUE(sink.log.empty());
}

TEST(TPathShapeDrawSelection, ASelectedEndHandleApartFromItsPointAddsALineAndARoundHandle) {
    TPathShape path;
    path.BeginAt({0, 0});
    path.LineTo({100, 0});
    path.LineTo({100, 100});
    path.CloseIfEndsMeet();
    TControlPoint away;
    away.Set({150, 100});
    away.ApplyMapper();
    // Only the last end is given a handle of its own, 50 units to the right of the last point, so
    // that the connecting line has some length.
    path.SetEndHandles(nullptr, &away);
    path.ClickSelect(1, nullptr, nullptr, Modifiers({}));

    TLogSink plain;
    path.DrawSelection(plain, false, nullptr);
    const std::vector<std::string> handles = {"DrawHandle 0,0 1", "DrawHandle 100,0 1", "DrawHandle 100,100 1"};
    EXPECT_EQ(handles, plain.log);

    // This flag is the only difference between the two drawings, so the extra log lines come from
    // it alone.
    path.GetLastEndHandle()->selected = 1;
    TLogSink withHandle;
    path.DrawSelection(withHandle, false, nullptr);
    std::vector<std::string> expected = handles;
    // The additions follow the point handles, the line before the handle it leads to.
    expected.push_back("DrawFeedbackLine 100,100 150,100");
    expected.push_back("DrawHandle 150,100 2");
    EXPECT_EQ(expected, withHandle.log);
}

// Moving and counting ========================================================================

TEST(TPathShapeMoveSelected, APointMovesWithItsHandlesOnly) {
    std::unique_ptr<TPathShape> path = MakeFourPointPath();
    path->GetPoint(2)->selected = 1;
    // Asking for the bounds makes the path compute them, so that finding them invalid below is the
    // effect of the move.
    path->GetBounds();
    std::vector<Vector2> before;
    // Positions are copied by value because AllPoints answers live points, whose coordinates
    // change with the move.
    for (const TControlPoint* p : AllPoints(*path)) before.push_back(p->Position());

    path->MoveSelected({5, 0}, false, false);

    EXPECT_FALSE(path->AreBoundsValid());
    const std::vector<TControlPoint*> after = AllPoints(*path);
    ASSERT_EQ(before.size(), after.size());
    // P2 (index 3) with its incoming (2) and outgoing (4) handle.
    for (size_t i = 0; i < after.size(); ++i) {
        // Only index 3 was flagged. Its neighbours 2 and 4 move although they are not selected,
        // while 1 and 5, the far controls of the same curves, stay.
        const float dx = i >= 2 && i <= 4 ? 5.0f : 0.0f;
        EXPECT_EQ((Vector2{before[i].x + dx, before[i].y}), after[i]->Position()) << i;
        // The mapped position has to follow the move; with no mapper set it equals the point's
        // own.
        EXPECT_EQ(after[i]->x, after[i]->mappedX) << i;
    }
}

TEST(TPathShapeMoveSelected, AllMovesEveryPointOnce) {
    std::unique_ptr<TPathShape> path = MakeFourPointPath();
    std::vector<Vector2> before;
    for (const TControlPoint* p : AllPoints(*path)) before.push_back(p->Position());
    // Nothing is selected here; the last argument moves the whole path. A point shared by two
    // curves must be shifted once: moving it for each curve would change y by -4.
    path->MoveSelected({0, -2}, false, true);
    const std::vector<TControlPoint*> after = AllPoints(*path);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ((Vector2{before[i].x, before[i].y - 2}), after[i]->Position()) << i;
}

TEST(TPathShapeCountSelected, FilterBytesDecideCountingAndCollecting) {
    struct Case {
        std::initializer_list<int> bytes;
        bool pathSelected, pointSelected;
        int32_t count;
        bool collected;
    };
    // Byte 2 or 3 rules the path out even when it and a point are selected, and byte 1 takes it
    // with nothing selected. Byte 4 goes by selected points, and an empty filter by path
    // selection. Byte 5 separates the two calls: the path is counted but not collected.
    const Case kCases[] = {
        {{2}, true, true, 0, false},  {{3}, true, true, 0, false},  {{1}, false, false, 1, true},
        {{4}, false, true, 1, true},  {{4}, true, false, 0, false}, {{}, true, false, 1, true},
        {{}, false, true, 0, false},  {{5}, true, true, 1, false},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<TPathShape> path(NewSquare(0, 0, 10, 10));
        if (c.pathSelected) path->ClickSelect(1, nullptr, nullptr, Modifiers({}));
        path->GetPoint(2)->selected = c.pointSelected;
        const TShapeSelectFilter filter = Modifiers(c.bytes);
        EXPECT_EQ(c.count, path->CountSelected(false, filter)) << c.bytes.size();
        TPointerList list;
        path->CollectSelected(false, filter, list);
        EXPECT_EQ(c.collected ? 1 : 0, list.Count());
        // IsSelected follows the point flags alone: in the cases with only the path selected, it
        // must answer false.
        EXPECT_EQ(c.pointSelected, path->IsSelected());
    }
}

} // namespace TPathShapeSelectionTestFile
