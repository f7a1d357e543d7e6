// Workspaces without a screen: saved windows read and written as token text, names made unique,
// the fitting workspace and the presets of the resource chain.
#include "controls/KWindowState.h"
#include "controls/KWorkspace.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "framework/KMenu.h"
#include "framework/KWindow.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KWorkspaceTestFile {

namespace {

// Returns the token text that WriteBlock produces under the key. The format reset takes no stream,
// so it acts on state shared between writes; it comes first so that the layout does not depend on
// what was written before. The text is cut at the stream's offset, since the buffer carries no
// terminating zero to measure by.
std::string Written(TTokenObject& object, OSType key) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    ResetTokenFormat(true);
    object.WriteBlock(stream, key);
    return std::string(reinterpret_cast<const char*>(stream.GetStart()), size_t(stream.Offset()));
}

// The text must begin at the opening brace: the key that Written puts in front belongs to
// ReadKeyAndBlock or has to be cut off by the caller.
void ReadBlockText(TTokenObject& object, const std::string& text) {
    auto stream = TMemoryStream::FromText(text.c_str());
    object.ReadBlock(*stream);
}

/// A window whose extra state is `fEntries` integer entries ("numb 1234567" and a line end,
/// 14 bytes each at the top level).
class TStateWindow : public KWindow {
public:
    // The entry count sets the size of the extra state exactly, 14 bytes a step, which lets a case
    // land just below or just above the limit.
    void WriteWindowData(TStream& stream) override {
        for (int32_t i = 0; i < fEntries; ++i) WriteIntToken(stream, 'numb', 1234567);
    }
    // Keys and values are counted alike, so one entry adds 2 to fRead and a complete read ends at
    // 2 * fEntries. The first non-zero result ends the loop.
    void ReadWindowData(TStream& stream) override {
        char token[256];
        while (ReadNextToken(stream, token, TokenKeep::No) == 0) ++fRead;
    }
    int32_t fEntries = 0;
    int32_t fRead = 0; ///< tokens read back
};

// Collects the names in list order. TPointerList counts from 1, and the cast is unchecked, so the
// list must hold nothing but KWorkspace objects.
std::vector<std::string> Names(TPointerList& list) {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= list.Count(); ++i) names.push_back(static_cast<KWorkspace*>(list.At(i))->GetName().GetText());
    return names;
}

} // namespace

// A size token sets the far edge as near edge plus size at the moment it is read. Location first
// gives right = 30 + 100 = 130 and bottom = 10 + 50 = 60. Size first gives right = 100 and bottom
// = 50, and the later location leaves them there, so the window is 70 wide and 40 high.
TEST(KWindowState, TheSizeTakesTheLeftAndTopEdgesKnownWhenItIsRead) {
    struct Case {
        const char* tokens;
        Rect16 rect; // top, left, bottom, right
    };
    const Case kCases[] = {
        {"{ locH 30 locV 10 sizH 100 sizV 50 }", {10, 30, 60, 130}},
        // Size first: the edges come from the new record's 0; the later location moves only the
        // near edges, so the width and height read back are smaller.
        {"{ sizH 100 sizV 50 locH 30 locV 10 }", {10, 30, 50, 100}},
    };
    for (const Case& c : kCases) {
        KWindowState state;
        ReadBlockText(state, c.tokens);
        EXPECT_EQ(c.rect, state.GetAttributes().windowRect) << c.tokens;
    }
}

TEST(KWindowState, ReadsPlacementAsASixteenBitReferenceAndWritesItBackWithoutIt) {
    KWindowState state;
    // The type is the four characters of 'TOOL' as one decimal number, 0x544F4F4C = 1414483788.
    // 65537 is 0x10001, whose low 16 bits are 1.
    ReadBlockText(state, "{ type 1414483788 locH 5 locV 6 sizH 70 sizV 80 flot 1 shwn 0 stat 2 movd 7 movr 65537 }");
    EXPECT_EQ(OSType('TOOL'), state.GetWindowID());
    EXPECT_EQ(7, state.GetPlacementDirection());
    EXPECT_EQ(1, state.GetPlacementReference()) << "65537 cut to 16 bits";
    const std::string text = Written(state, kWindowStateKey);
    // The whole text is compared, so token order, the one-space indent and the CR LF line ends are
    // all fixed here. The sizes are worked out from the edges again: 75 - 5 = 70 and 86 - 6 = 80.
    // 'movd' and 'movr' were read but must not appear.
    EXPECT_EQ("winf {\r\n type 1414483788\r\n locH 5\r\n locV 6\r\n sizH 70\r\n sizV 80\r\n flot 1\r\n shwn 0\r\n stat 2\r\n }\r\n",
              text);
}

