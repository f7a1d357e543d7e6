// The "Lights" module through the host's light nodes: what a point, distant and spot light gives
// a surface, the documented fall-off and cone, shadows and the icon, and the scene's ambient.
#include "extension_api/tests/ExtensionHostFixture.h"
#include "extensions/lights/Lights.h"
#include "interfaces/AmbientInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace LightsModuleTestFile {

namespace {

using extension_test::ExtensionHost;
using extension_test::NewSceneWithRoot;

TColor Rgb(float r, float g, float b) {
    TColor colour;
    colour.SetRGB(r, g, b);
    return colour;
}

// Each channel is compared on its own with an absolute tolerance of 1e-5. The helper's own line is
// the same for every caller, so `what` is what tells a failing case apart.
void ExpectRgb(float r, float g, float b, const TColor& colour, const std::string& what) {
    float cr, cg, cb;
    colour.GetRGB(cr, cg, cb);
    EXPECT_NEAR(r, cr, 1e-5f) << what;
    EXPECT_NEAR(g, cg, 1e-5f) << what;
    EXPECT_NEAR(b, cb, 1e-5f) << what;
}

/// What a light node gives a surface at a point, as a renderer asks (with a cache record).
struct Lighting {
    // The tests look at the colour, direction and distance only once `lit` has been checked, so an
    // unlit answer promises nothing about them.
    bool lit = false;
    TColor colour;
    Vector3 direction;
    float distance = 0;
};

// Each test gets its own fixture and so its own scene. Lights added in a loop pile up in that
// scene, but `Illuminate` asks a single node, so earlier ones add nothing to a result.
class LightsModule : public ExtensionHost {
protected:
    LightsModule() : fScene(NewSceneWithRoot()) {}

    /// A light node of `type` at `position` in the scene, its lamp turned by `matrix`.
    TLightNode* AddLight(OSType type, Vector3 position, const Matrix3& matrix = Matrix3{}) {
        TLightNode* light = NewLightNode(type);
        TTreeItem::InsertChild(fScene->GetTreeRoot(), light);
        light->SetPosition(position);
        light->SetMatrix(matrix);
        return light;
    }
    static Lighting Illuminate(TLightNode* light, Vector3 point, Vector3 normal) {
        Lighting result;
        // A new record for each call, so no answer can come from a point or light asked about
        // before.
        TLightCacheRecord cache;
        // The call needs somewhere to write this value; no test looks at it.
        float facing = 0;
        result.lit = light->Illuminate(point, result.direction, result.distance, normal, facing,
                                       result.colour, 0, &cache);
        return result;
    }

