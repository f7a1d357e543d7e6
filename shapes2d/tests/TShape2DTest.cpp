// Tests of the shape base and shape groups: children, drawing, bounds, hit testing and nested
// orientation.
#include "shapes2d/TShape2D.h"

#include "ShapeTestPaths.h"
#include "draw2d/tests/support/DrawLog.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KView.h"
#include "framework/THeadlessSystem.h"
#include "platform/winapi/Clock.h" // the tick clock the long press reads, virtual under test
#include "shapes2d/TPathShape.h"
#include "shapes2d/TTextShape.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TShape2DTestFile {

namespace {

/// A path that answers every hit test with itself (the path's own hit test comes later).
class THitPath final : public TPathShape {
public:
    // The request, the choose flag and the mask are ignored and the answer is a hit every time, so
    // the outcome of a group test depends on how the group picks among its children, not on
    // geometry. All four out parameters are written, because the caller reads them after a true
    // result.
    bool HitTest(TDrawingSink&, const TShapeHitRequest&, bool, uint32_t, TShape2D*& shape, int16_t& part,
                 intptr_t& detail1, intptr_t& detail2, KView*) override {
        shape = this;
        part = kShapePartSegment;
        // An arbitrary mark: ChoosingAmongChildrenTakesTheSmallestHit looks for this 7 to prove
        // that the details of the winning child travel up through the group.
        detail1 = 7;
        detail2 = 0;
        return true;
    }
};

// The result is a bare pointer meant for AddChild. The tests delete a shape themselves only after
// it has been taken out of its group again.
THitPath* NewHitSquare(float x0, float y0, float x1, float y1) {
    return BuildSquare(new THitPath, x0, y0, x1, y1);
}

/// Maps every point to itself.
class IdentityMapper final : public TPointMapper {
public:
    // The third source coordinate and the last argument have no influence, so a mapped point can
    // be compared directly with the group's own coordinates.
    void Map(const float source[3], float result[2], int32_t) override {
        result[0] = source[0];
        result[1] = source[1];
    }
    // The identity is its own inverse, so Map does the work here too; the 0 merely fills an
    // argument that Map ignores.
    void Unmap(const float source[3], float result[2], int32_t) override { Map(source, result, 0); }
};

// The -1 defaults differ from the 0 and 1 that the tests expect as corner details, so a value that
// the hit test left unwritten cannot pass for a real answer.
struct HitAnswer {
    bool found = false;
    TShape2D* shape = nullptr;
    int16_t part = -1;
    intptr_t detail1 = -1, detail2 = -1;
};

// Bundles the out parameters of one hit test into a value. A null mapper or view is passed on as
// it is, since several tests check exactly what changes without one.
HitAnswer HitTestAt(TShape2D& shape, int16_t h, int16_t v, bool choose, uint32_t flags, TPointMapper* mapper,
                    KView* view = nullptr) {
    // The sink is handed to the request by Set and must outlive the HitTest call, so both are
    // locals of the same scope.
    TDrawingSink sink; // user and device coordinates 1:1
    TShapeHitRequest request;
    request.Set(sink, h, v, mapper);
    HitAnswer answer;
    answer.found = shape.HitTest(sink, request, choose, flags, answer.shape, answer.part, answer.detail1,
                                 answer.detail2, view);
    return answer;
}

} // namespace

// Drawing ====================================================================================

TEST(TShapeGroup, AGroupWithoutChildrenEmitsNothing) {
    // All three drawing entrances share one sink, so a single stray BeginGroup or EndGroup from
    // any of them would make the log non-empty.
    TShapeGroup group;
    TLogSink sink;
    group.Draw(sink);
    group.DrawMapped(sink);
    group.DrawWithOptions(sink, TShapeDrawOptions{});
    EXPECT_TRUE(sink.log.empty());
}

