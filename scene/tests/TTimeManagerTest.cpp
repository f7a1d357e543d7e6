#include "scene/TTimeManager.h"

#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace anim_test;

TEST(IsAnimationAvailable, AsksTheRegistryOnlyOnce) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::Installed);
    EXPECT_TRUE(IsAnimationAvailable());
    EXPECT_TRUE(IsAnimationAvailable());
    EXPECT_EQ(1, environment.fFactory.fMade);
    EXPECT_EQ(0, RecordingAnimation::sLive) << "the engine made to ask is released";
}

TEST(IsAnimationAvailable, WithoutRegistryOrEngineAnimationIsOff) {
    ForgetAnimationAvailability();
    EXPECT_FALSE(IsAnimationAvailable()) << "no registry";
    ForgetAnimationAvailability();
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    EXPECT_FALSE(IsAnimationAvailable()) << "no 'anim' 'ver1'";
}

} // namespace
