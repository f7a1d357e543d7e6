// The tests' plug-in primitive with a parameter view of its own, opened by path in front of the
// program's resource file: a number 'cont' (long) and a check box 'smth' (bool) in a component
// view; and a stand-in for the dialog-like modelers' shared tree (16103). View coordinates are
// {v, h}.

resource 'STR#' 31000 {
    "Steps:"
    "Smooth"
}

resource 'pMAP' 31000 {
    code 'cont' 'long' long 1 pstring 32 "Steps"
    code 'smth' 'bool' long 1 pstring 32 "Smooth"
}

resource 'View' 31000 {
    version 1
    object "TComponentView" {
        ostype 'EDIT'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 72 220  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 3
        object "KStaticText" {
            ostype '    '  boolean true  long 32767  short 0
            short 1  point32 12 12  point32 14 60  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 13  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  byte 0  short 0  short 31000  short 1
            short 0
        }
        object "KEditNumber" {
            ostype 'cont'  boolean true  long 32767  short 0
            short 1  point32 8 80  point32 22 90  byte 4 byte 4
            boolean true  boolean true  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 1  byte 0  byte 0  byte 1  rect32 3 3 3 3  short -1  byte 0
            byte 0  byte 0  short 0  short -1  short 0
            short 8  long 0
            long 0  long -1000  long 1000
            short 0
        }
        object "KCheckBox" {
            ostype 'smth'  boolean true  long 32767  short 0
            short 1  point32 40 12  point32 16 120  byte 4 byte 4
            boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
            short -1  short 1  null  null  long 0  ostype '    '
            long 4  byte 0  byte 0  byte 1  rect32 0 0 0 0  short -1  byte 0
            byte 0  short 31000  short 2
            short 0
        }
    }
}

// The shared tree as the tests know it: 30 high, its root 'TDLG'.
resource 'View' 16103 {
    version 1
    object "KView" {
        ostype 'TDLG'  boolean true  long 32767  short 0
        short 1  point32 0 0  point32 30 200  byte 4 byte 4
        boolean true  boolean false  boolean true  boolean true  short 0  boolean true  boolean true
        short -1  short 1  null  null  long 0  ostype '    '
        short 0
    }
}