TEST(TShapeGroup, AGroupEmitsItsFillModeAroundItsChildren) {
    TShapeGroup group;
    TDrawFillMode mode;
    mode.type = kDrawCompoundPath;
    mode.mode = 1;
    group.SetFillMode(mode);
    group.AddChild(NewSquare(0, 0, 1, 1));
    group.AddChild(NewSquare(2, 2, 3, 3));
    // The same expectations run against each drawing entrance with a fresh sink; the streamed
    // number tells which one failed.
    for (int way = 0; way < 3; ++way) {
        TLogSink sink;
        if (way == 0) group.Draw(sink);
        if (way == 1) group.DrawMapped(sink);
        if (way == 2) group.DrawWithOptions(sink, TShapeDrawOptions{});
        // The count is 2 group lines plus 2 paths of 6 lines each (BeginPath, four segments,
        // EndPath), so 2 + 12 = 14. It is an ASSERT because the fixed indexes below need that many
        // lines.
        ASSERT_EQ(14u, sink.log.size()) << way; // two paths of four segments
        EXPECT_EQ("BeginGroup type 1 mode 1", sink.log.front()) << way;
        // The first 13 characters are the call name and the start point; the style text that
        // follows is cut off. Index 1 comes right after BeginGroup, and the second path starts six
        // lines later at 7.
        EXPECT_EQ("BeginPath 0,0", sink.log[1].substr(0, 13)) << way;
        EXPECT_EQ("BeginPath 2,2", sink.log[7].substr(0, 13)) << way;
        EXPECT_EQ("EndGroup", sink.log.back()) << way;
    }
}

TEST(TShapeGroup, DrawingWithOptionsTakesTheInstalledStyleForASelector) {
    TShapeGroup group;
    TPathShape* path = NewSquare(0, 0, 1, 1);
    // Only the fill is switched on here. The path's own style is thus recognizable later by the
    // word fill, which the default style does not print.
    TDrawStyle own;
    own.hasFill = 1;
    path->SetStyle(own);
    group.AddChild(path);
    TShapeDrawOptions options;
    // Moves the start point 0,0 to 10,0 in the output, which shows that the transform of the
    // options is applied even when no selector is set.
    options.transform.SetOffset({10, 0});

    TLogSink plain;
    group.DrawWithOptions(plain, options);
    const std::string plainLine = plain.Lines("BeginPath").at(0);
    EXPECT_EQ(0u, plainLine.find("BeginPath 10,0 stroke ")) << plainLine;
    EXPECT_EQ(std::string::npos, plainLine.find("fill")) << "without a selector the default style";
    // The width is the last word of the line, so finding " 0" two characters before the end means
    // that the line ends in width 0.
    EXPECT_EQ(plainLine.size() - 2, plainLine.rfind(" 0")) << "a stroke of width 0: " << plainLine;

    // The selector is installed outside the group and the options, so the previous one is kept and
    // put back before the expectations on the results run. Otherwise later tests would draw with
    // this one.
    const ShapeStyleSelector previous =
        SetShapeStyleSelector([](int32_t selector, const TDrawStyle&, TDrawStyle& style) {
            // Only the stroke and its width are changed. If fill still appears in the output, it
            // must come from the style that was passed in already filled with the path's own
            // values.
            style.hasStroke = 1;
            style.width = float(selector);
        });
    options.styleSelector = 3;
    TLogSink selected;
    group.DrawWithOptions(selected, options);
    options.styleSelector = 0;
    TLogSink unselected;
    group.DrawWithOptions(unselected, options);
    SetShapeStyleSelector(previous);
    const std::string selectedLine = selected.Lines("BeginPath").at(0);
    EXPECT_NE(std::string::npos, selectedLine.find(" fill ")) << "starts from the path's style: " << selectedLine;
    // The callback turned selector 3 into width 3, so the number at the end of the line proves
    // that the selector value reached it.
    EXPECT_EQ(selectedLine.size() - 2, selectedLine.rfind(" 3")) << selectedLine;
    EXPECT_EQ(plainLine, unselected.Lines("BeginPath").at(0)) << "selector 0 takes the default";
}

