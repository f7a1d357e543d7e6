// The standard parameter dialog on the Win32 platform over the virtual screen and clock, posed on
// the test dialogs of ParameterDialogs.r: what the user typed and clicked comes back whichever
// button ended it; without a callback events leave the data alone, with one the data follows the
// controls and the callback's changes show; misfits and wrong resources fail cleanly; the view
// form. A screen dump of the posed dialog (StdPMAPDialog.png) is left beside the test's temporary
// files.
#include "extension_views/TStdPMAPWindow.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "extension_api/tests/ParameterDialogScreen.h"
#include "foundation/TStream.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TStdPMAPWindowTestFile {

namespace {

using namespace parameter_dialog_test;

// The lookup is by key and then by type, so one helper serves both the posed window and the bare
// view form. The view found under kStepsKey must be a KEditNumber.
KEditNumber& StepsField(KView& root) {
    auto* field = dynamic_cast<KEditNumber*>(root.FindSubView(kStepsKey));
    EXPECT_NE(nullptr, field);
    return *field;
}

KCheckBox& SmoothBox(KView& root) {
    auto* box = dynamic_cast<KCheckBox*>(root.FindSubView(kSmoothKey));
    EXPECT_NE(nullptr, box);
    return *box;
}

/// Every call of the client callback, with the block as it was during the call.
struct TCall {
    // The event number as the callback received it: 1600 in the test where the callback changes
    // the steps, 1500 in the view form test.
    int32_t event;
    OSType source;
    // Kept for its address alone, which a test compares while the event still lives.
    const KEvent* data;
    void* userData;
    // A copy, because the block goes on changing after the call: in the 1600 test this stays 9
    // while the block ends at 42.
    int32_t steps;
};

// Handed over as the untyped client pointer and cast back in RecordCall, so it must outlive the
// dialog or view that holds it.
struct TClient {
    // Not owned. It must point at the block the dialog works on and be set before the first event,
    // since RecordCall reads through it on each call.
    TStepsBlock* block = nullptr;
    std::vector<TCall> calls;
    /// Written into the steps during event 1600 when not 0.
    int32_t stepsOn1600 = 0;
};

void RecordCall(int32_t event, OSType source, const KEvent* data, void* userData, void* client) {
    auto* c = static_cast<TClient*>(client);
    // Recorded before the write below, so the entry holds what the dialog put into the block and
    // not the callback's own value.
    c->calls.push_back({event, source, data, userData, c->block->steps});
    if (event == 1600 && c->stepsOn1600 != 0) c->block->steps = c->stepsOn1600;
}

class StdPMAPWindowTest : public ::testing::Test {
protected:
    TParameterDialogScreen fScreen;
};

TEST_F(StdPMAPWindowTest, WhatTheUserChangedComesBackWhicheverButtonEndsTheDialog) {
    // Both buttons run through the same expectations: Cancel is no undo here, and the edited
    // values reach the block just as they do with OK.
    for (const OSType ending : {kCancelItem, kOKItem}) {
        // The code has no terminating null, hence the explicit length of 4. The bytes are taken in
        // memory order, so a little-endian machine prints the characters reversed.
        SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&ending), 4));
        TStepsBlock block{7, 1};
        int32_t shownSteps = 0;
        bool shownChecked = false;
        // Registered before posing, because PoseStdPMAPDialog comes back only once the dialog has
        // ended. What the dialog showed is carried out in locals and checked afterwards.
        fScreen.WhenTheDialogIsUp([&](KWindow& dialog) {
            shownSteps = StepsField(dialog).GetNumber();
            shownChecked = SmoothBox(dialog).IsChecked();
            // Dumped in one of the two passes and before any input, so the picture shows the
            // starting values 7 and checked.
            if (ending == kCancelItem) TParameterDialogScreen::DumpScreen(dialog, "StdPMAPDialog.png");
            // The 9 has to replace the 7 already in the field: the block is expected to end at 9,
            // not 79.
            TParameterDialogScreen::TypeInto(dialog, kStepsKey, 1, "9");
            TParameterDialogScreen::ClickOn(dialog, kSmoothKey);
            TParameterDialogScreen::ClickOn(dialog, ending);
        });
        OSType item = 0;
        PoseStdPMAPDialog(item, kStepsDialog, &block, nullptr, nullptr);
        EXPECT_EQ(ending, item);
        EXPECT_EQ(7, shownSteps) << "the dialog starts with the block's values";
        EXPECT_TRUE(shownChecked);
        EXPECT_EQ(9, block.steps);
        EXPECT_EQ(0, block.smooth);
        EXPECT_EQ(nullptr, fScreen.Application().GetFrontModalWindow()) << "the dialog is gone";
    }
}

