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

// The tool bars made at start-up. Every tool has one id, one key and one name in every tool bar
// that holds it, and its icon family has its id (icons.r). Tool keys are characters:
// v (118) Select, h (104) Hand, z (122) Zoom, r (114) Rotate, m (109) Rectangle Selection,
// l (108) Free-Hand Selection. Command buttons have no key: their menu items have the shortcuts.
//
// The main tool bar: the file and edit commands, rendering, the properties palette and the
// playback of the front scene (buttons 12053 to 12061 follow the playback's state).
resource 'TBAR' 9500 {
    pstring "Main"
    short 21
    short 9410  short 0  short 10  pstring "New"
    short 9411  short 0  short 20  pstring "Open"
    short 9412  short 0  short 30  pstring "Save"
    short -1  short 0  short 0  pstring ""
    short 9413  short 0  short 101  pstring "Undo"
    short 9414  short 0  short 102  pstring "Redo"
    short -1  short 0  short 0  pstring ""
    short 9415  short 0  short 103  pstring "Cut"
    short 9416  short 0  short 104  pstring "Copy"
    short 9417  short 0  short 105  pstring "Paste"
    short -1  short 0  short 0  pstring ""
    short 9418  short 0  short 5112  pstring "Render"
    short 9419  short 0  short 9312  pstring "Properties"
    short -1  short 0  short 0  pstring ""
    short 12057  short 0  short 5345  pstring "Go to Start"
    short 12053  short 0  short 5341  pstring "Play Backward"
    short 12054  short 0  short 5343  pstring "Stop"
    short 12055  short 0  short 5342  pstring "Play"
    short 12060  short 0  short 5346  pstring "Go to End"
    short 12061  short 0  short 5349  pstring "Loop"
    short -1  short 0  short 0  pstring ""
}

// The tools. The three bars share the group "Tools" and so take turns in one tool window: the
// image tools, the tools of window modules that have no bar of their own, and the view tools.
resource 'TBAR' 3001 {
    pstring "Tools: Image"
    short 8
    short 1  short 109  short -1  pstring "Rectangle Selection"
    short 2  short 108  short -1  pstring "Free-Hand Selection"
    short -1  short 0  short 0  pstring ""
    short 9402  short 104  short -1  pstring "Hand"
    short 9420  short 122  short -1  pstring "Zoom"
    short 9401  short 0  short -1  pstring "Zoom In"
    short 9421  short 0  short -1  pstring "Zoom Out"
    short -1  short 0  short 0  pstring ""
}

// The tool bar every window module shows unless it has its own ('TBAR' 5000). It holds the new
// spot light and new camera tools, which the 3D window and the hierarchy enable; the 3D window's
// registration adds the object catalogue's creation tools before the hand.
resource 'TBAR' 5000 {
    pstring "Tools: Standard"
    short 12
    short 9400  short 118  short -1  pstring "Select"
    short -1  short 0  short 0  pstring ""
    short 9432  short 0  short -1  pstring "Spot Light"
    short 9433  short 0  short -1  pstring "Camera"
    short -1  short 0  short 0  pstring ""
    short 9402  short 104  short -1  pstring "Hand"
    // Zooming in and out share the zoom tool's button.
    short -2  short 0  short 0  pstring ""
    short 9420  short 122  short -1  pstring "Zoom"
    short 9401  short 0  short -1  pstring "Zoom In"
    short 9421  short 0  short -1  pstring "Zoom Out"
    short -3  short 0  short 0  pstring ""
    short -1  short 0  short 0  pstring ""
}

// The view tools of window modules that only look at a scene.
resource 'TBAR' 3002 {
    pstring "Tools: View"
    short 7
    short 9402  short 104  short -1  pstring "Hand"
    short -2  short 0  short 0  pstring ""
    short 9420  short 122  short -1  pstring "Zoom"
    short 9401  short 0  short -1  pstring "Zoom In"
    short 9421  short 0  short -1  pstring "Zoom Out"
    short -3  short 0  short 0  pstring ""
    short -1  short 0  short 0  pstring ""
}
