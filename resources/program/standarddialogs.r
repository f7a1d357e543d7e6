// The standard dialogs' button row below the content ('View' 510) or, on Win32, a column right of
// it ('View' 500), with the buttons' titles.
// View coordinates are {v, h} in dialog units.

// The titles of the standard button row.
resource 'STR#' 510 {
    "OK"
    "Cancel"
}

// The standard button row below a dialog's content: OK and Cancel, ending at the right. Its
// height leaves room for the window's title bar, which the dialog's size includes.
resource 'View' 510 {
    version 1
    object "KView" {
        ostype 'StBt'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 64 180  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 8 12  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 510  short 1
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 8 93  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 510  short 2
            short 0
        }
    }
}

// The standard button column right of a dialog's content (Win32): OK above Cancel.
resource 'View' 500 {
    version 1
    object "KView" {
        ostype 'StBt'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 72 99  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 2
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 510  short 1
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 40 12  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 510  short 2
            short 0
        }
    }
}
