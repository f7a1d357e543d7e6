// The direction sphere of the program's resources in a window on the screen: its layout, the
// marker of a direction (compared with the image in golden/, TESSERA_UPDATE_GOLDENS=1 rewrites
// it), the directions a drag picks, the front and back choices, the parameter exchange and undo.
#include "shader_editor/TDirectionSphereView.h"

#include "app/tests/SceneApplicationSupport.h"
#include "components/tests/ParamTestSupport.h"
#include "controls/KGroupView.h"
#include "extension_views/TViewParamDialog.h"
#include "foundation/KBehavior.h"
#include "framework/KPolygon.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/KWindowPeer.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "shader_editor/TShParamsView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace TDirectionSphereViewTestFile {

namespace {

/// Records the events that reach the handler it is attached to, with their sources.
class TEventRecorder final : public KBehavior {
public:
    // The event is noted before the base class gets it, so the list keeps the order of arrival
    // whatever the base class goes on to do.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        events.emplace_back(eventNumber, source);
        KBehavior::DoEvent(eventNumber, source, data);
    }
    // Event number and source, in order of arrival. The list is not cleared during a test, so
    // counts taken from it are running totals. The source pointers serve for comparison.
    std::vector<std::pair<int32_t, KObject*>> events;
};

// EXPECT rather than ASSERT, so one failing component still lets the other two be reported.
void ExpectDirection(Vector3 expected, Vector3 actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

/// The sphere of 'View' 9780 at (10, 10) of an emptied window of the program's resources, on
/// the screen; the window's events are recorded.
class DirectionSphereOnScreen : public app_test::SceneApplicationWindows {
protected:
    DirectionSphereOnScreen() {
        RegisterDirectionSphereViewClass();
        // The window comes from an alert's resource, so its own subviews have to go before the
        // sphere is put in. Deleting subview 1 until the count is 0 relies on a deleted view
        // leaving its window.
        fWindow.reset(GetViewServer().MakeWindow(kValueSocketAlert, nullptr));
        while (fWindow->CountSubViews() > 0) delete fWindow->GetSubView(1);
        fWindow->Open();
        fWindow->Select();
        // The cast gives null if the resource yields another class. That is why the tests begin by
        // asserting that fSphere is not null.
        fSphere = dynamic_cast<TDirectionSphereView*>(
            GetViewServer().MakeViewTree(nullptr, fWindow.get(), kDirectionSphereViewId, {10, 10}, true));
        // A constructor cannot use ASSERT_NE, which returns from the enclosing function, so a
        // failure is recorded here and the next line guards itself.
        EXPECT_NE(nullptr, fSphere);
        // The parameter test names its block entry 'dirn' too; the two must stay the same for the
        // exchange to find the sphere.
        if (fSphere) fSphere->SetId('dirn');
        // Attached last, so the list starts without events from building the window and the
        // sphere.
        fWindow->AddBehavior(fRecorder);
    }

    /// The events 1600 the sphere sent up so far.
    int32_t CountChanges() const {
        // The source is compared as well as the number, so the same event from another view would
        // not count.
        int32_t count = 0;
        for (const auto& [number, source] : fRecorder->events)
            if (number == kDirectionChangedEvent && source == fSphere) ++count;
        return count;
    }
    /// A tracker pressed at (h, v) of the sphere with its feedback shown there.
    std::unique_ptr<TDirectionTracker> Press(int32_t h, int32_t v) {
        // Point32 takes the vertical coordinate first, while Press takes h first, hence the swap.
        auto tracker = std::make_unique<TDirectionTracker>(*fSphere, Point32{v, h});
        const Point32 point{v, h};
        // The anchor, previous and next points are the same: a press without movement. The tracker
        // is not posted as a command here; the tests read its pick directly.
        tracker->TrackFeedback(kTrackBegin, point, point, point, true, true);
        return tracker;
    }
    /// The window painted; the screen rectangle of the sphere's area.
    winapi::ScreenRect PaintedSphereArea() {
        HWND native = static_cast<HWND>(fWindow->GetWindowPeer()->GetNativeWindowData());
        // InvalidateRect marks the whole window and UpdateWindow paints it at once. Messages still
        // waiting are then handled, so the screen is up to date before it is compared.
        InvalidateRect(native, nullptr, true);
        UpdateWindow(native);
        winapi::testing::RunUntilIdle();
        fSphere->Focus(true, nullptr);
        // A square of twice the radius, 100 by 100 for the view of the resources, which leaves the
        // choices below it out of the picture.
        const Rect16 r = fSphere->ViewToPortRect({0, 0, 2 * fSphere->GetRadius(), 2 * fSphere->GetRadius()});
        Point16 topLeft{r.left, r.top};
        Point16 bottomRight{r.right, r.bottom};
        fWindow->GetWindowPeer()->LocalToGlobal(topLeft);
        fWindow->GetWindowPeer()->LocalToGlobal(bottomRight);
        return {topLeft.h, topLeft.v, bottomRight.h, bottomRight.v};
    }

    std::unique_ptr<KWindow> fWindow;
    TDirectionSphereView* fSphere = nullptr;
    TEventRecorder* fRecorder = new TEventRecorder; // the window's
};

TEST_F(DirectionSphereOnScreen, TakesTheAreaAboveItsChoicesAndARingAroundTheViewersDirection) {
    ASSERT_NE(nullptr, fSphere);
    // The size is vertical first: 120 high and 100 wide. Less the 20 of the choices, a square of
    // 100 is left, and so a radius of 50.
    ASSERT_EQ((Point32{120, 100}), fSphere->GetSize());
    ASSERT_EQ(20, fSphere->GetSideCluster()->GetSize().v);
    EXPECT_EQ(50, fSphere->GetRadius());
    // The sphere's radius is the area's radius divided by the square root of 2: 50 / 1.41421 =
    // 35.35534.
    EXPECT_NEAR(35.355339f, fSphere->GetSphereRadius(), 1e-5f);
    // About 7.07 for a sphere radius of 35.36. A ring point then lies at a depth of sqrt(1250 -
    // 50), about 34.64, which the length check below covers.
    const float ring = fSphere->GetSphereRadius() / 5;
    const auto& points = fSphere->GetMarkerRing();
    // The points stand 30 degrees apart, starting on the x axis. The last one is left to the check
    // after the loop.
    for (int32_t k = 0; k < kMarkerRingPoints - 1; ++k) {
        const Vector3 p = points[size_t(k)];
        const double angle = k * std::numbers::pi / 6;
        EXPECT_NEAR(ring * std::cos(angle), p.x, 1e-4) << k;
        EXPECT_NEAR(ring * std::sin(angle), p.y, 1e-4) << k;
        EXPECT_NEAR(fSphere->GetSphereRadius(), p.Length(), 1e-4) << k << ": on the sphere";
    }
    // Compared exactly, since the last point repeats the first to close the ring.
    EXPECT_EQ(points[0], points[kMarkerRingPoints - 1]);
}

TEST_F(DirectionSphereOnScreen, TheMarkerOfTheViewersDirectionIsTheRingCentredOnTheDisc) {
    ASSERT_NE(nullptr, fSphere);
    KPolygon marker;
    fSphere->BuildMarker({0, 0, 1}, marker);
    ASSERT_EQ(kMarkerRingPoints, marker.CountPoints());
    const float ring = fSphere->GetSphereRadius() / 5;
    for (int32_t k = 0; k < kMarkerRingPoints; ++k) {
        // The remainder takes the closing point back to angle 0, where the ring began.
        const double angle = (k % 12) * std::numbers::pi / 6;
        // The polygon holds h and v in turn, with fractions cut off. For k = 0 that is h =
        // int(57.07) = 57 and v = 50.
        EXPECT_EQ(int32_t(50 + ring * std::cos(angle)), marker.GetPoints()[2 * k]) << k;
        // The y axis points up and v grows downwards, hence the minus. For k = 3 the point is at v
        // = int(42.93) = 42.
        EXPECT_EQ(int32_t(50 - ring * std::sin(angle)), marker.GetPoints()[2 * k + 1]) << k;
    }
    EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(TESSERA_SHADER_EDITOR_GOLDEN_DIR "/DirectionSphere.png",
                                                     PaintedSphereArea()));
}

