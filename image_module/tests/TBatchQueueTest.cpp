// The batch queue: jobs run one after another in the queue's process, driven here by the
// cooperative thread manager and the stand-in's virtual clock; failures, pauses and stops end
// in the jobs' status texts; the buttons follow the queue's state; rows are deleted, cleared,
// edited and added through a chooser that a test script answers; finished output opens on a
// double click; and the behaviour keeps its window and jobs.
#include "image_module/TQueueBehavior.h"

#include "controls/KButton.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KRegion.h"
#include "framework/THeadlessSystem.h"
#include "framework/TextFormatting.h"
#include "image_module/TAAQueueBehavior.h"
#include "image_module/TBatchJob.h"
#include "image_module/TQueueRunner.h"
#include "image_module/TQueueView.h"
#include "image_module/TTessikApplication.h"
#include "image_module/tests/BatchTestSupport.h"
#include "imaging/tests/PlugInTestSupport.h"
#include "platform/winapi/Clock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace TBatchQueueTestFile {

namespace {

using imaging_test::PlugInTest;
using imaging_test::TResourceErrorTexts;

/// What the test jobs did, in order ("run a", "added b", "edit a", "copy b<-a", "gone c").
using TLog = std::vector<std::string>;

/// A job that records its calls; it fails with `failure` in `Run`, holds there (yielding)
/// while `hold` is set, and lets a run take `seconds` on the virtual clock.
class TTestJob : public TBatchJob {
public:
    // The log is held by reference and written once more by the destructor, so it must outlive the
    // job. The fixture's fLog does, being declared before fBehavior and so destroyed after it.
    TTestJob(const std::string& name, TLog& log, KFileSpec* source = nullptr)
        : TBatchJob(TString255(name.c_str()), source, nullptr), fLabel(name), fLog(log) {}
    // The entry shows when the queue deletes a job and in which order, which the delete, clear and
    // chooser tests compare.
    ~TTestJob() override { fLog.push_back("gone " + fLabel); }

    bool CanRun() override { return fCanRun; }
    // The call is logged before it can fail, so a job whose adding fails still leaves its "added"
    // entry.
    void Added() override {
        fLog.push_back("added " + fLabel);
        if (fFailAdded) Failure(-43, 0);
    }
    // A second "run" entry for the same label means that the queue started the job over. The clock
    // moves before the hold, so fSeconds = 3 adds 3000 ms however long the job then holds.
    void Run(int32_t) override {
        fLog.push_back("run " + fLabel);
        // The cast comes before the multiplication, which keeps the milliseconds in 64 bits.
        winapi::AdvanceClock(uint64_t(fSeconds) * 1000);
        while (fHold) CoYield(0);
        // Reached only when the hold was released from outside. A job paused or stopped while
        // fHold is still set leaves from within CoYield above, so its fFailure is never raised.
        if (fFailure != 0) Failure(fFailure, 0);
    }
    void EditSettings() override { fLog.push_back("edit " + fLabel); }
    // The cast is unchecked: it relies on the queue holding test jobs only, which is what Queue
    // and MakeJobForFile put there. The entry reads target first, so "copy C<-B" is C taking B's
    // settings.
    void CopySettingsFrom(TBatchJob& job) override {
        fLog.push_back("copy " + fLabel + "<-" + static_cast<TTestJob&>(job).fLabel);
    }

    std::string fLabel;
    TLog& fLog;
    int16_t fFailure = 0;
    int fSeconds = 1;
    // Read again after each yield, so a test can set it before the launch and clear it later to
    // let the job end.
    bool fHold = false;
    bool fCanRun = true;
    bool fFailAdded = false;
};

/// The behaviour of the tests: its jobs are test jobs; a file named "bad..." cannot run, one
/// named "unreadable..." fails when added.
class TTestQueueBehavior : public TQueueBehavior {
public:
    explicit TTestQueueBehavior(TLog& log) : fLog(log) {}
    // The name alone decides how the job behaves, so a test chooses the outcome through the path
    // it gives the chooser. The log label is the bare file name, as in "gone b.tga".
    TBatchJob* MakeJobForFile(KFileSpec* file) override {
        TString255 name;
        file->GetName(name);
        auto* job = new TTestJob(name.GetText(), fLog, file);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test: "bad1.tga" gives 0 and cannot run, "a.tga" gives npos and can.
        job->fCanRun = std::string(name.GetText()).rfind("bad", 0) != 0;
        job->fFailAdded = std::string(name.GetText()).rfind("unreadable", 0) == 0;
        return job;
    }
    TLog& fLog;
};

/// A chooser whose dialog a test answers: it picks `paths` and confirms or cancels.
class TScriptedChooser : public KMultiFileChooser {
public:
    TScriptedChooser(TPointerList* given, KFileEntryMaker maker) : KMultiFileChooser(given, nullptr, maker, false) {}
    // The files are added before the answer is given, so a cancelled dialog has already made jobs,
    // and the queue has to delete them again.
    bool Run() override {
        ++sRuns;
        for (const std::string& path : sPaths) AddFile(TString255(path.c_str()));
        return sConfirm;
    }
    void ReservedSlot() override {}