TEST(TShapeGroup, DrawBoundsBoxOutlinesTheBoundsWithFourHandles) {
    TShapeGroup group;
    group.AddChild(NewSquare(0, 0, 10, 20));
    TShapeSelectFilter filter;
    // DrawSelection emits something only for a selected group, so the group has to be selected
    // first; the second half of the test clears the selection and expects an empty log.
    group.ClickSelect(0, nullptr, nullptr, filter);
    TLogSink sink;
    group.DrawSelection(sink, true, nullptr);
    // The outline starts at minimum x and maximum y, here 0,20, and runs through 10,20, 10,0 and
    // 0,0 back to its start. Each line begins where the one before ended, and the handles follow
    // the same corner order.
    EXPECT_EQ((std::vector<std::string>{"DrawFeedbackLine 0,20 10,20", "DrawFeedbackLine 10,20 10,0",
                                        "DrawFeedbackLine 10,0 0,0", "DrawFeedbackLine 0,0 0,20"}),
              sink.Lines("DrawFeedbackLine"));
    EXPECT_EQ((std::vector<std::string>{"DrawHandle 0,20 0", "DrawHandle 10,20 0", "DrawHandle 10,0 0",
                                        "DrawHandle 0,0 0"}),
              sink.Lines("DrawHandle"));

    TLogSink unselected;
    group.SetSelected(false, false, nullptr);
    group.DrawSelection(unselected, true, nullptr);
    EXPECT_TRUE(unselected.log.empty());
}

// Children and bounds ========================================================================

TEST(TShapeGroup, AddingAPathToATranslatedGroupMovesItsPointsAndBoundsOnce) {
    auto group = std::make_unique<TShapeGroup>();
    TDrawTransform shift;
    shift.SetOffset({5, 0});
    // The transform must be in place before AddChild, as it is the adding that moves the points of
    // the new child.
    group->SetTransform(shift);
    TPathShape* path = NewSquare(0, 0, 10, 10);
    group->AddChild(path);
    EXPECT_EQ((Vector2{5, 0}), path->GetFirstPoint()->Position());
    // The bounds list minimum x, maximum x, minimum y, maximum y. The square from 0 to 10 moved by
    // 5 covers 5 to 15; a shift applied twice would give 10 to 20.
    EXPECT_EQ((TShapeBounds{5, 15, 0, 10}), path->GetBounds());
    EXPECT_EQ((TShapeBounds{5, 15, 0, 10}), group->GetBounds());
}

TEST(TShapeGroup, RemovingOrReplacingAStrangerFailsAndChangesNothing) {
    TShapeGroup group;
    TPathShape* child = NewSquare(0, 0, 1, 1);
    group.AddChild(child);
    // This path lives on the stack, so a group that adopted it in spite of the failure would end
    // up deleting an object it must not delete.
    TPathShape stranger;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"RemoveChild", [&] { group.RemoveChild(&stranger); }},
        {"ReplaceChild of a stranger", [&] { group.ReplaceChild(&stranger, &stranger); }},
        {"ReplaceChild with null", [&] { group.ReplaceChild(child, nullptr); }},
    };
    // The calls run one after another on the same group. Each must leave it exactly as it was, or
    // the next one would start from a changed state.
    for (const auto& operation : calls) {
        const char* name = operation.first;
        EXPECT_FAILURE(operation.second(), kShapeMissingFailure);
        ASSERT_EQ(1, group.CountChildren()) << name;
        // Children are numbered from 1, so this is the first and only child.
        EXPECT_EQ(child, group.GetChild(1)) << name;
        EXPECT_EQ(&group, child->GetParent()) << name;
        EXPECT_EQ(nullptr, stranger.GetParent()) << name;
    }
}

TEST(TShapeGroup, ChildrenGoWhereTheyAreInsertedAndReplaced) {
    TShapeGroup group;
    TPathShape *a = NewSquare(0, 0, 1, 1), *b = NewSquare(0, 0, 2, 2), *c = NewSquare(0, 0, 3, 3);
    // The list grows as [a], then [b, a] through InsertFirst, then [b, c, a], since InsertAfter(1,
    // c) puts c behind the child at position 1.
    group.AddChild(a);
    group.InsertFirst(b);
    group.InsertAfter(1, c);
    std::vector<TShape2D*> order;
    // The callback gets its state through the untyped data pointer, so the cast inside must name
    // the exact type whose address is passed as the second argument.
    group.ForEachChild([](TShape2D* shape, void* data) { static_cast<std::vector<TShape2D*>*>(data)->push_back(shape); },
                       &order);
    EXPECT_EQ((std::vector<TShape2D*>{b, c, a}), order);

    TPathShape* d = NewSquare(0, 0, 4, 4);
    // d takes over position 2 from c. The replaced shape is not deleted but handed back without a
    // parent, which is why the test takes ownership of it right after.
    group.ReplaceChild(c, d);
    std::unique_ptr<TPathShape> released(c);
    EXPECT_EQ(d, group.GetChild(2));
    EXPECT_EQ(nullptr, c->GetParent());
    EXPECT_EQ(&group, d->GetParent());
    // Of the remaining squares a ends at 1, b at 2 and d at 4. A stale cache would still report
    // the 3 of the replaced c.
    EXPECT_EQ(4, group.GetBounds().maxX);
}

