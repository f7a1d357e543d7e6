/*
 * Checks how views behave in windows whose peer and port record what they are asked to do:
 * invalidated rectangles, clip calls, origin and offset. Coordinates go from a view through its
 * port, which has a 16-bit origin and a 32-bit remainder, to the window's device. Other tests read
 * views from bytes written in memory, or follow drawers through a shared log that must be cleared
 * before it is read. Rectangles are written top, left, bottom, right and 32-bit points v then h,
 * while 16-bit points are h then v. A superview owns its subviews, so tests hold those as plain
 * pointers.
 */
#include "framework/KView.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KApplication.h"
#include "framework/KDrawer.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/DrawingTestPlatform.h"
#include "framework/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace KViewTestFile {

using namespace view_test;

namespace {

// Where a view point lands on the window's device: its port point less the port origin that
// focusing the view sets.
Point32 DevicePoint(const KView& view, Point32 point) {
    // The result has 32-bit fields because the difference of two 16-bit values can lie outside 16
    // bits.
    const Point16 port = view.ViewToPortPoint(point);
    return {port.v - view.GetOrigin16().v, port.h - view.GetOrigin16().h};
}

bool Covered(const std::vector<Rect16>& rects, Point16 point) {
    for (const Rect16& rect : rects)
        if (rect.ContainsPoint(point)) return true;
    return false;
}

int32_t Area(const std::vector<Rect16>& rects) {
    // Overlapping rectangles count twice, so the sum is the number of pixels covered only when the
    // rectangles are disjoint. A test that expects an exact sum therefore also notices a place
    // invalidated twice.
    int32_t area = 0;
    for (const Rect16& rect : rects) area += (rect.bottom - rect.top) * (rect.right - rect.left);
    return area;
}

// The text has to match the entry that the recording port keeps for a clip call, since the calls
// are compared as strings.
std::string ClipText(const Rect16& rect) {
    std::ostringstream text;
    text << "clip " << rect;
    return text.str();
}

// A view that reads from a stream of its own bytes.
std::unique_ptr<KView> ReadViewBytes(resource_test::Bytes bytes) {
    // The stream gets a pointer into bytes, so the parameter is held by value and outlives the
    // stream declared after it.
    TMemoryStream stream(bytes.data(), int32_t(bytes.size()), kStreamReadable);
    KObject* object = nullptr;
    ReadObjectRef(stream, object);
    return std::unique_ptr<KView>(dynamic_cast<KView*>(object));
}

// What the drawers of the tests hear, in order ("removed <tag>", "frame <tag>", "gone <tag>").
std::vector<std::string> gDrawerLog;

// A drawer that logs its hooks and, in phase 0, draws `margin` pixels around the view.
class TLoggingDrawer final : public KDrawer {
public:
    // The owned flag decides whether a drawer list deletes the drawer when it releases it. A
    // drawer on a test's stack has to pass false, or it would be destroyed twice.
    TLoggingDrawer(std::string tag, uint8_t phase, int16_t margin, bool owned)
        : fTag(std::move(tag)), fMargin(margin) {
        SetPhase(phase);
        SetOwned(owned);
    }
    ~TLoggingDrawer() override { gDrawerLog.push_back("gone " + fTag); }
    void DrawerRemoved(KView&) override { gDrawerLog.push_back("removed " + fTag); }
    void FrameChanged(KView&, const Rect32&, const Rect32&, int32_t) override {
        gDrawerLog.push_back("frame " + fTag);
    }
    // A negative inset grows the rectangle: with a margin of 2, {10, 10, 30, 30} becomes {8, 8,
    // 32, 32}.
    void AdjustDrawRect(Rect16& rect) override { rect.Inset({int16_t(-fMargin), int16_t(-fMargin)}); }

private:
    std::string fTag;
    int16_t fMargin;
};

// A view with one drawer from the start.
class TDrawnView final : public KView {
public:
    // The drawer is attached in the constructor, so it is already there when InitView places the
    // view in a window.
    explicit TDrawnView(KDrawer* drawer) {
        fDrawers = new KDrawerList;
        fDrawers->AddDrawer(drawer, 10);
    }
};

// A drawer list that a stream names: it holds one owned logging drawer.
class TStreamDrawerList final : public KDrawerList {
public:
    // Takes nothing from the stream, so what the list holds does not depend on the bytes of its
    // record.
    void ReadFrom(TStream&) override { AddDrawer(new TLoggingDrawer("streamed", 1, 0, true), 20); }
};
TRegisteredClass<TStreamDrawerList> gStreamDrawerListClass("TStreamDrawerList");

} // namespace

// Origins ------------------------------------------------------------------------------------------

