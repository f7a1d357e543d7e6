/*
 * Exercises the shader nodes that hold other nodes in numbered slots: the complex shader above
 * all, with the add, mixer and global mixer shaders where their slots behave differently. The
 * tests follow a node from its slot into the shading record, then through ownership, copying,
 * merging, storage and animation. In the complex shader slot n serves channel bit 1 << (n - 1), so
 * slot 3 is diffuse (4) and slot 6 is transparency (32). The environment comes first in each test
 * because NewNode needs its registry, and the Held nodes declared after it are released before it
 * goes.
 */
#include "shading/TCompositeShaderNode.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "shading/ShaderOperators.h"
#include "shading/TMapShader.h"
#include "image_store/TSharedImage.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace TCompositeShaderNodeTestFile {

namespace {

using namespace shading_test;

/// The node's reference count.
int32_t RefCount(TShaderNode* node) {
    // Release answers the count that is left, so adding a reference first reads the count without
    // changing it and without the risk of destroying the node.
    node->AddRef();
    return static_cast<int32_t>(node->Release());
}

// The caller owns the one reference to the new node and must hand it to a slot, put it in a Held
// or release it.
TValueShader* NewValue(float value) {
    auto* node = NewNode<TValueShader>('sval');
    node->SetValue(value);
    return node;
}

TPlainColorShader* NewColor(const TColor& color) {
    auto* node = NewNode<TPlainColorShader>('sclr');
    node->SetColor(color);
    return node;
}

/// Puts a node into a slot, handing it over.
void Put(TCompositeShaderNode& composite, int32_t index, TShaderNode* node) {
    // SetSubNode may change the pointer it is given, and here that change is lost with the local
    // parameter. The node may have been copied and released, so callers fetch the slot's node with
    // GetSubNode afterwards unless they hold a reference of their own.
    composite.SetSubNode(index, node, false);
}

// Writes raw bytes at an offset into an expected record, so that it can be compared with the
// shaded one byte for byte.
void SetBytes(ShadingRecord& record, size_t offset, const void* bytes, size_t size) {
    std::memcpy(reinterpret_cast<char*>(&record) + offset, bytes, size);
}

// Does for a separate record what Call::Bytes does for the call's own, so both sides of
// ChangedBytes have the same length.
std::string BytesOf(const ShadingRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

/// The complex shader of the marker-byte checks: red colour in slot 1, value 0.5 in slot 3.
TComplexShader* NewRedAndHalf() {
    auto* shader = NewNode<TComplexShader>('scmp');
    Put(*shader, 1, NewColor(TColor(1)));
    Put(*shader, 3, NewValue(0.5f));
    return shader;
}

TEST(TComplexShader, AtFOneWritesItsFilledChannelsAndNoOtherByte) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewRedAndHalf());
    Call call;
    // A marker pattern in every byte makes a stray write show up, which a freshly built record
    // could hide.
    call.FillRecord(0x5A);
    ShadingRecord expected = call.record;
    TColor red;
    // The red component ends just below 1, at 65535/65536, so the expected colour is built from
    // that fraction and not from 1.
    red.SetRGB(65535.0f / 65536.0f, 0, 0);
    SetBytes(expected, 0, &red, sizeof red);
    const float half = 0.5f;
    SetBytes(expected, 40, &half, sizeof half);
    shader->ShadeChannel(call.request, &call.element);
    // Comparing lists of offsets makes a failure name the bytes that differ. The memcmp after it
    // covers the whole colour object, because at f = 1 the colour is copied whole and not
    // component by component.
    EXPECT_EQ(std::vector<size_t>(), ChangedBytes(BytesOf(expected), call.Bytes()));
    EXPECT_EQ(0, std::memcmp(&red, &call.record.color, sizeof red));
}

