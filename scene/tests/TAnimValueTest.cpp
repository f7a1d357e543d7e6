// Tests of the animatable value objects: parameters in and out, blends, text forms.
#include "scene/TAnimValue.h"

#include "foundation/Matrix.h"
#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace TAnimValueTestFile {

namespace {

// Deleter that gives back one reference in place of calling delete, because the values are
// reference counted and may outlive a single holder. ValuePtr therefore stands for one reference,
// not for sole ownership.
struct ReleaseValue {
    void operator()(TAnimValue* value) const { value->Release(); }
};
using ValuePtr = std::unique_ptr<TAnimValue, ReleaseValue>;

// Takes over the reference that comes with a new value, so the caller must not release it again.
// The returned pointer does that when it goes out of scope.
ValuePtr MakeValue(OSType type) {
    return ValuePtr(NewAnimValue(type));
}

using Bytes = std::vector<uint8_t>;

// Copies the object representation, so T must be trivially copyable. The type argument sets the
// width: BytesOf<int16_t>(3) gives two bytes, while a plain 3 would give the size of an int and no
// longer match a 'shrt' parameter.
template <class T>
Bytes BytesOf(const T& value) {
    Bytes bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// Packs the floats in order without gaps, which lets one helper describe the parameters of
// vectors, rectangles, vertex and envelope values alike.
Bytes Floats(std::vector<float> values) {
    Bytes bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

/// `count` floats: first + step * i.
Bytes FloatRun(int count, float first, float step) {
    // FloatRun(9, 4, 4) gives 4, 8, 12 and so on up to 36. A step of 0 repeats `first`, as in
    // FloatRun(9, 0, 0).
    std::vector<float> values(count);
    for (int i = 0; i < count; ++i) values[i] = first + step * i;
    return Floats(values);
}

Bytes Rgb(float r, float g, float b) {
    TColor color;
    color.SetRGB(r, g, b);
    return BytesOf(color);
}

// Goes through Matrix3 itself, so the bytes follow whatever order the matrix stores its elements
// in and the tables can be written column by column.
Bytes Columns(Vector3 a, Vector3 b, Vector3 c) {
    Matrix3 matrix;
    matrix.SetColumns(a, b, c);
    return BytesOf(matrix);
}

/// A value object of `type` holding the parameter `bytes`.
ValuePtr ValueHolding(OSType type, const Bytes& bytes) {
    ValuePtr value = MakeValue(type);
    value->SetValue(bytes.data(), 0);
    return value;
}

/// The parameter a value object gives into a buffer of `size` bytes that held `before`.
Bytes ParameterOf(TAnimValue& value, size_t size, uint8_t* changed = nullptr, Bytes before = {}) {
    // The 0xEE filling makes bytes that GetValue leaves alone stand out in a comparison. When
    // `before` is given its own length counts and `size` is ignored, so the two have to agree.
    Bytes bytes = before.empty() ? Bytes(size, 0xEE) : before;
    // Starts as neither 0 nor 1, so a GetValue that does not set the flag fails the tests that
    // expect one of those two.
    uint8_t copied = 0xFF;
    value.GetValue(bytes.data(), 0, &copied);
    if (changed) *changed = copied;
    return bytes;
}

/// The parameter of the blend of `a` and `b` at `factor`.
Bytes Blend(OSType type, const Bytes& a, const Bytes& b, float factor) {
    // Uses three separate objects, so neither key doubles as the result; the tests that blend in
    // place call Interpolate directly. The size of `a` also sets the size read from the result,
    // which fits because both keys share a type.
    ValuePtr first = ValueHolding(type, a), second = ValueHolding(type, b), result = MakeValue(type);
    EXPECT_EQ(S_OK, result->Interpolate(&factor, first.get(), second.get()));
    return ParameterOf(*result, a.size());
}

/// Floats compared within `tolerance`; with tolerance 0 the bytes must be the same.
void ExpectSameParameter(const Bytes& expected, const Bytes& actual, float tolerance,
                         const std::string& label) {
    // Guards the loop below, which indexes `actual` by the size of `expected`. A failed ASSERT
    // returns from this helper alone, so a test that loops over a table goes on to its next case.
    ASSERT_EQ(expected.size(), actual.size()) << label;
    // The exact branch compares bytes, not numbers, so 0.0f and -0.0f count as different here.
    // Cases where the sign of a zero may vary need a tolerance above 0.
    if (tolerance == 0) {
        EXPECT_EQ(expected, actual) << label;
        return;
    }
    // Reads the buffers as consecutive four-byte floats, so a tolerance makes sense only for
    // parameters made of floats. memcpy avoids reading a float through a byte pointer.
    for (size_t i = 0; i + 4 <= expected.size(); i += 4) {
        float e, a;
        std::memcpy(&e, &expected[i], 4);
        std::memcpy(&a, &actual[i], 4);
        EXPECT_NEAR(e, a, tolerance) << label << ", float " << i / 4;
    }
}

// Takes the characters from the highest byte down, so 'bool' comes out as "bool" in failure
// messages.
std::string TypeText(OSType type) {
    return {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
}

// About 0.7071, both the sine and the cosine of 45 degrees: the components of a unit vector
// halfway between two axes, and of the quaternion of a quarter turn.
const float kRoot = std::sqrt(0.5f);

// One blend with its expected parameter, in the layout that SetValue takes. `tolerance` comes last
// with a default, so rows that must match bit for bit can leave it out.
struct BlendCase {
    OSType type;
    Bytes a, b;
    float factor;
    Bytes expected;
    float tolerance = 0;
};

// The table serves several tests: the blend itself, the blend at factor 0 and the change flag of
// GetValue. A new row must hold in all of them. For 'long', 0 and 10 << 16 at 0.25 give 655360 / 4
// = 163840; for 'shrt', 3 and 4 at 0.5 give 3.5, which drops to 3. A 'bool' keeps the first value
// even at factor 1.
const std::vector<BlendCase>& BlendCases() {
    static const std::vector<BlendCase> cases = {
        {'bool', BytesOf<uint8_t>(1), BytesOf<uint8_t>(0), 0.75f, BytesOf<uint8_t>(1)},
        {'bool', BytesOf<uint8_t>(0), BytesOf<uint8_t>(1), 1.0f, BytesOf<uint8_t>(0)},
        // 16.16 fixed point, truncated toward zero.
        {'long', BytesOf<int32_t>(0), BytesOf<int32_t>(10 << 16), 0.25f, BytesOf<int32_t>(163840)},
        {'long', BytesOf<int32_t>(-1), BytesOf<int32_t>(-2), 0.5f, BytesOf<int32_t>(-1)},
        {'long', BytesOf<int32_t>(1), BytesOf<int32_t>(2), 0.5f, BytesOf<int32_t>(1)},
        {'long', BytesOf<int32_t>(2000000000), BytesOf<int32_t>(2000000000), 0.3f,
         BytesOf<int32_t>(2000000000)},
        {'shrt', BytesOf<int16_t>(3), BytesOf<int16_t>(4), 0.5f, BytesOf<int16_t>(3)},
        {'shrt', BytesOf<int16_t>(0), BytesOf<int16_t>(100), 0.25f, BytesOf<int16_t>(25)},
        {'qfix', BytesOf(0.0f), BytesOf(10.0f), 0.25f, BytesOf(2.5f)},
        {'qfix', BytesOf(2.0f), BytesOf(2.0f), 0.3f, BytesOf(2.0f)},
        {'qf16', BytesOf(-4.0f), BytesOf(4.0f), 0.75f, BytesOf(2.0f)},
        {'qfv2', Floats({0, 4}), Floats({8, 0}), 0.25f, Floats({2, 3})},
        {'qfv3', Floats({0, 0, 4}), Floats({4, 8, 0}), 0.25f, Floats({1, 2, 3})},
        {'VEC3', Floats({0, 0, 4}), Floats({4, 8, 0}), 0.25f, Floats({1, 2, 3})},
        {'dire', Floats({1, 0, 0}), Floats({0, 1, 0}), 0.5f, Floats({kRoot, kRoot, 0}), 1e-6f},
        {'dire', Floats({2, 0, 0}), Floats({4, 0, 0}), 0.5f, Floats({1, 0, 0}), 1e-6f},
        {'dire', Floats({0, 0, 3}), Floats({0, 5, 0}), 1.0f, Floats({0, 1, 0}), 1e-6f},
        // Opposite directions turn toward the X axis.
        {'dire', Floats({0, 0, 1}), Floats({0, 0, -1}), 0.5f, Floats({1, 0, 0}), 1e-6f},
        {'colo', Rgb(0, 0.5f, 1), Rgb(1, 0.5f, 0), 0.25f, Rgb(0.25f, 0.5f, 0.75f)},
        {'ROTA', Columns({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), Columns({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}), 0.5f,
         Columns({kRoot, kRoot, 0}, {-kRoot, kRoot, 0}, {0, 0, 1}), 1e-5f},
        // Equal orientations give a's matrix exactly, mirror included.
        {'ROTA', Columns({0, 1, 0}, {1, 0, 0}, {0, 0, 1}), Columns({0, 1, 0}, {1, 0, 0}, {0, 0, 1}), 0.4f,
         Columns({0, 1, 0}, {1, 0, 0}, {0, 0, 1})},
        {'QREC', Floats({0, 0, 4, 8}), Floats({4, 8, 0, 0}), 0.25f, Floats({1, 2, 3, 6})},
        {'QVER', FloatRun(9, 0, 0), FloatRun(9, 4, 4), 0.25f, FloatRun(9, 1, 1)},
        {'QENV', FloatRun(24, 0, 0), FloatRun(24, 4, 4), 0.25f, FloatRun(24, 1, 1)},
    };
    return cases;
}

// The label carries type and factor because several rows share a type, and the failure would
// otherwise not tell which one broke.
TEST(TAnimValue, BlendsEachTypeAsItsTableSays) {
    for (const BlendCase& c : BlendCases())
        ExpectSameParameter(c.expected, Blend(c.type, c.a, c.b, c.factor), c.tolerance,
                            TypeText(c.type) + " at " + std::to_string(c.factor));
}

/// `bytes` as three floats scaled to length 1.
Bytes Normalized(const Bytes& bytes) {
    // Needs a vector of nonzero length, since the division has no guard. The 'dire' rows in the
    // table meet this; {2, 0, 0} becomes {1, 0, 0}.
    float v[3];
    std::memcpy(v, bytes.data(), sizeof v);
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return Floats({v[0] / length, v[1] / length, v[2] / length});
}

// Covers the rows whose blend truncates or converts: at factor 0 nothing of the second key may
// leak into the result. Directions are the exception to getting the first key back unchanged, as
// {0, 0, 3} returns as {0, 0, 1}.
TEST(TAnimValue, BlendAtZeroGivesTheFirstValue) {
    // Directions always come out with length 1.
    for (const BlendCase& c : BlendCases())
        ExpectSameParameter(c.type == 'dire' ? Normalized(c.a) : c.a, Blend(c.type, c.a, c.b, 0.0f),
                            c.tolerance, TypeText(c.type));
}

// The result and the first key are the same object. Clearing the result before reading the keys
// would lose the 4 in z and give {1, 2, 0} instead of {1, 2, 3}.
TEST(TAnimValue, BlendIntoOneOfItsOwnKeysUsesTheOldValues) {
    const float factor = 0.25f;
    ValuePtr a = ValueHolding('qfv3', Floats({0, 0, 4})), b = ValueHolding('qfv3', Floats({4, 8, 0}));
    a->Interpolate(&factor, a.get(), b.get());
    EXPECT_EQ(Floats({1, 2, 3}), ParameterOf(*a, 12));
}

// The blend has to convert before it mixes: halfway between RGB (0, 1, 1) and (1, 0, 1) lies (0.5,
// 0.5, 1). Mixing the raw CMYK components with RGB ones would be meaningless.
TEST(TAnimValue, ColourBlendOfCmykAndRgbIsRgb) {
    TColor cmyk;
    cmyk.SetCMYK(1, 0, 0, 0); // RGB (0, 1, 1)
    TColor result;
    const Bytes blended = Blend('colo', BytesOf(cmyk), Rgb(1, 0, 1), 0.5f);
    std::memcpy(&result, blended.data(), sizeof result);
    // Checks the colour model as well as the numbers, since the parameter is the whole TColor and
    // the model travels with it.
    EXPECT_TRUE(result.IsRGB());
    float r, g, b;
    result.GetRGB(r, g, b);
    EXPECT_FLOAT_EQ(0.5f, r);
    EXPECT_FLOAT_EQ(0.5f, g);
    EXPECT_FLOAT_EQ(1.0f, b);
}

// Runs all 25 ordered pairs, including equal ones and the opposite pair {3, 0, 0} and {-5, 0, 0}.
// For that pair a straight mix of the unit vectors at 0.5 would have length zero, and turning
// toward the X axis gives no way out because both keys already lie on it.
TEST(TAnimValue, DirectionBlendsHaveUnitLength) {
    const float directions[][3] = {{3, 0, 0}, {0, -2, 0}, {1, 1, 1}, {-5, 0, 0}, {0, 0, -7}};
    for (const auto& from : directions)
        for (const auto& to : directions)
            for (float factor : {0.1f, 0.5f, 0.9f}) {
                const Bytes blended =
                    Blend('dire', Floats({from[0], from[1], from[2]}), Floats({to[0], to[1], to[2]}), factor);
                float v[3];
                std::memcpy(v, blended.data(), sizeof v);
                EXPECT_NEAR(1.0f, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1e-5f)
                    << from[0] << "," << from[1] << "," << from[2] << " to " << to[0] << "," << to[1] << ","
                    << to[2] << " at " << factor;
            }
}

// The first call offers a buffer that already holds the parameter and expects flag 0; the second
// offers one filled with 0xEE and expects a copy and flag 1. It also shows that a direction set as
// {2, 0, 0} is handed back with its length, so normalizing belongs to the blend and not to
// SetValue.
TEST(TAnimValue, GetValueCopiesOnlyWhenTheParameterDiffers) {
    for (const BlendCase& c : BlendCases()) {
        ValuePtr value = ValueHolding(c.type, c.a);
        uint8_t changed = 0xFF;
        EXPECT_EQ(c.a, ParameterOf(*value, c.a.size(), &changed, c.a)) << TypeText(c.type);
        EXPECT_EQ(0, changed) << TypeText(c.type);
        const Bytes copied = ParameterOf(*value, c.a.size(), &changed);
        EXPECT_EQ(1, changed) << TypeText(c.type);
        EXPECT_EQ(c.a, copied) << TypeText(c.type);
    }
}

// The text exposes the stored form: -2 * 65536 = -131072. ParameterOf could not show this, as it
// returns the 16-bit number again.
TEST(TAnimValue, ShortKeepsTheValueShiftedLeft) {
    ValuePtr value = ValueHolding('shrt', BytesOf<int16_t>(-2));
    EXPECT_EQ("-131072", Written([&](TStream& s) { value->WriteTo(&s); }));
}

// The temporary ValuePtr lives until the end of the full expression, so the value still exists
// while ParameterOf reads it.
TEST(TAnimValue, NewValuesHoldZeroOrTheIdentity) {
    EXPECT_EQ(Floats({0, 0, 0}), ParameterOf(*MakeValue('qfv3'), 12));
    EXPECT_EQ(BytesOf<int16_t>(0), ParameterOf(*MakeValue('shrt'), 2));
    EXPECT_EQ(BytesOf(Matrix3{}), ParameterOf(*MakeValue('ROTA'), 36));
}

// 'T2DP' is listed here but not in the blend table, because its parameter is a drawing rather than
// a flat run of bytes. 'qf16' is a second code for creating a value that reports itself as 'qfix',
// so it is checked apart.
TEST(TAnimValue, EveryTypeAnswersItsCode) {
    const OSType types[] = {'bool', 'long', 'shrt', 'qfix', 'qfv2', 'qfv3', 'VEC3',
                            'dire', 'colo', 'ROTA', 'QREC', 'QVER', 'QENV', 'T2DP'};
    for (OSType type : types) EXPECT_EQ(type, MakeValue(type)->GetType()) << TypeText(type);
    EXPECT_EQ(OSType('qfix'), MakeValue('qf16')->GetType());
}

TEST(TAnimValue, UnknownTypeFails) {
    EXPECT_FAILURE(NewAnimValue('xxxx'), -1);
}

// A clone starts with a count of 1 of its own, which the ValuePtr takes over. CopyFrom fills an
// existing value instead and leaves its references alone.
TEST(TAnimValue, CloneAndCopyTakeTheValue) {
    ValuePtr value = ValueHolding('qfv2', Floats({1, 2}));
    ValuePtr clone(value->Clone());
    EXPECT_EQ(OSType('qfv2'), clone->GetType());
    EXPECT_EQ(1, clone->GetRefCount());
    EXPECT_EQ(Floats({1, 2}), ParameterOf(*clone, 8));

    ValuePtr target = MakeValue('qfv2');
    EXPECT_EQ(S_OK, target->CopyFrom(value.get()));
    EXPECT_EQ(Floats({1, 2}), ParameterOf(*target, 8));
}

// 'qfv3' and 'VEC3' both hold three floats, so this shows that the type code decides and not the
// layout. The refusal must come before any write, as `value` is also the result of the refused
// blend.
TEST(TAnimValue, OtherTypesAreRefusedAndChangeNothing) {
    ValuePtr value = ValueHolding('qfv3', Floats({1, 2, 3}));
    ValuePtr other = ValueHolding('VEC3', Floats({4, 5, 6}));
    const float factor = 0.5f;
    EXPECT_EQ(E_INVALIDARG, value->CopyFrom(other.get()));
    EXPECT_EQ(E_INVALIDARG, value->Interpolate(&factor, value.get(), other.get()));
    EXPECT_EQ(Floats({1, 2, 3}), ParameterOf(*value, 12));
}

TEST(TAnimValue, AnswersOnlyIUnknownAndCountsReferences) {
    ValuePtr value = MakeValue('long');
    void* object = nullptr;
    EXPECT_EQ(S_OK, value->QueryInterface(IID_IUnknown, &object));
    EXPECT_EQ(value.get(), object);
    EXPECT_EQ(2, value->GetRefCount());
    // Balances the reference that QueryInterface added, which no smart pointer holds. Release
    // returns the count that remains, here the one owned by `value`.
    EXPECT_EQ(1u, value->Release());
    // `object` still holds the address from the successful query, so the null found afterwards
    // proves that a refused query clears it.
    EXPECT_EQ(E_NOINTERFACE, value->QueryInterface(IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
}

// Text forms --------------------------------------------------------------------------------

struct TextCase {
    OSType type;
    Bytes parameter;
    // The exact text written, trailing blanks included. For 'bool' it is the raw byte 1, not the
    // digit.
    std::string text;
    float tolerance = 0; ///< orientations read back may differ in the sign of a zero
};

// Used in both directions, writing and reading. 'shrt' 3 appears as 3 * 65536 = 196608. An
// orientation is four quaternion numbers and a mirror flag: turning the third column to -Z makes
// the matrix a reflection, so the quaternion stays 1,0,0,0 and the flag becomes 1.
const std::vector<TextCase>& TextCases() {
    static const std::vector<TextCase> cases = {
        {'bool', BytesOf<uint8_t>(1), std::string(1, '\x01')},
        {'long', BytesOf<int32_t>(-42), "-42"},
        {'shrt', BytesOf<int16_t>(3), "196608"},
        {'qfix', BytesOf(2.5f), "2.5"},
        {'qfv2', Floats({1, -0.5f}), "1,-0.5"},
        {'qfv3', Floats({1, 2.5f, -3}), "1,2.5,-3"},
        {'VEC3', Floats({0, 0, 7}), "0,0,7"},
        {'dire', Floats({0, 1, 0}), "0,1,0"},
        {'colo', Rgb(0.25f, 0.5f, 1), "RGB(0.25,0.5,1)"},
        {'ROTA', Columns({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), "1,0,0,0,0", 1e-6f},
        {'ROTA', Columns({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), "1,0,0,0,1", 1e-6f},
        {'QREC', Floats({1, 2, 3, 4}), "1 2 3 4 "},
        {'QVER', FloatRun(9, 1, 1), "1,2,3 4,5,6 7,8,9 "},
        {'QENV', FloatRun(24, 1, 1), "1,2 3,4 5,6  7,8 9,10 11,12  13,14 15,16 17,18  19,20 21,22 23,24  "},
    };
    return cases;
}

TEST(TAnimValue, WritesItsTextForm) {
    for (const TextCase& c : TextCases()) {
        ValuePtr value = ValueHolding(c.type, c.parameter);
        EXPECT_EQ(c.text, Written([&](TStream& s) { value->WriteTo(&s); })) << TypeText(c.type);
    }
}

TEST(TAnimValue, ReadsItsTextFormBack) {
    for (const TextCase& c : TextCases()) {
        ValuePtr value = MakeValue(c.type);
        // The extra word shows where reading stops: a reader that takes too much would eat into
        // "next".
        Reader reader(c.text + " next");
        EXPECT_EQ(S_OK, value->ReadFrom(&*reader));
        ExpectSameParameter(c.parameter, ParameterOf(*value, c.parameter.size()), c.tolerance,
                            TypeText(c.type));
        const std::string rest = reader.Rest();
        // Leading blanks are dropped before comparing because some text forms end in a blank of
        // their own, so the number left over may differ from type to type.
        EXPECT_EQ("next", rest.substr(rest.find_first_not_of(' '))) << TypeText(c.type);
    }
}

TEST(PathValueText, VertexValueReadsBackTheThreeVectors) {
    // The numbers mix signs, fractions, a zero, a small value and a large one, so that the text
    // has to carry each of these forms.
    const Vector3 written[3] = {{-1.5f, 0.25f, 3}, {0, -2, 0.125f}, {1e-3f, 4096, -7}};
    Reader reader(Written([&](TStream& s) { WriteVertexValueText(s, written); }));
    Vector3 read[3];
    ReadVertexValueText(*reader, read);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(written[i], read[i]) << i;
}

TEST(PathValueText, EnvelopeValuesWriteGroupsOfThreeAndReadBack) {
    Vector2 values[12];
    // Pair i holds 2i + 1 and 2i + 2, so the numbers run from 1 to 24 and a swapped or skipped one
    // shows at once. In the text one blank follows a pair and a second one closes each group of
    // three, and the reader has to pass over both.
    for (int i = 0; i < 12; ++i) values[i] = {2.0f * i + 1, 2.0f * i + 2};
    const std::string text = Written([&](TStream& s) { WriteEnvelopeValueText(s, values); });
    EXPECT_EQ("1,2 3,4 5,6  7,8 9,10 11,12  13,14 15,16 17,18  19,20 21,22 23,24  ", text);
    Reader reader(text);
    Vector2 read[12];
    ReadEnvelopeValueText(*reader, read);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(values[i], read[i]) << i;
}

TEST(PathValueText, ReadersAcceptAnySingleSeparator) {
    struct Case {
        const char* text;
    };
    // The character after a number is skipped whatever it is, even a letter such as x. The texts
    // end with a separator too, matching what the writers put after the last number.
    const Case cases[] = {{"1,2 3,4 5,6 "}, {"1;2 3/4 5x6 "}, {"1 2 3 4 5 6 "}};
    for (const Case& c : cases) {
        Reader reader(c.text);
        Vector2 read[3];
        ReadVector2TripleText(*reader, read);
        EXPECT_EQ((Vector2{1, 2}), read[0]) << c.text;
        EXPECT_EQ((Vector2{3, 4}), read[1]) << c.text;
        EXPECT_EQ((Vector2{5, 6}), read[2]) << c.text;
    }
    Reader vertex("1;2;3 4:5:6 7|8|9 ");
    Vector3 read[3];
    ReadVertexValueText(*vertex, read);
    EXPECT_EQ((Vector3{4, 5, 6}), read[1]);
    EXPECT_EQ((Vector3{7, 8, 9}), read[2]);
}

TEST(TAnimValue, BoolReadsTheNextCharacterThatIsNotBlank) {
    ValuePtr value = MakeValue('bool');
    // The blanks passed over include carriage return and line feed. The character that follows is
    // the value itself, so byte 1 reads as true.
    Reader reader("  \r\n\x01");
    value->ReadFrom(&*reader);
    EXPECT_EQ(BytesOf<uint8_t>(1), ParameterOf(*value, 1));
}

TEST(TAnimValue, BlendedOrientationWritesItsQuaternion) {
    // From no turn to a half turn about Z, factor 0.5 gives a quarter turn, whose quaternion has w
    // = cos 45 and z = sin 45 degrees, both about 0.7071. The value is read back from its text
    // field by field: w, x, y, z, then the mirror flag.
    const float factor = 0.5f;
    ValuePtr a = ValueHolding('ROTA', Columns({1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    ValuePtr b = ValueHolding('ROTA', Columns({-1, 0, 0}, {0, -1, 0}, {0, 0, 1}));
    ValuePtr result = MakeValue('ROTA');
    result->Interpolate(&factor, a.get(), b.get());
    Reader reader(Written([&](TStream& s) { result->WriteTo(&s); }));
    double w, x, y, z;
    int32_t mirrored;
    reader->ReadDouble(w);
    reader->SkipBlanks();
    reader->ReadDouble(x);
    reader->SkipBlanks();
    reader->ReadDouble(y);
    reader->SkipBlanks();
    reader->ReadDouble(z);
    reader->SkipBlanks();
    reader->ReadLong(mirrored);
    // Half of a half turn about Z.
    EXPECT_NEAR(kRoot, std::fabs(w), 1e-6);
    EXPECT_NEAR(0, x, 1e-6);
    EXPECT_NEAR(0, y, 1e-6);
    // Compared without its sign, because a quaternion and its negative describe the same turn and
    // a half turn can be halved either way round.
    EXPECT_NEAR(kRoot, std::fabs(z), 1e-6);
    EXPECT_EQ(0, mirrored);
}

TEST(TAnimValue, DrawingValueWithoutTheTokenHooksPassesOverAStoredDrawing) {
    ValuePtr value = MakeValue('T2DP');
    // The nested braces must be matched to find the end of the drawing. Reading stops right behind
    // the last one, so the blank before "next" is still there.
    Reader in("{\r\n pv {\r\n pg {\r\n }\r\n }\r\n} next");
    EXPECT_EQ(S_OK, value->ReadFrom(&*in));
    EXPECT_EQ(" next", in.Rest());
}

/// A drawing of a group holding a path from (0, y) with a cubic to (3, y) through (1, y + 1) and
/// (2, y + 1), then `lines` straight segments on to the right; then a second plain path.
std::unique_ptr<TShapeDrawing> BlendDrawing(float y, int lines) {
    // The path in the group has 2 + `lines` points: the start, the end of the cubic and one for
    // each line. `y` shifts the whole drawing, so two drawings with different `y` blend in that
    // coordinate alone.
    auto drawing = std::make_unique<TShapeDrawing>();
    auto* group = new TShapeGroup;
    auto* path = new TPathShape;
    path->BeginAt({0, y});
    path->CurveTo({1, y + 1}, {2, y + 1}, {3, y});
    for (int i = 1; i <= lines; ++i) path->LineTo({3.0f + float(i), y});
    group->AddChild(path);
    drawing->GetRoot().AddChild(group);
    auto* second = new TPathShape;
    second->BeginAt({-1, y});
    second->LineTo({-2, y});
    drawing->GetRoot().AddChild(second);
    return drawing;
}

/// The drawing a 'T2DP' value holds.
std::unique_ptr<TShapeDrawing> HeldDrawing(TAnimValue& value) {
    // For this type GetValue fills a TShapeDrawing that the caller supplies, not a byte buffer.
    // The change flag may be left out by passing null.
    auto drawing = std::make_unique<TShapeDrawing>();
    EXPECT_EQ(S_OK, value.GetValue(drawing.get(), 0, nullptr));
    return drawing;
}

// Children are counted from 1: the group is the first child of the root and the plain path the
// second. The casts are unchecked, so the drawing must have the layout that BlendDrawing builds.
TPathShape& PathAt(TShapeDrawing& drawing, bool inGroup) {
    TShape2D* shape = drawing.GetRoot().GetChild(inGroup ? 1 : 2);
    if (inGroup) shape = static_cast<TShapeGroup*>(shape)->GetChild(1);
    return *static_cast<TPathShape*>(shape);
}

TEST(TAnimValue, DrawingValuesBlendPointByPointOverTheFewestPoints) {
    // a has one more point than b: it keeps a's position. The result may be b itself.
    for (bool intoB : {false, true}) {
        SCOPED_TRACE(intoB ? "into b" : "into a third value");
        ValuePtr a = MakeValue('T2DP');
        ValuePtr b = MakeValue('T2DP');
        ValuePtr result = MakeValue('T2DP');
        // The drawing passed in is destroyed at the end of this statement, so the value has to
        // keep a copy of its own for the blend that follows.
        ASSERT_EQ(S_OK, a->SetValue(BlendDrawing(0, 1).get(), 0));
        ASSERT_EQ(S_OK, b->SetValue(BlendDrawing(8, 0).get(), 0));
        // When the result is b, it has to take on a's three points although it began with two, and
        // still use b's old positions for the blend.
        TAnimValue& out = intoB ? *b : *result;
        const float factor = 0.25f;
        ASSERT_EQ(S_OK, out.Interpolate(&factor, a.get(), b.get()));
        std::unique_ptr<TShapeDrawing> drawing = HeldDrawing(out);
        ASSERT_EQ(2, drawing->GetRoot().CountChildren());
        TPathShape& path = PathAt(*drawing, true);
        ASSERT_EQ(3, path.CountPoints()) << "a's structure";
        // y goes from 0 to 8, so a quarter of the way is 2. The third point has no partner in b
        // and stays at y = 0.
        EXPECT_EQ((Vector2{0, 2}), path.GetPoint(1)->Position());
        EXPECT_EQ((Vector2{3, 2}), path.GetPoint(2)->Position());
        EXPECT_EQ((Vector2{4, 0}), path.GetPoint(3)->Position()) << "beyond b's points";
        TControlPoint* first;
        TControlPoint* second;
        ASSERT_EQ(2, path.GetSegment(1)->GetHandles(first, second));
        // The handles blend like the points: 1 + (9 - 1) * 0.25 = 3, while x is the same in both
        // drawings.
        EXPECT_EQ((Vector2{1, 3}), first->Position());
        EXPECT_EQ((Vector2{2, 3}), second->Position());
        EXPECT_EQ(3.0f, first->mappedY) << "the mapped position too";
        TPathShape& plain = PathAt(*drawing, false);
        EXPECT_EQ((Vector2{-2, 2}), plain.GetPoint(2)->Position());
    }
}

TEST(TAnimValue, DrawingValuesLeaveShapesOfOtherKindsAsInTheFirst) {
    ValuePtr a = MakeValue('T2DP');
    ValuePtr b = MakeValue('T2DP');
    ASSERT_EQ(S_OK, a->SetValue(BlendDrawing(0, 0).get(), 0));
    // b's first shape is a path where a has a group.
    std::unique_ptr<TShapeDrawing> other = BlendDrawing(8, 0);
    TShape2D* group = other->GetRoot().GetChild(1);
    // Removing the group hands it back to the caller, which is why it is deleted here.
    other->GetRoot().RemoveChild(group);
    delete group;
    auto* path = new TPathShape;
    path->BeginAt({0, 8});
    path->LineTo({3, 8});
    // Goes in front so that the plain path stays the second child. Shapes are paired by position,
    // and that path must still meet its partner in a.
    other->GetRoot().InsertFirst(path);
    ASSERT_EQ(S_OK, b->SetValue(other.get(), 0));
    const float factor = 0.5f;
    ASSERT_EQ(S_OK, a->Interpolate(&factor, a.get(), b.get()));
    std::unique_ptr<TShapeDrawing> drawing = HeldDrawing(*a);
    // The group has a path as its partner, so nothing inside it moves and the point keeps y = 0.
    // The mismatch does not stop the blend: the second shapes are both paths and meet halfway
    // between 0 and 8, at y = 4.
    EXPECT_EQ((Vector2{3, 0}), PathAt(*drawing, true).GetPoint(2)->Position());
    EXPECT_EQ((Vector2{-2, 4}), PathAt(*drawing, false).GetPoint(2)->Position());
}

// A new drawing value holds no drawing until one is set, so there is nothing to write and the call
// must fail with -1.
TEST(TAnimValue, DrawingValueWithoutDrawingFailsToWrite) {
    ValuePtr value = MakeValue('T2DP');
    TMemoryStream out(TMemoryStream::Growing::Yes, 0);
    EXPECT_FAILURE(value->WriteTo(&out), -1);
}

} // namespace

}  // namespace TAnimValueTestFile