TEST(KView, FarExtentsKeepA16BitOriginAndARemainderOf1024s) {
    struct Case {
        Point32 location, size, scroll; // scroll: the offset given to SetTranslation
        bool beyond;                    // the extent passes +-32752
    };
    // The second and third rows stand on the two sides of the limit: a size of 32752 keeps the
    // whole origin in 16 bits, one pixel more switches to the split form. A split may still leave
    // a remainder of zero, as in the third row, where the totals are just -10 and -20.
    const Case kCases[] = {
        {{10, 20}, {100, 200}, {0, 0}, false},          {{10, 20}, {32752, 32752}, {0, 0}, false},
        {{10, 20}, {32753, 100}, {0, 0}, true},         {{0, 0}, {100, 100}, {50000, 0}, true},
        {{30, 40}, {100, 100}, {-40000, -70000}, true}, {{30, 40}, {200000, 300000}, {123456, 654321}, true},
        {{-5, 7}, {100, 40000}, {0, 33000}, true},
    };
    for (const Case& c : kCases) {
        std::unique_ptr<KWindow> window(NewShownWindow(500, 500));
        KView* view = NewView(window.get(),
                              {c.location.v, c.location.h, c.location.v + c.size.v, c.location.h + c.size.h});
        view->SetTranslation(c.scroll, false);
        const Point32 remainder = view->GetOriginRemainder();
        const Point16 origin = view->GetOrigin16();
        // The unsplit origin, which remainder and 16-bit origin must add up to. An offset of 50000
        // on a view at 0 gives -50000, which can split into -49152 (48 times 1024) and -848.
        const Point32 full = view->GetTranslation() - c.location; // the window's origin is 0
        if (c.beyond) {
            // The remainder of a negative multiple of 1024 is 0 in C++ too, so the same check
            // serves for scrolling in both directions.
            EXPECT_EQ(0, remainder.v % 1024) << c.scroll;
            EXPECT_EQ(0, remainder.h % 1024) << c.scroll;
            EXPECT_LT(std::abs(origin.v), 1024) << c.scroll;
            EXPECT_LT(std::abs(origin.h), 1024) << c.scroll;
            EXPECT_EQ(full, (remainder + Point32{origin.v, origin.h})) << c.scroll;
        } else {
            EXPECT_EQ(Point32{}, remainder) << c.size;
            EXPECT_EQ(full.ToPoint16(), origin) << c.size;
        }
        // The top-left of what shows, however far from the origin, lands where the view is.
        const Point32 near = view->GetTranslation() + Point32{5, 7};
        // Once the remainder is taken away the point fits 16 bits. If the conversion narrowed the
        // point first, it would be clamped and the comparison below would fail.
        const Point16 port = view->ViewToPortPoint(near);
        EXPECT_EQ(near - remainder, (Point32{port.v, port.h})) << "clamped " << c.scroll;
        EXPECT_EQ((c.location + Point32{5, 7}), DevicePoint(*view, near)) << c.scroll;
    }
}

TEST(KView, SubviewOfAScrolledViewDrawsWhereItsSuperviewDoes) {
    std::unique_ptr<KWindow> window(NewShownWindow(500, 500));
    KView* content = NewView(window.get(), {10, 20, 200000, 300});
    KView* item = NewView(content, {150000, 40, 150030, 90});
    // With this offset the content shows its own v 149990 at its top. The item at 150000 therefore
    // lands at 10 + 10 = 20 on the device, and its h of 40 at 20 + 40 = 60.
    content->SetTranslation({-149990, 0}, false);
    ASSERT_NE(Point32{}, content->GetOriginRemainder());
    // The item's top-left is 10 pixels below what the content shows at its top.
    EXPECT_EQ((Point32{20, 60}), DevicePoint(*item, item->GetExtent().Corner(0)));
    // The same spot named in two coordinate systems must reach one device point, although the
    // item's own coordinates are small and the content's are beyond 16 bits.
    EXPECT_EQ(DevicePoint(*content, {150000, 40}), DevicePoint(*item, {0, 0}));
    // The whole item shows.
    EXPECT_EQ(item->GetExtent(), item->GetVisibleRect());
}

TEST(KView, VisibleRectangleIsWhatNoSuperviewClipsAway) {
    std::unique_ptr<KWindow> window(NewShownWindow(500, 500));
    KView* box = NewView(window.get(), {10, 10, 110, 110});
    // The box is 100 by 100, so of this 50 by 50 view just v 80 to 100 and h 90 to 100 lie inside
    // it.
    KView* overhanging = NewView(box, {80, 90, 130, 140});
    KView* outside = NewView(box, {200, 200, 250, 250});
    EXPECT_EQ((Rect32{0, 0, 20, 10}), overhanging->GetVisibleRect());
    EXPECT_EQ((Rect16{0, 0, 20, 10}), overhanging->GetPortVisibleRect());
    EXPECT_TRUE(outside->GetVisibleRect().IsEmpty());
    // A view that does not show at all gives the all-zero rectangle here, not some empty rectangle
    // with leftover coordinates.
    EXPECT_EQ(Rect16{}, outside->GetPortVisibleRect());
    // Moving the box reaches the subviews.
    box->SetLocation({-100, -100}, false);
    // The box now ends at 0 on both axes, outside the window. The subview's own frame did not
    // change, so a visible rectangle remembered from before the move would be stale.
    EXPECT_TRUE(overhanging->GetVisibleRect().IsEmpty());
}

// Dialog units ------------------------------------------------------------------------------------