TEST(TComplexShader, BelowFOneBlendsTheColourComponentsAndEveryScalar) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewRedAndHalf());
    for (float f : {0.5f, 0.0f}) {
        Call call;
        // As a float the pattern 0x3C3C3C3C is about 0.0115, a finite number, so blending with the
        // old contents gives results that can be checked.
        call.FillRecord(0x3C);
        call.element.coverage = f;
        const ShadingRecord before = call.record;
        shader->ShadeChannel(call.request, &call.element);
        std::vector<size_t> colorComponents;
        // Bytes 4 to 15 are the three colour components. The rest of the colour object must keep
        // its old bytes when blending.
        for (size_t i = 4; i < 16; ++i) colorComponents.push_back(i);
        const std::vector<size_t> changed = ChangedBytes(BytesOf(before), call.Bytes());
        if (f == 0.0f) {
            EXPECT_EQ(std::vector<size_t>(), changed) << "colours stay, scalars are rewritten unchanged";
        } else {
            std::vector<size_t> allowed = colorComponents;
            for (size_t i = 40; i < 44; ++i) allowed.push_back(i);
            // The changed bytes need only lie within the allowed ones, because a blended float can
            // happen to share a byte with the old one.
            for (size_t at : changed) EXPECT_NE(allowed.end(), std::find(allowed.begin(), allowed.end(), at)) << at;
            // Blending is f * new + (1 - f) * old. At f = 0.5 red becomes about 0.5 * 1 + 0.5 *
            // 0.0115 = 0.506, and diffuse about 0.5 * 0.5 + 0.5 * 0.0115 = 0.256.
            EXPECT_FLOAT_EQ(f * (65535.0f / 65536.0f) + (1 - f) * FloatAt(before, 4), FloatAt(call.record, 4));
            EXPECT_FLOAT_EQ(f * 0 + (1 - f) * FloatAt(before, 8), FloatAt(call.record, 8));
            EXPECT_FLOAT_EQ(f * 0.5f + (1 - f) * FloatAt(before, 40), call.record.diffuse);
        }
        // Shading must leave the element's coverage as it found it, since the caller goes on using
        // the same element.
        EXPECT_EQ(f, call.element.coverage);
    }
}

TEST(TComplexShader, TheNormalIsAmplitudeTimesBumpPlusNNormalisedOnlyAtFOne) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    // Value 2u: bump = dP/du * 2 * (1/256) with a unit UV square.
    Put(*shader, 4, new TFunctionNode([](const SurfacePoint& p) { return 2 * p.u; }));
    shader->SetAmplitude(64);
    // The x part is 64 * 2 / 256 = 0.5, so the raw normal is (0.5, 0, 1) with length about 1.118,
    // and the unit normal is about (0.447, 0, 0.894).
    const Vector3 raw = {64 * 2.0f / 256, 0, 1}; // amplitude * bump + N
    const Vector3 unit = raw / raw.Length();
    for (float f : {1.0f, 0.5f, 0.0f}) {
        Call call;
        call.FillRecord(0x11);
        call.element.coverage = f;
        shader->ShadeChannel(call.request, &call.element);
        // Unlike colours and scalars, the normal is not blended with the old one: below f = 1 the
        // raw sum is written as it is, even at f = 0.
        const Vector3 expected = f == 1.0f ? unit : raw;
        EXPECT_NEAR(expected.x, call.record.normal.x, 1e-5) << f;
        EXPECT_NEAR(expected.y, call.record.normal.y, 1e-5) << f;
        EXPECT_NEAR(expected.z, call.record.normal.z, 1e-5) << f;
    }
}

TEST(TComplexShader, AColourOnlyShaderLeavesAFreshRecordFullyDiffuse) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    Put(*shader, 1, NewColor(TColor(1)));
    // The record is deliberately not filled with a marker, because the test rests on the diffuse
    // value that a new record starts with.
    Call call; // a new record
    shader->ShadeChannel(call.request, &call.element);
    // Nothing set the diffuse value: the surface reflects all the light it gets.
    EXPECT_EQ(1.0f, call.record.diffuse);
}

TEST(TComplexShader, AnEmptyShaderLeavesTheRecordUntouched) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    // Both the copying path at f = 1 and the blending path below it must leave a record alone when
    // no slot is filled.
    for (float f : {1.0f, 0.5f}) {
        Call call;
        call.FillRecord(0x77);
        const std::string before = call.Bytes();
        call.element.coverage = f;
        shader->ShadeChannel(call.request, &call.element);
        EXPECT_EQ(before, call.Bytes()) << f;
    }
}

TEST(TComplexShader, ASubNodeThatAltersOpacityTakesTheBlendedPathAndFIsPutBack) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    auto* transparent = new TColorNode(TColor(10));
    transparent->SetAltersOpacity(true);
    // TColorNode writes this into the element while it answers its colour, so f drops from 1 to 0
    // in the middle of the call.
    transparent->fSetCoverage = 0; // this texel is transparent
    Put(*shader, 1, transparent);
    Put(*shader, 3, NewValue(0.25f));
    ShElemDependencies dependencies;
    // Dependencies are gathered before the shader is asked about opacity and before it shades;
    // keep this order when changing the test.
    shader->DependsOnShElem(dependencies);
    ASSERT_TRUE(shader->AltersOpacity());

    Call call;
    call.FillRecord(0x22);
    const ShadingRecord before = call.record;
    shader->ShadeChannel(call.request, &call.element);
    // With f at 0 the blend is 0 * new + 1 * old, so the colour stays at the marker bytes. Had f
    // stayed 0 for slot 3, the diffuse value would have kept its marker too.
    EXPECT_EQ(0, std::memcmp(&before.color, &call.record.color, sizeof before.color)) << "f was 0 for it";
    EXPECT_EQ(0.25f, call.record.diffuse) << "f is 1 again for the next slot";
    EXPECT_EQ(1.0f, call.element.coverage);
}

