// The questions the browser asks when it writes, copies, moves or renames a library file
// (`controls/FileNameDialogs.h`): whether to replace an existing file (18014), which name to use
// instead (18012) and whether to try again under a name after a failure (18013). Each window is a
// `KButtonDialog` whose buttons come from the 'BUTS' list of its id (count, then per button the
// 'View' of its tree and a default flag) and are laid out in a strip the window grows by.
// 'STR#' 18012 holds the dialogs' texts; 'STR#' 18005 the browser's texts, among them the names
// offered for an empty name (items 1 and 18).
// View coordinates are {v, h} in dialog units; a window's height includes its title bar.

resource 'STR#' 18005 {
    "untitled"                // 1: the name offered by the new-name dialog for an empty name
    " file"                   // 2: after the count of a page holding one file
    " files"                  // 3: after any other count
    ""                        // 4: not used
    " copy"                   // 5: the suffix of a duplicated file
    "Splitting the shader list"   // 6: progress of splitting a shader list into files
    "Browser"                 // 7: the window's title
    " - loading "             // 8: the title while a page loads, before the page's name
    "Objects"                 // 9-16: the pages, by tab
    "Lights"
    "Cameras"
    "Shaders"
    "Deformers"
    "Behaviors"
    "Links"
    "Render Filters"
    "..."                     // 17: the end of the loading title
    "new name"                // 18: the name offered by the retry dialog for an empty name
}

resource 'STR#' 18012 {
    "Replace File"
    "A file named \"^0\" is already in this folder. Do you want to replace it?"
    "Replace"
    "Other Name"
    "New Name"
    "Write the file under the name:"
    "OK"
    "Cancel"
    "Try Again"
    "The file \"^0\" could not be written. Try again under the name:"
    "Retry"
}

// Whether to replace an existing file: 'YES ' replaces, 'NO  ' (the default, and Escape) asks for another name.
resource 'View' 18014 {
    version 1
    object "KButtonDialog" {
        // the view id is the resource's number: it names the window's 'BUTS'
        long 18014  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype '    '  ostype 'NO  '
        }
        short 1  point32 0 0  point32 110 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, freed on close, centred, title 'STR#' 18012/1
        short 1  ostype '    '  byte 0x10  byte 0x30  short 18012  short 1
        short 1
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 60 276  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 18012  short 2
            short 0
        }
    }
}

// The name to write a file under instead: 'NAME' and OK (the default) or Cancel.
resource 'View' 18012 {
    version 1
    object "KButtonDialog" {
        // the view id is the resource's number: it names the window's 'BUTS'
        long 18012  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype '    '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 100 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, freed on close, centred, title 'STR#' 18012/5
        short 1  ostype 'NAME'  byte 0x10  byte 0x30  short 18012  short 5
        short 2
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 18 276  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 18012  short 6
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 36 12  point32 22 276  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 63  long 0
            short 0
        }
    }
}

// Trying again after a failure: 'MESS' names the file, 'NAME' the name to try; Retry (the default) or Cancel.
resource 'View' 18013 {
    version 1
    object "KButtonDialog" {
        // the view id is the resource's number: it names the window's 'BUTS'
        long 18013  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype '    '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 124 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, freed on close, centred, title 'STR#' 18012/9
        short 1  ostype 'NAME'  byte 0x10  byte 0x30  short 18012  short 9
        short 2
        object "KStaticText" {
            ostype 'MESS'  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 48 276  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 18012  short 10
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 66 12  point32 22 276  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 63  long 0
            short 0
        }
    }
}

// The buttons of each window, the default first: first at the right of a row, at the top of a
// column.
resource 'BUTS' 18014 {
    short 2
    short 18021 1
    short 18020 0
}

resource 'BUTS' 18012 {
    short 2
    short 18022 1
    short 18023 0
}

resource 'BUTS' 18013 {
    short 2
    short 18024 1
    short 18023 0
}

// The buttons' trees: each a button of 80 x 24 with a margin of 6 around it.
resource 'View' 18020 {
    version 1
    object "KView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 36 92  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KButton" {
            ostype 'YES '  boolean true  long 32767  short 0
            short 1  point32 6 6  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 18012  short 3
            short 0
        }
    }
}

// Asks for another name.
resource 'View' 18021 {
    version 1
    object "KView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 36 92  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KButton" {
            ostype 'NO  '  boolean true  long 32767  short 0
            short 1  point32 6 6  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 18012  short 4
            short 0
        }
    }
}

// OK.
resource 'View' 18022 {
    version 1
    object "KView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 36 92  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 6 6  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 18012  short 7
            short 0
        }
    }
}

// Cancel.
resource 'View' 18023 {
    version 1
    object "KView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 36 92  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 6 6  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 18012  short 8
            short 0
        }
    }
}

// Retry.
resource 'View' 18024 {
    version 1
    object "KView" {
        ostype '    '  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 36 92  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1
        object "KButton" {
            ostype 'RTRY'  boolean true  long 32767  short 0
            short 1  point32 6 6  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 18012  short 11
            short 0
        }
    }
}