    // Static because the queue makes the chooser itself and a test never holds the object. The
    // values would carry over from one test to the next, so SetUp resets all three.
    static inline std::vector<std::string> sPaths;
    static inline bool sConfirm = true;
    static inline int sRuns = 0;
};

// Installed through SetQueueChooserMaker in place of the real dialog. The title and the first list
// are ignored; the caller receives a new object.
KMultiFileChooser* MakeScriptedChooser(const TString&, TPointerList&, TPointerList* queued, KFileEntryMaker maker) {
    return new TScriptedChooser(queued, maker);
}

/// The image module's application that keeps the open commands posted to it ("<kind> <path>")
/// instead of opening the files (the commands free them).
class TRecordingApplication final : public TTessikApplication {
public:
    TRecordingApplication() : TTessikApplication("QueueTest") {}
    // Open commands are turned into text and end here; any other command, or one with another
    // number, takes the base class's normal path.
    void PostCommand(KCommand* command) override {
        auto* open = dynamic_cast<KOpenFilesCommand*>(command);
        if (!open || open->GetCommandNumber() != kOpenFilesCommandNumber) return TTessikApplication::PostCommand(command);
        // List positions count from 1, so the loop includes Count() itself.
        for (int32_t i = 1; i <= open->GetFiles().Count(); ++i) {
            auto* file = static_cast<KFileSpec*>(open->GetFiles().At(i));
            TString1023 path;
            file->GetPathString(path);
            OSType type = 0;
            file->GetDocumentType(type);
            opened.push_back(std::to_string(type) + " " + path.GetText());
        }
        // The base class never sees this command, so it has to be deleted here. That must come
        // after the loop, because the file specs go with it.
        delete command;
    }
    std::vector<std::string> opened;
};

/// The virtual clock for the test's lifetime.
class TVirtualClock {
public:
    // Durations in the status texts become exact, since time passes only through AdvanceClock: in
    // a test job's Run or in the platform's pause hook.
    TVirtualClock() { winapi::UseVirtualClock(1000000); }
    ~TVirtualClock() { winapi::UseSystemClock(); }
};

class TBatchQueueTest : public PlugInTest {
protected:
    // The platform and the application come first, then the window classes and the thread manager,
    // and only then the behaviour that uses them. TearDown takes them apart with the behaviour
    // going first.
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        // A pause moves the virtual clock by its length; otherwise code that waits for time to
        // pass would see the clock stand still.
        fPlatform->SetPauseHook([](int32_t milliseconds) { winapi::AdvanceClock(uint64_t(milliseconds)); });
        fApplication = std::make_unique<TRecordingApplication>();
        InitWindowClasses();
        RegisterBatchQueueClasses();
        InitCoThreads();
        fBehavior = std::make_unique<TTestQueueBehavior>(fLog);
        // This setting is global, so TearDown puts it back to null.
        SetQueueChooserMaker(&MakeScriptedChooser);
        TScriptedChooser::sPaths.clear();
        TScriptedChooser::sConfirm = true;
        TScriptedChooser::sRuns = 0;
    }
    // Held jobs are released before anything is destroyed, because a job with fHold set would keep
    // yielding and the queue would not become idle. The behaviour goes while the thread manager,
    // the application and the platform still exist.
    void TearDown() override {
        for (int32_t i = 1; i <= Runner().CountJobs(); ++i)
            if (auto* job = dynamic_cast<TTestJob*>(Runner().GetJob(i))) job->fHold = false;
        // The limit keeps a queue that never becomes idle from hanging the whole test run.
        for (int i = 0; i < 1000 && !Runner().IsIdle(); ++i) CoYield(0);
        fBehavior.reset();
        DisposeCoThreads();
        SetQueueChooserMaker(nullptr);
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }

