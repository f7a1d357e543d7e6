// app/PreferencesDialog.cpp
#include "app/PreferencesDialog.h"

#include "app/TDocumentManager.h"
#include "controls/KPopupView.h"
#include "extension_views/TViewParamDialog.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KDialogBehavior.h"
#include "framework/KView.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

namespace {

TRegisteredClass<TPopupBehavior> gPopupBehaviorClass("TPopupBehavior");

/// Deletes the dialog window (made without freeing itself on close). The panes belong to the
/// document manager and the module families: a pane still in the client view is taken out first.
void DeleteDialog(KWindow* window) {
    if (KView* client = window->FindSubView(kPaneClientViewId))
        while (client->CountSubViews() > 0) client->RemoveSubView(client->GetSubView(1));
    delete window;
}

/// Closes the panes (keeping their values when `confirmed`), then deletes the window, also when
/// closing fails.
void EndDialog(TDocumentManager& manager, KWindow* window, bool confirmed) {
    TFailureFrame frame;
    try {
        manager.ApplyPreferencesDialog(confirmed);
        frame.Remove();
    } catch (const TFailure& failure) { // the window goes before the caller hears of it
        DeleteDialog(window);
        Failure(failure.Number(), failure.Message());
    }
    DeleteDialog(window);
}

class TShellPaneExchange final : public TPrefsPaneExchange {
public:
    void ParamsToPane(TParamBlock& block, KView& pane) override {
        if (auto* own = dynamic_cast<TParamDialog*>(&pane)) return ParamsToDialog(block, *own, Redraw::No);
        TViewParamDialog controls(pane);
        ParamsToDialog(block, controls, Redraw::No);
    }
    void PaneToParams(TParamBlock& block, KView& pane) override {
        if (auto* own = dynamic_cast<TParamDialog*>(&pane)) return DialogToParams(block, *own);
        TViewParamDialog controls(pane);
        DialogToParams(block, controls);
    }
};

} // namespace

TPrefsPaneExchange& GetPrefsPaneExchange() {
    static TShellPaneExchange exchange;
    return exchange;
}

void ShowPreferencesDialog() {
    TDocumentManager* manager = GetDocumentManager();
    if (!manager) return;
    KWindow* window = FailIfNull(GetViewServer().MakeWindow(kPreferencesDialogView, nullptr));
    OSType item = kBlankId;
    TFailureFrame frame;
    try {
        auto* popup = dynamic_cast<KPopupView*>(window->FindSubView(kPanePopupId));
        KView* client = window->FindSubView(kPaneClientViewId);
        if (popup) manager->FillPaneList(*popup);
        manager->BuildPreferencesDialog(client, manager->GetGeneralPaneName());
        item = window->PoseModally();
        frame.Remove();
    } catch (const TFailure& failure) { // the panes are closed unchanged, then the window goes
        EndDialog(*manager, window, false);
        Failure(failure.Number(), failure.Message());
    }
    EndDialog(*manager, window, item == kOKItem);
}

// TPopupBehavior -------------------------------------------------------------------------------------

TPopupBehavior::~TPopupBehavior() = default;

void TPopupBehavior::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    auto* popup = dynamic_cast<KPopupView*>(source);
    if (eventNumber == kPopupMessage && popup && source == GetOwner()) {
        TString255 name;
        popup->GetItemText(int16_t(popup->GetCurrentItem()), name);
        KWindow* window = popup->GetWindow();
        KView* client = window ? window->FindSubView(kPaneClientViewId) : nullptr;
        if (client) {
            client->InvalidateAll();
            while (client->CountSubViews() > 0) client->RemoveSubView(client->GetSubView(1));
        }
        if (TDocumentManager* manager = GetDocumentManager()) manager->BuildPreferencesDialog(client, name);
    }
    KBehavior::DoEvent(eventNumber, source, data);
}
