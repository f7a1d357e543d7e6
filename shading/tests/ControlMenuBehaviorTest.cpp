// The control menu behaviour: a control's own message becomes its window's menu command through
// the application's queue; other events pass through to the control.
#include "shading/ControlMenuBehavior.h"

#include "foundation/KObject.h"
#include "framework/KView.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ControlMenuBehaviorTestFile {

namespace {

// The click message the button answers and the event number the tests send must match, since the
// behaviour acts on the control's own message alone.
constexpr int32_t kButtonMessage = 3;
constexpr OSType kCommand = 'Cmd1';

/// A window that records the menu commands it is given.
class TCommandWindow : public KWindow {
public:
    bool DoMenuCommand(int32_t command) override {
        fCommands.push_back(command);
        // Every command is reported as handled, whatever its number.
        return true;
    }
    std::vector<int32_t> fCommands;
};

/// A button: message 3, recording the events that reach it.
class TRecordingButton : public KView {
public:
    int32_t GetClickMessage() override { return kButtonMessage; }
    // An event is recorded only if the button's behaviours let it through, so an empty list after
    // HandleEvent means the behaviour consumed it.
    void DoEvent(int32_t eventNumber, KObject*, void*) override { fEvents.push_back(eventNumber); }
    std::vector<int32_t> fEvents;
};

class ControlMenuBehaviorTest : public ::testing::Test {
protected:
    ControlMenuBehaviorTest() {
        fButton = new TRecordingButton;
        fButton->InitView(nullptr, fWindow.get(), {10, 10}, {20, 60}, kSizeKeepCurrent, kSizeKeepCurrent);
        fButton->AddBehavior(new ControlMenuBehavior(kCommand));
    }

    // Declared before fWindow, so it is constructed first and destroyed last; the window and its
    // button live entirely inside this world.
    window_test::TWindowWorld fWorld;
    std::unique_ptr<TCommandWindow> fWindow =
        window_test::NewListedWindow<TCommandWindow>({100, 100, 200, 300}, "Sphere");
    // Set in the constructor body, once fWindow exists; the fixture itself never deletes the
    // button.
    TRecordingButton* fButton = nullptr;
};

TEST_F(ControlMenuBehaviorTest, EachReportOfTheButtonsMessageSendsTheCommandToItsWindowThroughTheQueue) {
    fButton->HandleEvent(kButtonMessage, fButton, nullptr);
    fButton->HandleEvent(kButtonMessage, fButton, nullptr);
    // Checked before the queue is run: a behaviour that called the window directly would already
    // have left two entries here.
    EXPECT_TRUE(fWindow->fCommands.empty()) << "posted, not sent at once";
    EXPECT_TRUE(fButton->fEvents.empty()) << "the message goes no further";
    fWorld.Application().ProcessQueuedEvents();
    // Two reports give two entries, so equal commands waiting in the queue are not merged into
    // one.
    EXPECT_EQ((std::vector<int32_t>{int32_t(kCommand), int32_t(kCommand)}), fWindow->fCommands);
}

TEST_F(ControlMenuBehaviorTest, EventsOfOtherNumbersPassThroughUnchanged) {
    fButton->HandleEvent(1600, fButton, nullptr);
    // Event 4 lies right beside the button's message 3, so it shows that the number must match
    // exactly.
    fButton->HandleEvent(kButtonMessage + 1, fButton, nullptr);
    fWorld.Application().ProcessQueuedEvents();
    EXPECT_EQ((std::vector<int32_t>{1600, kButtonMessage + 1}), fButton->fEvents);
    EXPECT_TRUE(fWindow->fCommands.empty());
}

TEST_F(ControlMenuBehaviorTest, AButtonOutsideAWindowSendsNothing) {
    // InitView is not called, so this button has no window to receive a command.
    auto loose = std::make_unique<TRecordingButton>();
    loose->AddBehavior(new ControlMenuBehavior(kCommand));
    loose->HandleEvent(kButtonMessage, loose.get(), nullptr);
    fWorld.Application().ProcessQueuedEvents();
    // With no window the behaviour does not swallow the message: unlike in the windowed case,
    // event 3 reaches DoEvent.
    EXPECT_EQ(std::vector<int32_t>{kButtonMessage}, loose->fEvents);
    EXPECT_TRUE(fWindow->fCommands.empty());
}

TEST_F(ControlMenuBehaviorTest, AWindowClosedBeforeTheCommandRunsTakesItsCommandWithIt) {
    fButton->HandleEvent(kButtonMessage, fButton, nullptr);
    // Destroys the window while its command is still waiting in the queue.
    fWindow.reset();
    fWorld.Application().ProcessQueuedEvents(); // nothing left to run: no use of the freed window
    EXPECT_EQ(nullptr, fWorld.Application().NextQueuedEvent());
}

TEST(ControlMenuBehaviorRegistration, IsMadeByNameAndRegisteringAgainChangesNothing) {
    // The second call must neither fail nor disturb the first registration; the lookup by name
    // afterwards relies on it.
    RegisterControlMenuBehavior();
    RegisterControlMenuBehavior();
    const std::unique_ptr<KObject> made = NewObjectByName("ControlMenuBehavior");
    EXPECT_NE(nullptr, dynamic_cast<ControlMenuBehavior*>(made.get()));
}

} // namespace

} // namespace ControlMenuBehaviorTestFile
