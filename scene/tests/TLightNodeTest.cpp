/*
 * Exercises light nodes against test light and gel plug-ins that take their answers from a script
 * and note in it what they were told. The fixture points gScript at its own script and registers
 * the component types, after which nodes made through the registry reach that script whenever they
 * call their plug-ins. Tests change the script, call the node, then check both the node's result
 * and the recorded calls. The persistence tests write a node to token text and read it into a new
 * node. Nodes handed to Keep belong to the fixture, so they must be out of any tree or scene
 * before those go.
 */
#include "scene/TLightNode.h"

#include "components/tests/ParamTestSupport.h"
#include "components/tests/TestPlugInObject.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/NodePersistence.h"
#include "scene/RenderPreparation.h"
#include "scene/SceneFileVersion.h"
#include "scene/TGroupNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace TLightNodeTestFile {

namespace {

using param_test::Param;

/// What the test light and gel plug-ins answer, and what they were told.
struct LightScript {
    // 0 means that the plug-in names no icon: GetIconType then answers E_NOTIMPL.
    OSType iconType = 0;
    bool lit = true;
    uint8_t visibleInPerspective = 1;
    Vector3 direction{0, 0, 1};
    float distance = 2;
    TColor colour;
    int pushes = 0;
    TLightTransformRecord pushed;
    std::atomic<int> directionRequests = 0; // asked from several threads
    bool gelAnswer = true;
    TColor gelColour;
    std::vector<Vector2> gelCoordinates;
};
// The creation functions get no script passed in, so the plug-ins reach it through this pointer.
// It is set only while a LightFixture exists, and every plug-in of a test shares it, counters
// included.
LightScript* gScript = nullptr;

// Keeps no state of its own: several lights in one test give the same answers and add to the same
// counts.
class TestLight final : public component_test::TTestPlugInObject<TestLight, ILightMain, 256> {
public:
    HRESULT SetTransform(const TLightTransformRecord* record) override {
        ++gScript->pushes;
        // Copies the whole record, so a test can read it after the call without relying on the
        // caller's memory.
        gScript->pushed = *record;
        return S_OK;
    }
    uint8_t GetDirection(const Vector3*, Vector3* direction, float* distance) override {
        // Counts every request, which shows whether a cache or an earlier call spared the plug-in
        // a question.
        ++gScript->directionRequests;
        *direction = gScript->direction;
        *distance = gScript->distance;
        return 1;
    }
    // Writes the colour even when it answers that the point is not lit, so a caller has to go by
    // the return value.
    uint8_t GetColor(const Vector3*, const Vector3*, float, TColor* colour, int32_t) override {
        *colour = gScript->colour;
        return gScript->lit ? 1 : 0;
    }
    uint8_t IsVisibleInPerspective() override { return gScript->visibleInPerspective; }
    // Halving makes the call visible: a shadow of 1 comes back as 0.5 only if the plug-in was
    // reached.
    HRESULT ShadowEffect(float* value, int32_t) override {
        *value *= 0.5f;
        return S_OK;
    }
    HRESULT GetNewTrace() override { return E_NOTIMPL; }
    HRESULT GetIconType(OSType* type) override {
        *type = gScript->iconType;
        return gScript->iconType ? S_OK : E_NOTIMPL;
    }
    HRESULT ForEachShadowBuffer(ShadowBufferFunction, void*) override { return S_OK; }

private:
    // A private destructor keeps test code from placing the object on the stack or deleting it
    // directly.
    ~TestLight() = default;
};

class TestGel final : public component_test::TTestPlugInObject<TestGel, IGelMain, 256> {
public:
    // Notes the coordinates before answering, so a test can check which space the node converted
    // the direction to.
    uint8_t GetValue(const Vector2* coordinates, TColor* colour) override {
        gScript->gelCoordinates.push_back(*coordinates);
        *colour = gScript->gelColour;
        return gScript->gelAnswer ? 1 : 0;
    }

private:
    ~TestGel() = default;
};

TExternalComponent* CreateTestLight(TComponentInfo*) {
    auto* light = new TLightComponent;
    // The cast hands the component the light interface rather than a pointer to the whole object.
    light->SetPlugInObject(static_cast<ILightMain*>(new TestLight));
    return light;
}

TExternalComponent* CreateTestGel(TComponentInfo*) {
    auto* gel = new TGelComponent;
    gel->SetPlugInObject(static_cast<IGelMain*>(new TestGel));
    return gel;
}

// The parameters of the test lights. The fixture packs them into resource 310, the number it also
// gives both light types; the tests read and set 'brit' and 'dire' through it.
const std::vector<Param> kLightMap = {
    {'brit', 'qfix', 1}, {'colo', 'colo', 1}, {'dire', 'dire', 1}, {'shad', 'qfix', 1}};

/// A registry with the light families, the lights 'spot' and 'dist' and the gels 'tint',
/// 'movi' (a movie gel) and 'bmap'.
/// Icon primitives are only looked up by id; none is made.
TExternalComponent* CreateNoIcon(TComponentInfo*) {
    return nullptr;
}

// Gives each test a registry with two light types, three gel types and two icon primitives, plus a
// script with known colours. Kept nodes are deleted in the destructor's body, while the registry
// and the script are still alive, since members go only after the body has run.
class LightFixture : public ::testing::Test {
protected:
    LightFixture() {
        gScript = &fScript;
        // The light and gel colours differ in every channel, so a result shows whether the two
        // were multiplied or one was dropped.
        fScript.colour.SetRGB(1, 0.5f, 0.25f);
        fScript.gelColour.SetRGB(0.5f, 1, 0);
        TComponentRegistry& registry = fEnv.Registry();
        RegisterLightFamilies(registry);
        RegisterFeatureFamilies(registry);
        for (OSType id : {kDefaultLightType, kDistantLightType}) {
            registry.AddBuiltInComponent(kLightFamily, "Light", id, &CreateTestLight, nullptr, nullptr, 0);
            // The component must be registered before it can be found here. Both types get the
            // same number and so share one parameter map.
            registry.FindComponent(kLightFamily, id)->SetResourceID(310);
        }
        for (OSType id : {OSType('tint'), OSType('movi'), OSType('bmap')})
            registry.AddBuiltInComponent(kGelFamily, "Gel", id, &CreateTestGel, nullptr, nullptr, 0);
        // Icon primitives must be known to family 'prim', or the node draws no icon.
        RegisterPrimitiveFamilies(registry);
        for (OSType id : {kBulbIconPrimitive, OSType('lamp')})
            registry.AddBuiltInComponent(kIconPrimitiveFamily, "Icon", id, &CreateNoIcon, nullptr, nullptr,
                                         0);
    }
    ~LightFixture() override {
        for (TLightNode* node : fNodes) delete node;
        // Cleared only after the nodes are deleted, so a plug-in called while its light goes away
        // still finds the script.
        gScript = nullptr;
    }

