// The perspective (3D) window: its template, its menu bar and context menu, its tool bar, the
// object palette that holds the creation tools, and the icons of the two creation tools that
// are no catalogue items (a spot light and a camera).
//
// The 3D window's own menus: render modes and preview, zoom and framing, the production frame,
// the camera positions popup (menu 42), the working box and its grid, and the placement of the
// selection. Items whose commands the window does not handle yet stay dimmed.

// The titles: the perspective window ("<<<" ... ">>>" takes the document's name; the window
// adds ":" and its number), the object palette, whose tool bar takes the same name, and the
// planes window (its name in the tool bar list).
resource 'STR#' 9454 {
    "<<<Untitled>>>"
    "Objects"
    "Planes"
}

// The perspective window: a shell window with the client view 'CliV' (the 3D view's pane goes
// there), the tool bar 'tool' and below it the palette strip 'ShPl' at its left; the shell
// window lays them out below its menu row.
resource 'View' 14000 {
    version 1
    object "PersWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 60 60  point32 360 480  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a document window with a zoom box, close box and resizable; title 'STR#' 9454/1
        short 8  ostype '    '  byte 0xC0  byte 0x00  short 9454  short 1
        short 3
        object "KView" {
            ostype 'CliV'  boolean true  long 32767  short 0
            short 1  point32 0 40  point32 360 440  byte 1 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'tool'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 24 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'ShPl'  boolean true  long 32767  short 0
            short 1  point32 24 0  point32 336 40  byte 4 byte 1
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The menu bar ---------------------------------------------------------------------------------

resource 'MBAR' 14000 { 14001 14002 14003 94 }

// In the looks where the module's menus join the application's bar, the cameras have a menu of
// their own, listed from item 1 (menu 95).
resource 'MBAR' 14010 { 14001 14002 14003 95 }

// Render modes 0 to 5 (9412 none, 9411, 9415, 9413, 9463 with its presets, 9414), the preview
// flag, zoom and framing, the production frame and the camera positions.
resource 'CMNU' 14001 {
    id 14001 title "View"
    item "Bounding Boxes" command 9411
    item "Wireframe" command 9415
    item "Shaded" command 9413
    item "Flat Shaded" command 9414
    item "Interactive" command 9463
    item "No Preview" command 9412
    separator
    item "Full Preview" command 9462
    item "Collision" command 9464
    separator
    item "Zoom In" command 6711
    item "Zoom Out" command 9712
    item "Actual Size" command 9472
    separator
    item "Frame Selection" command 9473
    item "Frame All" command 9474
    item "Frame Working Box" command 9475
    separator
    item "Production Frame" command 9496
    item "Reset Film Offset" command 9495
    separator
    item "Camera Positions" key 27 mark 42
}

// The working box: its grid and where it lies.
resource 'CMNU' 14002 {
    id 14002 title "Working Box"
    item "Grid\x85" command 9436
    separator
    item "Fit to Scene" command 9456
    item "Fit to World" command 9455
    item "Fit to Selection" command 9457
    item "Turn to Selection" command 9440
}

// The placement of the selected objects.
resource 'CMNU' 14003 {
    id 14003 title "Arrange"
    item "Align to Axes" command 9431
    item "Mirror" command 9433
    item "Point At" command 9435
    separator
    item "Match Working Box" command 9437
    item "Reset Orientation" command 9438
    item "Orthonormalize" command 9439
    separator
    item "Centre Hot Point" command 9449
    item "Move to Parent Position" command 9499
}

// The camera positions: twelve fixed items (the standard views 0 to 6, the last view, saving and
// deleting positions), then the scene's saved positions, which the module appends from item 13 on.
resource 'CMNU' 42 {
    id 42 title "Camera Positions"
    item "Three-Quarter" command 9580
    item "Top" command 9581
    item "Bottom" command 9582
    item "Right" command 9583
    item "Left" command 9584
    item "Back" command 9585
    item "Front" command 9586
    item "Last View" command 9546
    separator
    item "Save Position\x85" command 0
    item "Delete Positions\x85" command 0
    separator
}

// The cameras: two fixed items, then the scene's cameras by name, which the module appends from
// item 3 on (a camera item makes that camera the current one).
resource 'CMNU' 94 {
    id 94 title "Camera"
    item "Cameras" command 0
    separator
}

// The cameras in the looks where the 3D window has no bar of its own: the scene's cameras from
// item 1, which the module fills.
resource 'CMNU' 95 {
    id 95 title "Camera"
}

// The 3D view's context menu: the render modes with the interactive presets, framing and the
// production frame.
resource 'CMNU' 9360 {
    id 9360 title "3D View"
    item "Bounding Boxes" command 9411
    item "Wireframe" command 9415
    item "Shaded" command 9413
    item "Flat Shaded" command 9414
    item "Interactive" command 9463
    item "Preview Presets" key 27 mark 93
    item "No Preview" command 9412
    separator
    item "Frame Selection" command 9473
    item "Frame All" command 9474
    separator
    item "Production Frame" command 9496
}

// The tool bars -------------------------------------------------------------------------------

// The 3D window's tools: selecting, the view tools, and the new spot light and new camera.
resource 'TBAR' 14000 {
    pstring "Tools: 3D"
    short 15
    short 9400  short 118  short -1  pstring "Select"
    short -1  short 0  short 0  pstring ""
    // The hand and the rotation share a button, as do zooming in and out.
    short -2  short 0  short 0  pstring ""
    short 9402  short 104  short -1  pstring "Hand"
    short 9403  short 114  short -1  pstring "Rotate"
    short -3  short 0  short 0  pstring ""
    short -2  short 0  short 0  pstring ""
    short 9420  short 122  short -1  pstring "Zoom"
    short 9401  short 0  short -1  pstring "Zoom In"
    short 9421  short 0  short -1  pstring "Zoom Out"
    short -3  short 0  short 0  pstring ""
    short -1  short 0  short 0  pstring ""
    short 9432  short 0  short -1  pstring "Spot Light"
    short 9433  short 0  short -1  pstring "Camera"
    short -1  short 0  short 0  pstring ""
}

// The object palette: a dockable window holding the tool bar 'tool', which the perspective
// module fills with the creation tools and lays out in one column.
resource 'View' 9412 {
    version 1
    object "KSimpleToolbarWindow" {
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 120 20  point32 240 23  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: floating kind, no target, floating and hidden while inactive; title 'STR#' 9454/2
        short 0x30  ostype '    '  byte 0x00  byte 0x0C  short 9454  short 2
        short 1
        object "TToolbarView" {
            ostype 'tool'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 240 23  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
    }
}

// The icons --------------------------------------------------------------------------------------

// New spot light (tool 9432): a lamp casting its beam.
resource 'cicn' 9432 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggkkkgggggggggggggdk"
        "wgggkdddkggggggggggggdk"
        "wggkdgggdkgggggggggggdk"
        "wggkdgwggdkggggggggggdk"
        "wgggkdgggddkgggggggggdk"
        "wggggkddddddkggggggggdk"
        "wgggggkdddddkvgggggggdk"
        "wggggggkkdddkvvggggggdk"
        "wgggggggggkkvvyvgggggdk"
        "wgggggggggggvyyyvggggdk"
        "wggggggggggggvyyyvgggdk"
        "wgggggggggggggvyYvgggdk"
        "wggggggggggggggvvggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9482 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhkkkhhhhhhhhhhhhw"
        "kdhhhhkdddkhhhhhhhhhhhw"
        "kdhhhkdhhhdkhhhhhhhhhhw"
        "kdhhhkdhwhhdkhhhhhhhhhw"
        "kdhhhhkdhhhddkhhhhhhhhw"
        "kdhhhhhkddddddkhhhhhhhw"
        "kdhhhhhhkdddddkvhhhhhhw"
        "kdhhhhhhhkkdddkvvhhhhhw"
        "kdhhhhhhhhhhkkvvyvhhhhw"
        "kdhhhhhhhhhhhhvyyyvhhhw"
        "kdhhhhhhhhhhhhhvyyyvhhw"
        "kdhhhhhhhhhhhhhhvyYvhhw"
        "kdhhhhhhhhhhhhhhhvvhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// New camera (tool 9433): a film camera with its two reels.
resource 'cicn' 9433 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggkkkgggkkkgggggggdk"
        "wgggkdddkgkdddkggggggdk"
        "wgggkdwdkgkdwdkggggggdk"
        "wggggkkkgggkkkgggggggdk"
        "wggkkkkkkkkkkkkggggggdk"
        "wggkggggggggggkgkkgggdk"
        "wggkgwwwwwwwggkkdkgggdk"
        "wggkgwggggggggkddkgggdk"
        "wggkgggggggggdkddkgggdk"
        "wggkgggggggggdkkdkgggdk"
        "wggkddddddddddkgkkgggdk"
        "wggkkkkkkkkkkkkggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9483 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhkkkhhhkkkhhhhhhw"
        "kdhhhhkdddkhkdddkhhhhhw"
        "kdhhhhkdwdkhkdwdkhhhhhw"
        "kdhhhhhkkkhhhkkkhhhhhhw"
        "kdhhhkkkkkkkkkkkkhhhhhw"
        "kdhhhkhhhhhhhhhhkhkkhhw"
        "kdhhhkhwwwwwwwhhkkdkhhw"
        "kdhhhkhwhhhhhhhhkddkhhw"
        "kdhhhkhhhhhhhhhdkddkhhw"
        "kdhhhkhhhhhhhhhdkkdkhhw"
        "kdhhhkddddddddddkhkkhhw"
        "kdhhhkkkkkkkkkkkkhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// Alert 9329: a drag of the camera's production frame is about to change the output image size
// of the scene. 'SKIP' switches the question off (the perspective preferences' flag); OK keeps
// the change, Cancel (and Escape) puts the frame back. Texts: title, message, check box, OK,
// Cancel.
resource 'STR#' 9329 {
    "Production Frame"
    "The output image size of the scene will change to follow the production frame."
    "Do not show this message again"
    "OK"
    "Cancel"
}

resource 'View' 9329 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 156 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9329/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9329  short 1
        short 5
        object "KIcon" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 32 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5040
            short 0
        }
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 56  point32 48 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9329  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 56  point32 18 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9329  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9329  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9329  short 4
            short 0
        }
    }
}