TEST(TShapeGroup, AClipGroupsBoundsAreItsFirstChilds) {
    TShapeGroup group;
    TDrawFillMode clip;
    clip.type = kDrawClipGroup;
    group.SetFillMode(clip);
    // With no first child there is nothing to take the bounds from, and the answer is empty bounds
    // rather than a failure.
    EXPECT_TRUE(group.GetBounds().IsEmpty());
    group.AddChild(NewSquare(0, 0, 2, 2));
    group.AddChild(NewSquare(-5, -5, 20, 20));
    // A union of both children would be -5 to 20 on each axis. The result 0 to 2 shows that the
    // second child, although larger, has no part in it.
    EXPECT_EQ((TShapeBounds{0, 2, 0, 2}), group.GetBounds());
    int32_t outer = 0;
    group.ForEachOuterPath([](TPathShape*, void* data) { ++*static_cast<int32_t*>(data); }, &outer);
    // The walk over the outer paths follows the same rule as the bounds: one visit, although the
    // group holds two paths.
    EXPECT_EQ(1, outer);
}

TEST(TShapeGroup, ACloneIsEqualAndSharesNothing) {
    TShapeGroup group;
    group.AddChild(NewSquare(0, 0, 1, 1));
    auto* inner = new TShapeGroup;
    inner->AddChild(NewSquare(2, 2, 3, 3));
    group.AddChild(inner);
    std::unique_ptr<TShape2D> copy(group.Clone());
    EXPECT_TRUE(group.IsEqual(copy.get()));
    EXPECT_TRUE(group.IsSameStructure(copy.get()));
    // Path numbers run through nested groups, so path 2 is the square inside the inner group.
    // Different addresses here prove that the copy goes deeper than the direct children.
    EXPECT_NE(group.GetNthPath(2), copy->GetNthPath(2));
    // The transform is built by a lambda that is called on the spot. Moving one path of the copy
    // by 1 breaks equality but not sameness of structure, which does not look at positions.
    copy->GetNthPath(2)->ApplyTransform([] {
        TDrawTransform t;
        t.SetOffset({1, 0});
        return t;
    }(), false);
    EXPECT_FALSE(group.IsEqual(copy.get()));
    EXPECT_TRUE(group.IsSameStructure(copy.get()));
    // AssignTo brings the positions of this group into the copy, which works on two groups of the
    // same structure; the moved path is back in place afterwards.
    group.AssignTo(*copy);
    EXPECT_TRUE(group.IsEqual(copy.get()));

    IdentityMapper mapper;
    // Setting the link on the group reaches the nested paths and their points. The clone is
    // expected to carry both the mapper pointer and the value 3 down to the same depth.
    group.SetLink(&mapper, 3);
    std::unique_ptr<TShape2D> linked(group.Clone());
    EXPECT_TRUE(group.IsEqual(linked.get())) << "the children keep the link value";
    EXPECT_EQ(&mapper, linked->GetNthPath(2)->GetLink());
    EXPECT_EQ(3, linked->GetNthPath(2)->GetFirstPoint()->link);
}

TEST(TShapeGroup, MovingTheSelectionMovesTheBoundsWithIt) {
    TShapeGroup root;
    auto* group = new TShapeGroup;
    group->AddChild(NewSquare(0, 0, 10, 10));
    root.AddChild(group);
    root.AddChild(NewSquare(20, 0, 30, 10));
    // Asking for the bounds before the move is essential: it fills the cache whose invalidation
    // the last expectation checks.
    EXPECT_EQ((TShapeBounds{0, 30, 0, 10}), root.GetBounds());
    group->SetSelected(true, false, nullptr);
    root.MoveSelected({0, 5}, true, false);
    EXPECT_EQ((TShapeBounds{0, 10, 5, 15}), group->GetBounds());
    // The moved group now spans y 5 to 15 while the unselected square stays at 0 to 10, so the
    // union is 0 to 15. The old maximum of 10 would mean that the root kept its cached value.
    EXPECT_EQ((TShapeBounds{0, 30, 0, 15}), root.GetBounds()) << "cached bounds were invalidated";
}