TEST(KView, StreamLocationsAndSizesFollowTheDialogFont) {
    struct Case {
        int16_t unitH, unitV;
        const char* className;
        Point32 location, size; // {v, h}
    };
    // The stream says location (v 40, h 16) and size (v 16, h 8).
    const Case kCases[] = {
        {8, 16, "KView", {40, 16}, {16, 8}},   // the standard font: nothing is scaled
        {10, 20, "KView", {50, 20}, {20, 10}}, // corners scaled: (16, 40) becomes (20, 50)
        {16, 32, "KView", {80, 32}, {32, 16}},
        {10, 16, "KView", {40, 16}, {16, 8}},    // only one unit larger: nothing
        {6, 12, "KView", {40, 16}, {16, 8}},     // smaller: nothing
        {10, 20, "KWindow", {40, 16}, {20, 10}}, // a window's location is in pixels
    };
    for (const Case& c : kCases) {
        // The units are set before the view is read, because the scaled location and size are
        // already in place when reading returns.
        THeadlessPlatform platform("/nowhere/tessera");
        platform.SetDialogBaseUnits(c.unitH, c.unitV);
        ViewDescription description;
        description.className = c.className;
        description.location = {40, 16};
        description.size = {16, 8};
        // The size comes from scaling both corners. With units of 10 by 20 the far corner at h 24,
        // v 56 becomes h 30, v 70, which less the near corner at h 20, v 50 leaves a width of 10
        // and a height of 20.
        std::unique_ptr<KView> view =
            ReadViewBytes(StreamBytes([&](TObjectStreamWriter& w) { WriteView(w, description); }));
        ASSERT_TRUE(view);
        EXPECT_EQ(c.location, view->GetLocation()) << c.unitH << "x" << c.unitV << " " << c.className;
        EXPECT_EQ(c.size, view->GetSize()) << c.unitH << "x" << c.unitV << " " << c.className;
    }
}

TEST(KView, ViewsMadeInCodeAreInDialogUnitsToo) {
    THeadlessPlatform platform("/nowhere/tessera");
    platform.SetDialogBaseUnits(10, 20);
    std::unique_ptr<KView> root(new KView);
    KView* view = NewView(root.get(), {40, 16, 56, 24});
    // Both units are 1.25 times the standard ones, so top 40 becomes 50, left 16 becomes 20,
    // bottom 56 becomes 70 and right 24 becomes 30.
    EXPECT_EQ((Rect32{50, 20, 70, 30}), view->GetFrame());
}

// Layout ------------------------------------------------------------------------------------------

TEST(KView, SizeDeterminersDecideWhatFollowsTheWindow) {
    struct Case {
        int32_t horizontal, vertical;
        Rect32 expected; // after the window grows from 200 x 300 to 210 x 330
    };
    const Rect32 start{10, 20, 60, 120};
    // Filling keeps the left edge and takes the window's width, so the right edge is 20 + 330 =
    // 350. Centring on either axis centres on both and keeps the size of 50 by 100: (210 - 50) / 2
    // = 80 and (330 - 100) / 2 = 115.
    const Case kCases[] = {
        {kSizeFollowSuperView, kSizeKeepCurrent, {10, 20, 60, 150}}, // grows by 30
        {kSizeKeepCurrent, kSizeKeepCurrent, start},                 // keeps its size
        {kSizeFollowSuperView, kSizeFollowSuperView, {10, 20, 70, 150}},
        {2, kSizeStored, start},
        {kSizeFillSuperView, kSizeKeepCurrent, {10, 20, 60, 350}}, // the window's width
        {kSizeFillSuperView, kSizeCentred, {80, 115, 130, 215}},   // centred, no fill
        {kSizeCentred, kSizeFollowSuperView, {80, 115, 130, 215}}, // centred, no growth
    };
    for (const Case& c : kCases) {
        std::unique_ptr<KWindow> window(NewShownWindow(200, 300));
        KView* view = NewView(window.get(), start, c.horizontal, c.vertical);
        // The window grows by 10 vertically and 30 horizontally. The two amounts differ, so a rule
        // applied to the wrong axis gives a wrong frame.
        window->SetFrame({0, 0, 210, 330}, false, true);
        EXPECT_EQ(c.expected, view->GetFrame()) << c.horizontal << "/" << c.vertical;
    }
}

TEST(KView, AdjustFramesAppliesTheRulesDownTheTree) {
    std::unique_ptr<KWindow> window(NewShownWindow(200, 300));
    KView* band = NewView(window.get(), {10, 5, 40, 50}, kSizeFillSuperView, kSizeKeepCurrent);
    // Being centred on one axis overrides the fill on the other, so the view keeps its width of
    // 40.
    KView* centred = NewView(window.get(), {0, 0, 20, 40}, kSizeFillSuperView, kSizeCentred);
    // The band's frame changes; its own subview follows through the resize.
    KView* inner = NewView(band, {0, 0, 30, 45}, kSizeFollowSuperView, kSizeKeepCurrent);
    // The band widens from 45 to the window's 300 and reaches from 5 to 305, and its subview
    // follows by the same 255 pixels, from 45 to 300. The centred view lands at (200 - 20) / 2 =
    // 90 and (300 - 40) / 2 = 130.
    window->AdjustFrames();
    EXPECT_EQ((Rect32{10, 5, 40, 305}), band->GetFrame());
    EXPECT_EQ((Rect32{0, 0, 30, 300}), inner->GetFrame());
    EXPECT_EQ((Rect32{90, 130, 110, 170}), centred->GetFrame());
}

