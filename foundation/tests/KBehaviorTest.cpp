// Tests of behaviour chains and the print behaviours.
#include "foundation/KBehavior.h"

#include "foundation/KContentHandler.h"
#include "foundation/KEvent.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "platform/win32/base/SystemServices.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace KBehaviorTestFile {

namespace {

std::vector<std::string> gLog;

class NamedBehavior : public KBehavior {
public:
    explicit NamedBehavior(std::string name) : fName(std::move(name)) {}
    bool DoIdle(int32_t) override {
        gLog.push_back(fName + ".idle");
        return false;
    }
    std::string fName;
};

std::string Name(KBehavior* b) {
    return static_cast<NamedBehavior*>(b)->fName;
}

/// The names along next links and, reversed, along previous links; they must agree.
std::string Forward(KBehavior* first) {
    std::string names;
    KBehavior* last = nullptr;
    for (KBehavior* b = first; b; b = b->GetNext()) {
        names += Name(b);
        last = b;
    }
    std::string backward;
    for (KBehavior* b = last; b; b = b->GetPrevious()) backward = Name(b) + backward;
    EXPECT_EQ(names, backward) << "previous links disagree with next links";
    return names;
}

TEST(KBehavior, InsertionsKeepBothLinksConsistent) {
    auto* a = new NamedBehavior("a");
    auto* b = new NamedBehavior("b");
    auto* c = new NamedBehavior("c");
    auto* d = new NamedBehavior("d");
    auto* e = new NamedBehavior("e");
    a->Append(c);
    EXPECT_EQ(Forward(a), "ac");
    a->InsertBefore(b, c);
    EXPECT_EQ(Forward(a), "abc");
    a->InsertAfter(d, c);
    EXPECT_EQ(Forward(a), "abcd");
    a->InsertAfter(e, b);
    EXPECT_EQ(Forward(a), "abecd");
    a->Remove(e);
    EXPECT_EQ(Forward(a), "abcd");
    EXPECT_EQ(e->GetNext(), nullptr);
    EXPECT_EQ(e->GetPrevious(), nullptr);
    delete e;
    delete a; // deletes the rest of the chain
}

TEST(KBehavior, WithoutOwnerKeysAndMenusAnswerTrueTheRestFalse) {
    NamedBehavior lone("x");
    KEvent event(nullptr);
    EXPECT_TRUE(lone.DoKeyEvent(event));
    EXPECT_TRUE(lone.DoCommandKey(event));
    EXPECT_TRUE(lone.DoMenuCommand(3));
    EXPECT_FALSE(lone.DoMouseDown(Point16{}, event, nullptr));
    EXPECT_FALSE(lone.MouseHook(Point16{}, event, nullptr));
    EXPECT_FALSE(lone.DoSetCursor(Point16{}));
    EXPECT_FALSE(lone.DoSystemEvent(event));
}

TEST(KBehavior, TakingBehaviourAfterADisabledOneAnswersForTheChain) {
    class Taker : public KBehavior {
    public:
        bool DoSystemEvent(KEvent&) override { return true; }
    };
    KEventHandler owner;
    auto* first = new NamedBehavior("1");
    auto* off = new Taker;
    off->SetEnabled(false);
    owner.AddBehavior(first);
    owner.AddBehavior(off);
    KEvent event(nullptr);
    EXPECT_FALSE(owner.GetFirstEnabledBehavior()->DoSystemEvent(event));
    owner.AddBehavior(new Taker);
    EXPECT_TRUE(owner.GetFirstEnabledBehavior()->DoSystemEvent(event));
}

TEST(KBehavior, NeverFrequencyPassesIdleOnWithoutIdling) {
    gLog.clear();
    auto* first = new NamedBehavior("1");
    auto* second = new NamedBehavior("2");
    second->SetIdleFrequency(0);
    first->Append(second);
    first->HandleIdle(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"2.idle"}));
    EXPECT_EQ(first->GetNextIdleTime(), uint32_t(kNeverIdle));
    delete first;
}

TEST(KBehavior, NextIdleTimeFollowsTheLastIdleCall) {
    winapi::UseVirtualClock(3000000);
    NamedBehavior b("b");
    b.SetIdleFrequency(20);
    EXPECT_EQ(b.GetNextIdleTime(), TickCount()); // never idled
    b.HandleIdle(1);
    const uint32_t idled = TickCount();
    EXPECT_EQ(b.GetNextIdleTime(), idled + 20);
    b.SetEnabled(false);
    EXPECT_EQ(b.GetNextIdleTime(), uint32_t(kNeverIdle));
    winapi::UseSystemClock();
}

// Print behaviours -------------------------------------------------------------------------------

struct PrinterLog {
    bool hasPrinter = true;
    bool confirm = true;
    bool raster = false;
    std::vector<std::string> calls;
    bool deleted = false;
};
PrinterLog* gPrinterLog = nullptr;

class FakePrinter : public KPrinter {
public:
    ~FakePrinter() override { gPrinterLog->deleted = true; }
    bool DoPrintDialog() override { return Note("print dialog"), gPrinterLog->confirm; }
    bool DoPrintSetupDialog() override { return Note("setup dialog"), gPrinterLog->confirm; }
    KPort* BeginDocument() override { return Note("begin"), nullptr; }
    void EndDocument() override { Note("end"); }
    bool HasPrinter() override { return gPrinterLog->hasPrinter; }
    void SetShowRasterize(bool raster) override { gPrinterLog->raster = raster; }
    void Note(const char* what) { gPrinterLog->calls.push_back(what); }
};

