// The component views: the view built for a component whose module has no resource file of its
// own and no view description. Its root shows the component's parameters in the component's own
// native dialog, loaded into the 'PFDG' view; the root takes the dialog's size. Then the window
// of a component's parameter dialog.

resource 'View' 2620 {
    version 1
    object "TPlatformComponentView" {
        // handler: id, enabled, idle frequency, behaviours
        ostype 'EDIT'  boolean true  long 32767  short 0
        // view: location, size (the dialog's, once loaded), determiners, shown, not a target,
        // cursor, hover, help, context menu, no state, no drawers, reference
        short 1  point32 0 0  point32 20 20  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KPlatformDlogView" {
            // idle at every pass, so that the dialog's caret blinks
            ostype 'PFDG'  boolean true  long 0  short 0
            short 1  point32 0 0  point32 20 20  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // control: message, hilite, dimmed, resize, margins, text style, flag
            long 0  byte 0  byte 0  byte 0  rect32 0 0 0 0  short -1  byte 0
            short 0
        }
    }
}

// The window a component's parameter dialog shows its view in: the view goes in at the top left
// and the window takes its size, with Cancel and OK below it at the right (placed by the
// dialog; their locations here are those of the smallest window). The title becomes the
// component's name. Texts in 'STR#' 2622. View coordinates are {v, h}.

resource 'STR#' 2622 {
    "Parameters"
    "OK"
    "Cancel"
}

resource 'View' 2622 {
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
        short 1  point32 0 0  point32 44 184  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a dialog box, no target view, freed on close, centred, title 'STR#' 2622/1
        short 1  ostype '    '  byte 0x10  byte 0x30  short 2622  short 1
        short 2

        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 10 10  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2622  short 3
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 10 94  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2622  short 2
            short 0
        }
    }
}