TEST_F(DirectionSphereOnScreen, APressPicksTheSpherePointUnderItTurnedAwayOrNothingAtTheCentre) {
    ASSERT_NE(nullptr, fSphere);
    const float r = fSphere->GetSphereRadius();
    struct Case {
        const char* what;
        int32_t h, v;
        bool back;
        Vector3 picked;
    };
    // 0.6 * 35.355 = 21.2, rounded to 21 pixels, so the real offset is 21 / 35.355 = 0.594 of the
    // radius.
    const int32_t off = int32_t(std::lround(0.6 * r)); // 0.6 R in whole pixels
    // On the front half a pick is ((50 - h) / R, (50 - v) / R, -depth). At h = 71, v = 50 this
    // gives about (-0.594, 0, -0.804). On the back half the second component changes sign. The
    // centre is the exception and gives (0, 0, 1).
    const Case kCases[] = {
        {"the centre picks nothing", 50, 50, false, {0, 0, 1}},
        {"right of the centre", 50 + off, 50, false, {-0.6f, 0, -0.8f}},
        {"above the centre", 50, 50 - off, false, {0, 0.6f, -0.8f}},
        {"outside the sphere: on its rim", 99, 50, false, {-1, 0, 0}},
        {"above the centre on the back half", 50, 50 - off, true, {0, -0.6f, -0.8f}},
    };
    for (const Case& c : kCases) { // the back half last: a direction from outside turns to it
        // The negative second component is what puts the sphere on its back half.
        if (c.back) fSphere->SetDirection({0, -1, 0}, DirectionFrom::Outside);
        ASSERT_EQ(c.back, fSphere->IsBackSide()) << c.what;
        std::unique_ptr<TDirectionTracker> tracker = Press(c.h, c.v);
        // The view-plane points of the cases lie on whole pixels: the picks are exact to rounding.
        const Vector3 picked = tracker->GetPickedDirection();
        // The tolerance has to cover the rounding to whole pixels: 0.594 against 0.6, and 0.804
        // against 0.8.
        EXPECT_NEAR(c.picked.x, picked.x, 2e-2f) << c.what;
        EXPECT_NEAR(c.picked.y, picked.y, 2e-2f) << c.what;
        EXPECT_NEAR(c.picked.z, picked.z, 2e-2f) << c.what;
    }
    // 49 right and 30 above the centre is a distance of about 57, well beyond the radius of 35.36.
    // The exact comparison also holds for -0.0, which a sign change of 0 produces.
    std::unique_ptr<TDirectionTracker> outside = Press(99, 20);
    EXPECT_EQ(0.0f, outside->GetPickedDirection().z) << "outside the sphere z is 0 before the sign change";
}

