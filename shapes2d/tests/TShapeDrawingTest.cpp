// Tests of the stand-alone drawing: its link, copies and the watchers told of its deletion.
#include "shapes2d/TShapeDrawing.h"

#include "ShapeTestMapper.h"
#include "ShapeTestPaths.h"
#include "shapes2d/TPathShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TShapeDrawingTestFile {

namespace {

/// A drawing of a group holding a square, and an open path of a line and a quadratic.
std::unique_ptr<TShapeDrawing> MakeDrawing(float shift = 0) {
    // The drawing counts paths from 1 and looks inside groups, so path 1 is the square in the
    // group and path 2 is the open path. Shapes are handed over by raw pointer and the drawing
    // keeps them, so nothing here deletes them.
    auto drawing = std::make_unique<TShapeDrawing>();
    auto* group = new TShapeGroup;
    group->AddChild(NewSquare(shift, 0, 4, 4));
    drawing->GetRoot().AddChild(group);
    auto* path = new TPathShape;
    // Only the square's corner and this first point depend on the shift, so drawings made with
    // different shifts differ in positions but not in structure.
    path->BeginAt({10, shift});
    path->LineTo({12, 0});
    path->QuadTo({13, 2}, {14, 0});
    drawing->GetRoot().AddChild(path);
    return drawing;
}

} // namespace

TEST(TShapeDrawing, ALinkReachesEveryShapeAndItsCopies) {
    CountingMapper mapper;
    auto drawing = MakeDrawing();
    drawing->SetLink(&mapper);
    EXPECT_EQ(&mapper, drawing->GetLink());
    // Path 1 lies one level down, inside the group, so this shows the link going deeper than the
    // root's own children.
    EXPECT_EQ(&mapper, drawing->GetNthPath(1)->GetLink());
    EXPECT_EQ(&mapper, drawing->GetNthPath(2)->GetLink());

    std::unique_ptr<TShapeDrawing> clone(drawing->Clone());
    EXPECT_EQ(&mapper, clone->GetLink());
    EXPECT_EQ(&mapper, clone->GetNthPath(2)->GetLink());
    // The drawing's own IsEqual compares structure and links and leaves positions out. The
    // qualified call after it bypasses that override to compare the positions as well.
    EXPECT_TRUE(drawing->IsEqual(clone.get()));
    EXPECT_TRUE(drawing->TShapeDocument::IsEqual(clone.get())) << "same positions too";
    EXPECT_NE(drawing->GetNthPath(1), clone->GetNthPath(1));

    // In this copy the straight line also becomes a segment with two handles, which is why both
    // segments count 2 and the copy no longer equals its source although the links agree.
    std::unique_ptr<TShapeDrawing> cubic(drawing->CloneAsCubic(true));
    EXPECT_EQ(&mapper, cubic->GetLink());
    const TPathShape* converted = cubic->GetNthPath(2);
    ASSERT_EQ(2, converted->CountSegments());
    for (int32_t i = 1; i <= 2; ++i) EXPECT_EQ(2, converted->GetSegment(i)->CountHandles()) << i;
    EXPECT_FALSE(drawing->IsEqual(cubic.get())) << "other segment kinds";
}

TEST(TShapeDrawing, EqualityNeedsTheSameStructureAndLinksOnBothOrNeither) {
    CountingMapper mapper;
    auto a = MakeDrawing();
    auto b = MakeDrawing(1); // other positions, same structure
    EXPECT_TRUE(a->IsEqual(b.get()));
    // The structures still agree here, so the link on one side alone decides the result, whichever
    // drawing is asked.
    b->SetLink(&mapper);
    EXPECT_FALSE(a->IsEqual(b.get()));
    EXPECT_FALSE(b->IsEqual(a.get()));
    a->SetLink(&mapper);
    EXPECT_TRUE(a->IsEqual(b.get()));
    EXPECT_FALSE(a->IsEqual(nullptr));
    a->GetRoot().AddChild(NewSquare(0, 0, 1, 1));
    EXPECT_FALSE(a->IsEqual(b.get()));
}