// Follows the extra state from a live window through capture, text and reading back into the
// window. Too much state must vanish as a whole, 'exin' key included, because a block cut in the
// middle would leave the reader with broken tokens.
TEST(KWindowState, ExtraStateOverTheLimitIsLeftOutWholeAndTheWindowReadsBackWithoutIt) {
    struct Case {
        int32_t entries;
        bool kept;
    };
    // 1428 entries of 14 bytes are 19992 bytes; 1429 are 20006.
    const Case kCases[] = {{3, true}, {1428, true}, {1429, false}, {2000, false}};
    for (const Case& c : kCases) {
        // Each case gets a new window, so no state carries over from a larger or smaller case.
        auto window = window_test::NewListedWindow<TStateWindow>(Rect32{10, 10, 110, 210});
        window->fEntries = c.entries;
        KWindowState captured;
        captured.Capture(*window);
        EXPECT_EQ(c.kept, !captured.GetExtraState().empty()) << c.entries;
        const std::string text = Written(captured, kWindowStateKey);
        EXPECT_EQ(c.kept, text.find("exin") != std::string::npos) << c.entries;

        // Unlike ReadBlockText this reads the key as well, so the text goes in exactly as written.
        // The window ID must survive whether or not the extra state did.
        KWindowState read;
        auto stream = TMemoryStream::FromText(text.c_str());
        read.ReadKeyAndBlock(*stream);
        EXPECT_EQ(OSType(captured.GetWindowID()), read.GetWindowID()) << c.entries;
        window->fRead = 0;
        if (!read.GetExtraState().empty()) {
            // The stream is opened over this local copy rather than over the state's own bytes.
            // The vector is declared first and therefore outlives the stream that reads it.
            std::vector<uint8_t> extra = read.GetExtraState();
            TMemoryStream stream(extra.data(), int32_t(extra.size()), kStreamReadable);
            window->ReadExtraState(stream);
        }
        // A kept state gives two tokens an entry, for example 2 * 1428 = 2856; a dropped one was
        // never passed to the window, so the count stays 0.
        EXPECT_EQ(c.kept ? 2 * c.entries : 0, window->fRead) << c.entries;
    }
}

// The limit also holds on reading. The block has 2000 * 13 = 26000 characters, and the reader has
// to go on to its closing brace even though it keeps nothing; stopping earlier would take the
// remaining entries for tokens of the window.
TEST(KWindowState, ALongExtraStateInTheFileIsSkippedAndTheTokensAfterItStillRead) {
    std::string tokens = "{ exin {";
    for (int32_t i = 0; i < 2000; ++i) tokens += " numb 1234567";
    tokens += " } shwn 0 stat 2 }";
    KWindowState state;
    ReadBlockText(state, tokens);
    EXPECT_TRUE(state.GetExtraState().empty());
    // Both values stand after the long block, so they are right only if reading resumed at the
    // correct brace.
    EXPECT_FALSE(state.IsShown());
    EXPECT_EQ(2, state.GetAttributes().windowState);
}

