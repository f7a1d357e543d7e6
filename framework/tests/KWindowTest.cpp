#include "framework/KWindow.h"

#include "foundation/TPointerList.h"

#include <gtest/gtest.h>

#include <memory>

TEST(KWindow, LiveWindowsAreListed) {
    const int32_t before = GetWindowList().Count();
    auto first = std::make_unique<KWindow>();
    KWindow second;
    EXPECT_EQ(before + 2, GetWindowList().Count());
    EXPECT_TRUE(IsListedWindow(first.get()));
    const KWindow* gone = first.get();
    first.reset();
    EXPECT_FALSE(IsListedWindow(gone));
    EXPECT_TRUE(IsListedWindow(&second));
    EXPECT_FALSE(IsListedWindow(nullptr));
}
