// ---- free-form dialogs -----------------------------------------------------------------------
// The small dialogs of the free-form modeler's commands (modeler_windows/FreeFormDialogs.h). Each
// is a standard dialog (its OK and Cancel row added below the content); view coordinates are
// {v, h}. Number fields of lengths, radii and the grid step have a positive minimum (0.01).

// The section dialog: filled, no skin to the next section, and the skin's kind.
resource 'STR#' 9510 {
    "Section"
    "Fill the section's outlines"
    "No skin to the next section"
    "Skin to the next section"
    "Smooth"
    "Point to point"
}

resource 'View' 9510 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'fill',
        // freed on close, centred, title 'STR#' 9510/1
        short 1  point32 0 0  point32 160 286  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'fill'  byte 0x10  byte 0x30  short 9510  short 1
        short 3
        object "KCheckBox" {
            ostype 'fill'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 18 256  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9510  short 2
            short 0
        }
        object "KCheckBox" {
            ostype 'skin'  boolean true  long 32767  short 0
            short 1  point32 36 12  point32 18 256  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9510  short 3
            short 0
        }
        object "KGroupView" {
            ostype 'skng'  boolean true  long 32767  short 0
            short 1  point32 64 12  point32 58 256  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9510  short 4
            short 2
            object "KRadio" {
                ostype 'sksh'  boolean true  long 32767  short 0
                short 1  point32 18 10  point32 14 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9510  short 5
                short 0
            }
            object "KRadio" {
                ostype 'skpt'  boolean true  long 32767  short 0
                short 1  point32 36 10  point32 14 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9510  short 6
                short 0
            }
        }
    }
}

// The insert-sections dialog: how many sections to insert after the current one.
resource 'STR#' 9511 {
    "Insert Sections"
    "Sections to insert:"
}

resource 'View' 9511 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'nbsc',
        // freed on close, centred, title 'STR#' 9511/1
        short 1  point32 0 0  point32 90 246  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'nbsc'  byte 0x10  byte 0x30  short 9511  short 1
        short 2
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9511  short 2
            short 0
        }
        object "KEditNumber" {
            ostype 'nbsc'  boolean true  long 32767  short 0
            short 1  point32 12 160  point32 22 64  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 5  long 0
            long 1  long 1  long 999
            short 0
        }
    }
}

// The go-to-section dialog: the place of the manual section to show (its maximum set
// when the dialog opens).
resource 'STR#' 9512 {
    "Go to Section"
    "Manual section number:"
}

resource 'View' 9512 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'nbsc',
        // freed on close, centred, title 'STR#' 9512/1
        short 1  point32 0 0  point32 90 266  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'nbsc'  byte 0x10  byte 0x30  short 9512  short 1
        short 2
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 160  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9512  short 2
            short 0
        }
        object "KEditNumber" {
            ostype 'nbsc'  boolean true  long 32767  short 0
            short 1  point32 12 180  point32 22 64  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 5  long 0
            long 1  long 1  long 999
            short 0
        }
    }
}

// The shape-number dialog: the number that pairs a shape with the shapes of the other sections.
resource 'STR#' 9513 {
    "Shape Number"
    "Shape number:"
}

resource 'View' 9513 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'shno',
        // freed on close, centred, title 'STR#' 9513/1
        short 1  point32 0 0  point32 90 246  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'shno'  byte 0x10  byte 0x30  short 9513  short 1
        short 2
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 140  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9513  short 2
            short 0
        }
        object "KEditNumber" {
            ostype 'shno'  boolean true  long 32767  short 0
            short 1  point32 12 160  point32 22 64  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 5  long 0
            long 0  long 0  long 65535
            short 0
        }
    }
}

// The path import's choice: the imported path as the object's path or as the envelope's profile.
resource 'STR#' 9516 {
    "Import Path"
    "Use the imported path"
    "As the object's path"
    "As the envelope's profile"
}