TEST(KWorkspace, ADockStateOverTheLimitIsNotWrittenAndAShortOneComesBack) {
    KWorkspace workspace(nullptr);
    std::string dock = "lock 1 name \"Tools\"";
    workspace.SetDockState(std::vector<uint8_t>(dock.begin(), dock.end()));
    KWorkspace copy(nullptr);
    // The first 5 characters are the four-character key and the space after it; ReadBlockText
    // needs the text from the brace on.
    ReadBlockText(copy, Written(workspace, kWorkspaceKey).substr(5));
    // The dock state comes back as tokens, each followed by a space, hence the one extra space at
    // the end. The quotes around the name are kept.
    EXPECT_EQ(dock + " ", std::string(copy.GetDockState().begin(), copy.GetDockState().end()));
    // 350 is the version a written workspace carries. The workspace read below has no 'vers' token
    // and reports 300 instead.
    EXPECT_EQ(350, copy.GetVersion());

    std::string tokens = "{ name \"Big\" dock {";
    for (int32_t i = 0; i < 2000; ++i) tokens += " numb 1234567";
    tokens += " } sszh 800 }";
    KWorkspace big(nullptr);
    ReadBlockText(big, tokens);
    EXPECT_TRUE(big.GetDockState().empty());
    // 'sszh' follows the oversized dock block, so the value 800 shows that the block was skipped
    // up to its own closing brace.
    EXPECT_EQ(800, big.GetMinimumScreen().h);
    EXPECT_EQ(300, big.GetVersion()) << "read without 'vers'";
    EXPECT_EQ(std::string::npos, Written(big, kWorkspaceKey).find("dock"));
}

// MakeNameUnique changes the name but does not reserve it. The capture at the end of each pass is
// what makes the name taken for the next: "Plan" is free at first, then gives "Plan:1", and once
// that is taken too, "Plan:2".
TEST(KWorkspaceManager, SavingUnderATakenNameAddsColonOneThenColonTwo) {
    KWorkspaceManager manager(-1);
    const char* const kExpected[] = {"Plan", "Plan:1", "Plan:2", "Plan:3"};
    for (const char* expected : kExpected) {
        TString31 name("Plan");
        manager.MakeNameUnique(name);
        EXPECT_STREQ(expected, name.GetText());
        manager.CaptureWorkspace(name, kPaletteWindows);
    }
    EXPECT_EQ(4, manager.CountWorkspaces());
    // Positions count from 1, so the fourth workspace captured is found at 4; 0 stands for a name
    // that is not found.
    EXPECT_EQ(4, manager.FindWorkspace(TString31("Plan:3")));
    // The application's own workspaces are in a separate list, so "Default Document" does not add
    // to the count of 4 above.
    EXPECT_EQ((std::vector<std::string>{"Default Document"}), Names(manager.GetApplicationWorkspaces()));
}

// The workspace being applied bears the very name under which the manager keeps the default
// document, which could leave two entries or lose the settings. One entry must remain, still with
// the minimum screen of 640.
TEST(KWorkspaceManager, ApplyingTheDefaultDocumentWithBothKindsKeepsOneCopyOfIt) {
    KWorkspaceManager manager(-1);
    auto* standard = new KWorkspace(&manager);
    standard->SetName(TString31("Default Document"));
    standard->SetMinimumScreen({640, 480});
    manager.GetApplicationWorkspaces().Append(standard);
    // Count, find, get and apply work on the current list, so the application list has to be
    // chosen before item 1 can mean the default document.
    manager.SetCurrentList(manager.GetApplicationWorkspaces());
    manager.ApplyWorkspace(1, kAllWindows, nullptr);
    ASSERT_EQ(1, manager.CountWorkspaces());
    EXPECT_STREQ("Default Document", manager.GetWorkspace(1)->GetName().GetText());
    EXPECT_EQ(640, manager.GetWorkspace(1)->GetMinimumScreen().h);
}

// A workspace fits when neither side of its minimum exceeds the screen, and equality is enough. On
// 1280 x 1024 the first list gives 2, although its third entry would fit as well. In the third
// list 1600 is too wide, 1100 too high and 2000 too wide, so the last position, 3, is the answer.
// An empty list gives 0.
TEST(KWorkspaceManager, TheFirstFittingWorkspaceIsChosenOrElseTheLast) {
    struct Case {
        std::vector<Point16> minimums; // {width, height}
        Point16 screen;
        int32_t expected;
    };
    const Case kCases[] = {
        {{{1600, 1200}, {800, 600}, {640, 480}}, {1280, 1024}, 2},
        {{{1600, 1200}, {800, 600}}, {800, 600}, 2},
        {{{1600, 1200}, {1280, 1100}, {2000, 900}}, {1280, 1024}, 3},
        {{}, {1280, 1024}, 0},
    };
    for (const Case& c : kCases) {
        KWorkspaceManager manager(-1);
        for (Point16 minimum : c.minimums) {
            auto* workspace = new KWorkspace(&manager);
            workspace->SetMinimumScreen(minimum);
            manager.GetSavedWorkspaces().Append(workspace);
        }
        EXPECT_EQ(c.expected, manager.FindFittingWorkspace(c.screen)) << c.minimums.size();
    }
}

