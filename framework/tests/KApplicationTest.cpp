/*
 * Drives a KApplication against a headless platform that writes down the calls it receives, then
 * compares that record, the event queue and the recorded failures with what is expected. A test
 * either goes through StartUp and Terminate, or constructs the application directly, feeds it
 * posted events or queued platform input, steps it with Run, ProcessNextEvent, PollSystemEvent or
 * DispatchEvent, and deletes it. The application, its context and the developer switches are
 * process-wide, so a test has to undo what it installs before the next one starts. The platform is
 * created before the application and must outlive it, because the application's destructor still
 * writes to the record. The last two tests stand apart: they check the string functions that find
 * and replace a marked part of a text.
 */
#include "framework/KApplication.h"

#include "foundation/AppContext.h"
#include "foundation/CoThreads.h"
#include "foundation/DeferredFailure.h"
#include "foundation/FailureAlert.h"
#include "foundation/KEvent.h"
#include "foundation/Memory.h"
#include "foundation/ResourceFile.h"
#include "foundation/Threads.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KFloatWindow.h"
#include "framework/KSystem.h"
#include "framework/KToolTipBehavior.h"
#include "framework/KTracker.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace KApplicationTestFile {

namespace {

// The application with its hooks recorded in the platform's record.
class TRecordingApplication : public KApplication {
public:
    // Keeps only a reference to the platform, so the platform must still exist when the
    // application is destroyed and records its last entry.
    explicit TRecordingApplication(THeadlessPlatform& platform) : fPlatform(platform) {}
    ~TRecordingApplication() override { fPlatform.Record("~Application"); }

    // Like the other forwarding overrides, it records first and calls the base afterwards, so
    // whatever the base step causes appears below its own name in the record. Swapping the two
    // lines would change the order the start-up test expects.
    void InitMenus() override {
        fPlatform.Record("InitMenus");
        KApplication::InitMenus();
    }
    void FreeMenus() override {
        fPlatform.Record("FreeMenus");
        KApplication::FreeMenus();
    }
    void InitFramework(OSType fileType, OSType creator) override {
        fPlatform.Record("InitFramework");
        KApplication::InitFramework(fileType, creator);
    }
    void MakeToolWindow() override {
        fPlatform.Record("MakeToolWindow");
        KApplication::MakeToolWindow();
    }
    // Start-up state can only be sampled from inside the loop, since Terminate has freed it by the
    // time the record is compared. The two flags are therefore taken here, before the base loop
    // starts.
    void Run() override {
        fPlatform.Record("Run");
        chainDuringRun =
            GetResourceChain() != nullptr && GetAppContext()->GetCurrentChain() == GetResourceChain();
        coThreadsDuringRun = GetCoThreadManager() != nullptr;
        KApplication::Run();
    }
    // Stops at the record and does not call the base, so no document is created; the command
    // number in the entry shows which command arrived. QuitAll below is cut short in the same way.
    void DoNew(int32_t command) override { fPlatform.Record("DoNew " + std::to_string(command)); }
    void QuitAll() override { fPlatform.Record("QuitAll"); }
    // Notes the number before the base decides whether to show anything. A failure can therefore
    // be in this list while the alert count stays 0, which the silent-failure test relies on.
    void ReportFailure(int16_t number, int32_t message) override {
        reported.push_back(number);
        KApplication::ReportFailure(number, message);
    }
    // With the flag off, the start command does not add a new-document step to the run, so a test
    // sees just the events it posted itself.
    void SetOpenUntitledAtStart(bool open) { fOpenUntitledAtStart = open; }
    // Puts the idle phase back to 0 from outside the loop, for tests that call PollSystemEvent
    // themselves without Run.
    void BeginIdlePeriod() { fIdlePhase = 0; }

    // Failure numbers in the order they were reported. Read them before Terminate or delete, as
    // they go away with the application.
    std::vector<int16_t> reported;
    bool chainDuringRun = false;
    bool coThreadsDuringRun = false;

private:
    THeadlessPlatform& fPlatform;
};

// A posted event that runs a piece of the test.
class TTestEvent : public KPostedEvent {
public:
    // The body usually captures the test's locals by reference, so those must live until the event
    // has run or been freed. Priority decides the place in the queue: a lower number runs earlier,
    // and equal numbers run in the order posted.
    TTestEvent(int32_t priority, std::function<void()> body)
        : KPostedEvent(1000, nullptr, nullptr), fBody(std::move(body)) {
        SetPriority(priority);
    }
    void Process() override { fBody(); }

private:
    std::function<void()> fBody;
};

// A handler between the target and the application: records what reaches it.
class TRecordingHandler : public KEventHandler {
public:
    explicit TRecordingHandler(THeadlessPlatform& platform) : fPlatform(platform) {}
    // Records the key and then lets the base pass it along the handler chain, so a key the target
    // does not use can still reach the application.
    bool DoKeyEvent(KEvent& event) override {
        fPlatform.Record("key " + std::to_string(event.fCharacter));
        return KEventHandler::DoKeyEvent(event);
    }
    // Returns true without calling the base: the command key counts as handled and goes no further
    // along the chain.
    bool DoCommandKey(KEvent& event) override {
        fPlatform.Record("command key " + std::to_string(event.fCharacter));
        return true;
    }
    bool DoMenuCommand(int32_t command) override {
        fPlatform.Record("menu " + std::to_string(command));
        return KEventHandler::DoMenuCommand(command);
    }
    // Collects the phases it is given and returns false, which leaves the rest of the chain its
    // share of idle time.
    bool DoIdle(int32_t phase) override {
        phases.push_back(phase);
        return false;
    }
    // Counts the calls, which shows whether setting the same target again is treated as a change.
    void BecameTarget() override {
        ++becameTarget;
        KEventHandler::BecameTarget();
    }
    std::vector<int32_t> phases;
    int becameTarget = 0;

private:
    THeadlessPlatform& fPlatform;
};

// Builds a key-down event on the heap. Whoever queues or dispatches it hands it over, so the tests
// never delete it themselves.
KEvent* NewKeyEvent(uint16_t character, bool ctrl = false) {
    auto* event = new KEvent(nullptr);
    event->fType = kKeyDownEvent;
    event->fCharacter = character;
    event->fCommandModifier = ctrl;
    return event;
}

// A program folder with (or without) a copy of the program's resource file.
class ProgramFolder {
public:
    // Creates a temporary folder and, on request, copies the resource file into it under the name
    // that belongs to a program called tessera. No program file is written: ProgramPath only names
    // where it would be.
    explicit ProgramFolder(bool withResourceFile) : fFolder("tessera-framework") {
        if (withResourceFile) std::filesystem::copy_file(TESSERA_DTA_PATH, fFolder.File("tessera.DTA"));
    }
    std::string ProgramPath() const { return fFolder.File("tessera"); }
    // The stream is a temporary, so the file is closed and on disk when the statement ends, before
    // StartUp looks for it.
    void AddFile(const char* name) const { std::ofstream(fFolder.File(name)) << "x"; }

private:
    TempFolder fFolder;
};

// The program's resource file as the current chain for a test's lifetime (the framework reads
// its file types from it).
class ProgramResources {
public:
    ProgramResources() {
        // The context has to exist first, because the opened chain is stored in it on the next
        // line.
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
    }
    ~ProgramResources() { FreeAppContext(); }
    // Not copyable: a second copy would free the one process-wide context twice.
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;
};

// The developer switches are process-wide: put them back after a test that found them.
void ClearDeveloperSwitches() {
    SetFailureDebugFlag(false);
    SetMemoryDebugMode(false);
    SetForceSMPSwitch(false);
}

} // namespace

