// The report after an import through an import filter.

// The report's texts by message number ("^0" the entry's text). Numbers 1 to 12 are kept for the
// other importers' messages.
resource 'STR#' 1504 {
    "" "" "" "" "" "" "" "" "" "" "" ""
    "The file is not in its import filter's format."
}
resource 'STR#' 1505 {
    "Import Report"
    "The import finished with these remarks:"
    "OK"
}

// The window: a dialog box, centred, freed on close, dismissed with 'ok  '; its list 'list'.
resource 'View' 1503 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'ok  '
        }
        short 1  point32 0 0  point32 244 372  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'ok  ', freed on close, centred, title 'STR#' 1505/1
        short 1  ostype 'ok  '  byte 0x10  byte 0x30  short 1505  short 1
        short 3

        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 16 336  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 1505  short 2
            short 0
        }
        // The list: rows, columns, row height, column width, line thicknesses (rows, columns),
        // lines between rows and columns, single selection; then the text style (default) and
        // the font flag.
        object "TIRListView" {
            ostype 'list'  boolean true  long 32767  short 0
            short 1  point32 36 12  point32 136 336  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1  short 1  short 16  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short -1  byte 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 184 268  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 1505  short 3
            short 0
        }
    }
}
