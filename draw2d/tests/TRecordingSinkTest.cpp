// Tests of the recording sink: what it records, its depth and bounds, replay and tiles.
#include "draw2d/TRecordingSink.h"

#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/tests/support/DrawLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TRecordingSinkTestFile {

namespace {

/// A group moved by (10, 0) holding a path with every kind of segment.
void DrawSample(TDrawingSink& sink) {
    // The second BeginPath argument and the group each use defaults apart from what is set here:
    // an offset on the group and a fill on the path, so the log shows both a transform and a
    // style.
    TDrawFillMode moved;
    moved.transform.SetOffset({10, 0});
    TDrawStyle style;
    style.hasFill = 1;
    sink.BeginGroup(moved);
    sink.BeginPath({1, 1}, style);
    sink.LineTo({2, -3});
    sink.QuadTo({4, 5}, {0, 0});
    sink.CurveTo({1, 2}, {3, 4}, {-1, 7});
    sink.EndPath();
    sink.EndGroup();
}

} // namespace

TEST(TRecordingSink, ReplaysGroupsAndPathsAsRecorded) {
    TLogSink direct;
    DrawSample(direct);
    TRecordingSink recorder;
    DrawSample(recorder);
    recorder.DrawFeedbackLine({0, 0}, {1, 1}); // not recorded
    recorder.EndText();
    // The replay must match the direct log line for line. A recorded feedback line or EndText
    // would add a line that the direct log lacks.
    TLogSink replayed;
    recorder.Replay(replayed);
    EXPECT_EQ(direct.log, replayed.log);
}

TEST(TRecordingSink, BoundsHoldTheMappedPoints) {
    TRecordingSink recorder;
    // An empty recorder holds inverted bounds, min above max, so that the first point replaces
    // both.
    EXPECT_EQ((Vector2{32767, 32767}), recorder.GetMin());
    EXPECT_EQ((Vector2{-32767, -32767}), recorder.GetMax());
    DrawSample(recorder);
    // The group's offset adds 10 to each x, so the end point (-1, 7) gives the least x, 9. The
    // greatest x, 14, comes from the quad's control point (4, 5): control points count too.
    EXPECT_EQ((Vector2{9, -3}), recorder.GetMin());
    EXPECT_EQ((Vector2{14, 7}), recorder.GetMax());
    // After the group its transform no longer applies.
    recorder.BeginPath({-50, 0}, TDrawStyle{});
    recorder.EndPath();
    // With the offset still in force this would be -40.
    EXPECT_EQ(-50, recorder.GetMin().x);
}

TEST(TRecordingSink, IsCompleteWhenEveryGroupAndPathIsClosed) {
    TRecordingSink recorder;
    EXPECT_TRUE(recorder.IsComplete());
    recorder.BeginGroup(TDrawFillMode{});
    recorder.BeginPath({0, 0}, TDrawStyle{});
    EXPECT_FALSE(recorder.IsComplete());
    recorder.EndPath();
    // The path is closed here, but the group around it is still open.
    EXPECT_FALSE(recorder.IsComplete());
    recorder.EndGroup();
    EXPECT_TRUE(recorder.IsComplete());
}

TEST(TRecordingSink, DrawTileWrapsTheReplayInATileGroup) {
    TRecordingSink recorder;
    recorder.BeginPath({0, 0}, TDrawStyle{});
    recorder.LineTo({1, 0});
    recorder.EndPath();
    TDrawTransform place;
    place.SetOffset({5, 6});
    TLogSink sink;
    recorder.DrawTile(sink, place);
    // The placement appears only on the group; the path's points are replayed unmoved.
    EXPECT_EQ((std::vector<std::string>{"BeginGroup type 3 [5 6]", "BeginPath 0,0", "LineTo 1,0", "EndPath",
                                        "EndGroup"}),
              sink.log);
}

}  // namespace TRecordingSinkTestFile
