// The modeler windows: the plain modeler 'mmin' (any primitive without a modeler of its own),
// its descriptor, menus, tool bar and context menus, and the modelers' cursors.

// 1: the family's name.
resource 'STR#' 9580 {
    "Modeler"
}

// The module: the default module window, the Modeler menu, the modeler tools.
resource 'Modu' 9580 {
    family 'modu' id 'mmin' name "Modeler" name2 "Modeler" window 0 mbar 16100 toolbar 16100
    prefmap 0 prefview 0 prfs 0 key '****' flags 0 version "1.0" info "One object alone"
    option 0 contextmenu 13002 startup 0
}

resource 'MBAR' 16100 { 16101 }

// Render modes, the standard views and the fidelity.
resource 'CMNU' 16101 {
    id 16101 title "Modeler"
    item "Bounding Boxes" command 9412
    item "Wireframe" command 9415
    item "Shaded" command 9413
    item "Flat Shaded" command 9414
    item "Interactive" command 9463
    separator
    item "Front" command 9580
    item "Back" command 9581
    item "Left" command 9582
    item "Right" command 9583
    item "Top" command 9584
    item "Bottom" command 9585
    item "Isometric" command 9586
    separator
    item "Fidelity…" command 9589
}

// The context menu of the view outside any object.
resource 'CMNU' 13002 {
    id 13002 title "Modeler View"
    item "Bounding Boxes" command 9412
    item "Wireframe" command 9415
    item "Shaded" command 9413
    item "Flat Shaded" command 9414
    item "Interactive" command 9463
    separator
    item "Front" command 9580
    item "Top" command 9584
    item "Isometric" command 9586
}

// The context menu over the object.
resource 'CMNU' 13013 {
    id 13013 title "Modeler Object"
    item "Fidelity…" command 9589
    separator
    item "Front" command 9580
    item "Isometric" command 9586
}

// The modeler's tools: selecting, the hand with the rotation, the zoom.
resource 'TBAR' 16100 {
    pstring "Tools: Modeler"
    short 11
    short 9400  short 118  short -1  pstring "Select"
    short -1  short 0  short 0  pstring ""
    short -2  short 0  short 0  pstring ""
    short 9402  short 104  short -1  pstring "Hand"
    short 9403  short 114  short -1  pstring "Rotate"
    short -3  short 0  short 0  pstring ""
    short -2  short 0  short 0  pstring ""
    short 9420  short 122  short -1  pstring "Zoom"
    short 9401  short 0  short -1  pstring "Zoom In"
    short 9421  short 0  short -1  pstring "Zoom Out"
    short -3  short 0  short 0  pstring ""
}

// The modeler's arrow (hot spot on its tip).
resource 'CURS' 9400 {
    image {
        "................"
        ".#.............."
        ".##............."
        ".#.#............"
        ".#..#..........."
        ".#...#.........."
        ".#....#........."
        ".#.....#........"
        ".#......#......."
        ".#.....###......"
        ".#..#..#........"
        ".#.#.#..#......."
        ".##..#..#......."
        ".#....#..#......"
        "......#..#......"
        ".......##......."
    }
    mask {
        "................"
        ".#.............."
        ".##............."
        ".###............"
        ".####..........."
        ".#####.........."
        ".######........."
        ".#######........"
        ".########......."
        ".#########......"
        ".#######........"
        ".###.###........"
        ".##..###........"
        ".#....###......."
        "......###......."
        ".......##......."
    }
    hotspot 1 1
}

// The rotation tool: a circular arrow round a centre dot.
resource 'CURS' 9404 {
    image {
        "................"
        ".....######....."
        "...##......##..."
        "..#..........#.."
        ".#............#."
        ".#............#."
        "#..............#"
        "#......##......#"
        "#......##......#"
        "#..............#"
        ".#............#."
        ".#..........#.#."
        "..#.........###."
        "...##.......####"
        ".....######....."
        "................"
    }
    mask {
        "................"
        ".....######....."
        "...##########..."
        "..############.."
        ".##############."
        ".##############."
        "################"
        "################"
        "################"
        "################"
        ".##############."
        ".##############."
        "..#############."
        "...#############"
        ".....######....."
        "................"
    }
    hotspot 8 8
}

// The fidelity dialog: how finely the object's surface is cut into facets.
resource 'STR#' 9526 {
    "Fidelity"
    "Fidelity of the surface:"
    "OK"
    "Cancel"
}

