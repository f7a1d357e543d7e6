// The URL page ('View' 8690, `TURLPage`): the address 'URL ' and its kind 'URLK' ('LINE' a link,
// 'ANCH' an anchor); the distance page ('View' 8691, `TDistancePage`): the node that stays
// 'LOCK' (its two items are the nodes' names, filled in code; 'CMNU' 8691 is empty) and the
// distance 'DIST'. Texts in 'STR#' 8690. The extra-data page ('View' 8692, `TMiscDataPage`): the
// chooser 'MCCH' of the node's data components, whose add window 'View' 8552 lists in 'LIST' the
// data components meant for the node's kind, with the chosen one's file 'FILE', version 'VERS'
// and comment 'COMT', and 'PSAB', the about button of the component lists (always hidden here:
// data components are no image plug-ins). Its texts in 'STR#' 8552. View coordinates are {v, h}.

resource 'STR#' 8690 {
    "URL:"
    "Kind"
    "Link"
    "Anchor"
    "Distance between the two nodes"
    "Keep:"
    "Distance:"
}

resource 'CMNU' 8691 {
    id 8691 title "Keep"
}

resource 'View' 8690 {
    version 1
    object "TURLPage" {
        ostype 'URLP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 8  point32 16 40  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8690  short 1
            short 0
        }
        object "KEditText" {
            ostype 'URL '  boolean true  long 32767  short 0
            short 1  point32 9 50  point32 22 160  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 255  long 0
            short 0
        }
        object "KGroupView" {
            ostype 'URLK'  boolean true  long 32767  short 0
            short 1  point32 40 8  point32 60 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8690  short 2
            short 2
            object "KRadio" {
                ostype 'LINE'  boolean true  long 32767  short 0
                short 1  point32 18 10  point32 14 160  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 8690  short 3
                short 0
            }
            object "KRadio" {
                ostype 'ANCH'  boolean true  long 32767  short 0
                short 1  point32 38 10  point32 14 160  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 8690  short 4
                short 0
            }
        }
    }
}

resource 'View' 8691 {
    version 1
    object "TDistancePage" {
        ostype 'DSTP'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 5
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 8  point32 16 200  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8690  short 5
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 33 8  point32 16 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8690  short 6
            short 0
        }
        object "KPopupView" {
            ostype 'LOCK'  boolean true  long 32767  short 0
            short 1  point32 30 90  point32 22 122  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8691  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 63 8  point32 16 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8690  short 7
            short 0
        }
        object "TFixedNumberText" {
            ostype 'DIST'  boolean true  long 32767  short 0
            short 1  point32 60 90  point32 22 80  byte 4 byte 4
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

resource 'STR#' 8552 {
    "Add Data Component"
    "Data components for this kind of node:"
    "File:"
    "Version:"
    "Comment:"
    "About..."
    "OK"
    "Cancel"
}

// A node's extra data: the data component chooser with its list.
resource 'View' 8692 {
    version 1
    object "TMiscDataPage" {
        ostype 'MISC'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 260 366  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "TDataComponentChooser" {
            ostype 'MCCH'  boolean true  long 32767  short 0
            short 1  point32 4 4  point32 252 212  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1
            object "TComponentListView" {
                ostype 'LIST'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 252 212  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
    }
}

resource 'View' 8552 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default OK, cancel Cancel)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view: version, location, size, determiners, shown, target, cursor and hover wishes,
        // help, context menu (1: none), graphics state, drawers, user value, reserved
        short 1  point32 0 0  point32 340 320  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a dialog box, target the list, freed on close, centred, title 'STR#' 8552/1
        short 1  ostype 'LIST'  byte 0x10  byte 0x30  short 8552  short 1
        short 12

        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 10 12  point32 16 296  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8552  short 2
            short 0
        }

        // The components: a white, sunken scroll view (style 1) holding the list, its bar 'LBAR'
        // beside it.
        object "KScrollView" {
            ostype 'LSCR'  boolean true  long 32767  short 0
            short 1  point32 28 12  point32 160 276  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 1  ostype '    '
            ostype 'LBAR'  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TDataCompListView" {
                ostype 'LIST'  boolean true  long 32767  short 0
                short 1  point32 0 3  point32 0 273  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                // table: rows, columns, row height (0: the line height), column width (0: the
                // view's), row and column lines, drawn lines, single selection; text style,
                // font flag
                short 0  short 1  short 0  short 0  short 0  short 0  byte 0  byte 0  byte 1
                short -1  byte 0
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'LBAR'  boolean true  long 32767  short 0
            short 1  point32 28 288  point32 160 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }

        // The chosen component: labels on the left, the texts beside them.
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 196 12  point32 16 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8552  short 3
            short 0
        }
        object "KStaticText" {
            ostype 'FILE'  boolean true  long 32767  short 0
            short 1  point32 196 80  point32 16 228  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 216 12  point32 16 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8552  short 4
            short 0
        }
        object "KStaticText" {
            ostype 'VERS'  boolean true  long 32767  short 0
            short 1  point32 216 80  point32 16 228  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 236 12  point32 16 64  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 8552  short 5
            short 0
        }
        // The comment wraps over two lines.
        object "KStaticText" {
            ostype 'COMT'  boolean true  long 32767  short 0
            short 1  point32 236 80  point32 32 228  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short -1  short 0
            short 0
        }

        // The about button of the component lists (hidden for data components), Cancel and OK.
        object "KButton" {
            ostype 'PSAB'  boolean true  long 32767  short 0
            short 1  point32 300 12  point32 24 80  byte 4 byte 4
            boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8552  short 6
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 300 132  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8552  short 8
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 300 224  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 8552  short 7
            short 0
        }
    }
}