TEST(TComplexShader, ItsOwnResultsComeFromTheSlotOfItsChannelMask) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    Call call;
    float value = -1;
    EXPECT_FALSE(shader->GetValue(value, call.request, &call.element)) << "empty";
    // With just slot 3 filled the mask is 4, which selects slot 3 again. Once slot 1 is filled as
    // well the mask is 5, and a mask of several bits selects slot 1.
    Put(*shader, 3, NewValue(0.125f));
    EXPECT_EQ(kDiffuseChannel, shader->GetChannel());
    ASSERT_TRUE(shader->GetValue(value, call.request, &call.element));
    EXPECT_EQ(0.125f, value);
    Put(*shader, 1, NewValue(0.75f)); // several channels: slot 1
    ASSERT_TRUE(shader->GetValue(value, call.request, &call.element));
    EXPECT_EQ(0.75f, value);
    // Starting from ones shows that the bump is really written: the constant in slot 1 yields a
    // zero vector and still counts as an answer.
    Vector3 bump = {1, 1, 1};
    ASSERT_TRUE(shader->ShadeBump(bump, call.request, &call.element));
    EXPECT_EQ(Vector3(), bump);
}

TEST(TComplexShader, DependsOnShElemNamesTheVaryingSlotsAndTheBumpNeeds) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    Put(*shader, 1, NewColor(TColor(2)));
    Put(*shader, 2, new TFunctionNode([](const SurfacePoint& p) { return p.v; }));
    {
        ShElemDependencies dependencies;
        // The caller starts with all channels set and the shader clears the bits of slots that
        // vary. The constant colour in slot 1 keeps its bit, while the function of v in slot 2
        // loses bit 2.
        dependencies.channels = kAllChannels;
        shader->DependsOnShElem(dependencies);
        EXPECT_EQ(0, dependencies.constant);
        EXPECT_EQ(kAllChannels & ~kSpecularChannel, dependencies.channels);
        for (int byte = 1; byte <= 11; ++byte) EXPECT_EQ(0, dependencies.Need(byte)) << byte;
    }
    // A varying node in the normal slot clears bit 8 as well, and it alone brings in needs 3, 4, 5
    // and 10, since the varying slot 2 left all the needs at 0.
    Put(*shader, 4, new TFunctionNode([](const SurfacePoint& p) { return p.u; }));
    ShElemDependencies dependencies;
    dependencies.channels = kAllChannels;
    shader->DependsOnShElem(dependencies);
    EXPECT_EQ(kAllChannels & ~(kSpecularChannel | kNormalChannel), dependencies.channels);
    for (int byte = 1; byte <= 11; ++byte)
        EXPECT_EQ(byte == 3 || byte == 4 || byte == 5 || byte == 10 ? 1 : 0, dependencies.Need(byte)) << byte;
    EXPECT_FALSE(shader->IsConstant());
}

// Slots ----------------------------------------------------------------------------------------

TEST(TCompositeShaderNode, SetSubNodeAdoptingTakesTheNodeAndGivesItTheSlot) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    TValueShader* value = NewValue(0.5f);
    TShaderNode* slot = value;
    // The preview is marked fresh first so that the stale flag checked below can be traced to
    // filling the slot.
    shader->MarkPreviewFresh();
    // With true as the last argument the very node goes into the slot and takes over the caller's
    // reference, so no extra Release follows.
    shader->SetSubNode(6, slot, true);
    EXPECT_EQ(value, slot);
    EXPECT_EQ(value, shader->GetSubNode(6));
    EXPECT_EQ(1, RefCount(value)) << "the caller's reference is the slot's";
    EXPECT_EQ(kTransparencyChannel, value->GetChannel());
    EXPECT_TRUE(value->IsChannelImplied());
    EXPECT_EQ(kTransparencyChannel, shader->GetChannel());
    EXPECT_TRUE(shader->IsPreviewStale());

    // A null node empties the slot and takes its bit out of the shader's mask.
    TShaderNode* none = nullptr;
    shader->SetSubNode(6, none, true);
    EXPECT_EQ(nullptr, shader->GetSubNode(6));
    EXPECT_EQ(0u, shader->GetChannel());
    // Slot numbers outside 1 to 8 fail with -8, whether or not the call adopts the node and even
    // when the node is null.
    EXPECT_FAILURE(shader->SetSubNode(9, none, true), -8);
    EXPECT_FAILURE(shader->SetSubNode(0, none, false), -8);
}