// The context menus of the 3D view that 'GtMC' names: nothing selected, the working box alone
// (13009, also over the working box's planes where no object is). Each ends in the preview
// presets 93; the hierarchy's node menu 13010 and the time line's 13008 serve selected objects.
resource 'CMNU' 13001 {
    id 13001 title "3D View"
    item "Paste" command 105
    item "Select All" command 110
    separator
    item "Frame All" command 9474
    item "Production Frame" command 9496
    separator
    item "Grid\x85" command 9436
    item "Collision" command 9464
    separator
    item "Preview Presets" key 27 mark 93
}

resource 'CMNU' 13009 {
    id 13009 title "Working Box"
    item "Grid\x85" command 9436
    item "Frame Working Box" command 9475
    separator
    item "Fit to Scene" command 9456
    item "Fit to World" command 9455
    separator
    item "Match Working Box" command 9437
    item "Orthonormalize" command 9439
    separator
    item "Preview Presets" key 27 mark 93
}

// The working-box grid: its spacing 'Valu' and lines per step 'Line', which every perspective
// window shares, and this window's 'Show' (the grid drawn) and 'Snap'. The free-form modeler's
// grid dialog is this one too ('Valu' its step, 'Line' its lines per step); the step's minimum is
// 0.01 (655 in 16.16), since a step of 0 would divide the modeling box into infinitely many cells.
resource 'STR#' 9377 {
    "Grid"
    "Spacing:"
    "Lines every:"
    "steps"
    "Show grid"
    "Snap to grid"
    "OK"
    "Cancel"
}

