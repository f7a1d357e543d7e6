// controls/detail/FocusKeeper.h - keeps a window's focused view across drawing elsewhere.
#pragma once

#include "foundation/Failure.h"
#include "framework/KView.h"
#include "framework/KWindow.h"

namespace controls_detail {

/// Takes a counted reference to the view the window is focused on (none without a window or a
/// focused view) and focuses it again when it goes, so that code drawing another view leaves the
/// window's drawing state as it found it. A view deleted meanwhile is not focused.
/// FIXME: the target view saver of the small controls does this; use it once it is in the tree.
class TFocusKeeper {
public:
    explicit TFocusKeeper(KWindow* window) {
        if (KView* focused = window ? window->GetFocusedView() : nullptr) {
            fReference = focused->GetViewReference();
            fReference->AddRef();
        }
    }
    ~TFocusKeeper() {
        if (!fReference) return;
        TFailureFrame frame;
        try {
            fReference->FocusView();
            frame.Remove();
        } catch (const TFailure&) { // a view without a port stays unfocused; nothing to restore
        }
        fReference->Release();
    }
    TFocusKeeper(const TFocusKeeper&) = delete;
    TFocusKeeper& operator=(const TFocusKeeper&) = delete;

private:
    KViewReference* fReference = nullptr;
};

} // namespace controls_detail
