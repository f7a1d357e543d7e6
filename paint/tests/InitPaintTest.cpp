/*
 * Follows the making of the two paint shaders from failure to reuse. A first environment lacks the
 * resource of the default shader, so `InitPaint` must fail and leave neither shader behind. A
 * second offers both, and a repeated call must return the same objects. The steps share global
 * state, so their order counts and the test clears that state at its end.
 */
#include "paint/shapes/InitPaint.h"

#include "foundation/Failure.h"
#include "paint/shapes/TPaintShapeList.h"
#include "shading/TShaderNode.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace InitPaintTestFile {

namespace {

// The bytes are the characters of `text` alone, with no terminating null.
resource_test::Resource ShaderResource(int16_t id, const std::string& text) {
    return {'SHAD', id, resource_test::Bytes(text.begin(), text.end())};
}

/// Releases a shading element at the end of a scope.
struct ElementRelease {
    void operator()(TShadingElement* element) const { element->Release(); }
};
using Held = std::unique_ptr<TShadingElement, ElementRelease>;

// Returns 0 when `InitPaint` returns normally, so a failure numbered 0 would look like success
// here.
int16_t FailureOfInitPaint() {
    TFailureFrame frame;
    try {
        InitPaint();
        frame.Remove();
    } catch (const TFailure& failure) {
        return failure.Number();
    }
    return 0;
}

// The shaders are made once per run, so one test follows them from the failure to the second call.
TEST(InitPaint, MakesBothShadersOnceAndFailsWithoutTheDefaultOne) {
    {
        shading_test::ShadingEnvironment missing(shading_test::AnimationEnvironment::Engine::None,
                                                 {ShaderResource(9801, "sclr { colr 0.5,0.5,0.5 }")});
        EXPECT_EQ(-5, FailureOfInitPaint());
        EXPECT_EQ(nullptr, GetDefaultPaintShader());
        EXPECT_EQ(nullptr, GetNewShapeShader());
    }
    // Red for 9800 and blue for 9801: one channel of each shader is enough to show which resource
    // it was read from.
    shading_test::ShadingEnvironment both(shading_test::AnimationEnvironment::Engine::None,
                                          {ShaderResource(9800, "sclr { colr 1,0,0 }"),
                                           ShaderResource(9801, "sclr { colr 0,0,1 }")});
    TShaderNode* shader = InitPaint();
    ASSERT_NE(nullptr, shader);
    EXPECT_EQ(GetNewShapeShader(), shader);
    auto* base = dynamic_cast<TPlainColorShader*>(GetDefaultPaintShader());
    auto* fresh = dynamic_cast<TPlainColorShader*>(shader);
    ASSERT_NE(nullptr, base);
    ASSERT_NE(nullptr, fresh);
    float red, green, blue;
    base->GetConstantColor().GetRGB(red, green, blue);
    EXPECT_EQ(1.0f, red);
    fresh->GetConstantColor().GetRGB(red, green, blue);
    EXPECT_EQ(1.0f, blue);
    EXPECT_EQ(shader, InitPaint()) << "made once";
    EXPECT_EQ(base, GetDefaultPaintShader());
    EXPECT_NE(nullptr, dynamic_cast<TPaintShapeList*>(Held(NewShadingElement()).get()))
        << "new shading elements are painted-shape lists";
    DisposePaint(); // the shaders' registry goes with this test
    // Without this, tests that run later in the same process would still get painted-shape lists
    // from `NewShadingElement`.
    InstallShadingElementMaker(nullptr);
}

} // namespace

}  // namespace InitPaintTestFile
