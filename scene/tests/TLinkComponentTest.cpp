/*
 * Checks that a link component passes its freedom operations to a plug-in, that a link module
 * finds its entries by name, and that the link family gets registered. The operation and clone
 * tests build a link with NewTestLink over a test plug-in, whose stored values and call tallies
 * they read back directly. Freedoms are numbered from 1 in calls to the link but from 0 in the
 * plug-in's own list. The remaining tests work on a function table or on the registry of an
 * AnimationEnvironment set up without an engine.
 */
#include "scene/TLinkComponent.h"

#include "components/TComponentRegistry.h"
#include "scene/TTweener.h"
#include "scene/tests/AnimationTestSupport.h"
#include "scene/tests/LinkTestSupport.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TLinkComponentTestFile {

namespace {

using namespace link_test;
using anim_test::AnimationEnvironment;
using node_test::ExpectVectorNear;

// Compares with a tolerance because sines and cosines of a float quarter turn miss 0 by a tiny
// amount.
void ExpectMatrixNear(const Matrix3& expected, const Matrix3& actual) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(expected.m[i], actual.m[i], 1e-5f) << "element " << i;
}

// Makes a matrix of one repeated value: with 7 it marks an output so that a write, or the lack of
// one, shows; with 0 it is the expected rate of a rotation that does not change.
Matrix3 Filled(float value) {
    Matrix3 m;
    for (float& element : m.m) element = value;
    return m;
}

TEST(TLinkComponent, WithoutPlugInObjectHasNoFreedomAndChangesNothing) {
    TLinkComponent link;
    EXPECT_EQ(0, link.GetNbrFreedom());
    // Both outputs start at 7, so the identity and the zero offset below must have been written by
    // GetTransform.
    Matrix3 rotation = Filled(7);
    Vector3 offset{7, 7, 7};
    link.GetTransform(rotation, offset);
    EXPECT_TRUE(rotation.IsIdentity());
    EXPECT_EQ((Vector3{0, 0, 0}), offset);

    // Unlike GetTransform, the range and derivative calls leave their outputs alone when there is
    // no plug-in object, so a caller keeps whatever it put there beforehand.
    float minimum = 5, maximum = 6;
    link.GetFreedomRange(1, minimum, maximum);
    EXPECT_EQ(5, minimum);
    EXPECT_EQ(6, maximum);
    rotation = Filled(7);
    offset = {7, 7, 7};
    link.GetDerivative(1, rotation, offset);
    EXPECT_EQ(Filled(7), rotation);
    EXPECT_EQ((Vector3{7, 7, 7}), offset);
    link.IncrementFreedomValue(1, 1); // nothing to reach, nothing to fail
    EXPECT_EQ(nullptr, link.GetExtensionInterface());
}

// Each operation must reach its own slot of the plug-in: a slide of 1 along x (limits -1..3)
// and a quarter turn about z.
TEST(TLinkComponent, OperationsReachTheirSlotsOfThePlugIn) {
    const float quarter = static_cast<float>(M_PI / 2);
    TLinkComponent* link =
        NewTestLink({{Freedom::Kind::Slide, {1, 0, 0}, 1, -1, 3}, {Freedom::Kind::Turn, {0, 0, 1}, quarter}});
    TTestLinkPlugIn& plugIn = *TestPlugInOf(*link);

    EXPECT_EQ(2, link->GetNbrFreedom());
    Matrix3 rotation;
    Vector3 offset;
    link->GetTransform(rotation, offset);
    ExpectMatrixNear(node_test::RotationZ(quarter), rotation);
    ExpectVectorNear({1, 0, 0}, offset);

    float minimum = 0, maximum = 0;
    // The range is relative to the present value: with value 1 and limits -1..3 it is -1 - 1 = -2
    // to 3 - 1 = 2.
    link->GetFreedomRange(1, minimum, maximum);
    EXPECT_FLOAT_EQ(-2, minimum);
    EXPECT_FLOAT_EQ(2, maximum);

    // A slide never turns anything, so its rotation rate is all zeros and its offset rate is the
    // axis itself.
    link->GetDerivative(1, rotation, offset);
    ExpectMatrixNear(Filled(0), rotation);
    ExpectVectorNear({1, 0, 0}, offset);
    link->GetDerivative(2, rotation, offset);
    Matrix3 turnRate = node_test::RotationZ(quarter + quarter); // d/da Rz(a) = Rz(a + pi/2), no z
    // The z element of a turn about z is a constant 1, so its rate is 0, while RotationZ would
    // leave 1 there.
    turnRate.m[8] = 0;
    ExpectMatrixNear(turnRate, rotation);
    ExpectVectorNear({0, 0, 0}, offset);

    link->IncrementFreedomValue(1, 0.5f);
    EXPECT_FLOAT_EQ(1.5f, plugIn.freedoms[0].value);
    // Increments do not add up: after 0.5 took the value from 1 to 1.5, 0 gives 1 again and not
    // 1.5.
    link->IncrementFreedomValue(1, 0);
    EXPECT_FLOAT_EQ(1, plugIn.freedoms[0].value) << "an increment of 0 takes the last one back";

    // The tallies match the calls made above: one count, two increments, one range, one transform
    // and two derivatives. A call routed to the wrong slot, or an extra one made by the link
    // itself, would change them.
    const Calls expected{1, 2, 1, 1, 2};
    EXPECT_EQ(expected.count, plugIn.calls.count);
    EXPECT_EQ(expected.increments, plugIn.calls.increments);
    EXPECT_EQ(expected.ranges, plugIn.calls.ranges);
    EXPECT_EQ(expected.transforms, plugIn.calls.transforms);
    EXPECT_EQ(expected.derivatives, plugIn.calls.derivatives);
    link->Release();
}