    std::unique_ptr<TScene> fScene;
};

TEST_F(LightsModule, PointLightLightsASurfaceFacingItWithTheDocumentedFallOff) {
    const float range = 5;
    struct Case {
        float distance;
        float factor; // 1 / (1 + (distance / range)^2)
    };
    // The distances run from a tenth of the range to ten times it. At 2.5 the ratio is 0.5, giving
    // 1 / 1.25 = 0.8; at the range itself the light is halved, not cut off.
    const Case cases[] = {{0.5f, 1 / 1.01f}, {2.5f, 0.8f}, {5, 0.5f}, {10, 0.2f}, {50, 1 / 101.0f}};
    for (const Case& c : cases) {
        TLightNode* light = AddLight(lights::kPointLight, {0, 0, c.distance});
        const float brightness = 0.75f;
        const TColor colour = Rgb(0.8f, 0.6f, 0.4f);
        light->SetLightParameter('colo', &colour);
        light->SetLightParameter('brit', &brightness);
        light->SetLightParameter('fdst', &range);
        const std::string what = "at " + std::to_string(c.distance);
        const Lighting l = Illuminate(light, {0, 0, 0}, {0, 0, 1});
        ASSERT_TRUE(l.lit) << what;
        EXPECT_NEAR(c.distance, l.distance, 1e-5f) << what;
        EXPECT_NEAR(1, l.direction.z, 1e-6f) << what;
        // Brightness and fall-off multiply: at 2.5 the factor is 0.75 * 0.8 = 0.6, so the colour
        // expected is (0.48, 0.36, 0.24).
        const float f = brightness * c.factor;
        ExpectRgb(0.8f * f, 0.6f * f, 0.4f * f, l.colour, what);
    }
}

TEST_F(LightsModule, WithoutFallOffDistanceAPointLightDoesNotFade) {
    // Neither 'fdst', colour nor brightness is set, so the expected (1, 1, 1) also pins the
    // defaults: white at full brightness.
    TLightNode* light = AddLight(lights::kPointLight, {0, 0, 0});
    for (float distance : {0.1f, 3.0f, 1000.0f}) {
        const Lighting l = Illuminate(light, {distance, 0, 0}, {-1, 0, 0});
        ASSERT_TRUE(l.lit) << distance;
        ExpectRgb(1, 1, 1, l.colour, std::to_string(distance));
    }
}

TEST_F(LightsModule, SurfaceFacingAwayOrEdgeOnIsUnlit) {
    // The normal (1, 0, 0) is at right angles to the direction of the light, and a cosine of
    // exactly 0 counts as unlit. The tilted normal (0, 0.6, 0.8) has a cosine of 0.8 and is lit.
    struct Case {
        OSType type;
        Vector3 normal;
        bool lit;
    };
    // Each light sits at (0, 0, 4) (the distant one shines from +Z), the surface at the origin.
    const Case cases[] = {
        {lights::kPointLight, {0, 0, 1}, true},     {lights::kPointLight, {0, 0, -1}, false},
        {lights::kPointLight, {1, 0, 0}, false},    {lights::kDistantLight, {0, 0.6f, 0.8f}, true},
        {lights::kDistantLight, {0, 0, -1}, false}, {lights::kSpotLight, {0, 0, -1}, false},
        {lights::kSpotLight, {0, 0, 1}, true}};
    for (const Case& c : cases) {
        TLightNode* light = AddLight(c.type, {0, 0, 4});
        const Lighting l = Illuminate(light, {0, 0, 0}, c.normal);
        // The type is a four-character code; its top byte is the first character, enough to name
        // the light in the message.
        EXPECT_EQ(c.lit, l.lit) << std::string(1, char(c.type >> 24)) << " normal " << c.normal.x << ","
                                << c.normal.y << "," << c.normal.z;
    }
}

TEST_F(LightsModule, DistantLightScalesLinearlyWithColourAndBrightness) {
    struct Case {
        float r, g, b, brightness;
    };
    // Brightness is not capped at 1: 0.4 at brightness 2 must give 0.8. With brightness 0 the
    // surface still has to count as lit, with black as its colour.
    const Case cases[] = {{1, 1, 1, 0.5f},           {1, 1, 1, 1},
                          {0.4f, 0.2f, 0.1f, 1},     {0.4f, 0.2f, 0.1f, 2},
                          {0.2f, 0.4f, 0.8f, 0.25f}, {1, 0.5f, 0, 0}};
    for (const Case& c : cases) {
        const Vector3 towards{0, 0, 1};
        TLightNode* light = NewDistantLight(&towards, &c.brightness, nullptr, nullptr);
        TTreeItem::InsertChild(fScene->GetTreeRoot(), light);
        const TColor colour = Rgb(c.r, c.g, c.b);
        light->SetLightParameter('colo', &colour);
        const std::string what = std::to_string(c.r) + " x " + std::to_string(c.brightness);
        // Two points far apart must get the same colour, since neither place nor distance matters
        // to this light.
        for (Vector3 point : {Vector3{0, 0, 0}, Vector3{100, -20, 3}}) {
            const Lighting l = Illuminate(light, point, {0, 0, 1});
            ASSERT_TRUE(l.lit) << what;
            ExpectRgb(c.r * c.brightness, c.g * c.brightness, c.b * c.brightness, l.colour, what);
        }
    }
}

TEST_F(LightsModule, DistantLightShinesFromItsDirectionTurnedWithTheNode) {
    // 'dire' (0, 0, 1) in the light's frame; the node's X axis becomes the scene's Z axis.
    Matrix3 turned;
    // The third column is the cross product of the first two, which keeps the matrix a pure
    // rotation.
    turned.SetColumns({0, 0, 1}, {0, 1, 0}, {-1, 0, 0});
    const Vector3 towards{1, 0, 0};
    TLightNode* light = NewDistantLight(&towards, nullptr, nullptr, nullptr);
    TTreeItem::InsertChild(fScene->GetTreeRoot(), light);
    light->SetMatrix(turned);
    // The first column carries (1, 0, 0) to (0, 0, 1), so the surface faces the light only if the
    // node's matrix is applied to the direction.
    const Lighting l = Illuminate(light, {5, 5, 5}, {0, 0, 1});
    ASSERT_TRUE(l.lit);
    EXPECT_NEAR(1, l.direction.z, 1e-6f);
    // Only a lower bound is checked, as a distant light has no real distance to compare with.
    EXPECT_GE(l.distance, lights::kDistantLightDistance);
}

TEST_F(LightsModule, SpotLightFadesAcrossItsSoftEdge) {
    // Cone 30 degrees, soft edge 0.5: full light within 15 degrees of the axis, none from 30 on,
    // and (cos t - cos 30) / (cos 15 - cos 30) between (worked out by hand).
    const float angle = 30, softEdge = 0.5f;
    const float pi = 3.14159265f;
    struct Case {
        float degrees;
        float factor;
    };
    // At 20 degrees: (0.939693 - 0.866025) / (0.965926 - 0.866025) = 0.7374. The angles stay just
    // off 15 and 30, where rounding could tip the result either way.
    const Case cases[] = {{0, 1},          {10, 1},         {14.9f, 1},
                          {20, 0.737406f}, {25, 0.403225f}, {29.5f, 0.043346f},
                          {30.5f, 0},      {60, 0}};
    TLightNode* light = AddLight(lights::kSpotLight, {0, 0, 10}); // shines down its -Z axis
    light->SetLightParameter('angl', &angle);
    light->SetLightParameter('fall', &softEdge);
    for (const Case& c : cases) {
        const float t = c.degrees * pi / 180;
        // The light is 10 above the plane of the points, so a point 10 * tan(t) from the axis is
        // seen at angle t; 20 degrees gives x = 3.64. The longer path does not dim it, as no
        // fall-off distance is set.
        const Vector3 point{10 * std::tan(t), 0, 0};
        const Lighting l = Illuminate(light, point, {0, 0, 1});
        // Outside the cone the light must report unlit, not lit with a black colour.
        EXPECT_EQ(c.factor > 0, l.lit) << c.degrees;
        if (l.lit) ExpectRgb(c.factor, c.factor, c.factor, l.colour, std::to_string(c.degrees));
    }
}

TEST_F(LightsModule, ShadowStrengthScalesTheShadowAndEveryLightShowsAsABulb) {
    for (OSType type : {lights::kSpotLight, lights::kDistantLight, lights::kPointLight}) {
        TLightNode* light = AddLight(type, {0, 0, 1});
        const std::string what(1, char(type >> 24));
        for (float strength : {1.0f, 0.5f, 0.0f}) {
            light->SetLightParameter('shad', &strength);
            // `ShadowEffect` changes its argument in place, so the value starts afresh for each
            // strength: 0.8 becomes 0.8, 0.4 and 0.
            float shadow = 0.8f;
            light->ShadowEffect(shadow, 0);
            EXPECT_FLOAT_EQ(0.8f * strength, shadow) << what;
        }
        ILightMain* plugIn = light->GetLightComponent()->GetLightInterface();
        ASSERT_NE(nullptr, plugIn) << what;
        OSType icon = 0;
        EXPECT_EQ(S_OK, plugIn->GetIconType(&icon)) << what;
        EXPECT_EQ(lights::kLightIcon, icon) << what;
        int buffers = 0;
        // The callback counts through the data pointer; the count must stay 0 for each of the
        // three types.
        light->ForEachShadowBuffer([](void*, void* data) { ++*static_cast<int*>(data); }, &buffers);
        EXPECT_EQ(0, buffers) << what;
    }
}

TEST_F(LightsModule, NewSceneHasTheColourAndBrightnessAmbient) {
    TPluginDataComponent* ambient = fScene->GetAmbient();
    ASSERT_NE(nullptr, ambient);
    EXPECT_EQ(lights::kColourBrightnessAmbient, ambient->GetComponentID());
    auto* plugIn = MainOf<IAmbientMain>(ambient);
    ASSERT_NE(nullptr, plugIn);
    TColor light;
    ASSERT_EQ(S_OK, plugIn->GetAmbientLight(&light));
    ExpectRgb(0.25f, 0.25f, 0.25f, light, "default");
    const float brightness = 0.5f;
    const TColor colour = Rgb(1, 0.5f, 0.25f);
    ambient->SetParameter('colo', &colour);
    // The ambient's brightness key is 'brig', while the light nodes above take 'brit'.
    ambient->SetParameter('brig', &brightness);
    // The interface fetched before the change is asked again, so it must answer with the new
    // parameters: (1, 0.5, 0.25) * 0.5.
    ASSERT_EQ(S_OK, plugIn->GetAmbientLight(&light));
    ExpectRgb(0.5f, 0.25f, 0.125f, light, "set");
}

} // namespace

}  // namespace LightsModuleTestFile