TEST(TCompositeShaderNode, SetSubNodeKeepsANodeOfTheSameKindAndDuplicatesAnother) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    Put(*shader, 3, NewValue(0.5f));
    TShaderNode* present = shader->GetSubNode(3);

    TValueShader* given = NewValue(0.25f);
    // The call below consumes one reference. This second one keeps the node alive so that its
    // count can still be read.
    given->AddRef(); // the test's own
    TShaderNode* slot = given;
    // The slot already holds a value node, so that object stays, takes over 0.25 and is handed
    // back through the pointer. Code that points at the slot's node therefore sees the new value.
    shader->SetSubNode(3, slot, false);
    EXPECT_EQ(present, slot) << "the same kind stays and takes the values";
    EXPECT_EQ(0.25f, static_cast<TValueShader*>(present)->GetConstantValue());
    EXPECT_EQ(1, RefCount(given)) << "the handed reference was released";

    slot = given; // another kind now: a duplicate goes in
    TPlainColorShader* color = NewColor(TColor(3));
    slot = color;
    color->AddRef();
    // Here the kinds differ, so the old node leaves the slot. `present` must not be used after
    // this call.
    shader->SetSubNode(3, slot, false);
    EXPECT_NE(color, slot);
    EXPECT_EQ('sclr', slot->GetKind());
    EXPECT_TRUE(slot->IsEqualTo(color));
    EXPECT_EQ(kDiffuseChannel, slot->GetChannel());
    EXPECT_EQ(1, RefCount(color));
    color->Release();
    given->Release();
}

TEST(TCompositeShaderNode, ANodeThatIsAWholeShaderKeepsItsChannelInASlot) {
    ShadingEnvironment environment;
    Held<TGlobalMixerShader> mixer(NewNode<TGlobalMixerShader>('sgmx'));
    TComplexShader* complex = NewRedAndHalf();
    // Slots 1 and 3 are filled, so the mask is 1 | 4 = 5, which being put into slot 1 must not
    // reduce to 1.
    const uint32_t mask = complex->GetChannel();
    Put(*mixer, 1, complex);
    EXPECT_EQ(mask, mixer->GetSubNode(1)->GetChannel());
    Put(*mixer, 3, NewValue(0.5f));
    // The mixer's slots are inputs and not channels, so slot 3 takes the mixer's own mask instead
    // of the diffuse bit.
    EXPECT_EQ(kAllChannels, mixer->GetSubNode(3)->GetChannel()) << "the mixer's channel";
}

TEST(TCompositeShaderNode, SlotsByIdentifier) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    // 'HOST' stands for the slot of the current channel, so making diffuse current leads it to
    // slot 3.
    shader->SetCurrentChannel(kDiffuseChannel, 255);
    shader->SetSubNodeByID('HOST', NewValue(0.5f));
    TShaderNode* host = shader->GetSubNode(3);
    ASSERT_NE(nullptr, host);
    // Setting accepts the plain number 8 as a slot, whereas getting goes by the first character of
    // the key: '3xyz' finds slot 3, but the integer 3 finds nothing.
    shader->SetSubNodeByID(8, NewColor(TColor(4)));
    EXPECT_NE(nullptr, shader->GetSubNode(8));
    const struct {
        OSType key;
        TShaderNode* node;
    } gets[] = {{'HOST', host}, {'3   ', host}, {'3xyz', host}, {'8   ', shader->GetSubNode(8)},
                {'1   ', nullptr}, {'9   ', nullptr}, {3, nullptr}, {'LEFT', nullptr}};
    for (const auto& g : gets) EXPECT_EQ(g.node, shader->GetSubNodeByID(g.key)) << g.key;

    TValueShader* value = NewValue(1);
    // A failed call does not take the node over, which is why the same value can be tried twice
    // and is then released here.
    EXPECT_FAILURE(shader->SetSubNodeByID(9, value), 1033);
    EXPECT_FAILURE(shader->SetSubNodeByID('LEFT', value), 1033);
    value->Release();

    // The operators have named slots of their own: 'RGHT' is slot 2 of the add shader and 'MIX '
    // is slot 3 of the mixer, while 'LEFT' fails on the complex shader above.
    Held<TAddShader> add(NewNode<TAddShader>('sadd'));
    add->SetSubNodeByID('RGHT', NewValue(2));
    EXPECT_EQ(add->GetSubNode(2), add->GetSubNodeByID('RGHT'));
    EXPECT_EQ(add->GetSubNode(2), add->GetSubNodeByID('2   '));
    Held<TMixerShader> mix(NewNode<TMixerShader>('smix'));
    mix->SetSubNodeByID('MIX ', NewValue(0.5f));
    EXPECT_EQ(mix->GetSubNode(3), mix->GetSubNodeByID('MIX '));
    EXPECT_EQ(kScalarKind, mix->GetSubNode(3)->GetShadingFlags() & kScalarKind);
}

