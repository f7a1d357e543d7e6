/*
 * Tests the nodes that combine other shader nodes: add, subtract, multiply, mix and the global
 * mixer. The first part fills operator slots from small node recipes and compares colour, value
 * and bump with a table of worked results. The second part shades complete complex shaders into
 * records and compares the mixer's record with those of its inputs, byte for byte where one input
 * should win outright. Nodes are made while a ShadingEnvironment is alive, so each test creates
 * one first.
 */
#include "shading/ShaderOperators.h"

#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

namespace ShaderOperatorsTestFile {

namespace {

using namespace shading_test;

TColor Rgb(float r, float g, float b) {
    TColor color;
    color.SetRGB(r, g, b);
    return color;
}

using MakeNode = std::function<TShaderNode*()>;

MakeNode Color(float r, float g, float b) {
    // Returns a recipe and not a node: each call makes a new one, so the case table can be built
    // without creating nodes that nobody would own.
    return [=] { return new TColorNode(Rgb(r, g, b)); };
}
MakeNode Value(float value) {
    return [=] {
        auto* node = NewNode<TValueShader>('sval');
        node->SetValue(value);
        return node;
    };
}
/// A varying value: 4u + 2v (bump (4/256, 2/256, 0) on the unit square).
MakeNode Slope() {
    // The slopes are 4 along u and 2 along v. They differ, so an operator that mixed up the two
    // directions would give a wrong bump.
    return [] { return new TFunctionNode([](const SurfacePoint& p) { return 4 * p.u + 2 * p.v; }); };
}

/// An operator with its slots filled (null: empty).
TCompositeShaderNode* NewOperator(OSType id, const std::vector<MakeNode>& slots) {
    auto* node = NewNode<TCompositeShaderNode>(id);
    // Index i fills slot i + 1, as slots count from 1: the third recipe of a mix lands in slot 3,
    // its mix amount. A null recipe leaves a gap, while a short list leaves the remaining slots
    // empty.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i]) {
            TShaderNode* slot = slots[i]();
            node->SetSubNode(static_cast<int32_t>(i + 1), slot, false);
        }
    return node;
}

TEST(ShaderOperators, CombineColoursValuesAndBumpsByTheTable) {
    ShadingEnvironment environment;
    const Vector3 slope = {4.0f / 256, 2.0f / 256, 0};
    // Colours and values follow different rules. Add averages colours, so (1, 1, 1) and (1, 0, 0)
    // give (1, 0.5, 0.5), but sums values, so 0.75 and 0.5 give 1.25. Subtract stops at 0. Mixing
    // blue 0.4 and 1 by 0.25 gives 0.75 * 0.4 + 0.25 * 1 = 0.55.
    const struct Case {
        const char* name;
        OSType id;
        std::vector<MakeNode> slots;
        // A result left empty here is not checked for that case; it does not mean that the
        // operator must fail to deliver it.
        std::optional<TColor> color;
        std::optional<float> value;
        std::optional<Vector3> bump;
    } cases[] = {
        {"add colours", 'sadd', {Color(1, 1, 1), Color(1, 0, 0)}, Rgb(1, 0.5f, 0.5f), {}, {}},
        {"add values (no clamp)", 'sadd', {Value(0.75f), Value(0.5f)}, {}, 1.25f, {}},
        {"add with slot 1 alone", 'sadd', {Value(0.75f)}, {}, 0.75f, {}},
        {"add of nothing: half white, half black", 'sadd', {}, Rgb(0.5f, 0.5f, 0.5f), 0.0f, Vector3()},
        {"add bumps", 'sadd', {Slope(), Slope()}, {}, {}, slope.Scaled(2)},
        {"subtract a larger colour", 'smin', {Color(0.25f, 0.5f, 0.75f), Color(0.5f, 0.75f, 1)}, Rgb(0, 0, 0), {}, {}},
        {"subtract a larger value", 'smin', {Value(0.25f), Value(0.5f)}, {}, 0.0f, {}},
        {"subtract", 'smin', {Value(0.75f), Value(0.5f)}, {}, 0.25f, slope.Scaled(0)},
        {"subtract bumps", 'smin', {Slope(), Value(1)}, {}, {}, slope},
        {"multiply colours", 'smul', {Color(0.5f, 1, 0.25f), Color(0.5f, 0.5f, 1)}, Rgb(0.25f, 0.5f, 0.25f), {}, {}},
        {"multiply with slot 1 alone: A times 0", 'smul', {Value(0.75f)}, {}, 0.0f, {}},
        {"multiply's bump with slot 1 alone: bump A times 1", 'smul', {Slope()}, {}, {}, slope},
        {"multiply's bump", 'smul', {Slope(), Value(3)}, {}, {}, slope.Scaled(3)},
        {"mix colours", 'smix', {Color(0, 0, 0.4f), Color(1, 1, 1), Value(0.25f)}, Rgb(0.25f, 0.25f, 0.55f), {}, {}},
        {"mix values", 'smix', {Value(0.2f), Value(0.6f), Value(0.5f)}, {}, 0.4f, {}},
        {"mix of nothing: black, value 0", 'smix', {}, Rgb(0, 0, 0), 0.0f, Vector3()},
        {"mix without a mix: A", 'smix', {Value(0.2f), Value(0.6f)}, {}, 0.2f, {}},
        // (1 - m) bump A + m bump B + bump m (value B - value A), value B defaulting to 1.
        {"mix's bump by a varying mix", 'smix', {Value(0.25f), {}, Slope()}, {}, {}, slope.Scaled(0.75f)},
    };
    for (const Case& c : cases) {
        // A new operator for each case, so no slot or stored state carries over from the previous
        // row.
        Held<TCompositeShaderNode> node(NewOperator(c.id, c.slots));
        Call call;
        if (c.color) {
            TColor color;
            ASSERT_TRUE(node->GetColor(color, call.request, &call.element)) << c.name;
            EXPECT_TRUE(color.IsRGB()) << c.name;
            // Colour components are numbered from 1 to 3, not from 0.
            for (int i = 1; i <= 3; ++i)
                EXPECT_NEAR(c.color->GetComponent(i), color.GetComponent(i), 1e-6) << c.name << " " << i;
        }
        if (c.value) {
            // No case expects -99, so an operator that returns true without writing its result is
            // noticed.
            float value = -99;
            ASSERT_TRUE(node->GetValue(value, call.request, &call.element)) << c.name;
            EXPECT_NEAR(*c.value, value, 1e-6) << c.name;
        }
        if (c.bump) {
            // The vector starts with values no case expects, for the same reason; this matters
            // most where a zero bump is due.
            Vector3 bump = {9, 9, 9};
            ASSERT_TRUE(node->ShadeBump(bump, call.request, &call.element)) << c.name;
            EXPECT_NEAR(c.bump->x, bump.x, 1e-6) << c.name;
            EXPECT_NEAR(c.bump->y, bump.y, 1e-6) << c.name;
            EXPECT_NEAR(c.bump->z, bump.z, 1e-6) << c.name;
        }
    }
}

TEST(ShaderOperators, OperandKindsAndSlotValueKinds) {
    ShadingEnvironment environment;
    Held<TCompositeShaderNode> add(NewNode<TCompositeShaderNode>('sadd'));
    Held<TCompositeShaderNode> mix(NewNode<TCompositeShaderNode>('smix'));
    Held<TCompositeShaderNode> mixer(NewNode<TCompositeShaderNode>('sgmx'));
    EXPECT_EQ(kChannelKind, add->GetOperandKind('LEFT'));
    // The mix amount is a plain number in both mixers, while the sides differ: add and mix take
    // nodes that follow the operator's channel, and the global mixer takes whole shaders.
    EXPECT_EQ(kScalarKind, mix->GetOperandKind('MIX '));
    EXPECT_EQ(kChannelKind, mix->GetOperandKind('RGHT'));
    EXPECT_EQ(kScalarKind, mixer->GetOperandKind('MIX '));
    EXPECT_EQ(kScalarKind, mixer->GetOperandKind('shst'));
    EXPECT_EQ(kShaderKind, mixer->GetOperandKind('LEFT'));
    // The channel decides what the sides must deliver: for specular, slot 1 is asked for a colour.
    // Slot 3 stays a number whatever the channel.
    mix->SetChannel(kSpecularChannel);
    EXPECT_EQ(kColorKind, mix->GetSubNodeValueKind(1));
    EXPECT_EQ(kScalarKind, mix->GetSubNodeValueKind(3));
}

TEST(ShaderOperators, ReadingMoreOperandsThanSlotsKeepsTheFirst) {
    ShadingEnvironment environment;
    // Three different values, so it can be told which operands were kept after reading.
    Held<TCompositeShaderNode> mix(NewOperator('smix', {Value(0.25f), Value(0.5f), Value(0.75f)}));
    std::string text = StoredText(mix.get());
    const size_t at = text.find("smix");
    ASSERT_NE(std::string::npos, at);
    // Turns the stored mix into an add with three operands. Both names have four letters and only
    // the first occurrence, the operator's own, is replaced, so the operands' text stays as it
    // was.
    text.replace(at, 4, "sadd");
    Held<TCompositeShaderNode> add(static_cast<TCompositeShaderNode*>(ReadStored(text)));
    ASSERT_NE(nullptr, add.get()) << text;
    // Add has two slots, so 0.25 and 0.5 stay in order and the third operand, 0.75, is dropped
    // without making the read fail.
    ASSERT_EQ(2, add->CountSlots());
    EXPECT_EQ(0.25f, static_cast<TValueShader*>(add->GetSubNode(1))->GetConstantValue());
    EXPECT_EQ(0.5f, static_cast<TValueShader*>(add->GetSubNode(2))->GetConstantValue());
}

// The global mixer ----------------------------------------------------------------------------------

/// A complex shader with a colour, a value and a bump.
TComplexShader* NewWhole(TColor color, float diffuse, float slope) {
    auto* shader = NewNode<TComplexShader>('scmp');
    TShaderNode* slot = new TColorNode(color);
    shader->SetSubNode(1, slot, false);
    slot = Value(diffuse)();
    shader->SetSubNode(3, slot, false);
    // The slope is captured by value, because the function is called long after NewWhole has
    // returned.
    slot = new TFunctionNode([slope](const SurfacePoint& p) { return slope * p.u; });
    shader->SetSubNode(4, slot, false);
    return shader;
}

/// The record `node` produces over a record filled with 0x42.
ShadingRecord Shaded(TShaderNode& node) {
    Call call;
    // Bytes that shading leaves alone hold 0x42 in every record, so whole records can be compared
    // with memcmp without differing in fields nobody wrote.
    call.FillRecord(0x42);
    node.ShadeChannel(call.request, &call.element);
    return call.record;
}

TEST(TGlobalMixerShader, MixesTheRecordsOfTwoWholeShaders) {
    ShadingEnvironment environment;
    // The two shaders differ in colour and diffuse value and have opposite slopes, 8 and -8, so
    // each mixed field shows which input it came from.
    Held<TComplexShader> first(NewWhole(Rgb(1, 0, 0), 0.25f, 8));
    Held<TComplexShader> second(NewWhole(Rgb(0, 0, 1), 0.75f, -8));
    const ShadingRecord a = Shaded(*first);
    const ShadingRecord b = Shaded(*second);
    // The end points 0 and 1 must reproduce one input exactly; 0.25 tests the blend. For diffuse
    // values 0.25 and 0.75 it gives 0.25 * 0.75 + 0.75 * 0.25 = 0.375.
    for (float m : {0.0f, 1.0f, 0.25f}) {
        Held<TCompositeShaderNode> mixer(NewNode<TCompositeShaderNode>('sgmx'));
        // Each mixer gets copies, so the two originals stay intact for the next mix amount.
        TShaderNode* slot = first->Duplicate(kCopyValues);
        mixer->SetSubNode(1, slot, false);
        slot = second->Duplicate(kCopyValues);
        mixer->SetSubNode(2, slot, false);
        slot = Value(m)();
        mixer->SetSubNode(3, slot, false);
        const ShadingRecord mixed = Shaded(*mixer);
        if (m == 0) {
            EXPECT_EQ(0, std::memcmp(&a, &mixed, sizeof a)) << "slot 1's record";
        } else if (m == 1) {
            EXPECT_EQ(0, std::memcmp(&b, &mixed, sizeof b)) << "slot 2's record";
        } else {
            for (int i = 1; i <= 3; ++i)
                EXPECT_FLOAT_EQ(m * b.color.GetComponent(i) + (1 - m) * a.color.GetComponent(i),
                                mixed.color.GetComponent(i));
            EXPECT_FLOAT_EQ(m * b.diffuse + (1 - m) * a.diffuse, mixed.diffuse);
            // The expected normal is the plain weighted sum of both normals; scaling the result
            // back to unit length would make this fail.
            EXPECT_FLOAT_EQ(m * b.normal.x + (1 - m) * a.normal.x, mixed.normal.x);
            EXPECT_FLOAT_EQ(m * b.normal.z + (1 - m) * a.normal.z, mixed.normal.z);
            EXPECT_EQ(0, std::memcmp(a.renderer, mixed.renderer, sizeof a.renderer)) << "the renderer's bytes";
        }
    }
}

TEST(TGlobalMixerShader, WithoutAMixTheFirstFilledShaderShadesAlone) {
    ShadingEnvironment environment;
    Held<TComplexShader> first(NewWhole(Rgb(1, 0, 0), 0.25f, 8));
    Held<TComplexShader> second(NewWhole(Rgb(0, 0, 1), 0.75f, -8));
    const ShadingRecord b = Shaded(*second);
    Held<TCompositeShaderNode> mixer(NewNode<TCompositeShaderNode>('sgmx'));
    // Shaded while all slots are empty; the slots are filled step by step below, so the order of
    // these calls matters.
    const ShadingRecord untouched = Shaded(*mixer);
    Call call;
    call.FillRecord(0x42);
    // The comparison record is filled with the same byte but never shaded, so equality means the
    // mixer wrote nothing at all.
    EXPECT_EQ(0, std::memcmp(&call.record, &untouched, sizeof untouched)) << "empty: nothing happens";
    TShaderNode* slot = second->Duplicate(kCopyValues);
    // Slot 2 is filled while slot 1 is still empty, which shows that the mixer looks past an empty
    // first slot.
    mixer->SetSubNode(2, slot, false);
    const ShadingRecord secondAlone = Shaded(*mixer);
    EXPECT_EQ(0, std::memcmp(&b, &secondAlone, sizeof b));
    slot = first->Duplicate(kCopyValues);
    // With both sides filled and slot 3 still empty, slot 1 takes over completely: nothing of the
    // second shader may remain in the record.
    mixer->SetSubNode(1, slot, false);
    const ShadingRecord a = Shaded(*first);
    const ShadingRecord firstOfTwo = Shaded(*mixer);
    EXPECT_EQ(0, std::memcmp(&a, &firstOfTwo, sizeof a));
}

TEST(TGlobalMixerShader, IsAWholeShaderWithoutChannelsOfItsOwn) {
    ShadingEnvironment environment;
    Held<TCompositeShaderNode> mixer(NewNode<TCompositeShaderNode>('sgmx'));
    EXPECT_TRUE(mixer->IsGlobalShader());
    EXPECT_EQ(kAllChannels, mixer->GetChannel());
    EXPECT_EQ(3, mixer->GetEditorMode());
    EXPECT_EQ(nullptr, mixer->ExtractChannel(kColorChannel));
    TShaderNode* slot = NewWhole(Rgb(1, 0, 0), 0.25f, 8);
    mixer->SetSubNode(1, slot, false);
    ShElemDependencies dependencies;
    // Starts with every channel set, so the zero expected below proves that the mixer clears the
    // set and does not merely leave it untouched.
    dependencies.channels = kAllChannels;
    mixer->DependsOnShElem(dependencies);
    EXPECT_EQ(0u, dependencies.channels);
    EXPECT_EQ(0, dependencies.constant);
}

TEST(TGlobalMixerShader, MergeFromWrapsAChannelNodeIntoAComplexShader) {
    ShadingEnvironment environment;
    Held<TCompositeShaderNode> mixer(NewNode<TCompositeShaderNode>('sgmx'));
    Held<TValueShader> value(static_cast<TValueShader*>(Value(0.5f)()));
    // The channel decides where the wrapped node goes: reflection belongs to slot 5 of the complex
    // shader, which also becomes its current channel.
    value->SetChannel(kReflectionChannel);
    Held<TComplexShader> wrapped(static_cast<TComplexShader*>(mixer->MergeFrom(value.get())));
    ASSERT_NE(nullptr, wrapped.get());
    EXPECT_EQ('scmp', wrapped->GetKind());
    EXPECT_EQ(kReflectionChannel, static_cast<uint32_t>(wrapped->GetCurrentChannel()));
    ASSERT_NE(nullptr, wrapped->GetSubNode(5));
    EXPECT_TRUE(wrapped->GetSubNode(5)->IsEqualTo(value.get()));

    Held<TComplexShader> whole(NewWhole(Rgb(1, 0, 0), 0.25f, 8));
    Held<TShaderNode> replacement(mixer->MergeFrom(whole.get()));
    ASSERT_NE(nullptr, replacement.get());
    // A shader that is already whole comes back as an equal one, without a further complex shader
    // around it.
    EXPECT_TRUE(replacement->IsEqualTo(whole.get()));

    Held<TCompositeShaderNode> other(NewNode<TCompositeShaderNode>('sgmx'));
    TShaderNode* slot = Value(0.5f)();
    // The other mixer has only its mix amount filled, a slot this mixer has left empty so far.
    other->SetSubNode(3, slot, false);
    // Null here means there is no replacement node: merging from a mixer changes this mixer in
    // place, and its slot 3 is filled afterwards.
    EXPECT_EQ(nullptr, mixer->MergeFrom(other.get()));
    EXPECT_NE(nullptr, mixer->GetSubNode(3));
}

} // namespace

}  // namespace ShaderOperatorsTestFile
