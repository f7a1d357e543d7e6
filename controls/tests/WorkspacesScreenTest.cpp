// The workspace dialogs of the program's resources on the Win32 platform over the virtual screen:
// the save dialog proposes the next free name and cannot be confirmed empty, the manage dialog
// lists the saved workspaces; screen dumps (WorkspaceSaveDialog.png, WorkspaceManageDialog.png
// beside the test's temporary files) show both as a user sees them.
#include "controls/KEditText.h"
#include "controls/KWorkspace.h"
#include "controls/StandardControls.h"
#include "controls/TWorkspaceDialogs.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDocument.h"
#include "framework/KPlatform.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace WorkspacesScreenTestFile {

using namespace control_test;
using namespace field_screen;

namespace harness = winapi::testing;

namespace {

/// The program's manager with saved workspaces of the given names while the scope lives.
class TSavedWorkspaces {
public:
    // The manager has to exist before the first workspace, since KWorkspace takes it and the saved
    // list belongs to it. Names are appended in the order given, and the manage dialog test
    // expects its rows in that same order.
    explicit TSavedWorkspaces(std::initializer_list<const char*> names) {
        InitWorkspaceManager();
        for (const char* name : names) {
            auto* workspace = new KWorkspace(GetWorkspaceManager());
            workspace->SetName(TString31(name));
            GetWorkspaceManager()->GetSavedWorkspaces().Append(workspace);
        }
    }
    ~TSavedWorkspaces() { FreeWorkspaceManager(); }
    // The scope frees the program's one manager when it ends, so a copy would free it a second
    // time.
    TSavedWorkspaces(const TSavedWorkspaces&) = delete;
    TSavedWorkspaces& operator=(const TSavedWorkspaces&) = delete;
};

// Returns a std::string so that EXPECT_EQ compares characters rather than pointers into a local
// text.
std::string FieldText(KEditText& field) {
    TString255 text;
    field.GetText(text);
    return text.GetText();
}

/// A palette that workspaces keep.
class TPalette : public KWindow {
public:
    // This flag brings 'PALA' and 'PALB' under a workspace's palette handling; a plain KWindow
    // does not set it here.
    TPalette() { fKeptInWorkspace = true; }
};

/// A window of the list with a peer, shown at `rect`.
template <class Window>
std::unique_ptr<Window> ShownWindow(OSType id, Rect16 rect, bool floating = false) {
    // Rectangles are written top, left, bottom, right, so {100, 300, 200, 400} is 100 high and 100
    // wide.
    auto window = window_test::NewListedWindow<Window>(Rect32{rect.top, rect.left, rect.bottom, rect.right});
    window->SetWindowID(id);
    window->GetAttributes().windowRect = rect;
    // The kind and the floating flag must be set before NewWindowPeer, which is handed these
    // attributes to make the peer.
    if (floating) {
        window->GetAttributes().kind = kFloatingWindowKind;
        window->GetAttributes().floating = true;
    }
    NewWindowPeer(window->GetAttributes(), *window);
    window->SetShown(true, true);
    return window;
}

// Reads the place through SaveState, so the tests compare what the window itself reports and not
// the rectangle they passed in.
Rect16 SavedRect(KWindow& window) {
    KWindowAttributes state;
    window.SaveState(state);
    return state.windowRect;
}

// The state is allocated with new and returned as a raw pointer; the tests hand it to
// AddWindowState and do not delete it themselves.
KWindowState* NewState(OSType id, Rect16 rect, bool shown) {
    auto* state = new KWindowState;
    state->SetWindowID(id);
    state->GetAttributes().windowRect = rect;
    state->SetShown(shown);
    return state;
}

} // namespace

