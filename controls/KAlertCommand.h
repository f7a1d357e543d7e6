// controls/KAlertCommand.h - an alert shown after the current event: the text fields post one
// so that their error alert does not run inside the key or click that caused it. Main thread.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/TString.h"

#include <cstdint>

/// The command number of `KAlertCommand`.
constexpr int32_t kAlertCommandNumber = 256;

/// Shows 'ALRT' `alertId` with the text as "^0" when performed. Context the application; not
/// undoable, changes nothing.
class KAlertCommand : public KCommand {
public:
    /// The text is cut to 255 characters.
    KAlertCommand(int16_t alertId, const TString& text);

    /// `AlertByIDOneParam` (alert id, text).
    void DoIt() override;

    int16_t GetAlertId() const { return fAlertId; }
    const TString& GetText() const { return fText; }

private:
    int16_t fAlertId;
    TString255 fText;
};