TEST(KView, TheRulesStartFromTheCurrentFrameAndAResultOtherThanTheFrameIsTaken) {
    // A view whose rules start from a size of its own (as a table starts from its cells').
    class TContentSized final : public KView {
    public:
        // The position comes from the real frame and the size from the content, so the result
        // differs from GetFrame even when the rules themselves add nothing.
        Rect32 GetCurrentFrame() override {
            Rect32 frame = GetFrame();
            frame.bottom = frame.top + fContent.v;
            frame.right = frame.left + fContent.h;
            return frame;
        }
        Point32 fContent{25, 35};
    };
    std::unique_ptr<KWindow> window(NewShownWindow(200, 300));
    auto* view = new TContentSized;
    // The size given here is not the content's 25 by 35, so AdjustFrames has a difference to take
    // over.
    view->InitView(nullptr, window.get(), {10, 20}, {50, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
    view->AdjustFrames();
    EXPECT_EQ((Rect32{10, 20, 35, 55}), view->GetFrame());
    // The view does not move or resize at this point. The new content size comes into its frame
    // when the window's resize makes it work out its frame again.
    view->fContent = {40, 45};
    window->SetFrame({0, 0, 210, 330}, false, true);
    EXPECT_EQ((Rect32{10, 20, 50, 65}), view->GetFrame()) << "the superview's resize takes it too";
}

// Tree --------------------------------------------------------------------------------------------

TEST(KView, FindSubViewSearchesEarlierSubtreesFirst) {
    std::unique_ptr<KView> root(new KView);
    KView* first = NewView(root.get(), {0, 0, 10, 10});
    KView* deep = NewView(first, {0, 0, 5, 5});
    KView* second = NewView(root.get(), {0, 0, 10, 10});
    deep->SetId('item');
    second->SetId('item');
    root->SetId('root');
    // The deep view wins although the second one is closer to the root, because the whole subtree
    // of the first subview is searched before its sibling.
    EXPECT_EQ(deep, root->FindSubView('item'));
    // The search takes in the view it starts from, not just the views below it.
    EXPECT_EQ(root.get(), root->FindSubView('root'));
    EXPECT_EQ(nullptr, root->FindSubView('none'));
    EXPECT_EQ(second, second->FindSubView('item'));
}

TEST(KView, AddingMovesAViewBetweenSuperviews) {
    std::unique_ptr<KView> left(new KView), right(new KView);
    KView* view = NewView(left.get(), {0, 0, 10, 10});
    EXPECT_EQ(left.get(), view->GetNextHandler());
    right->AddSubView(view);
    right->AddSubView(view); // once only
    EXPECT_EQ(0, left->CountSubViews());
    EXPECT_EQ(1, right->CountSubViews());
    EXPECT_EQ(right.get(), view->GetSuperView());
    // The next handler left with the old superview and came with the new one.
    EXPECT_EQ(right.get(), view->GetNextHandler());
    // A null view is a failure, while a view that belongs to another superview is ignored, as the
    // next call shows.
    EXPECT_FAILURE(right->RemoveSubView(nullptr), -5);
    left->RemoveSubView(view); // not its subview: nothing
    EXPECT_EQ(right.get(), view->GetSuperView());
}

TEST(KView, RemovingTheTargetsSubtreeHandsTheTargetsToTheWindow) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new KApplication;
    std::unique_ptr<KWindow> window(NewShownWindow(200, 200));
    KView* panel = NewView(window.get(), {0, 0, 100, 100});
    KView* field = NewView(panel, {10, 10, 20, 90});
    // The application and the window each keep a target of their own, so both are set to see that
    // removing the panel corrects both.
    application->SetTarget(field);
    window->SetTarget(field);
    // The target is not the panel itself but a view inside it, so the removal has to look through
    // the whole subtree.
    window->RemoveSubView(panel);
    EXPECT_EQ(window.get(), application->GetTarget());
    EXPECT_EQ(window.get(), window->GetTarget());
    EXPECT_EQ(nullptr, panel->GetNextHandler());
    // Once removed, the panel belongs to the caller, and deleting it takes its field along.
    delete panel;
    // The window is the application's target by now and hands it to the application as it is
    // destroyed, so the application has to be deleted after it.
    window.reset();
    delete application;
}

TEST(KView, DestroyingTheTargetHandsItOn) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new KApplication;
    KWindow* window = NewShownWindow(200, 200);
    KView* field = NewView(window, {10, 10, 20, 90});
    application->SetTarget(field);
    // The field is deleted while still a subview, so its destruction also has to take it out of
    // the window, which is deleted later.
    delete field;
    EXPECT_EQ(window, application->GetTarget());
    delete window; // the window itself hands the target to the application
    EXPECT_EQ(application, application->GetTarget());
    delete application;
}

TEST(KView, HidingTheWindowsTreeDropsTheTarget) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new KApplication;
    std::unique_ptr<KWindow> window(NewShownWindow(200, 200));
    KView* field = NewView(window.get(), {10, 10, 20, 90});
    application->SetTarget(field);
    window->SetTarget(field);
    // The application's target falls back to the application, while the window keeps its own
    // target through the change.
    window->WindowChanged(nullptr);
    EXPECT_EQ(application, application->GetTarget());
    EXPECT_EQ(window.get(), window->GetTarget());
    window.reset();
    delete application;
}

