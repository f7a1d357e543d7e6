// The status lines' texts and the progress dialogs.
//
// 'STR#' 6501 holds the texts a status line shows by number (a document's status message number
// picks one); 'STR#' 180 the status bar's text when the front window gives none.
resource 'STR#' 6501 {
    "Ready"
    "Working..."
    "Reading..."
    "Writing..."
    "Rendering..."
    "Drawing..."
}
resource 'STR#' 180 { "Ready" }

// The progress dialogs: 'View' 4001 for an operation that cannot be stopped, 4002 with a Cancel
// button (event 34 dismisses the dialog, which stops the operation; so does Escape). Items: the
// prompt 'PROM', the bar 'PBAR', its percent text 'PERC' and a message line 'MESS'. The title is
// the operation's text. View coordinates are {v, h} in dialog units.
resource 'STR#' 4001 {
    "Progress"
    "Please wait"
    "Cancel"
}

resource 'View' 4001 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours
        ostype '****'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 100 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, no target, freed on close, centred, title 'STR#' 4001/1
        short 1  ostype '    '  byte 0x10  byte 0x30  short 4001  short 1
        short 4
        object "KStaticText" {
            ostype 'PROM'  boolean true  long 32767  short 0
            short 1  point32 10 12  point32 16 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 4001  short 2
            short 0
        }
        object "TProgressBar" {
            ostype 'PBAR'  boolean true  long 32767  short 0
            short 1  point32 34 12  point32 16 180  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KStaticText" {
            ostype 'PERC'  boolean true  long 32767  short 0
            short 1  point32 34 200  point32 16 48  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 56 12  point32 16 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
    }
}

resource 'View' 4002 {
    version 1
    object "KWindow" {
        // handler: id, enabled, idle frequency, behaviours
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype '    '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 136 260  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, no target, freed on close, centred, title 'STR#' 4001/1
        short 1  ostype '    '  byte 0x10  byte 0x30  short 4001  short 1
        short 5
        object "KStaticText" {
            ostype 'PROM'  boolean true  long 32767  short 0
            short 1  point32 10 12  point32 16 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 4001  short 2
            short 0
        }
        object "TProgressBar" {
            ostype 'PBAR'  boolean true  long 32767  short 0
            short 1  point32 34 12  point32 16 180  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KStaticText" {
            ostype 'PERC'  boolean true  long 32767  short 0
            short 1  point32 34 200  point32 16 48  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short -1  short -1  short 0
            short 0
        }
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 56 12  point32 16 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 80 90  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 4001  short 3
            short 0
        }
    }
}
