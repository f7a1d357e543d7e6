// controls/TWorkspaceDialogs.cpp - the dialogs that save a workspace and delete saved ones.
#include "controls/TWorkspaceDialogs.h"

#include "controls/KEditText.h"
#include "foundation/Failure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <algorithm>

namespace {

/// Closes a dialog window on every way out, deleting it when closing does not; while the dialog
/// runs modally its own failure handling closes it instead.
class TDialogCloser {
public:
    explicit TDialogCloser(KWindow* window) : fWindow(window) {}
    ~TDialogCloser() {
        if (!fArmed) return;
        // This is asked before Close, because a window freed on close can no longer be read or
        // deleted afterwards.
        const bool freed = fWindow->IsFreedOnClose();
        fWindow->Close();
        if (!freed) delete fWindow;
    }
    TDialogCloser(const TDialogCloser&) = delete;
    TDialogCloser& operator=(const TDialogCloser&) = delete;

    /// `PoseModally`; a failure there has closed the window already.
    OSType Pose() {
        // If PoseModally raises, fArmed stays false and the destructor leaves the already closed
        // window alone. After a normal return the destructor closes it again.
        fArmed = false;
        const OSType item = fWindow->PoseModally();
        fArmed = true;
        return item;
    }

private:
    KWindow* fWindow;
    bool fArmed = true;
};

} // namespace

void KWorkspaceManager::RunSaveDialog() {
    KWindow* window = GetViewServer().MakeWindow(kSaveWorkspaceView, nullptr);
    if (!window) Failure(-5, 0);
    // From here on, every return or raised failure closes the window.
    TDialogCloser closer(window);
    auto* field = dynamic_cast<KEditText*>(window->FindSubView(kWorkspaceNameFieldId));
    if (!field) Failure(-5, 0);
    TString31 name;
    GetNextWorkspaceName(name);
    field->SetText(name, false);
    if (closer.Pose() != 'ok  ') return;
    TString255 typed;
    field->GetText(typed);
    TString31 chosen;
    chosen.Assign(typed);
    // The saved list is made current before the name is made unique and the workspace captured, so
    // both work on that list. The scope ends before the closer does, as locals are destroyed in
    // reverse order.
    TCurrentListScope scope(*this, fSaved);
    MakeNameUnique(chosen);
    CaptureWorkspace(chosen, kAllWindows);
}

void KWorkspaceManager::RunManageDialog() {
    KWindow* window = GetViewServer().MakeWindow(kManageWorkspacesView, nullptr);
    if (!window) Failure(-5, 0);
    TDialogCloser closer(window);
    auto* list = dynamic_cast<TWSListView*>(window->FindSubView(kWorkspaceListId));
    if (!list) Failure(-5, 0);
    // The height is taken from row 1 before the rows are deleted, then reused for the new ones.
    const int16_t height = list->GetRowHeight(1);
    list->DeleteRows(1, list->GetRowCount());
    // Row numbers are 16-bit, so the count is capped: 40000 saved workspaces would give 32767
    // rows.
    list->AppendRows(int16_t(std::min<int32_t>(fSaved.Count(), INT16_MAX)), height);
    if (closer.Pose() != 'ok  ') return;
    // The row number serves directly as the index in the saved list, since GetRowText fills row n
    // from entry n.
    const int16_t row = list->GetFirstSelectedRow();
    TCurrentListScope scope(*this, fSaved);
    DeleteWorkspace(row);
}

// Dialog parts -----------------------------------------------------------------------------------

void TWSSaveDlgBehavior::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kControlPressedEvent) {
        auto* view = dynamic_cast<KView*>(source);
        auto* owner = dynamic_cast<KView*>(fOwner);
        OSType id = kBlankId;
        if (view) view->GetId(id);
        if (id == 'ok  ' && owner) {
            auto* field = dynamic_cast<KEditText*>(owner->FindSubView(kWorkspaceNameFieldId));
            TString255 name;
            if (field) field->GetText(name);
            // Returning without the base call swallows the press, so an empty name never gets past
            // the dialog. A missing field leaves the name empty and ends here too.
            if (name.GetByteLength() == 0) return;
        }
    }
    KBehavior::DoEvent(eventNumber, source, data);
}

void TWSListView::GetRowText(int16_t row, TString& text) {
    KWorkspaceManager* manager = GetWorkspaceManager();
    if (!manager) return;
    // The cast is unchecked, so the saved list must hold only KWorkspace objects. A null entry
    // leaves the text as it was.
    if (auto* workspace = static_cast<KWorkspace*>(manager->GetSavedWorkspaces().At(row))) text.Assign(workspace->GetName());
}