// Mode 2 leaves both links on one plug-in object, while mode 0 gives the clone another one. The
// freedom count and serial number agree in both modes.
TEST(TLinkComponent, ACloneForANewOwnerSharesThePlugInObjectAndKeepsTheSerialNumber) {
    TLinkComponent* link = NewTestLink({{Freedom::Kind::Slide, {0, 1, 0}, 2}});
    struct Case {
        int16_t mode;
        bool shared;
    };
    for (const Case c : {Case{2, true}, Case{0, false}}) {
        TPluginDataComponent* clone = link->CloneWithMode(c.mode);
        auto* cloned = dynamic_cast<TLinkComponent*>(clone);
        ASSERT_NE(nullptr, cloned) << c.mode;
        EXPECT_EQ(c.shared, TestPlugInOf(*cloned) == TestPlugInOf(*link)) << c.mode;
        EXPECT_EQ(1, cloned->GetNbrFreedom()) << c.mode;
        EXPECT_EQ(link->GetSerialNumber(), cloned->GetSerialNumber()) << c.mode;
        clone->Release();
    }
    link->Release();
}

// These functions are not called; they only supply five distinct addresses, so an entry resolved
// to the wrong name is noticed.
void NbrFreedomEntry() {}
void FreedomRangeEntry() {}
void TransformEntry() {}
void DerivativeEntry() {}
void IncrementEntry() {}

TEST(TLinkModule, ResolvesItsEntriesAndForgetsThem) {
    const struct {
        TLinkModule::Entry entry;
        const char* name;
        PlugInFunction function;
    } entries[] = {{TLinkModule::kGetNbrFreedom, "GetNbrFreedom", &NbrFreedomEntry},
                   {TLinkModule::kGetFreedomRange, "GetFreedomRange", &FreedomRangeEntry},
                   {TLinkModule::kGetTransform, "GetTransform", &TransformEntry},
                   {TLinkModule::kGetDerivative, "GetDerivative", &DerivativeEntry},
                   {TLinkModule::kIncrementFreedomValue, "IncrementFreedomValue", &IncrementEntry}};
    TLinkModule table(nullptr);
    for (const auto& e : entries) table.AddFunction(e.function, e.name);
    table.Resolve();
    for (const auto& e : entries) {
        EXPECT_STREQ(e.name, TLinkModule::EntryName(e.entry));
        EXPECT_EQ(e.function, table.GetEntry(e.entry)) << e.name;
    }
    // After Dispose the entries hold the stub and no longer the old function addresses.
    table.Dispose();
    for (const auto& e : entries) EXPECT_EQ(&MissingCallbackStub, table.GetEntry(e.entry)) << e.name;
}

TEST(RegisterLinkFamily, RegistersLinkWithItsModuleInstancesAndDefault) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    RegisterLinkFamily(environment.Registry());
    TComponentFamily* family = environment.Registry().FindFamily(kLinkFamily);
    ASSERT_NE(nullptr, family);
    EXPECT_STREQ("Links", family->name);
    EXPECT_EQ(OSType('lock'), family->defaultID);
    EXPECT_EQ(1u, family->reserved) << "family flag";
    // The caller owns the table the factory returns, hence the delete; the instance further down
    // is given back with Release instead.
    TPlugInFunctionTable* table = family->functionTableFactory(nullptr);
    EXPECT_NE(nullptr, dynamic_cast<TLinkModule*>(table));
    delete table;
    TExternalComponent* instance = family->instanceFactory();
    auto* link = dynamic_cast<TLinkComponent*>(instance);
    ASSERT_NE(nullptr, link);
    EXPECT_TRUE(link->HasSharedParameters());
    instance->Release();
}

TEST(RegisterAnimationFamilies, RegistersLinksBeforeBehaviours) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    RegisterAnimationFamilies(environment.Registry());
    TComponentRegistry& registry = environment.Registry();
    ASSERT_NE(nullptr, registry.FindFamily(kLinkFamily));
    // Records are appended in registration order.
    TComponentFamily* links = registry.FindFamily(kLinkFamily);
    TComponentFamily* behaviours = registry.FindFamily('treb');
    ASSERT_NE(nullptr, behaviours);
    // Compares the addresses of the two records, so a lower address stands for an earlier
    // registration. Both lookups come after all registering is done.
    EXPECT_LT(links, behaviours);
}

} // namespace

}  // namespace TLinkComponentTestFile
