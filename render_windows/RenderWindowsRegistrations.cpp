// render_windows/RenderWindowsRegistrations.cpp
#include "render_windows/RenderWindowsRegistrations.h"

#include "render_windows/OutputFormatPane.h"
#include "render_windows/RenderPresetDialogs.h"
#include "render_windows/RenderSettingsPanes.h"
#include "render_windows/TEVQueueView.h"
#include "render_windows/TRenderSettingsDialog.h"

// Runs the registration functions of the queue view, the presets, the settings panes, the output
// format pane and the settings dialog in that fixed order, with no result to check.
void RegisterRenderWindows() {
    RegisterRenderQueueViewClasses();
    RegisterRenderPresetClasses();
    RegisterRenderSettingsPaneClasses();
    RegisterOutputFormatPaneClasses();
    RegisterRenderSettingsDialogClass();
}
