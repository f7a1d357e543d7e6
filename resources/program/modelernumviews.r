// The free-form modeler's numeric views in the properties palette (220 wide), asked for with
// 'NumV' (`FreeFormModelerModule::HandleMessage`); the palette sends them 4002 to show the
// selection and 4003 to apply it. View coordinates are {v, h}.
//
// 'View' 9517: `TmdlrNumPathView` for one selected outline point in the section editor: the
// point 'x   ', 'y   ', the group 'clup' of the previous handle ('px  ', 'py  ', 'retp') and the
// group 'clun' of the next ('nx  ', 'ny  ', 'retn'), and 'corn'. Handles are relative to their
// point, the point to the section editor's origin offset.
// 'View' 9519: the same view for a point in a path editor, without the buttons (values only).
// 'View' 9518: `TmdlrNumGroupView` for one selected group or text: 'left', 'top ', 'wdth',
// 'hght' (sizes at least 0.01), 'keep' and its indicator 'lock', shown while 'keep' is checked.
// 'View' 9521: `TmdlrNumView`, the bounds of any other selection, read-only (dimmed).

resource 'STR#' 9517 {
    "Point"
    "X:"
    "Y:"
    "Previous handle"
    "Next handle"
    "-"
    "Corner"
    "Retract"
}

resource 'STR#' 9518 {
    "Bounds"
    "Left:"
    "Top:"
    "Width:"
    "Height:"
    "Keep proportions"
    "(locked)"
}

resource 'View' 9517 {
    version 1
    object "TmdlrNumPathView" {
        ostype 'NmPt'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 178 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // erased by itself: its fields must not keep the palette's eraser when it leaves
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        short 8
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 6 4  point32 18 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9517  short 1
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 28 8  point32 18 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9517  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'x   '  boolean true  long 32767  short 0
            short 1  point32 26 26  point32 20 64  byte 4 byte 4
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
            short 1  point32 28 112  point32 18 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9517  short 3
            short 0
        }
        object "TFixedNumberText" {
            ostype 'y   '  boolean true  long 32767  short 0
            short 1  point32 26 130  point32 20 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KView" {
            ostype 'clup'  boolean true  long 32767  short 0
            short 1  point32 52 0  point32 44 220  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 6
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 2 4  point32 18 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 4
                short 0
            }
            object "KButton" {
                ostype 'retp'  boolean true  long 32767  short 0
                short 1  point32 0 138  point32 20 74  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9517  short 8
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 24 8  point32 18 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 2
                short 0
            }
            object "TFixedNumberText" {
                ostype 'px  '  boolean true  long 32767  short 0
                short 1  point32 22 26  point32 20 64  byte 4 byte 4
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
                short 1  point32 24 112  point32 18 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 3
                short 0
            }
            object "TFixedNumberText" {
                ostype 'py  '  boolean true  long 32767  short 0
                short 1  point32 22 130  point32 20 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -2147418112  long 2147418112
                short 0
            }
        }
        object "KView" {
            ostype 'clun'  boolean true  long 32767  short 0
            short 1  point32 100 0  point32 44 220  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 6
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 2 4  point32 18 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 5
                short 0
            }
            object "KButton" {
                ostype 'retn'  boolean true  long 32767  short 0
                short 1  point32 0 138  point32 20 74  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 9517  short 8
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 24 8  point32 18 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 2
                short 0
            }
            object "TFixedNumberText" {
                ostype 'nx  '  boolean true  long 32767  short 0
                short 1  point32 22 26  point32 20 64  byte 4 byte 4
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
                short 1  point32 24 112  point32 18 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 3
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ny  '  boolean true  long 32767  short 0
                short 1  point32 22 130  point32 20 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -2147418112  long 2147418112
                short 0
            }
        }
        object "KButton" {
            ostype 'corn'  boolean true  long 32767  short 0
            short 1  point32 150 8  point32 20 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9517  short 7
            short 0
        }
    }
}

