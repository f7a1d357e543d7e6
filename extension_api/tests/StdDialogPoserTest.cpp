// The runner of the standard parameter dialog that the component views install for the host
// services: without one nothing is posed and the call fails; with one, the call reaches it whole.
#include "extension_api/StdDialogPoser.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace StdDialogPoserTestFile {

namespace {

struct Posed {
    int16_t resourceId = 0;
    void* params = nullptr;
    StdPMAPCallback callback = nullptr;
    void* client = nullptr;
};
Posed gPosed;

void RecordingPoser(OSType& item, int16_t resourceId, void* params, StdPMAPCallback callback, void* client) {
    gPosed = {resourceId, params, callback, client};
    item = 'ok  ';
}

void NoEvents(int32_t, OSType, const KEvent*, void*, void*) {}

/// Puts back whatever runner was installed before the test.
class StdDialogPoserTest : public testing::Test {
protected:
    void SetUp() override { fPrevious = SetStdPMAPDialogPoser(nullptr); }
    void TearDown() override { SetStdPMAPDialogPoser(fPrevious); }
    StdPMAPDialogPoser fPrevious = nullptr;
};

} // namespace

TEST_F(StdDialogPoserTest, WithoutARunnerPosingFailsMinusFiveAndLeavesTheItem) {
    OSType item = '    ';
    EXPECT_FAILURE(PoseStdPMAPDialogForHost(item, 2000, nullptr, nullptr, nullptr), -5);
    EXPECT_EQ(OSType('    '), item);
}

TEST_F(StdDialogPoserTest, TheInstalledRunnerGetsEveryArgumentAndSetsTheItem) {
    EXPECT_EQ(nullptr, SetStdPMAPDialogPoser(&RecordingPoser));
    gPosed = {};
    int params = 0, client = 0;
    OSType item = '    ';
    PoseStdPMAPDialogForHost(item, 2001, &params, &NoEvents, &client);
    EXPECT_EQ(OSType('ok  '), item);
    EXPECT_EQ(2001, gPosed.resourceId);
    EXPECT_EQ(&params, gPosed.params);
    EXPECT_EQ(&NoEvents, gPosed.callback);
    EXPECT_EQ(&client, gPosed.client);
    EXPECT_EQ(&RecordingPoser, SetStdPMAPDialogPoser(nullptr)) << "answers the runner it replaces";
}

} // namespace StdDialogPoserTestFile
