// Texts of the render settings.

// The texts of the render settings and their presets: 1-2 the settings dialog's title after a
// preset was loaded or saved and the name shown for a preset without one; 3-4 the presets folder
// beside the program (4 when the preferences are not kept in an ini file); 5-7 the presets'
// messages; 8-11 the titles and texts of the load and delete dialogs; 12-16 the titles of the
// settings dialog's panes; 17 the alert of a scene without anything to render; 18 the name of new
// render settings.
resource 'STR#' 5120 {
    "Render Settings: "
    "Untitled"
    "Presets"
    "Render Presets"
    "The presets folder could not be made beside the program."
    "The preset was not saved: its name needs a letter or a digit, and at most 1000 presets may share its first five."
    "The preset's file is gone: it may have been moved or deleted."
    "Load Render Settings"
    "Choose the render settings to load:"
    "Delete Render Settings"
    "Choose the render settings to delete:"
    "Image Size"
    "Output Format"
    "Renderer"
    "Output File"
    "Camera"
    "The scene has nothing to render."
    "Default Settings"
}
