// shape_editor/TModalDialog.h - one modal dialog of the shape editor made from its view
// resource, posed and closed again on every way out (also when a failure passes). Main thread.
#pragma once

#include "foundation/KObject.h"

#include <cstdint>

class KView;
class KWindow;

/// A dialog window made from 'View' `viewId`; the destructor closes it unless the modal run
/// already did (a failure while it is shown closes it).
class TModalDialog {
public:
    /// Failure -5 when the window cannot be made.
    explicit TModalDialog(int16_t viewId);
    ~TModalDialog();
    TModalDialog(const TModalDialog&) = delete;
    TModalDialog& operator=(const TModalDialog&) = delete;

    KWindow& GetWindow() const { return *fWindow; }
    /// The view `id` of the dialog as `View`; null when missing or of another class.
    template <class View>
    View* Find(OSType id) const;
    /// Runs the dialog modally; answers the dismissing item.
    OSType Pose();

private:
    KWindow* fWindow;
    /// Cleared when the window goes.
    KView* fLeft = nullptr;
};

#include "framework/KWindow.h"

template <class View>
View* TModalDialog::Find(OSType id) const {
    return fLeft ? dynamic_cast<View*>(fWindow->FindSubView(id)) : nullptr;
}
