// The camera window's resources (its template, 'View' 9376, is in documentmanager.r): its texts,
// the positions popup, the camera tool bar and its icons, the navigation control's pictures and
// hot regions, and the steps, save and delete dialogs.
resource 'STR#' 9376 {
    "Camera:"
    "View:"
    "Steps\x85"
    "Details"
    "Navigation Steps"
    "Move step:"
    "Angle step:"
    "OK"
    "Cancel"
    "Save Camera Position"
    "Name:"
    "Placement only"
    "Lens only"
    "Placement and lens"
    "Delete Camera Positions"
    "Positions to delete:"
    "Delete"
    "Active Camera"
}

// The positions popup's fixed items: the standard views 0 to 7 (7: the free camera), a line,
// saving and deleting positions. The window appends the saved positions, a line and the lights.
resource 'CMNU' 9376 {
    id 9376 title "Positions"
    item "Three-Quarter" command 0
    item "Top" command 0
    item "Bottom" command 0
    item "Right" command 0
    item "Left" command 0
    item "Back" command 0
    item "Front" command 0
    item "Free Camera" command 0
    separator
    item "Save Position\x85" command 0
    item "Delete Positions\x85" command 0
}

// The camera popup 'CaNa': empty; the window fills it with the scene's cameras.
resource 'CMNU' 9380 {
    id 9380 title "Cameras"
}

// The camera tools of the camera window's tool bar 'catl' (tools without keys).
resource 'TBAR' 9376 {
    pstring "Camera Tools"
    short 3
    short 9406  short 0  short -1  pstring "Orbit"
    short 9407  short 0  short -1  pstring "Look"
    short 9408  short 0  short -1  pstring "Pan"
}

// Orbit (tool 9406): a ring around a dot.
resource 'cicn' 9406 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggkkkkkgggggggdk"
        "wgggggggkgggggkggggggdk"
        "wggggggkgggggggkgggggdk"
        "wgggggkgggggggggkggggdk"
        "wgggggkggggbggggkggggdk"
        "wgggggkgggbbbgggkggggdk"
        "wgggggkggggbggggkggggdk"
        "wgggggkgggggggggkggggdk"
        "wggggggkgggggggkgggggdk"
        "wgggggggkgggggkkgggggdk"
        "wggggggggkkkkkkkgggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9456 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhkkkkkhhhhhhhw"
        "kdhhhhhhhkhhhhhkhhhhhhw"
        "kdhhhhhhkhhhhhhhkhhhhhw"
        "kdhhhhhkhhhhhhhhhkhhhhw"
        "kdhhhhhkhhhhbhhhhkhhhhw"
        "kdhhhhhkhhhbbbhhhkhhhhw"
        "kdhhhhhkhhhhbhhhhkhhhhw"
        "kdhhhhhkhhhhhhhhhkhhhhw"
        "kdhhhhhhkhhhhhhhkhhhhhw"
        "kdhhhhhhhkhhhhhkkhhhhhw"
        "kdhhhhhhhhkkkkkkkhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}
// Look (tool 9407): an eye.
resource 'cicn' 9407 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggkkkkkgggggggdk"
        "wgggggggkgggggkggggggdk"
        "wggggggkggbbbggkgggggdk"
        "wgggggkggbbkbbggkggggdk"
        "wggggggkggbbbggkgggggdk"
        "wgggggggkgggggkggggggdk"
        "wggggggggkkkkkgggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9457 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhkkkkkhhhhhhhw"
        "kdhhhhhhhkhhhhhkhhhhhhw"
        "kdhhhhhhkhhbbbhhkhhhhhw"
        "kdhhhhhkhhbbkbbhhkhhhhw"
        "kdhhhhhhkhhbbbhhkhhhhhw"
        "kdhhhhhhhkhhhhhkhhhhhhw"
        "kdhhhhhhhhkkkkkhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}
// Pan (tool 9408): arrows in four directions.
resource 'cicn' 9408 {
    size 23 21  colors palette "icons"
    rows {
        "wwwwwwwwwwwwwwwwwwwwwwk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggkgggggggggdk"
        "wgggggggggkkkggggggggdk"
        "wggggggggkgkgkgggggggdk"
        "wggggggggggkgggggggggdk"
        "wggggggkgggkgggkgggggdk"
        "wgggggkkkkkkkkkkkggggdk"
        "wggggggkgggkgggkgggggdk"
        "wggggggggggkgggggggggdk"
        "wggggggggkgkgkgggggggdk"
        "wgggggggggkkkggggggggdk"
        "wggggggggggkgggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wggggggggggggggggggggdk"
        "wdddddddddddddddddddddk"
        "kkkkkkkkkkkkkkkkkkkkkkk"
    }
}
resource 'cicn' 9458 {
    size 23 21  colors palette "icons"
    rows {
        "kkkkkkkkkkkkkkkkkkkkkkw"
        "kdddddddddddddddddddddw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhkhhhhhhhhhw"
        "kdhhhhhhhhhkkkhhhhhhhhw"
        "kdhhhhhhhhkhkhkhhhhhhhw"
        "kdhhhhhhhhhhkhhhhhhhhhw"
        "kdhhhhhhkhhhkhhhkhhhhhw"
        "kdhhhhhkkkkkkkkkkkhhhhw"
        "kdhhhhhhkhhhkhhhkhhhhhw"
        "kdhhhhhhhhhhkhhhhhhhhhw"
        "kdhhhhhhhhkhkhkhhhhhhhw"
        "kdhhhhhhhhhkkkhhhhhhhhw"
        "kdhhhhhhhhhhkhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "kdhhhhhhhhhhhhhhhhhhhhw"
        "wwwwwwwwwwwwwwwwwwwwwww"
    }
}