TEST(KView, WeakReferencesAndTheCountedReferenceForgetADeletedView) {
    auto* view = new KView;
    KView* holder = view;
    // The view keeps the address of holder and writes null there when it is destroyed, so the
    // variable has to outlive the view or be withdrawn first.
    view->AddWeakReference(&holder);
    KViewReference* counted = view->GetViewReference();
    counted->AddRef();
    counted->AddRef();
    counted->Release(); // still counted and attached: stays
    EXPECT_EQ(counted, view->GetViewReference());
    delete view;
    EXPECT_EQ(nullptr, holder);
    // The count is still one here, so the reference object outlives its view, answers null and
    // refuses focus until the last release.
    EXPECT_EQ(nullptr, counted->GetView());
    EXPECT_FALSE(counted->FocusView());
    counted->Release(); // frees itself (the leak checker would see it otherwise)

    // Released while the view lives: the view keeps it and frees it with itself.
    auto* other = new KView;
    // The count goes from zero to one and back. Reaching zero does not free the reference while
    // its view is attached, otherwise deleting the view would free it a second time.
    other->GetViewReference()->AddRef();
    other->GetViewReference()->Release();
    delete other;
}

// Focus and clip ----------------------------------------------------------------------------------

TEST(KView, FocusSetsTheOriginAndNarrowsTheClipThroughClippingSuperviews) {
    TRecordingPeer* peer = nullptr;
    std::unique_ptr<KWindow> window(NewShownWindow(400, 400, &peer));
    KView* panel = NewView(window.get(), {10, 20, 110, 220});
    panel->SetClips(true);
    // The field does not clip itself, so the clip recorded below comes from the panel alone.
    KView* field = NewView(panel, {5, 5, 50, 50});
    TViewPort& port = peer->Port();

    ASSERT_TRUE(field->Focus(true, nullptr));
    EXPECT_EQ(field->GetOrigin16(), port.GetOrigin());
    // The field lies at v 10 + 5 = 15 and h 20 + 5 = 25 in the window. The origin is the negative
    // of that, written h first.
    EXPECT_EQ((Point16{-25, -15}), port.GetOrigin());
    EXPECT_EQ(field, window->GetFocusedView());
    EXPECT_EQ(field, window->GetClipView());
    // The panel's rectangle, given in the field's port coordinates: on the device it is the
    // panel's frame in the window.
    const Rect16 panelClip{-5, -5, 95, 195};
    // The reset comes first, so that the clip is narrowed from the window's and not from whatever
    // the port had before. Less the origin, v -5 to 95 becomes 10 to 110 and h -5 to 195 becomes
    // 20 to 220.
    EXPECT_EQ((std::vector<std::string>{"reset", ClipText(panelClip)}), port.ClipCalls());

    port.ClearClipCalls();
    EXPECT_TRUE(field->Focus(true, nullptr)); // focused already: nothing more
    EXPECT_TRUE(port.ClipCalls().empty());

    // Gives up the record of the focused view and of the clip view together. Keeping either would
    // let a later Focus skip work on a port that no longer matches.
    field->InvalidateFocus();
    EXPECT_EQ(nullptr, window->GetFocusedView());
    EXPECT_EQ(nullptr, window->GetClipView());

    // A sibling without clipping superviews only resets the clip.
    KView* sibling = NewView(window.get(), {300, 300, 310, 310});
    ASSERT_TRUE(sibling->Focus(true, nullptr));
    // The calls were cleared before the focus was invalidated, so the single entry also shows that
    // invalidating records no clip call of its own.
    EXPECT_EQ((std::vector<std::string>{"reset"}), port.ClipCalls());
}

TEST(KView, FocusWithClipGivesAViewFocusedWithoutItItsOwnClip) {
    TRecordingPeer* peer = nullptr;
    std::unique_ptr<KWindow> window(NewShownWindow(400, 400, &peer));
    KView* list = NewView(window.get(), {10, 20, 110, 220});
    list->SetClips(true);
    // The label lies wholly below the list, so drawing it under the list's clip would show
    // nothing.
    KView* label = NewView(window.get(), {200, 20, 220, 220});
    TViewPort& port = peer->Port();
    ASSERT_TRUE(list->Focus(true, nullptr)); // the list drew last: the port clips to it
    ASSERT_TRUE(label->Focus(false, nullptr));
    EXPECT_EQ(list, window->GetClipView()) << "focused without clip, the list's clip stays";

    port.ClearClipCalls();
    // The label is the focused view already, so Focus cannot stop at that comparison: when a clip
    // is asked for, the clip view has to match as well.
    ASSERT_TRUE(label->Focus(true, nullptr));
    EXPECT_EQ(label, window->GetClipView());
    EXPECT_EQ((std::vector<std::string>{"reset"}), port.ClipCalls()) << "the window's clip, not the list's";
}

TEST(KView, FocusFailsWithoutAPeerOrWhileHidden) {
    TRecordingPeer* peer = nullptr;
    std::unique_ptr<KWindow> window(NewShownWindow(400, 400, &peer));
    KView* field = NewView(window.get(), {5, 5, 50, 50});
    field->SetShown(false, false);
    EXPECT_FALSE(field->Focus(true, nullptr));
    field->SetShown(true, false);
    peer->SetVisible(false);
    EXPECT_FALSE(field->Focus(true, nullptr));
    peer->SetVisible(true);
    // The window itself is asked here: a minimised peer refuses focus to the root of the tree, not
    // just to its subviews.
    peer->SetWindowState(kWindowStateMinimised, false);
    EXPECT_FALSE(window->Focus(true, nullptr));
    peer->SetWindowState(kWindowStateNormal, false);
    // With the states put back, focusing works again, so the refusals above left nothing behind
    // that blocks it.
    EXPECT_TRUE(field->Focus(true, nullptr));

    std::unique_ptr<KView> loose(new KView);
    EXPECT_FALSE(loose->Focus(true, nullptr));
    EXPECT_FAILURE(loose->ValidatePortRect({0, 0, 1, 1}), -5);
}