TEST_F(DirectionSphereOnScreen, ChoosingBackMirrorsTheDirectionAndReportsTheChange) {
    ASSERT_NE(nullptr, fSphere);
    // Setting a direction this way sends no change event: the count after the click below is 1.
    fSphere->SetDirection({0.6f, 0.8f, 0}, DirectionFrom::View);
    ASSERT_FALSE(fSphere->IsBackSide());
    KView* back = fSphere->FindSubView(kBackSideId);
    ASSERT_NE(nullptr, back);
    back->HandleEvent(kRadioButtonMessage, back, nullptr); // the user's click
    EXPECT_TRUE(fSphere->IsBackSide());
    // Mirroring changes the sign of the second component and leaves the others as they were.
    ExpectDirection({0.6f, -0.8f, 0}, fSphere->GetDirection(), "mirrored");
    EXPECT_EQ(1, CountChanges());

    back->HandleEvent(kRadioButtonMessage, back, nullptr); // chosen already: nothing changes
    EXPECT_EQ(1, CountChanges());
    KView* front = fSphere->FindSubView(kFrontSideId);
    front->HandleEvent(kRadioButtonMessage, front, nullptr);
    EXPECT_FALSE(fSphere->IsBackSide());
    ExpectDirection({0.6f, 0.8f, 0}, fSphere->GetDirection(), "back on the front");
    EXPECT_EQ(2, CountChanges());
}

TEST_F(DirectionSphereOnScreen, DirectionParametersBindToTheSphereADirectionBelowChoosingBack) {
    ASSERT_NE(nullptr, fSphere);
    // Both parameter types have to work with the same view. The sphere is kept between the passes,
    // so the second one starts from the direction (1, 0, 0) left by the first.
    for (OSType type : {OSType('dire'), OSType('qfv3')}) {
        param_test::TTestBlock block({{'dirn', type}});
        block.Set<Vector3>('dirn', {0, -0.6f, 0.8f});
        TViewParamDialog dialog(*fWindow);
        ParamsToDialog(block, dialog, Redraw::Yes);
        ExpectDirection({0, -0.6f, 0.8f}, fSphere->GetDirection(), "shown");
        EXPECT_TRUE(fSphere->IsBackSide());
        EXPECT_EQ(kBackSideId, fSphere->GetSideCluster()->GetSelectedId());
        EXPECT_EQ(0, CountChanges()) << "a value from outside is not reported";

        // A value different from the block's, so that reading back cannot pass on the old
        // contents.
        fSphere->SetDirection({1, 0, 0}, DirectionFrom::View);
        DialogToParams(block, dialog);
        ExpectDirection({1, 0, 0}, block.Get<Vector3>('dirn'), "read back");
    }
}