TEST(TCompositeShaderNode, RemoveSubNodeHandsTheNodeBackAndClearsItsChannel) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewRedAndHalf());
    // The pointer is fetched before the removal, because the slot is null afterwards and the
    // caller would have no other way to reach and release the node.
    TShaderNode* value = shader->GetSubNode(3);
    shader->RemoveSubNode(3);
    EXPECT_EQ(nullptr, shader->GetSubNode(3));
    EXPECT_EQ(kColorChannel, shader->GetChannel());
    EXPECT_EQ(1, RefCount(value)) << "not released: the caller has it";
    value->Release();
    // Removing from a slot number out of range does nothing, whereas SetSubNode fails for one.
    shader->RemoveSubNode(12);
    EXPECT_EQ(kColorChannel, shader->GetChannel());
}

TEST(TCompositeShaderNode, DuplicatesAreDeepAndEqual) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewRedAndHalf());
    shader->SetAmplitude(3);
    shader->SetCurrentChannel(kColorChannel, 17);
    // The three modes must agree on what a duplicate carries: amplitude, second channel, mask and
    // implied channels, with sub-nodes of its own.
    for (int16_t mode : {kCopyValues, kCopyForNewOwner, kCopyIntoExisting}) {
        Held<TComplexShader> copy(static_cast<TComplexShader*>(shader->Duplicate(mode)));
        EXPECT_TRUE(copy->IsEqualTo(shader.get())) << mode;
        EXPECT_NE(shader->GetSubNode(1), copy->GetSubNode(1)) << mode;
        EXPECT_EQ(3.0f, copy->GetAmplitude());
        EXPECT_EQ(17, copy->GetSecondChannel());
        EXPECT_EQ(shader->GetChannel(), copy->GetChannel());
        EXPECT_TRUE(copy->GetSubNode(1)->IsChannelImplied());
    }
    shader->SetAmplitude(4);
    Held<TComplexShader> other(NewRedAndHalf());
    EXPECT_FALSE(other->IsEqualTo(shader.get())) << "amplitudes differ";
    static_cast<TValueShader*>(other->GetSubNode(3))->SetValue(0.75f);
    // Matching the amplitude takes that difference away before the changed slot is compared.
    other->SetAmplitude(4);
    EXPECT_FALSE(other->IsEqualTo(shader.get())) << "a slot differs";
}

TEST(TCompositeShaderNode, CopyingAFreshPreviewKeepsTheCopyFresh) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewRedAndHalf());
    // Filling a slot marks the preview stale, so this comes after the shader is built. A duplicate
    // has just had its slots filled too, yet it must end with its source's flag.
    shader->MarkPreviewFresh();
    Held<TShaderNode> copy(shader->Duplicate(kCopyValues));
    EXPECT_FALSE(copy->IsPreviewStale());
    shader->MarkPreviewStale();
    Held<TShaderNode> stale(shader->Duplicate(kCopyValues));
    EXPECT_TRUE(stale->IsPreviewStale());
}

TEST(TCompositeShaderNode, CopySubNodesIntoAFilledSlotNeedsModeThree) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewRedAndHalf());
    Held<TComplexShader> target(NewNode<TComplexShader>('scmp'));
    Put(*target, 3, NewValue(0.125f));
    // Slot 3 of the target is taken, so a plain copy of values fails with -1. Only the mode for
    // existing targets may overwrite the 0.125 there with 0.5.
    EXPECT_FAILURE(shader->CopySubNodesTo(kCopyValues, target.get()), -1);
    shader->CopySubNodesTo(kCopyIntoExisting, target.get());
    EXPECT_TRUE(target->IsEqualTo(shader.get()));
}

