// The render queue's behaviour: the stored queue block written and read back, its failure
// rules, the scene files it offers and the jobs it makes, and the position at a restart.
#include "rendering/TEVQueueBehavior.h"

#include "components/tests/ProgramResourcesFixture.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/THeadlessSystem.h"
#include "rendering/TRenderJob.h"
#include "rendering/tests/SessionTestSupport.h"
#include "scene/TTimeSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace TEVQueueBehaviorTestFile {

namespace {

using component_test::ProgramResourcesWith;
using component_test::TProgramResources;

/// The render queue's strings as the tests know them.
std::vector<component_test::Resource> QueueStrings() {
    // The second string is the name AJobWithoutSceneFileIsNamedByTheQueueStrings expects for a job
    // without a scene file, so its wording has to change in both places together.
    return {{'STR#', kRenderQueueStrings,
             resource_test::StringList({"Queue", "Untitled job", "Reading the whole scene", "d", "Waiting"})}};
}

// Gives each test the queue's strings and a headless platform, plus helpers that build jobs
// directly and turn jobs or whole queues into text. Most comparisons here are made on that text.
class TEVQueueBehaviorTest : public ::testing::Test {
protected:
    // Declared before the platform, so the resources are in place when the platform is constructed
    // and are destroyed after it.
    TProgramResources fResources{ProgramResourcesWith(QueueStrings())};
    THeadlessPlatform fPlatform{"/nowhere/tessera"};

    /// A job of `path` with settings of its own, appended without reading its scene.
    static TRenderJob* Queue(TEVQueueBehavior& behavior, const char* path) {
        KFileSpec* file = NewFileSpec();
        file->SetPath(path, false);
        // The job is named after its file: "/scenes/still.3dc" gives "still.3dc".
        TString255 name;
        file->GetName(name);
        auto* job = new TRenderJob(name, file, &behavior.GetRunner());
        // The list gets the job's `KFileItem` base pointer. A cast to a base class may yield
        // another address than the job's own, so the conversion has to stay.
        behavior.GetRunner().GetJobs().Append(static_cast<KFileItem*>(job));
        return job;
    }
    // Indices start at 1. The result is null when the job is not a `TRenderJob`, and callers
    // dereference it unchecked, so ask only for jobs known to be render jobs.
    static TRenderJob* JobAt(TEVQueueBehavior& behavior, int32_t index) {
        return dynamic_cast<TRenderJob*>(behavior.GetRunner().GetJob(index));
    }
    static std::string Stored(TRenderJob& job) {
        return Written([&](TStream& out) { job.WriteBlock(out); });
    }
    // `position` decides whether the position ("item") and the stop request ("abor") are written
    // along with the jobs.
    static std::string StoredQueue(TEVQueueBehavior& behavior, TEVQueueBehavior::Position position) {
        return Written([&](TStream& out) { behavior.WriteQueue(out, position); });
    }
    // Empty for a job without a scene file, so such jobs can be compared too.
    static std::string Path(TRenderJob& job) {
        TString255 path;
        if (job.GetSourceSpec()) job.GetSourceSpec()->GetPathString(path);
        return path.GetText();
    }

