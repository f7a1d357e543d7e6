/*
 * Checks the default font of a freshly made KUIDefaults; binding a reference to the temporary's
 * member keeps the whole temporary alive.
 */
#include "framework/KUIDefaults.h"

#include <gtest/gtest.h>

#include <cstring>

namespace KUIDefaultsTestFile {

TEST(KUIDefaults, DefaultFontIsThePlatformsPlainTwelvePointFont) {
    const KFontSpec& font = KUIDefaults().defaultFont;
    EXPECT_STREQ("A", font.GetName());
    EXPECT_EQ(12, font.GetSize());
    EXPECT_EQ(0, font.GetStyle());
    EXPECT_FALSE(font.IsSystemFont());
}

}  // namespace KUIDefaultsTestFile
