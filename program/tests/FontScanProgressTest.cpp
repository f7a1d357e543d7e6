// The scan of the installed fonts shown as the controls' progress task.
#include "program/FontScanProgress.h"

#include "controls/TProgressTask.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "shapes2d/TTextStyle.h"
#include "shapes2d/tests/TestFontSource.h"

#include <gtest/gtest.h>

#include <memory>

namespace FontScanProgressTestFile {

namespace {

/// A font source that notes, while it enumerates, whether a progress task runs.
class ProbingFontSource final : public TFontSource {
public:
    // The font list is dropped first, so the next GetFontList() has to scan again, and through
    // this source. Both setters hand back what was installed before, kept here for the destructor.
    explicit ProbingFontSource(TFontScanProgressTask& progress) : fProgress(progress) {
        ResetFontList();
        fPreviousSource = SetFontSource(this);
        fPreviousProgress = SetFontScanProgress(&progress);
    }
    // Dropping the list first keeps the made-up "Tess" family from outliving the source that
    // listed it; then the earlier source and progress hook go back in.
    ~ProbingFontSource() override {
        ResetFontList();
        SetFontSource(fPreviousSource);
        SetFontScanProgress(fPreviousProgress);
    }
    ProbingFontSource(const ProbingFontSource&) = delete;
    ProbingFontSource& operator=(const ProbingFontSource&) = delete;

    bool AdobeTypeManagerAvailable() override { return false; }
    bool TrueTypeFontsAvailable() override { return true; }
    // Takes its readings before it can fail, so the failing case has them too. A reading of -1
    // means the scan had no task of its own, which tells that apart from a task with nothing done
    // yet.
    void EnumerateFontFamilies(TFontList& list, const TFontEnumerationOptions&) override {
        runningDuringScan = IsProgressRunning();
        TProgressTask* task = fProgress.GetTask();
        doneDuringScan = task ? task->GetDone() : -1;
        totalDuringScan = task ? task->GetTotal() : -1;
        if (fail) Failure(-108);
        auto style = std::make_unique<TTextStyle>();
        style->fFontName.SetText("Tess");
        style->fFontKind = kFontTrueType;
        list.AddFont(std::move(style));
    }
    void EnumerateFontStyles(TTextStyle&) override {}
    void OutlineCharacter(const TDrawCharacter&, const TTextStyle&, const TOutlineSink&, Vector2&,
                          void*) override {}
    void ReleaseFont(void*) override {}

    bool fail = false;
    bool runningDuringScan = false;
    int32_t doneDuringScan = -1;
    int32_t totalDuringScan = -1;

private:
    TFontScanProgressTask& fProgress;
    TFontSource* fPreviousSource = nullptr;
    TFontScanProgress* fPreviousProgress = nullptr;
};

} // namespace

// The scan's task runs while the families are enumerated (100 steps, one done), never beside
// an import's task, and ends on every exit, a failed scan too.
TEST(TFontScanProgressTask, RunsWhileTheFontsAreScannedUnlessTheApplicationHasATask) {
    test_fonts::FontStringLists strings({"Tess"});
    struct Case {
        const char* name;
        bool importRunning;
        bool fail;
        bool running;
    };
    // The second case expects running to be false although the import's task exists: the scan must
    // then go without a task of its own. The third still expects a task, since the failure comes
    // after the scan has begun.
    const Case kCases[] = {{"plain scan", false, false, true},
                           {"beside an import's task", true, false, false},
                           {"failing scan", false, true, true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TFontScanProgressTask progress;
        // Declared after progress and so destroyed before it: the hook pointing at progress is
        // taken out while the object still exists.
        ProbingFontSource source(progress);
        source.fail = c.fail;
        TProgressTask import(10, TString63("Importing"), false);
        // The import's task is made in each case but is current in the second alone; the others
        // run with no current task.
        TProgressTask* previous = SetCurrentProgressTask(c.importRunning ? &import : nullptr);
        if (c.fail)
            EXPECT_FAILURE(GetFontList(), -108);
        else
            EXPECT_EQ(1, GetFontList().GetCount());
        // Put back before the checks, so that the import's task cannot count as one still running
        // in the last two of them.
        SetCurrentProgressTask(previous);
        EXPECT_EQ(c.running, source.runningDuringScan);
        if (c.running) {
            // The task counts 16 units to a step: 100 steps make a total of 1600, and the one step
            // done reads 16.
            EXPECT_EQ(100 * 16, source.totalDuringScan);
            EXPECT_EQ(16, source.doneDuringScan) << "advanced once";
        }
        EXPECT_FALSE(IsProgressRunning()) << "the task ended with the scan";
        EXPECT_EQ(nullptr, progress.GetTask());
    }
}

TEST(TFontScanProgressTask, TheProgramInstallsItBehindTheFontScan) {
    // Emptying the hook first makes sure that what is found afterwards was put there by the
    // install call.
    TFontScanProgress* before = SetFontScanProgress(nullptr);
    InstallFontScanProgress();
    // One call both fetches the installed object and restores the earlier one. The cast gives null
    // for an empty hook as well as for another type, so either fails the test.
    EXPECT_NE(nullptr, dynamic_cast<TFontScanProgressTask*>(SetFontScanProgress(before)));
}

} // namespace FontScanProgressTestFile