TEST(TShapeGroup, SelectedGroupsCountAsOneOrByTheirContent) {
    TShapeGroup group;
    group.AddChild(NewSquare(0, 0, 1, 1));
    group.AddChild(NewSquare(2, 2, 3, 3));
    struct Case {
        bool selected;
        int32_t type;
        bool inside;
        TShapeSelectFilter filter;
        int32_t count;
    };
    TShapeSelectFilter descend, compound;
    descend.descend = 1;
    compound.compoundOnly = 1;
    // A selected group counts as 1 from outside. Asking inside it, or with descend set, counts its
    // two children instead. With compoundOnly it counts only while its type is a compound path,
    // and an unselected group gives 0 even with descend.
    const Case cases[] = {
        {false, kDrawPlainGroup, false, {}, 0},        {true, kDrawPlainGroup, false, {}, 1},
        {true, kDrawPlainGroup, false, compound, 0},   {true, kDrawCompoundPath, false, compound, 1},
        {true, kDrawPlainGroup, true, {}, 2},          {true, kDrawPlainGroup, false, descend, 2},
        {false, kDrawPlainGroup, false, descend, 0},
    };
    for (const Case& c : cases) {
        group.SetSelected(c.selected, false, nullptr);
        TDrawFillMode mode;
        mode.type = c.type;
        group.SetFillMode(mode);
        EXPECT_EQ(c.count, group.CountSelected(c.inside, c.filter)) << &c - cases;
        TPointerList list;
        // Collecting must agree with counting for the same arguments; the difference of the
        // pointers gives the index of the failing case.
        group.CollectSelected(c.inside, c.filter, list);
        EXPECT_EQ(c.count, list.Count()) << &c - cases;
    }
}

namespace {

/// A text that rebuilds itself as a new text at the size, counting the rebuilds.
class TSizedText final : public TTextShape {
public:
    // The counter belongs to the test and is only pointed to, so it must outlive the text and
    // everything rebuilt from it.
    explicit TSizedText(int* rebuilds) : fRebuilds(rebuilds) {}
    // The requested size plays no role. The new text gets the same counter, so rebuilding a
    // replacement as well would push the total above the expected 2.
    TShape2D* RebuildAtSize(float) override {
        ++*fRebuilds;
        return new TSizedText(fRebuilds);
    }

private:
    int* fRebuilds;
};

} // namespace

TEST(TShapeGroup, ResizeTextsRebuildsEveryTextAndVisitsTheRest) {
    int rebuilds = 0;
    TShapeGroup group;
    auto* first = new TSizedText(&rebuilds);
    auto* path = new TCountingPath;
    auto* second = new TSizedText(&rebuilds);
    group.AddChild(first);
    group.AddChild(path);
    group.AddChild(second);
    // The list goes from [first, path, second] to [path, new text, new text]. The pointers first
    // and second are not used after this call, since other objects have taken their places.
    EXPECT_TRUE(group.ResizeTexts(12));
    EXPECT_EQ(2, rebuilds);
    EXPECT_EQ(1, path->visits);
    ASSERT_EQ(3, group.CountChildren());
    EXPECT_EQ(path, group.GetChild(1)) << "the rebuilt texts go to the end";
    EXPECT_EQ(kShapeText, group.GetChild(2)->GetKind());
    EXPECT_EQ(&group, group.GetChild(3)->GetParent());
}

// Orientation ================================================================================