// Start-up and tear-down ------------------------------------------------------------------------

TEST(KApplication, StartUpRunsItsStepsInOrderAndTearsDownInOrder) {
    // The folder holds a resource file, so start-up gets past opening it and goes through to the
    // loop.
    ProgramFolder folder(true);
    THeadlessPlatform platform(folder.ProgramPath().c_str());
    platform.QueueMenuCommand(36); // the user quits at once
    auto* application = new TRecordingApplication(platform);
    application->StartUp();
    EXPECT_TRUE(application->chainDuringRun);
    EXPECT_TRUE(application->coThreadsDuringRun);
    EXPECT_TRUE(application->reported.empty());
    // Terminate destroys the application, as the ~Application entry below shows, so its members
    // are checked before this call and only the platform and the global getters after it.
    application->Terminate();

    // Cuts the 7 letters of "tessera" off the path and leaves the folder with its closing slash,
    // so a file name can be appended directly.
    const std::string beside = folder.ProgramPath().substr(0, folder.ProgramPath().size() - 7);
    // The whole record is compared, so an added, lost or moved platform call fails the test. The
    // message window opens before the menus are made and closes only after Run has begun, because
    // the start command closes it from inside the loop.
    const std::vector<std::string> expected = {
        "NewSystem",
        "Init",
        "Exists " + beside + "debug.dbg",
        "Exists " + beside + "forcesmp.dbg",
        "GetUIMetrics",
        "Exists " + beside + "tessera.OVR",
        "CanRun",
        "CheckRequirements 1",
        "LoadCharTranslationResource",
        "DialogRun 3800 modeless", // the start-up message window ...
        "InitMenus",
        "InitFramework",
        "MakeToolWindow",
        "MakeFrameBrush",
        "ShowFrame",
        "Run",
        "DialogClose 3800", // ... closed by the start command
        "DoNew 10",
        "QuitAll",
        "FreeMenus",
        "FreeCharTranslationResource",
        "~Application",
        "Shutdown",
    };
    std::vector<std::string> calls = platform.Calls();
    // Keeps what stands before the first colon. An entry without one stays whole, since find then
    // returns npos and substr takes everything.
    for (std::string& call : calls) call = call.substr(0, call.find(':')); // no dialog item texts
    EXPECT_EQ(expected, calls);
    EXPECT_EQ(nullptr, GetApplication());
    EXPECT_EQ(nullptr, GetApplicationServices());
    EXPECT_EQ(nullptr, GetAppContext());
    EXPECT_EQ(nullptr, GetCoThreadManager());
    EXPECT_EQ(nullptr, platform.GetSystem()); // freed by the tear-down
}

TEST(KApplication, StartUpOpensTheResourceFileBesideTheProgram) {
    // The build lays the program out in build/bin with tessera.DTA beside it.
    const std::string dta = TESSERA_DTA_PATH;
    // Dropping the 4 characters of ".DTA" gives the path of the program next to the real resource
    // file, so this test needs no copied folder.
    const std::string program = dta.substr(0, dta.size() - 4);
    THeadlessPlatform platform(program.c_str());
    platform.QueueMenuCommand(36);
    auto* application = new TRecordingApplication(platform);
    application->StartUp();
    EXPECT_TRUE(application->chainDuringRun);
    EXPECT_TRUE(platform.CallsStartingWith("ReportMissingFile").empty());
    application->Terminate();
}

