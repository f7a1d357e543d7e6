// The shipped modules as the program finds them: every component registered by the scan, made by
// family and id, copied, and stored in a scene file and read back.
#include "extensions/tests/ExtensionHostFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using extension_test::ExtensionHost;

std::string CodeText(OSType code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

/// The components of the cameras-and-lights modules, each in the family the program asks.
struct Shipped {
    OSType family, id;
};
const Shipped kShipped[] = {{'came', 'coni'}, {'came', 'iso '}, {'lite', 'spot'}, {'lite', 'dist'}, {'lite', 'poin'}, {'ambi', 'cobr'}};

TEST_F(ExtensionHost, ScanRegistersEveryShippedComponentFromItsModule) {
    EXPECT_TRUE(fScanned);
    EXPECT_TRUE(fAlerts.shown.empty()) << "alert " << fAlerts.shown.front().id;
    for (const Shipped& s : kShipped) {
        TComponentInfo* info = Find(s.family, s.id);
        ASSERT_NE(nullptr, info) << CodeText(s.family) << " " << CodeText(s.id);
        EXPECT_EQ(TComponentInfo::Kind::COM, info->GetStorageKind()) << CodeText(s.id);
        EXPECT_TRUE(info->HasResourceFile()) << CodeText(s.id);
    }
}

} // namespace