    // This helper and the three below dereference without a check. They need fBehavior to be set,
    // and those reaching the view also need the window, which Queue shows; tests therefore call
    // Queue first.
    TQueueRunner& Runner() { return fBehavior->GetRunner(); }
    TQueueView& View() { return *fBehavior->GetQueueView(); }
    TQueueListView& List() { return *View().GetListView(); }
    KButton& Button(OSType id) { return *View().GetButton(id); }

    /// Shows the window (menu 1600) and queues test jobs with these names.
    std::vector<TTestJob*> Queue(const std::vector<std::string>& names) {
        EXPECT_TRUE(fBehavior->DoMenuCommand(kShowQueueCommand));
        std::vector<TTestJob*> jobs;
        for (const std::string& name : names) {
            // The queue deletes the jobs it was given, so the returned pointers are borrowed: they
            // dangle once a row is deleted, the queue is cleared or the behaviour is destroyed.
            jobs.push_back(new TTestJob(name, fLog));
            Runner().AddJob(jobs.back());
        }
        // The jobs went straight to the runner and not through the Add button, so the buttons are
        // brought up to date explicitly.
        View().UpdateButtons();
        return jobs;
    }
    /// The click of a button as it reaches the queue view.
    void Press(OSType id) { Button(id).DoEvent(kPushButtonMessage, &Button(id), nullptr); }
    /// Lets the queue's process run until `done` holds (at most 1000 yields of the program).
    void RunUntil(const std::function<bool()>& done) {
        // Each yield gives the queue's process a turn. The condition is tested first, so one that
        // already holds costs no yield and changes nothing.
        for (int i = 0; i < 1000 && !done(); ++i) CoYield(0);
        // A failed assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(done());
    }
    // A paused queue counts as idle too, and the stop request may still be set when this returns;
    // the quit test yields further for that.
    void RunToIdle() {
        RunUntil([this] { return Runner().IsIdle(); });
    }
    void SelectRows(int16_t first, int16_t last) {
        KRegion cells;
        // The rectangle is top, left, bottom, right with the far edges excluded: rows 1 to 3
        // become {1, 1, 4, 2}, which is column 1 only.
        cells.AddRect({first, 1, int16_t(last + 1), 2});
        List().SetSelection(cells, false, true, true);
    }
    // Expected texts are read from the resources, so the tests check which string is used and not
    // its wording.
    static std::string Resource(int16_t id) {
        TString255 text;
        GetResourceString(text, id);
        return text.GetText();
    }
    static std::string Duration(int32_t seconds) {
        TString255 text;
        FormatDuration(seconds, text);
        return text.GetText();
    }
    static std::string Item(int16_t list, int16_t index) {
        TString255 text;
        GetIndexedString(text, list, index);
        return text.GetText();
    }
    static std::string Title(KButton& button) {
        TString255 text;
        button.GetText(text);
        return text.GetText();
    }
    // The platform keeps its calls for the whole test, so a test compares the count before and
    // after a step.
    int Alerts() const { return int(fPlatform->CallsStartingWith("DialogRun").size()); }

    // Declared first so that the virtual clock is in force before the other members exist and
    // until they are gone.
    TVirtualClock fClock;
    TLog fLog;
    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TRecordingApplication> fApplication;
    std::unique_ptr<TTestQueueBehavior> fBehavior;
};

TEST_F(TBatchQueueTest, AnEmptyQueueCannotBeLaunched) {
    Queue({});
    EXPECT_TRUE(Button('LAUN').IsDimmed());
    // The event goes to the button although it is dimmed, so the queue itself has to refuse an
    // empty launch: no process is made and its id stays 0.
    Press('LAUN');
    EXPECT_EQ(Runner().GetProcessId(), 0);
    EXPECT_FALSE(fBehavior->IsRunning());
    EXPECT_TRUE(fLog.empty());
}

