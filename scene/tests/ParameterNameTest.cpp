#include "scene/ParameterName.h"

#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace anim_test;

TEST(ParameterName, IndexIsOneBelowTheStringNumber) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    const std::vector<std::string> names = ParameterNames();
    const int32_t count = static_cast<int32_t>(names.size());
    struct Case {
        int32_t index;
        std::string expected;
    };
    const Case cases[] = {{0, names[0]},        {1, names[1]},     {count - 1, names.back()},
                          {count, "Parameter"}, {-1, "Parameter"}, {1000, "Parameter"}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, ParameterName(c.index)) << c.index;
}

TEST(ParameterName, TextsStayValidAfterTheResourcesAreGone) {
    const char* name = nullptr;
    {
        AnimationEnvironment environment(AnimationEnvironment::Engine::None);
        name = ParameterName(-5);
    }
    EXPECT_STREQ("Parameter", name);
    EXPECT_STREQ("Position", ParameterName(1));
}

} // namespace
