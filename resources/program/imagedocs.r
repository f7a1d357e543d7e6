// Texts of the image documents and their windows.

// The names of the image module's processes, each followed by a document's name: reading,
// writing, filtering, drawing and enhancing.
resource 'STR#' 6170 { "Reading " "Writing " "Filtering " "Drawing " "Enhancing " }

// The texts of the easy enhance, filter and filter again commands: for the whole image and for
// a selection.
resource 'STR#' 6004 { "Easy Enhance Image" "Filter Image..." "Filter Image Again" }
resource 'STR#' 6005 { "Easy Enhance Selection" "Filter Selection..." "Filter Selection Again" }

// The message of a file that could not be opened, before the failure's own texts; "^3" is the
// file's name.
resource 'STR#' 6171 { "The file \"^3\" could not be opened." }

// The chosen file format has no options to set.
resource 'ALRT' 6009 { rect 80 100 170 500 items 6009 }
resource 'DITL' 6009 {
    button { rect 55 310 75 380 text "OK" }
    static { rect 10 70 45 390 text "This file format has no options to set." }
    icon { rect 10 20 42 52 id 1 disabled }
}

// A window of a busy image was asked to close.
resource 'ALRT' 6303 { rect 80 100 180 500 items 6303 }
resource 'DITL' 6303 {
    button { rect 65 310 85 380 text "OK" }
    static { rect 10 70 55 390 text "This image is still being processed. Stop the operation (Esc) or wait until it has finished, then close the window." }
    icon { rect 10 20 42 52 id 1 disabled }
}

// A window of a busy batch image was asked to close.
resource 'ALRT' 6305 { rect 80 100 180 500 items 6305 }
resource 'DITL' 6305 {
    button { rect 65 310 85 380 text "OK" }
    static { rect 10 70 55 390 text "This image belongs to the batch queue and is still being processed. Stop the queue or wait until the job has finished." }
    icon { rect 10 20 42 52 id 1 disabled }
}
