// framework/KModalDialog.cpp - a modal dialog closed on every way out.
#include "framework/KModalDialog.h"

#include "foundation/Failure.h"
#include "framework/KViewServer.h"

KModalDialog::KModalDialog(int16_t viewId)
    : fWindow(FailIfNull(GetViewServer().MakeWindow(viewId, nullptr))) {
    fLeft = fWindow;
    // From here fLeft, not fWindow, tells whether the window still exists.
    fWindow->AddWeakReference(&fLeft);
}

KModalDialog::~KModalDialog() {
    Close();
}

OSType KModalDialog::Pose() {
    return fWindow->PoseModally();
}

void KModalDialog::Close() {
    if (!fLeft) return;
    fWindow->RemoveWeakReference(&fLeft);
    fLeft = nullptr;
    // Asked before closing, because a window freed on close can no longer be queried afterwards;
    // otherwise it is deleted here.
    const bool freed = fWindow->IsFreedOnClose();
    fWindow->Close();
    if (!freed) delete fWindow;
}
