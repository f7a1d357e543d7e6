// controls/detail/StatusBar.h - the program's status bar window, as the status and progress
// views see it.
#pragma once

#include "framework/KApplication.h"
#include "framework/KWindow.h"

namespace controls_detail {

/// The application's tool window (the status bar) while it is shown; null otherwise or without
/// an application.
inline KWindow* ShownStatusBar() {
    KApplication* application = GetApplication();
    KWindow* window = application ? application->GetToolWindow() : nullptr;
    return window && window->IsVisible() ? window : nullptr;
}

} // namespace controls_detail
