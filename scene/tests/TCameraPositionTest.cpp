/*
 * Writes a camera position as a text block, compares the exact text, and parses such text back to
 * see which parts survive. Name and transform make the round trip. The plane state is dropped, and
 * a transform known just by its hot point can be read but is not written again.
 */
#include "scene/TCameraPosition.h"

#include "foundation/tests/support/TokenStreams.h"
#include "scene/TTransform.h"

#include <gtest/gtest.h>

namespace TCameraPositionTestFile {

namespace {

TTransform Placement() {
    TTransform t;
    t.SetPosition({1, 2, 3});
    t.SetScale(2);
    t.SetHotPoint({0.5f, 0, 0});
    return t;
}

TEST(TCameraPosition, WritesNameThenTransformAndReadsBothBack) {
    TCameraPosition position;
    position.SetName(TString31("Front"));
    position.SetTransform(Placement());
    position.SetPlaneState({{1, 0, 1}, 2});
    const std::string text = Written([&](TStream& out) { position.WriteBlock(out, 'cpos'); });
    // Position 1,2,3 is the fourth number of each of the three matrix rows, and the scale 2 ends
    // the "ma" line.
    EXPECT_EQ("cpos {\r\n nm \"Front\"\r\n ma 1,0,0,1,0,1,0,2,0,0,1,3,1,1,1,2\r\n hp 0.5,0,0\r\n }\r\n", text)
        << "no projection, and the plane state is not stored";

    Reader in(text);
    // The tag has to be consumed first, because ReadBlock starts at the opening brace.
    ReadOSTypeToken(*in);
    TCameraPosition back;
    back.ReadBlock(*in);
    EXPECT_STREQ("Front", back.GetName().GetText());
    ASSERT_TRUE(back.HasTransform());
    EXPECT_EQ((Vector3{1, 2, 3}), back.GetTransform()->GetPosition());
    EXPECT_EQ(2.0f, back.GetTransform()->GetScale());
    EXPECT_EQ((Vector3{0.5f, 0, 0}), back.GetTransform()->GetHotPoint());
    EXPECT_FALSE(back.HasProjection());
    EXPECT_EQ(0, back.GetPlaneState().current);
}

TEST(TCameraPosition, WithoutTransformOnlyTheNameIsStored) {
    TCameraPosition position;
    position.SetName(TString31("Side"));
    position.SetCamera(nullptr);
    EXPECT_FALSE(position.HasProjection());
    EXPECT_EQ(nullptr, position.GetTransform());
    EXPECT_EQ("cpos {\r\n nm \"Side\"\r\n }\r\n",
              Written([&](TStream& out) { position.WriteBlock(out, 'cpos'); }));
}

TEST(TCameraPosition, AHotPointAloneDoesNotMakeAStoredTransform) {
    Reader in("{\r\n hp 1,2,3\r\n nm \"Top\"\r\n }\r\n");
    TCameraPosition position;
    position.ReadBlock(*in);
    // The pointer is set although HasTransform answers false below, so a null check on it cannot
    // replace HasTransform.
    ASSERT_NE(nullptr, position.GetTransform());
    EXPECT_EQ((Vector3{1, 2, 3}), position.GetTransform()->GetHotPoint());
    EXPECT_FALSE(position.HasTransform()) << "only the matrix marks a saved transform";
    EXPECT_EQ("cpos {\r\n nm \"Top\"\r\n }\r\n",
              Written([&](TStream& out) { position.WriteBlock(out, 'cpos'); }));
}

} // namespace

}  // namespace TCameraPositionTestFile
