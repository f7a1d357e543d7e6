// The hierarchy's edit commands: the group-naming dialog (9363, the proposed name in 'NAME'), the
// paste-into-box dialog (9383, its 'SIZE' cluster: 'Fitb' fits the pasted tree into the selected
// node's box, 'Sizg' keeps the pasted size), the alert of a grouping of nodes of different parents
// (9303), and the Undo and Redo names of the commands no menu item carries. 'STR#' 9363 holds
// the dialogs' texts.
resource 'STR#' 9363 {
    "Group"
    "Group name:"
    "OK"
    "Cancel"
    "Paste Into Box"
    "Size"
    "Fit into the selected box"
    "Keep the pasted size"
}

resource 'View' 9363 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 96 320  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, target 'NAME', freed on close, centred, title 'STR#' 9363/1
        short 1  ostype 'NAME'  byte 0x10  byte 0x30  short 9363  short 1
        short 4
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 16 12  point32 18 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 1  byte 0  short 0  short 9363  short 2
            short 0
        }
        object "KEditText" {
            ostype 'NAME'  boolean true  long 32767  short 0
            short 1  point32 14 76  point32 22 228  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 31  long 0
            short 0
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 56 132  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9363  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 56 224  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9363  short 4
            short 0
        }
    }
}

resource 'View' 9383 {
    version 1
    object "KWindow" {
        ostype '****'  boolean true  long 32767  short 1
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        short 1  point32 0 0  point32 140 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        // window: a dialog box, no target, freed on close, centred, title 'STR#' 9363/5
        short 1  ostype '    '  byte 0x10  byte 0x30  short 9363  short 5
        short 3
        object "KGroupView" {
            ostype 'SIZE'  boolean true  long 32767  short 0
            short 1  point32 10 10  point32 76 280  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 5  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9363  short 6
            short 2
            object "KRadio" {
                ostype 'Fitb'  boolean true  long 32767  short 0
                short 1  point32 22 10  point32 14 240  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 1  short 9363  short 7
                short 0
            }
            object "KRadio" {
                ostype 'Sizg'  boolean true  long 32767  short 0
                short 1  point32 46 10  point32 14 240  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 12  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
                byte 0  short 9363  short 8
                short 0
            }
        }
        object "KButton" {
            ostype 'ok  '  boolean true  long 32767  short 0
            short 1  point32 100 112  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9363  short 3
            short 0
        }
        object "KButton" {
            ostype 'cncl'  boolean true  long 32767  short 0
            short 1  point32 100 204  point32 24 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 34  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 9363  short 4
            short 0
        }
    }
}

// Only nodes of one parent can be grouped.
resource 'ALRT' 9303 { rect 80 100 190 500 items 9303 }
resource 'DITL' 9303 {
    button { rect 75 310 95 380 text "OK" }
    static { rect 10 70 60 390 text "Only objects that have the same parent can be grouped." }
    icon { rect 10 20 42 52 id 0 disabled }
}

// Undo and Redo names: new nodes inserted or added to the tree, and nodes that replaced others.
resource 'STR ' 9481 { "Insert" }
resource 'STR ' 9485 { "Replace" }