    /// A still of 300 x 200 points and an animation three frames in, with two tiles in flight.
    void FillTwoJobs(TEVQueueBehavior& behavior) {
        TRenderJob* still = Queue(behavior, "/scenes/still.3dc");
        still->GetSettings().SetSize(300, 200);
        still->GetSettings().SetCameraName(TString255("Front"));
        still->GetInfo().result.SetText("Finished in 3 s");
        still->GetInfo().width = 300;
        TRenderJob* movie = Queue(behavior, "/scenes/movie.3dc");
        movie->GetSettings().SetAnimation(true);
        movie->GetSettings().SetResolution(144);
        // The frame and the two adjoining 64 x 64 tiles put this job in progress. After reading,
        // that is what makes the runner count as paused; the still has no progress.
        movie->GetProgress().SetFrame(3);
        movie->GetProgress().Add(Rect16{0, 0, 64, 64});
        movie->GetProgress().Add(Rect16{0, 64, 64, 128});
        movie->GetInfo().frameNumber = 4;
        movie->GetInfo().frameCount = 12;
        movie->GetInfo().animationEnd = 3600;
    }
};

TEST_F(TEVQueueBehaviorTest, AQueueWrittenWithThePositionReadsBackWhole) {
    // Writes two jobs to text, reads them into a second, empty queue and compares the two queues
    // job by job.
    TEVQueueBehavior written;
    FillTwoJobs(written);
    written.GetRunner().SetPosition(2);
    written.GetRunner().SetStopRequested(true);
    const std::string text = StoredQueue(written, TEVQueueBehavior::Position::Write);

    TEVQueueBehavior read;
    Reader in(text);
    read.ReadQueue(*in);
    ASSERT_EQ(2, read.GetRunner().CountJobs());
    for (int32_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        TRenderJob& before = *JobAt(written, i);
        TRenderJob& after = *JobAt(read, i);
        EXPECT_EQ(Path(before), Path(after));
        // Equal text covers just what `WriteBlock` writes. The checks after the loop therefore ask
        // the job that was read for its frame, tiles and resolution directly.
        EXPECT_EQ(Stored(before), Stored(after)); // settings, information and progress
        EXPECT_TRUE(after.HasOwnSettings());
        TString255 name;
        after.GetName(name);
        EXPECT_STREQ(i == 1 ? "still.3dc" : "movie.3dc", name.GetText());
    }
    EXPECT_EQ(3, JobAt(read, 2)->GetProgress().GetFrame());
    EXPECT_EQ(2, JobAt(read, 2)->GetProgress().CountRects());
    EXPECT_EQ(144, JobAt(read, 2)->GetSettings().GetResolution());
    EXPECT_EQ(2, read.GetRunner().GetPosition());
    EXPECT_TRUE(read.GetRunner().IsStopRequested());
    EXPECT_TRUE(read.GetRunner().IsPaused()) << "a job in progress marks the queue interrupted";
}

TEST_F(TEVQueueBehaviorTest, AQueueFileWithoutThePositionLeavesPositionAndStopAlone) {
    TEVQueueBehavior written;
    FillTwoJobs(written);
    written.GetRunner().SetPosition(1);
    const std::string text = StoredQueue(written, TEVQueueBehavior::Position::Omit);
    // The search runs over the whole text, so no path, camera name or result string set in
    // `FillTwoJobs` may contain "item" or "abor".
    EXPECT_EQ(std::string::npos, text.find("item"));
    EXPECT_EQ(std::string::npos, text.find("abor"));

    TEVQueueBehavior read;
    Queue(read, "/scenes/already.3dc");
    // These values differ from the writer's, which has position 1 and sets no stop request, so a
    // position taken over from the text would show. With one job queued, 2 lies just past the end.
    read.GetRunner().SetPosition(2);
    read.GetRunner().SetStopRequested(true);
    Reader in(text);
    read.ReadQueue(*in);
    EXPECT_EQ(3, read.GetRunner().CountJobs()) << "jobs read are appended";
    EXPECT_EQ("/scenes/already.3dc", Path(*JobAt(read, 1)));
    EXPECT_EQ(2, read.GetRunner().GetPosition());
    EXPECT_TRUE(read.GetRunner().IsStopRequested());
}

TEST_F(TEVQueueBehaviorTest, AJobsKeysComeInTheirStoredOrder) {
    TEVQueueBehavior behavior;
    FillTwoJobs(behavior);
    const std::string text = Stored(*JobAt(behavior, 1));
    ASSERT_EQ(0u, text.find("qpro {"));
    // The keys one level inside 'qpro': each line indented by one blank.
    std::vector<std::string> keys;
    // Goes from line break to line break; the bound keeps the four letters of a key inside the
    // text. A line " allr {" yields "allr", a line with two blanks belongs to a deeper block, and
    // " }" closes one.
    for (size_t at = text.find('\n'); at != std::string::npos && at + 6 < text.size(); at = text.find('\n', at + 1))
        if (text[at + 1] == ' ' && text[at + 2] != ' ' && text[at + 2] != '}') keys.push_back(text.substr(at + 2, 4));
    // 'sour' is there because this job has a scene file; a job without one leaves the key out.
    EXPECT_EQ((std::vector<std::string>{"allr", "sour", "OSst", "OSet"}), keys);
}

TEST_F(TEVQueueBehaviorTest, ReadingFollowsTheFailureRules) {
    // Each row starts with one job and position 2. Text that breaks off after a complete job and
    // "item 1" leaves 1 + 1 = 2 jobs and position 1, while a break inside a job adds none. In the
    // last row the unknown keys are skipped and the job and position 3 are still taken.
    const struct {
        const char* text;
        int16_t failure;    // 0: none
        int32_t jobs;       // after reading, over one job queued before
        int16_t position;   // after reading; 2 before
    } cases[] = {
        {"", 0, 1, 2},
        {"   ", 0, 1, 2},
        {"othr { qpro { } item 1 } batc { qpro { } }", 0, 1, 2},   // only the first block, skipped
        {"batc qpro { }", -36, 1, 2},
        {"batc { qpro { } item 1 ", -1, 2, 1},                     // the job read so far stays
        {"batc { qpro { allr { Fram 2 ", -1, 1, 2},
        {"batc { junk { a 1 } qpro { zzzz 5 } wxyz \"w\" item 3 }", 0, 2, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new queue for each row, so that jobs and positions do not carry over from the row
        // before.
        TEVQueueBehavior behavior;
        Queue(behavior, "/scenes/first.3dc");
        behavior.GetRunner().SetPosition(2);
        Reader in(c.text);
        if (c.failure != 0)
            EXPECT_FAILURE(behavior.ReadQueue(*in), c.failure);
        else
            EXPECT_NO_FAILURE(behavior.ReadQueue(*in));
        // Checked after failures as well: what was read before the failure has to remain.
        EXPECT_EQ(c.jobs, behavior.GetRunner().CountJobs());
        EXPECT_EQ(c.position, behavior.GetRunner().GetPosition());
    }
}

TEST_F(TEVQueueBehaviorTest, AJobWithoutSceneFileIsNamedByTheQueueStrings) {
    TEVQueueBehavior behavior;
    // The block holds render information but no 'sour' key, so the job gets no scene file and
    // cannot run.
    Reader in("batc { qpro { OSst { frnu 2 } } }");
    behavior.ReadQueue(*in);
    ASSERT_EQ(1, behavior.GetRunner().CountJobs());
    TRenderJob& job = *JobAt(behavior, 1);
    TString255 name;
    job.GetName(name);
    EXPECT_STREQ("Untitled job", name.GetText());
    EXPECT_EQ(nullptr, job.GetSourceSpec());
    EXPECT_EQ(2, job.GetInfo().frameNumber);
    EXPECT_FALSE(job.CanRun());
    EXPECT_FALSE(behavior.GetRunner().IsPaused()) << "no progress: not interrupted";
    // Written again, it still has no scene file.
    EXPECT_EQ(std::string::npos, Stored(job).find("sour"));
}

TEST_F(TEVQueueBehaviorTest, OnlySceneFilesAreOffered) {
    TEVQueueBehavior behavior;
    TPointerList types;
    behavior.CollectFileTypes(types);
    ASSERT_EQ(1, types.Count());
    EXPECT_EQ(kSceneFileTypeKey, static_cast<KFileType*>(types.At(1))->GetKey());
    // The test has to delete the collected types itself. The list holds untyped pointers, so the
    // cast is needed for the right destructor to run.
    types.FreeAll([](void* item) { delete static_cast<KFileType*>(item); });
}

TEST_F(TEVQueueBehaviorTest, AChosenFileBecomesARenderJobNamedAfterIt) {
    TEVQueueBehavior behavior;
    KFileSpec* file = NewFileSpec();
    file->SetPath("/scenes/garden.3dc", false);
    // The test owns this job. Being declared after `behavior`, it is destroyed before the runner
    // it points to.
    std::unique_ptr<TBatchJob> job(behavior.MakeJobForFile(file));
    auto* render = dynamic_cast<TRenderJob*>(job.get());
    ASSERT_NE(nullptr, render);
    TString255 name;
    render->GetName(name);
    EXPECT_STREQ("garden.3dc", name.GetText());
    // The job keeps the very file object it was given, not a copy.
    EXPECT_EQ(file, render->GetSourceSpec());
    EXPECT_EQ(&behavior.GetRunner(), render->GetRunner());
    EXPECT_FALSE(render->IsInProgress());
}

/// A job that runs, yielding, until its process is killed (or a long while has passed). The
/// clock moves on at each turn so that the program thread gets its turns too.
class THeldJob : public TBatchJob {
public:
    explicit THeldJob(TQueueRunner& runner) : TBatchJob(TString255("held"), nullptr, &runner) {}
    // Does not look for a stop request: the job ends early when its process is killed, and the
    // bound on the turns keeps a failing test from hanging.
    void Run(int32_t) override {
        for (int i = 0; i < 100000; ++i) {
            winapi::AdvanceClock(20);
            CoYield(0);
        }
    }
};

TEST_F(TEVQueueBehaviorTest, QuittingDuringAJobStoresThatJobAsTheOneToRunNext) {
    for (int16_t quitDuring : {1, 2, 3}) {
        SCOPED_TRACE(quitDuring);
        // Declared first in the round, so the queue and its runner are destroyed before the
        // cooperative threads are disposed of.
        session_test::CooperativeThreads threads;
        TEVQueueBehavior behavior;
        TQueueRunner& runner = behavior.GetRunner();
        for (int i = 0; i < 3; ++i) runner.AddJob(new THeldJob(runner));
        // Set before the start, so the runner begins with this job: with 2, the second job runs
        // and the first is passed over.
        runner.SetPosition(quitDuring);
        runner.Start();
        session_test::CooperativeThreads::YieldUntil([&] { return runner.GetJob(quitDuring)->IsRunning(); });
        // The wait above also ends when its turns run out, so this makes sure the queue really is
        // at work before quitting.
        ASSERT_TRUE(runner.IsBusy());
        behavior.DoMenuCommand(kQuitCommand);
        // The killed process ends its job before the program writes its preferences.
        session_test::CooperativeThreads::YieldUntil(
            [&] { return runner.IsIdle() && !runner.GetJob(quitDuring)->IsRunning(); });
        const std::string text = StoredQueue(behavior, TEVQueueBehavior::Position::Write);
        // The position must not move on when the job is killed: quitting during job 2 stores "item
        // 2", not "item 3".
        EXPECT_NE(std::string::npos, text.find("item " + std::to_string(quitDuring))) << text;
        TEVQueueBehavior read;
        Reader in(text);
        read.ReadQueue(*in);
        EXPECT_EQ(quitDuring, read.GetRunner().GetPosition());
    }
}

} // namespace

} // namespace TEVQueueBehaviorTestFile
