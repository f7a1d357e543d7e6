// framework/KResourceAlertServices.h - the failure alert's services over the application's
// resources: error texts from 'RERR' and 'STR#', command texts from the menus, and the alert
// itself through `AlertByID`. The framework installs them at start-up (`InitFramework`), so that
// every reported failure shows its alert. Main thread.
#pragma once

#include "foundation/FailureAlert.h"
#include "foundation/ResourceFile.h"

/// Error texts and alerts from the current resource chain and the framework's alerts.
class KResourceAlertServices final : public KFailureAlertServices {
public:
    /// The bytes of 'RERR' `id`, kept until the next call; false when there is none.
    bool GetErrorRanges(int16_t id, std::span<const uint8_t>& bytes) override;
    /// Item `index` of 'STR#' `listId`; false when it is missing or empty.
    bool GetIndexedString(int16_t listId, int16_t index, TErrorText& text) override;
    /// The menu text of the command in the first active menu that holds it.
    bool GetCommandText(int16_t command, TErrorText& text) override;
    /// `AlertByID` from the application's resources.
    void ShowAlert(int16_t alertId, const TErrorText& text0, const TErrorText& text1,
                   const TErrorText& text2) override;

private:
    KResourceRef fRanges;
};

/// Installs the one instance as the failure alert's services, unless services are installed.
void InstallResourceAlertServices();
