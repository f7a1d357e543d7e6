// app/FtpLocationDialog.cpp - the FTP location dialog.
#include "app/FtpLocationDialog.h"

#include "controls/KEditText.h"
#include "foundation/Failure.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "platform/win32/ToolboxUtilities.h"

#include <iterator>

bool AskFtpLocation(TFtpLocation& location) {
    KWindow* window = FailIfNull(GetViewServer().MakeWindow(kFtpLocationViewId, nullptr));
    if (!window) return false;
    struct Field {
        OSType id;
        TString255& text;
    };
    const Field fields[] = {{kFtpServerField, location.server},
                            {kFtpUserField, location.user},
                            {kFtpPasswordField, location.password},
                            {kFtpPathField, location.path}};
    KEditText* edits[std::size(fields)] = {};
    OSType answer = kBlankId;
    {
        // The file dialog that asks runs with the flag set, which would leave this window's
        // clicks to the system; the dialog is the framework's and handles them itself.
        ComponentEventGuard frameworkDialog(false);
        TFailureFrame frame;
        try {
            for (size_t i = 0; i < std::size(fields); ++i) {
                edits[i] = dynamic_cast<KEditText*>(window->FindSubView(fields[i].id));
                if (!edits[i]) Failure(-5, 0);
                edits[i]->SetText(fields[i].text, false);
            }
            // The password shows as marks and stays out of the clipboard.
            for (size_t i = 0; i < std::size(fields); ++i)
                if (fields[i].id == kFtpPasswordField) edits[i]->SetHidesText(true);
            frame.Remove();
        } catch (const TFailure& failure) { // the window goes before the caller hears of it
            window->Close();
            Failure(failure.Number(), failure.Message());
        }
        answer = window->PoseModally(); // closes the window on failure
    }
    if (answer == kFtpConfirmItem)
        for (size_t i = 0; i < std::size(fields); ++i) edits[i]->GetText(fields[i].text);
    window->Close();
    return answer == kFtpConfirmItem;
}

void InstallFtpLocationDialog() {
    SetFtpLocationAsker(AskFtpLocation);
}