TEST(KView, FocusGivesThePortTheRemainder) {
    TRecordingPeer* peer = nullptr;
    std::unique_ptr<KWindow> window(NewShownWindow(400, 400, &peer));
    KView* content = NewView(window.get(), {0, 0, 400, 400});
    // Both offsets are beyond what a 16-bit origin can hold, so the port has to be given a
    // remainder that is not zero.
    content->SetTranslation({100000, 200000}, false);
    ASSERT_TRUE(content->Focus(false, nullptr));
    EXPECT_EQ(content->GetOriginRemainder(), peer->Port().GetOffset());
    ASSERT_TRUE(window->Focus(false, nullptr)); // the focused view changes: no remainder
    EXPECT_EQ(Point32{}, peer->Port().GetOffset());
}

// Invalidation ------------------------------------------------------------------------------------

TEST(KView, MovingRepaintsBothPlacesOrOnlyTheNewlyCoveredOne) {
    struct Probe {
        Point16 point; // window coordinates, h then v
        bool modeZero, modeOther;
    };
    // The last probe lies inside the box around both places, {10, 10, 40, 45}, but in neither of
    // them. It catches a move that invalidates one bounding rectangle.
    const Probe kProbes[] = {
        {{12, 12}, true, false},  // the old place only
        {{44, 39}, true, true},   // the new place only
        {{26, 22}, true, false},  // both
        {{5, 5}, false, false},   // neither
        {{12, 35}, false, false}, // below the old, left of the new
    };
    for (int32_t mode : {0, 1}) {
        TRecordingPeer* peer = nullptr;
        std::unique_ptr<KWindow> window(NewShownWindow(400, 400, &peer));
        KView* view = NewView(window.get(), {10, 10, 30, 30});
        view->SetFrameChangeMode(mode);
        // Making and placing the view may have recorded rectangles too; clearing them leaves just
        // those of the move.
        peer->ClearRecord();
        view->SetLocation({20, 25}, true);
        for (const Probe& p : kProbes)
            EXPECT_EQ(mode == 0 ? p.modeZero : p.modeOther, Covered(peer->Invalidated(), p.point))
                << "mode " << mode << " at " << p.point;
        // Each place is 400 pixels and they share v 20 to 30 by h 25 to 30, which is 50. Both
        // places together are 400 + 400 - 50 = 750, and the newly covered part is 400 - 50 = 350.
        EXPECT_EQ(mode == 0 ? 750 : 350, Area(peer->Invalidated())) << "mode " << mode;
    }
}

TEST(KView, ResizingRepaintsOnlyTheStripsGainedOrLost) {
    struct Case {
        Point32 size;   // new size from {10, 10, 30, 30}
        int16_t margin; // a phase 0 drawer's reach outside the view (0: none)
        std::vector<Rect16> invalidated;
    };
    // The order counts: the right strip comes first, then the bottom one, and both include their
    // common corner. With a margin of 2 the strips begin at the old edge of 30, not at 32, so the
    // pixels the drawer had painted beyond that edge are repainted as well.
    const Case kCases[] = {
        {{25, 40}, 0, {{10, 30, 35, 50}, {30, 10, 35, 50}}}, // grown: new right and bottom strips
        {{15, 10}, 0, {{10, 20, 30, 30}, {25, 10, 30, 30}}}, // shrunk: the strips given up
        {{25, 40}, 2, {{8, 30, 37, 52}, {30, 8, 37, 52}}},   // the drawer's margin too
        {{20, 40}, 0, {{10, 30, 30, 50}}},                   // only wider: the bottom strip is empty
    };
    for (const Case& c : kCases) {
        TRecordingPeer* peer = nullptr;
        std::unique_ptr<KWindow> window(NewShownWindow(400, 400, &peer));
        // The drawer has to be there before the resize, since its reach widens the strips. The
        // drawer list owns it, so it goes with the view.
        KView* view = c.margin ? new TDrawnView(new TLoggingDrawer("edge", 0, c.margin, true)) : new KView;
        view->InitView(nullptr, window.get(), {10, 10}, {20, 20}, kSizeKeepCurrent, kSizeKeepCurrent);
        peer->ClearRecord();
        view->SetSize(c.size, true);
        EXPECT_EQ(c.invalidated, peer->Invalidated()) << c.size << " margin " << c.margin;
    }
}

TEST(KView, InvalidateAllCoversTheVisibleExtentInPortCoordinates) {
    TRecordingPeer* peer = nullptr;
    std::unique_ptr<KWindow> window(NewShownWindow(400, 400, &peer));
    KView* box = NewView(window.get(), {100, 100, 200, 200});
    KView* overhanging = NewView(box, {80, 90, 130, 140});
    peer->ClearRecord();
    overhanging->InvalidateAll();
    // Only the 20 x 10 corner shows; it is given in the view's port coordinates.
    ASSERT_EQ(1u, peer->Invalidated().size());
    const Rect16 rect = peer->Invalidated()[0];
    // In the window the same corner is {180, 190, 200, 200}. The peer receives the rectangle
    // relative to the view, so whoever reads the record has to know which view had the focus.
    EXPECT_EQ((Rect16{0, 0, 20, 10}), rect);

    peer->ClearRecord();
    overhanging->SetShown(false, false);
    overhanging->InvalidateAll();
    EXPECT_TRUE(peer->Invalidated().empty());
}

