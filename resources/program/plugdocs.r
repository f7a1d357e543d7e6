// Resources of the plug-in image document.

// The texts of "Enhance Again" (6010), "Filter..." (6007) and "Filter Again" (6012) when nothing
// is selected, and when a selection limits them.
resource 'STR#' 6004 { "Enhance Again" "Filter..." "Filter Again" }
resource 'STR#' 6005 { "Enhance Selection Again" "Filter Selection..." "Filter Selection Again" }

// Shown by the save dialog's options button when the chosen format offers no options.
resource 'ALRT' 6009 { rect 80 100 190 460 items 6009 }
resource 'DITL' 6009 {
    button { rect 75 270 95 340 text "OK" }
    static { rect 10 70 65 350 text "This file format has no options to set." }
    icon { rect 10 20 42 52 id 1 disabled }
}
