// shape_editor/AskValueDialog.cpp - the one-value dialog.
#include "shape_editor/AskValueDialog.h"

#include "controls/KEditText.h"
#include "foundation/Failure.h"
#include "framework/KClassicDialog.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

namespace {

void CloseValueDialog(KWindow* window) {
    const bool freed = window->IsFreedOnClose();
    window->Close();
    if (!freed) delete window;
}

} // namespace

bool AskValueDialog(int16_t& value) {
    KWindow* window = FailIfNull(GetViewServer().MakeWindow(kAskValueDialogId, nullptr));
    bool confirmed = false;
    // The modal run closes the window when it fails while the window is shown; the window is
    // closed here after any other failure.
    KView* left = window;
    window->AddWeakReference(&left);
    TFailureFrame frame;
    try {
        auto* field = dynamic_cast<KEditNumber*>(window->FindSubView(kAskValueFieldId));
        if (field) field->SetNumber(value, false);
        confirmed = window->PoseModally() == kOKItem;
        if (confirmed && field) value = int16_t(field->GetNumber());
        frame.Remove();
    } catch (const TFailure& failure) {
        if (left) CloseValueDialog(window);
        Failure(failure.Number(), failure.Message());
    }
    CloseValueDialog(window);
    return confirmed;
}