// Drawers of a view --------------------------------------------------------------------------------

TEST(KView, DrawersHearOfFrameChangesLeavingAndDestruction) {
    gDrawerLog.clear();
    std::unique_ptr<KWindow> window(NewShownWindow(400, 400));
    // Lives on the stack and is not owned. The view is deleted before the end of the test, so its
    // list does not keep a pointer to a dead drawer.
    TLoggingDrawer shared("shared", 1, 0, false);
    auto* view = new TDrawnView(new TLoggingDrawer("own", 1, 0, true));
    view->GetDrawers()->AddDrawer(&shared, 64);
    view->InitView(nullptr, window.get(), {0, 0}, {10, 10}, kSizeKeepCurrent, kSizeKeepCurrent);
    // The drawers are told even though no redraw is asked for. The log was last cleared before
    // InitView, so the single pair of entries shows that placing the view sends no frame change.
    view->SetSize({20, 20}, false);
    EXPECT_EQ((std::vector<std::string>{"frame own", "frame shared"}), gDrawerLog);

    gDrawerLog.clear();
    // Leaving the window tells the drawers but does not take them out of the list, which is why
    // deleting the view below tells both of them once more.
    window->RemoveSubView(view);
    EXPECT_EQ((std::vector<std::string>{"removed own", "removed shared"}), gDrawerLog);

    gDrawerLog.clear();
    delete view;
    // Each drawer is told and released: the owned one is deleted, the shared one stays.
    EXPECT_EQ((std::vector<std::string>{"removed own", "gone own", "removed shared"}), gDrawerLog);
    gDrawerLog.clear();
}

TEST(KView, ANewDrawerListReleasesTheOldOnesDrawersAndIsTheViews) {
    gDrawerLog.clear();
    TLoggingDrawer shared("shared", 1, 0, false);
    auto* view = new TDrawnView(new TLoggingDrawer("old", 1, 0, true));
    view->GetDrawers()->AddDrawer(&shared, 64);
    auto* list = new KDrawerList;
    list->AddDrawer(new TLoggingDrawer("new", 1, 0, true), 30);
    // The view is in no window here, so the entries come from the exchange of lists alone, and the
    // old list's drawers are released before the call returns.
    view->SetDrawerList(list);
    EXPECT_EQ((std::vector<std::string>{"removed old", "gone old", "removed shared"}), gDrawerLog);
    EXPECT_EQ(list, view->GetDrawers());

    gDrawerLog.clear();
    delete view;
    EXPECT_EQ((std::vector<std::string>{"removed new", "gone new"}), gDrawerLog) << "the view owned the new list";
    gDrawerLog.clear();
}

// Stream record -----------------------------------------------------------------------------------

TEST(KView, StreamRecordSetsTheFields) {
    ViewDescription description;
    description.id = 'name';
    description.location = {3, 4};
    description.size = {30, 40};
    description.vertical = kSizeFollowSuperView;
    description.horizontal = kSizeFillSuperView;
    description.shown = false;
    description.canBeTarget = true;
    description.helpId = 77;
    description.reference = 1234;
    ViewDescription child;
    child.id = 'kid ';
    // The same description twice gives two separate subviews, written one after the other behind a
    // count of 2.
    description.subviews = {child, child};
    std::unique_ptr<KView> view =
        ReadViewBytes(StreamBytes([&](TObjectStreamWriter& w) { WriteView(w, description); }));
    ASSERT_TRUE(view);
    EXPECT_EQ(view.get(), view->FindSubView('name'));
    EXPECT_EQ((Rect32{3, 4, 33, 44}), view->GetFrame());
    EXPECT_EQ(kSizeFollowSuperView, view->GetVerticalDeterminer());
    EXPECT_EQ(kSizeFillSuperView, view->GetHorizontalDeterminer());
    EXPECT_FALSE(view->IsShown());
    EXPECT_TRUE(view->CanBeTarget());
    EXPECT_EQ(77, view->GetHelpID());
    EXPECT_EQ(1234, view->GetReferenceValue());
    ASSERT_EQ(2, view->CountSubViews());
    // Subviews are numbered from 1, so 2 is the last of the two. Being read from a stream has to
    // link a subview to its superview and next handler just as AddSubView does.
    EXPECT_EQ(view.get(), view->GetSubView(2)->GetSuperView());
    EXPECT_EQ(view.get(), view->GetSubView(2)->GetNextHandler());
}

TEST(KView, StreamCodesGiveCursorAndContextMenu) {
    struct Case {
        int16_t cursorCode, contextMenu;
        int16_t cursorId;
        int32_t contextMenuId;
    };
    // The cursor code is looked up, not taken as an id: 1 gives 3 and 4 gives 2, while 0 and 7
    // give -1. A context menu of 1 or -1 reads as -1, and 0 and 500 come through unchanged.
    const Case kCases[] = {{1, 1, 3, -1}, {4, 500, 2, 500}, {0, -1, -1, -1}, {7, 0, -1, 0}};
    for (const Case& c : kCases) {
        ViewDescription description;
        description.cursorCode = c.cursorCode;
        description.contextMenuId = c.contextMenu;
        description.placeholder = false;
        std::unique_ptr<KView> view =
            ReadViewBytes(StreamBytes([&](TObjectStreamWriter& w) { WriteView(w, description); }));
        ASSERT_TRUE(view);
        EXPECT_EQ(c.cursorId, view->GetCursorID()) << c.cursorCode;
        EXPECT_EQ(c.contextMenuId, view->GetContextMenuID()) << c.contextMenu;
    }
}