resource 'View' 9526 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 120 300  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'fidl', freed on close, centred, title 'STR#' 9526/1
        short 1  ostype 'fidl'  byte 0x10  byte 0x30  short 9526  short 1
        short 4

        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 16 276  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9526  short 2
            short 0
        }
        // From a quarter to four times the default fidelity.
        object "TSlider" {
            ostype 'fidl'  boolean true  long 32767  short 0
            short 1  point32 40 12  point32 20 276  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 1  long 0  long 65536  long 16384  long 262144
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 80 112  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9526  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 80 204  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9526  short 4
            short 0
        }
    }
}

// The free-form modeler 'mdlr' (extrusion objects): its descriptor and preferences, menus,
// context menus over its planes, the naming dialog of new objects, alerts and label style.

// 1: the family's name.
resource 'STR#' 9550 {
    "Free-Form"
}

// The module: the default module window, the modeler menus, the modeler tools.
resource 'Modu' 9500 {
    family 'modu' id 'mdlr' name "Free-Form" name2 "Free-Form Modeler" window 0 mbar 16110 toolbar 16110
    prefmap 9500 prefview 0 prfs 9500 key '****' flags 0 version "1.0"
    info "Extrusions along a path" option 0 contextmenu 13002 startup 0
}

// The preferences record, in its field order: the resize tracker's reference mode (32 bits),
// grid step (float), grid lines every so many steps (32), ask for a new object's name (16),
// show the grid, one spare byte, snap to the grid (8 each).
resource 'pMAP' 9500 {
    code 'RszR' 'long' long 0 pstring 32 "Resize reference"
    code 'Valu' 'qfix' long 0 pstring 32 "Grid step"
    code 'Line' 'long' long 0 pstring 32 "Grid lines per step"
    code 'AskN' 'shrt' long 0 pstring 32 "Ask for a name"
    code 'Show' 'bool' long 0 pstring 32 "Show the grid"
    code 'Spar' 'bool' long 0 pstring 32 "Spare"
    code 'Snap' 'bool' long 0 pstring 32 "Snap to the grid"
}

// The defaults: a grid line every 5 steps of 0.1, shown, no snapping; new objects are named.
resource 'prfs' 9500 {
    "RszR 0\r\n" "Valu 0.1\r\n" "Line 5\r\n" "AskN 1\r\n" "Show 1\r\n" "Spar 0\r\n" "Snap 0\r\n"
}

// The modeler's menus, the free-form menu, and the 2D editor's Shape and Text menus for the
// plane editors.
resource 'MBAR' 16110 { 16101 16111 100 101 }

// Sections, envelope, sweep and the modeling box.
resource 'CMNU' 16111 {
    id 16111 title "Free-Form"
    item "Face Current Plane" command 9545
    separator
    item "Next Section" command 9521
    item "Previous Section" command 9522
    item "Go to Section…" command 9557
    item "Show All Sections" command 9555
    item "Show Current Section" command 9556
    item "Show Shape Numbers" command 9530
    item "Make Section Manual" command 9527
    item "Make Section Automatic" command 9529
    separator
    item "Import Outline\x85" command 9520
    separator
    item "No Envelope" command 9561
    item "Symmetric Envelope" command 9562
    item "Two-Axis Envelope" command 9563
    item "Free Envelope" command 9564
    item "Reset Envelope" command 9542
    separator
    item "No Sweep" command 9553
    item "Sweep" command 9554
    separator
    item "Grid…" command 9532
    item "Modeling Box…" command 9538
    item "Helix…" command 9539
    item "Circle…" command 9540
    item "Straighten Path" command 9541
    item "Reset Object" command 9543
}

// Over a plane whose editor has nothing selected.
resource 'CMNU' 13012 {
    id 13012 title "Free-Form Plane"
    item "Face Current Plane" command 9545
    item "Grid…" command 9532
    separator
    item "Show All Sections" command 9555
    item "Show Current Section" command 9556
}

// Over the section plane.
resource 'CMNU' 13014 {
    id 13014 title "Free-Form Section"
    item "Cut" command 103
    item "Copy" command 104
    item "Paste" command 105
    item "Clear" command 106
    separator
    item "Next Section" command 9521
    item "Previous Section" command 9522
    item "Show Shape Numbers" command 9530
}