// "@W" marks a preset for this platform and is removed from the name; "@M" and a bare "@" drop the
// preset, while a name without "@" is kept as it is. The presets of both 'prwk' resources end up
// in one list, in the order of their IDs.
TEST(KWorkspaceManager, PresetsOfThisPlatformKeepTheirNamesAndOthersAreDropped) {
    const std::string first = "wlst { work { name \"@WMine\" sszh 4000 sszv 4000 } work { name \"@MTheirs\" } }";
    const std::string second = "wlst { work { name \"Plain\" sszh 640 sszv 480 afrt 7 } work { name \"@\" } }";
    TResourceChain chain({{'prwk', 1, resource_test::Bytes(first.begin(), first.end())},
                          {'prwk', 2, resource_test::Bytes(second.begin(), second.end())}});
    KWorkspaceManager manager(-1);
    EXPECT_TRUE(manager.GetRecaptureFlag());
    manager.LoadPresetWorkspaces();
    EXPECT_EQ((std::vector<std::string>{"Mine", "Plain"}), Names(manager.GetSavedWorkspaces()));
    EXPECT_EQ((std::vector<std::string>{"System Palettes", "Default Document"}), Names(manager.GetApplicationWorkspaces()));
    // Loading presets clears the flag, which was set in the new manager. The preferences test
    // further down shows the effect: the first write after loading stores the preset palettes
    // unchanged.
    EXPECT_FALSE(manager.GetRecaptureFlag());
    // Without a platform the screen is 0 x 0: nothing fits, so the last preset is copied.
    auto* palettes = static_cast<KWorkspace*>(manager.GetApplicationWorkspaces().At(1));
    // The 7 is the 'afrt' of "Plain", the last preset kept. "Mine" has no such token, so the value
    // tells which of the two was copied.
    EXPECT_EQ(7, palettes->GetFrameBounds().top);
}

// The caller owns the returned workspace, which refers to the manager without being in its list.
// The manager is declared first here, so it is still alive when the workspace is destroyed.
TEST(KWorkspaceManager, ADocumentWorkspaceReadsBackDetachedAndOwnedByTheProgramsManager) {
    KWorkspaceManager program(-1);
    const std::string text = "{ wlst { work { name \"Document Windows\" wind { winf { type 7 locH 1 locV 2 sizH 3 sizV 4 } } } } }";
    auto stream = TMemoryStream::FromText(text.c_str());
    std::unique_ptr<KWorkspace> workspace(program.ReadDocumentWorkspace(*stream));
    ASSERT_NE(nullptr, workspace);
    EXPECT_STREQ("Document Windows", workspace->GetName().GetText());
    EXPECT_EQ(&program, workspace->GetManager());
    ASSERT_EQ(1, workspace->CountWindowStates());
    EXPECT_EQ(OSType(7), workspace->GetWindowState(1)->GetWindowID());
    EXPECT_EQ(0, program.CountWorkspaces()) << "the program's list is not touched";
}

