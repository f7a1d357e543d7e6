#include "scene/TIKSolver.h"

#include "components/TComponentRegistry.h"
#include "components/tests/ParamTestSupport.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TLinkComponent.h"
#include "scene/tests/LinkTestSupport.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene/tests/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace TIKSolverTestFile {

namespace {

using namespace link_test;
using node_test::BoxObject;
using node_test::DisposeTree;
using node_test::ExpectVectorNear;

/// Every solve in a test starts from a fresh look-up of 'ikin' and leaves none behind.
class InverseKinematicsScope {
public:
    InverseKinematicsScope() { ForgetInverseKinematicsBehavior(); }
    ~InverseKinematicsScope() { ForgetInverseKinematicsBehavior(); }
    InverseKinematicsScope(const InverseKinematicsScope&) = delete;
    InverseKinematicsScope& operator=(const InverseKinematicsScope&) = delete;
};

/// A box of half size 1 under a moved and turned group, attached through a test link.
class LinkedArm {
public:
    explicit LinkedArm(std::vector<Freedom> freedoms) : root(NewGroupNode()), arm(new BoxObject) {
        root->SetPosition({5, 0, 0});
        root->SetMatrix(node_test::RotationZ(0.5f));
        arm->SetPosition({0, 2, 0});
        TTreeItem::InsertChild(root, arm);
        link = NewTestLink(std::move(freedoms));
        arm->SetLink(link);
        plugIn = TestPlugInOf(*link);
    }
    ~LinkedArm() { DisposeTree(root); }
    LinkedArm(const LinkedArm&) = delete;
    LinkedArm& operator=(const LinkedArm&) = delete;

    /// Sets freedom `index` (1-based) straight in the plug-in.
    void SetValue(int index, float value) {
        plugIn->freedoms[index - 1].value = value;
        arm->InvalidateTransform();
    }
    AffineMatrix GlobalAxes() {
        AffineMatrix axes;
        arm->GetGlobalAxes(axes.matrix, axes.translation);
        return axes;
    }
    /// The global axes the arm has with freedom `index` at `value`; the value is put back.
    AffineMatrix AxesAt(int index, float value) {
        const float kept = plugIn->freedoms[index - 1].value;
        SetValue(index, value);
        const AffineMatrix axes = GlobalAxes();
        SetValue(index, kept);
        return axes;
    }

