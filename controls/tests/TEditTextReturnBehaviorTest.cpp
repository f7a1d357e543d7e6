// The Return-key behaviour of fields: an unacceptable value is reported and the key stops at the
// field; an acceptable one is committed (1500 when modified, all selected) and the key goes on to
// the dialog above; fields that are not the target and other keys are left alone.
#include "controls/TEditTextReturnBehavior.h"

#include "controls/KAlertCommand.h"
#include "controls/TFixedNumberText.h"
#include "controls/tests/ControlTestSupport.h"
#include "foundation/KEvent.h"
#include "framework/KApplication.h"
#include "framework/KEditPeer.h"
#include "framework/tests/ResourceChain.h"

#include <gtest/gtest.h>

#include <vector>

namespace TEditTextReturnBehaviorTestFile {

using namespace control_test;

namespace {

// Only the character is filled in, so the cases below differ by key code and by nothing else in
// the event.
struct TKey : KEvent {
    explicit TKey(uint16_t character) : KEvent(nullptr) { fCharacter = character; }
};

/// The dialog above the field: keeps the keys and events that reach it and the commands posted
/// to it (its default button would see the keys).
class TDialogPane final : public KView {
public:
    // PostCommand merely stores its pointer, so the pane owns what was posted and frees it here.
    // An alert taken from fPosted is valid only until its dialog is deleted.
    ~TDialogPane() override {
        for (KCommand* command : fPosted) delete command;
    }
    bool DoKeyEvent(KEvent& event) override {
        fKeys.push_back(event.fCharacter);
        return true;
    }
    // Events end here and are not handed up to the scene's pane, so fEvents shows what the field
    // sent to its direct superview.
    void DoEvent(int32_t eventNumber, KObject*, void*) override { fEvents.push_back(eventNumber); }
    void PostCommand(KCommand* command) override { fPosted.push_back(command); }
    std::vector<uint16_t> fKeys;
    std::vector<int32_t> fEvents;
    std::vector<KCommand*> fPosted;
};

TEST(TEditTextReturnBehavior, ValidatesAndCommitsTheTargetFieldBeforeTheKeyGoesOn) {
    TControlScene scene;
    scene.peer->SetPort(new THeadlessPort);
    // The position of a string matters: "large" is third, and 3 is the validation error of a value
    // above the maximum.
    TResourceChain chain({{'STR#', kValidationMessagesId,
                           resource_test::StringList({"other", "small", "large", "number", "long"})}});
    KApplication application;
    struct Case {
        const char* typed;
        uint16_t key;
        bool target;
        const char* alert;           // the message reported; null: none
        std::vector<uint16_t> keys;  // keys that reach the dialog
        std::vector<int32_t> events; // events that reach the dialog
    };
    // The maximum is 10, so "20" is refused and "5" accepted, for 13 and 3 alike. The last two
    // rows type an unacceptable "20" as well: it must pass unreported when the dialog is the
    // target, or when the key is 27.
    const Case kCases[] = {
        {"20", 13, true, "large", {}, {}},
        {"20", 3, true, "large", {}, {}},
        {"abc", 13, true, "number", {}, {}},
        {"5", 13, true, nullptr, {13}, {kStepFinishedEvent}},
        {"5", 3, true, nullptr, {3}, {kStepFinishedEvent}},
        {"20", 13, false, nullptr, {13}, {}},
        {"20", 27, true, nullptr, {27}, {}},
    };
    for (const Case& c : kCases) {
        auto* dialog = new TDialogPane;
        dialog->InitView(nullptr, scene.pane, {0, 0}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
        auto* field = new TFixedNumberText;
        field->KEditText::InitWith(dialog, {10, 10}, {20, 80}, 255, false);
        // Bounds are 16.16 numbers, so this is 10.0.
        field->SetMaximum(10 * 65536);
        // Added only when the field has no such behaviour yet; a second one could report or commit
        // the same key twice.
        if (!field->FindBehavior(kEditTextReturnBehaviorId)) field->AddBehavior(new TEditTextReturnBehavior);
        // The cast gives both arms of the conditional a common type, since field and dialog are
        // unrelated pointers.
        application.SetTarget(c.target ? static_cast<KEventHandler*>(field) : dialog);
        // The text goes straight into the native edit, as typing would, so the modified flag must
        // be set by hand. Without it an accepted value would send no event.
        field->GetPeer()->SetText(TString255(c.typed));
        field->SetModified(true);
        dialog->fEvents.clear(); // the target's change

        TKey key(c.key);
        // The key enters at the field in each case, even when the dialog is the target, so the
        // behaviour itself has to check the target.
        const bool passed = field->HandleKeyEvent(key);
        EXPECT_EQ(c.keys, dialog->fKeys) << c.typed << " " << c.key;
        EXPECT_EQ(c.events, dialog->fEvents) << c.typed << " " << c.key;
        if (c.alert) {
            EXPECT_FALSE(passed);
            // Fatal on a mismatch, because the next line indexes the first command.
            ASSERT_EQ(1u, dialog->fPosted.size()) << c.typed << " " << c.key;
            auto* alert = dynamic_cast<KAlertCommand*>(dialog->fPosted[0]);
            ASSERT_NE(nullptr, alert);
            EXPECT_STREQ(c.alert, alert->GetText().GetText());
        } else {
            EXPECT_TRUE(dialog->fPosted.empty()) << c.typed << " " << c.key;
        }
        // Only the two committed cases expect an event. Committing "5" clears the flag and selects
        // its one character, from 0 to 1.
        if (!c.events.empty()) {
            EXPECT_FALSE(field->IsModified());
            int16_t start = -1, end = -1;
            field->GetSelection(start, end);
            EXPECT_EQ(0, start);
            EXPECT_EQ(1, end) << "the whole text selected";
        }
        // The target is dropped first, so the application does not point into the tree being
        // deleted. The next case then starts with a new dialog and empty records.
        application.SetTarget(nullptr);
        delete dialog;
    }
}

TEST(TEditTextReturnBehavior, TheFieldIsFoundDepthFirstBelowTheOwner) {
    TControlScene scene;
    KApplication application;
    auto* group = new KView;
    group->InitView(nullptr, scene.pane, {0, 0}, {100, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* first = new KEditText;
    first->InitWith(group, {10, 10}, {20, 80}, 255, false);
    auto* inner = new KView;
    inner->InitView(nullptr, group, {40, 0}, {50, 200}, kSizeKeepCurrent, kSizeKeepCurrent);
    auto* second = new TVNumberText;
    second->InitWith(inner, {10, 10}, {20, 80}, 0, 0, 10, false);

    EXPECT_EQ(nullptr, TEditTextReturnBehavior::FindFocusedField(group)) << "no field is the target";
    application.SetTarget(second);
    // The search has to pass the first field, which is not the target, and go down through the
    // plain inner view to reach this one.
    EXPECT_EQ(second, TEditTextReturnBehavior::FindFocusedField(group));
    second->SetEnabled(false);
    EXPECT_EQ(nullptr, TEditTextReturnBehavior::FindFocusedField(group)) << "a disabled field";
    application.SetTarget(first);
    EXPECT_EQ(first, TEditTextReturnBehavior::FindFocusedField(group));
    // The owner is tested too, not just the views below it, so a behaviour attached to the field
    // itself finds that field.
    EXPECT_EQ(first, TEditTextReturnBehavior::FindFocusedField(first)) << "the owner itself";
    application.SetTarget(group);
    EXPECT_EQ(nullptr, TEditTextReturnBehavior::FindFocusedField(group)) << "not a field";
    application.SetTarget(nullptr);
}

} // namespace

} // namespace TEditTextReturnBehaviorTestFile
