/*
 * Checks how the shader family is registered and how ready-made shaders are built from it. A
 * ShadingEnvironment provides the registry with the family, and the tests that create nodes keep
 * one alive throughout. The first test walks the family's descriptors and makes a node of each
 * kind, the next two inspect the slots MakeSimpleShader fills, with and without a shader to start
 * from, and the last shows the failure raised when no environment exists.
 */
#include "shading/ShaderComponents.h"

#include "components/TComponentRegistry.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "shading/TExternalShaderNode.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace ShaderComponentsTestFile {

namespace {

using namespace shading_test;

TEST(RegisterShaderComponents, RegistersTheFamilyAndItsTenNodesInOrder) {
    ShadingEnvironment environment;
    TComponentFamily* family = environment.Registry().FindFamily(kShaderFamily);
    ASSERT_NE(nullptr, family);
    EXPECT_STREQ("Shaders", family->name);
    EXPECT_EQ(kDefaultShaderID, family->defaultID);
    EXPECT_EQ(&NewShaderFunctionTable, family->functionTableFactory);
    EXPECT_EQ(&NewExternalShaderNode, family->instanceFactory);

    const struct {
        OSType id;
        const char* name;
        const char* category;
        int32_t view;
        uint32_t flags;
        int32_t editorMode;
    } expected[] = {{'scmp', "Complex", "Shaders", 9910, 1, 3},      {'sgmx', "Global mixer", "Shaders", 9906, 8, 3},
                    {'sval', "Value", "Leaves", 9904, 1, 1},         {'sclr', "Colour", "Leaves", 9901, 2, 1},
                    {'smap', "Image map", "Leaves", 9903, 3, 1},     {'smov', "Movie map", "Leaves", 9909, 3, 1},
                    {'smix', "Mixer", "Operators", 9905, 8, 1},      {'sadd', "Add", "Operators", 9920, 8, 1},
                    {'smul', "Multiply", "Operators", 9920, 8, 1},   {'smin', "Subtract", "Operators", 9920, 8, 1}};
    // Must stop the test on a mismatch: with more descriptors than rows, the loop would read past
    // the end of the table.
    ASSERT_EQ(static_cast<int32_t>(std::size(expected)), family->CountDescriptors());
    // Descriptors are numbered from 1, so descriptor 1 is checked against expected[0], the 'scmp'
    // row.
    for (int32_t i = 1; i <= family->CountDescriptors(); ++i) {
        const auto& e = expected[i - 1];
        TComponentInfo* info = family->GetDescriptor(i);
        EXPECT_EQ(e.id, info->GetID()) << i;
        EXPECT_STREQ(e.name, info->GetName().GetText()) << i;
        EXPECT_STREQ(e.category, info->GetSecondName().GetText()) << i;
        Held<TShaderNode> node(NewNode(e.id));
        ASSERT_NE(nullptr, node.get()) << i;
        EXPECT_EQ(e.id, node->GetKind());
        EXPECT_EQ(e.id, node->GetComponentID());
        EXPECT_EQ(e.view, node->GetEditorViewID()) << i;
        EXPECT_EQ(e.flags, node->GetShadingFlags()) << i;
        EXPECT_EQ(e.editorMode, node->GetEditorMode()) << i;
    }
    // Goes through the family's own default and must yield the plain colour node.
    Held<TShaderNode> byDefault(AsShaderNode(family->NewDefaultComponent()));
    EXPECT_EQ('sclr', byDefault->GetKind());
}

TEST(MakeSimpleShader, FillsTheColourAndFourValueSlots) {
    ShadingEnvironment environment;
    TColor blue(3);
    // The four numbers do not land in slot order: 0.1 goes to slot 6, 0.2 to slot 5, 0.3 to slot 2
    // and 0.4 to slot 3. All differ, so a swapped pair is noticed.
    Held<TComplexShader> shader(MakeSimpleShader(blue, 0.1f, 0.2f, 0.3f, 0.4f, nullptr));
    ASSERT_NE(nullptr, shader.get());
    EXPECT_EQ('scmp', shader->GetKind());
    ASSERT_EQ('sclr', shader->GetSubNode(1)->GetKind());
    EXPECT_TRUE(static_cast<TPlainColorShader*>(shader->GetSubNode(1))->GetConstantColor().Equals(blue));
    const struct {
        int32_t slot;
        float value;
    } values[] = {{6, 0.1f}, {5, 0.2f}, {2, 0.3f}, {3, 0.4f}};
    for (const auto& v : values) {
        ASSERT_NE(nullptr, shader->GetSubNode(v.slot)) << v.slot;
        ASSERT_EQ('sval', shader->GetSubNode(v.slot)->GetKind()) << v.slot;
        // Exact comparison is intended, since the value is stored and read back without
        // arithmetic.
        EXPECT_EQ(v.value, static_cast<TValueShader*>(shader->GetSubNode(v.slot))->GetConstantValue()) << v.slot;
    }
    for (int32_t empty : {4, 7, 8}) EXPECT_EQ(nullptr, shader->GetSubNode(empty)) << empty;
    // One channel for each of the five filled slots; the empty slots 4, 7 and 8 add none.
    EXPECT_EQ(kColorChannel | kSpecularChannel | kDiffuseChannel | kReflectionChannel | kTransparencyChannel,
              shader->GetChannel());
}

TEST(MakeSimpleShader, StartsFromACopyOfAnExistingShader) {
    ShadingEnvironment environment;
    Held<TComplexShader> existing(MakeSimpleShader(TColor(1), 0, 0, 0, 0, nullptr));
    TShaderNode* bump = new TFunctionNode([](const SurfacePoint& p) { return p.u; });
    // Slot 4 is one that MakeSimpleShader leaves empty, so a node found there later can only come
    // from the existing shader.
    existing->SetSubNode(4, bump, false);
    Held<TComplexShader> shader(MakeSimpleShader(TColor(2), 0.5f, 0.5f, 0.5f, 0.5f, existing.get()));
    ASSERT_NE(existing.get(), shader.get());
    ASSERT_NE(nullptr, shader->GetSubNode(4)) << "slot 4 kept";
    // The kept slot holds a different node object, so changing the new shader's bump does not
    // reach the existing shader.
    EXPECT_NE(existing->GetSubNode(4), shader->GetSubNode(4));
    EXPECT_TRUE(static_cast<TPlainColorShader*>(shader->GetSubNode(1))->GetConstantColor().Equals(TColor(2)));
    EXPECT_TRUE(static_cast<TPlainColorShader*>(existing->GetSubNode(1))->GetConstantColor().Equals(TColor(1)))
        << "the existing shader is not changed";
}

TEST(NewShaderNode, RaisesWithoutTheFamily) {
    // No ShadingEnvironment is made in this test, so the family cannot be found and both ways of
    // making a node raise -5.
    EXPECT_FAILURE(NewShaderNode('sval'), -5);
    EXPECT_FAILURE(NewDefaultShaderNode(), -5);
}

} // namespace

}  // namespace ShaderComponentsTestFile
