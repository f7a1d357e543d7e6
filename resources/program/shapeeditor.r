// The 2D shape editor's one-value dialog ('View' 1550): a prompt and one integer field (the
// polygon tool's number of sides, 3 to 1000), with the standard button row.
// View coordinates are {v, h} in dialog units.

// The dialog's prompt.
resource 'STR#' 1550 {
    "Number of sides:"
}

resource 'View' 1550 {
    version 1
    object "KStdDialog" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (reference value 0: the standard button row), then window: kind (a dialog box),
        // target view (the value), freed on close, centred, no title
        short 1  point32 0 0  point32 46 200  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'Valu'  byte 0x10  byte 0x30  short -1  short 0
        short 2
        object "KStaticText" {
            ostype 'prmt'  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 110  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1550  short 1
            short 0
        }
        object "KEditNumber" {
            ostype 'Valu'  boolean true  long 32767  short 0
            short 1  point32 12 130  point32 22 56  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 4  long 0
            long 6  long 3  long 1000
            short 0
        }
    }
}

// The text commands' dialogs and texts. View coordinates are {v, h} in dialog units; number
// fields of the text dialog hold 16.16 values ("TFixedNumberText").

// Prompts and units of the number dialogs: the size (1, 2) and the leading (3, 4).
resource 'STR#' 1511 {
    "Size"
    "points"
    "Leading"
    "%"
}

// The font popup's item that opens the font chooser.
resource 'STR#' 1513 {
    "Other\x85"
}

// The labels and titles of the text dialog, the number dialogs and the font chooser.
resource 'STR#' 1514 {
    "Text"
    "Font:"
    "Style:"
    "Size:"
    "Scale (%):"
    "Indent:"
    "Alignment"
    "Left"
    "Centre"
    "Right"
    "Justified"
    "Baseline shift:"
    "Leading (%):"
    "Word spacing:"
    "Letter spacing:"
    "OK"
    "Cancel"
    "Font"
}

// The names of styles 0 to 3.
resource 'STR#' 1515 {
    "Plain"
    "Bold"
    "Italic"
    "Bold Italic"
}

// The text dialog's popups start from one item; the code fills them.
resource 'CMNU' 1512 {
    id 1512 title "Font"
    item "Plain" command 0
}

