// The render session's texts: the names of its processes and its alerts. The status icons
// that mark the tiles a worker thread has taken ('icl8' 9901 to 9908) are in icons.r.

// 1: the render process's name before the scene's name; 2: the playback process's.
resource 'STR#' 5070 { "Render " "Playback " }

// 1: a view whose drawing failed; 2: fewer render threads than processors could be started.
resource 'STR#' 5420 {
    "This view could not be drawn."
    "Not every processor could be given a render thread. The render goes on with the threads that started."
}

// Asked when the window of a running render is closed. Item 2 (the cancel button) stops the render.
resource 'ALRT' 5001 { rect 80 100 200 500 items 5001 }
resource 'DITL' 5001 {
    button { rect 85 290 105 390 text "Keep Rendering" }
    button { rect 85 180 105 280 text "Stop Render" }
    static { rect 10 70 75 390 text "This window shows a render that is still running. Closing it stops the render." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// A rendered movie was written in a format ("^0" its name) that this program cannot open.
resource 'ALRT' 9805 { rect 80 100 190 500 items 9805 }
resource 'DITL' 9805 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "The movie has been written, but movies of the type ^0 cannot be opened here." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// A render job could not read back the partial image it saved before; it starts again.
resource 'ALRT' 9807 { rect 80 100 190 500 items 9807 }
resource 'DITL' 9807 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "The partial image of this render job could not be read. The job is rendered again from its first tile." }
    icon { rect 10 20 42 52 id 0 disabled }
}
