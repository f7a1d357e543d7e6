// The image module's plug-in chooser: a standard dialog listing the acquire, export or filter
// plug-ins by name ('PLUG'), titled with an item of 'STR#' 6504.
// View coordinates are {v, h} in dialog units.

resource 'STR#' 6504 {
    "Acquire"
    "Export"
    "Filter"
}

resource 'View' 6001 {
    version 1
    object "TPlugDialog" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (reference value 0: the standard button row), then window: kind (a dialog box),
        // target view (the list), freed on close, centred, title (set by the chooser)
        short 1  point32 0 0  point32 172 232  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'PLUG'  byte 0x10  byte 0x30  short 6504  short 3
        short 1
        object "TPlugListView" {
            ostype 'PLUG'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 148 208  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            // table: rows, columns, row height (0: the line height), column width (0: the
            // view's), row and column lines, drawn lines, single selection; text style, font flag
            short 0  short 1  short 0  short 0  short 0  short 0  byte 0  byte 0  byte 1
            short -1  byte 0
            short 0
        }
    }
}
