// Movies of numbered image files and the animated file: the names of their file types, the movie
// file names the dialogs use, the naming dialog of the numbered-file writer ('View' 6100) and the
// loop dialog of the animated file ('View' 6107). Both dialogs get the standard button row.
// View coordinates are {v, h} in dialog units.

// Numbered files are named item 1, the format's name, item 2; item 3 names the animated file.
resource 'STR#' 6009 {
    "Numbered "
    " files"
    "Animated GIF file"
}

// Item 1 names the AVI movie type; item 2 is the file name the naming dialog previews.
resource 'STR#' 6150 {
    "AVI movie"
    "image.tif"
}

// The naming dialog's texts.
resource 'STR#' 6100 {
    "Numbered Files"
    "File names"
    "Name and three digits"
    "Four letters and four digits"
    "Name and digits:"
    "First number:"
    "Names:"
    "Format Options..."
    "Help"
    "Animated File"
    "Play the animation in a loop"
}

resource 'View' 6100 {
    version 1
    object "TSeqMovieOptionsDialog" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        // view (help id 6100; reference value 0: the standard button row), then window: kind
        // (a dialog box), target view (the first number), freed on close, centred, title
        short 1  point32 0 0  point32 256 372  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short 6100  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'NUMB'  byte 0x10  byte 0x30  short 6100  short 1
        short 7
        object "KGroupView" {
            ostype 'nams'  boolean true  long 32767  short 0
            short 1  point32 10 12  point32 84 348  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6100  short 2
            short 4
            object "KRadio" {
                ostype 'UPRN'  boolean true  long 32767  short 0
                short 1  point32 16 12  point32 14 260  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 6100  short 3
                short 0
            }
            object "KRadio" {
                ostype 'URAN'  boolean true  long 32767  short 0
                short 1  point32 34 12  point32 14 260  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 6100  short 4
                short 0
            }
            object "KRadio" {
                ostype 'NATF'  boolean true  long 32767  short 0
                short 1  point32 54 12  point32 14 150  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 6100  short 5
                short 0
            }
            object "KEditNumber" {
                ostype 'NODI'  boolean true  long 32767  short 0
                short 1  point32 50 170  point32 22 50  byte 4 byte 4
                boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 0  byte 0  short 0  short -1  short 0
                short 3  long 0
                long 2  long 0  long 256
                short 0
            }
        }
        object "KStaticText" {
            ostype 'lnum'  boolean true  long 32767  short 0
            short 1  point32 108 12  point32 14 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 6100  short 6
            short 0
        }
        object "KEditNumber" {
            ostype 'NUMB'  boolean true  long 32767  short 0
            short 1  point32 104 120  point32 22 90  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 1  long 0  long 99999999
            short 0
        }
        object "KStaticText" {
            ostype 'lpre'  boolean true  long 32767  short 0
            short 1  point32 138 12  point32 14 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 6100  short 7
            short 0
        }
        // The preview: filled by the dialog; several lines, erased before each new text.
        object "KStaticText" {
            ostype 'PREV'  boolean true  long 32767  short 0
            short 1  point32 156 12  point32 30 348  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 1  short 0  short -1  short 0
            short 0
        }
        // Message 3: a push button that runs the format's options, and the help button.
        object "KButton" {
            ostype 'OPTS'  boolean true  long 32767  short 0
            short 1  point32 198 12  point32 20 130  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6100  short 8
            short 0
        }
        object "KButton" {
            ostype 'help'  boolean true  long 32767  short 0
            short 1  point32 198 285  point32 20 75  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 3  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 6100  short 9
            short 0
        }
    }
}

// The animated file's options: whether the animation loops.
resource 'View' 6107 {
    version 1
    object "KStdDialog" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 44 260  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'LOOP'  byte 0x10  byte 0x30  short 6100  short 10
        short 1
        object "KCheckBox" {
            ostype 'LOOP'  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 14 236  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  short 6100  short 11
            short 0
        }
    }
}
