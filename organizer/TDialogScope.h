// organizer/TDialogScope.h - a dialog of the organiser's windows made from its template and
// closed when the scope ends. Main thread.
#pragma once

#include "foundation/Failure.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <cstdint>

/// A dialog made from 'View' `id` (-5 when it cannot be made) and closed when the scope ends,
/// whatever way it ends (a modal run that failed may have closed it already).
class TDialogScope {
public:
    explicit TDialogScope(int16_t id) : fWindow(FailIfNull(GetViewServer().MakeWindow(id, nullptr))) {
        fLeft = fWindow;
        fWindow->AddWeakReference(&fLeft);
    }
    ~TDialogScope() {
        if (!fLeft) return;
        const bool freed = fWindow->IsFreedOnClose();
        fWindow->Close();
        if (!freed) delete fWindow;
    }
    TDialogScope(const TDialogScope&) = delete;
    TDialogScope& operator=(const TDialogScope&) = delete;

    KWindow& Window() { return *fWindow; }
    /// Runs the dialog modally; answers the dismissing item.
    OSType Pose() { return fWindow->PoseModally(); }

private:
    KWindow* fWindow;
    KView* fLeft = nullptr; ///< cleared when the window goes
};
