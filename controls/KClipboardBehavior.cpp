// controls/KClipboardBehavior.cpp - the program's clipboard and its window.
#include "controls/KClipboardBehavior.h"

#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KSystemClipboard.h"
#include "framework/KView.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

namespace {

// The installed clipboard, shared by the service callbacks. `InstallClipboard` sets it once the
// window has been made, and the behaviour's destructor clears it, so it can be null.
KClipboardBehavior* gClipboard = nullptr;

/// The subviews of the clipboard window.
constexpr OSType kScrollerId = 'SCLR';
constexpr OSType kEmptyViewId = 'CLIP';

/// Reports a failure of a contents hook through the application, with `fallback` as the
/// message when the failure carries none.
void ReportContentsFailure(const TFailure& failure, int32_t fallback) {
    // Without an application there is nowhere to report, and the failure is dropped. A message
    // number of 0 counts as none.
    if (KApplication* application = GetApplication())
        application->ReportFailure(failure.Number(), failure.Message() ? failure.Message() : fallback);
}

} // namespace

// KClipboardData Definition

KClipboardData::~KClipboardData() {
    // The data owns its view; setting null deletes it.
    SetView(nullptr);
}

// The base hooks do nothing; a subclass overrides those its kind of data needs.
void KClipboardData::Announce() {}
void KClipboardData::Render(bool) {}
void KClipboardData::Import() {}

bool KClipboardData::HasKind(OSType kind) {
    return fKind == kind;
}

void KClipboardData::SetView(KView* view) {
    // Without this test, setting the same view again would delete the view that is to be kept.
    if (view == fView) return;
    if (KView* old = fView) {
        old->RemoveWeakReference(&fView);
        fView = nullptr;
        delete old;
    }
    fView = view;
    // The weak reference clears `fView` when the view is deleted elsewhere, for example along with
    // a window, so it is not deleted twice.
    if (fView) fView->AddWeakReference(&fView);
}

// KClipboardBehavior Definition

KClipboardBehavior::KClipboardBehavior(KSystemClipboard* systemClipboard)
    : KBehavior(kClipboardBehaviorId), fSystemClipboard(systemClipboard) {}

KClipboardBehavior::~KClipboardBehavior() {
    // An install that fails deletes a behaviour that never became the global one; the test leaves
    // the pointer alone then.
    if (gClipboard == this) gClipboard = nullptr;
    // `fEmpty` is a member and goes with the behaviour; other contents are owned through the
    // pointer.
    if (fContents != &fEmpty) delete fContents;
    fContents = nullptr;
    // The views go before the window, whichever holds them now.
    fEmpty.SetView(nullptr);
    if (KView* window = fWindow) {
        window->RemoveWeakReference(&fWindow);
        fWindow = nullptr;
        delete window;
    }
    delete fSystemClipboard;
}

KWindow* KClipboardBehavior::GetWindow() const {
    return static_cast<KWindow*>(fWindow);
}

void KClipboardBehavior::SetWindow(KWindow* window) {
    // The earlier window is let go, not deleted.
    if (fWindow) fWindow->RemoveWeakReference(&fWindow);
    fWindow = window;
    if (!window) return;
    window->AddWeakReference(&fWindow);
    // The empty contents take over the window's own 'CLIP' view, so they have something to show
    // when no data is held.
    fEmpty.SetView(window->FindSubView(kEmptyViewId));
}

void KClipboardBehavior::DoSetupMenus() {
    fPasteEnabled = false;
    KBehavior::DoSetupMenus();
    EnableCommand(kShowClipboardCommand, true);
    KWindow* window = GetWindow();
    const bool shown = window && window->IsVisible();
    SetCommandTextFromList(kShowClipboardCommand, kClipboardMenuTextList, kShowClipboardTextIndex,
                           kHideClipboardTextIndex, shown);
}

bool KClipboardBehavior::DoMenuCommand(int32_t command) {
    if (command != kShowClipboardCommand) return KBehavior::DoMenuCommand(command);
    if (KWindow* window = GetWindow()) {
        if (window->IsVisible()) {
            window->Dismiss();
        } else {
            window->Open();
            window->Select();
        }
    }
    // The command counts as handled even when there is no window to show.
    return true;
}

void KClipboardBehavior::SetContents(KClipboardData* contents, int32_t tag, bool pendingImport) {
    // Setting the current contents again must stop here, since the code below would delete them as
    // the previous ones.
    if (contents == fContents) return;
    // A window without its scroller fails before anything changes.
    if (KWindow* window = GetWindow()) FailIfNull(window->FindSubView(kScrollerId));
    KClipboardData* previous = fContents;
    fContents = contents;
    ShowInWindow(contents);
    fTag = tag;
    // Deleted only after `ShowInWindow` has taken the old view out of the scroller, because
    // deleting the contents deletes their view.
    if (previous != &fEmpty) delete previous;
    fImportPending = pendingImport;
    // New contents of the program's own still have to be announced and rendered. Those pending
    // import keep the old flags, as `ExportContents` and deactivation skip them anyway.
    if (!pendingImport) {
        fAnnounced = false;
        fRendered = false;
    }
}

