// The component information window (Help > Component Information, command 1050): the families
// 'FAMI' (the four kinds of image plug-ins, then every listed component family) and the
// components or plug-ins of the chosen one 'COMP', each list in a framed scroll view with its
// bar; below them the chosen entry's module file 'FILE', version 'VERS' and comment 'COMT', the
// plug-in's about button 'PSAB' (message 3, handled by the window) and OK, the default item.
// Texts in 'STR#' 2650: title, the two list headings, the three detail labels, the two buttons.
// View coordinates are {v, h}.

resource 'STR#' 2650 {
    "Component Information"
    "Installed"
    "Components"
    "File:"
    "Version:"
    "Comment:"
    "About..."
    "OK"
}

// The rows of the image plug-in kinds in the family list, in this order: file format, acquire,
// export, filter.
resource 'STR#' 5421 {
    "Image File Formats"
    "Image Acquire Plug-Ins"
    "Image Export Plug-Ins"
    "Image Filters"
}

// Item 1 begins with the marker character: trailing markers of a component's name show as
// blanks in the component list.
resource 'STR#' 9922 {
    "~"
}

resource 'View' 2650 {
    version 1
    object "TAboutXWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default item OK, no cancel
        // item other than OK)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'ok  '
        }
        // view: version, location, size, determiners, shown, target, cursor and hover wishes,
        // help, context menu (1: none), graphics state, drawers, user value, reserved
        short 1  point32 0 0  point32 372 528  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        // the dialog shows on the face colour
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a dialog box, target the family list, freed on close, centred, title
        // 'STR#' 2650/1
        short 1  ostype 'FAMI'  byte 0x10  byte 0x30  short 2650  short 1
        short 14

        // The headings of the two lists.
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 10 12  point32 16 188  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2650  short 2
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 10 216  point32 16 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2650  short 3
            short 0
        }

        // The families: a white, sunken scroll view (style 1) holding the list, its bar 'FBAR'
        // beside it.
        object "KScrollView" {
            ostype 'FSCR'  boolean true  long 32767  short 0
            short 1  point32 28 12  point32 180 172  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 1  ostype '    '
            ostype 'FBAR'  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TCompFamilyListView" {
                ostype 'FAMI'  boolean true  long 32767  short 0
                short 1  point32 0 3  point32 0 169  byte 4 byte 4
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
            ostype 'FBAR'  boolean true  long 32767  short 0
            short 1  point32 28 184  point32 180 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }

        // The components of the chosen family, or the plug-ins of the chosen kind.
        object "KScrollView" {
            ostype 'CSCR'  boolean true  long 32767  short 0
            short 1  point32 28 216  point32 180 284  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 1  ostype '    '
            ostype 'CBAR'  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TCompListView" {
                ostype 'COMP'  boolean true  long 32767  short 0
                short 1  point32 0 3  point32 0 281  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0  short 1  short 0  short 0  short 0  short 0  byte 0  byte 0  byte 1
                short -1  byte 0
                short 0
            }
        }
        object "KScrollViewScrollBar" {
            ostype 'CBAR'  boolean true  long 32767  short 0
            short 1  point32 28 500  point32 180 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }

        // The chosen entry: labels on the left, the texts beside them.
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 222 12  point32 16 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2650  short 4
            short 0
        }
        object "KStaticText" {
            ostype 'FILE'  boolean true  long 32767  short 0
            short 1  point32 222 92  point32 16 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 242 12  point32 16 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2650  short 5
            short 0
        }
        object "KStaticText" {
            ostype 'VERS'  boolean true  long 32767  short 0
            short 1  point32 242 92  point32 16 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 1  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 262 12  point32 16 76  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2650  short 6
            short 0
        }
        // The comment wraps over two lines.
        object "KStaticText" {
            ostype 'COMT'  boolean true  long 32767  short 0
            short 1  point32 262 92  point32 32 424  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short -1  short 0
            short 0
        }

        // The plug-in's about box (hidden until a plug-in is chosen), and OK.
        object "KButton" {
            ostype 'PSAB'  boolean true  long 32767  short 0
            short 1  point32 304 12  point32 24 96  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2650  short 7
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 304 436  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2650  short 8
            short 0
        }
    }
}