TEST(KApplication, MissingResourceFileGivesOneMissingFileAlertAndEndsStartUp) {
    ProgramFolder folder(false);
    TAlertRecorder alerts; // a repeat within 180 ticks only beeps: that counts too
    THeadlessPlatform platform(folder.ProgramPath().c_str());
    auto* application = new TRecordingApplication(platform);
    // Returns normally although the file is missing. The problem goes to the platform as
    // ReportMissingFile and not through ReportFailure, which is why both the reported list and the
    // alert count stay empty.
    application->StartUp();
    EXPECT_TRUE(application->reported.empty());
    EXPECT_EQ(0u, alerts.Count());
    application->Terminate();

    const std::string beside = folder.ProgramPath().substr(0, folder.ProgramPath().size() - 7);
    EXPECT_EQ(std::vector<std::string>{"ReportMissingFile " + beside + "tessera.DTA"},
              platform.CallsStartingWith("ReportMissingFile"));
    // Nothing after the resource file: no menus, no loop; the tear-down still runs.
    EXPECT_TRUE(platform.CallsStartingWith("CanRun").empty());
    // Even an ended start-up has to be followed by Terminate; the checks after it show that the
    // globals are cleared and Shutdown is the last call.
    EXPECT_TRUE(platform.CallsStartingWith("Run").empty());
    EXPECT_EQ("Shutdown", platform.Calls().back());
    EXPECT_EQ(nullptr, GetApplication());
    EXPECT_EQ(nullptr, GetCoThreadManager());
}

TEST(KApplication, DeveloperSwitchFilesBesideTheProgramAreFound) {
    struct Case {
        std::vector<const char*> files;
        bool debug, forceSMP;
    };
    // The first case has no switch file and proves that neither switch is on by default. The other
    // two each set one switch and check that the other stays off.
    const Case kCases[] = {{{}, false, false}, {{"debug.dbg"}, true, false}, {{"forcesmp.dbg"}, false, true}};
    for (const Case& c : kCases) {
        ProgramFolder folder(false);
        for (const char* name : c.files) folder.AddFile(name);
        THeadlessPlatform platform(folder.ProgramPath().c_str());
        auto* application = new TRecordingApplication(platform);
        application->StartUp(); // ends at the missing resource file, after the switches
        // The one file debug.dbg has to set two separate flags, the application's debug switch and
        // the failure code's debug flag, so both are compared with the same expected value.
        EXPECT_EQ(c.debug, IsDebugSwitchSet());
        EXPECT_EQ(c.debug, IsFailureDebugFlagSet());
        EXPECT_EQ(c.forceSMP, IsForceSMPSwitchSet());
        application->Terminate();
        // Needed within the loop too: a flag left on by the debug.dbg case would still be set when
        // the forcesmp.dbg case expects it off.
        ClearDeveloperSwitches();
    }
}

TEST(KApplication, RequirementsShortfallIsReportedOnceAndEndsStartUp) {
    struct Case {
        int16_t code, failure;
    };
    // Pairs the code returned by the requirements check with the failure it turns into. Codes 36
    // and 37 share -30017. Code 99 has no number of its own, yet the hook is still called once
    // with 0, so the expected list is {0} and not empty.
    const Case kCases[] = {{34, -30003}, {35, -30004}, {36, -30017}, {37, -30017}, {99, 0}};
    for (const Case& c : kCases) {
        ProgramFolder folder(true);
        THeadlessPlatform platform(folder.ProgramPath().c_str());
        platform.SetRequirementsCode(c.code);
        auto* application = new TRecordingApplication(platform);
        application->StartUp();
        EXPECT_EQ(std::vector<int16_t>{c.failure}, application->reported) << c.code;
        EXPECT_TRUE(platform.CallsStartingWith("Run").empty());
        // Counted before Terminate, so this one FreeMenus comes from start-up giving up and not
        // from the later tear-down.
        EXPECT_EQ(1u, platform.CallsStartingWith("FreeMenus").size());
        application->Terminate();
    }
}

TEST(KApplication, NoSystemObjectFailsTheConstructor) {
    // The declaration itself is the tested expression: the constructor raises -5, and no
    // half-built application may stay registered as the current one.
    EXPECT_FAILURE(KApplication application, -5); // no platform installed
    EXPECT_EQ(nullptr, GetApplication());
}

// The queue and the loop --------------------------------------------------------------------------

TEST(KApplication, EventsRunByPriorityAroundThePollCommand) {
    // InitFramework reads its file types from the current resource chain, so the resources must be
    // in place before it is called.
    ProgramResources resources;
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    application->SetOpenUntitledAtStart(false);
    application->InitFramework('TEXT', 'VTRE'); // queues the poll command

    std::vector<std::string> ran;
    // Each event notes how many polls had taken place when it ran, which makes the poll command's
    // place in the order visible. The name is captured by value because it is a parameter of this
    // lambda and is gone when the event runs.
    auto post = [&](const char* name, int32_t priority) {
        application->PostEvent(new TTestEvent(priority, [&ran, &platform, name] {
            ran.push_back(std::string(name) + " after " + std::to_string(platform.CountPolls()) + " polls");
        }));
    };
    post("a", 64);
    post("b", 10);
    post("c", 64);
    post("d", 95);
    auto* quit = new KQuitCommand;
    // Gives the quit the same priority as "d". Posted later, it runs after "d"; ahead of it, the
    // loop would end before "d" was reached.
    quit->SetPriority(95);
    application->PostEvent(quit);
    application->Run();

    // Posted as a, b, c, d with priorities 64, 10, 64, 95: b goes first, a and c keep their
    // posting order, then the poll command runs once, and d sees a count of 1. The poll was queued
    // before them all, so it is its priority that puts it behind the 64s.
    const std::vector<std::string> expected = {"b after 0 polls", "a after 0 polls", "c after 0 polls",
                                               "d after 1 polls"};
    EXPECT_EQ(expected, ran);
    EXPECT_TRUE(application->IsQuitting());
    delete application;
}