TEST_F(TBatchQueueTest, AFailedJobIsRecordedAndTheNextOneStillRuns) {
    TResourceErrorTexts texts;
    std::vector<TTestJob*> jobs = Queue({"A", "B", "C"});
    // Three different durations show that each status carries its own job's time: 3, 5 and 7
    // seconds, not a running total such as 8 or 15.
    jobs[0]->fSeconds = 3;
    jobs[1]->fSeconds = 5;
    jobs[1]->fFailure = -39;
    jobs[2]->fSeconds = 7;
    Press('LAUN');
    EXPECT_TRUE(fBehavior->IsRunning());
    RunToIdle();
    EXPECT_EQ(fLog, (TLog{"added A", "added B", "added C", "run A", "run B", "run C"}));
    TErrorText error;
    ASSERT_TRUE(GetErrorText(-39, kJobErrorTextList, error));
    // The status is put together from the failure text, the error's own text, the code between its
    // two enclosing strings, and the duration in parentheses.
    EXPECT_EQ(jobs[1]->GetStatus().GetText(), Resource(kJobFailedString) + error.GetText() +
                                                  Resource(kJobCodeBeforeString) + "-39" +
                                                  Resource(kJobCodeAfterString) + "(" + Duration(5) + ")");
    EXPECT_EQ(jobs[0]->GetStatus().GetText(), Item(kJobFinishedStrings, 1) + Duration(3));
    EXPECT_EQ(jobs[2]->GetStatus().GetText(), Item(kJobFinishedStrings, 1) + Duration(7));
    EXPECT_FALSE(jobs[1]->IsRunning());
    EXPECT_FALSE(fBehavior->IsRunning());
    // One past the last of three jobs, which means that nothing is left to run; hence the dimmed
    // launch button.
    EXPECT_EQ(Runner().GetPosition(), 4);
    EXPECT_TRUE(Button('LAUN').IsDimmed());
}

TEST_F(TBatchQueueTest, PauseSuspendsTheRunningJobAndResumeRunsItAgain) {
    std::vector<TTestJob*> jobs = Queue({"A", "B", "C"});
    // B has to be still running when the button is pressed; without the hold it would finish
    // within its first turn.
    jobs[1]->fHold = true;
    Press('LAUN');
    RunUntil([&] { return jobs[1]->IsRunning(); });
    EXPECT_TRUE(Runner().IsBusy());
    EXPECT_FALSE(Button('PAUS').IsDimmed());
    Press('PAUS');
    RunToIdle();
    // Only the start of the text is compared, up to the opening parenthesis; the duration after it
    // is left open.
    EXPECT_EQ(std::string(jobs[1]->GetStatus().GetText()).rfind(Resource(kJobSuspendedString) + "(", 0), 0u)
        << jobs[1]->GetStatus().GetText();
    EXPECT_TRUE(Runner().IsIdle());
    EXPECT_TRUE(Runner().IsPaused());
    // A paused job stays the current one, whereas a stopped job is passed over.
    EXPECT_EQ(Runner().GetCurrentJob(), jobs[1]);
    EXPECT_EQ(Title(Button('PAUS')), Item(kQueueButtonStrings, 5));
    // The hold must be released before resuming, or B would wait again in its second run and the
    // queue would not reach idle by itself.
    jobs[1]->fHold = false;
    Press('PAUS');
    RunToIdle();
    // B appears twice: resuming calls Run from the beginning and does not continue the interrupted
    // call.
    EXPECT_EQ(fLog, (TLog{"added A", "added B", "added C", "run A", "run B", "run B", "run C"}));
    EXPECT_EQ(Runner().GetPosition(), 4);
    EXPECT_FALSE(Runner().IsPaused());
}

TEST_F(TBatchQueueTest, LaunchWhileAJobRunsStopsItAndTheQueue) {
    std::vector<TTestJob*> jobs = Queue({"A", "B", "C"});
    jobs[1]->fHold = true;
    Press('LAUN');
    RunUntil([&] { return jobs[1]->IsRunning(); });
    EXPECT_EQ(Title(Button('LAUN')), Item(kQueueButtonStrings, 3));
    Press('LAUN');
    RunToIdle();
    EXPECT_EQ(std::string(jobs[1]->GetStatus().GetText()).rfind(Resource(kJobStoppedString) + "(", 0), 0u)
        << jobs[1]->GetStatus().GetText();
    // The stopped job is not repeated: the position moves on to C, which waits for the next launch
    // and has no "run" entry.
    EXPECT_EQ(Runner().GetCurrentJob(), jobs[2]);
    // The request is used up when the job ends; left set, it would still be in force at the next
    // launch.
    EXPECT_FALSE(Runner().IsStopRequested());
    EXPECT_EQ(fLog, (TLog{"added A", "added B", "added C", "run A", "run B"}));
    EXPECT_EQ(Title(Button('LAUN')), Item(kQueueButtonStrings, 4));
}