resource 'View' 9377 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 196 266  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'Valu', freed on close, centred, title 'STR#' 9377/1
        short 1  ostype 'Valu'  byte 0x10  byte 0x30  short 9377  short 1
        short 9
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9377  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Valu'  boolean true  long 32767  short 0
            short 1  point32 12 110  point32 22 80  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0x00010000  long 655  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 44 12  point32 14 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9377  short 3
            short 0
        }
        object "KEditNumber" {
            ostype 'Line'  boolean true  long 32767  short 0
            short 1  point32 40 110  point32 22 60  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 5  long 0
            long 5  long 1  long 999
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 44 178  point32 14 70  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9377  short 4
            short 0
        }
        object "KCheckBox" {
            ostype 'Show'  boolean true  long 32767  short 0
            short 1  point32 72 12  point32 18 230  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9377  short 5
            short 0
        }
        object "KCheckBox" {
            ostype 'Snap'  boolean true  long 32767  short 0
            short 1  point32 96 12  point32 18 230  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9377  short 6
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 132 84  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9377  short 8
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 132 170  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9377  short 7
            short 0
        }
    }
}

// The question before the scene wizard changes the open scene, with a skip box (the program
// keeps its state for the run).
resource 'STR#' 5601 {
    "Scene Wizard"
    "The scene wizard replaces the lights of this scene and may add or remove objects and cameras. This cannot be undone."
    "Do not show this message again"
    "Continue"
    "Cancel"
}

resource 'View' 5601 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 156 360  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 5601/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 5601  short 1
        short 5
        object "KIcon" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 14  point32 32 32  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 7  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5040
            short 0
        }
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 56  point32 48 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 5601  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'SKIP'  boolean true  long 32767  short 0
            short 1  point32 66 56  point32 18 290  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 5601  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 98 182  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5601  short 5
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 98 266  point32 24 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 5601  short 4
            short 0
        }
    }
}

// The camera tools of the 3D window (orbit, look, pan): a small eye.
resource 'CURS' 9407 {
    image {
        "................"
        "................"
        "................"
        "................"
        ".....######....."
        "...##......##..."
        "..#....##....#.."
        ".#....####....#."
        ".#....####....#."
        "..#....##....#.."
        "...##......##..."
        ".....######....."
        "................"
        "................"
        "................"
        "................"
    }
    mask {
        "................"
        "................"
        "................"
        ".....######....."
        "...##########..."
        "..############.."
        ".##############."
        "################"
        "################"
        ".##############."
        "..############.."
        "...##########..."
        ".....######....."
        "................"
        "................"
        "................"
    }
    hotspot 7 7
}

// The names the Undo and Redo items give the 3D window's drags and commands whose numbers no menu
// item of the window names (several of those numbers are shared, by one another and by menu
// items of other commands): moving, scaling, moving the hot point and rotating objects, moving
// the selection by keys, the camera drags (orbit, turn in place, pan, keypad steps, the
// navigation control), the production frame drag, creating an object, the camera window's
// placement and the alignment window's alignment.
resource 'STR#' 14020 {
    "Move"
    "Scale"
    "Move Hot Point"
    "Rotate"
    "Orbit Camera"
    "Turn Camera"
    "Pan Camera"
    "Move Camera"
    "Move Production Frame"
    "Insert"
    "Place Camera"
    "Align"
}
