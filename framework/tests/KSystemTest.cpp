/*
 * Checks what the platform base classes do when a platform overrides nothing. A subclass with an
 * empty body is driven through two groups of calls: those that must raise failure -3 with message
 * 0, and those that must return quietly with a default. A second subclass supplies only its
 * program file, to show that one base operation falls back on another. The dialog peer and the
 * screen device iterator are held to the same -3 rule.
 */
#include "framework/KSystem.h"

#include "foundation/KEvent.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileSpec.h"
#include "framework/KUIDefaults.h"

#include <gtest/gtest.h>

#include <functional>

namespace KSystemTestFile {

namespace {

// A platform that implements nothing.
class TBareSystem final : public KSystem {};

// One that knows its program file only.
class TProgramFileSystem final : public KSystem {
public:
    // Hands out the address of the member, so a test can check by identity that the base class
    // came through this override. The pointer is good only as long as the system object lives.
    KFileSpec* GetProgramFileSpec() override { return &fFile; }
    KFileSpec fFile;
};

} // namespace

TEST(KSystem, AbstractOperationsRaiseMinusThree) {
    TBareSystem system;
    Rect16 rect;
    TString255 text;
    KUIDefaults defaults;
    KFileSpec file;
    TPointerList types;
    OSType type = 0;
    int32_t major = 0, minorAndFix = 0, release = 0;
    char stage = 0;
    // The lambdas capture the locals above by reference, so those must stay declared before the
    // table and outlive it. They are only there to fill parameters; their values are not checked
    // afterwards.
    const std::pair<const char*, std::function<void()>> kCalls[] = {
        {"GetFrontWindow", [&] { system.GetFrontWindow(); }},
        {"GetFrontModalWindow", [&] { system.GetFrontModalWindow(); }},
        {"ChooseFileToOpen",
         [&] { system.ChooseFileToOpen(20, file, types, type, false, nullptr, nullptr, 0); }},
        {"ChooseFileToSave", [&] { system.ChooseFileToSave(20, file, types, type, nullptr, nullptr, 0, 0); }},
        {"GetNextEvent", [&] { system.GetNextEvent(0); }},
        {"ArrangeWindows", [&] { system.ArrangeWindows('='); }},
        {"Init", [&] { system.Init(); }},
        {"Shutdown", [&] { system.Shutdown(); }},
        {"GetUIMetrics", [&] { system.GetUIMetrics(defaults); }},
        {"ShowFrame", [&] { system.ShowFrame(); }},
        {"SetFrameBounds", [&] { system.SetFrameBounds(rect, true); }},
        {"GetFrameBounds", [&] { system.GetFrameBounds(rect); }},
        {"GetScreenArea", [&] { system.GetScreenArea(rect); }},
        {"GetProgramFileSpec", [&] { system.GetProgramFileSpec(); }},
        {"GetProgramFileSpec2", [&] { system.GetProgramFileSpec2(); }},
        {"GetVersionString", [&] { system.GetVersionString(major, minorAndFix, stage, release); }},
        {"GetProductVersion", [&] { system.GetProductVersion(text); }},
        {"CanRun", [&] { system.CanRun(); }},
    };
    for (const auto& [name, call] : kCalls) {
        auto raised = CatchRaisedFailure(call);
        // Has to be an ASSERT: the next two lines dereference the optional, which is empty when a
        // call raised nothing. The name tells which entry of the table failed.
        ASSERT_TRUE(raised.has_value()) << name;
        EXPECT_EQ(-3, raised->Number()) << name;
        EXPECT_EQ(0, raised->Message()) << name;
    }
}

TEST(KSystem, BaseOperationsThatNeedNoPlatform) {
    TBareSystem system;
    KEvent event(nullptr);
    EXPECT_NO_FAILURE(system.SetClientInsets({1, 2, 3, 4}));
    EXPECT_NO_FAILURE(system.MakeFrameBrush());
    EXPECT_NO_FAILURE(system.SetFrameState(3));
    EXPECT_NO_FAILURE(system.DispatchNativeMessage(event));
    EXPECT_NO_FAILURE(system.WindowRemoved(nullptr));
    // The base class does not hand back the state it was given: 3 was set above, yet 2 is read.
    EXPECT_EQ(2, system.GetFrameState());
    EXPECT_EQ(0, system.CheckRequirements(1));
}

TEST(KSystem, SecondProgramFileIsTheFirstUnlessTheSystemSaysOtherwise) {
    TProgramFileSystem system;
    // Compares addresses, not contents, so an equal copy of the file would not pass. With the bare
    // system the same call raises -3, as the table above expects.
    EXPECT_EQ(&system.fFile, system.GetProgramFileSpec2());
}

TEST(KClassicDialogPeer, OperationsAreAbstract) {
    KClassicDialogPeer peer;
    TString255 text;
    EXPECT_FAILURE(peer.Run(), -3);
    EXPECT_FAILURE(peer.Close(), -3);
    EXPECT_FAILURE(peer.SetItemText(1, text), -3);
}

TEST(KScreenDeviceIterator, NextDeviceIsAbstract) {
    KScreenDeviceIterator devices;
    int16_t depth = 0;
    EXPECT_FAILURE(devices.NextDevice(depth), -3);
}

}  // namespace KSystemTestFile