TEST_F(TBatchQueueTest, AJobKilledFromWithinEndsTheProcess) {
    std::vector<TTestJob*> jobs = Queue({"A", "B"});
    // This code is treated differently from an ordinary failure such as -39, after which the next
    // job still runs: here the process ends with A and B is left untouched.
    jobs[0]->fFailure = kProcessKilledFailure;
    Press('LAUN');
    RunToIdle();
    EXPECT_EQ(fLog, (TLog{"added A", "added B", "run A"}));
    EXPECT_EQ(Runner().GetCurrentJob(), jobs[1]);
    // A start time of 0 marks a job that has not been started.
    EXPECT_EQ(jobs[1]->GetStartTime(), 0u);
}

TEST_F(TBatchQueueTest, QuittingWhileAJobRunsSuspendsItSoThatItRunsAgainFirst) {
    std::vector<TTestJob*> jobs = Queue({"A", "B", "C"});
    jobs[1]->fHold = true;
    Press('LAUN');
    RunUntil([&] { return jobs[1]->IsRunning(); });
    EXPECT_TRUE(fBehavior->DoMenuCommand(kQuitCommand));
    RunToIdle();
    // The queue can be idle before the process has finished its last steps, so the test yields on,
    // within a limit, until the stop request has been cleared.
    for (int i = 0; i < 1000 && Runner().IsStopRequested(); ++i) CoYield(0);
    EXPECT_TRUE(Runner().IsPaused());
    EXPECT_FALSE(Runner().IsStopRequested());
    // Job 2 stepped back and passed once: the queue resumes with it.
    EXPECT_EQ(Runner().GetPosition(), 2);
    EXPECT_EQ(std::string(jobs[1]->GetStatus().GetText()).rfind(Resource(kJobSuspendedString) + "(", 0), 0u);
    EXPECT_EQ(fLog, (TLog{"added A", "added B", "added C", "run A", "run B"}));
}

TEST_F(TBatchQueueTest, TheWindowIsAtLeast500WideAnd380High) {
    Queue({});
    KWindow* window = fBehavior->GetWindow();
    ASSERT_NE(window, nullptr);
    Rect16 limits; // minimum {height, width} as top-left, maximum as bottom-right
    window->GetPlacement(limits);
    EXPECT_EQ(limits.left, 500) << "minimum width";
    EXPECT_EQ(limits.top, 380) << "minimum height";
    // Only the minimum is particular to this window; the maximum stays at the framework's default.
    EXPECT_EQ(limits.right, GetDefaultSizeLimits().right) << "maximum width";
    EXPECT_EQ(limits.bottom, GetDefaultSizeLimits().bottom) << "maximum height";
}

TEST_F(TBatchQueueTest, QuittingAnIdleQueueLeavesItAlone) {
    Queue({"A"});
    EXPECT_TRUE(fBehavior->DoMenuCommand(kQuitCommand));
    // With no job running there is nothing to suspend, so quitting neither sets the pause nor
    // moves the position from its start at 1.
    EXPECT_EQ(Runner().GetPosition(), 1);
    EXPECT_FALSE(Runner().IsPaused());
}