void KClipboardBehavior::ShowInWindow(KClipboardData* contents) {
    KWindow* window = GetWindow();
    if (!window) return;
    KView* scroller = FailIfNull(window->FindSubView(kScrollerId));
    const bool shown = window->IsVisible();
    // Index 1 is asked for again each time because a removal moves the rest up. The views are
    // removed but not deleted: they belong to their contents.
    while (KView* old = scroller->GetSubView(1)) {
        old->InvalidateAll();
        scroller->RemoveSubView(old); // the view leaves the window with it
    }
    KView* view = contents ? contents->GetView() : nullptr;
    if (!view) return;
    scroller->AddSubView(view);
    if (shown) view->Open();
    view->AdjustFrames();
    scroller->SetTranslation({0, 0}, false);
    view->InvalidateAll();
    window->SetTarget(nullptr);
    view->SetEnabled(false); // what it shows cannot be edited there
}

KClipboardData* KClipboardBehavior::GetContents() {
    // The import waits for the first request. `fImported` is set only on success, so after a
    // failure the next call tries again.
    if (fContents && fImportPending && !fImported) {
        TFailureFrame frame;
        try {
            fContents->Import();
            fImported = true;
            frame.Remove();
        } catch (const TFailure& failure) { // reported; the contents are still answered
            ReportContentsFailure(failure, kClipboardImportFailedMessage);
        }
    }
    return fContents;
}

void KClipboardBehavior::ExportContents(bool flag) {
    // Contents pending import are not written back to the system clipboard, and rendered ones are
    // not written twice.
    if (!fContents || fImportPending || fRendered) return;
    TFailureFrame frame;
    try {
        if (fSystemClipboard) fSystemClipboard->Clear();
        fContents->Render(flag);
        frame.Remove();
    } catch (const TFailure& failure) { // reported; the data counts as handed over all the same
        ReportContentsFailure(failure, kClipboardRenderFailedMessage);
    }
    // Rendering counts as announcing too, so a later deactivation does not clear the system
    // clipboard and replace the data with a mere announcement.
    fAnnounced = true;
    fRendered = true;
}

void KClipboardBehavior::ApplicationActivated(bool active, bool flag) {
    if (!flag) return;
    if (active) {
        if (!fSystemClipboard || !fSystemClipboard->CanExport() || (fContents && !fImported)) return;
        KApplication* application = GetApplication();
        KClipboardData* standIn = application ? application->GetActivationClipboard() : nullptr;
        if (!standIn) standIn = &fEmpty;
        if (standIn == fContents) return;
        // Ownership passes to the behaviour here, except for `fEmpty`. Pending import is true, so
        // `GetContents` fetches the data when it is asked for.
        SetContents(standIn, 0, true);
        fImported = false;
        return;
    }
    // Each contents object is announced once; `SetContents` clears the flag when the program sets
    // new ones.
    if (!fContents || fImportPending || fAnnounced) return;
    if (fSystemClipboard) fSystemClipboard->Clear();
    fContents->Announce();
    fAnnounced = true;
    // The data itself is still owed, and `ExportContents` delivers it when called.
    fRendered = false;
}

void KClipboardBehavior::EnablePaste(OSType kind, bool onlyEnable) {
    fPasteEnabled = false;
    if (fContents && fContents->HasKind(kind)) {
        fPasteEnabled = true;
        fPastedKind = kind;
    }
    // With `onlyEnable`, a kind that is not held leaves the menu command as it was; without it,
    // the command is disabled.
    if (fPasteEnabled || !onlyEnable) EnableCommand(kPasteCommand, fPasteEnabled);
}

// Installation ------------------------------------------------------------------------------------

void InstallClipboard() {
    KApplication* application = GetApplication();
    if (!application) return;
    auto* clipboard = new KClipboardBehavior(NewSystemClipboard());
    TFailureFrame frame;
    try {
        clipboard->SetWindow(GetViewServer().MakeWindow(kClipboardWindowId, nullptr));
        frame.Remove();
    } catch (const TFailure& failure) {
        // Also frees the system clipboard, which the behaviour owns.
        delete clipboard;
        Failure(failure.Number(), failure.Message());
    }
    // Published only now, so the service callbacks never reach a clipboard whose set-up failed.
    gClipboard = clipboard;
    application->AddBehavior(clipboard);
}

KClipboardBehavior* GetClipboardBehavior() {
    return gClipboard;
}

void InstallClipboardServices() {
    KClipboardServices services;
    services.install = &InstallClipboard;
    services.applicationActivated = [](bool active, bool flag) {
        // The clipboard is looked up at each call, so the services may be set before it is
        // installed and do nothing once it is gone.
        if (KClipboardBehavior* clipboard = GetClipboardBehavior()) clipboard->ApplicationActivated(active, flag);
    };
    services.exportContents = [](bool flag) {
        if (KClipboardBehavior* clipboard = GetClipboardBehavior()) clipboard->ExportContents(flag);
    };
    SetClipboardServices(services);
}
