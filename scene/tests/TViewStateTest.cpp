/*
 * Checks how a view state is written as token text and read back, comparing the exact text, line
 * ends included. A default state and a fully set one go through WriteBlock, and the second is read
 * into a fresh object; the other tests feed short hand-written blocks to ReadBlock to see when a
 * working box counts as recorded. ReadBlock starts at the opening brace, so a leading tag has to
 * be consumed before it is called.
 */
#include "scene/TViewState.h"

#include "foundation/tests/support/TokenStreams.h"
#include "scene/TTransform.h"

#include <gtest/gtest.h>

namespace TViewStateTestFile {

namespace {

TEST(TViewState, ANewStateWritesItsDefaultsOnly) {
    TViewState state;
    EXPECT_EQ("vs {\r\n CaPo -1\r\n CaNm \"\"\r\n ShLv -1\r\n Zoom -1\r\n Plns -1\r\n }\r\n",
              Written([&](TStream& out) { state.WriteBlock(out, 'vs  '); }))
        << "an empty visible rectangle and no working box write nothing";
}

TEST(TViewState, EverythingWrittenIsReadBack) {
    TViewState state;
    state.SetCameraPosition(2);
    state.SetCameraName(TString255("Cam 1"));
    state.SetShownLevels(3);
    state.SetZoom(150);
    state.SetPlanes(0x31);
    state.SetVisibleRect({10, 20, 300, 400});
    TTransform boxPlacement;
    boxPlacement.SetPosition({1, 2, 3});
    boxPlacement.SetScale(2);
    // The transform is written row by row with the position in the fourth place of each row, here
    // 1, 2 and 3. The scale 2 is the last value and leaves the rows unscaled. The planes come out
    // in decimal, 0x31 as 49.
    state.SetWorkingBox({{-1, -2, -3}, {4, 5, 6}}, boxPlacement);
    const std::string text = Written([&](TStream& out) { state.WriteBlock(out, 'vs  '); });
    EXPECT_EQ("vs {\r\n CaPo 2\r\n CaNm \"Cam 1\"\r\n ShLv 3\r\n Zoom 150\r\n Plns 49\r\n WBxm -1,-2,-3\r\n"
              " WBxM 4,5,6\r\n WMat 1,0,0,1,0,1,0,2,0,0,1,3,1,1,1,2\r\n VisR 10,20,300,400\r\n }\r\n",
              text);

    Reader in(text);
    ReadOSTypeToken(*in);
    TViewState back;
    back.ReadBlock(*in);
    EXPECT_EQ(2, back.GetCameraPosition());
    EXPECT_STREQ("Cam 1", back.GetCameraName().GetText());
    EXPECT_EQ(3, back.GetShownLevels());
    EXPECT_EQ(150, back.GetZoom());
    EXPECT_EQ(0x31, back.GetPlanes());
    EXPECT_EQ((Rect32{10, 20, 300, 400}), back.GetVisibleRect());
    BBox3 box;
    TTransform placement;
    ASSERT_TRUE(back.GetWorkingBox(box, placement));
    EXPECT_EQ((BBox3{{-1, -2, -3}, {4, 5, 6}}), box);
    EXPECT_EQ((Vector3{1, 2, 3}), placement.GetPosition());
    EXPECT_EQ(2.0f, placement.GetScale());
}

TEST(TViewState, EitherCornerAloneMarksTheWorkingBoxRecorded) {
    for (const char* text : {"{ WBxM 1,2,3 }", "{ WBxm -1,0,0 }"}) {
        Reader in(text);
        TViewState state;
        state.ReadBlock(*in);
        EXPECT_TRUE(state.HasWorkingBox()) << text;
        BBox3 box;
        TTransform placement;
        // Starting away from the origin shows that GetWorkingBox overwrites the caller's placement
        // even when the block held no transform.
        placement.SetPosition({9, 9, 9});
        EXPECT_TRUE(state.GetWorkingBox(box, placement)) << text;
        EXPECT_EQ((Vector3{0, 0, 0}), placement.GetPosition()) << "no stored transform: the identity";
    }
    Reader in("{ WBxM 1,2,3 }");
    TViewState state;
    state.ReadBlock(*in);
    EXPECT_EQ(std::string::npos, Written([&](TStream& out) { state.WriteTokens(out); }).find("WBx"))
        << "a working box without its transform is not written";
}

TEST(TViewState, WithoutARecordedWorkingBoxNothingIsCopiedOut) {
    // A transform without a corner records no working box: Zoom after it is still read, but WMat
    // is not written again.
    Reader in("{ WMat 1,0,0,5,0,1,0,0,0,0,1,0,1,1,1,1 Zoom 3 }");
    TViewState state;
    state.ReadBlock(*in);
    EXPECT_EQ(3, state.GetZoom());
    BBox3 box{{7, 7, 7}, {8, 8, 8}};
    TTransform placement;
    EXPECT_FALSE(state.GetWorkingBox(box, placement));
    EXPECT_EQ((BBox3{{7, 7, 7}, {8, 8, 8}}), box);
    EXPECT_EQ(std::string::npos, Written([&](TStream& out) { state.WriteTokens(out); }).find("WMat"));
}

} // namespace

}  // namespace TViewStateTestFile