// Over one of the path planes.
resource 'CMNU' 13015 {
    id 13015 title "Free-Form Path"
    item "Clear" command 106
    separator
    item "Face Current Plane" command 9545
    item "Straighten Path" command 9541
}

// The current plane is seen edge-on.
resource 'ALRT' 9522 { rect 80 100 200 460 items 9522 }
resource 'DITL' 9522 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "The current plane is seen edge-on. Turn the view to edit on it." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// A new name already names another object.
resource 'ALRT' 9301 { rect 80 100 200 460 items 9301 }
resource 'DITL' 9301 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "Another object of the scene has this name. Choose another one." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The shape-number labels of the section plane.
resource 'TxSt' 9512 { style 0 size 9 color 0 0 0 font "Arial" }

// The naming dialog of a new object.
resource 'STR#' 9365 {
    "New Object"
    "Name of the new object:"
    "OK"
    "Cancel"
    "Do not ask again"
}

resource 'View' 9365 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 172 300  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'NAME', freed on close, centred, title 'STR#' 9365/1
        short 1  ostype 'NAME'  byte 0x10  byte 0x30  short 9365  short 1
        short 5

        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 16 276  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9365  short 2
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 34 12  point32 22 276  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 12  point32 18 276  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9365  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 110 112  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9365  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 110 204  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9365  short 4
            short 0
        }
    }
}

// ---- plane editors ----------------------------------------------------------------------------
// The free-form modeler's plane editors: the size, scale and rotation dialogs and the alerts of
// the path planes and the path import. View coordinates are {v, h} in dialog units.

// The size dialog (the rounded rectangle's corner radii): title, labels.
resource 'STR#' 9522 {
    "Size"
    "Width:"
    "Height:"
}

resource 'View' 9522 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'wdth',
        // freed on close, centred, title 'STR#' 9522/1
        short 1  point32 0 0  point32 70 220  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'wdth'  byte 0x10  byte 0x30  short 9522  short 1
        short 4
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9522  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'wdth'  boolean true  long 32767  short 0
            short 1  point32 12 130  point32 22 70  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 46 12  point32 14 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9522  short 3
            short 0
        }
        object "TFixedNumberText" {
            ostype 'hght'  boolean true  long 32767  short 0
            short 1  point32 42 130  point32 22 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
    }
}

// The scale dialog: title, labels (percent).
resource 'STR#' 9514 {
    "Scale"
    "Horizontal (%):"
    "Vertical (%):"
}

resource 'View' 9514 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'hori',
        // freed on close, centred, title 'STR#' 9514/1
        short 1  point32 0 0  point32 70 220  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'hori'  byte 0x10  byte 0x30  short 9514  short 1
        short 4
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9514  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'hori'  boolean true  long 32767  short 0
            short 1  point32 12 130  point32 22 70  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 46 12  point32 14 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9514  short 3
            short 0
        }
        object "TFixedNumberText" {
            ostype 'vert'  boolean true  long 32767  short 0
            short 1  point32 42 130  point32 22 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
    }
}

// The rotation dialog ('View' 9515 is the wizard engine's more-information window): title, the
// angle's label, the direction, the centre and the section's twist.
resource 'STR#' 16115 {
    "Rotate"
    "Angle (degrees):"
    "Direction"
    "Clockwise"
    "Counter-clockwise"
    "Centre"
    "About the shapes' centre"
    "About the grid origin"
    "Twist the section too"
}

resource 'View' 16115 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'angl',
        // freed on close, centred, title 'STR#' 16115/1
        short 1  point32 0 0  point32 210 260  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'angl'  byte 0x10  byte 0x30  short 16115  short 1
        short 5
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 16115  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'angl'  boolean true  long 32767  short 0
            short 1  point32 12 130  point32 22 70  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 0x7FFF0000
            short 0
        }
        object "KGroupView" {
            ostype 'dirg'  boolean true  long 32767  short 0
            short 1  point32 42 12  point32 56 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 16115  short 3
            short 2
            object "KRadio" {
                ostype 'rcw '  boolean true  long 32767  short 0
                short 1  point32 18 10  point32 14 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 16115  short 4
                short 0
            }
            object "KRadio" {
                ostype 'rccw'  boolean true  long 32767  short 0
                short 1  point32 36 10  point32 14 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 16115  short 5
                short 0
            }
        }
        object "KGroupView" {
            ostype 'cntg'  boolean true  long 32767  short 0
            short 1  point32 104 12  point32 56 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 16115  short 6
            short 2
            object "KRadio" {
                ostype 'cmrp'  boolean true  long 32767  short 0
                short 1  point32 18 10  point32 14 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 16115  short 7
                short 0
            }
            object "KRadio" {
                ostype 'cwiv'  boolean true  long 32767  short 0
                short 1  point32 36 10  point32 14 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 16115  short 8
                short 0
            }
        }
        object "KCheckBox" {
            ostype 'Twst'  boolean true  long 32767  short 0
            short 1  point32 170 12  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 16115  short 9
            short 0
        }
    }
}

