// The wizard engine's own resources: the wizard dialog and the views of its pages, the
// more-information window, the forward button's texts and the alert shown when a wizard file
// has no first page set. A wizard file may carry any of them itself; these stand behind it.
// View coordinates are {v, h} in dialog units.

resource 'STR#' 9501 {
    "Wizard"
    "< Back"
    "Next >"
    "Cancel"
    "More Info..."
    "More Information"
    "OK"
}

// The forward button's texts: on an ordinary page, and on the page that finishes the wizard.
resource 'STR#' 9551 {
    "Next >"
    "Finish"
}

resource 'ALRT' 9502 { rect 80 100 180 480 items 9502 }
resource 'DITL' 9502 {
    button { rect 65 290 85 360 text "OK" }
    static { rect 10 70 55 360 text "This wizard cannot be started: its pages are missing." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The wizard dialog: the explanation 'Expl' and question 'Qust' above the page; a choice page
// shows its grid 'Grid' in the scroll view 'scrl' with the bar 'vert', a form page its items in
// 'SFrm' (hidden until then). Back 'Prev', forward 'ok  ' (the default item) and 'cncl'
// dismiss the dialog; the more-information view takes the bottom-left corner.
resource 'View' 9501 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 360 460  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 9501/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9501  short 1
        short 8
        object "KStaticText" {
            ostype 'Expl'  boolean true  long 32767  short 0
            short 1  point32 10 12  point32 32 436  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9501  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'Qust'  boolean true  long 32767  short 0
            short 1  point32 46 12  point32 16 436  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KScrollView" {
            ostype 'scrl'  boolean true  long 32767  short 0
            short 1  point32 66 12  point32 200 420  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            ostype 'vert'  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TWizardGridView" {
                ostype 'Grid'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 200 420  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 0  short 0  short 0  short 0  short 0  byte 0  byte 0  byte 1
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'vert'  boolean true  long 32767  short 0
            short 1  point32 66 432  point32 200 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }
        object "KView" {
            ostype 'SFrm'  boolean true  long 32767  short 0
            short 1  point32 66 12  point32 200 436  byte 4 byte 4
            boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KButton" {
            ostype 'Prev'  boolean true  long 32767  short 0
            short 1  point32 308 196  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9501  short 2
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 308 284  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9501  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 308 372  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9501  short 4
            short 0
        }
    }
}

// The more-information view: its button 'More' (event 3) shows the page's text.
resource 'View' 9503 {
    version 1
    object "KWizardMoreInfo" {
        ostype 'MORI'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 56 120  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KButton" {
            ostype 'More'  boolean true  long 32767  short 0
            short 1  point32 4 12  point32 24 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9501  short 5
            short 0
        }
    }
}

// A form page's picture 'PlaV', centred across the item.
resource 'View' 9504 {
    version 1
    object "KView" {
        ostype 'item'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 28 436  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KPicture" {
            ostype 'PlaV'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 28 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 10  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short -1
            short 0
        }
    }
}

// A number with two decimals: label 'Labl', field 'Valu', postfix 'Post'.
resource 'View' 9505 {
    version 1
    object "KView" {
        ostype 'item'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 28 436  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KStaticText" {
            ostype 'Labl'  boolean true  long 32767  short 0
            short 1  point32 6 0  point32 16 150  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "TFixedNumberText" {
            ostype 'Valu'  boolean true  long 32767  short 0
            short 1  point32 2 156  point32 22 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0  long 0  long 0x7FFF0000
            short 0
        }
        object "KStaticText" {
            ostype 'Post'  boolean true  long 32767  short 0
            short 1  point32 6 260  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
    }
}

// A length with its unit popup: label 'Labl', field 'Valu'.
resource 'View' 9506 {
    version 1
    object "KView" {
        ostype 'item'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 28 436  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KStaticText" {
            ostype 'Labl'  boolean true  long 32767  short 0
            short 1  point32 6 0  point32 16 150  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "TUnitNumberText" {
            ostype 'Valu'  boolean true  long 32767  short 0
            short 1  point32 2 156  point32 22 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0  long 0  long 0x7FFF0000
            short 0
        }
    }
}

// A line of text: label 'Labl', field 'Stri'.
resource 'View' 9507 {
    version 1
    object "KView" {
        ostype 'item'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 28 436  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KStaticText" {
            ostype 'Labl'  boolean true  long 32767  short 0
            short 1  point32 6 0  point32 16 150  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KEditText" {
            ostype 'Stri'  boolean true  long 32767  short 0
            short 1  point32 2 156  point32 22 220  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 63  long 0
            short 0
        }
    }
}

// A whole number: label 'Labl', field 'Valu', postfix 'Post'.
resource 'View' 9508 {
    version 1
    object "KView" {
        ostype 'item'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 28 436  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KStaticText" {
            ostype 'Labl'  boolean true  long 32767  short 0
            short 1  point32 6 0  point32 16 150  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KEditNumber" {
            ostype 'Valu'  boolean true  long 32767  short 0
            short 1  point32 2 156  point32 22 90  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 6  long 0
            long 0  long -32768  long 32767
            short 0
        }
        object "KStaticText" {
            ostype 'Post'  boolean true  long 32767  short 0
            short 1  point32 6 260  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
    }
}

// The more-information window: the page's text in the panel 'INFO', closed with 'ok  '.
resource 'View' 9515 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'ok  '
        }
        short 1  point32 0 0  point32 256 360  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 9501  short 6
        short 2
        object "KTextPanel" {
            ostype 'INFO'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 200 336  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 0  byte 0  byte 0  byte 1  rect32 4 4 4 4  short -1  byte 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 222 268  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9501  short 7
            short 0
        }
    }
}