TEST(KApplication, FailureInNestedEventIsReportedOnceAndTheLoopGoesOn) {
    THeadlessPlatform platform("/nowhere/tessera");
    TAlertRecorder alerts; // a repeat within 180 ticks only beeps: that counts too
    auto* application = new TRecordingApplication(platform);
    application->SetOpenUntitledAtStart(false);

    std::vector<std::string> ran;
    application->PostEvent(new TTestEvent(64, [&] {
        ran.push_back("outer");
        // A modal loop inside the event: its step processes the failing event.
        application->PostEvent(new TTestEvent(10, [&] {
            ran.push_back("inner");
            Failure(-30001, 0);
            ran.push_back("not reached");
        }));
        // The failure leaves through this call and abandons the outer event as well, so "outer
        // goes on" must not show up in the list. Run is where it is caught and reported, once for
        // both levels.
        application->ProcessNextEvent();
        ran.push_back("outer goes on");
    }));
    application->PostEvent(new TTestEvent(64, [&] { ran.push_back("next"); }));
    application->PostEvent(new KQuitCommand);
    application->Run();

    EXPECT_EQ((std::vector<std::string>{"outer", "inner", "next"}), ran);
    EXPECT_EQ(std::vector<int16_t>{-30001}, application->reported);
    EXPECT_EQ(1u, alerts.Count());
    // Two events were being processed when the failure was raised. The count must be back at 0, or
    // later events would look as if they ran inside a modal loop.
    EXPECT_EQ(0, application->GetProcessingDepth());
    delete application;
}

// A drag that notes whether it ran and when it is freed.
class TNotingTracker : public KTracker {
public:
    // Writes to a log owned by the test, and does so even from its destructor, so the log must
    // live until the tracker is freed. The test deletes the application while the log still
    // exists.
    TNotingTracker(std::vector<std::string>& log, std::string name)
        : KTracker(1500, nullptr, false, false, nullptr, nullptr, nullptr, {}), fLog(log), fName(std::move(name)) {}
    ~TNotingTracker() override { fLog.push_back(fName + " freed"); }
    // Returning the tracker keeps the drag going and returning null ends it without a command.
    // With the button up, a drag that does start logs phase 0 and then phase 2 directly.
    KCommand* TrackMouse(int32_t phase, Point32&, Point32&, Point32&, bool) override {
        fLog.push_back(fName + " phase " + std::to_string(phase));
        return phase == kTrackEnd ? nullptr : this; // the button is up: it ends with no command
    }

private:
    std::vector<std::string>& fLog;
    std::string fName;
};

TEST(KApplication, NoTrackerOutlivesAReportedFailure) {
    // A mouse-down posts its drag; a failure under it is reported with an alert, which takes the
    // button's release: the drag that would follow the press must not start after it.
    struct Case {
        const char* name;
        bool failInTheMouseDown; ///< else in an event the mouse-down posted before its drag
    };
    for (const Case c : {Case{"failure in the mouse-down", true}, Case{"failure in a later event", false}}) {
        SCOPED_TRACE(c.name);
        THeadlessPlatform platform("/nowhere/tessera");
        TAlertRecorder alerts;
        auto* application = new TRecordingApplication(platform);
        application->SetOpenUntitledAtStart(false);
        std::vector<std::string> log;
        application->PostEvent(new TTestEvent(64, [&] {
            // Priority 10 makes this event run before the drag, so the failure strikes after the
            // mouse-down has finished but while its drag is still queued.
            if (!c.failInTheMouseDown)
                application->PostEvent(new TTestEvent(10, [] { Failure(-30003, 0); }));
            application->PostEvent(new TNotingTracker(log, "drag"));
            // An ordinary event queued along with the drag. It must survive the failure: only the
            // tracker is dropped, not the rest of the queue.
            application->PostEvent(new TTestEvent(64, [&] { log.push_back("next event"); }));
            if (c.failInTheMouseDown) Failure(-30003, 0);
        }));
        // Priority 90 holds this back until the failure has been reported and "next event" has
        // run. Its drag must then start normally, which shows that the dropping ends with the
        // failure.
        application->PostEvent(new TTestEvent(90, [&] {
            application->PostEvent(new TNotingTracker(log, "later drag"));
            application->PostEvent(new KQuitCommand);
        }));
        application->Run();
        // "drag freed" comes first and without any phase line, so the first drag was deleted
        // unstarted. The same log is expected for both cases.
        EXPECT_EQ((std::vector<std::string>{"drag freed", "next event", "later drag phase 0", "later drag phase 2",
                                            "later drag freed"}),
                  log);
        EXPECT_EQ(std::vector<int16_t>{-30003}, application->reported);
        delete application;
    }
}

TEST(KApplication, AFailureKeptWhereItCouldNotBeRaisedIsReportedAfterItsEvent) {
    // A block deleted twice keeps its failure (a delete-expression may not raise): the event
    // goes on, the failure is reported when it ends, and the loop goes on.
    THeadlessPlatform platform("/nowhere/tessera");
    TAlertRecorder alerts;
    auto* application = new TRecordingApplication(platform);
    application->SetOpenUntitledAtStart(false);
    std::vector<std::string> ran;
    application->PostEvent(new TTestEvent(64, [&] {
        // Stores the failure and returns, unlike Failure, so the push below still runs. The loop
        // picks the stored failure up once this event is over, before the outcome is checked as
        // one report and one alert.
        DeferFailure(-9, 0);
        ran.push_back("event goes on");
    }));
    application->PostEvent(new TTestEvent(64, [&] { ran.push_back("next"); }));
    application->PostEvent(new KQuitCommand);
    application->Run();
    EXPECT_EQ((std::vector<std::string>{"event goes on", "next"}), ran);
    EXPECT_EQ(std::vector<int16_t>{-9}, application->reported);
    EXPECT_EQ(1u, alerts.Count());
    delete application;
}