TEST_F(DirectionSphereOnScreen, EachDirectionFromOutsideChoosesTheHalfItLiesOn) {
    ASSERT_NE(nullptr, fSphere);
    struct Case {
        Vector3 direction;
        bool back;
    };
    // One after the other: a back direction, then front ones (the second component 0 counts as
    // the front), then the back again.
    const Case kCases[] = {{{0, -0.6f, 0.8f}, true},
                           {{0, 0.6f, 0.8f}, false},
                           {{0, -1, 0}, true},
                           {{1, 0, 0}, false},
                           {{0.6f, -0.8f, 0}, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y << ", " << c.direction.z);
        fSphere->SetDirection(c.direction, Redraw::Yes); // as a parameter dialog does
        EXPECT_EQ(c.back, fSphere->IsBackSide());
        EXPECT_EQ(c.back ? kBackSideId : kFrontSideId, fSphere->GetSideCluster()->GetSelectedId());
        ExpectDirection(c.direction, fSphere->GetDirection(), "shown as given");
    }
    EXPECT_EQ(0, CountChanges()) << "values from outside are not reported";

    // The user's choice of the other half then mirrors the direction shown, not an older one.
    KView* back = fSphere->FindSubView(kBackSideId);
    KView* front = fSphere->FindSubView(kFrontSideId);
    // The last case left the sphere on the back; this direction brings it to the front, so the
    // click on the back choice is a real change.
    fSphere->SetDirection({0, 0.6f, 0.8f}, Redraw::Yes);
    back->HandleEvent(kRadioButtonMessage, back, nullptr);
    EXPECT_TRUE(fSphere->IsBackSide());
    ExpectDirection({0, -0.6f, 0.8f}, fSphere->GetDirection(), "mirrored onto the back");
    front->HandleEvent(kRadioButtonMessage, front, nullptr);
    ExpectDirection({0, 0.6f, 0.8f}, fSphere->GetDirection(), "mirrored back onto the front");
    // One for each of the two clicks; the SetDirection before them adds none.
    EXPECT_EQ(2, CountChanges());
}

TEST_F(DirectionSphereOnScreen, APressPostsATrackerWhoseUndoRestoresTheDirectionAndRedoShowsThePickAgain) {
    ASSERT_NE(nullptr, fSphere);
    fSphere->SetDirection({0, 0.6f, 0.8f}, DirectionFrom::View);
    // A click 10 pixels below the centre, the button released at once.
    KEvent press(nullptr);
    // Vertical first: v = 60, h = 50.
    EXPECT_TRUE(fSphere->DoMouseDown({60, 50}, press, nullptr));
    // The press posts the tracker to the queue, so the command and the new direction are there
    // only after the queue has been processed.
    Application().ProcessQueuedEvents();
    ASSERT_EQ(1, fSphere->CountCommands()) << "the sphere is the tracker's context";
    const float r = fSphere->GetSphereRadius();
    // The front-half pick for 10 pixels below the centre: -10 / 35.355 = -0.283 and -sqrt(1250 -
    // 100) / 35.355 = -0.959.
    const Vector3 picked{0, -10 / r, -std::sqrt(r * r - 100) / r};
    ExpectDirection(picked, fSphere->GetDirection(), "clicked");
    EXPECT_EQ(1, CountChanges());

    ASSERT_NE(nullptr, fSphere->UndoRedo(kUndoCommand));
    ExpectDirection({0, 0.6f, 0.8f}, fSphere->GetDirection(), "undone");
    ASSERT_NE(nullptr, fSphere->UndoRedo(kRedoCommand));
    ExpectDirection(picked, fSphere->GetDirection(), "redone");
    // The click, the undo and the redo make three.
    EXPECT_EQ(3, CountChanges()) << "each step is reported";
}

} // namespace

} // namespace TDirectionSphereViewTestFile