// One manager writes three times, because writing has an effect on the next write: the first
// stores the loaded palettes with top 7, the second and third store a newly captured frame with
// top 0.
TEST(KWorkspaceManager, TheFirstPreferencesWriteKeepsThePresetPalettesAndLaterOnesCaptureThem) {
    const std::string preset = "wlst { work { name \"@WStandard\" sszh 640 sszv 480 afrt 7 } }";
    TResourceChain chain({{'prwk', 1, resource_test::Bytes(preset.begin(), preset.end())}});
    KWorkspaceManager manager(-1);
    manager.LoadPresetWorkspaces();
    // Frame tops of "System Palettes" as each write stores them: the preset's 7, then the frame
    // as captured (none without an application).
    for (int16_t expected : {7, 0, 0}) {
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        ResetTokenFormat(true);
        manager.WritePrefs(stream);
        const std::string text(reinterpret_cast<const char*>(stream.GetStart()), size_t(stream.Offset()));
        auto in = TMemoryStream::FromText(text.c_str());
        // A new reader for each write, so that entries from an earlier pass cannot hide a missing
        // or doubled one.
        KWorkspaceManager read(-1);
        char key[256];
        while (ReadNextToken(*in, key, TokenKeep::No) == 0) EXPECT_TRUE(read.ReadPrefsToken(TextToOSType(key), *in)) << key;
        EXPECT_EQ((std::vector<std::string>{"Standard"}), Names(read.GetSavedWorkspaces()));
        TPointerList& application = read.GetApplicationWorkspaces();
        // FindWorkspace and GetWorkspace look in the current list, and "System Palettes" is in the
        // application list, not among the saved ones.
        read.SetCurrentList(application);
        const int32_t palettes = read.FindWorkspace(TString31("System Palettes"));
        ASSERT_NE(0, palettes);
        EXPECT_EQ(expected, read.GetWorkspace(palettes)->GetFrameBounds().top);
        EXPECT_EQ(2, application.Count()) << "System Palettes and Default Document, once each";
    }
}

// Menu and manager have to agree after each change of the list. The menu bar is made before the
// manager and deleted after the manager's scope has ended, so the manager never outlives its menu.
TEST(KWorkspaceManager, TheMenuListsTheSavedWorkspacesAfterItsFixedItemsAndTheirItemsApplyThem) {
    menu_test::TMenuTestPlatform platform;
    TResourceChain chain({});
    InitMenus();
    // The cast relies on the test platform above having been set up before InitMenus, so that the
    // bar is its recording menu.
    auto& bar = static_cast<menu_test::TRecordingMenu&>(*GetMenuBar());
    bar.AddMenu(kWorkspaceMenuId, {kSaveWorkspaceCommand, kManageWorkspacesCommand, 0});
    // Returns the texts behind the three fixed items. The index here starts at 0, so index 3 is
    // the item that the commands below call number 4.
    const auto items = [&bar] {
        std::vector<std::string> texts;
        for (const auto& menu : bar.Menus())
            if (menu.number == kWorkspaceMenuId)
                for (size_t i = 3; i < menu.items.size(); ++i) texts.push_back(menu.items[i].text);
        return texts;
    };
    {
        KWorkspaceManager manager;
        manager.CaptureWorkspace(TString31("Modelling"), kPaletteWindows);
        manager.CaptureWorkspace(TString31("Rendering"), kPaletteWindows);
        EXPECT_EQ((std::vector<std::string>{"Modelling", "Rendering"}), items());
        manager.DeleteWorkspace(1);
        EXPECT_EQ((std::vector<std::string>{"Rendering"}), items());

        // A scene's workspace is written through a manager of its own, which has no menu.
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        // The caller receives the workspace that was written and must delete it. The menu still
        // shows the single entry left after the deletion.
        std::unique_ptr<KWorkspace> written(manager.WriteDocumentWorkspace(stream));
        EXPECT_EQ((std::vector<std::string>{"Rendering"}), items());

        struct Case {
            int32_t command;
            bool handled;
        };
        // Item 4 is the first behind the fixed ones, now "Rendering", and is handled. Item 3 is
        // still a fixed item, the third case has the right item number in another menu, and the
        // last command is no item of this list; for these the manager answers false so that the
        // command can be handled elsewhere.
        const Case kCases[] = {{MenuItemToCommand(kWorkspaceMenuId, 4), true},
                               {MenuItemToCommand(kWorkspaceMenuId, 3), false},
                               {MenuItemToCommand(kWorkspaceMenuId + 1, 4), false},
                               {kDocumentWorkspaceCommand, false}};
        for (const Case& c : kCases) EXPECT_EQ(c.handled, manager.DoWorkspaceCommand(c.command)) << std::hex << c.command;
    }
    delete GetMenuBar();
    delete GetPopupMenus();
}

} // namespace KWorkspaceTestFile