resource 'View' 9516 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'path',
        // freed on close, centred, title 'STR#' 9516/1
        short 1  point32 0 0  point32 108 286  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'path'  byte 0x10  byte 0x30  short 9516  short 1
        short 1
        object "KGroupView" {
            ostype 'usep'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 58 256  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9516  short 2
            short 2
            object "KRadio" {
                ostype 'path'  boolean true  long 32767  short 0
                short 1  point32 18 10  point32 14 230  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9516  short 3
                short 0
            }
            object "KRadio" {
                ostype 'envl'  boolean true  long 32767  short 0
                short 1  point32 36 10  point32 14 230  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9516  short 4
                short 0
            }
        }
    }
}

// The modeling-box dialog: the box's width, and whether the object is scaled with it.
resource 'STR#' 9523 {
    "Modeling Box"
    "Box width:"
    "Scale the object with the box"
}

resource 'View' 9523 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'wdth',
        // freed on close, centred, title 'STR#' 9523/1
        short 1  point32 0 0  point32 102 266  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'wdth'  byte 0x10  byte 0x30  short 9523  short 1
        short 3
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9523  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'wdth'  boolean true  long 32767  short 0
            short 1  point32 12 130  point32 22 80  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 65536  long 655  long 0x7FFF0000
            short 0
        }
        object "KCheckBox" {
            ostype 'scal'  boolean true  long 32767  short 0
            short 1  point32 46 12  point32 18 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 9523  short 3
            short 0
        }
    }
}

// The helix dialog: turns (-100 to 100), length, radius, and the scales of the first and last
// sections in percent.
resource 'STR#' 9524 {
    "Helix"
    "Turns:"
    "Length:"
    "Radius:"
    "Start scale (%):"
    "End scale (%):"
}

resource 'View' 9524 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'nbtr',
        // freed on close, centred, title 'STR#' 9524/1
        short 1  point32 0 0  point32 194 256  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'nbtr'  byte 0x10  byte 0x30  short 9524  short 1
        short 10
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 130  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9524  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'nbtr'  boolean true  long 32767  short 0
            short 1  point32 12 150  point32 22 80  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 65536  long -6553600  long 6553600
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 46 12  point32 14 130  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9524  short 3
            short 0
        }
        object "TFixedNumberText" {
            ostype 'leng'  boolean true  long 32767  short 0
            short 1  point32 42 150  point32 22 80  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 65536  long 655  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 76 12  point32 14 130  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9524  short 4
            short 0
        }
        object "TFixedNumberText" {
            ostype 'radi'  boolean true  long 32767  short 0
            short 1  point32 72 150  point32 22 80  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 65536  long 655  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 106 12  point32 14 130  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9524  short 5
            short 0
        }
        object "TFixedNumberText" {
            ostype 'cscl'  boolean true  long 32767  short 0
            short 1  point32 102 150  point32 22 80  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 6553600  long 655  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 136 12  point32 14 130  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9524  short 6
            short 0
        }
        object "TFixedNumberText" {
            ostype 'sscl'  boolean true  long 32767  short 0
            short 1  point32 132 150  point32 22 80  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 6553600  long 655  long 0x7FFF0000
            short 0
        }
    }
}

// The circle dialog: the circle's radius.
resource 'STR#' 9525 {
    "Circle"
    "Radius:"
}

resource 'View' 9525 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (with the standard button row), then window: a dialog box, target 'radi',
        // freed on close, centred, title 'STR#' 9525/1
        short 1  point32 0 0  point32 90 226  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'radi'  byte 0x10  byte 0x30  short 9525  short 1
        short 2
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 9525  short 2
            short 0
        }
        object "TFixedNumberText" {
            ostype 'radi'  boolean true  long 32767  short 0
            short 1  point32 12 120  point32 22 80  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 65536  long 655  long 0x7FFF0000
            short 0
        }
    }
}