    // Takes over a node for deletion at the end of the test. A null from a failed creation may be
    // kept too, since deleting null does nothing. A node that is deleted elsewhere must not stay
    // in the list.
    TLightNode* Keep(TLightNode* node) {
        fNodes.push_back(node);
        return node;
    }
    TLightNode* NewLight(OSType type = kDefaultLightType) { return Keep(NewLightNode(type)); }
    /// Gives the light a gel of `type`.
    void AddGel(TLightNode* light, OSType type) {
        TExternalComponent* gel = fEnv.Registry().NewComponent(kGelFamily, type);
        // A failed assertion leaves only this helper; the calling test goes on without a gel.
        ASSERT_NE(nullptr, gel);
        light->SetGel(static_cast<TPluginDataComponent*>(gel));
        // Gives up the reference that NewComponent returned. The light goes on using the gel, so
        // SetGel must hold one of its own.
        gel->Release();
    }
    static float Brightness(TLightNode* light) {
        // Stays 0 if the light writes no 'brit' value, which none of the brightnesses expected by
        // the tests equals.
        float value = 0;
        light->GetTemplateParameter('brit', &value);
        return value;
    }

    anim_test::AnimationEnvironment fEnv{anim_test::AnimationEnvironment::Engine::None,
                                         {{'pMAP', 310, param_test::PMapBytes(kLightMap, "light")}}};
    LightScript fScript;
    std::vector<TLightNode*> fNodes;
};

/// Sets the scene file version being written for its lifetime.
class LightVersionScope {
public:
    // The version is a setting shared by all reading and writing, so the old value is saved before
    // the new one is set and put back at the end, even when an assertion leaves the test early.
    explicit LightVersionScope(int16_t version) : fSaved(GetSceneFileVersion()) {
        SetSceneFileVersion(version);
    }
    ~LightVersionScope() { SetSceneFileVersion(fSaved); }
    // A copy would restore the saved version a second time, possibly in the middle of another
    // scope.
    LightVersionScope(const LightVersionScope&) = delete;
    LightVersionScope& operator=(const LightVersionScope&) = delete;

private:
    int16_t fSaved;
};

std::string WrittenLight(TLightNode& light) {
    return Written([&](TStream& out) { light.WriteTokens(out); });
}

/// Reads `tokens` as the block of `light`.
void ReadLight(TLightNode& light, const std::string& tokens) {
    // The written tokens carry no outer braces, while ReadBlock expects a block, so they are added
    // here.
    Reader in("{\r\n" + tokens + "}\r\n");
    light.ReadBlock(*in);
}

// Components and icon --------------------------------------------------------------------------

TEST_F(LightFixture, NewLightCarriesALightOfItsType) {
    TLightNode* light = NewLight(kDistantLightType);
    ASSERT_NE(nullptr, light->GetLightComponent());
    EXPECT_EQ(kDistantLightType, light->GetLightComponent()->GetType());
    EXPECT_EQ(kDistantLightType, light->GetLightType());
    EXPECT_EQ(nullptr, light->GetGel());
    EXPECT_EQ(kLightSubtype, light->GetSubtype());
    EXPECT_EQ('li  ', light->GetTokenKey());
}

// A light needs a module offering its type: of another type no node is made (the commands that
// make lights report that).
TEST_F(LightFixture, NoLightIsMadeOfATypeNoModuleOffers) {
    // Called without Keep, because null is expected and there would be nothing to delete.
    for (OSType type : {OSType('bulb'), OSType(0)}) EXPECT_EQ(nullptr, NewLightNode(type)) << type;
    EXPECT_NE(nullptr, NewLight(kDistantLightType));
}

TEST_F(LightFixture, ADetachedLightUnderAGroupIsDisposedWithItsOwnPrimitiveOnce) {
    // The light's icon primitive is its own: disposing the tree releases it once, with the light
    // (AddressSanitizer reports a second release).
    TGroupNode* group = NewGroupNode();
    // Not passed to Keep: DisposeDetachedTree frees the node, and the fixture would otherwise
    // delete it again.
    TLightNode* light = NewLightNode(kDefaultLightType);
    TTreeItem::InsertChild(group, light);
    DisposeDetachedTree(group);
    TLightNode* alone = NewLightNode(kDefaultLightType);
    DisposeDetachedTree(alone);
}

// The icon is none outside a scene. Within one it is the type the plug-in names or, if it names
// none, the bulb.
TEST_F(LightFixture, IconTypeFollowsTheSceneAndThePlugIn) {
    TLightNode* light = NewLight();
    EXPECT_EQ(kNoIconPrimitive, light->GetIconType()) << "outside a scene";
    EXPECT_EQ(kNoIconPrimitive, light->GetOwnedPrimitive()->GetType());
    TScene scene;
    light->SetScene(&scene);
    EXPECT_EQ(kBulbIconPrimitive, light->GetOwnedPrimitive()->GetType()) << "the plug-in names none";
    fScript.iconType = 'lamp';
    // Setting the same type again makes the light ask the plug-in for its icon anew, which picks
    // up the changed script.
    light->SetLightType(kDefaultLightType);
    EXPECT_EQ(OSType('lamp'), light->GetOwnedPrimitive()->GetType());
    // The scene is a local and goes before the fixture deletes the light, so the light must let go
    // of it first.
    light->SetScene(nullptr);
}

TEST_F(LightFixture, DistantLightTakesTheParametersGiven) {
    const Vector3 direction{0, 0, -1};
    const float brightness = 2;
    TLightNode* light = Keep(NewDistantLight(&direction, &brightness));
    EXPECT_EQ(kDistantLightType, light->GetLightType());
    EXPECT_FLOAT_EQ(2, Brightness(light));
    Vector3 stored;
    light->GetTemplateParameter('dire', &stored);
    EXPECT_FLOAT_EQ(-1, stored.z);
}

// Illumination ---------------------------------------------------------------------------------

TEST_F(LightFixture, ContributionPassesThroughTheGel) {
    struct Case {
        const char* name;
        bool gel;
        bool gelAnswer;
        bool cmykGel;
        // The result expected from Illuminate, not the light's own answer: the script's `lit`
        // stays true, so the last case is dark because of the gel alone.
        bool lit;
        float r, g, b;
    };
    // Light colour (1, 0.5, 0.25); gel (0.5, 1, 0), or CMYK (0.5, 0, 0.5, 0) = RGB (0.5, 1, 0.5).
    const Case cases[] = {
        {"no gel", false, true, false, true, 1, 0.5f, 0.25f},
        {"RGB gel", true, true, false, true, 0.5f, 0.5f, 0},
        {"CMYK gel", true, true, true, true, 0.5f, 0.5f, 0.125f},
        {"gel answers false", true, false, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLightNode* light = NewLight();
        if (c.gel) AddGel(light, 'tint');
        // Set after the gel was attached, which works because the plug-in reads the script on each
        // call.
        fScript.gelAnswer = c.gelAnswer;
        if (c.cmykGel)
            fScript.gelColour.SetCMYK(0.5f, 0, 0.5f, 0);
        else
            fScript.gelColour.SetRGB(0.5f, 1, 0);
        Vector3 direction{0, 0, 1};
        float distance = 1, facing = 0;
        TColor colour;
        const bool lit =
            light->Illuminate({0, 0, 0}, direction, distance, {0, 0, 1}, facing, colour, 0, nullptr);
        EXPECT_EQ(c.lit, lit);
        if (!c.lit) continue;
        float r, g, b;
        colour.GetRGB(r, g, b);
        EXPECT_FLOAT_EQ(c.r, r);
        EXPECT_FLOAT_EQ(c.g, g);
        EXPECT_FLOAT_EQ(c.b, b);
    }
}

TEST_F(LightFixture, GelSeesTheDirectionInTheLightsOwnSpace) {
    TLightNode* light = NewLight();
    AddGel(light, 'tint');
    // Turned a quarter about Z: the light's own X axis points along global Y.
    light->SetMatrix(EulerAnglesToMatrix(static_cast<float>(M_PI / 2), 0, 0, true));
    Vector3 direction{0, 1, 0};
    float distance = 1, facing = 0;
    TColor colour;
    // Without a cache, Illuminate works with the direction the caller passes in, not with the
    // script's (0, 0, 1).
    ASSERT_TRUE(light->Illuminate({0, 0, 0}, direction, distance, {0, 1, 0}, facing, colour, 0, nullptr));
    ASSERT_EQ(1u, fScript.gelCoordinates.size());
    // Global (0, 1, 0) is (1, 0, 0) in the turned light's space, and the gel receives x with its
    // sign reversed. Without the conversion x would be 0.
    EXPECT_NEAR(-1, fScript.gelCoordinates[0].x, 1e-6);
    EXPECT_NEAR(0, fScript.gelCoordinates[0].y, 1e-6);
}

// Against the plug-in's direction (0, 0, 1) the three normals have dot products of 1, -1 and 0.
// Only the first is lit, so a surface seen exactly edge-on counts as facing away.
TEST_F(LightFixture, WithACacheASurfaceFacingAwayIsNotLit) {
    TLightNode* light = NewLight();
    fScript.direction = {0, 0, 1};
    struct Case {
        Vector3 normal;
        bool lit;
    };
    const Case cases[] = {{{0, 0, 1}, true}, {{0, 0, -1}, false}, {{1, 0, 0}, false}};
    // Shared by all three calls on purpose, to see what a used cache changes.
    TLightCacheRecord cache;
    for (const Case& c : cases) {
        // Values the plug-in never gives, so the checks below prove that Illuminate overwrote
        // them, for unlit surfaces too.
        Vector3 direction{9, 9, 9};
        float distance = 0, facing = 0;
        TColor colour;
        EXPECT_EQ(c.lit,
                  light->Illuminate({0, 0, 0}, direction, distance, c.normal, facing, colour, 0, &cache));
        EXPECT_FLOAT_EQ(0, direction.x) << "the plug-in's direction";
        EXPECT_FLOAT_EQ(fScript.distance, distance);
    }
    EXPECT_EQ(1, cache.state);
    // Reusing the cache does not save the direction request: each of the three calls asks the
    // plug-in again.
    EXPECT_EQ(3, fScript.directionRequests);
}

// The arguments are those of the lit case without a gel above, so visibility alone decides the
// result.
TEST_F(LightFixture, HiddenLightDoesNotLight) {
    TLightNode* light = NewLight();
    light->SetVisible(false);
    Vector3 direction{0, 0, 1};
    float distance = 1, facing = 0;
    TColor colour;
    EXPECT_FALSE(light->Illuminate({0, 0, 0}, direction, distance, {0, 0, 1}, facing, colour, 0, nullptr));
}

// The plug-in learns the placement on the first request that needs it. The second request finds it
// handed over, and a new position clears the mark, so the third request pushes again.
TEST_F(LightFixture, PlacementIsHandedOverOnceUntilItChanges) {
    TLightNode* light = NewLight();
    light->SetPosition({1, 2, 3});
    Vector3 direction;
    float distance;
    light->GetDirection({0, 0, 0}, direction, distance);
    light->GetDirection({0, 0, 0}, direction, distance);
    EXPECT_EQ(1, fScript.pushes);
    EXPECT_FLOAT_EQ(3, fScript.pushed.translation.z);
    light->SetPosition({4, 5, 6});
    EXPECT_FALSE(light->IsTransformPushed());
    light->GetDirection({0, 0, 0}, direction, distance);
    EXPECT_EQ(2, fScript.pushes);
    EXPECT_FLOAT_EQ(6, fScript.pushed.translation.z);
}

TEST_F(LightFixture, EightThreadsAskingAFreshLightHandItsPlacementOverOnce) {
    OSThreadingScope threading; // real locks, made with the light
    TLightNode* light = NewLight();
    light->SetPosition({1, 2, 3});
    std::atomic<int> answered = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i)
        workers.emplace_back([&] {
            Vector3 direction;
            float distance = 0;
            // `distance` starts at 0, so matching the script's 2 shows that this thread received
            // the plug-in's answer and not just a true result.
            if (light->GetDirection({0, 0, 0}, direction, distance) && distance == fScript.distance)
                ++answered;
        });
    // The script's push count and record are not atomic, so they are read only once all threads
    // have ended.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(8, answered.load());
    EXPECT_EQ(1, fScript.pushes) << "one thread pushes, the others wait for it";
    EXPECT_FLOAT_EQ(3, fScript.pushed.translation.z);
    EXPECT_TRUE(light->IsTransformPushed());
}

TEST_F(LightFixture, PreparingATreeForRenderWorkersPushesTheGlobalPlacementOfEachLightBelowIt) {
    TGroupNode root;
    root.SetPosition({0, 0, 10});
    TLightNode* light = NewLight();
    light->SetPosition({1, 2, 3});
    TTreeItem::InsertChild(&root, light);
    // Does ahead of time what the first GetDirection would otherwise do, so the count must stay at
    // 1 after the request below. The depth is the group's 10 plus the light's 3.
    PrepareNodesForRenderWorkers(&root, nullptr);
    EXPECT_TRUE(light->IsTransformPushed());
    EXPECT_EQ(1, fScript.pushes);
    EXPECT_FLOAT_EQ(13, fScript.pushed.translation.z) << "the group's placement too";
    Vector3 direction;
    float distance = 0;
    light->GetDirection({0, 0, 0}, direction, distance);
    EXPECT_EQ(1, fScript.pushes) << "the workers find it pushed";
    // The fixture owns the light while the group is a local, so they must be parted before the
    // group is destroyed.
    TTreeItem::Remove(light);
}

TEST_F(LightFixture, PlugInAnswersPerspectiveVisibilityAndShadowEffect) {
    TLightNode* light = NewLight();
    fScript.visibleInPerspective = 0;
    EXPECT_FALSE(light->IsVisibleInPerspective());
    EXPECT_FALSE(light->IsClosedUnit());
    float shadow = 1;
    light->ShadowEffect(shadow, 0);
    EXPECT_FLOAT_EQ(0.5f, shadow);

    TLightNode bare; // no light component: the defaults
    EXPECT_TRUE(bare.IsVisibleInPerspective());
    Vector3 direction;
    float distance;
    // Without a component the answer is false, and neither output is read afterwards.
    EXPECT_FALSE(bare.GetDirection({0, 0, 0}, direction, distance));
}

// Copies and persistence -----------------------------------------------------------------------

TEST_F(LightFixture, CloneCopiesLightGelAndFlags) {
    TLightNode* light = NewLight(kDistantLightType);
    const float brightness = 3;
    light->SetLightParameter('brit', &brightness);
    AddGel(light, 'tint');
    light->SetOnly(true);
    TLightNode* copy = Keep(static_cast<TLightNode*>(light->Clone(1, nullptr)));
    EXPECT_EQ(kDistantLightType, copy->GetLightType());
    EXPECT_FLOAT_EQ(3, Brightness(copy));
    ASSERT_NE(nullptr, copy->GetGel());
    // The copy needs a gel object of its own of the same type; a shared one would tie the two
    // lights together.
    EXPECT_NE(light->GetGel(), copy->GetGel());
    EXPECT_EQ(OSType('tint'), copy->GetGel()->GetType());
    EXPECT_TRUE(copy->IsOnly());
}

TEST_F(LightFixture, WrittenLightReadsBackEqual) {
    // Runs the round trip in both formats. The version scope spans the reading as well as the
    // writing.
    for (int16_t version : {int16_t(4), int16_t(3)}) {
        SCOPED_TRACE(version);
        LightVersionScope scope(version);
        TLightNode* light = NewLight(kDistantLightType);
        const float brightness = 1.5f;
        light->SetLightParameter('brit', &brightness);
        AddGel(light, 'tint');
        light->SetOnly(true);
        light->SetName(TString31("Key light"));
        light->SetPosition({1, 2, 3});
        const std::string text = WrittenLight(*light);

        // Starts from a bare node without a light component, so the type, parameters and gel can
        // only come from the text.
        auto* read = Keep(new TLightNode);
        ReadLight(*read, text);
        EXPECT_EQ(kDistantLightType, read->GetLightType());
        ASSERT_NE(nullptr, read->GetLightComponent());
        EXPECT_TRUE(read->GetLightComponent()->IsEqual(light->GetLightComponent())) << text;
        ASSERT_NE(nullptr, read->GetGel()) << text;
        EXPECT_EQ(OSType('tint'), read->GetGel()->GetType());
        EXPECT_TRUE(read->IsOnly());
        TString255 name;
        read->GetName(name);
        EXPECT_STREQ("Key light", name.GetText());
        EXPECT_FLOAT_EQ(3, read->GetPosition().z);
        // Writing the read light again also catches differences in written values that the checks
        // above do not name.
        EXPECT_EQ(text, WrittenLight(*read)) << "written again the same";
    }
}

// The round trip above shows that version 3 does write a 'tint' gel, so here it is the gel's type
// that keeps it out.
TEST_F(LightFixture, OldFormatLeavesAMovieGelOut) {
    TLightNode* light = NewLight();
    AddGel(light, 'movi');
    LightVersionScope scope(3);
    const std::string text = WrittenLight(*light);
    // Position 0 means the text opens with the light's type as the name of its block.
    EXPECT_EQ(0u, text.find("spot {")) << text;
    EXPECT_EQ(std::string::npos, text.find("gel ")) << text;
    EXPECT_EQ(std::string::npos, text.find("movi")) << text;
}

TEST_F(LightFixture, OldLightBlockOfAnUninstalledTypeFails) {
    TLightNode light;
    // In this form the block's name is the light's type. No module offers 'zzzz', so reading fails
    // with -1 instead of leaving a light without a component.
    EXPECT_FAILURE(ReadLight(light, "zzzz {\r\n }\r\n"), -1);
}

TEST_F(LightFixture, LightChildOfATreeIsReadAsALightNode) {
    LightVersionScope scope(4);
    TGroupNode root;
    TLightNode* light = NewLight(kDistantLightType);
    fNodes.clear(); // the tree owns it now
    TTreeItem::InsertChild(&root, light);
    const std::string text = Written([&](TStream& out) { root.WriteTokens(out); });
    // Taken out before it is deleted, so the group does not keep a pointer to a dead child. The
    // delete is done by hand because the fixture's list was emptied.
    TTreeItem::Remove(light);
    delete light;

    TGroupNode* read = NewGroupNode();
    read->MakeLegacyPlacement();
    Reader in("{\r\n" + text + "}\r\n");
    read->ReadBlock(*in);
    // The cast is the point of the test: the reader must have made a light node for the child, not
    // some other node type.
    auto* child = dynamic_cast<TLightNode*>(read->FirstChild());
    ASSERT_NE(nullptr, child) << text;
    EXPECT_EQ(kDistantLightType, child->GetLightType());
    TTreeItem::Remove(child);
    delete child;
    // The group came from NewGroupNode and is not in the fixture's list, so the test disposes of
    // it, after the child has been taken out and deleted.
    read->Dispose(nullptr);
}

TEST_F(LightFixture, DefaultSceneHasASpotLightAimedAtTheOrigin) {
    TScene scene;
    scene.SetDefaults();
    ASSERT_EQ(1, scene.GetLightCount());
    // Lights are numbered from 1, so this is the only one.
    auto* light = dynamic_cast<TLightNode*>(scene.GetLight(1));
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(kDefaultLightType, light->GetLightType());
    const Vector3 position = light->GetPosition();
    EXPECT_FLOAT_EQ(13.779526f, position.x);
    EXPECT_FLOAT_EQ(-13.779526f, position.y);
    // The light's own -Z axis points from its position to the origin.
    const Vector3 axis = light->TransformVector({0, 0, -1});
    // From a position of the form (a, -a, a), the unit vector to the origin is (-1, 1, -1) /
    // sqrt(3), about 0.577 per component. The check on z thus also covers the third coordinate,
    // which is not compared above.
    const float s = 1 / std::sqrt(3.0f);
    EXPECT_NEAR(-s, axis.x, 1e-5);
    EXPECT_NEAR(s, axis.y, 1e-5);
    EXPECT_NEAR(-s, axis.z, 1e-5);
}

} // namespace

}  // namespace TLightNodeTestFile
