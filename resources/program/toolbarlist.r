// The tool bar list dialog (Window > Tool Bars...): the list 'tlbt' holds one row per dockable
// window, marked when the window is shown; clicking a row toggles its mark. 'ok  ' applies the
// marks, 'cncl' leaves everything as it was; both buttons send event 34, which dismisses the
// dialog with the button's id. View coordinates are {v, h}.

resource 'STR#' 852 {
    "Tool Bars"
    "OK"
    "Cancel"
}

resource 'View' 852 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view: version, location, size, determiners, shown, target, cursor and hover wishes,
        // help, context menu (1: none), graphics state, drawers, user value, reserved
        short 1  point32 0 0  point32 222 236  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null
        // the dialog shows on the face colour
        object "KDrawerList" {
            short 0  short 0  long 0  long 1
            byte 10  object "KEraseDrawer" { ostype 'eras'  byte 1 }
        }
        long 0  ostype '    '
        // window: a dialog box, no target view, freed on close (the command closes it), centred,
        // title 'STR#' 852/1
        short 1  ostype '    '  byte 0x10  byte 0x30  short 852  short 1
        short 3

        // The rows, on white inside a sunken field frame: room for eight rows of the UI's line
        // height, more than the program's tool windows.
        object "KToolbarListView" {
            ostype 'tlbt'  boolean true  long 32767  short 0
            short 1  point32 14 14  point32 128 208  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null
            // white, the field frame around it, and the rows (the shared main drawer)
            object "KDrawerList" {
                short 0  short 0  long 0  long 3
                byte 10  object "KWhiteDrawer" { ostype 'eras'  byte 1 }
                byte 20  object "KFrameDrawer" { ostype 'fram'  byte 1 }
                byte 64  ref 2
            }
            long 0  ostype '    '
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 160 54  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 852  short 2
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 160 142  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 852  short 3
            short 0
        }
    }
}
