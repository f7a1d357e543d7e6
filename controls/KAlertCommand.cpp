// controls/KAlertCommand.cpp - the deferred alert command.
#include "controls/KAlertCommand.h"

#include "framework/Alerts.h"

// The text is copied into the command's own string, so the caller's may be gone before `DoIt`
// runs.
KAlertCommand::KAlertCommand(int16_t alertId, const TString& text)
    : KCommand(kAlertCommandNumber, nullptr, false, false, nullptr), fAlertId(alertId), fText(text) {}

void KAlertCommand::DoIt() {
    AlertByIDOneParam(fAlertId, fText);
}