// The pen's target curve in a path plane is closed.
resource 'ALRT' 9503 { rect 80 100 200 460 items 9503 }
resource 'DITL' 9503 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "The pen cannot extend a closed curve. Select an open curve first." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// A shape tool, the rotation or a deletion that would leave too short a path, in a path plane.
resource 'ALRT' 9506 { rect 80 100 200 460 items 9506 }
resource 'DITL' 9506 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "This cannot be done in a path plane: its curves follow the path of the object." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// Deleting a point of a closed path of four points or fewer.
resource 'ALRT' 9515 { rect 80 100 200 460 items 9515 }
resource 'DITL' 9515 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "A closed path keeps at least four points. This point cannot be deleted." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The path import: the file has no path.
resource 'ALRT' 9516 { rect 80 100 200 460 items 9516 }
resource 'DITL' 9516 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "The file holds no path that could become the object's path." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The path import: only the first path is used (the import goes on).
resource 'ALRT' 9517 { rect 80 100 200 460 items 9517 }
resource 'DITL' 9517 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "The file holds several paths. Only the first one is used." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The path import: the first manual section has no outline.
resource 'ALRT' 9518 { rect 80 100 200 460 items 9518 }
resource 'DITL' 9518 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "The path cannot be imported: the object's first section has no outline." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The path import: a path of one point.
resource 'ALRT' 9519 { rect 80 100 200 460 items 9519 }
resource 'DITL' 9519 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "The imported path has only one point. A path needs two at least." }
    icon { rect 10 20 42 52 id 0 disabled }
}
// ---- end of plane editors ---------------------------------------------------------------------

// The path-plane edit hooks (PathEditHooks.h): moves and deletions the path planes refuse.
resource 'ALRT' 9500 { rect 80 100 200 460 items 9500 }
resource 'DITL' 9500 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "Points of more than one curve are selected. Select points of one curve to move them." }
    icon { rect 10 20 42 52 id 0 disabled }
}
resource 'ALRT' 9501 { rect 80 100 200 460 items 9501 }
resource 'DITL' 9501 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "With sweep on, move one envelope point at a time." }
    icon { rect 10 20 42 52 id 0 disabled }
}
resource 'ALRT' 9510 { rect 80 100 200 460 items 9510 }
resource 'DITL' 9510 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "This point holds the object's only cross section. It cannot be deleted." }
    icon { rect 10 20 42 52 id 0 disabled }
}
resource 'ALRT' 9523 { rect 80 100 200 460 items 9523 }
resource 'DITL' 9523 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "Envelope points at cross sections and between them cannot be moved together. Select one kind only." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// free-form commands ---------------------------------------------------------------------------

// The modeling box asked for is smaller than the object, which is not scaled with it.
resource 'ALRT' 9508 { rect 80 100 200 460 items 9508 }
resource 'DITL' 9508 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "The modeling box would be smaller than the object. Choose a larger size, or scale the object with the box." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The grid lines of a larger modeling box are drawn farther apart.
resource 'ALRT' 9509 { rect 80 100 200 460 items 9509 }
resource 'DITL' 9509 {
    button { rect 85 270 105 340 text "OK" }
    static { rect 10 70 75 340 text "The grid lines are drawn farther apart so that the larger modeling box stays readable." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// Turning the sweep on while the envelope is on starts again from the default object. Items:
// 1 go on, 2 cancel.
resource 'ALRT' 9513 { rect 80 100 200 460 items 9513 }
resource 'DITL' 9513 {
    button { rect 85 270 105 340 text "Continue" }
    button { rect 85 180 105 250 text "Cancel" }
    static { rect 10 70 75 340 text "Sweeping with the envelope on starts again from the default path and envelope. Continue?" }
    icon { rect 10 20 42 52 id 0 disabled }
}
