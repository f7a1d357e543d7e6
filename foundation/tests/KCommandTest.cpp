// Tests of commands, the command handler's undo list and the framework's commands.
#include "foundation/KCommand.h"

#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace KCommandTestFile {

namespace {

std::vector<std::string> gLog;
int gLiveCommands = 0;

/// An application that performs posted commands at once.
class TestApplication : public KCommandHandler, public KApplicationServices {
public:
    TestApplication() { SetApplicationServices(this); }
    ~TestApplication() override { SetApplicationServices(nullptr); }
    KCommandHandler* GetApplicationObject() override { return this; }
    void PostCommand(KCommand* command) override {
        ++fPosted;
        command->Process();
    }
    KEventHandler* GetTarget() override { return this; }
    void SetTarget(KEventHandler*) override {}
    void DispatchEvent(KEvent&) override {}
    void DropEventsOf(KEventHandler* handler) override { fDropped.push_back(handler); }
    void ReportFailure(int16_t, int32_t) override {}
    void SetUndoRedoText(int32_t undo, int32_t redo, KCommand*, KCommand*) override {
        fUndoText = undo;
        fRedoText = redo;
    }
    void ShowAboutBox() override { gLog.push_back("about"); }
    void DoNew(int32_t n) override { gLog.push_back("new " + std::to_string(n)); }
    void DoOpen(int32_t n, const TPointerList& files, int32_t kind) override {
        gLog.push_back("open " + std::to_string(n) + " " + std::to_string(files.Count()) + " " +
                       std::to_string(kind));
    }
    bool InModalState() override { return fModal; }
    void SetQuitFlag(bool quit) override { fQuit = quit; }
    void QuitAll() override {
        gLog.push_back("quit all");
        if (fQuitFails) Failure(-128, 0);
    }
    void ArrangeWindows(int32_t n) override { gLog.push_back("arrange " + std::to_string(n)); }
    void PollSystemEvent() override { gLog.push_back("poll"); }

    int fPosted = 0;
    std::vector<KEventHandler*> fDropped;
    int32_t fUndoText = 0, fRedoText = 0;
    bool fModal = false, fQuit = false, fQuitFails = false;
};

class Enabler : public KMenuCommandEnabler {
public:
    void EnableCommand(int32_t command, bool enable) override {
        if (enable)
            fEnabled.insert(command);
        else
            fEnabled.erase(command);
    }
    std::set<int32_t> fEnabled;
};

class ChangeWatcher : public KObject {
public:
    void Changed(int32_t change, KObject*) override { fChanges.push_back(change); }
    std::vector<int32_t> fChanges;
};

/// An undoable edit that notes what it does.
class Edit : public KCommand {
public:
    Edit(int32_t number, KCommandHandler* context, KObject* changed = nullptr)
        : KCommand(number, context, true, true, changed) {
        ++gLiveCommands;
    }
    ~Edit() override { --gLiveCommands; }
    void DoIt() override {
        gLog.push_back("do " + std::to_string(GetCommandNumber()));
        if (fFails) Failure(1001, 0);
        if (fStopsUndo) fCanUndo = false;
    }
    void UndoIt() override {
        gLog.push_back("undo " + std::to_string(GetCommandNumber()));
        if (fUndoFails) Failure(1002, 0);
    }
    void RedoIt() override { gLog.push_back("redo " + std::to_string(GetCommandNumber())); }
    bool fFails = false, fStopsUndo = false, fUndoFails = false;
};

/// An edit that its maker frees: not freed when done.
class KeptEdit : public Edit {
public:
    KeptEdit(int32_t number, KCommandHandler* context) : Edit(number, context) { fFreedWhenDone = false; }
};

class KCommandHandlerTest : public testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        SetMenuCommandEnabler(&fEnabler);
        fHandler.SetNextHandler(&fApplication);
    }
    void TearDown() override {
        SetUndoDepth(kDefaultUndoDepth);
        SetMenuCommandEnabler(nullptr);
    }
    void Perform(int32_t number) { fHandler.PerformCommand(new Edit(number, &fHandler)); }
    /// The command numbers in the list, in order.
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> numbers;
        for (int32_t i = 1; i <= fHandler.CountCommands(); ++i)
            numbers.push_back(fHandler.GetCommandAt(i)->GetCommandNumber());
        return numbers;
    }
    /// Menu setup from scratch: which of 101 and 102 end up enabled.
    std::set<int32_t> UndoMenus() {
        fEnabler.fEnabled.clear();
        fHandler.SetupUndoMenus();
        return fEnabler.fEnabled;
    }

    TestApplication fApplication;
    KCommandHandler fHandler;
    Enabler fEnabler;
};

