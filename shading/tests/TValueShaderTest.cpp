/*
 * Exercises two constant shading nodes, one holding a colour and one a number, which both answer
 * GetValue and GetColor. The colour node fills both caches at the first question, so the order of
 * the calls shows in the results until Invalidate or a setter intervenes. Later tests create nodes
 * under a ShadingEnvironment and follow them through comparison, copying, change notices to the
 * animation engine, access by key and stored text.
 */
#include "shading/TValueShader.h"

#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

namespace TValueShaderTestFile {

namespace {

using namespace shading_test;

// One minus 1/65536, about 0.99998: what a full component becomes when GetColor fills the cache. A
// float holds it exactly.
constexpr float kLimit = 65535.0f / 65536.0f;

TColor Rgb(float r, float g, float b) {
    TColor color;
    color.SetRGB(r, g, b);
    return color;
}

// The weights are 19/32, 10/32 and 3/32. They add up to 1, so a grey keeps its own level: 0.5 in
// all three components gives 0.5. White gives exactly 1 because a value asked for first is
// computed from unlimited components.
TEST(TPlainColorShader, ItsValueWeighsRedGreenAndBlue) {
    const struct {
        TColor color;
        float value;
    } cases[] = {{Rgb(1, 0, 0), 0.59375f},     {Rgb(0, 1, 0), 0.3125f}, {Rgb(0, 0, 1), 0.09375f},
                 {Rgb(1, 1, 1), 1.0f},         {Rgb(0.5f, 0.5f, 0.5f), 0.5f},
                 {TColor(0), 0.0f}};
    for (const auto& c : cases) {
        Held<TPlainColorShader> node(new TPlainColorShader);
        node->SetColor(c.color);
        Call call;
        // No case expects -1, so a value left unwritten would be noticed.
        float value = -1;
        ASSERT_TRUE(node->GetValue(value, call.request, &call.element));
        EXPECT_FLOAT_EQ(c.value, value) << c.color;
    }
}

TEST(TPlainColorShader, ItsColourIsRGBWithComponentsBelowOne) {
    Held<TPlainColorShader> node(new TPlainColorShader);
    TColor cmyk;
    cmyk.SetCMYK(0, 0.5f, 0, 0); // RGB (1, 0.5, 1)
    node->SetColor(cmyk);
    Call call;
    TColor color;
    ASSERT_TRUE(node->GetColor(color, call.request, &call.element));
    EXPECT_TRUE(color.Equals(Rgb(kLimit, 0.5f, kLimit))) << color;
    float value;
    node->GetValue(value, call.request, &call.element);
    // The limited components give about 0.84374 here; the unlimited ones would give 0.84375, which
    // is far enough away for this comparison to fail.
    EXPECT_FLOAT_EQ(0.59375f * kLimit + 0.3125f * 0.5f + 0.09375f * kLimit, value) << "from the same cache";
}

TEST(TPlainColorShader, WhicheverIsAskedFirstFillsBothCachesUntilInvalidated) {
    Held<TPlainColorShader> node(new TPlainColorShader); // red
    Call call;
    float value;
    TColor color;
    ASSERT_TRUE(node->GetValue(value, call.request, &call.element));
    EXPECT_EQ(0.59375f, value);
    node->GetColor(color, call.request, &call.element);
    EXPECT_TRUE(color.Equals(Rgb(1, 0, 0))) << "the unlimited colour was cached: " << color;

    // With the caches dropped, the colour is now asked for first. Red is limited to kLimit, and
    // the value follows from it: 0.59375 × kLimit, about 0.59374, instead of 0.59375.
    node->Invalidate();
    node->GetColor(color, call.request, &call.element);
    EXPECT_TRUE(color.Equals(Rgb(kLimit, 0, 0))) << color;
    node->GetValue(value, call.request, &call.element);
    EXPECT_EQ(0.59375f * kLimit, value);
}

TEST(TValueShader, AnswersItsValueAGreyAndNoBump) {
    Held<TValueShader> node(new TValueShader);
    node->SetValue(0.375f);
    Call call;
    float value;
    TColor color;
    // Starts with non-zero components, so the empty vector below must come from ShadeBump.
    Vector3 bump = {1, 2, 3};
    ASSERT_TRUE(node->GetValue(value, call.request, &call.element));
    EXPECT_EQ(0.375f, value);
    ASSERT_TRUE(node->GetColor(color, call.request, &call.element));
    EXPECT_TRUE(color.Equals(Rgb(0.375f, 0.375f, 0.375f))) << color;
    ASSERT_TRUE(node->ShadeBump(bump, call.request, &call.element));
    EXPECT_EQ(Vector3(), bump);
    EXPECT_TRUE(node->IsConstant());
    EXPECT_TRUE(node->HasOwnPreview());

    node->SetValue(0.5f);
    node->GetColor(color, call.request, &call.element);
    EXPECT_TRUE(color.Equals(Rgb(0.5f, 0.5f, 0.5f))) << "a new value drops the grey";
}

TEST(TValueShader, EqualityCopiesAndParametersByKey) {
    ShadingEnvironment environment(AnimationEnvironment::Engine::Installed);
    Held<TValueShader> a(NewNode<TValueShader>('sval'));
    Held<TValueShader> b(NewNode<TValueShader>('sval'));
    a->SetValue(0.25f);
    EXPECT_FALSE(a->IsEqualTo(b.get()));
    // With the engine installed, this gives b a RecordingAnimation, which keeps the declared
    // parameters and the reported changes for the checks below.
    b->EnableAnimation(true);
    anim_test::RecordingAnimation* engine = anim_test::EngineOf(*b);
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(std::vector<OSType>({'VALU'}), engine->Keys());
    EXPECT_EQ('qfix', engine->fDeclarations[0].type);
    // The declaration carries the address of a float, and reading through it gives the node's
    // current value.
    EXPECT_EQ(b->GetConstantValue(), *static_cast<float*>(engine->fDeclarations[0].address));
    // Emptied so that only changes caused by the copy are counted.
    engine->fChanges.clear();
    a->CopyTo(kCopyIntoExisting, b.get());
    EXPECT_TRUE(a->IsEqualTo(b.get()));
    EXPECT_EQ(std::vector<int32_t>({1}), engine->fChanges) << "the change of parameter 1";
    // Both values are already 0.25, so this copy reports nothing and the list keeps its single
    // entry.
    a->CopyTo(kCopyIntoExisting, b.get());
    EXPECT_EQ(1u, engine->fChanges.size()) << "nothing changed";

    float value = 0.75f;
    // Node parameters go by 'valu', while the animation engine knows the same number as 'VALU'.
    EXPECT_TRUE(b->SetNodeParameter('valu', &value));
    EXPECT_EQ(0.75f, b->GetConstantValue());
    // Overwritten first, so that 0.75 can only come back from the node.
    value = 0;
    EXPECT_TRUE(b->GetNodeParameter('valu', &value));
    EXPECT_EQ(0.75f, value);
}

TEST(TPlainColorShader, EqualityCopiesAndParametersByKey) {
    ShadingEnvironment environment(AnimationEnvironment::Engine::Installed);
    Held<TPlainColorShader> a(NewNode<TPlainColorShader>('sclr'));
    Held<TPlainColorShader> b(NewNode<TPlainColorShader>('sclr'));
    EXPECT_TRUE(a->IsEqualTo(b.get())) << "both red";
    a->SetColor(TColor(3));
    EXPECT_FALSE(a->IsEqualTo(b.get()));
    b->EnableAnimation(true);
    anim_test::RecordingAnimation* engine = anim_test::EngineOf(*b);
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(std::vector<OSType>({'COLO'}), engine->Keys());
    EXPECT_EQ('colo', engine->fDeclarations[0].type);
    engine->fChanges.clear();
    a->CopyTo(kCopyIntoExisting, b.get());
    EXPECT_TRUE(b->GetConstantColor().Equals(TColor(3)));
    EXPECT_EQ(std::vector<int32_t>({1}), engine->fChanges);

    TColor color(4);
    // Three codes meet in this test: 'colr' for the node parameter, 'COLO' for the animation key
    // and 'colo' for its declared type.
    EXPECT_TRUE(b->SetNodeParameter('colr', &color));
    TColor read;
    EXPECT_TRUE(b->GetNodeParameter('colr', &read));
    EXPECT_TRUE(read.Equals(TColor(4)));
}

TEST(TValueShader, TokensFollowTheNodeTokens) {
    ShadingEnvironment environment;
    Held<TValueShader> value(NewNode<TValueShader>('sval'));
    value->SetValue(0.625f);
    const std::string text = StoredText(value.get());
    EXPECT_LT(text.find("prkd"), text.find("Val ")) << text;
    Held<TValueShader> read(static_cast<TValueShader*>(ReadStored(text)));
    // 0.625 is 5/8, exact in binary and short in decimal, so the trip through text can be compared
    // without tolerance.
    EXPECT_EQ(0.625f, read->GetConstantValue());

    Held<TPlainColorShader> color(NewNode<TPlainColorShader>('sclr'));
    color->SetColor(Rgb(0.25f, 0.5f, 0.75f));
    const std::string colorText = StoredText(color.get());
    EXPECT_LT(colorText.find("prkd"), colorText.find("colr")) << colorText;
    Held<TPlainColorShader> readColor(static_cast<TPlainColorShader*>(ReadStored(colorText)));
    EXPECT_TRUE(readColor->IsEqualTo(color.get())) << colorText;

    std::string old = colorText;
    // The two spaces pad the key to four characters, so the text around it keeps its place. A
    // colour stored under this key is read like one under 'colr'.
    old.replace(old.find("colr"), 4, "Kd  ");
    Held<TPlainColorShader> readOld(static_cast<TPlainColorShader*>(ReadStored(old)));
    EXPECT_TRUE(readOld->IsEqualTo(color.get())) << old;
}

} // namespace

}  // namespace TValueShaderTestFile
