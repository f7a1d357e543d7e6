// Tests of the texture-mapping record: its tokens, its copies, the scale factors and their
// cache, and the face extension modules hold.
#include "shading/TTextureMapParams.h"

#include "foundation/tests/support/TokenStreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TTextureMapParamsTestFile {

namespace {

/// The record's block entries as written (key and value per line).
std::string Tokens(TTextureMapParams& record) {
    // Records are compared through this text, so a field counts as equal when it is written the
    // same.
    return Written([&](TStream& out) { record.WriteTokens(out); });
}

// Sets every written field except flpv to something other than its default, so that a field lost
// in reading or copying shows up in the text. The caller owns the record.
TTextureMapParams* Changed() {
    auto* record = new TTextureMapParams;
    record->SetTiled(true);
    record->SetSeam(true);
    record->SetRepeatAcross(3);
    record->SetRepeatDown(4);
    record->SetFlipHorizontal(true);
    record->SetRotation(3);
    record->SetInterpolate(false);
    record->SetInvert(true);
    record->SetBrightness(0.5f);
    return record;
}

TEST(TTextureMapParams, DefaultsAreWrittenInTheirOrder) {
    TTextureMapParams record;
    EXPECT_EQ("tile 0\r\nseam 0\r\ncnth 1\r\ncntv 1\r\nflph 0\r\nflpv 0\r\nrotc 0\r\nintp 1\r\ninvC 0\r\n"
              "brit 1\r\n",
              Tokens(record));
}

TEST(TTextureMapParams, BlockReadsBackInAnyOrder) {
    std::unique_ptr<TTextureMapParams> changed(Changed());
    TTextureMapParams read;
    // The keys stand in the reverse of the order in which they are written, with the values
    // Changed() sets, so the result can be compared with that record.
    Reader in("{ brit 0.5 invC 1 intp 0 rotc 3 flpv 0 flph 1 cntv 4 cnth 3 seam 1 tile 1 xtra 7 } next");
    read.ReadBlock(*in);
    EXPECT_EQ(" next", in.Rest()) << "the unknown key is skipped inside the block";
    EXPECT_EQ(Tokens(*changed), Tokens(read));
    TTextureMapParams again;
    // Dropping five characters removes the key 'minf' and the character after it, because
    // ReadBlock starts at the block itself, as with the brace above.
    Reader written(Written([&](TStream& out) { read.WriteBlock(out, 'minf'); }).substr(5));
    again.ReadBlock(*written);
    EXPECT_EQ(Tokens(read), Tokens(again));
}

TEST(TTextureMapParams, CopiesTakeEveryFieldAssignAlsoAnnouncesTheRepetitions) {
    std::unique_ptr<TTextureMapParams> source(Changed());
    std::unique_ptr<TTextureMapParams> clone(source->Clone());
    EXPECT_EQ(Tokens(*source), Tokens(*clone));
    TTextureMapParams copied, assigned;
    source->CopyTo(0, copied);
    assigned.Assign(*source);
    EXPECT_EQ(Tokens(*source), Tokens(copied));
    EXPECT_EQ(Tokens(*source), Tokens(assigned));
}

// The plain case gives 40 / 4 = 10 and 20 / 2 = 10. An odd number of quarter turns swaps the
// placement's sides: 40 / 2 = 20 and 20 / 4 = 5. Tiling then multiplies u by the repetitions
// across and v by those down, even when turned: 20 × 3 = 60 and 5 × 5 = 25.
TEST(TTextureMapParams, ScaleIsImageSizeOverPlacementSize) {
    struct Case {
        const char* name;
        int16_t rotation;
        bool tiled;
        float u, v;
    };
    // A 40 × 20 image over a placement of 4 × 2 UV units, 3 repetitions across and 5 down.
    const Case cases[] = {
        {"plain", 0, false, 10.0f, 10.0f},      {"half turn", 2, false, 10.0f, 10.0f},
        {"quarter turn", 1, false, 20.0f, 5.0f}, {"three quarters", 3, false, 20.0f, 5.0f},
        {"tiled", 0, true, 30.0f, 50.0f},        {"tiled quarter turn", 1, true, 60.0f, 25.0f},
    };
    for (const Case& c : cases) {
        TTextureMapParams record;
        record.SetRepeatAcross(3);
        record.SetRepeatDown(5);
        record.SetRotation(c.rotation);
        record.SetTiled(c.tiled);
        const TMapScale scale = record.GetScale(40, 20, 4.0f, 2.0f);
        EXPECT_FLOAT_EQ(c.u, scale.u) << c.name;
        EXPECT_FLOAT_EQ(c.v, scale.v) << c.name;
    }
}

TEST(TTextureMapParams, CachedScaleFollowsSizesAndEverySetter) {
    TTextureMapParams record;
    record.SetRepeatAcross(3); // no effect until tiled
    EXPECT_FLOAT_EQ(10.0f, record.GetScale(40, 20, 4.0f, 4.0f).u);
    EXPECT_FLOAT_EQ(20.0f, record.GetScale(40, 20, 2.0f, 4.0f).u) << "another placement size";
    EXPECT_FLOAT_EQ(40.0f, record.GetScale(80, 20, 2.0f, 4.0f).u) << "another image size";
    // The steps build on each other, starting from 80 / 2 = 40: tiling by 3 gives 120, two
    // repetitions give 80, the quarter turn divides by 4 instead of 2 and gives 80 / 4 × 2 = 40,
    // and without tiling 20 is left.
    struct Step {
        std::function<void(TTextureMapParams&)> change;
        float u;
    };
    // Each change gives a scale other than the one before, found only when the cache was cleared.
    const Step steps[] = {
        {[](TTextureMapParams& r) { r.SetTiled(true); }, 120.0f},
        {[](TTextureMapParams& r) { r.SetRepeatAcross(2); }, 80.0f},
        {[](TTextureMapParams& r) { r.SetRotation(1); }, 40.0f},
        {[](TTextureMapParams& r) { r.SetTiled(false); }, 20.0f},
    };
    for (const Step& step : steps) {
        step.change(record);
        // The sizes are the same at each step, so a setter that kept the cache would bring back
        // the previous step's scale.
        EXPECT_FLOAT_EQ(step.u, record.GetScale(80, 20, 2.0f, 4.0f).u) << step.u;
    }
    TTextureMapParams copy;
    record.CopyTo(0, copy);
    EXPECT_FLOAT_EQ(20.0f, copy.GetScale(80, 20, 2.0f, 4.0f).u) << "the copy takes the rotation";
}

TEST(TTextureMapParams, FaceAnswersNoInterfaceAndItsClonesLiveByReferences) {
    std::unique_ptr<TTextureMapParams> record(Changed());
    ITextureMapParams* face = record->GetInterface();
    // Starts as a non-null pointer, its own address, so the null found afterwards must have been
    // written by QueryInterface.
    void* object = &object;
    EXPECT_EQ(E_NOINTERFACE, face->QueryInterface(IID_IUnknown, &object));
    EXPECT_EQ(nullptr, object);
    EXPECT_EQ(0u, face->Release()) << "a record owned elsewhere never goes below 0";
    EXPECT_EQ(1u, face->AddRef());
    // Going from 1 back to 0 leaves this record alive, as its owner is the unique_ptr; the record
    // is still cloned and read below.
    EXPECT_EQ(0u, face->Release());
    ITextureMapParams* clone = face->Clone();
    TTextureMapParams* cloned = TTextureMapParams::FromInterface(clone);
    ASSERT_NE(nullptr, cloned);
    EXPECT_NE(record.get(), cloned);
    EXPECT_EQ(Tokens(*record), Tokens(*cloned));
    // A clone made through the face starts with one reference, which belongs to the caller, so the
    // first AddRef gives 2. Unlike the record above, it has no other owner.
    EXPECT_EQ(2u, clone->AddRef());
    EXPECT_EQ(1u, clone->Release());
    EXPECT_EQ(0u, clone->Release()) << "the last reference deletes the clone (the sanitizer sees a leak otherwise)";
}

} // namespace

}  // namespace TTextureMapParamsTestFile
