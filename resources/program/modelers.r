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
