// The tweener chooser: 'View' 2605 picks the tweener of a key in the chooser 'COCH' (family
// 'twee'): its popup 'MENU', the chosen tweener's own view in 'COVW' and beside it the preview
// 'PRVW' of its curve, whose axes 'STR#' 9342 names; OK (the default item) and Cancel.
// Texts in 'STR#' 2605: title, the two buttons. View coordinates are {v, h}.

resource 'STR#' 2605 {
    "Choose Tweener"
    "OK"
    "Cancel"
}

resource 'STR#' 9342 {
    "Time"
    "Value"
}

resource 'View' 2605 {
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
        short 1  point32 0 0  point32 236 560  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a dialog box, no target, freed on close, centred, title 'STR#' 2605/1
        short 1  ostype '    '  byte 0x10  byte 0x30  short 2605  short 1
        short 3
        object "TweenerChooserView" {
            ostype 'COCH'  boolean true  long 32767  short 0
            short 1  point32 10 8  point32 140 544  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 3
            object "KPopupView" {
                ostype 'MENU'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 22 200  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                short 2660  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
                short 0
            }
            object "KView" {
                ostype 'COVW'  boolean true  long 32767  short 0
                short 1  point32 28 0  point32 110 260  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
            // The curve runs over the times 20 to 220 and the values 20 to 80; the labels reach
            // down to 100 and across to 270.
            object "TweenerPreview" {
                ostype 'PRVW'  boolean true  long 32767  short 0
                short 1  point32 28 264  point32 104 272  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                short 0
            }
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 164 376  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2605  short 3
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 164 468  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2605  short 2
            short 0
        }
    }
}
