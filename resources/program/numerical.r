// The numerical window (command 4006) and its placeholder.
//
// 'View' 9373: the window 'NuWi' (`NumericalWindow`, floating, 240 x 350, title 'STR#' 9373/1).
// The module's editing view 'TopV' goes in at the top (190 high), the group 'APLG' below it
// takes the second view 'TopP' (100 high), and the bottom row holds the Auto box 'AUTO'
// (event 4) and the Apply button 'APLY' (event 3). 'View' 9379 is the placeholder 'TopV' shown
// while there is nothing to edit. The 3D window's views that it shows are 'View' 9374 (one
// object), 9378 (two objects) and 9380 (the hot point, in 'APLG'), with the coordinate systems'
// popup 'CMNU' 9370. View coordinates are {v, h}.

resource 'STR#' 9373 {
    "Numerical"
    "Apply"
    "Auto"
    "Select one object to type its placement, or two to type their distance."
}

resource 'View' 9373 {
    version 1
    object "NumericalWindow" {
        ostype 'NuWi'  boolean true  long 32767  short 0
        short 1  point32 80 600  point32 350 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // erased as a whole, so that a view swapped out leaves nothing behind
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a floating palette with close box, floating; title 'STR#' 9373/1
        short 0x30  ostype '    '  byte 0xC0  byte 0x08  short 9373  short 1
        short 3
        object "KView" {
            ostype 'APLG'  boolean true  long 32767  short 0
            short 1  point32 190 0  point32 100 240  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KCheckBox" {
            ostype 'AUTO'  boolean true  long 32767  short 0
            short 1  point32 300 10  point32 18 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9373  short 3
            short 0
        }
        object "KButton" {
            ostype 'APLY'  boolean true  long 32767  short 0
            short 1  point32 297 164  point32 24 66  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9373  short 2
            short 0
        }
    }
}

resource 'View' 9379 {
    version 1
    object "KView" {
        ostype 'TopV'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 190 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // erased by itself: its fields must not keep the window's eraser when it leaves
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        short 1
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 70 20  point32 50 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9373  short 4
            short 0
        }
    }
}

// The numerical views' texts: labels, check boxes and buttons.
resource 'STR#' 9374 {
    "Name"
    "Position"
    "Size"
    "Angles"
    "Proportional"
    "Mirror"
    "Reset"
    "Keep:"
    "Hot point"
    "Centre"
    "-"
    "Distance"
    "Swap"
    "Fixed"
    "Move object"
    "To centre"
    "System:"
}

// The coordinate systems of the chooser 'CSTx': item n + 1 is system n, named by item n + 2 of
// 'STR#' 9450.
resource 'CMNU' 9370 {
    id 9370 title "Coordinates"
    item "Local" command 0
    item "Global" command 0
    item "Working Box" command 0
}

// 'View' 9374: `NumericalPView`, the 'TopV' of one selected object: the chooser 'CSTx', the name
// 'NAME', the rows of position, size and angles, 'Prop', 'Mirr' and 'Rst ', and the locks
// 'Lklb', 'LkHP', 'LkCT' of proportional sizing; 'lck1' and 'lck2' join the linked sizes.
resource 'View' 9374 {
    version 1
    object "NumericalPView" {
        ostype 'TopV'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 176 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // erased by itself: its fields must not keep the window's eraser when it leaves
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        short 24
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 6 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 17
            short 0
        }
        object "TCSChooser" {
            ostype 'CSTx'  boolean true  long 32767  short 0
            short 1  point32 4 64  point32 18 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 30 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 1
            short 0
        }
        object "TVEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 28 64  point32 20 162  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 56 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'X   '  boolean true  long 32767  short 0
            short 1  point32 54 64  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Y   '  boolean true  long 32767  short 0
            short 1  point32 54 122  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Z   '  boolean true  long 32767  short 0
            short 1  point32 54 180  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 80 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 3
            short 0
        }
        object "TFixedNumberText" {
            ostype 'SIZX'  boolean true  long 32767  short 0
            short 1  point32 78 64  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'SIZY'  boolean true  long 32767  short 0
            short 1  point32 78 122  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'SIZZ'  boolean true  long 32767  short 0
            short 1  point32 78 180  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KStaticText" {
            ostype 'lck1'  boolean true  long 32767  short 0
            short 1  point32 80 116  point32 18 5  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 11
            short 0
        }
        object "KStaticText" {
            ostype 'lck2'  boolean true  long 32767  short 0
            short 1  point32 80 175  point32 18 5  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 11
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 104 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 4
            short 0
        }
        object "TFixedNumberText" {
            ostype 'phy '  boolean true  long 32767  short 0
            short 1  point32 102 64  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'thet'  boolean true  long 32767  short 0
            short 1  point32 102 122  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'psy '  boolean true  long 32767  short 0
            short 1  point32 102 180  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KCheckBox" {
            ostype 'Prop'  boolean true  long 32767  short 0
            short 1  point32 130 4  point32 18 104  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9374  short 5
            short 0
        }
        object "KCheckBox" {
            ostype 'Mirr'  boolean true  long 32767  short 0
            short 1  point32 130 112  point32 18 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9374  short 6
            short 0
        }
        object "KButton" {
            ostype 'Rst '  boolean true  long 32767  short 0
            short 1  point32 128 178  point32 22 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9374  short 7
            short 0
        }
        object "KStaticText" {
            ostype 'Lklb'  boolean true  long 32767  short 0
            short 1  point32 154 4  point32 18 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 8
            short 0
        }
        object "KCheckBox" {
            ostype 'LkHP'  boolean true  long 32767  short 0
            short 1  point32 152 46  point32 18 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 9374  short 9
            short 0
        }
        object "KCheckBox" {
            ostype 'LkCT'  boolean true  long 32767  short 0
            short 1  point32 152 140  point32 18 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9374  short 10
            short 0
        }
    }
}

