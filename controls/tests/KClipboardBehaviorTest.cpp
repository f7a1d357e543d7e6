// The program's clipboard: contents set twice, the window's scroller, the hand-over to the system
// clipboard when the program quits or the system asks, activation, Paste and the menu text of
// the clipboard window's command.
#include "controls/KClipboardBehavior.h"

#include "controls/StandardControls.h"
#include "controls/tests/ProgramResources.h"
#include "foundation/TMemoryStream.h"
#include "framework/KMenu.h"
#include "framework/KSystemClipboard.h"
#include "framework/KWindow.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KClipboardBehaviorTestFile {

namespace {

/// What the contents' hooks were asked, shared by the contents of one test.
struct THookLog {
    int announced = 0;
    std::vector<bool> rendered; ///< the flag of each rendering
    int imported = 0;
    int deleted = 0;
};

/// Contents that log their hooks and their deletion. The clipboard deletes the contents it holds
/// when it goes, so a log is declared before the clipboard (or its world) that may outlive it.
class TLoggedContents final : public KClipboardData {
public:
    TLoggedContents(THookLog& log, OSType kind = 'TEST') : KClipboardData(kind), fLog(log) {}
    ~TLoggedContents() override { ++fLog.deleted; }
    void Announce() override { ++fLog.announced; }
    void Render(bool flag) override { fLog.rendered.push_back(flag); }
    void Import() override { ++fLog.imported; }

private:
    THookLog& fLog;
};

/// A system clipboard that counts how often it was emptied.
class TCountingClipboard final : public KSystemClipboard {
public:
    explicit TCountingClipboard(int& clears) : fClears(clears) {}
    void Clear() override { ++fClears; }
    bool CanExport() override { return true; }
    bool HasType(uint32_t) override { return false; }
    void GetNativeType(uint32_t& type) override { type = 'WMF '; }
    void PutData(uint32_t, const void*, int32_t) override {}
    void GetData(uint32_t, void*& data, int32_t& size) override {
        data = nullptr;
        size = 0;
    }
    void ReleaseData() override {}
    void RegisterType(uint32_t, const char*) override {}

private:
    int& fClears;
};

/// The application on the headless platform with the program's resources, the controls'
/// services installed and the clipboard installed as start-up installs it.
class TClipboardWorld {
public:
    TClipboardWorld() {
        RegisterStandardControls();
        InstallClipboard();
    }
    ~TClipboardWorld() {
        SetClipboardServices({});
        world.Application().SetTarget(nullptr);
    }
    KClipboardBehavior& Clipboard() { return *GetClipboardBehavior(); }
    KView& Scroller() { return *Clipboard().GetWindow()->FindSubView('SCLR'); }