TEST(TCompositeShaderNode, TakeSubNodesFromMovesIntoEmptySlotsOnly) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    Put(*shader, 1, NewColor(TColor(2)));
    Held<TComplexShader> other(NewRedAndHalf());
    // Slot 1 is filled on both sides, so each shader keeps its own node. Slot 3 is empty here, so
    // the other's node moves over and leaves null behind.
    shader->TakeSubNodesFrom(other.get());
    Held<TPlainColorShader> green(NewColor(TColor(2)));
    EXPECT_TRUE(shader->GetSubNode(1)->IsEqualTo(green.get())) << "kept";
    EXPECT_NE(nullptr, other->GetSubNode(1)) << "not moved";
    EXPECT_EQ(nullptr, other->GetSubNode(3));
    ASSERT_NE(nullptr, shader->GetSubNode(3));
    EXPECT_EQ(0.5f, static_cast<TValueShader*>(shader->GetSubNode(3))->GetConstantValue());
}

TEST(TCompositeShaderNode, ReplaceSubNodeSearchesTheTree) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    auto* add = NewNode<TAddShader>('sadd');
    Put(*add, 2, NewValue(0.5f));
    Put(*shader, 1, add);
    // Put may have stored a duplicate, so the add shader is fetched again from the slot before its
    // own slots are looked at.
    add = static_cast<TAddShader*>(shader->GetSubNode(1));
    TShaderNode* deep = add->GetSubNode(2);
    // The node to replace sits two levels down, so the search has to go through the add shader.
    // Afterwards `deep` may be gone, and the check reads the slot by number.
    EXPECT_TRUE(shader->ReplaceSubNode(deep, NewColor(TColor(5)), false));
    EXPECT_EQ('sclr', add->GetSubNode(2)->GetKind());
    Held<TValueShader> stranger(NewValue(1));
    Held<TValueShader> unused(NewValue(2));
    // When nothing matches, the replacement's reference is not consumed, so the Held still has to
    // release it.
    EXPECT_FALSE(shader->ReplaceSubNode(stranger.get(), unused.get(), false)) << "the caller keeps it";
}

TEST(TCompositeShaderNode, OperationsReachEverySubNode) {
    ShadingEnvironment environment;
    Held<TAddShader> add(NewNode<TAddShader>('sadd'));
    Put(*add, 1, NewColor(TColor(1)));
    Put(*add, 2, NewValue(0.5f));
    EXPECT_FALSE(add->UsesMaps());
    Put(*add, 2, NewNode('smap'));
    EXPECT_TRUE(add->UsesMaps());
    add->SetChannel(kReflectionChannel);
    EXPECT_EQ(kReflectionChannel, add->GetSubNode(1)->GetChannel());
    EXPECT_EQ(kReflectionChannel, add->GetSubNode(2)->GetChannel());
    Call call;
    TColor color;
    // The call is made to fill the sub-node's cache, so that Invalidate on the parent has
    // something to clear. The colour itself does not matter.
    add->GetSubNode(1)->GetColor(color, call.request, &call.element);
    ASSERT_TRUE(add->GetSubNode(1)->IsCacheValid());
    add->Invalidate();
    EXPECT_FALSE(add->GetSubNode(1)->IsCacheValid());
    EXPECT_TRUE(add->IsComposite());
}

// Editing ----------------------------------------------------------------------------------------

TEST(TComplexShader, MergeFromTakesSlotsChannelsOrAWholeShader) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    Put(*shader, 2, NewValue(0.25f));
    Held<TComplexShader> other(NewRedAndHalf());
    other->SetAmplitude(2);
    // A null answer means that the merge was done in place. The sub-nodes are duplicated, so the
    // two shaders share none and later edits to one do not reach the other.
    EXPECT_EQ(nullptr, shader->MergeFrom(other.get()));
    EXPECT_EQ('sclr', shader->GetSubNode(1)->GetKind());
    EXPECT_NE(other->GetSubNode(1), shader->GetSubNode(1));
    EXPECT_NE(nullptr, shader->GetSubNode(2)) << "a slot the other lacks stays";
    EXPECT_EQ(2.0f, shader->GetAmplitude());
    EXPECT_EQ(kColorChannel | kSpecularChannel | kDiffuseChannel, shader->GetChannel());

    // A single node goes by its own channel: reflection is bit 16, which leads to slot 5.
    Held<TValueShader> reflection(NewValue(0.75f));
    reflection->SetChannel(kReflectionChannel);
    EXPECT_EQ(nullptr, shader->MergeFrom(reflection.get()));
    ASSERT_NE(nullptr, shader->GetSubNode(5));
    EXPECT_TRUE(shader->GetSubNode(5)->IsEqualTo(reflection.get()));

    Held<TGlobalMixerShader> mixer(NewNode<TGlobalMixerShader>('sgmx'));
    // Another kind of whole shader cannot be merged into slots, so the answer is a new node that
    // should take this shader's place. The caller owns it, hence the Held.
    Held<TShaderNode> replacement(shader->MergeFrom(mixer.get()));
    ASSERT_NE(nullptr, replacement.get());
    EXPECT_EQ('sgmx', replacement->GetKind());
    EXPECT_NE(mixer.get(), replacement.get());
}

