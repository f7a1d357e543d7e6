/*
 * Checks that numbers, vectors, matrices, orientations and times survive being written as text and
 * parsed back. Writers run inside a callback handed to Written, which yields the text to compare;
 * parsers take a Reader's stream, and Rest() shows what they left unread. Two styles are covered:
 * Value and Token calls work in 16.16 fixed point, so they lose precision and clamp, while Text
 * calls keep float precision. Reads carry no position of their own, so they must follow the order
 * of the writes.
 */
#include "foundation/NumberText.h"

#include "foundation/Matrix.h"
#include "foundation/Quaternion.h"
#include "foundation/TMemoryStream.h"
#include "foundation/Vector.h"
#include "foundation/tests/support/ExpectFailure.h"

#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace NumberTextTestFile {

namespace {

TEST(NumberText, WritesRealsAsFixedPoint) {
    struct Case {
        float value;
        const char* text;
    };
    // Fractions are cut, not rounded, to a multiple of 1/65536: 0.999999 is 65535.93 units,
    // becomes 65535 and prints as 0.99998. 0.000004 is 0.26 units, hence 0. NaN also prints as 0.
    const Case kCases[] = {
        {0.5f, "0.5"},
        {2.0f, "2"},
        {-1.25f, "-1.25"},
        {1.0f / 3, "0.33333"},
        {0.000004f, "0"},
        {0.999999f, "0.99998"},
        {-0.75f, "-0.75"},
        {32767.5f, "32767.5"},
        // Beyond the 16.16 range: its limits.
        {40000.0f, "32767.99998"},
        {-40000.0f, "-32768"},
        {std::nanf(""), "0"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(Written([&](TStream& s) { WriteFloatValue(s, c.value); }), c.text) << c.value;
}

TEST(NumberText, ReadsRealsWithExponents) {
    struct Case {
        const char* text;
        float value;
    };
    // Reading rounds where writing cuts: 1e-3 is 65.536 units and gives 66. Large values stop at
    // 32767 in either direction, short of the limits the writer can print.
    const Case kCases[] = {
        {"1.5e2", 150.0f},   {"1e-3", 66.0f / 65536}, {"2e5", 32767.0f},
        {"-2e5", -32767.0f}, {"0e5", -32767.0f},      {"3e-5", 0.0f},
        {"40000", 32767.0f}, {" \r\n-0.5", -0.5f},    {"0.33333", 21845.0f / 65536},
        {"7", 7.0f},
    };
    for (const Case& c : kCases) EXPECT_FLOAT_EQ(ReadFloatValue(*Reader(c.text)), c.value) << c.text;
}

TEST(NumberText, RealLeavesItsEndingCharacter) {
    // The comma must stay in the stream, because the list readers look for it themselves.
    Reader in("12.5,3 ");
    EXPECT_EQ(ReadFloatValue(*in), 12.5f);
    EXPECT_EQ(in.Rest(), ",3 ");
    EXPECT_FAILURE(ReadFloatValue(*Reader("1-2")), -7);
}

TEST(NumberText, ListsNeedCommas) {
    float a = 0, b = 0, c = 0;
    Reader in("1,2;3");
    // Values are stored as they are parsed, so a and b are already set when the semicolon fails
    // the call. The bad separator has been consumed by then, leaving just "3".
    EXPECT_FAILURE(ReadThreeFloats(*in, a, b, c), -36);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(in.Rest(), "3");

    float values[4] = {};
    ReadFloatArray(*Reader("0.25,-1,3,4.5"), 4, values);
    EXPECT_EQ(values[3], 4.5f);
    // The count alone ends the list: with 1, the comma after 9 is no error.
    ReadFloatArray(*Reader("9,8"), 1, values);
    EXPECT_EQ(values[0], 9);
}

TEST(NumberText, TokensRoundTrip) {
    Matrix3 matrix;
    // Runs from -4.5 to 3.5 in whole steps, all exact in 16.16, so the matrix can be compared for
    // equality later.
    for (int i = 0; i < 9; ++i) matrix.m[i] = static_cast<float>(i) - 4.5f;
    const float array[] = {0.5f};
    const std::string text = Written([&](TStream& s) {
        BeginTokenBlock(s, 'blok');
        WriteFloatToken(s, 'one ', -3.25f);
        WriteVector2Token(s, 'v2  ', Vector2{1, 2});
        WriteVector3Token(s, 'v3  ', Vector3{0.5f, -0.5f, 8});
        WriteFourFloatsToken(s, 'four', 1, 2, 3, 4);
        WriteFloatArrayToken(s, 'arr ', 1, array);
        WriteFloatArrayToken(s, 'none', 0, nullptr);
        WriteMatrix3Token(s, 'mat ', matrix);
        WriteTimeToken(s, 'time', 900);
        EndTokenBlock(s);
    });
    // Padding spaces in a tag are dropped, an empty array still writes a 0, and a time carries its
    // scale of 1800 after the ticks.
    EXPECT_EQ(text, "blok {\r\n one -3.25\r\n v2 1,2\r\n v3 0.5,-0.5,8\r\n four 1,2,3,4\r\n arr 0.5\r\n"
                    " none 0\r\n mat -4.5,-3.5,-2.5,-1.5,-0.5,0.5,1.5,2.5,3.5\r\n time 900,1800\r\n }\r\n");

    Reader in(text);
    ReadOSTypeToken(*in);
    ExpectOpenBrace(*in);
    ReadOSTypeToken(*in);
    EXPECT_EQ(ReadFloatToken(*in), -3.25f);
    Vector2 v2;
    ReadOSTypeToken(*in);
    ReadVector2Value(*in, v2);
    EXPECT_EQ(v2, (Vector2{1, 2}));
    Vector3 v3;
    ReadOSTypeToken(*in);
    ReadVector3Value(*in, v3);
    EXPECT_EQ(v3, (Vector3{0.5f, -0.5f, 8}));
    float a, b, c, d;
    ReadOSTypeToken(*in);
    ReadFourFloats(*in, a, b, c, d);
    EXPECT_EQ(d, 4);
    float one;
    ReadOSTypeToken(*in);
    ReadFloatArray(*in, 1, &one);
    EXPECT_EQ(one, 0.5f);
    ReadOSTypeToken(*in);
    // A count of zero must still get past the placeholder 0; the 'mat ' check below would fail
    // otherwise.
    ReadFloatArray(*in, 0, nullptr);
    Matrix3 back;
    EXPECT_EQ(ReadOSTypeToken(*in), 'mat ');
    ReadMatrix3Value(*in, back);
    EXPECT_EQ(back, matrix);
    EXPECT_EQ(ReadOSTypeToken(*in), 'time');
    EXPECT_EQ(ReadTimeValue(*in), 900);
    EXPECT_NO_FAILURE(ExpectCloseBrace(*in));
}

TEST(NumberText, TimesConvertToTicksAt1800) {
    struct Case {
        const char* text;
        int32_t ticks;
    };
    // The result is value * 1800 / scale: 5,3 gives 3000. -1,3600 is -0.5 and becomes -1, not 0. A
    // semicolon is accepted here, unlike in the float lists, and 2000000000,1 saturates instead of
    // wrapping.
    const Case kCases[] = {{"900,900", 1800}, {"5,3", 3000},
                           {"7,1800", 7},     {"-1,3600", -1},
                           {"1;2", 900},      {"2000000000,1", std::numeric_limits<int32_t>::max()}};
    for (const Case& c : kCases) EXPECT_EQ(ReadTimeValue(*Reader(c.text)), c.ticks) << c.text;
    EXPECT_FAILURE(ReadTimeValue(*Reader("5,0")), -36);
}

TEST(NumberText, PlainTextForms) {
    Quaternion q{0.5f, -0.5f, 0.25f, 0.125f};
    Orientation mirrored;
    mirrored.quaternion = q;
    mirrored.mirrored = true;
    const std::string text = Written([&](TStream& s) {
        WriteVector2Text(s, Vector2{1.5f, -2});
        s.Write(" ", 1);
        WriteVector3Text(s, Vector3{1.0f / 3, 0, 7});
        s.Write(" ", 1);
        WriteFourFloatsText(s, 1, 2, 3, 4);
        // No separator is written by hand here, yet the expected text has a space after the 4, so
        // the calls themselves supply it.
        WriteOrientationText(s, mirrored);
    });
    EXPECT_EQ(text, "1.5,-2 0.33333334,0,7 1 2 3 4 0.5,-0.5,0.25,0.125,1");

    Reader in(text);
    Vector2 v2;
    ReadVector2Text(*in, v2);
    EXPECT_EQ(v2, (Vector2{1.5f, -2}));
    Vector3 v3;
    ReadVector3Text(*in, v3);
    // Tight enough to rule out 16.16 rounding, which would be off by about 5e-6.
    EXPECT_NEAR(v3.x, 1.0f / 3, 1e-7);
    EXPECT_EQ(v3.z, 7);
    float a, b, c, d;
    ReadFourFloatsText(*in, a, b, c, d);
    EXPECT_EQ(d, 4);
    Orientation back;
    ReadOrientationText(*in, back);
    EXPECT_EQ(back, mirrored);
}

TEST(NumberText, OrientationWithoutFlagKeepsIt) {
    Orientation orientation;
    orientation.mirrored = true;
    // With no comma after the fourth number there is no flag to read, so mirrored keeps its
    // earlier true and x stays unread. A fifth field, as in the next input, overwrites it.
    Reader in("1,0,0,0x");
    ReadOrientationText(*in, orientation);
    EXPECT_TRUE(orientation.mirrored);
    EXPECT_EQ(in.Rest(), "x");
    Reader zero("0,1,0,0,0");
    ReadOrientationText(*zero, orientation);
    EXPECT_FALSE(orientation.mirrored);
    EXPECT_EQ(orientation.quaternion, (Quaternion{0, 1, 0, 0}));
}

} // namespace

}  // namespace NumberTextTestFile