TEST_F(KCommandHandlerTest, DepthSixteenKeepsTheLastSixteenAndUndoesThemAll) {
    ASSERT_EQ(GetUndoDepth(), 16);
    for (int32_t n = 1000; n < 1020; ++n) Perform(n);
    EXPECT_EQ(fHandler.CountCommands(), 16);
    EXPECT_EQ(fHandler.GetCommandAt(1)->GetCommandNumber(), 1004);
    EXPECT_EQ(fHandler.GetUndoIndex(), 16);
    EXPECT_EQ(gLiveCommands, 16);

    for (int i = 0; i < 16; ++i) EXPECT_TRUE(fHandler.HandleMenuCommand(kUndoCommand));
    EXPECT_EQ(fHandler.GetUndoIndex(), 0);
    EXPECT_EQ(gLog.back(), "undo 1004");
    EXPECT_EQ(UndoMenus(), (std::set<int32_t>{kRedoCommand}));
    EXPECT_EQ(fApplication.fUndoText, -1);
    EXPECT_EQ(fApplication.fRedoText, 1004);
}

TEST_F(KCommandHandlerTest, FailingDoItLeavesTheUndoStateAsItWas) {
    Perform(1);
    Perform(2);
    auto* failing = new Edit(3, &fHandler);
    failing->fFails = true;
    EXPECT_FAILURE(fHandler.PerformCommand(failing), 1001);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(fHandler.GetUndoIndex(), 2);
    EXPECT_EQ(gLiveCommands, 2); // the failed command was freed
    fHandler.HandleMenuCommand(kUndoCommand);
    EXPECT_EQ(gLog.back(), "undo 2");
}

TEST_F(KCommandHandlerTest, NewCommandDropsTheRedoTail) {
    for (int32_t n : {1, 2, 3, 4}) Perform(n);
    fHandler.UndoRedo(kUndoCommand);
    fHandler.UndoRedo(kUndoCommand);
    EXPECT_EQ(UndoMenus(), (std::set<int32_t>{kUndoCommand, kRedoCommand}));
    Perform(5);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 2, 5}));
    EXPECT_EQ(fHandler.GetUndoIndex(), 3);
    EXPECT_EQ(UndoMenus(), (std::set<int32_t>{kUndoCommand}));
}

TEST_F(KCommandHandlerTest, OldestIsDroppedBeyondTheDepth) {
    SetUndoDepth(3);
    for (int32_t n : {1, 2, 3, 4, 5}) Perform(n);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{3, 4, 5}));
}

TEST_F(KCommandHandlerTest, CommandStillRunningIsNotDroppedBeyondTheDepth) {
    // An edit whose DoIt performs two more: it is in the list, not yet committed, meanwhile.
    class Compound : public Edit {
    public:
        using Edit::Edit;
        void DoIt() override {
            Edit::DoIt();
            fContext->PerformCommand(new Edit(11, fContext));
            fContext->PerformCommand(new Edit(12, fContext));
        }
    };
    SetUndoDepth(2);
    fHandler.PerformCommand(new Compound(10, &fHandler));
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{10, 11, 12}));
    Perform(13); // now committed, the front goes
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{12, 13}));
}

TEST_F(KCommandHandlerTest, DepthOneTogglesTheLastCommand) {
    SetUndoDepth(1);
    Perform(1);
    Perform(2);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{2}));
    EXPECT_EQ(UndoMenus(), (std::set<int32_t>{kUndoCommand}));
    for (int32_t number : {kRedoCommand, kUndoCommand, kUndoCommand}) {
        // The number does not matter: each request toggles.
        fHandler.HandleMenuCommand(number);
    }
    EXPECT_EQ(gLog, (std::vector<std::string>{"do 1", "do 2", "undo 2", "redo 2", "undo 2"}));
    EXPECT_EQ(UndoMenus(), (std::set<int32_t>{kRedoCommand}));
    EXPECT_EQ(fHandler.GetUndoCommand(), fHandler.GetLastCommand());
}

TEST_F(KCommandHandlerTest, CommandThatStopsBeingUndoableIsNotKept) {
    Perform(1);
    auto* once = new Edit(2, &fHandler);
    once->fStopsUndo = true;
    fHandler.PerformCommand(once);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{1}));
    EXPECT_EQ(gLiveCommands, 1);
    EXPECT_EQ(fHandler.GetUndoCommand()->GetCommandNumber(), 1);
}

TEST_F(KCommandHandlerTest, UndoOfAnotherHandlersCommandPassesTheMenuCommandOn) {
    KCommandHandler other;
    fHandler.PerformCommand(new Edit(1, &other));
    EXPECT_FALSE(fHandler.HandleMenuCommand(kUndoCommand)); // the application does not take it
    EXPECT_EQ(fApplication.fPosted, 0);
    EXPECT_EQ(fHandler.GetUndoIndex(), 1);
}

TEST_F(KCommandHandlerTest, UndoWithAnEmptyListDoesNothing) {
    EXPECT_EQ(fHandler.UndoRedo(kUndoCommand), nullptr);
    EXPECT_EQ(fHandler.UndoRedo(kRedoCommand), nullptr);
    EXPECT_EQ(fHandler.GetUndoIndex(), 0);
    EXPECT_TRUE(UndoMenus().empty());
}