TEST(TComplexShader, MergingACompositeOfEveryFilledSlotTakesItsPreview) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    Held<TComplexShader> other(NewRedAndHalf());
    auto* image = new TSharedImage;
    other->SetImage(image);
    // All filled slots of the result come from the other shader, so its image shows the result
    // correctly and is shared. A slot kept from before, as in `partial`, would make that image
    // wrong.
    shader->MergeFrom(other.get());
    EXPECT_EQ(image, shader->GetImage());
    Held<TComplexShader> partial(NewNode<TComplexShader>('scmp'));
    Put(*partial, 2, NewValue(0.25f));
    partial->MergeFrom(other.get());
    EXPECT_EQ(nullptr, partial->GetImage()) << "its slot 2 is not the other's";
}

TEST(TComplexShader, SimplifyAnswersTheOnlySubNodeWithThePreview) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    Put(*shader, 3, NewValue(0.5f));
    auto* image = new TSharedImage;
    image->SetReady(true);
    shader->SetImage(image);
    // This has to follow Put, which marks the preview stale.
    shader->MarkPreviewFresh();
    shader->SetPreviewKind(7);
    // With one filled slot the answer is a node of that slot's kind, which takes on the shader's
    // image, freshness and preview kind. Its channel is no longer implied, because it now stands
    // outside a slot.
    Held<TShaderNode> simple(shader->Simplify());
    EXPECT_EQ('sval', simple->GetKind());
    EXPECT_EQ(image, simple->GetImage());
    EXPECT_FALSE(simple->IsPreviewStale());
    EXPECT_FALSE(simple->IsChannelImplied());
    EXPECT_EQ(7, simple->GetPreviewKind());

    Put(*shader, 1, NewColor(TColor(1)));
    // Two filled slots cannot be reduced to one node, so the answer is an equal complex shader.
    Held<TShaderNode> whole(shader->Simplify());
    EXPECT_EQ('scmp', whole->GetKind());
    EXPECT_TRUE(whole->IsEqualTo(shader.get()));
    EXPECT_EQ(7, whole->GetPreviewKind());
}

TEST(TComplexShader, ExtractChannelDuplicatesTheChannelsSlot) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewRedAndHalf());
    Held<TShaderNode> diffuse(shader->ExtractChannel(kDiffuseChannel));
    ASSERT_NE(nullptr, diffuse.get());
    EXPECT_TRUE(diffuse->IsEqualTo(shader->GetSubNode(3)));
    EXPECT_NE(shader->GetSubNode(3), diffuse.get());
    // The normal slot is empty, so there is nothing to duplicate and the answer is null.
    EXPECT_EQ(nullptr, shader->ExtractChannel(kNormalChannel));
}

// Tokens ---------------------------------------------------------------------------------------

TEST(TComplexShader, WritesAndReadsItsSlotsAndAmplitude) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewRedAndHalf());
    // A composite inside a slot makes the stored text nest, so reading has to restore two levels.
    auto* add = NewNode<TAddShader>('sadd');
    Put(*add, 1, NewValue(0.25f));
    Put(*shader, 6, add);
    shader->SetAmplitude(2.5f);
    const std::string text = StoredText(shader.get());
    // Channels that follow from the slots are left out of the text, so reading must work them out
    // again.
    EXPECT_EQ(std::string::npos, text.find("chnl")) << "a whole shader and implied slots: " << text;
    EXPECT_LT(text.find("prkd"), text.find("ssub")) << text;
    EXPECT_LT(text.find("ssub"), text.find("ampl")) << text;
    Held<TComplexShader> read(static_cast<TComplexShader*>(ReadStored(text)));
    ASSERT_NE(nullptr, read.get());
    EXPECT_TRUE(read->IsEqualTo(shader.get())) << text;
    EXPECT_EQ(shader->GetChannel(), read->GetChannel());
    EXPECT_EQ(kTransparencyChannel, read->GetSubNode(6)->GetChannel());
    // The channel has to reach down through the add shader: slot 6 gives bit 32 to it and to its
    // own sub-node.
    EXPECT_EQ(kTransparencyChannel, static_cast<TAddShader*>(read->GetSubNode(6))->GetSubNode(1)->GetChannel());
}