class Content : public KContentHandler {
public:
    void PrintContent(KBehavior*) override {
        gPrinterLog->calls.push_back("content");
        if (fFails) Failure(1234, 0);
    }
    void PageSetupChanged(KBehavior*) override { gPrinterLog->calls.push_back("page setup"); }
    bool fFails = false;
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

class Reporter : public KApplicationServices {
public:
    KCommandHandler* GetApplicationObject() override { return nullptr; }
    KEventHandler* GetTarget() override { return nullptr; }
    void SetTarget(KEventHandler*) override {}
    void DispatchEvent(KEvent&) override {}
    void DropEventsOf(KEventHandler*) override {}
    void ReportFailure(int16_t number, int32_t context) override {
        fNumber = number;
        fContext = context;
    }
    void SetUndoRedoText(int32_t, int32_t, KCommand*, KCommand*) override {}
    void ShowAboutBox() override {}
    void DoNew(int32_t) override {}
    void DoOpen(int32_t, const TPointerList&, int32_t) override {}
    bool InModalState() override { return false; }
    void SetQuitFlag(bool) override {}
    void QuitAll() override {}
    void ArrangeWindows(int32_t) override {}
    void PollSystemEvent() override {}
    int16_t fNumber = 0;
    int32_t fContext = 0;
};

class TPrintBehaviorTest : public testing::Test {
protected:
    void SetUp() override {
        gPrinterLog = &fLog;
        SetNewPrinterFunction([]() -> KPrinter* { return new FakePrinter; });
        SetMenuCommandEnabler(&fEnabler);
        SetApplicationServices(&fReporter);
    }
    void TearDown() override {
        SetNewPrinterFunction(nullptr);
        SetMenuCommandEnabler(nullptr);
        SetApplicationServices(nullptr);
        gPrinterLog = nullptr;
    }
    PrinterLog fLog;
    Enabler fEnabler;
    Reporter fReporter;
};

TEST_F(TPrintBehaviorTest, WithoutAPrinterTheBehaviourCannotBeMade) {
    SetNewPrinterFunction(nullptr);
    EXPECT_FAILURE(TPrintBehavior behavior, -5);
    EXPECT_FAILURE(NewObjectByName("TPrintBehavior"), -5);
}

TEST_F(TPrintBehaviorTest, CommandsAreEnabledOnlyWithAUsablePrinter) {
    for (bool usable : {false, true}) {
        fLog.hasPrinter = usable;
        Content content;
        content.AddBehavior(new TPrintBehavior);
        fEnabler.fEnabled = {kPrintCommand, kPageSetupCommand};
        content.HandleSetupMenus();
        EXPECT_EQ(fEnabler.fEnabled.count(kPrintCommand), usable ? 1u : 0u);
        EXPECT_EQ(fEnabler.fEnabled.count(kPageSetupCommand), usable ? 1u : 0u);
    }
}

TEST_F(TPrintBehaviorTest, PrintRunsTheContentBetweenBeginAndEnd) {
    Content content;
    content.AddBehavior(new TPrintBehavior);
    EXPECT_TRUE(content.HandleMenuCommand(kPrintCommand));
    EXPECT_EQ(fLog.calls, (std::vector<std::string>{"print dialog", "begin", "content", "end"}));
}

TEST_F(TPrintBehaviorTest, AFailingPrintIsReportedAndTheDocumentStillEnds) {
    Content content;
    content.fFails = true;
    content.AddBehavior(new TPrintBehavior);
    EXPECT_NO_FAILURE(content.HandleMenuCommand(kPrintCommand));
    EXPECT_EQ(fLog.calls.back(), "end");
    EXPECT_EQ(fReporter.fNumber, 1234);
    EXPECT_EQ(fReporter.fContext, kPrintCommand);
}

TEST_F(TPrintBehaviorTest, CancelledDialogsDoNothingMore) {
    fLog.confirm = false;
    Content content;
    content.AddBehavior(new TPrintBehavior);
    EXPECT_TRUE(content.HandleMenuCommand(kPrintCommand));
    EXPECT_TRUE(content.HandleMenuCommand(kPageSetupCommand));
    EXPECT_EQ(fLog.calls, (std::vector<std::string>{"print dialog", "setup dialog"}));
}

TEST_F(TPrintBehaviorTest, ConfirmedPageSetupTellsTheContent) {
    Content content;
    content.AddBehavior(new TPrintBehavior);
    EXPECT_TRUE(content.HandleMenuCommand(kPageSetupCommand));
    EXPECT_EQ(fLog.calls, (std::vector<std::string>{"setup dialog", "page setup"}));
}

TEST_F(TPrintBehaviorTest, OtherCommandsPassOnAndThePrinterGoesWithTheBehaviour) {
    {
        Content content;
        content.AddBehavior(new TPrintBehavior);
        EXPECT_FALSE(content.HandleMenuCommand(5));
        EXPECT_TRUE(fLog.calls.empty());
    }
    EXPECT_TRUE(fLog.deleted);
}

TEST_F(TPrintBehaviorTest, RasterVariantIsRegisteredAndSwitchesRasterOn) {
    std::unique_ptr<KObject> object = NewObjectByName("TPrintBehaviorWithRaster");
    ASSERT_NE(dynamic_cast<TPrintBehaviorWithRaster*>(object.get()), nullptr);
    EXPECT_TRUE(fLog.raster);
}

} // namespace

}  // namespace KBehaviorTestFile