    TProgramResources resources;
    window_test::TWindowWorld world;
};

TEST(KClipboardBehavior, InstallingMakesTheWindowWhoseEmptyViewIsTheEmptyContentsAndAttachesItself) {
    TClipboardWorld w;
    ASSERT_NE(nullptr, GetClipboardBehavior());
    KWindow* window = w.Clipboard().GetWindow();
    ASSERT_NE(nullptr, window);
    EXPECT_NE(nullptr, window->FindSubView('SCLR'));
    EXPECT_EQ(window->FindSubView('CLIP'), w.Clipboard().GetEmptyContents().GetView());
    EXPECT_EQ(&w.Clipboard(), w.world.Application().FindBehavior(kClipboardBehaviorId));
    EXPECT_EQ(nullptr, w.Clipboard().GetContents()) << "no contents at first";
}

TEST(KClipboardBehavior, SettingTheSameContentsTwiceNeitherRefreshesTheWindowNorDeletesAnything) {
    THookLog log;
    THookLog otherLog;
    TClipboardWorld w;
    KClipboardBehavior& clipboard = w.Clipboard();
    auto* first = new TLoggedContents(log);
    auto* shown = new KView;
    first->SetView(shown);
    clipboard.SetContents(first, 7, false);
    ASSERT_EQ(1, w.Scroller().CountSubViews());
    EXPECT_EQ(shown, w.Scroller().GetSubView(1));
    EXPECT_FALSE(shown->IsEnabled()) << "what the window shows cannot be edited there";

    // A view that a refresh would take out of the scroller.
    auto* marker = new KView;
    w.Scroller().AddSubView(marker);
    clipboard.SetContents(first, 9, true);
    EXPECT_EQ(2, w.Scroller().CountSubViews()) << "the window was not refreshed";
    EXPECT_EQ(0, log.deleted);
    EXPECT_EQ(7, clipboard.GetTag());
    EXPECT_FALSE(clipboard.IsImportPending());

    // Other contents do refresh it and delete the first ones, whose view goes with them.
    clipboard.SetContents(new TLoggedContents(otherLog), 3, false);
    EXPECT_EQ(0, w.Scroller().CountSubViews()) << "contents without a view leave the scroller empty";
    EXPECT_EQ(1, log.deleted);
    EXPECT_EQ(3, clipboard.GetTag());
    delete marker;
}

TEST(KClipboardBehavior, TheEmptyContentsComeBackForReuseAndShowTheEmptyView) {
    TClipboardWorld w;
    KClipboardBehavior& clipboard = w.Clipboard();
    KClipboardData& empty = clipboard.GetEmptyContents();
    clipboard.SetContents(&empty, 0, false);
    EXPECT_EQ(empty.GetView(), w.Scroller().GetSubView(1));
    THookLog log;
    clipboard.SetContents(new TLoggedContents(log), 0, false);
    EXPECT_EQ(0, w.Scroller().CountSubViews());
    ASSERT_NE(nullptr, empty.GetView()) << "the empty contents are kept, with their view";
    clipboard.SetContents(&empty, 0, false);
    EXPECT_EQ(empty.GetView(), w.Scroller().GetSubView(1));
    EXPECT_EQ(1, log.deleted);
}

TEST(KClipboardBehavior, AWindowWithoutItsScrollerFailsWhenTheContentsChangeAndKeepsThem) {
    TClipboardWorld w;
    KClipboardBehavior& clipboard = w.Clipboard();
    delete &w.Scroller();
    THookLog log;
    auto* contents = new TLoggedContents(log);
    try {
        clipboard.SetContents(contents, 1, false);
        ADD_FAILURE() << "no failure";
    } catch (const TFailure& failure) {
        EXPECT_EQ(-5, failure.Number());
    }
    EXPECT_EQ(nullptr, clipboard.GetContents());
    delete contents;
}

/// How a quit hands the contents over, by what happened before it.
struct QuitCase {
    const char* name;
    bool deactivated;         ///< the program went inactive (the contents were announced)
    bool systemAsked;         ///< the system asked for the announced data before the quit
    bool pendingImport;       ///< the contents stand for the system clipboard's
    std::vector<bool> rendered; ///< the flags of the renderings, in order
};

TEST(KClipboardBehavior, QuittingRendersAnnouncedContentsOnceAndNothingMoreAfterTheSystemAskedForThem) {
    const QuitCase kCases[] = {
        {"announced, not asked", true, false, false, {false}},
        {"announced and asked", true, true, false, {true}},
        {"never announced", false, false, false, {false}},
        {"a pending import", true, false, true, {}},
    };
    for (const QuitCase& c : kCases) {
        THookLog log;
        TClipboardWorld w;
        KClipboardBehavior& clipboard = w.Clipboard();
        clipboard.SetContents(new TLoggedContents(log), 0, c.pendingImport);
        if (c.deactivated) w.world.Application().SetActive(false, true);
        EXPECT_EQ(c.deactivated && !c.pendingImport ? 1 : 0, log.announced) << c.name;
        if (c.systemAsked) GetClipboardServices().exportContents(true);
        w.world.Application().QuitAll();
        EXPECT_EQ(c.rendered, log.rendered) << c.name;
        EXPECT_EQ(nullptr, clipboard.GetWindow()) << c.name << ": the quit deleted the window";
        // Nothing more, however often it is asked.
        GetClipboardServices().exportContents(true);
        EXPECT_EQ(c.rendered, log.rendered) << c.name;
    }
}

TEST(KClipboardBehavior, ARenderingEmptiesTheSystemClipboardFirstAndAFailureIsReportedNotPassedOn) {
    class TFailingContents final : public KClipboardData {
    public:
        void Render(bool) override { Failure(-108, 0); }
    };
    int clears = 0;
    window_test::TWindowWorld world;
    KClipboardBehavior clipboard(new TCountingClipboard(clears));
    clipboard.SetContents(new TFailingContents, 0, false);
    clipboard.ExportContents(true); // reported through the application
    EXPECT_EQ(1, clears);
    EXPECT_TRUE(clipboard.IsRendered());
    EXPECT_TRUE(clipboard.IsAnnounced());
    clipboard.ExportContents(false);
    EXPECT_EQ(1, clears) << "rendered once";
}

TEST(KClipboardBehavior, OwnContentsStayOverReactivationAndAreAnnouncedOnceWhileImportsComeAfresh) {
    int clears = 0;
    THookLog log;
    THookLog ownLog;
    window_test::TWindowWorld world;
    KClipboardBehavior clipboard(new TCountingClipboard(clears));
    // Becoming active without contents takes the empty contents as a pending import.
    clipboard.ApplicationActivated(true, true);
    EXPECT_EQ(&clipboard.GetEmptyContents(), clipboard.GetContents());
    EXPECT_TRUE(clipboard.IsImportPending());
    EXPECT_TRUE(clipboard.IsImported()) << "GetContents ran the import";

    auto* own = new TLoggedContents(log);
    clipboard.SetContents(own, 5, false);
    // The imported flag is still set: the next activation replaces them by a fresh import.
    clipboard.ApplicationActivated(true, true);
    EXPECT_EQ(1, log.deleted);
    EXPECT_FALSE(clipboard.IsImported());

    clipboard.SetContents(new TLoggedContents(ownLog), 6, false);
    for (int round = 0; round < 2; ++round) {
        clipboard.ApplicationActivated(false, true);
        clipboard.ApplicationActivated(true, true);
    }
    EXPECT_EQ(1, ownLog.announced) << "announced once";
    EXPECT_EQ(1, clears);
    EXPECT_EQ(0, ownLog.deleted) << "the program's own contents stay";
    EXPECT_EQ(6, clipboard.GetTag());
    clipboard.ApplicationActivated(false, false);
    clipboard.ApplicationActivated(true, false);
    EXPECT_EQ(1, clears) << "nothing without the flag";
}

TEST(KClipboardBehavior, AFailedImportIsReportedAndTheContentsAreStillAnswered) {
    class TFailingImport final : public KClipboardData {
    public:
        void Import() override { Failure(-39, 0); }
    };
    window_test::TWindowWorld world;
    KClipboardBehavior clipboard(nullptr);
    auto* contents = new TFailingImport;
    clipboard.SetContents(contents, 0, true);
    EXPECT_EQ(contents, clipboard.GetContents());
    EXPECT_FALSE(clipboard.IsImported());
}

/// A menu that holds commands 35 and 105, active (and the commands' enabler) while the scope
/// lives.
class TClipboardMenu final : public KMenuCommandEnabler {
public:
    TClipboardMenu() {
        SetMenuCommandEnabler(this);
        menu_test::Bytes bytes = menu_test::CMNU(3, "Edit", {{"Clipboard", kShowClipboardCommand}, {"Paste", kPasteCommand}});
        TMemoryStream stream(bytes.data(), int32_t(bytes.size()), 1);
        fMenu.AddMenuFromStream(stream, 3, false);
        SetMenuActive(&fMenu, true);
    }
    ~TClipboardMenu() {
        SetMenuCommandEnabler(nullptr);
        SetMenuActive(&fMenu, false);
    }
    void EnableCommand(int32_t command, bool enable) override { fMenu.EnableCommand(command, enable); }
    std::string Text(int32_t command) {
        TString255 text;
        fMenu.GetCommandText(command, text);
        return text.GetText();
    }
    bool Enabled(int32_t command) {
        bool found = false;
        return fMenu.IsCommandEnabled(command, found);
    }

private:
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fMenu{"edit", fLog};
};

TEST(KClipboardBehavior, TheMenuTextOfTheWindowCommandFollowsTheWindowsVisibility) {
    TClipboardWorld w;
    TClipboardMenu menu;
    KClipboardBehavior& clipboard = w.Clipboard();
    clipboard.DoSetupMenus();
    EXPECT_EQ("Show Clipboard", menu.Text(kShowClipboardCommand));
    EXPECT_TRUE(clipboard.DoMenuCommand(kShowClipboardCommand));
    EXPECT_TRUE(clipboard.GetWindow()->IsVisible());
    clipboard.DoSetupMenus();
    EXPECT_EQ("Hide Clipboard", menu.Text(kShowClipboardCommand));
    EXPECT_TRUE(clipboard.DoMenuCommand(kShowClipboardCommand));
    EXPECT_FALSE(clipboard.GetWindow()->IsVisible());
    clipboard.DoSetupMenus();
    EXPECT_EQ("Show Clipboard", menu.Text(kShowClipboardCommand));
}

TEST(KClipboardBehavior, PasteFollowsTheContentsKindButOnlyEnableNeverDisablesIt) {
    THookLog log;
    window_test::TWindowWorld world;
    TClipboardMenu menu;
    KClipboardBehavior clipboard(nullptr);
    clipboard.SetContents(new TLoggedContents(log, 'TREE'), 0, false);
    struct Case {
        OSType kind;
        bool onlyEnable;
        bool before, after, flag;
    };
    const Case kCases[] = {
        {'TREE', true, false, true, true},  {'SHAD', true, true, true, false},
        {'SHAD', true, false, false, false}, {'SHAD', false, true, false, false},
        {'TREE', false, false, true, true},
    };
    for (const Case& c : kCases) {
        EnableCommand(kPasteCommand, c.before);
        clipboard.EnablePaste(c.kind, c.onlyEnable);
        EXPECT_EQ(c.after, menu.Enabled(kPasteCommand)) << window_test::IdText(c.kind) << c.onlyEnable << c.before;
        EXPECT_EQ(c.flag, clipboard.IsPasteEnabled());
    }
    EXPECT_EQ(OSType('TREE'), clipboard.GetPastedKind());
}

} // namespace

} // namespace KClipboardBehaviorTestFile