TEST_F(TBatchQueueTest, TheButtonsFollowTheQueuesState) {
    enum class State { Idle, Busy, Stopping, Paused, Starting };
    struct Case {
        const char* name;
        State state;
        int16_t selected; // 0: none
        bool add, del, clear, settings, launch, pause;
        int16_t launchTitle, pauseTitle; // 0: unchanged
    };
    // While A runs as row 1, row 2 still accepts settings but cannot be deleted. Paused at 2, the
    // current row can be deleted but not edited, and row 3 allows both. While starting, only Add
    // is enabled and the titles stay as they were.
    const Case kCases[] = {
        {"idle", State::Idle, 0, true, false, true, false, true, false, 4, 5},
        {"idle, selected", State::Idle, 2, true, true, true, true, true, false, 4, 5},
        {"busy", State::Busy, 0, true, false, false, false, true, true, 3, 6},
        {"busy, selected", State::Busy, 2, true, false, false, true, true, true, 3, 6},
        {"stopping", State::Stopping, 0, true, false, false, false, true, true, 3, 6},
        {"stopping, selected", State::Stopping, 2, true, false, false, true, true, true, 3, 6},
        {"paused", State::Paused, 0, true, false, true, false, false, true, 4, 5},
        {"paused, current selected", State::Paused, 2, true, true, true, false, false, true, 4, 5},
        {"paused, later selected", State::Paused, 3, true, true, true, true, false, true, 4, 5},
        {"starting", State::Starting, 0, true, false, false, false, false, false, 0, 0},
    };
    std::vector<TTestJob*> jobs = Queue({"A", "B", "C"});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        jobs[0]->fHold = true;
        // The dash marks a title that was not set, so a 0 in the table can be told from a button
        // that received a text.
        Button('LAUN').SetText(TString255("-"), false);
        Button('PAUS').SetText(TString255("-"), false);
        switch (c.state) {
            case State::Idle: break;
            case State::Paused:
                // The paused state is set directly, without a process, which leaves B as the
                // current job.
                Runner().SetPosition(2);
                Runner().SetPaused(true);
                break;
            case State::Busy:
            case State::Stopping:
            case State::Starting:
                Runner().Start();
                // Without a yield the process exists but has not entered its first job, and that
                // is the starting state. The other two cases wait until A is running.
                if (c.state != State::Starting) RunUntil([&] { return jobs[0]->IsRunning(); });
                if (c.state == State::Stopping) Runner().MarkStopping();
                break;
        }
        // The selection of the previous case would otherwise remain and enable the delete and
        // settings buttons.
        List().DeselectAll(true);
        if (c.selected) SelectRows(c.selected, c.selected);
        View().UpdateButtons();
        EXPECT_EQ(!Button('ADD_').IsDimmed(), c.add);
        EXPECT_EQ(!Button('DEL_').IsDimmed(), c.del);
        EXPECT_EQ(!Button('CLEA').IsDimmed(), c.clear);
        EXPECT_EQ(!Button('SETT').IsDimmed(), c.settings);
        EXPECT_EQ(!Button('LAUN').IsDimmed(), c.launch);
        EXPECT_EQ(!Button('PAUS').IsDimmed(), c.pause);
        EXPECT_EQ(Title(Button('LAUN')), c.launchTitle ? Item(kQueueButtonStrings, c.launchTitle) : "-");
        EXPECT_EQ(Title(Button('PAUS')), c.pauseTitle ? Item(kQueueButtonStrings, c.pauseTitle) : "-");
        if (c.state == State::Stopping) {
            // Marking the queue as stopping does not itself set the stop request, so a request
            // found after the two presses could only come from the buttons.
            ASSERT_FALSE(Runner().IsStopRequested());
            Press('LAUN');
            Press('PAUS');
            EXPECT_FALSE(Runner().IsStopRequested()) << "a stopping queue ignores both";
            EXPECT_FALSE(Runner().IsPaused());
            EXPECT_TRUE(Runner().IsBusy());
        }
        // Back to an idle queue at the start.
        if (const int32_t process = Runner().GetProcessId()) {
            // The job is still held, so the process has to be ended by force. The wait is for the
            // thread itself to be gone, because the next case may start a new process.
            Runner().SetStopRequested(true);
            Runner().Abort();
            RunUntil([&] { return !CoThreadExists(process); });
            // A process killed before it first ran never gets to its job's end.
            if (c.state != State::Starting) EXPECT_FALSE(Runner().IsStopRequested());
            // A process killed before it ran leaves the request set, so it is cleared by hand for
            // the next case.
            Runner().SetStopRequested(false);
        }
        // The same three jobs serve all the cases, so the position and the pause flag go back to
        // the values of a fresh queue.
        Runner().Reset();
        Runner().SetPosition(1);
        Runner().SetPaused(false);
    }
}

TEST_F(TBatchQueueTest, DeleteRemovesTheEditableSelectedRowsAndClearRemovesAll) {
    std::vector<TTestJob*> jobs = Queue({"A", "B", "C"});
    Runner().SetPosition(2);
    SelectRows(1, 3);
    EXPECT_FALSE(Button('DEL_').IsDimmed());
    EXPECT_TRUE(Button('SETT').IsDimmed()) << "row 1 lies before the position";
    Press('DEL_');
    // Rows go from the last to the first, C before B, so removing one does not shift the numbers
    // of those still to be removed. A lies before position 2 and stays.
    EXPECT_EQ(fLog, (TLog{"added A", "added B", "added C", "gone C", "gone B"}));
    ASSERT_EQ(Runner().CountJobs(), 1);
    EXPECT_EQ(Runner().GetJob(1), jobs[0]);
    EXPECT_EQ(List().GetRowCount(), 1);
    // A row number of 0 means that nothing is selected.
    EXPECT_EQ(List().GetFirstSelectedRow(), 0);
    EXPECT_TRUE(Button('DEL_').IsDimmed());
    // Unlike Delete, Clear also takes jobs before the position, and the position returns to 1.
    Press('CLEA');
    EXPECT_EQ(Runner().CountJobs(), 0);
    EXPECT_EQ(List().GetRowCount(), 0);
    EXPECT_EQ(Runner().GetPosition(), 1);
    EXPECT_EQ(fLog.back(), "gone A");
    EXPECT_TRUE(Button('CLEA').IsDimmed());
}

