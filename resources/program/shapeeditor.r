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