TEST_F(StdPMAPWindowTest, EventsTouchTheDataOnlyWithACallback) {
    for (const bool withCallback : {false, true}) {
        SCOPED_TRACE(withCallback ? "with a callback" : "without a callback");
        TStepsBlock block{7, 1};
        TClient client;
        client.block = &block;
        TStepsBlock during{};
        fScreen.WhenTheDialogIsUp([&](KWindow& dialog) {
            // Both controls change but the test sends an event for the box alone. Finding 12 in
            // the block during the dialog therefore shows that an event copies the other controls
            // too.
            StepsField(dialog).SetNumber(12, false);
            KCheckBox& box = SmoothBox(dialog);
            box.DoEvent(kCheckBoxMessage, &box, nullptr); // a click: toggled, then the message goes up
            // The snapshot must be taken before the dismissal. Afterwards the block holds 12 and 0
            // with or without a callback, and the difference could no longer be seen.
            during = block;
            dialog.DismissDialog(kOKItem, false);
        });
        OSType item = 0;
        PoseStdPMAPDialog(item, kStepsDialog, &block, withCallback ? &RecordCall : nullptr, &client);
        if (withCallback) {
            EXPECT_EQ(12, during.steps) << "the controls went into the data before the callback";
            EXPECT_EQ(0, during.smooth);
            ASSERT_FALSE(client.calls.empty());
        } else {
            EXPECT_EQ(7, during.steps);
            EXPECT_EQ(1, during.smooth);
        }
        EXPECT_EQ(12, block.steps) << "copied back at the end in either case";
        EXPECT_EQ(0, block.smooth);
    }
}

TEST_F(StdPMAPWindowTest, TheCallbacksChangeDuringAChangeEventShowsInTheControls) {
    TStepsBlock block{7, 1};
    TClient client;
    client.block = &block;
    // Differs from the initial 7 and the typed 9, so each number found later tells which step
    // wrote it.
    client.stepsOn1600 = 42;
    KWindow* posed = nullptr;
    int32_t shownAfter = 0;
    fScreen.WhenTheDialogIsUp([&](KWindow& dialog) {
        posed = &dialog;
        KEditNumber& field = StepsField(dialog);
        field.SetNumber(9, false);
        KEvent event(nullptr);
        // The steps go from 7 to 9 as the field is copied into the block, RecordCall notes the 9
        // and writes 42, and the block is then copied back into the field. All of this happens
        // before HandleEvent returns, so the next line can read it.
        field.HandleEvent(1600, &field, &event);
        shownAfter = field.GetNumber();
        ASSERT_FALSE(client.calls.empty());
        // The last call is examined, so the test does not depend on whether other events were
        // reported earlier.
        const TCall& last = client.calls.back();
        EXPECT_EQ(1600, last.event);
        EXPECT_EQ(kStepsKey, last.source);
        EXPECT_EQ(&event, last.data);
        EXPECT_EQ(static_cast<void*>(&dialog), last.userData) << "the window the binder serves";
        EXPECT_EQ(9, last.steps) << "the callback saw what the field showed";
        dialog.DismissDialog(kCancelItem, false);
    });
    OSType item = 0;
    PoseStdPMAPDialog(item, kStepsDialog, &block, &RecordCall, &client);
    EXPECT_EQ(kCancelItem, item);
    // Shows that the lambda ran at all. The pointer is only compared, as the window no longer
    // exists.
    EXPECT_NE(nullptr, posed);
    EXPECT_EQ(42, shownAfter);
    EXPECT_EQ(42, block.steps);
}

TEST_F(StdPMAPWindowTest, ABadResourceFailsAndLeavesNoWindow) {
    struct Case {
        const char* name;
        int16_t id;
        int16_t failure;
    };
    const Case cases[] = {{"a control kind that does not take its type", kMisfitDialog, kBadParamType},
                          {"a dialog of another class", kPlainDialog, kStreamOutOfRange},
                          {"no such view", 7799, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, so a window left behind is reported under the case that left
        // it.
        const int32_t windows = fScreen.Application().GetWindows().Count();
        TStepsBlock block{7, 1};
        // A value that is neither blank nor a button, so the four blanks expected below prove that
        // the item is reset even when posing fails.
        OSType item = 'xxxx';
        // The client is null and RecordCall would read through it, so these cases also rely on the
        // failure coming before any callback.
        EXPECT_FAILURE(PoseStdPMAPDialog(item, c.id, &block, &RecordCall, nullptr), c.failure);
        EXPECT_EQ(OSType('    '), item);
        EXPECT_EQ(windows, fScreen.Application().GetWindows().Count());
    }
}

TEST_F(StdPMAPWindowTest, TheViewFormIsFilledAndItsCallbackHearsOfItsEvents) {
    TStepsBlock block{7, 1};
    TClient client;
    client.block = &block;
    // Declared after the block and the client, so it is destroyed before both of them.
    std::unique_ptr<TStdPMAPView> view(MakeStdPMAPView(kStepsView, &block, &RecordCall, &client));
    ASSERT_NE(nullptr, view);
    KEditNumber& field = StepsField(*view);
    EXPECT_EQ(7, field.GetNumber());
    field.SetNumber(11, false);
    // Exactly one call is expected below, so the SetNumber above must not have reported anything
    // by itself.
    field.HandleEvent(1500, &field, nullptr);
    EXPECT_EQ(11, block.steps);
    ASSERT_EQ(1u, client.calls.size());
    EXPECT_EQ(static_cast<void*>(view.get()), client.calls[0].userData);
    EXPECT_EQ(1, block.smooth) << "a parameter outside the view's map is not touched";

    // A dialog's resource is refused by the view form with the same failure that posing gives for
    // a dialog of another class.
    EXPECT_FAILURE(MakeStdPMAPView(kStepsDialog, &block, nullptr, nullptr), kStreamOutOfRange);
}

} // namespace

} // namespace TStdPMAPWindowTestFile