// 'View' 9378: `NumericalDistView`, the 'TopV' of two selected objects: each one's name and
// position with its marker 'OBJ1'/'OBJ2' ("Fixed", dimmed on the one that moves), the distance
// 'DIST' and the button that swaps the moving object.
resource 'View' 9378 {
    version 1
    object "NumericalDistView" {
        ostype 'TopV'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 162 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // erased by itself: its fields must not keep the window's eraser when it leaves
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        short 17
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 6 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 17
            short 0
        }
        object "TCSChooser" {
            ostype 'CSTx'  boolean true  long 32767  short 0
            short 1  point32 4 64  point32 18 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "TVEditText" {
            ostype 'NAM1'  boolean true  long 32767  short 0
            short 1  point32 28 4  point32 20 170  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KStaticText" {
            ostype 'OBJ1'  boolean true  long 32767  short 0
            short 1  point32 30 178  point32 18 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 14
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 54 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'X1  '  boolean true  long 32767  short 0
            short 1  point32 52 64  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Y1  '  boolean true  long 32767  short 0
            short 1  point32 52 122  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Z1  '  boolean true  long 32767  short 0
            short 1  point32 52 180  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TVEditText" {
            ostype 'NAM2'  boolean true  long 32767  short 0
            short 1  point32 80 4  point32 20 170  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KStaticText" {
            ostype 'OBJ2'  boolean true  long 32767  short 0
            short 1  point32 82 178  point32 18 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 14
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 106 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'X2  '  boolean true  long 32767  short 0
            short 1  point32 104 64  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Y2  '  boolean true  long 32767  short 0
            short 1  point32 104 122  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Z2  '  boolean true  long 32767  short 0
            short 1  point32 104 180  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 136 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 12
            short 0
        }
        object "TFixedNumberText" {
            ostype 'DIST'  boolean true  long 32767  short 0
            short 1  point32 134 64  point32 20 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KButton" {
            ostype 'Swap'  boolean true  long 32767  short 0
            short 1  point32 133 160  point32 22 66  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9374  short 13
            short 0
        }
    }
}

// 'View' 9380: `NumericalHPView`, the 'TopP' of one selected object: its name, the hot point's
// position, 'LOCK' (the object moves with its hot point) and 'Sd2C' (hot point to the box
// centre).
resource 'View' 9380 {
    version 1
    object "NumericalHPView" {
        ostype 'TopP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 100 240  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // erased by itself: its fields must not keep the window's eraser when it leaves
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        short 9
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 9
            short 0
        }
        object "TCSChooser" {
            ostype 'CSTx'  boolean true  long 32767  short 0
            short 1  point32 2 64  point32 18 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "TVEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 24 64  point32 20 162  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 50 4  point32 18 58  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9374  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'X   '  boolean true  long 32767  short 0
            short 1  point32 48 64  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Y   '  boolean true  long 32767  short 0
            short 1  point32 48 122  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Z   '  boolean true  long 32767  short 0
            short 1  point32 48 180  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KCheckBox" {
            ostype 'LOCK'  boolean true  long 32767  short 0
            short 1  point32 76 4  point32 18 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 9374  short 15
            short 0
        }
        object "KButton" {
            ostype 'Sd2C'  boolean true  long 32767  short 0
            short 1  point32 74 148  point32 22 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9374  short 16
            short 0
        }
    }
}