// CopyFrom writes into its argument: the drawing it is called on is the source. The link is passed
// on only when both drawings have one, so mine and theirs ends as mine, mine and none stays none,
// and none and theirs stays theirs.
TEST(TShapeDrawing, CopyFromGivesTheOtherThisDrawingsPositionsAndLink) {
    CountingMapper mine, theirs;
    struct Case {
        const char* name;
        TPointMapper* thisLink;
        TPointMapper* otherLink;
        TPointMapper* otherAfter;
    };
    const Case cases[] = {
        {"both linked", &mine, &theirs, &mine},
        {"only this one", &mine, nullptr, nullptr},
        {"only the other", nullptr, &theirs, &theirs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = MakeDrawing();
        auto target = MakeDrawing(1);
        source->SetLink(c.thisLink);
        target->SetLink(c.otherLink);
        source->CopyFrom(*target);
        EXPECT_TRUE(source->TShapeDocument::IsEqual(target.get()));
        EXPECT_EQ(c.otherAfter, target->GetLink());
        EXPECT_EQ(c.otherAfter, target->GetNthPath(2)->GetLink());
    }
}

TEST(TShapeDrawing, DrawShapesDrawsTheMappedPointsWithoutAPicture) {
    CountingMapper mapper;
    TShapeDrawing drawing;
    auto* path = new TPathShape;
    path->BeginAt({1, 1});
    path->LineTo({3, 1});
    drawing.GetRoot().AddChild(path);
    drawing.SetLink(&mapper);
    // Only these three calls are logged; anything else goes to the base sink. A picture opened by
    // DrawShapes would show up as the first entry.
    struct Recorder : TDrawingSink {
        std::vector<std::string> calls;
        void BeginPicture(const TDrawBounds&) override { calls.push_back("picture"); }
        void BeginPath(const Vector2& p, const TDrawStyle&) override {
            calls.push_back("path " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        }
        void LineTo(const Vector2& p) override {
            calls.push_back("line " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        }
    } sink;
    drawing.DrawShapes(sink);
    // The mapper doubles coordinates: {1, 1} arrives as 2,2 and {3, 1} as 6,2.
    EXPECT_EQ((std::vector<std::string>{"path 2,2", "line 6,2"}), sink.calls);
}

// Watchers ------------------------------------------------------------------------------------

namespace {

// The callbacks are plain functions without state of their own, so they log here. Each test must
// clear the log before it starts.
std::vector<std::string> gCalls;

void Record(TShapeDrawing*, void* watcher) {
    gCalls.push_back(static_cast<const char*>(watcher));
}

void RecordAgain(TShapeDrawing*, void* watcher) {
    gCalls.push_back(std::string("again ") + static_cast<const char*>(watcher));
}

// The address of each array identifies a watcher, and its text is what the callbacks log. The
// arrays are not const because a watcher travels as a plain void pointer.
char kFirst[] = "first";
char kSecond[] = "second";
char kOther[] = "other";

} // namespace

TEST(DrawingWatchers, DeletingADrawingCallsEachWatcherOnceLaterRegisteredFirst) {
    gCalls.clear();
    auto drawing = std::make_unique<TShapeDrawing>();
    TShapeDrawing other;
    RegisterDrawingWatcher(drawing.get(), kFirst, Record);
    RegisterDrawingWatcher(&other, kOther, Record);
    RegisterDrawingWatcher(drawing.get(), kSecond, Record);
    // Destroying the drawing is what triggers the calls.
    drawing.reset();
    EXPECT_EQ((std::vector<std::string>{"second", "first"}), gCalls);
    gCalls.clear();
    NotifyDrawingDeleted(&other); // another drawing's watcher stayed
    EXPECT_EQ((std::vector<std::string>{"other"}), gCalls);
    gCalls.clear();
    NotifyDrawingDeleted(&other); // and the notification took its entry out
    EXPECT_TRUE(gCalls.empty());
}

TEST(DrawingWatchers, RegisteringAPairAgainKeepsOneEntryWithTheNewCallback) {
    gCalls.clear();
    TShapeDrawing drawing;
    RegisterDrawingWatcher(&drawing, kFirst, Record);
    // The drawing and the watcher together form the key, so this replaces the callback instead of
    // adding a second call.
    RegisterDrawingWatcher(&drawing, kFirst, RecordAgain);
    NotifyDrawingDeleted(&drawing);
    EXPECT_EQ((std::vector<std::string>{"again first"}), gCalls);
    // Unregistering removes the entry; unregistering what is not there does nothing.
    gCalls.clear();
    RegisterDrawingWatcher(&drawing, kFirst, Record);
    // The second watcher shows that unregistering the first leaves other entries of the same
    // drawing in place.
    RegisterDrawingWatcher(&drawing, kSecond, Record);
    UnregisterDrawingWatcher(&drawing, kFirst);
    UnregisterDrawingWatcher(&drawing, kFirst);
    NotifyDrawingDeleted(&drawing);
    EXPECT_EQ((std::vector<std::string>{"second"}), gCalls);
}

namespace {

// A callback receives just the drawing being deleted, so WatchAnother finds its target here. It
// must be set before the notification starts.
TShapeDrawing* gLater = nullptr;

/// What the shape editor does when its drawing goes: it lets go of the drawing, unregistering.
void Unregister(TShapeDrawing* drawing, void* watcher) {
    gCalls.push_back(std::string("unregister ") + static_cast<const char*>(watcher));
    UnregisterDrawingWatcher(drawing, watcher);
}

/// Turns to another drawing while told.
void WatchAnother(TShapeDrawing*, void* watcher) {
    gCalls.push_back(std::string("watch ") + static_cast<const char*>(watcher));
    RegisterDrawingWatcher(gLater, watcher, Record);
}

} // namespace

TEST(DrawingWatchers, CallbacksMayUnregisterAndRegisterWatchersWhileTold) {
    gCalls.clear();
    TShapeDrawing later;
    gLater = &later;
    {
        // The inner block ends this drawing's life while the later one still exists, so
        // WatchAnother registers with a live drawing.
        TShapeDrawing drawing;
        RegisterDrawingWatcher(&drawing, kFirst, Unregister);
        RegisterDrawingWatcher(&drawing, kSecond, WatchAnother);
        RegisterDrawingWatcher(&drawing, kOther, Unregister);
    }
    EXPECT_EQ((std::vector<std::string>{"unregister other", "watch second", "unregister first"}), gCalls);
    gCalls.clear();
    // WatchAnother registered with Record, hence the bare "second" without a prefix.
    NotifyDrawingDeleted(&later);
    EXPECT_EQ((std::vector<std::string>{"second"}), gCalls) << "the watcher registered while told";
    gCalls.clear();
    NotifyDrawingDeleted(&later);
    EXPECT_TRUE(gCalls.empty());
    gLater = nullptr;
}

} // namespace TShapeDrawingTestFile
