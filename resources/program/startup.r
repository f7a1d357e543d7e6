// The program's start-up: the texts the start-up message window shows while each phase runs
// (item 8 of the about dialog), the start-up alerts, the name of the '3D  ' file types, the
// deep-screen variant of the about dialog and the tool bars made at start-up. The context popup
// menu is in menus.r.

// 'STR#' 3810: the start-up texts, by the phase that shows them.
resource 'STR#' 3810 {
    "Starting..."
    "Preparing the extension interfaces..."
    "Reading the preferences..."
    "Starting the image module..."
    "Preparing the image memory..."
    "Loading the file types..."
    "Loading the extensions..."
    "Opening the windows..."
    "Registering the components..."
    "Registering the shared objects..."
    "Safe start: loading the required extensions only..."
    "Building the menus..."
    "Starting 3D paint..."
}

// The name of the file types of the 3D importers and exporters.
resource 'STR ' 21002 { "3D Scenes" }

// An extension module's initialisation reported that the program cannot run: "^0" is the
// program's name.
resource 'ALRT' 1007 { rect 80 100 190 500 items 1007 }
resource 'DITL' 1007 {
    button { rect 75 310 95 380 text "Quit" }
    static { rect 10 70 65 390 text "^0 cannot start: an extension module reported that this computer cannot run it." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The about dialog on screens deeper than 8 bits per pixel (also the start-up message window).
resource 'DLOG' 3801 { rect 100 120 300 520 visible 1 closebox 0 items 3801 title "About Tessera" }
resource 'DITL' 3801 {
    button { rect 165 320 185 390 text "OK" }
    static { rect 15 90 35 390 text "Tessera" }
    static { rect 40 90 75 390 text "Three-dimensional scenes: modelling, shading, animation and rendering." }
    static { rect 80 90 100 390 text "Version 1.0" }
    user { rect 15 15 79 79 }
    user { rect 105 15 106 390 }
    user { rect 110 15 111 390 }
    static { rect 135 15 155 390 text "" }
}

// The tool bars made at start-up. The main tool bar: the file commands.
resource 'TBAR' 9500 {
    pstring "Main"
    short 3
    short 9410  short 0  short 10  pstring "New/N"
    short 9411  short 0  short 20  pstring "Open.../O"
    short -1  short 0  short 0  pstring ""
}

// The image tools: selecting, and the view tools on one button.
resource 'TBAR' 3001 {
    pstring "Image"
    short 6
    short 9400  short 118  short -2  pstring "Select"
    short -2  short 0  short 0  pstring ""
    short 9402  short 104  short -1  pstring "Hand"
    short 9403  short 122  short -1  pstring "Zoom"
    short -3  short 0  short 0  pstring ""
    short -1  short 0  short 0  pstring ""
}

// The tool bar every window module shows unless it has its own.
resource 'TBAR' 5000 {
    pstring "Module:Standard"
    short 5
    short 9400  short 118  short -2  pstring "Select"
    short 9401  short 109  short -1  pstring "Move"
    short 9402  short 104  short -1  pstring "Hand"
    short 9403  short 122  short -1  pstring "Zoom"
    short -1  short 0  short 0  pstring ""
}

// The view tools of window modules that only look at a scene.
resource 'TBAR' 3002 {
    pstring "Module:View"
    short 3
    short 9402  short 104  short -1  pstring "Hand"
    short 9403  short 122  short -1  pstring "Zoom"
    short -1  short 0  short 0  pstring ""
}
