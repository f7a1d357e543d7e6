// render_windows/RenderWindowsRegistrations.h - what the program's start-up registers of the
// render windows.
#pragma once

/// The render queue window's root view and the presets' classes, and the presets store's delete
/// dialog. Runs with the batch queue's classes.
void RegisterRenderWindows();
