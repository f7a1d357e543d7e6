// shape_editor/TModalDialog.cpp - a modal dialog closed on every way out.
#include "shape_editor/TModalDialog.h"

#include "foundation/Failure.h"
#include "framework/KViewServer.h"

TModalDialog::TModalDialog(int16_t viewId)
    : fWindow(FailIfNull(GetViewServer().MakeWindow(viewId, nullptr))) {
    fLeft = fWindow;
    fWindow->AddWeakReference(&fLeft);
}

TModalDialog::~TModalDialog() {
    // Null once the modal run has closed the window; fWindow must not be touched then.
    if (!fLeft) return;
    fWindow->RemoveWeakReference(&fLeft);
    // Read before Close, because closing may free the window and leave neither the flag nor the
    // pointer usable.
    const bool freed = fWindow->IsFreedOnClose();
    fWindow->Close();
    if (!freed) delete fWindow;
}

OSType TModalDialog::Pose() {
    return fWindow->PoseModally();
}