TEST(KApplication, SilentFailureIsNotShown) {
    THeadlessPlatform platform("/nowhere/tessera");
    TAlertRecorder alerts; // a repeat within 180 ticks only beeps: that counts too
    auto* application = new TRecordingApplication(platform);
    application->SetOpenUntitledAtStart(false);
    // The two events differ only in their number. With 0 the hook is not called at all; with
    // -30002 it is called, but the silent message keeps the alert from being shown.
    application->PostEvent(new TTestEvent(64, [] { Failure(0, kSilentFailureMessage); }));
    application->PostEvent(new TTestEvent(64, [] { Failure(-30002, kSilentFailureMessage); }));
    application->PostEvent(new KQuitCommand);
    application->Run();
    EXPECT_EQ(std::vector<int16_t>{-30002}, application->reported); // code 0 is never reported
    EXPECT_EQ(0u, alerts.Count());
    delete application;
}

TEST(KApplication, FailureBeforeRunPassesToTheCaller) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    application->PostEvent(new TTestEvent(64, [] { Failure(-30005, 0); }));
    // Outside Run nobody reports the failure: it reaches the caller and the reported list stays
    // empty. The depth is left at 1, where a failure caught by Run brings it back to 0.
    EXPECT_FAILURE(application->ProcessNextEvent(), -30005);
    EXPECT_TRUE(application->reported.empty());
    EXPECT_EQ(1, application->GetProcessingDepth());
    delete application;
}

/// A file spec that counts the live ones.
class TCountedFileSpec final : public THeadlessFileSpec {
public:
    // Counts itself in and out of the test's variable, so a file that is never freed leaves the
    // count above 0 and one freed twice takes it below.
    explicit TCountedFileSpec(int& live) : fLive(live) { ++fLive; }
    ~TCountedFileSpec() override { --fLive; }

private:
    int& fLive;
};

TEST(KApplication, AnOpenCommandOwnsItsFilesUntilTheOpeningTakesThem) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    // Covers both ways a command can end: deleted without having run, when it must free the files
    // itself, and deleted after DoIt, when the files have changed hands and it must leave them
    // alone.
    for (const bool runs : {false, true}) {
        int live = 0;
        TPointerList files;
        for (const char* path : {"/docs/one.scn", "/docs/two.scn"}) {
            auto* file = new TCountedFileSpec(live);
            file->SetPath(path, false);
            files.Append(file);
        }
        auto* open = new KOpenFilesCommand(20, files, 'TEXT', DeleteFileSpec);
        // Run: the opening takes every file (no document opens them here: it frees them).
        if (runs) (void)CatchRaisedFailure([&] { open->DoIt(); });
        delete open;
        EXPECT_EQ(0, live) << runs;
    }
    delete application;
}

TEST(KApplication, StartupFilesBecomeOneOpenCommandElseOneNewDocument) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    auto* first = new THeadlessFileSpec; // the open command takes them
    auto* second = new THeadlessFileSpec;
    first->SetPath("/docs/one.scn", false);
    second->SetPath("/docs/two.scn", false);
    auto* files = new TPointerList;
    files->Append(first);
    files->Append(second);
    // Hands over the heap-allocated list together with its files. OpenStartupDocuments uses it up,
    // which the consumed flag confirms.
    SetStartupFileList(files);
    application->OpenStartupDocuments();
    EXPECT_TRUE(WasStartupFileListConsumed());
    ASSERT_EQ(1, application->GetEventQueue().Count());
    // The queue counts from 1, so the first event is At(1) and the one added by the second call is
    // At(2).
    auto* open = dynamic_cast<KOpenFilesCommand*>(application->GetEventQueue().At(1));
    ASSERT_NE(nullptr, open);
    EXPECT_EQ(20, open->GetCommandNumber());
    EXPECT_EQ(2, open->GetFiles().Count());

    application->OpenStartupDocuments(); // the list is gone: a new document instead
    ASSERT_EQ(2, application->GetEventQueue().Count());
    auto* fresh = dynamic_cast<KNewCommand*>(application->GetEventQueue().At(2));
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(10, fresh->GetCommandNumber());
    delete application;
}

TEST(KApplication, QuittingEndsTheLoop) {
    ProgramResources resources;
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    application->SetOpenUntitledAtStart(false);
    application->InitFramework('TEXT', 'VTRE');
    // The command waits in the platform until the poll command, queued by InitFramework, fetches
    // it. Without InitFramework nothing in this test would poll for it.
    platform.QueueMenuCommand(36);
    application->Run();
    EXPECT_TRUE(application->IsQuitting());
    EXPECT_EQ(1u, platform.CallsStartingWith("QuitAll").size());
    EXPECT_FALSE(application->CanInteract()); // the loop ended inactive
    delete application;
}

TEST(KApplication, StartUpAttachesTheInstalledTabBehaviourBeforeTheToolTips) {
    struct TTabBehavior final : KBehavior {};
    ProgramResources resources;
    THeadlessPlatform platform("/nowhere/tessera");
    // The maker is process-wide and the old one is returned, so it can be put back. A local
    // behaviour type is used so that the dynamic_cast can match only what this maker produced.
    const KTabBehaviorMaker previous = SetTabBehaviorMaker([]() -> KBehavior* { return new TTabBehavior; });
    auto* application = new TRecordingApplication(platform);
    application->SetOpenUntitledAtStart(false);
    application->InitFramework('TEXT', 'VTRE');
    // Restored straight after InitFramework and before the checks: a failing ASSERT leaves the
    // test at once and would otherwise leave this maker installed for later tests.
    SetTabBehaviorMaker(previous);
    KBehavior* first = application->GetFirstBehavior();
    EXPECT_NE(nullptr, dynamic_cast<TTabBehavior*>(first));
    ASSERT_NE(nullptr, first);
    EXPECT_NE(nullptr, dynamic_cast<KToolTipBehavior*>(first->GetNext()));
    delete application;
}

