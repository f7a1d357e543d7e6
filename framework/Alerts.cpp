// framework/Alerts.cpp - alerts from resources and the deferred alert.
#include "framework/Alerts.h"

#include "foundation/AppContext.h"
#include "foundation/CoThreads.h"
#include "framework/KApplication.h"
#include "framework/KClassicDialog.h"
#include "framework/KPlatform.h"
#include "platform/win32/base/SystemServices.h"

namespace {

// How long one wait step of an unattended alert lets pass.
constexpr int32_t kUnattendedPauseMilliseconds = 100;

// Puts the resource chain that was current back on every exit path.
class CurrentChainKeeper {
public:
    // Without an application context both fields are null and the destructor changes nothing. The
    // chain is only remembered, not owned, so the file must outlive this object.
    CurrentChainKeeper()
        : fContext(GetAppContext()), fChain(fContext ? fContext->GetCurrentChain() : nullptr) {}
    ~CurrentChainKeeper() {
        if (fContext) fContext->SetCurrentChain(fChain);
    }
    CurrentChainKeeper(const CurrentChainKeeper&) = delete;
    CurrentChainKeeper& operator=(const CurrentChainKeeper&) = delete;

private:
    KAppContext* fContext;
    KResourceFile* fChain;
};

} // namespace

int16_t AlertByID(int16_t alertId, const TString& text0, const TString& text1, const TString& text2,
                  AlertResources resources) {
    KApplication* application = GetApplication();
    const bool canInteract = !application || application->CanInteract();
    // Must come before the switch below, or it would remember the wrong chain. Being declared
    // before the dialog, it is destroyed after it, so the dialog still goes away under the chain
    // it was read from.
    const CurrentChainKeeper keeper;
    if (resources == AlertResources::Application && application && application->GetResourceChain() &&
        GetAppContext())
        GetAppContext()->SetCurrentChain(application->GetResourceChain());
    KClassicDialog dialog;
    dialog.SetParamTexts(text0, text1, text2);
    dialog.ReadALRT(alertId);
    if (canInteract) return dialog.RunModal();
    // -1 is the id of a dialog for which no resource was read.
    if (dialog.GetResourceId() == -1) return 0; // nothing to show: no reason to wait
    dialog.ShowModeless();
    // Only seconds are stored, so the stay can be shorter than five: shown at 10.9 it keeps 10,
    // and the loop ends once the clock reads 15, about 4.1 seconds later plus at most a pause.
    const uint32_t shown = GetSeconds();
    while (GetSeconds() - shown < kUnattendedAlertSeconds) Pause(kUnattendedPauseMilliseconds);
    dialog.Close();
    return 0;
}

int16_t AlertByIDNoParams(int16_t alertId) {
    const TString15 empty;
    return AlertByID(alertId, empty, empty, empty, AlertResources::Application);
}

int16_t AlertByIDOneParam(int16_t alertId, const TString& text) {
    const TString15 empty;
    return AlertByID(alertId, text, empty, empty, AlertResources::Application);
}

int16_t AlertMessage(const TString& text) {
    return AlertByIDOneParam(kMessageAlert, text);
}

int16_t AlertFromProgramThread(int16_t alertId) {
    // -1 tells the caller that nothing was shown, as opposed to the 0 of an unattended alert; the
    // request is not kept for later.
    if (!IsProgramThread()) return -1;
    return AlertByIDNoParams(alertId);
}

int16_t AlertFromProgramThreadWithParams(int16_t alertId, const TString& text0, const TString& text1,
                                         const TString& text2) {
    if (!IsProgramThread()) return -1;
    return AlertByID(alertId, text0, text1, text2, AlertResources::Application);
}

// KDeferredAlert Definition

KDeferredAlert::KDeferredAlert(const TString& message) {
    fMessage.Append(message);
}

// An alert id wins over the message. The count is not reset, so another call shows the alert
// again.
void KDeferredAlert::ShowIfRequested() {
    if (fCount == 0) return;
    if (fAlertId != 0)
        AlertByIDNoParams(fAlertId);
    else if (fMessage.GetByteLength() > 0)
        AlertMessage(fMessage);
}