TEST_F(KCommandHandlerTest, ChangesAreReportedWithTheNumberOrUndo) {
    ChangeWatcher watcher;
    fHandler.PerformCommand(new Edit(7, &fHandler, &watcher));
    fHandler.HandleMenuCommand(kUndoCommand);
    fHandler.HandleMenuCommand(kRedoCommand);
    EXPECT_EQ(watcher.fChanges, (std::vector<int32_t>{7, kUndoCommand, 7}));
    EXPECT_TRUE(fHandler.GetLastCommand()->IsDone());
    EXPECT_TRUE(fHandler.GetLastCommand()->IsCommitted());
}

TEST_F(KCommandHandlerTest, FailingUndoKeepsTheIndexAndClearsTheCommandInProgress) {
    auto* edit = new Edit(1, &fHandler);
    fHandler.PerformCommand(edit);
    edit->fUndoFails = true;
    EXPECT_FAILURE(fHandler.UndoRedo(kUndoCommand), 1002);
    EXPECT_EQ(fHandler.GetUndoIndex(), 1);
    EXPECT_EQ(fHandler.GetCommandInProgress(), nullptr);
    EXPECT_TRUE(edit->IsDone());
}

TEST_F(KCommandHandlerTest, ClearingCommandFreesTheWholeList) {
    Perform(1);
    Perform(2);
    auto* clearing = new Edit(3, &fHandler);
    clearing->SetClearsUndo(true);
    fHandler.PerformCommand(clearing);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{3}));
}

TEST_F(KCommandHandlerTest, DestroyedHandlerHasItsQueuedEventsDroppedAndFreesItsCommands) {
    {
        KCommandHandler doomed;
        doomed.PerformCommand(new Edit(1, &doomed));
        EXPECT_EQ(gLiveCommands, 1);
    }
    EXPECT_EQ(gLiveCommands, 0);
    ASSERT_EQ(fApplication.fDropped.size(), 1u);
}

// The framework's commands -----------------------------------------------------------------------

TEST_F(KCommandHandlerTest, FrameworkCommandsCallTheApplication) {
    TPointerList files;
    int a = 0, b = 0;
    files.Append(&a);
    files.Append(&b);
    KCommand* commands[] = {new KAboutCommand, new KNewCommand(10),
                            new KOpenFilesCommand(20, files, 3, [](void*) {}), new KArrangeCommand(61)};
    for (KCommand* command : commands) {
        EXPECT_EQ(command->GetContext(), &fApplication);
        fApplication.PostCommand(command);
    }
    EXPECT_EQ(gLog, (std::vector<std::string>{"about", "new 10", "open 20 2 3", "arrange 61"}));
}

TEST_F(KCommandHandlerTest, FailingQuitClearsTheQuitFlag) {
    fApplication.fQuitFails = true;
    EXPECT_FAILURE(fApplication.PostCommand(new KQuitCommand), -128);
    EXPECT_FALSE(fApplication.fQuit);

    fApplication.fQuitFails = false;
    fApplication.fModal = true;
    fApplication.PostCommand(new KQuitCommand);
    EXPECT_FALSE(fApplication.fQuit);
    fApplication.fModal = false;
    fApplication.PostCommand(new KQuitCommand);
    EXPECT_TRUE(fApplication.fQuit);
}

TEST_F(KCommandHandlerTest, PollCommandRepeatsAndStays) {
    KPollCommand poll(900);
    EXPECT_FALSE(poll.IsFreedWhenDone());
    EXPECT_TRUE(poll.Repeats());
    EXPECT_EQ(poll.GetPriority(), 95);
    EXPECT_FALSE(poll.SetsUpMenusAfter());
    poll.Process();
    poll.Process();
    EXPECT_EQ(gLog, (std::vector<std::string>{"poll", "poll"}));
}

TEST(KCommand, ProcessedWithoutAContextItDoesNothingAndEndsAsItsOwnerWould) {
    gLog.clear();
    struct Case {
        bool freedWhenDone;
        int live; // commands left afterwards
    };
    for (const Case& c : {Case{true, 0}, Case{false, 1}}) {
        const int before = gLiveCommands;
        // No application: no context.
        Edit* command = c.freedWhenDone ? new Edit(7, nullptr) : new KeptEdit(7, nullptr);
        ASSERT_EQ(nullptr, command->GetContext());
        command->Process();
        EXPECT_EQ(c.live, gLiveCommands - before) << c.freedWhenDone;
        if (!c.freedWhenDone) delete command;
    }
    EXPECT_TRUE(gLog.empty()) << "nothing was performed";
}

TEST(KCommand, DefaultsOfANewCommand) {
    KCommand command(5, nullptr, true, false, nullptr);
    EXPECT_EQ(command.GetContext(), nullptr); // no application
    EXPECT_EQ(command.GetCommandNumber(), 5);
    EXPECT_TRUE(command.SetsUpMenusAfter());
    EXPECT_EQ(command.GetPriority(), 64);
    EXPECT_TRUE(command.IsFreedWhenDone());
    EXPECT_FALSE(command.Repeats() || command.IsDone() || command.IsCommitted() || command.ClearsUndo());
}

} // namespace

}  // namespace KCommandTestFile