TEST(KApplication, StartUpAttachesTheToolKeyBehaviourBetweenTabAndToolTips) {
    struct TTabBehavior final : KBehavior {};
    struct TToolKeys final : KBehavior {};
    ProgramResources resources;
    THeadlessPlatform platform("/nowhere/tessera");
    const KTabBehaviorMaker previousTab = SetTabBehaviorMaker([]() -> KBehavior* { return new TTabBehavior; });
    KToolbarServices services;
    services.newToolKeyBehavior = []() -> KBehavior* { return new TToolKeys; };
    // Installs both makers before InitFramework, which builds the behaviour chain in the order
    // tab, tool keys, tool tips. The checks follow that chain link by link through GetNext.
    const KToolbarServices previous = SetToolbarServices(services);
    auto* application = new TRecordingApplication(platform);
    application->SetOpenUntitledAtStart(false);
    application->InitFramework('TEXT', 'VTRE');
    SetTabBehaviorMaker(previousTab);
    SetToolbarServices(previous);
    KBehavior* first = application->GetFirstBehavior();
    // An ASSERT, because the next line goes through this pointer and a null would crash the test
    // instead of failing it.
    ASSERT_NE(nullptr, dynamic_cast<TTabBehavior*>(first));
    ASSERT_NE(nullptr, dynamic_cast<TToolKeys*>(first->GetNext()));
    EXPECT_NE(nullptr, dynamic_cast<KToolTipBehavior*>(first->GetNext()->GetNext()));
    delete application;
}

TEST(KApplication, QuitInsideAModalLoopIsRefused) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    application->SetOpenUntitledAtStart(false);
    application->PostEvent(new TTestEvent(64, [&] {
        application->PostEvent(new KQuitCommand); // runs at depth 2
        application->ProcessNextEvent();
    }));
    // A refused quit leaves the loop running, so a second one is posted from an event of the outer
    // loop to let Run return. QuitAll may then be recorded just once for the two commands.
    application->PostEvent(new TTestEvent(64, [&] { application->PostEvent(new KQuitCommand); }));
    application->Run();
    EXPECT_EQ(1u, platform.CallsStartingWith("QuitAll").size());
    delete application;
}

// Dispatch -------------------------------------------------------------------------------------------

TEST(KApplication, KeysAndMenuCommandsStartAtTheTarget) {
    ProgramResources resources;
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    application->SetOpenUntitledAtStart(false);
    application->InitFramework('TEXT', 'VTRE');
    TRecordingHandler target(platform);
    // Links the handler in front of the application, so what it passes on arrives there; without
    // the link an unhandled key or menu command would stop here.
    target.SetNextHandler(application);
    application->SetTarget(&target);

    // The input is read in the order queued, so the quit command comes last; placed earlier, it
    // would end the loop before the keys were read.
    platform.QueueEvent(NewKeyEvent('a'));
    platform.QueueEvent(NewKeyEvent('c', true));
    platform.QueueEvent(NewKeyEvent(5)); // passed on to the application: help contents
    platform.QueueMenuCommand(36);       // passed on to the application: quit
    application->Run();

    // Shows who used each input. Key 97 ('a') passes the target and ends in DispatchNativeMessage,
    // 99 ('c' with the modifier) stops at the target, 5 reaches the application and opens help,
    // and 36 reaches it and quits.
    const std::vector<std::string> expected = {
        "NewSystem", "InitFramework",  "Run",     "key 97", "DispatchNativeMessage", "command key 99",
        "key 5",     "ShowHelp 150 0", "menu 36", "QuitAll"};
    EXPECT_EQ(expected, platform.Calls());
    // The handler is a local and is destroyed after the application is deleted, so the application
    // must let go of it first.
    application->SetTarget(nullptr);
    delete application;
}

TEST(KApplication, SetTargetActsOnceAndNullMeansTheApplication) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    TRecordingHandler handler(platform);
    handler.SetIdleFrequency(30);
    handler.SetNextHandler(application);
    application->SetTarget(&handler);
    application->SetTarget(&handler);
    EXPECT_EQ(1, handler.becameTarget);
    EXPECT_EQ(&handler, application->GetTarget());
    // The poll wait follows the target: 30 from the handler, as the application itself asks for no
    // idle time, and kNeverIdle again once the application is its own target.
    EXPECT_EQ(30, application->GetPollWait());
    application->SetTarget(nullptr);
    EXPECT_EQ(application, application->GetTarget());
    EXPECT_EQ(kNeverIdle, application->GetPollWait());
    delete application;
}

TEST(KApplication, IdleWaitIsTheShortestFrequencyAlongTheTargetChain) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    TRecordingHandler near(platform), far(platform);
    near.SetNextHandler(&far);
    far.SetNextHandler(application);
    application->SetTarget(&near);
    struct Case {
        int32_t nearFrequency, farFrequency;
        bool flag;
        int32_t wait;
    };
    // The smallest frequency on the chain wins: 40 and 12 give 12, and a handler set to kNeverIdle
    // does not count. In the last row the flag is false and the wait is 0, whatever the handlers
    // ask for.
    const Case kCases[] = {{kNeverIdle, kNeverIdle, true, kNeverIdle},
                           {40, kNeverIdle, true, 40},
                           {40, 12, true, 12},
                           {40, 12, false, 0}};
    for (const Case& c : kCases) {
        near.SetIdleFrequency(c.nearFrequency);
        far.SetIdleFrequency(c.farFrequency);
        EXPECT_EQ(c.wait, application->GetIdleWait(c.flag));
    }
    application->SetTarget(nullptr);
    delete application;
}

