// framework/KResourceAlertServices.cpp
#include "framework/KResourceAlertServices.h"

#include "framework/Alerts.h"
#include "framework/KMenu.h"

// Feeds the failure alert with texts from resources and menus and shows it; fRanges holds on to
// the last 'RERR' resource because the span handed out points straight into its data.
bool KResourceAlertServices::GetErrorRanges(int16_t id, std::span<const uint8_t>& bytes) {
    fRanges = GetResource('RERR', id);
    if (!fRanges) return false;
    bytes = {fRanges->GetData(), size_t(fRanges->GetSize())};
    return true;
}

bool KResourceAlertServices::GetIndexedString(int16_t listId, int16_t index, TErrorText& text) {
    ::GetIndexedString(text, listId, index);
    // The global call gives no result, so an empty text stands for a missing item.
    return text.GetByteLength() > 0;
}

bool KResourceAlertServices::GetCommandText(int16_t command, TErrorText& text) {
    return ::GetCommandText(command, text);
}

void KResourceAlertServices::ShowAlert(int16_t alertId, const TErrorText& text0, const TErrorText& text1,
                                       const TErrorText& text2) {
    AlertByID(alertId, text0, text1, text2, AlertResources::Application);
}

void InstallResourceAlertServices() {
    static KResourceAlertServices services;
    // Services installed earlier stay in place; the static object outlives this call, so the
    // pointer remains valid.
    if (!GetFailureAlertServices()) SetFailureAlertServices(&services);
}