// The navigation control's picture (three groups of 48 x 48: turn in place, pan, orbit) and its
// pressed look (id + 1): version-2 pictures of 32-bit pixels.
resource 'PICT' 9400 { file "navigation.pict" }
resource 'PICT' 9401 { file "navigation-pressed.pict" }

// The camera window's navigation control: its sixteen hot regions in the control's coordinates
// (a picture of three 48 x 48 groups: turn in place, pan, orbit). A first value that is not read,
// then top, left, bottom, right of each region; within a group the regions are -y (top middle),
// -x (left middle), +y (bottom middle), +x (right middle), -z (top left) and +z (bottom right).
resource 'nrct' 9400 {
    short 0
    short 0 short 16 short 16 short 32
    short 16 short 0 short 32 short 16
    short 32 short 16 short 48 short 32
    short 16 short 32 short 32 short 48
    short 0 short 0 short 16 short 16
    short 32 short 32 short 48 short 48
    short 0 short 64 short 16 short 80
    short 16 short 48 short 32 short 64
    short 32 short 64 short 48 short 80
    short 16 short 80 short 32 short 96
    short 0 short 48 short 16 short 64
    short 32 short 80 short 48 short 96
    short 0 short 112 short 16 short 128
    short 16 short 96 short 32 short 112
    short 32 short 112 short 48 short 128
    short 16 short 128 short 32 short 144
}

// The steps dialog of 'INC ': the move step 'X   ' and the angle step 'phy ' (degrees).
resource 'View' 9371 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 120 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'X   ', freed on close, centred, title 'STR#' 9376/5
        short 1  ostype 'X   '  byte 0x10  byte 0x30  short 9376  short 5
        short 6
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 16 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9376  short 6
            short 0
        }
        object "TFixedNumberText" {
            ostype 'X   '  boolean true  long 32767  short 0
            short 1  point32 14 120  point32 22 100  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0  long 0  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 44 12  point32 16 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9376  short 7
            short 0
        }
        object "TFixedNumberText" {
            ostype 'phy '  boolean true  long 32767  short 0
            short 1  point32 42 120  point32 22 100  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0  long 0  long 0x7FFF0000
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 84 56  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9376  short 8
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 84 148  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9376  short 9
            short 0
        }
    }
}

// The save dialog: the position's name 'NAME' (31 characters) and what it keeps: the placement
// only 'SPAO', the lens only 'STAP', or both 'SALL'.
resource 'View' 9381 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 180 280  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'NAME', freed on close, centred, title 'STR#' 9376/10
        short 1  ostype 'NAME'  byte 0x10  byte 0x30  short 9376  short 10
        short 7
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 16 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9376  short 11
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 14 76  point32 22 192  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KRadio" {
            ostype 'SPAO'  boolean true  long 32767  short 0
            short 1  point32 48 16  point32 16 240  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9376  short 12
            short 0
        }
        object "KRadio" {
            ostype 'STAP'  boolean true  long 32767  short 0
            short 1  point32 70 16  point32 16 240  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9376  short 13
            short 0
        }
        object "KRadio" {
            ostype 'SALL'  boolean true  long 32767  short 0
            short 1  point32 92 16  point32 16 240  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 9376  short 14
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 140 96  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9376  short 8
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 140 188  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9376  short 9
            short 0
        }
    }
}

// The delete dialog: the saved positions in 'LIST' (several rows may be selected).
resource 'View' 9382 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 200 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'LIST', freed on close, centred, title 'STR#' 9376/15
        short 1  ostype 'LIST'  byte 0x10  byte 0x30  short 9376  short 15
        short 4
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 16 216  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9376  short 16
            short 0
        }
        object "KScrollView" {
            ostype 'LSCR'  boolean true  long 32767  short 0
            short 1  point32 36 12  point32 120 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 1  ostype '    '
            ostype 'LBAR'  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TCPTextListView" {
                ostype 'LIST'  boolean true  long 32767  short 0
                short 1  point32 0 3  point32 0 197  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                // table: rows, columns, row height, column width, lines, several rows selectable
                short 0  short 1  short 0  short 0  short 0  short 0  byte 0  byte 0  byte 0
                short -1  byte 0
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'LBAR'  boolean true  long 32767  short 0
            short 1  point32 36 212  point32 120 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 164 56  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9376  short 17
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 164 148  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9376  short 9
            short 0
        }
    }
}