TEST(WorkspacesScreen, TheSaveDialogProposesTheNextNumberAndIsNotConfirmedWithoutAName) {
    TFieldScreen screen(42, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    // The expected 13 comes from "Workspace  12b": its 12 has to be read in spite of the double
    // space and the trailing letter, and it beats the 3 of "Workspace 3". Filling the first gap
    // would give another number, as would counting the four entries.
    TSavedWorkspaces saved({"Workspace 3", "Modelling", "Workspace  12b", "Old Workspace 2"});
    TString31 proposed;
    GetWorkspaceManager()->GetNextWorkspaceName(proposed);
    EXPECT_STREQ("Workspace 13", proposed.GetText()) << "the largest number after the base name, plus one";

    std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(kSaveWorkspaceView, nullptr));
    ASSERT_NE(nullptr, window);
    // The unique_ptr owns the window, so Close must not free it as well.
    window->SetFreeOnClose(false);
    // The cast yields null both for an absent view and for one of another type; the assertions
    // below stop the test before either pointer is used.
    auto* field = dynamic_cast<KEditText*>(window->FindSubView(kWorkspaceNameFieldId));
    KView* ok = window->FindSubView('ok  ');
    ASSERT_NE(nullptr, field);
    ASSERT_NE(nullptr, ok);
    window->ShowDialog();
    // The test enters the proposal itself, which checks that the field takes the whole name and
    // also fills the dialog for the dump.
    field->SetText(proposed, true);
    EXPECT_EQ("Workspace 13", FieldText(*field));
    DumpScreen(*window, "WorkspaceSaveDialog.png");

    struct Case {
        const char* name;
        bool dismissed;
    };
    // The empty name comes first, so no earlier confirmation can have dismissed the dialog when
    // false is expected.
    const Case kCases[] = {{"", false}, {"Layout", true}};
    for (const Case& c : kCases) {
        window->ShowDialog();
        field->SetText(TString255(c.name), true);
        // The press is delivered straight to the button as an event, with no mouse position
        // involved.
        ok->HandleEvent(kControlPressedEvent, ok, nullptr);
        EXPECT_EQ(c.dismissed, window->IsDismissed()) << '"' << c.name << '"';
    }
    window->Close();
}

TEST(WorkspacesScreen, TheManageDialogListsTheSavedWorkspacesByName) {
    TFieldScreen screen(42, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    TSavedWorkspaces saved({"Modelling", "Rendering", "Animation"});
    std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(kManageWorkspacesView, nullptr));
    ASSERT_NE(nullptr, window);
    window->SetFreeOnClose(false);
    auto* list = dynamic_cast<TWSListView*>(window->FindSubView(kWorkspaceListId));
    ASSERT_NE(nullptr, list);
    // The row height is read while the dialog's own rows still exist, because the next call
    // removes all of them.
    const int16_t height = list->GetRowHeight(1);
    list->DeleteRows(1, list->GetRowCount());
    // The row count must match the number of saved names above and the length of kRows below.
    list->AppendRows(3, height);
    const char* const kRows[] = {"Modelling", "Rendering", "Animation"};
    for (int16_t row = 1; row <= 3; ++row) {
        TString255 text;
        list->GetRowText(row, text);
        // List rows count from 1 and the array from 0. The names are not in alphabetical order, so
        // the check also pins the order of saving.
        EXPECT_STREQ(kRows[row - 1], text.GetText()) << row;
    }
    window->ShowDialog();
    DumpScreen(*window, "WorkspaceManageDialog.png");
    window->Close();
}

TEST(WorkspacesScreen, ApplyingGivesTheWindowsOfTheKindTheirStatesAndHidesTheOthersOfTheKind) {
    TFieldScreen screen(42, {}, WithProgramResources::Yes);
    const Rect16 kPaletteAt{100, 100, 200, 200}, kSavedPaletteAt{120, 140, 220, 240};
    struct Case {
        int16_t kind;
        bool paletteRestored; // 'PALA' takes its saved place
        bool otherPaletteShown; // 'PALB' has no saved state
        bool documentShown; // 'DOCW' was saved hidden
    };
    // With palettes, 'PALA' moves from (100, 100) to (120, 140), 'PALB' is hidden and the document
    // window stays shown although its state says hidden. With documents, only 'DOCW' changes and
    // is hidden. With all windows, both effects appear together.
    const Case kCases[] = {{kPaletteWindows, true, false, true},
                           {kDocumentWindows, false, true, false},
                           {kAllWindows, true, false, false}};
    for (const Case& c : kCases) {
        // Declared before the windows so that it outlives them; the window is also detached from
        // it at the end of each round.
        KDocument document;
        auto palette = ShownWindow<TPalette>('PALA', kPaletteAt);
        auto other = ShownWindow<TPalette>('PALB', {100, 300, 200, 400});
        auto window = ShownWindow<KWindow>('DOCW', {50, 50, 250, 350});
        window->SetDocument(&document);
        // Built on its own, with null where TSavedWorkspaces passes the manager, as this test sets
        // none up.
        KWorkspace workspace(nullptr);
        Rect16 frame;
        screen.Application().GetFrameBounds(frame);
        // The saved frame equals the current one, so the frame gives no reason for a window to
        // move.
        workspace.SetFrameBounds(frame);
        workspace.SetFrameState(screen.Application().GetFrameState());
        // Saved hidden while the window is shown, so its visibility tells whether the state was
        // applied.
        workspace.AddWindowState(NewState('DOCW', {60, 60, 260, 360}, false));
        workspace.AddWindowState(NewState('PALA', kSavedPaletteAt, true));

        workspace.Apply(c.kind, nullptr);
        EXPECT_EQ(c.paletteRestored ? kSavedPaletteAt : kPaletteAt, SavedRect(*palette)) << c.kind;
        // True for every kind: the palette either takes its state, which is saved as shown, or is
        // left alone.
        EXPECT_TRUE(palette->IsVisible()) << c.kind;
        EXPECT_EQ(c.otherPaletteShown, other->IsVisible()) << c.kind;
        EXPECT_EQ(c.documentShown, window->IsVisible()) << c.kind;
        window->SetDocument(nullptr);
    }
}