TEST(TComplexShader, AMovieNodeIsWrittenAsTheDefaultNodeBeforeVersionFour) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewNode<TComplexShader>('scmp'));
    Put(*shader, 1, NewNode('smov'));
    Put(*shader, 3, NewValue(0.5f));
    const struct {
        int16_t version;
        OSType slotKind;
    } cases[] = {{3, 'sclr'}, {4, 'smov'}, {5, 'smov'}};
    for (const auto& c : cases) {
        std::string text;
        {
            // The scope ends before the text is read, so the version affects the writing alone and
            // is restored even if an assertion leaves the test early.
            FileVersionScope version(c.version);
            text = StoredText(shader.get());
        }
        Held<TComplexShader> read(static_cast<TComplexShader*>(ReadStored(text)));
        ASSERT_NE(nullptr, read.get()) << c.version;
        ASSERT_NE(nullptr, read->GetSubNode(1)) << c.version;
        EXPECT_EQ(c.slotKind, read->GetSubNode(1)->GetKind()) << c.version;
        // The slot after the replaced node must still read correctly, which shows that the
        // substitute leaves the rest of the text in step.
        EXPECT_EQ('sval', read->GetSubNode(3)->GetKind()) << c.version;
    }
    EXPECT_EQ('smov', shader->GetSubNode(1)->GetKind()) << "the shader itself keeps its node";
}

TEST(TCompositeShaderNode, DeclaresItsSlotsAsSubComponents) {
    // An installed engine is needed here, since the test reads back what the nodes declare to it.
    ShadingEnvironment environment(AnimationEnvironment::Engine::Installed);
    const struct {
        OSType id;
        std::vector<OSType> keys;
    } cases[] = {{'scmp', {'colo', 'spec', 'diff', 'norm', 'refl', 'tran'}},
                 {'sadd', {'ope1', 'ope2'}},
                 {'smix', {'chaA', 'chaB', 'mixf'}},
                 {'sgmx', {'chaA', 'chaB', 'mixf'}}};
    for (const auto& c : cases) {
        Held<TCompositeShaderNode> node(NewNode<TCompositeShaderNode>(c.id));
        node->EnableAnimation(true);
        anim_test::RecordingAnimation* engine = anim_test::EngineOf(*node);
        ASSERT_NE(nullptr, engine) << c.id;
        // The keys are compared in order, because their position is the slot number: 'mixf' comes
        // third and is slot 3.
        EXPECT_EQ(c.keys, engine->Keys()) << c.id;
        EXPECT_EQ(std::vector<OSType>({c.id}), engine->fGroups);
        Put(*node, 2, NewValue(0.5f));
        ASSERT_FALSE(engine->fReplaced.empty()) << c.id;
        // Filling a slot must tell the engine the slot number and the node now in it, so that it
        // does not go on with the old one.
        EXPECT_EQ(2, engine->fReplaced.back().first) << c.id;
        EXPECT_EQ(static_cast<TAnimatableComponent*>(node->GetSubNode(2)), engine->fReplaced.back().second);
    }
}

TEST(TCompositeShaderNode, SlotsAreNodeParametersByNumber) {
    ShadingEnvironment environment;
    Held<TComplexShader> shader(NewRedAndHalf());
    // The pointer's type depends on the parameter: a slot number goes with the address of a node
    // pointer, 'ampl' with the address of a float.
    TShaderNode* node = nullptr;
    EXPECT_TRUE(shader->GetNodeParameter(3, &node));
    EXPECT_EQ(shader->GetSubNode(3), node);
    TShaderNode* color = NewColor(TColor(6));
    EXPECT_TRUE(shader->SetNodeParameter(2, &color));
    EXPECT_EQ('sclr', shader->GetSubNode(2)->GetKind());
    float amplitude = 0;
    shader->SetAmplitude(1.5f);
    EXPECT_TRUE(shader->GetNodeParameter('ampl', &amplitude));
    EXPECT_EQ(1.5f, amplitude);
    amplitude = 0.5f;
    EXPECT_TRUE(shader->SetNodeParameter('ampl', &amplitude));
    EXPECT_EQ(0.5f, shader->GetAmplitude());
}

} // namespace

}  // namespace TCompositeShaderNodeTestFile