TEST(KApplication, PollingWithoutEventsRunsIdleWorkInPhases) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    TRecordingHandler target(platform);
    target.SetIdleFrequency(0);
    target.SetNextHandler(application);
    application->SetTarget(&target);
    application->BeginIdlePeriod();

    application->PollSystemEvent(); // nothing waiting: the idle period begins
    application->PollSystemEvent(); // still nothing: it continues
    platform.QueueEvent(NewKeyEvent('x'));
    application->PollSystemEvent(); // an event ends it before it runs
    // The phases are 0 for the beginning, 1 for the continuation and 2 for the end, one per poll.
    // The third poll gives the final phase before it delivers the key, and then resets the idle
    // phase to 0 for the next period.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), target.phases);
    EXPECT_EQ(0, application->GetIdlePhase());
    EXPECT_EQ(3, platform.CountIdleChecks()); // each idle pass checks the requirements
    // The key 120 ('x') is in the record, so the same poll that ended the idle period also
    // dispatched the event.
    EXPECT_EQ(1u, platform.CallsStartingWith("key 120").size());
    application->SetTarget(nullptr);
    delete application;
}

TEST(KApplication, DestroyedHandlerLeavesNoEventsBehind) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    auto* handler = new KCommandHandler;
    application->PostEvent(new KCommand(500, handler, false, false, nullptr));
    application->PostEvent(new KCommand(501, nullptr, false, false, nullptr));
    // Deleting a handler removes the events addressed to it, since running them later would use a
    // dead pointer. Event 501 has no handler and must stay.
    delete handler;
    ASSERT_EQ(1, application->GetEventQueue().Count());
    EXPECT_EQ(501, application->GetEventQueue().At(1)->GetEventNumber());
    delete application;
}

TEST(KApplication, MenuSetupIsQueuedOnceAfterCommands) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    application->PostMenuSetupEvent();
    application->PostMenuSetupEvent();
    EXPECT_EQ(1, application->GetEventQueue().Count());
    EXPECT_TRUE(application->HasQueuedEvent(kSystemEventNumber, kMenuSetupEvent));
    // A priority of 95 puts the menu set-up behind events posted with 64, so the menus reflect
    // what those events changed.
    EXPECT_EQ(95, application->GetEventQueue().At(1)->GetPriority());
    // Does the set-up at once and takes the waiting event out of the queue, so the same work is
    // not done again.
    application->SetupMenusNow();
    EXPECT_EQ(0, application->GetEventQueue().Count());
    delete application;
}

TEST(KApplication, RemovedWindowTakesItsQueuedEventsAlong) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    KWindow kept, removed;
    application->AddWindow(&kept);
    application->AddWindow(&removed);
    // Adding a window that is already listed changes nothing, so the count stays 2 and a single
    // RemoveWindow is enough.
    application->AddWindow(&removed);
    EXPECT_EQ(2, application->GetWindows().Count());
    // Places the removed window's event between two for the kept one, so the removal has to work
    // in the middle of the queue. Of the three events, two remain.
    for (KWindow* window : {&kept, &removed, &kept}) {
        auto* event = new KEvent(nullptr);
        event->fType = kUpdateEvent;
        event->fWindow = window;
        application->PostEvent(event);
    }
    application->RemoveWindow(&removed);
    EXPECT_EQ(1, application->GetWindows().Count());
    EXPECT_EQ(2, application->GetEventQueue().Count());
    delete application;
}

TEST(KApplication, FrameResizeKeepsTheNewClientSize) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    KEvent* resized = new KEvent(nullptr);
    resized->fType = kFrameResizedEvent;
    // The first coordinate becomes the client width and the second the client height.
    resized->fSecondPoint = {640, 480};
    application->DispatchEvent(*resized); // frees the event
    EXPECT_EQ(640, application->GetFrameClientWidth());
    EXPECT_EQ(480, application->GetFrameClientHeight());
    delete application;
}

TEST(KApplication, DefaultFrameIsTheScreenInsetBy20) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    Rect16 frame;
    application->GetDefaultFrame(frame);
    // The first two figures are the inset itself; the others are the screen's far edges less 20,
    // so 1024 gives 1004 and 1280 gives 1260.
    EXPECT_EQ((Rect16{20, 20, 1004, 1260}), frame);
    delete application;
}

namespace {

// A window that records what the application hands it.
class TRecordingWindow final : public KWindow {
public:
    explicit TRecordingWindow(THeadlessPlatform& platform) : fPlatform(platform) {}
    void HandleWindowEvent(KEvent& event) override {
        fPlatform.Record("window event " + std::to_string(event.fType));
    }
    void DoActivate(bool active) override { fPlatform.Record(active ? "activate" : "deactivate"); }

private:
    THeadlessPlatform& fPlatform;
};

// Makes a heap event for DispatchEvent, which frees it. The window may be null for events that
// concern the whole application.
KEvent* NewWindowEvent(int32_t type, KWindow* window) {
    auto* event = new KEvent(nullptr);
    event->fType = type;
    event->fWindow = window;
    return event;
}

} // namespace

TEST(KApplication, WindowEventsGoToTheirWindowUnlessModal) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    TRecordingWindow window(platform);
    AddToWindowList(&window); // activation reaches listed windows only
    application->DispatchEvent(*NewWindowEvent(kMouseDownEvent, &window));
    application->DispatchEvent(*NewWindowEvent(kActivateEvent, &window));
    application->DispatchEvent(*NewWindowEvent(kDeactivateEvent, &window));
    platform.SetInComponentEvent(true); // modal: only the front modal window may act
    // The window is not the front modal one, so the close event is answered with a beep and never
    // reaches HandleWindowEvent.
    application->DispatchEvent(*NewWindowEvent(kWindowCloseEvent, &window));
    const std::vector<std::string> expected = {"NewSystem", "window event 1", "activate", "deactivate",
                                               "Beep 10"};
    EXPECT_EQ(expected, platform.Calls());
    delete application;
}