TEST_F(TBatchQueueTest, SettingsOfTheFirstSelectedJobGoToTheOtherEditableOnes) {
    Queue({"A", "B", "C", "D"});
    SelectRows(2, 4);
    EXPECT_TRUE(View().HasMultipleSelection());
    Press('SETT');
    // B is edited before the copying starts, so C and D receive the new settings. A is not
    // selected and is not touched.
    EXPECT_EQ(fLog, (TLog{"added A", "added B", "added C", "added D", "edit B", "copy C<-B", "copy D<-B"}));
}

TEST_F(TBatchQueueTest, TheChooserAddsJobsAndRefusesThoseThatCannotRun) {
    Queue({});
    const std::string a = fFolderPath + "a.tga";
    TScriptedChooser::sPaths = {a};
    Press('ADD_');
    Press('ADD_');
    ASSERT_EQ(Runner().CountJobs(), 2) << "a file already queued is queued again";
    EXPECT_EQ(List().GetRowCount(), 2);

    TScriptedChooser::sPaths = {fFolderPath + "b.tga"};
    TScriptedChooser::sConfirm = false;
    fLog.clear();
    Press('ADD_');
    EXPECT_EQ(Runner().CountJobs(), 2);
    EXPECT_EQ(fLog, (TLog{"gone b.tga"})) << "cancelling deletes the jobs it made";

    // The count grows from 2 to 3: both "bad" files are refused and get no row, while the
    // unreadable one keeps its row and shows the failure as its status.
    TScriptedChooser::sPaths = {fFolderPath + "bad1.tga", fFolderPath + "unreadable.tga", fFolderPath + "bad2.tga"};
    TScriptedChooser::sConfirm = true;
    const int alerts = Alerts();
    Press('ADD_');
    EXPECT_EQ(Alerts() - alerts, 1) << "one alert for all the refused files";
    ASSERT_EQ(Runner().CountJobs(), 3);
    std::string status = Runner().GetJob(3)->GetStatus().GetText();
    EXPECT_EQ(status, kCouldNotReadText);
    EXPECT_EQ(List().GetRowCount(), 3);
}

TEST_F(TBatchQueueTest, TheSecondCharacterOfTheAddTitleOpensTheChooser) {
    Queue({});
    const std::string title = Title(Button('ADD_'));
    ASSERT_GT(title.size(), 1u);
    KEvent key(nullptr);
    // The case of the character is flipped, a 'd' becoming 'D' and a 'D' becoming 'd', which shows
    // that the shortcut ignores case.
    key.fCharacter = uint16_t(std::toupper(uint8_t(title[1])) == title[1] ? std::tolower(uint8_t(title[1]))
                                                                          : std::toupper(uint8_t(title[1])));
    EXPECT_TRUE(View().DoKeyEvent(key));
    EXPECT_EQ(TScriptedChooser::sRuns, 1);
    key.fCharacter = uint16_t(title[0] == 'z' ? 'y' : 'z');
    View().DoKeyEvent(key);
    EXPECT_EQ(TScriptedChooser::sRuns, 1);
}

