// The render queue window's root view: the details of the shown job, the text report, the
// buttons of queue files while the queue runs or is empty, loading and saving queue files (a
// failed save keeps the old file), the renderer pane, and the layout window without a runner.
#include "render_windows/TEVQueueView.h"

#include "controls/KButton.h"
#include "controls/KCollapsibleView.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/KViewServer.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TQueueRunner.h"
#include "render_windows/tests/RenderWindowsTestSupport.h"
#include "rendering/TRenderJob.h"
#include "rendering/TRenderJobInfo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TEVQueueViewTestFile {

namespace {

using namespace render_windows_test;

// The array has kDetailFieldCount elements: one id too many would not compile, while one too few
// would leave a zero id at the end.
constexpr OSType kFieldIds[kDetailFieldCount] = {'SCFI', 'REST', 'STTI', 'ELTI', 'TIRE', 'FRNU', 'LAFT',
                                                 'AVFT', 'REFR', 'REND', 'WIDT', 'HEIG', 'DPI_', 'ASTI',
                                                 'AETI', 'NUFR', 'FRRA', 'CANA', 'FINA', 'FIFO', 'DISP'};

/// A scene file spec whose path cannot be asked once armed: writing its job's block fails
/// half-way through a queue.
class TFailingPathSpec final : public THeadlessFileSpec {
public:
    void GetPathString(TString& path) override {
        // The same code, -34, is expected to come out of SaveQueueFile. While the spec is not
        // armed the base class answers, so the job can be queued and shown normally.
        if (fArmed) Failure(-34, 0);
        THeadlessFileSpec::GetPathString(path);
    }
    bool fArmed = false;
};

class TEVQueueViewTest : public RenderWindowsTest {
protected:
    // Created in the constructor body, when the base fixture's environment is already up, and
    // reset in the destructor body, before the base tears that environment down.
    TEVQueueViewTest() { fBehavior = std::make_unique<TEVQueueBehavior>(); }
    ~TEVQueueViewTest() override { fBehavior.reset(); }

    TQueueRunner& Runner() { return fBehavior->GetRunner(); }
    // View and Button dereference their casts unchecked, so MakeWindow must have been called
    // first.
    TEVQueueView& View() { return *dynamic_cast<TEVQueueView*>(fBehavior->GetQueueView()); }
    KButton& Button(OSType id) { return *dynamic_cast<KButton*>(View().FindSubView(id)); }

    /// A job of the scene file `name`, appended (with a row when the window exists).
    TRenderJob* Queue(const char* name, KFileSpec* file = nullptr) {
        // A spec passed in is used as it is, except that its path is set: "first.3dc" becomes
        // "/scenes/first.3dc".
        if (!file) file = NewFileSpec();
        file->SetPath((std::string("/scenes/") + name).c_str(), false);
        auto* job = new TRenderJob(TString255(name), file, &Runner());
        Runner().GetJobs().Append(static_cast<KFileItem*>(job));
        // Jobs queued before MakeWindow get their rows when the window is built. Later ones need a
        // row added here, or the list would show fewer rows than the runner has jobs.
        if (fBehavior->GetQueueView()) View().GetListView()->AppendListRows(1);
        return job;
    }
    /// Details of the selected `row` (popup on item 2).
    void ShowRow(int16_t row) {
        dynamic_cast<KPopupView*>(View().FindSubView('pop_'))->SetCurrentItem(2, false);
        // Drops the earlier selection so that at most one row stays selected. Row 0 selects
        // nothing, which is how a test reaches the cleared details.
        View().GetListView()->DeselectAll(false);
        if (row != 0) View().GetListView()->SelectRow(row, false, false, true);
        View().ShowDetails();
    }
    // Reads the text as the window holds it, "" for an empty field. The id must name an existing
    // static text, since the cast is not checked.
    std::string Field(OSType id) {
        TString255 text;
        dynamic_cast<KStaticText*>(View().FindSubView(id))->GetText(text);
        return text.GetText();
    }
    /// The id of the renderer section's contents; 0 for none.
    OSType PaneId() {
        KView* contents =
            dynamic_cast<KCollapsibleListView*>(View().FindSubView('CLST'))->GetViewAt(2)->GetContents();
        OSType id = 0;
        // A section without contents leaves the id at 0, which tests can tell apart from a real
        // view such as 'NRDR'.
        if (contents) contents->GetId(id);
        return id;
    }

