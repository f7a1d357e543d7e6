// The formula editor: the editor dialog ('View' 9131) with its insertion popups, the compact
// formula view that component dialogs include ('View' 9132: the formula, the load/save popup and
// the button that opens the dialog), the popups' menus, the dialog's strings and the file types
// of formula files.
//
// View coordinates are {v, h}. Insertion items carry their kind as command: 9800 a name (an
// output gets "=" at the start of a line), 9801 a function of one argument, 9802 of two. The
// load/save popups send 5120 (item 1) and 5121 (item 2) to the formula view.

// 1 the compact view's label, 2 the dialog's title, 3-5 the popups' labels, 6 the button.
resource 'STR#' 2600 {
    "Formula"
    "Formula Editor"
    "Operators:"
    "Inputs:"
    "Outputs:"
    "Edit..."
}

// The files formulas are loaded from and saved to.
resource 'FTYP' 32333 {
    type 'TEXT' "Text file" ext 'TXT '
}

resource 'CMNU' 11000 {
    id 11000 title "Operators"
    item "abs" command 9801
    item "sqrt" command 9801
    item "exp" command 9801
    item "log" command 9801
    item "sin" command 9801
    item "cos" command 9801
    item "tan" command 9801
    item "floor" command 9801
    item "min" command 9802
    item "max" command 9802
    item "pow" command 9802
    item "mod" command 9802
}

resource 'CMNU' 11001 {
    id 11001 title "Inputs"
    item "x" command 9800
    item "y" command 9800
    item "z" command 9800
    item "u" command 9800
    item "v" command 9800
    item "time" command 9800
}

resource 'CMNU' 11002 {
    id 11002 title "Outputs"
    item "out" command 9800
    item "red" command 9800
    item "green" command 9800
    item "blue" command 9800
    item "alpha" command 9800
}

// Load (item 1) and save (item 2), in the dialog and in the compact view.
resource 'CMNU' 11003 {
    id 11003 title "File"
    item "Load..." command 0
    item "Save..." command 0
}

resource 'CMNU' 11004 {
    id 11004 title "File"
    item "Load..." command 0
    item "Save..." command 0
}

resource 'View' 9131 {
    version 1
    object "TFormulaEditorDialog" {
        // handler: id, enabled, idle frequency, behaviours (modal; default and cancel item)
        ostype '****'  boolean true  long 32767  short 2
        object "KDialogBehavior" {
            ostype 'dlog'  boolean true  long 32767
            boolean true  ostype 'ok  '  ostype 'cncl'
        }
        object "TComponentBehavior" {
            ostype 'Cbhv'  boolean true  long 32767
        }
        // view, then window: a dialog box, the formula field as target, centred, title 'STR#' 2600/2
        short 1  point32 0 0  point32 246 400  byte 4 byte 4
        boolean false  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 1  ostype 'form'  byte 0x10  byte 0x30  short 2600  short 2
        short 11
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 8 10  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2600  short 3
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 8 140  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2600  short 4
            short 0
        }
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 8 270  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 2600  short 5
            short 0
        }
        object "KPopupView" {
            ostype 'OP  '  boolean true  long 32767  short 0
            short 1  point32 26 10  point32 22 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 11000  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KPopupView" {
            ostype 'IN  '  boolean true  long 32767  short 0
            short 1  point32 26 140  point32 22 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 11001  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KPopupView" {
            ostype 'OUT '  boolean true  long 32767  short 0
            short 1  point32 26 270  point32 22 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 11002  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "TEditFormula" {
            ostype 'form'  boolean true  long 32767  short 0
            short 1  point32 58 10  point32 100 380  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 0  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 1  byte 0  short 0  short -1  short 0
            short 0  long 0x2000
            short 0
        }
        object "KStaticText" {
            ostype 'erro'  boolean true  long 32767  short 0
            short 1  point32 164 10  point32 16 380  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 0
        }
        object "TFormulaComponentView" {
            ostype 'COMP'  boolean true  long 32767  short 0
            short 1  point32 186 10  point32 22 4  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KView" {
            ostype 'disk'  boolean true  long 32767  short 0
            short 1  point32 189 250  point32 16 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KPopupView" {
            ostype 'DIO '  boolean true  long 32767  short 0
            short 1  point32 186 270  point32 22 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 11003  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
    }
}

// The compact formula view of component dialogs.
resource 'View' 9132 {
    version 1
    object "TFormulaWithPopupView" {
        ostype 'FRMV'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 90 300  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 4
        object "TFormulaComponentView" {
            ostype 'COMP'  boolean true  long 32767  short 0
            short 1  point32 0 0  point32 60 300  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 1
            object "TEditFormula" {
                ostype 'form'  boolean true  long 32767  short 0
                short 1  point32 0 0  point32 60 300  byte 4 byte 4
                boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
                short -1  short 1  null  null  long 0  ostype '    '
                long 0  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
                byte 1  byte 0  short 0  short -1  short 0
                short 0  long 0x2000
                short 0
            }
        }
        object "KView" {
            ostype 'disk'  boolean true  long 32767  short 0
            short 1  point32 69 0  point32 16 16  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            short 0
        }
        object "KPopupView" {
            ostype 'HPOP'  boolean true  long 32767  short 0
            short 1  point32 66 20  point32 22 100  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 11  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 11004  short 0  short 0  byte 0  short 0  byte 0  ostype '    '  short -1  short 0
            short 0
        }
        object "KButton" {
            ostype 'MORE'  boolean true  long 32767  short 0
            short 1  point32 66 220  point32 22 80  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 2600  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            short 2600  short 6
            short 0
        }
    }
}