    TGroupNode* root;
    BoxObject* arm;
    TLinkComponent* link;
    TTestLinkPlugIn* plugIn;
};

void ExpectAxesNear(const AffineMatrix& expected, const AffineMatrix& actual, float tolerance) {
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(expected.matrix.m[i], actual.matrix.m[i], tolerance) << "axes " << i;
    ExpectVectorNear(expected.translation, actual.translation, tolerance);
}

// Freedom rates ---------------------------------------------------------------------------------

// The rates the solver steps along must be the motion of the node's global axes: compared with
// central differences over a chain whose placements carry scale, axis scale, hot points and
// turns, with freedoms of the node and of a linked ancestor.
TEST(TSceneNodeFreedoms, RatesMatchTheMotionOfTheGlobalAxes) {
    auto* root = NewGroupNode();
    root->SetScale(1.5f);
    root->SetMatrix(node_test::RotationX(0.3f));
    auto* upper = new BoxObject; // an object: its scale does not pass to its child
    upper->SetScale(2);
    upper->SetMatrix(node_test::RotationZ(0.7f));
    upper->SetPosition({1, 2, 3});
    auto* lower = new BoxObject;
    lower->SetScale(3);
    lower->SetAxisScale({1, 2, 0.5f});
    lower->SetHotPoint({0.2f, 0.1f, -0.3f});
    lower->SetPosition({-1, 0.5f, 2});
    TTreeItem::InsertChild(root, upper);
    TTreeItem::InsertChild(upper, lower);
    const Vector3 diagonal = Vector3{1, 1, 0}.Scaled(1 / std::sqrt(2.0f));
    upper->SetLink(
        NewTestLink({{Freedom::Kind::Turn, {0, 0, 1}, 0.3f}, {Freedom::Kind::Slide, {0, 1, 0}, 0.5f}}));
    TLinkComponent* lowerLink =
        NewTestLink({{Freedom::Kind::Slide, {1, 0, 0}, 0.2f}, {Freedom::Kind::Turn, diagonal, 0.4f}});
    lower->SetLink(lowerLink);
    ASSERT_EQ(4, lower->GetFreedomCount());

    const float h = 0.01f;
    for (int32_t j = 1; j <= 4; ++j) {
        SCOPED_TRACE(j);
        const TFreedomEntry* entry = lower->GetFreedomEntry(j);
        TTestLinkPlugIn& plugIn = *TestPlugInOf(*entry->link);
        float& value = plugIn.freedoms[entry->index - 1].value;
        AffineMatrix rate;
        lower->EvaluateFreedom(j, rate.matrix, rate.translation);

        const float kept = value;
        AffineMatrix up, down;
        value = kept + h;
        entry->node->InvalidateTransform();
        lower->GetGlobalAxes(up.matrix, up.translation);
        value = kept - h;
        entry->node->InvalidateTransform();
        lower->GetGlobalAxes(down.matrix, down.translation);
        value = kept;
        entry->node->InvalidateTransform();

        AffineMatrix difference;
        for (int i = 0; i < 9; ++i) difference.matrix.m[i] = (up.matrix.m[i] - down.matrix.m[i]) / (2 * h);
        difference.translation = SubtractVector3(up.translation, down.translation).Scaled(1 / (2 * h));
        ExpectAxesNear(difference, rate, 5e-3f);
    }

    AffineMatrix none;
    lower->EvaluateFreedom(5, none.matrix, none.translation);
    for (float element : none.matrix.m) EXPECT_EQ(0, element);
    EXPECT_EQ((Vector3{0, 0, 0}), none.translation);
    DisposeTree(root);
}

// Built-in solver -------------------------------------------------------------------------------

TEST(TIKSolver, EffectorsAreTheBoxCentreOrFourCornersAndTheErrorSumsTheirDistances) {
    InverseKinematicsScope scope;
    LinkedArm chain({});
    chain.arm->fBox = {{-1, -2, -3}, {1, 2, 3}};
    AffineMatrix target = chain.GlobalAxes();
    target.translation = AddVector3(target.translation, {0, 0, 2}); // every effector 2 away
    const struct {
        int32_t mode;
        std::vector<Vector3> effectors;
    } cases[] = {{0, {{0, 0, 0}}}, {2, {{-1, -2, -3}, {1, -2, -3}, {-1, 2, -3}, {-1, -2, 3}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TIKSolver solver(chain.arm, target.matrix, target.translation, c.mode, 0);
        ASSERT_EQ(static_cast<int32_t>(c.effectors.size()), solver.GetEffectorCount());
        for (int32_t n = 0; n < solver.GetEffectorCount(); ++n)
            ExpectVectorNear(c.effectors[n], solver.GetEffector(n));
        EXPECT_NEAR(4.0f * solver.GetEffectorCount(), solver.ComputeError(), 1e-3f);
    }
}

TEST(TIKSolver, ALinkWithoutFreedomsRunsNoSweepAndTheNodeStays) {
    InverseKinematicsScope scope;
    LinkedArm chain({});
    const AffineMatrix before = chain.GlobalAxes();
    TIKSolver solver(chain.arm, before.matrix, AddVector3(before.translation, {3, 0, 0}), 0, 0);
    EXPECT_EQ(0, solver.Solve());

    TTransform wanted;
    chain.arm->GetGlobalTransform(wanted);
    wanted.SetPosition(AddVector3(wanted.GetPosition(), {3, 0, 0}));
    chain.arm->SetGlobalTransform(wanted, 0);
    EXPECT_EQ(0, chain.plugIn->calls.derivatives);
    EXPECT_EQ(0, chain.plugIn->calls.increments);
    ExpectAxesNear(before, chain.GlobalAxes(), 0);
}

// Reachable targets: a slide (exact in one step), a turn seen through four corners, and a slide
// to a far target.
TEST(TIKSolver, AReachableTargetIsApproached) {
    const struct {
        const char* name;
        Freedom freedom;
        float wanted;
        int32_t mode;
        float tolerance;
    } cases[] = {{"slide", {Freedom::Kind::Slide, {1, 0, 0}, 0}, 1.5f, 0, 1e-4f},
                 {"turn", {Freedom::Kind::Turn, {0, 0, 1}, 0}, 0.8f, 2, 1e-3f},
                 {"far slide", {Freedom::Kind::Slide, {0, 1, 0}, 0}, 400, 0, 1e-2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InverseKinematicsScope scope;
        LinkedArm chain({c.freedom});
        chain.arm->fBox = {{1, 0, 0}, {3, 1, 1}}; // off the pivot, so that turns move it
        const AffineMatrix target = chain.AxesAt(1, c.wanted);
        TIKSolver solver(chain.arm, target.matrix, target.translation, c.mode, 1);
        const float before = solver.ComputeError();
        ASSERT_GT(before, 0.1f);
        EXPECT_GE(solver.Solve(), 1);
        EXPECT_LT(solver.ComputeError(), before * 1e-4f);
        EXPECT_NEAR(c.wanted, chain.plugIn->freedoms[0].value, c.tolerance);
    }
}

// A target out of reach: the first step, cut at the range's end, still leaves a squared error
// above 32767 (200^2), and the freedom moves to the end all the same.
TEST(TIKSolver, AFarTargetOutOfReachIsApproachedToTheEndOfTheRange) {
    InverseKinematicsScope scope;
    Freedom slide{Freedom::Kind::Slide, {0, 1, 0}, 0};
    slide.high = 200;
    LinkedArm chain({slide});
    const AffineMatrix target = chain.AxesAt(1, 400);
    TIKSolver solver(chain.arm, target.matrix, target.translation, 0, 1);
    EXPECT_GE(solver.Solve(), 1);
    EXPECT_NEAR(200, chain.plugIn->freedoms[0].value, 1e-3f);
}

TEST(TIKSolver, ANodePlacedGloballyMovesItsFreedomsToGetThere) {
    InverseKinematicsScope scope;
    LinkedArm chain({{Freedom::Kind::Slide, {1, 0, 0}, 0}, {Freedom::Kind::Slide, {0, 0, 1}, 0}});
    chain.SetValue(1, 2);
    chain.SetValue(2, -1);
    TTransform wanted;
    chain.arm->GetGlobalTransform(wanted);
    chain.SetValue(1, 0);
    chain.SetValue(2, 0);
    chain.arm->SetGlobalTransform(wanted, 0);
    EXPECT_NEAR(2, chain.plugIn->freedoms[0].value, 1e-4f);
    EXPECT_NEAR(-1, chain.plugIn->freedoms[1].value, 1e-4f);
}

// The freedom list runs on into the linked parent's, but only as many freedoms as the node's
// own link has are moved.
TEST(TIKSolver, OnlyTheNodesOwnFreedomsAreMoved) {
    InverseKinematicsScope scope;
    LinkedArm chain({{Freedom::Kind::Slide, {0, 0, 1}, 0}});
    auto* hand = new BoxObject;
    TTreeItem::InsertChild(chain.arm, hand);
    TLinkComponent* handLink = NewTestLink({{Freedom::Kind::Slide, {1, 0, 0}, 0}});
    hand->SetLink(handLink);
    ASSERT_EQ(2, hand->GetFreedomCount());

    TTransform wanted;
    hand->GetGlobalTransform(wanted);
    const Vector3 away =
        chain.arm->GetGlobalMatrix().TransformVector({1, 0, 2}); // x by the hand, z by the arm
    wanted.SetPosition(AddVector3(wanted.GetPosition(), away));
    hand->SetGlobalTransform(wanted, 0);
    EXPECT_NEAR(1, TestPlugInOf(*handLink)->freedoms[0].value, 1e-4f);
    EXPECT_EQ(0, chain.plugIn->freedoms[0].value);
    EXPECT_EQ(0, chain.plugIn->calls.increments);
}

TEST(TIKSolver, AReachedTargetTakesOneSweepAndChangesNothing) {
    InverseKinematicsScope scope;
    LinkedArm chain({{Freedom::Kind::Slide, {1, 0, 0}, 0.25f}, {Freedom::Kind::Turn, {0, 0, 1}, 0.5f}});
    const AffineMatrix here = chain.GlobalAxes();
    TIKSolver solver(chain.arm, here.matrix, here.translation, 2, 2);
    EXPECT_EQ(1, solver.Solve());
    EXPECT_EQ(2, chain.plugIn->calls.derivatives) << "one step per freedom";
    EXPECT_EQ(0, chain.plugIn->calls.increments);
    EXPECT_EQ(0.25f, chain.plugIn->freedoms[0].value);
    EXPECT_EQ(0.5f, chain.plugIn->freedoms[1].value);
}

// A slide within -1..1 asked towards `wanted` from `start`.
TEST(TIKSolver, AFreedomAtTheEndOfItsRangeIsSkippedAndStepsAreCutToTheRange) {
    const struct {
        float start, wanted, expected;
        int increments;
        int32_t sweeps;
    } cases[] = {{1, 3, 1, 0, 1},        // at the top, asked up: skipped
                 {-1, -3, -1, 0, 1},     // at the bottom, asked down: skipped
                 {0, 3, 1, 1, 2},        // cut to the top, then skipped
                 {1, 0.5f, 0.5f, 1, 2}}; // from the top down: moves
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        SCOPED_TRACE(c.wanted);
        InverseKinematicsScope scope;
        LinkedArm chain({{Freedom::Kind::Slide, {1, 0, 0}, c.start, -1, 1}});
        const AffineMatrix target = chain.AxesAt(1, c.wanted);
        TIKSolver solver(chain.arm, target.matrix, target.translation, 0, 1);
        EXPECT_EQ(c.sweeps, solver.Solve());
        EXPECT_NEAR(c.expected, chain.plugIn->freedoms[0].value, 1e-5f);
        EXPECT_EQ(c.increments, chain.plugIn->calls.increments);
    }
}

// A slide that reports its rate backwards is first moved the wrong way (the first step is always
// taken), then a worse step is taken back with an increment of 0 and the solve ends.
TEST(TIKSolver, AStepThatDoesNotLowerTheBestErrorIsTakenBack) {
    InverseKinematicsScope scope;
    Freedom backwards{Freedom::Kind::Slide, {1, 0, 0}, 0};
    backwards.reversedRate = true;
    LinkedArm chain({backwards});
    const AffineMatrix target = chain.AxesAt(1, 1);
    TIKSolver solver(chain.arm, target.matrix, target.translation, 0, 1);
    EXPECT_EQ(2, solver.Solve());
    EXPECT_NEAR(-1, chain.plugIn->freedoms[0].value, 1e-5f) << "back where the first step left it";
    EXPECT_EQ(3, chain.plugIn->calls.increments) << "two steps and one taking back";
    EXPECT_NEAR(4, solver.GetBestError(), 1e-4f);
    EXPECT_NEAR(4, solver.ComputeError(), 1e-4f);
}

// The behaviour 'ikin' --------------------------------------------------------------------------

int gIkinMade = 0;
TBehaviorComponent* gIkin = nullptr;

TExternalComponent* CreateIkin(TComponentInfo*) {
    plugin_test::Options options;
    options.behavior = true;
    auto* behavior = new TBehaviorComponent;
    behavior->SetPlugInObject(static_cast<IBehaviorMain*>(new plugin_test::TTestPlugIn(options)));
    ++gIkinMade;
    gIkin = behavior;
    return behavior;
}

/// A registry with the behaviour family and a test 'ikin' whose 'leve' is a 16-bit value; every
/// solve starts from a fresh look-up.
class IkinEnvironment {
public:
    IkinEnvironment()
        : fAnimation(anim_test::AnimationEnvironment::Engine::None,
                     {{'pMAP', 320, param_test::PMapBytes({{'leve', 'shrt', 0}})}}) {
        TComponentRegistry& registry = Registry();
        RegisterBehaviorFamily(registry);
        registry.AddBuiltInComponent(kBehaviorFamily, "Inverse kinematics", 'ikin', &CreateIkin, nullptr,
                                     nullptr, 0);
        registry.FindComponent(kBehaviorFamily, 'ikin')->SetResourceID(320);
        gIkinMade = 0;
    }
    TComponentRegistry& Registry() { return fAnimation.Registry(); }

private:
    anim_test::AnimationEnvironment fAnimation;
    InverseKinematicsScope fScope;
};

TEST(SolveInverseKinematics, AnInstalledIkinBehaviourSolvesInsteadOfTheBuiltInSolver) {
    IkinEnvironment environment;

    LinkedArm chain({{Freedom::Kind::Slide, {1, 0, 0}, 0}, {Freedom::Kind::Slide, {0, 1, 0}, 0}});
    const AffineMatrix before = chain.GlobalAxes();
    TTransform wanted;
    chain.arm->GetGlobalTransform(wanted);
    wanted.SetPosition(AddVector3(wanted.GetPosition(), {3, 0, 0}));
    wanted.SetScale(2);
    for (int32_t mode : {2, 0}) chain.arm->SetGlobalTransform(wanted, mode);

    EXPECT_EQ(1, gIkinMade) << "looked up once";
    ASSERT_NE(nullptr, gIkin);
    plugin_test::TTestPlugIn& ikin = *plugin_test::PlugInOf(*gIkin);
    EXPECT_EQ(2u, ikin.fAppliedTo.size());
    EXPECT_EQ(0, ikin.fMode) << "the last call's mode";
    EXPECT_EQ(2, ikin.fScale) << "the placement as the caller gave it, scale apart";
    EXPECT_EQ(2, plugin_test::ParamOf<int16_t>(*gIkin, 'leve')) << "the link's number of freedoms";
    const Calls& calls = chain.plugIn->calls;
    EXPECT_EQ(0, calls.derivatives);
    EXPECT_EQ(0, calls.ranges);
    EXPECT_EQ(0, calls.increments);
    ExpectAxesNear(before, chain.GlobalAxes(), 0);
}

TEST(SolveInverseKinematics, TheRegistryLetsGoOfTheRememberedIkinBehaviourAtItsShutdown) {
    IkinEnvironment environment;
    {
        LinkedArm chain({{Freedom::Kind::Slide, {1, 0, 0}, 0}});
        TTransform wanted;
        chain.arm->GetGlobalTransform(wanted);
        chain.arm->SetGlobalTransform(wanted, 0);
    }
    ASSERT_EQ(1, gIkinMade);
    const int live = plugin_test::gLivePlugIns;
    environment.Registry().Shutdown();
    EXPECT_EQ(live - 1, plugin_test::gLivePlugIns) << "released before its module goes";
}

} // namespace

}  // namespace TIKSolverTestFile