    std::unique_ptr<TEVQueueBehavior> fBehavior;
};

// The animation figures and the elapsed time are left as they are; the cases for empty fields rely
// on their default values.
void StillInfo(TRenderJobInfo& info) {
    info.sceneFile.SetText("/scenes/still.3dc");
    info.result.SetText("Finished");
    info.startTime.SetText("10:00 AM");
    info.renderer.SetText("Ray Tracer");
    info.width = 300;
    info.height = 200;
    info.resolution = 72;
    info.camera.SetText("Front");
    info.outputFile.SetText("still.png");
    info.fileFormat.SetText("PNG");
    // In units of 1048576 bytes this is 1907.3, which the window shows cut to 1907 with the unit
    // text.
    info.freeSpace = 2000000000;
}

// Builds on the still's figures, so both kinds share paths, size and texts. The frame figures
// agree with each other: frame 5 with 7 remaining makes 12.
void AnimationInfo(TRenderJobInfo& info) {
    StillInfo(info);
    info.animationStart = 0;
    // Not in the unit of `elapsed`: 3600 here is expected as 00:02:00, while 3600 seconds of
    // elapsed time would read 01:00:00.
    info.animationEnd = 3600;
    info.frameCount = 12;
    info.frameRate = 6;
    info.framesRemaining = 7;
    info.frameNumber = 5;
    // In seconds: 3725 = 1 * 3600 + 2 * 60 + 5, shown as 01:02:05.
    info.elapsed = 3725;
}

} // namespace

// Each case fills the same job's record, shows row 2 and checks one field. The still cases set a
// single animation figure and expect its field to stay empty, so one such figure alone does not
// turn a still into an animation.
TEST_F(TEVQueueViewTest, TheDetailsShowTheSelectedJobsFigures) {
    struct Case {
        const char* what;
        std::function<void(TRenderJobInfo&)> set;
        OSType field;
        const char* shown;
    };
    // Fills the base figures first and applies `more` afterwards, so a case can override them.
    // `more` is captured by value because the returned setter outlives this call.
    const auto still = [](auto more) {
        return [more](TRenderJobInfo& info) {
            StillInfo(info);
            more(info);
        };
    };
    const auto animation = [](auto more) {
        return [more](TRenderJobInfo& info) {
            AnimationInfo(info);
            more(info);
        };
    };
    const auto nothing = [](TRenderJobInfo&) {};
    // Must outlive the table below, which keeps only the pointer from c_str().
    const std::string megabytes = "1907" + Item(kRenderQueueStrings, kFreeSpaceUnitItem);
    const Case cases[] = {
        {"still: no start", still([](TRenderJobInfo& i) { i.animationStart = 600; }), 'ASTI', ""},
        {"still: no end", still(nothing), 'AETI', ""},
        {"still: no rate", still([](TRenderJobInfo& i) { i.frameRate = 6; }), 'FRRA', ""},
        {"still: no frames left", still([](TRenderJobInfo& i) { i.framesRemaining = 3; }), 'REFR', ""},
        {"still: no frame count", still([](TRenderJobInfo& i) { i.frameCount = 4; }), 'NUFR', ""},
        {"free space", still(nothing), 'DISP', megabytes.c_str()},
        {"text", still(nothing), 'CANA', "Front"},
        {"width", still(nothing), 'WIDT', "300"},
        {"no frame yet", still(nothing), 'FRNU', ""},
        {"zero duration", still(nothing), 'ELTI', ""},
        {"animation end", animation(nothing), 'AETI', "00:02:00"},
        {"animation start", animation(nothing), 'ASTI', "00:00:00"},
        {"animation rate", animation(nothing), 'FRRA', "6"},
        {"elapsed", animation(nothing), 'ELTI', "01:02:05"},
        {"a hundred hours", animation([](TRenderJobInfo& i) { i.elapsed = 360000; }), 'ELTI', "100:00:00"},
        {"frame", animation(nothing), 'FRNU', "5"},
    };
    // The job under test sits in row 2, behind one whose record is not filled in, so details taken
    // from the wrong row would show up in the cases that expect text.
    Queue("first.3dc");
    TRenderJob* job = Queue("second.3dc");
    fBehavior->MakeWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a default record; otherwise a figure such as framesRemaining = 3 from one
        // case would leak into the next.
        job->GetInfo() = TRenderJobInfo();
        c.set(job->GetInfo());
        ShowRow(2);
        EXPECT_FALSE(View().AreDetailsCleared());
        EXPECT_EQ(c.shown, Field(c.field));
    }
    // No row selected and the popup not on the running job: every field is empty.
    ShowRow(0);
    // The second job still holds the figures of the last case, so the fields are empty because
    // nothing is selected and not because there is nothing to show.
    EXPECT_TRUE(View().AreDetailsCleared());
    for (OSType id : kFieldIds) EXPECT_EQ("", Field(id)) << window_test::IdText(id);
}

