/*
 * Checks what a shader node does for every kind of node: shading a channel into a record,
 * converting between colour and value, bumps, copies, stored tokens, previews and posted
 * callbacks. Small test nodes give fixed or computed answers, and the shading tests fill the
 * record with a byte pattern first so that any stray write shows. The preview tests pass in a
 * renderer that notes how it was called, then follow the shared image by its user count as nodes
 * share, copy and release it. One of them keeps a build running on a cooperative thread while a
 * second one waits, so there the order of the steps matters.
 */
#include "shading/TShaderNode.h"

#include "foundation/CoThreads.h"
#include "foundation/KCommand.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "image_store/TSharedImage.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace TShaderNodeTestFile {

namespace {

using namespace shading_test;

/// A constant node with a colour and an unrelated value of its own.
class TBothNode final : public TShaderNode {
public:
    // The value has nothing to do with the colour, so a test can tell whether a channel was filled
    // through GetColor or through GetValue.
    TBothNode(TColor color, float value) : TShaderNode('both', 1, kColorKind), fColor(color), fValue(value) {}
    bool GetColor(TColor& color, const ShadeRequest&, PaintShapeBounds*) override {
        color = fColor;
        return true;
    }
    bool GetValue(float& value, const ShadeRequest&, PaintShapeBounds*) override {
        value = fValue;
        return true;
    }
    TColor fColor;
    float fValue;

protected:
    // The constructor needs both results, so a node of the same kind is made with them already in
    // place.
    TShaderNode* NewSameKind() override { return new TBothNode(fColor, fValue); }
};

void SetFloatAt(ShadingRecord& record, size_t offset, float value) {
    // The field is reached by its byte offset in the record, and memcpy writes it without treating
    // the bytes as a float object in place.
    std::memcpy(reinterpret_cast<char*>(&record) + offset, &value, sizeof value);
}

TColor Cmyk(float c, float m, float y, float k) {
    TColor color;
    color.SetCMYK(c, m, y, k);
    return color;
}

TEST(TShaderNode, ShadeChannelStoresTheResultInItsChannelByTheBlendRule) {
    // The colour has four components that differ from 0, so it shows whether a blend leaves the
    // fourth one alone.
    const TColor color = Cmyk(0.2f, 0.4f, 0.6f, 0.1f);
    const float value = 0.75f;
    // The node has the same value everywhere and so no bump, which leaves this normal as the
    // expected one.
    const Vector3 normal = {0, 0, 1};
    // The expected record from the old one (filled with 0xAB).
    using Expect = std::function<void(ShadingRecord& expected)>;
    auto blendColor = [&](size_t offset, float f) {
        // The offset and f are captured by value, because the returned function runs in the loop
        // below, after blendColor has returned.
        return [=](ShadingRecord& expected) {
            for (int i = 0; i < 3; ++i) {
                // The components begin 4 bytes into the colour. For the colour at offset 20 the
                // blended floats lie at 24, 28 and 32; the fourth one at 36 keeps its old bytes.
                const size_t at = offset + 4 + 4 * i;
                // The old value is read from the expected record itself, which still holds the
                // fill. Four bytes of 0xAB form a tiny negative number and no NaN, so the blend
                // can be calculated with it.
                SetFloatAt(expected, at, f * color.GetComponent(i + 1) + (1 - f) * FloatAt(expected, at));
            }
        };
    };
    // A channel is a single bit: 3 has two bits set and 0 has none, so both must leave the record
    // alone. For the value at f 0.25 the diffuse field becomes 0.25 × 0.75 plus three quarters of
    // what it held.
    const struct Case {
        const char* name;
        uint32_t channel;
        float f;
        Expect expect;
    } cases[] = {
        {"colour at f 1 takes the whole colour", 1, 1.0f, [&](ShadingRecord& e) { e.color = color; }},
        {"eighth colour at f 1", 128, 1.0f, [&](ShadingRecord& e) { e.extraColor = color; }},
        {"colour at f 0.5 blends three components", 2, 0.5f, blendColor(20, 0.5f)},
        {"colour at f 0.25", 32, 0.25f, blendColor(72, 0.25f)},
        {"colour at f 0 stays", 16, 0.0f, [](ShadingRecord&) {}},
        {"value at f 1", 4, 1.0f, [&](ShadingRecord& e) { e.diffuse = value; }},
        {"value at f 0.25", 4, 0.25f,
         [&](ShadingRecord& e) { e.diffuse = 0.25f * value + 0.75f * FloatAt(e, 40); }},
        {"value at f 0 is rewritten unchanged", 64, 0.0f, [](ShadingRecord&) {}},
        {"normal ignores f", 8, 0.5f, [&](ShadingRecord& e) { e.normal = normal; }},
        {"normal at f 0", 8, 0.0f, [&](ShadingRecord& e) { e.normal = normal; }},
        {"no channel bit", 3, 1.0f, [](ShadingRecord&) {}},
        {"no channel", 0, 0.5f, [](ShadingRecord&) {}},
    };
    for (const Case& c : cases) {
        Held<TBothNode> node(new TBothNode(color, value));
        node->SetChannel(c.channel);
        Call call;
        call.FillRecord(0xAB);
        call.element.coverage = c.f;
        // The expectation starts as a copy of the filled record and changes only what the row
        // names. The comparison covers every byte, so it also catches writes to neighbouring
        // fields.
        ShadingRecord expected = call.record;
        c.expect(expected);
        node->ShadeChannel(call.request, &call.element);
        EXPECT_EQ(ChangedBytes(call.Bytes(), std::string(reinterpret_cast<const char*>(&expected), sizeof expected)),
                  std::vector<size_t>())
            << c.name;
        // Shading reads the coverage for the blend but must hand it back as it was.
        EXPECT_EQ(c.f, call.element.coverage) << c.name;
    }
}

TEST(TShaderNode, ANodeThatAltersOpacityBlendsByTheFItLeavesEvenAtFOne) {
    Held<TColorNode> node(new TColorNode(TColor(10)));
    // The coverage is 1 when the shading starts and the node sets it to 0 while it is sampled.
    // With the flag on, the blend must use the f found afterwards, so nothing of the colour may
    // reach the record.
    node->SetAltersOpacity(true);
    node->fSetCoverage = 0; // a transparent texel
    Call call;
    call.FillRecord(0xAB);
    const std::string before = call.Bytes();
    node->ShadeChannel(call.request, &call.element);
    EXPECT_EQ(before, call.Bytes());

    // With the flag off, the f on entry decides: at 1 the colour goes in whole, although the node
    // still sets the coverage to 0. That is also why the coverage is put back to 1 before the
    // second call.
    node->SetAltersOpacity(false); // straight into the record
    call.element.coverage = 1;
    node->ShadeChannel(call.request, &call.element);
    EXPECT_TRUE(call.record.color.Equals(TColor(10)));
}

TEST(TShaderNode, ANodeWithoutResultLeavesItsChannelOnEitherPath) {
    // At f 1 a result goes straight into the record and at 0.5 it is blended. Both ways must stop
    // when the node has no answer, for a colour, a value and a normal alike.
    for (float f : {1.0f, 0.5f}) {
        for (uint32_t channel : {kColorChannel, kDiffuseChannel, kNormalChannel}) {
            Held<TFunctionNode> node(new TFunctionNode()); // answers no value, hence no colour
            node->SetChannel(channel);
            Call call;
            call.FillRecord(0xCD);
            call.element.coverage = f;
            const std::string before = call.Bytes();
            node->ShadeChannel(call.request, &call.element);
            EXPECT_EQ(before, call.Bytes()) << f << " " << channel;
        }
    }
}

TEST(TShaderNode, BaseConversionsBetweenColourAndValue) {
    Call call;
    Held<TColorNode> red(new TColorNode(TColor(1)));
    float value = -1;
    ASSERT_TRUE(red->GetValue(value, call.request, &call.element));
    // The value of a colour is a quarter of red, half of green and a quarter of blue, so pure red
    // gives 0.25.
    EXPECT_FLOAT_EQ(0.25f, value);

    // Cyan and yellow in full with no magenta or black come out as RGB (0, 1, 0), so only the half
    // for green remains. The colour must be converted to RGB before it is weighed.
    Held<TColorNode> cmykGreen(new TColorNode(Cmyk(1, 0, 1, 0))); // green once converted
    ASSERT_TRUE(cmykGreen->GetValue(value, call.request, &call.element));
    EXPECT_FLOAT_EQ(0.5f, value);

    // The other way round, a value becomes a grey with that value in all three components.
    Held<TFunctionNode> grey(new TFunctionNode([](const SurfacePoint&) { return 0.6f; }));
    TColor color;
    ASSERT_TRUE(grey->GetColor(color, call.request, &call.element));
    TColor expected;
    expected.SetRGB(0.6f, 0.6f, 0.6f);
    EXPECT_TRUE(color.Equals(expected)) << color;

    // A value of 3 lies above the range of a colour component, so the colour is cut off at full
    // strength; the value itself is not looked at here.
    Held<TFunctionNode> bright(new TFunctionNode([](const SurfacePoint&) { return 3.0f; }));
    ASSERT_TRUE(bright->GetColor(color, call.request, &call.element));
    EXPECT_TRUE(color.Equals(TColor(10))) << "a grey RGB colour is clamped";
}

TEST(TShaderNode, ShadeBumpOfAConstantNodeIsZero) {
    // The function rises steeply with u, so any sampling would give a large bump. The node is
    // declared constant, however, and must answer zero without calling the function once.
    Held<TFunctionNode> node(new TFunctionNode([](const SurfacePoint& p) { return 1000.0f * p.u; }, true));
    Call call;
    // The odd start value shows that the zero is really written and not just left over.
    Vector3 bump = {9, 9, 9};
    ASSERT_TRUE(node->ShadeBump(bump, call.request, &call.element));
    EXPECT_EQ(Vector3(), bump);
    EXPECT_EQ(0, node->fCalls);
}

TEST(TShaderNode, ShadeBumpSamplesOneStepAlongUAndVAndPutsThePointBack) {
    struct Sample {
        float u, v;
        Vector3 position;
    };
    std::vector<Sample> samples;
    // Value 3u + 5v + 7 P.x + 11 P.y.
    Held<TFunctionNode> node(new TFunctionNode([&](const SurfacePoint& p) {
        samples.push_back({p.u, p.v, p.position});
        return 3 * p.u + 5 * p.v + 7 * p.position.x + 11 * p.position.y;
    }));
    Call call;
    // The step is 1/256 of the extent of the space: (3 − 1)/256 = 1/128 along u and (6 − 2)/256 =
    // 1/64 along v.
    call.space.minimum = {1, 2};
    call.space.maximum = {3, 6}; // steps 2/256 and 4/256
    call.point.dPdu = {2, 0, 0};
    call.point.dPdv = {0, 3, 1};
    const SurfacePoint before = call.point;
    Vector3 bump;
    ASSERT_TRUE(node->ShadeBump(bump, call.request, &call.element));

    const float su = 2.0f / 256, sv = 4.0f / 256;
    ASSERT_EQ(3u, samples.size());
    const Vector3 p0 = before.position;
    // The order is the point itself, one step along u, then one step along v. P moves with the
    // parameters by dPdu or dPdv times the step, and the second step starts from the original
    // point again.
    const Sample expected[] = {{before.u, before.v, p0},
                               {before.u + su, before.v, AddVector3(p0, before.dPdu.Scaled(su))},
                               {before.u, before.v + sv, AddVector3(p0, before.dPdv.Scaled(sv))}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(expected[i].u, samples[i].u) << i;
        EXPECT_FLOAT_EQ(expected[i].v, samples[i].v) << i;
        EXPECT_EQ(expected[i].position, samples[i].position) << i;
    }
    // du = 3 su + 7 * 2 su, dv = 5 sv + 11 * 3 sv; bump = dP/du du + dP/dv dv, unscaled.
    const float du = (3 + 14) * su, dv = (5 + 33) * sv;
    // In numbers, du = 17/128 = 0.1328 and dv = 38/64 = 0.5938. With dPdu = (2, 0, 0) and dPdv =
    // (0, 3, 1) the bump is about (0.2656, 1.7813, 0.5938).
    EXPECT_NEAR(2 * du, bump.x, 1e-4);
    EXPECT_NEAR(3 * dv, bump.y, 1e-4);
    EXPECT_NEAR(dv, bump.z, 1e-4);
    EXPECT_EQ(0, std::memcmp(&before, &call.point, sizeof before)) << "u, v and P are put back";
}

TEST(TShaderNode, ShadeBumpWithoutValuesAnswersNothingAndPutsThePointBack) {
    // A bump needs three values, so a node that answers 0, 1 or 2 times fails at the next one.
    // That makes answers + 1 calls, and no further sample is taken.
    for (int answers : {0, 1, 2}) {
        // A value at the first `answers` samples only.
        Held<TFunctionNode> node(new TFunctionNode([](const SurfacePoint& p) { return p.u; }));
        node->fAnswerLimit = answers;
        Call call;
        // The failure can come after the point has been moved along u or v, so the restoring must
        // happen on this way out too.
        const SurfacePoint before = call.point;
        Vector3 bump = {4, 5, 6};
        EXPECT_FALSE(node->ShadeBump(bump, call.request, &call.element)) << answers;
        EXPECT_EQ((Vector3{4, 5, 6}), bump) << answers;
        EXPECT_EQ(answers + 1, node->fCalls);
        EXPECT_EQ(0, std::memcmp(&before, &call.point, sizeof before)) << answers;
    }
}

TEST(TShaderNode, DependsOnShElemClearsTheChannelBitAndKeepsConstant) {
    Held<TColorNode> node(new TColorNode());
    node->SetChannel(kSpecularChannel);
    ShElemDependencies dependencies;
    // With all bits set, the result shows that the node removes only the bit of the channel it
    // fills.
    dependencies.channels = kAllChannels;
    node->DependsOnShElem(dependencies);
    EXPECT_EQ(kAllChannels & ~kSpecularChannel, dependencies.channels);
    // A constant node leaves the flag as it found it, which is 1 in a new set of dependencies.
    EXPECT_EQ(1, dependencies.constant);
    EXPECT_TRUE(node->IsConstant());
    Held<TFunctionNode> varying(new TFunctionNode([](const SurfacePoint&) { return 0.0f; }));
    EXPECT_FALSE(varying->IsConstant());
}

TEST(TShaderNode, CopyToCopiesTheSettingsAndSharesThePreviewImage) {
    Held<TColorNode> source(new TColorNode());
    // The settings from here on are carried over to the copy, and each of them is checked on it
    // below.
    source->SetChannel(kReflectionChannel);
    source->SetChannelImplied(true);
    source->SetAltersOpacity(true);
    source->SetPreviewKind(0);
    source->SetDrawAtNaturalSize(false);
    source->MarkPreviewFresh();
    auto* image = new TSharedImage;
    source->SetImage(image);
    Held<TShaderNode> copy(source->Duplicate(kCopyValues));
    EXPECT_EQ(kReflectionChannel, copy->GetChannel());
    EXPECT_TRUE(copy->IsChannelImplied());
    EXPECT_TRUE(copy->AltersOpacity());
    EXPECT_EQ(0, copy->GetPreviewKind());
    EXPECT_FALSE(copy->DrawsAtNaturalSize());
    EXPECT_FALSE(copy->IsPreviewStale());
    // The state of a running build and of the cache belongs to the one node and must not come
    // along with the settings.
    EXPECT_FALSE(copy->IsBuildingPreview());
    EXPECT_FALSE(copy->IsCacheValid());
    EXPECT_EQ(image, copy->GetImage());
    // The copy refers to the same image object and adds itself as a user, so either node may go
    // first.
    EXPECT_EQ(2, image->CountUsers());
    EXPECT_EQ('tcol', copy->GetKind());
    EXPECT_TRUE(copy->IsEqualTo(source.get()));
    source.Reset();
    EXPECT_EQ(1, image->CountUsers()) << "the image lives on with its last user";
}

// Tokens ------------------------------------------------------------------------------------------

TEST(TShaderNode, TheChannelIsWrittenUnlessImpliedAndThePreviewKindAlways) {
    ShadingEnvironment environment;
    Held<TValueShader> node(NewNode<TValueShader>('sval'));
    node->SetChannel(kDiffuseChannel);
    node->SetPreviewKind(0);
    // The same node is written twice, first with a channel of its own and then with an implied
    // one, so the two texts differ only through that setting.
    const std::string free = StoredText(node.get());
    EXPECT_NE(std::string::npos, free.find("chnl 4")) << free;
    EXPECT_NE(std::string::npos, free.find("prkd 0")) << free;
    EXPECT_LT(free.find("isEx"), free.find("chnl")) << "the component's tokens first";

    node->SetChannelImplied(true);
    const std::string implied = StoredText(node.get());
    EXPECT_EQ(std::string::npos, implied.find("chnl")) << implied;
    EXPECT_NE(std::string::npos, implied.find("prkd 0")) << implied;

    Held<TShaderNode> read(ReadStored(implied));
    ASSERT_NE(nullptr, read.get());
    // The node was written with the diffuse channel, but as that was implied the text does not
    // name it, so the node that is read keeps the channel of a new node.
    EXPECT_EQ(kColorChannel, read->GetChannel()) << "no 'chnl' keeps channel 1";
    EXPECT_EQ(0, read->GetPreviewKind());
    Held<TShaderNode> again(ReadStored(free));
    EXPECT_EQ(kDiffuseChannel, again->GetChannel());
}

// Preview -----------------------------------------------------------------------------------------

/// A preview renderer that counts its renders, makes an image when the node has none, marks it
/// ready, and can fail or wait.
class TestRenderer final : public TPreviewRenderService {
public:
    TSharedImage* RenderPreview(TShaderNode& node, const Rect16& area, int32_t kind, int32_t option) override {
        ++renders;
        lastArea = area;
        lastKind = kind;
        lastOption = option;
        // This is noted during the render, since the flag is down again by the time BuildPreview
        // returns.
        buildingSeen = node.IsBuildingPreview();
        renderedInto = node.GetImage();
        while (hold) CoYield(0);
        // The failure leaves the function here, after the call has been counted but before an
        // image is made or marked ready.
        if (failure) Failure(failure);
        TSharedImage* image = node.GetImage() ? node.GetImage() : new TSharedImage;
        image->SetReady(true);
        return image;
    }
    int renders = 0;
    Rect16 lastArea;
    int32_t lastKind = -1, lastOption = -1;
    bool buildingSeen = false;
    TSharedImage* renderedInto = nullptr;
    int16_t failure = 0;
    // While this is true the render keeps yielding, so something else must run and clear it. It is
    // of use only when the render runs on a cooperative thread.
    bool hold = false;
};

TEST(TShaderNode, BuildPreviewRendersOnceUntilThePreviewIsStale) {
    Held<TColorNode> node(new TColorNode());
    TestRenderer renderer;
    const Rect16 area{0, 0, 64, 64};
    node->SetPreviewKind(0);
    node->BuildPreview(area, renderer, 77);
    ASSERT_EQ(1, renderer.renders);
    // The arguments are checked on the renderer's side: the area and the option pass through from
    // the call and the kind comes from the node.
    EXPECT_TRUE(renderer.buildingSeen);
    EXPECT_EQ(area, renderer.lastArea);
    EXPECT_EQ(0, renderer.lastKind);
    EXPECT_EQ(77, renderer.lastOption);
    EXPECT_FALSE(node->IsBuildingPreview());
    TSharedImage* image = node->GetImage();
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(1, image->CountUsers());

    // A fresh mark together with a ready image is what lets the next build return without
    // rendering.
    node->MarkPreviewFresh();
    node->BuildPreview(area, renderer, 0);
    EXPECT_EQ(1, renderer.renders) << "ready: nothing to do";

    // The stale mark alone forces a new render, even though the image is still ready. As the node
    // owns the image, the same object is used again.
    node->MarkPreviewStale();
    node->BuildPreview(area, renderer, 0);
    EXPECT_EQ(2, renderer.renders);
    EXPECT_EQ(image, renderer.renderedInto) << "an own image is rendered into";
}

TEST(TShaderNode, BuildPreviewRendersIntoACopyOfAnImageItDoesNotOwn) {
    Held<TColorNode> owner(new TColorNode());
    TestRenderer renderer;
    owner->BuildPreview({0, 0, 8, 8}, renderer, 0);
    TSharedImage* shared = owner->GetImage();
    Held<TColorNode> borrower(new TColorNode());
    // The borrower now shows the image that the owner rendered, and both count as its users.
    borrower->CopyPreviewFrom(owner.get());
    ASSERT_EQ(shared, borrower->GetImage());
    ASSERT_EQ(2, shared->CountUsers());

    // A node that does not own its image may not draw into it while others use it. The build must
    // first replace it with a copy, render into that and give up its use of the shared one.
    borrower->SetOwnsImage(false);
    borrower->MarkPreviewStale();
    borrower->BuildPreview({0, 0, 8, 8}, renderer, 0);
    TSharedImage* own = borrower->GetImage();
    EXPECT_NE(shared, own);
    // The renderer already saw the copy, so the exchange took place before the render and not
    // after it.
    EXPECT_EQ(own, renderer.renderedInto);
    EXPECT_TRUE(borrower->OwnsImage());
    EXPECT_EQ(shared, owner->GetImage()) << "the other user keeps its image";
    EXPECT_EQ(1, shared->CountUsers());
    EXPECT_EQ(1, own->CountUsers());

    // Alone on an image it does not own, a node takes the image over.
    owner->SetOwnsImage(false);
    owner->MarkPreviewStale();
    owner->BuildPreview({0, 0, 8, 8}, renderer, 0);
    EXPECT_EQ(shared, owner->GetImage());
    EXPECT_TRUE(owner->OwnsImage());
}

TEST(TShaderNode, ARendererFailureEndsTheBuildAndPassesOn) {
    Held<TColorNode> node(new TColorNode());
    TestRenderer renderer;
    renderer.failure = -108;
    EXPECT_FAILURE(node->BuildPreview({0, 0, 8, 8}, renderer, 0), -108);
    // The flag must come down on a failure too. A later build waits for a running one, so a flag
    // left up would keep it waiting without end.
    EXPECT_FALSE(node->IsBuildingPreview());
    EXPECT_EQ(nullptr, node->GetImage());
    // The same node can build again after the failure, with nothing to reset in between.
    renderer.failure = 0;
    node->BuildPreview({0, 0, 8, 8}, renderer, 0);
    EXPECT_NE(nullptr, node->GetImage());
}

TEST(TShaderNode, ASecondBuildWaitsForTheRunningOne) {
    struct Run {
        TColorNode* node;
        // The node and its renderer sit in one struct because the thread body gets a single data
        // pointer. The struct is a local of the test, so the thread must end before the test does.
        TestRenderer renderer;
    } run{new TColorNode(), {}};
    // The first render must stay inside the renderer until the test has seen the building flag.
    run.renderer.hold = true;
    auto body = [](int32_t, void* data) {
        auto* r = static_cast<Run*>(data);
        r->node->BuildPreview({0, 0, 8, 8}, r->renderer, 0);
    };
    InitCoThreads();
    const int32_t id = StartCoThread("preview", nullptr, 0x40000, body, &run, nullptr);
    // The loop gives the other thread time to reach the renderer. The limit of 100 turns makes a
    // build that never starts fail the test instead of hanging it.
    for (int i = 0; i < 100 && !run.node->IsBuildingPreview(); ++i) CoYield(0);
    ASSERT_TRUE(run.node->IsBuildingPreview());

    // The hold must be lifted before the second build is called. That call waits on this thread
    // until the first build is done, so nothing could lift the hold later.
    run.renderer.hold = false;
    TestRenderer second;
    run.node->BuildPreview({0, 0, 8, 8}, second, 0);
    // The waiting build finds the image ready once the first has finished, so its own renderer is
    // never called.
    EXPECT_EQ(0, second.renders) << "the running build's image is ours";
    EXPECT_FALSE(run.node->IsBuildingPreview());
    EXPECT_NE(nullptr, run.node->GetImage());
    // The thread still uses `run` on its way out, so it gets the turns it needs to end before the
    // threads are disposed of and the node is released.
    for (int i = 0; i < 100 && CoThreadExists(id); ++i) CoYield(0);
    DisposeCoThreads();
    run.node->Release();
}

TEST(TShaderNode, DrawPreviewBuildsWithARendererAndDrawsNothingWithoutAnImage) {
    Held<TColorNode> node(new TColorNode());
    // With no renderer the node cannot make the missing image, and the call must simply return.
    // With one, the drawing builds the preview first.
    node->DrawPreview({0, 0, 32, 32}, nullptr, nullptr, true);
    EXPECT_EQ(nullptr, node->GetImage());
    TestRenderer renderer;
    node->DrawPreview({0, 0, 32, 32}, &renderer, nullptr, true);
    EXPECT_EQ(1, renderer.renders);
    EXPECT_TRUE(node->GetImage() && node->GetImage()->IsReady());
}

TEST(TShaderNode, CopyPreviewFromTakesTheImageAndTurnsStaleForAPreviewNotReady) {
    Held<TColorNode> source(new TColorNode());
    Held<TColorNode> target(new TColorNode());
    TestRenderer renderer;
    source->BuildPreview({0, 0, 8, 8}, renderer, 0);
    source->MarkPreviewFresh();
    source->SetPreviewKind(5);
    target->MarkPreviewFresh();
    // The answer tells whether the target turned stale. The image and the preview kind are taken
    // over in either case.
    EXPECT_FALSE(target->CopyPreviewFrom(source.get())) << "a ready preview keeps the flag";
    EXPECT_EQ(source->GetImage(), target->GetImage());
    EXPECT_EQ(5, target->GetPreviewKind());
    // The two nodes share this image, so it stops being ready for both at once. The second copy
    // must notice that and mark the target stale.
    source->GetImage()->SetReady(false);
    EXPECT_TRUE(target->CopyPreviewFrom(source.get()));
    EXPECT_TRUE(target->IsPreviewStale());
}

/// The application as a posted command reaches it: commands are kept until the test runs them.
class PostingApplication final : public KCommandHandler, public KApplicationServices {
public:
    // The object makes itself the application services for as long as it lives, so it has to exist
    // before the first callback is posted.
    PostingApplication() { SetApplicationServices(this); }
    ~PostingApplication() override {
        // The services are withdrawn before the commands go, so nothing can reach a half-destroyed
        // application. The posted commands belong to this object, and it deletes them whether they
        // ran or not.
        SetApplicationServices(nullptr);
        for (KCommand* command : posted) delete command;
    }
    KCommandHandler* GetApplicationObject() override { return this; }
    // Keeping the command instead of running it lets a test look at the time between the posting
    // and the run.
    void PostCommand(KCommand* command) override { posted.push_back(command); }
    bool InModalState() override { return false; }
    KEventHandler* GetTarget() override { return this; }
    void SetTarget(KEventHandler*) override {}
    void DispatchEvent(KEvent&) override {}
    void DropEventsOf(KEventHandler*) override {}
    void ReportFailure(int16_t, int32_t) override {}
    void SetUndoRedoText(int32_t, int32_t, KCommand*, KCommand*) override {}
    void ShowAboutBox() override {}
    void DoNew(int32_t) override {}
    void DoOpen(int32_t, const TPointerList&, int32_t) override {}
    void SetQuitFlag(bool) override {}
    void QuitAll() override {}
    void ArrangeWindows(int32_t) override {}
    void PollSystemEvent() override {}
    std::vector<KCommand*> posted;
};

TEST(TShaderNode, PostCallbackRunsTheFunctionWhenTheCommandRuns) {
    PostingApplication application;
    std::vector<void*> calls;
    // The callback is a plain function that gets one pointer, so its lambda cannot capture the
    // local vector. A static pointer can be used without a capture.
    static std::vector<void*>* sCalls;
    sCalls = &calls;
    int argument = 0;
    PostCallback([](void* a) { sCalls->push_back(a); }, &argument);
    // A null function is posted like any other and makes a command of its own; when that command
    // runs, it calls nothing.
    PostCallback(nullptr, &argument);
    ASSERT_EQ(2u, application.posted.size());
    EXPECT_TRUE(calls.empty()) << "not before the command runs";
    for (KCommand* command : application.posted) {
        // A posted callback has no command number and cannot be undone, so it leaves no trace
        // among the user's own commands.
        EXPECT_EQ(0, command->GetCommandNumber());
        EXPECT_FALSE(command->CanUndo());
        command->DoIt();
    }
    // Two commands ran but only one call is expected, with the argument that was passed at the
    // posting.
    EXPECT_EQ(std::vector<void*>({&argument}), calls);
}

} // namespace

}  // namespace TShaderNodeTestFile
