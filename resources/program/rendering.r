// Texts of the render settings.

// Items 1 to 17 are the texts of the render session and the render presets (left empty until
// those come); item 18 is the name of new render settings.
resource 'STR#' 5120 {
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "Default Settings"
}
