// controls/AlertWithSkip.cpp - the alert with a skip box.
#include "controls/AlertWithSkip.h"

#include "controls/KButton.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "framework/KClassicDialog.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

namespace {

void CloseAlert(KWindow* window) {
    const bool freed = window->IsFreedOnClose();
    window->Close();
    if (!freed) delete window;
}

} // namespace

bool AlertWithSkip(int16_t viewId, int16_t* skipFlag, const TString* text0, const TString* text1,
                   const TString* text2, const TString* text3) {
    if (skipFlag && *skipFlag != 0) return true;
    KWindow* window = GetViewServer().MakeWindow(viewId, nullptr);
    if (!window) Failure(-5, 0);
    bool confirmed = false;
    // The modal run closes the window when it fails while the window is shown; the window is
    // closed here after any other failure.
    KView* left = window;
    window->AddWeakReference(&left);
    TFailureFrame frame;
    try {
        if (auto* message = dynamic_cast<KStaticText*>(window->FindSubView(kAlertMessageId))) {
            const TString15 none;
            TString1023 text; // the template is a string of a list; the result is cut to fit
            message->GetText(text);
            ParamTextSubstitute(text, text0 ? *text0 : none, text1 ? *text1 : none, text2 ? *text2 : none,
                                text3 ? *text3 : none);
            message->SetText(text, true);
        }
        confirmed = window->PoseModally() == kOKItem;
        if (skipFlag)
            if (auto* box = dynamic_cast<KCheckBox*>(window->FindSubView(kSkipBoxId)))
                *skipFlag = box->IsChecked() ? 1 : 0;
        frame.Remove();
    } catch (const TFailure& failure) {
        if (left) CloseAlert(window);
        Failure(failure.Number(), failure.Message());
    }
    CloseAlert(window);
    return confirmed;
}