TEST(TShapeGroup, NestedOutlinesOfACompoundGroupAlternate) {
    struct Case {
        const char* name;
        std::vector<std::vector<float>> squares; // x0, y0, x1, y1, clockwise
        std::vector<int32_t> windings; // after orienting, in child order
    };
    // The outermost outline winds 1, the next one inward -1, the one inside that 1 again. In the
    // first case child 1 is the middle square, so the list starts with -1: nesting decides, not
    // child order. In the second case the two separate outer squares both get 1.
    const Case cases[] = {
        {"three nested", {{2, 2, 8, 8, 0}, {0, 0, 10, 10, 1}, {4, 4, 6, 6, 1}}, {-1, 1, 1}},
        {"two with holes",
         {{0, 0, 10, 10, 1}, {2, 2, 8, 8, 0}, {20, 0, 32, 10, 1}, {22, 2, 28, 8, 0}},
         {1, -1, 1, -1}},
    };
    for (const Case& c : cases) {
        TShapeGroup group;
        TDrawFillMode compound;
        compound.type = kDrawCompoundPath;
        group.SetFillMode(compound);
        for (const auto& s : c.squares) group.AddChild(NewSquare(s[0], s[1], s[2], s[3], s[4] != 0));
        group.SetOrientation(0, true);
        std::vector<int32_t> windings;
        for (int32_t i = 1; i <= group.CountChildren(); ++i)
            windings.push_back(static_cast<TPathShape*>(group.GetChild(i))->Winding());
        EXPECT_EQ(c.windings, windings) << c.name;
        // The clockwise flags of the table already match the expected windings, 1 with 1 and 0
        // with -1, so no path should come out marked as reversed.
        for (int32_t i = 1; i <= group.CountChildren(); ++i)
            EXPECT_FALSE(static_cast<TPathShape*>(group.GetChild(i))->IsReversed()) << c.name << " " << i;
    }
}

// Hit testing ================================================================================

TEST(TShapeGroup, ChoosingAmongChildrenTakesTheSmallestHit) {
    TShapeGroup group;
    THitPath* large = NewHitSquare(0, 0, 20, 20);
    THitPath* small = NewHitSquare(5, 5, 10, 10);
    // Both this square and small measure 5 by 5, which makes a tie. Its box does not contain the
    // tested point 6,6, but a THitPath answers everywhere, so it still competes.
    THitPath* equal = NewHitSquare(0, 5, 5, 10);
    group.AddChild(large);
    group.AddChild(small);
    group.AddChild(equal);
    const HitAnswer answer = HitTestAt(group, 6, 6, true, 1, nullptr);
    EXPECT_TRUE(answer.found);
    EXPECT_EQ(small, answer.shape) << "the smaller bounds win, the first of equals stays";
    EXPECT_EQ(kShapePartSegment, answer.part);
    EXPECT_EQ(7, answer.detail1);
}

TEST(TShapeGroup, BoundsCornersAreHitWithAMapperOnly) {
    TShapeGroup group;
    group.AddChild(NewSquare(0, 0, 10, 10));
    IdentityMapper mapper;
    struct Case {
        int16_t h, v;
        TPointMapper* mapper;
        bool found;
        int32_t d1, d2;
    };
    // The details name the corner, first the x side, then the y side: 9,12 is near 10,10 and gives
    // 1 and 1. The point 8,-2 is 2 away from 10,0 on both axes and still hits, while 13,0 is 3
    // away and misses.
    const Case cases[] = {{11, 1, &mapper, true, 1, 0},  {8, -2, &mapper, true, 1, 0}, {0, 0, &mapper, true, 0, 0},
                          {9, 12, &mapper, true, 1, 1},  {5, 5, &mapper, false, 0, 0}, {13, 0, &mapper, false, 0, 0},
                          {11, 1, nullptr, false, 0, 0}};
    for (const Case& c : cases) {
        const HitAnswer answer = HitTestAt(group, c.h, c.v, false, kShapePartBoundsCorner, c.mapper);
        EXPECT_EQ(c.found, answer.found) << c.h << "," << c.v;
        if (!c.found) continue;
        EXPECT_EQ(&group, answer.shape);
        EXPECT_EQ(kShapePartBoundsCorner, answer.part);
        EXPECT_EQ(c.d1, answer.detail1) << c.h << "," << c.v;
        EXPECT_EQ(c.d2, answer.detail2) << c.h << "," << c.v;
    }
    // Asking for the whole shape works without a mapper, unlike the corners, and names the group
    // itself rather than the child under the point.
    const HitAnswer whole = HitTestAt(group, 5, 5, false, kShapePartWhole, nullptr);
    EXPECT_EQ(&group, whole.shape);
    EXPECT_EQ(kShapePartWhole, whole.part);
}