TEST(KApplication, ApplicationActivationFollowsResumeAndSuspend) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    application->DispatchEvent(*NewWindowEvent(kSuspendEvent, nullptr));
    EXPECT_FALSE(application->CanInteract());
    application->DispatchEvent(*NewWindowEvent(kResumeEvent, nullptr));
    EXPECT_TRUE(application->CanInteract());
    delete application;
}

TEST(KApplication, CursorUpdateIsPostedOnceUntilItRuns) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    application->PostCursorEvent();
    application->PostCursorEvent();
    EXPECT_EQ(1, application->GetEventQueue().Count());
    platform.SetMouse({100, 100});
    // Running the update also ends its pending state, so the next PostCursorEvent queues a new
    // one. If that state stayed set, the cursor would be updated only once.
    application->ProcessNextEvent(); // the cursor update: the arrow inside the frame
    EXPECT_EQ(1, platform.GetCursorId());
    application->PostCursorEvent();
    EXPECT_TRUE(application->HasQueuedEvent(kSystemEventNumber, kCursorUpdateEvent));
    delete application;
}

TEST(KApplication, IdleOfAnApplicationThatIdlesItselfDoesNotRecurse) {
    THeadlessPlatform platform("/nowhere/tessera");
    auto* application = new TRecordingApplication(platform);
    // With no other target, the application is itself the target chain. Its idle pass must not
    // hand idle time back to itself, and a count of 2 for two polls shows one pass each.
    application->SetIdleFrequency(0); // the application on the chain asks for idle time too
    application->PollSystemEvent();
    application->PollSystemEvent();
    EXPECT_EQ(2, platform.CountIdleChecks());
    delete application;
}

TEST(KApplication, InvalidatingAllWindowsReachesFloatingOnesOnlyWhenAsked) {
    for (bool all : {false, true}) {
        // A new world for each round, declared ahead of the windows so that it is destroyed after
        // them.
        window_test::TWindowWorld world;
        auto document = window_test::NewListedWindow({0, 0, 100, 100});
        auto palette = window_test::NewListedWindow<KFloatWindow>({0, 200, 50, 300});
        document->Open();
        palette->Open();
        world.Application().InvalidateAllWindows(all);
        EXPECT_TRUE(document->HasUpdateRegion()) << all;
        // The flag decides for the floating window alone; the document window is invalidated in
        // both rounds. The false round also shows that opening the palette does not leave an
        // update region behind.
        EXPECT_EQ(all, palette->HasUpdateRegion()) << all;
    }
}

TEST(MarkedText, MarkersAreRemovedAndTheRangeIsRemembered) {
    struct Case {
        const char* text;
        bool found;
        const char* stripped;
        int32_t start, keep;
    };
    // Start is the position, counted from 1, where the marked part begins once the markers are
    // gone, and keep is the number of characters outside it. In "Scene name view", "Scene " and "
    // view" give 6 + 5 = 11. An empty text counts as wholly marked, while an unpaired marker
    // leaves the text untouched with both values 0.
    const Case kCases[] = {
        {"Scene <<<name>>> view", true, "Scene name view", 7, 11},
        {"<<<all>>>", true, "all", 1, 0},
        {"<<<>>>: tools", true, ": tools", 1, 7},
        {"", true, "", 1, 0},
        {"Plain", false, "Plain", 0, 0},
        {"Half <<<open", false, "Half <<<open", 0, 0},
        {"Only >>> closing", false, "Only >>> closing", 0, 0},
    };
    for (const Case& c : kCases) {
        THeapString text(c.text);
        int32_t start = 0, keep = 0;
        EXPECT_EQ(c.found, FindMarkedText(text, start, keep)) << c.text;
        EXPECT_STREQ(c.stripped, text.GetText()) << c.text;
        EXPECT_EQ(c.start, start) << c.text;
        EXPECT_EQ(c.keep, keep) << c.text;
    }
}

TEST(MarkedText, ReplacementTakesTheMarkedRange) {
    struct Case {
        const char* text;
        const char* replacement;
        int32_t start, keep;
        const char* result;
    };
    // The length to replace is the text's length less keep. "Scene name view" has 15 characters,
    // so 15 - 11 = 4 go from position 7; the 11 characters of "Scene  view" leave 0, a plain
    // insertion. A start of 0 means no marked range was found, and nothing changes.
    const Case kCases[] = {
        {"Scene name view", "Doc", 7, 11, "Scene Doc view"},
        {"Scene  view", "Doc", 7, 11, "Scene Doc view"}, // an empty range
        {"anything", "Doc", 1, 0, "Doc"},                // keep 0: the whole text
        {"Scene name view", "Doc", 0, 11, "Scene name view"},
    };
    for (const Case& c : kCases) {
        THeapString text(c.text);
        ReplaceMarkedText(text, THeapString(c.replacement), c.start, c.keep);
        EXPECT_STREQ(c.result, text.GetText()) << c.text;
    }
    // A string of limited size, to test a replacement that does not fit. After stripping, "Ab x
    // cd" keeps 6 characters, and the 15 of the new name would make 21, so the call fails with -7
    // before it touches the text.
    TString15 fixed("Ab <<<x>>> cd");
    int32_t start = 0, keep = 0;
    ASSERT_TRUE(FindMarkedText(fixed, start, keep));
    EXPECT_FAILURE(ReplaceMarkedText(fixed, THeapString("a name too long"), start, keep), -7);
    EXPECT_STREQ("Ab x cd", fixed.GetText()); // unchanged
}

}  // namespace KApplicationTestFile
