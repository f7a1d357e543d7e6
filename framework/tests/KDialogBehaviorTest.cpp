/*
 * Drives the dialog behaviour through a window built in code and reads the outcome from a shared
 * log. Keys enter by the window's key handlers and clicks by a button's message; the behaviour
 * turns them into presses, validates the views unless the cancel item was pressed, and records
 * which item dismissed the dialog. Further tests cover the modal loop, when a behaviour is created
 * at all, and its stream record. A behaviour counts as dismissed until it is started, so the
 * fixture restarts it before use.
 */
#include "framework/KDialogBehavior.h"

#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KDialogBehaviorTestFile {

using namespace window_test;

namespace {

// The message the test buttons answer for their click.
constexpr int32_t kButtonMessage = 1001;
// The id of a button that is neither default nor cancel item, to show that such a button validates
// before it dismisses.
constexpr OSType kOtherItem = 'othr';

// A button: its click message presses it, which sends event 34 with the button as the source.
// Logs the presses and the events others send it.
class TButton final : public KView {
public:
    explicit TButton(std::vector<std::string>& log) : fLog(log) {}
    int32_t GetClickMessage() override { return kButtonMessage; }
    // Logging comes before the event is passed on, so the press stands in the log ahead of
    // whatever it causes. The button names itself as source, which is how the dismissing item can
    // be told from the others.
    void DoEvent(int32_t eventNumber, KObject* source, void*) override {
        if (eventNumber == kButtonMessage) {
            fLog.push_back("pressed " + IdText(fId));
            KView::DoEvent(kControlPressedEvent, this, nullptr);
            return;
        }
        // What it says of itself as it becomes or stops being the target is left out.
        if (source == this) return;
        fLog.push_back(IdText(fId) + " event " + std::to_string(eventNumber));
    }

private:
    std::vector<std::string>& fLog;
};

// A view that validates or not, and logs the keys it gets.
class TField final : public KView {
public:
    explicit TField(std::vector<std::string>& log) : fLog(log) {}
    // Zero means valid; a nonzero number keeps the dialog open unless the cancel item was pressed.
    int16_t GetValidationError() override { return fError; }
    bool DoKeyEvent(KEvent& event) override {
        fLog.push_back(IdText(fId) + " key " + std::to_string(event.fCharacter));
        return true;
    }
    int16_t fError = 0;

private:
    std::vector<std::string>& fLog;
};

// A window that logs the events and keys that reach it, and its destruction.
class TLoggingWindow final : public KWindow {
public:
    // Must be set before a logged event or a key arrives, because both handlers below use it
    // without a null check.
    std::vector<std::string>* fLog = nullptr;
    // Optional, unlike the log: the destructor counts only when a test has supplied a counter.
    int* fDestroyed = nullptr;
    ~TLoggingWindow() override {
        if (fDestroyed) ++*fDestroyed;
    }
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        // Target changes and activation are routine noise that would clutter the exact log
        // comparisons, so they are not logged, but they still go on to KWindow.
        if (eventNumber != kBecameTargetEvent && eventNumber != kResignedTargetEvent &&
            eventNumber != kWindowActivatedEvent)
            fLog->push_back("window event " + std::to_string(eventNumber));
        KWindow::DoEvent(eventNumber, source, data);
    }
    bool DoKeyEvent(KEvent& event) override {
        fLog->push_back("window key " + std::to_string(event.fCharacter));
        return true;
    }
};