TEST_F(TBatchQueueTest, ADoubleClickOpensTheOutputOfAFinishedJobOnly) {
    std::vector<TTestJob*> jobs = Queue({"A", "B", "C"});
    for (TTestJob* job : jobs) {
        // All three jobs have an output file, so it is the state of the job that decides whether a
        // double click opens it, not a missing file.
        KFileSpec* output = NewFileSpec();
        output->SetPath((fFolderPath + "out.bmp").c_str(), false);
        job->SetFileSpec(output);
    }
    jobs[1]->fHold = true;
    Press('LAUN');
    RunUntil([&] { return jobs[1]->IsRunning(); });
    struct Case {
        int16_t row;
        bool opens;
    };
    const std::string path = fFolderPath + "out.bmp";
    // At this moment A has finished, B is running and C is still waiting.
    for (const Case c : {Case{1, true}, Case{2, false}, Case{3, false}}) {
        SCOPED_TRACE(c.row);
        fApplication->opened.clear();
        List().DeselectAll(false);
        SelectRows(c.row, c.row);
        List().DoEvent(kTableDoubleClickEvent, &List(), nullptr);
        OSType type = 0;
        // The type is asked of the file spec in the same way as in PostCommand, so the expected
        // entry has the same form as the recorded one.
        jobs[0]->GetOutputSpec()->GetDocumentType(type);
        EXPECT_EQ(fApplication->opened,
                  c.opens ? std::vector<std::string>{std::to_string(type) + " " + path} : std::vector<std::string>{});
    }
    jobs[1]->fHold = false;
}

TEST_F(TBatchQueueTest, AFailureWhileBuildingTheStatusLeavesTheFixedText) {
    // Both text lookups fail with -108, so a second failure occurs while the status for the job's
    // own -39 is being built. The fixed text has to do without any lookup.
    struct TRaisingServices final : KFailureAlertServices {
        bool GetErrorRanges(int16_t, std::span<const uint8_t>&) override {
            Failure(-108, 0);
            return false;
        }
        bool GetIndexedString(int16_t, int16_t, TErrorText&) override {
            Failure(-108, 0);
            return false;
        }
        bool GetCommandText(int16_t, TErrorText&) override { return false; }
        void ShowAlert(int16_t, const TErrorText&, const TErrorText&, const TErrorText&) override {}
    } raising;
    KFailureAlertServices* saved = SetFailureAlertServices(&raising);
    std::vector<TTestJob*> jobs = Queue({"A"});
    jobs[0]->fFailure = -39;
    Press('LAUN');
    RunToIdle();
    // The services object lives on this test's stack, so the former one must be put back before
    // the test returns. A failed assertion in RunToIdle does not skip this line.
    SetFailureAlertServices(saved);
    EXPECT_STREQ(jobs[0]->GetStatus().GetText(), kNoMemoryStatusText);
}

TEST_F(TBatchQueueTest, TheWindowIsMadeOnceAndKeepsItsRowsWhenClosed) {
    Queue({"A", "B"});
    TBatchQueueWindow* window = fBehavior->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsVisible());
    window->Close();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(fBehavior->DoMenuCommand(kShowQueueCommand));
    EXPECT_EQ(fBehavior->GetWindow(), window);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(List().GetRowCount(), 2);
    // Emptied so that only the deletions caused by destroying the behaviour are compared; they run
    // from the last job to the first.
    fLog.clear();
    fBehavior.reset();
    EXPECT_EQ(fLog, (TLog{"gone B", "gone A"}));
    EXPECT_EQ(GetQueueBehavior(), nullptr);
    // TearDown calls Runner(), which dereferences fBehavior, so a new behaviour has to stand in
    // its place.
    fBehavior = std::make_unique<TTestQueueBehavior>(fLog);
}

TEST_F(TBatchQueueTest, TheQueueFileTypesAreTheInstalledBehavioursOrTheFrameworks) {
    TPointerList types;
    fApplication->InstallQueueBehavior();
    fApplication->GetFileTypes(kQueueFileTypesKind, types);
    EXPECT_EQ(types.Count(), 0) << "the plain queue offers none";
    fApplication->RemoveQueueBehavior();
    fApplication->GetFileTypes(kQueueFileTypesKind, types);
    EXPECT_GT(types.Count(), 0);
    // The entries belong to the caller and the list does not free them, so each is deleted as the
    // type it was made as.
    for (int32_t i = 1; i <= types.Count(); ++i) delete static_cast<KFileType*>(types.At(i));
}

TEST_F(TBatchQueueTest, TheClassesAreRegisteredByName) {
    for (const char* name : {"TQueueBehavior", "TQueueListView", "TQueueView", "TBatchQueueWindow"}) {
        SCOPED_TRACE(name);
        // The key 0 leaves the name to identify the class; the object made is freed at the end of
        // the statement.
        EXPECT_NE(NewObjectByKeyOrName(0, name), nullptr);
    }
}

} // namespace

}  // namespace TBatchQueueTestFile