class TLongPressTest : public ::testing::Test {
protected:
    TLongPressTest() {
        // The long press measures its time on this clock. The virtual one must be active before
        // any hit test, so that time moves only when the test moves it.
        winapi::UseVirtualClock(16 * 1000);
        fPlatform.SetMouse({40, 30});
        fPlatform.SetButtonsDown(true, false);
        // Each pause advances the virtual clock by the requested time, so waiting for the long
        // press ends at once in real time. Without this hook the clock would stand still while the
        // button stays down.
        fPlatform.SetPauseHook([](int32_t milliseconds) { winapi::AdvanceClock(uint64_t(milliseconds)); });
        fFirst = NewHitSquare(0, 0, 20, 20);
        fSecond = NewHitSquare(5, 5, 10, 10);
        fGroup.AddChild(fFirst);
        fGroup.AddChild(fSecond);
        // The selection shows up in the popup text, where the second item is written as +2 and the
        // unselected first one as plain 1.
        fSecond->SetSelected(true, false, nullptr);
    }
    // The virtual clock is set outside the fixture, so it has to be given back or later tests
    // would run on a stopped clock.
    ~TLongPressTest() override { winapi::UseSystemClock(); }

    THeadlessPlatform fPlatform{"/nowhere/tessera"};
    KView fView;
    TShapeGroup fGroup;
    THitPath* fFirst;
    THitPath* fSecond;
};

TEST_F(TLongPressTest, ALongPressChoosesFromAPopupOfTheChildren) {
    fPlatform.SetPopupChoice(1);
    // The popup overrules the size rule: choice 1 returns the large first square, although the
    // second one is smaller and would win without a popup.
    const HitAnswer first = HitTestAt(fGroup, 7, 8, true, 1, nullptr, &fView);
    EXPECT_EQ(fFirst, first.shape);
    fPlatform.SetPopupChoice(2);
    const HitAnswer second = HitTestAt(fGroup, 7, 8, true, 1, nullptr, &fView);
    EXPECT_TRUE(second.found);
    EXPECT_EQ(fSecond, second.shape);
    // A shape picked from the popup is reported as a whole. The part that THitPath answers by
    // itself would be kShapePartSegment.
    EXPECT_EQ(kShapePartWhole, second.part);
    EXPECT_EQ((std::vector<std::string>{"TrackSubMenu 7 8: 1|+2", "TrackSubMenu 7 8: 1|+2"}), fPlatform.PopupCalls());
}

TEST_F(TLongPressTest, DismissingThePopupFailsSilently) {
    // No popup choice is set in this test, which stands for dismissing the menu. The hit test then
    // does not return but raises a failure with number 0 and the silent message, so callers have
    // to expect leaving this way.
    const auto failure = CatchRaisedFailure([&] { HitTestAt(fGroup, 7, 8, true, 1, nullptr, &fView); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(0, failure->Number());
    EXPECT_EQ(kSilentFailureMessage, failure->Message());
    EXPECT_EQ(1u, fPlatform.PopupCalls().size());
}

TEST_F(TLongPressTest, WithoutALongPressOrAViewTheSmallestHitWins) {
    // With choice 1 prepared, a popup would return the first square. Getting the second one each
    // time shows that none was opened, which the empty call list at the end confirms.
    fPlatform.SetPopupChoice(1);
    EXPECT_EQ(fSecond, HitTestAt(fGroup, 7, 8, true, 1, nullptr, nullptr).shape) << "no view";
    fPlatform.SetButtonsDown(false, false);
    EXPECT_EQ(fSecond, HitTestAt(fGroup, 7, 8, true, 1, nullptr, &fView).shape) << "button up";
    // The button goes down again so that the extra modifier is the only condition that differs
    // from a valid long press.
    fPlatform.SetButtonsDown(true, false);
    fPlatform.SetModifierKeys(2);
    EXPECT_EQ(fSecond, HitTestAt(fGroup, 7, 8, true, 1, nullptr, &fView).shape) << "extra modifier";
    EXPECT_TRUE(fPlatform.PopupCalls().empty());
}

}  // namespace TShape2DTestFile