// A dialog made in code: the buttons 'ok  ', 'cncl' and 'othr' and a field 'fld '.
class TDialog {
public:
    // The order matters. The log is attached before events can be logged, and SetDialogItems
    // creates the behaviour that Restart then needs; without items or a modal request,
    // GetDialogBehavior answers null. Restart takes the behaviour out of its initial dismissed
    // state.
    TDialog() {
        fWindow = NewListedWindow<TLoggingWindow>({0, 0, 200, 300});
        fWindow->fLog = &fLog;
        fOK = AddButton(kOKItem, 0);
        fCancel = AddButton(kCancelItem, 1);
        fOther = AddButton(kOtherItem, 2);
        fField = new TField(fLog);
        fField->InitView(nullptr, fWindow.get(), {100, 10}, {20, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        fField->SetId('fld ');
        fWindow->SetDialogItems(kOKItem, kCancelItem);
        Behavior()->Restart();
    }

    KDialogBehavior* Behavior() { return fWindow->GetDialogBehavior(); }
    bool Key(uint16_t character, bool ctrl = false) {
        auto event = NewKeyEvent(character, ctrl);
        // Ctrl combinations take the window's command-key path, plain characters the ordinary key
        // path, so both routes into the behaviour are exercised.
        return ctrl ? fWindow->HandleCommandKey(*event) : fWindow->HandleKeyEvent(*event);
    }

    // Members are destroyed in reverse order, so the world and the log outlive the window, whose
    // views hold references to the log.
    TWindowWorld fWorld;
    std::vector<std::string> fLog;
    std::unique_ptr<TLoggingWindow> fWindow;
    TButton* fOK;
    TButton* fCancel;
    TButton* fOther;
    TField* fField;

private:
    TButton* AddButton(OSType id, int32_t column) {
        auto* button = new TButton(fLog);
        // Buttons are 80 wide with gaps of 10: columns 0, 1 and 2 start at 10, 100 and 190, and
        // the last ends at 270 inside the 300 wide window.
        button->InitView(nullptr, fWindow.get(), {10, 10 + 90 * column}, {20, 80}, kSizeKeepCurrent,
                         kSizeKeepCurrent);
        button->SetId(id);
        return button;
    }
};

} // namespace

// The log separates three outcomes: a press, a key passed on to the window, and a key swallowed
// with nothing logged. A disabled default item swallows Return, while having no default item lets
// it through as key 13. A cancel item without a view gives the window event 21 and leaves the
// dialog running.
TEST(KDialogBehavior, KeysPressTheDefaultAndCancelItems) {
    struct Case {
        const char* name;
        uint16_t key;
        bool ctrl;
        OSType defaultItem, cancelItem;
        bool okEnabled;
        std::vector<std::string> log;
        OSType dismissedBy; // '    ': still running
    };
    const Case kCases[] = {
        {"Return", 13, false, kOKItem, kCancelItem, true, {"pressed ok  "}, kOKItem},
        {"Enter", 3, false, kOKItem, kCancelItem, true, {"pressed ok  "}, kOKItem},
        {"Return, default disabled", 13, false, kOKItem, kCancelItem, false, {}, kBlankId},
        {"Return, no default item", 13, false, kBlankId, kCancelItem, true, {"window key 13"}, kBlankId},
        {"Escape", 27, false, kOKItem, kCancelItem, true, {"pressed cncl"}, kCancelItem},
        {"Escape, cancel item without view", 27, false, kOKItem, 'gone', true, {"window event 21"}, kBlankId},
        {"Escape, no cancel item", 27, false, kOKItem, kBlankId, true, {"window key 27"}, kBlankId},
        {"Ctrl+.", '.', true, kOKItem, kCancelItem, true, {"pressed cncl"}, kCancelItem},
        {"Ctrl+., no cancel item", '.', true, kOKItem, kBlankId, true, {"window key 46"}, kBlankId},
        {"Ctrl+Tab without a tab view", 9, true, kOKItem, kCancelItem, true, {}, kBlankId},
        {"a letter", 'x', false, kOKItem, kCancelItem, true, {"window key 120"}, kBlankId},
    };
    for (const Case& c : kCases) {
        TDialog dialog;
        dialog.fWindow->SetDialogItems(c.defaultItem, c.cancelItem);
        dialog.fOK->SetEnabled(c.okEnabled);
        // True even where nothing happens, as for the disabled default item or Ctrl+Tab without a
        // tab view: the key counts as handled.
        EXPECT_TRUE(dialog.Key(c.key, c.ctrl)) << c.name;
        EXPECT_EQ(c.log, dialog.fLog) << c.name;
        EXPECT_EQ(c.dismissedBy != kBlankId, dialog.fWindow->IsDismissed()) << c.name;
        EXPECT_EQ(c.dismissedBy, dialog.Behavior()->GetDismissingItem()) << c.name;
        EXPECT_TRUE(dialog.fWorld.Platform().CallsStartingWith("DispatchNativeMessage").empty()) << c.name;
    }
}

TEST(KDialogBehavior, KeysOfADisabledDialogAreKeysLikeAnyOther) {
    TDialog dialog;
    // Disabling the window switches off the shortcuts, so Return and Ctrl+. arrive as keys 13 and
    // 46 and press nothing.
    dialog.fWindow->SetEnabled(false);
    dialog.Key(13);
    dialog.Key('.', true);
    EXPECT_EQ((std::vector<std::string>{"window key 13", "window key 46"}), dialog.fLog);
    EXPECT_FALSE(dialog.fWindow->IsDismissed());
}

TEST(KDialogBehavior, CtrlTabGoesToTheTabView) {
    TDialog dialog;
    // The tab view is found by its id, so renaming the field is enough to make it receive the Tab.
    dialog.fField->SetId('TABV');
    EXPECT_TRUE(dialog.Key(9, true));
    EXPECT_EQ((std::vector<std::string>{"TABV key 9"}), dialog.fLog);
}

TEST(KDialogBehavior, OnlyTheCancelButtonDismissesWithoutValidating) {
    struct Case {
        OSType pressed;
        bool fieldValid;
        bool dismissed;
    };
    const Case kCases[] = {
        {kCancelItem, false, true}, {kCancelItem, true, true},  {kOKItem, false, false},
        {kOKItem, true, true},      {kOtherItem, false, false}, {kOtherItem, true, true},
    };
    for (const Case& c : kCases) {
        TDialog dialog;
        // Any nonzero number would do; 1234 merely stands for a failed validation.
        dialog.fField->fError = c.fieldValid ? 0 : 1234;
        KView* button = dialog.fWindow->FindSubView(c.pressed);
        // Sends what a click sends, so the press runs through TButton::DoEvent and on to the
        // behaviour.
        button->HandleEvent(kButtonMessage, dialog.fWindow.get(), nullptr);
        const std::string which = IdText(c.pressed) + (c.fieldValid ? " valid" : " invalid");
        EXPECT_EQ(c.dismissed, dialog.fWindow->IsDismissed()) << which;
        EXPECT_EQ(c.dismissed ? c.pressed : kBlankId, dialog.Behavior()->GetDismissingItem()) << which;
        // The default item's view became the target first.
        EXPECT_EQ(dialog.fOK, dialog.fWorld.Application().GetTarget()) << which;
    }
}

TEST(KDialogBehavior, ViewsBecomingTheTargetTellTheDefaultItem) {
    TDialog dialog;
    KWindow& window = *dialog.fWindow;
    // Event 37 reaches the default item as 38 and event 40 as 39. The third call adds no entry
    // because its source is the default item.
    window.HandleEvent(37, dialog.fField, nullptr);
    window.HandleEvent(40, dialog.fField, nullptr);
    window.HandleEvent(40, dialog.fOK, nullptr); // from the default item itself: not told
    EXPECT_EQ((std::vector<std::string>{"ok   event 38", "ok   event 39"}), dialog.fLog);
    dialog.fOK->BecomeTarget();
    // Drops the entries so far, so that the empty check covers just the event after it.
    dialog.fLog.clear();
    window.HandleEvent(40, dialog.fField, nullptr); // the default item is the target: not told
    EXPECT_TRUE(dialog.fLog.empty());
    dialog.fOK->SetId('none'); // no view for the default item: nobody is told
    window.HandleEvent(37, dialog.fField, nullptr);
    EXPECT_TRUE(dialog.fLog.empty());
}

TEST(KDialogBehavior, PosingModallyAnswersTheDismissingItem) {
    TDialog dialog;
    KApplication& application = dialog.fWorld.Application();
    dialog.fWindow->MakeDialogBehavior(true);
    // Posted beforehand because PoseModally does not return until the dialog is dismissed; the
    // event runs inside its loop and presses the button that ends it.
    application.PostEvent(new TTestEvent([&] {
        EXPECT_TRUE(dialog.fWindow->IsModalDialog());
        EXPECT_TRUE(dialog.fWindow->IsVisible());
        dialog.fOther->HandleEvent(kButtonMessage, dialog.fWindow.get(), nullptr);
    }));
    EXPECT_EQ(kOtherItem, dialog.fWindow->PoseModally());
    EXPECT_FALSE(dialog.fWindow->IsModalDialog());
    EXPECT_EQ((std::vector<std::string>{"SelectWindow "}),
              dialog.fWorld.Platform().CallsStartingWith("SelectWindow"));
    // Once dismissed, a further step ends with the silent failure.
    const auto failure = CatchRaisedFailure([&] { dialog.fWindow->ModalStep(); });
    // ASSERT, since the lines below dereference the failure.
    ASSERT_TRUE(failure);
    EXPECT_EQ(0, failure->Number());
    EXPECT_EQ(kSilentFailureMessage, failure->Message());
}

TEST(KDialogBehavior, AFailureInTheModalLoopClosesTheDialog) {
    TDialog dialog;
    int destroyed = 0;
    // Closing frees the window, so the fixture must give up ownership or it would be deleted
    // twice. The pointer must not be used after PoseModally.
    TLoggingWindow* window = dialog.fWindow.release(); // freed on close
    window->fDestroyed = &destroyed;
    window->MakeDialogBehavior(true);
    dialog.fWorld.Application().PostEvent(new TTestEvent([] { Failure(1234, 0); }));
    // The failure raised by the posted event leaves PoseModally with its number intact, after the
    // window has been closed.
    EXPECT_FAILURE(window->PoseModally(), 1234);
    EXPECT_EQ(1, destroyed);
}

TEST(KDialogBehavior, PosingWithoutADialogBehaviorFails) {
    TWindowWorld world;
    auto window = NewListedWindow({0, 0, 100, 100});
    // The failure comes before the window is shown. Without a behaviour a window reports itself
    // dismissed and not modal.
    EXPECT_FAILURE(window->PoseModally(), -5);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(window->IsDismissed());
    EXPECT_FALSE(window->IsModalDialog());
}

TEST(KDialogBehavior, BehaviorsAreMadeOnlyWhenTheyHaveSomethingToDo) {
    struct Case {
        const char* name;
        bool modalCall, modal;
        bool itemsCall;
        OSType defaultItem, cancelItem;
        bool made;
    };
    const Case kCases[] = {
        {"modal", true, true, false, kBlankId, kBlankId, true},
        {"not modal", true, false, false, kBlankId, kBlankId, false},
        {"items", false, false, true, kOKItem, kBlankId, true},
        {"cancel only", false, false, true, kBlankId, kCancelItem, true},
        {"no items", false, false, true, kBlankId, kBlankId, false},
    };
    for (const Case& c : kCases) {
        TWindowWorld world;
        auto window = NewListedWindow({0, 0, 100, 100});
        if (c.modalCall) window->MakeDialogBehavior(c.modal);
        if (c.itemsCall) window->SetDialogItems(c.defaultItem, c.cancelItem);
        KDialogBehavior* behavior = window->GetDialogBehavior();
        // ASSERT stops before a null behaviour could be used when one was expected; cases that
        // rightly have none leave the loop body on the next line.
        ASSERT_EQ(c.made, behavior != nullptr) << c.name;
        if (!behavior) continue;
        EXPECT_EQ(c.modal, behavior->IsModal()) << c.name;
        EXPECT_EQ(c.defaultItem, behavior->GetDefaultItem()) << c.name;
        EXPECT_EQ(c.cancelItem, behavior->GetCancelItem()) << c.name;
        window->SetDefaultItem(kOtherItem);
        // Once made, a behaviour stays: turning modal off changes the flag but keeps the same
        // object, although the same request on a fresh window makes none.
        window->MakeDialogBehavior(!c.modal); // the existing behaviour changes
        EXPECT_EQ(kOtherItem, behavior->GetDefaultItem()) << c.name;
        EXPECT_EQ(!c.modal, behavior->IsModal()) << c.name;
        EXPECT_EQ(behavior, window->GetDialogBehavior()) << c.name;
    }
}

// The record is 18 bytes: id 4, enabled 1, a 4-byte value, modal 1, then two 4-byte item ids, in
// that order.
TEST(KDialogBehavior, StreamRecordGivesModalAndItems) {
    resource_test::Bytes bytes;
    resource_test::Put32(bytes, kDialogBehaviorId);
    bytes.push_back(1); // enabled
    resource_test::Put32(bytes, 0x7FFF);
    bytes.push_back(1); // modal
    resource_test::Put32(bytes, kOKItem);
    resource_test::Put32(bytes, kCancelItem);
    {
        TMemoryStream stream(bytes.data(), static_cast<int32_t>(bytes.size()), kStreamReadable);
        KDialogBehavior behavior;
        behavior.ReadFrom(stream);
        EXPECT_EQ(kDialogBehaviorId, behavior.GetId());
        EXPECT_TRUE(behavior.IsModal());
        EXPECT_EQ(kOKItem, behavior.GetDefaultItem());
        EXPECT_EQ(kCancelItem, behavior.GetCancelItem());
        EXPECT_TRUE(behavior.IsDismissed()); // until started
    }
    // Cuts at 17, 13 and 10 bytes: inside the cancel item, inside the default item, and right
    // after the modal flag. A short record raises a failure instead of leaving defaults in place.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 5, size_t{10}}) {
        TMemoryStream stream(bytes.data(), static_cast<int32_t>(cut), kStreamReadable);
        KDialogBehavior behavior;
        SCOPED_TRACE(cut);
        EXPECT_FAILURE(behavior.ReadFrom(stream), kResourceFileDamaged);
    }
}

}  // namespace KDialogBehaviorTestFile