resource 'View' 9519 {
    version 1
    object "TmdlrNumPathView" {
        ostype 'NmPt'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 148 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // erased by itself: its fields must not keep the palette's eraser when it leaves
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        short 7
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 6 4  point32 18 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9517  short 1
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 28 8  point32 18 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9517  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'x   '  boolean true  long 32767  short 0
            short 1  point32 26 26  point32 20 64  byte 4 byte 4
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
            short 1  point32 28 112  point32 18 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9517  short 3
            short 0
        }
        object "TFixedNumberText" {
            ostype 'y   '  boolean true  long 32767  short 0
            short 1  point32 26 130  point32 20 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long -2147418112  long 2147418112
            short 0
        }
        object "KView" {
            ostype 'clup'  boolean true  long 32767  short 0
            short 1  point32 52 0  point32 44 220  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 5
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 2 4  point32 18 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 4
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 24 8  point32 18 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 2
                short 0
            }
            object "TFixedNumberText" {
                ostype 'px  '  boolean true  long 32767  short 0
                short 1  point32 22 26  point32 20 64  byte 4 byte 4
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
                short 1  point32 24 112  point32 18 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 3
                short 0
            }
            object "TFixedNumberText" {
                ostype 'py  '  boolean true  long 32767  short 0
                short 1  point32 22 130  point32 20 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -2147418112  long 2147418112
                short 0
            }
        }
        object "KView" {
            ostype 'clun'  boolean true  long 32767  short 0
            short 1  point32 100 0  point32 44 220  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 5
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 2 4  point32 18 120  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 5
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 24 8  point32 18 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 2
                short 0
            }
            object "TFixedNumberText" {
                ostype 'nx  '  boolean true  long 32767  short 0
                short 1  point32 22 26  point32 20 64  byte 4 byte 4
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
                short 1  point32 24 112  point32 18 16  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 9517  short 3
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ny  '  boolean true  long 32767  short 0
                short 1  point32 22 130  point32 20 64  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 1  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -2147418112  long 2147418112
                short 0
            }
        }
    }
}

resource 'View' 9518 {
    version 1
    object "TmdlrNumGroupView" {
        ostype 'NmGr'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 104 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // erased by itself: its fields must not keep the palette's eraser when it leaves
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        short 11
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 6 4  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 1
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 28 8  point32 18 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'left'  boolean true  long 32767  short 0
            short 1  point32 26 50  point32 20 64  byte 4 byte 4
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
            short 1  point32 28 120  point32 18 46  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 3
            short 0
        }
        object "TFixedNumberText" {
            ostype 'top '  boolean true  long 32767  short 0
            short 1  point32 26 166  point32 20 50  byte 4 byte 4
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
            short 1  point32 54 8  point32 18 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 4
            short 0
        }
        object "TFixedNumberText" {
            ostype 'wdth'  boolean true  long 32767  short 0
            short 1  point32 52 50  point32 20 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long 655  long 2147418112
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 54 120  point32 18 46  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 5
            short 0
        }
        object "TFixedNumberText" {
            ostype 'hght'  boolean true  long 32767  short 0
            short 1  point32 52 166  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long 655  long 2147418112
            short 0
        }
        object "KCheckBox" {
            ostype 'keep'  boolean true  long 32767  short 0
            short 1  point32 80 8  point32 18 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9518  short 6
            short 0
        }
        object "KStaticText" {
            ostype 'lock'  boolean true  long 32767  short 0
            short 1  point32 81 152  point32 18 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 7
            short 0
        }
    }
}

resource 'View' 9521 {
    version 1
    object "TmdlrNumView" {
        ostype 'NmBd'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 80 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        // erased by itself: its fields must not keep the palette's eraser when it leaves
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        short 9
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 6 4  point32 18 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 1
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 28 8  point32 18 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'left'  boolean true  long 32767  short 0
            short 1  point32 26 50  point32 20 64  byte 4 byte 4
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
            short 1  point32 28 120  point32 18 46  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 3
            short 0
        }
        object "TFixedNumberText" {
            ostype 'top '  boolean true  long 32767  short 0
            short 1  point32 26 166  point32 20 50  byte 4 byte 4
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
            short 1  point32 54 8  point32 18 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 4
            short 0
        }
        object "TFixedNumberText" {
            ostype 'wdth'  boolean true  long 32767  short 0
            short 1  point32 52 50  point32 20 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long 0  long 2147418112
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 54 120  point32 18 46  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9518  short 5
            short 0
        }
        object "TFixedNumberText" {
            ostype 'hght'  boolean true  long 32767  short 0
            short 1  point32 52 166  point32 20 50  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 0  long 0  long 2147418112
            short 0
        }
    }
}