TEST(WorkspacesScreen, AWorkspaceHoldingNoneOfTheDocumentsWindowsLeavesThemShown) {
    TFieldScreen screen(42, {}, WithProgramResources::Yes);
    // Only the two kinds that include document windows matter here; the test above shows that the
    // palette kind leaves them alone.
    for (int16_t kind : {kDocumentWindows, kAllWindows}) {
        KDocument document;
        auto window = ShownWindow<KWindow>('DOCW', {50, 50, 250, 350});
        window->SetDocument(&document);
        KWorkspace workspace(nullptr);
        Rect16 frame;
        screen.Application().GetFrameBounds(frame);
        workspace.SetFrameBounds(frame);
        workspace.SetFrameState(screen.Application().GetFrameState());
        // The only state names a palette that is not open, so nothing in the workspace matches
        // 'DOCW'. In the test above the same window had a state of its own and was hidden by it.
        workspace.AddWindowState(NewState('PALA', {120, 140, 220, 240}, true));

        workspace.Apply(kind, &document);
        EXPECT_TRUE(window->IsVisible()) << "a new document keeps its window: " << kind;
        window->SetDocument(nullptr);
    }
}

TEST(WorkspacesScreen, APlacedPaletteGoesToItsCornerAndAroundTheFloatingWindowsThere) {
    TFieldScreen screen(42, {}, WithProgramResources::Yes);
    Rect16 screenRect;
    GetScreenRect(screenRect);
    // The size of the palette's rectangle below: 600 - 500 = 100 high and 700 - 500 = 200 wide.
    const Point32 kSize{100, 200}; // v, h
    struct Case {
        const char* name;
        int16_t direction;
        int32_t reference;
        bool occupied; // a floating window 'OCCU' at the screen's top-left, 150 x 80
        Point32 expected; // v, h
    };
    // The occupant reaches 80 down and 150 across from the top-left corner, hence the offsets of
    // the second and fourth cases. In the third it stands in the opposite corner and must not
    // matter. The fourth refers to the occupant by its window ID instead of to the screen.
    const Case kCases[] = {
        {"top-left corner", 7, kPlaceOnScreen, false, {screenRect.top, screenRect.left}},
        {"below the window in the corner", 7, kPlaceOnScreen, true, {int32_t(screenRect.top + 80), screenRect.left}},
        {"bottom-right corner", 3, kPlaceOnScreen, true,
         {int32_t(screenRect.bottom - kSize.v), int32_t(screenRect.right - kSize.h)}},
        {"right of the window, top-aligned", 2, 'OCCU', true, {screenRect.top, int32_t(screenRect.left + 150)}},
    };
    for (const Case& c : kCases) {
        // Declared outside the condition so that the occupant is still there when the workspace is
        // applied.
        std::unique_ptr<KWindow> occupant; // not kept in workspaces, so the palettes' apply leaves it shown
        if (c.occupied)
            occupant = ShownWindow<KWindow>('OCCU', {screenRect.top, screenRect.left, int16_t(screenRect.top + 80),
                                                      int16_t(screenRect.left + 150)}, true);
        auto palette = ShownWindow<TPalette>('PALA', {500, 500, 600, 700}, true);
        KWorkspace workspace(nullptr);
        Rect16 frame;
        screen.Application().GetFrameBounds(frame);
        workspace.SetFrameBounds(frame);
        workspace.SetFrameState(screen.Application().GetFrameState());
        // The saved rectangle equals the present one, so only the placement set below can account
        // for a new location.
        KWindowState* state = NewState('PALA', {500, 500, 600, 700}, true);
        state->GetAttributes().floating = true;
        state->SetPlacementDirection(c.direction);
        state->SetPlacementReference(c.reference);
        workspace.AddWindowState(state);
        workspace.Apply(kPaletteWindows, nullptr);
        EXPECT_EQ(c.expected, palette->GetLocation()) << c.name;
        // Placement may move the palette but must not resize it.
        EXPECT_EQ(kSize, palette->GetSize()) << c.name;
    }
}

} // namespace WorkspacesScreenTestFile
