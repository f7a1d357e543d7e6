// The Win32 platform's calls that the framework makes: the file specs it makes and the
// alert that names a missing file.
#include "platform/win32/KWinPlatform.h"

#include "foundation/TString.h"
#include "framework/KFileSpec.h"
#include "platform/win32/KWinFileSpec.h"
#include "platform/win32/tests/WinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace KWinPlatformTestFile {

namespace {

using namespace winapi::testing;

// The constructor body runs after clock and platform are built, and the destructor body before
// they go, so both resets happen under the virtual clock.
class KWinPlatformTest : public ::testing::Test {
protected:
    KWinPlatformTest() { wintest::ResetPlatform(); }
    ~KWinPlatformTest() override { wintest::ResetPlatform(); }
    VirtualClockScope clock{100000};
    KWinPlatform platform;
};

TEST_F(KWinPlatformTest, NewFileSpecMakesAnEmptyWin32FileSpec) {
    std::unique_ptr<KFileSpec> spec(NewFileSpec());
    ASSERT_NE(nullptr, dynamic_cast<KWinFileSpec*>(spec.get()));
    // The text starts as "x" so that the empty result proves GetPathString overwrote it.
    TString255 path("x");
    spec->GetPathString(path);
    EXPECT_STREQ("", path.GetText());
    EXPECT_EQ(1, spec->GetAccessMode());
    EXPECT_EQ(0u, spec->GetCreator());
    EXPECT_EQ(nullptr, spec->GetStream());
    spec->SetPath("C:\\tex\\wood.tga", false);
    spec->GetPathString(path);
    // The drive "C:" is dropped and the backslashes become slashes.
    EXPECT_STREQ("/tex/wood.tga", path.GetText());
}

TEST_F(KWinPlatformTest, ReportMissingFileNamesTheFileBetweenStringsOneAndTwo) {
    char before[256] = {}, after[256] = {};
    // LoadString answers the number of characters copied, 0 for a missing string; without this
    // check an empty prefix would go unnoticed.
    ASSERT_GT(LoadString(WinState().instance, 1, before, sizeof before), 0);
    ASSERT_GT(LoadString(WinState().instance, 2, after, sizeof after), 0);
    wintest::DialogTextRecorder recorder;
    // The key must be queued before the call, since ReportMissingFile does not return while its
    // message box is open.
    KeyDown(VK_RETURN); // closes the message box
    ReportMissingFile("/opt/tessera/tessera.DTA");
    const std::string expected = std::string(before) + "/opt/tessera/tessera.DTA" + after;
    const auto& texts = recorder.GetTexts();
    // The whole text has to match, so an extra space between the parts fails.
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

} // namespace

}  // namespace KWinPlatformTestFile
