// framework/KModalDialog.h - a dialog made from its 'View' resource for the length of a scope,
// posed modally and closed again on every way out (also when a failure passes). Main thread.
#pragma once

#include "foundation/KObject.h"
#include "framework/KWindow.h"

#include <cstdint>

/// A dialog window made from 'View' `viewId`; closed when the scope ends unless the modal run
/// already closed it (a failure while it is shown closes it). A window not freed on close is
/// deleted as it closes.
class KModalDialog {
public:
    /// Failure -5 when the window cannot be made.
    explicit KModalDialog(int16_t viewId);
    ~KModalDialog();
    KModalDialog(const KModalDialog&) = delete;
    KModalDialog& operator=(const KModalDialog&) = delete;

    /// The dialog's window; only while it is open.
    KWindow& GetWindow() const { return *fWindow; }
    /// The view `id` of the dialog as `View`; null when missing, of another class or closed.
    template <class View>
    View* Find(OSType id) const {
        return fLeft ? dynamic_cast<View*>(fWindow->FindSubView(id)) : nullptr;
    }
    /// Runs the dialog modally; answers the dismissing item.
    OSType Pose();
    /// Closes the dialog now; nothing when it is already closed.
    void Close();

private:
    KWindow* fWindow;
    /// Cleared when the window goes.
    KView* fLeft = nullptr;
};