TEST_F(TEVQueueViewTest, TheReportWritesLabelBlankValueLinesInOrder) {
    TRenderJob* still = Queue("still.3dc");
    TRenderJob* movie = Queue("movie.3dc");
    StillInfo(still->GetInfo());
    AnimationInfo(movie->GetInfo());
    // Overrides the 3725 from AnimationInfo. The report writes a zero duration as 00:00:00,
    // whereas the details leave the 'ELTI' field empty.
    movie->GetInfo().elapsed = 0;
    fBehavior->MakeWindow();
    const auto label = [](int16_t item) { return Item(1021, item) + " "; };
    const std::string stillReport = Written([&](TStream& out) { View().WriteReport(*still, out); });
    // A still skips labels 5 to 10 and 14 to 17. With the blank lines between the groups and the
    // two at the end this makes 16 lines, against 25 for the animation.
    const std::string expected =
        label(1) + "/scenes/still.3dc\r\n" + label(2) + "Finished\r\n\r\n" + label(3) + "10:00 AM\r\n" +
        label(4) + "00:00:00\r\n\r\n" + label(11) + "300\r\n" + label(12) + "200\r\n" + label(13) + "72\r\n" +
        label(18) + "Front\r\n\r\n" + label(19) + "still.png\r\n" + label(20) + "PNG\r\n" + label(21) +
        "1907" + Item(kRenderQueueStrings, kFreeSpaceUnitItem) + "\r\n\r\n\r\n";
    EXPECT_EQ(expected, stillReport);

    const std::string movieReport = Written([&](TStream& out) { View().WriteReport(*movie, out); });
    std::vector<std::string> lines;
    // Splits at each CR LF and keeps empty lines as empty strings, so the indexes below count the
    // blank separator lines too.
    for (size_t at = 0, end; (end = movieReport.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(movieReport.substr(at, end - at));
    // An assertion rather than an expectation, because the fixed indexes below would run past the
    // end of a shorter report.
    ASSERT_EQ(25u, lines.size());
    EXPECT_EQ(label(4) + "00:00:00", lines[4]) << "a duration of 0";
    EXPECT_EQ(label(5) + "00:00:00", lines[5]);
    EXPECT_EQ(label(6) + "5", lines[6]);
    EXPECT_EQ(label(15) + "00:02:00", lines[16]);
    EXPECT_EQ(label(17) + "6", lines[18]);
    EXPECT_EQ(std::string::npos, movieReport.find("Ray Tracer")) << "no renderer name";

    // A layout without the label 'fifo' cannot write it.
    KView* fifo = View().FindSubView('fifo');
    ASSERT_NE(nullptr, fifo);
    // Taken out of its parent before the delete, so the parent is not left holding a dead view.
    fifo->GetSuperView()->RemoveSubView(fifo);
    delete fifo;
    // The report needs the label views of the window: once one is gone, WriteReport fails with -5
    // instead of writing a line without its label.
    EXPECT_FAILURE(Written([&](TStream& out) { View().WriteReport(*still, out); }), -5);
}

TEST_F(TEVQueueViewTest, QueueFilesCannotBeUsedWhileTheQueueRuns) {
    // Start runs the queue in a cooperative thread, so the thread system has to be up before it
    // and may be disposed only after that thread has ended.
    InitCoThreads();
    fBehavior->MakeWindow();
    struct State {
        const char* what;
        bool load, save, report; ///< enabled
    };
    const auto expect = [&](const State& s) {
        // The buttons are refreshed explicitly, so each check sees the state that belongs to the
        // queue as it is now.
        View().UpdateButtons();
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.load, !Button('LOAD').IsDimmed());
        EXPECT_EQ(s.save, !Button('SAVE').IsDimmed());
        EXPECT_EQ(s.report, !Button('SAVT').IsDimmed());
    };
    // An empty queue cannot be saved, but a file can still be loaded and a report written.
    expect({"empty", true, false, true});
    Queue("first.3dc");
    Queue("second.3dc");
    expect({"two jobs", true, true, true});
    Runner().Start();
    ASSERT_FALSE(Runner().IsIdle());
    expect({"running", false, false, false});
    // Taken while the queue runs, because the loop below waits for exactly this thread to
    // disappear.
    const int32_t process = Runner().GetProcessId();
    Runner().SetStopRequested(true);
    Runner().Abort();
    // The aborted thread may need turns to finish, and each CoYield(0) gives it one. The limit of
    // 1000 keeps a thread that never ends from hanging the test.
    for (int i = 0; i < 1000 && CoThreadExists(process); ++i) CoYield(0);
    Runner().SetStopRequested(false);
    expect({"stopped", true, true, true});
    DisposeCoThreads();
}

TEST_F(TEVQueueViewTest, ALoadedQueueFileReplacesTheListAndStartsAfresh) {
    TRenderJob* still = Queue("still.3dc");
    TRenderJob* movie = Queue("movie.3dc");
    still->GetInfo().width = 300;
    // Gives the second job some finished work, so that the check at the end can show that a loaded
    // job does not resume from it.
    movie->GetProgress().SetFrame(3);
    movie->GetProgress().Add(Rect16{0, 0, 64, 64});
    fBehavior->MakeWindow();
    FileSpecHolder file(NewFileSpec());
    file->SetPath((fRoot / "queue.vtq").c_str(), false);
    View().SaveQueueFile(*file);
    const std::string saved = ReadWhole(fRoot / "queue.vtq");
    EXPECT_NE(std::string::npos, saved.find("qpro"));
    EXPECT_EQ(std::string::npos, saved.find("item")) << saved;
    EXPECT_EQ(std::string::npos, saved.find("abor")) << saved;

    // Another queue, three jobs at position 3, stopped and interrupted.
    View().GetListView()->ClearAll();
    Queue("a.3dc");
    Queue("b.3dc");
    Queue("c.3dc");
    // Position 3 would lie past the end of the two loaded jobs, so a load that kept it would leave
    // the runner pointing at no job.
    Runner().SetPosition(3);
    Runner().SetStopRequested(true);
    Runner().SetPaused(true);
    View().LoadQueueFile(*file);
    ASSERT_EQ(2, Runner().CountJobs());
    // The runner's jobs and the list's rows are separate counts, and loading has to replace both.
    EXPECT_EQ(2, View().GetListView()->GetRowCount());
    EXPECT_EQ(1, Runner().GetPosition());
    EXPECT_FALSE(Runner().IsStopRequested());
    EXPECT_FALSE(Runner().IsPaused());
    auto* first = dynamic_cast<TRenderJob*>(Runner().GetJob(1));
    auto* second = dynamic_cast<TRenderJob*>(Runner().GetJob(2));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(300, first->GetInfo().width);
    EXPECT_FALSE(second->IsInProgress()) << "loaded jobs start from the beginning";
}

TEST_F(TEVQueueViewTest, ASaveThatFailsHalfWayLeavesThePreviousQueueFile) {
    // Belongs to the second job, so the first one comes before the failure in the queue being
    // written.
    auto* failing = new TFailingPathSpec;
    Queue("first.3dc");
    Queue("second.3dc", failing);
    fBehavior->MakeWindow();
    const fs::path path = fRoot / "queue.vtq";
    WriteWhole(path, "batc {\r\n}\r\n");
    const std::string before = ReadWhole(path);
    // Armed only now, so that queuing the jobs and building the window can still ask for the path.
    failing->fArmed = true;
    FileSpecHolder file(NewFileSpec());
    file->SetPath(path.c_str(), false);
    EXPECT_FAILURE(View().SaveQueueFile(*file), -34);
    EXPECT_EQ(before, ReadWhole(path));
    // The folder holds queue.vtq and nothing else, so anything the failed save wrote on the side
    // has been removed again.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(fRoot), fs::directory_iterator()))
        << "no partial file is left beside the queue file";
    // The job still holds this spec, so the path must be readable again before the fixture is torn
    // down.
    failing->fArmed = false;
}

TEST_F(TEVQueueViewTest, TheRendererPaneShowsTheNotStartedViewOrTheStartedJobsPane) {
    TRenderJob* waiting = Queue("waiting.3dc");
    TRenderJob* started = Queue("started.3dc");
    fBehavior->MakeWindow();
    (void)waiting;
    ShowRow(1);
    View().ShowRendererPane();
    EXPECT_EQ(OSType('NRDR'), PaneId()) << "view 5505";
    EXPECT_EQ(nullptr, View().GetStatusView());
    // Begin marks the job as started without running the queue; Finish below ends it again before
    // the fixture is destroyed.
    started->Begin();
    ShowRow(2);
    View().ShowRendererPane();
    // The section showed 'NRDR' a moment ago, so this also checks that the old contents are taken
    // out and not just left standing.
    EXPECT_EQ(OSType(0), PaneId()) << "a started job without a renderer job interface: an empty section";
    EXPECT_EQ(nullptr, View().GetStatusView());
    started->Finish();
}

TEST_F(TEVQueueViewTest, TheLayoutWindowWithoutARunnerKeepsEveryButtonDimmedAndDoesNothing) {
    Queue("first.3dc");
    // Made directly through the view server and not by the behavior, so the root view has no
    // runner although the fixture's queue holds a job.
    KWindow* window = GetViewServer().MakeWindow(kRenderQueueView, nullptr);
    ASSERT_NE(nullptr, window);
    auto* root = dynamic_cast<TEVQueueView*>(window->FindSubView('ROOT'));
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, root->GetRunner());
    for (OSType id : {'ADD_', 'DEL_', 'CLEA', 'SETT', 'LAUN', 'PAUS', 'LOAD', 'SAVE', 'SAVT'}) {
        auto* button = dynamic_cast<KButton*>(root->FindSubView(id));
        ASSERT_NE(nullptr, button) << window_test::IdText(id);
        EXPECT_TRUE(button->IsDimmed()) << window_test::IdText(id);
        // The message is sent straight to the root view, past the dimmed button, so the view
        // itself has to ignore it when it has no runner.
        root->DoEvent(kPushButtonMessage, button, nullptr);
    }
    EXPECT_EQ(1, Runner().CountJobs()) << "the queue is untouched";
    EXPECT_TRUE(root->AreDetailsCleared());
    EXPECT_EQ(0, root->GetListView()->GetRowCount());
    // The behavior did not make this window, so the test has to destroy it.
    delete window;
}

} // namespace TEVQueueViewTestFile
