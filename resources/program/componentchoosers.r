// The component choosers: the text of the item for no component, the empty menu a chooser's
// popup 'MENU' starts from (the chooser appends the family's components), and the window in
// which a list chooser's add button picks a component: the family's components 'LIST' in a
// framed scroll view with its bar, OK (the default item) and Cancel.
// Texts in 'STR#' 2616: title, heading, the two buttons. View coordinates are {v, h}.

resource 'STR#' 2660 {
    "None"
}

resource 'CMNU' 2660 {
    id 2660 title "Components"
}

resource 'STR#' 2616 {
    "Add Component"
    "Components:"
    "OK"
    "Cancel"
}

resource 'View' 2616 {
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
        short 1  point32 0 0  point32 300 280  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a dialog box, target the list, freed on close, centred, title 'STR#' 2616/1
        short 1  ostype 'LIST'  byte 0x10  byte 0x30  short 2616  short 1
        short 5

        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 10 12  point32 16 250  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2616  short 2
            short 0
        }

        // The components: a white, sunken scroll view (style 1) holding the list, its bar 'LBAR'
        // beside it.
        object "KScrollView" {
            ostype 'LSCR'  boolean true  long 32767  short 0
            short 1  point32 28 12  point32 200 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  object "KDrawerList" {
                short 0  short 0  long 0  long 1
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
            }  long 1  ostype '    '
            ostype 'LBAR'  ostype '    '  point32 0 0  point32 16 16  byte 0  byte 0  rect32 0 0 0 0  byte 0
            short 1
            object "TCompListView" {
                ostype 'LIST'  boolean true  long 32767  short 0
                short 1  point32 0 3  point32 0 233  byte 4 byte 4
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
            short 1  point32 28 248  point32 200 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 15  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  long 0  long 0  long 0
            short 0
        }

        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 240 92  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2616  short 4
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 240 184  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2616  short 3
            short 0
        }
    }
}