// A text of several runs: answer 1 cancels, 2 goes on with the first run's style for all.
resource 'ALRT' 1550 { rect 80 100 200 500 items 1550 }
resource 'DITL' 1550 {
    button { rect 85 230 105 300 text "Cancel" }
    button { rect 85 310 105 380 text "Continue" }
    static { rect 10 70 75 390 text "This text is made of several runs. In the dialog it takes the style of its first run." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// A text longer than the dialog keeps ("^0" the characters kept).
resource 'ALRT' 1551 { rect 80 100 180 500 items 1551 }
resource 'DITL' 1551 {
    button { rect 65 310 85 380 text "OK" }
    static { rect 10 70 55 390 text "The text is too long: it is cut to ^0 characters." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The text dialog: the font popup, the main view with the text's fields, OK and Cancel.
resource 'View' 1512 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 340 392  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, its target, freed on close, centred, title 'STR#' 1514
        short 1  ostype 'TEXT'  byte 0x10  byte 0x30  short 1514  short 1
        short 5
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 14 12  point32 14 88  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1514  short 2
            short 0
        }
        object "KFontPopupView" {
            ostype 'FONT'  boolean true  long 32767  short 0
            short 1  point32 10 104  point32 22 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1512  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "TTextDlogSuperView" {
            ostype 'Main'  boolean true  long 32767  short 0
            short 1  point32 40 0  point32 240 388  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "TWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 0  ostype '    '
            short 18
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 12  point32 14 88  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 1514  short 3
                short 0
            }
            object "KPopupView" {
                ostype 'STYL'  boolean true  long 32767  short 0
                short 1  point32 0 104  point32 22 100  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1512  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 4 214  point32 14 96  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 1514  short 4
                short 0
            }
            object "TVNumberText" {
                ostype 'EFSz'  boolean true  long 32767  short 0
                short 1  point32 0 316  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 5  long 0
                long 12  long 1  long 2000
                short 0
            }
            object "TTextTEView" {
                ostype 'TEXT'  boolean true  long 32767  short 0
                short 1  point32 30 12  point32 60 364  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 1  byte 0  short 0  short -1  short 0
                short 1000  long 0x2000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 104 12  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 1514  short 5
                short 0
            }
            object "TFixedNumberText" {
                ostype 'EScl'  boolean true  long 32767  short 0
                short 1  point32 100 104  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 6553600  long 65536  long 655360000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 104 214  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 1514  short 6
                short 0
            }
            object "TFixedNumberText" {
                ostype 'EInd'  boolean true  long 32767  short 0
                short 1  point32 100 316  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -65536000  long 65536000
                short 0
            }
            object "KGroupView" {
                ostype 'ACls'  boolean true  long 32767  short 0
                short 1  point32 130 12  point32 44 364  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 1514  short 7
                short 4
                object "KRadio" {
                    ostype 'ALft'  boolean true  long 32767  short 0
                    short 1  point32 20 10  point32 14 86  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 1514  short 8
                    short 0
                }
                object "KRadio" {
                    ostype 'ACtr'  boolean true  long 32767  short 0
                    short 1  point32 20 98  point32 14 86  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 1  short 1514  short 9
                    short 0
                }
                object "KRadio" {
                    ostype 'ARgt'  boolean true  long 32767  short 0
                    short 1  point32 20 186  point32 14 86  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 1514  short 10
                    short 0
                }
                object "KRadio" {
                    ostype 'AJst'  boolean true  long 32767  short 0
                    short 1  point32 20 274  point32 14 86  byte 4 byte 4
                    boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                    short -1  short 1  null  null  long 0  ostype '    '
                    long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                    byte 0  short 1514  short 11
                    short 0
                }
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 186 12  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 1514  short 12
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ESft'  boolean true  long 32767  short 0
                short 1  point32 182 104  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -65536000  long 65536000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 186 214  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 1514  short 13
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ELea'  boolean true  long 32767  short 0
                short 1  point32 182 316  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 7864320  long 65536  long 655360000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 214 12  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 1514  short 14
                short 0
            }
            object "TFixedNumberText" {
                ostype 'EWSp'  boolean true  long 32767  short 0
                short 1  point32 210 104  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -65536000  long 65536000
                short 0
            }
            object "KStaticText" {
                ostype '    '  boolean true  long 32767  short 0
                short 1  point32 214 214  point32 14 90  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  byte 0  short 0  short 1514  short 15
                short 0
            }
            object "TFixedNumberText" {
                ostype 'ELSp'  boolean true  long 32767  short 0
                short 1  point32 210 316  point32 22 60  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 10  long 0
                long 0  long -65536000  long 65536000
                short 0
            }
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 288 218  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1514  short 16
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 288 304  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1514  short 17
            short 0
        }
    }
}

// The size dialog: the value and its unit; the title is set by the code.
resource 'View' 1514 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 76 200  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, its target, freed on close, centred, title 'STR#' 1514
        short 1  ostype 'Valu'  byte 0x10  byte 0x30  short -1  short 0
        short 4
        object "TFixedNumberText" {
            ostype 'Valu'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 22 80  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 786432  long 65536  long 131072000
            short 0
        }
        object "KStaticText" {
            ostype 'Unit'  boolean true  long 32767  short 0
            short 1  point32 16 100  point32 14 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 46 30  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1514  short 16
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 46 116  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1514  short 17
            short 0
        }
    }
}

// The leading dialog: the value and its unit; the title is set by the code.
resource 'View' 1516 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 76 200  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, its target, freed on close, centred, title 'STR#' 1514
        short 1  ostype 'Valu'  byte 0x10  byte 0x30  short -1  short 0
        short 4
        object "TFixedNumberText" {
            ostype 'Valu'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 22 80  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 2 2 2 2  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 10  long 0
            long 7864320  long 65536  long 655360000
            short 0
        }
        object "KStaticText" {
            ostype 'Unit'  boolean true  long 32767  short 0
            short 1  point32 16 100  point32 14 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 46 30  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1514  short 16
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 46 116  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1514  short 17
            short 0
        }
    }
}

// The font chooser: one row per font of the font list.
resource 'View' 1515 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 236 244  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, its target, freed on close, centred, title 'STR#' 1514
        short 1  ostype 'List'  byte 0x10  byte 0x30  short 1514  short 18
        short 3
        object "TFontListView" {
            ostype 'List'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 180 220  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0  short 1  short 16  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short -1  byte 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 204 40  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1514  short 16
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 204 140  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1514  short 17
            short 0
        }
    }
}

// The editor's cursors, each with its hot spot on the working point: the cross hair of the pen
// and the shape tools (1550), the split (1551), delete (1552) and rotate (1553) tools.
resource 'CURS' 1550 {
    image {
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        "#######.#######."
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        "................"
    }
    mask {
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        "#######.#######."
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        ".......#........"
        "................"
    }
    hotspot 7 7
}

