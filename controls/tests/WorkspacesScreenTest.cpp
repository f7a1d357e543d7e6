// The workspace dialogs of the program's resources on the Win32 platform over the virtual screen:
// the save dialog proposes the next free name and cannot be confirmed empty, the manage dialog
// lists the saved workspaces; screen dumps (WorkspaceSaveDialog.png, WorkspaceManageDialog.png
// beside the test's temporary files) show both as a user sees them.
#include "controls/KEditText.h"
#include "controls/KWorkspace.h"
#include "controls/StandardControls.h"
#include "controls/TWorkspaceDialogs.h"
#include "controls/tests/FieldScreenSupport.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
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
    explicit TSavedWorkspaces(std::initializer_list<const char*> names) {
        InitWorkspaceManager();
        for (const char* name : names) {
            auto* workspace = new KWorkspace(GetWorkspaceManager());
            workspace->SetName(TString31(name));
            GetWorkspaceManager()->GetSavedWorkspaces().Append(workspace);
        }
    }
    ~TSavedWorkspaces() { FreeWorkspaceManager(); }
    TSavedWorkspaces(const TSavedWorkspaces&) = delete;
    TSavedWorkspaces& operator=(const TSavedWorkspaces&) = delete;
};

void DumpScreen(KWindow& window, const char* file) {
    window.InvalidateAll();
    harness::RunUntilIdle();
    window.DrawNow();
    harness::RunUntilIdle();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / file).string();
    std::string error;
    EXPECT_TRUE(harness::WritePng(path, harness::CaptureScreen(), &error)) << error;
}

std::string FieldText(KEditText& field) {
    TString255 text;
    field.GetText(text);
    return text.GetText();
}

} // namespace

TEST(WorkspacesScreen, TheSaveDialogProposesTheNextNumberAndIsNotConfirmedWithoutAName) {
    TFieldScreen screen(42, {}, WithProgramResources::Yes);
    RegisterStandardControls();
    TSavedWorkspaces saved({"Workspace 3", "Modelling", "Workspace  12b", "Old Workspace 2"});
    TString31 proposed;
    GetWorkspaceManager()->GetNextWorkspaceName(proposed);
    EXPECT_STREQ("Workspace 13", proposed.GetText()) << "the largest number after the base name, plus one";

    std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(kSaveWorkspaceView, nullptr));
    ASSERT_NE(nullptr, window);
    window->SetFreeOnClose(false);
    auto* field = dynamic_cast<KEditText*>(window->FindSubView(kWorkspaceNameFieldId));
    KView* ok = window->FindSubView('ok  ');
    ASSERT_NE(nullptr, field);
    ASSERT_NE(nullptr, ok);
    window->ShowDialog();
    field->SetText(proposed, true);
    EXPECT_EQ("Workspace 13", FieldText(*field));
    DumpScreen(*window, "WorkspaceSaveDialog.png");

    struct Case {
        const char* name;
        bool dismissed;
    };
    const Case kCases[] = {{"", false}, {"Layout", true}};
    for (const Case& c : kCases) {
        window->ShowDialog();
        field->SetText(TString255(c.name), true);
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
    const int16_t height = list->GetRowHeight(1);
    list->DeleteRows(1, list->GetRowCount());
    list->AppendRows(3, height);
    const char* const kRows[] = {"Modelling", "Rendering", "Animation"};
    for (int16_t row = 1; row <= 3; ++row) {
        TString255 text;
        list->GetRowText(row, text);
        EXPECT_STREQ(kRows[row - 1], text.GetText()) << row;
    }
    window->ShowDialog();
    DumpScreen(*window, "WorkspaceManageDialog.png");
    window->Close();
}

} // namespace WorkspacesScreenTestFile
