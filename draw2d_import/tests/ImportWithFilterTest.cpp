// Importing files through the test filters into a logging sink: foreign files, cancels, failing
// statuses, missing entry points, files and filters; the library is unloaded on every way out.
// The host callback's progress messages on a running progress task, and a cancel by Escape.
#include "draw2d_import/TFilterRegistry.h"

#include "controls/TIRListView.h"
#include "controls/TProgressTask.h"
#include "controls/tests/StatusTestSupport.h"
#include "draw2d_import/tests/support/FilterTestSupport.h"
#include "draw2d/tests/support/DrawLog.h"
#include "foundation/FailureAlert.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ImportWithFilterTestFile {

using filter_test::Key;
using filter_test::TFilterScene;

namespace {

/// The rows of the report window in front, which is then dismissed.
void ReadReportOnceShown(KApplication& application, THeadlessPlatform& platform, std::vector<std::string>& rows) {
    // Posting just queues the work, so the caller must post before it starts the import; the
    // lambda then runs while the report is in front. It refers to the caller's platform and rows,
    // which have to outlive the event.
    application.PostEvent(new window_test::TTestEvent([&] {
        KWindow* window = platform.GetFrontWindow();
        // Inside the lambda this assertion leaves the lambda and not the test. The rows then stay
        // empty, and the caller's check of their count fails too.
        ASSERT_NE(nullptr, window);
        // The rows are copied out before the window is dismissed.
        rows = filter_test::ReportRows(*window);
        window->DismissDialog('ok  ', false);
    }));
}

// Each way out is checked for the same four things: the failure raised, what reached the sink,
// whether the report has its entry, and that the library is no longer loaded. What was drawn
// before a cancel stays in the sink; nothing is taken back.
TEST(ImportWithFilter, EndsAsTheFilterAnswersAndUnloadsTheFilterOnEveryWayOut) {
    struct Case {
        const char* what;
        const char* set;     // the filter placed
        OSType type;         // the file's document type
        const char* script;  // the file's text; null: no file
        // Zero is a real failure number here, used with the silent message for a cancel or a stop,
        // so 1 has to mark success.
        int16_t failure;     // 1: none
        int32_t message;
        std::vector<std::string> drawn;
        bool reported;       // message 13 in the report
    };
    const std::vector<std::string> kPicture = {"BeginPicture 0,0 0,0", "EndPicture"};
    // The order of script lines decides what is drawn. The cancel comes after finish, so the
    // picture is complete, while status 5 comes before any finish and leaves the log empty. A
    // foreign file ends the filter at its first line: the document after it is not drawn, and the
    // user gets a report entry instead of a failure. A failure inside a token function arrives
    // with its own number, -1, and not as kFilterFailure.
    const Case kCases[] = {
        {"a drawing", "Two", Key("AAA"), "begin 0x01000000 1\nend\nfinish\n", 1, 0, kPicture, false},
        {"the second format", "Two", Key("BBB"), "begin 0x01000000 1\nend\nfinish\n", 1, 0, kPicture, false},
        {"foreign", "Two", Key("AAA"), "foreign\nbegin 0x01000000 1\nend\nfinish\n", 1, 0, {}, true},
        {"cancelled", "Two", Key("AAA"), "begin 0x01000000 1\nend\nfinish\nstatus 29770\n", 0,
         kSilentFailureMessage, kPicture, false},
        {"stopped", "Two", Key("AAA"), "status 1\n", 0, kSilentFailureMessage, {}, false},
        {"failed", "Two", Key("AAA"), "begin 0x01000000 1\nstatus 5\n", kFilterFailure, 0, {}, false},
        {"no token entry point", "NoTokens", Key("NTK"), "finish\n", -5, 0, {}, false},
        {"no file", "Two", Key("AAA"), nullptr, -43, 0, {}, false},
        {"no filter for the type", "Two", Key("QQQ"), "finish\n", -5, 0, {}, false},
        {"a failure inside a token function", "Two", Key("AAA"), "begin 0x20000 1\n", -1, 0, {}, false},
    };
    for (const Case& c : kCases) {
        TFilterScene scene;
        // The library is put in place before the registry is made, so it is there whenever the
        // registry looks for filters.
        const std::string library = scene.folder.Place(c.set, std::string("filters/") + c.set + ".flt");
        // Without a script the path is still formed, but no file is written, which leads to -43.
        const std::string file = c.script ? scene.folder.Write("drawing.x", c.script) : scene.folder.Path("none.x");
        TFilterRegistry* registry = NewFilterRegistry();
        TLogSink sink;
        filter_test::TImportFileSpec spec(file, c.type);
        std::vector<std::string> rows;
        // This has to come before the import, which shows the report.
        if (c.reported) ReadReportOnceShown(*scene.application, scene.platform, rows);
        const auto raised = CatchRaisedFailure([&] { ImportWithFilter(*registry, sink, spec); });
        if (c.failure == 1) {
            EXPECT_FALSE(raised.has_value()) << c.what << ": " << (raised ? raised->Number() : 0);
        } else {
            EXPECT_TRUE(raised.has_value()) << c.what;
            // This branch never expects 1, so using 1 for a missing failure makes the comparison
            // fail instead of reading an empty optional.
            EXPECT_EQ(c.failure, raised ? raised->Number() : 1) << c.what;
            EXPECT_EQ(c.message, raised ? raised->Message() : -1) << c.what;
        }
        EXPECT_EQ(c.drawn, sink.log) << c.what;
        EXPECT_EQ(c.reported, HasReportEntry(kForeignFormatMessage)) << c.what;
        if (c.reported) {
            ASSERT_EQ(1u, rows.size()) << c.what;
            EXPECT_NE(std::string::npos, rows[0].find("not in its import filter")) << rows[0];
        }
        // Checked after failures as well as after success, since a raised failure leaves the
        // import by another path.
        EXPECT_FALSE(filter_test::IsLoaded(library)) << c.what;
    }
}

TEST(ImportWithFilter, APathTooLongForTheFileRecordFailsBeforeTheFilterLoads) {
    TFilterScene scene;
    const std::string library = scene.folder.Place("Two", "Two.flt");
    // The part below the scene's folder is already 250 + 10 = 260 characters, too long for a
    // 255-byte string. The directory name itself stays under the 255 that common file systems
    // allow for one name, so the file can be created.
    const std::string file = scene.folder.Write(std::string(250, 'd') + "/drawing.x", "finish\n");
    TFilterRegistry* registry = NewFilterRegistry();
    TLogSink sink;
    filter_test::TImportFileSpec spec(file, Key("AAA"));
    EXPECT_FAILURE(ImportWithFilter(*registry, sink, spec), -7);
    EXPECT_TRUE(sink.log.empty());
}

// A failure number becomes a text in two steps: the RERR resource gives an index for it, and the
// string list with the same number as that resource holds the text. Both must know the number, or
// there would be no text to show.
TEST(ImportWithFilter, AFailingFilterHasAnAlertText) {
    TFilterScene scene;
    for (int16_t list : {128, 129}) {
        KResourceRef ranges = GetResource('RERR', list);
        ASSERT_TRUE(ranges) << list;
        const std::optional<int16_t> index =
            FindErrorTextIndex({ranges->GetData(), size_t(ranges->GetSize())}, kFilterFailure);
        ASSERT_TRUE(index.has_value()) << list;
        TString255 text;
        GetIndexedString(text, list, *index);
        EXPECT_NE(0, text.GetByteLength()) << list;
        // The exact wording is compared for list 128 alone; for 129 it is enough that the text is
        // not empty.
        if (list == 128) EXPECT_STREQ("The import filter could not read the file.", text.GetText());
    }
}

// The host callback ----------------------------------------------------------------------------

TEST(FilterHostCallback, ProgressSetsTheRunningTaskAndAnswersTheStopOfTheUser) {
    status_test::TStatusScene scene;
    uint16_t amount = 16383;
    EXPECT_EQ(0, FilterHostCallback(0, kFilterMessageProgress, &amount, 0)) << "no task: nothing";

    // The task starts with a total of 10. The callback replaces that by its own scale, where 32767
    // is the whole, so 16383 is about half.
    TProgressTask task(10, TString255("Importing"), false);
    task.Begin();
    // The task is a local variable, so the previous one must be put back before the test ends, or
    // the current task would point to a destroyed object.
    TProgressTask* const previous = SetCurrentProgressTask(&task);
    EXPECT_EQ(0, FilterHostCallback(0, kFilterMessageProgress, &amount, 0));
    EXPECT_EQ(16383, task.GetDone());
    EXPECT_EQ(32767, task.GetTotal());
    // The amount is the same as before; what this shows is that a message other than progress
    // answers 0 and leaves the task as it was.
    EXPECT_EQ(0, FilterHostCallback(0, 12, &amount, 0)) << "another message: nothing";
    EXPECT_EQ(16383, task.GetDone());
    task.End();
    SetCurrentProgressTask(previous);
}

TEST(FilterHostCallback, AnEscapeThatStopsTheTaskAnswersTheCancelStatus) {
    status_test::TStatusScene scene;
    GetProgressLook().inStatusBar = true;
    auto statusBar = scene.NewStatusBar(true);
    // The probe's lambda captures nothing, so the flag it reads must be static. It is cleared
    // separately because a static is initialised once, even when the test is repeated in the same
    // process.
    static bool escape;
    escape = false;
    SetEscapeKeyProbe([] {
        const bool pressed = escape;
        // Reading a press uses it up, so one Escape is reported once.
        escape = false;
        return pressed;
    });
    TProgressTask task(50, TString255("Importing"), true);
    task.Begin();
    TProgressTask* const previous = SetCurrentProgressTask(&task);
    uint16_t amount = 1000;
    // The same wait comes before both callbacks, so the flag is what makes their answers differ.
    status_test::TStatusScene::Wait(31);
    EXPECT_EQ(0, FilterHostCallback(0, kFilterMessageProgress, &amount, 0));
    escape = true;
    amount = 2000;
    status_test::TStatusScene::Wait(31);
    EXPECT_EQ(kFilterCancelled, FilterHostCallback(0, kFilterMessageProgress, &amount, 0));
    // The stop has already ended the task, so no End follows here, unlike in the test above.
    EXPECT_FALSE(task.IsActive()) << "the stopped task ended";
    SetCurrentProgressTask(previous);
}

} // namespace
} // namespace ImportWithFilterTestFile