resource 'CURS' 1551 {
    image {
        "#..............."
        ".#.............."
        "..#............."
        "...#............"
        "....#..........."
        ".....#.........."
        "................"
        "......#.#......."
        ".......#........"
        "......#.#......."
        ".....#...#......"
        "....#.....#....."
        "...##.....##...."
        "..###.....###..."
        "................"
        "................"
    }
    mask {
        "##.............."
        "###............."
        ".###............"
        "..###..........."
        "...###.........."
        "....###........."
        ".....#.#........"
        "......###......."
        "......###......."
        "......###......."
        ".....##.##......"
        "....###.###....."
        "...####.####...."
        "..#####.#####..."
        "..###.....###..."
        "................"
    }
    hotspot 0 0
}

resource 'CURS' 1552 {
    image {
        "#..............."
        ".#.............."
        "..#............."
        "...#............"
        "................"
        "................"
        "........#...#..."
        ".........#.#...."
        "..........#....."
        ".........#.#...."
        "........#...#..."
        "................"
        "................"
        "................"
        "................"
        "................"
    }
    mask {
        "##.............."
        "###............."
        ".###............"
        "..###..........."
        "...##..........."
        ".......##...##.."
        ".......###.###.."
        "........#####..."
        ".........###...."
        "........#####..."
        ".......###.###.."
        ".......##...##.."
        "................"
        "................"
        "................"
        "................"
    }
    hotspot 0 0
}

resource 'CURS' 1553 {
    image {
        "................"
        ".....#####......"
        "...##.....##...."
        "..#.........#..."
        ".#...........#.."
        ".#...........#.."
        "#.............#."
        "#......#......#."
        "#.............#."
        ".#...........#.."
        ".#...........##."
        "..#.........####"
        "...##.....##...."
        ".....#####......"
        "................"
        "................"
    }
    mask {
        "................"
        ".....#####......"
        "...##.....##...."
        "..#.........#..."
        ".#...........#.."
        ".#...........#.."
        "#.............#."
        "#.....###.....#."
        "#.............#."
        ".#...........#.."
        ".#...........##."
        "..#.........####"
        "...##.....##...."
        ".....#####......"
        "................"
        "................"
    }
    hotspot 7 7
}

// One alert for both places that allow a change only in the main pane: new text outside the
// host's main pane, a shape-structure command in a modeler's path plane.
resource 'ALRT' 9507 { rect 80 100 190 500 items 9507 }
resource 'DITL' 9507 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 65 390 text "This can be done only in the main pane (in a modeler window: in the section plane)." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// The editor's messages: scaling that would take the shapes beyond the coordinate limit.
resource 'STR#' 1554 {
    "The shapes cannot be scaled so much: they would grow beyond the largest coordinate."
}

// The editor's menus, for the host modules' bars: Shape (100) and Text (101) with the Text
// menu's submenus Font (112, filled by the editor with the fonts), Size (102), Style (103),
// Justification (104) and Leading (105). Size k points is command 800 + k.
resource 'CMNU' 100 {
    id 100 title "Shape"
    item "Group" command 140
    item "Ungroup" command 141
    item "Group or Ungroup" command 142
    separator
    item "Make Compound Group" command 1563
    item "Release Compound Group" command 1564
    item "Text to Outlines" command 1565
    separator
    item "Bring to Front" command 1566
    item "Send to Back" command 1567
    separator
    item "Scale\x85" command 1568
    item "Rotate\x85" command 1569
    item "Center Drawing" command 1570
}

resource 'CMNU' 101 {
    id 101 title "Text"
    item "Font" command 1521 key 27 mark 112
    item "Size" command 1522 key 27 mark 102
    item "Style" command 1523 key 27 mark 103
    item "Justification" command 1524 key 27 mark 104
    item "Leading" command 1525 key 27 mark 105
    separator
    item "Text\x85" command 1526
}

resource 'CMNU' 112 {
    id 112 title "Font"
}

resource 'CMNU' 102 {
    id 102 title "Size"
    item "9" command 809
    item "10" command 810
    item "12" command 812
    item "14" command 814
    item "18" command 818
    item "24" command 824
    item "36" command 836
    item "48" command 848
    item "72" command 872
    separator
    item "Other Size\x85" command 1537
}

resource 'CMNU' 103 {
    id 103 title "Style"
    item "Plain" command 1530
    item "Bold" command 1531
    item "Italic" command 1532
    item "Bold Italic" command 1533
}

resource 'CMNU' 104 {
    id 104 title "Justification"
    item "Left" command 1527
    item "Right" command 1528
    item "Centre" command 1529
}

resource 'CMNU' 105 {
    id 105 title "Leading"
    item "1.2" command 1534
    item "1.0" command 1535
    item "Other Leading\x85" command 1536
}