TEST(KView, StreamDrawerListIsTheViewsAndGoesWithIt) {
    gDrawerLog.clear();
    ViewDescription description;
    // The record names the list's class by its registered name, and reading the view makes the
    // list and attaches it.
    description.drawerClass = "TStreamDrawerList";
    std::unique_ptr<KView> view =
        ReadViewBytes(StreamBytes([&](TObjectStreamWriter& w) { WriteView(w, description); }));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->GetDrawers());
    EXPECT_EQ(1, view->GetDrawers()->Count());
    view.reset();
    EXPECT_EQ((std::vector<std::string>{"removed streamed", "gone streamed"}), gDrawerLog);
    gDrawerLog.clear();
}

TEST(KView, DamagedRecordsFailWithoutLeaks) {
    ViewDescription good;
    good.subviews = {ViewDescription{}};
    // The data of a whole record (handler fields, view fields, subview count and subview).
    const resource_test::Bytes data = StreamBytes([&](TObjectStreamWriter& w) {
        WriteHandlerFields(w, kBlankId);
        WriteViewFields(w, good);
        // The count stands in front of the subviews and has to agree with the one subview written
        // after it.
        w.WriteShort(1);
        WriteView(w, ViewDescription{});
    });
    // A view object whose data stops after `kept` bytes of that record.
    auto cut = [&](size_t kept) {
        return StreamBytes([&](TObjectStreamWriter& w) {
            w.BeginObjectByName("KView");
            // The object is begun and ended properly around the shortened bytes, so the damage
            // lies in the view's own data and not in the framing of the stream.
            for (size_t i = 0; i < kept; ++i) w.WriteByte(data[i]);
            w.EndObject();
        });
    };
    // The cuts run from no data at all to one byte short of the whole record. Which of the three
    // accepted failures is raised depends on the field where reading stops.
    for (size_t kept : {size_t(0), size_t(5), size_t(11), size_t(20), size_t(30), size_t(40), size_t(50),
                        size_t(60), data.size() - 3, data.size() - 1}) {
        auto raised = CatchRaisedFailure([&] { ReadViewBytes(cut(kept)); });
        ASSERT_TRUE(raised) << kept;
        EXPECT_TRUE(raised->Number() == kResourceFileDamaged || raised->Number() == kStreamNothingLeft ||
                    raised->Number() == kStreamOutOfRange)
            << kept << ": " << raised->Number();
    }
    // The same helper with all the bytes must succeed, which shows that the failures above come
    // from the cuts and not from how the record is built.
    EXPECT_NO_FAILURE(ReadViewBytes(cut(data.size())));

    struct Case {
        const char* what;
        resource_test::Bytes bytes;
    };
    ViewDescription far;
    // One beyond the limit, the smallest location that has to be refused.
    far.location = {kMaxStreamCoordinate + 1, 0};
    ViewDescription notADrawerList;
    // This class can be made from a stream but is not a drawer list, so the failure has to come
    // from the check of its type.
    notADrawerList.drawerClass = "KGDState";
    notADrawerList.drawerBytes = 26;
    ViewDescription notASubview;
    notASubview.subviews = {ViewDescription{}};
    notASubview.subviews[0].className = "KGDState";
    const Case kCases[] = {
        {"negative count", StreamBytes([&](TObjectStreamWriter& w) {
             w.BeginObjectByName("KView");
             WriteHandlerFields(w, kBlankId);
             WriteViewFields(w, ViewDescription{});
             // Written by hand because WriteView writes the count of the subviews it is given,
             // which cannot be negative.
             w.WriteShort(-1);
             w.EndObject();
         })},
        {"far location", StreamBytes([&](TObjectStreamWriter& w) { WriteView(w, far); })},
        {"no drawer list", StreamBytes([&](TObjectStreamWriter& w) { WriteView(w, notADrawerList); })},
        {"no view", StreamBytes([&](TObjectStreamWriter& w) { WriteView(w, notASubview); })},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_FAILURE(ReadViewBytes(c.bytes), kStreamOutOfRange);
    }
}

// The platform frees the ports it made when it shuts down; the default port of views outside any
// window is one of them, and a view asking afterwards gets a new one, not the freed one.
TEST(KView, AFreedDefaultPortIsMadeAgainWhenNextNeeded) {
    TDrawingTestPlatform platform;
    KView view;
    KPort* first = view.GetPort();
    ASSERT_NE(first, nullptr);
    // Counted after the first port exists, so exactly one more is expected below, however many
    // ports the platform made before.
    const int made = platform.GetPortsMade();
    // Stands in for the platform's shutdown: the port goes while the view lives on, and the
    // remembered default port has to be forgotten with it.
    delete first;
    KPort* second = view.GetPort();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(made + 1, platform.GetPortsMade());
    second->MoveTo(0, 0);  // a freed port here is a use after free under the sanitizers
}

}  // namespace KViewTestFile
